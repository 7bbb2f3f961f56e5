// The input popup without GL: what acceptance hands to the caller (white space, carriage returns, bytes
// the font cannot draw), the keys and buttons that accept and cancel, reuse of the window by a second
// display, the layout and the centring.
#include "../ui/window_fixtures.h"

#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "chat/notepad_popup.h"
#include "render/gl_init.h"

namespace {

using namespace window_test;

// Collects what the popup's two callbacks report. Each acceptance is a separate string in call
// order, so a test can tell a callback that did not run (empty vector) from one that ran with some
// text.
struct heard {
    std::vector<std::string> accepted;
    int cancelled = 0;
};
// At file scope because the callbacks are plain functions. Its address is also the data pointer
// given to the popup, so resetting it by assignment keeps that pointer good.
heard calls;

// Copies the text into a string of its own, so the record still holds the answer after the popup
// has emptied its field. The pointer check proves that the caller's data comes back unchanged.
void on_input(const char *text, void *data)
{
    calls.accepted.emplace_back(text);
    EXPECT_EQ(data, &calls);
}
void on_cancel(void *data)
{
    ++calls.cancelled;
    EXPECT_EQ(data, &calls);
}

// Holds one popup record per test. open() builds and shows it, key() and type() feed its key
// handler directly, and the callbacks leave their results in calls.
class InputPopup : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        calls = heard{};
    }
    void TearDown() override
    {
        // Runs even when the test has closed the popup itself or did not open it, so close_ipu has
        // to accept a record in either state.
        close_ipu(&ipu_);
        Screen::TearDown();
    }

    // Registers both callbacks, then sets the data pointer before the popup is shown. The fixed 20
    // is the field width in average characters, which LayoutAndCentring uses in its sums. The
    // return type is void because the ASSERT macros need that.
    void open(int rows, int maxlen = 32, int parent = -1)
    {
        init_ipu(&ipu_, parent, maxlen, rows, 20, on_cancel, on_input);
        ipu_.data = &calls;
        ASSERT_EQ(display_popup_win(&ipu_, "Name:"), 1);
        ASSERT_GE(ipu_.popup_win, 0);
    }
    // Looks the window up by id on each call instead of keeping a pointer, so closing and opening
    // the popup again within a test cannot leave an old pointer in use.
    window_info *win() { return window_from_id(ipu_.popup_win); }
    // Calls the popup's handler without the routing between windows, so these tests do not depend
    // on where the pointer is or which window is in front. The result is 1 when the popup took the
    // key.
    int key(uint32_t code, uint32_t unicode = 0)
    {
        return popup_keypress_handler(win(), 0, 0, code, unicode, 0);
    }
    // Sends every byte as both key code and character. The cast to unsigned char keeps a byte
    // above 127 from turning into a huge value when it widens to 32 bits.
    void type(const char *text)
    {
        for (const char *p = text; *p != 0; ++p)
            key(static_cast<unsigned char>(*p), static_cast<unsigned char>(*p));
    }
    // Writes the text straight into the multi-line buffer, so newlines, carriage returns and
    // colour bytes get there without passing through the key handler.
    void set_multi_line(const char *text)
    {
        set_text_message_data(&ipu_.popup_text, text);
    }

    input_popup ipu_;
};

// Each row fills the field, presses Return and checks what reaches the callback. For "o\rne\ntwo"
// the carriage return goes first, leaving "one\ntwo", and the cut at the newline then leaves
// "one".
TEST_F(InputPopup, AcceptanceTable)
{
    struct row {
        const char *name;
        int rows;
        // With 1 the text is not cut at a newline, but carriage returns still go: "one\r\ntwo"
        // arrives as "one\ntwo".
        int allow_nonprint;
        const char *text;
        const char *accepted;   // null: no callback, the popup stays
    };
    // A hex escape swallows every hex digit after it. The r and m after \x85 end it here, but a
    // word starting with a to f would have to be a separate literal.
    const row rows[] = {
        {"empty", 1, 0, "", nullptr},
        {"only spaces", 1, 0, "   ", nullptr},
        {"leading spaces go, trailing stay", 1, 0, "  hi  ", "hi  "},
        {"multi-line stops at the first newline", 3, 0, "one\ntwo", "one"},
        {"carriage returns are removed", 3, 0, "o\rne\ntwo", "one"},
        {"newlines stay when allowed", 3, 1, "one\r\ntwo", "one\ntwo"},
        {"leading newlines are white space", 3, 0, "\n\n x", "x"},
        {"a colour code first leaves nothing", 3, 0, "\x85red", nullptr},
        {"a colour code later ends the text", 3, 0, "red\x85more", "red"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        calls = heard{};
        open(r.rows);
        ipu_.allow_nonprint_chars = r.allow_nonprint;
        // A one-row popup keeps its text in popup_entry, a taller one in popup_text. The copy has
        // no bounds check, so a new one-row text must stay within the 32 characters that open()
        // asks for.
        if (r.rows == 1)
            std::strcpy(ipu_.popup_entry, r.text);
        else
            set_multi_line(r.text);
        // Return counts as handled even when there is nothing to accept, so the expected result is
        // 1 for every row.
        EXPECT_EQ(key(SDLK_RETURN), 1);
        if (r.accepted == nullptr) {
            EXPECT_TRUE(calls.accepted.empty());
            EXPECT_EQ(get_show_window(ipu_.popup_win), 1);
        } else {
            // Comparing the whole vector also proves that the callback ran exactly once.
            EXPECT_EQ(calls.accepted, std::vector<std::string>{r.accepted});
            EXPECT_EQ(get_show_window(ipu_.popup_win), 0);
            if (r.rows == 1)
                EXPECT_STREQ(ipu_.popup_entry, "");
            else
                EXPECT_EQ(ipu_.popup_text.len, 0);
        }
        // The number of rows is fixed when the popup is set up, so every row of the table starts
        // with a newly built one.
        close_ipu(&ipu_);
    }
}

TEST_F(InputPopup, TypedKeysReachTheFieldAndEnterAccepts)
{
    open(1);
    type("ab c");
    EXPECT_STREQ(ipu_.popup_entry, "ab c");
    // The keypad's Enter has to accept just as Return does.
    EXPECT_EQ(key(SDLK_KP_ENTER), 1);
    EXPECT_EQ(calls.accepted, std::vector<std::string>{"ab c"});

    close_ipu(&ipu_);
    open(3);
    type("xy");
    // Built from pointer and length, so the check does not rely on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ipu_.popup_text.data), ipu_.popup_text.len), "xy");
    const wl *field = widget_find(ipu_.popup_win, IPU_FIELD_ID);
    ASSERT_NE(field, nullptr);
    // The field normally has this flag set, so it takes no keys by itself. The popup's handler
    // lifts it while passing a key on and must put it back.
    EXPECT_NE(field->flags & TEXT_FIELD_NO_KEYPRESS, 0u) << "set again after the handed key";
    EXPECT_EQ(field->flags & WIDGET_DISABLED, 0u);
    // Both input widgets exist in the window whatever the number of rows. With three rows the text
    // field is live and the single line is disabled.
    EXPECT_NE(widget_find(ipu_.popup_win, IPU_LINE_ID)->flags & WIDGET_DISABLED, 0u);
}

TEST_F(InputPopup, AcceptWithoutClosingAndEscape)
{
    open(1);
    // Acceptance still calls the callback, but the text stays and the window remains open. Escape
    // ignores the setting.
    ipu_.accept_do_not_close = 1;
    type("keep");
    key(SDLK_RETURN);
    EXPECT_EQ(calls.accepted.size(), 1u);
    EXPECT_STREQ(ipu_.popup_entry, "keep");
    EXPECT_EQ(get_show_window(ipu_.popup_win), 1);
    // Escape cancels even so, and always hides.
    EXPECT_EQ(key(SDLK_ESCAPE), 1);
    EXPECT_EQ(calls.cancelled, 1);
    EXPECT_STREQ(ipu_.popup_entry, "");
    EXPECT_EQ(get_show_window(ipu_.popup_win), 0);
}

TEST_F(InputPopup, ButtonsNeedAButton)
{
    open(1);
    std::strcpy(ipu_.popup_entry, "x");
    wl *ok = widget_find(ipu_.popup_win, IPU_OK_ID);
    wl *no = widget_find(ipu_.popup_win, IPU_NO_ID);
    // The wheel reaches the button handlers as a click too. They must return 0 for it and call
    // nothing, or scrolling over a button would answer the prompt.
    EXPECT_EQ(popup_ok_button_handler(ok, 0, 0, CLICK_WHEEL_UP), 0);
    EXPECT_TRUE(calls.accepted.empty());
    EXPECT_EQ(popup_cancel_button_handler(no, 0, 0, CLICK_WHEEL_DOWN), 0);
    EXPECT_EQ(calls.cancelled, 0);
    EXPECT_EQ(popup_ok_button_handler(ok, 0, 0, CLICK_LEFT), 1);
    EXPECT_EQ(calls.accepted, std::vector<std::string>{"x"});
    // Accepting hid the window, so it is shown again before the cancel button is tried.
    show_window(ipu_.popup_win);
    EXPECT_EQ(popup_cancel_button_handler(no, 0, 0, CLICK_RIGHT), 1);
    EXPECT_EQ(calls.cancelled, 1);
}

// Displaying a record that already has a window must change the label and show that same window
// again. The multi-line text is cleared while the single-line entry is kept.
TEST_F(InputPopup, ASecondDisplayReusesTheWindow)
{
    open(3);
    const int window = ipu_.popup_win;
    set_multi_line("old text");
    std::strcpy(ipu_.popup_entry, "entry kept");
    hide_window(window);
    ASSERT_EQ(display_popup_win(&ipu_, "Other:"), 1);
    EXPECT_EQ(ipu_.popup_win, window);
    EXPECT_EQ(ipu_.popup_text.len, 0);
    EXPECT_STREQ(ipu_.popup_entry, "entry kept");
    EXPECT_EQ(get_show_window(window), 1);
    // The label must be measured again for the new text: "Other:" has six characters and "Name:"
    // five, so a width left from the first display would put the label off centre.
    EXPECT_EQ(widget_find(window, IPU_LABEL_ID)->len_x,
              get_buf_width_zoom(reinterpret_cast<const unsigned char *>("Other:"), 6, win()->font_category,
                                 win()->current_scale));
}

TEST_F(InputPopup, LayoutAndCentring)
{
    open(1, 32);
    const window_info *w = win();
    ASSERT_NE(w, nullptr);
    const int sep = 10;   // scale 1
    const int avg = get_avg_char_width_zoom(w->font_category, 1.0f);
    const wl *label = widget_find(ipu_.popup_win, IPU_LABEL_ID);
    const wl *line = widget_find(ipu_.popup_win, IPU_LINE_ID);
    const wl *ok = widget_find(ipu_.popup_win, IPU_OK_ID);
    const wl *no = widget_find(ipu_.popup_win, IPU_NO_ID);
    for (const wl *widget : {label, line, ok, no})
        ASSERT_NE(widget, nullptr);
    // Margins, 20 average characters and 10 pixels more: with an average width of 8 this is 20 +
    // 160 + 10 = 190.
    EXPECT_EQ(line->len_x, 2 * sep + avg * 20 + 10);
    EXPECT_EQ(line->len_y, w->default_font_len_y + 11);
    // The wider of two rows decides: both buttons with three gaps of sep, or the longer of label
    // and line with a margin on each side.
    const int width = std::max(ok->len_x + no->len_x + 3 * sep, 2 * sep + std::max<int>(label->len_x, line->len_x));
    EXPECT_EQ(w->len_x, width);
    EXPECT_EQ(label->pos_x, (width - label->len_x) / 2);
    EXPECT_EQ(label->pos_y, sep);
    EXPECT_EQ(line->pos_x, (width - line->len_x) / 2);
    EXPECT_EQ(line->pos_y, 2 * sep + label->len_y);
    // Spare width is split into three gaps, and the division's remainder falls to the right. With
    // width 200 and buttons of 60 and 70 the gap is 23, OK starts at 23, the other at 106, and 24
    // pixels remain.
    const int gap = (width - ok->len_x - no->len_x) / 3;
    const int buttons_y = label->len_y + line->len_y + 3 * sep;
    EXPECT_EQ(ok->pos_x, gap);
    EXPECT_EQ(no->pos_x, ok->len_x + 2 * gap);
    EXPECT_EQ(ok->pos_y, buttons_y);
    EXPECT_EQ(w->len_y, buttons_y + ok->len_y + sep);

    EXPECT_EQ(centre_popup_window(&ipu_), 1);
    EXPECT_EQ(w->pos_x, (window_width - w->len_x) / 2);
    EXPECT_EQ(w->pos_y, (window_height - w->len_y) / 2);
    EXPECT_EQ(centre_popup_window(nullptr), 0);
}

TEST_F(InputPopup, CentresOverItsParent)
{
    const int parent = plain(100, 100, 400, 300);
    open(1, 16, parent);
    const window_info *w = win();
    ASSERT_NE(w, nullptr);
    // Read before centring, so the expected place is measured from where the display put the
    // popup. A popup 200 wide then moves right by (400 - 200) / 2 = 100.
    const int x = w->pos_x, y = w->pos_y;
    centre_popup_window(&ipu_);
    EXPECT_EQ(w->pos_x, x + (400 - w->len_x) / 2);
    EXPECT_EQ(w->pos_y, y + (300 - w->len_y) / 2);
}

TEST_F(InputPopup, CloseResetsTheRecord)
{
    open(3, 16);
    close_ipu(&ipu_);
    EXPECT_EQ(ipu_.popup_win, -1);
    EXPECT_EQ(ipu_.popup_field, -1);
    EXPECT_EQ(ipu_.maxlen, 0);
    // The entry buffer is gone after closing, so a test must read popup_entry before it calls
    // close_ipu.
    EXPECT_EQ(ipu_.popup_entry, nullptr);
    EXPECT_EQ(ipu_.popup_text.data, nullptr);
    EXPECT_EQ(ipu_.text_flags, 0x207u);
    EXPECT_EQ(ipu_.popup_input, nullptr);
}

// Slot 0 of the window table goes only to the first window a process makes. A popup that is that window is
// destroyed and its text freed on closing like any other: a child process with a fresh table plays it.
TEST_F(InputPopup, ClosingThePopupInWindowZeroDestroysItAndFreesItsText)
{
    // The child works on its own copy of the process memory, so replacing the window table there
    // leaves the parent's windows as they were.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        windows_list = windows_info{};
        windows_list.display_level = 1;
        init_ipu(&ipu_, -1, 32, 3, 20, on_cancel, on_input);
        // The child leaves through _exit with a different code for each failure. A gtest assertion
        // would let it return into the runner and carry on with the remaining tests as a second
        // process.
        if (display_popup_win(&ipu_, "Name:") != 1 || ipu_.popup_win != 0)
            _exit(2);
        set_text_message_data(&ipu_.popup_text, "some text");
        if (ipu_.popup_text.data == nullptr)
            _exit(3);
        close_ipu(&ipu_);
        if (window_from_id(0) != nullptr)
            _exit(4);
        _exit(ipu_.popup_win == -1 && ipu_.popup_text.data == nullptr ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when a signal killed the child, in which case there is no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the popup did not get window 0";
    EXPECT_NE(WEXITSTATUS(status), 4) << "window 0 outlived the popup";
    EXPECT_NE(WEXITSTATUS(status), 5) << "the popup's record or text outlived it";
    // Catches whatever the lines above do not name, such as code 3 for text that was not stored.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An open prompt holds the keyboard wherever the pointer is: typed with the pointer over another window
// (here standing in for the game window, whose keys become a chat line), the answer still goes into the
// prompt, and only its answer or cancelling gives the keys back. Of two prompts the newer holds them.
TEST_F(InputPopup, AnOpenPromptTakesEveryKeyUntilAnsweredOrCancelled)
{
    // Static so that the lambda can use it without a capture. It outlives the test, hence the
    // clear() before use.
    static std::string behind_keys;
    behind_keys.clear();
    const int behind = plain(0, 0, 300, 300);
    // Takes every key and returns 1, so any key routed to this window shows up in behind_keys.
    set_window_handlers(behind, {.keypress = [](window_info *, int, int, uint32_t, uint32_t unicode, uint16_t) {
                                     behind_keys.push_back(static_cast<char>(unicode));
                                     return 1;
                                 }});
    open(1);
    // Moves the prompt away from (10, 10), where the keys are sent, so that point lies over the
    // other window alone.
    ASSERT_TRUE(move_window(ipu_.popup_win, -1, 0, 500, 400) >= 0);
    // Goes through the routing between windows, unlike type(), and sends only the character with
    // key code 0.
    const auto typed = [](const char *text) {
        for (const char *p = text; *p != 0; ++p)
            keypress_in_windows(10, 10, 0, static_cast<unsigned char>(*p), 0);
    };
    typed("pw");
    EXPECT_EQ(behind_keys, "") << "the window under the pointer got the prompt's answer";
    EXPECT_STREQ(ipu_.popup_entry, "pw");
    EXPECT_EQ(keypress_in_windows(10, 10, SDLK_F5, 0, 0), -1) << "a key the prompt declines is nobody's";
    EXPECT_EQ(behind_keys, "");

    input_popup second;
    // Null callbacks: Escape below has to close this prompt without calling anything.
    init_ipu(&second, -1, 16, 1, 10, nullptr, nullptr);
    ASSERT_EQ(display_popup_win(&second, "Other:"), 1);
    typed("q");
    EXPECT_STREQ(second.popup_entry, "q");
    EXPECT_STREQ(ipu_.popup_entry, "pw");
    // The routing returns the id of the window that took the key, which here must be the newer
    // prompt.
    EXPECT_EQ(keypress_in_windows(10, 10, SDLK_ESCAPE, 0, 0), second.popup_win);
    typed("d");
    EXPECT_STREQ(ipu_.popup_entry, "pwd") << "the older prompt, still open, holds the keys again";
    // This record is a local variable and TearDown closes only ipu_, so it has to be closed before
    // the test ends.
    close_ipu(&second);

    EXPECT_EQ(keypress_in_windows(10, 10, SDLK_RETURN, 0, 0), ipu_.popup_win);
    EXPECT_EQ(calls.accepted, std::vector<std::string>{"pwd"});
    typed("hi");
    EXPECT_EQ(behind_keys, "hi") << "the answered prompt gives the keys back";
}

// A plain window has no popup record behind it. Both handlers must report that on stderr and
// return 0 instead of working with a null record.
TEST_F(InputPopup, HandlersOfAWindowWithoutARecord)
{
    const int other = plain(0, 0, 100, 100);
    // The capture spans both calls, so the check below is met by one message from either of them.
    testing::internal::CaptureStderr();
    EXPECT_EQ(popup_keypress_handler(window_from_id(other), 0, 0, SDLK_RETURN, 0, 0), 0);
    EXPECT_EQ(popup_ui_scale_handler(window_from_id(other)), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ipu_from_window: NULL pointer error"), std::string::npos);
}

} // namespace
