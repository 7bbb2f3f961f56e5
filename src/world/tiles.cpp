/*
 * Draws the ground as flat textured quads, one for each visible terrain item of the bounding-box
 * tree. The item id carries the tile's coordinates: rebuild_terrain_buffer turns them into
 * corners, and draw_quad_tiles looks up the texture and joins neighbours with the same one into
 * one draw call. The quads are rebuilt only when the visible list has changed or another list is
 * drawn. Texture coordinates are not stored but generated from the vertex position.
 */
#include "world/tiles.h"

#include "core/asc.h"
#include "render/bbox_tree.h"
#include "render/fsaa.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "world/map_io.h"
#include "world/world_gl.h"

#include <GL/gl.h>

float texture_scale = 12.0f;
float clouds_movement_u = 0.0f;
float clouds_movement_v = 0.0f;

// Indexed by the byte in tile_map. Byte 0 is special when drawing: it selects the caller's default
// texture.
texture_handle tile_list[TILE_LIST_SIZE] = {};
std::vector<float> terrain_tile_buffer;
// Number of quads from the last rebuild; the vector may be longer, since a rebuild only ever grows
// it.
int terrain_buffer_usage = 0;

namespace {

constexpr int floats_per_tile = 8;
constexpr float tile_size = 3.0f;
constexpr float under_decals = -0.001f;   // ground decals and water at height 0 win the depth test

GLuint terrain_vbo = 0;
// The list the buffer was last built from: the sun-shadow pass draws the tiles of another list.
const bbox_intersect_list *terrain_buffer_list = nullptr;

// Asked both when filling and when drawing, so the two agree on whether the vertices come from the
// buffer object or from memory.
bool have_buffers()
{
    return have_extension(arb_vertex_buffer_object) && QDglGenBuffersARB != nullptr &&
           QDglBindBufferARB != nullptr && QDglBufferDataARB != nullptr;
}

// The low bits of the id hold the column and the high bits the row. A tile outside the map counts
// as byte 0 and so gets the default texture.
int tile_byte_of_item(uint32_t id)
{
    const int tx = static_cast<int>(id & BBOX_SUB_ID_MASK), ty = static_cast<int>(id >> BBOX_SUB_ID_SHIFT);
    if (tx >= tile_map_size_x || ty >= tile_map_size_y)
        return 0;
    return tile_map[static_cast<size_t>(ty) * static_cast<size_t>(tile_map_size_x) + static_cast<size_t>(tx)];
}

// Writes the quad of item start + i at place i, so the buffer begins with the first visible tile.
// Tile (2, 1) becomes (6, 6), (6, 3), (9, 3), (9, 6): counter-clockwise from above, which OpenGL
// by default takes as the front, and draw_tile_map culls the back.
void rebuild_terrain_buffer(const bbox_tree *tree, uint32_t start, uint32_t stop)
{
    // An empty or reversed range gives 0; the plain unsigned subtraction would wrap round.
    const uint32_t count = stop > start ? stop - start : 0;
    if (terrain_tile_buffer.size() < static_cast<size_t>(count) * floats_per_tile)
        terrain_tile_buffer.resize(static_cast<size_t>(count) * floats_per_tile);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = get_intersect_item(tree, start + i).id;
        const float x0 = static_cast<float>(id & BBOX_SUB_ID_MASK) * tile_size;
        const float y0 = static_cast<float>(id >> BBOX_SUB_ID_SHIFT) * tile_size;
        const float quad[floats_per_tile] = {x0, y0 + tile_size, x0, y0, x0 + tile_size, y0, x0 + tile_size, y0 + tile_size};
        std::copy(quad, quad + floats_per_tile, terrain_tile_buffer.begin() + static_cast<std::ptrdiff_t>(i) * floats_per_tile);
    }
    terrain_buffer_usage = static_cast<int>(count);
    if (terrain_vbo != 0 && have_buffers()) {
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, terrain_vbo);
        QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(count * floats_per_tile * sizeof(float)),
                          terrain_tile_buffer.data(), GL_DYNAMIC_DRAW_ARB);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
}

// Makes the coordinate the dot product of the plane and the untransformed vertex. A plane of (1/3,
// 0, 0, 0) gives 2 at x = 6, so the texture repeats once per tile.
void object_linear(GLenum coord, const float plane[4])
{
    glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(coord, GL_OBJECT_PLANE, plane);
}

void texgen_st(bool on)
{
    if (on) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}

} // namespace

void load_map_tiles()
{
    // Stops one short of the array, leaving its last entry untouched.
    for (int n = 0; n < TILE_LIST_SIZE - 1; ++n) {
        char name[64];
        safe_snprintf(name, sizeof(name), "./3dobjects/tile%i", n);
        tile_list[n] = load_texture_cached(name, TEXTURE_KIND_WORLD);
    }
}

// Can be called again: an existing buffer name is reused. Forgetting the list makes the next draw
// rebuild the quads, even if the list itself has not changed.
void init_terrain_buffers(int tile_count)
{
    terrain_tile_buffer.assign(static_cast<size_t>(tile_count > 0 ? tile_count : 0) * floats_per_tile, 0.0f);
    terrain_buffer_usage = 0;
    terrain_buffer_list = nullptr;
    if (!have_buffers())
        return;
    if (terrain_vbo == 0)
        QDglGenBuffersARB(1, &terrain_vbo);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, terrain_vbo);
    QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, 0, nullptr, GL_DYNAMIC_DRAW_ARB);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void free_terrain_buffers()
{
    std::vector<float>().swap(terrain_tile_buffer);
    terrain_buffer_usage = 0;
    terrain_buffer_list = nullptr;
    if (terrain_vbo != 0 && QDglDeleteBuffersARB != nullptr)
        QDglDeleteBuffersARB(1, &terrain_vbo);
    terrain_vbo = 0;
}

// Draws items first to end - 1, where first_quad is the place of item `first` in the bound vertex
// array. For items 10 to 13 with textures A, A, B, B and first_quad 0, it draws 8 vertices from 0
// and then 8 from 8.
void draw_quad_tiles(uint32_t first, uint32_t end, uint32_t first_quad, texture_handle default_texture)
{
    if (main_bbox_tree == nullptr || first >= end)
        return;
    auto texture_of = [default_texture](uint32_t item) {
        const int byte = tile_byte_of_item(get_intersect_item(main_bbox_tree, item).id);
        return byte == 0 ? default_texture : tile_list[byte];
    };
    uint32_t run_start = first;
    texture_handle texture = texture_of(first);
    bind_texture(texture);
    // Runs one step beyond the last item, so that the final run is drawn too; texture_of is not
    // called for that step.
    for (uint32_t i = first + 1; i <= end; ++i) {
        const texture_handle next = i < end ? texture_of(i) : texture;
        if (i < end && next == texture)
            continue;
        glDrawArrays(GL_QUADS, static_cast<GLint>((first_quad + run_start - first) * 4),
                     static_cast<GLsizei>((i - run_start) * 4));
        if (i < end) {
            texture = next;
            bind_texture(texture);
            run_start = i;
        }
    }
}

void draw_tile_map()
{
    if (main_bbox_tree == nullptr)
        return;
    glEnable(GL_CULL_FACE);
    bbox_intersect_list &list = current_intersect_list(main_bbox_tree);
    const uint32_t start = list.start[BBOX_ITEM_TERRAIN], stop = list.stop[BBOX_ITEM_TERRAIN];
    // The bit alone is not enough: an unchanged list still needs a rebuild if the buffer holds
    // another list's tiles.
    if ((list.changed[BBOX_ITEM_TERRAIN] & 1) != 0 || terrain_buffer_list != &list) {
        list.changed[BBOX_ITEM_TERRAIN] &= ~1u;
        terrain_buffer_list = &list;
        rebuild_terrain_buffer(main_bbox_tree, start, stop);
    }
    glEnable(GL_TEXTURE_2D);
    const bool clouds = !dungeon && clouds_shadows;
    // Shadow mapping needs the generated coordinates on the detail unit even when no cloud texture
    // is enabled there.
    const bool detail_texgen = !dungeon && (clouds_shadows || use_shadow_mapping);
    if (clouds) {
        world_gl::active_texture(detail_unit);
        glEnable(GL_TEXTURE_2D);
        bind_texture_unbuffered(ground_detail_text);
    }
    if (detail_texgen) {
        world_gl::active_texture(detail_unit);
        // With a scale of 12, the detail texture spans four tiles, and the movement values shift
        // it across the ground.
        const float s[4] = {1.0f / texture_scale, 0.0f, 0.0f, clouds_movement_u};
        const float t[4] = {0.0f, 1.0f / texture_scale, 0.0f, clouds_movement_v};
        object_linear(GL_S, s);
        object_linear(GL_T, t);
        texgen_st(true);
    }
    world_gl::active_texture(base_unit);
    last_texture = -1;
    const float s[4] = {1.0f / tile_size, 0.0f, 0.0f, 0.0f};
    const float t[4] = {0.0f, 1.0f / tile_size, 0.0f, 0.0f};
    object_linear(GL_S, s);
    object_linear(GL_T, t);
    texgen_st(true);

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, under_decals);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (terrain_vbo != 0 && have_buffers()) {
        // The buffer must be bound before glVertexPointer, which then takes the null pointer as
        // offset 0 into it.
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, terrain_vbo);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
    } else {
        glVertexPointer(2, GL_FLOAT, 0, terrain_tile_buffer.data());
    }
    if (fsaa > 1)
        glEnable(GL_MULTISAMPLE);
    draw_quad_tiles(start, stop, 0, tile_list[0]);
    if (fsaa > 1)
        glDisable(GL_MULTISAMPLE);

    glDisable(GL_CULL_FACE);
    if (terrain_vbo != 0 && have_buffers())
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    texgen_st(false);
    // Coordinate generation belongs to the active texture unit, so it is switched off on each unit
    // separately, ending on the base unit.
    if (detail_texgen || clouds) {
        world_gl::active_texture(detail_unit);
        texgen_st(false);
        if (clouds)
            glDisable(GL_TEXTURE_2D);
        world_gl::active_texture(base_unit);
    }
    last_texture = -1;
}

int get_tile_type(int x, int y)
{
    // Tested before dividing, because integer division rounds towards zero and -1 / 6 would land
    // on tile 0.
    if (x < 0 || y < 0)
        return -1;
    // Each tile is 6 map squares wide, so x = 13 lies in column 2. Outside the map the result is
    // -1, which no tile byte inside it can be confused with if bytes are unsigned.
    const int tx = x / 6, ty = y / 6;
    if (tx >= tile_map_size_x || ty >= tile_map_size_y || tile_map.empty())
        return -1;
    return tile_map[static_cast<size_t>(ty) * static_cast<size_t>(tile_map_size_x) + static_cast<size_t>(tx)];
}
