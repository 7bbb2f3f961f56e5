// The 13 mouse cursors, cut from one 8-bit bitmap sheet and made system cursors at the chosen scale, and
// the two lists of model names that make 3D objects harvestable or enterable.
#include "ui/cursors.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/misc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

// Turns an 8-bit bitmap sheet into SDL cursors, and tells whether a model name is on one of two
// word lists. load_cursors decodes the sheet into cursors_mem, build_cursors cuts each kind's cell
// out of it at the current scale, and change_cursor shows one, so they must run in that order. A
// change of scale needs only build_cursors again, since cursors_mem keeps the unscaled pixels.
// Apart from that, load_list reads a file, parse_object_list makes sorted lower-case names of it,
// and on_list finds a name by binary search.
cursor_record cursors_array[CURSOR_COUNT] = {};
cursor_sheet cursors_mem;
int current_cursor = -1;
float max_cursor_scale_factor = 2.0f;
std::vector<std::string> harvestable_objects;
std::vector<std::string> entrable_objects;

namespace {

constexpr const char *cursors_file = "textures/cursors.bmp";
constexpr int SHEET_ROWS = 16;

// The hot spots at scale 1, by kind.
constexpr int hot_spots[CURSOR_COUNT][2] = {{7, 7}, {7, 7}, {3, 4}, {8, 7}, {2, 15}, {4, 4}, {7, 3},
                                            {3, 0}, {7, 7}, {7, 7}, {1, 5}, {3, 4}, {8, 7}};

// Puts the little-endian bytes together by shifts, so neither alignment nor the host's byte order
// matters. The caller must know that at + 3 is inside the buffer.
uint32_t u32_at(const unsigned char *b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t u16_at(const unsigned char *b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Palette index to (data, mask): 0 transparent, 1 white, 2 black, 3 the inverted screen.
uint8_t pixel_bits(uint8_t index)
{
    // An index above 3 is transparent too; the palette's own colours are not read.
    switch (index) {
    case 1: return 0x1;
    case 2: return 0x3;
    case 3: return 0x2;
    default: return 0x0;
    }
}

} // namespace

bool decode_cursor_sheet(const unsigned char *bytes, size_t size, cursor_sheet &sheet, std::string &why)
{
    sheet = {};
    // 54 is the 14-byte file header plus the 40-byte info header. With that much present, the
    // field reads below stay in bounds; the last one ends at byte 49.
    if (bytes == nullptr || size < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        why = "not a bitmap";
        return false;
    }
    const int32_t width = static_cast<int32_t>(u32_at(bytes, 18));
    const int32_t height = static_cast<int32_t>(u32_at(bytes, 22));
    const uint16_t bits = u16_at(bytes, 28);
    const uint32_t compression = u32_at(bytes, 30);
    uint32_t colours = u32_at(bytes, 46);
    if (bits != 8 || compression != 0) {
        why = "not an uncompressed 8-bit bitmap";
        return false;
    }
    // In this format a count of 0 means the full 256 entries.
    if (colours == 0)
        colours = 256;
    // A negative height marks a bitmap stored top row first; it is refused because the copy below
    // counts rows from the bottom.
    if (width <= 0 || width > 4096 || height <= 0 || colours > 256) {
        why = "a size or palette out of range";
        return false;
    }
    // File rows are padded to a multiple of 4 bytes: a width of 210 gives (210 + 3) & ~3 = 212.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    const size_t start = 54 + 4 * static_cast<size_t>(colours);
    // Tested with the full height, not the 16 rows kept, because the rows wanted lie at the file's
    // end. With 256 colours the pixels start at 54 + 1024 = 1078.
    if (start + stride * static_cast<size_t>(height) > size) {
        why = "shorter than its header says";
        return false;
    }
    const int rows = std::min<int>(height, SHEET_ROWS);
    sheet.width = width;
    sheet.height = rows;
    sheet.pixels.assign(static_cast<size_t>(width) * rows, 0);
    // Stored bottom row first: the sheet's top row is the file's last.
    for (int y = 0; y < rows; ++y) {
        // For a height of 20, y = 0 reads file row 19 and y = 15 reads row 4; rows 0 to 3 are
        // dropped.
        const unsigned char *row = bytes + start + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x)
            sheet.pixels[static_cast<size_t>(y) * width + x] = pixel_bits(row[x]);
    }
    return true;
}

// Walks the enlarged cursor and looks up the sheet pixel behind each output pixel, so one sheet
// pixel becomes a block of scale by scale. The scale must be at least 1, as it is a divisor.
void cursor_bits(const cursor_sheet &sheet, int kind, int scale, std::vector<uint8_t> &data,
                 std::vector<uint8_t> &mask)
{
    const int n = CURSOR_CELL * scale;
    data.assign(static_cast<size_t>(n) * n / 8, 0);
    mask.assign(static_cast<size_t>(n) * n / 8, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int sx = kind * CURSOR_CELL + x / scale, sy = y / scale;
            uint8_t bits = 0;
            if (sx < sheet.width && sy < sheet.height)
                bits = sheet.pixels[static_cast<size_t>(sy) * sheet.width + sx];
            // n is a multiple of 16, so each row starts on a whole byte. At scale 2, x = 5 and y =
            // 9 give bit 9 * 32 + 5 = 293, which is byte 36 with flag 0x04.
            const size_t bit = static_cast<size_t>(y) * n + x;
            const uint8_t flag = static_cast<uint8_t>(0x80 >> (bit % 8));
            if (bits & 0x2)
                data[bit / 8] |= flag;
            if (bits & 0x1)
                mask[bit / 8] |= flag;
        }
}

void load_cursors()
{
    qd_file *file = qd_open(cursors_file);
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s [%s]\n", reg_error_str, cursors_file_str, cursors_file);
        return;
    }
    const auto *bytes = static_cast<const unsigned char *>(qd_get_pointer(file));
    if (bytes == nullptr) {
        qd_close(file);
        log_error(__FILE__, __LINE__, "%s: %s (read) [%s]\n", reg_error_str, cursors_file_str, cursors_file);
        return;
    }
    // Reached only once the file has been read, so a missing file leaves the old cursors and sheet
    // in use. From here change_cursor does nothing until build_cursors has run.
    for (cursor_record &c : cursors_array) {
        if (c.cursor != nullptr)
            SDL_FreeCursor(c.cursor);
        c.cursor = nullptr;
    }
    std::string why;
    // The decoder copies the pixels, so the file can be closed afterwards. After a failure the
    // sheet is empty and build_cursors makes fully transparent cursors.
    if (!decode_cursor_sheet(bytes, static_cast<size_t>(qd_get_size(file)), cursors_mem, why))
        log_error(__FILE__, __LINE__, "%s: %s [%s]: %s\n", reg_error_str, cursors_file_str, cursors_file, why.c_str());
    qd_close(file);
}

void build_cursors()
{
    // The maximum is cut to a whole number, so 2.0 allows scales 1 and 2. It must not fall below
    // 1, because std::clamp needs its bounds in order.
    const int scale = std::clamp(cursor_scale_factor, 1, static_cast<int>(max_cursor_scale_factor));
    const int n = CURSOR_CELL * scale;
    std::vector<uint8_t> data, mask;
    for (int k = 0; k < CURSOR_COUNT; ++k) {
        cursor_record &c = cursors_array[k];
        // The hot spot grows with the picture: {2, 15} at scale 2 becomes (4, 30) in a 32 by 32
        // cursor.
        c.hot_x = hot_spots[k][0] * scale;
        c.hot_y = hot_spots[k][1] * scale;
        cursor_bits(cursors_mem, k, scale, data, mask);
        if (c.cursor != nullptr)
            SDL_FreeCursor(c.cursor);
        c.cursor = SDL_CreateCursor(data.data(), mask.data(), n, n, c.hot_x, c.hot_y);
    }
}

void change_cursor(int cursor_kind)
{
    // A bad or unbuilt kind leaves both the shown cursor and current_cursor as they were.
    if (cursor_kind < 0 || cursor_kind >= CURSOR_COUNT || cursors_array[cursor_kind].cursor == nullptr)
        return;
    SDL_SetCursor(cursors_array[cursor_kind].cursor);
    current_cursor = cursor_kind;
}

void cursors_cleanup()
{
    for (cursor_record &c : cursors_array) {
        if (c.cursor != nullptr)
            SDL_FreeCursor(c.cursor);
        c.cursor = nullptr;
    }
    cursors_mem = {};
}

// --- the object lists ------------------------------------------------------------------------------------

std::vector<std::string> parse_object_list(const std::string &text, bool drop_slash)
{
    std::vector<std::string> names;
    size_t at = 0;
    // The limit counts names kept, not lines read, and applies before sorting, so the first 300 in
    // file order stay.
    while (at < text.size() && names.size() < MAX_LIST_OBJECTS) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t first = 0;
        while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
            ++first;
        size_t last = first;
        while (last < line.size() && !std::isspace(static_cast<unsigned char>(line[last])))
            ++last;
        if (last == first)
            continue;
        std::string word = line.substr(first, std::min<size_t>(last - first, 254));
        for (char &ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The slash goes before the cut to 79, so it does not use up one of the name's characters.
        if (drop_slash && word[0] == '/')
            word.erase(0, 1);
        if (word.size() > 79)
            word.resize(79);
        names.push_back(word);
    }
    // on_list depends on this order; duplicates stay and do no harm to the search.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void load_list(std::vector<std::string> &list, const char *name, bool drop_slash)
{
    // Cleared before opening, so a file that can't be opened leaves an empty list, not the former
    // one.
    list.clear();
    FILE *f = open_file_data(name, "rb");
    if (f == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, std::strerror(errno));
        return;
    }
    std::string text;
    char buffer[4096];
    // The size is tested after each read, so the text stops growing at 1 MiB, 256 full buffers,
    // and the rest is ignored.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20);)
        text.append(buffer, n);
    std::fclose(f);
    list = parse_object_list(text, drop_slash);
}

// Compares exactly, case included, and gives 0 for a null name.
int on_list(const std::vector<std::string> &list, const char *name)
{
    return name != nullptr && std::binary_search(list.begin(), list.end(), std::string(name)) ? 1 : 0;
}

} // namespace

void load_harvestable_list() { load_list(harvestable_objects, "harvestable.lst", false); }
void load_entrable_list() { load_list(entrable_objects, "entrable.lst", true); }
int is_harvestable(const char *base_name) { return on_list(harvestable_objects, base_name); }
int is_entrable(const char *base_name) { return on_list(entrable_objects, base_name); }

// Option variables; registration sets them to their defaults again.
int cursor_scale_factor = 1;
float pointer_size = 1.0f;
int big_cursors = 0;
int sdl_cursors = 1;
