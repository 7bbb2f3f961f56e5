// eye_candy/eye_candy.h: the particle-effect engine. It owns every live effect and particle, runs them once
// per idle (movement, aging, removal, level of detail, vertex buffers), draws them once per frame with the
// two-texture burn blend and drives a few lights from the brightest particles. Its particles are kept class
// by class (particle_store.h), each class's list stepped by a loop of its own and drawn by another.
//
// Use: construct (GL back-end by default, or a CpuBackend for tests), then per engine step set `camera`,
// `center`, `time_diff`, `framerate`, `lights_on` and the thresholds and call idle(); call draw() in the
// frame under the view. Effects enter with push_back_effect and leave by themselves: set their `recall`
// to ask them to end.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "eye_candy/backend.h"
#include "eye_candy/effect.h"
#include "eye_candy/gl_backend.h"
#include "eye_candy/movers.h"
#include "eye_candy/particle_store.h"
#include "eye_candy/types.h"
#include "render/textures.h"

namespace ec {

// The kinds of particle picture; each names one or more cells of the atlas.
enum TextureEnum : int {   // a fixed type: any value may be asked, the unknown ones give cell 31
    TEXTURE_0,
    TEXTURE_1,
    TEXTURE_2,
    TEXTURE_3,
    TEXTURE_4,
    TEXTURE_5,
    TEXTURE_6,
    TEXTURE_7,
    TEXTURE_8,
    TEXTURE_9,
    TEXTURE_10,
    TEXTURE_11,
    TEXTURE_12,
};

constexpr int default_max_particles = 10000;
// Live effects at most: a map's fires, lamps and fountains and the spells around the player stay under it;
// a flood of effects from the server stops at it, where the frames are still drawn in time (each live
// effect is drawn every frame: with 500 or 1,000 live a software renderer held the frame for seconds).
constexpr size_t default_max_effects = 200;
constexpr int particle_count_threshold_count = 9;
constexpr int framerate_threshold_count = 10;
// Point effects are active within 24 units of the view centre (the square is what is compared).
constexpr float active_distance_squared = 576.0f;

extern const AtlasCell texture_coordinates[atlas_cells];

// For a back-end that draws the burn from the vertices: the colour times the alpha, and the alpha times the
// burn texture's alpha at the burn, which is what its second texture unit made of them. Clamped first, as GL
// clamps a vertex colour before it reaches the texture units.
inline void fold_burn(const BurnRamp &ramp, float burn, float &r, float &g, float &b, float &alpha)
{
    const auto unit = [](float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; };
    alpha = unit(alpha);
    r = unit(r) * alpha;
    g = unit(g) * alpha;
    b = unit(b) * alpha;
    alpha *= ramp.alpha_at(burn);
}

// Writes one camera-facing quad of `size` at `at` into `v` (four vertices); c1 and c2 are the view's corner
// offsets of a quad of size 1. A cell past the atlas gives its last.
inline void write_particle_quad(ParticleVertex *v, const Vec3 &c1, const Vec3 &c2, float size, unsigned cell,
                                float r, float g, float b, float alpha, const Vec3 &at, float burn)
{
    const AtlasCell &tex = texture_coordinates[cell < unsigned(atlas_cells) ? cell : atlas_cells - 1];
    const Vec3 s1 = c1 * size;
    const Vec3 s2 = c2 * size;
    const Vec3 corners[vertices_per_quad] = {at - s1, at + s2, at + s1, at - s2};
    const float coordinate = burn_coordinate(burn);
    for (int i = 0; i < vertices_per_quad; ++i)
        v[i] = {r, g, b, alpha, corners[i].x, corners[i].y, corners[i].z, tex.u[i], tex.v[i], coordinate};
}

// The part `part` of that quad, with the texture coordinates it had there: the same picture where it
// covers. An empty part gives a quad of no area.
inline void write_particle_quad_part(ParticleVertex *v, const Vec3 &c1, const Vec3 &c2, float size, unsigned cell,
                                     float r, float g, float b, float alpha, const Vec3 &at, float burn,
                                     const CellPart &part)
{
    const AtlasCell &tex = texture_coordinates[cell < unsigned(atlas_cells) ? cell : atlas_cells - 1];
    const float coordinate = burn_coordinate(burn);
    if (part.empty()) {
        for (int i = 0; i < vertices_per_quad; ++i)
            v[i] = {0.0f, 0.0f, 0.0f, 0.0f, at.x, at.y, at.z, tex.u[i], tex.v[i], coordinate};
        return;
    }
    // The quad runs from its first corner along `across` (left to right in the cell) and `down`.
    const Vec3 first = at - c1 * size;
    const Vec3 across = (c1 + c2) * size;
    const Vec3 down = (c1 - c2) * size;
    const float s[vertices_per_quad] = {part.s0, part.s1, part.s1, part.s0};
    const float t[vertices_per_quad] = {part.t0, part.t0, part.t1, part.t1};
    const float du = tex.u[1] - tex.u[0], dv = tex.v[3] - tex.v[0];
    for (int i = 0; i < vertices_per_quad; ++i) {
        const Vec3 p = first + across * s[i] + down * t[i];
        v[i] = {r, g, b, alpha, p.x, p.y, p.z, tex.u[0] + du * s[i], tex.v[0] + dv * t[i], coordinate};
    }
}

// The strongest value an image writes per unit of texel alpha: with the burn in the colours (then r, g and
// b are already times the alpha) the largest of them and the alpha; else the alpha, which multiplies both.
inline float image_peak(float r, float g, float b, float alpha, bool folded)
{
    const auto unit = [](float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; };
    if (!folded)
        return unit(alpha);
    return std::max(std::max(unit(r), unit(g)), std::max(unit(b), unit(alpha)));
}

// The quad cut to the part of its cell that can show under `support` (`folded`: the burn is in the colours).
inline void write_cut_particle_quad(ParticleVertex *v, const Vec3 &c1, const Vec3 &c2, float size, unsigned cell,
                                    float r, float g, float b, float alpha, const Vec3 &at, float burn,
                                    const AtlasSupport &support, bool folded)
{
    const CellPart &part = support.part(cell, image_peak(r, g, b, alpha, folded));
    if (part.whole())
        write_particle_quad(v, c1, c2, size, cell, r, g, b, alpha, at, burn);
    else
        write_particle_quad_part(v, c1, c2, size, cell, r, g, b, alpha, at, burn, part);
}

// The same with the burn in the colour (fold_burn) when there is a ramp, and cut to the part of its cell
// that can show when there is a support. The callers over many particles choose once, outside their loop:
// the plain writer stays as quick as it was.
inline void write_particle_quad(ParticleVertex *v, const Vec3 &c1, const Vec3 &c2, float size, unsigned cell,
                                float r, float g, float b, float alpha, const Vec3 &at, float burn,
                                const BurnRamp *ramp, const AtlasSupport *support = nullptr)
{
    if (ramp != nullptr)
        fold_burn(*ramp, burn, r, g, b, alpha);
    if (support != nullptr)
        write_cut_particle_quad(v, c1, c2, size, cell, r, g, b, alpha, at, burn, *support, ramp != nullptr);
    else
        write_particle_quad(v, c1, c2, size, cell, r, g, b, alpha, at, burn);
}

class EyeCandy {
public:
    EyeCandy() : EyeCandy(default_max_particles) {}
    explicit EyeCandy(int max_particles, Backend &backend = gl_backend());
    ~EyeCandy();
    EyeCandy(const EyeCandy &) = delete;
    EyeCandy &operator=(const EyeCandy &) = delete;

    // The particle atlas and the burn texture through the texture cache.
    void load_textures();
    void set_thresholds(int max_particles, float min_framerate, float max_framerate);
    // A random cell of the kind; 31 (the whole image) for a value outside the kinds. Inline: every
    // particle asks it every frame.
    unsigned get_texture(TextureEnum kind) const
    {
        const auto pick = [](unsigned first, unsigned count) { return first + unsigned(rand15()) % count; };
        switch (kind) {
        case TEXTURE_0: return pick(0, 3);
        case TEXTURE_1: return pick(3, 3);
        case TEXTURE_2: return pick(6, 4);
        case TEXTURE_3: return pick(10, 3);
        case TEXTURE_4: return 13;
        case TEXTURE_5: return pick(14, 5);
        case TEXTURE_6: return pick(19, 3);
        case TEXTURE_7: return pick(22, 4);
        case TEXTURE_8: return 26;
        case TEXTURE_9: return 27;
        case TEXTURE_10: return 28;
        case TEXTURE_11: return 29;
        case TEXTURE_12: return 30;
        }
        return 31;
    }

    // Takes the effect and returns it for the caller's reference; past `max_effects` live effects deletes
    // it with the particles its constructor made and returns nullptr, logging the first refusal of each
    // kind.
    Effect *push_back_effect(std::unique_ptr<Effect> effect);
    // Deletes every particle and effect at once, running none of their updates (shutdown).
    void clear();
    bool full() const { return effects.size() >= max_effects; }
    // Takes the particle into the engine and its effect's set; at the particle limit deletes it and returns
    // false, and the caller stops spawning.
    template <typename T, typename D> bool push_back_particle(std::unique_ptr<T, D> particle);
    // A particle built in place in its class's slots, for push_back_particle (as std::make_unique, without a
    // heap object of its own).
    template <typename T, typename... Args> std::unique_ptr<T, SlotDeleter> make_particle(Args &&...args);
    template <typename T, typename... Args> bool add_particle(Args &&...args)
    {
        return push_back_particle(make_particle<T>(std::forward<Args>(args)...));
    }
    // Hands over one light to drive (disabled until a bright particle takes it).
    void add_light(unsigned light);

    void idle();
    void draw();

    void start_draw();
    void end_draw();
    void set_particle_texture_combiner();
    void set_shape_texture_combiner(float alpha);

    Backend &backend() { return *backend_; }
    // The back-end's burn ramp as the particle buffers of this step are written (null: the burn stays a
    // texture coordinate).
    const BurnRamp *burn_ramp() const { return burn_ramp_; }
    // The back-end's atlas support as they are written (null: every quad covers its whole cell).
    const AtlasSupport *atlas_support() const { return atlas_support_; }
    // Logs a buffer that could not be written once per engine, so a failing driver does not flood the log.
    void report_buffer_failure(const char *what);

    texture_handle texture_atlas = TEXTURE_HANDLE_NONE;
    texture_handle burn_texture = TEXTURE_HANDLE_NONE;
    int max_particles;
    size_t max_effects = default_max_effects;
    uint64_t max_usec_per_particle_move = 100000;   // the longest step a gravity mover integrates
    Vec3 camera;                                    // the eye, engine coordinates
    Vec3 center;                                    // the point looked at; distances are measured from it
    uint64_t time_diff = 0;                         // the coming idle's step
    float framerate = 100.0f;
    float light_scale = 1000.0f;
    float light_estimate = 0.0f;
    bool lights_on = true;
    bool fog_on = true;                             // the frame's fog, handed down by ec_draw
    std::vector<std::pair<Particle *, float>> light_particles;   // (source, brightness 0..1) per light
    int particle_count_thresholds[particle_count_threshold_count];
    float framerate_thresholds[framerate_threshold_count];
    bool draw_shapes = true;                        // light columns are drawn only while set
    uint16_t LOD = ec_lod_levels;
    float billboard_scale = 0.2f;
    Vec3 corner_offset1;
    Vec3 corner_offset2;
    std::vector<std::unique_ptr<Effect>> effects;
    ParticleStore particles;
    std::vector<unsigned> light_ids;

    // The two rules of the level of detail, each from 1 to 10 (not rounded).
    float count_LOD(size_t particle_count) const;
    float framerate_LOD(float frame_rate) const;

private:
    template <typename T> friend void step_particles(ParticleKind &kind, ParticleStep &step);
    void build_particle_buffers();
    template <typename T> ParticleKind &kind_for(const Particle &p);
    bool take(ParticleKind &kind, ParticlePtr particle);
    void idle_effects(uint64_t now);
    void update_particles(float L);
    // Bookkeeping of one particle leaving, then its deletion. Within a step the count falls only after the
    // pass (a particle's idle reads the count the step began with).
    void release_particle(ParticlePtr &particle, ParticleStep *step = nullptr);
    void delete_effect(size_t index);
    void refuse_effect(std::unique_ptr<Effect> effect);
    void drive_lights();

    Backend *backend_;
    const BurnRamp *burn_ramp_ = nullptr;
    const AtlasSupport *atlas_support_ = nullptr;
    bool buffer_failure_logged_ = false;
    std::vector<int> refused_kinds_;   // the kinds whose refusal was logged
    bool stepping_ = false;            // inside update_particles' pass over the lists
    std::vector<std::unique_ptr<Effect>> refused_in_step_;
    std::vector<Effect *> written_in_place_;   // this frame's effects whose quads the class loops write
};

// A class's own rule, called directly unless the list is the one of virtual calls.
template <typename T> bool run_idle(T &p, uint64_t usec)
{
    if constexpr (std::is_same_v<T, Particle>)
        return p.idle(usec);
    else
        return p.T::idle(usec);
}

template <typename T> bool run_deletable(T &p)
{
    if constexpr (std::is_same_v<T, Particle>)
        return p.deletable();
    else
        return p.T::deletable();
}

template <typename T> unsigned run_get_texture(T &p)
{
    if constexpr (std::is_same_v<T, Particle>)
        return p.get_texture();
    else
        return p.T::get_texture();
}

template <typename T> float run_get_burn(const T &p)
{
    if constexpr (std::is_same_v<T, Particle>)
        return p.get_burn();
    else
        return p.T::get_burn();
}

template <typename T> float run_flare(const T &p)
{
    if constexpr (std::is_same_v<T, Particle>)
        return p.flare();
    else
        return p.T::flare();
}

// One class's quads, each at its particle's index in the buffer of its effect, for the effects whose
// buffers are mapped for it (their vertices set); the other effects' particles are left to their effects.
// The burn goes into the colours or not for the whole list (the back-end's ramp, EyeCandy::burn_ramp), and
// the quads are cut to what can show of their cells or not (EyeCandy::atlas_support).
template <typename T, bool folded, bool cut> void write_class_quads(ParticleKind &kind, const EyeCandy &engine)
{
    const Vec3 c1 = engine.corner_offset1;
    const Vec3 c2 = engine.corner_offset2;
    const float scale = engine.billboard_scale;
    const BurnRamp *const ramp = engine.burn_ramp();
    const AtlasSupport *const support = engine.atlas_support();
    for (const ParticlePtr &item : kind.items) {
        T &p = static_cast<T &>(*item);
        const Effect &e = *p.effect;
        const uint32_t slot = ParticleSet::index_of(p);
        if (e.particle_vertices == nullptr || slot >= uint32_t(e.particle_buffer_count))
            continue;
        const float burn = run_get_burn(p);
        const float size = scale * p.size * run_flare(p);
        const unsigned cell = run_get_texture(p);
        float r = p.color[0], g = p.color[1], b = p.color[2], alpha = p.alpha;
        if constexpr (folded)
            fold_burn(*ramp, burn, r, g, b, alpha);
        ParticleVertex *const v = e.particle_vertices + size_t(slot) * vertices_per_quad;
        if constexpr (cut)
            write_cut_particle_quad(v, c1, c2, size, cell, r, g, b, alpha, p.pos, burn, *support, folded);
        else
            write_particle_quad(v, c1, c2, size, cell, r, g, b, alpha, p.pos, burn);
    }
}

template <typename T> void draw_particles(ParticleKind &kind, const EyeCandy &engine)
{
    const bool folded = engine.burn_ramp() != nullptr;
    if (engine.atlas_support() != nullptr) {
        if (folded)
            write_class_quads<T, true, true>(kind, engine);
        else
            write_class_quads<T, false, true>(kind, engine);
    } else if (folded) {
        write_class_quads<T, true, false>(kind, engine);
    } else {
        write_class_quads<T, false, false>(kind, engine);
    }
}

// One engine step over one class's list: the thinning's pick, the mover and the particle's idle; the bound
// is read anew each pass, since an idle may add particles of its class, which are run too.
template <typename T> void step_particles(ParticleKind &kind, ParticleStep &step)
{
    auto &items = kind.items;
    size_t write = 0;
    for (size_t read = 0; read < items.size(); ++read) {
        T &p = static_cast<T &>(*items[read]);
        step.w += step.keep - 1.0f;
        bool remove = false;
        if (step.w < 0.0f) {
            step.w += 1.0f;
            remove = !p.effect->active && run_deletable(p);
        } else if (p.effect->active || p.effect->recall) {
            if (p.mover != nullptr)
                move_particle(*p.mover, p, step.usec);
            remove = !run_idle(p, step.usec);
        }
        if (remove) {
            step.engine->release_particle(items[read], &step);
        } else {
            if (write != read)
                items[write] = std::move(items[read]);
            ++write;
        }
    }
    items.resize(write);
}

template <typename T> ParticleKind &EyeCandy::kind_for(const Particle &p)
{
    if constexpr (!std::is_abstract_v<T>) {
        if (typeid(p) == typeid(T))
            return particles.kind(particle_kind_index<T>(), &step_particles<T>, &draw_particles<T>, sizeof(T),
                                  alignof(T));
    }
    return particles.kind(0, &step_particles<Particle>, &draw_particles<Particle>, 0, 0);
}

template <typename T, typename D> bool EyeCandy::push_back_particle(std::unique_ptr<T, D> particle)
{
    if (particle == nullptr)
        return false;
    ParticleKind &kind = kind_for<T>(*particle);
    const SlotDeleter deleter(particle.get_deleter());
    return take(kind, ParticlePtr(particle.release(), deleter));
}

template <typename T, typename... Args> std::unique_ptr<T, SlotDeleter> EyeCandy::make_particle(Args &&...args)
{
    static_assert(std::is_base_of_v<Particle, T> && !std::is_abstract_v<T>);
    ParticleKind &kind = particles.kind(particle_kind_index<T>(), &step_particles<T>, &draw_particles<T>, sizeof(T),
                                        alignof(T));
    void *slot = kind.slab->allocate();
    T *p;
    try {
        p = std::construct_at(static_cast<T *>(slot), std::forward<Args>(args)...);
    } catch (...) {
        kind.slab->release(slot);
        throw;
    }
    return std::unique_ptr<T, SlotDeleter>(p, SlotDeleter(kind.slab.get()));
}

} // namespace ec
