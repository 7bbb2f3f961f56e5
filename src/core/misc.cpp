// core/misc.cpp: screenshots, the pick ray, circles and small text, file and memory utilities.
#include "core/misc.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "chat/text.h"
#include "core/asc.h"
#include "core/events.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"
#include "render/gl_init.h"

click_line_t click_line = {0, 0, 0, 0, 0, 0, 0};
int read_mouse_now = 0;

namespace {

constexpr int max_screenshots = 999;
constexpr double degrees_to_radians_negated = -0.017453292;

void print_line(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

enum class path_state { missing, present, failed };

path_state check_path(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return path_state::present;
    if (errno == ENOENT)
        return path_state::missing;
    log_error(__FILE__, __LINE__, "Error when checking file or directory %s (error code %d)\n", path, errno);
    return path_state::failed;
}

} // namespace

int next_screenshot_name(const char *folder, char *path, size_t size)
{
    const path_state state = check_path(folder);
    if (state == path_state::failed)
        return 0;
    if (state == path_state::missing && mkdir(folder, 0755) != 0) {
        log_error(__FILE__, __LINE__, "Unable to create directory \"%s\"\n", folder);
        return 0;
    }
    for (int n = 1; n <= max_screenshots; n++) {
        safe_snprintf(path, size, "%s/qdscreen%03d.png", folder, n);
        const path_state name_state = check_path(path);
        if (name_state == path_state::missing)
            return 1;
        if (name_state == path_state::failed)
            return 0;
    }
    print_line(7, max_screenshots_warning_str);
    safe_snprintf(path, size, "%s/qdscreen.png", folder);
    return 1;
}

namespace {

void png_error_handler(png_structp png, png_const_charp message)
{
    log_error(__FILE__, __LINE__, "libpng: %s\n", message);
    png_longjmp(png, 1);
}

void png_warning_handler(png_structp, png_const_charp message)
{
    log_warning(__FILE__, __LINE__, "libpng: %s\n", message);
}

void png_write_to_stream(png_structp png, png_bytep data, png_size_t length)
{
    SDL_RWops *stream = static_cast<SDL_RWops *>(png_get_io_ptr(png));
    if (SDL_RWwrite(stream, data, 1, length) != length)
        png_error(png, "Write Error");
}

void png_flush_stream(png_structp)
{
}

// Everything libpng touches after setjmp lives here, so nothing with a destructor is skipped.
struct png_job {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

int write_png(png_job &job, SDL_Surface *surface, SDL_RWops *stream)
{
    if (setjmp(png_jmpbuf(job.png))) {
        SDL_SetError("Error writing the PNG file");
        return -1;
    }
    png_set_write_fn(job.png, stream, png_write_to_stream, png_flush_stream);
    const int colour_type = surface->format->Amask ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(job.png, job.info, static_cast<png_uint_32>(surface->w), static_cast<png_uint_32>(surface->h),
                 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    png_set_packing(job.png);
    png_write_image(job.png, job.rows.data());
    png_write_end(job.png, job.info);
    return 0;
}

} // namespace

int IMG_SavePNG_RW(SDL_Surface *surface, SDL_RWops *stream)
{
    if (!surface || !stream || surface->w <= 0 || surface->h <= 0) {
        SDL_SetError("Couldn't write an empty PNG file");
        return -1;
    }
    png_job job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_handler, png_warning_handler);
    if (!job.png) {
        SDL_SetError("Couldn't allocate memory for PNG file");
        return -1;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        png_destroy_write_struct(&job.png, nullptr);
        SDL_SetError("Couldn't create image information for PNG file");
        return -1;
    }
    try {
        job.rows.resize(static_cast<size_t>(surface->h));
    } catch (const std::bad_alloc &) {
        png_destroy_write_struct(&job.png, &job.info);
        SDL_SetError("Couldn't allocate PNG row pointers");
        return -1;
    }
    for (int i = 0; i < surface->h; i++)
        job.rows[static_cast<size_t>(i)] = static_cast<png_bytep>(surface->pixels) + static_cast<size_t>(i) * surface->pitch;
    const int result = write_png(job, surface, stream);
    png_destroy_write_struct(&job.png, &job.info);
    return result;
}

int save_screenshot(const char *path)
{
    const int width = window_width, height = window_height;
    if (width <= 0 || height <= 0)
        return -1;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    if (alignment < 1)
        alignment = 1;
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t stride = (row + static_cast<size_t>(alignment) - 1) / static_cast<size_t>(alignment) *
                          static_cast<size_t>(alignment);
    std::vector<unsigned char> pixels(stride * static_cast<size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    SDL_Surface *surface = SDL_CreateRGBSurface(0, width, height, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    if (!surface) {
        log_error(__FILE__, __LINE__, "Can't create the screenshot surface: %s", SDL_GetError());
        return -1;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // GL's first row is the bottom of the picture.
    for (int i = 0; i < height; i++)
        memcpy(static_cast<unsigned char *>(surface->pixels) + static_cast<size_t>(i) * surface->pitch,
               pixels.data() + static_cast<size_t>(height - 1 - i) * stride, row);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);

    int result = -1;
    SDL_RWops *stream = SDL_RWFromFile(path, "wb");
    if (stream) {
        result = IMG_SavePNG_RW(surface, stream);
        if (result != 0)
            log_error(__FILE__, __LINE__, "%s: %s", path, SDL_GetError());
        SDL_RWclose(stream);
    } else {
        log_error(__FILE__, __LINE__, "%s: %s", path, SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return result;
}

void makeScreenShot()
{
    char folder[256];
    char path[512];
    safe_snprintf(folder, sizeof(folder), "%sscreenshots", get_path_config());
    if (!next_screenshot_name(folder, path, sizeof(path)))
        return;
    print_line(3, path);
    save_screenshot(path);
}

void get_click_line(click_line_t *line)
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double x = mouse_x, y = window_height - mouse_y;
    GLdouble near_x = 0, near_y = 0, near_z = 0, far_x = 0, far_y = 0, far_z = 0;
    gluUnProject(x, y, 0.0, model, projection, viewport, &near_x, &near_y, &near_z);
    gluUnProject(x, y, 1.0, model, projection, viewport, &far_x, &far_y, &far_z);
    const double dx = far_x - near_x, dy = far_y - near_y, dz = far_z - near_z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    line->origin_x = static_cast<float>(near_x);
    line->origin_y = static_cast<float>(near_y);
    line->origin_z = static_cast<float>(near_z);
    line->length = static_cast<float>(length);
    if (length > 0.0) {
        line->direction_x = static_cast<float>(dx / length);
        line->direction_y = static_cast<float>(dy / length);
        line->direction_z = static_cast<float>(dz / length);
    } else {
        line->direction_x = line->direction_y = line->direction_z = 0.0f;
    }
}

void set_click_line()
{
    if (read_mouse_now)
        get_click_line(&click_line);
}

int line_bbox_intersection(const click_line_t &line, float min_x, float min_y, float min_z, float max_x,
                           float max_y, float max_z)
{
    const float tx = min_x - line.origin_x, ty = min_y - line.origin_y, tz = min_z - line.origin_z;
    const float ex = max_x - min_x, ey = max_y - min_y, ez = max_z - min_z;
    const float dx = line.direction_x, dy = line.direction_y, dz = line.direction_z, l = line.length;
    if (std::fabs(tx) > l * std::fabs(dx) + ex)
        return 0;
    if (std::fabs(ty) > l * std::fabs(dy) + ey)
        return 0;
    if (std::fabs(tz) > l * std::fabs(dz) + ez)
        return 0;
    if (std::fabs(dz * ty - dy * tz) > ey * std::fabs(dz) + ez * std::fabs(dy))
        return 0;
    if (std::fabs(dx * tz - dz * tx) > ez * std::fabs(dx) + ex * std::fabs(dz))
        return 0;
    if (std::fabs(dy * tx - dx * ty) > ex * std::fabs(dy) + ey * std::fabs(dx))
        return 0;
    return 1;
}

int click_line_bbox_intersection(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z)
{
    return line_bbox_intersection(click_line, min_x, min_y, min_z, max_x, max_y, max_z);
}

std::vector<circle_vertex> circle_vertices(int x, int y, int radius, int interval, int angle_from, int angle_to)
{
    std::vector<circle_vertex> vertices;
    if (radius == 0) {
        vertices.push_back({static_cast<float>(x), static_cast<float>(y)});
        return vertices;
    }
    if (interval == 0)
        return vertices;
    const double cx = x + radius, cy = y + radius;
    for (long a = angle_from; interval > 0 ? a < angle_to : a > angle_to; a += interval) {
        const double angle = a * degrees_to_radians_negated;
        vertices.push_back({static_cast<float>(cx + radius * std::cos(angle)),
                            static_cast<float>(cy + radius * std::sin(angle))});
    }
    return vertices;
}

void draw_circle_ext(int x, int y, int radius, int interval, int angle_from, int angle_to)
{
    for (const circle_vertex &v : circle_vertices(x, y, radius, interval, angle_from, angle_to))
        glVertex2f(v.x, v.y);
}

void draw_circle(int x, int y, int radius, int interval)
{
    draw_circle_ext(x, y, radius, interval, 0, 360);
}

int substrtest(const char *text, int length, int offset, const char *word, int count)
{
    if (!text || !word || count < 0)
        return -1;
    if (offset < 0) {
        offset += length;
        if (offset < 0)
            return -1;
    }
    if (static_cast<long>(length) < static_cast<long>(offset) + count)
        return -1;
    return strncasecmp(text + offset, word, static_cast<size_t>(count));
}

FILE *my_tmpfile()
{
    const char *folder = getenv("TMPDIR");
    if (!folder || !*folder)
        folder = "/tmp";
    std::string name = std::string(folder) + "/qdc_XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemp creates and opens the file in one step; unlinking it at once makes it vanish on close.
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return tmpfile();
    unlink(buffer.data());
    FILE *file = fdopen(fd, "w+b");
    if (!file)
        close(fd);
    return file;
}

FILE *my_fopen(const char *path, const char *mode)
{
    FILE *file = fopen(path, mode);
    if (!file)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, path, strerror(errno));
    return file;
}

int get_file_size(const char *path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return -1;
    // The size is a signed 32-bit value; a larger file cannot be told truthfully.
    if (st.st_size > INT_MAX)
        return -1;
    return static_cast<int>(st.st_size);
}

int file_exists(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return 1;
    if (errno == ENOENT)
        return 0;
    log_error(__FILE__, __LINE__, "Error when checking file or directory %s (error code %d)\n", path, errno);
    return -1;
}

gzFile my_gzopen(const char *name, const char *mode)
{
    char compressed[1024];
    safe_snprintf(compressed, sizeof(compressed), "%s.gz", name);
    gzFile file = gzopen(compressed, mode);
    if (!file)
        file = gzopen(name, mode);
    if (!file)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
    return file;
}

void *malloc_aligned(size_t size, size_t alignment)
{
    void *block = malloc(size);
    log_debug_verbose(__FILE__, __LINE__, "size: %u, alignment: %u, memory: %p", static_cast<unsigned>(size),
                      static_cast<unsigned>(alignment), block);
    return block;
}

void free_aligned(void *block)
{
    log_debug_verbose(__FILE__, __LINE__, "memory: %p", block);
    free(block);
}

namespace {
inline bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}
} // namespace

int makeargv(char *text, char ***vector)
{
    *vector = nullptr;
    if (!text)
        return 0;
    std::vector<char *> words;
    char *p = text;
    while (*p) {
        while (is_separator(*p))
            p++;
        if (!*p)
            break;
        if (static_cast<int>(words.size()) == makeargv_max_words) {
            log_warning(__FILE__, __LINE__, "Only the first %d words of a line are used", makeargv_max_words);
            break;
        }
        words.push_back(p);
        bool quoted = false;
        while (*p && (quoted || !is_separator(*p))) {
            if (*p == '"')
                quoted = !quoted;
            p++;
        }
        if (*p)
            *p++ = '\0';
    }
    if (words.empty())
        return 0;
    char **result = static_cast<char **>(calloc(words.size() + 1, sizeof(char *)));
    if (!result)
        return 0;
    for (size_t i = 0; i < words.size(); i++) {
        const size_t length = strlen(words[i]);
        char *copy = static_cast<char *>(malloc(length + 1));
        if (!copy) {
            freemakeargv(result);
            return 0;
        }
        size_t out = 0;
        for (size_t j = 0; j < length; j++)
            if (words[i][j] != '"')
                copy[out++] = words[i][j];
        copy[out] = '\0';
        result[i] = copy;
    }
    *vector = result;
    return static_cast<int>(words.size());
}

void freemakeargv(char **vector)
{
    if (!vector)
        return;
    for (char **word = vector; *word; word++)
        free(*word);
    free(vector);
}
