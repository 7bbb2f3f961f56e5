// eye_candy/effect_summon.h: the cloud of light over a creature being summoned. A fixed inner cloud, made at
// construction, is drawn towards a slowly rising centre; during the first second a flat outer swarm is spawned
// in the shape of the creature kind's iterated function system. Every kind has its own colour, inner texture,
// size and swarm. The effect ends by itself once every particle has faded.
#pragma once
#include <cstdint>
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"

namespace ec {

class SummonEffect : public Effect {
public:
    enum SummonType {
        RABBIT,
        RAT,
        BEAVER,
        SKUNK,
        RACOON,
        DEER,
        GREEN_SNAKE,
        RED_SNAKE,
        BROWN_SNAKE,
        FOX,
        BOAR,
        WOLF,
        SPIDER,
        SKELETON,
        SMALL_GARGOYLE,
        MEDIUM_GARGOYLE,
        LARGE_GARGOYLE,
        PUMA,
        FEMALE_GOBLIN,
        POLAR_BEAR,
        BEAR,
        ARMED_MALE_GOBLIN,
        ARMED_SKELETON,
        FEMALE_ORC,
        MALE_ORC,
        ARMED_FEMALE_ORC,
        ARMED_MALE_ORC,
        TIGER,
        CYCLOPS,
        FLUFFY,
        GIANT_SNAKE,
        PHANTOM_WARRIOR,
        MOUNTAIN_CHIMERAN,
        YETI,
        ARCTIC_CHIMERAN,
        GIANT,
    };
    static constexpr int kind_count = GIANT + 1;

    SummonEffect(EyeCandy *base, bool *dead, Vec3 *pos, SummonType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_SUMMON; }
    bool idle(uint64_t usec) override;
    void request_LOD(float new_LOD) override;

    std::unique_ptr<IFSParticleSpawner> inner_spawner;
    std::unique_ptr<IFSParticleSpawner> outer_spawner;
    std::unique_ptr<SmokeMover> outer_mover;
    std::unique_ptr<GravityMover> inner_mover;
    Vec3 gravity_center;   // the inner cloud's pull; rises 0.1 a second
    float outer_size = 0.0f;
    float outer_spread = 0.0f;
    float size_scale = 0.0f;
    float outer_alpha = 1.0f;
    float inner_alpha = 0.0f;
    float outer_colour[3] = {0.0f, 0.0f, 0.0f};
    float inner_colour[3] = {0.0f, 0.0f, 0.0f};
    TextureEnum inner_texture = TEXTURE_0;
    int64_t spawn_accumulator = 0;   // microseconds owed to the outer swarm
    uint32_t spawn_interval = 0;     // microseconds per outer particle
    SummonType type;
};

class OuterSummonParticle : public Particle {
public:
    OuterSummonParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                        float alpha, float r, float g, float b, uint16_t LOD);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.002f; }

    uint16_t LOD;
};

// Not deletable: the engine's thinning under load leaves the inner cloud whole.
class InnerSummonParticle : public Particle {
public:
    InnerSummonParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                        float alpha, float r, float g, float b, TextureEnum texture, uint16_t LOD);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override;
    float estimate_light_level() const override { return 0.002f; }
    bool deletable() override { return false; }
    virtual uint64_t get_expire_time() { return born + 6000000; }

    TextureEnum texture;
    uint16_t LOD;
};

} // namespace ec
