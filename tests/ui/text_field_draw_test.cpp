// Text fields and entries under the test display: the clipboard round trip of 8-bit text with colour codes
// between two fields of the client and, through the X selection, to a second X connection (this test
// program started again as a peer that reads the clipboard with SDL); the paste errors; and a drawn field
// with a selection and the cursor, read back at the pixels the layout puts them.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/printed_lines.h"
#include "support/scoped_override.h"
#include "ui/paste.h"
#include "window_fixtures.h"

extern char **environ;

namespace {

using namespace window_test;

// The clipboard peer: a second process, with its own X connection, that reads the clipboard through SDL
// and writes it to the file the environment names. Skipped unless started so.
TEST(ClipboardPeer, ReadClipboard)
{
    const char *out = std::getenv("QD_CLIPBOARD_PEER_OUT");
    if (out == nullptr)
        GTEST_SKIP() << "runs only as the peer of SelectionReachesAnotherConnection";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    char *text = SDL_GetClipboardText();
    std::ofstream(out, std::ios::binary) << (text != nullptr ? text : "");
    SDL_free(text);
    SDL_Quit();
}

struct text_field_draw_rgb {
    int r, g, b;
};

class FieldFrame : public testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        qd_test::temp_base_folder();
        font_test::register_options();
        ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(font_test::start_fonts(false));
        qd_gl_test::ensure_translatables();
        ui_hooks = recording_hooks;
        destroy_test_windows();
        windows_list.display_level = 1;
        mouse_x = mouse_y = 0;
        cur_time = 100000;

        qd_gl_test::use_interface_projection();
        window_ = create_window("fields", -1, 0, 100, 100, 500, 300, WINDOW_SHOW);
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        destroy_test_windows();
        for (text_message &m : messages_)
            std::free(m.data);
        font_test::stop_fonts();
        free_texture_cache();
        qd_gl_test::close_window();
    }

    text_message &message(const char *text, int size)
    {
        text_message &m = messages_.emplace_back();
        std::memset(&m, 0, sizeof(m));
        alloc_text_message_data(&m, size);
        set_text_message_data(&m, text);
        m.wrap_zoom = 1.0f;
        m.r = m.g = m.b = 1.0f;
        return m;
    }
    wl *field(text_message &msg, int y, uint32_t flags = TEXT_FIELD_EDITABLE)
    {
        const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 10, uint16_t(y), 400, 60,
                                                    flags, UI_FONT, 1.0f, &msg, 1, 255, 0, 0);
        return widget_find(window_, id);
    }
    static text_field_data &data(wl *w) { return *static_cast<text_field_data *>(w->widget_info); }
    static int press(wl *w, uint32_t code, uint16_t mods)
    {
        return w->type->key(w, 0, 0, code, 0, mods);
    }

    void draw_frame()
    {
        // The driver's first draws allocate blocks it keeps for the process.
        qd_gl_test::driver_allocations driver;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        pixels_.assign(size_t(window_width) * size_t(window_height) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_width, window_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    text_field_draw_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x0, x1) x [y0, y1) that are bright and of the colour's hue: the glyphs are antialiased, so
    // a pixel counts when its channels keep the colour's proportions.
    int count_hue(int x0, int y0, int x1, int y1, text_field_draw_rgb want) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const text_field_draw_rgb c = at(x, y);
                const int top = std::max({c.r, c.g, c.b});
                if (top < 128)
                    continue;
                const auto scaled = [&](int channel, int wanted) { return std::abs(channel * 255 - wanted * top) <= 40 * top; };
                n += scaled(c.r, want.r) && scaled(c.g, want.g) && scaled(c.b, want.b);
            }
        return n;
    }

    bool opened_ = false;
    qd_test::DataFolder data_;
    qd_test::scoped_override<ui_hook_table> saved_hooks_{ui_hooks};
    int window_ = -1;
    std::deque<text_message> messages_;
    std::vector<uint8_t> pixels_;
};

const char latin1_with_colours[] = "caf\xE9 \x85red\x80 \xFC\xDF";

TEST_F(FieldFrame, ClipboardRoundTripBetweenTwoFields)
{
    text_message &from = message(latin1_with_colours, 64);
    text_message &to = message("", 64);
    wl *a = field(from, 10);
    wl *b = field(to, 80);
    // Select all of the first field with Shift+Ctrl+End (the end byte lies past the text).
    data(a).cursor = 0;
    ASSERT_EQ(press(a, SDLK_END, KMOD_LSHIFT | KMOD_LCTRL), 1);
    ASSERT_EQ(press(a, SDLK_c, KMOD_LCTRL), 1);
    // SDL speaks UTF-8: each byte became the character of its value, a colour code included.
    char *utf8 = SDL_GetClipboardText();
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(std::string(utf8), "caf\xC3\xA9 red \xC3\xBC\xC3\x9F\n") << "colour codes have no glyph and are not copied";
    SDL_free(utf8);

    // Colour codes put on the clipboard come back as the same bytes.
    copy_to_clipboard(latin1_with_colours);
    utf8 = SDL_GetClipboardText();
    EXPECT_EQ(std::string(utf8), "caf\xC3\xA9 \xC2\x85red\xC2\x80 \xC3\xBC\xC3\x9F");
    SDL_free(utf8);
    data(b).cursor = 0;
    ASSERT_EQ(press(b, SDLK_v, KMOD_LCTRL), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(to.data), to.len), latin1_with_colours);
    EXPECT_EQ(data(b).cursor, int(std::strlen(latin1_with_colours)));
}

TEST_F(FieldFrame, EntryCopiesAndPastesThroughTheClipboard)
{
    unsigned char plain_text[32] = "na\xEFve";
    unsigned char secret[32] = "";
    const uint32_t plain_id =
        pword_field_add_extended(window_, next_widget_id(), nullptr, 10, 150, 200, 0, P_TEXT, 1.0f, plain_text, 32);
    const uint32_t masked_id =
        pword_field_add_extended(window_, next_widget_id(), nullptr, 10, 190, 200, 0, P_MASKED, 1.0f, secret, 32);
    wl *plain_entry = widget_find(window_, plain_id);
    wl *masked = widget_find(window_, masked_id);
    static_cast<password_entry_data *>(plain_entry->widget_info)->cursor = 5;
    press(plain_entry, SDLK_HOME, KMOD_LSHIFT);
    ASSERT_EQ(press(plain_entry, SDLK_x, KMOD_LCTRL), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(plain_text), "");
    char *utf8 = SDL_GetClipboardText();
    EXPECT_EQ(std::string(utf8), "na\xC3\xAFve");
    SDL_free(utf8);
    // A masked entry pastes but never copies.
    ASSERT_EQ(press(masked, SDLK_INSERT, KMOD_LSHIFT), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(secret), "na\xEFve");
    copy_to_clipboard("other");
    EXPECT_EQ(press(masked, SDLK_c, KMOD_LCTRL), 0);
    utf8 = SDL_GetClipboardText();
    EXPECT_EQ(std::string(utf8), "other");
    SDL_free(utf8);
}

TEST_F(FieldFrame, SelectionReachesAnotherConnection)
{
    copy_to_clipboard("Stra\xDF" "e \x85" "gr\xFCn");
    qd_test::TempDir dir;
    const std::string out = dir.file("peer.txt");
    const std::string filter = "--gtest_filter=ClipboardPeer.ReadClipboard";
    std::vector<std::string> env_store;
    for (char **e = environ; *e != nullptr; ++e)
        env_store.emplace_back(*e);
    env_store.push_back("QD_CLIPBOARD_PEER_OUT=" + out);
    std::vector<char *> envp;
    for (std::string &e : env_store)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char *argv[] = {self.data(), const_cast<char *>(filter.c_str()), nullptr};
    pid_t peer = -1;
    ASSERT_EQ(posix_spawn(&peer, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    // The owner answers the peer's selection request from its event loop.
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (waitpid(peer, &status, WNOHANG) == peer)
            break;
        SDL_Delay(10);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the peer did not finish";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "Stra\xC3\x9F" "e \xC2\x85gr\xC3\xBCn");
}

TEST_F(FieldFrame, PasteErrorsChangeNothing)
{
    qd_test::PrintedLines printed;
    text_message &msg = message("abc", 16);
    wl *w = field(msg, 10);
    SDL_SetClipboardText("");
    start_paste(w);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Paste error: GetClipboardData()");
    EXPECT_EQ(printed.lines()[0].colour, c_red3);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "abc");
    // A character outside the 8-bit set has no form in the client.
    SDL_SetClipboardText("\xE2\x82\xAC");
    start_paste(w);
    ASSERT_EQ(printed.lines().size(), 2u);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "abc");
}

TEST_F(FieldFrame, DrawnSelectionAndCursor)
{
    text_message &msg = message("hello world", 64);
    wl *w = field(msg, 20);
    text_field_data &tf = data(w);
    tf.cursor = 11;
    tf.select.start_msg = 0;
    tf.select.start_char = 0;
    tf.select.end_msg = 0;
    tf.select.end_char = 4;
    draw_frame();
    const auto width = [](const char *s) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(s), std::strlen(s), UI_FONT, 1.0f);
    };
    const int x0 = 100 + 10, y0 = 100 + 20;
    const int line = get_line_height(UI_FONT, 1.0f);
    const text_field_draw_rgb white = {255, 255, 255}, selection = {255, 162, 0};
    // "hello" in the selection colour, " world" in the message's colour.
    EXPECT_GT(count_hue(x0, y0, x0 + width("hello"), y0 + line, selection), 10);
    EXPECT_EQ(count_hue(x0, y0, x0 + width("hello"), y0 + line, white), 0);
    EXPECT_GT(count_hue(x0 + width("hello "), y0, x0 + width("hello world"), y0 + line, white), 10);
    EXPECT_EQ(count_hue(x0 + width("hello "), y0, x0 + width("hello world"), y0 + line, selection), 0);
    // The cursor after the text: an underscore in the message's colour, and nothing there without it.
    const int cx0 = x0 + width("hello world"), cx1 = cx0 + get_char_width_zoom('_', UI_FONT, 1.0f);
    EXPECT_GT(count_hue(cx0, y0, cx1, y0 + line, white), 3);
    EXPECT_EQ(count_hue(cx0, y0, cx1, y0 + line / 2, white), 0) << "the underscore sits at the bottom of the line";
    tf.cursor = 0;
    tf.select.end_msg = tf.select.end_char = -1;
    draw_frame();
    EXPECT_EQ(count_hue(cx0, y0, cx1, y0 + line, white), 0);
    EXPECT_EQ(count_hue(x0, y0, x0 + width("hello"), y0 + line, selection), 0);
}

TEST_F(FieldFrame, EntryShowsMaskAndNotch)
{
    unsigned char buffer[64] = "a-rather-long-password-here";
    const uint32_t id =
        pword_field_add_extended(window_, next_widget_id(), nullptr, 10, 100, 80, 0, P_MASKED, 1.0f, buffer, 64);
    wl *w = widget_find(window_, id);
    widget_set_color(window_, id, 0.0f, 1.0f, 0.0f);
    press(w, SDLK_END, 0);
    ASSERT_GT(static_cast<password_entry_data *>(w->widget_info)->draw_begin, 0);
    draw_frame();
    const int x = 100 + 10, y = 100 + 100;
    const text_field_draw_rgb green = {0, 255, 0};
    // The notch: the left side's closing edge runs to (x + 3, mid-height), so the border pixels at the
    // left edge's middle are missing and a pixel right of it is lit.
    const int mid = y + w->len_y / 2;
    EXPECT_GT(count_hue(x + 2, mid - 1, x + 5, mid + 2, green), 0);
    EXPECT_GT(count_hue(x + w->len_x - 1, y, x + w->len_x + 2, y + w->len_y, green), 3) << "the right side";
    // No letters of the password show: the stars are the only glyphs, drawn in the widget's colour.
    EXPECT_GT(count_hue(x + 3, y + 2, x + w->len_x - 3, y + w->len_y - 2, green), 5);
}

} // namespace

namespace {

TEST_F(FieldFrame, TheViewFollowsItsScrollBarAndTheCursorBlinksUnderThePointer)
{
    text_message &msg = message("l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7", 64);
    const int line = get_line_height(UI_FONT, 1.0f);
    const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 10, 10, 300, uint16_t(3 * line),
                                                TEXT_FIELD_EDITABLE | TEXT_FIELD_SCROLLBAR, UI_FONT, 1.0f, &msg, 1,
                                                255, 0, 0);
    text_field_data &tf = data(widget_find(window_, id));
    ASSERT_GE(tf.scroll_id, 0);
    EXPECT_EQ(tf.nr_lines, 8);
    vscrollbar_set_pos(window_, uint32_t(tf.scroll_id), 3);
    draw_frame();
    EXPECT_EQ(tf.offset, 9) << "just after the third line break";
    EXPECT_EQ(tf.line_offset, 3);
    vscrollbar_set_pos(window_, uint32_t(tf.scroll_id), 1);
    draw_frame();
    EXPECT_EQ(tf.offset, 3);
    // The cursor at the end of "l1", the first line shown now.
    tf.cursor = 5;
    tf.cursor_line = 1;
    const auto width = [](const char *s) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(s), std::strlen(s), UI_FONT, 1.0f);
    };
    const int cx0 = 100 + 10 + width("l1"), cx1 = cx0 + get_char_width_zoom('_', UI_FONT, 1.0f);
    const text_field_draw_rgb white = {255, 255, 255};
    const auto cursor_shown = [&] {
        draw_frame();
        return count_hue(cx0, 110, cx1, 110 + line, white) > 0;
    };
    // Away from the pointer the cursor stays on.
    mouse_x = mouse_y = 0;
    tf.next_blink = cur_time + 300;
    EXPECT_TRUE(cursor_shown());
    // Under the pointer it is off until 500 ms before the next change, then on.
    mouse_x = 100 + 10 + 150;
    mouse_y = 100 + 10 + line;
    tf.next_blink = cur_time + 800;
    EXPECT_FALSE(cursor_shown());
    tf.next_blink = cur_time + 300;
    EXPECT_TRUE(cursor_shown());
    EXPECT_EQ(qdwin_mouse, 12) << "the text cursor over an editable field";
}

} // namespace
