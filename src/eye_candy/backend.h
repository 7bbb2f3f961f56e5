// eye_candy/backend.h: everything the engine asks of the graphics library, behind one interface with two
// back-ends: OpenGL (gl_backend.h, the client's) and a CPU one that keeps buffers in memory and records what
// would be drawn (cpu_backend.h, for tests and benchmarks). The engine, its effects and shapes make no GL
// call of their own.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/atlas_support.h"
#include "eye_candy/burn_ramp.h"
#include "eye_candy/types.h"
#include "render/textures.h"

namespace ec {

enum class BufferKind { vertex, index };

// One buffer of vertices or indices. Its storage only grows through set_size; map and unmap write it.
class DrawBuffer {
public:
    virtual ~DrawBuffer() = default;
    virtual uint64_t get_size() const = 0;
    // Binds the buffer and gives it `bytes` of new storage for data written every frame.
    virtual void set_size(uint64_t bytes) = 0;
    // Binds the buffer and maps it for writing; null when the storage could not be mapped.
    virtual void *map() = 0;
    // Ends the mapping; false when the contents were lost on the way.
    virtual bool unmap() = 0;
};

// One quad vertex of a particle image, as the buffers hold it (40 bytes). In a buffer written for a back-end
// that takes the burn from the vertices (Backend::burn_ramp), r, g and b are the colour times the alpha and
// a is the alpha times the burn texture's alpha at the burn.
struct ParticleVertex {
    float r, g, b, a;
    float x, y, z;      // engine coordinates
    float u, v;         // atlas texture coordinates
    float burn;         // coordinate into the burn texture: 0.25 + burn / 2
};
static_assert(sizeof(ParticleVertex) == 40, "the particle buffer layout is 40 bytes a vertex");
constexpr int vertices_per_quad = 4;
constexpr uint64_t bytes_per_quad = sizeof(ParticleVertex) * vertices_per_quad;

// One vertex of a group of light columns (28 bytes).
struct ShapeGroupVertex {
    float x, y, z;
    float nx, ny, nz;
    uint8_t r, g, b, a;
};
static_assert(sizeof(ShapeGroupVertex) == 28, "the light-column group layout is 28 bytes a vertex");

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<DrawBuffer> make_buffer(BufferKind kind) = 0;

    // The state around drawing the particles: lighting off, textures, blending (one, one minus source alpha),
    // depth test without depth writes, fog off while `fog` is on. Gives the view's unit right and up axes.
    virtual void start_draw(texture_handle atlas, texture_handle burn, bool fog, Vec3 &right, Vec3 &up) = 0;
    virtual void end_draw(bool fog) = 0;
    // Unit 0: vertex colour times atlas; unit 1: the burn texture's alpha decides between additive and
    // covering blending. With the burn in the vertices (burn_ramp) unit 1 multiplies by the atlas alpha and
    // fetches nothing of its own.
    virtual void set_particle_texture_combiner() = 0;
    // The burn texture's alpha along its row when the back-end draws the burn from the vertices, as known at
    // the last start_draw; null when it samples the burn texture. The engine folds it into the vertices it
    // writes next (fold_burn) and says so when it draws them.
    virtual const BurnRamp *burn_ramp() const = 0;
    // The atlas's support as known at the last start_draw when the back-end can say which texels reach a
    // pixel (the texture read back, filtered from its own level alone); null when it cannot. The engine
    // cuts the quads it writes next to it.
    virtual const AtlasSupport *atlas_support() const { return nullptr; }
    // Untextured: the vertex or current colour with its alpha times `alpha`; unit 1 as for particles.
    virtual void set_shape_texture_combiner(float alpha) = 0;

    // Draws `quads` quads of ParticleVertex from the buffer, written with the burn folded in or not.
    virtual void draw_particle_buffer(DrawBuffer &buffer, int quads, bool burn_folded) = 0;
    // One light column: positions then normals in `vertices`, 16-bit triangle indices, drawn at `pos` in
    // colour (r, g, b, alpha).
    virtual void draw_shape(const Vec3 &pos, const float colour[4], DrawBuffer &vertices, DrawBuffer &indices,
                            int vertex_count, int facet_count) = 0;
    // A group of light columns of ShapeGroupVertex, their alpha times `alpha`.
    virtual void draw_shape_group(DrawBuffer &vertices, DrawBuffer &indices, int facet_count, float alpha) = 0;
    virtual void unbind_buffers() = 0;

    // The lights the engine drives (GL light names such as GL_LIGHT4): set up once, then switched per frame.
    virtual void add_light(unsigned light) = 0;
    virtual void enable_light(unsigned light, const float position[4], const float diffuse[4]) = 0;
    virtual void disable_light(unsigned light) = 0;
};

} // namespace ec
