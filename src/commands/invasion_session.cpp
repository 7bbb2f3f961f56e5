/*
 * Decides whether an invasion command may run and carries it out. Command::execute() first asks
 * sess_state about the map, then adds to the running total, and either prints the text in safe
 * mode or hands it to invasion_io. The same shared state fills the extra lines of the window's
 * title menu, sets the title and is stored in the client state between runs.
 */
#include "commands/invasion_session.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "chat/chat.h"
#include "commands/invasion_commands.h"
#include "commands/invasion_window.h"
#include "core/asc.h"
#include "options/json_io.h"
#include "render/gl_init.h"
#include "ui/context_menu.h"
#include "ui/qdwindows.h"
#include "ui/textpopup.h"
#include "ui/ui_hooks.h"

invasion_services invasion_io = {SDL_GetTicks, parse_input, play_ui_sound};

namespace invasion_window {

Session_State sess_state;

namespace {
constexpr int first_session_line = 6;
enum session_line : int { LINE_SAFE_MODE = 7, LINE_MAP_CONFIRMATION = 8, LINE_RESET = 9 };
} // namespace

// Defined here, where TextPopup is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Session_State::Session_State() = default;
Session_State::~Session_State() = default;

// False means nothing ran and the total is unchanged. Safe mode counts as a run, so its monsters
// are added to the total as well.
bool Command::execute() const
{
    if (!valid || !sess_state.map_confirmed(map_id))
        return false;
    sess_state.total += count;
    if (sess_state.safe_mode) {
        console_info("Invasion safe mode: " + text);
        return true;
    }
    // run_text takes a writable buffer, so it gets a copy; the length passed leaves out the
    // terminating zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    invasion_io.run_text(buffer.data(), static_cast<int>(text.size()));
    return true;
}

bool Session_State::map_confirmed(unsigned int map_id)
{
    if (!map_confirmation)
        return true;
    if (std::find(confirmed_maps.begin(), confirmed_maps.end(), map_id) != confirmed_maps.end())
        return true;
    // Each new question replaces the one before it, so the map added by "Yes" is the one named in
    // the text on screen.
    pending_map = map_id;
    const std::string text = "Add map #" + std::to_string(map_id) + " to those enabled for invasions?";
    question.reset();
    try {
        question = std::make_unique<quenvar_dovri::TextPopup>("Add Map", text);
    } catch (const std::exception &) {
        return false;   // no room for another window: the command simply does not run
    }
    quenvar_dovri::TextPopup *popup = question.get();
    // Answering "Yes" only records the map; the refused command has to be executed again. The
    // buttons hide the popup and leave it owned by question, so it is not destroyed while its own
    // handler runs.
    popup->add_button("Yes", [this, popup] {
        confirmed_maps.push_back(pending_map);
        popup->hide();
        return true;
    });
    popup->add_button("No", [popup] {
        popup->hide();
        return true;
    });
    const window_info *tool = window_from_id(container.window_id());
    const window_info *asked = window_from_id(popup->window_id());
    if (tool != nullptr && asked != nullptr) {
        const int x = tool->cur_x + (tool->len_x - asked->len_x) / 2;
        // Placed below the tool, or above its title bar when the bottom edge would be passed.
        int y = tool->cur_y + tool->len_y + 10;
        if (y + asked->len_y + 10 > window_height)
            y = tool->cur_y - tool->title_height - 10 - asked->len_y;
        move_window(popup->window_id(), -1, 0, x, y);
    }
    return false;
}

void Session_State::set_title() const
{
    window_info *win = window_from_id(container.window_id());
    if (win == nullptr)
        return;
    const std::string title = std::string("Invasion - ") + (safe_mode ? "Safe Mode" : "Live");
    safe_strncpy(win->window_name, title.c_str(), sizeof win->window_name);
}

void Session_State::create_cm()
{
    window_info *win = window_from_id(container.window_id());
    if (win == nullptr || !cm_valid(win->cm_id))
        return;
    cm_add(win->cm_id, "--\nEnable Safe Mode\nEnable Map Confirmation\nReset Session\n", title_cm_handler);
    // The menu line is tied to the int itself, which is why cm_handler() only has to refresh the
    // title.
    cm_bool_line(win->cm_id, LINE_SAFE_MODE, &safe_mode, nullptr);
    cm_bool_line(win->cm_id, LINE_MAP_CONFIRMATION, &map_confirmation, nullptr);
}

void Session_State::reset()
{
    total = 0;
    confirmed_maps.clear();
    question.reset();
}

int Session_State::cm_handler(window_info *win, int widget, int mx, int my, int option)
{
    if (option < first_session_line)
        return cm_title_handler(win, widget, mx, my, option);
    if (option == LINE_SAFE_MODE)
        set_title();
    else if (option == LINE_RESET)
        reset();
    return 1;
}

void Session_State::load_state(const char *section)
{
    // With nothing stored, both protections are on.
    safe_mode = json_cstate_get_int(section, "safe_mode", 1);
    map_confirmation = json_cstate_get_int(section, "map_confirmation", 1);
}

void Session_State::save_state(const char *section) const
{
    json_cstate_set_int(section, "safe_mode", safe_mode);
    json_cstate_set_int(section, "map_confirmation", map_confirmation);
}

int title_cm_handler(window_info *win, int widget, int mx, int my, int option)
{
    return sess_state.cm_handler(win, widget, mx, my, option);
}

} // namespace invasion_window
