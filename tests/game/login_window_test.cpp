// The login screen and the "Select Login" window drawn in the game window under the test display, on the
// generated sample data, and read back: the background, the bars and buttons where the layout rules put
// them, the highlighted log-in button, the red error line; the saved logins' lines, the hovered one in
// the highlight colour, the window's place and its growth when the passwords are shown; a right click on
// a line fills the login screen; the keys each field takes, Return and Tab; the saved-logins button with
// the feature off and on. Frames are saved as test_output/login_window_<test>_<n>.png.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "../ui/font_fixtures.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "chat/console_view.h"
#include "game/gamewin.h"
#include "game/login_window.h"
#include "session/login.h"
#include "session/passmngr.h"
#include "net/net_fixture.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/files_env.h"
#include "support/scoped_override.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

struct login_window_rgb {
    int r, g, b;
};

// The sample pictures' cells (tools/sample_data/login.cpp) in colours that survive 5-6-5 compression.
constexpr login_window_rgb bar_colour = {66, 65, 132}, selected_bar_colour = {132, 130, 255};
constexpr login_window_rgb log_in_colour = {0, 130, 0}, log_in_highlighted = {0, 255, 0};
constexpr login_window_rgb new_char_colour = {0, 65, 165}, settings_colour = {198, 97, 0};

struct box {
    int x, y, width, height;
    int mid_x() const { return x + width / 2; }
    int mid_y() const { return y + height / 2; }
    box corner() const { return {x + 3, y + 3, 1, 1}; }   // inside the frame, clear of the label
};

class LoginScreen : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        font_test::register_options();
        ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(font_test::start_fonts(false));
        init_named_colours();
        passmngr_enabled = 0;
        std::filesystem::remove(base_ + "passmngr_logins");
        std::filesystem::remove(base_ + "passmngr_key");
        windows_list.display_level = 1;
        mouse_x = mouse_y = 0;
    }
    void TearDown() override
    {
        if (opened_) {
            passmngr_destroy();
            if (login_root_win >= 0)
                destroy_window(login_root_win);
            login_root_win = -1;
            passmngr_enabled = 0;
            set_username("");
            set_password("");
            set_login_error("", 1, 0);   // copies the empty text: no error
            font_test::stop_fonts();
            free_texture_cache();
            qd_gl_test::close_window();
        }
        UserFolderTest::TearDown();
    }

    void open_login_screen()
    {
        init_login_screen();
        ASSERT_GE(create_login_root_window(window_width, window_height), 0);
        show_window(login_root_win);
    }

    // The rectangles of the layout rules, from the window's scale and font.
    void lay_out()
    {
        const window_info &win = windows_list.window[static_cast<size_t>(login_root_win)];
        const float s = win.current_scale;
        const int h = win.default_font_len_y, c = win.default_font_max_len_x;
        const auto width_of = [&](const char *text) {
            return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category, s);
        };
        const int label = std::max(width_of(login_username_str), width_of(login_password_str));
        const int field = static_cast<int>(11 * s + 0.5f) * 150 / 9, field_h = static_cast<int>(1.5f * h);
        const int pm = static_cast<int>(32 * s + 0.5f), small = static_cast<int>(87 * s + 0.5f);
        const int wide = static_cast<int>(138 * s + 0.5f), button_h = static_cast<int>(35 * s + 0.5f);
        const int content = std::max(label + field + pm, wide + 2 * small) + 3 * c;
        const int g1 = (content - label - field - pm) / 2, g2 = (content - small - wide - small) / 2;
        const int left = window_width / 2 - content / 2;
        // The rules notice wraps to four lines at this width in the sample font (seen on the frames).
        const int rules_lines = 4;
        const int top = window_height / 2 - ((rules_lines + 3) * h + 2 * field_h + button_h) / 2;
        username_bar = {left + label + g1, top, field, field_h};
        passmngr_button = {username_bar.x + field + g1, top, pm, pm};
        password_bar = {username_bar.x, top + field_h + h, field, field_h};
        const int buttons_y = password_bar.y + field_h + h;
        log_in = {left, buttons_y, small, button_h};
        new_char = {left + small + g2, buttons_y, wide, button_h};
        settings = {new_char.x + wide + g2, buttons_y, small, button_h};
        line_height = h;
    }

    void draw_frame()
    {
        glViewport(0, 0, window_width, window_height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        Enter2DMode();
        display_windows(1);
        Leave2DMode();
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "login_window", ++frames_);
    }
    login_window_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(static_cast<size_t>(window_height - 1 - y) * static_cast<size_t>(window_width) +
                                     static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(login_window_rgb a, login_window_rgb b, int tolerance = 5)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    void expect_colour(const box &where, login_window_rgb want, const char *what) const
    {
        const login_window_rgb got = at(where.mid_x(), where.mid_y());
        EXPECT_TRUE(near(got, want)) << what << " at " << where.mid_x() << "," << where.mid_y() << ": got " << got.r
                                     << " " << got.g << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }
    int count_in(int x0, int y0, int x1, int y1, login_window_rgb want) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(window_height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(window_width, x1); ++x)
                n += near(at(x, y), want, 8);
        return n;
    }
    static window_info &win(int id) { return windows_list.window[static_cast<size_t>(id)]; }

    bool opened_ = false;
    qd_test::DataFolder data_;
    qd_test::scoped_override<login_hook_table> saved_hooks_{login_hooks};
    // Disconnected, as a test is, the keys every root window shares would take any plain key to
    // reconnect; a client locked to the console does not.
    qd_test::scoped_override<int> locked_{locked_to_console, 1};
    // The loop's clock at its start: a click in a window sends a keep-alive ping once the clock is a
    // minute past the last one, which a clock left late by another test would make the first message.
    qd_test::scoped_override<uint32_t> clock_{cur_time, 0};
    box username_bar{}, password_bar{}, log_in{}, new_char{}, settings{}, passmngr_button{};
    int line_height = 0;
    int frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(LoginScreen, TheBarsButtonsErrorLineAndBackgroundAreDrawnWhereTheLayoutPutsThem)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    set_username("tester");   // as from the options: a name and no password selects the password bar
    set_password("");
    open_login_screen();
    lay_out();
    draw_frame();
    expect_colour({username_bar.x + username_bar.width - 10, username_bar.y, 1, username_bar.height}, bar_colour,
                  "user-name bar");
    // The name set before the window was laid out shows in the field's colour (0, 0.9, 1) on its bar.
    EXPECT_GT(count_in(username_bar.x, username_bar.y, username_bar.x + username_bar.width,
                       username_bar.y + username_bar.height, {0, 230, 255}),
              20);
    expect_colour(password_bar, selected_bar_colour, "selected password bar");
    expect_colour(log_in.corner(), log_in_colour, "log-in button");
    expect_colour(new_char.corner(), new_char_colour, "new-character button");
    expect_colour(settings.corner(), settings_colour, "settings button");
    // The background's blue rises from 40 at the top to 103 at the bottom.
    EXPECT_NEAR(at(3, 2).b, 40, 5);
    EXPECT_NEAR(at(3, window_height - 3).b, 103, 5);

    // The pointer over the log-in button highlights it only while both fields hold text.
    mouse_x = log_in.mid_x();   // the frame asks the window under the pointer (the root, at 0, 0)
    mouse_y = log_in.mid_y();
    draw_frame();
    expect_colour(log_in.corner(), log_in_colour, "log-in button without a password");
    set_password("sample");
    set_login_error("Wrong account", 13, 1);
    draw_frame();
    driver.reset();
    expect_colour(log_in.corner(), log_in_highlighted, "log-in button under the pointer");
    EXPECT_STREQ(get_login_error(), "Error: Wrong account");
    // One line of red text two lines above the user-name bar; none below the bars.
    EXPECT_GT(count_in(0, username_bar.y - 3 * line_height, window_width, username_bar.y - 2 * line_height, {255, 0, 0}), 20);
    EXPECT_EQ(count_in(0, username_bar.y, window_width, window_height, {255, 0, 0}), 0);
}

// The ink of a text in the labels' face at a size, as wide as the parts at least 3/4 covered.
int label_ink_width(const char *text, int points)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return -1;
    TTF_Font *face = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", points);
    if (face == nullptr)
        return -1;
    SDL_Surface *rendered = TTF_RenderUTF8_Blended(face, text, SDL_Colour{255, 255, 255, 255});
    TTF_CloseFont(face);
    SDL_Surface *rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (rgba == nullptr)
        return -1;
    int left = rgba->w, right = -1;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (static_cast<const uint8_t *>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] >= 192) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    SDL_FreeSurface(rgba);
    return right - left + 1;
}

// The buttons and the two squares beside the bars carry their labels, drawn into the sample pictures in
// DejaVu Sans Bold: each button's text centred in it, as wide as that text in that face at one of the
// sizes that fit; the saved-logins square its list sign, the remember-details square its word above the
// check box.
TEST_F(LoginScreen, TheButtonsAndSquaresCarryTheirLabels)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    set_username("");
    set_password("");
    open_login_screen();
    lay_out();
    draw_frame();
    driver.reset();
    const auto white = [&](int x, int y) {
        const login_window_rgb c = at(x, y);
        return c.r > 190 && c.g > 190 && c.b > 190;
    };
    const struct {
        const char *name;
        box where;
        const char *label;
    } buttons[] = {{"log in", log_in, "Log in"}, {"new character", new_char, "New Character"},
                   {"settings", settings, "Settings"}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        int left = window_width, right = -1;
        for (int y = b.where.y + 2; y < b.where.y + b.where.height - 2; ++y)
            for (int x = b.where.x + 2; x < b.where.x + b.where.width - 2; ++x)
                if (white(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "no label";
        EXPECT_NEAR((left + right) / 2.0, b.where.x + b.where.width / 2.0, 3.0) << "centred";
        const int width = right - left + 1;
        bool matches = false;
        for (int points = 6; points <= 15 && !matches; ++points)
            matches = std::abs(label_ink_width(b.label, points) - width) <= 2;
        EXPECT_TRUE(matches) << "ink " << width << " px wide, not \"" << b.label << "\" in DejaVu Sans Bold";
    }
    const box &list = passmngr_button;
    EXPECT_GT(count_in(list.x + list.width / 4, list.y + list.height / 4, list.x + 3 * list.width / 4,
                       list.y + 3 * list.height / 4, {255, 255, 255}),
              10)
        << "the saved logins' list sign";
    const int remember_y = password_bar.y;   // the square stands beside the password bar
    EXPECT_GT(count_in(list.x, remember_y, list.x + list.width, remember_y + list.height * 3 / 10, {255, 255, 255}),
              3)
        << "the remember-details word above the check box";
}

TEST_F(LoginScreen, TheSavedLoginsWindowListsTheLoginsAndARightClickFillsTheScreen)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    passmngr_enabled = 1;
    for (const auto &[name, password] : {std::pair{"carl_the_second", "carlspass"}, {"Adam", "adamspassword"}, {"bea", "beaspass"}}) {
        set_username(name);
        set_password(password);
        passmngr_save_login();
    }
    set_username("");
    set_password("");
    open_login_screen();
    passmngr_open_window();
    const int pm = passmngr_window_id();
    ASSERT_GE(pm, 0);
    window_info &list = win(pm);
    ASSERT_TRUE(list.displayed) << "opened shown";
    EXPECT_STREQ(list.window_name, "Select Login");
    EXPECT_EQ(passmngr_window_visible_lines(), 3);
    // The middle of the right half of the screen, centred vertically.
    EXPECT_EQ(list.pos_x, window_width / 2 + (window_width / 2 - list.len_x) / 2);
    EXPECT_EQ(list.pos_y, (window_height - list.len_y) / 2);

    const int m = static_cast<int>(10 * list.current_scale + 0.5f), h = list.default_font_len_y;
    const auto line_band = [&](int k) { return box{list.cur_x + m, list.cur_y + m + k * (h + m), list.len_x - m, h}; };
    const auto count_line = [&](int k, login_window_rgb colour) {
        const box b = line_band(k);
        return count_in(b.x, b.y, b.x + b.width, b.y + b.height, colour);
    };
    // The pointer on the second line (bea: the list is in order without regard to case).
    mouse_x = list.cur_x + m + 5;
    mouse_y = list.cur_y + m + (h + m) + h / 2;
    draw_frame();
    const login_window_rgb highlight = {128, 128, 255};   // "global.mousehighlight"
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        EXPECT_GT(count_line(k, k == 1 ? highlight : login_window_rgb{255, 255, 255}), 10);
        EXPECT_EQ(count_line(k, k == 1 ? login_window_rgb{255, 255, 255} : highlight), 0);
    }
    // A frame with the pointer elsewhere shows no highlight.
    mouse_x = mouse_y = 0;
    draw_frame();
    EXPECT_EQ(count_line(1, highlight), 0);

    // Shown passwords widen the list by the widest password and a margin; the window follows when the
    // list is wider than the checkbox row.
    const auto measure = [&](const char *text) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), list.font_category,
                                  list.current_scale);
    };
    const int names = measure("carl_the_second"), passwords = measure("adamspassword");
    const int b = list.box_size, row = widget_get_width(pm, 3) + 2 * (b + 2 * m);
    EXPECT_EQ(list.len_x, std::max(names + 2 * m + b, row));
    wl *label = widget_find(pm, 3);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->OnClick.set());
    label->OnClick(label, 0, 0, CLICK_LEFT, label->args);
    ASSERT_GT(names + 2 * m + b + passwords + m, row) << "the list is the widest part";
    EXPECT_EQ(list.len_x, names + 2 * m + b + passwords + m);
    draw_frame();
    driver.reset();

    // A right click on the first line fills the login screen without logging in, and hides the list.
    click_in_window(pm, list.cur_x + m + 5, list.cur_y + m + h / 2, CLICK_RIGHT);
    EXPECT_STREQ(get_username(), "Adam");
    EXPECT_STREQ(get_password(), "adamspassword");
    EXPECT_STREQ(get_login_input_username(), "Adam");
    EXPECT_FALSE(list.displayed);
}

// A line of the saved logins fills the login screen; a left click also logs in at once, a right one sends
// nothing. The server sees the log-in of the left click's line, and nothing before it.
TEST_F(LoginScreen, ALeftClickOnASavedLoginLogsInARightClickOnlyFillsTheScreen)
{
    passmngr_enabled = 1;
    for (const auto &[name, password] : {std::pair{"adam", "adamspassword"}, {"bea", "beaspass"}}) {
        set_username(name);
        set_password(password);
        passmngr_save_login();
    }
    set_username("");
    set_password("");
    open_login_screen();
    const qd_test::scoped_override saved_connection_hooks{connection_hooks};
    connection_hooks.draw_scene = [] {};
    net_test::scenario_server server;
    const std::string log_in = "bea beaspass";
    server.run(net_test::first_batch_steps(server.port()) + "exact 140 " +
               net_test::hex_of(net_test::bytes(log_in.begin(), log_in.end())) + "00\n");
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();

    passmngr_open_window();
    const int pm = passmngr_window_id();
    ASSERT_GE(pm, 0);
    window_info &list = win(pm);
    const int m = static_cast<int>(10 * list.current_scale + 0.5f), h = list.default_font_len_y;
    const auto line_y = [&](int k) { return list.cur_y + m + k * (h + m) + h / 2; };
    click_in_window(pm, list.cur_x + m + 5, line_y(0), CLICK_RIGHT);
    EXPECT_STREQ(get_username(), "adam");
    EXPECT_STREQ(get_password(), "adamspassword");
    EXPECT_FALSE(list.displayed);
    my_tcp_flush();

    passmngr_open_window();
    ASSERT_TRUE(list.displayed) << "opened again";
    click_in_window(pm, list.cur_x + m + 5, line_y(1), CLICK_LEFT);
    EXPECT_STREQ(get_username(), "bea");
    EXPECT_STREQ(get_password(), "beaspass");
    EXPECT_FALSE(list.displayed);
    EXPECT_TRUE(server.result().passed) << server.report();
    cleanup_tcp();
}

// Keys reach the login window as the toolkit hands them over. The fields hold values the program set, so
// the first editing key empties its field; keys a field does not take leave it alone.
TEST_F(LoginScreen, KeysSubmitSwitchFieldsAndReachOnlyTheFieldThatTakesThem)
{
    set_username("tester");
    set_password("abc");
    open_login_screen();
    const auto key = [](uint32_t code, uint32_t unicode = 0) { keypress_in_window(login_root_win, 1, 1, code, unicode, 0); };
    // Return with both fields filled submits; the form check then names the short password.
    key(SDLK_RETURN, '\r');
    EXPECT_STREQ(get_login_error(), "Error: The password MUST be at least 4 characters long!");
    set_password("");
    key(SDLK_KP_ENTER, '\r');
    EXPECT_STREQ(get_login_error(), "") << "an empty field: no submit, the error text cleared";

    set_password("sample");
    const int selected = get_login_selected_field();
    key(SDLK_TAB, '\t');
    EXPECT_EQ(get_login_selected_field(), 1 - selected) << "Tab selects the other field";
    struct key_case {
        int field;   // 0 the user name, 1 the password
        uint32_t code, unicode;
        const char *after;   // the field's text after the key; null: unchanged
    };
    const key_case cases[] = {
        {0, SDLK_MINUS, '-', nullptr}, {0, SDLK_PERIOD, '.', nullptr}, {0, SDLK_SPACE, ' ', nullptr},
        {0, SDLK_LEFT, 0, nullptr},    {0, SDLK_HOME, 0, nullptr},     {0, SDLK_END, 0, nullptr},
        {0, SDLK_a, 'a', "a"},         {0, SDLK_5, '5', "5"},          {0, SDLK_MINUS, '_', "_"},
        {0, SDLK_BACKSPACE, 8, ""},    {1, SDLK_SPACE, ' ', nullptr},  {1, SDLK_BACKQUOTE, '~', nullptr},
        {1, SDLK_RIGHT, 0, nullptr},   {1, SDLK_1, '!', "!"},          {1, SDLK_RIGHTBRACKET, '}', "}"},
        {1, SDLK_DELETE, 127, ""},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + ", key " + std::to_string(c.code) + ", character " +
                     std::to_string(c.unicode));
        set_username("tester");
        set_password("sample");
        if (get_login_selected_field() != c.field)
            key(SDLK_TAB, '\t');
        ASSERT_EQ(get_login_selected_field(), c.field);
        key(c.code, c.unicode);
        const std::string text = c.field == 0 ? get_login_input_username() : get_login_input_password();
        EXPECT_EQ(text, c.after != nullptr ? c.after : c.field == 0 ? "tester" : "sample")
            << "an editing key empties a field the program set";
        // The other field is never touched.
        EXPECT_STREQ(c.field == 0 ? get_login_input_password() : get_login_input_username(), c.field == 0 ? "sample" : "tester");
    }
}

TEST_F(LoginScreen, TheSavedLoginsButtonOpensTheListOnlyWhileTheFeatureIsOn)
{
    open_login_screen();
    lay_out();
    click_in_window(login_root_win, passmngr_button.mid_x(), passmngr_button.mid_y(), CLICK_LEFT);
    EXPECT_EQ(passmngr_window_id(), -1) << "the feature is off";
    passmngr_enabled = 1;
    click_in_window(login_root_win, passmngr_button.mid_x(), passmngr_button.mid_y(), CLICK_LEFT);
    const int list = passmngr_window_id();
    ASSERT_GE(list, 0);
    EXPECT_TRUE(win(list).displayed);
    // Switched off while shown, the list hides itself at its next frame.
    passmngr_enabled = 0;
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    draw_frame();
    driver.reset();
    EXPECT_FALSE(win(list).displayed);
}

} // namespace

