// ui/font.h: fonts by category, text metrics and text drawing.
#pragma once
#include <cstddef>

// Font categories.
enum font_category : int {
    UI_FONT = 0, CHAT_FONT, NAME_FONT, BOOK_FONT, NOTE_FONT, RULES_FONT, ENCYCLOPEDIA_FONT, MAPMARK_FONT,
    CONFIG_FONT, NUM_FONT_CATEGORIES
};

extern float font_scales[NUM_FONT_CATEGORIES];
extern size_t font_idxs[NUM_FONT_CATEGORIES];

int initialize_fonts();   // 0 when no usable font could be loaded
void set_config_font();
size_t get_fixed_width_font_number(size_t n);
void enable_ttf();
void disable_ttf();
void add_select_options();

int get_line_height(int category, float text_zoom);
int get_max_digit_width_zoom(int category, float text_zoom);
int get_buf_width_zoom(const unsigned char *text, size_t len, int category, float text_zoom);
int get_text_height(int nr_lines, int category, float text_zoom);
int reset_soft_breaks(unsigned char *text, int len, int size, int category, float zoom, int width, int *cursor,
                      float *max_line_width);
// Drawing options are a list terminated by 0; their kinds belong to the font manager.
void vdraw_text(int x, int y, const unsigned char *text, size_t len, int category, int options, ...);

// Option variables registered by options/qdconfig.
extern int use_ttf;
extern char ttf_directory[256];
