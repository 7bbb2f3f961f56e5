// world/map.h: the map switch (leaving one map and loading the next, with its fallbacks) and the server's
// 3D objects on the map. The map file and its globals are in world/map_io.h, the tiles and the height
// queries in world/tiles.h, the map lists and what the full-screen map shows in world/map_view.h.
#pragma once
#include "chat/console_view.h"   // locked_to_console
#include "core/signal.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "world/map_io.h"
#include "world/tiles.h"

constexpr const char NOMAP_FILE_NAME[] = "./maps/nomap.qdm";

// 1 once a map switch has completed; the fast timer reads it on its own thread.
extern std::atomic<int> have_a_map;
extern int cur_map;             // the current map's row in continent_maps, -1 when not listed
// locked_to_console, 1 while not even the fallback map could be loaded, is the console view's.

// What the map switch tells the folders above the world, in this order: `map_switch_begins` as the old
// map is left (the NPC dialogue and the storage window close, the particles and the picked object go),
// `map_loading_starts` before a map file is read (again before the fallback map; the weather takes the
// map's kind), `map_loading_progress` with a text and its share in percent, `map_file_read` with the
// name of the map file read (the sky takes its kind and colours), `water_tiles_counted` as the map's
// buffers are made (0 when they are freed), `map_loaded` once a map is in place (the loading window shows
// the progress from start to end), and `map_switch_done` when the switch is over, whichever map it
// ended on (the weather starts clear). Their owners subscribe at their init.
extern quenvar_dovri::event_signal<> map_switch_begins;
extern quenvar_dovri::event_signal<> map_loading_starts;
extern quenvar_dovri::event_signal<const char *, float> map_loading_progress;
extern quenvar_dovri::event_signal<const char *> map_file_read;
extern quenvar_dovri::event_signal<int> water_tiles_counted;
extern quenvar_dovri::event_signal<> map_loaded;
extern quenvar_dovri::event_signal<> map_switch_done;

// Whether a map name from the server may reach the file layer: relative, without "..", ":" or "\".
bool map_name_is_safe(const char *file_name);
// Switches to the named map (the fallback map when it cannot be loaded); the minimap's result.
void init_map();   // binds the console's "ckdata"
// "#ckdata [[expected_digest] file]": the MD5 digest of a data file (the current map's without a file
// name), printed, or compared with the expected one; 1.
int command_ckdata(char *text, int len);
int change_map(const char *file_name);
void destroy_map();
int get_cur_map(const char *file_name);
void init_buffers();
void free_buffers();
void updat_func(const char *text, float increment);   // the map load's progress, to the loading window
void qd_load_map(const char *file_name);              // what follows a map that loaded
// GET_3D_OBJ_LIST (count from its first byte, the bytes after it) and GET_3D_OBJ (count 1, the whole
// payload): 1 when every entry was added.
int get_3d_objects_from_server(int count, const uint8_t *data, int length);
void remove_3d_object_from_server(int id);   // REMOVE_3D_OBJ
