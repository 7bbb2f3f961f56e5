// The active spells drawn over the game window: one icon per slot in a row above the HUD's bottom strip,
// with the part of its duration still to run shaded, and the poison count over the poison icon.
#include "character/spell_icons.h"

#include <GL/gl.h>

#include <cstdio>

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/active_spells.h"
#include "items/items.h"
#include "render/textures.h"
#include "session/game_clock.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

// No texture until load_spell_icons runs; until then draw_spell_icon draws nothing. The sizes are
// those of scale 1 and are replaced by draw_spell_icon_strings.
spell_icons_state spell_icons = {TEXTURE_HANDLE_NONE, 32, 64};

void load_spell_icons()
{
    spell_icons.sigils_text = load_texture_cached("textures/sigils.dds", TEXTURE_KIND_UI);
}

// Draws one of 64 cells, 8 to a row, each an eighth of the sheet wide and high. Icon 42 is column
// 2, row 5, so its corner is at (0.25, 0.625). Other indices are ignored. Blending is left to the
// caller, while alpha_test drops nearly transparent pixels for callers that do not blend.
void draw_spell_icon(int icon, int x, int y, int size, int alpha_test, int grey)
{
    if (spell_icons.sigils_text == TEXTURE_HANDLE_NONE || icon < 0 || icon >= 64)
        return;
    const float u0 = float(icon % 8) / 8.0f, v0 = float(icon / 8) / 8.0f;
    const float u1 = u0 + 1.0f / 8.0f, v1 = v0 + 1.0f / 8.0f;
    glEnable(GL_TEXTURE_2D);
    bind_texture(spell_icons.sigils_text);
    if (alpha_test) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.05f);
    }
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2i(x, y);
    glTexCoord2f(u0, v1);
    glVertex2i(x, y + size);
    glTexCoord2f(u1, v1);
    glVertex2i(x + size, y + size);
    glTexCoord2f(u1, v0);
    glVertex2i(x + size, y);
    glEnd();
    if (alpha_test)
        glDisable(GL_ALPHA_TEST);
    if (grey)
        gray_out(x, y, size);
}

// The extra pixel is the gap between icons: at size 32, slot 3 starts at x = 99.
int active_spell_icon_x(int slot) { return slot * (spell_icons.size + 1); }
int active_spell_icons_y(int window_height) { return window_height - layout.HUD_MARGIN_Y - spell_icons.offset; }

namespace {

// A change of our actor's type (a transformation) may change every buff's time: all are asked again.
void ask_again_after_a_change_of_type()
{
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    if (token == nullptr)
        return;
    const int type = me != nullptr ? me->actor_type : -1;
    // The lock is held just long enough to read the type and is released before any request goes
    // out.
    release_locked_actors_list(token);
    if (type == active_spells.last_actor_type)
        return;
    // The first type seen is merely recorded, since -1 means there is nothing to compare it with.
    if (active_spells.last_actor_type != -1)
        for (const active_spell &s : active_spells.slots)
            if (s.spell >= 0)
                request_buff_durations(buff_bit_of_spell(s.spell));
    active_spells.last_actor_type = type;
}

void draw_duration_bar(const active_spell &s, int x, int y, int size)
{
    // A negative share means there is no bar to draw.
    const float left = active_spell_left(s, diff_game_time_sec(s.cast_time));
    if (left < 0.0f)
        return;
    // The bar shrinks towards the bottom: with size 32 and a quarter left, it starts 24 pixels
    // down and covers the lowest 8.
    const int top = y + int(float(size) * (1.0f - left));
    glDisable(GL_TEXTURE_2D);
    qdglColourN("buff.duration.background");
    glBegin(GL_QUADS);
    glVertex2i(x, top);
    glVertex2i(x + size, top);
    glVertex2i(x + size, y + size);
    glVertex2i(x, y + size);
    glEnd();
    // White and texturing are restored because the icon is drawn straight after, over the bar.
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

} // namespace

void display_spells_we_have(const window_info *win)
{
    if (win == nullptr)
        return;
    ask_again_after_a_change_of_type();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int y = active_spell_icons_y(win->len_y), size = spell_icons.size;
    for (int i = 0; i < NUM_ACTIVE_SPELLS; ++i) {
        const active_spell &s = active_spells.slots[i];
        if (s.spell < 0)
            continue;
        const int x = active_spell_icon_x(i);
        draw_duration_bar(s, x, y, size);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Spells occupy the sheet from cell 32 on, so spell 10 is cell 42.
        draw_spell_icon(s.spell + 32, x, y, size, 0, 0);
    }
    glDisable(GL_BLEND);
}

void draw_spell_icon_strings(const window_info *win, int show_poison_count)
{
    if (win == nullptr)
        return;
    const float scale = win->current_scale;
    // The sizes are updated before the early return below, so the icons follow the window's scale
    // even without poison.
    spell_icons.size = int(32.0f * scale + 0.5f);
    spell_icons.offset = int(64.0f * scale + 0.5f);
    const int step = int(33.0f * scale + 0.5f);
    if (active_spells.poison_drop_counter <= 0 || !show_poison_count)
        return;
    char count[16];
    const int n = std::snprintf(count, sizeof count, "%d", active_spells.poison_drop_counter);
    const int y = active_spell_icons_y(win->len_y) - win->default_font_len_y;
    for (int i = 0; i < NUM_ACTIVE_SPELLS; ++i)
        if (active_spells.slots[i].spell == POISON_SPELL) {
            // Centres the count on the slot's icon. At scale 1, slot 2, two digits 8 pixels wide:
            // 16 + 66 - 8 = 74.
            const int x = step / 2 + i * step - n * win->small_font_max_len_x / 2;
            glColor3f(1.0f, 1.0f, 1.0f);
            draw_text(x, y, reinterpret_cast<const unsigned char *>(count), size_t(n), win->font_category,
                      TDO_ZOOM, win->current_scale_small, TDO_SHADOW, 1, TDO_END);
        }
}
