// core/misc.h: screenshots, the pick ray under the mouse with its ray-box test, circles as GL vertices,
// and small text, file and memory utilities.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <zlib.h>

struct click_line_t {
    float origin_x, origin_y, origin_z;
    float direction_x, direction_y, direction_z; // unit vector
    float length;
};
extern click_line_t click_line;
extern int read_mouse_now;

void makeScreenShot();
// The steps of makeScreenShot: the first free "qdscreen%03d.png" in the folder (made when missing),
// 1 when one may be written; and the drawable written there as PNG, 0 on success.
int next_screenshot_name(const char *folder, char *path, size_t size);
int save_screenshot(const char *path);
// Writes the surface as a PNG through libpng; 0 on success, -1 with SDL's error text set.
int IMG_SavePNG_RW(SDL_Surface *surface, SDL_RWops *stream);

void get_click_line(click_line_t *line);
void set_click_line();
// 1 when click_line may cross the box, 0 when it certainly does not.
int click_line_bbox_intersection(float min_x, float min_y, float min_z, float max_x, float max_y,
                                 float max_z);
// Same test for any ray.
int line_bbox_intersection(const click_line_t &line, float min_x, float min_y, float min_z, float max_x,
                           float max_y, float max_z);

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
