// eye_candy/cpu_backend.h: the engine's back-end without a graphics library. Buffers live in memory; every
// draw, light and state change is recorded for the caller to read back. Tests and benchmarks run the engine
// on it; a test can make every mapping fail to see the engine survive a driver that refuses.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "eye_candy/backend.h"

namespace ec {

class CpuBackend;

class CpuDrawBuffer : public DrawBuffer {
public:
    CpuDrawBuffer(CpuBackend &owner, BufferKind kind_) : kind(kind_), owner_(owner) {}
    uint64_t get_size() const override { return size_; }
    void set_size(uint64_t bytes) override;   // zero-filled
    void *map() override;                     // null while the back-end fails mappings
    bool unmap() override;
    const uint8_t *data() const { return reinterpret_cast<const uint8_t *>(storage_.data()); }

    BufferKind kind;
    bool mapped = false;

private:
    CpuBackend &owner_;
    std::vector<float> storage_;   // floats keep the vertices aligned
    uint64_t size_ = 0;
};

class CpuBackend : public Backend {
public:
    struct LightState {
        bool set_up = false;
        bool enabled = false;
        float position[4] = {};
        float diffuse[4] = {};
    };
    struct QuadDraw {
        int quads = 0;
        bool burn_folded = false;
        std::vector<ParticleVertex> vertices;   // empty unless record_vertices
    };
    struct ShapeDraw {
        bool group = false;
        Vec3 pos;
        float colour[4] = {};
        float alpha = 1.0f;
        int vertex_count = 0;
        int facet_count = 0;
    };
    enum class Combiner { none, particle, shape };

    std::unique_ptr<DrawBuffer> make_buffer(BufferKind kind) override;
    void start_draw(texture_handle atlas, texture_handle burn, bool fog, Vec3 &right, Vec3 &up) override;
    void end_draw(bool fog) override;
    void set_particle_texture_combiner() override;
    void set_shape_texture_combiner(float alpha) override;
    const BurnRamp *burn_ramp() const override { return ramp; }
    const AtlasSupport *atlas_support() const override { return support; }
    void draw_particle_buffer(DrawBuffer &buffer, int quads, bool burn_folded) override;
    void draw_shape(const Vec3 &pos, const float colour[4], DrawBuffer &vertices, DrawBuffer &indices,
                    int vertex_count, int facet_count) override;
    void draw_shape_group(DrawBuffer &vertices, DrawBuffer &indices, int facet_count, float alpha) override;
    void unbind_buffers() override { ++unbinds; }
    void add_light(unsigned light) override;
    void enable_light(unsigned light, const float position[4], const float diffuse[4]) override;
    void disable_light(unsigned light) override;

    // Forgets the draws recorded so far (the lights keep their state).
    void clear_draws();
    int quads_drawn() const;

    // Settings.
    bool fail_maps = false;       // every map gives null
    bool record_vertices = true;  // copy each drawn particle buffer into quad_draws
    const BurnRamp *ramp = nullptr;   // given as the burn ramp: the engine then folds the burn in
    const AtlasSupport *support = nullptr;   // given as the atlas support: the engine then cuts its quads
    Vec3 view_right{1.0f, 0.0f, 0.0f};
    Vec3 view_up{0.0f, 1.0f, 0.0f};

    // What was asked.
    std::map<unsigned, LightState> lights;
    std::vector<QuadDraw> quad_draws;
    std::vector<ShapeDraw> shape_draws;
    int start_draws = 0;
    int end_draws = 0;
    int unbinds = 0;
    int maps = 0;
    bool fog_switched_off = false;
    Combiner combiner = Combiner::none;
    float shape_alpha = 0.0f;
};

} // namespace ec
