// render/actor_textures.cpp: the 256 actor skin slots, the request queue and the two "TextureThread" workers
// that composite a skin from its part pictures (DXT block copies or RGBA8 blending); the main thread uploads.
#include "render/actor_textures.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include <SDL.h>

#include "core/asc.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/queue.h"
#include "options/qdconfig.h"
#include "render/image.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

// Slots below this index keep their pictures after being freed, as a cache. It is a soft limit:
// load_enhanced_actor goes past it when every slot below is in use, up to ACTOR_TEXTURE_SLOTS.
int max_actor_texture_handles = 32;
int actor_texture_threads_done = 0;

namespace {

constexpr unsigned ACTOR_NAME_SIZE = 24;
constexpr unsigned COMPOSITE_UNIT = 128;
constexpr size_t SCRATCH_SIZE = 1048576;

// A slot normally moves upwards: a worker takes it from NEEDS_COMPOSITE through COMPOSING to
// READY, and the main thread uploads it. The first texture goes straight to DRAWN; a replacement
// waits in NEW_UPLOADED until use_ready_actor_texture swaps it in. New names or a dropped cache
// put it back to NEEDS_COMPOSITE. The numbers matter: zeroed memory must mean NEEDS_COMPOSITE, and
// work_on compares with "greater than COMPOSING".
enum slot_state { SLOT_NEEDS_COMPOSITE = 0, SLOT_COMPOSING = 1, SLOT_READY = 2, SLOT_NEW_UPLOADED = 3, SLOT_DRAWN = 4 };

struct name_block {
    char names[ACTOR_PART_NAMES][ACTOR_PART_NAME_SIZE];
};

// Main thread and workers share a slot, so its fields are read and written under the slot's mutex.
// `image` holds the composed pixels from READY until bind_actor_texture uploads them. `texture` is
// what is drawn now, `new_texture` its uploaded successor before the swap. `hash` is the key of
// `names`, and the two are changed together.
struct actor_texture_slot {
    name_block names;
    char actor_name[ACTOR_NAME_SIZE];
    image_data image;
    GLuint texture;
    GLuint new_texture;
    uint32_t hash;
    int used;
    uint32_t access_time;
    int state;
};

// The slots (some 850 KB) start zeroed, as calloc hands out fresh pages, which stay untouched until a slot is
// used: a zeroed slot is free and needs composing. Their locks are kept apart, so that making them writes
// none of the slots' pages.
struct free_slots {
    // The array comes from calloc, so it must go back through free, not delete[]. No destructors
    // run, which is sound only while the slot type stays trivial.
    void operator()(actor_texture_slot *slots) const { std::free(slots); }
};
std::unique_ptr<actor_texture_slot[], free_slots> actor_texture_handles;
SDL_mutex *slot_mutexes[ACTOR_TEXTURE_SLOTS] = {};
queue *actor_texture_queue = nullptr;
SDL_Thread *actor_texture_threads[2] = {nullptr, nullptr};

// The done flag and poor_man are written by the main thread while the workers read them.
int load_flag(const int *flag)
{
    return __atomic_load_n(flag, __ATOMIC_ACQUIRE);
}

// Finds the mutex by the slot's position in the array, so the reference must be to an element of
// actor_texture_handles, not to a copy of a slot.
SDL_mutex *mutex_of(const actor_texture_slot &slot)
{
    return slot_mutexes[&slot - actor_texture_handles.get()];
}

// Two slot locks are held at once only in load_enhanced_actor, which takes them in rising index
// order; the other functions hold one at a time. Keep to that order, or two threads could wait for
// each other.
void lock(actor_texture_slot &slot)
{
    if (SDL_LockMutex(mutex_of(slot)) != 0)
        log_error(__FILE__, __LINE__, "Lock error '%s'", SDL_GetError());
}

void unlock(actor_texture_slot &slot)
{
    if (SDL_UnlockMutex(mutex_of(slot)) != 0)
        log_error(__FILE__, __LINE__, "Unlock error '%s'", SDL_GetError());
}

bool valid_slot(unsigned handle)
{
    if (actor_texture_handles && handle < ACTOR_TEXTURE_SLOTS)
        return true;
    log_error(__FILE__, __LINE__, "handle: %i, max_handle: %i\n", int(handle), int(ACTOR_TEXTURE_SLOTS));
    return false;
}

// The 25 picture names in the compositor's order.
void part_names(const enhanced_actor &parts, const char *names[ACTOR_PART_NAMES])
{
    const char *const fields[] = {
        parts.pants_tex,  parts.pants_mask, parts.boots_tex,  parts.boots_mask, parts.torso_tex,
        parts.arms_tex,   parts.torso_mask, parts.arms_mask,  parts.hands_tex,  parts.head_tex,
        parts.hands_mask, parts.head_mask,  parts.head_base,  parts.body_base,  parts.arms_base,
        parts.legs_base,  parts.boots_base, parts.hair_tex,   parts.eyes_tex,   parts.weapon_tex,
        parts.shield_tex, parts.helmet_tex, parts.neck_tex,   parts.cape_tex,   parts.hands_tex_save};
    static_assert(sizeof(fields) / sizeof(fields[0]) == ACTOR_PART_NAMES);
    for (unsigned i = 0; i < ACTOR_PART_NAMES; ++i)
        names[i] = fields[i];
}

// Turns a set of part names into the identity of a skin: a fixed block of names plus its hash.
// Null `parts` gives a block of empty names.
void build_name_block(const enhanced_actor *parts, name_block &block, uint32_t &key)
{
    // Both the hash and the later memcmp cover the whole block, so the bytes behind each name must
    // be zero; otherwise equal skins would look different.
    std::memset(&block, 0, sizeof(block));
    const char *names[ACTOR_PART_NAMES] = {};
    if (parts) {
        part_names(*parts, names);
        for (unsigned i = 0; i < ACTOR_PART_NAMES; i++) {
            // Measures at most one byte less than the field and copies into a terminated buffer,
            // so a name that fills its field without a terminator cannot lead get_file_name_len
            // past the end.
            const size_t len = strnlen(names[i], ACTOR_PART_NAME_SIZE - 1);
            char bounded[ACTOR_PART_NAME_SIZE];
            std::memcpy(bounded, names[i], len);
            bounded[len] = '\0';
            safe_strncpy2(block.names[i], bounded, ACTOR_PART_NAME_SIZE, size_t(get_file_name_len(bounded)));
        }
    }
    key = mem_hash(&block, sizeof(block));
}

void delete_textures(actor_texture_slot &slot)
{
    release_gl_texture(slot.texture);
    release_gl_texture(slot.new_texture);
    slot.texture = 0;
    slot.new_texture = 0;
}

void free_slot_image(actor_texture_slot &slot)
{
    if (slot.image.image)
        free_image(&slot.image);
}

// The queue receives a pointer into the slot array, not a heap item. Callers unlock the slot
// first, so a slot's lock and the queue's mutex are never held together.
void push_request(actor_texture_slot &slot)
{
    queue_push_signal(actor_texture_queue, &slot);
}

// --- composing -------------------------------------------------------------------------------------------

struct part_layout {
    // Indexes into the name block; -1 in `under` and `mask` marks a part that is never blended.
    int picture, under, mask;
    // The place in the composite, in units of a 128 by 128 square, multiplied by the chosen scale
    // when loading.
    uint32_t x, y, w, h;
};

// The rectangles lie inside the unit square and do not overlap, so parts can be placed in any
// order. Example: the legs at scale 4 take the rectangle from (156, 352), 160 by 160 pixels, of a
// 512 by 512 composite.
constexpr part_layout part_layouts[] = {
    {0, 15, 1, 39, 88, 40, 40},   // legs
    {2, 16, 3, 0, 88, 39, 40},    // boots
    {4, 13, 6, 79, 74, 49, 54},   // torso
    {5, 14, 7, 0, 48, 40, 40},    // arms
    {8, 24, 10, 34, 32, 16, 16},  // hands
    {9, 12, 11, 34, 0, 32, 32},   // head
    {17, -1, -1, 0, 0, 34, 48},   // hair
    {18, -1, -1, 50, 32, 6, 6},   // eyes
    {19, -1, -1, 89, 38, 39, 36}, // weapon
    {20, -1, -1, 50, 38, 39, 36}, // shield
    {21, -1, -1, 40, 74, 39, 14}, // helmet
    {22, -1, -1, 40, 48, 10, 26}, // neck
    {23, -1, -1, 66, 0, 62, 38},  // cape
};
constexpr unsigned PART_COUNT = std::size(part_layouts);

// The open files of one part, kept between the pass that picks scale and format and the pass that
// loads. A non-null pointer is a file still to be closed, either by close_part or by the loader
// that takes it.
struct opened_part {
    qd_file *picture = nullptr;
    qd_file *under = nullptr;
    qd_file *mask = nullptr;
};

void close_part(opened_part &part)
{
    qd_close(part.picture);
    qd_close(part.under);
    qd_close(part.mask);
    part = opened_part{};
}

// Opens one part file, checks that it measures 2^x times the unit size, and keeps in `scales` only the
// scales the file's levels offer.
qd_file *open_for_coordinates_checks(const char *name, uint32_t w, uint32_t h, uint32_t &scales, image_data &info)
{
    char found[ACTOR_PART_NAME_SIZE];
    if (!check_image_name(name, sizeof(found), found)) {
        log_error(__FILE__, __LINE__, "File '%s' not found!", name);
        return nullptr;
    }
    qd_file *file = qd_open_custom(found);
    if (!file) {
        log_error(__FILE__, __LINE__, "Can't open file '%s'!", found);
        return nullptr;
    }
    std::memset(&info, 0, sizeof(info));
    if (!get_image_information(file, &info)) {
        log_error(__FILE__, __LINE__, "Can't get image information for '%s'!", qd_file_name(file));
        qd_close(file);
        return nullptr;
    }
    const uint32_t W = info.width, H = info.height;
    const uint32_t m = W / w;
    // The file must be the same power of two larger than the unit in both directions. For a 40 by
    // 40 part, 320 by 320 gives m = 8 and passes; 120 by 120 gives 3 and 320 by 160 gives 8
    // against 4, so both are refused. A refused file leaves `scales` untouched.
    if (W % w != 0 || H % h != 0 || m != H / h || std::popcount(m) != 1) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong size <%d, %d> instead of being 2 ^ x * <%d, %d>.",
                  qd_file_name(file), int(W), int(H), int(w), int(h));
        qd_close(file);
        return nullptr;
    }
    const uint32_t x = uint32_t(std::countr_zero(m));
    uint32_t offered = 0;
    // Level i of a file that is 2^x units large has scale 2^(x - i), marked by bit x - i. With x =
    // 3 and three levels the bits 3, 2 and 1 are set: scales 8, 4 and 2 can be read, scale 1
    // cannot.
    for (uint32_t i = 0; i < info.mipmaps && i <= x; i++) {
        if (x - i < 32)
            offered |= 1u << (x - i);
    }
    scales &= offered;
    if (info.mipmaps < 2)
        log_warning(__FILE__, __LINE__, "File '%s' has no mipmaps", qd_file_name(file));
    return file;
}

// Finds the narrowest format that can hold both without converting blocks. DXT1 gives way to
// whatever comes, because its blocks fit into the colour half of the larger ones. DXT3 and DXT5
// encode alpha differently, so a mix of them falls back to RGBA8. Once RGBA8, the composite stays
// so.
image_format merge_formats(image_format composite, image_format part)
{
    if (composite == part || composite == IMAGE_FORMAT_RGBA8)
        return composite;
    if (composite == IMAGE_FORMAT_DXT1)
        return part;
    if ((composite == IMAGE_FORMAT_DXT3 || composite == IMAGE_FORMAT_DXT5) && part == IMAGE_FORMAT_DXT1)
        return composite;
    return IMAGE_FORMAT_RGBA8;
}

// Opens the three files of a blended part: the picture, the picture under it and the mask that
// mixes them. Each file narrows `scales`, since all three are read at the same size.
void open_for_coordinates_mask2(const name_block &names, const part_layout &p, uint32_t &scales,
                                image_format &format, opened_part &out)
{
    image_data info;
    out.picture = open_for_coordinates_checks(names.names[p.picture], p.w, p.h, scales, info);
    if (!out.picture) {
        log_error(__FILE__, __LINE__, "Can't open file '%s'.", names.names[p.picture]);
        return;
    }
    out.under = open_for_coordinates_checks(names.names[p.under], p.w, p.h, scales, info);
    if (!out.under) {
        log_error(__FILE__, __LINE__, "Can't open file '%s'.", names.names[p.under]);
        return;
    }
    out.mask = open_for_coordinates_checks(names.names[p.mask], p.w, p.h, scales, info);
    if (!out.mask) {
        log_error(__FILE__, __LINE__, "Can't open file '%s'.", names.names[p.mask]);
    } else if (info.format != IMAGE_FORMAT_A8 && !info.alpha) {
        log_error(__FILE__, __LINE__, "Mask image '%s' has no alpha channel!", qd_file_name(out.mask));
        qd_close(out.mask);
        out.mask = nullptr;
    }
    // The under picture is of use only together with a mask, so it is closed here and not left
    // open for nothing.
    if (!out.mask) {
        qd_close(out.under);
        out.under = nullptr;
        return;
    }
    // Blending works on single pixels, which compressed blocks do not give, so one masked part
    // makes the whole composite RGBA8.
    format = IMAGE_FORMAT_RGBA8;
}

// A part without a picture name opens nothing, even if its base and mask are named. The masked way
// needs both of the other names; otherwise the picture is used alone.
void open_part(const name_block &names, const part_layout &p, uint32_t &scales, image_format &format,
               opened_part &out)
{
    if (!names.names[p.picture][0])
        return;
    if (p.under >= 0 && names.names[p.under][0] && names.names[p.mask][0]) {
        open_for_coordinates_mask2(names, p, scales, format, out);
        return;
    }
    image_data info;
    out.picture = open_for_coordinates_checks(names.names[p.picture], p.w, p.h, scales, info);
    if (out.picture)
        format = merge_formats(format, info.format);
}

// Reads one level of an open file at the wanted size; the file is closed in every case.
bool load_image_data_file_size(qd_file *file, uint32_t want_w, uint32_t want_h, int compression, int unpack_flag,
                               image_data &image)
{
    // The name is copied because later messages need it after the file has been closed.
    char name[ACTOR_PART_NAME_SIZE];
    safe_strncpy(name, qd_file_name(file) ? qd_file_name(file) : "", sizeof(name));
    image_data info;
    std::memset(&info, 0, sizeof(info));
    if (!get_image_information(file, &info)) {
        log_error(__FILE__, __LINE__, "Can't get image information for '%s'!", name);
        qd_close(file);
        return false;
    }
    // The quotient of the sizes picks the level: a 320 by 320 file wanted at 80 by 80 gives 4, so
    // level 2. The divisions drop remainders, and popcount refuses 0, a file smaller than wanted.
    // Sizes that do not divide evenly are caught by the size check after loading.
    const uint32_t qw = info.width / want_w, qh = info.height / want_h;
    if (qw != qh || std::popcount(qw) != 1) {
        log_error(__FILE__, __LINE__, "Invalid mipmap (%d) size <%d, %d> for file '%s' <%d, %d>.",
                  int(std::min(qw, qh)), int(want_w), int(want_h), name, int(info.width), int(info.height));
        qd_close(file);
        return false;
    }
    const int base = std::countr_zero(qw);
    // Too few levels is only reported here; the load and the size check after it decide whether
    // the picture can be used.
    if (uint32_t(base) >= info.mipmaps)
        log_error(__FILE__, __LINE__, "Image file '%s' has %d mipmaps, but base level is %d", name,
                  int(info.mipmaps), base);
    log_debug_verbose(__FILE__, __LINE__, "Using base level %d for image '%s'.", base, name);
    std::memset(&image, 0, sizeof(image));
    if (!load_image_data_file(file, compression, unpack_flag, 1, base, &image)) {
        log_error(__FILE__, __LINE__, "Can't load file '%s'.", name);
        return false;
    }
    if (image.width != want_w || image.height != want_h) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong size <%d, %d> instead of <%d, %d>.", name,
                  int(image.width), int(image.height), int(want_w), int(want_h));
        free_image(&image);
        return false;
    }
    return true;
}

uint32_t composite_block_size(image_format f)
{
    return f == IMAGE_FORMAT_DXT1 ? 8 : 16;
}

bool is_dxt(image_format f)
{
    return f == IMAGE_FORMAT_DXT1 || f == IMAGE_FORMAT_DXT3 || f == IMAGE_FORMAT_DXT5;
}

// The source's blocks copied row by row of blocks into the composite's grid of blocks.
bool copy_blocks(const image_data &src, image_data &dst, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                 const char *name)
{
    // A compressed block covers 4 by 4 pixels and cannot be split, so position and size must be
    // multiples of 4.
    if (w % 4 || h % 4 || x % 4 || y % 4) {
        log_error(__FILE__, __LINE__, "Wrong sizes for compression <%d, %d>, offset <%d, %d>.", int(w), int(h),
                  int(x), int(y));
        return false;
    }
    if (!is_dxt(src.format)) {
        log_error(__FILE__, __LINE__, "Can use block copy only for DXT1, DXT3 or DXT5 sources.");
        return false;
    }
    // A 16-byte block does not fit into an 8-byte one. This also keeps the subtraction for `skip`
    // below from going under zero.
    if (dst.format == IMAGE_FORMAT_DXT1 && src.format != IMAGE_FORMAT_DXT1) {
        log_error(__FILE__, __LINE__, "Dest format must be bigger than source format.");
        return false;
    }
    if (x + w > dst.width) {
        log_error(__FILE__, __LINE__, "Offset x %d + source widht %d must be smaller than dest widht %d", int(x),
                  int(w), int(dst.width));
        return false;
    }
    if (y + h > dst.height) {
        log_error(__FILE__, __LINE__, "Offset y %d + source height %d must be smaller than dest height %d", int(y),
                  int(h), int(dst.height));
        return false;
    }
    const uint32_t src_block = composite_block_size(src.format), dst_block = composite_block_size(dst.format);
    const uint32_t cols = w / 4, rows = h / 4, dst_cols = dst.width / 4;
    // The loop reads the source without further checks, so the data must hold every block first.
    // 160 by 160 pixels of DXT1 need 40 * 40 * 8 = 12800 bytes.
    if (uint64_t(cols) * rows * src_block > src.sizes[0]) {
        log_error(__FILE__, __LINE__, "File '%s' holds fewer blocks than its size needs.", name);
        return false;
    }
    const unsigned char *s = static_cast<const unsigned char *>(src.image);
    unsigned char *d = static_cast<unsigned char *>(dst.image);
    // A DXT1 block goes into the colour half of a 16-byte block; the alpha half keeps its 0xFF fill.
    const uint32_t skip = dst_block - src_block;
    for (uint32_t row = 0; row < rows; row++) {
        for (uint32_t col = 0; col < cols; col++) {
            // Block position times block size. For a DXT1 part at (0, 192) in a DXT5 composite 512
            // pixels wide, the first block is number 48 * 128 = 6144, at byte 98304, and its
            // colours go 8 bytes further, to 98312.
            const uint64_t at = (uint64_t(y / 4 + row) * dst_cols + x / 4 + col) * dst_block + skip;
            std::memcpy(d + at, s, src_block);
            s += src_block;
        }
    }
    return true;
}

// Expects both sides in RGBA8, four bytes per pixel, and checks no bounds: callers test `fits` and
// the source's size first.
void copy_rows(const unsigned char *src, image_data &dst, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    unsigned char *d = static_cast<unsigned char *>(dst.image);
    for (uint32_t row = 0; row < h; row++)
        std::memcpy(d + ((uint64_t(y) + row) * dst.width + x) * 4, src + uint64_t(row) * w * 4, size_t(w) * 4);
}

bool fits(const image_data &dst, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    return x + w <= dst.width && y + h <= dst.height;
}

// Places one unmasked picture and returns its alpha flag, or 0 when it could not be loaded or
// placed, so a failed part does not make the composite count as transparent. The file is closed by
// the load in either case.
int load_to_coordinates(qd_file *file, const part_layout &p, uint32_t s, image_data &composite)
{
    const uint32_t x = p.x * s, y = p.y * s, w = p.w * s, h = p.h * s;
    char name[ACTOR_PART_NAME_SIZE];
    safe_strncpy(name, qd_file_name(file) ? qd_file_name(file) : "", sizeof(name));
    image_data image;
    // The composite's format decides how the picture is asked for: as compressed blocks for
    // copy_blocks, or unpacked to RGBA8 for copy_rows.
    const bool dxt = is_dxt(composite.format);
    if (!load_image_data_file_size(file, w, h, dxt ? IMAGE_COMPRESSION_S3TC : 0, dxt ? 0 : 1, image))
        return 0;
    bool placed = false;
    if (dxt) {
        placed = copy_blocks(image, composite, x, y, w, h, name);
    } else if (image.format == IMAGE_FORMAT_RGBA8 && fits(composite, x, y, w, h) &&
               image.sizes[0] >= uint64_t(w) * h * 4) {
        copy_rows(static_cast<const unsigned char *>(image.image), composite, x, y, w, h);
        placed = true;
    }
    const int alpha = placed ? image.alpha : 0;
    free_image(&image);
    return alpha;
}

// The mask as one byte per pixel, or false when its format has no alpha to give.
bool to_alpha_mask(const image_data &mask, unsigned char *out, uint64_t pixels)
{
    const unsigned char *m = static_cast<const unsigned char *>(mask.image);
    if (mask.format == IMAGE_FORMAT_A8 && mask.sizes[0] >= pixels) {
        std::memcpy(out, m, pixels);
        return true;
    }
    if (mask.format == IMAGE_FORMAT_RGBA8 && mask.sizes[0] >= pixels * 4) {
        for (uint64_t i = 0; i < pixels; i++)
            out[i] = m[i * 4 + 3];
        return true;
    }
    log_error(__FILE__, __LINE__, "Can't convert image to alpha mask");
    return false;
}

int load_to_coordinates_mask2(opened_part &part, const part_layout &p, uint32_t s, image_data &composite,
                              unsigned char *scratch)
{
    if (!part.under || !part.mask) {
        // The load closes the file, so the pointer is taken out of the part first; otherwise
        // close_part in compose would close it a second time.
        qd_file *picture = part.picture;
        part.picture = nullptr;
        return load_to_coordinates(picture, p, s, composite);
    }
    const uint32_t x = p.x * s, y = p.y * s, w = p.w * s, h = p.h * s;
    const uint64_t pixels = uint64_t(w) * h;
    image_data over, under, mask;
    const bool have_over = load_image_data_file_size(part.picture, w, h, 0, 1, over);
    const bool have_under = load_image_data_file_size(part.under, w, h, 0, 1, under);
    const bool have_mask = load_image_data_file_size(part.mask, w, h, 0, 0, mask);
    part = opened_part{}; // every file is closed by now
    int alpha = 0;
    // The scratch buffer holds the blend and, behind it, the mask bytes.
    if (have_over && have_under && have_mask && pixels * 5 <= SCRATCH_SIZE && fits(composite, x, y, w, h) &&
        over.sizes[0] >= pixels * 4 && under.sizes[0] >= pixels * 4 &&
        to_alpha_mask(mask, scratch + pixels * 4, pixels)) {
        fast_blend(scratch + pixels * 4, unsigned(pixels), static_cast<const unsigned char *>(under.image),
                   static_cast<const unsigned char *>(over.image), scratch);
        copy_rows(scratch, composite, x, y, w, h);
        alpha = over.alpha || under.alpha;
    }
    // Each image is freed by its own flag, because one load can fail while the others succeeded,
    // and a failed one leaves nothing to free.
    if (have_over)
        free_image(&over);
    if (have_under)
        free_image(&under);
    if (have_mask)
        free_image(&mask);
    return alpha;
}

// DXT1 stores 16 pixels in 8 bytes, DXT3 and DXT5 in 16, RGBA8 in 64. With a side of 1024 that is
// 524288, 1048576 and 4194304 bytes.
uint64_t composite_bytes(image_format f, uint32_t side)
{
    const uint64_t pixels = uint64_t(side) * side;
    if (f == IMAGE_FORMAT_DXT1)
        return pixels / 2;
    if (f == IMAGE_FORMAT_DXT3 || f == IMAGE_FORMAT_DXT5)
        return pixels;
    return pixels * 4;
}

// Builds one skin from its names, on a worker and without touching the slot. On true the caller
// owns the pixels in `composite`; false means there was no memory for them. A part that cannot be
// opened or loaded is left out and does not fail the skin.
bool compose(const name_block &names, image_data &composite, unsigned char *scratch)
{
    const bool poor = load_flag(&poor_man) != 0;
    image_format format = !poor && keep_textures_compressed() ? IMAGE_FORMAT_DXT1 : IMAGE_FORMAT_RGBA8;
    // One bit per scale, bit n for scale 2^n: up to 8 normally, up to 2 with poor_man on.
    uint32_t scales = poor ? 0x3 : 0xf;
    opened_part parts[PART_COUNT];
    // All parts are opened before the first is loaded, because the scale and the format of the
    // composite depend on every one of them.
    for (unsigned i = 0; i < PART_COUNT; i++)
        open_part(names, part_layouts[i], scales, format, parts[i]);
    // The highest scale that every opened file offers. If one file offers 8, 4, 2 and 1 (binary
    // 1111) and another only 4, 2 and 1 (0111), 0111 is left and s is 4. With no common scale the
    // composite is made at scale 1.
    const uint32_t s = scales ? 1u << (31 - std::countl_zero(scales)) : 1;
    // Block copies need multiples of 4. Scales 4 and 8 make every table entry one, but at scale 2
    // a width of 39 becomes 78, which no row of blocks can match.
    if (s <= 2 || !is_dxt(format))
        format = IMAGE_FORMAT_RGBA8;
    const uint32_t side = COMPOSITE_UNIT * s;
    const uint64_t bytes = composite_bytes(format, side);
    std::memset(&composite, 0, sizeof(composite));
    composite.image = image_alloc_pixels(bytes);
    if (!composite.image) {
        for (opened_part &part : parts)
            close_part(part);
        return false;
    }
    // Areas no part covers become opaque white in RGBA8. In DXT3 and DXT5 the fill also makes the
    // alpha half of each block fully opaque, which copy_blocks relies on for DXT1 parts.
    std::memset(composite.image, 0xff, bytes);
    composite.width = composite.height = side;
    composite.mipmaps = 1;
    composite.sizes[0] = uint32_t(bytes);
    composite.format = format;
    int alpha = 0;
    for (unsigned i = 0; i < PART_COUNT; i++) {
        if (!parts[i].picture) {
            close_part(parts[i]);
            continue;
        }
        // One part with alpha is enough to mark the whole composite, which later decides the
        // texture's format.
        alpha |= load_to_coordinates_mask2(parts[i], part_layouts[i], s, composite, scratch);
        close_part(parts[i]);
    }
    composite.alpha = alpha ? 1 : 0;
    return true;
}

// Waits for a request; the done flag is tested under the queue's mutex before every wait, so a stop that
// comes between the test and the wait cannot be missed.
actor_texture_slot *wait_for_request(queue *q, const int *done)
{
    SDL_LockMutex(q->mutex);
    // A loop and not a single test, since a wait may end without a request, or the other worker
    // may have taken it first.
    while (q->rear == q->front && !load_flag(done))
        SDL_CondWait(q->condition, q->mutex);
    void *item = nullptr;
    if (!load_flag(done))
        item = queue_pop(q); // SDL mutexes are recursive: the pop may take the lock we hold
    SDL_UnlockMutex(q->mutex);
    return static_cast<actor_texture_slot *>(item);
}

// Composes the slot's current names and stores the result, holding the lock only to read and to
// store. The main thread can so bind or change the slot while the slow part runs.
void work_on(actor_texture_slot &slot, unsigned char *scratch)
{
    lock(slot);
    // Requests can be queued twice or for a finished slot, as load_enhanced_actor asks again on
    // each cache hit. Such a request ends here.
    if (slot.state != SLOT_NEEDS_COMPOSITE) {
        unlock(slot);
        return;
    }
    for (;;) {
        // The names and key are copied, because the main thread may replace them once the lock is
        // gone.
        name_block names = slot.names;
        const uint32_t key = slot.hash;
        slot.state = SLOT_COMPOSING;
        unlock(slot);
        image_data composite;
        const bool ok = compose(names, composite, scratch);
        lock(slot);
        // The slot was finished by someone else while this worker composed, so its own result is
        // dropped.
        if (slot.state > SLOT_COMPOSING) {
            log_error(__FILE__, __LINE__, "Wrong actor state %d", slot.state);
            if (ok)
                free_image(&composite);
            unlock(slot);
            return;
        }
        // Stores the result only if it still belongs to the names in the slot. If
        // change_enhanced_actor or load_enhanced_actor put in other names meanwhile, the picture
        // is thrown away and the loop composes again from the new ones.
        if (slot.hash == key && std::memcmp(&slot.names, &names, sizeof(names)) == 0) {
            if (ok) {
                free_slot_image(slot);
                slot.image = composite;
                slot.state = SLOT_READY;
            } else {
                // After a failure nothing is queued again here; the slot waits for the next
                // request.
                slot.state = SLOT_NEEDS_COMPOSITE;
            }
            unlock(slot);
            return;
        }
        if (ok)
            free_image(&composite);
    }
}

// Sets the flag under the queue's mutex, so no worker can slip from its test into the wait
// unnoticed, then wakes both. A worker in the middle of a skin finishes it first, and the joins
// wait for that. Only then may the queue, the slots and their mutexes be destroyed.
void stop_workers()
{
    if (!actor_texture_queue)
        return;
    SDL_LockMutex(actor_texture_queue->mutex);
    __atomic_store_n(&actor_texture_threads_done, 1, __ATOMIC_RELEASE);
    while (queue_pop(actor_texture_queue)) {
    }
    SDL_CondBroadcast(actor_texture_queue->condition);
    SDL_UnlockMutex(actor_texture_queue->mutex);
    for (SDL_Thread *&thread : actor_texture_threads) {
        if (thread)
            SDL_WaitThread(thread, nullptr);
        thread = nullptr;
    }
    // Slot pointers are not heap items: drain before queue_destroy would free() them.
    while (queue_pop(actor_texture_queue)) {
    }
    queue_destroy(actor_texture_queue);
    actor_texture_queue = nullptr;
}

} // namespace

// Each worker has its own scratch buffer, so both can blend at the same time. The queue pointer
// stays valid for the whole run, because stop_workers joins the threads before it destroys the
// queue.
int load_enhanced_actor_thread(void *done)
{
    init_thread_log("load_actors");
    const int *flag = static_cast<const int *>(done);
    auto scratch = std::unique_ptr<unsigned char, void (*)(void *)>(
        static_cast<unsigned char *>(image_alloc_pixels(SCRATCH_SIZE)), image_free_pixels);
    queue *q = actor_texture_queue;
    while (!load_flag(flag)) {
        actor_texture_slot *slot = wait_for_request(q, flag);
        if (slot && scratch)
            work_on(*slot, scratch.get());
    }
    return 1;
}

// Mutexes and queue exist before the threads start, since a worker reads the queue pointer at
// once. The done flag is cleared here so that the slots can be set up again after
// free_actor_texture_slots. A call while they exist does nothing.
void init_actor_texture_slots()
{
    if (actor_texture_handles)
        return;
    static_assert(std::is_trivially_copyable_v<actor_texture_slot> &&
                  std::is_trivially_default_constructible_v<actor_texture_slot> && SLOT_NEEDS_COMPOSITE == 0);
    actor_texture_handles.reset(
        static_cast<actor_texture_slot *>(std::calloc(ACTOR_TEXTURE_SLOTS, sizeof(actor_texture_slot))));
    if (!actor_texture_handles) {
        log_error(__FILE__, __LINE__, "Error: no memory for the actor texture slots\n");
        return;
    }
    for (SDL_mutex *&mutex : slot_mutexes)
        mutex = SDL_CreateMutex();
    queue_initialise(&actor_texture_queue);
    __atomic_store_n(&actor_texture_threads_done, 0, __ATOMIC_RELEASE);
    for (SDL_Thread *&thread : actor_texture_threads) {
        thread = actor_texture_queue ? SDL_CreateThread(load_enhanced_actor_thread, "TextureThread",
                                                        &actor_texture_threads_done)
                                     : nullptr;
        if (!thread)
            log_error(__FILE__, __LINE__, "Can't create texture thread: %s", SDL_GetError());
    }
}

void free_actor_texture_slots()
{
    if (!actor_texture_handles)
        return;
    // Must come first: a worker may still hold a pointer to a slot and its mutex. It also has to
    // run while the GL context exists, for the textures released below.
    stop_workers();
    for (unsigned i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
        actor_texture_slot &slot = actor_texture_handles[i];
        delete_textures(slot);
        free_slot_image(slot);
        slot.state = SLOT_NEEDS_COMPOSITE;
        SDL_DestroyMutex(slot_mutexes[i]);
        slot_mutexes[i] = nullptr;
    }
    actor_texture_handles.reset();
}

// Finds a slot for a skin and returns its index at once; the picture follows from a worker. A free
// slot that already holds the same names is reused with its textures, then one last used by the
// same actor name, then the free slot unused for longest. Without a free slot it returns
// ACTOR_TEXTURE_SLOTS, which valid_slot refuses as a handle.
int load_enhanced_actor(const enhanced_actor *parts, const char *name)
{
    if (!actor_texture_handles)
        return int(ACTOR_TEXTURE_SLOTS);
    name_block names;
    uint32_t key;
    build_name_block(parts, names, key);
    // Zeroed first, because all 24 bytes are compared with the slots' names.
    char actor_name[ACTOR_NAME_SIZE] = {};
    if (name)
        safe_strncpy(actor_name, name, sizeof(actor_name));
    int candidate = -1;
    uint32_t best_time = 0;
    int chosen = -1;
    for (unsigned i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
        actor_texture_slot &slot = actor_texture_handles[i];
        lock(slot);
        if (slot.used) {
            // The hash sorts out most slots cheaply; comparing the names settles it, since
            // different names can share a hash.
            unlock(slot);
        } else if (slot.hash == key && std::memcmp(&slot.names, &names, sizeof(names)) == 0) {
            slot.used = 1;
            slot.access_time = cur_time;
            unlock(slot);
            if (candidate >= 0)
                unlock(actor_texture_handles[candidate]);
            // Asked for even on a hit, because free_actor_texture or unload_actor_texture_cache
            // may have dropped the pictures while the names stayed. If nothing is missing, work_on
            // drops the request.
            push_request(slot);
            return int(i);
        } else if (std::memcmp(slot.actor_name, actor_name, sizeof(actor_name)) == 0) {
            if (candidate >= 0)
                unlock(actor_texture_handles[candidate]);
            chosen = int(i);
            // Leaves the loop with this slot still locked, as the code behind the loop expects.
            break;
        } else if (candidate < 0) {
            candidate = int(i);
            best_time = slot.access_time;
        } else if (slot.access_time < best_time) {
            unlock(actor_texture_handles[candidate]);
            candidate = int(i);
            best_time = slot.access_time;
        } else {
            unlock(slot);
        }
        // Ends the search at the limit only if a free slot was found. With a limit of 32 and slots
        // 0 to 31 all in use, it goes on and takes the first free slot from 32 upwards.
        if (candidate >= 0 && int(i) + 1 >= max_actor_texture_handles)
            break;
    }
    if (chosen < 0)
        chosen = candidate;
    if (chosen < 0) {
        log_error(__FILE__, __LINE__, "Error: out of texture space\n");
        return int(ACTOR_TEXTURE_SLOTS);
    }
    actor_texture_slot &slot = actor_texture_handles[chosen];
    // The slot belonged to another skin, so its old textures go too; unlike in
    // change_enhanced_actor, there is nothing of this actor to show meanwhile.
    delete_textures(slot);
    free_slot_image(slot);
    slot.state = SLOT_NEEDS_COMPOSITE;
    slot.names = names;
    slot.hash = key;
    std::memcpy(slot.actor_name, actor_name, sizeof(actor_name));
    slot.used = 1;
    slot.access_time = cur_time;
    unlock(slot);
    push_request(slot);
    return chosen;
}

// Gives a slot in use new parts. The current texture stays, so the actor keeps its old look until
// the new skin is composed, uploaded and swapped in. Unchanged names cost only the comparison.
void change_enhanced_actor(unsigned handle, const enhanced_actor *parts)
{
    if (!valid_slot(handle))
        return;
    name_block names;
    uint32_t key;
    build_name_block(parts, names, key);
    actor_texture_slot &slot = actor_texture_handles[handle];
    lock(slot);
    slot.access_time = cur_time;
    if (slot.hash == key && std::memcmp(&slot.names, &names, sizeof(names)) == 0) {
        unlock(slot);
        return;
    }
    slot.names = names;
    slot.hash = key;
    // A replacement uploaded but not yet swapped in, and pixels not yet uploaded, belong to the
    // former names and are dropped.
    release_gl_texture(slot.new_texture);
    slot.new_texture = 0;
    free_slot_image(slot);
    slot.state = SLOT_NEEDS_COMPOSITE;
    unlock(slot);
    push_request(slot);
}

// Binds the slot's texture for drawing and uploads a finished composite on the way, so it must run
// on the thread with the GL context. It returns 1 only if a texture existed before the call: the
// call that uploads the first one still returns 0, and the next can draw with it.
int bind_actor_texture(unsigned handle, char *has_alpha)
{
    if (!valid_slot(handle))
        return 0;
    actor_texture_slot &slot = actor_texture_handles[handle];
    lock(slot);
    slot.access_time = cur_time;
    if (has_alpha)
        *has_alpha = char(slot.image.alpha);
    int result = 0;
    if (slot.texture != 0) {
        bind_texture_id(slot.texture);
        result = 1;
    }
    if (slot.state == SLOT_READY) {
        const bool poor = poor_man != 0;
        const bool s3tc = keep_textures_compressed();
        texture_target_format target = TEXTURE_TARGET_SOURCE;
        // DXT1 has at most one bit of alpha, so a composite with alpha is uploaded as DXT5, at
        // twice the size.
        if (s3tc)
            target = slot.image.alpha ? TEXTURE_TARGET_DXT5 : TEXTURE_TARGET_DXT1;
        const GLuint id = build_texture(&slot.image, 0, poor ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR,
                                        !poor, target);
        // The pixels are in the texture now, and the slot need not keep a second copy.
        free_slot_image(slot);
        if (slot.texture != 0) {
            if (slot.new_texture != 0) {
                log_error(__FILE__, __LINE__, "New texture id in use at texture handle: %i.", int(handle));
                release_gl_texture(slot.new_texture);
            }
            slot.new_texture = id;
            slot.state = SLOT_NEW_UPLOADED;
            // build_texture left the new texture bound; the caller draws now, with the old one until the swap.
            last_texture = -1;
            bind_texture_id(slot.texture);
        } else {
            slot.texture = id;
            slot.state = SLOT_DRAWN;
        }
    }
    unlock(slot);
    return result;
}

// Tells whether a replacement is uploaded and waiting, which is the cue to call
// use_ready_actor_texture. A slot's first texture never counts, as it goes straight to DRAWN.
int get_actor_texture_ready(unsigned handle)
{
    if (!valid_slot(handle))
        return 0;
    actor_texture_slot &slot = actor_texture_handles[handle];
    lock(slot);
    const int ready = slot.state == SLOT_NEW_UPLOADED;
    unlock(slot);
    return ready;
}

// Call it only after get_actor_texture_ready returned 1. The state is not checked here: without a
// waiting texture the slot would give up its current one and be left with none.
void use_ready_actor_texture(unsigned handle)
{
    if (!valid_slot(handle))
        return;
    actor_texture_slot &slot = actor_texture_handles[handle];
    lock(slot);
    slot.state = SLOT_DRAWN;
    release_gl_texture(slot.texture);
    slot.texture = slot.new_texture;
    slot.new_texture = 0;
    unlock(slot);
}

// Ends the use of a slot but keeps its names, hash and actor name, by which load_enhanced_actor
// can find it again. With a limit of 32, slot 31 also keeps its textures for that case, while slot
// 32 drops them and must be composed anew.
void free_actor_texture(unsigned handle)
{
    if (!valid_slot(handle))
        return;
    actor_texture_slot &slot = actor_texture_handles[handle];
    lock(slot);
    slot.used = 0;
    if (int(handle) >= max_actor_texture_handles) {
        delete_textures(slot);
        free_slot_image(slot);
        slot.state = SLOT_NEEDS_COMPOSITE;
    }
    unlock(slot);
}

// Drops every texture and composed image, then asks for the slots in use again, so their skins are
// rebuilt and uploaded by later binds. Free slots keep only their names and are composed when
// load_enhanced_actor next picks them.
void unload_actor_texture_cache()
{
    if (!actor_texture_handles)
        return;
    // Old requests are dropped first, as each slot in use gets a fresh one below.
    while (queue_pop(actor_texture_queue)) {
    }
    for (unsigned i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
        actor_texture_slot &slot = actor_texture_handles[i];
        lock(slot);
        // Read under the lock and kept, since the request is pushed only after the slot is
        // unlocked.
        const bool used = slot.used;
        delete_textures(slot);
        free_slot_image(slot);
        slot.state = SLOT_NEEDS_COMPOSITE;
        unlock(slot);
        if (used)
            push_request(slot);
    }
}
