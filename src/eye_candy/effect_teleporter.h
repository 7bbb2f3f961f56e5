// eye_candy/effect_teleporter.h: the mark of a teleporter spot: a bundle of concentric coloured light columns
// standing on it and a steady cloud of pale sparks rising in it. It lasts until it is recalled. It can also
// fade an actor's alpha out and back in over one second.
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

class TeleporterEffect : public Effect {
public:
    // `LOD` is the desired level; the effect starts at the engine's level, whichever is higher.
    TeleporterEffect(EyeCandy *base, bool *dead, Vec3 *pos, float hue, float saturation, float scale, uint16_t LOD);
    EffectKind get_type() override { return EFFECT_TELEPORTER; }
    bool idle(uint64_t usec) override;
    void draw(uint64_t usec) override;
    // A wider dead band than the other kinds (1.5); a change rebuilds the columns where the effect now is.
    void request_LOD(float new_LOD) override;

    // Fades the value to 0 over 0.5 s and back to 1 over the next 0.5 s; it must stay valid that second.
    void add_actor_alpha_pointer(float *alpha);

    struct ActorAlpha {
        float *alpha;
        uint64_t start;
    };

    std::unique_ptr<ParticleMover> mover;
    std::unique_ptr<FilledDiscSpawner> spawner;
    std::unique_ptr<CaplessCylinders> column_mesh;   // null at level 0
    float hue;
    float saturation;
    float sqrt_LOD = 0.0f;
    float particle_size = 0.0f;   // 15 / (level + 5), in whole numbers
    float radius;                 // of the widest column
    float scale;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    std::vector<ActorAlpha> actor_alphas;

private:
    void set_level_values();
    void build_columns();
};

class TeleporterParticle : public Particle {
public:
    TeleporterParticle(Effect *effect, ParticleMover *mover, const Vec3 &pos, const Vec3 &velocity, float hue,
                       float saturation, float size);
    bool idle(uint64_t usec) override;
    unsigned get_texture() override { return base->get_texture(TEXTURE_3); }
    float estimate_light_level() const override { return 0.0f; }
    float get_light_level() override { return 0.0f; }
};

} // namespace ec
