// eye_candy/effect_ongoing.h: a lasting aura on an actor or at a map point: a softly pulsing ring for magic
// protection, a bobbing halo for a shield, a sparkling cloud for magic immunity, swirling green bubbles for
// poison and the small spiralling sparks of the player's harvesting. It spawns at a rate set by its strength
// and level of detail and never expires; after a recall it spawns nothing, its particles fade out by their
// own rules and the effect ends with the last of them.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class OngoingEffect : public Effect {
public:
    enum OngoingType : int { MAGIC_PROTECTION = 0, SHIELD = 1, MAGIC_IMMUNITY = 2, POISON = 3, HARVESTING = 4 };

    // `code` is the creators' number for the aura; the effect only keeps it.
    OngoingEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, OngoingType type, uint16_t LOD,
                  float strength, unsigned int code);
    EffectKind get_type() override { return EFFECT_ONGOING; }
    bool idle(uint64_t usec) override;

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleMover> mover;
    float hue;
    float saturation;
    Vec3 effect_center;   // the spiral mover of the poison aura turns about it
    OngoingType type;
    float strength;       // multiplies the spawning rate
    uint32_t code;

private:
    bool add_particles(float age);
    bool add(const Vec3 &at, const Vec3 &velocity, float hue_offset, float saturation_factor, float value,
             float size, float alpha, TextureEnum texture, uint16_t state = 0, float angle = 0.0f);
};

class OngoingParticle : public Particle {
public:
    OngoingParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue_adjust,
                    float saturation_adjust, float size, float alpha, float hue, float saturation, float value,
                    TextureEnum texture, uint16_t LOD, OngoingEffect::OngoingType type);
    OngoingParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue_adjust,
                    float saturation_adjust, float size, float alpha, float hue, float saturation, float value,
                    TextureEnum texture, uint16_t LOD, OngoingEffect::OngoingType type, float angle);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(texture); }
    float estimate_light_level() const override { return 0.002f; }
    float get_burn() const override
    {
        return type == OngoingEffect::POISON && state == 1 ? 0.0f : 1.0f;
    }

    TextureEnum texture;
    uint16_t LOD;
    OngoingEffect::OngoingType type;
    float angle;   // the harvesting spark's start on its circle
    Vec3 center;   // where the particle was made
};

} // namespace ec
