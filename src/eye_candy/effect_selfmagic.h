// eye_candy/effect_selfmagic.h: the burst of light around an actor casting a spell on himself, or at a point:
// heal, magic protection, four shields, restoration, bones to gold, the teleport to the portals room, magic
// immunity and the alert. Every kind makes its particles at once except bones to gold, which adds particles
// for 0.75 s that each burst into five sparks; the teleport also raises light columns that fade after half a
// second. The effect follows its position horizontally, carrying its particles along, while its centre rises.
// The engine recalls it 4 s after its birth; a recalled effect's particles end at their next idle.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/shapes.h"
#include "eye_candy/spawners.h"
#include "eye_candy/textured_particle.h"

namespace ec {

class SelfMagicEffect : public Effect {
public:
    enum SelfMagicType : int {
        HEAL = 0,
        MAGIC_PROTECTION = 1,
        SHIELD = 2,
        SHIELD_VARIANT_1 = 3,
        SHIELD_VARIANT_2 = 4,
        SHIELD_VARIANT_3 = 5,
        RESTORATION = 6,
        BONES_TO_GOLD = 7,
        TELEPORT_TO_THE_PORTALS_ROOM = 8,
        MAGIC_IMMUNITY = 9,
        ALERT = 10,
    };

    SelfMagicEffect(EyeCandy *base, bool *dead, Vec3 *pos, SelfMagicType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_SELFMAGIC; }
    bool idle(uint64_t usec) override;
    // Only the light columns: no obstruction pass runs for the particles.
    void draw(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 4000000; }

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleMover> mover;
    std::unique_ptr<ParticleSpawner> spawner2;
    std::unique_ptr<ParticleMover> mover2;
    Vec3 effect_center;   // gravity and spiral movers pull towards it
    Vec3 shift;           // the position's horizontal step in the last idle
    int64_t pending_time = 0;     // bones to gold's spawning credit, microseconds
    int64_t spawn_interval = 0;   // bones to gold only
    SelfMagicType type;
    std::unique_ptr<CaplessCylinders> capless_cylinders;   // the teleport's light columns
    float capless_cylinders_alpha = 1.0f;

    // One particle of the effect's kind, with this effect's level; false when the engine refused it.
    bool add(ParticleMover *m, const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
             float blue, TextureEnum texture, uint16_t state = 0);

private:
    void make_movers();
    void make_particles();
    void make_teleport();
    bool add_bones_to_gold();
    // Makes particles while the effect holds fewer than `n`; false when the engine refused one.
    template <typename MakeOne> bool fill_to(size_t n, MakeOne make_one);
};

class SelfMagicParticle : public TexturedParticle {
public:
    // `effect` is the self magic that makes it.
    SelfMagicParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                      float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                      SelfMagicEffect::SelfMagicType type);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.002f; }

    SelfMagicEffect::SelfMagicType type;

private:
    bool step(uint64_t usec);
    bool switched(uint64_t age, float rate, uint64_t limit, float ds);
    void burst();
};

} // namespace ec
