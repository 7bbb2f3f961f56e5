// core/misc.h: circles as GL vertices, and small text, file and memory utilities. The screenshots and the
// pick ray under the mouse need the window and are in render/screenshot.h and render/click_line.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <zlib.h>

// The words of the file errors the utilities log ("Error", "Can't open file"); the translations register
// them with the "errors.xml" texts.
constexpr size_t REG_ERROR_STR_SIZE = 15;
constexpr size_t CANT_OPEN_FILE_SIZE = 30;
extern char reg_error_str[REG_ERROR_STR_SIZE];
extern char cant_open_file[CANT_OPEN_FILE_SIZE];

struct circle_vertex {
    float x, y;
};
// The vertices draw_circle_ext emits: one vertex for radius 0, none for interval 0.
std::vector<circle_vertex> circle_vertices(int x, int y, int radius, int interval, int angle_from, int angle_to);
// (x, y) is the top-left corner of the circle's bounding square; angles in degrees.
void draw_circle_ext(int x, int y, int radius, int interval, int angle_from, int angle_to);
void draw_circle(int x, int y, int radius, int interval);

int substrtest(const char *text, int length, int offset, const char *word, int count);

FILE *my_tmpfile();
FILE *my_fopen(const char *path, const char *mode);
int get_file_size(const char *path);
int file_exists(const char *path);
gzFile my_gzopen(const char *name, const char *mode);
void *malloc_aligned(size_t size, size_t alignment);
void free_aligned(void *block);

inline constexpr int makeargv_max_words = 512;
// Splits text in place into at most 512 words (quotes group, then are removed); *vector receives
// nullptr-terminated copies, or nullptr when there are no words. Returns the word count.
int makeargv(char *text, char ***vector);
void freemakeargv(char **vector);
