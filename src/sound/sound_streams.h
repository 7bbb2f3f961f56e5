// sound/sound_streams.h: the sounds streamed from their Ogg files (the background of the place, the crowd,
// the music), the playlists, and "SoundThread" that refills and fades them. Every stream and playlist
// function runs under the sound list's lock, which it takes itself.
#pragma once
#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstddef>

constexpr int MAX_STREAMS = 7;
constexpr int NUM_STREAM_BUFFERS = 4;
constexpr size_t STREAM_BUFFER_SIZE = 65536;
constexpr int MAX_PLAYLIST_ENTRIES = 50;
constexpr int STREAM_FADE_STEPS = 10;
constexpr int MAX_STREAM_INTERVAL = 300;   // milliseconds between the thread's passes

enum stream_kind : int { STREAM_NONE = -1, STREAM_BACKGROUND = 0, STREAM_MUSIC = 1, STREAM_CROWD = 2 };

struct stream_data {
    int type;   // stream_kind; STREAM_NONE: free
    ALuint source;
    unsigned int cookie;
    ALuint buffers[NUM_STREAM_BUFFERS];
    OggVorbis_File stream;
    int ogg_open;
    const vorbis_info *info;
    int fade;          // 0 steady, 1..10 fading in, -1..-10 fading out
    int fade_length;
    int processed;
    int playing;
    int sound;         // sound type index; for music the playlist index
    int variant;
    int is_default;
    int boundary;      // the boundary of map entry `boundary_map` that started it, -1 for a default
    int boundary_map;
    int gave_up;       // its file could not be read and is not started again
};

struct playlist_entry {
    char file_name[64];
    int min_x, max_x, min_y, max_y;   // walkable-grid tiles
    int time;                         // 0 night, 1 day, 2 any time
};

extern stream_data streams[MAX_STREAMS];
extern int max_streams;
extern stream_data *music_stream;
extern playlist_entry playlist[MAX_PLAYLIST_ENTRIES];
extern int list_pos;
extern int loop_list;
extern int sound_thread_interval;   // the sound thread's pause, in milliseconds

int add_stream(int sound, int kind, int boundary);
int init_sound_stream(stream_data *stream, int kind, int priority);
int play_stream(int index, stream_data *stream, float gain);
int stream_ogg(ALuint buffer, stream_data *stream);
void stop_stream(stream_data *stream);
void destroy_stream(stream_data *stream);
int process_stream(stream_data *stream, float gain, int *interval);
int check_stream(stream_data *stream, int day, int x, int y);
int check_for_valid_stream_sound(int x, int y, int kind);
void check_for_new_streams(int x, int y);
void find_next_song(int x, int y, int day);
void play_song(int index);

// One pass of the sound thread at the world it was handed; the thread's loop runs it every interval.
void update_streams_pass();
int update_streams(void *);
void start_sound_thread();
void stop_sound_thread();   // ends the thread and waits for it; never called on the thread itself
bool sound_thread_running();

void clear_streams();   // every stream free, without OpenAL
void destroy_all_streams();
void destroy_non_music_streams();
void fade_out_or_destroy_streams();   // music fades out, the others end

// The path of a playlist's file name below the music folder; false for a name outside it.
bool music_file_path(const char *name, char *path, size_t size);
// Fills the playlist from a map playlist's text ("min_x min_y max_x max_y time file", a line each).
void read_map_playlist(const char *text);
void read_server_playlist(const char *text);
