// Windows drawn in the game window under the test display and read back, on the generated sample data:
// two overlapping titled windows with alpha borders (the upper one's close box over the lower one), a
// resize corner, a scroll bar, a label, a button, a check box, a window with a line border and an open
// context menu with a highlighted line. Colours are checked where the layout rules put them; the title
// bar's colours come from the interface sheet at the texels the rules name, the shadow's darkness from the
// border texture's alpha. Then pushed clicks close the upper window by its box and tick the check box.
// Each frame is saved as test_output/window_draw_<test>_<n>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "render/dds.h"
#include "render/image.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/scoped_override.h"
#include "options/qdconfig.h"
#include "ui/named_colours.h"
#include "ui/popup.h"
#include "window_fixtures.h"

namespace {

using namespace window_test;

struct window_draw_rgb {
    int r, g, b;
};

window_draw_rgb of(const gui_rgb &c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

const window_draw_rgb clear_colour = {102, 102, 102};   // 0.4

// A picture file read into RGBA, y from the top.
struct texels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t *at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

texels read_dds(const std::string &path)
{
    texels out;
    const std::string bytes = qd_test::read_file(path);
    image_data image;
    std::memset(&image, 0, sizeof(image));
    if (!load_dds_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), path.c_str(), 0, 1, 1, 0,
                        &image))
        return out;
    out.width = int(image.width);
    out.height = int(image.height);
    const auto *p = static_cast<const uint8_t *>(image.image);
    out.rgba.assign(p, p + size_t(out.width) * size_t(out.height) * 4);
    free_image(&image);
    return out;
}

class WindowFrame : public testing::Test {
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
        icons_text = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_UI);
        static const bool translatables = [] {
            init_translatables();
            return true;
        }();
        (void)translatables;

        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(nullptr);
        ui_hooks = recording_hooks;
        recorded = Recorded{};
        layout = window_test::no_hud_screen;
        set_ui_sound_sink([](const char *name) { recorded.sounds.emplace_back(name); });
        destroy_test_windows();
        opaque_window_backgrounds = 0;
        use_alpha_border = 1;
        show_help_text = 1;
        windows_list.display_level = 1;

        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        destroy_test_windows();
        set_ui_sound_sink(nullptr);
        font_test::stop_fonts();
        free_texture_cache();
        icons_text = TEXTURE_HANDLE_NONE;
        qd_gl_test::close_window();
    }

    void draw_frame()
    {
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        width_ = window_width;
        height_ = window_height;
        qd_gl_test::read_and_keep_frame(pixels_, "window_draw", ++frames_);
    }
    window_draw_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(window_draw_rgb a, window_draw_rgb b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    void expect_pixel(int x, int y, window_draw_rgb want, const char *what, int tolerance = 3) const
    {
        const window_draw_rgb got = at(x, y);
        EXPECT_TRUE(near(got, want, tolerance)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g
                                                << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }
    // Lines at integer coordinates fall on one of the two pixel rows or columns beside them.
    void expect_line_near(int x, int y, window_draw_rgb want, const char *what) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (near(at(x + dx, y + dy), want, 3))
                    return;
        ADD_FAILURE() << what << ": no pixel of the colour around " << x << "," << y;
    }
    int count_in(int x0, int y0, int x1, int y1, window_draw_rgb want) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += near(at(x, y), want, 3);
        return n;
    }
    static window_info &win(int id) { return windows_list.window[size_t(id)]; }
    static window_draw_rgb texel(const texels &t, int x, int y) { return {t.at(x, y)[0], t.at(x, y)[1], t.at(x, y)[2]}; }
    static window_draw_rgb shade(window_draw_rgb c, float keep)
    {
        return {int(std::lround(c.r * keep)), int(std::lround(c.g * keep)), int(std::lround(c.b * keep))};
    }

    bool opened_ = false;
    qd_test::DataFolder data_;
    qd_test::scoped_override<ui_hook_table> saved_hooks_{ui_hooks};
    qd_test::scoped_override<screen_layout> saved_layout_{layout};
    int width_ = 0, height_ = 0, frames_ = 0;
    std::vector<uint8_t> pixels_;
};

constexpr uint32_t managed_flags = 0x6E37;   // title bar, name, close box, shown, draggable, background,
                                             // border, UI scale, alpha border, switchable opaque

TEST_F(WindowFrame, OverlappingWindowsWidgetsAndAMenu)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    const texels sheet = read_dds(data_.file("textures/gamebuttons.dds"));
    const texels shadow = read_dds(data_.file("textures/alphaborder.dds"));
    ASSERT_EQ(sheet.width, 256);
    ASSERT_EQ(shadow.width, 64);

    const int alpha = create_window("Alpha", -1, 0, 100, 60, 320, 240, managed_flags | WINDOW_RESIZEABLE | WINDOW_SCROLLABLE);
    const uint32_t label = label_add(alpha, nullptr, "Label", 10, 10);
    const uint32_t button = button_add(alpha, nullptr, "Press", 10, 40);
    int ticked = 0;
    const uint32_t box = checkbox_add_extended(alpha, 7, nullptr, 200, 40, 16, 16, 0, 1.0f, &ticked);
    const int beta = create_window("Beta", -1, 0, 40, 220, 250, 180, managed_flags);
    const int lined = create_window("", -1, 0, 500, 380, 150, 100, WINDOW_SHOW | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER);
    const size_t menu = cm_create("First\nSecond\nThird", [](window_info *, int, int, int, int) { return 1; });
    mouse_x = 560;
    mouse_y = 80;
    cm_show_direct(menu, -1, -1);
    window_info *menu_win = nullptr;
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (window_from_id(i) != nullptr && std::string(win(i).window_name) == "Context Menu")
            menu_win = &win(i);
    ASSERT_NE(menu_win, nullptr);
    // The pointer on the middle of line 1's band: lines start at line_sep + border = 8 and step by the
    // line height (or the box, if larger) plus line_sep; a band starts line_sep above its line.
    const float s = menu_win->current_scale * 0.8f;
    const int line_h = get_line_height(menu_win->font_category, s);
    const int step = std::max(line_h, int(std::lround(menu_win->current_scale * 0.8f * 15))) + 3;
    const int band_top = 8 + step - 3, band_bottom = 8 + 2 * step - 3;
    mouse_x = menu_win->cur_x + menu_win->len_x / 2;
    mouse_y = menu_win->cur_y + (band_top + band_bottom) / 2;
    draw_frame();
    driver.reset();

    const window_info &a = win(alpha), &b = win(beta);
    ASSERT_EQ(a.title_height, 16);
    ASSERT_EQ(a.box_size, 20);
    const window_draw_rgb border = of(gui_color);
    {
        SCOPED_TRACE("title bar");
        const int y = a.cur_y - a.title_height / 2;
        // The caps are cut from u 0.5/255 .. 31/255, the middle from 63/255 .. 32/255, v 160/255 .. 175/255.
        const window_draw_rgb outer = texel(sheet, 3, 168), inner = texel(sheet, 20, 168), middle = texel(sheet, 48, 168);
        expect_pixel(a.cur_x + 2, y, outer, "left end of the left cap");
        expect_pixel(a.cur_x + 20, y, inner, "inner part of the left cap");
        expect_pixel(a.cur_x + a.len_x - 3, y, outer, "right end (the cap mirrored)");
        expect_pixel(a.cur_x + a.len_x - 20, y, inner, "inner part of the right cap");
        const int name_w = get_buf_width_zoom(reinterpret_cast<const unsigned char *>("Alpha"), 5, UI_FONT,
                                              a.current_scale_small);
        const int x0 = (a.len_x - name_w) / 2;
        expect_pixel(a.cur_x + (32 + x0 - 10) / 2, y, middle, "middle piece");
        expect_pixel(a.cur_x + x0 - 3, y, {0, 0, 0}, "the name's black triangle");
        EXPECT_GT(count_in(a.cur_x + x0, a.cur_y - a.title_height, a.cur_x + x0 + name_w, a.cur_y, border), 0)
            << "the name in the border colour";
        expect_pixel(a.cur_x + 40, a.cur_y - a.title_height - 2, clear_colour, "above the bar");
    }
    {
        SCOPED_TRACE("backgrounds");
        expect_pixel(a.cur_x + 250, a.cur_y + 100, shade(clear_colour, 0.4f), "Alpha over the clear colour");
        expect_pixel(b.cur_x + 150, b.cur_y + 40, shade(shade(clear_colour, 0.4f), 0.4f), "Beta over Alpha");
    }
    {
        SCOPED_TRACE("close box");
        const int bx = b.cur_x + b.len_x - b.box_size / 2, by = b.cur_y + b.box_size / 2;
        expect_pixel(bx, by, border, "the cross's centre");
        expect_pixel(bx + 4, by + 4, border, "on the cross's diagonal");
        expect_pixel(bx + 4, by - 1, shade(shade(clear_colour, 0.4f), 0.4f), "between the cross's arms");
        expect_line_near(b.cur_x + b.len_x - b.box_size, b.cur_y + 5, border, "the box's left side");
        expect_pixel(b.cur_x + b.len_x - b.box_size - 5, by, shade(shade(clear_colour, 0.4f), 0.4f), "left of the box");
    }
    {
        SCOPED_TRACE("alpha border");
        // Left of Alpha, 3.5 pixels out of 8 (u from 0.5 at the window to 0.1 outside); below it, 4.5 of 16.
        const auto darkness = [&](float u) {
            const float tx = u * 64 - 0.5f;
            const int x0 = int(std::floor(tx));
            const float f = tx - float(x0);
            return ((1 - f) * shadow.at(x0, 16)[3] + f * shadow.at(x0 + 1, 16)[3]) / 255.0f;
        };
        expect_pixel(a.cur_x - 4, a.cur_y + 120, shade(clear_colour, 1 - darkness(0.5f - 0.4f * 3.5f / 8)),
                     "left band", 4);
        expect_pixel(a.cur_x + 250, a.cur_y + a.len_y + 4, shade(clear_colour, 1 - darkness(0.5f - 0.4f * 4.5f / 16)),
                     "bottom band", 4);
        EXPECT_LT(at(a.cur_x - 4, a.cur_y + 120).r, clear_colour.r - 5) << "the shadow is visible";
        expect_pixel(a.cur_x - 12, a.cur_y + 120, clear_colour, "past the left band");
        expect_pixel(a.cur_x + 250, a.cur_y + a.len_y + 20, clear_colour, "past the bottom band");
    }
    {
        SCOPED_TRACE("line border");
        const window_info &l = win(lined);
        expect_line_near(l.cur_x + 75, l.cur_y, border, "top edge");
        expect_line_near(l.cur_x, l.cur_y + 50, border, "left edge");
        expect_pixel(l.cur_x - 4, l.cur_y + 50, clear_colour, "no shadow");
    }
    {
        SCOPED_TRACE("resize corner and scroll bar");
        expect_line_near(a.cur_x + a.len_x - 10, a.cur_y + a.len_y - 10, border, "the corner's outer line");
        // The window's bar: 20 wide at the right, below the close box; c = 5, the thumb from 3c to 8c, 2c +- 3
        // across.
        const wl *bar = widget_find(alpha, uint32_t(a.scroll_id));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->pos_x, a.len_x - 20);
        EXPECT_EQ(bar->pos_y, 20);
        expect_pixel(a.cur_x + a.len_x - 20 + 10, a.cur_y + 20 + 27, border, "the thumb");
        expect_pixel(a.cur_x + a.len_x - 20 + 16, a.cur_y + 20 + 27, shade(clear_colour, 0.4f), "beside the thumb");
    }
    {
        SCOPED_TRACE("label, button, check box");
        const wl *l = widget_find(alpha, label);
        EXPECT_GT(count_in(a.cur_x + l->pos_x, a.cur_y + l->pos_y, a.cur_x + l->pos_x + l->len_x,
                           a.cur_y + l->pos_y + l->len_y, border),
                  10)
            << "the label's text in its colour";
        const wl *p = widget_find(alpha, button);
        // The outline's left half circle of radius 15 reaches x = pos_x at its middle.
        expect_line_near(a.cur_x + p->pos_x, a.cur_y + p->pos_y + 15, border, "the button's left end");
        expect_line_near(a.cur_x + p->pos_x + p->len_x, a.cur_y + p->pos_y + 15, border, "the button's right end");
        expect_line_near(a.cur_x + 200, a.cur_y + 48, border, "the box's outline");
        expect_pixel(a.cur_x + 208, a.cur_y + 48, shade(clear_colour, 0.4f), "an empty box");
    }
    {
        SCOPED_TRACE("context menu");
        const window_info &mw = *menu_win;
        const int y = mw.cur_y + (band_top + band_bottom) / 2;
        // The highlight runs from CM_HIGHLIGHT_TOP at its top edge to CM_HIGHLIGHT_BOTTOM at its bottom.
        const float t = (float(y - mw.cur_y) + 0.5f - band_top) / float(band_bottom - band_top);
        const window_draw_rgb expected = {int(std::lround((0.32f + (0.77f - 0.32f) * t) * 255)),
                              int(std::lround((0.23f + (0.57f - 0.23f) * t) * 255)),
                              int(std::lround((0.15f + (0.39f - 0.15f) * t) * 255))};
        expect_pixel(mw.cur_x + 7, y, expected, "the highlighted line", 4);
        expect_pixel(mw.cur_x + 7, mw.cur_y + 8 + 4, shade(clear_colour, 0.4f), "the line above is not highlighted");
        expect_pixel(mw.cur_x + 2, y, shade(clear_colour, 0.4f), "left of the highlight (the border inset)");
    }

    // A pushed click on Beta's close box closes Beta, not Alpha beneath it, and closes the menu.
    auto click_at = [](int x, int y) {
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
    };
    click_at(b.cur_x + b.len_x - 10, b.cur_y + 10);
    EXPECT_EQ(get_show_window(beta), 0);
    EXPECT_EQ(get_show_window(alpha), 1);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Window Close"});
    // A pushed click on the check box ticks it.
    click_at(a.cur_x + 208, a.cur_y + 48);
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(checkbox_get_checked(alpha, box), 1);
    driver.emplace();
    draw_frame();
    driver.reset();
    expect_pixel(a.cur_x + 208, a.cur_y + 48, border, "a ticked box is filled");
    expect_pixel(b.cur_x + 150, b.cur_y + 40, shade(clear_colour, 0.4f), "where Beta was, Alpha alone");
    expect_pixel(menu_win->cur_x + 7, menu_win->cur_y + (band_top + band_bottom) / 2, clear_colour, "the menu is gone");
    cm_destroy(menu);
}

TEST_F(WindowFrame, WithoutTheOptionAnAlphaBorderedWindowHasALine)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    use_alpha_border = 0;
    const int id = create_window("", -1, 0, 200, 200, 200, 100, managed_flags & ~WINDOW_TITLE_BAR & ~WINDOW_CLOSE_BOX);
    draw_frame();
    driver.reset();
    const window_info &w = win(id);
    expect_line_near(w.cur_x + 100, w.cur_y + w.len_y, of(gui_color), "the bottom edge");
    expect_pixel(w.cur_x + 100, w.cur_y + w.len_y + 6, clear_colour, "no shadow below");
    use_alpha_border = 1;
}

// What the frame draws before the windows inside a kept_out_of_windows (the world's texts) leaves out the
// rectangles of the shown windows, title bar and border line included, and nothing after it.
TEST_F(WindowFrame, WhatIsKeptOutOfTheWindowsMissesTheirRectanglesOnly)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    GLint stencil_bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
    if (stencil_bits < 8)
        GTEST_SKIP() << "no stencil buffer";
    const int id = create_window("", -1, 0, 200, 200, 200, 100, managed_flags);
    const int hidden = create_window("", -1, 0, 500, 300, 100, 100, managed_flags);
    hide_window(hidden);
    const auto fill = [](float r, float g, float b) {
        glDisable(GL_TEXTURE_2D);
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex2i(0, 0);
        glVertex2i(0, window_height);
        glVertex2i(window_width, window_height);
        glVertex2i(window_width, 0);
        glEnd();
    };
    glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    {
        const kept_out_of_windows under_windows;
        fill(1.0f, 0.0f, 0.0f);
    }
    glFinish();
    width_ = window_width;
    height_ = window_height;
    qd_gl_test::read_and_keep_frame(pixels_, "window_draw", ++frames_);
    const window_info &w = win(id);
    const window_draw_rgb red = {255, 0, 0};
    expect_pixel(w.cur_x + 100, w.cur_y + 50, clear_colour, "inside the window");
    expect_pixel(w.cur_x + 100, w.cur_y - w.title_height, clear_colour, "its title bar's top row");
    expect_pixel(w.cur_x + w.len_x, w.cur_y + w.len_y, clear_colour, "its border's corner");
    expect_pixel(w.cur_x + w.len_x + 1, w.cur_y + 50, red, "right of it");
    expect_pixel(w.cur_x + 100, w.cur_y - w.title_height - 1, red, "above its title bar");
    expect_pixel(550, 350, red, "where a hidden window is");
    // Afterwards the stencil keeps nothing out.
    fill(0.0f, 0.0f, 1.0f);
    glFinish();
    qd_gl_test::read_and_keep_frame(pixels_, "window_draw", ++frames_);
    expect_pixel(w.cur_x + 100, w.cur_y + 50, {0, 0, 255}, "the window's place after");
    driver.reset();
}

// A server popup with a body text, two radio choices (the second one chosen by a pushed click) and a text
// entry: the texts in their named colours where the layout puts them, the chosen circle filled, the other
// one hollow.
TEST_F(WindowFrame, ServerPopupWithRadioChoicesAndAnEntry)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    const float saved_scale = ui_scale;
    ui_scale = 1.0f;
    init_named_colours();
    popup_init();
    const unsigned char message[] = {
        0x21, 0x00, 0, 3, 'A', 's', 'k', 0, 0, 4, 'B', 'o', 'd', 'y',           // id 33, title, width 0, text
        9, 1, 3, 'O', 'n', 'e', 11, 9, 1, 3, 'T', 'w', 'o', 12,                  // two radio choices
        0, 2, 4, 'N', 'a', 'm', 'e',                                             // a text entry
    };
    popup_create_from_network(message, sizeof message);
    server_popup *popup = popup_find_by_id(33);
    ASSERT_NE(popup, nullptr);
    const window_info &w = win(popup->window_id);
    const popup_option &one = popup->groups[0].options[0], &two = popup->groups[0].options[1];
    click_in_windows(w.cur_x + 21, w.cur_y + two.y + 1, CLICK_LEFT);
    ASSERT_TRUE(two.selected);
    draw_frame();
    driver.reset();

    float normal[3], choice[3];
    qdglGetColour3v("popup.normaltext", normal);
    qdglGetColour3v("popup.optiontext", choice);
    const window_draw_rgb normal_rgb = of({normal[0], normal[1], normal[2]}), choice_rgb = of({choice[0], choice[1], choice[2]});
    const window_draw_rgb background = shade(clear_colour, 0.4f);
    // The body text at the top margins, the choices 20 pixels in, the entry's label 10 pixels in.
    EXPECT_GT(count_in(w.cur_x + 10, w.cur_y + 10, w.cur_x + 10 + popup->max_line_width,
                       w.cur_y + 10 + popup->text_height, normal_rgb), 0);
    EXPECT_GT(count_in(w.cur_x + 20, w.cur_y + one.y, w.cur_x + 20 + one.max_line_width, w.cur_y + one.y + one.height,
                       choice_rgb), 0);
    const popup_option &entry = popup->groups[1].options[0];
    EXPECT_GT(count_in(w.cur_x + 10, w.cur_y + entry.y, w.cur_x + 10 + entry.max_line_width,
                       w.cur_y + entry.y + entry.height, normal_rgb), 0);
    EXPECT_EQ(count_in(w.cur_x + 20, w.cur_y + 10, w.cur_x + 20 + one.max_line_width, w.cur_y + 10 + popup->text_height,
                       choice_rgb), 0) << "no choice colour in the body text";
    // Circles of radius 5 around (10, y + 6): the chosen one filled, the other one's centre left clear.
    expect_pixel(w.cur_x + 10, w.cur_y + two.y + 6, choice_rgb, "the chosen circle's centre");
    expect_pixel(w.cur_x + 10, w.cur_y + one.y + 6, background, "the other circle's centre");
    expect_line_near(w.cur_x + 10, w.cur_y + one.y + 1, choice_rgb, "the other circle's outline");
    ASSERT_NE(widget_find(popup->window_id, popup->send_button), nullptr);
    popup_free(popup);
    ui_scale = saved_scale;
}

} // namespace
