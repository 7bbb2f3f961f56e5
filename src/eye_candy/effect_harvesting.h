// eye_candy/effect_harvesting.h: the burst of a harvesting event, in eight kinds: a radon pouch, a cavern wall's
// falling rubble, mother nature's rising spiral, the queen of nature's disc of sparks, a passing swarm of bees,
// a bag of gold, a rare stone's pulsing core and a tool breaking between two points. Every particle is made
// by the constructor; afterwards the effect only moves its centre, which some movers pull towards. It ends
// when its particles are gone; the engine recalls it 5 s after its birth, and a recalled effect's particles
// end at their next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"
#include "eye_candy/textured_particle.h"

namespace ec {

class HarvestingEffect : public Effect {
public:
    enum HarvestingType : int {
        RADON_POUCH = 0,
        CAVERN_WALL = 1,
        MOTHER_NATURE = 2,
        QUEEN_OF_NATURE = 3,
        BEES = 4,
        BAG_OF_GOLD = 5,
        RARE_STONE = 6,
        TOOL_BREAK = 7,
    };

    // At one position: the kinds before TOOL_BREAK.
    HarvestingEffect(EyeCandy *base, bool *dead, Vec3 *pos, HarvestingType type, uint16_t LOD);
    // Between two positions, the second read only here: TOOL_BREAK alone.
    HarvestingEffect(EyeCandy *base, bool *dead, Vec3 *pos, Vec3 *pos2, HarvestingType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_HARVESTING; }
    bool idle(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 5000000; }

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleMover> mover;
    Vec3 effect_center;   // gravity and spiral movers pull towards it
    Vec3 drift;           // the bees' flight direction; zero for the other kinds
    HarvestingType type;

private:
    bool add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green, float blue,
             TextureEnum texture, uint16_t state = 0);
    // Makes particles while the effect holds fewer than `n`, ending at a refusal.
    template <typename MakeOne> void fill_to(size_t n, MakeOne make_one);
    void make_radon_pouch();
    void make_cavern_wall();
    void make_mother_nature();
    void make_queen_of_nature();
    void make_bees();
    void make_bag_of_gold();
    void make_rare_stone();
    void make_tool_break();
};

class HarvestingParticle : public TexturedParticle {
public:
    HarvestingParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                       float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                       HarvestingEffect::HarvestingType type);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0015f; }
    float get_light_level() override;
    float get_burn() const override;

    HarvestingEffect::HarvestingType type;
};

} // namespace ec
