// eye_candy/effect.h: the bases of every effect and every particle of the eye-candy engine.
//
// Writing an effect kind (one .h/.cpp pair per kind, eye_candy/effect_<kind>.h):
// - derive from ec::Effect; the constructor takes (EyeCandy *base, bool *dead, Vec3 *pos, ...) and hands the
//   first three to Effect's constructor, then sets `desired_LOD` to the creator's level of detail and `LOD`
//   to the engine's `LOD` when it takes one, and replaces `obstructions`, `bounds` and the motion-blur
//   settings as its kind needs;
// - own its movers and spawners as std::unique_ptr members (they outlive the particles: the engine deletes
//   an effect's particles before the effect);
// - implement get_type and idle: stop spawning once `recall` is set, return false when recalled and
//   `particles` is empty (or when its own life is over), and scale its particle budget by `LOD` (1 to 10);
// - make each particle with EyeCandy::add_particle<Kind>(args...) (or, to set fields first, hand
//   EyeCandy::make_particle<Kind>(args...) to push_back_particle), stop spawning when it returns false (the
//   particle is already deleted), and never insert into or erase from `particles` itself except to pass a
//   particle to another effect (erase here, set `effect`, insert there);
// - override draw only to add geometry (light columns), request_LOD only to rescale on a change, and
//   get_expire_time to be recalled by the engine once that time has passed;
// - be handed to EyeCandy::push_back_effect right after construction (particles made by the constructor are
//   already the engine's and need their effect in it).
// Writing a particle kind: derive from ec::Particle (or TexturedParticle, which takes the colour, alpha,
// picture and twinkle), set colour, alpha, the flare fields and `state` in the constructor, implement idle
// (false once faded), get_texture (EyeCandy::get_texture of a TextureEnum) and estimate_light_level (the
// same value at every call). The engine calls a kind's idle, deletable, get_texture, get_burn and flare by the
// kind's own name; a particle handed over as a class other than its own is run through the virtual calls
// instead.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "eye_candy/types.h"

namespace ec {

class EyeCandy;
class ParticleMover;
class Obstruction;
class BoundingRange;
class DrawBuffer;
class Particle;
struct ParticleVertex;

// The value of Effect::get_type, also the game interface's effect type.
enum EffectKind {
    EFFECT_LAMP = 0,
    EFFECT_CAMPFIRE = 1,
    EFFECT_FOUNTAIN = 2,
    EFFECT_TELEPORTER = 3,
    EFFECT_FIREFLY = 4,
    EFFECT_SWORD = 5,
    EFFECT_SUMMON = 6,
    EFFECT_SELFMAGIC = 7,
    EFFECT_TARGETMAGIC = 8,
    EFFECT_ONGOING = 9,
    EFFECT_IMPACT = 10,
    EFFECT_SMOKE = 11,
    EFFECT_BAG = 12,
    EFFECT_CLOUD = 13,
    EFFECT_HARVESTING = 14,
    EFFECT_WIND = 15,
    EFFECT_BREATH = 16,
    EFFECT_CANDLE = 17,
    EFFECT_MINE = 18,
    EFFECT_GLOW = 19,
    EFFECT_MISSILE = 20,
    EFFECT_STAFF = 21,
};

// Levels of detail run from 1 (least) to 10.
constexpr uint16_t ec_lod_levels = 10;
// get_expire_time of an effect that never expires.
constexpr uint64_t never_expires = uint64_t(1) << 63;

// The level a request of the level of detail comes to in the effects' own request_LOD: the request rounded
// (halves away from zero) and at most `desired`; a request below 0 (or not a number) gives 0.
uint16_t requested_LOD(float new_LOD, uint16_t desired);

using Obstructions = std::vector<Obstruction *>;
extern Obstructions null_obstructions;   // the shared empty list, every effect's default

// The live particles of one effect. The order is fixed from frame to frame; inserting and erasing are
// constant time (a particle knows its place).
class ParticleSet {
public:
    using const_iterator = std::vector<Particle *>::const_iterator;
    void insert(Particle *p);   // p must be in no set
    void erase(Particle *p);    // nothing when p is not here
    bool contains(const Particle *p) const;
    // A member's place in the set (its quad's place in a buffer of one quad per particle).
    static uint32_t index_of(const Particle &p);
    size_t size() const { return items_.size(); }
    size_t trailed() const { return trailed_; }   // members that leave trailing copies
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<Particle *> items_;
    size_t trailed_ = 0;
};

class Effect {
public:
    // `dead` is set when the effect is deleted (an effect no one watches may point it at `unwatched_dead`);
    // `pos` is read at every idle and must stay valid until then.
    Effect(EyeCandy *base, bool *dead, Vec3 *pos);
    virtual ~Effect();
    Effect(const Effect &) = delete;
    Effect &operator=(const Effect &) = delete;

    virtual EffectKind get_type() = 0;
    // Advances the effect by the time step; false asks the engine to delete it.
    virtual bool idle(uint64_t usec) = 0;
    // Applies the obstructions to the particles once more (their side effect moves particles out); an
    // override adds its own geometry and calls this. The engine draws the particle buffer after it.
    virtual void draw(uint64_t usec);
    // Within 1 of the current LOD nothing changes; otherwise LOD = min(desired_LOD, request rounded).
    virtual void request_LOD(float new_LOD);
    // The time after which the engine recalls the effect; never_expires by default.
    virtual uint64_t get_expire_time();

    // Writes this frame's quads (one per particle and per trailing copy) into `particle_buffer`; draws
    // nothing of the effect this frame when the buffer cannot be mapped.
    void build_particle_buffer(uint64_t usec);
    // True when this frame's quads are one per particle in the set's order (no trails, no particle left
    // out by distance): the engine's class loops then write them in place, each at its particle's index,
    // between map_particle_buffer and unmap_particle_buffer, with no pass of the effect's own.
    bool quads_in_set_order() const;
    // Sizes and maps the buffer for `quads` quads; false (nothing drawn this frame) when there are none or
    // the buffer cannot be mapped.
    bool map_particle_buffer(size_t quads);
    void unmap_particle_buffer();
    // Appends one camera-facing quad; only valid inside build_particle_buffer.
    void draw_particle(float size, unsigned cell, float r, float g, float b, float alpha, const Vec3 &pos,
                       float burn);
    void draw_particle_buffer();

    EyeCandy *base;
    int motion_blur_points = 0;           // trailing copies per particle made from now on
    float motion_blur_fade_rate = 0.001f; // alpha factor of a trailing copy per second
    uint64_t born;
    bool *dead;
    Vec3 *pos;
    Obstructions *obstructions = &null_obstructions;
    ParticleSet particles;
    BoundingRange *bounds = nullptr;      // set for area effects
    bool active = true;
    bool recall = false;
    uint16_t desired_LOD = ec_lod_levels;
    uint16_t LOD = ec_lod_levels;
    std::unique_ptr<DrawBuffer> particle_buffer;
    int particle_buffer_capacity = 0;     // quads
    int particle_buffer_count = 0;        // quads written this frame
    ParticleVertex *particle_vertices = nullptr;
    bool particle_buffer_folded = false;  // written with the burn in the colours (EyeCandy::burn_ramp)
    bool unwatched_dead = false;

private:
    friend class Particle;
    // A trailing copy's alpha factor for a step: the same for every particle of the effect.
    float trail_fade(uint64_t usec);
    uint64_t trail_fade_usec_ = 0;
    float trail_fade_rate_ = -1.0f;
    float trail_fade_ = 1.0f;
    void write_quad(float size, unsigned cell, float r, float g, float b, float alpha, const Vec3 &pos, float burn);
};

struct MotionBlurPoint {
    float size = 1e-5f;
    unsigned cell = 0;
    float r = 0.0f, g = 0.0f, b = 0.0f, alpha = 0.0f;
    Vec3 pos;
};

class Particle {
public:
    // Takes its energy from the mover and attaches itself to it; the derived constructor sets colour,
    // alpha, the flare fields and state.
    Particle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size);
    virtual ~Particle();
    Particle(const Particle &) = delete;
    Particle &operator=(const Particle &) = delete;

    // Updates colour, size, alpha and the like (the mover has moved the particle already); false ends it.
    virtual bool idle(uint64_t usec) = 0;
    virtual unsigned get_texture() = 0;                 // atlas cell 0 to 31
    virtual float estimate_light_level() const = 0;     // constant over the particle's life
    virtual float get_light_level();                    // alpha * size / 1500
    virtual bool deletable();                           // false: spared by the engine's thinning
    virtual float get_burn() const;                     // 1.0: covering; 0.0: additive
    virtual float flare() const { return twinkle(); }   // the twinkle factor of the image size
    // The base class's twinkle, inline for the engine's class loops.
    float twinkle() const;

    // Writes the particle and its trailing copies into its effect's buffer.
    void draw(uint64_t usec);

    // What every engine step reads comes first, so that it shares the particle's first cache lines.
    ParticleMover *mover;
    Effect *effect;
    EyeCandy *base;
    Vec3 velocity;   // units per second
    Vec3 pos;
    float color[3] = {0.0f, 0.0f, 0.0f};
    float alpha = 0.0f;
    float size;
    float flare_max = 1.0f;
    float flare_exp = 0.0f;
    float flare_frequency = 1.0f;
    uint16_t state = 0;
    uint16_t motion_blur_count;   // trailing copies: the effect's motion_blur_points when the particle was made

private:
    friend class ParticleSet;
    uint32_t set_slot_ = 0;   // place in the effect's ParticleSet

public:
    float energy = 0.0f;
    int motion_blur_index = 0;
    uint64_t born;
    std::unique_ptr<MotionBlurPoint[]> motion_blur;   // motion_blur_count entries
};

inline uint32_t ParticleSet::index_of(const Particle &p)
{
    return p.set_slot_;
}

// The wave below which a twinkle of this top and exponent is its top: there the power need not be worked
// out. Found once for a run of particles alike, with a margin far wider than the power's rounding, so the
// result is the same either way; 0 where no such wave exists.
float full_twinkle_below(float flare_max, float flare_exp);

inline float Particle::twinkle() const
{
    if (flare_max == 1.0f)
        return 1.0f;
    // A phase of its own per particle, so neighbours do not twinkle in step.
    // An angle rather than a length, so that the sine's argument stays small enough for its quick path.
    const float phase = float((reinterpret_cast<uintptr_t>(this) >> 3) & 0x3ffu) * (6.2831853f / 1024.0f);
    const float wave = std::fabs(std::sin((pos.x + pos.y + pos.z) / flare_frequency + phase));
    thread_local float for_max = 1.0f, for_exp = 0.0f, below = 0.0f;
    if (flare_max != for_max || flare_exp != for_exp) {
        for_max = flare_max;
        for_exp = flare_exp;
        below = full_twinkle_below(flare_max, flare_exp);
    }
    if (wave < below)
        return flare_max;
    const float v = 1.0f / (std::pow(wave, flare_exp) + 0.00001f);
    return std::min(flare_max, v);
}

} // namespace ec
