/*
 * Stands in for a graphics library by keeping buffers in vectors and logging what it is asked to
 * draw. Each CpuDrawBuffer holds a reference to the CpuBackend that made it, through which it
 * counts mappings and learns whether they must fail, so the back-end has to outlive its buffers.
 * Draw calls append to quad_draws and shape_draws until clear_draws empties both.
 */
#include "eye_candy/cpu_backend.h"

#include <algorithm>

namespace ec {

void CpuDrawBuffer::set_size(uint64_t bytes)
{
    size_ = bytes;
    // Rounds up to whole floats: 10 bytes take 3 floats. The old contents are lost and the storage
    // may move, so a pointer from an earlier map must not be used afterwards.
    storage_.assign(size_t((bytes + sizeof(float) - 1) / sizeof(float)), 0.0f);
}

void *CpuDrawBuffer::map()
{
    // Counted before the failure check, so refused mappings show up in the count too.
    ++owner_.maps;
    if (owner_.fail_maps)
        return nullptr;
    mapped = true;
    return storage_.data();
}

bool CpuDrawBuffer::unmap()
{
    // Gives false without a successful map before it, which a caller sees as lost contents.
    const bool was = mapped;
    mapped = false;
    return was;
}

std::unique_ptr<DrawBuffer> CpuBackend::make_buffer(BufferKind kind)
{
    return std::make_unique<CpuDrawBuffer>(*this, kind);
}

void CpuBackend::start_draw(texture_handle, texture_handle, bool fog, Vec3 &right, Vec3 &up)
{
    ++start_draws;
    right = view_right;
    up = view_up;
    fog_switched_off = fog;
    combiner = Combiner::particle;
}

void CpuBackend::end_draw(bool)
{
    ++end_draws;
    fog_switched_off = false;
    combiner = Combiner::none;
}

void CpuBackend::set_particle_texture_combiner()
{
    combiner = Combiner::particle;
}

void CpuBackend::set_shape_texture_combiner(float alpha)
{
    combiner = Combiner::shape;
    shape_alpha = alpha;
}

void CpuBackend::draw_particle_buffer(DrawBuffer &buffer, int quads, bool burn_folded)
{
    QuadDraw draw;
    draw.quads = quads;
    draw.burn_folded = burn_folded;
    if (record_vertices) {
        const auto &cpu = static_cast<const CpuDrawBuffer &>(buffer);
        const size_t held = size_t(cpu.get_size() / sizeof(ParticleVertex));
        // Copies no more than the buffer holds: 160 bytes are 4 vertices, so a draw of 2 quads
        // copies 4 rather than 8. A negative count copies none, while draw.quads keeps the number
        // as given.
        const size_t wanted = std::min(held, size_t(std::max(quads, 0)) * vertices_per_quad);
        const auto *first = reinterpret_cast<const ParticleVertex *>(cpu.data());
        draw.vertices.assign(first, first + wanted);
    }
    quad_draws.push_back(std::move(draw));
}

void CpuBackend::draw_shape(const Vec3 &pos, const float colour[4], DrawBuffer &, DrawBuffer &, int vertex_count,
                            int facet_count)
{
    ShapeDraw draw;
    draw.pos = pos;
    std::copy(colour, colour + 4, draw.colour);
    draw.vertex_count = vertex_count;
    draw.facet_count = facet_count;
    shape_draws.push_back(draw);
    // A shape draw leaves the particle combiner set, so a caller needs set_shape_texture_combiner
    // again before its next shape if the recorded state is to say shape.
    combiner = Combiner::particle;
}

void CpuBackend::draw_shape_group(DrawBuffer &, DrawBuffer &, int facet_count, float alpha)
{
    ShapeDraw draw;
    draw.group = true;
    draw.alpha = alpha;
    draw.facet_count = facet_count;
    shape_draws.push_back(draw);
    combiner = Combiner::particle;
}

void CpuBackend::add_light(unsigned light)
{
    LightState &state = lights[light];
    // Adding a light again wipes its position, colour and enabled state.
    state = {};
    state.set_up = true;
}

void CpuBackend::enable_light(unsigned light, const float position[4], const float diffuse[4])
{
    LightState &state = lights[light];
    state.enabled = true;
    std::copy(position, position + 4, state.position);
    std::copy(diffuse, diffuse + 4, state.diffuse);
}

void CpuBackend::disable_light(unsigned light)
{
    lights[light].enabled = false;
}

void CpuBackend::clear_draws()
{
    quad_draws.clear();
    shape_draws.clear();
}

int CpuBackend::quads_drawn() const
{
    int total = 0;
    for (const QuadDraw &d : quad_draws)
        total += d.quads;
    return total;
}

} // namespace ec
