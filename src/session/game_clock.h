// session/game_clock.h: the game's time of day as the server announces it (a game day has 360 minutes of 60
// seconds; the main loop counts the seconds between two NEW_MINUTE messages), the cached game date and the
// client's version text. The minute and second themselves are in core/loop_state.h, where the renderer
// reads them.
#pragma once
#include "core/signal.h"

#include <cstdint>

constexpr int GAME_MINUTES_A_DAY = 360;
constexpr int GAME_SECONDS_A_DAY = GAME_MINUTES_A_DAY * 60;
constexpr int CLIENT_VERSION_MAJOR = 1, CLIENT_VERSION_MINOR = 9, CLIENT_VERSION_RELEASE = 7;

extern int real_game_second_valid;   // 1 once the server has set the second
extern int last_real_game_minute;    // the minute of the previous NEW_MINUTE, -1 before the first
extern int need_new_date;            // a new day began since the date was fetched
extern int requested_date;           // a GET_DATE is outstanding
extern char the_date[20];            // "<unset>" until the server's date text arrives

// The minute step of NEW_MINUTE with the message's signed value: the second starts again at 0, the minute
// is the value wrapped into 0..359, a lower minute than the last one asks for a new date; then the sky,
// the lights and game_minute_passed's listeners hear of it.
void new_minute_from_server(int16_t minute);
// Told after each minute step (the console's hourly chat-log stamp and game-time warnings listen).
extern quenvar_dovri::event_signal<> game_minute_passed;

int get_game_time_sec();                        // seconds since the start of the game day
unsigned diff_game_time_sec(unsigned then);     // seconds from `then` to now, across midnight
int is_real_game_second_valid();
void set_real_game_second_valid();

// The cached date, or none while a new one is awaited; `callback` (when given) hears the date now, or
// when it arrives (the last caller wins). The first call after a day change sends GET_DATE.
const char *get_date(void (*callback)(const char *date));
// Stores a date text from the server; 1 when it had been awaited because of a day change, else 0.
int set_date(const char *text);

// The version text: the product name, the word Version, 1.9.7 and the build date; at most size - 1 chars.
void get_version_string(char *buffer, int size);
