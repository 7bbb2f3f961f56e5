/*
 * Plays sounds through a limited set of OpenAL sources and a cache of decoded Ogg samples.
 * play_sound has load_samples pick a variant and fill the cache, obtains a source by priority and
 * queues the intro, main and outro buffers on it. The sources in use fill the front of their
 * array; taking or releasing one can shift others, so an index or pointer holds only until the
 * next such call. No function here takes a lock; update_sound, add_sound_object_gain and
 * stop_sound call in while holding the sound list's lock.
 */
#include "sound/sound_sources.h"

#include "core/asc.h"
#include "core/misc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "sound/sound_objects.h"
#include "sound/sound_system.h"

#include <algorithm>

// Entries 0 to used_sources - 1 are in use, ordered by rising priority value; the rest are free
// but keep their OpenAL source names, which move along with the entries.
sound_source sound_source_data[ABS_MAX_SOURCES];
int used_sources = 0;
int max_sources = 16;
sound_sample sound_sample_data[MAX_BUFFERS];
float sound_rain_ratio = 0.0f;
unsigned int sound_rain_cookie = 0;

namespace {

// Bytes of one frame of 16-bit PCM in the formats the client makes.
int frame_bytes(ALenum format) { return format == AL_FORMAT_MONO16 ? 2 : 4; }

sound_source *source_at(int index) { return &sound_source_data[index]; }

int index_of(const sound_source *source) { return static_cast<int>(source - sound_source_data); }

// The sample behind a variant's stage, -1 when the stage is unset or not loaded.
int stage_sample(const sound_variant &variant, int stage)
{
    const int file = variant.part[stage];
    if (file < 0 || file >= num_sound_files || sound_files[file].file_path[0] == '\0')
        return -1;
    return sound_files[file].sample;
}

// True when a source in use plays a sound object whose type may need this sample.
bool sample_needed(int sample)
{
    for (int i = 0; i < used_sources; ++i) {
        const sound_source &source = sound_source_data[i];
        if (source.stage == STAGE_STREAM || source.object < 0 || source.object >= MAX_SOUND_OBJECTS)
            continue;
        const int type = sounds_list[source.object].type;
        if (type < 0 || type >= num_types)
            continue;
        const sound_type &t = sound_type_data[type];
        // All variants count, not just the one playing, so a sample is also kept when only another
        // variant of the type uses it.
        for (int v = 0; v < t.variant_count; ++v)
            for (int stage = 0; stage < NUM_STAGES; ++stage)
                if (t.variants[v].part[stage] >= 0 && stage_sample(t.variants[v], stage) == sample)
                    return true;
    }
    return false;
}

void release_sample(int index)
{
    // Files that name this slot have to forget it first, or they would go on to play whatever is
    // loaded here next.
    for (int i = 0; i < num_sound_files; ++i)
        if (sound_files[i].sample == index)
            sound_files[i].sample = -1;
    sound_sample &sample = sound_sample_data[index];
    if (sample.buffer != 0) {
        // OpenAL refuses to delete a buffer still attached to a source, so sources using it have
        // to be cleared before.
        if (alIsBuffer(sample.buffer))
            alDeleteBuffers(1, &sample.buffer);
        alGetError();
    }
    sample = {};
}

// Prefers an empty slot, then slot 0 if no source is in use, then the first slot that
// sample_needed does not claim. The slot may still hold a sample, which the caller has to release;
// -1 means that all are claimed.
int free_sample_slot()
{
    for (int i = 0; i < MAX_BUFFERS; ++i)
        if (sound_sample_data[i].buffer == 0 || !alIsBuffer(sound_sample_data[i].buffer))
            return i;
    if (used_sources == 0)
        return 0;
    for (int i = 0; i < MAX_BUFFERS; ++i)
        if (!sample_needed(i))
            return i;
    return -1;
}

float category_gain(int category)
{
    switch (category) {
    case SOUNDS_ENVIRO:
    case SOUNDS_MAP:
        return enviro_gain;
    case SOUNDS_ACTOR:
        return actor_gain;
    case SOUNDS_WALKING:
        return walking_gain;
    case SOUNDS_CROWD:
        return crowd_gain;
    case SOUNDS_GAMEWIN:
        return gamewin_gain;
    case SOUNDS_WARNINGS:
        return warnings_gain;
    case SOUNDS_CLIENT:
        return client_gain;
    default:
        return 1.0f;
    }
}

bool rain_spares(int category)
{
    return category == SOUNDS_ENVIRO || category == SOUNDS_GAMEWIN || category == SOUNDS_WARNINGS ||
           category == SOUNDS_CLIENT;
}

void queue_sample(sound_source *source, int stage, int sample, int times)
{
    // A stage that is unset or not loaded is passed over and its samples entry stays -1, so
    // sound_time_limit leaves it out.
    if (sample < 0 || sample >= MAX_BUFFERS || sound_sample_data[sample].buffer == 0)
        return;
    for (int i = 0; i < times; ++i)
        alSourceQueueBuffers(source->source, 1, &sound_sample_data[sample].buffer);
    source->samples[stage] = sample;
}

} // namespace

float rain_adjusted_gain(float gain, unsigned int cookie)
{
    // A ratio of 1 halves the gain, a smaller one takes proportionally less: 0.8 at a ratio of 0.5
    // gives 0.8 * 0.75 = 0.6. The rain's own sound is exempt by its cookie, while cookie 0 is
    // damped even if no rain sound is set.
    if (sound_rain_ratio > 0.0f && (cookie == 0 || cookie != sound_rain_cookie))
        return static_cast<float>(double(gain) * (1.0 - 0.5 * double(sound_rain_ratio)));
    return gain;
}

void clear_source(sound_source *source)
{
    if (source->source != 0) {
        // Stopping comes first because OpenAL does not change the buffer of a playing source.
        // Buffer 0 then detaches the whole queue, which frees the samples for deletion.
        alSourceStop(source->source);
        alSourcei(source->source, AL_BUFFER, 0);
    }
    source->priority = 0;
    source->object = -1;
    source->stage = -1;
    source->cookie = 0;
    std::fill(std::begin(source->samples), std::end(source->samples), -1);
}

sound_source *insert_sound_source_at_index(int index)
{
    // Takes the first free entry and puts it into a gap made at index. With 3 in use and index 1,
    // entry 2 moves to 3, entry 1 to 2, and the free source lands in 1. The caller makes sure a
    // free entry exists and raises used_sources itself.
    sound_source freed = sound_source_data[used_sources];
    clear_source(&freed);
    for (int i = used_sources; i > index; --i)
        sound_source_data[i] = sound_source_data[i - 1];
    sound_source_data[index] = freed;
    return &sound_source_data[index];
}

sound_source *get_available_source(int priority)
{
    // No playing sound is pushed out for a new one: when all sources are in use the answer is
    // null, whatever the priority.
    if (used_sources >= max_sources || max_sources <= 1)
        return nullptr;
    // The last entry is left out of the search. With max_sources 16 and 15 in use, a request
    // succeeds only if some entry has an equal or higher priority value to be inserted before.
    for (int i = 0; i < max_sources - 1; ++i) {
        sound_source *source = source_at(i);
        // An entry counts as taken only by its object or its stream stage, so the caller has to
        // set one of them before the next request.
        if (source->object == -1 && source->stage != STAGE_STREAM) {
            source->priority = priority;
            used_sources++;
            return source;
        }
        if (source->priority >= priority) {
            source = insert_sound_source_at_index(i);
            source->priority = priority;
            used_sources++;
            return source;
        }
    }
    return nullptr;
}

void release_source(int index)
{
    if (index < 0 || index >= used_sources)
        return;
    // The cleared entry is put behind the ones that move down, so the order stays and its OpenAL
    // source can be used again. A loop over the sources must not advance after this call.
    sound_source freed = sound_source_data[index];
    clear_source(&freed);
    for (int i = index; i < used_sources - 1; ++i)
        sound_source_data[i] = sound_source_data[i + 1];
    sound_source_data[used_sources - 1] = freed;
    used_sources--;
}

int stop_sound_source_at_index(int index)
{
    if (index >= max_sources)
        log_error(__FILE__, __LINE__, "Trying to unload invalid source! Index: %d, Num Sources: %d, Max Sources: %d\n",
                  index, used_sources, max_sources);
    if (index < 0 || index >= used_sources)
        return 0;
    if (!alIsSource(sound_source_data[index].source))
        log_error(__FILE__, __LINE__, "Attempting to stop invalid sound source %d with index %d",
                  int(sound_source_data[index].source), index);
    release_source(index);
    alGetError();
    return 1;
}

int find_sound_source_from_cookie(unsigned int cookie)
{
    if (cookie == 0)
        return -1;
    for (int i = 0; i < used_sources; ++i)
        if (sound_source_data[i].cookie == cookie)
            return i;
    return -1;
}

void release_effect_sources()
{
    // A release pulls the next source into i, so the index moves on only past a stream.
    for (int i = 0; i < used_sources;) {
        if (sound_source_data[i].stage == STAGE_STREAM)
            ++i;
        else
            release_source(i);
    }
}

void release_all_samples()
{
    for (int i = 0; i < MAX_BUFFERS; ++i)
        release_sample(i);
    for (int i = 0; i < num_sound_files; ++i)
        sound_files[i].sample = -1;
}

void ogg_error(int code)
{
    struct text {
        int code;
        const char *line;
    };
    const text texts[] = {
        {OV_FALSE, snd_media_false},       {OV_EOF, snd_media_eof},         {OV_HOLE, snd_media_hole},
        {OV_EREAD, snd_media_read},        {OV_EFAULT, snd_media_internal_error}, {OV_EINVAL, snd_media_einval},
        {OV_ENOTVORBIS, snd_media_notvorbis}, {OV_EBADHEADER, snd_media_invalid_header},
        {OV_EVERSION, snd_media_ver_mismatch}, {OV_EBADLINK, snd_media_ebadlink}, {OV_ENOSEEK, snd_media_enoseek},
    };
    for (const text &t : texts)
        if (t.code == code) {
            log_error(__FILE__, __LINE__, "%s", t.line);
            return;
        }
    log_error(__FILE__, __LINE__, "%s", snd_media_ogg_error);
}

// Answers the bytes of whole frames read. gave_up is set only after OGG_ERROR_LIMIT failures in a
// row; the end of the stream, or a gap with stop_at_hole, is a normal end that keeps what was
// read.
size_t read_ogg_pcm(OggVorbis_File *file, char *buffer, size_t size, bool stop_at_hole, bool *gave_up)
{
    const vorbis_info *info = ov_info(file, -1);
    const size_t frame = info != nullptr && info->channels > 0 ? size_t(info->channels) * 2 : 2;
    size_t got = 0;
    int errors = 0;
    *gave_up = false;
    while (size - got >= frame) {
        int section = 0;
        // ov_read takes its length as an int, so a larger remainder is asked for in pieces.
        const int wanted = static_cast<int>(std::min<size_t>(size - got, 1 << 30));
        const long read = ov_read(file, buffer + got, wanted, 0, 2, 1, &section);
        if (read == 0)
            break;
        if (read > 0) {
            got += size_t(read);
            // Any successful read starts the count again, so scattered errors do not end the file.
            errors = 0;
            continue;
        }
        if (read == OV_HOLE && stop_at_hole)
            break;
        if (read != OV_HOLE)
            ogg_error(int(read));
        // A gap or an error that comes back without anything read in between ends the file after a few.
        if (++errors >= OGG_ERROR_LIMIT) {
            *gave_up = true;
            log_error(__FILE__, __LINE__, "Giving up an Ogg stream after %d read errors in a row", errors);
            break;
        }
    }
    // Cuts off an incomplete frame: 1023 bytes of stereo, at 4 bytes a frame, become 1020.
    return got - got % frame;
}

size_t decode_ogg(OggVorbis_File *file, const char *name, std::vector<char> &pcm, size_t limit)
{
    // Opened to the full limit so that the reader can write into it directly, then cut to what was
    // read; audio beyond the limit is dropped.
    pcm.resize(limit);
    bool gave_up = false;
    const size_t got = read_ogg_pcm(file, pcm.data(), limit, true, &gave_up);
    pcm.resize(got);
    if (gave_up)
        log_error(__FILE__, __LINE__, "Error decoding ogg file: %s", name);
    return got;
}

std::vector<char> load_ogg_into_memory(const char *path, ALenum *format, ALfloat *frequency)
{
    std::vector<char> pcm;
    FILE *in = my_fopen(path, "rb");
    if (in == nullptr)
        return pcm;
    OggVorbis_File file;
    const int result = ov_open_callbacks(in, &file, nullptr, 0, OV_CALLBACKS_DEFAULT);
    // After a failed open the file handle still belongs to this function; after a successful one
    // ov_clear closes it through the default callbacks.
    if (result < 0) {
        log_error(__FILE__, __LINE__, "Error opening ogg file: %s. Ogg error: %d\n", path, result);
        std::fclose(in);
        return pcm;
    }
    const vorbis_info *info = ov_info(&file, -1);
    if (info == nullptr) {
        ov_clear(&file);
        return pcm;
    }
    *format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *frequency = static_cast<ALfloat>(info->rate);
    decode_ogg(&file, path, pcm, MAX_SAMPLE_SIZE);
    // OpenAL takes whole frames of the format only.
    pcm.resize(pcm.size() - pcm.size() % size_t(frame_bytes(*format)));
    ov_clear(&file);
    return pcm;
}

int ensure_sample_loaded(int file)
{
    if (file < 0 || file >= num_sound_files)
        return -1;
    if (sound_files[file].sample >= 0)
        return sound_files[file].sample;
    const int slot = free_sample_slot();
    if (slot < 0)
        return -1;
    // Emptied before decoding, so a failure below leaves the slot empty and the file's sample at
    // -1, and a later request tries again.
    release_sample(slot);
    char path[200];
    safe_snprintf(path, sizeof(path), "./%s", sound_files[file].file_path);
    ALenum format = AL_FORMAT_MONO16;
    ALfloat frequency = 0.0f;
    const std::vector<char> pcm = load_ogg_into_memory(path, &format, &frequency);
    if (pcm.empty() || frequency <= 0.0f)
        return -1;
    sound_sample &sample = sound_sample_data[slot];
    // Drops an error left by an earlier call, which the check after alGenBuffers would otherwise
    // take for its own.
    alGetError();
    alGenBuffers(1, &sample.buffer);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        log_error(__FILE__, __LINE__, "Error generating buffer: %s", alGetString(error));
        sample = {};
        return -1;
    }
    alBufferData(sample.buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()), static_cast<ALsizei>(frequency));
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        log_error(__FILE__, __LINE__, "Error loading buffer: %s", alGetString(error));
        alDeleteBuffers(1, &sample.buffer);
        sample = {};
        return -1;
    }
    ALint size = 0;
    alGetBufferi(sample.buffer, AL_BITS, &sample.bits);
    alGetBufferi(sample.buffer, AL_CHANNELS, &sample.channels);
    alGetBufferi(sample.buffer, AL_SIZE, &size);
    sample.format = format;
    sample.size = size;
    sample.freq = frequency;
    // 16-bit mono at 44100 Hz makes 2 * 1 * 44100 = 88200 bytes a second, so 44100 bytes last 500
    // ms. sound_time_limit adds up these durations.
    const float bytes_per_second = float(sample.bits / 8) * float(sample.channels) * frequency;
    sample.duration = bytes_per_second > 0.0f ? static_cast<int>(float(size) * 1000.0f / bytes_per_second) : 0;
    sound_files[file].sample = slot;
    return slot;
}

int load_samples(int type)
{
    if (type < 0 || type >= num_types || sound_type_data[type].variant_count <= 0)
        return -1;
    // One variant is drawn at random and its missing stages are loaded. Unset stages are passed
    // over, but a file that fails to load gives up the whole variant with -1.
    const sound_type &t = sound_type_data[type];
    const int variant = qd_rand() % t.variant_count;
    for (int stage = 0; stage < NUM_STAGES; ++stage) {
        const int file = t.variants[variant].part[stage];
        if (file < 0 || file >= num_sound_files || sound_files[file].file_path[0] == '\0' || sound_files[file].sample >= 0)
            continue;
        if (ensure_sample_loaded(file) < 0)
            return -1;
    }
    return variant;
}

void set_sound_gain(sound_source *source, int object, float gain)
{
    if (object < 0 || object >= MAX_SOUND_OBJECTS)
        return;
    sound_object &o = sounds_list[object];
    if (o.type < 0 || o.type >= num_types) {
        alGetError();
        return;
    }
    const sound_type &t = sound_type_data[o.type];
    const float category = category_gain(t.type);
    // Stored before the rain damps it: check_source passes the stored value in again at each
    // update, so a damped one would shrink further every time.
    if (gain != o.base_gain)
        o.base_gain = gain;
    const float effective = rain_spares(t.type) ? gain : rain_adjusted_gain(gain, source->cookie);
    const float variant_gain = o.variant >= 0 && o.variant < t.variant_count ? t.variants[o.variant].gain : 1.0f;
    // A master gain of 0.5, a variant gain of 0.8, a gain of 1.0 without rain and a category gain
    // of 0.5 give 0.2.
    const float final_gain = sound_gain * variant_gain * (effective * category);
    if (final_gain != o.applied_gain) {
        o.applied_gain = final_gain;
        alSourcef(source->source, AL_GAIN, final_gain);
    }
    alGetError();
}

int play_sound(int object, int x, int y, float gain)
{
    if (!sound_inited || object < 0 || object >= MAX_SOUND_OBJECTS)
        return 0;
    sound_object &o = sounds_list[object];
    if (o.type < 0 || o.type >= num_types)
        return 0;
    const sound_type &t = sound_type_data[o.type];
    // A sound that starts again with ready still set keeps its variant; a new one is drawn only
    // when ready is 0.
    if (!o.ready) {
        o.variant = load_samples(o.type);
        if (o.variant < 0)
            return 0;
        o.ready = 1;
    }
    sound_source *source = get_available_source(t.priority);
    if (source == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %d sources allocated", snd_sound_overflow, max_sources);
        return 0;
    }
    const sound_variant &variant = t.variants[o.variant];
    const int intro = stage_sample(variant, STAGE_INTRO);
    // Marks the entry as taken; without it get_available_source would hand out the same source
    // again.
    source->object = object;
    source->stage = intro >= 0 ? STAGE_INTRO : STAGE_MAIN;
    alSourcef(source->source, AL_PITCH, 1.0f);
    set_sound_gain(source, object, gain);
    alSource3f(source->source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // A sound that is not placed in the world sits at the listener, whose position it is taken relative to.
    if (t.positional)
        alSource3f(source->source, AL_POSITION, float(x), float(y), 0.0f);
    else
        alSource3f(source->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alGetError();
    // A source that holds a directly set buffer does not accept queued ones, so it is emptied
    // first.
    alSourcei(source->source, AL_BUFFER, 0);
    queue_sample(source, STAGE_INTRO, intro, 1);
    queue_sample(source, STAGE_MAIN, stage_sample(variant, STAGE_MAIN), t.loops == 0 ? 1 : t.loops);
    if (t.loops != 0)
        queue_sample(source, STAGE_OUTRO, stage_sample(variant, STAGE_OUTRO), 1);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        log_error(__FILE__, __LINE__, "Error with alSourceQueueBuffers: %s, Name: %s. Source: %d\n", alGetString(error),
                  t.name, int(source->source));
        // The source goes back, or it would stay in use without a sound. The object remains with
        // playing at 0 and can be tried again.
        release_source(index_of(source));
        return 0;
    }
    if (t.positional) {
        // Set in both branches, because a reused source still carries the setting of the sound it
        // played before.
        alSourcei(source->source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source->source, AL_REFERENCE_DISTANCE, 10.0f);
        alSourcef(source->source, AL_ROLLOFF_FACTOR, 4.0f);
    } else {
        alSourcei(source->source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    // AL_LOOPING repeats the whole queue, an intro included, so it is switched on only for an
    // endless sound without one.
    alSourcei(source->source, AL_LOOPING, intro < 0 && t.loops == 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source->source);
    o.playing = 1;
    // Remembers the clock at the start, so that check_source holds the time limit against playing
    // time and not the wait before it.
    o.started_at = o.elapsed;
    source->cookie = o.cookie;
    alGetError();
    return 1;
}
