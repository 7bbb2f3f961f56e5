// render/dds.h: our own DDS reader: strict header checks, level selection, and block decoding to RGBA8
// when GL cannot take the stored format.
#pragma once
#include <cstdint>

#include "render/image.h"

struct qd_file;

constexpr uint32_t DDS_HEADER_SIZE = 124;
constexpr uint32_t DDS_PIXEL_FORMAT_SIZE = 32;
constexpr uint32_t DDS_DATA_OFFSET = 128; // magic + header

constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_DEPTH = 0x800000;

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;

constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_MIPMAP = 0x400000;

constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALL_FACES = 0xfc00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Largest base width or height we accept; larger headers are refused rather than allocated.
constexpr uint32_t DDS_MAX_DIMENSION = 16384;

constexpr uint32_t dds_fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct DdsPixelFormat {
    uint32_t size;
    uint32_t flags;
    uint32_t fourcc;
    uint32_t bpp;
    uint32_t red_mask;
    uint32_t green_mask;
    uint32_t blue_mask;
    uint32_t alpha_mask;
};

// The 124 bytes after the magic, as stored (little-endian fields).
struct DdsHeader {
    uint32_t size;
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitch_or_linear_size;
    uint32_t depth;
    uint32_t mipmap_count;
    uint32_t reserved[11];
    DdsPixelFormat pixel_format;
    uint32_t caps;
    uint32_t caps2;
    uint32_t caps3;
    uint32_t caps4;
    uint32_t reserved2;
};
static_assert(sizeof(DdsHeader) == DDS_HEADER_SIZE);

// 1 when the first four bytes are "DDS ".
int check_dds(const void *data);
// Reads and checks magic and header at the file's position; 0 (logged) for a refused file.
int init_dds_image(qd_file *file, DdsHeader *header);
// 1 when `image` holds pixels.
int load_dds(qd_file *file, int compression, int unpack, int strip, int base_level, image_data *image);
int get_dds_information(qd_file *file, image_data *info);

// The same over a byte range (the file layer's buffer); `name` is used in messages.
int init_dds_image_bytes(const unsigned char *data, uint64_t size, const char *name, DdsHeader *header);
int load_dds_bytes(const unsigned char *data, uint64_t size, const char *name, int compression, int unpack,
                   int strip, int base_level, image_data *image);
int get_dds_information_bytes(const unsigned char *data, uint64_t size, const char *name, image_data *info);

// Byte size of level `level` of a `width` x `height` picture stored as `format` (RGB layouts by `bpp`).
// decoded: the size as RGBA8.
uint64_t get_level_size(const DdsHeader &header, uint32_t level, bool decoded);
// Sum of the sizes of levels [first, first + count).
uint64_t get_dds_size(const DdsHeader &header, uint32_t first, uint32_t count, bool decoded);
// Offset of level `level` counted from level `first`.
uint64_t get_dds_offset(const DdsHeader &header, uint32_t first, uint32_t level, bool decoded);
void get_dds_sizes_and_offsets(const DdsHeader &header, uint32_t first, uint32_t count, bool decoded,
                               image_data *image);

// Block decoders: one 4x4 block into 16 RGBA8 pixels, row by row.
void unpack_dxt_color(const unsigned char *block, unsigned char *rgba, bool dxt1_modes);
void unpack_dxt_interpolated_alpha(const unsigned char *block, unsigned char *values);
void unpack_dxt1(const unsigned char *block, unsigned char *rgba);
void unpack_dxt3(const unsigned char *block, unsigned char *rgba);
void unpack_dxt5(const unsigned char *block, unsigned char *rgba);
void unpack_ati1(const unsigned char *block, unsigned char *rgba);
void unpack_ati2(const unsigned char *block, unsigned char *rgba);
