/*
 * Each step tops up a cloud of sparks around a teleporter spot and advances the running actor
 * fades; drawing adds light columns from a mesh built ahead of time. The level of detail sets the
 * spark cap, spark size and column count, so a level change recomputes the sizes and rebuilds the
 * mesh. After a recall no sparks are added, the present ones end at their next step, and the
 * effect ends once its particle set is empty.
 */
#include "eye_candy/effect_teleporter.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

constexpr float widest_column = 0.377628f;

// A spark's fade for a step, the same for every spark: worked out once a step rather than once a spark.
float spark_fade(uint64_t usec)
{
    thread_local uint64_t for_usec = 0;
    thread_local float fade = 1.0f;
    if (usec != for_usec) {
        for_usec = usec;
        // The fade halves the alpha every 0.8 s: a step of 80000 microseconds gives 2 to the power
        // -0.1, about 0.93.
        fade = std::exp2(-1.25e-6f * float(usec));
    }
    return fade;
}

} // namespace

TeleporterEffect::TeleporterEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, float hue_, float saturation_,
                                   float scale_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), hue(hue_), saturation(saturation_),
      radius(float(double(widest_column) * double(scale_))), scale(scale_)
{
    desired_LOD = LOD_;
    LOD = base->LOD;
    set_level_values();
    mover = std::make_unique<ParticleMover>(this);
    spawner = std::make_unique<FilledDiscSpawner>(0.2f);
    // The columns take the hue turned by 0.67 of the circle; a saturation above 20 means full colour.
    const float h = hue > 0.33f ? hue - 0.33f : hue + 0.67f;
    const float s = saturation > 20.0f ? 1.0f : saturation * 0.05f;
    hsv_to_rgb(h, s, 1.0f, colour[0], colour[1], colour[2]);
    build_columns();
}

void TeleporterEffect::set_level_values()
{
    sqrt_LOD = std::sqrt(float(LOD));
    // Whole-number division makes the size change in steps: 2 at levels 1 and 2 (15 / 6, 15 / 7),
    // 1 at levels 3 to 10.
    particle_size = float(15 / (int(LOD) + 5));
}

void TeleporterEffect::build_columns()
{
    // Dropped first so that level 0 leaves it null, which draw tests for.
    column_mesh.reset();
    if (LOD == 0)
        return;
    const Vec3 p = *pos;
    const int n = 4 * int(LOD);
    std::vector<CaplessCylinders::CaplessCylinderItem> items;
    items.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // f runs from 1 / n to 1, never 0, as the height is divided by it. At level 10 the first
        // of 40 columns is 400 high with 1/40 of the radius, the last 10 high with all of it.
        const float f = float(i + 1) / float(n);
        const float alpha = ((1.0f - f) * 0.05f + 0.1f) / (float(LOD) + 2.0f);
        items.push_back({p, p + Vec3(0.0f, 10.0f / f, 0.0f), colour[0], colour[1], colour[2], alpha, radius * f,
                         int((0.2f + f) * 25.0f)});
    }
    column_mesh = std::make_unique<CaplessCylinders>(base, items);
}

void TeleporterEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.5f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    set_level_values();
    build_columns();
}

void TeleporterEffect::add_actor_alpha_pointer(float *alpha)
{
    if (alpha != nullptr)
        actor_alphas.push_back({alpha, get_time()});
}

bool TeleporterEffect::idle(uint64_t usec)
{
    if (recall)
        return !particles.empty();
    const size_t bound = 50u * LOD;
    if (particles.size() < bound) {
        const float k = float(usec) * 1e-5f;
        // A further spark comes with probability 0.5 to the power 1 / (LOD * k), so longer steps
        // add more: level 10 and 20000 microseconds give LOD * k = 2 and a chance of about 0.71.
        while (std::max(std::pow(randfloat(), float(LOD) * k), 0.0001f) < 0.5f) {
            const float u1 = randfloat();
            const float u2 = randfloat();
            const Vec3 at = *pos + spawner->get_new_coords() + Vec3(0.0f, 8.0f * sqrt_LOD * u1 * u2, 0.0f);
            const Vec3 velocity = random_direction() * 0.2f;
            if (!base->add_particle<TeleporterParticle>(this, mover.get(), at, velocity, hue, saturation,
                                                        particle_size) ||
                particles.size() >= bound)
                break;
        }
    }
    const uint64_t now = get_time();
    for (size_t i = 0; i < actor_alphas.size();) {
        const uint64_t a = now - actor_alphas[i].start;
        if (a <= 499999) {
            *actor_alphas[i].alpha = 1.0f - 2e-6f * float(a);
        } else if (a <= 999999) {
            *actor_alphas[i].alpha = 2e-6f * float(a - 500000);
        } else {
            *actor_alphas[i].alpha = 1.0f;
            // The next entry moves into place i, so i must not advance.
            actor_alphas.erase(actor_alphas.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    return true;
}

void TeleporterEffect::draw(uint64_t usec)
{
    Effect::draw(usec);
    if (column_mesh != nullptr)
        column_mesh->draw(1.0f);
}

TeleporterParticle::TeleporterParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_,
                                       const Vec3 &velocity_, float hue_, float saturation_, float size_)
    : Particle(effect_, mover_, pos_, velocity_, (1.5f * randfloat() + 0.5f) * size_)
{
    const float h = wrap_hue(hue_ + randfloat());
    const float s = std::min(0.2f * randfloat() * saturation_, 1.0f);
    hsv_to_rgb(h, s, 0.9f, color[0], color[1], color[2]);
    flare_max = 1.6f;
    flare_exp = 0.2f;
    flare_frequency = 2.0f;
    alpha = std::min(5.0f / size, 1.0f);
    // Larger sparks move more slowly: a size of 2 halves the speed.
    velocity /= size;
}

bool TeleporterParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.03f)
        return false;
    alpha *= spark_fade(usec);
    return true;
}

} // namespace ec
