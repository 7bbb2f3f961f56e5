/*
 * Plays music, background and crowd sounds from Ogg files through small queues of OpenAL buffers
 * that a worker thread keeps refilling. In a pass the thread may pick a song and start streams for
 * the player's position, then asks of a playing stream whether it should fade out, and sets its
 * gain and refills its queue. A stream gets its source and buffers first, then its file, and gives
 * them back when it is destroyed. The streams, the playlist and the position in it are shared with
 * other threads under the sound list's lock, which functions here take again while already holding
 * it, so it has to be re-entrant.
 */
#include "sound/sound_streams.h"

#include "core/asc.h"
#include "core/misc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "sound/sound_boundaries.h"
#include "sound/sound_config.h"
#include "sound/sound_objects.h"
#include "sound/sound_sources.h"
#include "sound/sound_system.h"

#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

stream_data streams[MAX_STREAMS];
int max_streams = MAX_STREAMS;
stream_data *music_stream = nullptr;
playlist_entry playlist[MAX_PLAYLIST_ENTRIES];
// The entry last tried. find_next_song adds one before it looks, so -1 makes the next search begin
// at entry 0.
int list_pos = -1;
// At the end of the list, nonzero starts it over, while 0 replaces it with the current map's own
// playlist.
int loop_list = 1;
// Milliseconds the thread waits between passes, shared by the streams. process_stream shortens it
// when a source runs dry and lengthens it while there is nothing to refill.
int sound_thread_interval = MAX_STREAM_INTERVAL;

namespace {

constexpr int MAX_PLAYLIST_SIZE = 1 << 20;
constexpr int WHOLE_MAP = 10000;

SDL_Thread *sound_streams_thread = nullptr;
// Set by start_sound_thread before the thread exists and cleared by the thread itself when it
// decides to end, so it can be 0 while the thread's handle still waits to be joined.
std::atomic<int> thread_running{0};
std::atomic<SDL_threadID> sound_thread_id{0};
std::atomic<int> stop_requested{0};
std::mutex wake_mutex;
std::condition_variable wake_signal;
// Guarded by wake_mutex. It keeps a wake-up that arrives before the thread has begun to wait from
// being lost.
bool wake_requested = false;

char stream_block[STREAM_BUFFER_SIZE];   // used under the sound list's lock only

const char *kind_name(int kind)
{
    switch (kind) {
    case STREAM_BACKGROUND:
        return "Background";
    case STREAM_MUSIC:
        return "Music";
    case STREAM_CROWD:
        return "Crowd";
    default:
        return "None";
    }
}

// Works on a copy, since the lowering is done in place and would otherwise change the shared text.
void lower_error_word(char *word, size_t size)
{
    safe_strncpy(word, reg_error_str, size);
    my_tolower(word);
}

// Leaves source, cookie, buffers and ogg_open alone: init_sound_stream calls this with its buffers
// already generated, and destroy_stream calls it before it has released them.
void reset_stream_fields(stream_data *stream, int kind)
{
    stream->type = kind;
    stream->info = nullptr;
    stream->sound = -1;
    stream->variant = -1;
    stream->fade = 0;
    stream->fade_length = STREAM_FADE_STEPS;
    stream->processed = 0;
    stream->playing = 0;
    stream->is_default = 0;
    stream->boundary = -1;
    stream->boundary_map = -1;
    stream->gave_up = 0;
}

// The table's size and the number of types loaded both limit the index; an entry past num_types is
// within the array but holds no loaded type.
bool valid_sound_type(int index) { return index >= 0 && index < MAX_SOUNDS && index < num_types; }

// The file a stream of this kind plays for `index`; false (nothing played) when there is none.
bool stream_file(int index, stream_data *stream, float gain, char *path, size_t size)
{
    // The index means two things: a playlist entry for music, a sound type for the other kinds.
    // The same holds for stream->sound later.
    if (stream->type == STREAM_MUSIC) {
        if (!have_music || index < 0 || index >= MAX_PLAYLIST_ENTRIES ||
            !music_file_path(playlist[index].file_name, path, size))
            return false;
        alSourcef(stream->source, AL_GAIN, gain);
        return true;
    }
    if (!valid_sound_type(index) || sound_type_data[index].variant_count <= 0)
        return false;
    const sound_type &t = sound_type_data[index];
    // Chosen anew on each start, so a background that reaches its end and is started again may go
    // on with another variant.
    stream->variant = qd_rand() % t.variant_count;
    if (!have_sound)
        return false;
    const int file = t.variants[stream->variant].part[STAGE_MAIN];
    if (file < 0 || file >= num_sound_files)
        return false;
    safe_snprintf(path, size, "./%s", sound_files[file].file_path);
    alSourcef(stream->source, AL_GAIN, gain * t.variants[stream->variant].gain);
    return true;
}

// The sound is recorded although nothing plays. The stream keeps its kind, and add_stream then
// finds this pair and does not try the same file again.
void stream_not_started(stream_data *stream, int index, const char *path)
{
    log_error(__FILE__, __LINE__, "Error loading ogg file: %s\n", path);
    log_error(__FILE__, __LINE__, "%s:%d stream_ogg_file() returned error so not playing", "play_stream", __LINE__);
    stream->playing = 0;
    stream->sound = index;
}

bool open_stream_file(stream_data *stream, int index, const char *path)
{
    FILE *in = std::fopen(path, "rb");
    if (in == nullptr) {
        stream_not_started(stream, index, path);
        return false;
    }
    // On failure the FILE still belongs to the caller and must be closed here. After success it
    // belongs to the vorbis file, and ov_clear closes it.
    const int result = ov_open_callbacks(in, &stream->stream, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (result < 0) {
        log_error(__FILE__, __LINE__, "Error opening ogg file: %s. Ogg error: %d\n", path, result);
        std::fclose(in);
        stream_not_started(stream, index, path);
        return false;
    }
    stream->ogg_open = 1;
    stream->info = ov_info(&stream->stream, -1);
    return true;
}

// ogg_open decides whether there is anything to clear, so a second call does nothing. The info
// pointer refers to data inside the vorbis file and must go with it.
void close_stream_file(stream_data *stream)
{
    if (stream->ogg_open)
        ov_clear(&stream->stream);
    stream->ogg_open = 0;
    stream->info = nullptr;
}

// A song starts only strictly inside its area but keeps playing on the edge too. With x from 10 to
// 50, a player at x 50 does not start it, yet one who walks from 49 to 50 does not end it.
bool in_entry(const playlist_entry &entry, int x, int y, bool strictly)
{
    if (strictly)
        return entry.min_x < x && x < entry.max_x && entry.min_y < y && y < entry.max_y;
    return entry.min_x <= x && x <= entry.max_x && entry.min_y <= y && y <= entry.max_y;
}

// The day value is 1 or 0, so an entry with time 2 fits both.
bool entry_time_fits(const playlist_entry &entry, int day) { return entry.time == day || entry.time == 2; }

// Does not stop the song being played. With list_pos at -1, check_stream finds no current entry
// and fades the song out in a later pass.
void clear_playlist()
{
    for (playlist_entry &entry : playlist)
        entry = {};
    list_pos = -1;
}

// A playlist file's text from the data folders, "" when there is none.
std::string playlist_text(const char *name)
{
    qd_file *in = qd_open(name, MAX_PLAYLIST_SIZE);
    if (in == nullptr)
        return {};
    // Copied before the file is closed, and with its size given, so the data needs no terminating
    // zero.
    std::string text(static_cast<const char *>(qd_get_pointer(in)), size_t(qd_get_size(in)));
    qd_close(in);
    return text;
}

// Stores an entry whose file lies inside the music folder; false for one outside it (logged).
bool add_playlist_entry(int at, const char *name, int min_x, int min_y, int max_x, int max_y, int time)
{
    // The path is built here just to test the name. The entry keeps the name as written, and
    // stream_file builds the path again when the song starts.
    char path[128];
    if (!music_file_path(name, path, sizeof(path))) {
        log_error(__FILE__, __LINE__, "Playlist entry outside the music folder ignored: %s", name);
        return false;
    }
    playlist_entry &entry = playlist[at];
    safe_strncpy(entry.file_name, name, sizeof(entry.file_name));
    entry.min_x = min_x;
    entry.min_y = min_y;
    entry.max_x = max_x;
    entry.max_y = max_y;
    entry.time = time;
    return true;
}

// Stops early when the handler answers false. A line ending in "\r\n" gives an additional empty
// line, which the handlers skip because nothing can be scanned from it.
template <typename Line> void for_each_line(const char *text, Line handle)
{
    const char *at = text;
    while (*at != '\0') {
        const char *end = at + std::strcspn(at, "\r\n");
        if (!handle(std::string(at, size_t(end - at))))
            return;
        at = *end != '\0' ? end + 1 : end;
    }
}

int near_people() { return sound_world.near_actors; }

// Grows with the fourth root of the number of people and falls with their distance. With 16 people
// and a squared distance of 100 the factor is 2 / 10 * 2 = 0.4, applied to the product of the
// gains. The caller must have checked stream.sound, which indexes the type table directly.
float crowd_stream_gain(const stream_data &stream)
{
    const int n = sound_world.near_actors;
    // Prevents a division by zero below. The replacement is written to the shared view itself and
    // amounts to a distance of 10.
    if (sound_world.near_distance_sq == 0.0f)
        sound_world.near_distance_sq = 100.0f;
    const float d = std::sqrt(sound_world.near_distance_sq);
    const sound_type &t = sound_type_data[stream.sound];
    const float variant = stream.variant >= 0 && stream.variant < t.variant_count ? t.variants[stream.variant].gain : 1.0f;
    return sound_gain * crowd_gain * variant * std::sqrt(std::sqrt(float(n))) / d * 2.0f;
}

float background_stream_gain(const stream_data &stream)
{
    const sound_type &t = sound_type_data[stream.sound];
    const float variant = stream.variant >= 0 && stream.variant < t.variant_count ? t.variants[stream.variant].gain : 1.0f;
    return sound_gain * enviro_gain * variant;
}

// The gain of a playing stream in this pass; false when its kind is not running.
bool pass_gain(const stream_data &stream, float *gain)
{
    // Music is settled first because its sound is a playlist index and must not be used in the
    // type table. For the other kinds the index is checked before the gain functions use it.
    if (stream.type == STREAM_MUSIC) {
        *gain = music_gain;
        return music_runs();
    }
    if (!sound_effects_run() || !valid_sound_type(stream.sound))
        return false;
    *gain = stream.type == STREAM_CROWD ? crowd_stream_gain(stream) : background_stream_gain(stream);
    return true;
}

// A stream that is fading out counts as absent, so its successor can start while it is still being
// heard. One that failed to start has fade 0 and counts as present.
bool present(int kind)
{
    for (int i = 0; i < max_streams; ++i)
        if (streams[i].type == kind && streams[i].fade >= 0)
            return true;
    return false;
}

const map_sound_data *current_map_entry()
{
    return snd_cur_map >= 0 && snd_cur_map < sound_num_maps ? &sound_map_data[snd_cur_map] : nullptr;
}

// The crowd of the first default boundary from `from` on (time allowed) that has one, else the crowd default.
void start_default_crowd(const map_sound_data &map, int from)
{
    // The defaults are indices into the map's boundaries, not boundaries themselves.
    for (int i = from; i < map.num_defaults; ++i) {
        const sound_boundary &b = map.boundaries[map.defaults[i]];
        if (time_of_day_valid(b.time_of_day_flags) && b.crowd >= 0) {
            add_stream(b.crowd, STREAM_CROWD, -1);
            return;
        }
    }
    if (crowd_default >= 0)
        add_stream(crowd_default, STREAM_CROWD, -1);
}

// Step 3 of choosing defaults; true when it chose and nothing more is to be done.
bool start_map_defaults(const map_sound_data &map, bool background, bool *crowd)
{
    // The caller comes here with a background present only when a crowd is wanted and missing, so
    // the crowd is the one thing left to choose.
    if (background) {
        start_default_crowd(map, 0);
        return true;
    }
    for (int i = 0; i < map.num_defaults; ++i) {
        const sound_boundary &b = map.boundaries[map.defaults[i]];
        if (!time_of_day_valid(b.time_of_day_flags))
            continue;
        if (b.background >= 0) {
            add_stream(b.background, STREAM_BACKGROUND, -1);
            // The search begins at this boundary, so its own crowd comes first, then that of a
            // later default. A crowd already taken from an earlier default is kept.
            if (!*crowd)
                start_default_crowd(map, i);
            return true;
        }
        if (b.crowd >= 0 && !*crowd) {
            // The flag goes back to the caller too. If no default has a background, the caller
            // still looks for a general one but does not add a second crowd.
            add_stream(b.crowd, STREAM_CROWD, -1);
            *crowd = true;
        }
    }
    return false;
}

} // namespace

bool music_file_path(const char *name, char *path, size_t size)
{
    // Names are relative to the music folder ("./music/" may be written out); nothing leaves it.
    static constexpr char folder[] = "./music/";
    if (name == nullptr || name[0] == '\0')
        return false;
    const char *rest = std::strncmp(name, folder, sizeof(folder) - 1) == 0 ? name + sizeof(folder) - 1 : name;
    // "sub/a.ogg" passes, "../a.ogg" fails on its first dot and "sub/../a.ogg" on the "/." inside
    // it. Names of hidden files fail in the same way, and backslashes are refused wherever they
    // stand.
    if (rest[0] == '/' || rest[0] == '.' || std::strchr(rest, '\\') != nullptr || std::strstr(rest, "/.") != nullptr)
        return false;
    return safe_snprintf(path, size, "%s%s", folder, rest) < int(size);
}

// Sets fields without calling OpenAL or closing files. On streams in use it would lose their
// buffers and files, so those have to go through destroy_stream first.
void clear_streams()
{
    for (stream_data &stream : streams) {
        reset_stream_fields(&stream, STREAM_NONE);
        stream.source = 0;
        stream.cookie = 0;
        std::fill(std::begin(stream.buffers), std::end(stream.buffers), 0u);
        stream.ogg_open = 0;
    }
    music_stream = nullptr;
}

// Takes the buffers first and the source second, and undoes both if the source cannot be used.
// Answers 1 with a silent, stopped source and no file yet; play_stream does the rest.
int init_sound_stream(stream_data *stream, int kind, int priority)
{
    // Drops an error left by earlier calls, so that the check below speaks for alGenBuffers alone.
    alGetError();
    alGenBuffers(NUM_STREAM_BUFFERS, stream->buffers);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    sound_list_lock lock;
    sound_source *source = get_available_source(priority);
    if (source == nullptr || !alIsSource(source->source)) {
        if (source != nullptr)
            release_source(int(source - sound_source_data));
        alDeleteBuffers(NUM_STREAM_BUFFERS, stream->buffers);
        std::fill(std::begin(stream->buffers), std::end(stream->buffers), 0u);
        return 0;
    }
    // The cookie, not the slot's index, ties the stream to its source: slots are kept in order of
    // priority and destroy_stream has to look the slot up again.
    source->cookie = get_next_cookie();
    source->stage = STAGE_STREAM;
    source->object = 0;
    reset_stream_fields(stream, kind);
    stream->source = source->source;
    stream->cookie = source->cookie;
    alSource3f(stream->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(stream->source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSource3f(stream->source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
    // With no rolloff and a position relative to the listener at zero, the sound does not change
    // as the player moves. Loudness is governed by the gain that process_stream sets.
    alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(stream->source, AL_GAIN, 0.0f);
    // A looping source does not report its queued buffers as processed, so the queue would not be
    // refilled.
    alSourcei(stream->source, AL_LOOPING, AL_FALSE);
    alSourceStop(stream->source);
    alSourcei(stream->source, AL_BUFFER, 0);
    alGetError();
    return 1;
}

// Fills one buffer with the next block of the file and answers 0 when there is no more data.
// Queueing is left to the caller, and the sound list's lock must be held because the decoding
// block is shared.
int stream_ogg(ALuint buffer, stream_data *stream)
{
    if (!stream->ogg_open || stream->info == nullptr)
        return 0;
    bool gave_up = false;
    const size_t got = read_ogg_pcm(&stream->stream, stream_block, sizeof(stream_block), false, &gave_up);
    // Noted even when some bytes were read. Those are still played, and process_stream uses the
    // mark at the end to decide against starting the file again.
    if (gave_up)
        stream->gave_up = 1;
    if (got == 0)
        return 0;
    const ALenum format = stream->info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, stream_block, static_cast<ALsizei>(got), static_cast<ALsizei>(stream->info->rate));
    alGetError();
    return 1;
}

// Empties the queue but keeps the source, the buffers and the open file, so the stream can be used
// for another sound.
void stop_stream(stream_data *stream)
{
    stream->playing = 0;
    if (stream->source == 0)
        return;
    ALint state = 0, queued = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    // Stopping marks the queued buffers as processed, and only processed buffers can be unqueued.
    // This must therefore come before the loop.
    if (state != AL_STOPPED)
        alSourceStop(stream->source);
    alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &stream->processed);
    alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
    alGetError();
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream->source, 1, &buffer);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            char word[32];
            lower_error_word(word, sizeof(word));
            log_error(__FILE__, __LINE__, "stop_stream - Error stopping stream - %s: %s", word, alGetString(error));
            break;
        }
    }
}

// Starts a sound on a stream that already has its source and buffers, replacing what it played.
// Answers 1 if it plays. The caller sets the fade.
int play_stream(int index, stream_data *stream, float gain)
{
    sound_list_lock lock;
    char path[200];
    // Checked before the old sound is stopped, so an index without a usable file leaves the stream
    // playing what it had.
    if (stream->type == STREAM_NONE || !stream_file(index, stream, gain, path, sizeof(path)))
        return 0;
    stop_stream(stream);
    close_stream_file(stream);
    stream->gave_up = 0;
    if (!open_stream_file(stream, index, path))
        return 0;
    // Each buffer must receive data before the queue is handed over. If one gets none, the stream
    // stays stopped but keeps its sound, as with a file that cannot be opened.
    for (ALuint buffer : stream->buffers)
        if (!stream_ogg(buffer, stream)) {
            log_error(__FILE__, __LINE__, "Error playing ogg file: %s\n", path);
            stream->playing = 0;
            stream->sound = index;
            return 0;
        }
    alSourceQueueBuffers(stream->source, NUM_STREAM_BUFFERS, stream->buffers);
    ALint state = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(stream->source);
    stream->playing = 1;
    // stream_ogg has just cleared the error state, so an error found here comes from queueing or
    // starting.
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        char word[32];
        lower_error_word(word, sizeof(word));
        log_error(__FILE__, __LINE__, "start_stream - Error starting stream - %s: %s", word, alGetString(error));
        stream->playing = 0;
    }
    stream->sound = index;
    return stream->playing;
}

// The order matters: OpenAL refuses to delete a buffer that is still queued on a source, so the
// stream is stopped and its source given up before the buffers go. An unused stream is left as it
// is.
void destroy_stream(stream_data *stream)
{
    sound_list_lock lock;
    if (stream->type == STREAM_NONE)
        return;
    stop_stream(stream);
    if (stream == music_stream)
        music_stream = nullptr;
    stop_sound_source_at_index(find_sound_source_from_cookie(stream->cookie));
    reset_stream_fields(stream, STREAM_NONE);
    alDeleteBuffers(NUM_STREAM_BUFFERS, stream->buffers);
    std::fill(std::begin(stream->buffers), std::end(stream->buffers), 0u);
    close_stream_file(stream);
    stream->source = 0;
    stream->cookie = 0;
    alGetError();
}

void destroy_all_streams()
{
    sound_list_lock lock;
    for (stream_data &stream : streams)
        destroy_stream(&stream);
}

void destroy_non_music_streams()
{
    sound_list_lock lock;
    for (stream_data &stream : streams)
        if (stream.type != STREAM_MUSIC)
            destroy_stream(&stream);
}

void fade_out_or_destroy_streams()
{
    sound_list_lock lock;
    for (stream_data &stream : streams) {
        // A song already fading out keeps its progress; setting -1 again would bring it back to
        // nearly full gain. The music stream itself survives, and play_song uses it again.
        if (stream.type == STREAM_MUSIC)
            stream.fade = stream.playing && stream.fade >= 0 ? -1 : stream.fade;
        else
            destroy_stream(&stream);
    }
}

// Answers 1 only if a new stream is playing. A boundary of -1 marks it as a default, which gives
// way once a boundary at the player's position offers a sound.
int add_stream(int sound, int kind, int boundary)
{
    sound_list_lock lock;
    if (sound == -1)
        return 0;
    if (kind == STREAM_MUSIC && music_stream != nullptr) {
        log_error(__FILE__, __LINE__, "Sound stream error: Tried to create additional music stream. This is a bug!\n");
        return 0;
    }
    int count = 0;
    stream_data *earlier_default = nullptr, *free_stream = nullptr;
    for (int i = 0; i < max_streams; ++i) {
        stream_data &s = streams[i];
        // One that failed to start holds its sound too, so a file that cannot be played is not tried each pass.
        if (s.type == kind && s.sound == sound)
            return 0;
        if (s.type == kind) {
            ++count;
            if (s.is_default)
                earlier_default = &s;
        }
        if (s.type == STREAM_NONE && free_stream == nullptr)
            free_stream = &s;
    }
    if (free_stream == nullptr)
        return 0;
    // The third stream of a kind and those after it give way to more important sounds.
    const int priority = count >= 2 && kind != STREAM_MUSIC && valid_sound_type(sound) ? sound_type_data[sound].priority : 1;
    if (!init_sound_stream(free_stream, kind, priority))
        return 0;
    play_stream(sound, free_stream, 0.0f);
    if (!free_stream->playing) {
        // A failed song gives its slot back, so the next playlist entry can be tried. The other
        // kinds keep the slot, which holds the failed sound as explained above.
        if (kind == STREAM_MUSIC)
            destroy_stream(free_stream);
        return 0;
    }
    free_stream->fade = 1;
    free_stream->fade_length = STREAM_FADE_STEPS;
    free_stream->boundary = boundary;
    // Boundary numbers have meaning only within one map, so check_stream compares the map before
    // it uses the number.
    free_stream->boundary_map = boundary >= 0 ? snd_cur_map : -1;
    free_stream->is_default = boundary < 0 ? 1 : 0;
    if (kind == STREAM_MUSIC)
        music_stream = free_stream;
    // The older default fades out while the new stream fades in, so the two overlap instead of
    // leaving a gap.
    if (earlier_default != nullptr)
        earlier_default->fade = -1;
    return 1;
}

// Sets the gain of the moment and refills the buffers that have been played. The fade moves one
// step per call, so its length in time follows the thread's interval.
int process_stream(stream_data *stream, float gain, int *interval)
{
    const int steps = stream->fade_length > 0 ? stream->fade_length : STREAM_FADE_STEPS;
    float faded = gain;
    if (stream->fade < 0) {
        // With a gain of 1 and 10 steps, fade -3 gives 1 - 0.1 * 3 = 0.7 on the way out, and fade
        // 3 gives 1 - 0.1 * 7 = 0.3 on the way in.
        faded = gain - (gain / float(steps)) * float(-stream->fade);
        stream->fade--;
    } else if (stream->fade > 0) {
        faded = gain - (gain / float(steps)) * float(steps - stream->fade);
        stream->fade++;
    }
    if (stream->type != STREAM_MUSIC)
        faded = rain_adjusted_gain(faded, 0);
    alSourcef(stream->source, AL_GAIN, faded);
    ALint processed = 0;
    alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &processed);
    // Nothing was played to its end since the last pass, so the thread can afford to wait longer.
    if (processed == 0) {
        if (*interval < MAX_STREAM_INTERVAL)
            *interval += 3;
        return 1;
    }
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream->source, 1, &buffer);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR)
            log_error(__FILE__, __LINE__, "process_stream - Error unqueuing buffers: %s, Stream type: %s, Source: %d",
                      alGetString(error), kind_name(stream->type), int(stream->source));
        stream->playing = stream_ogg(buffer, stream);
        // At the end of the file the buffer stays off the queue. It still belongs to the stream,
        // and play_stream fills it again.
        if (!stream->playing)
            continue;
        alSourceQueueBuffers(stream->source, 1, &buffer);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR)
            log_error(__FILE__, __LINE__,
                      "process_stream - Error requeuing buffers: %s, Stream type: %s, Source: %d, Playing: %s",
                      alGetString(error), kind_name(stream->type), int(stream->source), stream->playing ? "Yes" : "No");
    }
    ALint state = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    // The source ran out of data before this pass came, so passes must come sooner. From an
    // interval of 50, dry passes in a row lead to 20, then 1, and the next one gives up.
    if (state != AL_PLAYING) {
        report_sound_line(c_red1, snd_skip_speedup);
        if (*interval < 2) {
            report_sound_line(c_red1, snd_too_slow);
            log_error(__FILE__, __LINE__, "%s", snd_too_slow);
            *interval = MAX_STREAM_INTERVAL;
            // The switch ends this thread, so the main thread runs it; the stream stays quiet till then.
            report_sound_give_up(stream->type == STREAM_MUSIC ? sound_give_up::music : sound_give_up::backgrounds);
            stop_stream(stream);
            return 0;
        }
        *interval = *interval > 30 ? *interval - 30 : 1;
        alSourcePlay(stream->source);
    }
    if (!stream->playing) {
        alSourceStop(stream->source);
        alSourcei(stream->source, AL_BUFFER, 0);
        // The stream stays with playing at 0, so later passes skip it. For music that makes the
        // next pass look for another song.
        if (stream->gave_up)
            return 0;
        // A file that ended normally starts again from its beginning.
        play_stream(stream->sound, stream, gain);
    }
    return 1;
}

// Decides whether a stream may go on, mostly by starting its fade-out. Answers 0 when the fade has
// ended and the stream was stopped, so the caller must not process it.
int check_stream(stream_data *stream, int day, int x, int y)
{
    // With 10 steps the gain reaches zero at -10 and the stream is stopped at -11. Music keeps its
    // source and buffers for the next song.
    if (stream->fade < -stream->fade_length) {
        stop_stream(stream);
        if (stream->type != STREAM_MUSIC)
            destroy_stream(stream);
        return 0;
    }
    if (stream->fade > stream->fade_length)
        stream->fade = 0;
    // A fade-out once begun runs to its end, even if the player comes back in the meantime.
    if (stream->fade < 0)
        return 1;
    if (stream->type == STREAM_MUSIC) {
        const bool current = list_pos >= 0 && list_pos < MAX_PLAYLIST_ENTRIES && playlist[list_pos].file_name[0] != '\0';
        if (!current || !in_entry(playlist[list_pos], x, y, false) || !entry_time_fits(playlist[list_pos], day))
            stream->fade = -1;
        return 1;
    }
    // A crowd starts with more than 4 people near and ends with 1 or none. Between 2 and 4 it goes
    // on, so it does not flicker around a single limit.
    if (stream->type == STREAM_CROWD && near_people() <= 1) {
        stream->fade = -1;
        return 1;
    }
    if (stream->is_default) {
        // This is more than a test: it also starts the streams of the boundaries it finds.
        if (check_for_valid_stream_sound(x, y, stream->type))
            stream->fade = -1;
        return 1;
    }
    const map_sound_data *map = current_map_entry();
    if (map == nullptr || stream->boundary_map != snd_cur_map || stream->boundary < 0 ||
        stream->boundary >= map->num_boundaries || !sound_bounds_check(x, y, &map->boundaries[stream->boundary]))
        stream->fade = -1;
    return 1;
}

// Tries to start a stream for each boundary at this point whose sound is not yet held by one. The
// answer tells whether there was such a boundary, not whether its stream really started.
int check_for_valid_stream_sound(int x, int y, int kind)
{
    const map_sound_data *map = current_map_entry();
    if (map == nullptr)
        return 0;
    int found = 0;
    for (int i = 0; i < map->num_boundaries; ++i) {
        const sound_boundary &b = map->boundaries[i];
        const int sound = kind == STREAM_CROWD ? b.crowd : b.background;
        if (sound < 0 || !sound_bounds_check(x, y, &b))
            continue;
        const bool already = std::any_of(std::begin(streams), std::begin(streams) + max_streams, [sound](const stream_data &s) {
            return s.type != STREAM_NONE && s.type != STREAM_MUSIC && s.sound == sound;
        });
        if (already)
            continue;
        add_stream(sound, kind, i);
        found = 1;
    }
    return found;
}

// Boundaries around the player come first, then the current map's defaults, then the general ones.
// A later stage is reached only if the earlier ones left something to choose.
void check_for_new_streams(int x, int y)
{
    const int n = near_people();
    int found = check_for_valid_stream_sound(x, y, STREAM_BACKGROUND);
    if (n > 4)
        found |= check_for_valid_stream_sound(x, y, STREAM_CROWD);
    if (found)
        return;
    const bool background = present(STREAM_BACKGROUND);
    bool crowd = present(STREAM_CROWD);
    if (n <= 4) {
        if (background)
            return;
        crowd = true;   // not wanted with so few people about
    } else if (background && crowd) {
        return;
    }
    const map_sound_data *map = current_map_entry();
    if (map != nullptr && map->num_defaults > 0 && start_map_defaults(*map, background, &crowd))
        return;
    if (!background)
        for (int i = 0; i < sound_num_background_defaults; ++i) {
            const background_default &d = sound_background_defaults[i];
            if (time_of_day_valid(d.time_of_day_flags) && d.map_type == sound_map.dungeon && d.sound >= 0) {
                add_stream(d.sound, STREAM_BACKGROUND, -1);
                break;
            }
        }
    if (!crowd && crowd_default >= 0)
        add_stream(crowd_default, STREAM_CROWD, -1);
}

// An existing music stream is used again, with its source and buffers. It starts at gain 0, and
// fade 1 brings it up over the following passes.
void play_song(int index)
{
    sound_list_lock lock;
    if (music_stream == nullptr) {
        add_stream(index, STREAM_MUSIC, -1);
        return;
    }
    if (play_stream(index, music_stream, 0.0f)) {
        music_stream->fade = 1;
        music_stream->fade_length = STREAM_FADE_STEPS;
    }
}

// Looks at one entry per call, so entries that do not fit are passed over one pass at a time. With
// two entries in a looping list, the third call finds the end and sets -1, and the fourth tries
// entry 0 again.
void find_next_song(int x, int y, int day)
{
    sound_list_lock lock;
    ++list_pos;
    if (list_pos < 0 || list_pos >= MAX_PLAYLIST_ENTRIES || playlist[list_pos].file_name[0] == '\0') {
        if (loop_list)
            list_pos = -1;
        else
            get_map_playlist();
        return;
    }
    const playlist_entry &entry = playlist[list_pos];
    if (in_entry(entry, x, y, true) && entry_time_fits(entry, day))
        play_song(list_pos);
}

void read_map_playlist(const char *text)
{
    sound_list_lock lock;
    clear_playlist();
    int count = 0;
    for_each_line(text, [&count](const std::string &line) {
        int min_x, min_y, max_x, max_y, time;
        char name[1024];
        // A line needs five numbers and a name, or it is skipped. "10 20 50 60 2 a.ogg--x" gives
        // a.ogg for x 10 to 50 and y 20 to 60 at both times of day.
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %1023s", &min_x, &min_y, &max_x, &max_y, &time, name) != 6)
            return true;
        if (char *comment = std::strstr(name, "--"))
            *comment = '\0';
        name[63] = '\0';
        if (add_playlist_entry(count, name, min_x, min_y, max_x, max_y, time))
            ++count;
        return count < MAX_PLAYLIST_ENTRIES;
    });
    loop_list = 1;
    list_pos = -1;
}

// One name per line, valid on the whole map at both times of day.
void read_server_playlist(const char *text)
{
    sound_list_lock lock;
    clear_playlist();
    int count = 0;
    for_each_line(text, [&count](const std::string &line) {
        char word[255];
        if (std::sscanf(line.c_str(), "%254s", word) != 1)
            return true;
        word[63] = '\0';
        if (add_playlist_entry(count, word, 0, 0, WHOLE_MAP, WHOLE_MAP, 2))
            ++count;
        return count < MAX_PLAYLIST_ENTRIES;
    });
    // Once this list has been played through, the map's own playlist takes over. Position 0
    // matches play_music, which starts the first entry itself, so the next search goes on with
    // entry 1.
    loop_list = 0;
    list_pos = 0;
}

void get_map_playlist()
{
    sound_list_lock lock;
    if (!have_music)
        return;
    clear_playlist();
    loop_list = 1;
    list_pos = -1;
    // Before the first map change there is no map to name a playlist after.
    const char *map = sound_map.file_name;
    // "maps/a.elm" becomes "music/a.elm", then "music/a." and at last "music/a.pll".
    const char *base = std::strrchr(map, '/');
    const char *file = base != nullptr ? base + 1 : map;
    if (*file == '\0')
        return;
    std::string name = std::string("music/") + file;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= 6)
        name.erase(dot + 1);
    name += "pll";
    // Most maps have no playlist of their own: a missing one is no error.
    if (!qd_file_exists(name.c_str()))
        return;
    const std::string text = playlist_text(name.c_str());
    if (!text.empty())
        read_map_playlist(text.c_str());
    loop_list = 1;
    list_pos = -1;
}

void play_music(int list)
{
    sound_list_lock lock;
    if (!have_music)
        return;
    clear_playlist();
    char name[64];
    safe_snprintf(name, sizeof(name), "music/%d.pll", list);
    const std::string text = playlist_text(name);
    if (text.empty()) {
        log_error(__FILE__, __LINE__, "Playlist not found: %s", name);
        // The list is empty now, so the next search reaches its end at once and loads the map's
        // playlist.
        loop_list = 0;
        return;
    }
    read_server_playlist(text.c_str());
    if (playlist[0].file_name[0] != '\0')
        play_song(0);
}

void display_song_name()
{
    std::string line;
    {
        // The vorbis calls read the file that the sound thread decodes from, so the text is put
        // together under the lock. It is printed after the lock is released.
        sound_list_lock lock;
        if (music_stream == nullptr || !music_stream->playing || !music_stream->ogg_open) {
            line = snd_media_music_stopped;
        } else {
            const int p = static_cast<int>(ov_time_tell(&music_stream->stream));
            const int t = static_cast<int>(ov_time_total(&music_stream->stream, -1));
            const char *artist = nullptr, *title = nullptr;
            if (const vorbis_comment *comments = ov_comment(&music_stream->stream, -1))
                for (int i = 0; i < comments->comments; ++i) {
                    const char *c = comments->user_comments[i];
                    // Six characters hold at most "title=" with nothing after it, so an empty
                    // title is passed over and the playlist's file name is shown instead. The
                    // offsets 7 and 6 below skip the tag name and its equals sign.
                    if (c == nullptr || comments->comment_lengths[i] <= 6)
                        continue;
                    if (artist == nullptr && strncasecmp(c, "artist", 6) == 0)
                        artist = c + 7;
                    else if (title == nullptr && strncasecmp(c, "title", 5) == 0)
                        title = c + 6;
                }
            char text[256];
            const int index = music_stream->sound;
            const char *name = title != nullptr ? title
                               : index >= 0 && index < MAX_PLAYLIST_ENTRIES ? playlist[index].file_name
                                                                              : "";
            if (title != nullptr && artist != nullptr)
                safe_snprintf(text, sizeof(text), snd_media_ogg_info, title, artist, p / 60, p % 60, t / 60, t % 60);
            else
                safe_snprintf(text, sizeof(text), snd_media_ogg_info_noartist, name, p / 60, p % 60, t / 60, t % 60);
            line = text;
        }
    }
    print_sound_line(c_grey1, line.c_str());
}

void update_streams_pass()
{
    sound_list_lock lock;
    // One copy keeps the position the same through the whole pass.
    const sound_world_view world = sound_world;
    if (!world.have_self || !sound_map.loaded || (world.x <= 0 && world.y <= 0))
        return;
    const int minute = sound_game_minute;
    // Minutes 30 to 209 count as day.
    const int day = minute >= 30 && minute < 210 ? 1 : 0;
    // Songs and new streams come before the loop, so a stream started here gets its first gain and
    // fade step in the same pass.
    if (music_runs() && (music_stream == nullptr || !music_stream->playing))
        find_next_song(world.x, world.y, day);
    if (sound_effects_run())
        check_for_new_streams(world.x, world.y);
    for (int i = 0; i < max_streams; ++i) {
        stream_data &stream = streams[i];
        float gain = 0.0f;
        if (stream.type == STREAM_NONE || !stream.playing || !pass_gain(stream, &gain))
            continue;
        if (check_stream(&stream, day, world.x, world.y))
            process_stream(&stream, gain, &sound_thread_interval);
    }
}

// Waits without holding the sound list's lock, so other threads can work between passes. A wake-up
// skips the pass and goes straight back to the test for stopping.
int update_streams(void *)
{
    init_thread_log("update_streams");
    sound_thread_id = SDL_ThreadID();
    for (;;) {
        int interval;
        {
            sound_list_lock lock;
            // Cleared under the lock, so a switch that finds it clear may wait for the thread to end.
            if (stop_requested || (!music_runs() && !sound_effects_run())) {
                thread_running = 0;
                break;
            }
            interval = sound_thread_interval;
        }
        bool woken = false;
        {
            std::unique_lock<std::mutex> wait(wake_mutex);
            woken = wake_signal.wait_for(wait, std::chrono::milliseconds(interval), [] { return wake_requested; });
            wake_requested = false;
        }
        if (!woken)
            update_streams_pass();
    }
    return 0;
}

bool sound_thread_running() { return thread_running != 0; }

// The stored id outlives its thread, so the running flag has to be tested as well.
bool on_sound_thread() { return thread_running && SDL_ThreadID() == sound_thread_id; }

void start_sound_thread()
{
    if (sound_streams_thread != nullptr && thread_running)
        return;
    // The previous thread ended by itself, and joining it frees its handle before a new one is
    // stored.
    if (sound_streams_thread != nullptr)
        SDL_WaitThread(sound_streams_thread, nullptr);
    sound_thread_interval = MAX_STREAM_INTERVAL;
    stop_requested = 0;
    {
        std::lock_guard<std::mutex> wake(wake_mutex);
        wake_requested = false;
    }
    // Set before the thread is created: a thread that ends at once clears it, and setting it
    // afterwards would overwrite that.
    thread_running = 1;
    sound_streams_thread = SDL_CreateThread(update_streams, "SoundThread", nullptr);
    if (sound_streams_thread == nullptr) {
        thread_running = 0;
        log_error(__FILE__, __LINE__, "Unable to start the sound thread: %s", SDL_GetError());
    }
}

// Must not run on the sound thread, which would wait for itself, nor with the sound list's lock
// held while the thread runs, since the thread needs that lock to reach its exit.
void stop_sound_thread()
{
    if (sound_streams_thread == nullptr)
        return;
    // Set before the wake-up, so the woken thread finds it at its next test.
    stop_requested = 1;
    {
        std::lock_guard<std::mutex> wake(wake_mutex);
        wake_requested = true;
    }
    wake_signal.notify_all();
    SDL_WaitThread(sound_streams_thread, nullptr);
    sound_streams_thread = nullptr;
    thread_running = 0;
}
