/*
 * Brings the OpenAL device, its sources and the sound thread up and down, and switches effects and
 * music separately. initial_sound_init runs first, on the main thread, and creates the mutex that
 * sound_list_lock holds around the shared source, stream and object lists. The turn_*_on functions
 * open the device on demand through init_sound; the turn_*_off functions stop one half, or call
 * destroy_sound when the other half is not running. Other threads do not print or shut down by
 * themselves: they leave lines and a give-up request, which sound_main_thread_pass carries out.
 */
#include "sound/sound.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_config.h"
#include "sound/sound_objects.h"
#include "sound/sound_sources.h"
#include "sound/sound_streams.h"
#include "sound/sound_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Option variables; the option table registers them with their defaults.
int sound_on = 1;
int music_on = 1;
int no_sound = 0;
char sound_device[32] = "";
float sound_gain = 1.0f;
float music_gain = 1.0f;
float crowd_gain = 1.0f;
float enviro_gain = 1.0f;
float actor_gain = 1.0f;
float walking_gain = 1.0f;
float gamewin_gain = 1.0f;
float client_gain = 1.0f;
float warnings_gain = 1.0f;

std::atomic<int> sound_inited{0};
// have_sound and have_music tell whether the device can play, sound_on and music_on whether the
// player wants it. Both are needed before anything runs.
std::atomic<int> have_sound{0};
std::atomic<int> have_music{0};
std::atomic<int> must_restart_spell_sounds{0};
int sound_game_window_ready = 0;
int sound_game_minute = 0;

namespace {

constexpr size_t SOUND_DEVICES_SIZE = 1000;
// Bounds the queue in case the main thread does not collect for a while; lines beyond it are
// dropped.
constexpr size_t MAX_PENDING_LINES = 16;

// Null before initial_sound_init and after final_sound_exit; in those phases sound_list_lock does
// nothing.
SDL_mutex *sound_list_mutex = nullptr;
SDL_threadID main_thread_id = 0;
ALCdevice *sound_device_handle = nullptr;
ALCcontext *sound_context = nullptr;
char sound_devices[SOUND_DEVICES_SIZE] = "";

// What the sound thread leaves for the main thread.
std::mutex reports_mutex;
std::vector<std::pair<text_colour, std::string>> pending_lines;
// Holds a sound_give_up value, with 0 as the resting state. There is one slot, so a later request
// replaces an uncollected one.
std::atomic<int> pending_give_up{0};

void print_line(text_colour colour, const char *line)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
}

// An initialisation failure: printed for the player and logged; sound and music stay unavailable.
void init_failed(const char *line)
{
    print_sound_line(c_red1, line);
    log_error(__FILE__, __LINE__, "%s", line);
    have_sound = 0;
    have_music = 0;
}

// The order is OpenAL's: a context must not be current when it is destroyed, and a device closes
// only once its contexts are gone. The null checks allow a call after a half-finished open_device.
void close_device()
{
    alcMakeContextCurrent(nullptr);
    if (sound_context != nullptr)
        alcDestroyContext(sound_context);
    if (sound_device_handle != nullptr)
        alcCloseDevice(sound_device_handle);
    sound_context = nullptr;
    sound_device_handle = nullptr;
}

void list_sound_devices()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        log_warning(__FILE__, __LINE__, "ALC_ENUMERATION_EXT not found. Retrieving list of sound devices may fail.");
    std::string list;
    // The names come as one block of zero-terminated strings closed by an empty one, so each step
    // skips a name and its terminator. "A", "B" and the empty end become "A,B".
    if (const ALCchar *names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER))
        for (const ALCchar *name = names; *name != '\0'; name += std::strlen(name) + 1) {
            if (!list.empty())
                list += ",";
            list += name;
        }
    safe_strncpy(sound_devices, list.c_str(), sizeof(sound_devices));
    log_info(__FILE__, __LINE__, "Sound devices detected: %s\n", sound_devices);
    log_info(__FILE__, __LINE__, "Soundcard device attempted: %s", sound_device);
}

bool open_device()
{
    // An empty sound_device asks for the default device. If a named one fails, the default is
    // tried next; fell_back is worked out before that, so it stays true even when the second
    // attempt succeeds.
    sound_device_handle = alcOpenDevice(sound_device[0] != '\0' ? sound_device : nullptr);
    const bool fell_back = sound_device_handle == nullptr && sound_device[0] != '\0';
    if (fell_back)
        sound_device_handle = alcOpenDevice(nullptr);
    if (sound_device_handle == nullptr) {
        // OpenAL's own error text says nothing true here ("Out of Memory" where there is no device), so
        // the player reads what is so; the log keeps OpenAL's words for whoever looks into it.
        log_error(__FILE__, __LINE__, "alcOpenDevice(): %s: %s", snd_init_error,
                  alcGetString(nullptr, alcGetError(nullptr)));
        print_sound_line(c_red1, snd_no_device_str);
        have_sound = 0;
        have_music = 0;
        return false;
    }
    const char *in_use = alcGetString(sound_device_handle, ALC_DEVICE_SPECIFIER);
    if (fell_back)
        log_error(__FILE__, __LINE__, "Soundcard device specified (%s) failed. Using default device: %s", sound_device,
                  in_use);
    else
        log_info(__FILE__, __LINE__, "Soundcard device in-use: %s", in_use);
    sound_context = alcCreateContext(sound_device_handle, nullptr);
    if (sound_context == nullptr || !alcMakeContextCurrent(sound_context)) {
        char line[256];
        safe_snprintf(line, sizeof(line), "context: %s: %s\n", snd_init_error,
                      alcGetString(sound_device_handle, alcGetError(sound_device_handle)));
        init_failed(line);
        close_device();
        return false;
    }
    return true;
}

void set_up_listener()
{
    // The first three values are the viewing direction, +y, and the last three the up direction,
    // +z.
    const ALfloat orientation[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR)
        log_error(__FILE__, __LINE__, "%s: Error setting up listener - %s\n", snd_init_error, alGetString(error));
}

// As many sources as OpenAL gives, up to 64; false when it gives none, with the line for the player.
bool generate_sources(char *failure, size_t size)
{
    sound_list_lock lock;
    max_sources = ABS_MAX_SOURCES;
    max_streams = MAX_STREAMS;
    used_sources = 0;
    for (sound_source &source : sound_source_data) {
        source.source = 0;
        clear_source(&source);
    }
    // Clears an error left by earlier calls, which would otherwise be taken for a failure of the
    // first source.
    alGetError();
    // Sources are made one by one so that a refusal shows exactly how many there are. A failure at
    // i = 16 leaves 16 sources, numbered 0 to 15, and limits the streams to 4; at i = 17 the
    // stream limit stays at MAX_STREAMS.
    for (int i = 0; i < ABS_MAX_SOURCES; ++i) {
        alGenSources(1, &sound_source_data[i].source);
        const ALenum error = alGetError();
        if (error == AL_NO_ERROR)
            continue;
        sound_source_data[i].source = 0;
        max_sources = i;
        if (i <= 16)
            max_streams = 4;
        if (i == 0) {
            safe_snprintf(failure, size, "alGenSources(): %s: %s - %s\n", snd_init_error, snd_source_error,
                          alGetString(error));
            return false;
        }
        break;
    }
    return true;
}

// Each source is stopped and its buffer detached before it is deleted. This has to come before
// release_all_samples, because OpenAL refuses to delete a buffer that is still attached to a
// source.
void delete_sources()
{
    for (sound_source &source : sound_source_data) {
        if (source.source != 0 && alIsSource(source.source)) {
            alSourceStop(source.source);
            alSourcei(source.source, AL_BUFFER, 0);
            alDeleteSources(1, &source.source);
        }
        source.source = 0;
        clear_source(&source);
    }
    used_sources = 0;
}

// Every source in use that does not belong to a stream goes back to the free part.
void stop_effect_sources()
{
    // The index moves on only past stream sources. After a release it stays, as the loop counts on
    // release_source to lower used_sources and to bring another source into this slot. The caller
    // holds the list lock.
    for (int i = 0; i < used_sources;) {
        if (sound_source_data[i].stage == STAGE_STREAM) {
            ++i;
            continue;
        }
        const int object = sound_source_data[i].object;
        if (object >= 0 && object < MAX_SOUND_OBJECTS)
            sounds_list[object].playing = 0;
        release_source(i);
    }
}

// Gives up only the half that failed while the other still plays; with nothing left to play,
// everything is taken down.
void run_give_up(sound_give_up what)
{
    if (!sound_inited)
        return;
    if (what == sound_give_up::music) {
        if (sound_effects_run())
            turn_music_off();
        else
            destroy_sound();
    } else if (what == sound_give_up::backgrounds) {
        if (music_runs())
            turn_sound_off();
        else
            destroy_sound();
    }
}

} // namespace

// held_ is set only after a successful lock, so the destructor does not unlock what was not
// locked. SDL mutexes are recursive: a thread that already holds the list may take the lock again.
sound_list_lock::sound_list_lock(const char *file, const char *function, int line)
    : file_(file), function_(function), line_(line), held_(false)
{
    if (sound_list_mutex == nullptr)
        return;
    if (SDL_LockMutex(sound_list_mutex) != 0)
        std::fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), file_,
                     function_, line_);
    else
        held_ = true;
}

sound_list_lock::~sound_list_lock()
{
    if (!held_)
        return;
    if (SDL_UnlockMutex(sound_list_mutex) != 0)
        std::fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), file_,
                     function_, line_);
}

bool sound_effects_run() { return have_sound && sound_on; }
bool music_runs() { return have_music && music_on; }

// Until initial_sound_init has recorded the main thread the answer is false, so lines are printed
// directly.
bool off_main_thread() { return main_thread_id != 0 && SDL_ThreadID() != main_thread_id; }

void report_sound_give_up(sound_give_up what) { pending_give_up = static_cast<int>(what); }

void report_sound_line(text_colour colour, const std::string &line)
{
    std::lock_guard<std::mutex> lock(reports_mutex);
    if (pending_lines.size() < MAX_PENDING_LINES)
        pending_lines.emplace_back(colour, line);
}

void print_sound_line(text_colour colour, const char *line)
{
    if (off_main_thread())
        report_sound_line(colour, line);
    else
        print_line(colour, line);
}

// Call it regularly from the main thread. The queue is swapped out under its mutex and printed
// afterwards, so reporting threads do not wait for the printing. Lines come out before the give-up
// runs, and exchange(0) makes each request act once.
void sound_main_thread_pass(int game_minute)
{
    {
        sound_list_lock lock;
        sound_game_minute = game_minute;
    }
    std::vector<std::pair<text_colour, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(reports_mutex);
        lines.swap(pending_lines);
    }
    for (const auto &[colour, line] : lines)
        print_line(colour, line.c_str());
    run_give_up(static_cast<sound_give_up>(pending_give_up.exchange(0)));
}

// A repeated call keeps the mutex but zeroes the source names without deleting them in OpenAL, so
// it belongs to a time when sound is down.
void initial_sound_init()
{
    if (sound_list_mutex == nullptr) {
        sound_list_mutex = SDL_CreateMutex();
        if (sound_list_mutex == nullptr) {
            std::fprintf(stderr, "Fatal error, unable to create sound list mutex: %s\n", SDL_GetError());
            SDL_Quit();
            std::exit(1);
        }
    }
    main_thread_id = SDL_ThreadID();
    for (sound_source &source : sound_source_data) {
        source.source = 0;
        clear_source(&source);
    }
    for (sound_sample &sample : sound_sample_data)
        sample = {};
    used_sources = 0;
    clear_streams();
    clear_sound_objects();
    clear_sound_data();
    clear_sound_objects();
    snd_cur_map = -1;
    next_cookie = 1;
}

// Does nothing when sound is already up, disabled, or when both options are off. Every failure
// returns with sound_inited still 0, so the next turn_sound_on or turn_music_on tries again.
void init_sound()
{
    if (sound_inited || no_sound || (!sound_on && !music_on))
        return;
    list_sound_devices();
    if (!open_device())
        return;
    set_up_listener();
    char failure[256];
    if (!generate_sources(failure, sizeof(failure))) {
        init_failed(failure);
        close_device();
        return;
    }
    have_sound = 1;
    have_music = 1;
    // The configuration outlives destroy_sound, so it is loaded only when no types are known.
    if (num_types == 0)
        load_sound_config_data("sound/sound_config.xml");
    start_sound_thread();
    sound_inited = 1;
    // The alGetError call runs whatever the log level is, so leftover errors are cleared here too.
    if (const ALenum error = alGetError(); error != AL_NO_ERROR && get_log_level() >= 4)
        log_debug_verbose(__FILE__, __LINE__, "%s: %s", snd_init_error, alGetString(error));
}

void turn_sound_on()
{
    if (!sound_game_window_ready)
        return;
    if (!sound_inited)
        init_sound();
    if (!have_sound)
        return;
    {
        sound_list_lock lock;
        sound_on = 1;
        for (int i = 0; i < used_sources; ++i) {
            ALint state = 0;
            alGetSourcei(sound_source_data[i].source, AL_SOURCE_STATE, &state);
            // Only paused sources are resumed; stopped ones are left alone.
            if (state == AL_PAUSED)
                alSourcePlay(sound_source_data[i].source);
        }
        start_sound_thread();
    }
    alGetError();
    must_restart_spell_sounds = 1;
}

// With no music running there is nothing to keep, so the whole system goes down and sound_on is
// left as the caller set it. That call happens before the list lock is taken, since destroy_sound
// waits for the sound thread.
void turn_sound_off()
{
    if (!sound_inited)
        return;
    if (!music_runs()) {
        destroy_sound();
        return;
    }
    sound_list_lock lock;
    sound_on = 0;
    stop_effect_sources();
    destroy_non_music_streams();
    alGetError();
}

void turn_music_on()
{
    if (!sound_game_window_ready)
        return;
    {
        sound_list_lock lock;
        // Set before init_sound, which refuses to start while both options are off.
        music_on = 1;
    }
    if (!sound_inited)
        init_sound();
    if (!have_music)
        return;
    start_sound_thread();
    get_map_playlist();
}

void turn_music_off()
{
    if (!sound_inited)
        return;
    if (!sound_effects_run()) {
        destroy_sound();
        return;
    }
    if (!have_music)
        return;
    sound_list_lock lock;
    music_on = 0;
    if (music_stream != nullptr)
        destroy_stream(music_stream);
}

// The option is flipped before the switch functions run because they read it: when var is
// sound_on, init_sound would otherwise still see sound as unwanted. Without an initialised system,
// switching off only changes the option.
void toggle_sounds(int *var)
{
    if (var == nullptr)
        return;
    {
        sound_list_lock lock;
        *var = !*var;
    }
    if (*var)
        turn_sound_on();
    else if (sound_inited)
        turn_sound_off();
}

void toggle_music(int *var)
{
    if (var == nullptr)
        return;
    {
        sound_list_lock lock;
        *var = !*var;
    }
    if (*var)
        turn_music_on();
    else if (sound_inited)
        turn_music_off();
}

// Here a set value means disabled. The flip comes first because init_sound refuses to run while
// no_sound is set and destroy_sound passes it to reset_sound_objects. Disabling also drops the
// configuration; enabling brings back only the halves whose options are on.
void disable_sound(int *var)
{
    if (var == nullptr)
        return;
    {
        sound_list_lock lock;
        *var = !*var;
    }
    if (*var) {
        if (sound_inited)
            destroy_sound();
        clear_sound_data();
        have_sound_config = 0;
        return;
    }
    if (sound_on)
        turn_sound_on();
    if (music_on && sound_game_window_ready)
        turn_music_on();
}

void destroy_sound()
{
    if (!sound_inited)
        return;
    if (on_sound_thread()) {
        // Taking sound down waits for the sound thread, so the main thread does it.
        report_sound_give_up(sound_give_up::backgrounds);
        return;
    }
    // The flags go down first, so the checks on them already report no sound while the rest is
    // being dismantled.
    have_music = 0;
    have_sound = 0;
    sound_inited = 0;
    // The thread is stopped before the list lock is taken: waiting for it while holding the lock
    // would hang if the thread were itself waiting for that lock.
    stop_sound_thread();
    {
        sound_list_lock lock;
        destroy_all_streams();
        delete_sources();
        release_all_samples();
        reset_sound_objects(no_sound != 0);
    }
    close_device();
}

// A value out of range becomes 0 and is not limited to the nearest end: 1.5 gives silence, not 1.
// The margin above 1 accepts small rounding errors, and NaN fails both comparisons and also gives
// 0.
void set_sound_volume(float *var, float value)
{
    if (var == nullptr)
        return;
    sound_list_lock lock;
    *var = value >= 0.0f && value <= 1.00001f ? value : 0.0f;
}

// Belongs after destroy_sound, when no other thread can hold or wait for the mutex. Clearing the
// pointer turns later locks into no-ops and lets initial_sound_init create a new one.
void final_sound_exit()
{
    if (sound_list_mutex != nullptr)
        SDL_DestroyMutex(sound_list_mutex);
    sound_list_mutex = nullptr;
}
