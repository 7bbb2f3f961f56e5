#include "eye_candy/eye_candy.h"

#include <algorithm>
#include <cmath>

#include "core/qdloggingwrapper.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"
#include "render/cluster.h"
#include "render/lights.h"

namespace ec {

namespace {

// The atlas is a grid of 8 columns by 4 rows of a 1024 by 512 image, its lines half a texel inside the
// edges; half steps split the small cells.
constexpr float grid_u(float k)
{
    return (0.5f + 127.875f * k) / 1024.0f;
}

constexpr float grid_v(float k)
{
    return (0.5f + 127.75f * k) / 512.0f;
}

constexpr AtlasCell cell(float c0, float c1, float r0, float r1)
{
    const float l = grid_u(c0), r = grid_u(c1), t = grid_v(r0), b = grid_v(r1);
    return {{l, r, r, l}, {t, t, b, b}};
}

constexpr float light_fade_in_per_usec = 0.00001f;
constexpr float dark_light_level = 0.00005f;
constexpr float bright_light_level = 0.0001f;
constexpr int light_source_tries = 40;
constexpr uint64_t min_time_step = 10;

// A grid coordinate of an engine position; positions far outside any map fall outside the grid.
int grid_coordinate(float v)
{
    if (!(std::fabs(v) < 1e9f))
        return -1;
    return int(v);
}

} // namespace

const AtlasCell texture_coordinates[atlas_cells] = {
    cell(0, 1, 0, 1),     cell(0, 1, 1, 2),     cell(0, 1, 2, 3),     cell(0, 1, 3, 4),
    cell(1, 2, 0, 1),     cell(1, 2, 1, 2),     cell(1, 2, 2, 3),     cell(1, 2, 3, 4),
    cell(2, 3, 0, 1),     cell(2, 3, 1, 2),     cell(2, 3, 2, 3),     cell(2, 3, 3, 4),
    cell(3, 4, 0, 1),     cell(3, 4, 1, 2),     cell(3, 4, 2, 3),     cell(3, 4, 3, 4),
    cell(4, 5, 0, 1),     cell(5, 6, 0, 1),     cell(6, 7, 0, 1),     cell(7, 8, 0, 1),
    cell(4, 5, 1, 2),     cell(4, 5, 2, 3),     cell(4, 5, 3, 4),
    cell(5, 6, 1, 2),     cell(6, 7, 1, 2),     cell(7, 8, 1, 2),
    cell(5, 5.5f, 2, 2.5f), cell(5, 5.5f, 2.5f, 3), cell(5, 5.5f, 3, 3.5f), cell(5, 5.5f, 3.5f, 4),
    cell(5.5f, 6, 2, 2.5f),
    {{0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
};

EyeCandy::EyeCandy(int max_particles_, Backend &backend) : max_particles(max_particles_), backend_(&backend)
{
    set_thresholds(max_particles_, 13.0f, 37.0f);
}

EyeCandy::~EyeCandy()
{
    // Particles first: they detach from movers their effects own.
    particles.clear();
    light_particles.clear();
    effects.clear();
    for (unsigned light : light_ids)
        backend_->disable_light(light);
}

void EyeCandy::load_textures()
{
    texture_atlas = load_texture_cached("./textures/eye_candy.dds", TEXTURE_KIND_EFFECT);
    burn_texture = load_texture_cached("./textures/eye_candy_burn.dds", TEXTURE_KIND_EFFECT);
}

void EyeCandy::set_thresholds(int max_particles_, float min_framerate, float max_framerate)
{
    max_particles = max_particles_;
    for (int k = 0; k < particle_count_threshold_count; ++k)
        particle_count_thresholds[k] = int(int64_t(max_particles_) * (97 - 3 * k) / 100);
    for (int k = 0; k < framerate_threshold_count; ++k)
        framerate_thresholds[k] = min_framerate + float(k) * (max_framerate - min_framerate) / 9.0f;
}

Effect *EyeCandy::push_back_effect(std::unique_ptr<Effect> effect)
{
    if (effect == nullptr)
        return nullptr;
    if (effects.size() >= max_effects) {
        refuse_effect(std::move(effect));
        return nullptr;
    }
    Effect *e = effect.get();
    effects.push_back(std::move(effect));
    return e;
}

void EyeCandy::refuse_effect(std::unique_ptr<Effect> effect)
{
    const int kind = int(effect->get_type());
    if (std::find(refused_kinds_.begin(), refused_kinds_.end(), kind) == refused_kinds_.end()) {
        refused_kinds_.push_back(kind);
        log_error(__FILE__, __LINE__, "Eye candy: %zu effects are live, the most there may be; new effects of kind %d "
                  "are refused while so many are", effects.size(), kind);
    }
    // The particles its constructor made go with it; they use its movers. A particle's idle that made it
    // runs inside the step over the particle lists, which must not be compacted under it: the effect then
    // lives on until the step is over.
    if (effect->particles.empty())
        return;
    if (stepping_) {
        refused_in_step_.push_back(std::move(effect));
        return;
    }
    effects.push_back(std::move(effect));
    delete_effect(effects.size() - 1);
}

void EyeCandy::clear()
{
    // Particles use their effects' movers, so they go first.
    light_particles.clear();
    particles.clear();
    light_estimate = 0.0f;
    effects.clear();
    refused_in_step_.clear();
}

bool EyeCandy::take(ParticleKind &kind, ParticlePtr particle)
{
    if (particles.size() >= size_t(std::max(max_particles, 0)))
        return false;
    Particle *p = particle.get();
    p->effect->particles.insert(p);
    light_estimate += p->estimate_light_level();
    kind.items.push_back(std::move(particle));
    kind.appended = true;
    ++particles.count;
    return true;
}

void EyeCandy::add_light(unsigned light)
{
    backend_->add_light(light);
    // Start-up may set the lights up again (a new window); each light is still driven by one slot.
    if (std::find(light_ids.begin(), light_ids.end(), light) == light_ids.end())
        light_ids.push_back(light);
}

void EyeCandy::report_buffer_failure(const char *what)
{
    if (buffer_failure_logged_)
        return;
    buffer_failure_logged_ = true;
    log_error(__FILE__, __LINE__, "Eye candy: could not write %s; such effects are not drawn while it fails", what);
}

float EyeCandy::count_LOD(size_t n) const
{
    const int *t = particle_count_thresholds;
    const auto count = int64_t(n);
    if (count < t[8])
        return 10.0f;
    // Between two thresholds the level falls linearly by one.
    for (int k = 7; k >= 0; --k)
        if (count < t[k])
            return float(k + 3) - float(count - t[k + 1]) / float(t[k] - t[k + 1]);
    if (count < max_particles)
        return 2.0f - float(count - t[0]) / float(max_particles - t[0]);
    return 1.0f;
}

float EyeCandy::framerate_LOD(float f) const
{
    const float *t = framerate_thresholds;
    if (f >= t[9])
        return 10.0f;
    for (int k = 8; k >= 0; --k)
        if (f >= t[k])
            return float(k + 1) + (f - t[k]) / (t[k + 1] - t[k]);
    return 1.0f;
}

void EyeCandy::idle()
{
    const uint64_t now = get_time();
    if (time_diff < min_time_step)
        time_diff = min_time_step;
    idle_effects(now);
    const float L = std::min(count_LOD(particles.size()), framerate_LOD(framerate));
    for (auto &e : effects)
        e->request_LOD(L);
    update_particles(L);
    LOD = uint16_t(std::clamp(std::round(L), 1.0f, float(ec_lod_levels)));
    build_particle_buffers();
    backend_->unbind_buffers();
}

void EyeCandy::build_particle_buffers()
{
    // The effects with trails or a distance filter write their own; the others' quads come from one loop
    // per particle class over its list, all their buffers mapped at once (each one is bound again to be
    // unmapped).
    burn_ramp_ = backend_->burn_ramp();
    atlas_support_ = backend_->atlas_support();
    for (auto &e : effects)
        if (e->active && !e->quads_in_set_order())
            e->build_particle_buffer(time_diff);
    for (auto &e : effects) {
        if (!e->active || !e->quads_in_set_order() || !e->map_particle_buffer(e->particles.size()))
            continue;
        e->particle_buffer_count = int(e->particles.size());
        written_in_place_.push_back(e.get());
    }
    if (!written_in_place_.empty())
        for (auto &kind : particles.kinds)
            if (kind != nullptr && !kind->items.empty())
                kind->draw(*kind, *this);
    for (Effect *e : written_in_place_)
        e->unmap_particle_buffer();
    written_in_place_.clear();
}

void EyeCandy::idle_effects(uint64_t now)
{
    const uint16_t actor_cluster = get_actor_cluster();
    for (size_t i = 0; i < effects.size();) {
        Effect *e = effects[i].get();
        if (now > e->get_expire_time())
            e->recall = true;
        const float dx = e->pos->x - center.x;
        const float dz = e->pos->z - center.z;
        const float d2 = dx * dx + dz * dz;
        const uint16_t cluster = get_cluster(grid_coordinate(e->pos->x * 2.0f), grid_coordinate(e->pos->z * -2.0f));
        const bool in_cluster = cluster == 0 || cluster == actor_cluster;
        // An area effect's reach is its outline's radius added to the squared limit itself.
        const float r = e->bounds != nullptr ? e->bounds->get_radius(std::atan2(dx, dz)) : 0.0f;
        bool run = true;
        if (e->active) {
            if (e->bounds != nullptr) {
                if (active_distance_squared + r < d2 || !in_cluster)
                    e->active = false;
            } else if ((d2 > active_distance_squared || !in_cluster) && e->get_type() != EFFECT_MISSILE) {
                e->active = false;
            }
        } else {
            const bool near = e->bounds != nullptr ? active_distance_squared + r > d2 : d2 < active_distance_squared;
            if (near && in_cluster)
                e->active = true;
            run = e->active || e->recall;
        }
        if (run && !e->idle(time_diff)) {
            e->recall = true;
            delete_effect(i);
            continue;
        }
        ++i;
    }
}

void EyeCandy::delete_effect(size_t index)
{
    Effect *e = effects[index].get();
    // An effect may end with particles left; they use its movers, so they go first. The particles an
    // effect made last, all of a refused one's, are at the ends of the lists: they go without a scan.
    for (size_t k = 0; k < particles.kinds.size() && !e->particles.empty(); ++k) {
        if (particles.kinds[k] == nullptr)
            continue;
        auto &items = particles.kinds[k]->items;
        while (!items.empty() && items.back()->effect == e) {
            release_particle(items.back());
            items.pop_back();
        }
    }
    for (size_t k = 0; k < particles.kinds.size() && !e->particles.empty(); ++k) {
        if (particles.kinds[k] == nullptr)
            continue;
        auto &items = particles.kinds[k]->items;
        size_t write = 0;
        for (size_t read = 0; read < items.size(); ++read) {
            if (items[read]->effect == e) {
                release_particle(items[read]);
            } else {
                if (write != read)
                    items[write] = std::move(items[read]);
                ++write;
            }
        }
        items.resize(write);
    }
    effects.erase(effects.begin() + std::ptrdiff_t(index));
}

void EyeCandy::release_particle(ParticlePtr &slot, ParticleStep *step)
{
    Particle *p = slot.get();
    std::erase_if(light_particles, [p](const auto &entry) { return entry.first == p; });
    p->effect->particles.erase(p);
    light_estimate -= p->estimate_light_level();
    slot.reset();
    if (step != nullptr)
        ++step->released;
    else
        --particles.count;
}

void EyeCandy::update_particles(float L)
{
    // A fraction 1 - keep of the particles is picked per step; picked particles of inactive effects go.
    ParticleStep step{this, time_diff, std::exp2(-5.0f / (L * L * framerate)), randfloat()};
    // A particle an idle adds is run in the same pass when its class's list is this one or a later one (a
    // class new to the engine comes last).
    stepping_ = true;
    for (size_t k = 0; k < particles.kinds.size(); ++k) {
        ParticleKind *kind = particles.kinds[k].get();
        if (kind == nullptr || kind->items.empty())
            continue;
        order_by_address(*kind);
        kind->step(*kind, step);
    }
    stepping_ = false;
    particles.count -= step.released;
    for (auto &refused : refused_in_step_) {
        effects.push_back(std::move(refused));
        delete_effect(effects.size() - 1);
    }
    refused_in_step_.clear();
}

void EyeCandy::draw()
{
    start_draw();
    const size_t count = effects.size();
    for (size_t i = 0; i < count && i < effects.size(); ++i) {
        Effect *e = effects[i].get();
        if (!e->active)
            continue;
        e->draw(time_diff);
        e->draw_particle_buffer();
    }
    backend_->unbind_buffers();
    end_draw();
    drive_lights();
}

void EyeCandy::drive_lights()
{
    nr_enabled_ec_lights = 0;
    if (!lights_on || particles.empty()) {
        for (unsigned light : light_ids)
            backend_->disable_light(light);
        return;
    }
    const auto random_particle = [this] { return particles[random_index(particles.size())]; };
    while (light_particles.size() < light_ids.size())
        light_particles.emplace_back(random_particle(), 0.0f);
    for (size_t i = 0; i < light_particles.size(); ++i) {
        auto &slot = light_particles[i];
        // A light keeps its particle until it goes dark, so lights do not jump between particles.
        if (slot.first->get_light_level() < dark_light_level) {
            bool found = false;
            for (int tries = 0; tries < light_source_tries && !found; ++tries) {
                slot = {random_particle(), 0.0f};
                found = slot.first->get_light_level() > bright_light_level;
            }
            if (!found)
                continue;
        }
        slot.second = std::min(1.0f, slot.second + float(time_diff) * light_fade_in_per_usec);
        const Particle &p = *slot.first;
        const float k = light_estimate * light_scale * slot.first->get_light_level() * slot.second;
        const float diffuse[4] = {std::min(1.0f, p.color[0] * k), std::min(1.0f, p.color[1] * k),
                                  std::min(1.0f, p.color[2] * k), 0.0f};
        const float position[4] = {p.pos.x, p.pos.y, p.pos.z, 1.0f};
        backend_->enable_light(light_ids[i], position, diffuse);
        const float game_position[3] = {p.pos.x, -p.pos.z, p.pos.y};
        add_eye_candy_light(game_position, diffuse, 1.0f);
    }
    for (size_t i = light_particles.size(); i < light_ids.size(); ++i)
        backend_->disable_light(light_ids[i]);
}

void EyeCandy::start_draw()
{
    Vec3 right, up;
    backend_->start_draw(texture_atlas, burn_texture, fog_on, right, up);
    corner_offset1 = (right + up) * billboard_scale;
    corner_offset2 = (right - up) * billboard_scale;
}

void EyeCandy::end_draw()
{
    backend_->end_draw(fog_on);
}

void EyeCandy::set_particle_texture_combiner()
{
    backend_->set_particle_texture_combiner();
}

void EyeCandy::set_shape_texture_combiner(float alpha)
{
    backend_->set_shape_texture_combiner(alpha);
}

} // namespace ec
