/*
 * Keeps a fixed table of requested sounds, known to callers by cookie, apart from the OpenAL
 * sources that make them audible. An object can live without a source until update_sound starts
 * it, drops it or finds it finished. update_sound stores the listener, ages the objects and starts
 * those in range, moves the actors' sources, then checks the used sources for their end and
 * distance. A source points to its object by index and shares its cookie, so ending a sound has to
 * release both. The table is guarded by sound_list_lock, which nested calls take again on the same
 * thread.
 */
#include "sound/sound_objects.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "options/translate.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_config.h"
#include "sound/sound_sources.h"
#include "sound/sound_streams.h"
#include "sound/sound_system.h"

#include <AL/al.h>

#include <cstdlib>
#include <cstring>

// Zeroed at program start, which is not the free state: a free entry has type -1 and cookie 0, so
// clear_sound_objects has to run before the first sound is added.
sound_object sounds_list[MAX_SOUND_OBJECTS];
unsigned int next_cookie = 1;
sound_world_view sound_world = {0, 0, 0, 0, 0.0f};

namespace {

bool is_free(const sound_object &o) { return o.type == -1 && o.cookie == 0; }

const sound_type *type_of(const sound_object &o)
{
    return o.type >= 0 && o.type < num_types ? &sound_type_data[o.type] : nullptr;
}

// The at vector of the listener for the own actor's rotation, in the eight steps the game uses.
void listener_facing(float r, float *at_x, float *at_y)
{
    // Only 0, 90 to 135, exactly 180 and 225 to 315 give a straight axis; the ranges between give
    // diagonals. So 45 yields (1, 1), 100 yields (1, 0), 200 yields (-1, -1) and 330 yields (-1,
    // 1).
    if (r <= 0.0f || r >= 360.0f) {
        *at_x = 0.0f;
        *at_y = 1.0f;
    } else if (r < 90.0f) {
        *at_x = 1.0f;
        *at_y = 1.0f;
    } else if (r <= 135.0f) {
        *at_x = 1.0f;
        *at_y = 0.0f;
    } else if (r < 180.0f) {
        *at_x = 1.0f;
        *at_y = -1.0f;
    } else if (r == 180.0f) {
        *at_x = 0.0f;
        *at_y = -1.0f;
    } else {
        *at_x = -1.0f;
        *at_y = r > 315.0f ? 1.0f : (r < 225.0f ? -1.0f : 0.0f);
    }
}

void try_to_start(int index, int listener_x, int listener_y)
{
    sound_object &o = sounds_list[index];
    const sound_type *t = type_of(o);
    if (t == nullptr || o.x < 0 || o.y < 0 || !sound_on)
        return;
    const int dx = listener_x - o.x, dy = listener_y - o.y;
    if (dx * dx + dy * dy < static_cast<int>(t->distance * t->distance)) {
        // set_sound_gain skips a gain equal to the applied one. The source handed out now may have
        // carried another sound, so -1.0 makes the gain be written again.
        o.applied_gain = -1.0f;
        play_sound(index, o.x, o.y, o.base_gain);
    }
}

// Steps 3 and 4 of the update: the objects' clocks, and starting those that came into range.
void age_sound_objects(int ms, int listener_x, int listener_y)
{
    for (int i = 0; i < MAX_SOUND_OBJECTS; ++i) {
        sound_object &o = sounds_list[i];
        const sound_type *t = type_of(o);
        if (t == nullptr)
            continue;
        o.elapsed += ms;
        if (o.playing)
            continue;
        // Starting a sound does not reset its clock, so a finite one that check_source took off
        // its source for distance is also dropped here once it is a second old. Endless ones
        // (loops 0) wait without limit.
        if (o.elapsed >= SOUND_START_WAIT_MS && t->loops != 0) {
            stop_sound(o.cookie);   // it never started within its first second
            continue;
        }
        if (sound_inited)
            try_to_start(i, listener_x, listener_y);
    }
}

// The time a finite sound may play: the stages it queued, from when it started.
int sound_time_limit(const sound_source &source, const sound_type &t)
{
    // Only queued stages have a sample set, so a missing intro or outro adds nothing. An intro of
    // 200 ms, a main stage of 500 ms with loops 3 and an outro of 300 ms give 200 + 1500 + 300 =
    // 2000 ms.
    int limit = 0;
    for (int stage = 0; stage < NUM_STAGES; ++stage) {
        const int sample = source.samples[stage];
        if (sample < 0 || sample >= MAX_BUFFERS)
            continue;
        limit += sound_sample_data[sample].duration * (stage == STAGE_MAIN ? t.loops : 1);
    }
    return limit;
}

// Frees the object of source `index` and stops the source.
void end_source_and_object(int index)
{
    // Read before the source is stopped, since stopping moves the following sources down into its
    // index.
    const int object = sound_source_data[index].object;
    if (object >= 0 && object < MAX_SOUND_OBJECTS)
        clear_sound_object(object);
    stop_sound_source_at_index(index);
}

// Step 8 for one source in use; false when the source left the used part (the same index comes next).
bool check_source(int index, int listener_x, int listener_y)
{
    // After a release the next source sits at this same index, so false keeps update_sound from
    // stepping over it. Streams are passed by untouched.
    sound_source &source = sound_source_data[index];
    if (source.stage == STAGE_STREAM)
        return true;
    if (source.cookie == 0 || source.object < 0 || source.object >= MAX_SOUND_OBJECTS) {
        end_source_and_object(index);
        return false;
    }
    sound_object &o = sounds_list[source.object];
    const sound_type *t = type_of(o);
    if (t == nullptr || source.stage == -1) {
        end_source_and_object(index);
        return false;
    }
    // Applied at each update even if the base gain is unchanged, so that a new volume setting or
    // rain ratio reaches sounds already playing.
    set_sound_gain(&source, source.object, o.base_gain);
    ALint state = 0;
    alGetSourcei(source.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED)
        source.stage = STAGE_STOPPED;
    // elapsed also counts the wait before the start, so started_at is taken off: started at 400
    // with a limit of 2000 ms, the sound ends once elapsed passes 2400.
    const bool over_time = t->loops != 0 && o.elapsed - o.started_at > sound_time_limit(source, *t);
    if (source.stage == STAGE_STOPPED || over_time) {
        end_source_and_object(index);
        return false;
    }
    if (!t->positional)
        return true;
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    // The source's own position counts, not the object's tile, because update_actor_sound_position
    // moves the source alone.
    alGetSource3f(source.source, AL_POSITION, &x, &y, &z);
    const int dx = listener_x - static_cast<int>(x), dy = listener_y - static_cast<int>(y);
    const int d2 = dx * dx + dy * dy, range = static_cast<int>(t->distance * t->distance);
    // The limit itself does not stop a sound: with distance 10, one that is 6 and 8 tiles away (36
    // + 64 = 100) plays on, though try_to_start would not start it there.
    if (state == AL_PLAYING && d2 > range) {
        // Out of hearing: the source goes back, the object stays and starts again when in range.
        o.playing = 0;
        stop_sound_source_at_index(index);
        return false;
    }
    if (sound_on && state == AL_PAUSED && d2 < range) {
        log_error(__FILE__, __LINE__,
                  "Sound error: We found a wasted source. Sound %d (%s) was loaded into a source and paused!!\n", index,
                  t->name);
        alSourcePlay(source.source);
        o.playing = 1;
    }
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        char word[32];
        safe_strncpy(word, reg_error_str, sizeof(word));
        log_error(__FILE__, __LINE__, "update_sound %s: %s", my_tolower(word), alGetString(error));
    }
    return true;
}

} // namespace

int find_sound_from_cookie(unsigned int cookie)
{
    if (cookie == 0)
        return -1;
    for (int i = 0; i < MAX_SOUND_OBJECTS; ++i)
        if (sounds_list[i].cookie == cookie)
            return i;
    return -1;
}

unsigned int get_next_cookie()
{
    const unsigned int cookie = next_cookie++;
    // After the largest value the counter wraps to 0, which stands for no sound, so it goes on
    // from 1.
    if (next_cookie == 0)
        next_cookie = 1;
    return cookie;
}

void clear_sound_object(int index)
{
    // Only the table entry is reset; a source still playing for it has to be released separately,
    // as stop_sound does first.
    if (index < 0 || index >= MAX_SOUND_OBJECTS)
        return;
    sounds_list[index] = {-1, -1, -1, -1, 0, 0, 1.0f, -1.0f, 0, 0, 0};
}

void clear_sound_objects()
{
    for (int i = 0; i < MAX_SOUND_OBJECTS; ++i)
        clear_sound_object(i);
}

void reset_sound_objects(bool free_all)
{
    for (int i = 0; i < MAX_SOUND_OBJECTS; ++i) {
        if (free_all) {
            clear_sound_object(i);
        } else {
            // With ready at 0 play_sound chooses a variant and loads its samples anew. Type,
            // place, clock and cookie stay, so cookies held by callers remain valid.
            sounds_list[i].ready = 0;
            sounds_list[i].playing = 0;
        }
    }
}

// Answers the new object's cookie, or 0 when nothing was added: no types loaded, type -1, a bad
// number, the wrong time of day or a full table. A sound that was added but could not start yet
// still gets its cookie.
unsigned int add_sound_object_gain(int type, int x, int y, int me, float gain)
{
    if (num_types <= 0)
        return 0;
    sound_list_lock lock;
    // The own actor's tile as the last update handed it down.
    const int self_x = sound_world.have_self ? sound_world.x : 0;
    const int self_y = sound_world.have_self ? sound_world.y : 0;
    if (type == -1)
        return 0;
    if (me) {
        x = self_x;
        y = self_y;
    }
    if (type < 0 || type >= MAX_SOUNDS || type >= num_types) {
        log_error(__FILE__, __LINE__, "%s: %i", snd_invalid_number, type);
        return 0;
    }
    const sound_type &t = sound_type_data[type];
    if (!time_of_day_valid(t.time_of_day_flags))
        return 0;
    int index = 0;
    while (index < MAX_SOUND_OBJECTS && !is_free(sounds_list[index]))
        ++index;
    if (index == MAX_SOUND_OBJECTS) {
        if (have_sound && sound_on)
            log_error(__FILE__, __LINE__, "Error: Too many sounds loaded. Not playing this sound: %d (%s)\n", type, t.name);
        return 0;
    }
    sound_object &o = sounds_list[index];
    o = {type, -1, x, y, 0, 0, gain, -1.0f, get_next_cookie(), 0, 0};
    if (sound_inited && have_sound && sound_on) {
        o.variant = load_samples(type);
        if (o.variant >= 0) {
            o.ready = 1;
            // The limit itself counts as in range here. Out of range, or when play_sound fails,
            // playing stays 0 and age_sound_objects tries again.
            const float dx = float(self_x - x), dy = float(self_y - y);
            if (!t.positional || dx * dx + dy * dy <= t.distance * t.distance)
                play_sound(index, x, y, gain);
        }
    }
    return o.cookie;
}

unsigned int add_sound_object(int type, int x, int y, int me) { return add_sound_object_gain(type, x, y, me, 1.0f); }

unsigned int add_walking_sound(int type, int x, int y, int me, float gain)
{
    return add_sound_object_gain(type, x, y, me, gain);
}

unsigned int add_particle_sound(int type, int x, int y) { return add_sound_object_gain(type, x, y, 0, 1.0f); }

unsigned int add_map_sound(int type, int x, int y)
{
    sound_list_lock lock;
    // An object of the same type within 5 tiles on both axes blocks the new one: with one at (100,
    // 100), (105, 95) is refused and (106, 100) is added.
    for (const sound_object &o : sounds_list)
        if (o.type == type && type != -1 && std::abs(o.x - x) <= 5 && std::abs(o.y - y) <= 5)
            return 0;
    return add_sound_object_gain(type, x, y, 0, 1.0f);
}

unsigned int add_spell_sound(int spell_effect)
{
    if (spell_effect < 0 || spell_effect >= NUM_SPELL_SOUNDS || sound_spell_data[spell_effect] < 0)
        return 0;
    return add_sound_object_gain(sound_spell_data[spell_effect], 0, 0, 1, 1.0f);
}

unsigned int add_server_sound(int type, int x, int y, int gain)
{
    if (type < 0 || type >= NUM_SERVER_SOUNDS || server_sound[type] < 0) {
        log_error(__FILE__, __LINE__, "Unable to find server sound: %i", type);
        return 0;
    }
    return add_sound_object_gain(server_sound[type], x, y, 0, float(gain));
}

void add_death_sound(const sound_actor &a)
{
    // Actor positions count two tiles to the unit, so x_pos 12.5 becomes tile 25.
    if (a.die_sound >= 0)
        add_sound_object_gain(a.die_sound, int(a.x_pos * 2), int(a.y_pos * 2), a.is_self, 1.0f);
}

void add_battlecry_sound(const sound_actor &a)
{
    // The random number is drawn first, even for an actor without a battlecry; only a remainder of
    // 2, one of three, lets the cry through.
    if (qd_rand() % 3 == 2 && a.battlecry_sound >= 0)
        add_sound_object_gain(a.battlecry_sound, int(a.x_pos * 2), int(a.y_pos * 2), a.is_self, a.battlecry_scale);
}

void stop_sound(unsigned int cookie)
{
    if (cookie == 0)
        return;
    sound_list_lock lock;
    const int index = find_sound_from_cookie(cookie);
    if (index < 0)
        return;
    // The source goes first: clearing the object beforehand would wipe the playing flag that tells
    // there is one.
    if (sounds_list[index].playing)
        stop_sound_source_at_index(find_sound_source_from_cookie(cookie));
    clear_sound_object(index);
}

void stop_sound_at_location(int x, int y)
{
    sound_list_lock lock;
    // Compares the tile kept in the object, which does not change when its source follows an
    // actor.
    for (const sound_object &o : sounds_list)
        if (o.cookie != 0 && o.x == x && o.y == y)
            stop_sound(o.cookie);
}

void stop_all_sounds()
{
    if (!sound_inited)
        return;
    {
        sound_list_lock lock;
        for (const sound_object &o : sounds_list) {
            const sound_type *t = type_of(o);
            // Finite sounds already playing are left to run out; waiting ones and endless ones are
            // stopped.
            if (t != nullptr && (!o.playing || t->loops == 0))
                stop_sound(o.cookie);
        }
        fade_out_or_destroy_streams();
    }
    // Makes a later update_sound answer 1 once the listener is connected.
    must_restart_spell_sounds = 1;
}

void sound_source_set_gain(unsigned int cookie, float gain)
{
    if (!have_sound || cookie == 0)
        return;
    sound_list_lock lock;
    const int index = find_sound_source_from_cookie(cookie);
    if (index >= 0)
        set_sound_gain(&sound_source_data[index], sound_source_data[index].object, gain);
}

int check_sound_loops(unsigned int cookie)
{
    if (cookie == 0)
        return 0;
    sound_list_lock lock;
    const int index = find_sound_from_cookie(cookie);
    const sound_type *t = index >= 0 ? type_of(sounds_list[index]) : nullptr;
    return t != nullptr && t->loops == 0 ? 1 : 0;
}

void check_sound_alerts(const unsigned char *text, int len)
{
    if (text == nullptr || len <= 0)
        return;
    // The first entry whose text occurs wins, so one message starts at most one alert and the
    // order of the list matters.
    for (int i = 0; i < num_sound_warnings; ++i) {
        const sound_warning &warning = warnings_list[i];
        if (warning.sound < 0 || warning.string[0] == '\0')
            continue;
        if (safe_strcasestr(reinterpret_cast<const char *>(text), size_t(len), warning.string,
                            std::strlen(warning.string)) != nullptr) {
            add_sound_object(warning.sound, 0, 0, 1);
            return;
        }
    }
}

void update_actor_sound_position(const sound_actor &a, int listener_x, int listener_y)
{
    if (a.anim_sound_cookie == nullptr || find_sound_source_from_cookie(*a.anim_sound_cookie) < 0)
        return;
    if (a.moving && a.anim_sound_scale > 0.0f)
        handle_walking_sound(a, a.anim_sound);
    // The walking sound may have changed and the sources moved; follow the actor's sound as it is now.
    const int index = find_sound_source_from_cookie(*a.anim_sound_cookie);
    const int object = index >= 0 ? sound_source_data[index].object : -1;
    if (object < 0 || object >= MAX_SOUND_OBJECTS || type_of(sounds_list[object]) == nullptr ||
        !type_of(sounds_list[object])->positional)
        return;
    const float x = a.is_self ? float(listener_x) : static_cast<float>(a.x_pos * 2.0);
    const float y = a.is_self ? float(listener_y) : static_cast<float>(a.y_pos * 2.0);
    alSource3f(sound_source_data[index].source, AL_POSITION, x, y, 0.0f);
}

// Answers 1 when the caller has to restart the spell sounds, else 0. The order of steps matters:
// the listener is stored first because starting sounds measures from it, objects are aged before
// used_sources is tested because that may take the first source, and actors' sources move before
// their range is checked.
int update_sound(int interval_ms, const sound_listener &listener, std::span<const sound_actor> actors)
{
    sound_list_lock lock;
    if (num_types <= 0 || no_sound)
        return 0;
    float at_x = 0.0f, at_y = 1.0f;
    sound_world.have_self = listener.have_actor;
    sound_world.x = listener.have_actor ? listener.x : 0;
    sound_world.y = listener.have_actor ? listener.y : 0;
    if (listener.have_actor)
        listener_facing(listener.z_rot, &at_x, &at_y);
    int restart_spells = 0;
    if (must_restart_spell_sounds && listener.connected) {
        must_restart_spell_sounds = 0;
        restart_spells = 1;
    }
    const int lx = sound_world.x, ly = sound_world.y;
    age_sound_objects(interval_ms, lx, ly);
    if (!sound_inited)
        return restart_spells;
    const ALfloat orientation[6] = {at_x, at_y, 0.0f, 0.0f, 0.0f, 1.0f};
    alListener3f(AL_POSITION, float(lx), float(ly), 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    if (used_sources == 0)
        return restart_spells;
    for (const sound_actor &a : actors)
        update_actor_sound_position(a, lx, ly);
    for (int i = 0; i < used_sources;)
        if (check_source(i, lx, ly))
            ++i;
    alGetError();
    return restart_spells;
}

void set_sound_near_actors(int count, float distance_sq)
{
    sound_list_lock lock;
    sound_world.near_actors = count;
    sound_world.near_distance_sq = distance_sq;
}

void set_sound_rain(float ratio, unsigned int rain_cookie)
{
    // Sounds already playing take up the new ratio when check_source next sets their gain; the
    // sound with this cookie is exempt in rain_adjusted_gain.
    sound_list_lock lock;
    sound_rain_ratio = ratio;
    sound_rain_cookie = rain_cookie;
}
