// render/textures.h: the texture cache. A caller asks once for a name and keeps the handle; the file is read
// and uploaded at the first bind, dropped after five idle minutes and read again at the next bind.
#pragma once
#include <cstdint>
#include <GL/gl.h>

#include "render/image.h"

typedef uint32_t texture_handle;               // 0 .. 8191; TEXTURE_HANDLE_NONE means no texture
constexpr uint32_t TEXTURE_CACHE_MAX = 8192;
constexpr texture_handle TEXTURE_HANDLE_NONE = TEXTURE_CACHE_MAX;
constexpr uint32_t TEXTURE_IDLE_LIMIT_MS = 300000;

enum texture_kind : int {
    TEXTURE_KIND_UI = 0,     // repeat, linear, first level only
    TEXTURE_KIND_FONT = 1,   // clamp, linear, all levels
    TEXTURE_KIND_IMAGE = 2,  // clamp, linear, first level, DXT1 when s3tc is present
    TEXTURE_KIND_WORLD = 3,  // repeat, trilinear, anisotropic; base level 1 with poor_man
    TEXTURE_KIND_EFFECT = 4, // clamp, linear, all levels
};

// The internal format build_texture asks GL for when the source is not compressed (0: the source's own).
typedef int texture_target_format;
enum : int {
    TEXTURE_TARGET_SOURCE = 0,
    TEXTURE_TARGET_RGBA4 = 1,
    TEXTURE_TARGET_RGB8 = 2,
    TEXTURE_TARGET_RGB5 = 3,
    TEXTURE_TARGET_RGBA8 = 4,
    TEXTURE_TARGET_RGB5_A1 = 5,
    TEXTURE_TARGET_A8 = 6,
    TEXTURE_TARGET_L8 = 7,
    TEXTURE_TARGET_LA8 = 8,
    TEXTURE_TARGET_DXT1 = 9,
    TEXTURE_TARGET_DXT3 = 10,
    TEXTURE_TARGET_DXT5 = 11,
};

struct cache_item;

struct texture_cache_entry {
    char file_name[128];            // the requested name cut before its extension
    cache_item *cache_ptr;          // the entry's item in texture_cache
    GLuint id;                      // 0 while not loaded
    uint32_t hash;                  // mem_hash of the cut name
    uint32_t size;                  // bytes of all levels as loaded, 0 when not loaded
    texture_kind kind;
    unsigned char load_err;         // reading failed once: never read again
    unsigned char alpha;            // alpha flag of the last load
    unsigned char upload_refused;   // the driver refused the image: not read again until the cache is cleared
};

// The GL texture last bound through bind_texture, bind_texture_id or build_texture. Code that binds textures
// itself or switches texture units writes -1 to force the next bind.
extern int last_texture;

void init_texture_cache();
texture_handle load_texture_cached(const char *file_name, texture_kind kind);
void bind_texture(texture_handle handle);
void bind_texture_unbuffered(texture_handle handle);
void bind_texture_id(GLuint name);
unsigned char get_texture_alpha(texture_handle handle);
GLuint build_texture(image_data *image, int repeat, GLint min_filter, int anisotropic,
                     texture_target_format target);
int compact_texture(texture_cache_entry *entry);
void unload_texture_cache();
void free_texture_cache();

// Deletes a GL texture made through build_texture, forgetting it as last_texture.
void release_gl_texture(GLuint id);

// The interface sheets start-up loads; the HUD, the console, the item windows, the map window and the
// cloud shadows draw them. TEXTURE_HANDLE_NONE until loaded.
constexpr int ITEMS_TEXT_COUNT = 32;
extern texture_handle icons_text;
extern texture_handle hud_text;
extern texture_handle cons_text;
extern texture_handle legend_text;
extern texture_handle ground_detail_text;
extern texture_handle items_text[ITEMS_TEXT_COUNT];

// For tests and reports: the entry of a handle, or nullptr for a bad one.
const texture_cache_entry *get_texture_cache_entry(texture_handle handle);
uint32_t get_texture_handles_used();
