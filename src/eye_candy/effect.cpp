/*
 * Runs the shared life of effects and particles and turns particles into quads. For each frame
 * build_particle_buffer maps the effect's buffer, lets its particles append their image and
 * trailing copies through write_quad, and unmaps it; draw_particle_buffer then hands the quads to
 * the back-end. A failed map or unmap leaves the quad count at 0, which makes that draw do
 * nothing. ParticleSet stores each particle's index in the particle itself, so membership and
 * removal need no search.
 */
#include "eye_candy/effect.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"

namespace ec {

// Shared by every effect that sets no list of its own: an obstruction added here would act on all
// of them.
Obstructions null_obstructions;

namespace {

constexpr size_t buffer_quad_step = 16;
constexpr float light_per_alpha_size = 0.00066666666f;

} // namespace

void ParticleSet::insert(Particle *p)
{
    // Overwrites the particle's only slot, which is why it may not still be in another set.
    p->set_slot_ = uint32_t(items_.size());
    items_.push_back(p);
    if (p->motion_blur_count > 0)
        ++trailed_;
}

bool ParticleSet::contains(const Particle *p) const
{
    // A particle in no set has slot 0, which may well be occupied, so the pointer comparison
    // decides.
    return p->set_slot_ < items_.size() && items_[p->set_slot_] == p;
}

void ParticleSet::erase(Particle *p)
{
    if (!contains(p))
        return;
    // The last member fills the gap: erasing A from A, B, C leaves C, B. A loop that erases as it
    // goes must look at the same index again.
    Particle *last = items_.back();
    items_[p->set_slot_] = last;
    last->set_slot_ = p->set_slot_;
    items_.pop_back();
    p->set_slot_ = 0;
    // Matches the count made in insert only if motion_blur_count stays unchanged while the
    // particle is in the set.
    if (p->motion_blur_count > 0)
        --trailed_;
}

Effect::Effect(EyeCandy *base_, bool *dead_, Vec3 *pos_)
    : base(base_), born(get_time()), dead(dead_), pos(pos_),
      particle_buffer(base_->backend().make_buffer(BufferKind::vertex))
{
}

Effect::~Effect()
{
    // The flag is written through the pointer, so it must still exist when the effect is deleted.
    // The effect's own unwatched_dead qualifies, since members outlive the destructor's body.
    if (dead != nullptr)
        *dead = true;
}

void Effect::draw(uint64_t)
{
    if (obstructions->empty())
        return;
    for (Particle *p : particles)
        for (Obstruction *o : *obstructions)
            o->get_force_gradient(*p);
}

void Effect::request_LOD(float new_LOD)
{
    // Compared before rounding: at LOD 5 a request of 5.9 changes nothing, while 6.0 gives 6.
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    const float rounded = std::round(new_LOD);
    LOD = uint16_t(std::clamp(rounded, 1.0f, float(std::max<uint16_t>(desired_LOD, 1))));
}

uint16_t requested_LOD(float new_LOD, uint16_t desired)
{
    const float rounded = std::round(new_LOD);
    // Written as a negation so that a NaN, which fails every comparison, also ends here and never
    // reaches the cast.
    if (!(rounded >= 0.0f))
        return 0;
    return rounded >= float(desired) ? desired : uint16_t(rounded);
}

uint64_t Effect::get_expire_time()
{
    return never_expires;
}

// Flattened: a particle's quads are written without a call per quad or per twinkle.
[[gnu::flatten]] void Effect::build_particle_buffer(uint64_t usec)
{
    // Room for each particle and its copies at the current trail length: 10 particles with 4
    // copies ask for 50 quads, which map_particle_buffer rounds up to 64.
    if (!map_particle_buffer(size_t(std::max(motion_blur_points, 0) + 1) * particles.size()))
        return;
    if (bounds != nullptr) {
        // A particle out of range skips its whole draw, so its trail neither records nor fades
        // meanwhile.
        for (Particle *p : particles)
            if ((p->pos - base->center).magnitude_squared() < active_distance_squared)
                p->draw(usec);
    } else {
        for (Particle *p : particles)
            p->draw(usec);
    }
    unmap_particle_buffer();
}

bool Effect::quads_in_set_order() const
{
    // trailed is checked as well because motion_blur_points covers new particles only; older ones
    // may still carry trails after it drops to 0.
    return bounds == nullptr && motion_blur_points <= 0 && particles.trailed() == 0;
}

bool Effect::map_particle_buffer(size_t quads)
{
    particle_buffer_count = 0;
    if (quads == 0) {
        particle_buffer_capacity = 0;
        return false;
    }
    particle_buffer_capacity = int((quads + buffer_quad_step - 1) / buffer_quad_step * buffer_quad_step);
    const uint64_t bytes = uint64_t(particle_buffer_capacity) * bytes_per_quad;
    if (particle_buffer->get_size() < bytes)
        particle_buffer->set_size(bytes);
    // Remembered with the vertices so that the later draw describes them as they were written.
    // write_quad asks for the ramp again at each quad, so it must not change between map and
    // unmap.
    particle_buffer_folded = base->burn_ramp() != nullptr;
    particle_vertices = static_cast<ParticleVertex *>(particle_buffer->map());
    if (particle_vertices == nullptr) {
        base->report_buffer_failure("an effect's particle buffer");
        return false;
    }
    return true;
}

void Effect::unmap_particle_buffer()
{
    // From here on write_quad returns at once instead of writing through a stale pointer.
    particle_vertices = nullptr;
    if (!particle_buffer->unmap()) {
        particle_buffer_count = 0;
        base->report_buffer_failure("an effect's particle buffer");
    }
}

float Effect::trail_fade(uint64_t usec)
{
    // The power is worked out once per step and rate. The initial rate of -1 matches no ordinary
    // setting, so the first call computes it. At rate 0.001, half a second gives about 0.032.
    if (usec != trail_fade_usec_ || motion_blur_fade_rate != trail_fade_rate_) {
        trail_fade_usec_ = usec;
        trail_fade_rate_ = motion_blur_fade_rate;
        trail_fade_ = std::pow(motion_blur_fade_rate, usec_to_seconds(usec));
    }
    return trail_fade_;
}

void Effect::write_quad(float size, unsigned cell, float r, float g, float b, float alpha, const Vec3 &at,
                        float burn)
{
    // Particles keep the trail length of the moment they were made, so the count is checked here rather
    // than trusted to the capacity rule.
    if (particle_vertices == nullptr || particle_buffer_count >= particle_buffer_capacity)
        return;
    write_particle_quad(particle_vertices + size_t(particle_buffer_count) * vertices_per_quad, base->corner_offset1,
                        base->corner_offset2, size, cell, r, g, b, alpha, at, burn, base->burn_ramp(),
                        base->atlas_support());
    ++particle_buffer_count;
}

void Effect::draw_particle(float size, unsigned cell, float r, float g, float b, float alpha, const Vec3 &at,
                           float burn)
{
    write_quad(size, cell, r, g, b, alpha, at, burn);
}

void Effect::draw_particle_buffer()
{
    if (particle_buffer_count == 0)
        return;
    base->backend().draw_particle_buffer(*particle_buffer, particle_buffer_count, particle_buffer_folded);
}

// motion_blur is sized from motion_blur_count, which works because the count is declared, and so
// initialised, before it.
Particle::Particle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_, float size_)
    : mover(mover_), effect(effect_), base(effect_->base), velocity(velocity_), pos(pos_), size(size_),
      motion_blur_count(uint16_t(std::clamp(effect_->motion_blur_points, 0, int(UINT16_MAX)))), born(get_time()),
      motion_blur(motion_blur_count > 0 ? std::make_unique<MotionBlurPoint[]>(motion_blur_count) : nullptr)
{
    // The mover sees the particle before the derived constructor has run: colour, alpha and flare
    // fields still hold their defaults, and virtual calls would not reach the derived class.
    if (mover != nullptr) {
        energy = mover->calculate_energy(*this);
        mover->attachParticle(this);
    }
}

Particle::~Particle()
{
    // Only the mover is told. The effect's ParticleSet keeps its pointer unless the particle is
    // erased there before deletion.
    if (mover != nullptr)
        mover->detachParticle(this);
}

float Particle::get_light_level()
{
    return alpha * size * light_per_alpha_size;
}

bool Particle::deletable()
{
    return true;
}

float Particle::get_burn() const
{
    return 1.0f;
}

float full_twinkle_below(float flare_max, float flare_exp)
{
    // 1 / (wave^e + 0.00001) reaches the top where wave^e = 1 / top - 0.00001; 1 % below that wave the power
    // is smaller by far more than its rounding, and the check at the limit itself makes sure of it.
    const float reach = 1.0f / flare_max - 0.00001f;
    if (!(flare_exp > 0.0f) || !(reach > 0.0f) || !(flare_max > 0.0f))
        return 0.0f;
    // For a top of 4 and exponent 2, reach is about 0.25, its root 0.5 and the limit 0.495. A wave
    // of 0.4 would give 6.25, which twinkle cuts to 4 anyway.
    const float limit = 0.99f * std::pow(reach, 1.0f / flare_exp);
    if (!(limit > 0.0f) || !(1.0f / (std::pow(limit, flare_exp) + 0.00001f) >= flare_max))
        return 0.0f;
    return std::min(limit, 1.0f);
}

void Particle::draw(uint64_t usec)
{
    const float burn = get_burn();
    const float image_size = base->billboard_scale * size * flare();
    const unsigned cell = get_texture();
    effect->write_quad(image_size, cell, color[0], color[1], color[2], alpha, pos, burn);
    if (motion_blur_count == 0)
        return;
    const float fade = effect->trail_fade(usec);
    MotionBlurPoint *const trail = motion_blur.get();
    // The old copies are written before this frame's image is stored, so the oldest shows once
    // more before it is replaced and the new image is not drawn twice.
    for (int i = 0; i < motion_blur_count; ++i)
        effect->write_quad(trail[i].size, trail[i].cell, trail[i].r, trail[i].g, trail[i].b, trail[i].alpha,
                           trail[i].pos, burn);
    trail[motion_blur_index] = {image_size, cell, color[0], color[1], color[2], alpha, pos};
    ++motion_blur_index;
    // The copy just stored fades too, so it is already dimmer when first drawn next frame.
    for (int i = 0; i < motion_blur_count; ++i)
        trail[i].alpha *= fade;
    // The trail is a ring: with 3 copies the index runs 0, 1, 2, 0 and always rests on the oldest
    // entry.
    if (motion_blur_index >= motion_blur_count)
        motion_blur_index = 0;
}

} // namespace ec
