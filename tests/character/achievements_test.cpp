// Achievements: the definitions file (its errors, the settings it may not set to 0), the server's words
// to ids, the windows a look opens (one per name, at most 15, hidden ones dropped), the grid's rows and
// pages, the footer's clicks and the escape key.
#include "character/achievements.h"

#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quenvar_dovri::Achievements_System;
using quenvar_dovri::Achievements_Window;

// A definitions file with `count` achievements (ids 0 up), an icon sheet that exists and the settings given.
std::string definitions(int count, const std::string &settings = "")
{
    // The settings go in as raw XML between the texture and the achievements, so they must be
    // whole elements or the document no longer parses.
    std::string xml = "<achievements_system>\n<texture>textures/achievements1</texture>\n" + settings;
    // Ids run without gaps and the image id equals the achievement id: a count of 3 defines 0, 1
    // and 2, and 3 is the first id with no definition.
    for (int id = 0; id < count; ++id)
        xml += "<achievement achievement_id=\"" + std::to_string(id) + "\" image_id=\"" + std::to_string(id) +
               "\" title=\"Deed " + std::to_string(id) + "\">Did deed " + std::to_string(id) + "</achievement>\n";
    return xml + "</achievements_system>\n";
}

// Fixture that owns one Achievements_System at a time, built from a file the test writes. Windows
// are opened through the system by look(), or built directly on it where a test wants the grid
// without the server's messages.
class Achievements : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The sheet's extension is left out in the definitions and added here. Tests that expect a
        // window depend on this file, as a look without a texture is refused.
        folder_.write("textures/achievements1.dds", "DDS ");
        achievements_ctrl_click = 0;
    }
    void TearDown() override
    {
        // The system is destroyed while the screen still exists, because its windows were opened
        // there. The base teardown therefore comes last.
        system_.reset();
        achievements_ctrl_click = 0;
        Screen::TearDown();
    }
    Achievements_System &load(const std::string &xml)
    {
        folder_.write("achievements.xml", xml);
        // The new system is built before the old one is destroyed, and the assignment then ends
        // the old one. References returned by an earlier load() dangle from here on, so a test
        // must finish with one system before it loads the next.
        system_ = std::make_unique<Achievements_System>("./achievements.xml");
        return *system_;
    }
    // A look at `name`: the server's words, then its "You see: " text.
    static void look(Achievements_System &s, const std::vector<uint32_t> &words, const std::string &name)
    {
        // The three calls follow the order of a real look: the click gives the position and
        // whether ctrl was held, the words are stored, and the name, coming last, opens the window
        // and uses the words up.
        s.requested(100, 50, false);
        s.new_data(words.data(), words.size());
        s.new_name(name.c_str(), static_cast<int>(name.size()));
    }
    static int shown(const Achievements_System &s)
    {
        // A hidden window stays in the list until a later look removes it, so the size of the list
        // can be larger than the number on screen. Empty entries are passed over before their
        // window id is read.
        int n = 0;
        for (const auto &w : s.windows)
            n += w != nullptr && get_show_window(w->main_win) ? 1 : 0;
        return n;
    }

    std::unique_ptr<Achievements_System> system_;
};

TEST_F(Achievements, TheFileDefinesAchievementsAndSettings)
{
    Achievements_System &s = load(definitions(3, "<image_settings size=\"64\" display=\"40\"/>\n"
                                                  "<window_settings per_row=\"4\" max_rows=\"3\" border=\"1\" "
                                                  "prev=\"&lt;\" next=\"&gt;\" close=\"x\"/>\n"
                                                  "<strings too_many=\"Enough\"/>\n"));
    ASSERT_NE(s.achievement(2), nullptr);
    EXPECT_EQ(s.achievement(2)->title, "Deed 2");
    EXPECT_EQ(s.achievement(2)->text, "Did deed 2");
    // Asking for an id without a definition gives null, so callers have to test the result before
    // they read a title.
    EXPECT_EQ(s.achievement(3), nullptr);
    EXPECT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.size, 64);
    EXPECT_EQ(s.display, 40);
    EXPECT_EQ(s.per_row, 4);
    EXPECT_EQ(s.max_rows, 3);
    EXPECT_EQ(s.border, 1);
    EXPECT_EQ(s.prev, "<");
    EXPECT_EQ(s.close, "x");
    EXPECT_EQ(s.too_many, "Enough");
    EXPECT_EQ(s.next_help, "Next page") << "what the file leaves out keeps its default";
}

TEST_F(Achievements, FileErrorsAreLoggedAndSkipped)
{
    // An empty `logged` means that the row does not pin down a message, only that nothing gets
    // defined.
    struct row {
        const char *name;
        std::string xml;
        const char *logged;
        size_t defined;   // achievements defined afterwards
    };
    // The faulty element is inserted just before the closing tag. The position is found in a
    // second, identical string, which works because definitions() returns the same text for the
    // same count. In the duplicate row ids 0 and 1 exist already, so the count stays at 2.
    const row rows[] = {
        {"not XML", "<achievements_system>", "", 0},
        {"another root", "<spells/>", "Reading xml: Not achievements system.", 0},
        {"an id past 1023", definitions(1).insert(definitions(1).rfind("</achievements_system>"),
                                                     "<achievement achievement_id=\"1024\" image_id=\"1\" "
                                                     "title=\"Far\">far</achievement>\n"),
         "Reading xml: Invalid achievement id=1024", 1},
        {"an id twice", definitions(2).insert(definitions(2).rfind("</achievements_system>"),
                                                 "<achievement achievement_id=\"1\" image_id=\"1\" "
                                                 "title=\"Again\">again</achievement>\n"),
         "Reading xml: Duplicate achievement id=1", 2},
        {"no title", definitions(0).insert(definitions(0).rfind("</achievements_system>"),
                                              "<achievement achievement_id=\"1\" image_id=\"1\">t</achievement>\n"),
         "Reading xml: Invalid achievements node", 0},
        {"a negative image id", definitions(0).insert(definitions(0).rfind("</achievements_system>"),
                                                         "<achievement achievement_id=\"1\" image_id=\"-4\" "
                                                         "title=\"T\">t</achievement>\n"),
         "Reading xml: Invalid achievements node", 0},
    };
    for (const row &r : rows) {
        // A fresh capture for each row, made before the load, keeps a message from an earlier row
        // from satisfying this one.
        qd_test::LogCapture log;
        const Achievements_System &s = load(r.xml);
        if (*r.logged != '\0') {
            EXPECT_TRUE(log.contains(r.logged)) << r.name;
        }
        size_t defined = 0;
        // Ids without a definition can leave null entries, so the filled entries are counted and
        // not the length of the list.
        for (const auto &a : s.achievements)
            defined += a != nullptr ? 1 : 0;
        EXPECT_EQ(defined, r.defined) << r.name;
    }
    // An empty file only has to be survived, while a file that does not exist must be named in the
    // log with the path exactly as it was passed.
    qd_test::LogCapture log;
    load("");
    Achievements_System missing("./none.xml");
    EXPECT_TRUE(log.contains("Reading xml: Can't open file [./none.xml]"));
}

TEST_F(Achievements, SizesOfZeroKeepTheDefaults)
{
    struct row {
        const char *settings;
        int size, display, per_row;
    };
    // The refused values 0, 257 and -3 leave 32, 32 and 5 in place. The third row holds the
    // accepted edges: 256 for the size, and 1 for the display size and the row length.
    const row rows[] = {
        {"<image_settings size=\"0\" display=\"0\"/><window_settings per_row=\"0\"/>", 32, 32, 5},
        {"<image_settings size=\"257\"/>", 32, 32, 5},
        {"<image_settings size=\"256\" display=\"1\"/><window_settings per_row=\"1\"/>", 256, 1, 1},
        {"<image_settings size=\"-3\"/>", 32, 32, 5},
    };
    for (const row &r : rows) {
        const Achievements_System &s = load(definitions(1, r.settings));
        EXPECT_EQ(s.size, r.size) << r.settings;
        EXPECT_EQ(s.display, r.display) << r.settings;
        EXPECT_EQ(s.per_row, r.per_row) << r.settings;
    }
}

TEST_F(Achievements, WordsGiveIdsAndRowsAndPages)
{
    struct row {
        const char *name;
        std::vector<uint32_t> words;
        std::vector<unsigned> first_ids;
        size_t count;
        int total_rows, rows;
    };
    // A word carries 32 ids, lowest bit first, so id = 32 * word + bit. With five to a row, 23 ids
    // need 5 rows, the last one holding 3. 70 ids need 14 rows, of which a page shows 12.
    const row rows[] = {
        {"bit 0 of word 1 is achievement 32", {0, 1}, {32}, 1, 1, 1},
        {"23 achievements: five rows", {0x7FFFFF}, {0, 1, 2}, 23, 5, 5},
        {"70 achievements: 12 rows of 14", {0xFFFFFFFF, 0xFFFFFFFF, 0x3F}, {0, 1, 2}, 70, 14, 12},
    };
    // 80 definitions reach past the highest id used below, which is 69 (word 2, bit 5).
    Achievements_System &s = load(definitions(80));
    for (const row &r : rows) {
        Achievements_Window w(s);
        w.set_achievements(r.words);
        // Stops the test on a wrong count, since the loop below indexes into ids.
        ASSERT_EQ(w.ids.size(), r.count) << r.name;
        for (size_t i = 0; i < r.first_ids.size() && i < r.count; ++i)
            EXPECT_EQ(w.ids[i], r.first_ids[i]) << r.name;
        w.open(10, 10);
        EXPECT_EQ(w.total_rows, r.total_rows) << r.name;
        EXPECT_EQ(w.rows, r.rows) << r.name;
    }
    Achievements_Window w(s);
    w.set_achievements({0xFFFFFFFF, 0xFFFFFFFF, 0x3F});
    w.open(10, 10);
    // A page holds 12 rows of 5, which is 60 ids, so the 70 ids make two pages starting at 0 and
    // 60. Turning past either end must leave `first` where it is.
    EXPECT_TRUE(w.has_next_page());
    w.turn_page(1);
    EXPECT_EQ(w.first, 60u) << "the second page shows the last 10";
    EXPECT_FALSE(w.has_next_page());
    w.turn_page(1);
    EXPECT_EQ(w.first, 60u) << "no page after the last";
    w.turn_page(-1);
    EXPECT_EQ(w.first, 0u);
    w.turn_page(-1);
    EXPECT_EQ(w.first, 0u);
}

TEST_F(Achievements, ALookOpensAWindowTitledWithTheFirstWord)
{
    Achievements_System &s = load(definitions(40));
    look(s, {0x5}, "Tester");
    ASSERT_EQ(s.windows.size(), 1u);
    const window_info *win = window_from_id(s.windows[0]->main_win);
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->window_name, "Tester");
    EXPECT_EQ(win->cur_x, 100);
    // The width is that of a full row of five 32-pixel icons plus 6, although 0x5 gives just two
    // achievements, ids 0 and 2.
    EXPECT_EQ(win->len_x, 3 * 2 + 32 * 5);
    EXPECT_TRUE(s.data.empty()) << "the words are used up";

    look(s, {0x1}, "Tester");
    EXPECT_EQ(s.windows.size(), 1u) << "the same name replaces its window";
    // The window now shows the second look's words: id 2 from the first look is gone.
    EXPECT_EQ(s.windows[0]->ids, std::vector<unsigned>{0});

    // A window stores the first word of the text as its name, but a later look is compared by its
    // whole text. "Tester" equals its own first word and is found again; "Anna the Brave" never
    // equals "Anna".
    look(s, {0x2}, "Anna the Brave");
    look(s, {0x2}, "Anna the Brave");
    ASSERT_EQ(s.windows.size(), 3u) << "the whole text is not the stored first word: a second window";
    EXPECT_EQ(s.windows[1]->name, "Anna");
    EXPECT_EQ(s.windows[2]->name, "Anna");

    // The look before this used up the stored words, so this name arrives with none.
    s.new_name("Nobody", 6);
    EXPECT_EQ(s.windows.size(), 3u) << "a name without words opens nothing";
    look(s, {0x2}, "");
    EXPECT_EQ(s.windows.back()->name, "<?>");
}

TEST_F(Achievements, AtMostFifteenShownAndHiddenOnesAreDropped)
{
    Achievements_System &s = load(definitions(2));
    for (int i = 0; i < 15; ++i)
        look(s, {0x1}, "P" + std::to_string(i));
    EXPECT_EQ(shown(s), 15);
    // Recording starts after the fifteen looks, so the one line expected below can come only from
    // the sixteenth.
    qd_test::PrintedLines printed;
    look(s, {0x1}, "Sixteenth");
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Too many achievement windows open already");
    EXPECT_EQ(s.windows.size(), 15u);
    // The refused look's words are thrown away too; otherwise a later name could open a window
    // with them.
    EXPECT_TRUE(s.data.empty());

    // Hiding leaves the entry in the list. The next look first drops it, going from 15 to 14, and
    // then has room to append its own window at the end.
    hide_window(s.windows[3]->main_win);
    look(s, {0x1}, "Sixteenth");
    EXPECT_EQ(s.windows.size(), 15u) << "the hidden window went first";
    EXPECT_EQ(s.windows.back()->name, "Sixteenth");
    // The result is a flag and not a count: fifteen windows are hidden and it is 1, and with
    // nothing left to hide it is 0.
    EXPECT_EQ(s.hide_all(), 1);
    EXPECT_EQ(shown(s), 0);
    EXPECT_EQ(s.hide_all(), 0);
}

TEST_F(Achievements, RefusedLooksSayWhy)
{
    qd_test::PrintedLines printed;
    // The root element is right, so the file is accepted, but it defines no achievements and the
    // look is refused for lack of data.
    Achievements_System &empty = load("<achievements_system/>");
    look(empty, {0x1}, "Tester");
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Failed to load achievement data");
    EXPECT_EQ(printed.lines()[0].colour, c_red1);
    // Cleared so that the next check for exactly one line does not count this one.
    printed.clear();

    // This load destroys the system behind `empty`, which must not be used below. The achievement
    // is valid here, so the missing texture is the one reason left to refuse.
    Achievements_System &no_texture = load("<achievements_system><achievement achievement_id=\"0\" image_id=\"0\" "
                                           "title=\"T\">t</achievement></achievements_system>");
    look(no_texture, {0x1}, "Tester");
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Failed to load achievement texture");
    printed.clear();

    // With this setting on, a look counts only if its click was made with ctrl. look() always
    // passes false, so the accepted case further down makes the three calls itself.
    achievements_ctrl_click = 1;
    Achievements_System &s = load(definitions(2));
    look(s, {0x1}, "Tester");
    EXPECT_TRUE(s.windows.empty()) << "a plain click opens nothing when ctrl is wanted";
    EXPECT_TRUE(s.data.empty());
    s.requested(5, 6, true);
    // The temporary vector is gone when this statement ends, so new_data must have copied the word
    // before new_name uses it.
    s.new_data(std::vector<uint32_t>{1}.data(), 1);
    s.new_name("Tester", 6);
    EXPECT_EQ(s.windows.size(), 1u);
    // Ignoring a plain click is silent, unlike the two refusals above.
    EXPECT_TRUE(printed.lines().empty());
}

} // namespace
