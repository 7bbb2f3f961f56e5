// eye_candy/effect_glow.h: the short glows on an actor: the spell glows of remote heal, harm and poison and the
// level-up celebrations of each skill (with a left and a right sparkle for the crafting skills). Every kind
// has its own spawners, movers and particle groups; most make all their particles at once, the summoning and
// sparkle kinds add more during their first four seconds. The effect follows a position the caller keeps at
// a bone and shifts its particles by the distance it moved. It ends when its particles are gone; the engine
// recalls it 7.5 s after its birth, and a recalled glow's particles end at their next idle.
#pragma once
#include <memory>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/spawners.h"
#include "eye_candy/textured_particle.h"

namespace ec {

class GlowEffect : public Effect {
public:
    enum GlowType : int {
        REMOTE_HEAL = 0,
        HARM = 1,
        POISON = 2,
        LEVEL_UP_DEFAULT = 3,
        LEVEL_UP_OA = 4,
        LEVEL_UP_ATT = 5,
        LEVEL_UP_DEF = 6,
        LEVEL_UP_HAR = 7,
        LEVEL_UP_ALC_LEFT = 8,
        LEVEL_UP_ALC_RIGHT = 9,
        LEVEL_UP_MAG = 10,
        LEVEL_UP_POT_LEFT = 11,
        LEVEL_UP_POT_RIGHT = 12,
        LEVEL_UP_SUM = 13,
        LEVEL_UP_MAN_LEFT = 14,
        LEVEL_UP_MAN_RIGHT = 15,
        LEVEL_UP_CRA_LEFT = 16,
        LEVEL_UP_CRA_RIGHT = 17,
        LEVEL_UP_ENG_LEFT = 18,
        LEVEL_UP_ENG_RIGHT = 19,
        LEVEL_UP_TAI_LEFT = 20,
        LEVEL_UP_TAI_RIGHT = 21,
        LEVEL_UP_RAN = 22,
    };
    static bool is_sparkle(GlowType type);

    GlowEffect(EyeCandy *base, bool *dead, Vec3 *pos, GlowType type, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_GLOW; }
    bool idle(uint64_t usec) override;
    uint64_t get_expire_time() override { return born + 7500000; }

    std::unique_ptr<ParticleSpawner> spawner;
    std::unique_ptr<ParticleSpawner> spawner2;
    std::unique_ptr<ParticleSpawner> spawner3;
    std::unique_ptr<ParticleMover> mover;
    std::unique_ptr<ParticleMover> mover2;
    std::unique_ptr<ParticleMover> mover3;
    Vec3 effect_center;   // gravity and spiral movers pull towards it
    GlowType type;
    Vec3 shift;           // how far effect_center moved in the last idle
    float base_color[3] = {0.0f, 0.0f, 0.0f};   // the sparkle kinds' colour

private:
    bool add(ParticleMover *m, const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
             float blue, TextureEnum texture);
    void make_spell_glow();
    void make_level_up_default();
    void make_level_up_oa();
    void make_level_up_att();
    void make_level_up_def();
    void make_level_up_har();
    void make_level_up_mag();
    void make_sparkles();
    void make_ranging_figure();
    void make_summoning_rings(uint64_t age, uint64_t usec);
};

class GlowParticle : public TexturedParticle {
public:
    // `effect` is the glow that makes it.
    GlowParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float size,
                 float alpha, float red, float green, float blue, TextureEnum texture, uint16_t LOD,
                 GlowEffect::GlowType type);
    bool idle(uint64_t usec) override;
    float estimate_light_level() const override { return 0.0015f; }

    GlowEffect::GlowType type;

private:
    bool fade(uint64_t usec);
    void turn_about(const Vec3 &axis, uint64_t usec);
};

} // namespace ec
