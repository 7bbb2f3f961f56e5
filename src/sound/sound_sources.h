// sound/sound_sources.h: the OpenAL sources kept in order of priority, the cache of decoded samples, and
// playing one sound object with its variant's stages queued. Every function here expects the sound list's
// lock held (sound/sound_system.h) or the sound thread not running.
#pragma once
#include "sound/sound_config.h"

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <vector>

constexpr int ABS_MAX_SOURCES = 64;
constexpr int MAX_BUFFERS = 64;
constexpr size_t MAX_SAMPLE_SIZE = size_t(1) << 20;
// Reading errors in a row after which a file is given up instead of being read again and again.
constexpr int OGG_ERROR_LIMIT = 8;

struct sound_source {
    ALuint source;   // generated once when sound starts; 0 none
    int priority;
    int object;      // index into sounds_list, -1 free, 0 for a stream's source
    int stage;       // sound_stage, -1 none
    unsigned int cookie;
    int samples[NUM_STAGES];
};

struct sound_sample {
    ALuint buffer;   // 0: the slot is free
    ALenum format;
    ALsizei size;
    ALfloat freq;
    ALint channels;
    ALint bits;
    int duration;   // milliseconds
};

extern sound_source sound_source_data[ABS_MAX_SOURCES];
extern int used_sources;
extern int max_sources;
extern sound_sample sound_sample_data[MAX_BUFFERS];

// The rain as the weather last reported it: sounds other than the rain are lowered while it rains.
extern float sound_rain_ratio;
extern unsigned int sound_rain_cookie;
// The gain lowered by half the rain's share while it rains, except for the rain sound itself; cookie 0
// (the streams) is never the rain sound.
float rain_adjusted_gain(float gain, unsigned int cookie);

sound_source *get_available_source(int priority);
sound_source *insert_sound_source_at_index(int index);
void release_source(int index);
int stop_sound_source_at_index(int index);
void clear_source(sound_source *source);
int find_sound_source_from_cookie(unsigned int cookie);
// Every source that plays a sound object (not a stream) back to the free part.
void release_effect_sources();

int ensure_sample_loaded(int file);   // index into sound_files; the sample's index or -1
// A random variant of the type with its stages' samples loaded; -1 when one of them fails.
int load_samples(int type);
void release_all_samples();

// The file decoded whole, cut at MAX_SAMPLE_SIZE bytes; empty on failure.
std::vector<char> load_ogg_into_memory(const char *path, ALenum *format, ALfloat *frequency);
// What load_ogg_into_memory does with an open file: 16-bit PCM into `pcm`, at most `limit` bytes.
size_t decode_ogg(OggVorbis_File *file, const char *name, std::vector<char> &pcm, size_t limit);
// Reads 16-bit little-endian PCM until `size` bytes, the end of the stream or (with `stop_at_hole`) a
// gap; other errors are logged and reading goes on, until OGG_ERROR_LIMIT of them in a row give the
// file up (`*gave_up` set). Answers the bytes read, whole frames only.
size_t read_ogg_pcm(OggVorbis_File *file, char *buffer, size_t size, bool stop_at_hole, bool *gave_up);
void ogg_error(int code);

int play_sound(int object, int x, int y, float gain);
void set_sound_gain(sound_source *source, int object, float gain);
