// render/screenshot.cpp: the frame buffer saved as the next free numbered PNG file.
#include "render/screenshot.h"

#include <GL/gl.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"
#include "render/gl_init.h"

namespace {

// Turns the picture in the frame buffer into a PNG on disk. makeScreenShot builds the folder name,
// next_screenshot_name finds a free file name in it, and save_screenshot reads the pixels back,
// flips them into an SDL surface and passes that to IMG_SavePNG_RW. libpng reports errors by a
// long jump, so the part that can jump is kept in write_png, apart from the code that owns memory.
// Failures there come back as -1 with SDL's error text, which save_screenshot logs.
constexpr int max_screenshots = 999;

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// Kept apart from missing, failed means that nothing is known about the path, so it is never taken
// for a free name.
enum class path_state { missing, present, failed };

path_state check_path(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return path_state::present;
    // errno is read directly after stat, before another call can change it.
    if (errno == ENOENT)
        return path_state::missing;
    log_error(__FILE__, __LINE__, "Error when checking file or directory %s (error code %d)\n", path, errno);
    return path_state::failed;
}

} // namespace

// Takes the first gap, not the number after the highest: with 001 and 003 present it picks 002.
// When all 999 are taken it warns the player and falls back to the unnumbered qdscreen.png, which
// is replaced each time.
int next_screenshot_name(const char *folder, char *path, size_t size)
{
    const path_state state = check_path(folder);
    if (state == path_state::failed)
        return 0;
    // mkdir creates only the last level, so the parent folder has to exist already.
    if (state == path_state::missing && mkdir(folder, 0755) != 0) {
        log_error(__FILE__, __LINE__, "Unable to create directory \"%s\"\n", folder);
        return 0;
    }
    for (int n = 1; n <= max_screenshots; n++) {
        safe_snprintf(path, size, "%s/qdscreen%03d.png", folder, n);
        const path_state name_state = check_path(path);
        if (name_state == path_state::missing)
            return 1;
        // Stops at once, since an error such as a denied folder would most likely repeat for the
        // other numbers.
        if (name_state == path_state::failed)
            return 0;
    }
    print_line(7, max_screenshots_warning_str);
    safe_snprintf(path, size, "%s/qdscreen.png", folder);
    return 1;
}

namespace {

// libpng requires that an error handler does not return; the jump lands in the setjmp branch of
// write_png.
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
    // A short write, for example on a full disk, becomes a libpng error and so ends the whole job.
    if (SDL_RWwrite(stream, data, 1, length) != length)
        png_error(png, "Write Error");
}

// Has to exist although it does nothing: given a null flush function, libpng may fall back to its
// own, which treats the stream as a C FILE.
void png_flush_stream(png_structp)
{
}

// Everything libpng touches after setjmp lives here, so nothing with a destructor is skipped.
struct png_job {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Pointers into the surface's pixels, not copies, so the surface must stay alive and unchanged
    // until the image is written.
    std::vector<png_bytep> rows;
};

// Returns 0 or, after a jump, -1. Keep locals with destructors out of this function, as the jump
// would skip them.
int write_png(png_job &job, SDL_Surface *surface, SDL_RWops *stream)
{
    // Must come before the libpng calls below, which may jump back to it.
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

// Neither closes the stream nor frees the surface; both stay with the caller. Pixels are not
// converted, so they must be 8 bits per channel with red first in memory, three bytes each, or
// four with an alpha mask.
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
    // Allocating here, before setjmp is armed, keeps a C++ exception and libpng's jump apart.
    try {
        job.rows.resize(static_cast<size_t>(surface->h));
    } catch (const std::bad_alloc &) {
        png_destroy_write_struct(&job.png, &job.info);
        SDL_SetError("Couldn't allocate PNG row pointers");
        return -1;
    }
    // Steps by pitch, because SDL may pad rows beyond width * bytes per pixel.
    for (int i = 0; i < surface->h; i++)
        job.rows[static_cast<size_t>(i)] = static_cast<png_bytep>(surface->pixels) + static_cast<size_t>(i) * surface->pitch;
    const int result = write_png(job, surface, stream);
    // Reached after success and after a jump alike, so the libpng structures are released either
    // way.
    png_destroy_write_struct(&job.png, &job.info);
    return result;
}

// Must run on the thread that has the GL context current.
int save_screenshot(const char *path)
{
    const int width = window_width, height = window_height;
    if (width <= 0 || height <= 0)
        return -1;
    GLint alignment = 4;
    // glReadPixels pads each row to this alignment. A width of 1366 needs 4098 bytes per row,
    // which alignment 4 rounds up to 4100; a buffer sized without the padding would be overrun.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    if (alignment < 1)
        alignment = 1;
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t stride = (row + static_cast<size_t>(alignment) - 1) / static_cast<size_t>(alignment) *
                          static_cast<size_t>(alignment);
    std::vector<unsigned char> pixels(stride * static_cast<size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    // These masks put red in the lowest byte, which on a little-endian machine matches the byte
    // order of GL_RGB. The alpha mask of 0 makes the PNG plain RGB.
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

    // Stays -1 when the file cannot be opened.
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
    // Nothing is put between the two parts, so the configuration path must end with its own
    // separator.
    safe_snprintf(folder, sizeof(folder), "%sscreenshots", get_path_config());
    if (!next_screenshot_name(folder, path, sizeof(path)))
        return;
    print_line(3, path);
    save_screenshot(path);
}

