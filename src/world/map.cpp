/*
 * Carries out a map switch and answers the server's messages about 3D objects. change_map empties
 * the world, tries the requested map, then the fallback map, and at last settles for an empty sea
 * with the game locked to the console. A map that loads passes through qd_load_map, which derives
 * the path grid and the buffers from the tile and height maps; signals tell other folders how far
 * the switch has come. Objects from the server are placed against the tile map sizes of the
 * current map, and the ckdata command starts from the row in cur_map.
 */
#include "world/map.h"

#include "chat/console.h"
#include "chat/console_args.h"
#include "core/asc.h"
#include "core/md5.h"
#include "core/qdfilewrapper.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "net/connection.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/frustum.h"
#include "render/lights.h"
#include "ui/cursors.h"
#include "sound/sound.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/bags.h"
#include "world/byte_view.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/mines.h"
#include "world/minimap.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/pathfinder.h"

#include <cstring>
#include <string>
#include <strings.h>

std::atomic<int> have_a_map{0};
int cur_map = -1;

quenvar_dovri::event_signal<> map_switch_begins;
quenvar_dovri::event_signal<> map_loading_starts;
quenvar_dovri::event_signal<const char *, float> map_loading_progress;
quenvar_dovri::event_signal<> map_loaded;
quenvar_dovri::event_signal<const char *> map_file_read;
quenvar_dovri::event_signal<int> water_tiles_counted;
quenvar_dovri::event_signal<> map_switch_done;

namespace {

constexpr int cells_per_tile = 6;
constexpr int empty_map_tiles = 256;
constexpr size_t server_object_entry = 12;   // the fixed bytes before the name
constexpr size_t server_object_name = 128;   // a name and its zero

// 255 would pass as water here, so init_buffers skips that tile before it asks.
bool is_water(uint8_t tile) { return tile == 0 || tile >= 231; }

void fill_path_grid()
{
    // Each tile is 6 x 6 cells, so 256 x 256 tiles give 1536 x 1536 cells. The grid shares its
    // row-by-row index with height_map, which must already hold as many cells.
    const int w = tile_map_size_x * cells_per_tile, h = tile_map_size_y * cells_per_tile;
    pf_tile_map.assign(static_cast<size_t>(w) * static_cast<size_t>(h), pf_tile{});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            pf_tile_map[i].x = static_cast<uint32_t>(x);
            pf_tile_map[i].y = static_cast<uint32_t>(y);
            pf_tile_map[i].z = height_map[i];
        }
}

void print_red(const char *text)
{
    print_to_player(c_red4, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The last resort: an empty sea of 256 x 256 tiles, so that everything reading the map keeps working.
void build_empty_map()
{
    safe_strncpy(map_file_name, NOMAP_FILE_NAME, sizeof(map_file_name));
    tile_map_size_x = tile_map_size_y = empty_map_tiles;
    dungeon = 0;
    ambient_r = ambient_g = ambient_b = 0.0f;
    // Tile 0 counts as water, which makes the whole map sea. The height map and the path grid get
    // 256 · 256 · 36 = 2359296 cells, matching the sizes set above.
    tile_map.assign(static_cast<size_t>(empty_map_tiles) * empty_map_tiles, 0);
    height_map.assign(static_cast<size_t>(empty_map_tiles) * empty_map_tiles * cells_per_tile * cells_per_tile, 0);
    pf_tile_map.assign(height_map.size(), pf_tile{});
}

bool load_fallback_map()
{
    destroy_map();
    // Looked up again, since cur_map still holds the requested map's row; subscribers to the
    // signal below then find the fallback's.
    cur_map = get_cur_map(NOMAP_FILE_NAME);
    map_loading_starts.emit();
    if (load_map(NOMAP_FILE_NAME, updat_func)) {
        qd_load_map(NOMAP_FILE_NAME);
        return true;
    }
    return false;
}

void lock_to_console()
{
    locked_to_console = 1;
    hide_window(layout.game_root_win);
    show_window(layout.console_root_win);
    char text[256];
    safe_snprintf(text, sizeof(text), cant_change_map, NOMAP_FILE_NAME);
    log_error(__FILE__, __LINE__, "%s", text);
    force_server_disconnect(no_nomap_str);
    // change_map goes on after this and marks a map as present, so the grids and sizes that
    // destroy_map emptied have to exist again.
    build_empty_map();
}

bool load_requested_map(const char *file_name)
{
    // The name is tested before it reaches load_map; a refused name and a failed load both return
    // false, and change_map then takes the fallback.
    if (!map_name_is_safe(file_name)) {
        log_error(__FILE__, __LINE__, "Map name '%s' is not a relative name inside the data folder.", file_name);
        return false;
    }
    if (!load_map(file_name, updat_func))
        return false;
    qd_load_map(file_name);
    return true;
}

} // namespace

bool map_name_is_safe(const char *file_name)
{
    if (file_name == nullptr || file_name[0] == '\0' || file_name[0] == '/')
        return false;
    // ".." is refused anywhere, even inside a longer name: "./maps/a..b.qdm" fails, while
    // "./maps/nomap.qdm" passes.
    return std::strstr(file_name, "..") == nullptr && std::strchr(file_name, ':') == nullptr &&
           std::strchr(file_name, '\\') == nullptr;
}

int change_map(const char *file_name)
{
    // The map lookup, the error text and the sound setup below all use the name, so a null is
    // replaced first.
    if (file_name == nullptr)
        file_name = "";
    remove_all_bags();
    remove_all_mines();
    set_all_intersect_update_needed(main_bbox_tree);
    // Sent before destroy_map, so subscribers still find the old map's tiles and sizes in place.
    map_switch_begins.emit();
    ec_delete_all_effects();
    stop_all_sounds();
    missiles_clear();
    destroy_map();
    cur_map = get_cur_map(file_name);
    map_loading_starts.emit();
    if (load_requested_map(file_name)) {
        locked_to_console = 0;
    } else {
        char text[256];
        safe_snprintf(text, sizeof(text), cant_change_map, file_name);
        print_red(text);
        print_red(empty_map_str);
        log_error(__FILE__, __LINE__, "%s", text);
        if (!load_fallback_map())
            lock_to_console();
    }
    // From here on the steps run whichever map the switch ended on, the empty sea included.
    load_map_marks();
    setup_map_sounds(file_name, cur_map, dungeon);
    get_map_playlist();
    // Set only after the map's data is in place, because the fast timer reads it from another
    // thread; destroy_map clears it first for the same reason.
    have_a_map = 1;
    map_switch_done.emit();
    if (get_show_window(layout.map_root_win)) {
        hide_window(layout.map_root_win);
        show_window(layout.game_root_win);
    }
    return change_minimap();
}

void qd_load_map(const char *file_name)
{
    map_file_read.emit(file_name);
    // The order matters: the path grid copies the heights that load_map has just read.
    // init_buffers already ran once inside that load, so it has to bear being repeated, and
    // water_tiles_counted is sent again.
    fill_path_grid();
    init_buffers();
    new_minute();
    map_loaded.emit();
}

void destroy_map()
{
    have_a_map = 0;
    clear_bbox_tree(main_bbox_tree);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(tile_map);
    // While both sizes are 0, get_3d_objects_from_server finds every position outside the map and
    // adds nothing.
    tile_map_size_x = tile_map_size_y = 0;
    for (texture_handle &tile : tile_list)
        tile = TEXTURE_HANDLE_NONE;
    std::vector<uint8_t>().swap(height_map);
    std::vector<pf_tile>().swap(pf_tile_map);
    if (pf_follow_path)
        pf_destroy_path();
    pf_src_tile = pf_dst_tile = pf_cur_tile = nullptr;   // they pointed into the grid
    destroy_all_3d_objects();
    destroy_all_2d_objects();
    cleanup_lights();
    destroy_clusters_array();
    inspect_map_text = TEXTURE_HANDLE_NONE;
    adding_mark = 0;
}

int get_cur_map(const char *file_name)
{
    // The list ends at its first empty name. The comparison is exact, including case and a leading
    // "./", and the first of two equal names wins.
    for (size_t i = 0; i < continent_maps.size() && !continent_maps[i].name.empty(); ++i)
        if (continent_maps[i].name == file_name)
            return static_cast<int>(i);
    return -1;
}

void init_buffers()
{
    // Tiles 0, 5, 240 and 255 give water 2 and ground 1, as 255 counts as neither.
    int water = 0, ground = 0;
    for (uint8_t tile : tile_map) {
        if (tile == 255)
            continue;
        if (is_water(tile))
            ++water;
        else
            ++ground;
    }
    water_tiles_counted.emit(water);
    init_terrain_buffers(ground);
    init_reflection_portals(water);
}

void free_buffers()
{
    water_tiles_counted.emit(0);
    free_terrain_buffers();
    init_reflection_portals(0);
}

void updat_func(const char *text, float increment)
{
    map_loading_progress.emit(text, increment);
}

int get_3d_objects_from_server(int count, const uint8_t *data, int length)
{
    // Without usable bytes the length becomes 0, so the first entry is reported as incomplete; a
    // count of 0 still returns 1.
    if (data == nullptr || length < 0)
        length = 0;
    const byte_view message{data, static_cast<size_t>(length)};
    size_t at = 0;
    int result = 1;
    for (int i = 0; i < count; ++i) {
        // An entry holds x at 0, y at 2, the id at 10 and the name from 12; 14 bytes leave room
        // for a one-letter name and its zero. Entries added before a cut-off stay on the map.
        if (!message.has(static_cast<int64_t>(at), 14)) {
            log_warning(__FILE__, __LINE__, "Incomplete 3D objects list!");
            return 0;
        }
        const uint16_t x = message.u16(at), y = message.u16(at + 2), id = message.u16(at + 10);
        // On a map 256 tiles wide the last valid x is 1535. An outside entry is not added, but its
        // name is still measured, since the next entry starts after it.
        const bool outside = x >= tile_map_size_x * cells_per_tile || y >= tile_map_size_y * cells_per_tile;
        if (outside) {
            log_warning(__FILE__, __LINE__, "A 3D object was located OUTSIDE the map!");
            result = 0;
        }
        const int64_t name_length = message.text_length(at + server_object_entry, server_object_name);
        if (name_length < 0) {
            log_warning(__FILE__, __LINE__, "3D object has invalid or too long file name!");
            return 0;
        }
        // The three 2-byte rotation fields (offsets 4, 6 and 8) have no settled encoding yet, so objects
        // from the server stand unrotated.
        if (!outside &&
            add_q3d_at_id(id, message.text(at + server_object_entry), 0.5f * x + 0.25f, 0.5f * y + 0.25f,
                          get_tile_height(x, y), 0.0f, 0.0f, 0.0f, 0, 0, 1.0f, 1.0f, 1.0f, 1) < 0)
            result = 0;
        // A five-letter name moves on by 12 + 5 + 1 = 18 bytes.
        at += server_object_entry + static_cast<size_t>(name_length) + 1;
    }
    return result;
}

void remove_3d_object_from_server(int id)
{
    // The range is tested first because the id indexes objects_list just below.
    if (id < 0 || id >= MAX_OBJ_3D) {
        log_error(__FILE__, __LINE__, "Trying to remove object with invalid id %d", id);
        return;
    }
    if (objects_list[id] == nullptr) {
        log_error(__FILE__, __LINE__, "Trying to remove non-existant object");
        return;
    }
    destroy_3d_object(id);
}

// The console's "#ckdata": the digest of a data file, the current map's by default, shown or compared.

namespace {

constexpr size_t FILE_LONGEST_NAME = 255;

void reply(uint8_t colour, const std::string &text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()),
                    static_cast<int>(text.size()));
}

void ckdata_help()
{
    reply(c_red2, "ckdata: invalid file or command syntax.");
    reply(c_red1, "Show current map (qdm): #ckdata");
    reply(c_red1, "Show specified file:    #ckdata file_name");
    reply(c_red1, "Check specified file:   #ckdata expected_checksum file_name");
}

} // namespace

int command_ckdata(char *text, int len)
{
    // cur_map is -1 for a map not in the list, so the sign is tested before the cast to an
    // unsigned index.
    const bool listed = cur_map >= 0 && static_cast<size_t>(cur_map) < continent_maps.size();
    const std::string map_file = listed ? continent_maps[static_cast<size_t>(cur_map)].name : std::string();
    const std::string map_file_cut = map_file.substr(0, FILE_LONGEST_NAME);
    if (map_file.empty()) {
        reply(c_red1, "Invalid current map");
        return 1;
    }
    const std::string arg = after_first_word(command_text(text, len));
    std::string file = map_file_cut;
    std::string expected;
    if (!arg.empty()) {
        // An MD5 digest is 32 hex digits, so a first word of exactly 32 characters is the expected
        // digest and the rest is the file. Any other text is one file name, blanks included: "my
        // file.txt" has its blank at 2 and is taken whole.
        const size_t blank = arg.find(' ');
        if (blank == 32) {
            expected = arg.substr(0, 32);
            file = skip_blanks(arg.substr(blank));
        } else {
            file = arg.substr(0, FILE_LONGEST_NAME);
        }
    }
    uint8_t digest[MD5_DIGEST_SIZE] = {};
    if (file.empty() || !qd_file_exists(file.c_str()) || !get_file_digest(file.c_str(), digest)) {
        ckdata_help();
        return 1;
    }
    // Each pass writes two digits and a zero that the next pass overwrites; the last one writes
    // places 30 to 32, filling the 33 bytes. Byte 0x0a becomes "0a".
    char hex[2 * MD5_DIGEST_SIZE + 1];
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    // Without an expected digest the line is printed in the form the command itself accepts after
    // "#ckdata". The comparison ignores case, so capital hex digits match too.
    if (expected.empty())
        reply(c_grey1, std::string("#ckdata ") + hex + " " + file);
    else if (strcasecmp(expected.c_str(), hex) == 0)
        reply(c_green2, "ckdata: File matches expected checksum");
    else
        reply(c_red2, "ckdata: File does not match expected checksum");
    return 1;
}

void init_map() { add_command("ckdata", command_ckdata); }
