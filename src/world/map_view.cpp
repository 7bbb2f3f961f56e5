/*
 * Reads the continent list and the map list into two vectors, loads the pictures of the current
 * map and its continent, and turns map cells into window points. Map rows hold a continent's
 * index, so the continents have to be read before the maps. switch_to_game_map then uses the row
 * of cur_map to choose the continent picture and works out the layout rectangles. The two
 * view-point functions read those rectangles, so their results are meaningful once a switch has
 * succeeded.
 */
#include "world/map_view.h"

#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/image.h"
#include "ui/cursors.h"
#include "ui/screen_layout.h"
#include "world/map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

std::vector<cont_overview_map> cont_overview_maps;
int nr_continents = 0;
std::vector<continent_map> continent_maps;

texture_handle map_text = TEXTURE_HANDLE_NONE;
texture_handle cont_text = TEXTURE_HANDLE_NONE;
int old_cont = -1;
texture_handle inspect_map_text = TEXTURE_HANDLE_NONE;

int main_map_screen_x_left = 0, main_map_screen_x_right = 0, main_map_screen_y_top = 0, main_map_screen_y_bottom = 0;
int small_map_screen_x_left = 0, small_map_screen_x_right = 0, small_map_screen_y_top = 0,
    small_map_screen_y_bottom = 0;
float map_font_scale_fac = 1.0f;

int showing_continent = 0;
int mouse_over_minimap = 0;
int reload_tab_map = 0;
int temp_tile_map_size_x = 0, temp_tile_map_size_y = 0;

namespace {

// The scans in read_continents take at most 255 characters per word, which leaves room for the
// NUL. Changing this size means changing those widths too.
constexpr int line_size = 256;
// The continents when continfo.lst is missing.
constexpr const char *builtin_continents[2] = {"Vessara", "Tolmarch"};

// Ends the line at its first '#'. A line that is wholly a comment becomes empty and then fails the
// field count of the scan that follows.
void cut_comment(char *line)
{
    if (char *hash = std::strchr(line, '#'))
        *hash = '\0';
}

// Rebuilds the continent list from the file, or from the built-in names when it cannot be opened.
// The order of the entries matters, because a continent's index is its number.
void read_continents()
{
    cont_overview_maps.clear();
    FILE *file = open_file_data("continfo.lst", "r");
    if (file == nullptr) {
        // The picture path is the name in lower case below ./maps/, so "Tolmarch" gets
        // "./maps/tolmarch".
        for (const char *name : builtin_continents) {
            std::string lower(name);
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            cont_overview_maps.push_back({name, "./maps/" + lower});
        }
        nr_continents = static_cast<int>(cont_overview_maps.size());
        log_info(__FILE__, __LINE__, "Using hardwired continent overview maps: %d", nr_continents);
        return;
    }
    char line[line_size];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        cut_comment(line);
        char name[line_size], picture[line_size], extra[line_size];
        // The third word is read just to detect it: a line with one word or with three gives a
        // count other than 2 and is skipped.
        if (std::sscanf(line, "%255s %255s %255s", name, picture, extra) == 2)
            cont_overview_maps.push_back({name, picture});
    }
    std::fclose(file);
    nr_continents = static_cast<int>(cont_overview_maps.size());
    log_info(__FILE__, __LINE__, "Using file defined continent overview maps: count %d", nr_continents);
}

// Compares without regard to case and returns the first match, so a duplicate name later in the
// list is not reached. The result is -1 when the name is unknown.
int continent_number(const char *name)
{
    for (size_t i = 0; i < cont_overview_maps.size(); ++i)
        if (strcasecmp(cont_overview_maps[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Needs the continent list to be filled already: a row whose continent is not in it is dropped
// without a message. When the file cannot be opened, the list stays empty and switch_to_game_map
// refuses to show a map.
void read_maps()
{
    continent_maps.clear();
    FILE *file = open_file_data("mapinfo.lst", "r");
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"mapinfo.lst\": %s\n", reg_error_str, cant_open_file,
                  std::strerror(errno));
        return;
    }
    char line[line_size];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        cut_comment(line);
        char cont[64] = {}, name[128] = {}, weather[11] = {};
        unsigned short xs = 0, ys = 0, xe = 0, ye = 0;
        // Six fields are required and the weather word is optional. "Vessara 10 20 110 120 a.map
        // rain" finds 7 fields and stores weather 1; without "rain" it finds 6 and stores 0.
        const int found = std::sscanf(line, "%63s %hu %hu %hu %hu %127s %10s", cont, &xs, &ys, &xe, &ye, name, weather);
        const int number = found >= 6 ? continent_number(cont) : -1;
        if (number < 0)
            continue;
        continent_maps.push_back({static_cast<uint16_t>(number), xs, ys, xe, ye, name,
                                  found >= 7 ? get_weather_type_from_string(weather) : 0});
    }
    std::fclose(file);
}

int width_of(int left, int right) { return right - left; }

void print_no_map() { print_to_player(c_yellow2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(err_nomap_str), -1); }

} // namespace

int get_weather_type_from_string(const char *word)
{
    static constexpr const char *kinds[] = {"rain", "snow", "hail", "sand", "dust", "lava"};
    if (word == nullptr)
        return 0;
    // The kind is the word's position plus one, which keeps 0 free for a null or unknown word.
    // Reordering the table would renumber the kinds.
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(word, kinds[i]) == 0)
            return i + 1;
    return 0;
}

// Looks for an existing image under the name first and loads the name that this check wrote to
// `found`, not the one passed in.
texture_handle load_map_picture(const char *name)
{
    char found[256];
    if (name == nullptr || !check_image_name(name, sizeof found, found))
        return TEXTURE_HANDLE_NONE;
    return load_texture_cached(found, TEXTURE_KIND_IMAGE);
}

void read_mapinfo()
{
    read_continents();
    read_maps();
}

void cleanup_mapinfo()
{
    log_info(__FILE__, __LINE__, "cont_overview_maps[]");
    log_info(__FILE__, __LINE__, "cont_overview_maps");
    // Swapping with an empty temporary also releases the vector's storage, which clear() would
    // keep.
    std::vector<cont_overview_map>().swap(cont_overview_maps);
    nr_continents = 0;
    log_info(__FILE__, __LINE__, "continent_maps[]");
    log_info(__FILE__, __LINE__, "continent_maps");
    std::vector<continent_map>().swap(continent_maps);
}

// Returns 0 with a message when there is no map list or no picture for the current map. In both
// cases the layout and the cursor stay as they were.
int switch_to_game_map()
{
    if (continent_maps.empty()) {
        print_no_map();
        return 0;
    }
    map_text = load_map_picture(map_file_name);
    if (map_text == TEXTURE_HANDLE_NONE) {
        print_no_map();
        return 0;
    }
    if (cur_map >= 0 && cur_map < static_cast<int>(continent_maps.size())) {
        const int cont = continent_maps[static_cast<size_t>(cur_map)].cont;
        // The continent picture is loaded again just when the continent changes. The comparison
        // with nr_continents keeps the index inside cont_overview_maps.
        if (cont != old_cont && cont < nr_continents) {
            cont_text = load_map_picture(cont_overview_maps[static_cast<size_t>(cont)].file.c_str());
            old_cont = cont;
        }
    }
    if (current_cursor != CURSOR_ARROW)
        change_cursor(CURSOR_ARROW);

    map_font_scale_fac = ui_scale;
    const int w = window_width - layout.HUD_MARGIN_X;
    const int h = window_height - layout.HUD_MARGIN_Y;
    // The small picture is a quarter of the large one's side and stands to its left, so together
    // they are 5/4 s wide; 4/5 of the width is therefore the largest s that fits. With w = 1000
    // and h = 700, s is 700, the small picture spans x 62 to 237 and the large one 237 to 937.
    const int s = std::min(w * 4 / 5, h);
    small_map_screen_x_left = (w - s * 5 / 4) / 2;
    small_map_screen_x_right = small_map_screen_x_left + s / 4;
    small_map_screen_y_top = (h - s) / 2;
    small_map_screen_y_bottom = small_map_screen_y_top + s / 4;
    main_map_screen_x_left = small_map_screen_x_right;
    main_map_screen_x_right = main_map_screen_x_left + s;
    main_map_screen_y_top = small_map_screen_y_top;
    main_map_screen_y_bottom = main_map_screen_y_top + s;
    return 1;
}

// Gives the middle of the cell: the last term is half a cell. On a picture 600 wide starting at x
// 200, a map of 10 tiles has 60 cells of 10 pixels, so x = 3 gives 200 + 30 + 5 = 235. Rows count
// upwards from the bottom edge, hence the subtraction for y.
void map_view_point(int x, int y, int size_x, int size_y, int *sx, int *sy)
{
    const int w = width_of(main_map_screen_x_left, main_map_screen_x_right);
    const int h = width_of(main_map_screen_y_top, main_map_screen_y_bottom);
    // A map without a size would divide by zero; it gets the bottom left corner instead.
    if (size_x <= 0 || size_y <= 0) {
        *sx = main_map_screen_x_left;
        *sy = main_map_screen_y_bottom;
        return;
    }
    *sx = main_map_screen_x_left + x * w / (size_x * 6) + w / (size_x * 12);
    *sy = main_map_screen_y_bottom - y * h / (size_y * 6) - h / (size_y * 12);
}

// Scales from cells to tiles, to list units, to pixels. For a map 100 tiles wide that spans units
// 100 to 200, cell 300 is tile 50 and unit 150, which lies 150 pixels from the left edge of a
// picture 512 wide. The size of the loaded map is used, so cur_map must be its row; without a
// valid row or size the point is (0, 0).
void continent_view_point(int x, int y, int *sx, int *sy)
{
    if (cur_map < 0 || cur_map >= static_cast<int>(continent_maps.size()) || tile_map_size_x <= 0 ||
        tile_map_size_y <= 0) {
        *sx = *sy = 0;
        return;
    }
    const continent_map &row = continent_maps[static_cast<size_t>(cur_map)];
    // Units per tile can be a fraction below one, which integer division would turn into 0.
    const float rx = static_cast<float>(row.x_end - row.x_start) / static_cast<float>(tile_map_size_x);
    const float ry = static_cast<float>(row.y_end - row.y_start) / static_cast<float>(tile_map_size_y);
    const float w = static_cast<float>(width_of(main_map_screen_x_left, main_map_screen_x_right));
    const float h = static_cast<float>(width_of(main_map_screen_y_top, main_map_screen_y_bottom));
    *sx = static_cast<int>(static_cast<float>(main_map_screen_x_left) +
                           ((static_cast<float>(x) / 6.0f) * rx + row.x_start) * w / continent_picture_units);
    *sy = static_cast<int>(static_cast<float>(main_map_screen_y_bottom) -
                           ((static_cast<float>(y) / 6.0f) * ry + row.y_start) * h / continent_picture_units);
}

