// The language list file and its window over the sample data: the file's rules (the later DEFAULT wins, a
// default without SAVE or none at all is an error, colours that do not scan keep theirs, a code that is
// no plain folder name is skipped), the list's layout for a long list and a wide name, a click choosing a
// line, and the save button going on or restarting.
#include "../books/page_frame.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "books/rules.h"
#include "core/command_line.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "game/langsel.h"
#include "game/opening.h"
#include "game/rules_root.h"
#include "support/log_lines.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

// Checks how a language list is read, shown and saved by driving the real reader and window over
// files written into the sample data folder. Some tests call read() on a file of their own and
// inspect the global langsel state; the others write languages/langsel.xml, open the window with
// display_langsel_win, draw a frame and then click or save. Nearly all results land in globals
// (langsel, lang, restart_required, exit_now), so TearDown puts them back for the next test.
// Window ids and layout values are read after a frame has been drawn.
class LanguageSelection : public page_test::PageFrame {
protected:
    LanguageSelection() : PageFrame("langsel") {}
    // The base class goes first, while langsel and the root ids still hold their values; only then
    // are the globals cleared. Without this a later test would start from a window id or a
    // language left by the one before.
    void TearDown() override
    {
        PageFrame::TearDown();
        langsel = langsel_state{};
        opening_root_win = rules_root_win = -1;   // destroyed with the other windows
        restart_required = exit_now = 0;
        have_saved_langsel = 0;
        safe_strncpy(lang, "en", sizeof lang);
    }
    // Writes the file in the sample data folder and reads it.
    int read(const std::string &xml)
    {
        // A separate name from the langsel.xml that the window tests write. The log lines expected
        // below say "langsel.xml" all the same, so the prefix does not follow the path passed in.
        const std::string name = data_.path() + "/languages/langsel_case.xml";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream(name) << xml;
        return read_langsel_file(name.c_str());
    }
    static std::string list_of(const std::string &body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language_list>\n" + body + "</language_list>\n";
    }
};

} // namespace

TEST_F(LanguageSelection, TheFileNamesItsLanguagesDefaultAndColours)
{
    struct file_case {
        const char *name;
        std::string xml;
        int usable;
        const char *error;   // null: none
        int default_node;
        std::vector<std::string> codes;
    };
    // DEFAULT counts by being present, not by its value: "no" and "" both mark a default. Names
    // are accepted in upper and lower case. default_node indexes the languages kept, not the nodes
    // in the file: in the fourth case "en" is the third node, but two are skipped, so its index is
    // 0.
    const file_case cases[] = {
        {"two defaults: the later one", list_of(R"(<LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1"/>
<lang code="de" text="Deutsch" save="Speichern" default="no">Wird beim Neustart geladen.</lang>
)"), 1, nullptr, 1, {"en", "de"}},
        {"a default without SAVE", list_of(R"(<LANG CODE="en" TEXT="English" DEFAULT="1"/>)"), 0,
         "Invalid default language.", -1, {"en"}},
        {"no default", list_of(R"(<LANG CODE="en" TEXT="English" SAVE="Save"/>)"), 0, "Invalid default language.", -1,
         {"en"}},
        {"a node without TEXT and one with a path for a code",
         list_of(R"(<LANG CODE="fr" SAVE="x"/><LANG CODE="../../etc" TEXT="Bad" SAVE="x"/><LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT=""/>)"),
         1, nullptr, 0, {"en"}},
        {"another root", "<?xml version=\"1.0\"?><languages><LANG CODE=\"en\" TEXT=\"English\"/></languages>", 0,
         "Not language list.", -1, {}},
        {"no document", "", 0, "Can't open file.", -1, {}},
    };
    // The cases share one langsel, so each read must start its list, error and default afresh: the
    // second expects -1 although the first left 1.
    for (const file_case &c : cases) {
        qd_test::LogLines log;
        EXPECT_EQ(read(c.xml), c.usable) << c.name;
        EXPECT_STREQ(langsel.langsel_list_error != nullptr ? langsel.langsel_list_error : "(none)",
                     c.error != nullptr ? c.error : "(none)")
            << c.name;
        if (c.error != nullptr) {
            EXPECT_TRUE(log.contains(std::string("Reading langsel.xml: ") + c.error)) << c.name;
        }
        EXPECT_EQ(langsel.langsel_default_node, c.default_node) << c.name;
        std::vector<std::string> codes;
        for (const language_entry &e : langsel.langsel_list)
            codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
    // Read again because the last case left the list empty; the checks below index entry 1.
    ASSERT_EQ(read(cases[0].xml), 1);
    EXPECT_EQ(langsel.langsel_chosen_node, 1) << "the default is chosen first";
    EXPECT_EQ(langsel.langsel_list[1].note, "Wird beim Neustart geladen.");
    EXPECT_EQ(langsel.langsel_list[1].save, "Speichern");
}

TEST_F(LanguageSelection, SettingsKeepWhatDoesNotScan)
{
    qd_test::LogLines log;
    // TEXT holds three numbers and is taken. HIGHLIGHT holds none and CHOSEN only two, and both
    // must keep all three default channels, so a partly read colour leaves nothing behind.
    ASSERT_EQ(read(list_of(R"(<SETTINGS NOTELINES="2" TEXT="1 0.5 0" HIGHLIGHT="red" CHOSEN="0.1 0.2"/>
<LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1"/>)")),
              1);
    EXPECT_EQ(langsel.langsel_num_note_lines, 2);
    const langsel_state defaults;
    EXPECT_FLOAT_EQ(langsel.langsel_winRGB[LANGSEL_TEXT][1], 0.5f);
    for (int colour : {LANGSEL_HIGHLIGHT, LANGSEL_CHOSEN})
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_FLOAT_EQ(langsel.langsel_winRGB[colour][channel], defaults.langsel_winRGB[colour][channel]);
    EXPECT_TRUE(log.contains("Reading langsel.xml: Colour error"));
    // Read into the same state on purpose: unlike the list, the note line count survives from one
    // read to the next, so the 2 set above must remain.
    ASSERT_EQ(read(list_of(R"(<SETTINGS NOTELINES="-1"/><LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1"/>)")), 1);
    EXPECT_EQ(langsel.langsel_num_note_lines, 2) << "a negative count keeps the one before";
}

TEST_F(LanguageSelection, ALongListScrollsAndAWideNameShrinksTheFont)
{
    qd_gl_test::driver_allocations driver;
    std::string body = R"(<LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1"/>)";
    for (int i = 0; i < 30; ++i)
        body += "<LANG CODE=\"l" + std::to_string(i) + "\" TEXT=\"Language " + std::to_string(i) + "\"/>";
    std::ofstream(data_.path() + "/languages/langsel.xml") << list_of(body);
    ASSERT_EQ(display_langsel_win(), 1);
    draw_frame();
    // The part of the window's height not taken by list lines.
    const int k = langsel.win_height - langsel.visible_lines * langsel.line_step;
    EXPECT_GE(langsel.langsel_scroll_id, 0);
    // As many whole lines as fit in 80 % of the 600 pixel screen, rounded down: with k at 100 and
    // a step of 20, (480 - 100) / 20 gives 19. The window therefore stays within 480.
    EXPECT_EQ(langsel.visible_lines, static_cast<int>((0.8f * 600 - static_cast<float>(k)) / langsel.line_step));
    EXPECT_LE(langsel.win_height, 480);
    EXPECT_GT(k, 45);
    // Both windows go before langsel is replaced below, since their ids are held only there.
    destroy_window(langsel.langsel_win);
    destroy_window(langsel.langsel_rootwin);

    std::ofstream(data_.path() + "/languages/langsel.xml")
        << list_of(R"(<LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1"/><LANG CODE="xx" TEXT=")" +
                   std::string(60, 'W') + "\"/>");
    langsel = langsel_state{};
    ASSERT_EQ(display_langsel_win(), 1);
    draw_frame();
    EXPECT_LT(langsel.font_zoom, 1.5f);
    // 80 % of the screen, give or take the step between the font's sizes.
    EXPECT_NEAR(langsel.max_width, 640, 32) << "the widest name at 80 % of the screen";
    EXPECT_EQ(langsel.langsel_scroll_id, -1);
}

// Short names make a narrow list; the note beside the save button still shows its words whole, in the lines
// kept for it, for each language's caption and note.
TEST_F(LanguageSelection, AShortListKeepsTheNotesWordsWholeBesideTheButton)
{
    qd_gl_test::driver_allocations driver;
    const std::string english = "The client starts in the chosen language.";
    const std::string german = "Der Client startet in der gewählten Sprache neu.";
    std::ofstream(data_.path() + "/languages/langsel.xml")
        << list_of("<SETTINGS NOTELINES=\"3\"/><LANG CODE=\"en\" TEXT=\"English\" SAVE=\"Save\" DEFAULT=\"1\">" +
                   english + "</LANG><LANG CODE=\"de\" TEXT=\"Deutsch\" SAVE=\"Speichern\">" + german + "</LANG>");
    // Splits at blanks, line breaks and colour codes. A word broken over two lines comes out as
    // two entries, so comparing with the unboxed note's words reveals it.
    const auto words = [](const std::string &text) {
        std::vector<std::string> out;
        std::string word;
        for (const char c : text) {
            // A plain char may be signed, which would make a letter such as 0xe4 negative.
            const auto byte = static_cast<unsigned char>(c);
            if (c == ' ' || c == '\r' || c == '\n' || is_colour_code(byte)) {
                if (!word.empty())
                    out.push_back(word);
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        if (!word.empty())
            out.push_back(word);
        return out;
    };
    // Leaves out the last character, so a closing line break adds no line: "a\rb\r" counts as 2.
    // The text must not be empty, which the assertion before its use ensures.
    const auto lines = [](const std::string &text) {
        return 1 + static_cast<int>(std::count_if(text.begin(), text.end() - 1, [](char c) { return c == '\r' || c == '\n'; }));
    };
    ASSERT_EQ(display_langsel_win(), 1);
    draw_frame();
    const window_info *win = window_from_id(langsel.langsel_win);
    ASSERT_NE(win, nullptr);
    // The file holds the umlaut as two UTF-8 bytes, while the window's text is expected to hold it
    // as the single byte 0xe4.
    for (const auto &[line, note] : {std::pair{0, english}, std::pair{1, std::string("Der Client startet in der gew\xe4hlten Sprache neu.")}}) {
        SCOPED_TRACE(note);
        click_in_window(langsel.langsel_win, win->cur_x + 20, win->cur_y + 15 + line * langsel.line_step + langsel.line_step / 2,
                        CLICK_LEFT);
        draw_frame();
        ASSERT_FALSE(langsel.langsel_save_note_boxed.empty());
        EXPECT_EQ(words(langsel.langsel_save_note_boxed), words(note)) << "no word cut across lines";
        EXPECT_LE(lines(langsel.langsel_save_note_boxed), 3) << langsel.langsel_save_note_boxed;
        EXPECT_LE(win->len_x, 640) << "at most 80 % of the screen";
    }
}

TEST_F(LanguageSelection, AClickChoosesALineAndSaveGoesOnOrRestarts)
{
    qd_gl_test::driver_allocations driver;
    const std::string file = list_of(R"(<LANG CODE="en" TEXT="English" SAVE="Save" DEFAULT="1">Saved for the next start.</LANG>
<LANG CODE="de" TEXT="Deutsch" SAVE="Speichern"/>)");
    struct save_case {
        const char *name;
        int line;           // clicked before saving, -1 none
        int accepted;
        const char *lang;   // after the save
        int restart;
        bool opening_shown, rules_shown;
    };
    // With no click the default, English, is saved. Saving the running language goes on to the
    // opening window if the rules are accepted, otherwise to the rules window. Saving "de" while
    // "en" runs sets both flags and shows neither.
    const save_case cases[] = {
        {"the running language, rules accepted", -1, 1, "en", 0, true, false},
        {"the running language, rules not accepted", 0, 0, "en", 0, false, true},
        {"another language", 1, 1, "de", 1, false, false},
    };
    for (const save_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(data_.path() + "/languages/langsel.xml") << file;
        // The save changes these globals, so every case sets them again.
        safe_strncpy(lang, "en", sizeof lang);
        restart_required = exit_now = 0;
        has_accepted = c.accepted;
        have_saved_langsel = 0;
        // A bare root window under the opening screen's id is enough to see whether the save shows
        // it.
        opening_root_win = create_window("Opening", -1, 0, 0, 0, 800, 600, WINDOW_ROOT);
        ASSERT_EQ(display_langsel_win(), 1);
        draw_frame();
        ASSERT_GE(langsel.save_button_id, 0);
        if (c.line >= 0) {
            const window_info *win = window_from_id(langsel.langsel_win);
            ASSERT_NE(win, nullptr);
            click_in_window(langsel.langsel_win, win->cur_x + 20,
                            win->cur_y + 15 + c.line * langsel.line_step + langsel.line_step / 2, CLICK_LEFT);
            EXPECT_EQ(langsel.langsel_chosen_node, c.line);
            draw_frame();
        }
        wl *save = widget_find(langsel.langsel_win, static_cast<uint32_t>(langsel.save_button_id));
        ASSERT_NE(save, nullptr);
        EXPECT_STREQ(static_cast<const button_data *>(save->widget_info)->text, c.line == 1 ? "Speichern" : "Save");
        langsel_save();
        EXPECT_STREQ(lang, c.lang);
        EXPECT_EQ(restart_required, c.restart);
        EXPECT_EQ(exit_now, c.restart);
        EXPECT_EQ(have_saved_langsel, 1);
        EXPECT_EQ(langsel.langsel_win, -1);
        EXPECT_EQ(get_show_window(opening_root_win), c.opening_shown ? 1 : 0);
        // The id is tested first because the rules window may not exist, and -1 is no window to
        // ask about.
        EXPECT_EQ(rules_root_win >= 0 && get_show_window(rules_root_win), c.rules_shown);
        destroy_window(opening_root_win);
        destroy_window(rules_root_win);
        // Otherwise the next case would take the destroyed window's id for a live one.
        rules_root_win = -1;
    }
    // TearDown does not reset this one.
    has_accepted = 0;
}

TEST_F(LanguageSelection, AnUnusableFileExplainsItselfAndQuitEnds)
{
    qd_gl_test::driver_allocations driver;
    // The only language has neither DEFAULT nor SAVE, so the list is unusable; the window must
    // still open, with a quit button.
    std::ofstream(data_.path() + "/languages/langsel.xml") << list_of(R"(<LANG CODE="en" TEXT="English"/>)");
    ASSERT_EQ(display_langsel_win(), 1);
    draw_frame();
    ASSERT_GE(langsel.quit_button_id, 0);
    draw_frame();
    const window_info *win = window_from_id(langsel.langsel_win);
    ASSERT_NE(win, nullptr);
    EXPECT_GT(win->len_x, 200);
    wl *quit = widget_find(langsel.langsel_win, static_cast<uint32_t>(langsel.quit_button_id));
    ASSERT_NE(quit, nullptr);
    // Widget positions are relative to the window, so its own position is added; 3 pixels more
    // lands just inside the button's corner.
    click_in_window(langsel.langsel_win, win->cur_x + quit->pos_x + 3, win->cur_y + quit->pos_y + 3, CLICK_LEFT);
    EXPECT_EQ(exit_now, 1);
    EXPECT_EQ(langsel.langsel_win, -1);
}
