/*
 * Turns the bytes of a q3dx model file into vertex, index and material data in a q3d_object, then
 * moves the first two into buffer objects where the driver offers them. Reading goes one way:
 * container header and digest, model header, record sizes, section bounds, then vertices, indices
 * and materials, each stage relying on what the earlier ones checked. Results gather in a local
 * q3d_arrays and reach the record only after the last check, so a refused file leaves a loaded
 * model as it was. Freeing drops the arrays but leaves the materials.
 */
#include "world/q3d_io.h"

#include "core/asc.h"
#include "core/cache.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "render/load_gl_extensions.h"
#include "world/byte_view.h"
#include "world/half.h"
#include "world/normal.h"
#include "world/objects.h"
#include "world/qdc_io.h"

#include <algorithm>
#include <cstring>
#include <new>

// Rows stand in the order read_arrays computes: plain, normals, colours, both. Texture coordinates
// come first, so a plain vertex has its position at 8 and a stride of 8 + 12 = 20; normals go in
// at 8 and push the position to 20 and the stride to 32; colours add 4 bytes at the end. A count
// of 0 marks an absent attribute, whose offset of 0 means nothing. read_q3d_data compares rows by
// address, so records must point into this one table.
const q3d_vertex_layout q3d_vertex_layouts[4] = {
    {8, 0, 0, 0, 20, 3, 2, 0, 0, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
    {20, 0, 8, 0, 32, 3, 2, 3, 0, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
    {8, 0, 0, 20, 24, 3, 2, 0, 4, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
    {20, 0, 8, 32, 36, 3, 2, 3, 4, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE},
};

namespace {

// The box starts inside out, so that the first material's limits replace these values in grow_box.
// A model without materials keeps the inverted box.
constexpr float box_start = 1e10f;
constexpr uint32_t material_record_bytes = 52;   // what the cache counts per material

// The nine integers fill bytes 0 to 35 of the model header and the two flag bytes follow at 36 and
// 37; the last two of its 40 bytes are not read. Section offsets count from the start of the file,
// not from the data offset.
struct q3d_header {
    int32_t vertex_no, vertex_size, vertex_offset;
    int32_t index_no, index_size, index_offset;
    int32_t material_no, material_size, material_offset;
    uint8_t options, format;
};

// What one read produced; it becomes the record's only when all of it is good.
struct q3d_arrays {
    std::vector<uint8_t> vertices, indices;
    std::vector<q3d_material> materials;
    const q3d_vertex_layout *layout = nullptr;
    GLenum index_type = GL_UNSIGNED_SHORT;
    float box[6] = {box_start, box_start, box_start, -box_start, -box_start, -box_start};
    float max_size = -box_start;
};

// Adds up one vertex record as stored in the file, which is not the stride in memory. With normals
// and colours, half texture coordinates and compressed normals it is 12 + 4 + 2 + 4 = 22 bytes,
// while the same vertex takes 36 bytes in memory. The flags tested here must stay in step with
// those read_vertices uses to walk the record.
int32_t expected_vertex_size(uint8_t options, uint8_t format)
{
    const bool compressed = format & Q3D_COMPRESSED_NORMAL;
    int32_t size = (format & Q3D_HALF_POSITION) ? 6 : 12;
    size += (format & Q3D_HALF_UV) ? 4 : 8;
    if (options & Q3D_HAS_NORMAL)
        size += compressed ? 2 : 12;
    if (options & Q3D_HAS_TANGENT)
        size += compressed ? 2 : 12;
    if (options & Q3D_HAS_EXTRA_UV)
        size += (format & Q3D_HALF_EXTRA_UV) ? 4 : 8;
    if (options & Q3D_HAS_COLOR)
        size += 4;
    return size;
}

bool read_header(const byte_view &file, uint32_t at, const uint8_t version[4], const char *name, q3d_header &h)
{
    if (!file.has(at, Q3D_FILE_HEADER_SIZE)) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong header!", name);
        return false;
    }
    // Fields are taken one by one at fixed offsets, so padding in the struct has no influence on
    // what is read.
    h = {file.i32(at), file.i32(at + 4), file.i32(at + 8), file.i32(at + 12), file.i32(at + 16),
         file.i32(at + 20), file.i32(at + 24), file.i32(at + 28), file.i32(at + 32), file.u8(at + 36),
         file.u8(at + 37)};
    log_debug(__FILE__, __LINE__, "Q3d file vertex count %d and size %d.", h.vertex_no, h.vertex_size);
    log_debug(__FILE__, __LINE__, "Q3d file index count %d and size %d.", h.index_no, h.index_size);
    log_debug(__FILE__, __LINE__, "Q3d file material count %d and size %d.", h.material_no, h.material_size);
    log_debug(__FILE__, __LINE__, "Q3d file version %d.%d.%d.%d.", version[0], version[1], version[2], version[3]);
    if (version[0] != 1 || (version[1] != 0 && version[1] != 1)) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong version number!", name);
        return false;
    }
    // Unknown bits are logged and dropped, not refused: options 0x13 go on as 0x03. If such a bit
    // stood for more data in each vertex, the exact size test in check_sizes still turns the file
    // away.
    if (version[1] == 1) {
        if (h.options > 15) {
            log_error(__FILE__, __LINE__, "Unknow options (%d) for file %s.", h.options, name);
            h.options &= 0x0f;
        }
        if (h.format > 31) {
            log_error(__FILE__, __LINE__, "Unknow format (%d) for file %s.", h.format, name);
            h.format &= 0x1f;
        }
    } else {
        // Version 1.0 knew three options, and its first bit said "no normals".
        h.options = static_cast<uint8_t>((h.options & 0x07) ^ Q3D_HAS_NORMAL);
        // A 1.0 options byte of 0 has by now become 1, normals present, and 5 has become 4, extra
        // coordinates but no normals. Clearing the format means full floats throughout and 4-byte
        // indices as the only size check_sizes accepts.
        h.format = 0;
    }
    return true;
}

// Needs options and format as read_header leaves them, already converted for 1.0. Sizes must match
// exactly because the readers pick fields by flag but step from record to record by the stored
// size; with a mismatch they would take fields from the wrong bytes or run past the last record.
bool check_sizes(const q3d_header &h, const char *name)
{
    if (h.vertex_size != expected_vertex_size(h.options, h.format)) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong vertex size!", name);
        return false;
    }
    // The extra coordinates make a material record 128 bytes longer. read_materials uses only the
    // first 172 bytes, which both kinds share.
    const int32_t material_size = (h.options & Q3D_HAS_EXTRA_UV) ? Q3D_MATERIAL_SIZE_EXTRA_UV : Q3D_MATERIAL_SIZE;
    if (h.material_size != material_size) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong material size! Expected size %d, found size %d.", name,
                  material_size, h.material_size);
        return false;
    }
    const uint32_t index_size = (h.format & Q3D_SHORT_INDEX) ? 2 : 4;
    if (h.index_size != static_cast<int32_t>(index_size)) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong index size! Expected size %u, found size %d.", name,
                  index_size, h.index_size);
        return false;
    }
    return true;
}

// Counts and sections are the file's word, so each must fit the file before anything is allocated.
bool check_sections(const byte_view &file, const q3d_header &h, const char *name)
{
    // Negative counts must stop here: the readers cast them to size_t, where -1 would become an
    // enormous allocation.
    if (h.vertex_no < 0 || h.index_no < 0 || h.material_no < 0 || h.material_no > Q3D_MAX_MATERIALS) {
        log_error(__FILE__, __LINE__, "File '%s' has invalid counts: %d vertices, %d indices, %d materials.", name,
                  h.vertex_no, h.index_no, h.material_no);
        return false;
    }
    struct {
        const char *what;
        int32_t offset, count, size;
    } const sections[] = {
        {"vertices", h.vertex_offset, h.vertex_no, h.vertex_size},
        {"indices", h.index_offset, h.index_no, h.index_size},
        {"materials", h.material_offset, h.material_no, h.material_size},
    };
    // An empty section passes whatever its offset, since the loop that would read it never runs.
    for (const auto &s : sections)
        if (s.count > 0 && !file.has_records(s.offset, s.count, s.size)) {
            log_error(__FILE__, __LINE__, "File '%s' has its %s (%d at %d) outside the file.", name, s.what, s.count,
                      s.offset);
            return false;
        }
    return true;
}

// Copies bytes instead of storing through a float pointer, because the destination is a plain byte
// buffer with no promise of float alignment.
void put_floats(uint8_t *to, const float *values, int count)
{
    std::memcpy(to, values, sizeof(float) * static_cast<size_t>(count));
}

// Reads `count` floats, each half or single, at `at`; returns the bytes read.
uint32_t read_floats(const byte_view &file, size_t at, bool half, int count, float *out)
{
    for (int i = 0; i < count; ++i)
        out[i] = half ? half_to_float(file.u16(at + 2 * static_cast<size_t>(i))) : file.f32(at + 4 * static_cast<size_t>(i));
    return static_cast<uint32_t>((half ? 2 : 4) * count);
}

// Gives three floats either way and returns the bytes consumed, 2 or 12, so the caller can advance
// without knowing the encoding.
uint32_t read_normal(const byte_view &file, size_t at, bool compressed, float out[3])
{
    if (compressed) {
        uncompress_normal(file.u16(at), out);
        return 2;
    }
    return read_floats(file, at, false, 3, out);
}

// Unpacks each file record into the chosen memory row. The file order is texture coordinates,
// extra coordinates, normal, tangent, position, colour; `at` has to move past every field present,
// even the extra coordinates and tangents that are not kept, or the position would be read from
// the wrong place. There are no bounds checks here: check_sizes and check_sections have to pass
// first.
void read_vertices(const byte_view &file, const q3d_header &h, const char *name, q3d_arrays &a)
{
    log_debug(__FILE__, __LINE__, "Reading vertices at %d from q3d file '%s'.", h.vertex_offset, name);
    const q3d_vertex_layout &layout = *a.layout;
    a.vertices.assign(static_cast<size_t>(h.vertex_no) * layout.size, 0);
    const bool compressed = h.format & Q3D_COMPRESSED_NORMAL;
    for (int32_t i = 0; i < h.vertex_no; ++i) {
        // Widened before multiplying, as the product of two 32-bit values from the file could
        // overflow an int32_t.
        size_t at = static_cast<size_t>(h.vertex_offset) + static_cast<size_t>(i) * static_cast<size_t>(h.vertex_size);
        uint8_t *out = a.vertices.data() + static_cast<size_t>(i) * layout.size;
        float values[3];
        at += read_floats(file, at, h.format & Q3D_HALF_UV, 2, values);
        put_floats(out + layout.texture_offset, values, 2);
        if (h.options & Q3D_HAS_EXTRA_UV)
            at += (h.format & Q3D_HALF_EXTRA_UV) ? 4 : 8;
        if (h.options & Q3D_HAS_NORMAL) {
            at += read_normal(file, at, compressed, values);
            put_floats(out + layout.normal_offset, values, 3);
        }
        if (h.options & Q3D_HAS_TANGENT)
            at += compressed ? 2 : 12;
        at += read_floats(file, at, h.format & Q3D_HALF_POSITION, 3, values);
        put_floats(out + layout.position_offset, values, 3);
        if (h.options & Q3D_HAS_COLOR)
            std::memcpy(out + layout.color_offset, file.data + at, 4);
    }
}

// Reads an index back in the width read_indices chose, so index_type and the index bytes must both
// be set before this is called.
uint32_t index_value(const q3d_arrays &a, size_t i)
{
    if (a.index_type == GL_UNSIGNED_SHORT) {
        uint16_t v;
        std::memcpy(&v, a.indices.data() + 2 * i, sizeof(v));
        return v;
    }
    uint32_t v;
    std::memcpy(&v, a.indices.data() + 4 * i, sizeof(v));
    return v;
}

// Copies the indices in the width chosen for memory, which is independent of the width in the
// file: 4-byte indices of a small model are stored as 16 bits. Fails at the first index that names
// no vertex.
bool read_indices(const byte_view &file, const q3d_header &h, const char *name, q3d_arrays &a)
{
    log_debug(__FILE__, __LINE__, "Reading indices at %d from q3d file '%s'.", h.index_offset, name);
    // Sixteen bits in memory only when every index fits them, so no index is ever cut.
    const bool short_memory = h.index_no <= 65535 && h.vertex_no <= 65536;
    // With 65536 vertices the highest index is 65535, which still fits; one vertex more and the
    // whole list goes to 32 bits.
    a.index_type = short_memory ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const size_t width = short_memory ? 2 : 4;
    a.indices.assign(static_cast<size_t>(h.index_no) * width, 0);
    for (int32_t i = 0; i < h.index_no; ++i) {
        const size_t at = static_cast<size_t>(h.index_offset) + static_cast<size_t>(i) * static_cast<size_t>(h.index_size);
        const uint32_t value = h.index_size == 2 ? file.u16(at) : file.u32(at);
        // Keeps every stored index below vertex_no, so a draw cannot fetch past the vertex array.
        // It also makes the 16-bit cast below lossless.
        if (value >= static_cast<uint32_t>(h.vertex_no)) {
            log_error(__FILE__, __LINE__, "File '%s' has index %u at %d, but only %d vertices.", name, value, i,
                      h.vertex_no);
            return false;
        }
        if (short_memory) {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(a.indices.data() + 2 * static_cast<size_t>(i), &v, sizeof(v));
        } else {
            std::memcpy(a.indices.data() + 4 * static_cast<size_t>(i), &value, sizeof(value));
        }
    }
    return true;
}

// A material's triangles must lie in the index list, and its vertex range must hold every vertex they
// use: the ranged draw reads only that range.
bool check_material_range(const q3d_material &m, int32_t first, const q3d_header &h, const q3d_arrays &a,
                          const char *name, int number)
{
    const int32_t count = m.triangles_indices_count;
    // Compares count with what is left after `first`, because first + count could overflow. With
    // 10 indices and first = 6, a count of 4 passes and 5 fails.
    bool good = first >= 0 && count >= 0 && first <= h.index_no && count <= h.index_no - first;
    // An empty material draws nothing, so its vertex range is not looked at.
    if (good && count > 0) {
        // The lower limit is checked before the casts to unsigned in the loop, where a negative
        // minimum would turn into a huge number.
        good = m.triangles_min_index >= 0 && m.triangles_min_index <= m.triangles_max_index &&
               m.triangles_max_index < h.vertex_no;
        for (int32_t i = first; good && i < first + count; ++i) {
            const uint32_t v = index_value(a, static_cast<size_t>(i));
            good = v >= static_cast<uint32_t>(m.triangles_min_index) && v <= static_cast<uint32_t>(m.triangles_max_index);
        }
    }
    if (!good)
        log_error(__FILE__, __LINE__,
                  "File '%s' has material %d with indices %d to %d and vertices %d to %d outside its data.", name,
                  number, first, first + count, m.triangles_min_index, m.triangles_max_index);
    return good;
}

// Widens the model's box to take in one material's box. max_size is the largest side of a single
// material, not of the whole model: two boxes of side 2 placed end to end give a model 4 long with
// max_size 2.
void grow_box(q3d_arrays &a, const q3d_material &m)
{
    a.box[0] = std::min(a.box[0], m.min_x);
    a.box[1] = std::min(a.box[1], m.min_y);
    a.box[2] = std::min(a.box[2], m.min_z);
    a.box[3] = std::max(a.box[3], m.max_x);
    a.box[4] = std::max(a.box[4], m.max_y);
    a.box[5] = std::max(a.box[5], m.max_z);
    a.max_size = std::max(a.max_size, m.max_size);
}

// Everything up to and including the last "/" or "\".
void folder_of(const char *file_name, char *folder, size_t size)
{
    // Stays 0 when the name has no separator, which leaves the folder empty; for "models/tree/oak"
    // it ends at 12, just behind the second slash.
    size_t length = 0;
    for (size_t i = 0; file_name[i] != '\0'; ++i)
        if (file_name[i] == '/' || file_name[i] == '\\')
            length = i + 1;
    safe_strncpy2(folder, file_name, size, length);
}

// Must run after read_indices, because the range check reads the indices and the byte offsets
// depend on their width. In each record the options take bytes 0 to 3, the texture name 4 to 131,
// the box 132 to 155 and the four index numbers 156 to 171.
bool read_materials(const byte_view &file, const q3d_header &h, const char *name, q3d_arrays &a)
{
    log_debug(__FILE__, __LINE__, "Reading materials at %d from q3d file '%s'.", h.material_offset, name);
    char folder[128];
    folder_of(name, folder, sizeof(folder));
    const size_t index_width = a.index_type == GL_UNSIGNED_SHORT ? 2 : 4;
    a.materials.resize(static_cast<size_t>(h.material_no));
    for (int32_t i = 0; i < h.material_no; ++i) {
        const size_t at = static_cast<size_t>(h.material_offset) + static_cast<size_t>(i) * static_cast<size_t>(h.material_size);
        q3d_material &m = a.materials[static_cast<size_t>(i)];
        m.options = file.i32(at);
        m.min_x = file.f32(at + 132);
        m.min_y = file.f32(at + 136);
        m.min_z = file.f32(at + 140);
        m.max_x = file.f32(at + 144);
        m.max_y = file.f32(at + 148);
        m.max_z = file.f32(at + 152);
        m.triangles_min_index = file.i32(at + 156);
        m.triangles_max_index = file.i32(at + 160);
        const int32_t first = file.i32(at + 164);
        m.triangles_indices_count = file.i32(at + 168);
        // Checked before the texture is asked for, so a material with a bad range loads none.
        if (!check_material_range(m, first, h, a, name, i))
            return false;
        // Turned from an index number into a byte offset, the form an index pointer or buffer
        // offset takes: first = 300 gives 600 with 16-bit indices and 1200 with 32-bit ones.
        m.triangles_indices_index = static_cast<size_t>(first) * index_width;
        m.max_size = std::max({m.max_x - m.min_x, m.max_y - m.min_y, m.max_z - m.min_z});
        char texture[128], path[256];
        // A negative length makes the copy take 127 characters, which leaves room for the
        // terminator in the 128-byte buffer.
        const int64_t length = file.text_length(at + 4, sizeof(texture));
        safe_strncpy2(texture, file.text(at + 4), sizeof(texture), length < 0 ? sizeof(texture) - 1 : static_cast<size_t>(length));
        // Texture names in the file are relative to the model's own folder.
        safe_snprintf(path, sizeof(path), "%s%s", folder, texture);
        m.texture = load_texture_cached(path, TEXTURE_KIND_WORLD);
        grow_box(a, m);
    }
    return true;
}

// Runs the stages in the only order that works: the sizes depend on the converted options, the
// section bounds on sizes already found right, and the readers on both. On failure `a` may be
// partly filled, and the caller drops it.
bool read_arrays(const byte_view &file, const char *name, q3d_arrays &a, q3d_header &h)
{
    uint8_t version[4];
    uint32_t offset = 0;
    if (check_qdc_header(file.data, file.size, QD3D_FILE_MAGIC_NUMBER, version, name, &offset) != 0) {
        log_error(__FILE__, __LINE__, "File '%s' has wrong header!", name);
        return false;
    }
    if (!read_header(file, offset, version, name, h) || !check_sizes(h, name) || !check_sections(file, h, name))
        return false;
    // Tangents and extra coordinates have no part in the choice, since they are not kept in
    // memory. Normals with colours give 1 + 2 = 3.
    a.layout = &q3d_vertex_layouts[((h.options & Q3D_HAS_NORMAL) ? 1 : 0) + ((h.options & Q3D_HAS_COLOR) ? 2 : 0)];
    read_vertices(file, h, name, a);
    return read_indices(file, h, name, a) && read_materials(file, h, name, a);
}

// Does nothing when buffers are switched off or the driver lacks an entry point; both names then
// stay 0 and the data stays in the vectors. New names overwrite the old ones without deleting
// them, so a model already uploaded has to go through free_q3d_arrays first.
void upload_buffers(q3d_object *object)
{
    if (!use_vertex_buffers || !have_extension(arb_vertex_buffer_object) || QDglGenBuffersARB == nullptr ||
        QDglBindBufferARB == nullptr || QDglBufferDataARB == nullptr)
        return;
    log_debug(__FILE__, __LINE__, "Building vertex buffers (%d) for q3d file '%s'.", object->vertex_no,
              object->file_name);
    QDglGenBuffersARB(1, &object->vertex_vbo);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, object->vertex_vbo);
    QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(object->vertex_data.size()),
                      object->vertex_data.data(), GL_STATIC_DRAW_ARB);
    QDglGenBuffersARB(1, &object->indices_vbo);
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, object->indices_vbo);
    QDglBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(object->index_data.size()),
                      object->index_data.data(), GL_STATIC_DRAW_ARB);
    // With a buffer still bound, OpenGL would take later client array pointers as offsets into it.
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(object->vertex_data);
    std::vector<uint8_t>().swap(object->index_data);
}

} // namespace

// Works from the counts and not from the vector sizes, which are 0 after an upload. 100 plain
// vertices and 2 materials count as 100 * 20 + 2 * 52 = 2104 bytes.
uint32_t q3d_array_bytes(const q3d_object *object)
{
    const uint32_t stride = object->vertex_layout != nullptr ? object->vertex_layout->size : 0;
    return static_cast<uint32_t>(object->vertex_no) * stride +
           static_cast<uint32_t>(object->material_no) * material_record_bytes;
}

bool read_q3d_data(q3d_object *object, const uint8_t *data, size_t size)
{
    // Null data becomes a valid pointer with size 0, so it is refused by the header check as too
    // small.
    static const uint8_t no_bytes = 0;
    const byte_view file{data != nullptr ? data : &no_bytes, data != nullptr ? size : 0};
    const char *name = object->file_name;
    q3d_arrays a;
    q3d_header h{};
    // The arrays are sized by the file's counts, so running out of memory is handled as one more
    // way for a file to fail.
    try {
        if (!read_arrays(file, name, a, h))
            return false;
    } catch (const std::bad_alloc &) {
        log_error(__FILE__, __LINE__, "Can't allocate memory for %s!", "vertex data");
        return false;
    }
    // The tree's items name materials by number, so a model read again must keep its materials.
    const bool reload = !object->materials.empty() || object->vertex_layout != nullptr;
    if (reload && (h.material_no != object->material_no || a.layout != object->vertex_layout)) {
        log_error(__FILE__, __LINE__, "File '%s' changed its materials or vertex layout since it was loaded.", name);
        return false;
    }
    // From here on nothing can fail, so the record never holds a mix of old and new counts and
    // arrays.
    object->vertex_no = h.vertex_no;
    object->index_no = h.index_no;
    object->material_no = h.material_no;
    object->vertex_layout = a.layout;
    object->index_type = a.index_type;
    object->vertex_data = std::move(a.vertices);
    object->index_data = std::move(a.indices);
    if (!reload)
        object->materials = std::move(a.materials);
    object->min_x = a.box[0];
    object->min_y = a.box[1];
    object->min_z = a.box[2];
    object->max_x = a.box[3];
    object->max_y = a.box[4];
    object->max_z = a.box[5];
    object->max_size = a.max_size;
    object->arrays_loaded = true;
    return true;
}

q3d_object *do_load_q3d_detail(q3d_object *object)
{
    if (object == nullptr)
        return nullptr;
    log_debug(__FILE__, __LINE__, "Loading q3d file '%s'.", object->file_name);
    qd_file *file = qd_open(object->file_name);
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "Can't open file '%s'!", object->file_name);
        return nullptr;
    }
    const int64_t size = qd_get_size(file);
    // The size is tested first, because a negative one cast to size_t would look like a huge file.
    const bool good = size >= 0 && read_q3d_data(object, static_cast<const uint8_t *>(qd_get_pointer(file)),
                                                  static_cast<size_t>(size));
    // Closed on success and failure alike. The arrays are copies by now, so nothing in the record
    // points into the file's bytes.
    qd_close(file);
    if (!good)
        return nullptr;
    upload_buffers(object);
    log_debug(__FILE__, __LINE__, "Adding q3d file '%s' to cache.", object->file_name);
    // A record without a cache entry has no size to correct.
    if (object->cache_ptr != nullptr)
        cache_adj_size(cache_q3d, q3d_array_bytes(object), object);
    return object;
}

// Wraps the load in a pair of debug marks; the single call between them lets every return path of
// the loader pass the closing mark.
q3d_object *load_q3d_detail(q3d_object *object)
{
    enter_debug_mark(__FILE__, __LINE__, "load q3d");
    q3d_object *result = do_load_q3d_detail(object);
    leave_debug_mark(__FILE__, __LINE__, "load q3d");
    return result;
}

// Accepts null and may be called twice: the vectors are then empty and the names 0, so nothing is
// deleted again. Clearing arrays_loaded records that the data must be read again before drawing,
// while vertex_layout stays set and tells read_q3d_data that the next read is a reload.
void free_q3d_arrays(q3d_object *object)
{
    if (object == nullptr)
        return;
    std::vector<uint8_t>().swap(object->vertex_data);
    std::vector<uint8_t>().swap(object->index_data);
    if (QDglDeleteBuffersARB != nullptr) {
        if (object->vertex_vbo != 0)
            QDglDeleteBuffersARB(1, &object->vertex_vbo);
        if (object->indices_vbo != 0)
            QDglDeleteBuffersARB(1, &object->indices_vbo);
    }
    object->vertex_vbo = 0;
    object->indices_vbo = 0;
    object->arrays_loaded = false;
}
