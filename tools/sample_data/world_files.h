// The writers of the world's data files: map files ("qdmf"), 3D-object files ("q3dx", versions 1.0 and
// 1.1) and 2D-object definitions (".2d0"), with the shapes of the sample data (cubes, a tree). Header-only
// so that the generator, the world's tests, its fuzz seeds and its benchmark write the same files. The
// writer encodes from the file layouts on its own; it shares no code with the client's readers.
#pragma once
#include "core/md5.h"
#include "world/vertex_cache.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sample_world {

// ---- little-endian output -----------------------------------------------------------------------------

inline void put_u8(std::string &out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void put_u16(std::string &out, uint16_t v)
{
    put_u8(out, static_cast<uint8_t>(v & 0xff));
    put_u8(out, static_cast<uint8_t>(v >> 8));
}
inline void put_u32(std::string &out, uint32_t v)
{
    put_u16(out, static_cast<uint16_t>(v & 0xffff));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}
inline void put_i32(std::string &out, int32_t v) { put_u32(out, static_cast<uint32_t>(v)); }
inline void put_f32(std::string &out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    put_u32(out, bits);
}
inline void put_name(std::string &out, const std::string &name, size_t field)
{
    std::string padded = name.substr(0, field - 1);
    padded.resize(field, '\0');
    out += padded;
}
inline void set_i32(std::string &out, size_t at, int32_t v)
{
    std::string bytes;
    put_i32(bytes, v);
    out.replace(at, 4, bytes);
}

// ---- map files ----------------------------------------------------------------------------------------

struct map_object3d {
    std::string name;
    float pos[3];
    float rot[3];
    uint8_t self_lit = 0;
    uint8_t blended = 0;   // 1 blended, 20 a placeholder
    float colour[3] = {1, 1, 1};
};

struct map_object2d {
    std::string name;
    float pos[3];
    float rot[3];
};

struct map_light {
    float pos[3];
    float colour[3];
};

struct map_particle {
    std::string name;
    float pos[3];
};

struct map_description {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> tiles;     // width · height
    std::vector<uint8_t> heights;   // width · height · 36
    std::vector<map_object3d> objects3d;
    std::vector<map_object2d> objects2d;
    std::vector<map_light> lights;
    std::vector<map_particle> particles;
    std::vector<uint16_t> clusters;   // empty: the file has none
    uint8_t dungeon = 0;
    float ambient[3] = {0.2f, 0.2f, 0.2f};
};

// Where the sections of write_map's output begin.
struct map_offsets {
    int32_t tiles, heights, objects3d, objects2d, lights, particles, clusters;
};

inline map_offsets offsets_of(const map_description &m)
{
    map_offsets o{};
    o.tiles = 124;
    o.heights = o.tiles + static_cast<int32_t>(m.tiles.size());
    o.objects3d = o.heights + static_cast<int32_t>(m.heights.size());
    o.objects2d = o.objects3d + 144 * static_cast<int32_t>(m.objects3d.size());
    o.lights = o.objects2d + 128 * static_cast<int32_t>(m.objects2d.size());
    o.particles = o.lights + 40 * static_cast<int32_t>(m.lights.size());
    o.clusters = m.clusters.empty() ? 0 : o.particles + 104 * static_cast<int32_t>(m.particles.size());
    return o;
}

inline std::string write_map(const map_description &m)
{
    const map_offsets o = offsets_of(m);
    std::string out = "qdmf";
    put_i32(out, m.width);
    put_i32(out, m.height);
    put_i32(out, o.tiles);
    put_i32(out, o.heights);
    put_i32(out, 144);
    put_i32(out, static_cast<int32_t>(m.objects3d.size()));
    put_i32(out, o.objects3d);
    put_i32(out, 128);
    put_i32(out, static_cast<int32_t>(m.objects2d.size()));
    put_i32(out, o.objects2d);
    put_i32(out, 40);
    put_i32(out, static_cast<int32_t>(m.lights.size()));
    put_i32(out, o.lights);
    put_u8(out, m.dungeon);
    out.append(3, '\0');
    for (float a : m.ambient)
        put_f32(out, a);
    put_i32(out, 104);
    put_i32(out, static_cast<int32_t>(m.particles.size()));
    put_i32(out, o.particles);
    put_i32(out, o.clusters);
    out.append(36, '\0');
    out.append(m.tiles.begin(), m.tiles.end());
    out.append(m.heights.begin(), m.heights.end());
    for (const map_object3d &r : m.objects3d) {
        put_name(out, r.name, 80);
        for (float v : r.pos)
            put_f32(out, v);
        for (float v : r.rot)
            put_f32(out, v);
        put_u8(out, r.self_lit);
        put_u8(out, r.blended);
        out.append(2, '\0');
        for (float v : r.colour)
            put_f32(out, v);
        out.append(24, '\0');
    }
    for (const map_object2d &r : m.objects2d) {
        put_name(out, r.name, 80);
        for (float v : r.pos)
            put_f32(out, v);
        for (float v : r.rot)
            put_f32(out, v);
        out.append(24, '\0');
    }
    for (const map_light &r : m.lights) {
        for (float v : r.pos)
            put_f32(out, v);
        for (float v : r.colour)
            put_f32(out, v);
        out.append(16, '\0');
    }
    for (const map_particle &r : m.particles) {
        put_name(out, r.name, 80);
        for (float v : r.pos)
            put_f32(out, v);
        out.append(12, '\0');
    }
    for (uint16_t c : m.clusters)
        put_u16(out, c);
    return out;
}

// A map of w x h tiles all of one tile byte and one height byte.
inline map_description flat_map(int32_t w, int32_t h, uint8_t tile, uint8_t height)
{
    map_description m;
    m.width = w;
    m.height = h;
    m.tiles.assign(static_cast<size_t>(w) * h, tile);
    m.heights.assign(static_cast<size_t>(w) * h * 36, height);
    return m;
}

// ---- 3D-object files ----------------------------------------------------------------------------------

struct q3d_vertex {
    float uv[2];
    float normal[3];
    float position[3];
    uint8_t colour[4] = {255, 255, 255, 255};
};

struct q3d_material_desc {
    int32_t options = 0;   // not 0: alpha-tested
    std::string texture;   // relative to the object's folder
    uint32_t first = 0, count = 0;   // its range of the index list
};

struct q3d_description {
    uint8_t minor = 1;     // version 1.0 or 1.1
    uint8_t options = 1;   // as version 1.1 means them: 1 normals, 2 tangents, 4 second uv, 8 colours
    uint8_t format = 0;    // 1 half positions, 2 half uv, 4 half second uv, 8 compressed normals, 16 short indices
    std::vector<q3d_vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<q3d_material_desc> materials;
};

// Rounds to the nearest half; for the moderate values of positions and texture coordinates.
inline uint16_t to_half(float value)
{
    if (value == 0.0f)
        return std::signbit(value) ? 0x8000 : 0;
    const uint16_t sign = value < 0 ? 0x8000 : 0;
    int exponent;
    const float mantissa = std::frexp(std::fabs(value), &exponent);   // [0.5, 1) · 2^exponent
    int biased = exponent - 1 + 15;
    if (biased <= 0)
        return static_cast<uint16_t>(sign | static_cast<uint16_t>(std::lround(std::fabs(value) * 16777216.0f)));
    uint32_t bits = static_cast<uint32_t>(std::lround((mantissa * 2.0f - 1.0f) * 1024.0f));
    if (bits == 1024) {
        bits = 0;
        ++biased;
    }
    return static_cast<uint16_t>(sign | (biased << 10) | bits);
}

// The 16-bit normal code: magnitudes u (6 bits, folded when larger) and v (7 bits) with z implied.
inline uint16_t compress_normal(const float n[3])
{
    const float sum = std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]);
    uint32_t u = static_cast<uint32_t>(std::lround(std::fabs(n[0]) * 126.0f / sum));
    uint32_t v = static_cast<uint32_t>(std::lround(std::fabs(n[1]) * 126.0f / sum));
    if (u + v > 126)
        v = 126 - u;
    if (u > 63) {
        u = 127 - u;
        v = 127 - v;
    }
    uint16_t code = static_cast<uint16_t>((u << 7) | v);
    if (n[0] < 0)
        code |= 0x8000;
    if (n[1] < 0)
        code |= 0x4000;
    if (n[2] < 0)
        code |= 0x2000;
    return code;
}

inline int32_t q3d_vertex_size(uint8_t options, uint8_t format)
{
    const bool compressed = format & 8;
    return ((format & 1) ? 6 : 12) + ((format & 2) ? 4 : 8) + ((options & 1) ? (compressed ? 2 : 12) : 0) +
           ((options & 2) ? (compressed ? 2 : 12) : 0) + ((options & 4) ? ((format & 4) ? 4 : 8) : 0) +
           ((options & 8) ? 4 : 0);
}

// Where the sections of write_q3d's output begin, from the file's start.
struct q3d_offsets {
    int32_t header, vertices, indices, materials;
    int32_t vertex_size, index_size, material_size;
};

inline q3d_offsets q3d_offsets_of(const q3d_description &d)
{
    q3d_offsets o{};
    o.header = 28;
    o.vertices = o.header + 40;
    o.vertex_size = q3d_vertex_size(d.options, d.format);
    o.index_size = (d.format & 16) ? 2 : 4;
    o.material_size = (d.options & 4) ? 300 : 172;
    o.indices = o.vertices + o.vertex_size * static_cast<int32_t>(d.vertices.size());
    o.materials = o.indices + o.index_size * static_cast<int32_t>(d.indices.size());
    return o;
}

// Writes the 28-byte data-file header in front of `body` (which starts at offset 28), with the MD5 of the
// body.
inline std::string with_qdc_header(const char magic[4], uint8_t major, uint8_t minor, const std::string &body)
{
    std::string out(magic, 4);
    put_u8(out, major);
    put_u8(out, minor);
    put_u8(out, 0);
    put_u8(out, 0);
    md5_context context;
    uint8_t digest[MD5_DIGEST_SIZE];
    MD5Open(&context);
    MD5Digest(&context, body.data(), static_cast<uint32_t>(body.size()));
    MD5Close(&context, digest);
    out.append(reinterpret_cast<const char *>(digest), MD5_DIGEST_SIZE);
    put_i32(out, 28);
    return out + body;
}

inline std::string q3d_body(const q3d_description &d)
{
    const q3d_offsets o = q3d_offsets_of(d);
    std::string out;
    put_i32(out, static_cast<int32_t>(d.vertices.size()));
    put_i32(out, o.vertex_size);
    put_i32(out, o.vertices);
    put_i32(out, static_cast<int32_t>(d.indices.size()));
    put_i32(out, o.index_size);
    put_i32(out, o.indices);
    put_i32(out, static_cast<int32_t>(d.materials.size()));
    put_i32(out, o.material_size);
    put_i32(out, o.materials);
    // Version 1.0 stores "no normals" in its first bit and knows three options.
    put_u8(out, d.minor == 0 ? static_cast<uint8_t>((d.options & 7) ^ 1) : d.options);
    put_u8(out, d.minor == 0 ? 0 : d.format);
    out.append(2, '\0');
    const bool compressed = d.format & 8;
    for (const q3d_vertex &v : d.vertices) {
        for (float c : v.uv)
            (d.format & 2) ? put_u16(out, to_half(c)) : put_f32(out, c);
        if (d.options & 4)
            out.append((d.format & 4) ? 4 : 8, '\0');
        if (d.options & 1) {
            if (compressed)
                put_u16(out, compress_normal(v.normal));
            else
                for (float c : v.normal)
                    put_f32(out, c);
        }
        if (d.options & 2)
            out.append(compressed ? 2 : 12, '\0');
        for (float c : v.position)
            (d.format & 1) ? put_u16(out, to_half(c)) : put_f32(out, c);
        if (d.options & 8)
            out.append(reinterpret_cast<const char *>(v.colour), 4);
    }
    for (uint32_t i : d.indices)
        (d.format & 16) ? put_u16(out, static_cast<uint16_t>(i)) : put_u32(out, i);
    for (const q3d_material_desc &m : d.materials) {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        uint32_t min_index = UINT32_MAX, max_index = 0;
        for (uint32_t k = m.first; k < m.first + m.count; ++k) {
            const uint32_t vi = d.indices[k];
            min_index = std::min(min_index, vi);
            max_index = std::max(max_index, vi);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], d.vertices[vi].position[a]);
                hi[a] = std::max(hi[a], d.vertices[vi].position[a]);
            }
        }
        if (m.count == 0)
            min_index = max_index = 0;
        put_i32(out, m.options);
        put_name(out, m.texture, 128);
        for (float c : lo)
            put_f32(out, c);
        for (float c : hi)
            put_f32(out, c);
        put_i32(out, static_cast<int32_t>(min_index));
        put_i32(out, static_cast<int32_t>(max_index));
        put_i32(out, static_cast<int32_t>(m.first));
        put_i32(out, static_cast<int32_t>(m.count));
        if (d.options & 4)
            out.append(128, '\0');
    }
    return out;
}

inline std::string write_q3d(const q3d_description &d)
{
    static const char magic[4] = {'q', '3', 'd', 'x'};
    return with_qdc_header(magic, 1, d.minor, q3d_body(d));
}

// The vertex cache the data is prepared for: the post-transform cache of common graphics cards.
constexpr uint32_t prepared_vertex_cache_size = 32;

// The file as the data is prepared for the client, whose reader keeps the file's order: each material's
// triangles reordered for the vertex cache.
inline std::string write_prepared_q3d(q3d_description d)
{
    for (const q3d_material_desc &m : d.materials)
        optimize_vertex_cache_order(d.indices.data(), m.first, m.count, prepared_vertex_cache_size);
    return write_q3d(d);
}

// An axis-aligned box from lo to hi, 4 vertices a face with the face's normal, outward-facing triangles
// (counter-clockwise seen from outside), appended to the description; the range it takes of the index list
// becomes one material.
inline void add_box(q3d_description &d, const float lo[3], const float hi[3], const std::string &texture,
                    int32_t options = 0)
{
    struct face {
        int axis;
        float sign;
    };
    const face faces[6] = {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}};
    const uint32_t first = static_cast<uint32_t>(d.indices.size());
    for (const face &f : faces) {
        const int a = f.axis, b = (a + 1) % 3, c = (a + 2) % 3;
        const float level = f.sign > 0 ? hi[a] : lo[a];
        const uint32_t base = static_cast<uint32_t>(d.vertices.size());
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto &k : corners) {
            q3d_vertex v{};
            v.position[a] = level;
            v.position[b] = k[0] ? hi[b] : lo[b];
            v.position[c] = k[1] ? hi[c] : lo[c];
            v.normal[a] = f.sign;
            v.uv[0] = k[0];
            v.uv[1] = k[1];
            d.vertices.push_back(v);
        }
        // (b, c) is right-handed about a, so this order faces +a; the -a face is wound the other way.
        const uint32_t order_plus[6] = {0, 1, 2, 0, 2, 3}, order_minus[6] = {0, 2, 1, 0, 3, 2};
        for (uint32_t k : f.sign > 0 ? order_plus : order_minus)
            d.indices.push_back(base + k);
    }
    d.materials.push_back({options, texture, first, static_cast<uint32_t>(d.indices.size()) - first});
}

// A cube of side `size` standing on z = 0, centred on the origin in x and y.
inline q3d_description cube(float size, const std::string &texture, uint8_t minor, uint8_t options, uint8_t format)
{
    q3d_description d;
    d.minor = minor;
    d.options = options;
    d.format = format;
    const float lo[3] = {-size / 2, -size / 2, 0}, hi[3] = {size / 2, size / 2, size};
    add_box(d, lo, hi, texture);
    return d;
}

// A tree: a trunk box and a crown of two crossed upright quads (both faces), alpha-tested.
inline q3d_description tree(const std::string &trunk_texture, const std::string &leaves_texture, uint8_t minor,
                            uint8_t options, uint8_t format)
{
    q3d_description d;
    d.minor = minor;
    d.options = options;
    d.format = format;
    const float trunk_lo[3] = {-0.15f, -0.15f, 0}, trunk_hi[3] = {0.15f, 0.15f, 1.2f};
    add_box(d, trunk_lo, trunk_hi, trunk_texture);
    const uint32_t first = static_cast<uint32_t>(d.indices.size());
    for (int quad = 0; quad < 2; ++quad) {
        const uint32_t base = static_cast<uint32_t>(d.vertices.size());
        const float corners[4][2] = {{-1, 0.8f}, {1, 0.8f}, {1, 2.8f}, {-1, 2.8f}};
        for (const auto &k : corners) {
            q3d_vertex v{};
            v.position[quad] = k[0];
            v.position[2] = k[1];
            v.normal[1 - quad] = 1;
            v.uv[0] = (k[0] + 1) / 2;
            v.uv[1] = (k[1] - 0.8f) / 2;
            d.vertices.push_back(v);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
            d.indices.push_back(base + k);
    }
    d.materials.push_back({1, leaves_texture, first, static_cast<uint32_t>(d.indices.size()) - first});
    return d;
}

// ---- 2D-object definitions ----------------------------------------------------------------------------

inline std::string write_2d0(const std::string &texture, int texture_size, float x_size, float y_size,
                             const std::string &type, float alpha_test)
{
    const std::string n = std::to_string(texture_size);
    return "texture: " + texture + "\nfile_x_len: " + n + "\nfile_y_len: " + n + "\nu_start: 0\nu_end: " + n +
           "\nv_start: 0\nv_end: " + n + "\nx_size: " + std::to_string(x_size) + "\ny_size: " + std::to_string(y_size) +
           "\nalpha_test: " + std::to_string(alpha_test) + "\ntype: " + type + "\n";
}

// ---- the sample world ---------------------------------------------------------------------------------

// An ambient effect's code for a map particle entry: "ec://" and 72 characters of six bits each (the
// character's code less 32), every three bytes of `d` as four characters, least significant first.
inline std::string effect_code(const std::array<uint8_t, 54> &d)
{
    std::string code = "ec://";
    for (size_t g = 0; g < 18; ++g) {
        const uint32_t v = d[3 * g] | (uint32_t(d[3 * g + 1]) << 8) | (uint32_t(d[3 * g + 2]) << 16);
        for (int c = 0; c < 4; ++c)
            code += char(32 + ((v >> (6 * c)) & 63));
    }
    return code;
}

// Kind 0 a campfire, 2 fireflies inside a circle of `radius`, 3 a fountain with its base; hue 0 and
// saturation 1 (16 sixteenths), the main value `scale` in whole units.
inline std::string campfire_code(uint8_t scale)
{
    std::array<uint8_t, 54> d{};
    d[0] = 0;
    d[42] = 16;
    d[43] = scale;
    return effect_code(d);
}
// The fountain's splash height is 8 units per step of its byte 45 plus 1/32 unit per step of byte 46,
// over the ground: 0 splashes where the jet starts.
inline std::string fountain_code(uint8_t scale, uint8_t splash_32nds)
{
    std::array<uint8_t, 54> d{};
    d[0] = 3;
    d[42] = 16;
    d[43] = scale;
    d[46] = splash_32nds;
    d[47] = 1;
    return effect_code(d);
}
inline std::string fireflies_code(uint8_t radius)
{
    std::array<uint8_t, 54> d{};
    d[0] = 2;
    d[1] = 1;
    d[3] = radius;
    d[42] = 16;
    d[43] = 1;
    d[45] = 1;
    return effect_code(d);
}

// Any other kind (1 a cloud, 4 a lamp, 9 smoke, 11 wind-blown leaves, 16 a candle) with the main value
// `main` in whole units; the area kinds (cloud, wind) inside a circle of `radius` drawn by eight points,
// and the wind's leaves at scale `second`.
inline std::string map_effect_code(uint8_t kind, uint8_t main, uint8_t radius = 0, uint8_t second = 1)
{
    std::array<uint8_t, 54> d{};
    d[0] = kind;
    if (radius > 0) {
        d[1] = 8;
        for (int i = 0; i < 8; ++i) {
            d[2 + 2 * i] = uint8_t(32 * i);
            d[3 + 2 * i] = radius;
        }
    }
    d[42] = 16;
    d[43] = main;
    d[45] = second;
    return effect_code(d);
}
constexpr uint8_t cloud_effect = 1, lamp_effect = 4, smoke_effect = 9, wind_leaves_effect = 11, candle_effect = 16;

// The tile numbers and the height byte of the sample maps.
constexpr uint8_t water_tile = 0, sand_tile = 1, grass_tile = 2, rock_tile = 3;
constexpr uint8_t ground_height = 11;   // 11 · 0.2 - 2.2 = 0: the ground at z = 0, walkable

// The island the local server's world walks on: 16 x 16 tiles, sea around the edge, a sand shore, grass
// and a patch of rock, a lake of two by two tiles; cubes, trees, a placeholder record, a glowing blended cube,
// the library, a harvestable flower bed and an enterable hut, a cube on the lake's shore, a lamp post, a path
// decal and bushes, two lights, a campfire, a fountain and fireflies, a particle system, a lamp, a candle and
// smoke by the lantern's cube in the north-east, a cloud over the south-east and wind-blown leaves about the
// tree there, which stands in their way, thicker and larger leaves close about the tree in the south-west,
// which holds those that blow into it (they gather along the sides of a square round its trunk), and a
// stored cluster grid (the island 1, the sea 0).
inline map_description island_map()
{
    map_description m = flat_map(16, 16, grass_tile, ground_height);
    for (int ty = 0; ty < 16; ++ty)
        for (int tx = 0; tx < 16; ++tx) {
            uint8_t &tile = m.tiles[static_cast<size_t>(ty) * 16 + static_cast<size_t>(tx)];
            if (tx == 0 || ty == 0 || tx == 15 || ty == 15)
                tile = water_tile;
            else if (tx == 1 || ty == 1 || tx == 14 || ty == 14)
                tile = sand_tile;
            else if (tx >= 10 && tx <= 11 && ty >= 2 && ty <= 3)
                tile = rock_tile;
            else if (tx >= 12 && tx <= 13 && ty >= 6 && ty <= 7)
                tile = water_tile;   // the lake, away from the characters' rounds
        }
    m.clusters.assign(m.heights.size(), 1);
    for (int cy = 0; cy < 96; ++cy)
        for (int cx = 0; cx < 96; ++cx)
            if (m.tiles[static_cast<size_t>(cy / 6) * 16 + static_cast<size_t>(cx / 6)] == water_tile) {
                const bool sea = cx < 6 || cy < 6 || cx >= 90 || cy >= 90;
                m.heights[static_cast<size_t>(cy) * 96 + static_cast<size_t>(cx)] = 0;
                if (sea)
                    m.clusters[static_cast<size_t>(cy) * 96 + static_cast<size_t>(cx)] = 0;
            }
    m.objects3d = {
        {"./3dobjects/cube.q3d", {30.5f, 9.5f, 0}, {0, 0, 0}},
        {"./3dobjects/cube_half.q3d", {34.0f, 30.0f, 0}, {0, 0, 45}},
        {"./3dobjects/tree.q3d", {8.0f, 36.0f, 0}, {0, 0, 0}},
        {"", {0, 0, 0}, {0, 0, 0}, 0, 20},
        {"./3dobjects/tree.q3d", {38.0f, 38.0f, 0}, {0, 0, 30}},
        {"./3dobjects/tree_10.q3d", {20.0f, 41.0f, 0}, {0, 0, 0}},
        {"./3dobjects/cube.q3d", {40.0f, 16.0f, 0}, {0, 0, 0}, 1, 1, {1.0f, 0.8f, 0.3f}},
        // Object 7: the library, whose use the local server answers with its book.
        {"./3dobjects/library.q3d", {6.0f, 20.0f, 0}, {0, 0, 90}},
        // Object 8: a flower bed of the harvestable list; object 9: a hut of the enterable list.
        {"./3dobjects/flowers1.q3d", {9.0f, 12.5f, 0}, {0, 0, 0}},
        {"./3dobjects/hut1.q3d", {16.5f, 15.0f, 0}, {0, 0, 0}},
        // Object 10: a cube on the lake's north shore, which the lake mirrors.
        {"./3dobjects/cube.q3d", {39.0f, 25.0f, 0}, {0, 0, 0}},
        // Object 11: a lamp post beyond the library, whose fireflies come out by night.
        {"./3dobjects/light2.q3d", {8.0f, 26.0f, 0}, {0, 0, 0}},
    };
    m.objects2d = {
        {"./2dobjects/ground/path.2d0", {24.0f, 30.0f, 0}, {0, 0, 0}},
        {"./2dobjects/plants/bush.2d0", {28.0f, 8.0f, 0}, {0, 0, 0}},
        {"./2dobjects/plants/bush.2d0", {10.0f, 30.0f, 0}, {0, 0, 0}},
    };
    m.lights = {{{12.0f, 12.0f, 3.0f}, {0.8f, 0.8f, 0.7f}}, {{36.0f, 36.0f, 3.0f}, {0.9f, 0.5f, 0.2f}}};
    m.particles = {{campfire_code(1), {17.0f, 9.0f, 0.0f}},
                   {fountain_code(1, 0), {12.5f, 9.0f, 0.0f}},
                   {fireflies_code(3), {18.0f, 17.0f, 0.5f}},
                   {"./particles/fire_small.part", {30.5f, 9.5f, 1.0f}},
                   {map_effect_code(lamp_effect, 1), {38.0f, 16.0f, 0.0f}},
                   {map_effect_code(candle_effect, 1), {40.0f, 17.5f, 1.5f}},
                   {map_effect_code(smoke_effect, 1), {42.0f, 16.0f, 0.0f}},
                   {map_effect_code(cloud_effect, 1, 5), {34.0f, 36.0f, 0.0f}},
                   {map_effect_code(wind_leaves_effect, 1, 4), {38.0f, 38.0f, 0.0f}},
                   {map_effect_code(wind_leaves_effect, 3, 2, 3), {8.0f, 36.0f, 0.0f}}};
    return m;
}

} // namespace sample_world
