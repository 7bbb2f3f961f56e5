// The options window under the test display on the generated sample data: built with its ten tabs, each
// tab drawn and read back (its labels in the interface colour inside the tab, the other tabs' windows
// hidden); a pushed click on a check box changes that option through its handler, and the next write of
// qd.ini holds the new value on its own line with every foreign line kept. Also the option layer's setters
// updating the shown widgets, and the rebuild after a change of the window's scale.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "../ui/window_fixtures.h"
#include "app/qdconfig_handlers.h"
#include "core/cache.h"
#include "session/login.h"
#include "options/qdconfig.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/scoped_override.h"
#include "ui/named_colours.h"

namespace {

using namespace window_test;

class OptionsWindow : public testing::Test {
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
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(nullptr);
        ui_hooks = recording_hooks;
        recorded = Recorded{};
        layout = window_test::no_hud_screen;
        destroy_test_windows();
        windows_list.display_level = 1;
        saved_ui_scale_ = ui_scale;
        ui_scale = 1.0f;
        qdconf_custom_scale = 1.0f;

    }
    void TearDown() override
    {
        if (!opened_)
            return;
        destroy_test_windows();
        ui_scale = saved_ui_scale_;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        font_test::stop_fonts();
        free_texture_cache();
        qd_gl_test::close_window();
    }

    // Reading qd.ini runs handlers that set up the game's projection; each frame starts from the interface's.
    void draw_frame()
    {
        qd_gl_test::use_interface_projection();
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "options_window", ++frames_);
    }
    // Pixels within 3 of the colour in [x0, x1) x [y0, y1) of the screen.
    int count_near(int x0, int y0, int x1, int y1, const gui_rgb &c) const
    {
        const int r = int(std::lround(c.r * 255)), g = int(std::lround(c.g * 255)), b = int(std::lround(c.b * 255));
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, window_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, window_width); ++x) {
                const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
                n += std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
            }
        return n;
    }
    static void push_click(int x, int y)
    {
        for (uint32_t type : {uint32_t(SDL_MOUSEBUTTONDOWN), uint32_t(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            HandleEvent(&polled);
    }
    // The option of a name; null, which the caller asserts, when no such option is registered.
    static option_var *option(const char *name) { return find_option_record(name, INI_FILE_VAR); }

    bool opened_ = false;
    qd_test::DataFolder data_;
    qd_test::TempDir ini_dir_;
    qd_test::scoped_override<ui_hook_table> saved_hooks_{ui_hooks};
    qd_test::scoped_override<screen_layout> saved_layout_{layout};
    float saved_ui_scale_ = 1.0f;
    int frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(OptionsWindow, EachTabIsDrawnAndACheckBoxClickReachesQdIni)
{
    qd_gl_test::driver_allocations driver;
    const std::string foreign = "# my notes\nsomething foreign\n#sit_lock= 0\n\ntail line\n";
    const std::string ini = ini_dir_.write("qd.ini", foreign);
    ASSERT_EQ(read_qd_ini_from(fopen(ini.c_str(), "rb")), 1);
    ASSERT_EQ(write_qd_ini_to(ini.c_str()), 1);   // every option saved from here on
    const std::string before = qd_test::read_file(ini);

    display_qdconfig_win();
    const int id = get_id_MW(MW_OPTS);
    ASSERT_NE(window_from_id(id), nullptr);
    EXPECT_STREQ(window_from_id(id)->window_name, "Options");
    const uint32_t collection = qdconfig_tab_collection();
    for (int tab = 0; tab < 10; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        ASSERT_EQ(tab_collection_select_tab(id, collection, tab), tab);
        draw_frame();
        const window_info *content = window_from_id(qdconfig_tab_window(tab));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->displayed, 1);
        for (int other = 0; other < 10; ++other)
            if (other != tab) {
                EXPECT_EQ(get_show_window(qdconfig_tab_window(other)), 0) << "tab " << other;
            }
        EXPECT_GT(count_near(content->cur_x, content->cur_y, content->cur_x + content->len_x,
                             content->cur_y + content->len_y, gui_color),
                  20)
            << "the tab's labels";
    }
    // Hidden options have no widgets.
    const option_var *password = option("password");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(widget_find(qdconfig_tab_window(password->tab_id), static_cast<uint32_t>(password->widget_id)), nullptr);

    option_var *const sit_option = option("sit_lock");
    ASSERT_NE(sit_option, nullptr) << "sit_lock";
    option_var &sit = *sit_option;
    const int tab = qdconfig_tab_window(sit.tab_id);
    ASSERT_EQ(tab_collection_select_tab(id, collection, sit.tab_id), sit.tab_id);
    draw_frame();
    const wl *box = widget_find(tab, static_cast<uint32_t>(sit.widget_id));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->type, &checkbox_type);
    ASSERT_NE(window_from_id(tab), nullptr);
    const window_info &content = *window_from_id(tab);
    ASSERT_EQ(*static_cast<int *>(sit.var), 0);
    push_click(content.cur_x + box->pos_x + box->len_x / 2, content.cur_y + box->pos_y + box->len_y / 2);
    EXPECT_EQ(*static_cast<int *>(sit.var), 1);
    EXPECT_EQ(sit.saved, 0);
    draw_frame();
    EXPECT_GT(count_near(content.cur_x + box->pos_x + 2, content.cur_y + box->pos_y + 2,
                         content.cur_x + box->pos_x + box->len_x - 1, content.cur_y + box->pos_y + box->len_y - 1, gui_color),
              4)
        << "a ticked box is filled";

    ASSERT_EQ(write_qd_ini_to(ini.c_str()), 1);
    const std::string after = qd_test::read_file(ini);
    EXPECT_NE(after.find("\n#sit_lock= 1\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("#sit_lock= 0"), std::string::npos) << after;
    for (const char *line : {"# my notes\n", "something foreign\n", "tail line\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
    *static_cast<int *>(sit.var) = 0;
}

TEST_F(OptionsWindow, SettersReachTheWidgetsAndAScaleChangeWaitsForTheWindowToClose)
{
    EXPECT_EQ(set_var_OPT_INT("mouse_limit", 20), 0) << "no window, no widget";
    display_qdconfig_win();
    const int id = get_id_MW(MW_OPTS);
    ASSERT_NE(window_from_id(id), nullptr);
    const int width = window_from_id(id)->len_x;

    // The setters of the option layer bring the shown widgets along.
    EXPECT_EQ(set_var_OPT_INT("mouse_limit", 25), 1);
    option_var *const limit_option = option("mouse_limit");
    ASSERT_NE(limit_option, nullptr) << "mouse_limit";
    option_var &limit = *limit_option;
    const wl *spin = widget_find(qdconfig_tab_window(limit.tab_id), static_cast<uint32_t>(limit.widget_id));
    ASSERT_NE(spin, nullptr);
    EXPECT_STREQ(static_cast<const spinbutton_data *>(spin->widget_info)->input_buffer, "25");
    set_var_OPT_FLOAT("gamma", 1.25f);
    option_var *const gamma_option = option("gamma");
    ASSERT_NE(gamma_option, nullptr) << "gamma";
    option_var &gamma = *gamma_option;
    const wl *gamma_spin = widget_find(qdconfig_tab_window(gamma.tab_id), static_cast<uint32_t>(gamma.widget_id));
    ASSERT_NE(gamma_spin, nullptr);
    EXPECT_STREQ(static_cast<const spinbutton_data *>(gamma_spin->widget_info)->input_buffer, "1.25");
    option_var *const trade_log_option = option("trade_log_mode");
    ASSERT_NE(trade_log_option, nullptr) << "trade_log_mode";
    option_var &trade_log = *trade_log_option;
    ASSERT_EQ(trade_log.type, OPT_MULTI);
    set_var_OPT_MULTI("trade_log_mode", 2);
    EXPECT_EQ(multiselect_get_selected(qdconfig_tab_window(trade_log.tab_id), static_cast<uint32_t>(trade_log.widget_id)), 2);
    set_var_OPT_MULTI("trade_log_mode", 0);
    set_var_OPT_INT("mouse_limit", 15);
    set_var_OPT_FLOAT("gamma", 1.0f);

    // A new window scale takes effect only once the window is closed and opened again.
    const float larger = 1.2f;
    option_var *const scale_option = option("options_win_scale");
    ASSERT_NE(scale_option, nullptr) << "options_win_scale";
    option_var &scale = *scale_option;
    call_option_float_handler(&scale, &larger);
    check_for_config_window_scale();
    EXPECT_EQ(get_id_MW(MW_OPTS), id);
    EXPECT_EQ(window_from_id(id)->len_x, width);
    hide_window(id);
    check_for_config_window_scale();
    EXPECT_EQ(get_id_MW(MW_OPTS), -1);
    display_qdconfig_win();
    ASSERT_NE(window_from_id(get_id_MW(MW_OPTS)), nullptr);
    EXPECT_GT(window_from_id(get_id_MW(MW_OPTS))->len_x, width);
    const float one = 1.0f;
    call_option_float_handler(&scale, &one);
}

} // namespace

namespace {

// Typing into a long list finds the first choice holding the text, without case; Tab makes the search
// case-sensitive and searches again; Escape clears it. A right click on a label opens the options menu.
TEST_F(OptionsWindow, FindAsYouTypeAndTheOptionsMenu)
{
    qd_gl_test::driver_allocations driver;
    display_qdconfig_win();
    option_var *const font_option = option("ui_font");
    ASSERT_NE(font_option, nullptr) << "ui_font";
    option_var &font = *font_option;
    ASSERT_GE(font.count(), 5u) << "a list long enough to scroll";
    const int tab = qdconfig_tab_window(font.tab_id);
    wl *list = widget_find(tab, static_cast<uint32_t>(font.widget_id));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(multiselect_get_scrollbar_pos(tab, list->id), 0);

    // The last choice's label, typed in upper case: found from the start by the rule, wrapping around.
    const std::string label = font.items.back().label;
    ASSERT_GE(label.size(), 3u);
    std::string typed;
    for (size_t i = 0; i < 3; ++i)
        typed += static_cast<char>(std::toupper(static_cast<unsigned char>(label[i])));
    const auto holds = [&](size_t k, const std::string &text, bool exact) {
        std::string l = font.items[k].label, t = text;
        if (!exact)
            for (std::string *s : {&l, &t})
                for (char &c : *s)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l.find(t) != std::string::npos;
    };
    size_t expected = 0;
    while (!holds(expected, typed, false))
        ++expected;
    for (char c : typed)
        EXPECT_EQ(widget_handle_keypress(list, 0, 0, static_cast<uint32_t>(c), static_cast<unsigned char>(c), 0), 1);
    const int bar_len = static_cast<int>(font.count()) - 3;
    EXPECT_EQ(multiselect_get_scrollbar_pos(tab, list->id), std::min(static_cast<int>(expected), bar_len));
    // Case-sensitive now: the search runs again from the entry found and keeps it when the label holds the
    // text as typed.
    EXPECT_EQ(widget_handle_keypress(list, 0, 0, SDLK_TAB, '\t', 0), 1);
    if (holds(expected, typed, true)) {
        EXPECT_EQ(multiselect_get_scrollbar_pos(tab, list->id), std::min(static_cast<int>(expected), bar_len));
    }
    display_windows(1);   // the find line is drawn, in red when nothing was found
    EXPECT_EQ(widget_handle_keypress(list, 0, 0, SDLK_ESCAPE, 27, 0), 1);
    EXPECT_EQ(widget_handle_keypress(list, 0, 0, SDLK_F1, 0, 0), 0) << "a key that edits nothing is not taken";

    // The options menu of a label.
    option_var *const sit_option = option("sit_lock");
    ASSERT_NE(sit_option, nullptr) << "sit_lock";
    option_var &sit = *sit_option;
    wl *label_widget = widget_find(qdconfig_tab_window(sit.tab_id), static_cast<uint32_t>(sit.label_id));
    ASSERT_NE(label_widget, nullptr);
    ASSERT_EQ(tab_collection_select_tab(get_id_MW(MW_OPTS), qdconfig_tab_collection(), sit.tab_id), sit.tab_id);
    EXPECT_EQ(widget_handle_click(label_widget, 2, 2, CLICK_RIGHT), 1);
    EXPECT_NE(cm_window_shown(), CM_INIT_VALUE);
    cm_post_show_check(1);
}

// The login screen's settings button opens the options window over the login screen: a top-level window,
// drawn, though the game's root window it would otherwise belong to exists and is hidden. Opened from the
// game it belongs to the game's root window again.
TEST_F(OptionsWindow, FromTheLoginScreenItIsOnTopOfTheHiddenGameWindow)
{
    layout.game_root_win = create_window("root", -1, 0, 0, 0, 800, 600, WINDOW_ROOT);   // not shown
    const int saved = windows_on_top;
    windows_on_top = 0;
    login_hooks.toggle_options_window();
    const int id = get_id_MW(MW_OPTS);
    ASSERT_GE(id, 0);
    EXPECT_EQ(window_from_id(id)->pos_id, -1) << "a top-level window";
    EXPECT_EQ(force_qdconfig_win_ontop, 0) << "set only around the showing";
    draw_frame();
    ASSERT_NE(window_from_id(id), nullptr);
    const window_info &w = *window_from_id(id);
    EXPECT_GT(count_near(w.cur_x, w.cur_y, w.cur_x + w.len_x, w.cur_y + w.len_y, gui_color), 100) << "drawn";

    hide_window(id);
    display_qdconfig_win();
    EXPECT_EQ(window_from_id(id)->pos_id, layout.game_root_win);
    draw_frame();
    EXPECT_EQ(count_near(w.cur_x, w.cur_y, w.cur_x + w.len_x, w.cur_y + w.len_y, gui_color), 0)
        << "hidden with the game's root window";
    windows_on_top = saved;
    layout.game_root_win = -1;
}

// Windows on top: the on-top-responsive managed windows leave the game's root window for the top level and
// come back, at the same place; with the root window hidden they are hidden too.
TEST_F(OptionsWindow, WindowsOnTopMovesTheResponsiveRows)
{
    layout.game_root_win = create_window("root", -1, 0, 0, 0, 800, 600, WINDOW_ROOT | WINDOW_SHOW);
    const int trade = create_window("trade", layout.game_root_win, 0, 40, 50, 100, 80, WINDOW_SHOW);
    const int quickbar = create_window("quickbar", layout.game_root_win, 0, 300, 50, 100, 80, WINDOW_SHOW);
    set_id_MW(MW_TRADE, trade);
    set_id_MW(MW_QUICKBAR, quickbar);   // not on-top-responsive
    const int saved = windows_on_top;
    windows_on_top = 0;
    change_windows_on_top(&windows_on_top);
    EXPECT_EQ(windows_on_top, 1);
    EXPECT_EQ(window_from_id(trade)->pos_id, -1);
    EXPECT_EQ(window_from_id(trade)->cur_x, 40);
    EXPECT_EQ(window_from_id(quickbar)->pos_id, layout.game_root_win);
    hide_window(layout.game_root_win);
    change_windows_on_top(&windows_on_top);
    EXPECT_EQ(window_from_id(trade)->pos_id, layout.game_root_win);
    EXPECT_EQ(window_from_id(trade)->cur_y, 50);
    EXPECT_EQ(get_show_window(trade), 0);
    windows_on_top = saved;
    layout.game_root_win = -1;
}

} // namespace
