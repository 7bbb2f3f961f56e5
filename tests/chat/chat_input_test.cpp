// The input line: what parse_input makes of a finished line, as the frames that reach the connection;
// the keys of the root windows (typing, Return, Escape, the reply shortcut, the backtick); and the input
// field's flags and height in the windows it moves between.
#include <gtest/gtest.h>

#include <SDL.h>

#include "chat_view_fixtures.h"
#include "options/qdconfig.h"
#include "ui/paste.h"
#include "ui/screen_layout.h"

namespace {

using namespace chat_test;

// Each test feeds the input line, either whole through parse_input or key by key through
// root_key_to_input_field, and then checks the recorded client messages, the line's bytes and the
// widget's state. The fixture first opens a game window and creates the field in it, so a test
// begins with an empty, hidden field. Keys gather in input_text_line until Return sends them as
// one frame. The integer below is the target of an option assignment typed as chat; it is
// registered once and set back to 0 before each test.
int input_test_option = 0;

// The initialiser of a static local runs once per process, so add_var sees this name a single time
// however many tests call the function. The option keeps the address of the variable, which
// therefore has to be a global and not a fixture member.
void register_input_test_option()
{
    static const bool done = [] {
        add_var(OPT_INT, "input_test_option", "ito", &input_test_option, change_int, 0, "", "", 0, 0, 100);
        return true;
    }();
    (void)done;
}

class InputLine : public ChatViewTest {
protected:
    void SetUp() override
    {
        ChatViewTest::SetUp();
        register_input_test_option();
        input_test_option = 0;
        use_windowed_chat = CHAT_CONSOLE;
        game_ = create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_SHOW);
        layout.game_root_win = game_;
        // The expected geometry further down depends on these two margins: in a 640 by 480 window
        // the field is 640 - 64 - 1 = 575 wide and ends 48 above the lower edge.
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 48;
        // The game window has to exist before the field is placed in it. A failed assertion in
        // SetUp keeps the test body from running, so the tests may use input_widget without
        // checking it.
        ASSERT_GE(create_console_input(game_, 41, 0, 0, 400, 20, FIELD_DEFAULT), 0);
    }
    void TearDown() override
    {
        // These characters are globals that one test changes. Left at "+" or "!", they would alter
        // what later tests' lines mean. Size 2 holds one character and its terminator.
        safe_strncpy(char_at_str, "@", 2);
        safe_strncpy(char_cmd_str, "#", 2);
        ChatViewTest::TearDown();
    }
    static constexpr uint32_t FIELD_DEFAULT = 7;

    // Each byte serves as key code and as character, with no modifier held. Going through unsigned
    // char keeps bytes above 127 from turning negative.
    static void type(const std::string &text)
    {
        for (unsigned char c : text)
            root_key_to_input_field(c, c, 0);
    }
    // The line's text without the soft breaks that wrapping it to the field puts in.
    static std::string line()
    {
        std::string text;
        for (int i = 0; i < input_text_line.len; ++i)
            if (input_text_line.data[i] != '\r')
                text.push_back(static_cast<char>(input_text_line.data[i]));
        return text;
    }
    // The reference is to the live widget's data, so assigning to field().cursor moves the real
    // cursor. It needs a non-null input_widget.
    static text_field_data &field() { return *static_cast<text_field_data *>(input_widget->widget_info); }

    int game_ = -1;
};

// Building the first byte with a count of 1 keeps type 0, which a plain C string would take for
// its end. frame(2, "Bob") is four bytes long.
std::string frame(uint8_t type, const std::string &text) { return std::string(1, static_cast<char>(type)) + text; }

TEST_F(InputLine, ParseInputTable)
{
    struct row {
        const char *name;
        std::string typed;
        std::vector<std::string> frames;
        int option_value;
        // Null means that the line must leave the display buffer as it was.
        const char *printed;
    };
    const std::string long160(160, 'a'), long161(161, 'a');
    const row rows[] = {
        {"an option assignment", "%input_test_option 42", {}, 42, nullptr},
        {"a name that is no option goes out as chat", "%no_such_option 42", {frame(0, "%no_such_option 42")}, 0, nullptr},
        {"a lone percent sign is chat", "%", {frame(0, "%")}, 0, nullptr},
        {"a private message loses the first run of blanks only", "/Bob     hi   there",
         {frame(2, "Bob hi   there")}, 0, nullptr},
        {"a private message of blanks is the name alone", "/Bob   ", {frame(2, "Bob")}, 0, nullptr},
        {"a command goes to the command table", "#jc 3", {frame(0, "#jc 3")}, 0, nullptr},
        {"local chat", "hello there", {frame(0, "hello there")}, 0, nullptr},
        {"a channel message", "@selling", {frame(0, "@selling")}, 0, nullptr},
        {"160 bytes are sent", long160, {frame(0, long160)}, 0, nullptr},
        {"161 bytes are refused", long161, {}, 0, "\x86" "Command string too long"},
    };
    for (const row &r : rows) {
        // The recorder keeps adding up, so it is emptied for each row; the whole list is then
        // compared, and an extra frame fails as surely as a missing one.
        rec().sent.clear();
        input_test_option = 0;
        const int before = last_message;
        // parse_input writes into the buffer it is given, so each row hands it a copy.
        std::string text = r.typed;
        parse_input(text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(sent(), r.frames) << r.name;
        EXPECT_EQ(input_test_option, r.option_value) << r.name;
        if (r.printed != nullptr)
            EXPECT_EQ(newest_text(), r.printed) << r.name;
        else
            EXPECT_EQ(last_message, before) << r.name;
    }
}

TEST_F(InputLine, TranslatedCharactersAreTakenForTheirMeaning)
{
    safe_strncpy(char_at_str, "+", 2);
    std::string text = "+hi";
    parse_input(text.data(), 3);
    EXPECT_EQ(text, "@hi");   // the caller's buffer is rewritten
    safe_strncpy(char_cmd_str, "!", 2);
    std::string command = "!jc 3";
    parse_input(command.data(), 5);
    // With the default characters a lone "%" went out as chat. Here it is translated to the
    // command sign first, and the count of two frames below shows that no third one left.
    safe_strncpy(char_cmd_str, "%", 2);
    std::string percent = "%";
    parse_input(percent.data(), 1);   // now a command: the table sees it and sends nothing it does not know
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0], frame(0, "@hi"));
    EXPECT_EQ(sent()[1], frame(0, "#jc 3"));
}

TEST_F(InputLine, TypedKeysBecomeOneFrameOnReturn)
{
    // The empty line's field is hidden in the game window; the first character shows it.
    EXPECT_EQ(input_widget->flags, 0x186u);
    EXPECT_EQ(root_key_to_input_field(SDLK_RETURN, 13, 0), 0);   // Return on an empty line is not taken
    type("hi`");   // the backtick never enters the line
    EXPECT_EQ(line(), "hi");
    EXPECT_EQ(input_widget->flags & WIDGET_DISABLED, 0u);
    // Backspace takes the "i" from "hi", and "ello" completes the remaining "h" to "hello".
    EXPECT_EQ(root_key_to_input_field(SDLK_BACKSPACE, 8, 0), 1);
    type("ello");
    EXPECT_EQ(root_key_to_input_field(SDLK_RETURN, 13, 0), 1);
    ASSERT_EQ(sent().size(), 1u);
    // The explicit length carries the string past its leading zero byte; substr then keeps the
    // type byte and five letters, without a terminator.
    EXPECT_EQ(sent()[0], std::string("\0hello\0", 6 + 1).substr(0, 6));
    EXPECT_EQ(line(), "");
    EXPECT_EQ(input_widget->flags, 0x186u);   // hidden again
}

TEST_F(InputLine, EscapeAndBackspaceEmptyingTheLineHideTheField)
{
    type("x");
    ASSERT_EQ(input_widget->flags & WIDGET_DISABLED, 0u);
    root_key_to_input_field(SDLK_BACKSPACE, 8, 0);
    EXPECT_EQ(input_widget->flags & WIDGET_DISABLED, WIDGET_DISABLED);
    type("abc");
    EXPECT_EQ(root_key_to_input_field(SDLK_ESCAPE, 27, 0), 1);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(field().cursor, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(InputLine, TwoSlashesAnswerTheLastPrivateMessage)
{
    type("//");   // no sender yet: the second slash is typed
    EXPECT_EQ(line(), "//");
    // The shortcut is tried again from an empty line, so the first attempt's slashes must go.
    root_key_to_input_field(SDLK_ESCAPE, 27, 0);
    safe_strncpy(last_pm_from, "Bob", sizeof(last_pm_from));
    type("//");
    // The second slash replaces the first with "/Bob ", five characters, which puts the cursor at
    // 5 for the text that follows.
    EXPECT_EQ(line(), "/Bob ");
    EXPECT_EQ(field().cursor, 5);
    type("hi");
    root_key_to_input_field(SDLK_RETURN, 13, 0);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], frame(2, "Bob hi"));
}

TEST_F(InputLine, KeysWithoutAUseAreNotTaken)
{
    EXPECT_EQ(root_key_to_input_field(SDLK_F5, 0, 0), 0);
    EXPECT_EQ(root_key_to_input_field(SDLK_LEFT, 0, 0), 0);   // arrows only while the console is shown
    EXPECT_EQ(root_key_to_input_field('a', 'a', KMOD_LCTRL), 0);
    // The widget is made read-only first and removed last, since this line still needs it.
    input_widget->flags &= ~TEXT_FIELD_EDITABLE;
    EXPECT_EQ(root_key_to_input_field('a', 'a', 0), 0);
    input_widget = nullptr;
    EXPECT_EQ(root_key_to_input_field('a', 'a', 0), 0);
}

TEST_F(InputLine, PasteAndReplaceKeepTheLineWithinItsLength)
{
    type("ab");
    // Between "a" and "b", so the two pasted bytes land in the middle and the cursor moves from 1
    // to 3.
    field().cursor = 1;
    do_paste(ubytes("XY"));   // the clipboard's text outside any text widget
    EXPECT_EQ(line(), "aXYb");
    EXPECT_EQ(field().cursor, 3);
    put_string_in_input_field(ubytes(std::string(200, 'z')));
    EXPECT_EQ(line(), std::string(160, 'z'));
    // Compared with the stored length and not with 160, because soft breaks count in it.
    EXPECT_EQ(field().cursor, input_text_line.len);
    put_string_in_input_field(nullptr);
    EXPECT_EQ(line(), std::string(160, 'z'));
}

TEST_F(InputLine, TheFieldTakesItsFlagsAndWidthInEachWindow)
{
    const int map = create_window("map", -1, 0, 0, 0, 640, 480, WINDOW_SHOW);
    layout.map_root_win = map;
    input_widget_move_to_win(map);
    EXPECT_EQ(input_widget->window_id, map);
    EXPECT_EQ(input_widget->flags, 0x146u);
    EXPECT_EQ(input_widget->len_x, 640 - 64 - 1);
    // The cast drops the fraction, and the margin applies above and below the single text line.
    const int margin = static_cast<int>(4 * font_scales[CHAT_FONT]);
    EXPECT_EQ(input_widget->len_y, get_text_height(1, CHAT_FONT, 1.0f) + 2 * margin);
    // At the bottom, above the HUD.
    EXPECT_EQ(input_widget->pos_y, 480 - input_widget->len_y - 48);
    const int other = create_window("console", -1, 0, 0, 0, 700, 500, WINDOW_SHOW);
    input_widget_move_to_win(other);
    EXPECT_EQ(input_widget->flags, 0x106u);
    console_input_at_top = 1;
    // Changing console_input_at_top alone leaves the widget as it was; this call applies it,
    // adding bit 0x01 to the flags. The bit also shows in the game window afterwards, 0x187
    // instead of 0x186.
    update_console_input_size_and_position();
    EXPECT_EQ(input_widget->flags, 0x107u);
    EXPECT_EQ(input_widget->pos_y, 1);
    EXPECT_EQ(get_input_at_top_height(), input_widget->len_y);
    EXPECT_EQ(get_input_at_bottom_height(), 0);
    input_widget_move_to_win(game_);
    EXPECT_EQ(input_widget->flags, 0x187u);
}

TEST_F(InputLine, AFullLineWrappedOnScreenIsSentWhole)
{
    input_widget_move_to_win(game_);
    // At 11 pixels a glyph, unscaled, 160 glyphs need 1760 pixels, so a width of 300 forces
    // wrapping. The line is exactly at the limit: if the breaks were counted, it would be refused
    // as too long.
    widget_resize_record(input_widget, 300, input_widget->len_y);
    put_string_in_input_field(ubytes(std::string(160, 'q')));
    ASSERT_GT(input_text_line.len, 160);   // soft breaks
    root_key_to_input_field(SDLK_RETURN, 13, 0);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], frame(0, std::string(160, 'q')));
}

TEST_F(InputLine, AWrappingLineMakesTheFieldTaller)
{
    const int one_line = input_widget->len_y;
    const int glyph = get_char_width_zoom('w', CHAT_FONT, 1.0f);
    ASSERT_GT(glyph, 0);
    // About two and a half widths of the field.
    type(std::string(static_cast<size_t>(2.5 * input_widget->len_x / glyph), 'w'));
    EXPECT_EQ(field().nr_lines, 3);
    // Only the text part grows, from one line to three; the margins inside one_line are counted
    // once.
    EXPECT_EQ(input_widget->len_y, one_line - get_text_height(1, CHAT_FONT, 1.0f) + get_text_height(3, CHAT_FONT, 1.0f));
}

} // namespace
