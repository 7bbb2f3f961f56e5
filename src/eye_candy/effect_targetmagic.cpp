/*
 * Drives a travelling spell from release to impact. Construction builds the spawners and movers
 * first and then the particles, which borrow them by raw pointer. On later steps the spell moves
 * its gravity centres while its particles hover, then steer themselves to the target; an arriving
 * particle creates an impact effect and raises the spell's child_count. The impact reuses the
 * spell's spawner, mover and column list, so the spell must outlive it: child_count keeps the
 * spell running until the impact has lowered it again. Times and ages are in microseconds,
 * converted to seconds where a rate needs it.
 */
#include "eye_candy/effect_targetmagic.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {

using Kind = TargetMagicEffect::TargetMagicType;

constexpr float widest_column = 0.377628f;
// The flight's time left to reach the aim is held at least this far from zero (seconds), so the speed stays
// finite when a particle's age passes 1.0 s.
constexpr double least_time_left = 0.02;
// Compared both with the spell's age, for the gravity centres, and with a particle's own age. The
// later bursts of a remote heal therefore still hover when the centres have already set off.
constexpr uint64_t hover_time = 500000;
// A particle that has not been seen to pass its aim is treated as arrived beyond this age, so no
// flight goes on without end.
constexpr uint64_t latest_arrival = 1200000;

float u()
{
    return randfloat();
}

// A gravity mover of the spell pulling towards the given point.
std::unique_ptr<ParticleMover> gravity(Effect *e, Vec3 *centre, float mass)
{
    return std::make_unique<GravityMover>(e, centre, mass);
}

// Four corners, one at height reach and three at -reach, each with a pair of factors that add up
// to 1: s = 0.625 goes with 0.375.
std::unique_ptr<ParticleSpawner> sierpinski(float reach, float s)
{
    auto spawner = std::make_unique<SierpinskiIFSParticleSpawner>();
    const float spread = 1.155f * reach;
    for (const Vec3 &c : {Vec3(0, reach, 0), Vec3(reach, -reach, -reach), Vec3(-spread, -reach, -spread),
                          Vec3(0, -reach, reach)})
        spawner->ifs_elements.push_back(std::make_unique<IFSLinearElement>(c, s, 1.0f - s));
    return spawner;
}

// One column of a teleport, at fraction f of the 2 L columns of its bundle.
std::unique_ptr<Shape> teleport_column(EyeCandy *base, const Vec3 &foot, float f, uint16_t L)
{
    // Thin columns are taller and a little stronger. With L = 10, f = 0.05 gives alpha 0.1475 / 7
    // = 0.021, height 200 and a last argument of 6; f = 1 gives alpha 0.014, height 10 and 30. f
    // must be above zero because the height divides by it.
    const float alpha = ((1.0f - f) * 0.05f + 0.1f) / (float(L) * 0.5f + 2.0f);
    return std::make_unique<CaplessCylinder>(base, foot, foot + Vec3(0.0f, 10.0f / f, 0.0f), Vec3(1.0f, 1.0f, 1.0f),
                                             alpha, widest_column * f, int((f + 0.2f) * 25.0f));
}

} // namespace

TargetMagicEffect::TargetMagicEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Vec3 *target, TargetMagicType type_,
                                     std::vector<Obstruction *> *obstructions_, uint16_t LOD_)
    : Effect(base_, dead_, pos_), type(type_)
{
    initialize({target}, type_, obstructions_, LOD_);
}

TargetMagicEffect::TargetMagicEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, const std::vector<Vec3 *> &targets_,
                                     TargetMagicType type_, std::vector<Obstruction *> *obstructions_,
                                     uint16_t LOD_)
    : Effect(base_, dead_, pos_), type(type_)
{
    initialize(targets_, type_, obstructions_, LOD_);
}

// A single null among several targets refuses the whole spell, not just that target. Null
// obstructions are replaced by the shared empty member, so the pointer can be followed later
// without a test.
void TargetMagicEffect::initialize(const std::vector<Vec3 *> &targets_, TargetMagicType type_,
                                   std::vector<Obstruction *> *obstructions_, uint16_t LOD_)
{
    targets = targets_;
    bounds = nullptr;
    obstructions = obstructions_ != nullptr ? obstructions_ : &null_obstructions;
    type = type_;
    desired_LOD = LOD_;
    LOD = LOD_;
    child_count = 0;
    stage = 0;
    // A spell without a target builds nothing and ends at its first idle.
    if (targets.empty() || std::find(targets.begin(), targets.end(), nullptr) != targets.end())
        return;
    // The parts have to exist before the particles, which take raw pointers to them.
    set_up_parts();
    make_first_particles();
}

void TargetMagicEffect::set_up_parts()
{
    // For the drains pos and targets[0] trade places, so the rest of the code can keep flying from
    // *pos to a target. From here on pos is the victim, also where it serves as the particles'
    // floor and as the source in the flight test.
    if (type == LIFE_DRAIN || type == DRAIN_MANA) {
        Vec3 *caster = pos;
        pos = targets[0];
        targets[0] = caster;
        destination = *caster;
    }
    // Types other than the two summoned ones get one centre and send their particles to
    // targets[0]; further targets in the list receive none.
    const size_t centres = type == HEAL_SUMMONED || type == SMITE_SUMMONED ? targets.size() : 1;
    // The movers below keep the address of the first element, so this vector must not be resized
    // once they are made.
    gravity_centres.assign(centres, *pos);
    Vec3 *centre0 = gravity_centres.data();
    // The slots change roles by type. Poison flies on mover and gives mover2 to its impacts;
    // teleport, harm and smite fly on mover2 and give the plain mover to theirs; the drains fly on
    // mover and use mover2 for the sparks at the caster.
    switch (type) {
    case REMOTE_HEAL:
        spawner = std::make_unique<FilledDiscSpawner>(0.05f);
        mover = gravity(this, centre0, 1e6f);
        spawner2 = sierpinski(1.25f, 0.625f);
        break;
    case POISON:
        spawner = std::make_unique<HollowSphereSpawner>(0.15f);
        mover = gravity(this, centre0, 1e6f);
        mover2 = std::make_unique<SimpleGravityMover>(this);
        break;
    case TELEPORT_TO_RANGE:
    case SMITE_SUMMONED:
        spawner = std::make_unique<FilledDiscSpawner>(0.2f);
        mover = std::make_unique<ParticleMover>(this);
        mover2 = gravity(this, centre0, 6e10f);
        break;
    case HARM:
        spawner = std::make_unique<FilledDiscSpawner>(0.2f);
        mover = std::make_unique<ParticleMover>(this);
        mover2 = gravity(this, centre0, 1e6f);
        break;
    case LIFE_DRAIN:
        spawner = std::make_unique<FilledDiscSpawner>(0.75f);
        mover = gravity(this, centre0, 1e11f);
        mover2 = gravity(this, &destination, 5e10f);
        break;
    case HEAL_SUMMONED:
        spawner = std::make_unique<FilledDiscSpawner>(0.75f);
        mover = gravity(this, centre0, 1e11f);
        spawner2 = sierpinski(1.0f, 0.5f);
        break;
    case DRAIN_MANA:
        spawner = std::make_unique<FilledDiscSpawner>(0.25f);
        mover = gravity(this, centre0, 8e9f);
        spawner2 = std::make_unique<HollowSphereSpawner>(0.25f);
        mover2 = gravity(this, &destination, 4e10f);
        break;
    }
}

// Releases one particle. The velocity leans away from the target and upwards and grows with k: k =
// 3 adds 30 to the upward part, before the particle's constructor divides the whole by its size.
// The flight code later turns it round towards the target.
bool TargetMagicEffect::remote_heal_burst(int k, const Vec3 &at)
{
    const Vec3 n = scaled_to(*targets[0] - *pos, 1.0f);
    const Vec3 velocity = (random_direction() - n) * float(k) + Vec3(0.0f, 10.0f * float(k), 0.0f);
    return base->add_particle<TargetMagicParticle>(this, mover.get(), at + spawner->get_new_coords(), velocity, 7.5f,
                                                   1.0f, 0.3f + 0.3f * u(), 0.7f, 0.2f, TEXTURE_1, LOD, type,
                                                   spawner2.get(), mover.get(), targets[0], 0, 0);
}

// Binds a particle to targets[t], so t must be a valid index. A false result means the particle
// was not added, and the filling loops stop on it.
bool TargetMagicEffect::add_particle(const Vec3 &at, const Vec3 &velocity, float size, float alpha,
                                     const Vec3 &colour, TextureEnum texture, ParticleMover *moving,
                                     ParticleSpawner *child_spawner, ParticleMover *child_mover, uint16_t t,
                                     uint16_t state)
{
    return base->add_particle<TargetMagicParticle>(this, moving, at, velocity, size, alpha, colour.x, colour.y,
                                                   colour.z, texture, LOD, type, child_spawner, child_mover, targets[t],
                                                   t, state);
}

// The filling loops count the particles the spell already holds: "<= 15" ends at 16 and "<= 11" at
// 12. A refused particle has to end the loop too, since the count would then never grow.
void TargetMagicEffect::make_first_particles()
{
    const Vec3 c = gravity_centres[0];
    const auto point = [this] { return spawner->get_new_coords() * 0.75f; };
    switch (type) {
    case REMOTE_HEAL:
        remote_heal_burst(1, c);
        stage = 1;
        break;
    case POISON:
        while (particles.size() <= 15 &&
               add_particle(c + point(), random_direction() * 0.5f, 8.0f, 1.0f,
                            Vec3(0.3f * u(), 0.5f + 0.3f * u(), 0.5f * u()), TEXTURE_2, mover.get(), nullptr,
                            mover2.get(), 0, 0)) {
        }
        break;
    case TELEPORT_TO_RANGE:
        while (particles.size() <= 11 &&
               add_particle(c + point(), random_direction() * 0.5f, 3.75f, 0.8f + 0.2f * u(), Vec3(1, 1, 1),
                            TEXTURE_6, mover2.get(), spawner.get(), mover.get(), 0, 0)) {
        }
        // Sparks come after the flying particles because the loop above counts everything in the
        // list; made first, they would use up its limit and nothing would fly.
        make_teleport_sparks();
        make_teleport_columns();
        break;
    case HARM:
        while (particles.size() <= 15 &&
               add_particle(c + point(), random_direction() * 0.5f, 12.0f, 1.0f,
                            Vec3(0.7f + 0.3f * u(), 0.2f + 0.3f * u(), 0.2f), TEXTURE_1, mover2.get(), spawner.get(),
                            mover.get(), 0, 0)) {
        }
        break;
    case LIFE_DRAIN:
    case DRAIN_MANA:
        make_drain_particles();
        break;
    case HEAL_SUMMONED:
    case SMITE_SUMMONED:
        make_summoned_particles();
        break;
    }
}

// Two batches of 8: sparks at the caster that stay there, and particles that fly from the victim to the
// caster, each i times faster along w + up, w being twice the unit vector from the caster to the victim.
void TargetMagicEffect::make_drain_particles()
{
    const Vec3 c = gravity_centres[0];
    // With the caster 5 units west of the victim the first term is (2, 0, 0) and lift is (2, 1,
    // 0), so particle 3 starts with (6, 3, 0) plus the random part. It first drifts away from the
    // caster and is turned back in flight.
    const Vec3 lift = scaled_to(*pos - *targets[0], 2.0f) + Vec3(0.0f, 1.0f, 0.0f);
    const bool life = type == LIFE_DRAIN;
    const auto mana_colour = [] { return Vec3(0.7f + 0.3f * u(), 0.15f + 0.15f * u(), 0.6f + 0.35f * u()); };
    ParticleSpawner *child_spawner = life ? spawner.get() : spawner2.get();
    for (int i = 0; i < 8; ++i) {
        const Vec3 velocity = lift * float(i) + random_direction() * (life ? 0.5f : 0.45f);
        const Vec3 colour = life ? Vec3(0.7f + 0.3f * u(), 0.25f + 0.25f * u(), 0.15f + 0.15f * u()) : mana_colour();
        // State 2 skips hovering and flight, so these sparks never start an impact and the spawner
        // and mover lent to them stay unused.
        if (!add_particle(destination + spawner->get_new_coords() * 0.75f, velocity, 7.5f, 1.0f, colour, TEXTURE_6,
                          mover2.get(), child_spawner, mover2.get(), 0, 2))
            break;
    }
    for (int i = 0; i < 8; ++i) {
        const Vec3 velocity = lift * float(i) + random_direction() * (life ? 0.3f : 0.85f);
        const Vec3 at = c + spawner->get_new_coords() * (life ? 0.75f : 1.0f);
        const Vec3 colour = life ? Vec3(0.7f + 0.3f * u(), 0.15f + 0.15f * u(), 0.25f + 0.25f * u()) : mana_colour();
        if (!add_particle(at, velocity, life ? 15.0f : 7.0f, 1.0f, colour, life ? TEXTURE_5 : TEXTURE_0, mover.get(),
                          child_spawner, mover.get(), 0, 0))
            break;
    }
}

// Four particles for each target, starting around that target's own gravity centre.
void TargetMagicEffect::make_summoned_particles()
{
    // The centres all still equal *pos here, so the groups for different targets start in one
    // cloud and part only once they fly to their own targets.
    const bool heal = type == HEAL_SUMMONED;
    for (size_t t = 0; t < targets.size(); ++t)
        for (int i = 0; i < 4; ++i) {
            const Vec3 at = gravity_centres[t] + spawner->get_new_coords() * 0.75f;
            const Vec3 velocity = random_direction() * 0.5f;
            const bool made =
                heal ? add_particle(at, velocity, 8.25f, 1.0f,
                                    Vec3(0.25f + 0.4f * u(), 0.6f + 0.3f * u(), 0.15f + 0.1f * u()), TEXTURE_5,
                                    mover.get(), spawner2.get(), mover.get(), uint16_t(t), 0)
                     : add_particle(at, velocity, 14.25f, 1.0f, Vec3(0.7f + 0.3f * u(), 0.2f + 0.3f * u(), 0.2f),
                                    TEXTURE_5, mover2.get(), spawner.get(), mover.get(), uint16_t(t), 0);
            // Leaves both loops: after a refusal the remaining targets get no particles.
            if (!made)
                return;
        }
}

void TargetMagicEffect::make_teleport_sparks()
{
    if (LOD == 0)
        return;
    const Vec3 c = gravity_centres[0];
    // The division is between integers: 15 / 6 gives 2 at level 1, and 15 / 15 gives 1 at level
    // 10.
    const float q = float(15 / (int(LOD) + 5));
    // At level 4 sparks reach up to 16 units. The height is multiplied by two separate draws,
    // which crowds the sparks towards the ground.
    const float rise = 8.0f * std::sqrt(float(LOD));
    for (int i = 0; i < 100 * int(LOD); ++i) {
        const float s = (1.5f * u() + 0.5f) * q;
        const Vec3 o = spawner->get_new_coords();
        const float u1 = u();
        const float u2 = u();
        const Vec3 at(c.x + o.x, c.y + o.y - 0.7f + rise * u1 * u2, c.z + o.z);
        // Made in flight and then set down, so the level's size factor is not applied to them.
        auto spark = base->make_particle<TargetMagicParticle>(
            this, mover.get(), at, random_direction() * 0.2f / s, s, 1.0f, 0.8f + 0.2f * u(), 0.8f + 0.2f * u(),
            0.8f + 0.2f * u(), TEXTURE_3, LOD, type, spawner.get(), mover.get(), targets[0], 0, 0);
        // q already carries the 15 / (LOD + 5) factor that the constructor applies to particles
        // made in a state other than 0.
        spark->state = 1;
        if (!base->push_back_particle(std::move(spark)))
            break;
    }
}

// f runs from 1 / (2 LOD) to 1 and so is never zero: level 2 gives 0.25, 0.5, 0.75 and 1, with
// heights 40, 20, 13.3 and 10. The foot is a copy, so the columns stay where the spell was cast
// when the caster walks on.
void TargetMagicEffect::make_teleport_columns()
{
    if (LOD == 0)
        return;
    const Vec3 foot = gravity_centres[0] - Vec3(0.0f, 0.7f, 0.0f);
    for (int i = 0; i < 2 * int(LOD); ++i)
        light_columns.push_back(teleport_column(base, foot, float(i + 1) / float(2 * int(LOD)), LOD));
}

bool TargetMagicEffect::idle(uint64_t usec)
{
    // Impacts still hold a pointer to this spell, so an empty particle list alone must not end it.
    if (particles.empty() && child_count == 0)
        return false;
    // Recalled particles end themselves at their next idle; until the list is empty the spell
    // stays alive without moving anything.
    if (recall)
        return true;
    const uint64_t age = get_time() - born;
    // Has to come before the switch, because harm and smite then overwrite the height it sets.
    move_gravity_centres(age, usec);
    switch (type) {
    case REMOTE_HEAL:
        // A loop rather than a single test, so a long step catches up: at age 650000 with stage 1
        // it releases bursts 2, 3 and 4 at once. Stage is raised first because it is also the
        // strength of the burst, and at 4 no condition holds any more.
        while ((stage == 1 && age > 200000) || (stage == 2 && age > 400000) || (stage == 3 && age > 600000)) {
            ++stage;
            remote_heal_burst(stage, *pos);
        }
        break;
    case TELEPORT_TO_RANGE:
        fade_columns(age, usec);
        break;
    case HARM:
        // The height grows with the square of the age: 4.5 at 0.2 s, 25.5 at 0.5 s and 100.5 at
        // 1.0 s. Hovering particles copy it, so they shoot up with the centre.
        if (!gravity_centres.empty())
            gravity_centres[0].y = float(std::pow(double(age) * 1e-5, 2.0) + 0.5);
        break;
    case SMITE_SUMMONED:
        for (Vec3 &c : gravity_centres)
            c.y = float(std::pow(double(age) * 1e-5, 2.0) + 0.5);
        break;
    case LIFE_DRAIN:
    case DRAIN_MANA:
        if (!targets.empty())
            destination = *targets[0];
        break;
    case POISON:
    case HEAL_SUMMONED:
        break;
    }
    return true;
}

void TargetMagicEffect::move_gravity_centres(uint64_t age, uint64_t usec)
{
    // While hovering the centres stay over the caster and climb 2/3 of a unit per second, about
    // 0.33 by the end of the phase.
    if (age < hover_time) {
        for (Vec3 &c : gravity_centres) {
            c.x = pos->x;
            c.z = pos->z;
            c.y += float(double(usec) * 6.666666666666667e-7);
        }
        return;
    }
    // f is not capped: past 1.0 s the centres run on beyond their targets.
    const auto f = float(std::fabs((double(age) - 300000.0) * 1.4285714285714286e-6));
    // At 0.5 s f is 200000 / 700000 = 0.286, so a centre leaves the caster with a jump of that
    // part of the way; f reaches 1 at 1.0 s.
    for (size_t k = 0; k < gravity_centres.size() && k < targets.size(); ++k)
        gravity_centres[k] = *targets[k] * f + *pos * (1.0f - f) + Vec3(0.0f, 0.5f, 0.0f);
}

void TargetMagicEffect::fade_columns(uint64_t age, uint64_t usec)
{
    if (age <= 1200000)
        return;
    // Halves alpha every 0.4 s. Powers multiply, so the fade does not depend on how the time is
    // cut into steps.
    const float fade = std::exp2(-2.5e-6f * float(usec));
    // The caster's columns are the first 2 LOD of the list and the target's are appended behind
    // them. The minimum keeps the index inside a shorter list.
    const size_t caster = std::min(light_columns.size(), 2 * size_t(LOD));
    for (size_t i = 0; i < caster; ++i)
        light_columns[i]->alpha *= fade;
    // The target's set starts to fade one second later, and the test on the count leaves it alone
    // until an impact has added it.
    if (age > 2200000 && light_columns.size() == 4 * size_t(LOD))
        for (size_t i = 2 * size_t(LOD); i < light_columns.size(); ++i)
            light_columns[i]->alpha *= fade;
}

void TargetMagicEffect::draw(uint64_t usec)
{
    Effect::draw(usec);
    // The list also holds the columns added by an impact, so both sets are drawn here and last as
    // long as the spell.
    for (auto &column : light_columns)
        column->draw();
}

// The given size is varied by a factor of about 0.5 to 1.5. The owner is either a spell or an
// impact, so one of the two casts yields null, and the methods test the pointer before using it.
TargetMagicParticle::TargetMagicParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_,
                                         const Vec3 &velocity_, float size_, float alpha_, float r, float g, float b,
                                         TextureEnum texture_, uint16_t LOD_, TargetMagicEffect::TargetMagicType type_,
                                         ParticleSpawner *child_spawner_, ParticleMover *child_mover_, Vec3 *target_,
                                         uint16_t target_index_, uint16_t state_)
    : Particle(effect_, mover_, pos_, velocity_, (u() + 0.5f) * size_), texture(texture_), LOD(LOD_), type(type_),
      child_spawner(child_spawner_), child_mover(child_mover_), target(target_), target_index(target_index_),
      spell_(dynamic_cast<TargetMagicEffect *>(effect_)), impact_(dynamic_cast<TargetMagicEffect2 *>(effect_))
{
    state = state_;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    alpha = alpha_;
    // Particles that do not fly are larger at low detail: 1.5 times at level 5, unchanged at level
    // 10. This must precede the division of the velocity below, which uses the final size, so
    // larger particles move more slowly.
    if (state != 0)
        size = float(double(size) * 15.0 / (double(LOD) + 5.0));
    if (type == Kind::HARM || type == Kind::SMITE_SUMMONED)
        velocity /= 6.0f;
    else
        velocity /= size;
    flare_max = 15.0f;
    flare_exp = 0.4f;
    flare_frequency = 30.0f;
}

bool TargetMagicParticle::idle(uint64_t usec)
{
    if (effect->recall)
        return false;
    const float dt = float(usec) * 1e-6f;
    const uint64_t age = get_time() - born;
    if (state == 0 && age < hover_time) {
        hover(dt);
    } else if (state == 0) {
        if (!fly(age, dt))
            return false;
    } else {
        if (!live_out(usec, dt))
            return false;
        // Carries the particle along with a walking target, by the step the impact found in its
        // own last idle.
        if (impact_ != nullptr)
            pos += impact_->shift;
    }
    // Keeps the particle from sinking below the effect's position: the caster's height for a
    // spell, the victim's for a drain, the target's for an impact.
    if (effect->pos->y > pos.y)
        pos.y = effect->pos->y;
    return true;
}

void TargetMagicParticle::hover(float dt)
{
    switch (type) {
    case Kind::POISON:
        alpha *= fade_draw(2.0f * dt);
        break;
    case Kind::HARM:
    case Kind::SMITE_SUMMONED: {
        // Harm has a single centre while smite has one for each target. The height is set
        // directly, against what the mover computed, so the energy has to be worked out again to
        // match the new position.
        const size_t k = type == Kind::HARM ? 0 : target_index;
        if (spell_ != nullptr && k < spell_->gravity_centres.size()) {
            pos.y = spell_->gravity_centres[k].y;
            energy = mover->calculate_energy(*this);
        }
        break;
    }
    case Kind::LIFE_DRAIN:
        if (size < 4.0f)
            size *= std::exp2(0.8f * dt);
        break;
    default:
        break;
    }
}

bool TargetMagicParticle::fly(uint64_t age, float dt)
{
    const Vec3 aim = *target + Vec3(0.0f, 0.5f, 0.0f);
    // Distances are measured from where the particle will be after this step, so passing the aim
    // is noticed before it shows.
    const Vec3 q = pos + velocity * dt;
    const float D2 = (aim - q).magnitude_squared();
    const float D = std::sqrt(D2);
    const Vec3 a = D > 0.0f ? (aim - q) / D : Vec3();
    // Equals 1.0 s minus the age. At age 0.5 s and 5 units from the aim the speed is 1.85 * 5 /
    // 0.5 = 18.5 units per second. The absolute value keeps the speed directed at the aim after
    // 1.0 s.
    const double time_left = 0.7 - (double(age) - 300000.0) * 1e-6;
    const auto speed = float(std::fabs(1.85 * double(D) / std::max(std::fabs(time_left), least_time_left)));
    // The blend depends on the step length: 0.1 s gives a weight of 1 - 2^-0.3 = 0.19, so the path
    // bends instead of snapping to the aim. The energy is then recomputed, as the velocity was
    // changed from outside the mover.
    velocity = mover->nonpreserving_vec_shift(velocity, a * speed, 1.0f - std::exp2(-3.0f * dt));
    energy = mover->calculate_energy(*this);

    const Vec3 to_source = *effect->pos - q;
    const float S2 = to_source.magnitude_squared();
    const float norms = std::sqrt(a.magnitude_squared() * S2);
    // The aim counts as passed when it is nearer than the source and both lie in about the same
    // direction, less than 45 degrees apart. The test on norms avoids a division by zero, and the
    // clamp keeps rounding from pushing acos outside its domain.
    const bool passed = S2 > D2 && norms > 0.0f && std::acos(std::clamp(a.dot(to_source) / norms, -1.0f, 1.0f)) <
                                                       0.7853982f;
    if (passed || age > latest_arrival) {
        // Pulls a particle that is farther than 0.5 from the aim back to about that distance: D =
        // 2 gives c = 0.25, a quarter of the old position and three quarters of the aim.
        if (D2 > 0.2500000298f) {
            const float c = 0.5f / D;
            pos = pos * c + aim * (1.0f - c);
        }
        if (spell_ != nullptr) {
            // Paired with the decrement in the impact's idle; without it the spell could end while
            // the impact still uses its parts. The engine takes ownership of the impact.
            ++spell_->child_count;
            base->push_back_effect(std::make_unique<TargetMagicEffect2>(base, spell_, target, type, child_spawner,
                                                                        child_mover, target_index));
        }
        return false;
    }
    // Turns the particle from red to green on its way: red halves every 0.25 s down to about 0.2
    // while green grows by the same factor up to about 1.
    if (type == Kind::LIFE_DRAIN) {
        const float f = std::exp2(-4.0f * dt);
        if (color[0] > 0.2f)
            color[0] *= f;
        if (color[1] < 1.0f)
            color[1] /= f;
    }
    return true;
}

bool TargetMagicParticle::live_out(uint64_t usec, float dt)
{
    const auto shrink = [dt](float k) { return fade_draw(k * dt); };
    // Fades and swells together: with f = 0.8 alpha drops to 80 % and size grows by a quarter. The
    // bound is tested before the division, so the last growth may overshoot it.
    const auto glow = [this](float f, float size_bound) {
        if (alpha < 0.01f)
            return false;
        energy *= f;
        if (size < size_bound)
            size /= f;
        alpha *= f;
        return true;
    };
    switch (type) {
    case Kind::REMOTE_HEAL:
        return glow(shrink(5.0f), 10.0f);
    case Kind::POISON:
        return glow(shrink(5.0f), 6.0f);
    case Kind::HEAL_SUMMONED:
        return glow(shrink(5.0f), 5.0f);
    case Kind::LIFE_DRAIN: {
        const float f = shrink(5.0f);
        // Tested here as well as in glow, so that a particle about to end does not have its colour
        // changed first.
        if (alpha < 0.01f)
            return false;
        if (color[0] > 0.2f)
            color[0] *= f;
        if (color[1] < 1.0f)
            color[1] /= f;
        return glow(f, 5.0f);
    }
    case Kind::DRAIN_MANA: {
        const float f = shrink(2.5f);
        if (alpha < 0.01f)
            return false;
        energy *= f;
        alpha *= f;
        return true;
    }
    case Kind::TELEPORT_TO_RANGE:
        if (alpha < 0.03f)
            return false;
        // Halves alpha every 0.5 s, so a spark starting at 1 falls below 0.03 after about 2.5 s.
        alpha *= std::exp2(-2e-6f * float(usec));
        return true;
    case Kind::HARM:
    case Kind::SMITE_SUMMONED:
        // Here target points at the impact's centre, which climbs 2/3 of a unit per second. Even a
        // particle held at ground level ends once the centre is more than 0.5 above it, after
        // about 0.75 s if the target stays level.
        return !(target->y - 0.5f > pos.y);
    }
    return true;
}

float TargetMagicParticle::get_burn() const
{
    switch (type) {
    case Kind::POISON:
        return state == 2 ? 0.0f : 1.0f;
    case Kind::HARM:
    case Kind::SMITE_SUMMONED:
        if (state == 0)
            return 1.0f;
        // Drawn anew at every call, so the same particle can switch between the two values and
        // flickers.
        return rand15() % 2 != 0 ? 0.0f : 1.0f;
    default:
        return 1.0f;
    }
}

unsigned TargetMagicParticle::get_texture()
{
    return base->get_texture(texture);
}

TargetMagicEffect2::TargetMagicEffect2(EyeCandy *base_, TargetMagicEffect *parent_, Vec3 *target,
                                       TargetMagicEffect::TargetMagicType type_, ParticleSpawner *spawner_,
                                       ParticleMover *mover_, uint16_t target_index_)
    : Effect(base_, nullptr, target), parent(parent_), spawner(spawner_), mover(mover_), centre(*target),
      engine_LOD(base_->LOD), type(type_), target_index(target_index_)
{
    // The base was given no flag, so it is pointed at the effect's own one, which leaves a valid
    // address to read.
    dead = &unwatched_dead;
    if (type == Kind::TELEPORT_TO_RANGE || type == Kind::HARM || type == Kind::LIFE_DRAIN ||
        type == Kind::DRAIN_MANA)
        centre = *parent->targets[0];
    else if (type == Kind::SMITE_SUMMONED && target_index < parent->targets.size())
        centre = *parent->targets[target_index];
    if (type == Kind::HARM || type == Kind::SMITE_SUMMONED) {
        motion_blur_points = 3;
        motion_blur_fade_rate = 0.0001f;
    }
    // At level 10 this makes 30 particles. At level 0 it makes none, and the impact ends at its
    // first idle.
    for (int i = 0; i < 3 * int(engine_LOD); ++i)
        if (!make_particle(i))
            break;
    if (type == Kind::TELEPORT_TO_RANGE)
        make_teleport_columns();
}

// Particles made here get the address of centre as their target, so it has to stay valid for as
// long as they live. They start in state 1 or 2 and never fly, hence the null child parts.
bool TargetMagicEffect2::add(const Vec3 &at, const Vec3 &velocity, float size, float r, float g, float b, float alpha,
                             TextureEnum texture, uint16_t state)
{
    return base->add_particle<TargetMagicParticle>(this, mover, at, velocity, size, alpha, r, g, b, texture, engine_LOD,
                                                   type, nullptr, nullptr, &centre, target_index, state);
}

bool TargetMagicEffect2::make_particle(int i)
{
    // Without a spawner the offset is zero and the particles start at the centre.
    const auto o = [this] { return spawner != nullptr ? spawner->get_new_coords() : Vec3(); };
    const float L = engine_LOD;
    switch (type) {
    case Kind::REMOTE_HEAL: {
        const Vec3 p = o();
        // The negative factor sends particles inwards through the centre; the life drain and the
        // summoned heal use the same 1.5 with a positive sign and burst outwards.
        return add(centre + p * 0.05f, p * (-30.0f * 0.05f) + Vec3(0.0f, 0.5f, 0.0f), 0.7f, 0.4f + 0.3f * u(), 0.7f,
                   0.2f, 1.0f, TEXTURE_1, 1);
    }
    case Kind::POISON: {
        const Vec3 velocity = random_direction() * 0.2f + Vec3(0.0f, 1.0f, 0.0f);
        // About 40 % are bright and in state 1. The rest are dark and in state 2, for which
        // get_burn returns 0.
        if (u() < 0.4f)
            return add(centre, velocity, 0.75f, 0.2f + 0.2f * u(), 0.5f + 0.3f * u(), 0.2f, 1.0f, TEXTURE_1, 1);
        return add(centre, velocity, 0.75f, 0.1f * u(), 0.2f + 0.1f * u(), 0.2f, 1.0f, TEXTURE_7, 2);
    }
    case Kind::TELEPORT_TO_RANGE: {
        const float q = float(15 / (int(engine_LOD) + 5));
        const float u1 = u();
        const float u2 = u();
        const float h = 8.0f * std::sqrt(L) * u1 * u2;
        const float s = (1.5f * u() + 0.5f) * q;
        const Vec3 at = centre + o() + Vec3(0.0f, h, 0.0f);
        return base->add_particle<TargetMagicParticle>(
            this, mover, at, random_direction() * 0.2f / s, s, 1.0f, 0.8f + 0.2f * u(), 0.8f + 0.2f * u(),
            0.8f + 0.2f * u(), TEXTURE_3, engine_LOD, type, spawner, mover, parent->targets[0], target_index, 1);
    }
    case Kind::HARM: {
        const Vec3 p = o();
        const Vec3 at(centre.x + 1.2f * p.x, centre.y + 1.2f * p.y - 8.0f + 16.0f * u(), centre.z + 1.2f * p.z);
        // Falls at 60 to 70 at level 10 and at 120 to 140 at level 5, before the constructor
        // divides by 6. L cannot be zero here, since the calling loop does not run at level 0.
        const Vec3 velocity(u(), (10.0f * u() - 70.0f) * 10.0f / L, u());
        const float size = 2.0f + 6.0f * u();
        if (i % 2 == 1)
            return add(at, velocity, size, 1.0f, 1.0f, 1.0f, 0.7f + 0.3f * u(), TEXTURE_3, 1);
        return add(at, velocity, size, 0.6f + 0.4f * u(), 0.5f * u(), 0.5f * u(), 1.0f, TEXTURE_3, 1);
    }
    case Kind::LIFE_DRAIN: {
        const Vec3 p = o();
        return add(centre + p * 0.05f, p * (30.0f * 0.05f) + Vec3(0.0f, 0.5f, 0.0f), 0.6f, 0.4f + 0.3f * u(), 0.7f,
                   0.2f, 1.0f, TEXTURE_1, 1);
    }
    case Kind::HEAL_SUMMONED: {
        const Vec3 p = o();
        return add(centre + p * 0.05f, p * (30.0f * 0.05f) + Vec3(0.0f, 0.25f, 0.0f), 1.0f, 0.4f + 0.3f * u(), 0.7f,
                   0.2f, 1.0f, TEXTURE_0, 1);
    }
    case Kind::SMITE_SUMMONED: {
        const Vec3 p = o();
        // Starts 8 to 18 units above the target, while harm spreads its particles from 8 below to
        // 8 above.
        const Vec3 at(centre.x + 1.2f * p.x, centre.y + 1.2f * p.y + 8.0f + 10.0f * u(), centre.z + 1.2f * p.z);
        const Vec3 velocity(u(), (15.0f * u() - 100.0f) * 10.0f / L, u());
        const float size = 3.5f + 7.0f * u();
        if (rand15() % 2 != 0)
            return add(at, velocity, size, 1.0f, 1.0f, 1.0f, 0.5f + 0.3f * u(), TEXTURE_3, 1);
        return add(at, velocity, size, 0.3f + 0.4f * u(), 0.3f + 0.5f * u(), 0.5f * u(), 1.0f, TEXTURE_3, 1);
    }
    case Kind::DRAIN_MANA: {
        const Vec3 p = o();
        return add(centre + p * 0.05f, p * (20.0f * 0.05f), 1.6f, 0.4f + 0.3f * u(), 0.2f, 0.7f, 1.0f, TEXTURE_0, 1);
    }
    }
    return false;
}

void TargetMagicEffect2::make_teleport_columns()
{
    const size_t L = engine_LOD;
    // Each arriving particle brings its own impact, but the first one fills the list from 2 L to 4
    // L and the later ones stop here.
    if (L == 0 || parent->light_columns.size() >= 4 * L)
        return;
    for (size_t i = 0; i < 2 * L; ++i)
        parent->light_columns.push_back(teleport_column(base, centre, float(i + 1) / float(2 * L), engine_LOD));
}

bool TargetMagicEffect2::idle(uint64_t usec)
{
    if (particles.empty()) {
        // Must happen once and last: when the count reaches zero the parent may end, so it is not
        // touched afterwards.
        --parent->child_count;
        return false;
    }
    // Taken before centre is overwritten, or the move would come out as zero. Height is left out
    // because centre rises on its own and does not follow the target's height.
    shift = Vec3(pos->x - centre.x, 0.0f, pos->z - centre.z);
    centre.x = pos->x;
    centre.z = pos->z;
    centre.y += float(double(usec) * 6.666666666666667e-7);
    return true;
}

} // namespace ec
