#include "session/game_clock.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/lights.h"

int real_game_second_valid = 0;
int last_real_game_minute = -1;
int need_new_date = 0;
int requested_date = 0;
char the_date[20] = "<unset>";
quenvar_dovri::event_signal<> game_minute_passed;

namespace {

void (*who_to_tell_callback)(const char *date) = nullptr;

} // namespace

// A negative minute from the server is wrapped like any other: kept negative it would index the sky's and
// the lights' tables of the day before their start.
void new_minute_from_server(int16_t minute)
{
    real_game_second = 0;
    real_game_second_valid = 1;
    next_second_time = cur_time + 1000;
    real_game_minute = ((minute % GAME_MINUTES_A_DAY) + GAME_MINUTES_A_DAY) % GAME_MINUTES_A_DAY;
    if (real_game_minute < last_real_game_minute)
        need_new_date = 1;
    last_real_game_minute = real_game_minute;
    log_info(__FILE__, __LINE__, "Game time %d:%02d", real_game_minute / 60, real_game_minute % 60);
    new_minute();
    game_minute_passed.emit();
}

int get_game_time_sec() { return real_game_minute * 60 + real_game_second; }

unsigned diff_game_time_sec(unsigned then)
{
    const unsigned now = static_cast<unsigned>(get_game_time_sec());
    return now >= then ? now - then : now + GAME_SECONDS_A_DAY - then;
}

int is_real_game_second_valid() { return real_game_second_valid; }

void set_real_game_second_valid() { real_game_second_valid = 1; }

const char *get_date(void (*callback)(const char *date))
{
    if (!need_new_date) {
        if (callback != nullptr)
            callback(the_date);
        return the_date;
    }
    if (callback != nullptr)
        who_to_tell_callback = callback;
    if (!requested_date) {
        const unsigned char message[1] = {client_msg::GET_DATE};
        my_tcp_send(message, 1);
        requested_date = 1;
    }
    return nullptr;
}

int set_date(const char *text)
{
    safe_strncpy(the_date, text != nullptr ? text : "", sizeof the_date);
    if (who_to_tell_callback != nullptr) {
        void (*tell)(const char *) = who_to_tell_callback;
        who_to_tell_callback = nullptr;
        tell(the_date);
    }
    if (need_new_date) {
        requested_date = 0;
        need_new_date = 0;
        return 1;
    }
    return 0;
}

void get_version_string(char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    char suffix[100];
    safe_snprintf(suffix, sizeof suffix, " %s", "(" __DATE__ ")");
    safe_snprintf(buffer, static_cast<size_t>(size), game_version_str, CLIENT_VERSION_MAJOR, CLIENT_VERSION_MINOR,
                  CLIENT_VERSION_RELEASE, suffix);
}
