#include "game/gamewin.h"

#include <cstring>

// TODO(game): the game window, its 3D view and its mouse and key handling.

int game_root_win = -1;
int have_mouse = 0;

int create_game_root_window(int, int) { return game_root_win; }
void resize_all_root_windows(int, int, int, int) {}
void destroy_all_root_windows() {}
// TODO(game): the toggle of the hideable managed windows; until then nothing is hidden.
void hide_all_windows() {}
void Enter2DMode() {}
void Leave2DMode() {}
void draw_special_cursors() {}

int string_input(char *text, size_t maxlen, char ch)
{
    if (text == nullptr || maxlen == 0)
        return 0;
    size_t len = strnlen(text, maxlen - 1);
    text[len] = '\0';
    if (ch == '\b') {
        if (len > 0)
            text[len - 1] = '\0';
        return 1;
    }
    if (static_cast<unsigned char>(ch) >= 32 && ch != 127 && len + 1 < maxlen) {
        text[len] = ch;
        text[len + 1] = '\0';
        return 1;
    }
    return 0;
}

// TODO(game): the ranging lock does not exist yet, so there is nothing to turn off.
void check_to_auto_disable_ranging_lock() {}

// Option variables; registration sets them to their defaults again.
int mouse_limit = 15;
int sit_lock = 0;
int include_use_cursor_on_animals = 0;
int achievements_ctrl_click = 0;
int target_close_clicked_creature = 1;
int move_to_attacked_far_away_creature = 1;
int auto_disable_ranging_lock = 1;
int cm_banner_disabled = 0;
int show_fps = 1;
int ati_click_workaround = 0;
int use_old_clicker = 0;

void hide_all_root_windows() {}   // TODO(game): the root-window set
