/*
 * Draws the map tab and handles its mouse and keys. Two variables choose the view:
 * showing_continent selects the continent picture, and otherwise inspect_map_text selects another
 * map's picture or, when it is none, the player's own map. Clicks change these variables, and the
 * next display draws the result through draw_game_map, which shows the chosen picture large and
 * its counterpart small. Marks can be added or deleted and walking started on the player's own map
 * alone. The chat input line doubles as the name field of a pending mark, so the key handler has
 * to decide who gets each key.
 */
#include "game/mapwin.h"

#include "actors/actors_list.h"
#include "books/books.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/marks.h"
#include "world/pathfinder.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The chat input line, which names a pending mark.
const char *typed_line()
{
    // Gives an empty string when the line has no buffer, so callers can measure it or look at its
    // first character without a test.
    return input_text_line.data != nullptr ? reinterpret_cast<const char *>(input_text_line.data) : "";
}

// How many characters of the mark filter fit the side column; a longer filter shows its end, where
// the typing happens.
constexpr size_t filter_shown = 15;
constexpr const char paper_file[] = "./textures/paper1";
texture_handle paper_text = TEXTURE_HANDLE_NONE;

int width_of(int left, int right) { return right - left; }

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

void textured_quad(texture_handle texture, int left, int top, int right, int bottom)
{
    // Needs GL_TEXTURE_2D enabled. The top edge gets v = 0, which suits the projection of this
    // view, where y grows downwards.
    bind_texture(texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(left, bottom);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(left, top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(right, top);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(right, bottom);
    glEnd();
}

void cross(int x, int y, int half)
{
    // Uses the current colour and line width; callers turn texturing off first, or the lines would
    // take their colour from the bound picture.
    glBegin(GL_LINES);
    glVertex2i(x - half, y - half);
    glVertex2i(x + half, y + half);
    glVertex2i(x - half, y + half);
    glVertex2i(x + half, y - half);
    glEnd();
}

// Follows the mark font and the map's font scale: 7 at scale 1, and 10 at 1.5, as 10.5 is cut.
int cross_half_size() { return static_cast<int>(7.0f * font_scales[MAPMARK_FONT] * map_font_scale_fac); }

int small_column_centre() { return (small_map_screen_x_left + small_map_screen_x_right) / 2; }

// The top of a box as high as the small picture whose bottom is level with the large one. With the
// small picture from 50 to 150 and the large one ending at 450, it is 350. The cursor coordinates
// and the filter lines share this box.
int bottom_box_top() { return main_map_screen_y_bottom - width_of(small_map_screen_y_top, small_map_screen_y_bottom); }

void yellow_text(int x, int y, const char *text, font_cat cat = UI_FONT)
{
    // The GL colour stays yellow afterwards, so later drawing has to set its own.
    glColor3f(1.0f, 1.0f, 0.0f);
    draw_text(x, y, bytes(text), std::strlen(text), cat, TDO_ZOOM, static_cast<double>(map_font_scale_fac),
              TDO_ALIGNMENT, static_cast<int>(quenvar_dovri::CENTER), TDO_FOREGROUND, 1.0, 1.0, 0.0, TDO_END);
}

void draw_help_texts()
{
    const int centre = small_column_centre();
    const float line = static_cast<float>(get_line_height(UI_FONT, map_font_scale_fac));
    char key[64];
    get_key_string(K_MINIMAP, key, sizeof key);
    const std::string minimap = std::string(win_minimap) + " " + key;
    yellow_text(centre, static_cast<int>(static_cast<float>(main_map_screen_y_bottom) - 1.1f * line), minimap.c_str());

    // The pending mark is placed with the sizes of the player's own map, the one view in which a
    // right click can start a mark. Its name is drawn from the input line as it is typed.
    if (adding_mark) {
        int x = 0, y = 0;
        map_view_point(mark_x, mark_y, tile_map_size_x, tile_map_size_y, &x, &y);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 0.0f);
        cross(x, y, cross_half_size());
        glEnable(GL_TEXTURE_2D);
        const char *typed = typed_line();
        draw_text(x, y, bytes(typed), std::strlen(typed), MAPMARK_FONT, TDO_ZOOM,
                  static_cast<double>(map_font_scale_fac), TDO_FOREGROUND, 1.0, 1.0, 0.0, TDO_END);
    }

    const int top = bottom_box_top();
    const int box = width_of(small_map_screen_y_top, small_map_screen_y_bottom);
    // Centres the label's line in the box, and the filter goes one line below: a box of 100 and a
    // line of 16 put the label 42 below the top.
    const int label_y = top + (box - static_cast<int>(line)) / 2;
    yellow_text(centre, label_y, label_mark_filter);
    std::string second;
    // An active filter shows its text, cut to the end: of 20 characters the last 15 remain. An
    // empty one shows an underscore, so it is plain that typing goes there. When inactive, the key
    // that starts it is shown instead.
    if (mark_filter_active) {
        second = mark_filter_text;
        if (second.size() > filter_shown)
            second = second.substr(second.size() - filter_shown);
        if (second.empty())
            second = "_";
    } else {
        char bound[64];
        get_key_string(K_MARKFILTER, bound, sizeof bound);
        second = bound;
    }
    yellow_text(centre, label_y + static_cast<int>(line), second.c_str());
}

void draw_marks_and_coordinates()
{
    // An inspected map brings its own marks and tile sizes. Mixing them with the sizes of the
    // current map would put marks and coordinates in the wrong places.
    if (inspect_map_text != TEXTURE_HANDLE_NONE) {
        draw_marks(temp_marks, max_temp_mark, temp_tile_map_size_x, temp_tile_map_size_y);
        draw_coordinates(temp_tile_map_size_x, temp_tile_map_size_y);
    } else {
        draw_marks(marks, max_mark, tile_map_size_x, tile_map_size_y);
        draw_coordinates(tile_map_size_x, tile_map_size_y);
    }
}

void cell_point(int map, int x, int y, int *sx, int *sy)
{
    if (map)
        map_view_point(x, y, tile_map_size_x, tile_map_size_y, sx, sy);
    else
        continent_view_point(x, y, sx, sy);
}

void draw_destination(int map)
{
    // The path belongs to the player's own map, so its end is not drawn over the picture of
    // another one.
    if (!pf_follow_path || pf_dst_tile == nullptr || inspect_map_text != TEXTURE_HANDLE_NONE)
        return;
    int x = 0, y = 0;
    cell_point(map, static_cast<int>(pf_dst_tile->x), static_cast<int>(pf_dst_tile->y), &x, &y);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.0f, 0.0f);
    cross(x, y, cross_half_size());
}

void draw_own_position(int map)
{
    if (inspect_map_text != TEXTURE_HANDLE_NONE)
        return;
    int px = 0, py = 0;
    // No cross without a known position, nor on the continent picture while in a dungeon.
    if (!self_tile_position(&px, &py) || (!map && dungeon))
        return;
    int x = 0, y = 0;
    cell_point(map, px, py, &x, &y);
    // Saves line width and smoothing, which the pop below restores. Texturing is not part of
    // GL_LINE_BIT and stays off until draw_game_map enables it again.
    glPushAttrib(GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(2.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    cross(x, y, cross_half_size());
    glPopAttrib();
}

void outline(const continent_map &row)
{
    const int w = width_of(main_map_screen_x_left, main_map_screen_x_right);
    const int h = width_of(main_map_screen_y_top, main_map_screen_y_bottom);
    // Rows are stored in picture units with y counted from the bottom, while the screen counts
    // from the top, hence the subtraction for y. In a picture 400 high ending at 450, a y_start of
    // a quarter of the units lands at 450 - 100 = 350.
    const int x0 = main_map_screen_x_left + row.x_start * w / continent_picture_units;
    const int x1 = main_map_screen_x_left + row.x_end * w / continent_picture_units;
    const int y0 = main_map_screen_y_bottom - row.y_start * h / continent_picture_units;
    const int y1 = main_map_screen_y_bottom - row.y_end * h / continent_picture_units;
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

// The first row of the current continent whose rectangle strictly holds picture point (mx, my), or -1.
int row_under(int mx, int my)
{
    if (cur_map < 0 || cur_map >= static_cast<int>(continent_maps.size()))
        return -1;
    const int cont = continent_maps[static_cast<size_t>(cur_map)].cont;
    for (size_t i = 0; i < continent_maps.size(); ++i) {
        const continent_map &row = continent_maps[i];
        // The borders themselves do not count, so a point on a shared edge matches neither
        // neighbour. Where rectangles overlap, the lower index wins.
        if (row.cont == cont && row.x_start < mx && mx < row.x_end && row.y_start < my && my < row.y_end)
            return static_cast<int>(i);
    }
    return -1;
}

bool picture_point(int x, int y, int &mx, int &my)
{
    const int w = width_of(main_map_screen_x_left, main_map_screen_x_right);
    const int h = width_of(main_map_screen_y_top, main_map_screen_y_bottom);
    // The sizes are divisors below, so a picture without an area is refused and mx and my stay
    // unchanged.
    if (w <= 0 || h <= 0)
        return false;
    // The reverse of the conversion in outline: the top edge gives the full number of units and
    // the bottom edge 0. The point is not tested against the picture, so one far enough to its
    // left gives a negative mx.
    mx = (x - main_map_screen_x_left) * continent_picture_units / w;
    my = continent_picture_units - (y - main_map_screen_y_top) * continent_picture_units / h;
    return true;
}

void draw_boundaries()
{
    // The plain paper stands in when there is no continent picture, and outlines on it would mean
    // nothing. The index test guards the lookup of the current continent.
    if (!show_continent_map_boundaries || cont_text == paper_text || cur_map < 0 ||
        cur_map >= static_cast<int>(continent_maps.size()))
        return;
    const int cont = continent_maps[static_cast<size_t>(cur_map)].cont;
    int mx = 0, my = 0;
    // The map under the pointer is left out of the grey pass and drawn last, so that its lines
    // cover the edges shared with its neighbours. Over the small picture nothing is highlighted.
    const int highlighted = !mouse_over_minimap && picture_point(mouse_x, mouse_y, mx, my) ? row_under(mx, my) : -1;
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.267f, 0.267f, 0.267f);
    for (size_t i = 0; i < continent_maps.size(); ++i)
        if (continent_maps[i].cont == cont && static_cast<int>(i) != highlighted)
            outline(continent_maps[i]);
    if (highlighted >= 0) {
        // Pulses between 0.8 and 1.0, one cycle in about 628 ms (2 pi / 0.01).
        const float c = 0.9f - 0.1f * std::sin(static_cast<float>(SDL_GetTicks()) * 0.01f);
        glColor3f(c, c, c);
        outline(continent_maps[static_cast<size_t>(highlighted)]);
    }
}

texture_handle paper()
{
    // Loaded on first use and kept for later calls.
    if (paper_text == TEXTURE_HANDLE_NONE)
        paper_text = load_texture_cached(paper_file, TEXTURE_KIND_IMAGE);
    return paper_text;
}

} // namespace

void draw_coordinates(int size_x, int size_y)
{
    int x = 0, y = 0;
    // Nothing is shown when the pointer gives no tile. The sizes must be those of the map on
    // display, as the tile is worked out from them.
    if (!pf_get_mouse_position_extended(mouse_x, mouse_y, &x, &y, size_x, size_y))
        return;
    const float line = static_cast<float>(get_line_height(UI_FONT, map_font_scale_fac));
    const int top = bottom_box_top();
    char text[32];
    safe_snprintf(text, sizeof text, "%d,%d", x, y);
    // The label goes above the numbers: with a line of 20 and the box at 350, the label is at 352
    // and the numbers at 372.
    yellow_text(small_column_centre(), top + static_cast<int>(1.1f * line), text);
    yellow_text(small_column_centre(), top + static_cast<int>(0.1f * line), label_cursor_coords);
}

void draw_game_map(int map, int mouse_mini)
{
    // The fallback is stored in cont_text itself, which is how draw_boundaries can tell that it is
    // looking at paper.
    if (cont_text == TEXTURE_HANDLE_NONE)
        cont_text = paper();
    // The continent view has the current map as its small picture. In a map view the continent is
    // the small one, and an inspected picture takes the large place ahead of the current map.
    texture_handle large = cont_text, small = map_text;
    if (map) {
        large = inspect_map_text != TEXTURE_HANDLE_NONE ? inspect_map_text : map_text;
        small = cont_text;
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // The view is drawn outside the 2D mode, where the 3D view's face culling may be on; the pictures'
    // quads face away from it in this top-down projection.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    // Leaves out the HUD's column on the right and its strip at the bottom; glViewport counts from
    // the bottom, so the strip's height is its y. A 1024 x 768 window with a HUD of 64 and 48
    // leaves 960 x 720. The projection then maps one unit to one pixel with y downwards, as the
    // map's screen coordinates expect.
    const int view_w = window_width - layout.hud_x, view_h = window_height - layout.hud_y;
    glViewport(0, layout.hud_y, view_w, view_h);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, view_w, view_h, 0.0, -250.0, 250.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(ui_scale);

    // Blackens the whole view first, as the pictures do not have to cover it.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, view_h);
    glVertex2i(view_w, view_h);
    glVertex2i(view_w, 0);
    glEnd();
    glEnable(GL_TEXTURE_2D);

    glColor3f(1.0f, 1.0f, 1.0f);
    textured_quad(large, main_map_screen_x_left, main_map_screen_y_top, main_map_screen_x_right,
                  main_map_screen_y_bottom);
    glEnable(GL_ALPHA_TEST);
    // The small picture is at full strength under the pointer and at 0.7 otherwise, a hint that it
    // can be clicked.
    if (mouse_mini)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    else
        glColor4f(0.7f, 0.7f, 0.7f, 0.7f);
    textured_quad(small, small_map_screen_x_left, small_map_screen_y_top, small_map_screen_x_right,
                  small_map_screen_y_bottom);
    glDisable(GL_ALPHA_TEST);
    glColor3f(1.0f, 1.0f, 1.0f);
    const int small_h = width_of(small_map_screen_y_top, small_map_screen_y_bottom);
    // The legend hangs directly below the small picture at twice its height: 50 to 150 is followed
    // by 150 to 350.
    textured_quad(legend_text, small_map_screen_x_left, small_map_screen_y_bottom, small_map_screen_x_right,
                  small_map_screen_y_bottom + 2 * small_h);

    if (map) {
        draw_help_texts();
        draw_marks_and_coordinates();
    }
    draw_destination(map);
    draw_own_position(map);
    if (!map)
        draw_boundaries();

    // The crosses and outlines above leave texturing off and their own colours set. Both matrix
    // stacks must be popped to match the pushes, and culling comes back only if it was on at the
    // start.
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    if (culling)
        glEnable(GL_CULL_FACE);
}

namespace {

bool strictly_in_small_picture(int x, int y)
{
    // Points on the border are outside. Hover and click both use this test, so the picture lights
    // up exactly where a click would switch views.
    return small_map_screen_x_left < x && x < small_map_screen_x_right && small_map_screen_y_top < y &&
           y < small_map_screen_y_bottom;
}

int display_map_handler(window_info *win)
{
    draw_hud_interface(nullptr);
    // draw_game_map sets up its own projection, so the 2D mode is left around it and entered again
    // before the common window drawing.
    Leave2DMode();
    // The resize handler just sets this flag; the map is set up again here, before drawing, and
    // the flag is cleared so that it happens once for each resize.
    if (reload_tab_map && win->displayed)
        switch_to_game_map();
    draw_game_map(!showing_continent, mouse_over_minimap);
    Enter2DMode();
    reload_tab_map = 0;
    display_handling_common(win);
    return 1;
}

int mouseover_map_handler(window_info *win, int mx, int my)
{
    if (hud_mouse_over(win, mx, my))
        return 1;
    mouse_over_minimap = strictly_in_small_picture(mx, my) ? 1 : 0;
    return mouse_over_minimap;
}

// A click on the continent picture: the first map of the current continent whose outline holds it.
void click_on_continent(int x, int y)
{
    int mx = 0, my = 0;
    // Without a current map there is no current continent to match the rows against.
    if (cur_map < 0 || cur_map >= static_cast<int>(continent_maps.size()) || !picture_point(x, y, mx, my))
        return;
    const int row = row_under(mx, my);
    if (row < 0)
        return;
    // Another map gets its picture, marks and tile sizes loaded into the inspection variables. The
    // player's own map needs none of that: clearing the inspected picture is enough to show it.
    if (row != cur_map) {
        const continent_map &shown = continent_maps[static_cast<size_t>(row)];
        inspect_map_text = load_map_picture(shown.name.c_str());
        load_marks_to_buffer(shown.name.c_str(), temp_marks, &max_temp_mark);
        // On failure both sizes become 0, so those of a map inspected earlier are not used with
        // this picture.
        if (!get_tile_map_sizes(shown.name.c_str(), &temp_tile_map_size_x, &temp_tile_map_size_y))
            temp_tile_map_size_x = temp_tile_map_size_y = 0;
    } else {
        inspect_map_text = TEXTURE_HANDLE_NONE;
    }
    showing_continent = 0;
}

int click_map_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // The HUD gets the click first, and what it takes never reaches the map.
    if (hud_click(win, mx, my, 0))
        return 1;
    // Walking and marks work on the current map's tiles, so they are limited to the view that
    // shows that map.
    const bool own_map_view = !showing_continent && inspect_map_text == TEXTURE_HANDLE_NONE;
    if (flags & CLICK_LEFT) {
        if (strictly_in_small_picture(mx, my)) {
            // Switching views drops the inspected map and a mark still waiting for its name. From
            // an inspected map, showing_continent is 0, so the click leads back to the continent.
            inspect_map_text = TEXTURE_HANDLE_NONE;
            adding_mark = 0;
            showing_continent = !showing_continent;
        } else if (showing_continent) {
            click_on_continent(mx, my);
        } else if (own_map_view) {
            pf_move_to_mouse_position();
        }
    } else if ((flags & CLICK_RIGHT) && own_map_view) {
        // The flags carry the keyboard modifiers along with the mouse buttons. Either Ctrl key
        // turns adding a mark into deleting one.
        if (flags & (KMOD_LCTRL | KMOD_RCTRL))
            delete_mark_on_map_on_mouse_position();
        else
            put_mark_on_map_on_mouse_position();
    }
    return 1;
}

void add_pending_mark()
{
    // Takes a copy, since the input line is cleared below. Only the part before a line break
    // becomes the name: "Mine\nsouth" gives "Mine".
    std::string text = typed_line();
    const size_t newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    put_mark_on_position(mark_x, mark_y, text.c_str());
    adding_mark = 0;
    clear_input_line();
}

void toggle_filter()
{
    // The text is emptied both ways, so a filter that is switched off leaves nothing behind for
    // the next one.
    mark_filter_active = !mark_filter_active;
    mark_filter_text[0] = '\0';
}

int keypress_map_handler(window_info *, int, int, uint32_t key, uint32_t unicode, uint16_t modifiers)
{
    // Key bindings are compared with the masked modifiers, while the common and text handlers get
    // them unchanged.
    const uint16_t masked = modifiers & 0x4FC3;
    const char character = static_cast<char>(key_to_char(unicode));
    // The order of the tests decides who gets a key. Enter places a pending mark only if a name
    // has been typed; without one it goes on to the tests below.
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && adding_mark && typed_line()[0] != '\0') {
        add_pending_mark();
        return 1;
    }
    if (key_def_matches(K_MARKFILTER, key, masked)) {
        mark_filter_active = 1;
        mark_filter_text[0] = '\0';
        return 1;
    }
    if (key == SDLK_ESCAPE) {
        // Escape undoes one thing at a time: a pending mark first, then the filter. With neither,
        // and with the filter bound to another key, it goes on to the common keys.
        if (adding_mark) {
            adding_mark = 0;
            clear_input_line();
            return 1;
        }
        if (K_MARKFILTER.key_code == SDLK_ESCAPE || mark_filter_active) {
            toggle_filter();
            return 1;
        }
    }
    if (keypress_root_common(key, unicode, modifiers))
        return 1;
    if (key_def_matches(K_MAP, key, masked)) {
        return_to_gamewin_common();
        return 1;
    }
    // The filter takes what the shortcuts above have left, so the map key still closes the map
    // while filtering. A pending mark has priority, and its name goes to the chat input line
    // through the last call.
    if (mark_filter_active && !adding_mark) {
        string_input(mark_filter_text, sizeof mark_filter_text, character);
        return 1;
    }
    if (character == '`' || key_def_matches(K_CONSOLE, key, masked)) {
        hide_window(layout.map_root_win);
        show_window(layout.console_root_win);
        return 1;
    }
    return text_input_handler(key, unicode, modifiers);
}

int show_map_handler(window_info *)
{
    close_book_window();
    hide_window(tab_bar_win);
    return 1;
}

int hide_map_handler(window_info *)
{
    show_console_input();
    return 1;
}

int resize_map_handler(window_info *win, int, int)
{
    // A hidden map does not rearrange the HUD, but the reload is noted in either case and waits
    // for the next display.
    if (win->displayed)
        init_hud_interface();
    reload_tab_map = 1;
    return 1;
}

} // namespace

int create_map_root_window(int width, int height)
{
    if (window_from_id(get_id_MW(MW_MAP)) != nullptr)
        return layout.map_root_win;
    layout.map_root_win = create_window("Map", -1, 0, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    // A failed creation returns before the id is registered, so the test at the top does not find
    // a window and a later call can try again.
    if (layout.map_root_win < 0)
        return layout.map_root_win;
    set_id_MW(MW_MAP, layout.map_root_win);
    set_window_handlers(layout.map_root_win, {
        .display = display_map_handler,
        .click = click_map_handler,
        .mouseover = mouseover_map_handler,
        .resize = resize_map_handler,
        .keypress = keypress_map_handler,
        .show = show_map_handler,
        .hide = hide_map_handler,
    });
    return layout.map_root_win;
}

// Option variables; registration sets them to their defaults again.
int show_continent_map_boundaries = 1;
