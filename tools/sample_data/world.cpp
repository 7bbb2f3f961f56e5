// The sample world: the island map the local server names, the fallback map, the terrain tiles, 3D
// objects (cubes and trees in both file versions, the bad-object model) and 2D objects with their
// textures.
#include "sample_data.h"
#include "world_files.h"

namespace {

using namespace sample_data;
using dds_writer::Format;

dds_writer::Image solid(int r, int g, int b, int a = 255)
{
    return picture(16, 16, [=](uint32_t, uint32_t, uint8_t *p) { set(p, r, g, b, a); });
}

// Round leaves on a clear ground, so the alpha test cuts the crossed quads into a crown.
dds_writer::Image leaves()
{
    return picture(32, 32, [](uint32_t x, uint32_t y, uint8_t *p) {
        const int dx = int(x) - 16, dy = int(y) - 16;
        const bool leaf = dx * dx + dy * dy < 15 * 15;
        set(p, 30, leaf ? 140 : 0, 30, leaf ? 255 : 0);
    });
}

dds_writer::Image bush()
{
    return picture(32, 32, [](uint32_t x, uint32_t y, uint8_t *p) {
        const int dx = int(x) - 16, dy = int(y);
        const bool leaf = dx * dx + dy * dy / 2 < 14 * 14 && y < 30;
        set(p, 60, leaf ? 120 : 0, 20, leaf ? 255 : 0);
    });
}

// Rows of coloured book spines on dark shelves.
dds_writer::Image book_spines()
{
    return picture(32, 32, [](uint32_t x, uint32_t y, uint8_t *p) {
        if (y % 8 == 0)
            set(p, 70, 40, 20);
        else
            set(p, 90 + int((x / 3) * 37 % 120), 40 + int((x / 3) * 53 % 80), 30 + int((x / 3) * 71 % 90));
    });
}

void textures(data_writer &out)
{
    // The water lets what it mirrors show through.
    out.bytes("3dobjects/tile0.dds", dds_writer::write_dds(Format::RGBA8, solid(30, 70, 160, 150)));
    out.bytes("3dobjects/tile1.dds", dds_writer::write_dds(Format::RGB8, solid(210, 190, 120)));
    out.bytes("3dobjects/tile2.dds", dds_writer::write_dds(Format::RGB8, solid(70, 150, 60)));
    out.bytes("3dobjects/tile3.dds", dds_writer::write_dds(Format::RGB8, solid(120, 120, 120)));
    out.bytes("3dobjects/cube.dds", dds_writer::write_dds(Format::RGB8, solid(200, 60, 40)));
    out.bytes("3dobjects/cube_half.dds", dds_writer::write_dds(Format::RGB8, solid(60, 80, 200)));
    out.bytes("3dobjects/trunk.dds", dds_writer::write_dds(Format::RGB8, solid(110, 70, 30)));
    out.bytes("3dobjects/leaves.dds", dds_writer::write_dds(Format::RGBA8, leaves()));
    out.bytes("3dobjects/badobject.dds", dds_writer::write_dds(Format::RGB8, solid(255, 0, 255)));
    out.bytes("3dobjects/library.dds", dds_writer::write_dds(Format::RGB8, book_spines()));
    out.bytes("3dobjects/flowers.dds", dds_writer::write_dds(Format::RGB8, solid(230, 40, 230)));
    out.bytes("3dobjects/hut.dds", dds_writer::write_dds(Format::RGB8, solid(30, 200, 200)));
    out.bytes("3dobjects/portal.dds", dds_writer::write_dds(Format::RGB8, solid(120, 70, 230)));
    out.bytes("3dobjects/post.dds", dds_writer::write_dds(Format::RGB8, solid(40, 40, 45)));
    out.bytes("3dobjects/lamp.dds", dds_writer::write_dds(Format::RGB8, solid(250, 220, 140)));
    out.bytes("2dobjects/ground/path.dds", dds_writer::write_dds(Format::RGB8, solid(150, 110, 70)));
    out.bytes("2dobjects/plants/bush.dds", dds_writer::write_dds(Format::RGBA8, bush()));
}

// The library: a bookcase 1.6 m wide, 0.5 m deep and 2 m high.
sample_world::q3d_description bookcase()
{
    sample_world::q3d_description d;
    d.options = 1;
    const float lo[3] = {-0.8f, -0.25f, 0}, hi[3] = {0.8f, 0.25f, 2.0f};
    sample_world::add_box(d, lo, hi, "library.dds");
    return d;
}

// A box standing on the ground, `w` wide and deep and `h` high, in one texture.
sample_world::q3d_description box(float w, float h, const char *texture)
{
    sample_world::q3d_description d;
    d.options = 1;
    const float lo[3] = {-w / 2, -w / 2, 0}, hi[3] = {w / 2, w / 2, h};
    sample_world::add_box(d, lo, hi, texture);
    return d;
}

// A lamp post of the kind that fireflies gather round by night: a pole 2.7 m high with the lamp on top.
sample_world::q3d_description lamp_post()
{
    sample_world::q3d_description d;
    d.options = 1;
    const float pole_lo[3] = {-0.06f, -0.06f, 0}, pole_hi[3] = {0.06f, 0.06f, 2.7f};
    sample_world::add_box(d, pole_lo, pole_hi, "post.dds");
    const float lamp_lo[3] = {-0.15f, -0.15f, 2.7f}, lamp_hi[3] = {0.15f, 0.15f, 3.0f};
    sample_world::add_box(d, lamp_lo, lamp_hi, "lamp.dds");
    return d;
}

void objects(data_writer &out)
{
    using namespace sample_world;
    // Version 1.0: float positions, normals, 32-bit indices; version 1.1: half floats, compressed normals,
    // colours and 16-bit indices.
    out.bytes("3dobjects/cube.q3d", write_prepared_q3d(cube(1.5f, "cube.dds", 0, 1, 0)));
    out.bytes("3dobjects/cube_half.q3d", write_prepared_q3d(cube(2.0f, "cube_half.dds", 1, 1 | 8, 1 | 2 | 8 | 16)));
    out.bytes("3dobjects/tree.q3d", write_prepared_q3d(tree("trunk.dds", "leaves.dds", 1, 1 | 4, 16)));
    out.bytes("3dobjects/tree_10.q3d", write_prepared_q3d(tree("trunk.dds", "leaves.dds", 0, 1, 0)));
    out.bytes("3dobjects/badobject.q3d", write_prepared_q3d(cube(0.5f, "badobject.dds", 1, 1, 16)));
    out.bytes("3dobjects/library.q3d", write_prepared_q3d(bookcase()));
    out.bytes("3dobjects/flowers1.q3d", write_prepared_q3d(box(1.2f, 0.6f, "flowers.dds")));
    out.bytes("3dobjects/hut1.q3d", write_prepared_q3d(box(2.0f, 2.2f, "hut.dds")));
    // The stone a teleporter of the server's list stands on.
    out.bytes("3dobjects/portal1.q3d", write_prepared_q3d(box(1.0f, 0.08f, "portal.dds")));
    out.bytes("3dobjects/light2.q3d", write_prepared_q3d(lamp_post()));
    out.text("2dobjects/ground/path.2d0", write_2d0("path.dds", 16, 2.0f, 6.0f, "ground", 0.0f));
    out.text("2dobjects/plants/bush.2d0", write_2d0("bush.dds", 32, 1.5f, 1.2f, "plant", 0.5f));
}

} // namespace

SAMPLE_DATA_PART(world)
{
    textures(out);
    objects(out);
    out.bytes("maps/sample.qdm", sample_world::write_map(sample_world::island_map()));
    out.bytes("maps/nomap.qdm", sample_world::write_map(sample_world::flat_map(4, 4, sample_world::water_tile, 0)));
}
