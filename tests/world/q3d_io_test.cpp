// The 3D-object reader: a file written byte by byte from the layout, the four memory layouts by version
// and options, half floats, compressed normals and colours in place, both index widths and material
// sizes, and one corrupt file for each check the reader makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/asc.h"
#include "core/md5.h"
#include "support/log_capture.h"
#include "world/q3d_io.h"
#include "world_env.h"

namespace {

using namespace world_test;

// Reads one float component of one vertex straight from the loaded bytes. The offset is in bytes
// from the start of the vertex and the stride comes from the object's layout, so the object must
// have been read successfully first. Nothing here checks bounds.
float float_at(const q3d_object &o, int vertex, uint32_t offset, int component)
{
    float f;
    // The cast makes the whole sum size_t. Copying bytes avoids relying on the byte array being
    // aligned for float.
    std::memcpy(&f, o.vertex_data.data() + static_cast<size_t>(vertex) * o.vertex_layout->size + offset + 4 * component,
                sizeof(f));
    return f;
}

// Widens either index width to 32 bits, so a test can compare values without knowing how the
// reader stored them. Any index_type other than GL_UNSIGNED_SHORT is read as four bytes.
uint32_t index_at(const q3d_object &o, int i)
{
    if (o.index_type == GL_UNSIGNED_SHORT) {
        uint16_t v;
        std::memcpy(&v, o.index_data.data() + 2 * i, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, o.index_data.data() + 4 * i, 4);
    return v;
}

// The digest of everything from offset 28 on, written into the header again after a change.
void rehash(std::string &file)
{
    // Bytes 0 to 27 are outside the digest, so a test may change the magic, the version or the
    // data offset without calling this. A change from byte 28 on needs it, or the reader stops at
    // the MD5 check. The file must hold at least 28 bytes, because the subtraction is unsigned.
    md5_context c;
    uint8_t digest[MD5_DIGEST_SIZE];
    MD5Open(&c);
    MD5Digest(&c, file.data() + 28, static_cast<uint32_t>(file.size() - 28));
    MD5Close(&c, digest);
    file.replace(8, 16, reinterpret_cast<const char *>(digest), 16);
}

bool read(q3d_object &o, const std::string &file, const char *name = "./3dobjects/test.q3d")
{
    // The name is set before reading because the reader uses it in its log messages and to find
    // the folder of the textures.
    safe_strncpy(o.file_name, name, sizeof(o.file_name));
    return read_q3d_data(&o, reinterpret_cast<const uint8_t *>(file.data()), file.size());
}

class Q3dReader : public WorldTest {};

} // namespace

TEST_F(Q3dReader, ReadsAFileWrittenFromTheLayout)
{
    // One triangle, version 1.1, no options, format 0: a vertex is uv (2 floats) then position (3 floats).
    std::string body;
    // The body begins at file offset 28, but the offsets stored in it count from the start of the
    // file. Vertices are at 68, indices at 68 + 60 = 128 and the material at 140.
    sw::put_i32(body, 3);      // vertex count
    sw::put_i32(body, 20);     // vertex size: 8 + 12
    sw::put_i32(body, 68);     // vertices after the 28 + 40 header bytes
    sw::put_i32(body, 3);      // index count
    sw::put_i32(body, 4);      // 32-bit indices
    sw::put_i32(body, 128);    // 68 + 3 · 20
    sw::put_i32(body, 1);      // one material
    // Material size: 4 bytes of options, 128 of name, 24 for the box and 16 for the four ranges.
    sw::put_i32(body, 172);
    sw::put_i32(body, 140);    // 128 + 3 · 4
    sw::put_u8(body, 0);       // options: nothing
    sw::put_u8(body, 0);       // format: floats, 32-bit indices
    // Padding: nine 4-byte fields and two single bytes make 38, and the header takes 40.
    body.append(2, '\0');
    const float vertices[3][5] = {{0, 0, 1, 2, 3}, {1, 0, 4, 5, 6}, {0, 1, 7, 8, 9}};
    for (const auto &v : vertices)
        for (float f : v)
            sw::put_f32(body, f);
    // The order differs from 0, 1, 2, so indices made up by counting would not pass.
    for (uint32_t i : {2u, 0u, 1u})
        sw::put_u32(body, i);
    sw::put_i32(body, 5);      // options: alpha-tested
    sw::put_name(body, "skin.dds", 128);
    for (float f : {1.0f, 2.0f, 3.0f, 7.0f, 8.0f, 9.0f})
        sw::put_f32(body, f);
    for (int32_t v : {0, 2, 0, 3})   // vertices 0 to 2, indices from 0, three of them
        sw::put_i32(body, v);
    std::string file = "q3dx";
    // The length is given because the string holds zero bytes, where a plain C string would end.
    file += std::string("\x01\x01\x00\x00", 4);
    // Room for the digest, which rehash fills once the body is in place.
    file.append(16, '\0');
    sw::put_i32(file, 28);
    file += body;
    rehash(file);

    q3d_object o;
    ASSERT_TRUE(read(o, file));
    EXPECT_EQ(o.vertex_no, 3);
    EXPECT_EQ(o.index_no, 3);
    EXPECT_EQ(o.material_no, 1);
    // The checks below read through this layout, so the test stops here if the row is wrong.
    ASSERT_EQ(o.vertex_layout, &q3d_vertex_layouts[0]);
    EXPECT_EQ(o.vertex_layout->size, 20u);
    EXPECT_EQ(o.index_type, static_cast<GLenum>(GL_UNSIGNED_SHORT)) << "three indices fit 16 bits";
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(float_at(o, v, 0, 0), vertices[v][0]);
        EXPECT_EQ(float_at(o, v, 0, 1), vertices[v][1]);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(float_at(o, v, 8, c), vertices[v][2 + c]);
    }
    EXPECT_EQ(index_at(o, 0), 2u);
    EXPECT_EQ(index_at(o, 2), 1u);
    const q3d_material &m = o.materials[0];
    EXPECT_EQ(m.options, 5);
    EXPECT_EQ(m.min_x, 1.0f);
    EXPECT_EQ(m.max_z, 9.0f);
    // Each side of the box is 6: 7 - 1, 8 - 2 and 9 - 3.
    EXPECT_EQ(m.max_size, 6.0f);
    EXPECT_EQ(m.triangles_indices_count, 3);
    EXPECT_EQ(m.triangles_max_index, 2);
    EXPECT_STREQ(get_texture_cache_entry(m.texture)->file_name, "./3dobjects/skin") << "relative to the file's folder";
    EXPECT_EQ(o.min_x, 1.0f);
    EXPECT_EQ(o.max_y, 8.0f);
}

TEST_F(Q3dReader, LayoutRowFollowsVersionAndOptions)
{
    // Option bit 1 stands for normals and 8 for colours, and the row is normals plus twice
    // colours: 1 | 8 gives row 3. Tangents (2) and second uv (4) do not change the row. For 1.0
    // the options column says what the cube has, while the byte in the file means the opposite.
    const struct {
        uint8_t minor, options, format;
        int row;
        const char *what;
    } cases[] = {
        {0, 1, 0, 1, "1.0 with its byte 0: normals"},
        {0, 0, 0, 0, "1.0 with its byte 1: no normals"},
        {1, 0, 0, 0, "1.1 without options"},
        {1, 8, 16, 2, "1.1 colours only"},
        {1, 1 | 8, 1 | 2 | 8 | 16, 3, "1.1 normals and colours, all halves and compressed"},
        {1, 1 | 2 | 4, 4 | 8, 1, "1.1 with tangents and second uv, read past"},
    };
    for (const auto &c : cases) {
        q3d_object o;
        ASSERT_TRUE(read(o, sw::write_q3d(sw::cube(2.0f, "t.dds", c.minor, c.options, c.format)))) << c.what;
        // Comparing addresses checks which row was chosen, not just that its contents match.
        EXPECT_EQ(o.vertex_layout, &q3d_vertex_layouts[c.row]) << c.what;
        // The first vertex of the cube: its -x face at (-1, -1, 0), uv (0, 0), normal (-1, 0, 0).
        EXPECT_FLOAT_EQ(float_at(o, 0, o.vertex_layout->position_offset, 0), -1.0f) << c.what;
        EXPECT_FLOAT_EQ(float_at(o, 0, o.vertex_layout->position_offset, 1), -1.0f) << c.what;
        EXPECT_FLOAT_EQ(float_at(o, 2, o.vertex_layout->position_offset, 2), 2.0f) << c.what;
        EXPECT_FLOAT_EQ(float_at(o, 2, o.vertex_layout->texture_offset, 0), 1.0f) << c.what;
        if (o.vertex_layout->normal_count) {
            // The tolerance leaves room for rounding when a compressed normal is unpacked.
            EXPECT_NEAR(float_at(o, 0, o.vertex_layout->normal_offset, 0), -1.0f, 1e-6) << c.what;
        }
        if (o.vertex_layout->color_count) {
            // Colours stay four single bytes per vertex, so float_at cannot read them.
            const uint8_t *colour = o.vertex_data.data() + o.vertex_layout->color_offset;
            EXPECT_EQ(colour[0], 255) << c.what;
            EXPECT_EQ(colour[3], 255) << c.what;
        }
        // Six faces of two triangles with three indices each.
        EXPECT_EQ(o.index_no, 36) << c.what;
        EXPECT_EQ(index_at(o, 1), 2u) << c.what << ": the -x face is wound 0, 2, 1";
    }
}

TEST_F(Q3dReader, UnknownOptionBitsAreLoggedAndDropped)
{
    // The capture must exist before the read so that it sees the message.
    qd_test::LogCapture log;
    q3d_object o;
    // 0x1f is 31: the four known bits add up to 15, and the remaining 16 is the unknown one.
    ASSERT_TRUE(read(o, sw::write_q3d(sw::cube(1.0f, "t.dds", 1, 0x1f, 0))));
    EXPECT_EQ(o.vertex_layout, &q3d_vertex_layouts[3]) << "normals and colours";
    EXPECT_TRUE(log.contains("Unknow options (31) for file ./3dobjects/test.q3d."));
}

TEST_F(Q3dReader, LongMaterialsSkipTheirLastBytes)
{
    // Second texture coordinates make materials 300 bytes; whatever the last 128 hold is not read.
    const sw::q3d_description d = sw::tree("trunk.dds", "leaves.dds", 1, 1 | 4, 16);
    std::string file = sw::write_q3d(d);
    const sw::q3d_offsets at = sw::q3d_offsets_of(d);
    // The loop below steps by 300 and fills from byte 172, so another size would overwrite the
    // wrong bytes.
    ASSERT_EQ(at.material_size, 300);
    for (size_t m = 0; m < d.materials.size(); ++m)
        file.replace(at.materials + 300 * m + 172, 128, std::string(128, '\xff'));
    rehash(file);
    q3d_object o;
    ASSERT_TRUE(read(o, file));
    ASSERT_EQ(o.material_no, 2);
    EXPECT_EQ(o.materials[1].options, 1) << "the leaves are alpha-tested";
    // The field is a byte offset into the index array, here 72, not a count of indices.
    EXPECT_EQ(o.materials[1].triangles_indices_index, 36u * 2) << "after the trunk's 36 indices of 2 bytes";
    EXPECT_EQ(o.materials[1].triangles_indices_count, 24);
}

TEST_F(Q3dReader, IndexWidthInMemoryNeverCutsAnIndex)
{
    // 70,000 indices of 2 bytes: more than 16 bits can count, so 32-bit in memory.
    sw::q3d_description many = sw::cube(1.0f, "t.dds", 1, 1, 16);
    many.materials.clear();
    many.indices.clear();
    // The remainder keeps each index below the cube's 24 vertices, so only the number of indices
    // can force the wider type.
    for (int i = 0; i < 70000; ++i)
        many.indices.push_back(static_cast<uint32_t>(i % 24));
    q3d_object a;
    ASSERT_TRUE(read(a, sw::write_q3d(many)));
    EXPECT_EQ(a.index_type, static_cast<GLenum>(GL_UNSIGNED_INT));
    EXPECT_EQ(index_at(a, 69999), 69999u % 24);

    // Three 32-bit indices into 65,540 vertices: they fit no 16-bit array, so the memory stays 32-bit.
    sw::q3d_description wide;
    wide.options = 0;
    wide.vertices.resize(65540);
    wide.vertices[65539].position[0] = 5.0f;
    // Cut to 16 bits, 65537 would become 1 and 65539 would become 3, both valid vertices, so the
    // mistake would go unnoticed without these checks.
    wide.indices = {0, 65537, 65539};
    wide.materials.push_back({0, "t.dds", 0, 3});
    q3d_object b;
    ASSERT_TRUE(read(b, sw::write_q3d(wide)));
    EXPECT_EQ(b.index_type, static_cast<GLenum>(GL_UNSIGNED_INT));
    EXPECT_EQ(index_at(b, 1), 65537u);
    EXPECT_EQ(index_at(b, 2), 65539u);
}

TEST_F(Q3dReader, NoMaterialsLeaveTheBoxInsideOut)
{
    sw::q3d_description d = sw::cube(1.0f, "t.dds", 1, 1, 16);
    d.materials.clear();
    q3d_object o;
    ASSERT_TRUE(read(o, sw::write_q3d(d)));
    // The box starts inverted so that the first material's box replaces both ends. Without
    // materials the starting values remain, and code using such an object must expect min above
    // max and a negative max_size.
    EXPECT_EQ(o.min_x, 1e10f);
    EXPECT_EQ(o.max_z, -1e10f);
    EXPECT_EQ(o.max_size, -1e10f);
}

TEST_F(Q3dReader, CorruptFilesAreRefused)
{
    const sw::q3d_description d = sw::cube(1.0f, "t.dds", 1, 1, 16);
    const std::string good = sw::write_q3d(d);
    const sw::q3d_offsets at = sw::q3d_offsets_of(d);
    auto with_i32 = [&](size_t offset, int32_t value) {
        // Works on a copy, so the cases stay independent. The new digest lets the file pass the
        // MD5 check and reach the check that the case is meant for.
        std::string f = good;
        sw::set_i32(f, offset, value);
        rehash(f);
        return f;
    };
    // Each case breaks one thing in a good file and names part of the expected message. The
    // changed byte keeps its old digest on purpose. In the material cases, a first index of 30
    // plus 36 indices runs past the list of 36, and a last vertex of 24 is one past the highest,
    // 23.
    const struct {
        const char *what;
        std::string file;
        const char *logged;
    } cases[] = {
        {"too small", good.substr(0, 20), "too small!"},
        {"wrong magic", "q3dy" + good.substr(4), "Magic number not correct!"},
        {"a changed byte", [&] { std::string f = good; f[at.vertices + 3] ^= 0x40; return f; }(), "Wrong MD5!"},
        {"data offset past the end", [&] { std::string f = good; sw::set_i32(f, 24, static_cast<int32_t>(f.size() + 1)); return f; }(),
         "data offset"},
        {"data offset inside the header", [&] { std::string f = good; sw::set_i32(f, 24, 4); return f; }(), "data offset"},
        {"version 2.0", [&] { std::string f = good; f[4] = 2; f[5] = 0; return f; }(), "wrong version number!"},
        {"header cut short", [&] { std::string f = good.substr(0, 50); rehash(f); return f; }(), "wrong header!"},
        {"wrong vertex size", with_i32(32, at.vertex_size + 2), "wrong vertex size!"},
        {"wrong index size", with_i32(44, 4), "wrong index size!"},
        {"wrong material size", with_i32(56, 300), "wrong material size!"},
        {"negative vertex count", with_i32(28, -1), "invalid counts"},
        {"too many materials", with_i32(52, 5000), "invalid counts"},
        {"vertices past the end", with_i32(36, static_cast<int32_t>(good.size()) - 10), "vertices"},
        {"vertex count past the end", with_i32(28, 0x7fffffff), "vertices"},
        {"indices before the file", with_i32(48, -8), "indices"},
        {"materials past the end", with_i32(52, 2), "materials"},
        {"an index past the vertices", with_i32(at.indices, 24), "has index 24"},
        {"material indices past the list", with_i32(at.materials + 164, 30), "material 0"},
        {"material vertex range short of its indices", with_i32(at.materials + 160, 20), "material 0"},
        {"material vertex range past the vertices", with_i32(at.materials + 160, 24), "material 0"},
    };
    for (const auto &c : cases) {
        // A new capture for each case keeps an earlier message from satisfying a later check.
        qd_test::LogCapture log;
        q3d_object o;
        EXPECT_FALSE(read(o, c.file)) << c.what;
        // A refused file must leave the object without arrays or materials, not half filled.
        EXPECT_FALSE(o.arrays_loaded) << c.what;
        EXPECT_TRUE(o.materials.empty()) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.text();
    }
}

TEST_F(Q3dReader, MissingFileIsLoggedAndTheRecordKept)
{
    qd_test::LogCapture log;
    q3d_object o;
    safe_strncpy(o.file_name, "./3dobjects/none.q3d", sizeof(o.file_name));
    EXPECT_EQ(load_q3d_detail(&o), nullptr);
    EXPECT_TRUE(log.contains("Can't open file './3dobjects/none.q3d'!"));
    write("3dobjects/none.q3d", sw::write_q3d(sw::cube(1.0f, "t.dds", 1, 1, 16)));
    // The same record loads once the file exists, so the earlier failure neither cleared its name
    // nor marked it as unusable.
    EXPECT_EQ(load_q3d_detail(&o), &o);
    EXPECT_TRUE(o.arrays_loaded);
}
