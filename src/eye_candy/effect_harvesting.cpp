/*
 * Builds the whole burst inside the constructor and then lets it die away. The type picks one make
 * function, which sets the spawner and mover and then sends its particles through add to the
 * engine. After that the work is split: the effect's idle moves effect_center, whose address the
 * gravity and spiral movers hold, while the particle's idle, switched on the same type, decides
 * how it changes and when it ends. The effect ends at the first idle that finds no particles.
 */
#include "eye_candy/effect_harvesting.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

using HarvestingType = HarvestingEffect::HarvestingType;

// A third of a unit per second: an idle of 30000 usec lifts the centre by 0.01.
constexpr float rise_per_usec = 0.00000033333333333333335f;
constexpr uint64_t gold_steady_usec = 220000;
constexpr uint64_t stone_growth_usec = 699999;

// Draws particles larger at a low LOD, where there are fewer. At LOD 10 the fixed factor is 15 /
// 15 = 1, so a size of 8 becomes 4 to 12; at LOD 5 it is 1.5, giving 6 to 18.
double harvesting_size(float size, uint16_t LOD)
{
    return double(size) * 15.0 * (0.5 + double(randfloat())) / (double(LOD) + 5.0);
}

// Mostly close to the spawner's plane, rarely up to 8 higher.
float random_lift()
{
    const float u1 = randfloat();
    const float u2 = randfloat();
    const float u3 = randfloat();
    return 8.0f * u1 * u2 * u3;
}

} // namespace

HarvestingEffect::HarvestingEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, HarvestingType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), effect_center(*pos_), type(type_)
{
    desired_LOD = LOD_;
    // The requested LOD is only stored; counts and sizes follow the base's, which must be set
    // before a make function runs.
    LOD = base_->LOD;
    switch (type) {
    case RADON_POUCH: make_radon_pouch(); break;
    case CAVERN_WALL: make_cavern_wall(); break;
    case MOTHER_NATURE: make_mother_nature(); break;
    case QUEEN_OF_NATURE: make_queen_of_nature(); break;
    case BEES: make_bees(); break;
    case BAG_OF_GOLD: make_bag_of_gold(); break;
    case RARE_STONE: make_rare_stone(); break;
    default: break;   // the tool break needs two positions
    }
}

// Centres the burst midway between the positions. Another type than TOOL_BREAK gets no particles
// here, so the first idle ends the effect.
HarvestingEffect::HarvestingEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Vec3 *pos2, HarvestingType type_,
                                   uint16_t LOD_)
    : Effect(base_, dead_, pos_), effect_center(*pos_ + (*pos2 - *pos_) * 0.5f), type(type_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    if (type == TOOL_BREAK)
        make_tool_break();
}

bool HarvestingEffect::add(const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red, float green,
                           float blue, TextureEnum texture, uint16_t state)
{
    auto p = base->make_particle<HarvestingParticle>(this, mover.get(), at, velocity, size, alpha, red, green, blue,
                                                     texture, LOD, type);
    p->state = state;
    return base->push_back_particle(std::move(p));
}

template <typename MakeOne> void HarvestingEffect::fill_to(size_t n, MakeOne make_one)
{
    // Counts what the effect already holds, not what this call makes, so successive calls share
    // one total. The loop relies on each accepted particle landing in particles.
    while (particles.size() < n)
        if (!make_one())
            return;
}

void HarvestingEffect::make_radon_pouch()
{
    // idle takes only x and z from pos, so this lift stays and the slow rise adds to it.
    effect_center.y += 0.5f;
    spawner = std::make_unique<FilledSphereSpawner>(0.9f);
    mover = std::make_unique<GravityMover>(this, &effect_center, 8e9f);
    fill_to(size_t(50 * LOD), [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        return add(at, scaled_to(random_direction(), 0.8f), 5.25f, 0.5f, 0.6f, 0.7f, 0.2f, TEXTURE_1);
    });
    // The second phase fills up to its own count whatever the first reached.
    fill_to(size_t(100 * LOD), [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const Vec3 velocity = scaled_to(random_direction(), 1.5f);
        // State 1 turns off burn and light. At LOD 10 this phase goes from 500 particles to 1000,
        // adding 500.
        return add(at, velocity, 4.5f, 0.5f + 0.4f * randfloat(), 0.7f, 0.6f, 0.5f, TEXTURE_7, 1);
    });
}

void HarvestingEffect::make_cavern_wall()
{
    effect_center.y += 15.0f;
    spawner = std::make_unique<FilledSphereSpawner>(1.0f);
    mover = std::make_unique<ParticleMover>(this);
    // A tall column of rubble falling at about 9 units a second.
    const auto rubble = [this](Vec3 &at, Vec3 &velocity) {
        Vec3 c = spawner->get_new_coords();
        // Stretches the sphere into a column 16 high, from 7 to 23 above pos with the lift of 15.
        c.y *= 8.0f;
        at = effect_center + c;
        const Vec3 d = random_direction();
        // The floor keeps the division finite for a near-zero direction. Otherwise the scaled
        // direction has length 0.2, and the tripled y varies the fall from 8.4 to 9.6.
        const float k = 0.2f / std::sqrt(std::max(d.magnitude_squared(), 0.0001f));
        velocity = {d.x * k, 3.0f * d.y * k - 9.0f, d.z * k};
    };
    fill_to(size_t(50 * LOD), [this, &rubble] {
        Vec3 at, velocity;
        rubble(at, velocity);
        const float g = 0.4f * randfloat();
        const float r = g + 0.1f * randfloat(), gr = g + 0.1f * randfloat(), b = g + 0.1f * randfloat();
        return add(at, velocity, 8.0f + 12.0f * randfloat(), 1.0f, r, gr, b, TEXTURE_4);
    });
    fill_to(size_t(100 * LOD), [this, &rubble] {
        Vec3 at, velocity;
        rubble(at, velocity);
        const float r = 0.2f + 0.2f * randfloat(), g = 0.2f + 0.2f * randfloat(), b = 0.2f + 0.2f * randfloat();
        const float alpha = 0.4f + 0.4f * randfloat();
        return add(at, velocity, 3.0f + 6.0f * randfloat(), alpha, r, g, b, TEXTURE_7);
    });
}

void HarvestingEffect::make_mother_nature()
{
    effect_center.y += 0.2f;
    spawner = std::make_unique<HollowDiscSpawner>(0.1f);
    mover = std::make_unique<SpiralMover>(this, &effect_center, 18.0f, 11.0f);
    fill_to(size_t(100 * LOD), [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const float a1 = randangle();
        const float a2 = randangle();
        // The two angles give a unit vector, flattened sideways to 0.3. In height, 0.9 around 1.4
        // leaves y between 0.5 and 2.3, so every particle starts upwards.
        const Vec3 velocity(0.3f * std::sin(a1) * std::cos(a2), 0.9f * std::sin(a1) * std::sin(a2) + 1.4f,
                            0.3f * std::cos(a1));
        return add(at, velocity, 3.0f, 0.2f, 1.0f, 0.5f + 0.5f * randfloat(), 0.5f, TEXTURE_5);
    });
}

void HarvestingEffect::make_queen_of_nature()
{
    effect_center.y += 0.2f;
    spawner = std::make_unique<FilledDiscSpawner>(0.5f);
    mover = std::make_unique<ParticleMover>(this);
    fill_to(size_t(100 * LOD), [this] {
        const Vec3 c = spawner->get_new_coords();
        const Vec3 at = effect_center + c + Vec3(0.0f, random_lift(), 0.0f);
        const float r = randfloat(), g = randfloat(), b = randfloat();
        return add(at, Vec3(), 2.0f + randfloat(), 1.0f, r, g, b, TEXTURE_3);
    });
}

void HarvestingEffect::make_bees()
{
    spawner = std::make_unique<FilledSphereSpawner>(0.75f);
    mover = std::make_unique<GravityMover>(this, &effect_center, 8e9f);
    const float a1 = randangle();
    const float a2 = randangle();
    // A unit direction with its height dropped, so its length is at most 1. It must be set before
    // the particles are placed, since their positions and velocities use it.
    drift = {std::sin(a1) * std::cos(a2), 0.0f, std::cos(a1)};
    // The swarm starts one drift behind the centre.
    fill_to(size_t(4 * LOD), [this] {
        const Vec3 at = effect_center + spawner->get_new_coords() - drift;
        Vec3 velocity = scaled_to(random_direction(), 0.75f);
        velocity.x += drift.x * randfloat();
        velocity.z += drift.z * randfloat();
        return add(at, velocity, 0.5f + 0.25f * randfloat(), 1.0f, 0.9f, 0.7f, 0.3f, TEXTURE_5);
    });
}

void HarvestingEffect::make_bag_of_gold()
{
    spawner = std::make_unique<HollowSphereSpawner>(0.3f);
    mover = std::make_unique<GravityMover>(this, &effect_center, 2e10f);
    for (int i = 0; i < 60 * LOD; ++i) {
        const Vec3 c = spawner->get_new_coords();
        const float r = 0.7f + 0.3f * randfloat(), g = 0.5f + 0.3f * randfloat(), b = 0.3f + 0.3f * randfloat();
        // State 1 marks a spark without burn; the big particle below keeps state 0 and burns.
        // Sparks start slowly outwards, at a tenth of their offset.
        if (!add(effect_center + c, c * 0.1f, 1.05f, 0.75f, r, g, b, TEXTURE_1, 1))
            break;
    }
    // The big golden particle is made whatever became of the sparks.
    add(effect_center, Vec3(), 8.0f, 1.0f, 0.8f, 0.7f, 0.3f, TEXTURE_3);
}

void HarvestingEffect::make_rare_stone()
{
    spawner = std::make_unique<HollowSphereSpawner>(0.3f);
    mover = std::make_unique<ParticleMover>(this);
    for (int i = 0; i < 60 * LOD; ++i) {
        const Vec3 c = spawner->get_new_coords();
        const float r = 0.7f + 0.3f * randfloat(), g = 0.5f + 0.3f * randfloat(), b = 0.3f + 0.3f * randfloat();
        // State 1 keeps idle from replacing a spark's size as it does a core's. An alpha of 0.05
        // starts close to the 0.01 where the spark ends.
        if (!add(effect_center + c, c * 0.1f, 0.75f, 0.05f, r, g, b, TEXTURE_1, 1))
            break;
    }
    // Both cores start at the same point, the second climbing very slowly; it is tried only if the
    // first was accepted.
    if (add(effect_center, Vec3(), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_6))
        add(effect_center, Vec3(0.0f, 0.01f, 0.0f), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_6);
}

void HarvestingEffect::make_tool_break()
{
    spawner = std::make_unique<FilledSphereSpawner>(0.05f);
    mover = std::make_unique<ParticleMover>(this);
    // Splinters flying sideways: the direction's horizontal part after the scaling.
    fill_to(size_t(32 * LOD), [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const Vec3 d = scaled_to(random_direction(), 1.0f);
        return add(at, Vec3(d.x, 0.0f, d.z), 1.25f, 1.0f, 0.5f, 0.5f, 0.5f, TEXTURE_1);
    });
}

bool HarvestingEffect::idle(uint64_t usec)
{
    // A recalled effect ends through its particles, which end at their next idle.
    if (particles.empty())
        return false;
    effect_center.x = pos->x;
    effect_center.z = pos->z;
    if (type != BEES) {
        effect_center.y += float(usec) * rise_per_usec;
        return true;
    }
    // The swarm's centre reaches the position after one second and flies on, jittering in height.
    const float T = float(get_time() - born) * 0.000001f;
    // Drawn anew at each idle and multiplied by T - 1 below, so the jitter widens with time: up to
    // 1.25 at T = 2 and 2.5 at T = 3.
    if (get_time() - born > 1000000)
        drift.y = 1.25f * randfloat();
    // At T = 0 this gives pos - drift, where the bees were placed; at T = 1 it gives pos itself.
    effect_center = *pos + drift * (T - 1.0f);
    return true;
}

HarvestingParticle::HarvestingParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                                       float size_, float alpha_, float red, float green, float blue,
                                       TextureEnum texture_, uint16_t LOD_, HarvestingType type_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, float(harvesting_size(size_, LOD_)), alpha_, red, green, blue,
                       texture_, LOD_, spark_flare),
      type(type_)
{
}

float HarvestingParticle::get_burn() const
{
    switch (type) {
    case HarvestingEffect::MOTHER_NATURE:
    case HarvestingEffect::QUEEN_OF_NATURE:
    case HarvestingEffect::RARE_STONE: return 1.0f;
    case HarvestingEffect::RADON_POUCH:
    case HarvestingEffect::BAG_OF_GOLD: return state == 0 ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

float HarvestingParticle::get_light_level()
{
    return get_burn() == 1.0f ? Particle::get_light_level() : 0.0f;
}

bool HarvestingParticle::idle(uint64_t usec)
{
    // Tested before the switch because some kinds would outlast the recall: a rare stone's core
    // needs about 14 s to fade out.
    if (effect->recall)
        return false;
    const uint64_t age = get_time() - born;
    const float ds = float(usec) * 0.000001f;
    switch (type) {
    case HarvestingEffect::RADON_POUCH:
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(2.0f * ds);
        return true;
    case HarvestingEffect::CAVERN_WALL:
        return pos.y >= -2.0f;   // rubble never fades; it falls out of sight
    case HarvestingEffect::MOTHER_NATURE: {
        if (alpha < 0.01f)
            return false;
        const float p = fade_draw(3.0f * ds);
        // Growing by the factor that dims alpha keeps size times alpha constant: a draw of 0.8
        // turns size 4 and alpha 0.2 into 5 and 0.16. From size 10 on, only the fade continues.
        if (size < 10.0f)
            size /= p;
        alpha *= p;
        return true;
    }
    case HarvestingEffect::QUEEN_OF_NATURE:
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(ds);
        return true;
    case HarvestingEffect::BEES:
        size = 0.5f * (1.0f + randfloat());   // the bees twinkle
        if (float(age) < 2500000.0f)
            return true;
        // A fresh draw at each idle thins the swarm out. At 4 s a bee needs a draw of at least 0.4
        // to stay, and past 6.25 s none can.
        return 2.5f + 3.75f * randfloat() >= float(age) * 0.000001f;
    case HarvestingEffect::BAG_OF_GOLD:
        if (age <= gold_steady_usec)
            return true;
        // Alpha halves every 1/6 s, so the big particle falls from 1.0 to 0.02 in about 0.94 s.
        alpha *= std::exp2(-6.0f * ds);
        return alpha >= 0.02f;
    case HarvestingEffect::RARE_STONE: {
        const double a = double(age);
        // Each channel swings between 0.4 and 1.0 with its own period, about 3.3, 6.1 and 4.9 s,
        // replacing the constructor's colours for cores and sparks alike.
        color[0] = float(0.7 + 0.3 * std::sin(a / 530000.0));
        color[1] = float(0.7 + 0.3 * std::sin(a / 970000.0 + 1.3));
        color[2] = float(0.7 + 0.3 * std::sin(a / 780000.0 + 1.9));
        if (age <= stone_growth_usec) {
            // A core's size follows its age, reaching about 15.6 at 0.7 s whatever size the
            // constructor gave it.
            if (state == 0)
                size = float(a / 45000.0);
            return true;
        }
        const float p = std::exp2(-0.5f * ds);
        size *= p;
        alpha *= p;
        return alpha >= 0.01f;
    }
    case HarvestingEffect::TOOL_BREAK: {
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(2.0f * ds);
        const float T = float(age) * 0.000001f;
        // The fall speed is set from the age, not accumulated: 0.25 at 1 s. The sideways speed
        // shrinks at each idle by a factor that drops with age, 0.5 at 1 s.
        velocity.y = -0.25f * T;
        velocity.x *= 1.0f / (1.0f + T);
        velocity.z *= 1.0f / (1.0f + T);
        return true;
    }
    default:
        return true;
    }
}

} // namespace ec
