// app/qdconfig_scaling.cpp: the handlers that size and place the user interface (scales, text sizes,
// fonts, per-window scale factors, windows on top, the chat style).
#include <cmath>
#include <cstring>

#include "app/qdconfig_handlers.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/text.h"
#include "game/hud.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/minimap.h"

namespace {

// The HUD strips at scale 1.
constexpr float HUD_WIDTH = 64.0f;
constexpr float HUD_HEIGHT = 49.0f;

// The extra factor applied on top of the user's own scales. It is 1 when automatic scaling is
// disabled, so the products below reduce to the user's setting.
float highdpi_factor()
{
    return disable_auto_highdpi_scale ? 1.0f : get_highdpi_scale();
}

void apply_win_scale(float *var)
{
    update_windows_custom_scale(var);
}

void apply_ui_scale()
{
    ui_scale = local_ui_scale * highdpi_factor();
    // Rounded up so that the strips are never narrower than their scaled contents: at scale 1.25
    // the width is 80 and the height 61.25 becomes 62.
    layout.HUD_MARGIN_X = static_cast<int>(std::ceil(HUD_WIDTH * ui_scale));
    layout.HUD_MARGIN_Y = static_cast<int>(std::ceil(HUD_HEIGHT * ui_scale));
    // Zero means the strip takes no space at present, so it stays zero; only a strip in use gets
    // the new margin.
    if (layout.hud_x != 0)
        layout.hud_x = layout.HUD_MARGIN_X;
    if (layout.hud_y != 0)
        layout.hud_y = layout.HUD_MARGIN_Y;
    // Comes after the margins and ui_scale are updated, so the windows and the console input are
    // laid out from the new values.
    update_windows_scale(ui_scale);
    update_console_input_size_and_position();
}

} // namespace

void change_ui_scale(float *var, const float *value)
{
    *var = *value;
    apply_ui_scale();
}

void change_text_zoom(float *var, const float *value)
{
    // Zero and negative values are ignored, while small positive ones are raised to 0.1.
    if (*value <= 0.0f)
        return;
    *var = *value < 0.1f ? 0.1f : *value;
    // The category is recognised by the address of the variable, so only the font whose scale was
    // edited is refreshed.
    for (int category = 0; category < NUM_FONT_CATEGORIES; ++category)
        if (var == &font_scales[category])
            change_windows_font(static_cast<font_cat>(category));
}

void change_name_zoom(float *var, const float *value)
{
    if (*value < 0.0f)
        return;
    *var = *value;
    // *var keeps the user's own zoom and font_scales holds the product, so a change of the
    // high-DPI factor can be applied later without compounding.
    font_scales[NAME_FONT] = *value * highdpi_factor();
    change_windows_font(NAME_FONT);
}

void change_chat_zoom(float *var, const float *value)
{
    if (*value < 0.0f)
        return;
    *var = *value;
    font_scales[CHAT_FONT] = *value * highdpi_factor();
    change_windows_font(CHAT_FONT);
    update_console_input_zoom();
}

void change_font(int *var, int value)
{
    if (value < 0)
        return;
    *var = value;
    if (var == &local_encyclopedia_font) {
        // This option counts only fixed-width fonts, so its value has to be translated into a
        // number in the full font list.
        font_idxs[ENCYCLOPEDIA_FONT] = get_fixed_width_font_number(static_cast<size_t>(value));
        change_windows_font(ENCYCLOPEDIA_FONT);
        return;
    }
    for (int category = 0; category < ENCYCLOPEDIA_FONT; ++category) {
        if (var != font_choice_var(static_cast<font_cat>(category)))
            continue;
        font_idxs[category] = static_cast<size_t>(value);
        change_windows_font(static_cast<font_cat>(category));
        // Map marks have no choice of their own in this handler and follow the user-interface
        // font.
        if (category == UI_FONT) {
            font_idxs[MAPMARK_FONT] = static_cast<size_t>(value);
            change_windows_font(MAPMARK_FONT);
        }
    }
}

void update_highdpi_auto_scaling()
{
    // A negative local scale leaves the font alone, in line with change_chat_zoom, which refuses
    // negative values.
    if (chat_font_local_scale >= 0.0f) {
        font_scales[CHAT_FONT] = chat_font_local_scale * highdpi_factor();
        change_windows_font(CHAT_FONT);
        update_console_input_zoom();
    }
    if (name_font_local_scale >= 0.0f) {
        font_scales[NAME_FONT] = name_font_local_scale * highdpi_factor();
        change_windows_font(NAME_FONT);
    }
    apply_ui_scale();
    // Feeding the current setting back through its handler leaves it unchanged but recomputes the
    // effective coefficient with the new factor.
    float minimap = local_minimap_size_coefficient;
    change_minimap_scale(&local_minimap_size_coefficient, &minimap);
}

void change_disable_auto_highdpi_scale(int *var)
{
    *var = !*var;
    if (!delay_update_highdpi_auto_scaling)
        update_highdpi_auto_scaling();
}

void change_minimap_scale(float *var, const float *value)
{
    *var = *value;
    const float old_coefficient = minimap_size_coefficient;
    minimap_size_coefficient = *value * highdpi_factor();
    const window_info *win = window_from_id(minimap_win);
    // An unchanged product needs no new window, and with no window the coefficient is simply used
    // when one is made.
    if (win == nullptr || minimap_size_coefficient == old_coefficient)
        return;
    // The window's size follows the coefficient only when it is made, so it is made again.
    const bool shown = win->displayed != 0;
    int x = 0, y = 0;
    // The position is saved before the window is destroyed, so that the new one opens in the same
    // place.
    set_save_pos_MW(MW_MINIMAP, &x, &y);
    set_pos_MW(MW_MINIMAP, x, y);
    destroy_window(minimap_win);
    // Both records of the id are cleared, since they would otherwise name a destroyed window.
    minimap_win = -1;
    set_id_MW(MW_MINIMAP, -1);
    if (shown)
        display_minimap();
}

void change_win_scale_factor(float *var, const float *value)
{
    *var = *value;
    apply_win_scale(var);
}

void change_qdconf_win_scale_factor(float *var, const float *value)
{
    *var = *value;
    request_qdconfig_rebuild();
}

void change_cursor_scale_factor(int *var, int value)
{
    if (value < 1 || static_cast<float>(value) > max_cursor_scale_factor)
        return;
    *var = value;
    // A negative current_cursor means no cursor is in use yet, so only the setting is stored.
    if (current_cursor >= 0) {
        build_cursors();
        change_cursor(current_cursor);
    }
}

void change_dark_channeltext(int *var, int value)
{
    *var = value;
    const float shade = value == 1 ? 0.6f : (value == 2 ? 0.16f : 1.0f);
    input_text_line.r = input_text_line.g = input_text_line.b = shade;
}

void change_windows_on_top(int *var)
{
    *var = !*var;
    const int root = layout.game_root_win;
    for (int row = 0; row < MAX_MANAGED_WINDOWS; ++row) {
        const int id = get_id_MW(row);
        const window_info *win = window_from_id(id);
        if (win == nullptr || !on_top_responsive_MW(row))
            continue;
        if (*var) {
            // Parent -1 makes the window top-level, while turning the option off hangs it under
            // the game root again. The position is passed along so that the window doesn't move.
            move_window(id, -1, 0, win->cur_x, win->cur_y);
            if (win->displayed || win->reinstate)
                show_window(id);
        } else {
            move_window(id, root, 0, win->cur_x, win->cur_y);
            // A window put back under a hidden root must be hidden too, or it would show over
            // another screen.
            if (!get_show_window(root))
                hide_window(id);
        }
    }
}

void change_windowed_chat(int *var, int value)
{
    // The old style is kept because the tabs are converted only when leaving style 1 or 2 for a
    // different one.
    const int old = *var;
    *var = value;
    show_chat_mode_views(value);
    if (value != old && (old == 1 || old == 2))
        convert_tabs(value);
    enable_chat_shown();
}

void limit_win_scale_to_default(float *var)
{
    int index = find_option_by_var(var);
    if (index < 0)
        return;
    option_var &o = *our_vars.list[index];
    // Only lowers: a scale at or below the default is left alone. Clearing saved marks the changed
    // value as not yet written.
    if (o.default_val < *var) {
        *var = o.default_val;
        apply_win_scale(var);
        o.saved = 0;
    }
}
