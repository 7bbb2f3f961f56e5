// eye_candy/eye_candy.h: the particle-effect engine. It owns every live effect and particle, runs them once
// per idle (movement, aging, removal, level of detail, vertex buffers), draws them once per frame with the
// two-texture burn blend and drives a few lights from the brightest particles.
//
// Use: construct (GL back-end by default, or a CpuBackend for tests), then per engine step set `camera`,
// `center`, `time_diff`, `framerate`, `lights_on` and the thresholds and call idle(); call draw() in the
// frame under the view. Effects enter with push_back_effect and leave by themselves: set their `recall`
// to ask them to end.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "eye_candy/backend.h"
#include "eye_candy/effect.h"
#include "eye_candy/gl_backend.h"
#include "eye_candy/types.h"
#include "render/textures.h"

namespace ec {

// The kinds of particle picture; each names one or more cells of the atlas.
enum TextureEnum : int {   // a fixed type: any value may be asked, the unknown ones give cell 31
    TEXTURE_0,
    TEXTURE_1,
    TEXTURE_2,
    TEXTURE_3,
    TEXTURE_4,
    TEXTURE_5,
    TEXTURE_6,
    TEXTURE_7,
    TEXTURE_8,
    TEXTURE_9,
    TEXTURE_10,
    TEXTURE_11,
    TEXTURE_12,
};

constexpr int atlas_cells = 32;
constexpr int default_max_particles = 10000;
constexpr int particle_count_threshold_count = 9;
constexpr int framerate_threshold_count = 10;
// Point effects are active within 24 units of the view centre (the square is what is compared).
constexpr float active_distance_squared = 576.0f;

// The four (u, v) corners of an atlas cell: (left, top), (right, top), (right, bottom), (left, bottom).
struct AtlasCell {
    float u[4];
    float v[4];
};
extern const AtlasCell texture_coordinates[atlas_cells];

class EyeCandy {
public:
    EyeCandy() : EyeCandy(default_max_particles) {}
    explicit EyeCandy(int max_particles, Backend &backend = gl_backend());
    ~EyeCandy();
    EyeCandy(const EyeCandy &) = delete;
    EyeCandy &operator=(const EyeCandy &) = delete;

    // The particle atlas and the burn texture through the texture cache.
    void load_textures();
    void set_thresholds(int max_particles, float min_framerate, float max_framerate);
    // A random cell of the kind; 31 (the whole image) for a value outside the kinds.
    unsigned get_texture(TextureEnum kind) const;

    // Takes the effect; never refuses. Returns it for the caller's reference.
    Effect *push_back_effect(std::unique_ptr<Effect> effect);
    // Takes the particle into the engine and its effect's set; at the particle limit deletes it and returns
    // false, and the caller stops spawning.
    bool push_back_particle(std::unique_ptr<Particle> particle);
    // Hands over one light to drive (disabled until a bright particle takes it).
    void add_light(unsigned light);

    void idle();
    void draw();

    void start_draw();
    void end_draw();
    void set_particle_texture_combiner();
    void set_shape_texture_combiner(float alpha);

    Backend &backend() { return *backend_; }
    // Logs a buffer that could not be written once per engine, so a failing driver does not flood the log.
    void report_buffer_failure(const char *what);

    texture_handle texture_atlas = TEXTURE_HANDLE_NONE;
    texture_handle burn_texture = TEXTURE_HANDLE_NONE;
    int max_particles;
    uint64_t max_usec_per_particle_move = 100000;   // the longest step a gravity mover integrates
    Vec3 camera;                                    // the eye, engine coordinates
    Vec3 center;                                    // the point looked at; distances are measured from it
    uint64_t time_diff = 0;                         // the coming idle's step
    float framerate = 100.0f;
    float light_scale = 1000.0f;
    float light_estimate = 0.0f;
    bool lights_on = true;
    bool fog_on = true;                             // the frame's fog, handed down by ec_draw
    std::vector<std::pair<Particle *, float>> light_particles;   // (source, brightness 0..1) per light
    int particle_count_thresholds[particle_count_threshold_count];
    float framerate_thresholds[framerate_threshold_count];
    bool draw_shapes = true;                        // light columns are drawn only while set
    uint16_t LOD = ec_lod_levels;
    float billboard_scale = 0.2f;
    Vec3 corner_offset1;
    Vec3 corner_offset2;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<Particle>> particles;
    std::vector<unsigned> light_ids;

    // The two rules of the level of detail, each from 1 to 10 (not rounded).
    float count_LOD(size_t particle_count) const;
    float framerate_LOD(float frame_rate) const;

private:
    void idle_effects(uint64_t now);
    void update_particles(float L);
    // Bookkeeping of one particle leaving, then its deletion.
    void release_particle(std::unique_ptr<Particle> &particle);
    void delete_effect(size_t index);
    void drive_lights();

    Backend *backend_;
    bool buffer_failure_logged_ = false;
};

} // namespace ec
