/*
 * Keeps the marks of the current map in one table that mixes the player's own marks with copies of
 * the server's markers, and draws them in the world as columns with labels. The server's markers
 * belong to a hash table keyed by id, which covers many maps; add_server_markers copies those of
 * the current map into the mark table. The player's marks are stored in a text file per map, the
 * server's in a file per user. A deletion frees its slot, saves, and then reads the marks again,
 * so the save must come before the reload. Server messages and console commands go through the
 * same functions.
 */
#include "world/marks.h"

#include "chat/console.h"
#include "chat/console_args.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/translate.h"
#include "render/gl_entry_points.h"
#include "render/shape_batch.h"
#include "ui/font.h"
#include "world/byte_view.h"
#include "world/map_io.h"
#include "world/map_view.h"
#include "world/pathfinder.h"
#include "world/tiles.h"

#include <GL/glu.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

// A slot with a negative x is free and is passed over when drawing, searching and saving. A server
// copy has server_side set and carries the id of the marker it came from.
map_mark marks[MAX_MARKINGS];
// One past the last slot in use, not the number of marks: free slots and server copies below it
// count too.
int max_mark = 0;
map_mark temp_marks[MAX_USER_MARKS];
int max_temp_mark = 0;
// Owns its server_mark items and releases them with std::free, so an item added here must come
// from malloc or calloc.
hash_table *server_marks = nullptr;
// The colour given to new marks of the player; command_mark_color changes it.
int curmark_r = 0, curmark_g = 255, curmark_b = 0;
int mark_filter_active = 0;
char mark_filter_text[MARK_FILTER_SIZE] = {};
float mark_z_rot = 0.0f;
int adding_mark = 0;
int mark_x = 0, mark_y = 0;

namespace {

constexpr int cells_per_tile = 6;
constexpr int line_buffer_size = 600;
constexpr int server_line_size = 1024;
constexpr int server_buckets = 50;
constexpr float near_reach = 20.0f;      // world units from our actor in either axis
constexpr size_t label_cut = 20;
constexpr float label_height = 2.3f;
constexpr float column_height = 2.0f;
uint32_t last_z_rot_update = 0;

// Ids read from the file and ids taken from messages go through this one conversion, so that equal
// ids, negative ones included, give equal keys.
hash_key id_key(int id) { return static_cast<hash_key>(static_cast<uint32_t>(id)); }

// Reports errno, so it has to be called directly after the call that failed.
void log_open_error(const char *path)
{
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, path, std::strerror(errno));
}

void trim_trailing_space(char *text)
{
    size_t n = std::strlen(text);
    // The cast matters: isspace is undefined for the negative values that a plain char can hold
    // beyond ASCII.
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        text[--n] = '\0';
}

// Returns false when the name does not fit. Without a user name the file is "servermarks_.dat".
bool server_file_name(char *out, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(out, size, "servermarks_%s.dat", user != nullptr ? user : "") < static_cast<int>(size);
}

// One line of a user marks file into `mark`; false for a line to skip.
bool parse_mark_line(char *line, const char *file_name, map_mark &mark)
{
    // A blank line holds just its newline and is skipped here without an error in the log.
    if (std::strlen(line) < 2)
        return false;
    int x = 0, y = 0;
    const char *first = std::strchr(line, ' ');
    // The text begins after the second space. That suits "12 34 Home" as well as "12 34|0,255,0|
    // Home", where the colour follows the second number without a space.
    const char *second = first != nullptr ? std::strchr(first + 1, ' ') : nullptr;
    // Without both numbers the cell would be left unset, so such a line is as bad as one without spaces.
    if (second == nullptr || std::sscanf(line, "%d %d", &x, &y) != 2) {
        trim_trailing_space(line);
        log_error(__FILE__, __LINE__, "Bad map mark file=[%s] text=[%s]", file_name, line);
        return false;
    }
    int r = 0, g = 255, b = 0;
    // The skipped numbers are not counted, so 3 means a full colour. A partial one may already
    // have changed r or g, which is why the three defaults are set again.
    if (std::sscanf(line, "%*d %*d|%d,%d,%d|", &r, &g, &b) < 3) {
        r = 0;
        g = 255;
        b = 0;
    }
    mark = map_mark{};
    mark.x = x;
    mark.y = y;
    safe_strncpy(mark.text, second + 1, sizeof mark.text);
    trim_trailing_space(mark.text);
    mark.server_side = 0;
    mark.server_id = -1;
    mark.r = r;
    mark.g = g;
    mark.b = b;
    return true;
}

// Reads one whole line of at most size - 1 bytes; the rest of a longer line is passed over.
bool read_line(FILE *file, char *buffer, int size)
{
    if (std::fgets(buffer, size, file) == nullptr)
        return false;
    // No newline means that the line was longer than the buffer or is the last of the file.
    // Reading on to the newline keeps the tail from being taken for a record of its own.
    if (std::strchr(buffer, '\n') == nullptr) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return true;
}

// One line of the server markers file; false where the reading ends. A map name too long for the
// record, or one the line does not hold, ends it as a missing field does.
bool parse_server_line(const char *line, server_mark &mark)
{
    char name[server_line_size] = {};
    char text[server_line_size] = {};
    // Four fields are enough, as a marker may have no text. The text runs to the end of the line
    // and may hold blanks; the map name is a single word.
    const int found = std::sscanf(line, "%d %d %d %1023s %1023[^\n]", &mark.id, &mark.x, &mark.y, name, text);
    if (found < 4 || std::strlen(name) >= sizeof mark.map_name)
        return false;
    safe_strncpy(mark.map_name, name, sizeof mark.map_name);
    safe_strncpy(mark.text, found == 5 ? text : "", sizeof mark.text);
    return true;
}

// The map name is read back with %s, which needs at least one character and stops at white space.
// A name that breaks this would shift the fields after it.
bool map_name_writable(const char *name)
{
    if (name[0] == '\0')
        return false;
    for (const char *c = name; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) <= ' ')
            return false;
    return true;
}

// The text as one field of one line: control characters would end the line or the field early.
std::string writable_text(const char *text)
{
    std::string out(text);
    for (char &c : out)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return out;
}

// Frees the slot but leaves it in place, so the positions of the other marks and max_mark do not
// change.
void clear_slot(map_mark &m)
{
    m.server_side = 0;
    m.x = m.y = -1;
    m.server_id = -1;
}

bool cell_on_map(int x, int y)
{
    return x >= 0 && y >= 0 && x < tile_map_size_x * cells_per_tile && y < tile_map_size_y * cells_per_tile;
}

// The cell under the mouse on the full-screen map's picture, edges included; false when it has no size.
bool mouse_cell(int &px, int &py)
{
    const int w = main_map_screen_x_right - main_map_screen_x_left;
    const int h = main_map_screen_y_bottom - main_map_screen_y_top;
    if (w <= 0 || h <= 0)
        return false;
    const int64_t cells_x = int64_t{tile_map_size_x} * cells_per_tile, cells_y = int64_t{tile_map_size_y} * cells_per_tile;
    // The product is taken in 64 bits so that large maps do not overflow. On a picture 600 wide
    // with 60 cells, 35 pixels from the left is cell 3. The right edge itself gives 60 and the
    // bottom edge row -1, just off the map, which does no harm as the result is used to measure
    // distances.
    px = static_cast<int>((mouse_x - main_map_screen_x_left) * cells_x / w);
    py = static_cast<int>(cells_y - 1 - (mouse_y - main_map_screen_y_top) * cells_y / h);
    return true;
}

bool mouse_on_picture_edges_included()
{
    return main_map_screen_x_left <= mouse_x && mouse_x <= main_map_screen_x_right &&
           main_map_screen_y_top <= mouse_y && mouse_y <= main_map_screen_y_bottom;
}

// The text filter hides a mark in the world when a filter is active and filter_marks_3d is set as
// well.
bool mark_shown_in_3d(const map_mark &m)
{
    if (m.x < 0)
        return false;
    return !(mark_filter_active && filter_marks_3d) || mark_text_passes_filter(m.text);
}

// The mark's point, when it lies within reach of our position (px, py).
bool mark_point_near(const map_mark &m, int px, int py, float &wx, float &wy)
{
    // A cell is half a world unit wide and the added quarter is its middle: cell 10 lies at 5.25.
    // The point is written even when the mark is out of reach.
    wx = static_cast<float>(m.x) * 0.5f + 0.25f;
    wy = static_cast<float>(m.y) * 0.5f + 0.25f;
    return std::fabs(wx - static_cast<float>(px)) <= near_reach && std::fabs(wy - static_cast<float>(py)) <= near_reach;
}

bool own_world_position(int &px, int &py)
{
    if (!own_tile.known)
        return false;
    px = static_cast<int>(own_tile.x_pos);
    py = static_cast<int>(own_tile.y_pos);
    return true;
}

// Builds a column two units high from flat squares 0.1 apart that narrow and fade towards the top.
// With mark_z_rot at 0, the first slice lies at ground level with scale 1 and the next at 0.1 with
// scale 0.95.
void add_column(quenvar_dovri::ShapeBatch &columns, const map_mark &m, float wx, float wy)
{
    const float h = get_tile_height(static_cast<float>(m.x), static_cast<float>(m.y));
    // As mark_z_rot goes from 0 to 360 the slices sink by 0.2, exactly two slice steps. After the
    // wrap they therefore fall on the same heights again and the movement looks continuous.
    float c = h - mark_z_rot / 1800.0f;
    float s = 1.0f;
    for (bool first = true; c < h + column_height; first = false) {
        // The lowest slice keeps scale 1, since the formula would give more than 1 for a slice
        // below the ground.
        if (!first)
            s = (h + column_height - c) * 0.5f;
        // Server markers are blue whatever the r, g and b of their slot, which add_server_markers
        // does not set. Their alpha falls from about 0.9 at the ground to 0.23 at the top, that of
        // the player's marks from 0.7 to 0.03.
        if (m.server_side)
            columns.colour(0.0f, 0.0f, 1.0f, (h - c) / 3.0f + 0.9f);
        else
            columns.colour(static_cast<float>(m.r) / 255.0f, static_cast<float>(m.g) / 255.0f,
                           static_cast<float>(m.b) / 255.0f, (h - c) / 3.0f + 0.7f);
        const float half = s / 12.0f;
        columns.quad_vertex(wx - half, wy - half, c);
        columns.quad_vertex(wx + half, wy - half, c);
        columns.quad_vertex(wx + half, wy + half, c);
        columns.quad_vertex(wx - half, wy + half, c);
        c += 0.1f;
    }
}

} // namespace

bool mark_text_passes_filter(const char *text)
{
    if (!mark_filter_active)
        return true;
    return safe_strcasestr(text, std::strlen(text), mark_filter_text, std::strlen(mark_filter_text)) != nullptr;
}

// Fills buf, which must have room for MAX_USER_MARKS marks. The count is set to 0 before the file
// is opened, so a map without a file has no marks; a null argument or a name that is too long
// leaves the count alone.
void load_marks_to_buffer(const char *map_name, map_mark *buf, int *count)
{
    if (map_name == nullptr || buf == nullptr || count == nullptr)
        return;
    char file_name[QD_PATH_MAX];
    if (safe_snprintf(file_name, sizeof file_name, "%s.txt", map_name) >= static_cast<int>(sizeof file_name))
        return;
    *count = 0;
    FILE *file = open_file_config(file_name, "r");
    if (file == nullptr)
        return;
    char line[line_buffer_size];
    // A rejected line does not advance the count, so the next good one takes the same slot.
    while (*count < MAX_USER_MARKS && std::fgets(line, sizeof line, file) != nullptr)
        if (parse_mark_line(line, file_name, buf[*count]))
            ++*count;
    std::fclose(file);
    log_debug(__FILE__, __LINE__, "Read map markings from file '%s'", file_name);
}

// Replaces the whole table: reading the file sets max_mark back to the player's marks, and the
// server's copies are then appended. A change that was not saved before this call is lost.
void load_map_marks()
{
    load_marks_to_buffer(map_file_name, marks, &max_mark);
    add_server_markers();
}

// Brings the server copies in the table in line with server_marks, without touching the player's
// marks. With server copies in slots 3 and 4 and one marker left for this map, the marker goes to
// slot 3 and slot 4 is freed.
void add_server_markers()
{
    int s = 0;
    while (s < max_mark && !marks[s].server_side)
        ++s;
    if (server_marks == nullptr)
        init_server_markers();
    if (server_marks == nullptr)
        return;
    bool told = false;
    hash_start_iterator(server_marks);
    for (hash_node *node = hash_get_next(server_marks); node != nullptr; node = hash_get_next(server_marks)) {
        const auto *sm = static_cast<const server_mark *>(node->item);
        if (std::strcmp(sm->map_name, map_file_name) != 0)
            continue;
        // Takes the next slot that already holds a server copy, or the one behind the last mark.
        // Marks of the player can lie between server copies, because new ones are appended, so
        // they have to be stepped over.
        int slot = s;
        while (slot < max_mark && !marks[slot].server_side)
            ++slot;
        // The table has room for so many; the markers beyond it stay in their own table and file.
        if (slot >= MAX_MARKINGS) {
            if (!told)
                log_error(__FILE__, __LINE__, "Too many server markers on map '%s': the mark table holds %d",
                          map_file_name, MAX_MARKINGS);
            told = true;
            break;
        }
        if (slot >= max_mark)
            max_mark = slot + 1;
        map_mark &m = marks[slot];
        m.x = sm->x;
        m.y = sm->y;
        safe_strncpy(m.text, sm->text, sizeof m.text);
        m.server_id = sm->id;
        m.server_side = 1;
        s = slot + 1;
    }
    // Server copies that no marker has refilled are stale and are freed.
    for (int i = s; i < max_mark; ++i)
        if (marks[i].server_side)
            clear_slot(marks[i]);
}

// Leaves an empty table and drops the markers of an earlier one, as happens when another user's
// file is loaded.
void init_server_markers()
{
    if (server_marks != nullptr)
        destroy_hash_table(server_marks);
    server_marks = create_hash_table(server_buckets, hash_fn_int, cmp_fn_int, std::free);
}

void load_server_markings()
{
    init_server_markers();
    char file_name[QD_PATH_MAX];
    if (!server_file_name(file_name, sizeof file_name) || file_exists_config(file_name) != 1)
        return;
    FILE *file = open_file_config(file_name, "r");
    if (file == nullptr) {
        log_open_error(file_name);
        return;
    }
    char line[server_line_size];
    // The first line that cannot be parsed, a blank one included, ends the reading; the markers
    // read before it are kept.
    while (read_line(file, line, sizeof line)) {
        server_mark read{};
        if (!parse_server_line(line, read))
            break;
        auto *mark = static_cast<server_mark *>(std::malloc(sizeof(server_mark)));
        if (mark == nullptr)
            break;
        *mark = read;
        // Deleting first keeps one marker per id, so the later of two lines with the same id wins.
        hash_delete(server_marks, id_key(mark->id));
        hash_add(server_marks, id_key(mark->id), mark);
    }
    std::fclose(file);
    log_debug(__FILE__, __LINE__, "Read server markings from file '%s'", file_name);
    add_server_markers();
}

// Writes lines such as "12 34|0,255,0| Home", the form parse_mark_line reads. Free slots are
// dropped, so the table is compact after the next load, and server copies are left out because
// they have their own file.
void save_markings()
{
    char file_name[QD_PATH_MAX];
    if (safe_snprintf(file_name, sizeof file_name, "%s.txt", map_file_name) >= static_cast<int>(sizeof file_name))
        return;
    std::string text;
    for (int i = 0; i < max_mark; ++i)
        if (marks[i].x >= 0 && !marks[i].server_side)
            text += std::to_string(marks[i].x) + ' ' + std::to_string(marks[i].y) + '|' + std::to_string(marks[i].r) +
                    ',' + std::to_string(marks[i].g) + ',' + std::to_string(marks[i].b) + "| " + marks[i].text + '\n';
    if (replace_file_config(file_name, text) != 0) {
        log_open_error(file_name);
        return;
    }
    log_debug(__FILE__, __LINE__, "Wrote map markings to file '%s'", file_name);
}

// Writes the markers of all maps, not just the current one. Without a table the file is left
// untouched, so markers that were never loaded are not wiped out.
void save_server_markings()
{
    if (server_marks == nullptr)
        return;
    char file_name[QD_PATH_MAX];
    if (!server_file_name(file_name, sizeof file_name))
        return;
    std::string text;
    hash_start_iterator(server_marks);
    for (hash_node *node = hash_get_next(server_marks); node != nullptr; node = hash_get_next(server_marks)) {
        const auto *sm = static_cast<const server_mark *>(node->item);
        // The map name is one word of the line: a marker whose name is none could never be read back.
        if (!map_name_writable(sm->map_name))
            continue;
        text += std::to_string(sm->id) + ' ' + std::to_string(sm->x) + ' ' + std::to_string(sm->y) + ' ' + sm->map_name +
                ' ' + writable_text(sm->text) + '\n';
    }
    if (replace_file_config(file_name, text) != 0) {
        log_open_error(file_name);
        return;
    }
    log_debug(__FILE__, __LINE__, "Wrote server markings to file '%s'", file_name);
}

// Appends a mark in the current colour and saves at once. Returns 0 for a cell off the map or when
// max_mark has reached the limit, which counts server copies and free slots as well.
int put_mark_on_position(int x, int y, const char *text)
{
    if (!cell_on_map(x, y))
        return 0;
    if (max_mark >= MAX_USER_MARKS) {
        print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(err_mapmarks_str), -1);
        return 0;
    }
    map_mark &m = marks[max_mark];
    m = map_mark{};
    m.x = x;
    m.y = y;
    safe_strncpy(m.text, text != nullptr ? text : "", sizeof m.text);
    trim_trailing_space(m.text);
    m.server_side = 0;
    m.server_id = -1;
    m.r = curmark_r;
    m.g = curmark_g;
    m.b = curmark_b;
    ++max_mark;
    save_markings();
    return 1;
}

// Uses the cell position in own_tile.x and y; x_pos and y_pos are the world position that the
// drawing needs.
int put_mark_on_current_position(const char *text)
{
    if (!own_tile.known)
        return 0;
    return put_mark_on_position(own_tile.x, own_tile.y, text);
}

// Places no mark yet: it keeps the cell in mark_x and mark_y and sets adding_mark to show that a
// mark is being added there.
int put_mark_on_map_on_mouse_position()
{
    const int found = pf_get_mouse_position(mouse_x, mouse_y, &mark_x, &mark_y);
    if (found)
        adding_mark = 1;
    return found;
}

// Removes the mark nearest to the mouse. Marks hidden by the text filter cannot be hit, and on
// equal distances the later slot wins.
void delete_mark_on_map_on_mouse_position()
{
    if (!mouse_on_picture_edges_included())
        return;
    int px = 0, py = 0;
    if (max_mark > 0 && mouse_cell(px, py)) {
        const unsigned w = static_cast<unsigned>(main_map_screen_x_right - main_map_screen_x_left);
        const unsigned h = static_cast<unsigned>(main_map_screen_y_bottom - main_map_screen_y_top);
        // The limit for the squared distance in cells is a hundredth of the picture's area in
        // pixels. A picture of 600 x 600 gives 60 * 600 / 10 = 3600, a reach of 60 cells.
        const int64_t limit = (w / 10 * h) / 10;
        int nearest = -1;
        int64_t best = 0;
        for (int i = 0; i < max_mark; ++i) {
            const map_mark &m = marks[i];
            if (m.x < 0 || !mark_text_passes_filter(m.text))
                continue;
            const int64_t dx = m.x - px, dy = m.y - py, d = dx * dx + dy * dy;
            if (d <= limit && (nearest < 0 || d <= best)) {
                nearest = i;
                best = d;
            }
        }
        if (nearest >= 0) {
            map_mark &m = marks[nearest];
            m.x = m.y = -1;
            if (m.server_side) {
                // The marker has to leave its own table too, or the reload below would copy it
                // back into the marks.
                if (server_marks != nullptr)
                    hash_delete(server_marks, id_key(m.server_id));
                save_server_markings();
            }
        }
    }
    save_markings();
    load_map_marks();
}

// Expects id, x and y as signed 16-bit values, then the map name and the text, separated by NULs.
// A marker with a known id replaces the old one, whichever map it is for.
void server_marker_message(const uint8_t *data, int length)
{
    const byte_view message{data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0};
    if (!message.has(0, 8)) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged SEND_MAP_MARKER packet received.\n");
        return;
    }
    // The zeroed memory leaves the map name and the text as empty strings when the message holds
    // no run for them.
    auto *mark = static_cast<server_mark *>(std::calloc(1, sizeof(server_mark)));
    if (mark == nullptr)
        return;
    mark->id = static_cast<int16_t>(message.u16(0));
    mark->x = static_cast<int16_t>(message.u16(2));
    mark->y = static_cast<int16_t>(message.u16(4));
    // The map name runs to the first NUL; every later run after NULs is the text (the last one stays).
    size_t at = 6;
    for (int run = 0; at < message.size; ++run) {
        // The length of a run is passed on because the last one may end with the message instead
        // of a NUL. After the six leading bytes, "a.map", NUL, "Shop" gives the name in run 0 and
        // the text in run 1.
        const size_t start = at;
        while (at < message.size && message.u8(at) != 0)
            ++at;
        if (run == 0)
            safe_strncpy2(mark->map_name, message.text(start), sizeof mark->map_name, at - start);
        else
            safe_strncpy2(mark->text, message.text(start), sizeof mark->text, at - start);
        while (at < message.size && message.u8(at) == 0)
            ++at;
    }
    if (server_marks == nullptr)
        init_server_markers();
    if (server_marks == nullptr) {
        // The table takes ownership when the marker is added; until then it has to be freed here.
        std::free(mark);
        return;
    }
    hash_delete(server_marks, id_key(mark->id));
    hash_add(server_marks, id_key(mark->id), mark);
    save_server_markings();
    load_map_marks();
}

void remove_server_marker_message(const uint8_t *data, int length)
{
    const byte_view message{data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0};
    if (!message.has(0, 2)) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged REMOVE_MAP_MARKER packet received.\n");
        return;
    }
    // The id is sign-extended just as it is when a marker arrives, so that both give the same key.
    if (server_marks != nullptr)
        hash_delete(server_marks, id_key(static_cast<int16_t>(message.u16(0))));
    save_server_markings();
    load_map_marks();
}

void draw_3d_marks()
{
    mark_z_rot += static_cast<float>(cur_time - last_z_rot_update) * 0.1f;
    last_z_rot_update = cur_time;
    // One cycle takes 3600 units of cur_time. fmod rather than a single subtraction also copes
    // with a long gap, such as the first call, which counts from 0.
    if (mark_z_rot > 360.0f)
        mark_z_rot = std::fmod(mark_z_rot, 360.0f);
    // The labels come first because that function changes the texture, blend and matrix state; the
    // state for the columns is set after it returns.
    display_map_markers();
    int px = 0, py = 0;
    if (!own_world_position(px, py))
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Adds the column's colour, weighted by its alpha, to what is already drawn, so overlapping
    // slices grow brighter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    // The columns' slices in the order they were drawn one by one, in one draw.
    static quenvar_dovri::ShapeBatch columns;
    for (int i = 0; i < max_mark; ++i) {
        float wx = 0.0f, wy = 0.0f;
        if (mark_shown_in_3d(marks[i]) && mark_point_near(marks[i], px, py, wx, wy))
            add_column(columns, marks[i], wx, wy);
    }
    columns.draw_quads();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void display_map_markers()
{
    int px = 0, py = 0;
    if (!own_world_position(px, py))
        return;
    // The world's matrices must be read before they are replaced below, because gluProject needs
    // them to find where each label belongs.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is now one window pixel, and the range 0 to -1 maps a z from gluProject to the same
    // depth value. A label therefore has the depth of its point in the world and can be hidden by
    // nearer things.
    glOrtho(viewport[0], viewport[2] + viewport[0], viewport[1], viewport[3] + viewport[1], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < max_mark; ++i) {
        const map_mark &m = marks[i];
        float wx = 0.0f, wy = 0.0f;
        if (!mark_shown_in_3d(m) || !mark_point_near(m, px, py, wx, wy))
            continue;
        const float z = get_tile_height(static_cast<float>(m.x), static_cast<float>(m.y)) + label_height;
        GLdouble sx = 0.0, sy = 0.0, sz = 0.0;
        if (gluProject(wx, wy, z, model, projection, viewport, &sx, &sy, &sz) != GL_TRUE)
            continue;
        std::string label(m.text);
        // A text of 20 characters or more is cut to its first 20 and gets three dots, so 25
        // characters become 23.
        if (label.size() >= label_cut)
            label = label.substr(0, label_cut) + "...";
        const auto *text = reinterpret_cast<const unsigned char *>(label.c_str());
        const float width = static_cast<float>(get_buf_width_zoom(text, label.size(), NAME_FONT, 1.2f));
        draw_ortho_ingame_string(static_cast<float>(sx) - width / 2.0f, static_cast<float>(sy), static_cast<float>(sz),
                                 text, 4, NAME_FONT, 1.2f, 1.2f);
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    // Both matrix stacks were pushed and both must be popped. The model view matrix is left as the
    // current one.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthFunc(GL_LESS);
}

// The first mark in use whose text equals `text` ignoring case goes, with the server's marker it copies;
// then the marks are saved and read again.
int remove_mark_by_text(const char *text, char *removed, size_t size)
{
    if (max_mark <= 0)
        return 0;
    for (int i = 0; i < max_mark; ++i) {
        map_mark &m = marks[i];
        if (m.x == -1 || strcasecmp(m.text, text) != 0)
            continue;
        // The text is copied out before the reload, which may put another mark into the slot that
        // m refers to.
        safe_strncpy(removed, m.text, size);
        m.x = m.y = -1;
        if (m.server_side) {
            if (server_marks != nullptr)
                hash_delete(server_marks, static_cast<hash_key>(static_cast<uint32_t>(m.server_id)));
            save_server_markings();
        }
        save_markings();
        load_map_marks();
        // The table has been rebuilt by now, so the loop must not go on; further marks with the
        // same text stay.
        return 1;
    }
    return 0;
}

// The mark commands of the console.

namespace {

void reply(uint8_t colour, const std::string &text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()),
                    static_cast<int>(text.size()));
}

} // namespace

int command_mark(char *text, int len)
{
    const std::string typed = command_text(text, len);
    if (typed.size() <= 1)
        return 1;
    const std::string name = skip_blanks(typed);
    if (!name.empty() && put_mark_on_current_position(name.c_str()))
        reply(c_orange1, formatted_reply(marked_str, name, 99));
    return 1;
}

// Expects "x,y name": for "10,20 Home" the scan gives 10 and 20, and the name starts after the
// first blank. Without both numbers and a name it answers with the help text.
int command_markpos(char *text, int len)
{
    const std::string arg = skip_blanks(command_text(text, len));
    int x = 0, y = 0;
    std::string name;
    const bool both = std::sscanf(arg.c_str(), "%d,%d ", &x, &y) == 2;
    if (both) {
        const size_t blank = arg.find(' ');
        if (blank != std::string::npos)
            name = skip_blanks(arg.substr(blank));
    }
    if (!both || name.empty()) {
        reply(c_red2, help_cmd_markpos_str);
        return 1;
    }
    char line[128];
    // A full table fails in the same way as a cell off the map, so the reply about an invalid
    // location covers both.
    if (put_mark_on_position(x, y, name.c_str())) {
        safe_snprintf(line, sizeof line, location_info_str, x, y, name.c_str());
        reply(c_orange1, line);
    } else {
        safe_snprintf(line, sizeof line, invalid_location_str, x, y);
        reply(c_red2, line);
    }
    return 1;
}

int command_unmark(char *text, int len)
{
    command_unmark_special(text, len, 1);
    return 1;
}

// With report 0 the mark is removed without a reply. An unknown name gets no reply in either case.
int command_unmark_special(char *text, int len, int report)
{
    const std::string name = skip_blanks(command_text(text, len));
    if (name.empty())
        return 1;
    char removed[256] = {};
    if (remove_mark_by_text(name.c_str(), removed, sizeof removed) && report)
        reply(c_orange1, formatted_reply(unmarked_str, removed, 99));
    return 1;
}

// Takes three numbers or one of the colour names. Anything else leaves the colour as it was, for
// example "0 0 300", which is out of range; the reply then shows the unchanged colour, as it does
// without an argument.
int command_mark_color(char *text, int len)
{
    const std::string arg = skip_blanks(command_text(text, len));
    if (!arg.empty()) {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(arg.c_str(), "%d %d %d", &r, &g, &b) == 3) {
            if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
                curmark_r = r;
                curmark_g = g;
                curmark_b = b;
            }
        } else {
            static const struct {
                const char *name;
                int r, g, b;
            } colours[] = {{"red", 255, 0, 0},     {"blue", 0, 0, 255},      {"green", 0, 255, 0},
                           {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255},   {"magenta", 255, 0, 255},
                           {"white", 255, 255, 255}};
            for (const auto &c : colours) {
                if (strcasecmp(arg.c_str(), c.name) == 0) {
                    curmark_r = c.r;
                    curmark_g = c.g;
                    curmark_b = c.b;
                }
            }
        }
    }
    char line[80];
    safe_snprintf(line, sizeof line, "Current marker color is (RGB): %d %d %d", curmark_r, curmark_g, curmark_b);
    reply(c_orange1, line);
    return 1;
}

void init_marks()
{
    add_command(cmd_markpos, command_markpos);
    add_command(cmd_mark, command_mark);
    add_command(cmd_unmark, command_unmark);
    add_command("marker_color", command_mark_color);
}

// Option variables; registration sets them to their defaults again.
int filter_marks_3d = 0;
int marks_3d = 1;
