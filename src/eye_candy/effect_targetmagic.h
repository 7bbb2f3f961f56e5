// eye_candy/effect_targetmagic.h: a spell cast by one actor on others. Particles are released near the caster,
// hover or rise for half a second, then fly to their targets; each that arrives ends and starts an impact at
// its target (TargetMagicEffect2), which follows the target and tells the spell when it is over. The drains
// fly the other way, from the victim back to the caster; a teleport to range also raises light columns over
// the caster and, from its first impact, over the target. The spell ends after its last particle and its
// last impact; the engine recalls it 6 s after its birth.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/shapes.h"
#include "eye_candy/spawners.h"

namespace ec {

class TargetMagicEffect : public Effect {
public:
    enum TargetMagicType {
        REMOTE_HEAL,
        POISON,
        TELEPORT_TO_RANGE,
        HARM,
        LIFE_DRAIN,
        HEAL_SUMMONED,
        SMITE_SUMMONED,
        DRAIN_MANA,
    };

    // The caster's position and the targets' stay the caller's, kept up to date until the dead flag is set.
    TargetMagicEffect(EyeCandy *base, bool *dead, Vec3 *pos, Vec3 *target, TargetMagicType type,
                      std::vector<Obstruction *> *obstructions, uint16_t LOD);
    TargetMagicEffect(EyeCandy *base, bool *dead, Vec3 *pos, const std::vector<Vec3 *> &targets, TargetMagicType type,
                      std::vector<Obstruction *> *obstructions, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_TARGETMAGIC; }
    bool idle(uint64_t usec) override;
    void draw(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 6000000; }

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleMover> mover;
    std::unique_ptr<ParticleSpawner> spawner2;
    std::unique_ptr<ParticleMover> mover2;
    std::vector<Vec3 *> targets;         // for the drains the first is the caster
    std::vector<Vec3> gravity_centres;   // filled before the movers that hold its first element's address
    Vec3 destination;                    // the drains' caster, followed at every idle
    int16_t child_count = 0;             // live impacts
    TargetMagicType type;
    std::vector<std::unique_ptr<Shape>> light_columns;
    int stage = 0;                       // bursts of a remote heal released so far

private:
    void initialize(const std::vector<Vec3 *> &targets, TargetMagicType type, std::vector<Obstruction *> *obstructions,
                    uint16_t LOD);
    void set_up_parts();
    bool add_particle(const Vec3 &at, const Vec3 &velocity, float size, float alpha, const Vec3 &colour,
                      TextureEnum texture, ParticleMover *moving, ParticleSpawner *child_spawner,
                      ParticleMover *child_mover, uint16_t t, uint16_t state);
    void make_first_particles();
    void make_drain_particles();
    void make_summoned_particles();
    void make_teleport_sparks();
    void make_teleport_columns();
    bool remote_heal_burst(int k, const Vec3 &at);
    void move_gravity_centres(uint64_t age, uint64_t usec);
    void fade_columns(uint64_t age, uint64_t usec);
};

class TargetMagicEffect2;

// In state 0 a particle flying to its target; in states 1 and 2 one that lives out its life where it is.
class TargetMagicParticle : public Particle {
public:
    TargetMagicParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                        float alpha, float r, float g, float b, TextureEnum texture, uint16_t LOD,
                        TargetMagicEffect::TargetMagicType type, ParticleSpawner *child_spawner,
                        ParticleMover *child_mover, Vec3 *target, uint16_t target_index, uint16_t state);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.002f; }
    float get_burn() const override;

    TextureEnum texture;
    uint16_t LOD;
    TargetMagicEffect::TargetMagicType type;
    ParticleSpawner *child_spawner;   // the spell's, lent to the impact this particle starts
    ParticleMover *child_mover;
    Vec3 *target;
    uint16_t target_index;

private:
    void hover(float dt);
    bool fly(uint64_t age, float dt);   // false on arrival: the impact is started
    bool live_out(uint64_t usec, float dt);

    TargetMagicEffect *spell_;        // the owning effect when it is the spell itself
    TargetMagicEffect2 *impact_;      // the owning effect when it is an impact
};

// The impact of a spell at one target. Never made by the game: an arriving particle makes it.
class TargetMagicEffect2 : public Effect {
public:
    TargetMagicEffect2(EyeCandy *base, TargetMagicEffect *parent, Vec3 *target,
                       TargetMagicEffect::TargetMagicType type, ParticleSpawner *spawner, ParticleMover *mover,
                       uint16_t target_index);
    EffectKind get_type() override { return EFFECT_TARGETMAGIC; }
    bool idle(uint64_t usec) override;
    virtual uint64_t get_max_end_time() { return 6000000; }

    TargetMagicEffect *parent;
    ParticleSpawner *spawner;   // the parent's, may be null
    ParticleMover *mover;       // the parent's
    Vec3 centre;                // follows the target on the ground and rises
    Vec3 shift;                 // the target's horizontal move found by the last idle
    uint16_t engine_LOD;
    TargetMagicEffect::TargetMagicType type;
    uint16_t target_index;

private:
    bool add(const Vec3 &at, const Vec3 &velocity, float size, float r, float g, float b, float alpha,
             TextureEnum texture, uint16_t state);
    bool make_particle(int i);
    void make_teleport_columns();
};

} // namespace ec
