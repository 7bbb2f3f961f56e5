#include "commands/invasion.h"

#include "chat/console.h"
#include "options/json_io.h"

#include <climits>
#include <cmath>
#include <optional>

// TODO(commands): the invasion tool, its command lists and playback. Until then the window's settings in
// the client state are kept as they were read and written back unchanged, so that they outlive this
// client.

namespace {

const char *const section = "invasion_window";

struct kept_settings {
    std::optional<float> scale, num_lines;
    std::optional<int> char_width, delay_seconds, safe_mode, map_confirmation;
};
kept_settings kept;

std::optional<float> read_float(const char *key)
{
    const float value = json_cstate_get_float(section, key, NAN);
    return std::isnan(value) ? std::nullopt : std::optional<float>(value);
}

std::optional<int> read_int(const char *key)
{
    const int value = json_cstate_get_int(section, key, INT_MIN);
    return value == INT_MIN ? std::nullopt : std::optional<int>(value);
}

void write_float(const char *key, const std::optional<float> &value)
{
    if (value)
        json_cstate_set_float(section, key, *value);
}

void write_int(const char *key, const std::optional<int> &value)
{
    if (value)
        json_cstate_set_int(section, key, *value);
}

} // namespace

void load_invasion_window()
{
    kept.scale = read_float("scale");
    kept.num_lines = read_float("num_lines");
    kept.char_width = read_int("char_width");
    kept.delay_seconds = read_int("delay_seconds");
    kept.safe_mode = read_int("safe_mode");
    kept.map_confirmation = read_int("map_confirmation");
}

void save_invasion_window()
{
    write_float("scale", kept.scale);
    write_float("num_lines", kept.num_lines);
    write_int("char_width", kept.char_width);
    write_int("delay_seconds", kept.delay_seconds);
    write_int("safe_mode", kept.safe_mode);
    write_int("map_confirmation", kept.map_confirmation);
}

void destroy_invasion_window() {}
void update_play_invasion_window() {}

void enable_invasion_window() {}

// TODO(commands): the invasion window opens, and its sequence stops, once the server enabled the tool
// (enable_invasion_window sets invasion_window_enabled); until then the lines go to the server as typed.
int command_invasion_window(char *, int) { return 0; }
int command_stop_invasion_sequence(char *, int) { return 0; }

void init_invasion()
{
    add_command("invasion_win", command_invasion_window);
    add_command("iwin", command_invasion_window);
    add_command("stop_invasion_seq", command_stop_invasion_sequence);
    add_command("istop", command_stop_invasion_sequence);
}
