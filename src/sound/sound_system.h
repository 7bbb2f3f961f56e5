// sound/sound_system.h: the state the parts of the sound system share: whether OpenAL is up, the sound
// list's lock, and the reports the sound thread leaves for the main thread.
#pragma once
#include <atomic>
#include <string>

#include "core/print_sink.h"

extern std::atomic<int> sound_inited;   // the OpenAL device, context and sources exist
extern std::atomic<int> have_sound;     // sound effects can be played
extern std::atomic<int> have_music;     // music can be played
extern std::atomic<int> must_restart_spell_sounds;
extern int sound_game_window_ready;
extern int sound_game_minute;   // the game clock's minute of the day as the main thread last handed it

// Holds the sound list's lock, which the thread holding it may take again. A failed lock or unlock is
// printed to the standard error stream and the work goes on.
class sound_list_lock {
public:
    explicit sound_list_lock(const char *file = __builtin_FILE(), const char *function = __builtin_FUNCTION(),
                             int line = __builtin_LINE());
    ~sound_list_lock();
    sound_list_lock(const sound_list_lock &) = delete;
    sound_list_lock &operator=(const sound_list_lock &) = delete;

private:
    const char *file_;
    const char *function_;
    int line_;
    bool held_;
};

// Sound effects (or music) are available and switched on; read under the lock.
bool sound_effects_run();
bool music_runs();

// What the sound thread's give-up asks the main thread to switch off.
enum class sound_give_up : int { none = 0, music = 1, backgrounds = 2 };
void report_sound_give_up(sound_give_up what);
// A line for the player from a thread other than the main one, printed by sound_main_thread_pass.
void report_sound_line(text_colour colour, const std::string &line);
// A line for the player: printed now on the main thread, else left for it.
void print_sound_line(text_colour colour, const char *line);
bool off_main_thread();
bool on_sound_thread();   // the caller is "SoundThread" itself
