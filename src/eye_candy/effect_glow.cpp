/*
 * Draws the glows for spells and level-ups, one recipe per GlowType. The constructor makes the
 * opening particles; GlowEffect::idle then moves effect_center after the caller's position, stores
 * the movement in shift, and for sparkles and summoning adds more particles during the first four
 * seconds. Each GlowParticle fades by its kind's rule and adds shift to its own position, which
 * carries the whole glow along. The effect ends by running out of particles, so a kind that makes
 * none is over at its first idle.
 */
#include "eye_candy/effect_glow.h"

#include <cmath>

namespace ec {

namespace {

using GlowType = GlowEffect::GlowType;

constexpr uint64_t growing_usec = 4000000;      // the summoning and sparkle kinds add particles this long
constexpr uint64_t steady_usec = 950000;        // the level-up particles that keep their alpha this long
// This amounts to 0.4 units a second.
constexpr float oa_rise_per_usec = 0.0000004f;
// The overall glow's particles are drawn back inside 1.25 of the axis, with a little slack either way.
constexpr float oa_outside_squared = 1.5625001f;
constexpr float oa_inside_squared = 1.5624999f;

// Several glow kinds share these: the spell glows' halo, the attack glow's two groups.
const Vec3 spell_radii(2.0f, 1.0f, 0.1f);

// A random direction with its components scaled apart: (kx sin a1 cos a2, ky sin a1 sin a2 + y0, kz cos a1).
Vec3 spread_direction(float kx, float ky, float y0, float kz)
{
    const float a1 = randangle();
    const float a2 = randangle();
    return {kx * std::sin(a1) * std::cos(a2), ky * std::sin(a1) * std::sin(a2) + y0, kz * std::cos(a1)};
}

struct sparkle_colour {
    GlowType left, right;
    float r, g, b;
};

// The table decides both the colour and what counts as a sparkle: is_sparkle searches it, so a new
// row changes the constructor, GlowEffect::idle and GlowParticle::fade together.
constexpr sparkle_colour sparkle_colours[] = {
    {GlowEffect::LEVEL_UP_ALC_LEFT, GlowEffect::LEVEL_UP_ALC_RIGHT, 0.1f, 0.1f, 1.0f},
    {GlowEffect::LEVEL_UP_POT_LEFT, GlowEffect::LEVEL_UP_POT_RIGHT, 1.0f, 0.1f, 0.1f},
    {GlowEffect::LEVEL_UP_MAN_LEFT, GlowEffect::LEVEL_UP_MAN_RIGHT, 0.1f, 1.0f, 0.1f},
    {GlowEffect::LEVEL_UP_CRA_LEFT, GlowEffect::LEVEL_UP_CRA_RIGHT, 1.0f, 1.0f, 0.1f},
    {GlowEffect::LEVEL_UP_ENG_LEFT, GlowEffect::LEVEL_UP_ENG_RIGHT, 0.75f, 0.75f, 1.0f},
    {GlowEffect::LEVEL_UP_TAI_LEFT, GlowEffect::LEVEL_UP_TAI_RIGHT, 0.75f, 0.5f, 0.5f},
};

double glow_size(float size, uint16_t LOD)
{
    // Lower levels make fewer particles, so each is larger: size 1 comes out between 0.5 and 1.5
    // at level 10, and between 1.5 and 4.5 at level 0.
    return double(size) * 15.0 * (0.5 + double(randfloat())) / (double(LOD) + 5.0);
}

// Makes up to `count` particles, ending at the first one make_one could not hand over.
template <typename MakeOne> void make_group(int count, MakeOne make_one)
{
    // The group counts are multiples of LOD, so at level 0 the loop does not run and the group
    // stays empty.
    for (int i = 0; i < count; ++i)
        if (!make_one())
            return;
}

} // namespace

bool GlowEffect::is_sparkle(GlowType type)
{
    for (const sparkle_colour &s : sparkle_colours)
        if (type == s.left || type == s.right)
            return true;
    return false;
}

GlowEffect::GlowEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, GlowType type_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), effect_center(*pos_), type(type_)
{
    desired_LOD = LOD_;
    // The recipes below multiply their counts by LOD, so it has to be set before the switch.
    LOD = base_->LOD;
    switch (type) {
    case REMOTE_HEAL:
    case HARM:
    case POISON: make_spell_glow(); break;
    case LEVEL_UP_DEFAULT: make_level_up_default(); break;
    case LEVEL_UP_OA: make_level_up_oa(); break;
    case LEVEL_UP_ATT: make_level_up_att(); break;
    case LEVEL_UP_DEF: make_level_up_def(); break;
    case LEVEL_UP_HAR: make_level_up_har(); break;
    case LEVEL_UP_MAG: make_level_up_mag(); break;
    case LEVEL_UP_SUM:
        mover = std::make_unique<ParticleMover>(this);
        // This single particle keeps the effect alive until its first idle, which returns false on
        // an empty particle list before it reaches make_summoning_rings.
        add(mover.get(), effect_center, Vec3(), 1.0f, 1.0f, 0.7f, 0.3f, 0.7f, TEXTURE_0);
        break;
    case LEVEL_UP_RAN: make_ranging_figure(); break;
    default:
        if (is_sparkle(type)) {
            for (const sparkle_colour &s : sparkle_colours)
                if (type == s.left || type == s.right) {
                    // make_sparkles reads base_color and the spawner, so both are set before it is
                    // called.
                    base_color[0] = s.r;
                    base_color[1] = s.g;
                    base_color[2] = s.b;
                }
            spawner = std::make_unique<FilledSphereSpawner>(0.1f);
            mover = std::make_unique<ParticleMover>(this);
            make_sparkles();
        }
        break;   // a kind past the table makes nothing
    }
}

bool GlowEffect::add(ParticleMover *m, const Vec3 &at, const Vec3 &velocity, float size, float alpha, float red,
                     float green, float blue, TextureEnum texture)
{
    return base->add_particle<GlowParticle>(this, m, at, velocity, size, alpha, red, green, blue, texture, LOD, type);
}

void GlowEffect::make_spell_glow()
{
    spawner = std::make_unique<FilledEllipsoidSpawner>(spell_radii);
    mover = std::make_unique<ParticleMover>(this);
    make_group(64 * LOD, [this] {
        const Vec3 c = spawner->get_new_coords();
        const Vec3 at = effect_center + c;
        // The velocity is a twelfth of the offset from the centre, so outer particles leave faster
        // and the halo spreads in proportion.
        const Vec3 velocity = c * 0.083333336f;
        // The size and colours given here are starting values: for these three kinds
        // GlowParticle::fade sets both anew at each idle, for the core particles as well.
        if (type == REMOTE_HEAL)
            return add(mover.get(), at, velocity, 0.65f, 0.05f, 0.4f + 0.3f * randfloat(), 0.7f, 0.2f, TEXTURE_3);
        if (type == HARM)
            return add(mover.get(), at, velocity, 0.95f, 0.05f, 1.0f, 0.4f + 0.3f * randfloat(), 0.2f, TEXTURE_1);
        const float r = 0.3f * randfloat();
        const float g = 0.5f + 0.3f * randfloat();
        const float b = 0.5f * randfloat();
        return add(mover.get(), at, velocity, 1.95f, 0.05f, r, g, b, TEXTURE_2);
    });
    // The white core is made whatever became of the halo.
    if (add(mover.get(), effect_center, Vec3(), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_0))
        add(mover.get(), effect_center, Vec3(0.0f, 0.01f, 0.0f), 7.5f, 1.0f, 1.0f, 1.0f, 1.0f, TEXTURE_0);
}

void GlowEffect::make_level_up_default()
{
    spawner = std::make_unique<FilledSphereSpawner>(0.9f);
    // The mover receives the address of effect_center, the member that idle keeps moving, so the
    // member must stay at that address for as long as the mover is used.
    mover = std::make_unique<GravityMover>(this, &effect_center, 9000.0f);
    make_group(64 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const Vec3 velocity = scaled_to(random_direction(), 0.9f);
        const float r = randfloat(), g = randfloat(), b = randfloat();
        return add(mover.get(), at, velocity, 1.25f, 0.5f * (1.0f + randfloat()), r, g, b, TEXTURE_0);
    });
}

void GlowEffect::make_level_up_oa()
{
    spawner = std::make_unique<FilledSphereSpawner>(0.75f);
    mover = std::make_unique<GravityMover>(this, &effect_center, 4e9f);
    // Each group has a mover of its own, though both are built with the same centre and strength.
    mover2 = std::make_unique<GravityMover>(this, &effect_center, 4e9f);
    make_group(32 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const Vec3 velocity = scaled_to(random_direction(), 0.75f);
        const float g = 0.8960784313725491f + 0.1f * randfloat();
        const float alpha = 0.7f + 0.3f * randfloat();
        const float size = 3.0f + 0.75f * randfloat();
        return add(mover.get(), at, velocity, size, alpha, 0.99607843f, g, 0.0f, TEXTURE_2);
    });
    make_group(32 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const Vec3 velocity = scaled_to(random_direction(), 0.9f);
        const float r = 0.7960784313725491f + 0.2f * randfloat();
        const float g = randfloat();
        const float b = 0.33f * randfloat();
        return add(mover2.get(), at, velocity, 2.75f, 0.7f + 0.3f * randfloat(), r, g, b, TEXTURE_5);
    });
}

void GlowEffect::make_level_up_att()
{
    spawner = std::make_unique<FilledEllipsoidSpawner>(spell_radii);
    spawner2 = std::make_unique<HollowDiscSpawner>(0.65f);
    mover = std::make_unique<SpiralMover>(this, &effect_center, 5.0f, 80.0f);
    mover2 = std::make_unique<SpiralMover>(this, &effect_center, 15.0f, 14.0f);
    make_group(32 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        // The vertical part runs from -1.6 to 0.2, so most of these particles start downwards.
        return add(mover.get(), at, spread_direction(0.36f, 0.9f, -0.7f, 0.36f), 8.0f, 0.5f, 1.0f, 0.0f, 0.0f,
                   TEXTURE_3);
    });
    make_group(32 * LOD, [this] {
        const Vec3 at = effect_center + spawner2->get_new_coords();
        return add(mover2.get(), at, spread_direction(0.36f, 0.9f, -0.7f, 0.36f), 2.0f, 1.0f, 1.0f, 0.2f, 0.2f,
                   TEXTURE_3);
    });
}

void GlowEffect::make_level_up_def()
{
    spawner = std::make_unique<HollowSphereSpawner>(1.25f);
    mover = std::make_unique<GravityMover>(this, &effect_center, 3e10f);
    // This is the densest of the recipes, with 1920 particles at level 10.
    make_group(192 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        return add(mover.get(), at, scaled_to(random_direction(), 0.1f), 2.0f, 0.5f, 0.0f, 0.0f, 1.0f, TEXTURE_3);
    });
}

void GlowEffect::make_level_up_har()
{
    spawner = std::make_unique<HollowDiscSpawner>(0.5f);
    spawner2 = std::make_unique<HollowDiscSpawner>(0.3f);
    spawner3 = std::make_unique<HollowDiscSpawner>(0.1f);
    mover = std::make_unique<ParticleMover>(this);
    mover2 = std::make_unique<ParticleMover>(this);
    mover3 = std::make_unique<ParticleMover>(this);
    struct ring {
        ParticleSpawner *spawner;
        ParticleMover *mover;
        float fall;
        float alpha;
        float size0;
        TextureEnum texture;
    };
    // The rings shrink from radius 0.5 to 0.1 while their particles become larger, more opaque and
    // slower to fall.
    const ring rings[] = {{spawner.get(), mover.get(), 0.25f, 0.8f, 1.0f, TEXTURE_3},
                          {spawner2.get(), mover2.get(), 0.125f, 0.9f, 2.0f, TEXTURE_1},
                          {spawner3.get(), mover3.get(), 0.0625f, 1.0f, 3.0f, TEXTURE_5}};
    for (const ring &r : rings)
        make_group(64 * LOD, [this, &r] {
            const Vec3 c = r.spawner->get_new_coords();
            // Mostly close to the ring's plane, rarely up to 8 higher.
            const float lift = 8.0f * randfloat() * randfloat() * randfloat();
            // Only a downward speed is given, between zero and the ring's own limit.
            const Vec3 velocity(0.0f, -r.fall * randfloat(), 0.0f);
            const float red = randfloat(), green = randfloat(), blue = randfloat();
            return add(r.mover, effect_center + c + Vec3(0.0f, lift, 0.0f), velocity, r.size0 + randfloat(), r.alpha,
                       red, green, blue, r.texture);
        });
}

void GlowEffect::make_level_up_mag()
{
    spawner = std::make_unique<HollowSphereSpawner>(0.05f);
    mover = std::make_unique<ParticleMover>(this);
    struct group {
        int per_level;
        float spread;
        TextureEnum texture;
    };
    // Together 80 particles per level. The smaller the group, the wider its sizes vary: up to
    // 1.125 before scaling in the first and up to 2 in the last.
    const group groups[] = {{32, 0.125f, TEXTURE_6}, {24, 0.25f, TEXTURE_2}, {16, 0.5f, TEXTURE_5}, {8, 1.0f, TEXTURE_1}};
    for (const group &g : groups)
        make_group(g.per_level * LOD, [this, &g] {
            const Vec3 at = effect_center + spawner->get_new_coords();
            // Out of the centre and always upwards, never faster than 7.5.
            Vec3 velocity = scaled_to(effect_center - at, 5.0f) + random_direction() * 5.0f;
            // Two parts of length 5 can add up to 10; 56.25 is 7.5 squared, which saves a square
            // root in the test.
            if (velocity.magnitude_squared() > 56.25f)
                velocity = scaled_to(velocity, 7.5f);
            // Flipping the sign turns falling particles upwards without changing their speed, so
            // the cap above still holds.
            velocity.y = std::fabs(velocity.y);
            const float r = randfloat(), gr = randfloat(), b = randfloat();
            return add(mover.get(), at, velocity, 1.0f + g.spread * randfloat(), 1.0f, r, gr, b, g.texture);
        });
}

void GlowEffect::make_sparkles()
{
    // Runs once from the constructor and again at each idle during the growing time, so the number
    // made depends on how often idle is called.
    make_group(4 * LOD, [this] {
        const Vec3 at = effect_center + spawner->get_new_coords();
        const float a1 = randangle();
        const float a2 = randangle();
        // The vertical part is never negative, so sparkles start level or rising while they spread
        // sideways at up to 2.
        const Vec3 velocity(2.0f * std::sin(a1) * std::cos(a2), 0.5f * randfloat(), 2.0f * std::cos(a1));
        const float r = base_color[0] * (0.75f + 0.25f * randfloat());
        const float g = base_color[1] * (0.75f + 0.25f * randfloat());
        const float b = base_color[2] * (0.75f + 0.25f * randfloat());
        return add(mover.get(), at, velocity, 0.1f + 0.5f * randfloat(), 0.8f, r, g, b, TEXTURE_3);
    });
}

// A fixed figure of 87 particles in five strokes at the centre's height, whatever the level; a refused
// particle does not end its stroke.
void GlowEffect::make_ranging_figure()
{
    mover = std::make_unique<SpiralMover>(this, &effect_center, 1.0f, 1.0f);
    const float cx = effect_center.x, cz = effect_center.z;
    const auto put = [this](float x, float z) {
        add(mover.get(), Vec3(x, effect_center.y, z), Vec3(), 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, TEXTURE_6);
    };
    // The first stroke runs from (0.55, -0.45) relative to the centre towards lower x and higher
    // z; dividing by 26 makes it stop one step short of its far end.
    for (int t = 0; t < 26; ++t)
        put(cx - 0.7f + 1.25f - float(t) * (1.25f / 26.0f), cz - 0.5f + 0.05f + float(t) * (0.6f / 26.0f));
    for (int t = 0; t < 22; ++t)
        put(cx - 0.7f + 0.45f + float(t) * (0.5f / 22.0f), cz - 0.5f + float(t) * (1.05f / 22.0f));
    for (int t = 0; t < 5; ++t)
        put(cx - 0.7f + 1.05f - 0.02f * float(t), cz - 0.5f + 0.85f + 0.05f * float(t));
    for (int t = 0; t < 5; ++t)
        put(cx - 0.7f + 0.75f + 0.05f * float(t), cz - 0.5f + 0.95f + 0.02f * float(t));
    for (int t = 0; t < 34; ++t) {
        // The factor turns degrees into radians. The last stroke is an arc of radius 1 from 10
        // degrees to about 118, in 34 points.
        const double theta = (10.0 + 3.28125 * t) * 0.017444444444444446;
        put(cx - 0.35f + float(std::cos(theta)), cz - 0.75f + float(std::sin(theta)));
    }
}

// One ring of four per 12.5 ms of age on a widening, turning spiral. The step is taken back from the age in
// unsigned arithmetic, so a step longer than the age makes no ring.
void GlowEffect::make_summoning_rings(uint64_t age, uint64_t usec)
{
    const float tn = float(double(age) * 0.000001);
    const float tp = float(double(age - usec) * 0.000001);
    // The radius grows from 0.25 at birth to 1.25 after four seconds and is worked out once per
    // call, so rings made in the same step share it.
    const float R = (1.0f + tn) * 0.25f;
    // A step of 50 ms makes about four rings, or 16 particles. As the loop starts at the previous
    // age, even a step shorter than 12.5 ms makes one.
    for (float t = tp; t < tn; t = float(double(t) + 0.0125)) {
        for (int k = 0; k < 4; ++k) {
            // The four particles stand a quarter turn apart, and the whole ring turns by half a
            // turn for each second of age.
            const float angle = (0.5f * float(k) + t) * PI;
            const Vec3 at = effect_center + Vec3(R * std::cos(angle), 0.0f, R * std::sin(angle));
            const Vec3 velocity(0.0f, -0.75f * randfloat(), 0.0f);
            // A refusal leaves only the current ring; the outer loop goes on to the next.
            if (!add(mover.get(), at, velocity, 0.1f + 0.5f * randfloat(), 1.0f, 0.7f, 0.3f, 0.7f, TEXTURE_0))
                break;
        }
    }
}

bool GlowEffect::idle(uint64_t usec)
{
    // Checked before the recall, so a recalled glow also ends here once its particles are gone.
    if (particles.empty())
        return false;
    if (recall)
        return true;   // nothing moves or spawns; the particles end at their next idle
    const Vec3 old = effect_center;
    effect_center.x = pos->x;
    effect_center.z = pos->z;
    // The height follows one of three rules: the overall glow climbs by itself, 0.008 in a step of
    // 20 ms; the harvesting and sparkle kinds keep the height they were built at; the others
    // follow the caller's position.
    if (type == LEVEL_UP_OA)
        effect_center.y = old.y + float(usec) * oa_rise_per_usec;
    else if (type != LEVEL_UP_HAR && !is_sparkle(type))
        effect_center.y = pos->y;
    const uint64_t age = get_time() - born;
    if (is_sparkle(type) && age < growing_usec && LOD != 0)
        make_sparkles();
    if (type == LEVEL_UP_SUM && float(age) < float(growing_usec))
        make_summoning_rings(age, usec);
    // Taken against the centre saved before the move, so it includes the overall glow's climb as
    // well as the caller's movement.
    shift = effect_center - old;
    return true;
}

GlowParticle::GlowParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_, float size_,
                           float alpha_, float red, float green, float blue, TextureEnum texture_, uint16_t LOD_,
                           GlowType type_)
    : TexturedParticle(effect_, mover_, pos_, velocity_, float(glow_size(size_, LOD_)), alpha_, red, green, blue,
                       texture_, LOD_, spark_flare),
      type(type_)
{
}

// The kind's own step; false ends the particle.
bool GlowParticle::fade(uint64_t usec)
{
    // Kinds with a case return from inside the switch. The sparkles are recognised by the table
    // and so are handled after it, and what remains falls to the plain fade at the end.
    const uint64_t age = get_time() - born;
    const double a = double(age);
    const float ds = float(usec) * 0.000001f;
    switch (type) {
    case GlowEffect::REMOTE_HEAL:
    case GlowEffect::HARM:
    case GlowEffect::POISON: {
        // Both waves follow the particle's age. Blue swings between 0.05 and 0.35, while the
        // poison kind ignores the waves and draws new colours at each idle, which makes it
        // flicker.
        const float wave = 0.15f * float(std::sin(a / 530000.0));
        const float blue = 0.2f + 0.15f * float(std::sin(a / 780000.0 + 1.9));
        if (type == GlowEffect::REMOTE_HEAL) {
            color[0] = 0.4f + randfloat() * wave;
            color[1] = 0.7f;
            color[2] = blue;
        } else if (type == GlowEffect::HARM) {
            color[0] = 1.0f;
            color[1] = 0.4f + randfloat() * wave;
            color[2] = blue;
        } else {
            color[0] = 0.3f * randfloat();
            color[1] = 0.5f + 0.3f * randfloat();
            color[2] = 0.5f * randfloat();
        }
        // Alpha halves every two seconds, so a halo particle starting at 0.05 passes 0.01 after
        // about 4.6 seconds and a core particle starting at 1 after about 13.3.
        alpha *= std::exp2(-0.5f * ds);
        const float T = float(a * 0.000001);
        // The size starts from zero, peaks at about 7.85 after two thirds of a second and then
        // shrinks, whatever size the particle was made with.
        size = 32.0f * T * std::exp(-1.5f * T);
        return alpha >= 0.01f;
    }
    case GlowEffect::LEVEL_UP_DEFAULT:
        // The speed is one minus the age in seconds squared: 1 at birth, 0 after one second and -3
        // after two.
        pos.y += float(1.0 - a * a * 1e-12) * ds;   // rising ever slower, then falling
        [[fallthrough]];
    case GlowEffect::LEVEL_UP_OA:
    case GlowEffect::LEVEL_UP_ATT:
    case GlowEffect::LEVEL_UP_DEF:
        if (age < steady_usec)
            return true;
        // Tested before the fade, so a particle that drops below the limit in this step lasts
        // until its next idle.
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(ds);
        return true;
    case GlowEffect::LEVEL_UP_HAR:
        if (alpha < 0.01f)
            return false;
        alpha *= fade_draw(ds);
        // In a step of 20 ms the first term is 0.0064, while the random one averages 0.0625 at
        // each idle and so dominates.
        velocity.y -= float(double(usec) * double(usec) * 1.6e-11) + 0.125f * randfloat();
        return true;
    case GlowEffect::LEVEL_UP_MAG: {
        // The smaller factor passes two thirds of the elapsed seconds, for a slower fade than the
        // kinds above.
        alpha *= fade_draw(float(usec) * 0.00000066666666f);
        if (alpha < 0.01f)
            return false;
        // Pulls the particle back to the caller's current position, adding 20 units of speed per
        // second, under the same cap of 7.5 as at creation.
        velocity += scaled_to(*effect->pos - pos, 20.0f * ds);
        if (velocity.magnitude_squared() > 56.25f)
            velocity = scaled_to(velocity, 7.5f);
        return true;
    }
    default:
        break;
    }
    if (GlowEffect::is_sparkle(type)) {
        velocity.x *= 0.025f * ds;
        velocity.z *= 0.025f * ds;
        velocity.y += ds;
        // Takes away a loss instead of multiplying: a draw of 0.99 brings 0.8 to 0.79 and 0.05 to
        // 0.04, so faint sparkles go out sooner than under a product.
        alpha = alpha - 1.0f + fade_draw(0.75f * ds);
        return alpha >= 0.01f;
    }
    // Summoning, ranging and any later kind.
    alpha *= fade_draw(ds);
    return alpha >= 0.01f;
}

// The overall glow's turn about the upright axis through `axis`, half a turn a second, kept within 1.25.
void GlowParticle::turn_about(const Vec3 &axis, uint64_t usec)
{
    const float theta = float(usec) * 0.000001f * PI;
    const float dx = pos.x - axis.x;
    const float dz = pos.z - axis.z;
    // The new offset is twice the old one minus the old one turned by theta. This turns the
    // particle but also widens its circle, by about 0.4% in a step of 20 ms, which is why the pull
    // inwards below is needed.
    pos.x += dx - (dx * std::cos(theta) + dz * std::sin(theta));
    pos.z += dz - (dz * std::cos(theta) - dx * std::sin(theta));
    // Uses the offset from before the turn, so a particle that crosses the limit in this step is
    // drawn back at its next idle.
    if (dx * dx + dz * dz <= oa_outside_squared)
        return;
    // Each pass moves the particle 0.025 towards the axis at an unchanged height. The bound limits
    // one call to 0.8 units, so a particle farther out needs several idles.
    for (int i = 0; i < 32; ++i) {
        const Vec3 e(pos.x - axis.x, 0.0f, pos.z - axis.z);
        if (e.magnitude_squared() < oa_inside_squared)
            return;
        pos -= scaled_to(e, 0.025f);
    }
}

bool GlowParticle::idle(uint64_t usec)
{
    // The cast relies on GlowEffect::add being what creates these particles.
    auto *glow = static_cast<GlowEffect *>(effect);
    if (glow->recall)
        return false;
    if (!fade(usec))
        return false;
    // Added after the fade, so a particle that has just ended is not moved.
    pos += glow->shift;
    // The turn comes after the shift, when the particle has already caught up with the axis. Only
    // x and z of the caller's position matter here, so the climb of the glow does not disturb it.
    if (type == GlowEffect::LEVEL_UP_OA)
        turn_about(*glow->pos, usec);
    return true;
}

} // namespace ec
