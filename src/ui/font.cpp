#include "ui/font.h"

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"

#include <cstring>

// TODO(ui): the font manager (bitmap and TrueType fonts, metrics, drawing). Until then metrics are a
// fixed 8 by 16 cell so layouts stay finite, nothing is drawn, and start-up is told whether a bitmap
// font sheet exists.

namespace {
constexpr int cell_width = 8;
constexpr int cell_height = 16;
}

float font_scales[NUM_FONT_CATEGORIES] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
size_t font_idxs[NUM_FONT_CATEGORIES] = {};

int initialize_fonts()
{
    static const char *const sheets[] = {"textures/font.dds",  "textures/font2.dds", "textures/font3.dds",
                                         "textures/font5.dds", "textures/font6.dds", "textures/font7.dds"};
    int usable = 0;
    for (const char *sheet : sheets) {
        if (qd_file_exists(sheet))
            ++usable;
        else
            log_error(__FILE__, __LINE__, "Unable to find font file '%s'", sheet);
    }
    return usable > 0 ? 1 : 0;
}

void set_config_font()
{
    font_idxs[CONFIG_FONT] = font_idxs[UI_FONT];
    font_scales[CONFIG_FONT] = font_scales[UI_FONT];
}

size_t get_fixed_width_font_number(size_t) { return 0; }
void enable_ttf() {}
void disable_ttf() {}
void add_select_options() {}

int get_line_height(int, float text_zoom) { return static_cast<int>(cell_height * text_zoom + 0.5f); }
int get_max_digit_width_zoom(int, float text_zoom) { return static_cast<int>(cell_width * text_zoom + 0.5f); }

int get_buf_width_zoom(const unsigned char *text, size_t len, int, float text_zoom)
{
    if (text == nullptr)
        return 0;
    size_t shown = 0;
    for (size_t i = 0; i < len && text[i] != 0; ++i)
        if (text[i] < 127 || text[i] > 127 + 27)   // colour codes take no room
            ++shown;
    return static_cast<int>(static_cast<float>(shown) * cell_width * text_zoom + 0.5f);
}

int get_text_height(int nr_lines, int category, float text_zoom)
{
    return nr_lines * get_line_height(category, text_zoom);
}

int reset_soft_breaks(unsigned char *text, int len, int, int, float, int, int *, float *)
{
    if (text == nullptr || len <= 0)
        return 0;
    int lines = 1;
    for (int i = 0; i < len && text[i] != 0; ++i)
        if (text[i] == '\n')
            ++lines;
    return lines;
}

void vdraw_text(int, int, const unsigned char *, size_t, int, int, ...) {}

// Option variables; registration sets them to their defaults again.
int use_ttf = 1;
char ttf_directory[256] = "/usr/share/fonts";
