// character/spell_windows.h: the three spell windows that share managed window "spell": the sigils window
// (sigils into a cast row), the spells window (the spells of "spells.xml" by group, with the chosen
// spell's sigils, reagents and mana) and the mini spells window (a compact grid), and the switcher
// between them.
#pragma once
#include <cstdint>

struct window_info;

struct spell_windows_state {
    int sigils_win = -1, spell_win = -1, spell_mini_win = -1;
    int last_win = -1;                 // the window shown before the current one
    int on_spell = -1;                 // the spell under the mouse; -2 the mini window's current-spell cell
    char spell_help[256] = {};         // of the chosen or hovered spell
    int show_last_spell_help = 0;      // one frame: the prepared spell's name beside its icon
    int sigil_border = 0, sigil_grid_size = 0, spell_icon_x = 0, spell_icon_y = 0;
    int spell_border = 0, spell_grid_size = 0, spell_text_y = 0, spell_engred_y = 0;
    int spell_mini_border = 0, spell_mini_grid_size = 0, spell_mini_rows = 0;
    uint32_t sigils_cast_button = 0, sigils_clear_button = 0, spells_cast_button = 0;
    int last_clicked_cell = -1;        // the cell of the last spell click, to tell a double click
    uint32_t last_click_time = 0;
    bool reagents_checked = false;
};
extern spell_windows_state spell_windows;

// Opens the spell window in use (making the three on first use): managed window "spell"'s opener.
void display_sigils_menu();
int spell_clear_handler();   // empties the cast row and the text, forgets the chosen spell; 1
// The help text of a spell of the list, into spell_help; a negative index empties it.
void set_spell_help_text(int spell);
// True while the spells window is shown: the server's spell texts then go to it alone.
bool spell_text_window_shown();

// The rows a group of `count` spells takes, seven to a row.
int spell_group_rows(int count);
// Places the groups' grids in the spells window (border b, cell g, line height); the y of the text below.
int layout_spell_groups(int b, int g, int line);
int mini_spell_rows();
// The spell drawn at column `col` (0-6) and row `row` of the mini window's grid, -1 for an empty cell.
int mini_spell_at(int col, int row);
// The first reason a spell cannot be cast, "" when it can.
const char *uncastable_reason(int uncastable);
// A click on a spell of the list at a cell (group and position, or the mini grid's position) at time now:
// chooses it, and casts it when the same cell was clicked less than 400 ms before.
void click_spell(int spell, int cell, uint32_t now);

// The handlers, which the tests drive.
int click_sigils_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_sigils_handler(window_info *win, int mx, int my);
int click_spells_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_spells_handler(window_info *win, int mx, int my);
int click_spells_mini_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_spells_mini_handler(window_info *win, int mx, int my);
