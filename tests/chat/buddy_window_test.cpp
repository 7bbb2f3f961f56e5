// The buddy window under the test display, read back: the names sorted by colour and name in their
// colours, the request marker, the scroll range; and clicks through the event dispatch: starting a private
// message, the delete and change commands, the change dialog, the request dialogs and the add dialog.
// Frames are saved as test_output/buddy_window_<test>_<n>.png.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "chat/buddy.h"
#include "chat/buddy_window.h"
#include "chat/text.h"
#include "net/protocol.h"
#include "support/recorded_messages.h"
#include "core/cache.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "ui/window_fixtures.h"
#include "support/scoped_override.h"

namespace {

namespace fs = std::filesystem;

struct rgb {
    int r, g, b;
};

// The buddy types map to these as 0 white, 1 red, 3 blue and 4 yellow; offline buddies have a grey
// of their own.
const rgb white = {255, 255, 255}, red = {255, 0, 0}, blue = {64, 128, 255}, yellow = {255, 255, 0},
          offline = {128, 140, 153}, marker = {77, 255, 77};

struct buddy_recorder {
    std::vector<std::string> sent;
    std::vector<std::string> input;   // "clear" or the pasted text
};
// A static behind a function, because the callbacks installed in SetUp are lambdas without
// captures and can reach only globals.
buddy_recorder &buddy_rec()
{
    static buddy_recorder r;
    return r;
}

// Replaces the window's two ways out, the client messages and the chat input line, with recorders,
// so a test can click on the real window and then read what it would have sent or typed.
class BuddyWindow : public window_test::EventScreen {
protected:
    void SetUp() override
    {
        // When the window cannot be opened, opened_ stays false and TearDown leaves early, so it
        // does not release things that were never created.
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        EventScreen::SetUp();
        init_text_buffers();
        buddy_rec() = buddy_recorder{};
        // Has to be saved before the two members are replaced below, since TearDown puts this copy
        // back.
        saved_input_ = buddy_input_line;
        // The keep-alive that a click on a window sends is the window manager's, not the buddy window's.
        set_client_message_tap([](const unsigned char *m, int n) {
            if (n == 1 && m[0] == client_msg::PING_RESPONSE)
                return n;
            // Drops the leading message byte and keeps the text. Returning n reports the whole
            // message as sent.
            buddy_rec().sent.emplace_back(reinterpret_cast<const char *>(m) + 1, static_cast<size_t>(n - 1));
            return n;
        });
        buddy_input_line.clear = [] { buddy_rec().input.emplace_back("clear"); };
        buddy_input_line.paste = [](const unsigned char *t) { buddy_rec().input.emplace_back(reinterpret_cast<const char *>(t)); };
        // Keeps log-on lines out of the chat while the tests add buddies; TearDown turns the
        // notices on again.
        buddy_log_notice = 0;
        init_buddy();

        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        destroy_buddy_queue();
        buddy_input_line = saved_input_;
        buddy_log_notice = 1;
        EventScreen::TearDown();
        cleanup_text_buffers();
        free_texture_cache();
        qd_gl_test::close_window();
    }

    void open()
    {
        display_buddy();
        w_ = window_from_id(buddy_win);
        ASSERT_NE(w_, nullptr);
        // Adding 0.5 before the cast rounds to the nearest pixel: a scale of 1.5 gives 7.5 and so
        // 8. The row positions below depend on this matching the drawn layout.
        border_ = static_cast<int>(5 * w_->current_scale + 0.5f);
        step_ = get_line_height(w_->font_category, w_->current_scale_small);
    }
    static void add(const std::string &name, int type) { add_buddy(name.c_str(), type, static_cast<int>(name.size())); }

    void frame()
    {
        qd_gl_test::driver_allocations driver;   // what the GL driver keeps while drawing
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        // Drawing has to be complete before the pixels are read back.
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "buddy_window", ++frames_);
    }
    rgb at(int x, int y) const
    {
        // The frame is stored bottom row first, as OpenGL reads it, while window coordinates start
        // at the top. With a height of 600, y 0 is found in row 599. Each pixel takes 4 bytes.
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Allows 3 steps per channel for rounding in the colour conversion.
    static bool near(rgb a, rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }
    int count(int x0, int y0, int x1, int y1, rgb want) const
    {
        // The corners are relative to the buddy window and the right and lower edges are excluded,
        // so neighbouring rows do not count the same pixels.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += near(at(w_->cur_x + x, w_->cur_y + y), want);
        return n;
    }
    int row_y(int row) const { return border_ + row * step_; }
    int in_row(int row, rgb want) const
    {
        // Stops short of the right-hand strip of box_size, so the scroll bar's pixels are not
        // taken for a name.
        return count(border_, row_y(row), w_->len_x - w_->box_size, row_y(row) + step_, want);
    }
    void click_row(int row, uint8_t which, uint16_t mods = KMOD_NONE)
    {
        // The modifier state is global in SDL, so it is set just for this click and cleared after
        // it; left set, it would change the meaning of later clicks.
        SDL_SetModState(static_cast<SDL_Keymod>(mods));
        click(w_->cur_x + border_ + 5, w_->cur_y + row_y(row) + step_ / 2, which);
        SDL_SetModState(KMOD_NONE);
    }
    std::vector<std::string> take_sent()
    {
        // Empties the record as it reads it, so each check sees only what was sent since the last
        // one.
        std::vector<std::string> s = buddy_rec().sent;
        buddy_rec().sent.clear();
        return s;
    }

    bool opened_ = false;
    window_info *w_ = nullptr;
    int border_ = 5, step_ = 1, frames_ = 0;
    std::vector<uint8_t> pixels_;
    qd_test::message_tap_reset tap_reset_;
    buddy_input_line_table saved_input_{};
};

using lines = std::vector<std::string>;

TEST_F(BuddyWindow, NamesAreDrawnSortedInTheirColours)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    add("Yan", 4);
    add("alf", BUDDY_OFFLINE);
    add("bea", 0);
    add("Rex", 1);
    add("Gil", 3);
    add("Abe", 0);
    open();
    frame();
    // Added in mixed order, they appear as Abe, bea, Rex, Gil, Yan and alf: by type, then by name,
    // with offline last.
    struct {
        int row;
        rgb colour;
    } rows[] = {{0, white}, {1, white}, {2, red}, {3, blue}, {4, yellow}, {5, offline}};
    for (const auto &r : rows) {
        EXPECT_GT(in_row(r.row, r.colour), 5) << "row " << r.row;
        // Ruling out the other colours proves that the row holds this buddy alone and is not
        // overlapped by a neighbour's text.
        for (rgb other : {white, red, blue, yellow, offline})
            if (!near(other, r.colour)) {
                EXPECT_EQ(in_row(r.row, other), 0) << "row " << r.row;
            }
    }
    // The test never calls the sort itself, so this shows that the table is in order by the time
    // the window has been drawn.
    EXPECT_STREQ(buddy_list[0].name, "Abe");
    EXPECT_STREQ(buddy_list[1].name, "bea");
    for (rgb any : {white, red, blue, yellow, offline})
        EXPECT_EQ(in_row(6, any), 0) << "nothing below the six buddies";
    EXPECT_EQ(count(0, 0, w_->len_x, w_->len_y, marker), 0) << "no request marker without requests";

    add_buddy_confirmation("Eve");
    frame();
    EXPECT_GT(count(w_->len_x / 2, 0, w_->len_x - w_->box_size, step_ + 2, marker), 20) << "the request marker";
    driver.reset();
}

TEST_F(BuddyWindow, ScrollRangeFollowsTheBuddies)
{
    for (int i = 0; i < 16; ++i)
        add("b" + std::to_string(10 + i), 0);
    open();
    // The scroll bar's id is not known here, so it is found by its type in the window's widget
    // list.
    const wl *scroll = w_->widgetlist;
    while (scroll != nullptr && scroll->type != &vscrollbar_type)
        scroll = scroll->next;
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(static_cast<const vscrollbar_data *>(scroll->widget_info)->bar_len, 0) << "16 buddies fit";
    for (int i = 16; i < 20; ++i)
        add("b" + std::to_string(10 + i), 0);
    // 20 buddies less the 16 rows that fit. The range has followed the additions without a frame
    // being drawn.
    EXPECT_EQ(static_cast<const vscrollbar_data *>(scroll->widget_info)->bar_len, 4);
    // Six steps on a range of 4 check that the position stops at the end.
    for (int i = 0; i < 6; ++i)
        vscrollbar_scroll_down(buddy_win, scroll->id);
    EXPECT_EQ(vscrollbar_get_pos(buddy_win, scroll->id), 4);
    frame();
    // Row 15 at position 4 shows entry 19, the last of the 20.
    EXPECT_GT(in_row(15, white), 5) << "the last buddy in the last row";
}

TEST_F(BuddyWindow, ClicksStartMessagesAndSendCommands)
{
    add("Abe", 0);
    add("Zed", BUDDY_OFFLINE);
    open();
    frame();
    click_row(1, SDL_BUTTON_LEFT);   // offline: nothing
    EXPECT_TRUE(buddy_rec().input.empty());
    click_row(0, SDL_BUTTON_LEFT);
    EXPECT_EQ(buddy_rec().input, (lines{"clear", "/Abe "}));
    click_row(0, SDL_BUTTON_RIGHT, KMOD_LCTRL);
    // Only the command goes out. The table changes when the server answers, so Abe is still in row
    // 0 for the clicks that follow.
    EXPECT_EQ(take_sent(), lines{"#del_buddy Abe"}) << "at once, without a dialog";
    EXPECT_LT(buddy_change_window(), 0);
    click_row(5, SDL_BUTTON_RIGHT);   // an empty row
    EXPECT_LT(buddy_change_window(), 0);

    click_row(0, SDL_BUTTON_RIGHT);
    ASSERT_GE(buddy_change_window(), 0);
    EXPECT_NE(buddy_change_has_selector(), 0);
    set_buddy_change_type(3);
    buddy_change_confirm();
    EXPECT_LT(buddy_change_window(), 0);

    click_row(1, SDL_BUTTON_RIGHT);   // the offline buddy: no colour selector
    ASSERT_GE(buddy_change_window(), 0);
    EXPECT_EQ(buddy_change_has_selector(), 0);
    // Confirmed with nothing ticked, which must send nothing; the list of sent commands at the end
    // covers this.
    buddy_change_confirm();
    click_row(1, SDL_BUTTON_RIGHT);
    set_buddy_delete(1);
    buddy_change_confirm();
    EXPECT_EQ(take_sent(), (lines{"#change_buddy Abe 3", "#del_buddy Zed"}))
        << "the offline buddy's dialog sends nothing unless Delete buddy is ticked";
}

TEST_F(BuddyWindow, RequestMarkerOpensADialogPerRequest)
{
    add("Bob", 0);
    open();
    // The lower-case bob must be recognised as the buddy Bob already in the table.
    for (const char *name : {"Eve", "bob", "Fay"})
        add_buddy_confirmation(name);
    frame();
    click(w_->cur_x + w_->len_x - w_->box_size - 3, w_->cur_y + border_ + 3, SDL_BUTTON_LEFT);
    // One click empties the whole queue into dialogs, one for each request.
    EXPECT_EQ(buddy_requests_pending(), 0);
    char names[4][BUDDY_NAME_MAX + 1];
    int boxes[4] = {};
    ASSERT_EQ(buddy_request_dialogs(names, boxes, 4), 3);
    EXPECT_STREQ(names[0], "Eve");
    EXPECT_EQ(boxes[0], 1);
    EXPECT_STREQ(names[1], "bob");
    EXPECT_EQ(boxes[1], 0) << "already a buddy: no Add to my buddy list box";
    frame();

    // The last two arguments are the acceptance and the wish to add. Eve gets both commands. For
    // bob the add is dropped, since his dialog has no such box, and for Fay, who is refused, it
    // has no effect and nothing is sent.
    answer_buddy_request("Eve", 1, 1);
    answer_buddy_request("bob", 1, 1);
    answer_buddy_request("Fay", 0, 1);
    EXPECT_EQ(take_sent(), (lines{"#accept_buddy Eve", "#add_buddy Eve", "#accept_buddy bob"}));
    EXPECT_EQ(buddy_request_dialogs(names, boxes, 4), 0);
}

TEST_F(BuddyWindow, AddDialogSendsATypedName)
{
    open();
    ASSERT_GE(display_buddy_add(), 0);
    set_buddy_name_buffer("");
    // An empty name is refused with 0 and sends nothing, so the first entry in the list below is
    // Zoe's.
    EXPECT_EQ(buddy_add_typed(), 0);
    set_buddy_name_buffer("Zoe");
    EXPECT_EQ(buddy_add_typed(), 1);
    EXPECT_EQ(buddy_add_typed(), 0) << "the name was emptied";
    EXPECT_EQ(take_sent(), lines{"#add_buddy Zoe"});

    // Typed into the dialog's entry: Return with an empty name does nothing, with a name it sends.
    const int dialog = display_buddy_add();
    // The call above can leave the dialog hidden after the earlier sending, so it is called again
    // only in that case.
    if (!get_show_window(dialog))
        display_buddy_add();
    wl *field = widget_find(dialog, 101);
    ASSERT_NE(field, nullptr);
    // With no name typed yet, Return must neither send nor fail.
    widget_handle_keypress(field, 0, 0, SDLK_RETURN, 0, 0);
    EXPECT_TRUE(take_sent().empty());
    for (char c : std::string("Ann"))
        widget_handle_keypress(field, 0, 0, static_cast<unsigned char>(c), static_cast<unsigned char>(c), 0);
    // The keypad's Enter has to work like Return, so the two keys are each used once.
    widget_handle_keypress(field, 0, 0, SDLK_KP_ENTER, 0, 0);
    EXPECT_EQ(take_sent(), lines{"#add_buddy Ann"});
    EXPECT_FALSE(get_show_window(dialog)) << "the dialog hides";
}

} // namespace
