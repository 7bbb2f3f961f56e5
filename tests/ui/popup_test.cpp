// The server's option popups: DISPLAY_POPUP byte fixtures (valid, cut at every byte, a bad option type, a
// duplicate id, width 0) and the exact POPUP_REPLY bytes of choices, radio choices with Send and text
// entries, sent through the connection; layout again on a new scale with selections and typed text kept.
// Expected bytes are written out by hand from the message layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "options/qdconfig.h"
#include "support/fuzz_seeds.h"
#include "support/recorded_messages.h"
#include "support/test_support.h"
#include "ui/cppwindows.h"
#include "ui/popup.h"
#include "ui/textpopup.h"
#include "window_fixtures.h"

namespace {

using namespace window_test;
using bytes = std::vector<unsigned char>;

// A DISPLAY_POPUP payload: id, flags, title, width, text, then the options' bytes as given.
bytes popup_message(uint16_t id, const std::string &title, uint16_t width, const std::string &text,
                    const bytes &options, uint8_t flags = 0)
{
    // Numbers go low byte first, so id 0x1234 becomes 34 12. Title and text lengths are single
    // bytes, so a string given here must not be longer than 255 bytes or its length would wrap.
    bytes m = {static_cast<unsigned char>(id & 0xFF), static_cast<unsigned char>(id >> 8), flags,
               static_cast<unsigned char>(title.size())};
    m.insert(m.end(), title.begin(), title.end());
    m.push_back(static_cast<unsigned char>(width & 0xFF));
    m.push_back(static_cast<unsigned char>(width >> 8));
    m.push_back(static_cast<unsigned char>(text.size()));
    m.insert(m.end(), text.begin(), text.end());
    m.insert(m.end(), options.begin(), options.end());
    return m;
}

// One option: type, group, text length, text and, for the choices, the value byte.
bytes option(uint8_t type, uint8_t group, const std::string &text, int value = -1)
{
    // The default value of -1 means that no value byte is written, as for text entries and display
    // texts. A value of 0 is still written.
    bytes o = {type, group, static_cast<unsigned char>(text.size())};
    o.insert(o.end(), text.begin(), text.end());
    if (value >= 0)
        o.push_back(static_cast<unsigned char>(value));
    return o;
}

bytes join(std::initializer_list<bytes> parts)
{
    bytes all;
    for (const bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

void receive(const bytes &m) { popup_create_from_network(m.data(), static_cast<int>(m.size())); }

// Each test starts at scale 1 with the popup code initialised, and leaves no popup behind. Clicks
// go through the window manager at positions read from the live layout, so hit testing is covered
// as well as the reply.
class ServerPopups : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        saved_scale_ = ui_scale;
        // The scale is fixed before any popup is made because the layout, and with it the
        // positions clicked by the tests, depends on it.
        ui_scale = 1.0f;
        popup_init();
    }
    void TearDown() override
    {
        // popup_free has to take the popup out of popup_list, otherwise this loop would not end.
        // It runs before the base class tears down the screen the windows belong to.
        while (!popup_list.empty())
            popup_free(popup_list.front().get());
        ui_scale = saved_scale_;
        Screen::TearDown();
    }

    // A click inside the window at (mx, my) of its client area, through the window manager.
    static void click_at(const server_popup &popup, int mx, int my)
    {
        // The window's position is looked up for each click, as client coordinates have to be
        // turned into screen ones.
        const window_info &w = win(popup.window_id);
        click_in_windows(w.cur_x + mx, w.cur_y + my, CLICK_LEFT);
    }
    static void click_option(const server_popup &popup, const popup_option &o)
    {
        click_at(popup, 20 + 1, o.y + 1);   // just inside the choice's band at scale 1
    }
    static void click_send(const server_popup &popup)
    {
        // The button is found by its id each time because a new scale makes it again. A failed
        // assertion leaves only this helper; the calling test goes on.
        const wl *button = widget_find(popup.window_id, popup.send_button);
        ASSERT_NE(button, nullptr);
        click_at(popup, button->pos_x + button->len_x / 2, button->pos_y + button->len_y / 2);
    }

    float saved_scale_ = 1.0f;
    qd_test::RecordedClientMessages sent_;
};

// Two plain choices in group 1 with the values 7 and 8, taking 7 + 6 = 13 bytes. Changing them
// moves the cut positions checked below.
const bytes two_choices = join({option(8, 1, "Yes", 7), option(8, 1, "No", 8)});

TEST_F(ServerPopups, EveryCutOfAValidMessageIsDroppedUnlessItEndsOnAnOption)
{
    const bytes full = popup_message(0x1234, "Q", 0, "Pick", two_choices);
    // 4 + 1 title + 3 + 4 text = 12 header bytes; options of 3 + 3 + 1 and 3 + 2 + 1 bytes end at 19 and 25.
    ASSERT_EQ(full.size(), 25u);
    // The loop includes cut 0, an empty message, and the full length of 25.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        receive(bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        // A cut at 12 leaves a header without options, which is still a valid popup; 19 keeps only
        // Yes, and 25 keeps both. Any other cut falls inside a field.
        const bool whole = cut == 12 || cut == 19 || cut == 25;
        server_popup *popup = popup_find_by_id(0x1234);
        ASSERT_EQ(popup != nullptr, whole);
        EXPECT_EQ(popup_list.size(), whole ? 1u : 0u) << "a dropped message leaves nothing behind";
        if (popup != nullptr) {
            EXPECT_NE(window_from_id(popup->window_id), nullptr);
            // The popup must go before the next round, as the same id would then be refused as a
            // duplicate.
            popup_free(popup);
        }
    }
}

TEST_F(ServerPopups, ValidMessageGivesAWindowOfItsWidth)
{
    struct width_case {
        uint16_t width;
        float scale;
        int expected;
    };
    // Width 0 stands for 400, and both kinds are scaled: 400 x 1.5 = 600, and 250 x 1.25 = 312.5,
    // which is rounded up to 313.
    for (const width_case &c : {width_case{0, 1.0f, 400}, width_case{0, 1.5f, 600}, width_case{250, 1.0f, 250},
                                width_case{250, 1.25f, 313}}) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.scale));
        // Set before the message arrives, since the popup is laid out as it is created.
        ui_scale = c.scale;
        receive(popup_message(7, "Title", c.width, "Body", two_choices));
        server_popup *popup = popup_find_by_id(7);
        ASSERT_NE(popup, nullptr);
        const window_info *w = window_from_id(popup->window_id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->len_x, c.expected);
        EXPECT_EQ(popup->width, c.expected);
        EXPECT_STREQ(w->window_name, "Title");
        // The mask checks that all of these bits are set and leaves the other flags open.
        EXPECT_EQ(w->flags & 0x6E37u, 0x6E37u);
        // Both options are of type 8, which answers on its own click, so no Send button is needed.
        EXPECT_FALSE(popup->has_send_button);
        ASSERT_EQ(popup->groups.size(), 1u);
        EXPECT_EQ(popup->groups[0].options.size(), 2u);
        popup_free(popup);
    }
}

TEST_F(ServerPopups, BadTypeAndDuplicateIdShowNothingNew)
{
    // The first option is valid, yet the bad type 5 in the second drops the whole message instead
    // of showing a popup with one choice.
    receive(popup_message(9, "Bad", 0, "", join({option(8, 1, "Yes", 1), option(5, 1, "?", 2)})));
    EXPECT_EQ(popup_find_by_id(9), nullptr);
    EXPECT_TRUE(popup_list.empty());

    // The id is free again at once; a second message with it then changes nothing.
    receive(popup_message(9, "Good", 0, "", two_choices));
    ASSERT_NE(popup_find_by_id(9), nullptr);
    // Kept to show that the duplicate neither replaces the window nor opens another one.
    const int window = popup_find_by_id(9)->window_id;
    receive(popup_message(9, "Other", 0, "", option(1, 2, "text")));
    EXPECT_EQ(popup_list.size(), 1u);
    ASSERT_NE(popup_find_by_id(9), nullptr);
    EXPECT_EQ(popup_find_by_id(9)->title, "Good");
    EXPECT_EQ(popup_find_by_id(9)->window_id, window);

    // Flags are only logged; options of two types in one group keep the first one's type.
    receive(popup_message(10, "Mixed", 0, "", join({option(1, 3, "note"), option(8, 3, "pick", 4)}), 2));
    server_popup *mixed = popup_find_by_id(10);
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->groups.size(), 1u);
    EXPECT_EQ(mixed->groups[0].type, POPUP_TYPE_DISPLAYTEXT);
    EXPECT_EQ(mixed->groups[0].options.size(), 2u);
}

TEST_F(ServerPopups, AChoiceAnswersAtOnceAndCloses)
{
    // Groups are stored in the order they first appear, so here index and group number agree:
    // groups[1] is group 1, and its second option is No with value 8.
    receive(popup_message(0x1234, "Q", 0, "Pick one", join({option(1, 0, "Read this"), option(8, 1, "Yes", 7),
                                                            option(8, 1, "No", 8), option(8, 2, "Other", 9)})));
    server_popup *popup = popup_find_by_id(0x1234);
    ASSERT_NE(popup, nullptr);
    // Copied now because the click frees the popup, after which the pointer must not be used.
    const int window = popup->window_id;
    click_option(*popup, popup->groups[1].options[1]);
    // Only the clicked group answers: type, id, group 1 with value 8.
    const bytes reply = {50, 0x34, 0x12, 1, 8};
    ASSERT_EQ(recorded.replies_told.size(), 1u);
    EXPECT_EQ(recorded.replies_told[0], reply);
    const auto sent = recorded_client_messages_but_keep_alives();
    // On the wire a length, low byte first, follows the type. Its 5 is the size of the reply with
    // the type byte and does not count its own two bytes.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (bytes{50, 5, 0, 0x34, 0x12, 1, 8})) << "framed with length 5";
    EXPECT_EQ(popup_find_by_id(0x1234), nullptr);
    EXPECT_EQ(window_from_id(window), nullptr);
}

TEST_F(ServerPopups, RadioChoicesAnswerThroughSendOnceEveryRadioGroupHasOne)
{
    // Group 2 has radio choices of type 9, which bring the Send button; group 3 has plain ones of
    // type 8, which would answer at once in a popup without it.
    receive(popup_message(0x0102, "R", 0, "",
                          join({option(9, 2, "A", 1), option(9, 2, "B", 2), option(8, 3, "C", 3), option(8, 3, "D", 4)})));
    server_popup *popup = popup_find_by_id(0x0102);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->has_send_button);
    ASSERT_NE(popup->send_button, 0u);
    display_windows(1);   // drawing turns the plain choices of a popup with Send into radio choices
    EXPECT_EQ(popup->groups[1].type, POPUP_TYPE_RADIO);

    // Send is refused while a radio group is still open: nothing is told and the popup stays, so
    // the same pointer can be used for the next clicks.
    click_send(*popup);
    EXPECT_TRUE(recorded.replies_told.empty()) << "no radio group is chosen yet";
    click_option(*popup, popup->groups[0].options[0]);
    // Choosing B has to clear A, otherwise group 2 would answer twice.
    click_option(*popup, popup->groups[0].options[1]);
    EXPECT_FALSE(popup->groups[0].options[0].selected) << "one choice per group";
    click_send(*popup);
    EXPECT_TRUE(recorded.replies_told.empty()) << "group 3 has no choice yet";
    click_option(*popup, popup->groups[1].options[0]);
    EXPECT_TRUE(recorded.replies_told.empty()) << "a choice in a popup with Send does not answer";
    click_send(*popup);
    // Id 0x0102 goes out as 02 01, followed by group 2 with value 2 and group 3 with value 3.
    const bytes reply = {50, 0x02, 0x01, 2, 2, 3, 3};
    ASSERT_EQ(recorded.replies_told.size(), 1u);
    EXPECT_EQ(recorded.replies_told[0], reply);
    EXPECT_EQ(popup_find_by_id(0x0102), nullptr);
}

TEST_F(ServerPopups, TextEntriesAnswerWithTheirTextGroupByGroup)
{
    // The choice group 6 is put between the text groups 4 and 5 on purpose, to show that answers
    // follow the order of the message and not the group numbers.
    receive(popup_message(5, "E", 300, "Who?",
                          join({option(0, 4, "Name"), option(8, 6, "Skip", 1), option(0, 5, "Note")})));
    server_popup *popup = popup_find_by_id(5);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->has_send_button);
    ASSERT_TRUE(popup->groups[0].options[0].entry);
    // The text is written straight into the entry's buffer, which stands in for typing. It must
    // end in a zero byte, as the reply takes the text up to there.
    std::strcpy(reinterpret_cast<char *>(popup->groups[0].options[0].entry->data()), "Bob");
    // The longest text an entry holds; its last byte stays the terminator.
    popup->groups[2].options[0].entry->fill('x');
    (*popup->groups[2].options[0].entry)[POPUP_ENTRY_SIZE - 1] = 0;

    // Group 4 gives a zero byte, the length 3 and Bob. Group 5 gives the length 255, the largest
    // that fits its single byte, followed by 255 letters without the terminator.
    bytes reply = {50, 5, 0, 4, 0, 3, 'B', 'o', 'b', 5, 0, 255};
    reply.insert(reply.end(), 255, 'x');
    // Building the bytes neither sends them nor closes the popup, so the same popup can be
    // answered again below.
    EXPECT_EQ(popup_reply_bytes(*popup), reply) << "the unchosen group 6 gives nothing";

    click_option(*popup, popup->groups[1].options[0]);
    click_send(*popup);
    // The pair for group 6 goes in at offset 9: 3 bytes of type and id, then 6 for group 4 (4, 0,
    // 3, B, o, b).
    reply.insert(reply.begin() + 9, {6, 1});
    ASSERT_EQ(recorded.replies_told.size(), 1u);
    EXPECT_EQ(recorded.replies_told[0], reply);
}

TEST_F(ServerPopups, ANewScaleLaysThePopupOutAgainKeepingWhatWasChosenAndTyped)
{
    receive(popup_message(3, "S", 0, "Body", join({option(0, 1, "Name"), option(9, 2, "A", 1), option(9, 2, "B", 2)})));
    server_popup *popup = popup_find_by_id(3);
    ASSERT_NE(popup, nullptr);
    const int window = popup->window_id;
    const int height_before = popup->height;
    std::strcpy(reinterpret_cast<char *>(popup->groups[0].options[0].entry->data()), "typed");
    // Clicked while the scale is still 1, because the x position used by click_option is only
    // meant for that scale.
    click_option(*popup, popup->groups[1].options[1]);

    ui_scale = 1.5f;
    // Setting ui_scale alone does not lay open windows out again; this call passes the new scale
    // on to them.
    update_windows_scale(ui_scale);
    ASSERT_EQ(popup_find_by_id(3), popup) << "still open";
    EXPECT_EQ(popup->window_id, window);
    // Width 0 in the message gives 400, now times 1.5.
    EXPECT_EQ(win(window).len_x, 600);
    EXPECT_GT(popup->height, height_before);
    EXPECT_EQ(win(window).len_y, popup->height);
    const wl *button = widget_find(window, popup->send_button);
    ASSERT_NE(button, nullptr) << "the Send button is made again";
    EXPECT_EQ(button->pos_y + button->len_y, popup->height - 15) << "above the bottom margin r(10 x 1.5)";
    EXPECT_TRUE(popup->groups[1].options[1].selected);

    // The click lands on the new button, and the reply shows that both the typed text and choice B
    // came through the new layout.
    click_send(*popup);
    ASSERT_EQ(recorded.replies_told.size(), 1u);
    EXPECT_EQ(recorded.replies_told[0], (bytes{50, 3, 0, 1, 0, 5, 't', 'y', 'p', 'e', 'd', 2, 2}));

    // Closing by the box sends nothing and frees the popup.
    receive(popup_message(4, "C", 0, "", two_choices));
    popup = popup_find_by_id(4);
    ASSERT_NE(popup, nullptr);
    const window_info &w = win(popup->window_id);
    // The close box sits in the top right corner, so its middle is half a box in from the right
    // edge and half a box down.
    click_in_windows(w.cur_x + w.len_x - w.box_size / 2, w.cur_y + w.box_size / 2, CLICK_LEFT);
    EXPECT_EQ(popup_find_by_id(4), nullptr);
    // Still the one reply from Send above; closing adds none.
    EXPECT_EQ(recorded.replies_told.size(), 1u);
}

TEST(ServerPopupFuzzSeeds, WriteSeedCorpus)
{
    // One message each of plain choices, of text and radio options together, and of a bad option
    // type. The last claims a title of 9 bytes but ends after one, so it tries the length check in
    // the header.
    const bytes seeds[] = {
        popup_message(1, "Q", 0, "Pick", two_choices),
        popup_message(2, "E", 300, "Who?", join({option(0, 4, "Name"), option(9, 5, "A", 1), option(1, 6, "x")})),
        popup_message(3, "Bad", 0, "", option(5, 1, "?", 2), 1),
        bytes{1, 0, 0, 9, 'c'},
    };
    int n = 0;
    for (const bytes &seed : seeds)
        qd_test::write_fuzz_seed("server_popup", "seed" + std::to_string(n++), seed);
}

} // namespace

namespace {

using namespace window_test;

// The popup is kept in globals, server_popup_win among them, so a test that left it open would
// have its text joined to that of the next one. TearDown therefore closes it through its OK
// button, as a player would.
class ServerTextPopup : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
    }
    void TearDown() override
    {
        ok();
        Screen::TearDown();
    }
    static void ok()
    {
        // Without a window there is nothing to close, so TearDown can call this even after a test
        // has closed the popup itself.
        if (window_from_id(server_popup_win) == nullptr)
            return;
        const window_info &w = win(server_popup_win);
        const wl *button = widget_find(server_popup_win, 102);
        ASSERT_NE(button, nullptr);
        click_in_windows(w.cur_x + button->pos_x + button->len_x / 2, w.cur_y + button->pos_y + button->len_y / 2,
                         CLICK_LEFT);
    }
};

TEST_F(ServerTextPopup, TextsJoinUntilOkAndEachReachesTheChatLog)
{
    display_server_popup_win("");
    EXPECT_EQ(server_popup_win, -1) << "an empty text opens nothing";
    EXPECT_TRUE(recorded.chat_log.empty());

    display_server_popup_win("First notice");
    // Copied because server_popup_win goes back to -1 on OK, and the old id is still needed to
    // check that the window is gone.
    const int id = server_popup_win;
    ASSERT_NE(window_from_id(id), nullptr);
    display_server_popup_win("Second");
    EXPECT_EQ(server_popup_win, id);
    EXPECT_STREQ(server_popup_text(), "First notice\n\nSecond");
    // The log gets each text as it came, without the blank line that joins them in the popup.
    const std::vector<std::pair<int, std::string>> logged = {{3, "First notice"}, {3, "Second"}};
    EXPECT_EQ(recorded.chat_log, logged);

    // A short text: no title bar, centred in what the HUD leaves (mx = 64 + 10, my = 49 + 10).
    const window_info &w = win(id);
    EXPECT_EQ(w.flags & WINDOW_TITLE_BAR, 0u);
    // With 800 pixels and 74 taken by HUD and padding, the window is centred in the remaining 726
    // and then moved right by the 5 of one pad.
    EXPECT_EQ(w.cur_x, (800 - 74 - w.len_x) / 2 + 5);
    EXPECT_EQ(w.cur_y, (600 - 59 - w.len_y) / 2 + 5);
    EXPECT_EQ(click_in_windows(w.cur_x + 5, w.cur_y + 5, CLICK_WHEEL_DOWN), id) << "a wheel click is taken";

    ok();
    EXPECT_EQ(server_popup_win, -1);
    EXPECT_EQ(window_from_id(id), nullptr);
    display_server_popup_win("Third");
    EXPECT_STREQ(server_popup_text(), "Third") << "a fresh popup";
}

TEST_F(ServerTextPopup, ALongTextScrollsUntilTheWindowIsTallEnough)
{
    std::string text;
    // Sixty lines, each with a line end, and a last one without. That makes 60 line ends, so 60 is
    // the highest line the text can be scrolled to.
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\n";
    text += "last";
    display_server_popup_win(text.c_str());
    const int id = server_popup_win;
    const window_info &w = win(id);
    EXPECT_EQ(w.len_y, 600 - 59) << "the available height";
    EXPECT_NE(w.flags & WINDOW_TITLE_BAR, 0u);
    EXPECT_NE(w.flags & WINDOW_RESIZEABLE, 0u);
    ASSERT_NE(widget_find(id, 103), nullptr) << "the scroll bar";

    // Scrolling to line 3 starts the text after its third line end; past the end it stops at the last line.
    vscrollbar_set_pos(id, 103, 3);
    click_in_windows(w.cur_x + 5, w.cur_y + 5, CLICK_WHEEL_DOWN);
    EXPECT_EQ(server_popup_scroll_line(), 4);
    EXPECT_EQ(std::string(server_popup_text() + server_popup_display_offset(), 6), "line 4");
    // The bar is made far longer than the text so that it can stand at 1000. Even one step back
    // from there is well past the end, so it is the popup that has to cut the line to 60 and put
    // the bar back there too.
    vscrollbar_set_bar_len(id, 103, 1000);
    vscrollbar_set_pos(id, 103, 1000);
    click_in_windows(w.cur_x + 5, w.cur_y + 5, CLICK_WHEEL_UP);
    EXPECT_EQ(server_popup_scroll_line(), 60) << "60 line ends";
    EXPECT_STREQ(server_popup_text() + server_popup_display_offset(), "last");
    EXPECT_EQ(vscrollbar_get_pos(id, 103), 60);

    // Taller than the text: no scroll bar, title bar or resize corner, shown from its start.
    resize_window(id, w.len_x, 5000);
    EXPECT_EQ(widget_find(id, 103), nullptr);
    EXPECT_EQ(w.flags & (WINDOW_TITLE_BAR | WINDOW_RESIZEABLE), 0u);
    EXPECT_EQ(server_popup_display_offset(), 0);
}

} // namespace

namespace {

using namespace window_test;
using quenvar_dovri::TextPopup;

// The margins are set before a popup is made because its size limits and its centring are taken
// from them; the numbers 64 and 49 in the tests are these.
class TextPopups : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
    }
};

// Has just the handlers needed to use it with the Window template; the test is about the window
// id, not about what they do.
struct not_a_window {
    int click_handler(int, int, uint32_t) { return 1; }
    int resize_handler(int, int) { return 1; }
    int ui_scale_handler() { return 1; }
    int font_change_handler(font_cat) { return 1; }
};

TEST_F(TextPopups, ABadWindowIdThrowsTheStatedException)
{
    not_a_window owner;
    try {
        // No window has the id 500, so the call has to throw before any handler is set.
        quenvar_dovri::Window<not_a_window>::check_and_set_handlers(500, &owner);
        FAIL() << "no exception";
    } catch (const quenvar_dovri::ExtendedException &e) {
        EXPECT_EQ(e.get_number(), 4u);
        EXPECT_NE(e.get_full_description().find("Invalid window id 500"), std::string::npos) << e.get_full_description();
        EXPECT_EQ(e.get_file(), "cppwindows");
        EXPECT_EQ(e.get_function(), "check_and_set_handlers");
        // Number, file, function and line are compared as fixed values, so a change to what the
        // exception reports has to be made here as well.
        EXPECT_EQ(e.get_line(), 463u);
    }
}

TEST_F(TextPopups, ShortTextsFitAndButtonsAreCentredBelowThem)
{
    TextPopup popup("Question", "Short text");
    const window_info &w = win(popup.window_id());
    const int hpad = 5, vpad = 5;
    EXPECT_EQ(w.flags & WINDOW_TITLE_BAR, 0u);
    EXPECT_FALSE(popup.scroll_bar_shown());
    EXPECT_EQ(w.min_len_x, 55 + w.box_size + 2 * hpad);
    // Unlike the server's popup above, this one is centred in the screen less the HUD alone,
    // without taking off or adding any padding.
    EXPECT_EQ(w.cur_x, (800 - 64 - w.len_x) / 2);
    EXPECT_EQ(w.cur_y, (600 - 49 - w.len_y) / 2);

    int yes = 0, no = 0;
    // add_button returns the popup, so calls can be chained. Each closure counts its click and
    // then returns true.
    popup.add_button("Yes", [&] { return ++yes, true; }).add_button("No", [&] { return ++no, true; });
    ASSERT_EQ(popup.button_count(), 2u);
    EXPECT_EQ(popup.button_label(1), "No");
    // Widget 1 is the scroll bar, so the buttons count from 2: button index 0 is widget 2 and
    // index 1 is widget 3.
    const wl *first = widget_find(popup.window_id(), 2), *second = widget_find(popup.window_id(), 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two buttons have one gap of 5 between them; the whole row is then centred as one block.
    EXPECT_EQ(popup.buttons_width(), first->len_x + second->len_x + hpad);
    EXPECT_EQ(first->pos_x, (w.len_x - popup.buttons_width()) / 2);
    EXPECT_EQ(second->pos_x, first->pos_x + first->len_x + hpad);
    EXPECT_EQ(first->pos_y + first->len_y, w.len_y - vpad);
    click_in_windows(w.cur_x + second->pos_x + 2, w.cur_y + second->pos_y + 2, CLICK_LEFT);
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(popup.click_button(0));
    EXPECT_EQ(yes, 1);
    // An index past the last button is refused with false instead of calling anything.
    EXPECT_FALSE(popup.click_button(2));
    EXPECT_EQ(popup.click_handler(5, 5, CLICK_WHEEL_DOWN), 1) << "taken without a scroll bar";
}

TEST_F(TextPopups, MessagesJoinAndGrowThePopupToAScrollBar)
{
    TextPopup popup("Log", "");
    popup.add_message("one");
    EXPECT_EQ(popup.text(), "one") << "no separator before the first";
    popup.add_message("two");
    EXPECT_EQ(popup.text(), "one\n\ntwo");
    // The reference follows the live window, so the checks after the loop see the size the added
    // messages gave it.
    const window_info &w = win(popup.window_id());
    EXPECT_LE(w.len_x, 800 - 64 - 10) << "never wider than the screen less the HUD and the pads";
    // Eighty more messages, each with a blank line before it, need far more than the 541 pixels
    // allowed in height, so the popup stops growing and gets its scroll bar.
    for (int i = 0; i < 80; ++i)
        popup.add_message("message " + std::to_string(i));
    EXPECT_TRUE(popup.scroll_bar_shown());
    EXPECT_NE(w.flags & WINDOW_TITLE_BAR, 0u);
    EXPECT_NE(w.flags & WINDOW_RESIZEABLE, 0u);
    EXPECT_LE(w.len_y, 600 - 49 - 10);
    const wl *bar = widget_find(popup.window_id(), 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(popup.click_handler(5, 5, CLICK_WHEEL_DOWN), 1);
    EXPECT_EQ(popup.scroll_line(), 1);
    EXPECT_LE(w.len_x, 800 - 64 - 10);
}

TEST_F(TextPopups, DeletingThePopupFreesEveryClosureOnce)
{
    // Each closure holds a copy of this pointer, so its use count tells how many closures are
    // alive: 3 is this one and two buttons, and 1 after the reset means both were freed.
    const auto token = std::make_shared<int>(0);
    auto popup = std::make_unique<TextPopup>("Bye", "text");
    const int id = popup->window_id();
    popup->add_button("A", [token] { return true; });
    popup->add_button("B", [token] { return true; });
    EXPECT_EQ(token.use_count(), 3);
    popup.reset();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(window_from_id(id), nullptr);

    // A closure that deletes its own popup.
    std::unique_ptr<TextPopup> self = std::make_unique<TextPopup>("Self", "text");
    // self is captured by reference so that the closure can delete the popup owning it, while
    // token is captured by value to count the closure itself.
    self->add_button("Close", [&self, token] {
        self.reset();
        return true;
    });
    // The popup is gone by the time the closure returns, so click_button must hand on its result
    // without touching any member afterwards. The count of 1 below shows that the running closure
    // was freed too.
    EXPECT_TRUE(self->click_button(0));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
