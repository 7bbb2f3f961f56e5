/*
 * Registers the console commands of the invasion window and forwards them, with the load, save,
 * play and destroy calls, to one shared container. Until enable_invasion_window has run, the
 * command handlers return 0 and display_invasion_win does nothing.
 */
#include "commands/invasion.h"

#include "chat/console.h"
#include "commands/invasion_session.h"
#include "commands/invasion_window.h"

using invasion_window::container;
using invasion_window::sess_state;

void enable_invasion_window()
{
    sess_state.enabled = true;
    invasion_window_enabled = 1;   // the console lists the tool's commands from now on
}

int command_invasion_window(char *, int)
{
    if (!sess_state.enabled)
        return 0;
    container.init();
    return 1;
}

void display_invasion_win()
{
    if (sess_state.enabled)
        container.init();
}

int stop_invasion_sequence(char *, int)
{
    if (!sess_state.enabled)
        return 0;
    container.stop_play();
    return 1;
}

// These four go straight to the container without testing the enabled switch.
void load_invasion_window() { container.load_win_state(); }
void save_invasion_window() { container.save_win_state(); }
void destroy_invasion_window() { container.destroy(); }
void update_play_invasion_window() { container.update_play(); }

void init_invasion()
{
    // The names are registered whether or not the tool is enabled; each handler tests the switch
    // when called.
    add_command("invasion_win", command_invasion_window);
    add_command("iwin", command_invasion_window);
    add_command("stop_invasion_seq", stop_invasion_sequence);
    add_command("istop", stop_invasion_sequence);
}
