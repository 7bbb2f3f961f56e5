// cal3d files written byte by byte from the binary layout (little-endian): a two-bone skeleton, a
// one-triangle mesh, a one-track animation and a one-map material, and the pieces to spoil them.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace qd_cal3d_fixtures {

struct cal3d_bytes {
    std::string data;
    cal3d_bytes &i32(int32_t v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int k = 0; k < 4; ++k)
            data.push_back(char((u >> (8 * k)) & 0xff));
        return *this;
    }
    cal3d_bytes &f32(float v)
    {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i32(i);
    }
    cal3d_bytes &raw(const char *text, size_t n)
    {
        data.append(text, n);
        return *this;
    }
    // A cal3d string: its length with the terminating zero, then the bytes and the zero.
    cal3d_bytes &str(const std::string &text)
    {
        i32(int32_t(text.size() + 1));
        data.append(text);
        data.push_back('\0');
        return *this;
    }
    cal3d_bytes &header(const char *magic, int32_t version = 1100) { return raw(magic, 4).i32(version); }
};

// One bone: name, translation, rotation, bone-space translation and rotation, parent, children.
inline cal3d_bytes &bone(cal3d_bytes &b, const std::string &name, int32_t parent, std::initializer_list<int32_t> children,
                   float tz = 0.0f)
{
    b.str(name).f32(0).f32(0).f32(tz).f32(0).f32(0).f32(0).f32(1);
    b.f32(0).f32(0).f32(-tz).f32(0).f32(0).f32(0).f32(1);
    b.i32(parent).i32(int32_t(children.size()));
    for (int32_t c : children)
        b.i32(c);
    return b;
}

inline std::string two_bone_skeleton()
{
    cal3d_bytes b;
    b.header("CSF\0").i32(2);
    bone(b, "root", -1, {1});
    bone(b, "head", 0, {}, 1.0f);
    return b.data;
}

struct mesh_spec {
    int32_t vertices = 3;
    int32_t faces = 1;
    int32_t springs = 0;
    int32_t coords = 1;
    int32_t influences = 1;
    int32_t bone = 1;
    int32_t last_face_index = 2;
    float v = 0.25f;
};

inline std::string mesh(const mesh_spec &m = {})
{
    cal3d_bytes b;
    b.header("CMF\0").i32(1);
    b.i32(0).i32(m.vertices).i32(m.faces).i32(0).i32(m.springs).i32(m.coords);   // material, counts, lod, springs
    for (int v = 0; v < 3 && v < m.vertices; ++v) {
        b.f32(float(v)).f32(0).f32(0).f32(0).f32(0).f32(1);   // position, normal
        b.i32(-1).i32(0);                                      // collapse id, face collapse count
        for (int c = 0; c < m.coords && c < 2; ++c)
            b.f32(0.5f).f32(m.v);
        b.i32(m.influences);
        for (int i = 0; i < m.influences && i < 2; ++i)
            b.i32(m.bone).f32(1.0f);
        if (m.springs > 0)
            b.f32(1.0f);   // physical property
    }
    for (int s = 0; s < m.springs && s < 1; ++s)
        b.i32(0).i32(3).f32(1).f32(1);   // a spring to a vertex that is not there
    b.i32(0).i32(1).i32(m.last_face_index);
    return b.data;
}

inline std::string animation(int32_t tracks = 1, int32_t bone_id = 1, int32_t keyframes = 2)
{
    cal3d_bytes b;
    b.header("CAF\0").f32(1.0f).i32(tracks);
    b.i32(bone_id).i32(keyframes);
    for (int k = 0; k < 2; ++k)
        b.f32(float(k)).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1);
    return b.data;
}

inline std::string material(int32_t maps = 1)
{
    cal3d_bytes b;
    b.header("CRF\0").raw("\x10\x20\x30\x40", 4).raw("\x50\x60\x70\x80", 4).raw("\x01\x02\x03\x04", 4).f32(0.5f);
    b.i32(maps).str("skin.dds");
    return b.data;
}

} // namespace qd_cal3d_fixtures
