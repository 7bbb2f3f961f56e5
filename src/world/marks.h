// world/marks.h: map marks. The player's marks of the current map, saved per map in the configuration
// folder; the server's markers, kept by id in a table of their own, saved per user name and merged into
// the current map's marks on every reload; the mark commands of the full-screen map; and the marks as
// glowing columns with labels in the 3D world.
#pragma once
#include <cstddef>
#include <cstdint>

struct hash_table;

constexpr int MAX_MARKINGS = 300;    // the current map's table
constexpr int MAX_USER_MARKS = 250;  // user marks loaded or added; server markers take the slots after them
constexpr int MARK_TEXT_SIZE = 512;
constexpr int MARK_FILTER_SIZE = 40;

struct map_mark {
    int32_t x, y;   // grid cell; x -1 marks a deleted slot
    char text[MARK_TEXT_SIZE];
    uint8_t server_side;   // 1 for a copy of a server marker
    int32_t server_id;     // -1 for a user mark
    int32_t r, g, b;       // 0..255, user marks only
};

// One marker of the server, allocated on its own (malloc) and kept in server_marks under its id.
struct server_mark {
    int id;
    int x, y;
    char map_name[50];
    char text[102];
};

extern map_mark marks[MAX_MARKINGS];
extern int max_mark;
extern map_mark temp_marks[MAX_USER_MARKS];   // another map's user marks, while the map window shows it
extern int max_temp_mark;
extern hash_table *server_marks;              // null until first created
extern int curmark_r, curmark_g, curmark_b;   // the colour of new user marks
extern int mark_filter_active;
extern char mark_filter_text[MARK_FILTER_SIZE];
extern float mark_z_rot;                      // the 3D columns' phase, degrees
extern int adding_mark;                       // 1 while a new mark waits for its text (map window)
extern int mark_x, mark_y;                    // the cell of that mark

// Reads the user marks file of map `map_name` into buf; *count is 0 once the file was looked for.
void load_marks_to_buffer(const char *map_name, map_mark *buf, int *count);
void load_map_marks();        // the current map's marks and the server's markers of it
void add_server_markers();    // merges the current map's server markers into marks
void init_server_markers();   // an empty server_marks
void load_server_markings();  // the user's server markers file, then the merge
void save_markings();
void save_server_markings();

// The first mark in use whose text equals `text` ignoring case goes, with the server's marker it copies;
// then the marks are saved and read again. 1 with the removed mark's text in `removed`.
int remove_mark_by_text(const char *text, char *removed, size_t size);
int put_mark_on_position(int x, int y, const char *text);
int put_mark_on_current_position(const char *text);
int put_mark_on_map_on_mouse_position();
void delete_mark_on_map_on_mouse_position();

// The console's mark commands (markpos, mark, unmark, marker_color), bound at init_marks. Each gets the
// text after its command word and returns 1.
void init_marks();
int command_mark(char *text, int len);
int command_markpos(char *text, int len);
int command_unmark(char *text, int len);
int command_unmark_special(char *text, int len, int report);   // report 0: nothing printed
int command_mark_color(char *text, int len);

// Whether the text passes the mark filter while it is active (contained, without regard to case).
bool mark_text_passes_filter(const char *text);

// SEND_MAP_MARKER and REMOVE_MAP_MARKER: the message's data bytes after the frame header.
void server_marker_message(const uint8_t *data, int length);
void remove_server_marker_message(const uint8_t *data, int length);

void draw_3d_marks();
void display_map_markers();

// Option variables registered by options/qdconfig.
extern int filter_marks_3d;
extern int marks_3d;
