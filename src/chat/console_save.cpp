// The console's recurring duties: the automatic save every 90 minutes of play, and once a game minute the
// chat log's hourly stamp and the player's warnings before the next hour, sunrise, sunset or day.
#include "chat/console.h"
#include "chat/console_commands.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "options/character_options.h"
#include "options/translate.h"
#include "net/connection.h"

namespace {

constexpr time_t AUTO_SAVE_SECONDS = 90 * 60;
constexpr int GAME_HOUR = 60;
constexpr int GAME_DAY = 360;
constexpr int SUNRISE = 30;
constexpr int SUNSET = 210;

time_t system_time() { return time(nullptr); }

// cut is the most characters shown: 74 gives a size of 75, which leaves one byte for the
// terminator, and a large cut is held to the 128 bytes of line.
void warn(const char *format, int minutes, size_t cut)
{
    char line[128];
    safe_snprintf(line, cut + 1 < sizeof line ? cut + 1 : sizeof line, format, minutes);
    put_colored_text_in_buffer(c_purple1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
}

} // namespace

time_t (*console_calendar_time)() = system_time;

void auto_save_local_and_server(int fighting)
{
    const time_t now = console_calendar_time();
    // A save held back by a fight or a lost connection leaves last_save_time alone, so it happens
    // on the first call after the obstacle is gone.
    if (now < last_save_time + AUTO_SAVE_SECONDS || is_disconnected() || fighting)
        return;
    last_save_time = now;
    save_local_data();
    put_colored_text_in_buffer(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(full_save_str), -1);
    send_input_text_line("#save", 5);
}

void new_minute_console()
{
    const int m = real_game_minute;
    if (m % GAME_HOUR == 0)
        timestamp_chat_log();
    // Negative settings turn a warning off. The tests are for equality, so a minute without a call
    // loses its warning.
    if (time_warn_h >= 0 && (m + time_warn_h) % GAME_HOUR == 0)
        warn(time_warn_hour_str, time_warn_h, 74);
    if (time_warn_s >= 0) {
        // The lead is added to the clock and wrapped: at minute 350 a lead of 40 gives 390 % 360 =
        // 30, the next day's sunrise.
        const int d = (m + time_warn_s) % GAME_DAY;
        if (d == SUNRISE)
            warn(time_warn_sunrise_str, time_warn_s, 99);
        else if (d == SUNSET)
            warn(time_warn_sunset_str, time_warn_s, 99);
    }
    if (time_warn_d >= 0 && (m + time_warn_d) % GAME_DAY == 0)
        warn(time_warn_day_str, time_warn_d, 74);
}
