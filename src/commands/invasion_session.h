// commands/invasion_session.h: what every run of an invasion command goes through (safe mode, the maps the
// player confirmed, the running total of monsters) and the question that confirms a map. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct window_info;
namespace quenvar_dovri {
class TextPopup;
}

// What the tool reads the time from, hands live commands to and plays its sounds through; the client's are
// SDL's tick counter, the console's parse_input and the sound by its type name. Tests put recorders here.
struct invasion_services {
    uint32_t (*get_ticks)();
    void (*run_text)(char *text, int len);
    void (*play_sound)(const char *sound_type_name);
};
extern invasion_services invasion_io;

namespace invasion_window {

class Session_State {
public:
    Session_State();
    ~Session_State();
    Session_State(const Session_State &) = delete;
    Session_State &operator=(const Session_State &) = delete;

    // True when a command may run on the map now; otherwise asks the player and answers false.
    bool map_confirmed(unsigned int map_id);
    void set_title() const;
    void create_cm();
    int cm_handler(window_info *win, int widget, int mx, int my, int option);
    void load_state(const char *section);
    void save_state(const char *section) const;
    void reset();   // "Reset Session": the total, the confirmed maps and the question go

    uint32_t total = 0;
    unsigned int pending_map = 0;
    int safe_mode = 1;
    bool enabled = false;
    int map_confirmation = 1;
    std::vector<unsigned int> confirmed_maps;
    std::unique_ptr<quenvar_dovri::TextPopup> question;
};

extern Session_State sess_state;

int title_cm_handler(window_info *win, int widget, int mx, int my, int option);

} // namespace invasion_window
