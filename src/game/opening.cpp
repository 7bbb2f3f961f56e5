#include "game/opening.h"

#include "session/login.h"
#include "ui/qdwindows.h"

// TODO(game): the opening screen and the language selection window. Until the opening window waits for a
// key, start-up moves on to the login window as soon as the connection has been started.

int opening_root_win = -1;
int have_saved_langsel = 0;

int create_opening_root_window(int, int) { return opening_root_win; }
void display_langsel_win() {}

void switch_to_login()
{
    show_window(login_root_win);
    if (opening_root_win >= 0)
        destroy_window(opening_root_win);
    opening_root_win = -1;
}
