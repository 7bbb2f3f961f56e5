// render/image.h: pictures read by name (DDS through our own reader, everything else through SDL2_image)
// into an image_data record the texture cache uploads and the skin compositor blends.
#pragma once
#include <cstdint>

struct qd_file;

enum image_format : int {
    IMAGE_FORMAT_RGBA4 = 0,   // 16 bits: alpha, red, green, blue, 4 bits each from the top
    IMAGE_FORMAT_RGB8 = 1,
    IMAGE_FORMAT_R5G6B5 = 2,
    IMAGE_FORMAT_RGBA8 = 3,
    IMAGE_FORMAT_BGR8 = 4,
    IMAGE_FORMAT_BGRA8 = 5,
    IMAGE_FORMAT_RGB5_A1 = 6, // 16 bits: alpha 1, red 5, green 5, blue 5 from the top
    IMAGE_FORMAT_A8 = 7,
    IMAGE_FORMAT_L8 = 8,
    IMAGE_FORMAT_LA8 = 9,
    IMAGE_FORMAT_DXT1 = 10,
    IMAGE_FORMAT_DXT3 = 11,
    IMAGE_FORMAT_DXT5 = 12,
    IMAGE_FORMAT_ATI1 = 13,
    IMAGE_FORMAT_ATI2 = 14,
};

constexpr int MAX_IMAGE_LEVELS = 16;

// One decoded picture. Callers zero the whole record before a load. Also serves as "image information"
// (everything but the pixels).
struct image_data {
    uint32_t offsets[MAX_IMAGE_LEVELS]; // byte offset of each level from `image`
    uint32_t sizes[MAX_IMAGE_LEVELS];   // byte count of each level
    void *image;                        // 16-byte aligned pixel buffer, owned until free_image
    uint32_t width;                     // of the first level held
    uint32_t height;
    uint32_t mipmaps;                   // levels held
    image_format format;
    unsigned char alpha;                // has alpha
};

// Load arguments: compression bit 0 DXT (s3tc), bit 1 3Dc, bit 2 LATC: the compressed formats GL takes as
// they are; unpack forces RGBA8; strip keeps one level; base_level is the first level kept (DDS only).
constexpr int IMAGE_COMPRESSION_S3TC = 1;
constexpr int IMAGE_COMPRESSION_3DC = 2;
constexpr int IMAGE_COMPRESSION_LATC = 4;

// Length of the name without its extension (a "." after the last "/").
int get_file_name_len(const char *name);
// 1 when a picture exists for the name with one of ".jpg", ".dds", ".png", ".bmp", ".jpeg" (in this order,
// the per-user folder first); the name found is copied into `found` (`size` bytes).
int check_image_name(const char *name, int size, char *found);
// The alpha-mask file of a name: the name without extension, "_alpha", one of the extensions.
int check_alpha_image_name(const char *name, int size, char *found);

int load_image_data(const char *name, int compression, int unpack, int strip, int base_level, image_data *image);
// Loads from an open file and closes it in every case.
int load_image_data_file(qd_file *file, int compression, int unpack, int strip, int base_level,
                         image_data *image);
// Sizes, levels, format and alpha without pixels; the file stays open (at position 0 for a DDS file).
int get_image_information(qd_file *file, image_data *info);
void free_image(image_data *image);

// Pixel buffers of image_data: 16-byte aligned, released with image_free_pixels (or free_image).
void *image_alloc_pixels(uint64_t size);
void image_free_pixels(void *pixels);

// Converts `pixel_count` masked pixels (little-endian, as many bytes as the masks' bits need) to RGBA8.
void fast_unpack(const void *source, int pixel_count, unsigned red_mask, unsigned green_mask, unsigned blue_mask,
                 unsigned alpha_mask, unsigned char *rgba);
void unpack(const void *source, int pixel_count, unsigned red_mask, unsigned green_mask, unsigned blue_mask,
            unsigned alpha_mask, unsigned char *rgba);
// The same for pixels stored in `pixel_bytes` bytes (1 to 4), which may hold bits no mask names (a DDS
// X8R8G8B8 pixel is four bytes with 24 bits of colour).
void unpack_stored(const void *source, int pixel_count, int pixel_bytes, unsigned red_mask, unsigned green_mask,
                   unsigned blue_mask, unsigned alpha_mask, unsigned char *rgba);
// out = (over * m + under * (255 - m)) / 255 per byte of RGBA8 pixels, m the pixel's mask byte.
void fast_blend(const unsigned char *mask, unsigned pixel_count, const unsigned char *under,
                const unsigned char *over, unsigned char *out);
