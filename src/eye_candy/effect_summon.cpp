/*
 * Builds a summoning cloud from two particle sets that share one effect. The constructor fills the
 * inner and outer spawners from the kind's tables, derives sizes and strengths through the level
 * request, and then makes the whole inner set at once. Each later step spawns outer particles
 * against a time budget while the effect is younger than a second, and lifts the centre that pulls
 * the inner set. Particles fade and end on their own, and the effect lives exactly as long as it
 * still has some.
 */
#include "eye_candy/effect_summon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ec {

namespace {

// What sets one creature kind apart: colour, inner texture, the size constant K (the size scale is
// K / (LOD + 3)), the outer divisor M and the gravity mass per unit of K.
struct summon_kind {
    float r, g, b;
    TextureEnum inner_texture;
    double K;
    int M;
    float gravity_factor;
};

// Indexed by the enum's value, so the rows must stay in the order of SummonType; a row out of
// place gives a creature another one's look without any error. The swarm shapes are chosen
// separately, in outer_elements, and a new kind needs an entry in both.
constexpr summon_kind summon_kinds[SummonEffect::kind_count] = {
    {0.7f, 0.3f, 0.7f, TEXTURE_6, 113.1, 17, 5e7f},     // RABBIT
    {0.65f, 0.3f, 0.8f, TEXTURE_1, 117.0, 11, 5e7f},    // RAT
    {0.65f, 0.3f, 0.85f, TEXTURE_6, 124.8, 11, 5e7f},   // BEAVER
    {0.6f, 0.3f, 0.9f, TEXTURE_6, 124.8, 11, 5e7f},     // SKUNK
    {0.5f, 0.3f, 0.95f, TEXTURE_6, 124.8, 11, 5e7f},    // RACOON
    {0.4f, 0.3f, 0.95f, TEXTURE_6, 128.7, 13, 5e7f},    // DEER
    {0.3f, 0.3f, 1.0f, TEXTURE_1, 136.5, 9, 5e7f},      // GREEN_SNAKE
    {0.3f, 0.5f, 0.95f, TEXTURE_1, 140.4, 9, 5e7f},     // RED_SNAKE
    {0.3f, 0.65f, 0.85f, TEXTURE_1, 148.2, 9, 5e7f},    // BROWN_SNAKE
    {0.3f, 0.75f, 0.75f, TEXTURE_6, 152.1, 11, 5e7f},   // FOX
    {0.3f, 0.85f, 0.65f, TEXTURE_6, 159.9, 11, 5e7f},   // BOAR
    {0.3f, 0.95f, 0.5f, TEXTURE_1, 163.8, 9, 5e7f},     // WOLF
    {0.3f, 1.0f, 0.3f, TEXTURE_7, 171.6, 12, 4e7f},     // SPIDER
    {0.4f, 1.0f, 0.3f, TEXTURE_2, 202.8, 13, 5e7f},     // SKELETON
    {0.5f, 0.95f, 0.3f, TEXTURE_2, 210.6, 13, 5e7f},    // SMALL_GARGOYLE
    {0.6f, 0.9f, 0.3f, TEXTURE_2, 218.4, 13, 5e7f},     // MEDIUM_GARGOYLE
    {0.65f, 0.85f, 0.3f, TEXTURE_2, 226.2, 13, 5e7f},   // LARGE_GARGOYLE
    {0.75f, 0.8f, 0.3f, TEXTURE_0, 226.2, 13, 5e7f},    // PUMA
    {0.8f, 0.8f, 0.3f, TEXTURE_0, 230.1, 13, 5e7f},     // FEMALE_GOBLIN
    {0.8f, 0.75f, 0.3f, TEXTURE_0, 234.0, 13, 5e7f},    // POLAR_BEAR
    {0.85f, 0.75f, 0.3f, TEXTURE_0, 234.0, 13, 5e7f},   // BEAR
    {0.85f, 0.7f, 0.3f, TEXTURE_1, 237.9, 13, 5e7f},    // ARMED_MALE_GOBLIN
    {0.9f, 0.7f, 0.3f, TEXTURE_2, 234.0, 15, 5e7f},     // ARMED_SKELETON
    {0.9f, 0.65f, 0.3f, TEXTURE_1, 241.8, 14, 5e7f},    // FEMALE_ORC
    {0.9f, 0.6f, 0.3f, TEXTURE_1, 245.7, 15, 5e7f},     // MALE_ORC
    {0.9f, 0.6f, 0.3f, TEXTURE_1, 249.6, 15, 5e7f},     // ARMED_FEMALE_ORC
    {0.9f, 0.55f, 0.3f, TEXTURE_1, 253.5, 15, 5e7f},    // ARMED_MALE_ORC
    {0.95f, 0.5f, 0.3f, TEXTURE_0, 265.2, 15, 5e7f},    // TIGER
    {0.95f, 0.45f, 0.3f, TEXTURE_1, 257.4, 15, 5e7f},   // CYCLOPS
    {0.95f, 0.4f, 0.3f, TEXTURE_7, 206.7, 12, 5e7f},    // FLUFFY
    {1.0f, 0.35f, 0.3f, TEXTURE_1, 284.7, 16, 5e7f},    // GIANT_SNAKE
    {1.0f, 0.3f, 0.3f, TEXTURE_6, 284.7, 17, 5e7f},     // PHANTOM_WARRIOR
    {1.0f, 0.35f, 0.35f, TEXTURE_1, 292.5, 17, 5e7f},   // MOUNTAIN_CHIMERAN
    {1.0f, 0.4f, 0.4f, TEXTURE_1, 429.0, 24, 5e7f},     // YETI
    {1.0f, 0.45f, 0.45f, TEXTURE_6, 351.0, 25, 5e7f},   // ARCTIC_CHIMERAN
    {1.0f, 0.5f, 0.5f, TEXTURE_3, 304.2, 15, 5e7f},     // GIANT
};

// One element of an outer swarm, as the kinds list them; s is the element's own scale.
struct element {
    enum form_kind { linear, ring, sine, swirl } form;
    Vec3 a, b, c;   // linear: centre; ring: numerator and denominator offsets; sine: offset, frequency, amplitude
    float s;
};

element L(float x, float y, float z, float s)
{
    return {element::linear, {x, y, z}, {}, {}, s};
}

// Every ring of the swarms has the denominator offset (1, 1e6, 1).
element R(float x, float y, float z, float s)
{
    return {element::ring, {x, y, z}, {1.0f, 1e6f, 1.0f}, {}, s};
}

element S(const Vec3 &offset, const Vec3 &frequency, const Vec3 &amplitude, float s)
{
    return {element::sine, offset, frequency, amplitude, s};
}

element W(float s)
{
    return {element::swirl, {}, {}, {}, s};
}

void add_element(IFSParticleSpawner &spawner, const element &e)
{
    // The two factors handed to an element sum to 1, so a scale of 0.9 leaves 0.1 for the other. A
    // scale above 1 turns the second one negative: the giant's 2.5 gives -1.5.
    const float keep = 1.0f - e.s;
    switch (e.form) {
    case element::linear:
        spawner.ifs_elements.push_back(std::make_unique<IFSLinearElement>(e.a, e.s, keep));
        break;
    case element::ring:
        spawner.ifs_elements.push_back(std::make_unique<IFSRingElement>(e.a, e.b, e.s, keep));
        break;
    case element::sine:
        spawner.ifs_elements.push_back(std::make_unique<IFSSinusoidalElement>(e.a, e.b, e.c, e.s, keep));
        break;
    case element::swirl:
        spawner.ifs_elements.push_back(std::make_unique<IFS2DSwirlElement>(e.s, keep));
        break;
    }
}

// The three sine waves the snakes share after their own linear element, at their own phase offsets.
std::vector<element> snake(const element &first, const Vec3 &o1, const Vec3 &o2, const Vec3 &o3)
{
    return {first, S(o1, {0.3f, 0.0f, 0.54f}, {1.0f, 0.0f, 0.85f}, 0.5f),
            S(o2, {0.21f, 0.0f, 0.77f}, {0.89f, 0.0f, 0.91f}, 0.5f),
            S(o3, {0.81f, 0.0f, 0.71f}, {0.77f, 0.0f, 0.71f}, 0.5f)};
}

std::vector<element> skeleton()
{
    return {L(0.6f, 0, -1, 0.5f), L(-0.6f, 0, -1, 0.5f), L(-1, 0, 0.2f, 0.5f), L(1, 0, 0.2f, 0.5f), L(0, 0, 1, 0.5f)};
}

// The three gargoyle sizes share the skeleton's five points and differ only in the scale of the
// ring, which is entered twice as two separate elements.
std::vector<element> gargoyle(float ring_scale)
{
    std::vector<element> e = skeleton();
    e.push_back(R(1, 0, 1, ring_scale));
    e.push_back(R(1, 0, 1, ring_scale));
    return e;
}

// The seven points of the chimerans, at the given scale, then two rings.
std::vector<element> chimeran(float s)
{
    return {L(1, 0, 0.5f, s),     L(0.8f, 0, -1, s), L(0.3f, 0, -0.2f, s), L(0.1f, 0, 1, s),
            L(-0.3f, 0, 0.3f, s), L(-0.5f, 0, -1, s), L(-1, 0, 0.2f, s),   R(1, 0, 1, 0.5f),
            R(1, 0, 1, 0.5f)};
}

// Every list keeps its y values at 0, which is what makes the outer swarm flat. Each enumerator
// has a case of its own or shares one; kinds that share a list, such as DEER, SPIDER and FLUFFY,
// are told apart by their table rows. A type outside the enum falls through to the empty list.
std::vector<element> outer_elements(SummonEffect::SummonType type)
{
    using T = SummonEffect;
    switch (type) {
    case T::RABBIT:
    case T::YETI:
        return {L(0, 0, -1, 0.5f), L(-1.155f, 0, 1, 0.5f), L(1.155f, 0, 1, 0.5f)};
    case T::RAT:
        return {L(0.8f, 0, 1, 0.5f), L(0, 0, 0.5f, 0.9f), L(-0.2f, 0, -0.9f, 0.3f), L(-0.9f, 0, -0.3f, 0.5f)};
    case T::BEAVER:
        return {L(0, 0, 1, 0.8f), L(-0.6f, 0, -0.3f, 0.2f), L(0, 0, -1, 0.2f), L(0.6f, 0, -0.3f, 0.2f)};
    case T::SKUNK:
        return {L(0.3f, 0, 0.5f, 0.8f), L(-1, 0, -0.3f, 0.2f), L(0.5f, 0, -1, 0.2f), L(0.3f, 0, -0.3f, 0.2f)};
    case T::RACOON:
        return {L(0.3f, 0, 0.5f, 0.8f), L(-0.5f, 0, -0.3f, 0.2f), L(0.5f, 0, -1, 0.2f), L(1, 0, -1, 0.2f)};
    case T::DEER:
    case T::SPIDER:
    case T::FLUFFY:
        return {R(1, 0, 1, 0.3f), L(-1, 0, 0, 0.2f), L(0, 0, -1, 0.2f)};
    case T::GREEN_SNAKE:
        return snake(L(-1, 0, -1, 0.5f), {0.3f, 0, 0.8f}, {1.1f, 0, 2.2f}, {2.9f, 0, 2.2f});
    case T::RED_SNAKE:
        return snake(L(1, 0, -1, 0.5f), {3.3f, 0, 0.8f}, {3.1f, 0, 2.2f}, {3.9f, 0, 2.2f});
    case T::BROWN_SNAKE:
        return snake(L(1, 0, 1, 0.5f), {5.3f, 0, 3.8f}, {5.1f, 0, 5.2f}, {5.9f, 0, 5.2f});
    // Uses the same three wave offsets as RED_SNAKE; only the linear element differs.
    case T::GIANT_SNAKE:
        return snake(L(0.5f, 0, 1, 0.5f), {3.3f, 0, 0.8f}, {3.1f, 0, 2.2f}, {3.9f, 0, 2.2f});
    case T::FOX:
        return {L(0, 0, -1, 0.3f), L(-0.8f, 0, 0, 0.5f), L(1, 0, 0.7f, 0.3f), L(0.7f, 0, 0.5f, 0.3f), W(0.5f)};
    case T::BOAR:
        return {L(-1, 0, 0, 0.3f),       L(1, 0, 0, 0.3f), L(-0.7f, 0, 0.8f, 0.2f), L(0.7f, 0, 0.8f, 0.2f),
                L(-0.7f, 0, -0.8f, 0.3f), W(0.5f),         R(0, 0, 0, 0.5f)};
    case T::WOLF:
        return {L(0.8f, 0, -1, 0.3f), L(0.7f, 0, 0.3f, 0.7f), L(-0.3f, 0, 0.2f, 0.2f),
                L(0.8f, 0, -1, 0.6f), L(-1, 0, -0.7f, 0.5f),  W(0.05f)};
    case T::SKELETON:
        return skeleton();
    case T::SMALL_GARGOYLE:
        return gargoyle(0.2f);
    case T::MEDIUM_GARGOYLE:
        return gargoyle(0.35f);
    case T::LARGE_GARGOYLE:
        return gargoyle(0.5f);
    case T::PUMA:
        return {L(0.8f, 0, -1, 0.3f), L(0.7f, 0, 0.3f, 0.7f), L(-0.4f, 0, 0.6f, 0.7f), L(0.8f, 0, -1, 0.2f),
                L(-1, 0, -0.7f, 0.5f), W(0.05f),              W(0.3f)};
    case T::FEMALE_GOBLIN:
        return {L(0, 0, -1, 0.5f),     L(-1, 0, -0.7f, 0.7f), L(1, 0, -0.7f, 0.7f),  L(0, 0, -0.5f, 0.5f),
                L(0, 0, 0.3f, 0.5f),   L(-0.7f, 0, 1, 0.7f),  L(0.7f, 0, 1, 0.7f)};
    case T::POLAR_BEAR:
        return {L(1, 0, -1, 0.5f), L(-1, 0, -1, 0.5f),   L(-1, 0, 1, 0.5f),
                L(1, 0, 1, 0.5f),  L(0, 0, 0.5f, 0.5f), W(0.01f)};
    // The POLAR_BEAR list mirrored in z: the four corners map onto each other, so only the fifth
    // point really moves, from z 0.5 to -0.5.
    case T::BEAR:
        return {L(-1, 0, -1, 0.5f), L(1, 0, -1, 0.5f),     L(1, 0, 1, 0.5f),
                L(-1, 0, 1, 0.5f),  L(0, 0, -0.5f, 0.5f), W(0.01f)};
    case T::ARMED_MALE_GOBLIN:
        return {L(0, 0, 1, 0.5f),      L(-1, 0, 0.7f, 0.7f), L(1, 0, 0.7f, 0.7f),   L(0, 0, 0.5f, 0.5f),
                L(0, 0, -0.3f, 0.5f),  L(-0.7f, 0, -1, 0.7f), L(0.7f, 0, -1, 0.7f)};
    case T::ARMED_SKELETON:
        return {L(-1, 0, 0.6f, 0.5f), L(-1, 0, -0.6f, 0.5f), L(0.2f, 0, -1, 0.5f), L(0.2f, 0, 1, 0.5f),
                L(1, 0, 0, 0.5f)};
    case T::FEMALE_ORC:
        return {L(-1, 0, 0, 0.8f),    L(-0.7f, 0, -1, 0.5f), L(-0.7f, 0, 1, 0.5f), L(-0.5f, 0, 0, 0.8f),
                L(0.3f, 0, 0, 0.8f),  L(1, 0, -0.7f, 0.5f),  L(1, 0, 0.7f, 0.5f)};
    // FEMALE_ORC mirrored in z. Its points off the axis come in pairs at plus and minus z, so the
    // mirror holds the same points in another order. The two armed orcs are related in the same
    // way.
    case T::MALE_ORC:
        return {L(-1, 0, 0, 0.8f),    L(-0.7f, 0, 1, 0.5f), L(-0.7f, 0, -1, 0.5f), L(-0.5f, 0, 0, 0.8f),
                L(0.3f, 0, 0, 0.8f),  L(1, 0, 0.7f, 0.5f),  L(1, 0, -0.7f, 0.5f)};
    case T::ARMED_FEMALE_ORC:
        return {L(-1, 0, 0, 0.8f),   L(-1, 0, -1, 0.5f),   L(-1, 0, 1, 0.5f),  L(-0.5f, 0, 0, 0.8f),
                L(0.3f, 0, 0, 0.8f), L(1, 0, -0.7f, 0.5f), L(1, 0, 0.7f, 0.5f)};
    case T::ARMED_MALE_ORC:
        return {L(-1, 0, 0, 0.8f),   L(-1, 0, 1, 0.5f),   L(-1, 0, -1, 0.5f),  L(-0.5f, 0, 0, 0.8f),
                L(0.3f, 0, 0, 0.8f), L(1, 0, 0.7f, 0.5f), L(1, 0, -0.7f, 0.5f)};
    case T::TIGER:
        return {L(0.8f, 0, 1, 0.3f), L(0.9f, 0, -0.3f, 0.7f), L(-0.4f, 0, -0.6f, 0.7f), L(0.8f, 0, 1, 0.2f),
                L(-1, 0, 0.6f, 0.5f), W(0.05f),               W(0.3f)};
    case T::CYCLOPS:
        return {L(0, 0, -0.9f, 0.5f), L(-1, 0, -0.5f, 0.5f), L(1, 0, -0.5f, 0.5f), L(0, 0, -0.5f, 0.5f),
                L(0, 0, 0.1f, 0.5f),  L(-1, 0, 1, 0.5f),     L(1, 0, 1, 0.5f)};
    case T::PHANTOM_WARRIOR:
        return {L(-1, 0, -1, 0.3f), L(1, 0, -1, 0.3f), L(0.2f, 0, 1, 0.3f), L(-0.4f, 0, 1, 0.3f),
                L(0.5f, 0, 0, 0.9f)};
    case T::MOUNTAIN_CHIMERAN:
        return chimeran(0.3f);
    case T::ARCTIC_CHIMERAN:
        return chimeran(0.8f);
    case T::GIANT:
        return {W(0.5f), S({1.3f, 0, 2.3f}, {0.88f, 0, 0.93f}, {1, 0, 1}, 2.5f),
                R(0, 0, 1, 0.5f)};
    }
    return {};
}

bool known_kind(SummonEffect::SummonType type)
{
    // Both ends are tested because the enum value may have been cast from any integer, and the
    // result guards an array index.
    return int(type) >= 0 && int(type) < SummonEffect::kind_count;
}

// A kind outside the table keeps the first kind's look and gets no outer swarm.
const summon_kind &kind_of(SummonEffect::SummonType type)
{
    return summon_kinds[known_kind(type) ? int(type) : 0];
}

// Both summon particles start at (u + 0.2) times the size they are given.
float summon_size(float size)
{
    return (randfloat() + 0.2f) * size;
}

} // namespace

SummonEffect::SummonEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, SummonType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), type(type_)
{
    inner_spawner = std::make_unique<IFSParticleSpawner>();
    outer_spawner = std::make_unique<IFSParticleSpawner>();
    outer_mover = std::make_unique<SmokeMover>(this, 1.0f);
    gravity_center = *pos + Vec3(0.0f, 0.2f, 0.0f);
    // The mover is given the address of the member, not a copy of the point, so the effect must
    // stay where it is in memory for as long as the mover is used.
    inner_mover = std::make_unique<GravityMover>(this, &gravity_center);
    desired_LOD = LOD_;

    // One point above and three below, all at half scale, give every kind the same inner shape;
    // only colour, texture and size vary between kinds.
    for (const element &e : {L(0, 1, 0, 0.5f), L(1, -1, -1, 0.5f), L(-1.155f, -1, -1.155f, 0.5f), L(0, -1, 1, 0.5f)})
        add_element(*inner_spawner, e);
    const summon_kind &k = kind_of(type);
    outer_colour[0] = k.r;
    outer_colour[1] = k.g;
    outer_colour[2] = k.b;
    inner_texture = k.inner_texture;
    // The test is needed because kind_of falls back to the first row for an unknown type. Such an
    // effect has a colour and sizes, but its outer spawner stays without elements.
    if (known_kind(type))
        for (const element &e : outer_elements(type))
            add_element(*outer_spawner, e);

    outer_alpha = 1.0f;
    LOD = 100;   // so that the request below always applies
    // Must come after type, desired_LOD and inner_mover are set, since the request reads the first
    // two and writes the mover's mass. It must also precede the loop below, which uses the level,
    // size and opacity it works out.
    request_LOD(float(base->LOD));
    for (int i = 0; i < 3; ++i)
        inner_colour[i] = outer_colour[i];

    // Level 10 makes 50 inner particles. The loop counts the effect's own list, so it also relies
    // on a refused particle to break out; otherwise a full engine would keep it here forever.
    while (particles.size() < 5u * LOD) {
        const Vec3 p = inner_spawner->get_new_coords();
        // The cloud is squeezed to a fifth of its width in height and raised by 0.2, which centres
        // it on the starting gravity_center. For a rabbit at level 10 the factors are 0.2175
        // across and 0.0435 upwards.
        const Vec3 at = *pos + Vec3(0.025f * p.x * size_scale, 0.005f * p.y * size_scale + 0.2f,
                                    0.025f * p.z * size_scale);
        if (!base->add_particle<InnerSummonParticle>(this, inner_mover.get(), at, Vec3(), size_scale, inner_alpha,
                                                     inner_colour[0], inner_colour[1], inner_colour[2], inner_texture,
                                                     LOD))
            break;
    }
    spawn_accumulator = 0;
}

// Refreshes everything that depends on the level. Particles already made keep the size and opacity
// they were given, so after construction a change shows in the outer particles still to come.
// Requests less than one whole level from the current one are ignored.
void SummonEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    const double L3 = double(LOD) + 3.0;
    const summon_kind &k = kind_of(type);
    inner_alpha = float(1.6 / L3);
    // Lower levels have fewer but larger and more opaque particles. For a rabbit, level 10 gives
    // 113.1 / 13 = 8.7 with inner_alpha 0.123, and level 1 gives 113.1 / 4 = 28.3 with 0.4.
    size_scale = float(k.K / L3);
    // L3 cancels against the one inside size_scale, so the mass is gravity_factor * K at every
    // level: 5e7 * 113.1 = 5.655e9 for a rabbit. The pull therefore does not change with the
    // level.
    inner_mover->mass = float(double(k.gravity_factor) * L3 * double(size_scale));
    outer_size = size_scale / float(k.M);
    // L3 cancels here too, leaving K / (10 * M): the swarm covers the same ground at every level,
    // about 0.665 for a rabbit, while outer_size shrinks as the level rises.
    outer_spread = float(L3) * (outer_size * 0.1f);
    // A level of 0 is asked by no creator; it spawns as level 1 rather than dividing by zero.
    spawn_interval = 3000u / std::max<uint32_t>(LOD, 1u);
}

bool SummonEffect::idle(uint64_t usec)
{
    // The only way the effect ends. It rests on the constructor having made at least one particle;
    // if none was accepted, the effect is over at its first step.
    if (particles.empty())
        return false;
    // Stops the spawning but keeps the effect alive, because the particles see the recall
    // themselves and the test above then finds the list empty.
    if (recall)
        return true;
    if (get_time() - born < 1000000) {
        spawn_accumulator += int64_t(usec);
        // The signed balance may drop below zero and carries over, so no time is lost between
        // steps. At level 10 the interval is 300 microseconds: a 20 ms step spawns 67 particles
        // and leaves 20,000 - 20,100 = -100.
        while (spawn_accumulator > 0) {
            const Vec3 p = outer_spawner->get_new_coords();
            // Reads the caller's position afresh for each particle, so the swarm follows a moving
            // target; the gravity centre took its position once, at construction, and afterwards
            // only rises.
            const Vec3 at = *pos + Vec3(0.5f * p.x * outer_spread, 0.5f * p.y * outer_spread + 0.05f,
                                        0.5f * p.z * outer_spread);
            if (!base->add_particle<OuterSummonParticle>(this, outer_mover.get(), at, Vec3(0.0f, 0.05f, 0.0f),
                                                         outer_size, outer_alpha, outer_colour[0], outer_colour[1],
                                                         outer_colour[2], LOD)) {
                spawn_accumulator = 0;
                break;
            }
            spawn_accumulator -= int64_t(spawn_interval);
        }
    }
    gravity_center.y += float(usec) * 1e-7f;
    return true;
}

OuterSummonParticle::OuterSummonParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_,
                                         const Vec3 &velocity_, float size_, float alpha_, float r, float g, float b,
                                         uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, summon_size(size_)), LOD(LOD_)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    alpha = alpha_;
    flare_max = 1.6f;
    flare_exp = 0.2f;
    flare_frequency = 2.0f;
    // Smaller particles rise faster. This uses the size already drawn by the base constructor, not
    // size_: a size of 0.25 turns the given 0.05 into 0.2. The size must not be zero.
    velocity /= size;
}

bool OuterSummonParticle::idle(uint64_t usec)
{
    // The opacity is tested before it is lowered, so a particle that drops below 0.03 in this step
    // is kept until the next one.
    if (effect->recall || alpha < 0.03f)
        return false;
    // Halves the opacity every 100 ms. Starting from 1, it takes about half a second to reach
    // 0.03, so the swarm outlasts its one second of spawning by about that much.
    alpha *= std::exp2(-float(usec) * 1e-5f);
    return true;
}

unsigned OuterSummonParticle::get_texture()
{
    return base->get_texture(TEXTURE_1);
}

InnerSummonParticle::InnerSummonParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_,
                                         const Vec3 &velocity_, float size_, float alpha_, float r, float g, float b,
                                         TextureEnum texture_, uint16_t LOD_)
    : Particle(effect_, mover_, pos_, velocity_, summon_size(size_)), texture(texture_), LOD(LOD_)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    alpha = alpha_;
    flare_max = 4.0f;
    flare_exp = 0.2f;
    flare_frequency = 2.0f;
    state = 0;
    velocity /= size;
}

bool InnerSummonParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    // Holds full opacity for 1.2 seconds from birth. The step that notices the time is up only
    // changes the state, and fading starts with the following step.
    if (state == 0) {
        if (get_time() - born > 1200000)
            state = 1;
        return true;
    }
    if (state == 1) {
        // Halves the opacity every half second. At level 10 it starts from 0.123 and falls below
        // 0.015 after about 1.5 seconds, so an inner particle lives about 2.7 seconds; at lower
        // levels it starts more opaque and lasts longer.
        alpha *= std::exp2(-float(usec) * 2e-6f);
        return alpha >= 0.015f;
    }
    return true;
}

unsigned InnerSummonParticle::get_texture()
{
    return base->get_texture(texture);
}

} // namespace ec
