// render/image.cpp: name resolution over the five picture extensions, SDL2_image decoding to RGBA8 with
// optional alpha masks, and the pixel helpers the DDS reader and the skin compositor share.
#include "render/image.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "render/dds.h"

namespace {

// Declared ahead because load_image_data calls it above its definition.
int load_image_data_file_as(qd_file *file, const char *mask_base, int compression, int unpack_flag, int strip,
                            int base_level, image_data *image);

const char *const image_extensions[] = {".jpg", ".dds", ".png", ".bmp", ".jpeg"};
// Counts the terminating zero, so a name with its suffixes has at most 127 characters.
constexpr int IMAGE_NAME_MAX = 128;

struct SurfaceDeleter {
    void operator()(SDL_Surface *surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool is_dds_file(qd_file *file)
{
    return qd_get_size(file) > 3 && check_dds(qd_get_pointer(file));
}

// Largest width or height decoded: a malformed header must not make the decoder allocate gigabytes.
constexpr uint32_t IMAGE_MAX_DIMENSION = 16384;

// These four readers put numbers together byte by byte, so they work at any alignment and on any
// host byte order: bytes 12 34 hex read as 0x1234 here and as 0x3412 with le16.
uint32_t be16(const unsigned char *p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char *p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const unsigned char *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char *p) { return le16(p) | le16(p + 2) << 16; }

// Width and height as a PNG, BMP, GIF or JPEG header states them; false for other or cut headers.
bool probe_picture_size(const unsigned char *d, uint64_t n, uint32_t &w, uint32_t &h)
{
    // The 24 bytes cover the 8-byte signature, the first chunk's length and type, and then width
    // and height, both big-endian.
    if (n >= 24 && std::memcmp(d, "\x89PNG", 4) == 0) {
        w = be32(d + 16), h = be32(d + 20);
        return true;
    }
    if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        const uint32_t header = le32(d + 14);
        // A 12-byte header is the old core form with 16-bit sizes; the other forms hold signed
        // 32-bit ones.
        if (header == 12) {
            w = le16(d + 18), h = le16(d + 20);
        } else {
            const int32_t sw = int32_t(le32(d + 18)), sh = int32_t(le32(d + 22));
            // A negative height marks a BMP stored top row first, so the magnitude is what counts.
            // Negating as unsigned also handles the lowest 32-bit value, which has no positive
            // signed counterpart: it becomes 2147483648 and fails the size limit.
            w = sw < 0 ? 0u - uint32_t(sw) : uint32_t(sw);
            h = sh < 0 ? 0u - uint32_t(sh) : uint32_t(sh);
        }
        return true;
    }
    if (n >= 10 && std::memcmp(d, "GIF8", 4) == 0) {
        w = le16(d + 6), h = le16(d + 8);
        return true;
    }
    if (n >= 4 && d[0] == 0xff && d[1] == 0xd8) {
        // Walks the JPEG segments from just behind the start marker until a frame header turns up.
        // Bytes that are not 0xff are skipped one at a time to find the next marker.
        for (uint64_t at = 2; at + 4 <= n;) {
            if (d[at] != 0xff) {
                at++;
                continue;
            }
            const unsigned marker = d[at + 1];
            // A second 0xff is padding and the real marker may start there, so only one byte is
            // passed. The other markers listed stand alone with no length field behind them, so
            // reading one would misplace the walk.
            if (marker == 0xff || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
                at += marker == 0xff ? 1 : 2;
                continue;
            }
            const uint64_t length = be16(d + at + 2);
            // Frame headers lie in c0 to cf, but c4 (Huffman tables), c8 (reserved) and cc
            // (arithmetic coding conditioning) share that range and carry no picture size.
            const bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (sof && at + 9 <= n) {
                // Marker, length and one precision byte take up the first five bytes; height comes
                // before width.
                h = be16(d + at + 5), w = be16(d + at + 7);
                return true;
            }
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 puts the next marker at 20. Even a length of 0 moves on by two, so the loop ends.
            at += 2 + length;
        }
    }
    return false;
}

// Decodes the whole file from its bytes in memory, for pictures and alpha masks alike. Null means
// failure, already logged here; callers only have to pass the failure on.
SurfacePtr decode_surface(qd_file *file)
{
    const void *data = qd_get_pointer(file);
    const int64_t size = qd_get_size(file);
    uint32_t w = 0, h = 0;
    // The size is read from the header before SDL2_image sees the data, since the decoder
    // allocates the pixels by that same header.
    if (data && size > 0 &&
        probe_picture_size(static_cast<const unsigned char *>(data), uint64_t(size), w, h) &&
        (w > IMAGE_MAX_DIMENSION || h > IMAGE_MAX_DIMENSION)) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid. Its size <%u, %u> must lie between 1 and %u.",
                  qd_file_name(file), w, h, IMAGE_MAX_DIMENSION);
        return nullptr;
    }
    // SDL takes the length as an int, hence the upper bound. The stream reads the file's bytes in
    // place, so the file must stay open until decoding is done.
    SDL_RWops *rw = data && size > 0 && size <= INT32_MAX ? SDL_RWFromConstMem(data, int(size)) : nullptr;
    // Only the formats the client names its pictures in (".jpg", ".jpeg", ".png", ".bmp") are decoded; the
    // other readers of SDL2_image take sizes and counts from untrusted headers that we do not check.
    if (rw && !IMG_isPNG(rw) && !IMG_isJPG(rw) && !IMG_isBMP(rw)) {
        SDL_RWclose(rw);
        rw = nullptr;
        SDL_SetError("not a PNG, JPEG or BMP picture");
    }
    // The 1 hands the stream over: IMG_Load_RW closes it on success and on failure, so it must not
    // be closed again here.
    SurfacePtr surface(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!surface || !surface->format || surface->w <= 0 || surface->h <= 0) {
        log_error(__FILE__, __LINE__, "load_image() error: [%s] [%s]", qd_file_name(file), SDL_GetError());
        return nullptr;
    }
    return surface;
}

bool is_palette_surface(const SDL_Surface *surface)
{
    return surface->format->BitsPerPixel == 8 && surface->format->palette;
}

// The surface's pixel at (x, y) as a little-endian number of its bytes per pixel.
uint32_t read_pixel(const SDL_Surface *surface, int x, int y)
{
    const int bytes = std::min<int>(surface->format->BytesPerPixel, 4);
    // Rows are stepped by pitch, not by width times bytes, because SDL may pad them.
    const unsigned char *p = static_cast<const unsigned char *>(surface->pixels) + y * surface->pitch + x * bytes;
    uint32_t pixel = 0;
    for (int i = 0; i < bytes; i++)
        pixel |= uint32_t(p[i]) << (8 * i);
    return pixel;
}

// Moves a channel down to bit 0, then up by the bits it lacks of eight: a 5-bit 31 has loss 3 and
// becomes 248. Unlike unpack_stored, it does not stretch the range to 255.
unsigned char channel(uint32_t pixel, uint32_t mask, uint8_t shift, uint8_t loss)
{
    return static_cast<unsigned char>(((pixel & mask) >> shift) << loss);
}

void surface_to_rgba(const SDL_Surface *surface, unsigned char *out)
{
    const SDL_PixelFormat *f = surface->format;
    const bool palette = is_palette_surface(surface);
    for (int y = 0; y < surface->h; y++) {
        for (int x = 0; x < surface->w; x++, out += 4) {
            const uint32_t pixel = read_pixel(surface, x, y);
            if (palette) {
                // A pixel may hold an index beyond a short palette; it then reads as black instead
                // of past the colour array.
                const SDL_Color c = pixel < uint32_t(f->palette->ncolors) ? f->palette->colors[pixel] : SDL_Color{};
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = 255;
            } else {
                out[0] = channel(pixel, f->Rmask, f->Rshift, f->Rloss);
                out[1] = channel(pixel, f->Gmask, f->Gshift, f->Gloss);
                out[2] = channel(pixel, f->Bmask, f->Bshift, f->Bloss);
                out[3] = f->Amask ? channel(pixel, f->Amask, f->Ashift, f->Aloss) : 255;
            }
        }
    }
}

unsigned char surface_alpha(const SDL_Surface *surface)
{
    // Agrees with surface_to_rgba, which writes alpha 255 for palette pictures and for those
    // without an alpha mask.
    return !is_palette_surface(surface) && surface->format->Amask != 0;
}

// The mask's first row gives the alpha of the image's last row.
void apply_alpha_mask(const SDL_Surface *mask, image_data *image)
{
    const SDL_PixelFormat *f = mask->format;
    const bool palette = is_palette_surface(mask);
    unsigned char *pixels = static_cast<unsigned char *>(image->image);
    for (int y = 0; y < mask->h; y++) {
        // The mask must have the image's exact size, which load_alpha_mask checks first. In an
        // image 4 rows high, mask row 0 goes to row 3 and mask row 3 to row 0.
        unsigned char *row = pixels + uint64_t(image->height - 1 - y) * image->width * 4;
        for (int x = 0; x < mask->w; x++) {
            const uint32_t pixel = read_pixel(mask, x, y);
            unsigned char value;
            if (palette) {
                const SDL_Color c = pixel < uint32_t(f->palette->ncolors) ? f->palette->colors[pixel] : SDL_Color{};
                // A palette mask is read as grey, the mean of its colour: 30, 60, 90 gives alpha
                // 60.
                value = static_cast<unsigned char>((c.r + c.g + c.b) / 3);
            } else {
                value = f->Amask ? channel(pixel, f->Amask, f->Ashift, f->Aloss) : 0;
            }
            row[x * 4 + 3] = value;
        }
    }
    // Set even if the picture had no alpha channel of its own, since its alpha bytes now carry the
    // mask.
    image->alpha = 1;
}

// False only when the mask exists but cannot be opened: the whole load then fails.
bool load_alpha_mask(const char *file_name, image_data *image)
{
    char mask_name[IMAGE_NAME_MAX];
    // Most failures to use a mask are not fatal: a picture without one is the normal case, and a
    // mask that cannot be decoded or has the wrong size is logged and leaves the picture as it
    // was.
    if (!check_alpha_image_name(file_name, sizeof(mask_name), mask_name))
        return true;
    qd_file *file = qd_open_custom(mask_name);
    if (!file) {
        log_error(__FILE__, __LINE__, "Can't load file '%s'!", mask_name);
        return false;
    }
    if (image->format != IMAGE_FORMAT_RGBA8) {
        log_error(__FILE__, __LINE__, "Alpha map '%s' can't be used for formats other than RGBA8.", mask_name);
    } else if (SurfacePtr mask = decode_surface(file)) {
        if (uint32_t(mask->w) != image->width)
            log_error(__FILE__, __LINE__, "Alpha map '%s' had wrong width %i, expected width is %i.", mask_name,
                      mask->w, int(image->width));
        else if (uint32_t(mask->h) != image->height)
            log_error(__FILE__, __LINE__, "Alpha map '%s' had wrong height %i, expected height is %i.", mask_name,
                      mask->h, int(image->height));
        else
            apply_alpha_mask(mask.get(), image);
    }
    qd_close(file);
    return true;
}

bool load_sdl_image(qd_file *file, const char *mask_base, image_data *image)
{
    SurfacePtr surface = decode_surface(file);
    if (!surface)
        return false;
    // Computed in 64 bits; at the 16384 limit in both directions it is 2^30 bytes, which still
    // fits the 32-bit level size stored below.
    const uint64_t size = uint64_t(surface->w) * uint64_t(surface->h) * 4;
    void *pixels = image_alloc_pixels(size);
    if (!pixels)
        return false;
    surface_to_rgba(surface.get(), static_cast<unsigned char *>(pixels));
    // The record is filled before the mask is looked for, because the mask step checks format,
    // width and height and writes into these pixels.
    image->image = pixels;
    image->width = uint32_t(surface->w);
    image->height = uint32_t(surface->h);
    image->format = IMAGE_FORMAT_RGBA8;
    image->mipmaps = 1;
    image->offsets[0] = 0;
    image->sizes[0] = uint32_t(size);
    image->alpha = surface_alpha(surface.get());
    if (!load_alpha_mask(mask_base, image)) {
        // Also clears the pointer, so the caller's own clean-up sees nothing left to free.
        free_image(image);
        return false;
    }
    return true;
}

// Gives the length of the name without its extension, or -1 if that plus the longest suffix to be
// appended would not fit. With a suffix of 5, a base of 122 characters passes (127 in all) and one
// of 123 is refused.
int name_without_extension_fits(const char *name, int extra, int size)
{
    const int len = get_file_name_len(name);
    if (len + extra > IMAGE_NAME_MAX - 1) {
        log_error(__FILE__, __LINE__, "Buffer too small! %d bytes needed, but buffer is only %d bytes big!",
                  len + extra, size);
        return -1;
    }
    return len;
}

} // namespace

int get_file_name_len(const char *name)
{
    if (!name)
        return 0;
    const int len = int(std::strlen(name));
    // Searches from the end and stops at the last slash, so a dot in a folder name is no
    // extension: "dir/pic.png" gives 7, "a.b/c" gives 5.
    for (int i = len - 1; i >= 0; i--) {
        if (name[i] == '/')
            break;
        if (name[i] == '.')
            return i;
    }
    return len;
}

int check_image_name(const char *name, int size, char *found)
{
    if (!found) {
        log_error(__FILE__, __LINE__, "Buffer is zero!");
        return 0;
    }
    if (!name)
        return 0;
    // Room for ".jpeg", the longest extension.
    const int len = name_without_extension_fits(name, 5, size);
    if (len < 0)
        return 0;
    char candidate[IMAGE_NAME_MAX];
    // The extension in the given name has no influence: "pic.bmp" is found as "pic.jpg" when that
    // exists, as the first match wins.
    for (const char *extension : image_extensions) {
        safe_strncpy2(candidate, name, sizeof(candidate), size_t(len));
        safe_strcat(candidate, extension, sizeof(candidate));
        if (qd_custom_file_exists(candidate)) {
            safe_strncpy(found, candidate, size_t(size));
            return 1;
        }
    }
    return 0;
}

int check_alpha_image_name(const char *name, int size, char *found)
{
    if (!name) {
        log_error(__FILE__, __LINE__, "Zero file name!");
        return 0;
    }
    if (!found) {
        log_error(__FILE__, __LINE__, "Buffer is zero!");
        return 0;
    }
    // Room for "_alpha.jpeg", the longest suffix.
    const int len = name_without_extension_fits(name, 11, size);
    if (len < 0)
        return 0;
    char candidate[IMAGE_NAME_MAX];
    for (const char *extension : image_extensions) {
        safe_strncpy2(candidate, name, sizeof(candidate), size_t(len));
        safe_strcat(candidate, "_alpha", sizeof(candidate));
        safe_strcat(candidate, extension, sizeof(candidate));
        if (qd_file_exists(candidate)) {
            safe_strncpy(found, candidate, size_t(size));
            return 1;
        }
    }
    return 0;
}

int load_image_data(const char *name, int compression, int unpack_flag, int strip, int base_level, image_data *image)
{
    // The extensions, the opening and the alpha mask's names all look in the same folders.
    qd_search_batch batch;
    char found[IMAGE_NAME_MAX];
    if (!check_image_name(name, sizeof(found), found)) {
        log_error(__FILE__, __LINE__, "File '%s' not found!", name ? name : "");
        return 0;
    }
    qd_file *file = qd_open_custom(found);
    if (!file) {
        log_error(__FILE__, __LINE__, "Can't load file '%s'!", name);
        return 0;
    }
    // The file now belongs to the callee, which closes it on success and failure. Passing the
    // found name lets the mask search start from the same relative name.
    return load_image_data_file_as(file, found, compression, unpack_flag, strip, base_level, image);
}

namespace {

// The alpha mask is looked for beside `mask_base`: the name the file was found under when the caller knows
// it (the file layer names an opened file by its whole path, which the data-file search cannot take).
int load_image_data_file_as(qd_file *file, const char *mask_base, int compression, int unpack_flag, int strip,
                            int base_level, image_data *image)
{
    if (!file) {
        log_error(__FILE__, __LINE__, "Invalid file!");
        return 0;
    }
    bool ok;
    // The content decides, not the extension: DDS data under a ".png" name still goes to the DDS
    // reader. Compression, unpacking, stripping and base level matter only there; the other
    // pictures always become one RGBA8 level, and only they get an alpha mask.
    if (is_dds_file(file)) {
        ok = load_dds(file, compression, unpack_flag, strip, base_level, image) && image->image;
    } else if (!image) {
        log_error(__FILE__, __LINE__, "Invalid image for file '%s'!", qd_file_name(file));
        ok = false;
    } else {
        ok = load_sdl_image(file, mask_base ? mask_base : qd_file_name(file), image);
    }
    if (!ok) {
        log_error(__FILE__, __LINE__, "Can't load file '%s'!", qd_file_name(file));
        // Relies on the caller having zeroed the record: a stale pointer in it would be freed here
        // after a failed load.
        if (image && image->image)
            free_image(image);
    }
    // Closed last, because the messages above still take the name from the open file.
    qd_close(file);
    return ok ? 1 : 0;
}

} // namespace

int load_image_data_file(qd_file *file, int compression, int unpack_flag, int strip, int base_level,
                         image_data *image)
{
    return load_image_data_file_as(file, nullptr, compression, unpack_flag, strip, base_level, image);
}

int get_image_information(qd_file *file, image_data *info)
{
    if (!file) {
        log_error(__FILE__, __LINE__, "Invalid file!");
        return 0;
    }
    if (!info)
        return 0;
    if (is_dds_file(file)) {
        const int ok = get_dds_information(file, info);
        // Rewinds whether or not the header could be read, so that the caller can go on to load
        // from the same file.
        qd_seek(file, 0, 0);
        return ok;
    }
    // Other formats are decoded in full just to learn their size and alpha, so this costs about as
    // much as a load. No mask file is looked for, so alpha can be 0 here and 1 after loading the
    // same picture.
    SurfacePtr surface = decode_surface(file);
    if (!surface)
        return 0;
    info->width = uint32_t(surface->w);
    info->height = uint32_t(surface->h);
    info->format = IMAGE_FORMAT_RGBA8;
    info->mipmaps = 1;
    info->alpha = surface_alpha(surface.get());
    return 1;
}

void free_image(image_data *image)
{
    if (!image) {
        log_error(__FILE__, __LINE__, "Invalid image!");
        return;
    }
    image_free_pixels(image->image);
    // With the pointer cleared, a second call frees null, which does nothing.
    image->image = nullptr;
}

void *image_alloc_pixels(uint64_t size)
{
    // Checked before rounding up: near the top of the range the rounding would wrap to a tiny size.
    if (size > SIZE_MAX - 15)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment: 17 bytes become 32, and 0
    // becomes 16 so that an empty request still gets a buffer.
    const uint64_t rounded = (std::max<uint64_t>(size, 1) + 15) / 16 * 16;
    return std::aligned_alloc(16, size_t(rounded));
}

void image_free_pixels(void *pixels)
{
    std::free(pixels);
}

void fast_unpack(const void *source, int pixel_count, unsigned red_mask, unsigned green_mask, unsigned blue_mask,
                 unsigned alpha_mask, unsigned char *rgba)
{
    // Counts the bits the masks cover and rounds up to bytes: 5-6-5 gives 16 bits and 2 bytes,
    // 5-5-5 without alpha gives 15 bits and also 2. Pixels with unnamed padding bits need
    // unpack_stored, where the caller states the size.
    const int bytes = (std::popcount(red_mask | green_mask | blue_mask | alpha_mask) + 7) / 8;
    unpack_stored(source, pixel_count, bytes, red_mask, green_mask, blue_mask, alpha_mask, rgba);
}

void unpack_stored(const void *source, int pixel_count, int bytes, unsigned red_mask, unsigned green_mask,
                   unsigned blue_mask, unsigned alpha_mask, unsigned char *rgba)
{
    const unsigned masks[4] = {red_mask, green_mask, blue_mask, alpha_mask};
    if (!source || !rgba || bytes <= 0 || bytes > 4 || pixel_count <= 0)
        return;
    unsigned shifts[4], widths[4];
    for (int c = 0; c < 4; c++) {
        // An absent mask must not be counted: its 32 trailing zeros would make the shift in the
        // next step undefined.
        shifts[c] = masks[c] ? unsigned(std::countr_zero(masks[c])) : 0;
        // Holds the channel's largest value, not its number of bits: mask 0xf800 gives shift 11
        // and 31 here. This presumes that a mask's bits are contiguous.
        widths[c] = masks[c] >> shifts[c];
    }
    const unsigned char *src = static_cast<const unsigned char *>(source);
    for (int i = 0; i < pixel_count; i++, src += bytes, rgba += 4) {
        uint32_t pixel = 0;
        for (int b = 0; b < bytes; b++)
            pixel |= uint32_t(src[b]) << (8 * b);
        // Each channel is stretched to the full range by its largest value: a 5-bit 31 becomes 255
        // and 16 becomes 131, while 8-bit channels stay as they are.
        for (int c = 0; c < 4; c++) {
            // A colour without a mask reads 0 (as GL shows an alpha-only texture); a missing alpha is opaque.
            if (widths[c] == 0)
                rgba[c] = c == 3 ? 255 : 0;
            else
                rgba[c] = static_cast<unsigned char>(((pixel >> shifts[c]) & widths[c]) * 255u / widths[c]);
        }
    }
}

void unpack(const void *source, int pixel_count, unsigned red_mask, unsigned green_mask, unsigned blue_mask,
            unsigned alpha_mask, unsigned char *rgba)
{
    fast_unpack(source, pixel_count, red_mask, green_mask, blue_mask, alpha_mask, rgba);
}

namespace {

// Both types have 16 lanes, as __builtin_convertvector needs equal lane counts to widen and narrow
// between them.
typedef uint8_t bytes16 __attribute__((vector_size(16)));
typedef uint16_t words16 __attribute__((vector_size(32)));

unsigned char blend_byte(unsigned over, unsigned under, unsigned m)
{
    // For over 200, under 100 and m 128, x is 38300; adding 1 and 149 gives 38450, and the shift
    // yields 150, the whole part of 38300 / 255.
    const unsigned x = over * m + under * (255 - m);
    return static_cast<unsigned char>((x + 1 + (x >> 8)) >> 8); // x / 255, exact for x <= 255 * 255
}

// Four pixels: 16 bytes widened to 16-bit lanes, blended, narrowed back.
void blend_4_pixels(const unsigned char *mask, const unsigned char *under, const unsigned char *over,
                    unsigned char *out)
{
    bytes16 o, u;
    // Copied with memcpy because the callers' pointers need not be 16-byte aligned.
    std::memcpy(&o, over, 16);
    std::memcpy(&u, under, 16);
    // Each mask byte is repeated for the four channels of its pixel, so alpha is blended just like
    // the colours.
    const bytes16 m8 = {mask[0], mask[0], mask[0], mask[0], mask[1], mask[1], mask[1], mask[1],
                        mask[2], mask[2], mask[2], mask[2], mask[3], mask[3], mask[3], mask[3]};
    const words16 m = __builtin_convertvector(m8, words16);
    // Fits unsigned 16-bit lanes: x is at most 255 * 255 = 65025, and the rounding terms of the
    // next step raise that to 65280 at most.
    const words16 x = __builtin_convertvector(o, words16) * m + __builtin_convertvector(u, words16) * (255 - m);
    const bytes16 r = __builtin_convertvector((x + 1 + (x >> 8)) >> 8, bytes16);
    std::memcpy(out, &r, 16);
}

} // namespace

void fast_blend(const unsigned char *mask, unsigned pixel_count, const unsigned char *under,
                const unsigned char *over, unsigned char *out)
{
    unsigned i = 0;
    // Whole groups of 16 pixels take the vector path and the rest go byte by byte with the same
    // formula: of 37 pixels, 32 and then 5. Both paths read their inputs before writing the
    // result, so out may be the very buffer passed as under or over.
    for (; i + 16 <= pixel_count; i += 16)
        for (unsigned k = 0; k < 16; k += 4)
            blend_4_pixels(mask + i + k, under + (i + k) * 4, over + (i + k) * 4, out + (i + k) * 4);
    for (; i < pixel_count; i++)
        for (unsigned c = 0; c < 4; c++)
            out[i * 4 + c] = blend_byte(over[i * 4 + c], under[i * 4 + c], mask[i]);
}
