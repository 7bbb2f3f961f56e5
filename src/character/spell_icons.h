// character/spell_icons.h: the sigils sheet's icons, and the active spells drawn over the game window.
#pragma once
#include "render/textures.h"

struct window_info;

struct spell_icons_state {
    texture_handle sigils_text;   // "textures/sigils.dds": 8 x 8 cells, sigils 0-31, spells from 32
    int size;                     // of an active spell's icon, 32 at scale 1
    int offset;                   // of their row above the HUD's bottom margin, 64 at scale 1
};
extern spell_icons_state spell_icons;

void load_spell_icons();
// Cell `icon` of the sigils sheet at (x, y), size pixels square; darkened when `grey`.
void draw_spell_icon(int icon, int x, int y, int size, int alpha_test, int grey);
int active_spell_icon_x(int slot);
int active_spell_icons_y(int window_height);
// Each frame, over the game window: the icons with their duration bars; the poison count and the sizes.
void display_spells_we_have(const window_info *win);
void draw_spell_icon_strings(const window_info *win, int show_poison_count);
