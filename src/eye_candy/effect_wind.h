// eye_candy/effect_wind.h: things blown by the wind over an outdoor area: leaves, flower petals or small
// flakes. The population is kept near the viewer inside the area's outline; a slowly wandering gust varies
// the prevailing wind, and each particle drifts towards a wind field that differs from place to place.
// Particles that leave the area rise away, or pass to the neighbouring wind effect that set_pass_off
// recorded for that direction.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"
#include "eye_candy/spawners.h"

namespace ec {

class WindEffect : public Effect {
public:
    enum WindType {
        LEAVES,
        FLOWER_PETALS,
        SMALL_FLAKES,
    };

    // One neighbour's direction from this area, as angles atan2(x, z) of the offset from `center`.
    struct PassOffRange {
        WindEffect *target;   // null: a gap, whose particles leave the scene
        float start_angle;
        float end_angle;
    };

    // `obstructions` and `bounds` stay the caller's; the effect takes no level of detail of its own.
    WindEffect(EyeCandy *base, bool *dead, Vec3 *pos, std::vector<Obstruction *> *obstructions, float hue,
               float saturation, float scale, float density, BoundingRange *bounds, WindType type,
               Vec3 prevailing_wind);
    EffectKind get_type() override { return EFFECT_WIND; }
    bool idle(uint64_t usec) override;
    void request_LOD(float new_LOD) override;

    // Records the neighbours in whose direction particles are handed over, then fills the area.
    void set_pass_off(std::vector<WindEffect *> neighbours);
    // The same for effects known only by their base; those that are not wind effects are left out.
    void set_pass_off(std::vector<Effect *> neighbours);

    std::unique_ptr<GradientMover> mover;
    std::unique_ptr<FilledBoundingSpawner> spawner;
    WindType type;
    Vec3 center;            // the position, copied at every idle
    float hue;
    float saturation;
    float scale;
    Vec3 prevailing_wind;
    float max_adjust;       // 0.5 |prevailing wind| + 0.2: the gust's and the local field's reach
    Vec3 wind_adjust;       // the wandering gust
    Vec3 overall_wind;      // prevailing wind plus the gust
    int particles_per_LOD;
    int max_particles;
    std::vector<PassOffRange> pass_off;

private:
    // Makes max_particles - count + 1 attempts at a new particle; false when the engine refused one.
    void fill(float speed, float height_above_center);
    int kind_factor() const;
};

class WindParticle : public Particle {
public:
    WindParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                 float saturation, float scale, float min_height, float max_height, WindEffect::WindType type);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return 0.0f; }

    // The local wind at the particle now: the same for the same particle at the same time. The particle's
    // phase comes from its address alone; the engine's generator is not touched.
    Vec3 get_wind_vec() const;

    float min_height;
    float max_height;
    WindEffect::WindType type;
    uint8_t subtype = 0;   // the leaf shape, 0 to 2

private:
    // Hands the particle to a neighbour's area; false when there is none that way.
    bool pass_to_neighbour(float angle);
};

} // namespace ec
