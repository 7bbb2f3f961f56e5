// world/q3d_io.h: the "q3dx" 3D-object file (versions 1.0 and 1.1) and its reader. One q3d_object per
// file, shared through the 3D-object cache by every object that uses it.
#pragma once
#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/textures.h"

struct cache_item;

constexpr char QD3D_FILE_MAGIC_NUMBER[4] = {'q', '3', 'd', 'x'};
constexpr int Q3D_FILE_HEADER_SIZE = 40;
constexpr int Q3D_MATERIAL_SIZE = 172;
constexpr int Q3D_MATERIAL_SIZE_EXTRA_UV = 300;
// Tree items number a model's materials in 12 bits.
constexpr int Q3D_MAX_MATERIALS = 4096;

// Vertex options as in version 1.1 (a 1.0 file's byte is converted).
enum q3d_vertex_option : uint8_t {
    Q3D_HAS_NORMAL = 0x01,
    Q3D_HAS_TANGENT = 0x02,
    Q3D_HAS_EXTRA_UV = 0x04,
    Q3D_HAS_COLOR = 0x08,
};
enum q3d_vertex_format : uint8_t {
    Q3D_HALF_POSITION = 0x01,
    Q3D_HALF_UV = 0x02,
    Q3D_HALF_EXTRA_UV = 0x04,
    Q3D_COMPRESSED_NORMAL = 0x08,
    Q3D_SHORT_INDEX = 0x10,
};

// How vertices lie in memory: always floats, one of four rows chosen by (normals) + 2 * (colours).
struct q3d_vertex_layout {
    uint32_t position_offset, texture_offset, normal_offset, color_offset;
    uint32_t size;   // the stride
    int position_count, texture_count, normal_count, color_count;
    GLenum position_type, texture_type, normal_type, color_type;
};
extern const q3d_vertex_layout q3d_vertex_layouts[4];

struct q3d_material {
    texture_handle texture;
    int32_t options;   // not 0: alpha-tested
    float min_x, min_y, min_z, max_x, max_y, max_z;
    float max_size;    // the largest side of the box
    size_t triangles_indices_index;   // byte offset of the first index, in the index data or buffer
    int32_t triangles_indices_count;
    int32_t triangles_min_index, triangles_max_index;
};

struct q3d_object {
    std::vector<uint8_t> vertex_data;   // empty once uploaded to a buffer object
    std::vector<uint8_t> index_data;
    std::vector<q3d_material> materials;   // kept when the cache drops the arrays
    int32_t vertex_no = 0, index_no = 0, material_no = 0;
    GLenum index_type = GL_UNSIGNED_SHORT;
    GLuint vertex_vbo = 0, indices_vbo = 0;
    const q3d_vertex_layout *vertex_layout = nullptr;
    float min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0, max_size = 0;
    cache_item *cache_ptr = nullptr;
    char file_name[128] = {};
    bool arrays_loaded = false;   // vertex and index data in memory or in buffer objects
    bool reload_failed = false;   // its arrays could not be read again: it is not drawn any more
};

// The bytes the cache counts for a loaded model's arrays and materials.
uint32_t q3d_array_bytes(const q3d_object *object);

// Reads the file named in the record into it; the record on success, nullptr on failure (logged). The
// record is never freed here: its owner decides (a first load drops it, a reload keeps it).
q3d_object *load_q3d_detail(q3d_object *object);
q3d_object *do_load_q3d_detail(q3d_object *object);
// The same on the file's bytes in memory, without buffer objects; true on success.
bool read_q3d_data(q3d_object *object, const uint8_t *data, size_t size);
// Frees the vertex and index data and deletes the buffer objects; the record and materials stay.
void free_q3d_arrays(q3d_object *object);
