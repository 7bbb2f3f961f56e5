// eye_candy/effect_cloud.h: low cloud or mist over an area: a few hundred large, faint, slowly drifting
// particles inside a bounding outline, between the effect's ground height and 20 units above it. Particles
// live only near the view (24 units from the engine's centre); the effect tops the count up again anywhere
// in the area. It stays until it is recalled; after a recall every particle ends at its next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"
#include "eye_candy/spawners.h"

namespace ec {

class CloudEffect : public Effect {
public:
    // The position and the outline are the caller's and must outlive the effect.
    CloudEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, float density,
                BoundingRange *bounds, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_CLOUD; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleMover> mover;   // keeps the particles inside the outline
    std::unique_ptr<ParticleSpawner> spawner;
    float hue;
    float saturation;
    Vec3 center;          // the area's centre and ground height, fixed at construction
    float alpha_scale;    // every particle's alpha
    float size_scale;     // fixed from the level at construction, like `count`
    int count;            // the target number of particles

private:
    bool add_particle();
    void make(int n);
};

class CloudParticle : public Particle {
public:
    CloudParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                  float saturation, float min_height, float max_height, float size, float alpha);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
    float get_burn() const override { return 0.0f; }
    bool deletable() override { return false; }

    float min_height;
    float max_height;
};

} // namespace ec
