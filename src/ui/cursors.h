// ui/cursors.h: the mouse cursors made from the cursor sheet, and the harvestable and enterable object
// lists. What lies under the mouse is sky/select.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/qdwindows.h"   // qdwin_mouse, the kind the windows ask for

// The cursor kinds; cursor k is the sheet's cell k.
constexpr int CURSOR_EYE = 0;
constexpr int CURSOR_TALK = 1;
constexpr int CURSOR_ATTACK = 2;
constexpr int CURSOR_HARVEST = 3;
constexpr int CURSOR_PICK = 4;
constexpr int CURSOR_ENTER = 5;
constexpr int CURSOR_WALK = 6;
constexpr int CURSOR_ARROW = 7;
constexpr int CURSOR_TRADE = 8;
constexpr int CURSOR_USE_WITEM = 9;   // use with an item
constexpr int CURSOR_USE = 10;
constexpr int CURSOR_WAND = 11;
constexpr int CURSOR_TEXT = 12;
constexpr int CURSOR_COUNT = 13;

constexpr int CURSOR_CELL = 16;   // pixels of one cursor on the sheet
constexpr int MAX_LIST_OBJECTS = 300;

struct SDL_Cursor;
struct cursor_record {
    int hot_x, hot_y;
    SDL_Cursor *cursor;   // null while not built
};
extern cursor_record cursors_array[CURSOR_COUNT];

// The decoded sheet, top row first; each pixel holds its data bit (bit 1) and mask bit (bit 0).
struct cursor_sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
extern cursor_sheet cursors_mem;

extern int current_cursor;   // -1 while none was set
extern float max_cursor_scale_factor;

// Decodes an uncompressed 8-bit Windows bitmap into `sheet` (at most 16 rows); false, with `why` set and
// the sheet empty, when the bytes are not such a bitmap.
bool decode_cursor_sheet(const unsigned char *bytes, size_t size, cursor_sheet &sheet, std::string &why);
// The data and mask bits of cursor `kind` at `scale`: (16·scale)² bits each, row by row, the leftmost pixel
// in each byte's highest bit. Pixels beyond the sheet are transparent.
void cursor_bits(const cursor_sheet &sheet, int kind, int scale, std::vector<uint8_t> &data,
                 std::vector<uint8_t> &mask);

void load_cursors();
void build_cursors();
void change_cursor(int cursor_kind);
void cursors_cleanup();

// The sorted lists of model base names (at most 300 each).
extern std::vector<std::string> harvestable_objects;
extern std::vector<std::string> entrable_objects;
void load_harvestable_list();
void load_entrable_list();
// Reads a list from its text: one name a line, the rest of the line ignored; `drop_slash` drops one
// leading "/".
std::vector<std::string> parse_object_list(const std::string &text, bool drop_slash);
// Whether a model's base file name (lower case) is on the harvestable or the enterable list.
int is_harvestable(const char *base_name);
int is_entrable(const char *base_name);

// Option variables registered by options/qdconfig.
extern int cursor_scale_factor;
extern float pointer_size;
extern int big_cursors;
extern int sdl_cursors;   // the system draws the cursor (else the client draws it)
