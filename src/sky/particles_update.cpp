// The particle systems' update ticks (one motion rule per kind) and their drawing as point sprites or
// camera-facing quads.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/textures.h"
#include "sky/particles.h"
#include "sky/particles_internal.h"

namespace {

// Moves, recolours, frees and draws the particles of the systems in particles_list. On a tick,
// update_particles passes a system through run_rule to the rule for its kind; the rules other than
// the burst's first top it up with refill, then walk the slots, freeing spent particles and
// stepping the rest. display_particles draws the systems that the bounding-box tree lists.
// live_count must match the number of used slots, because refill and the removal test rely on it.
// particles_list_mutex has to be recursive: update_particles and display_particles hold it while
// the functions they call lock it again.
void free_particle(particle_sys &sys, particle &p)
{
    p.free = 1;
    if (sys.live_count > 0)
        --sys.live_count;
}

enum class start_adjust { none, not_below, at_centre };

// Tops the live particles up to particles_percentage percent of the definition's count.
void refill(particle_sys &sys, start_adjust adjust)
{
    // A system whose life has run out gets no new particles and drains, while a negative
    // life_ticks passes this test and keeps being topped up.
    if (sys.life_ticks == 0)
        return;
    const int count = sys.def->particle_count;
    const double wanted = particles_percentage * 0.01 * count - sys.live_count;
    // The cast drops the fraction, and a negative result skips the loop. At 50 percent with a
    // count of 100 and 30 live, 50 - 30 = 20 particles are created; with 60 live the result is -10
    // and none are.
    int n = static_cast<int>(wanted);
    int slot = 0;
    for (; n > 0; --n) {
        // The slot index is not reset between particles, so one refill walks the array at most
        // once.
        while (slot < count && !sys.particles[slot].free)
            ++slot;
        if (slot >= count)
            return;
        particle &p = sys.particles[slot];
        create_particle(sys, p);
        ++sys.live_count;
        if (adjust == start_adjust::not_below && p.z < sys.z)
            p.z = sys.z;
        else if (adjust == start_adjust::at_centre) {
            p.x = sys.x;
            p.y = sys.y;
            p.z = sys.z;
        }
    }
}

using draw_fn = float (*)(float, float);

void step_colour(const particle_sys_def &d, particle &p, draw_fn draw)
{
    p.r += draw(d.colour_step_min[0], d.colour_step_max[0]);
    p.g += draw(d.colour_step_min[1], d.colour_step_max[1]);
    p.b += draw(d.colour_step_min[2], d.colour_step_max[2]);
    p.a += draw(d.colour_step_min[3], d.colour_step_max[3]);
}

// The random draw goes into the position only, so the velocity stays constant and the draws do not
// build up in it as they do in update_fountain_sys.
void jitter_position(const particle_sys_def &d, particle &p, draw_fn draw)
{
    p.x += p.vx + draw(d.accel_min[0], d.accel_max[0]);
    p.y += p.vy + draw(d.accel_min[1], d.accel_max[1]);
    p.z += p.vz + draw(d.accel_min[2], d.accel_max[2]);
}

// The rising kinds (teleporter, teleport, bag): they die `height` above the system.
void update_rising(particle_sys &sys, float height, start_adjust adjust)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    refill(sys, adjust);
    const particle_sys_def &d = *sys.def;
    for (int i = 0; i < d.particle_count; ++i) {
        particle &p = sys.particles[i];
        if (p.free)
            continue;
        if (p.z > sys.z + height) {
            free_particle(sys, p);
            continue;
        }
        jitter_position(d, p, draw_centred);
        step_colour(d, p, draw_centred);
    }
}

// This range test relies on the order of the kinds' values. A kind outside it is passed over by
// the second loop of update_particles even if run_rule has a case for it.
bool has_rule(int kind) { return kind >= PARTICLE_KIND_TELEPORTER && kind <= PARTICLE_KIND_FOUNTAIN; }

void run_rule(particle_sys &sys)
{
    switch (sys.def->kind) {
    case PARTICLE_KIND_TELEPORTER: update_teleporter_sys(sys); break;
    case PARTICLE_KIND_TELEPORT: update_teleport_sys(sys); break;
    case PARTICLE_KIND_BAG: update_bag_part_sys(sys); break;
    case PARTICLE_KIND_BURST: update_burst_sys(sys); break;
    case PARTICLE_KIND_FIRE: update_fire_sys(sys); break;
    case PARTICLE_KIND_FOUNTAIN: update_fountain_sys(sys); break;
    default: break;
    }
}

} // namespace

void update_fountain_sys(particle_sys &sys)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    refill(sys, start_adjust::none);
    const particle_sys_def &d = *sys.def;
    for (int i = 0; i < d.particle_count; ++i) {
        particle &p = sys.particles[i];
        if (p.free)
            continue;
        if (p.a < 0.0f) {
            free_particle(sys, p);
            continue;
        }
        // The ground is z = 0 here, not the system's own height. Lifting the particle just above
        // it keeps the next tick from finding it below ground again and reversing the velocity a
        // second time.
        if (p.z < 0.0f) {
            p.vz = -p.vz;
            p.z = 0.001f;
        }
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        // The position has already moved with the old velocity. These draws change the velocity
        // itself, so they add up from tick to tick like an acceleration.
        p.vx += draw_uniform(d.accel_min[0], d.accel_max[0]);
        p.vy += draw_uniform(d.accel_min[1], d.accel_max[1]);
        p.vz += draw_uniform(d.accel_min[2], d.accel_max[2]);
        step_colour(d, p, draw_uniform);
    }
}

void update_fire_sys(particle_sys &sys)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    refill(sys, start_adjust::none);
    const particle_sys_def &d = *sys.def;
    for (int i = 0; i < d.particle_count; ++i) {
        particle &p = sys.particles[i];
        if (p.free)
            continue;
        if (p.a < 0.0f) {
            free_particle(sys, p);
            continue;
        }
        jitter_position(d, p, draw_uniform);
        step_colour(d, p, draw_uniform);
    }
}

void update_burst_sys(particle_sys &sys)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    const particle_sys_def &d = *sys.def;
    for (int i = 0; i < d.particle_count; ++i) {
        particle &p = sys.particles[i];
        if (p.free)
            continue;
        const float dx = p.x - sys.x, dy = p.y - sys.y, dz = p.z - sys.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Particles go beyond three radii (9 is 3 squared) or within 0.1 of the centre. With
        // radius_sq 4 the outer limit is d2 = 36, a distance of 6. The inner limit also keeps the
        // division by the square root below away from zero.
        if (d2 > 9.0f * d.radius_sq || d2 < 0.01f) {
            free_particle(sys, p);
            continue;
        }
        // A particle almost at rest is sent straight outwards at speed 0.25. An offset of (3, 0,
        // 4) gives d2 = 25 and f = 0.05, so the velocity becomes (0.15, 0, 0.2).
        if (std::fabs(p.vx) < 0.01f && std::fabs(p.vy) < 0.01f && std::fabs(p.vz) < 0.01f) {
            const float f = 0.25f / std::sqrt(d2);
            p.vx = dx * f;
            p.vy = dy * f;
            p.vz = dz * f;
        }
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        step_colour(d, p, draw_uniform);
    }
}

void update_teleporter_sys(particle_sys &sys) { update_rising(sys, 2.0f, start_adjust::not_below); }
void update_teleport_sys(particle_sys &sys) { update_rising(sys, 2.0f, start_adjust::at_centre); }
void update_bag_part_sys(particle_sys &sys) { update_rising(sys, 1.0f, start_adjust::not_below); }

void update_particles()
{
    if (particles_percentage == 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    for (int i = 0; i < MAX_PARTICLE_SYSTEMS; ++i) {
        particle_sys *sys = particles_list[i].get();
        // This loop takes the systems with a finite life whether or not they are in view, so they
        // run out even when nobody looks at them.
        if (sys == nullptr || sys->life_ticks < 0)
            continue;
        run_rule(*sys);
        if (sys->life_ticks > 0)
            --sys->life_ticks;
        // Both must be zero: an expired system stays until its last particle is freed. The pointer
        // must not be used after the removal.
        if (sys->life_ticks == 0 && sys->live_count == 0)
            remove_particle_sys(i);
    }
    if (main_bbox_tree == nullptr)
        return;
    const uint32_t start = get_intersect_start(main_bbox_tree, BBOX_ITEM_PARTICLE_SYSTEM);
    const uint32_t stop = get_intersect_stop(main_bbox_tree, BBOX_ITEM_PARTICLE_SYSTEM);
    // Systems with a negative life are run only here, while the tree lists them. A listed id may
    // name a slot that the loop above has just emptied, hence the null test.
    for (uint32_t i = start; i < stop; ++i) {
        const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
        if (id >= MAX_PARTICLE_SYSTEMS)
            continue;
        particle_sys *sys = particles_list[id].get();
        if (sys != nullptr && sys->life_ticks <= 0 && has_rule(sys->def->kind))
            run_rule(*sys);
    }
}

// --- drawing ---------------------------------------------------------------------------------------------

namespace {

// A texture index outside the sixteen slots binds nothing, like a slot without an image.
void bind_particle_texture(const particle_sys_def &d)
{
    if (d.texture_index >= 0 && d.texture_index < MAX_PARTICLE_TEXTURES &&
        particle_textures[d.texture_index] != TEXTURE_HANDLE_NONE)
        bind_texture(particle_textures[d.texture_index]);
}

} // namespace

void draw_point_particle_sys(const particle_sys &sys)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    const particle_sys_def &d = *sys.def;
    glEnable(GL_POINT_SPRITE);
    glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    // Points shrink as zoom_level grows, up to a cap of 4 that keeps the factor positive. For size
    // 1, zoom 1 gives 4.5 * 4.4 = 19.8 pixels and zoom 4 or more gives 6.6.
    glPointSize((5.5f - std::fmin(zoom_level, 4.0f)) * 4.4f * d.size);
    bind_particle_texture(d);
    glBegin(GL_POINTS);
    for (int i = 0; i < d.particle_count; ++i) {
        const particle &p = sys.particles[i];
        if (p.free)
            continue;
        glColor4f(p.r, p.g, p.b, p.a);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glDisable(GL_POINT_SPRITE);
}

int draw_text_particle_sys(const particle_sys &sys)
{
    std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
    const particle_sys_def &d = *sys.def;
    const float s = 0.065f * d.size;
    // The quads turn about the vertical axis only, against the camera's rz. At rz = 0 the
    // half-width vector is (s, 0); at rz = 90 it is (0, -s).
    const float theta = -rz * static_cast<float>(M_PI) / 180.0f;
    const float cx = s * std::cos(theta), cy = s * std::sin(theta);
    bind_particle_texture(d);
    int drawn = 0;
    // Only every fifth slot is drawn as a quad, so the returned count is at most about a fifth of
    // the slots.
    for (int i = 0; i < d.particle_count; i += 5) {
        const particle &p = sys.particles[i];
        if (p.free)
            continue;
        ++drawn;
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glColor4f(p.r, p.g, p.b, p.a);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-cx, -cy, s);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-cx, -cy, -s);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(cx, cy, s);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(cx, cy, -s);
        glEnd();
        glPopMatrix();
    }
    return drawn;
}

void display_particles()
{
    if (particles_percentage == 0 || main_bbox_tree == nullptr)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    // Particles are still tested against the scene's depth but write none, so they do not cut
    // pieces out of one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    unsigned int src = GL_SRC_ALPHA, dst = GL_ONE;
    glBlendFunc(src, dst);
    {
        std::lock_guard<std::recursive_mutex> lock(particles_list_mutex);
        const uint32_t start = get_intersect_start(main_bbox_tree, BBOX_ITEM_PARTICLE_SYSTEM);
        const uint32_t stop = get_intersect_stop(main_bbox_tree, BBOX_ITEM_PARTICLE_SYSTEM);
        for (uint32_t i = start; i < stop; ++i) {
            const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
            if (id >= MAX_PARTICLE_SYSTEMS || !particles_list[id])
                continue;
            const particle_sys &sys = *particles_list[id];
            // The current factors are remembered so that glBlendFunc is called only when a
            // system's blending differs from the one before it.
            if (sys.def->src_blend != src || sys.def->dst_blend != dst) {
                src = sys.def->src_blend;
                dst = sys.def->dst_blend;
                glBlendFunc(src, dst);
            }
            if (use_point_particles)
                draw_point_particle_sys(sys);
            else
                draw_text_particle_sys(sys);
        }
    }
    glDisable(GL_CULL_FACE);
    glPopAttrib();
    last_texture = -1;
}
