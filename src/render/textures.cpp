// render/textures.cpp: the texture cache: handles by (hash, name), lazy loading at the first bind, binds that
// skip the GL call when the texture is already bound, and idle compaction through the named cache.
#include "render/textures.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <GL/glext.h>

#include "core/asc.h"
#include "core/cache.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "options/qdconfig.h"
#include "render/actor_textures.h"
#include "render/load_gl_extensions.h"

// Gives each texture name a small integer handle at once and puts off reading the file until the
// handle is first bound or its alpha is asked for. A handle indexes a fixed table of entries; the
// GL name inside an entry can be dropped by compaction or unloading and is rebuilt at the next
// use, while the handle stays good until free_texture_cache. init_texture_cache must run before
// handles are requested. Binds share last_texture, the GL name believed to be bound, where -1
// means unknown and forces the next bind through.
int last_texture = -1;

texture_handle icons_text = TEXTURE_HANDLE_NONE;
texture_handle hud_text = TEXTURE_HANDLE_NONE;
texture_handle cons_text = TEXTURE_HANDLE_NONE;
texture_handle legend_text = TEXTURE_HANDLE_NONE;
texture_handle ground_detail_text = TEXTURE_HANDLE_NONE;
// Each element is spelled out because one left out would become 0, and 0 is the first handle
// load_texture_cached gives out. Raising ITEMS_TEXT_COUNT therefore needs more initialisers here.
texture_handle items_text[ITEMS_TEXT_COUNT] = {
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE,
    TEXTURE_HANDLE_NONE, TEXTURE_HANDLE_NONE};

namespace {

#ifndef GL_COMPRESSED_LUMINANCE_ALPHA_3DC_ATI
constexpr GLenum GL_COMPRESSED_LUMINANCE_ALPHA_3DC_ATI = 0x8837; // GL_ATI_texture_compression_3dc
#endif

cache *texture_cache = nullptr;
// The entries (1.3 MB) start zeroed, as the allocator hands out fresh pages: calloc leaves them untouched
// until an entry is used, where zeroing them wrote every page at start.
struct free_entries {
    // The table comes from calloc, so it has to go back through free, not delete[].
    void operator()(texture_cache_entry *entries) const { std::free(entries); }
};
// Owns the entries. The array is allocated once at full size and never grows, so pointers to
// entries, such as those given to the named cache, keep their address until free_texture_cache.
std::unique_ptr<texture_cache_entry[], free_entries> texture_handles;
// Handles 0 to texture_handles_used - 1 are in use. The next new name takes this number as its
// handle, and single handles are not given back.
uint32_t texture_handles_used = 0;

// The handles by name key: two names are one entry when their hashes are equal and the names are equal
// but for the case of their letters. Hashed rather than kept in order, so that a new name costs no move of
// the names after it.
struct name_key {
    // Computed over the whole name length, while the folded text may be cut to the entry's buffer;
    // long names that share the cut part can still be told apart by it.
    uint32_t hash;
    std::string folded;   // the cut name with its ASCII letters in lower case
    bool operator==(const name_key &) const = default;
};
struct name_key_hash {
    size_t operator()(const name_key &k) const
    {
        // mem_hash's low bits mix poorly; spread them for the table's buckets.
        const uint64_t h = uint64_t(k.hash) * 0x9E3779B97F4A7C15ull;
        // The multiplication pushes differences in the low bits upwards, and the shift folds the
        // upper half back down so that they count in the low bits as well.
        return static_cast<size_t>(h ^ (h >> 32));
    }
};
std::unordered_map<name_key, texture_handle, name_key_hash> texture_index;

name_key make_key(uint32_t hash, const char *name)
{
    name_key key{hash, name};
    // Only A to Z are changed, whatever the locale: "Maps/Tree.DDS" becomes "maps/tree.dds", and
    // bytes outside ASCII stay as they are.
    for (char &ch : key.folded)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return key;
}

// What a kind asks of loading and uploading: strip and base_level go to load_image_data, the rest
// to build_texture. The initialisers in settings_of are positional, so the field order matters.
struct kind_settings {
    int repeat;
    GLint min_filter;
    int anisotropic;
    int strip;
    int base_level;
    texture_target_format target;
};

kind_settings settings_of(texture_kind kind)
{
    switch (kind) {
    case TEXTURE_KIND_UI: return {1, GL_LINEAR, 0, 1, 0, TEXTURE_TARGET_SOURCE};
    case TEXTURE_KIND_IMAGE:
        // The DXT1 target affects only images that arrive uncompressed; choose_formats uploads
        // compressed ones in their own format.
        return {0, GL_LINEAR, 0, 1, 0,
                keep_textures_compressed() ? TEXTURE_TARGET_DXT1 : TEXTURE_TARGET_SOURCE};
    case TEXTURE_KIND_WORLD:
        // The poor_man setting trades quality for cost: the nearest mipmap instead of a blend of
        // two, no anisotropic filtering, and base level 1 requested from the loader instead of 0.
        if (poor_man)
            return {1, GL_LINEAR_MIPMAP_NEAREST, 0, 0, 1, TEXTURE_TARGET_SOURCE};
        return {1, GL_LINEAR_MIPMAP_LINEAR, 1, 0, 0, TEXTURE_TARGET_SOURCE};
    case TEXTURE_KIND_EFFECT:
    case TEXTURE_KIND_FONT:
    default: return {0, GL_LINEAR, 0, 0, 0, TEXTURE_TARGET_SOURCE};
    }
}

// Builds the bit set that tells load_image_data which compressed layouts may be used. Without the
// general ARB extension the answer is 0 whatever else is present, matching choose_formats, which
// refuses every compressed image in that case.
int compression_support()
{
    // A software rasteriser decodes compressed blocks at every texel it samples (see keep_textures_compressed).
    if (!have_extension(arb_texture_compression) || software_rasteriser)
        return 0;
    int bits = 0;
    if (have_extension(ext_texture_compression_s3tc))
        bits |= IMAGE_COMPRESSION_S3TC;
    if (have_extension(ati_texture_compression_3dc))
        bits |= IMAGE_COMPRESSION_3DC;
    if (have_extension(ext_texture_compression_latc))
        bits |= IMAGE_COMPRESSION_LATC;
    return bits;
}

bool valid_handle(texture_handle handle)
{
    // With five handles in use, 0 to 4 pass and 5 is logged and refused. Before initialisation and
    // after free_texture_cache the table is null, so no handle passes.
    if (texture_handles && handle < texture_handles_used)
        return true;
    log_error(__FILE__, __LINE__, "handle: %i, max_handle: %i\n", int(handle), int(texture_handles_used));
    return false;
}

// Adapter for the named cache's compaction callback: the object is the entry pointer registered by
// load_texture_cached, and the result is the number of bytes given up.
uint32_t compact_texture_object(void *object)
{
    return uint32_t(compact_texture(static_cast<texture_cache_entry *>(object)));
}

// Reads and uploads the entry's image when it has no GL texture; false when it has none afterwards.
bool load_texture_handle(texture_handle handle)
{
    if (!valid_handle(handle))
        return false;
    texture_cache_entry &entry = texture_handles[handle];
    if (entry.id != 0)
        return true;
    // Both failures are remembered so that a bind in every frame doesn't repeat the work. load_err
    // lasts as long as the entry, while upload_refused is reset by unload_texture_cache.
    if (entry.load_err || entry.upload_refused)
        return false;
    const kind_settings s = settings_of(entry.kind);
    image_data image;
    std::memset(&image, 0, sizeof(image));
    if (!load_image_data(entry.file_name, compression_support(), 0, s.strip, s.base_level, &image)) {
        entry.load_err = 1;
        log_error(__FILE__, __LINE__, "Error loading image '%s'", entry.file_name);
        return false;
    }
    // build_texture leaves the new texture bound and recorded in last_texture, so a bind_texture
    // that triggered this load finds the name equal and makes no second GL bind.
    entry.id = build_texture(&image, s.repeat, s.min_filter, s.anisotropic, s.target);
    entry.alpha = image.alpha;
    // What the driver refused once it refuses again: reading the file at every bind would only repeat it.
    entry.upload_refused = entry.id == 0 ? 1 : 0;
    // Adds up the levels under the same limit as upload_levels. Levels of 64, 16 and 4 bytes count
    // as 84.
    uint64_t size = 0;
    for (uint32_t i = 0; i < image.mipmaps && i < MAX_IMAGE_LEVELS; i++)
        size += image.sizes[i];
    free_image(&image);
    // A refused upload holds no memory of the driver's.
    entry.size = entry.id != 0 ? uint32_t(size) : 0;
    // Entries are registered with size 0, so the cache learns the real size here, after every
    // load, including a reload after compaction.
    cache_adj_size(texture_cache, int64_t(entry.size), &entry);
    return entry.id != 0;
}

void mark_used(texture_cache_entry &entry)
{
    // Refreshing the time on each use keeps a texture from reaching the cache's idle limit. An
    // entry without a cache item is simply not tracked.
    if (entry.cache_ptr) {
        entry.cache_ptr->access_time = cur_time;
        entry.cache_ptr->access_count++;
    }
}

struct gl_formats {
    GLenum internal;
    GLenum format;
    GLenum type;
    bool compressed;
};

// Picks the GL formats for an image and returns false, with the reason logged, when the driver
// lacks what is needed. It makes no texture, so build_texture can give up before generating a
// name.
bool choose_formats(const image_data &image, texture_target_format target, gl_formats &out)
{
    // Indexed directly by the image's format value, so the rows must stay in the order of the
    // uncompressed format constants.
    static const gl_formats table[] = {
        {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}, // alpha in the top bits, then red, green, blue
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, false},
        {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false},
        {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false},
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}, // alpha in the top bit
        {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false},
        {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false},
        {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false},
    };
    const int format = image.format;
    if (format < 0 || format > IMAGE_FORMAT_ATI2) {
        log_error(__FILE__, __LINE__, "Unsupported image format (%i)", format);
        return false;
    }
    // Compressed data goes up as it is: every path in this block returns before the requested
    // target is looked at.
    if (format >= IMAGE_FORMAT_DXT1) {
        // Format and type stay 0 because the compressed upload call takes only the internal
        // format.
        out = {0, 0, 0, true};
        if (!have_extension(arb_texture_compression)) {
            log_error(__FILE__, __LINE__,
                      "Can't use compressed source formats because GL_ARB_texture_compression is not supported.");
            return false;
        }
        if (format <= IMAGE_FORMAT_DXT5) {
            if (!have_extension(ext_texture_compression_s3tc)) {
                log_error(__FILE__, __LINE__,
                          "Can't use s3tc compressed source formats because GL_EXT_texture_compression_s3tc is not "
                          "supported.");
                return false;
            }
            static const GLenum dxt[] = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                                         GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
            // Relies on the three DXT format constants being consecutive: the first maps to index
            // 0 and the last to index 2.
            out.internal = dxt[format - IMAGE_FORMAT_DXT1];
            return true;
        }
        const bool latc = have_extension(ext_texture_compression_latc);
        // The ATI extension is a fallback for the two-channel format when LATC is missing. The
        // one-channel format has no such fallback and needs LATC.
        if (format == IMAGE_FORMAT_ATI2 && !latc && have_extension(ati_texture_compression_3dc)) {
            out.internal = GL_COMPRESSED_LUMINANCE_ALPHA_3DC_ATI;
            return true;
        }
        if (!latc) {
            log_error(__FILE__, __LINE__,
                      "Can't use s3tc compressed source formats because GL_EXT_texture_compression_latc is not "
                      "supported.");
            return false;
        }
        out.internal = format == IMAGE_FORMAT_ATI1 ? GL_COMPRESSED_LUMINANCE_LATC1_EXT
                                                   : GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT;
        return true;
    }
    out = table[format];
    // A target of TEXTURE_TARGET_SOURCE, or one outside the known range, keeps the internal format
    // from the table row.
    if (target > TEXTURE_TARGET_DXT5 || target <= TEXTURE_TARGET_SOURCE)
        return true;
    // Indexed by target; entry 0 fills the place of TEXTURE_TARGET_SOURCE, which has already
    // returned.
    static const GLenum targets[] = {0,
                                     GL_RGBA4,
                                     GL_RGB8,
                                     GL_RGB5,
                                     GL_RGBA8,
                                     GL_RGB5_A1,
                                     GL_ALPHA8,
                                     GL_LUMINANCE8,
                                     GL_LUMINANCE8_ALPHA8,
                                     GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
                                     GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                                     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    if (target >= TEXTURE_TARGET_DXT1) {
        if (!have_extension(arb_texture_compression)) {
            log_error(__FILE__, __LINE__,
                      "Can't use compressed texture format, because GL_ARB_texture_compression is not supported.");
            return false;
        }
        if (!have_extension(ext_texture_compression_s3tc)) {
            log_error(__FILE__, __LINE__,
                      "Can't use s3tc compressed texture format, because GL_EXT_texture_compression_s3tc is not "
                      "supported.");
            return false;
        }
    }
    // Only the storage format changes; format and type still describe the pixels in memory. A
    // GL_BGRA byte image with a DXT1 target is thus sent as GL_BGRA bytes and compressed by the
    // driver.
    out.internal = targets[target];
    return true;
}

// Uploads each mipmap level to the texture now bound, so build_texture binds the new name first.
void upload_levels(const image_data &image, const gl_formats &f)
{
    GLint old_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &old_alignment);
    // Rows of the 1- and 3-byte layouts are packed tightly; GL must not assume padded rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const unsigned char *pixels = static_cast<const unsigned char *>(image.image);
    GLsizei w = GLsizei(image.width), h = GLsizei(image.height);
    for (uint32_t level = 0; level < image.mipmaps && level < MAX_IMAGE_LEVELS; level++) {
        // All levels share one block of memory, and offsets gives each level's start in bytes.
        const unsigned char *data = pixels + image.offsets[level];
        if (f.compressed) {
            if (QDglCompressedTexImage2D)
                QDglCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, w, h, 0,
                                         GLsizei(image.sizes[level]), data);
        } else {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(f.internal), w, h, 0, f.format, f.type, data);
        }
        // Each side halves, rounding down, but stops at 1, as GL requires of a mipmap chain:
        // 256x64 reaches 4x1 at level 6, then 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // Pixel store state is global to the context, so later uploads elsewhere would inherit the
    // tight packing if the old value weren't put back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, old_alignment);
}

} // namespace

void init_texture_cache()
{
    // A second call while the table exists does nothing, so handles already given out stay valid.
    // After free_texture_cache the call sets everything up afresh.
    if (texture_handles)
        return;
    texture_cache = cache_init("texture cache", TEXTURE_CACHE_MAX, nullptr);
    if (texture_cache) {
        cache_set_compact(texture_cache, compact_texture_object);
        cache_set_time_limit(texture_cache, TEXTURE_IDLE_LIMIT_MS);
    }
    // The entries come from calloc and are cleared with memset, with no constructor or destructor
    // run, so the type must stay trivial; adding a std::string member would stop the build here.
    static_assert(std::is_trivially_copyable_v<texture_cache_entry> &&
                  std::is_trivially_default_constructible_v<texture_cache_entry>);
    texture_handles.reset(
        static_cast<texture_cache_entry *>(std::calloc(TEXTURE_CACHE_MAX, sizeof(texture_cache_entry))));
    if (!texture_handles)
        log_error(__FILE__, __LINE__, "Error: no memory for the texture cache\n");
    texture_handles_used = 0;
    texture_index.clear();
    // Room for every possible name is reserved now, so filling the table up to its limit causes no
    // rehash.
    texture_index.reserve(TEXTURE_CACHE_MAX);
    init_actor_texture_slots();
}

// Returns the existing handle for a known name, otherwise registers the name without touching the
// file. A missing file therefore still gets a handle, and the error appears at first use. For a
// name already known the kind argument is ignored: the first caller's kind stays.
texture_handle load_texture_cached(const char *file_name, texture_kind kind)
{
    if (!texture_handles || !file_name)
        return TEXTURE_HANDLE_NONE;
    // The name's end is decided by get_file_name_len; the hash and the copy both use that length,
    // so they cover the same text, apart from the copy being cut to the buffer.
    const int len = get_file_name_len(file_name);
    char name[sizeof(texture_cache_entry::file_name)];
    safe_strncpy2(name, file_name, sizeof(name), size_t(len));
    const uint32_t hash = mem_hash(file_name, size_t(len));
    name_key key = make_key(hash, name);
    if (auto found = texture_index.find(key); found != texture_index.end())
        return found->second;
    if (texture_handles_used >= TEXTURE_CACHE_MAX) {
        log_error(__FILE__, __LINE__, "Error: out of texture space\n");
        return TEXTURE_HANDLE_NONE;
    }
    const texture_handle handle = texture_handles_used;
    // The key is moved into the index, so it can't be used after this line.
    texture_index.emplace(std::move(key), handle);
    texture_cache_entry &entry = texture_handles[handle];
    std::memset(&entry, 0, sizeof(entry));
    safe_strncpy(entry.file_name, name, sizeof(entry.file_name));
    entry.hash = hash;
    entry.kind = kind;
    // The item is registered with size 0, since nothing is loaded yet. The pointer passed here is
    // what compact_texture_object gets back later.
    entry.cache_ptr = cache_add_item(texture_cache, entry.file_name, &entry, 0);
    texture_handles_used++;
    return handle;
}

// Loads on demand, then binds only if the name differs from last_texture. When loading fails the
// id is 0, so GL's default texture is bound and the previous caller's image isn't left in place.
void bind_texture(texture_handle handle)
{
    if (!valid_handle(handle))
        return;
    texture_cache_entry &entry = texture_handles[handle];
    if (load_texture_handle(handle))
        mark_used(entry);
    const GLuint id = entry.id;
    if (int(id) != last_texture) {
        last_texture = int(id);
        glBindTexture(GL_TEXTURE_2D, id);
    }
}

// Issues the GL bind even when last_texture already holds this name.
void bind_texture_unbuffered(texture_handle handle)
{
    if (!valid_handle(handle))
        return;
    texture_cache_entry &entry = texture_handles[handle];
    if (load_texture_handle(handle))
        mark_used(entry);
    glBindTexture(GL_TEXTURE_2D, entry.id);
}

// For GL textures that have no handle here; it shares last_texture with bind_texture, so the two
// can be mixed without losing a needed bind.
void bind_texture_id(GLuint name)
{
    if (int(name) != last_texture) {
        last_texture = int(name);
        glBindTexture(GL_TEXTURE_2D, name);
    }
}

unsigned char get_texture_alpha(texture_handle handle)
{
    if (!valid_handle(handle))
        return 0;
    // The alpha value is known only once the file has been read, so asking for it can load the
    // texture and change the current binding.
    load_texture_handle(handle);
    const texture_cache_entry &entry = texture_handles[handle];
    // A file that couldn't be read gives 0. If only the upload was refused, the value read from
    // the file is still returned.
    return entry.load_err ? 0 : entry.alpha;
}

// Creates a texture from an image in memory and returns its name, or 0 if there are no pixels or
// no usable format. The image still belongs to the caller, who frees it, and the texture belongs
// to the caller too. On success it is left bound.
GLuint build_texture(image_data *image, int repeat, GLint min_filter, int anisotropic, texture_target_format target)
{
    if (!image || !image->image)
        return 0;
    gl_formats f;
    if (!choose_formats(*image, target, f))
        return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The direct bind above has to be recorded, or a later bind_texture for the texture bound
    // before would be skipped.
    last_texture = int(id);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // GL's default maximum level is 1000, and a mipmapping filter treats a texture with levels
    // missing below the limit as incomplete. Nine levels give a maximum of 8; a single level gives
    // 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, image->mipmaps > 0 ? GLint(image->mipmaps) - 1 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    if (anisotropic)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropic_filter);
    upload_levels(*image, f);
    return id;
}

// Drops the GL texture but keeps the entry, so its handle loads the file again at the next bind.
// The size is read before it is zeroed and returned as the amount released; the cache total isn't
// adjusted here.
int compact_texture(texture_cache_entry *entry)
{
    if (!entry)
        return 0;
    const int size = int(entry->size);
    if (entry->id != 0)
        release_gl_texture(entry->id);
    entry->id = 0;
    entry->size = 0;
    return size;
}

// Drops every GL texture while keeping names and handles, so each one reloads when next used.
// Files that failed to read keep load_err and aren't tried again.
void unload_texture_cache()
{
    for (uint32_t i = 0; texture_handles && i < texture_handles_used; i++) {
        texture_cache_entry &entry = texture_handles[i];
        entry.upload_refused = 0;   // a cleared cache asks the driver again
        if (entry.id == 0)
            continue;
        release_gl_texture(entry.id);
        entry.id = 0;
        // The size is taken off the cache's total before the field is zeroed; the other way round
        // would subtract nothing.
        cache_adj_size(texture_cache, -int64_t(entry.size), &entry);
        entry.size = 0;
    }
    unload_actor_texture_cache();
}

void free_texture_cache()
{
    free_actor_texture_slots();
    // The GL names are stored only in the entries, so they must be released before the table goes.
    for (uint32_t i = 0; texture_handles && i < texture_handles_used; i++) {
        if (texture_handles[i].id != 0)
            release_gl_texture(texture_handles[i].id);
    }
    texture_handles.reset();
    texture_handles_used = 0;
    texture_index.clear();
    cache_delete(texture_cache);
    texture_cache = nullptr;
    // Together with the null table this returns the module to its starting state, ready for
    // another init_texture_cache.
    last_texture = -1;
}

void release_gl_texture(GLuint id)
{
    // GL keeps 0 for its default texture, so an entry with id 0 has nothing to delete.
    if (id == 0)
        return;
    // GL hands a deleted name out again: a stale last_texture would then skip a needed bind.
    if (int(id) == last_texture)
        last_texture = -1;
    glDeleteTextures(1, &id);
}

// Looks without loading or logging: an unknown handle gives null, and the id of a known one may be
// 0. The pointer is good until free_texture_cache.
const texture_cache_entry *get_texture_cache_entry(texture_handle handle)
{
    return texture_handles && handle < texture_handles_used ? &texture_handles[handle] : nullptr;
}

uint32_t get_texture_handles_used()
{
    return texture_handles_used;
}
