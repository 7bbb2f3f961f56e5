// The eye candy's particles as the software renderer fills them: 600 camera-facing quads of the sample
// atlas's cells over the middle of an 800 x 600 window (each about 200 x 150 pixels, 18 million fragments a
// frame), a third covering and the rest additive, drawn through the client's GL back-end the two ways it
// can: with the burn texture sampled on the second unit at each vertex's burn coordinate, and with the burn
// folded into the vertex colours (what the client draws once it has read the burn texture back). The two
// draw in turn, frame by frame, each ended by glFinish. Counters: each way's milliseconds a frame and the
// folded way's over the sampled way's. Needs a display (run under Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>

#include <chrono>
#include <memory>
#include <string>

#include "eye_candy/eye_candy.h"
#include "eye_candy/gl_backend.h"
#include "render/gl_init.h"
#include "support/bench_world.h"

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int QUADS = 600;

struct fill_scene {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<ec::EyeCandy> engine;
    std::unique_ptr<ec::DrawBuffer> buffer;
    bool ok = false;
    std::string why;

    fill_scene()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            why = "no GL context";
            return;
        }
        if (bench_world::make_sample_home(why).data.empty())
            return;
        window_width = WIDTH;
        window_height = HEIGHT;
        qd_gl_window = window;   // the back-end makes its buffers only with a window
        qd_gl_context = context;
        init_opengl_extensions();
        cache_system_init(32);
        init_texture_cache();
        engine = std::make_unique<ec::EyeCandy>(ec::default_max_particles, ec::gl_backend());
        engine->load_textures();
        buffer = engine->backend().make_buffer(ec::BufferKind::vertex);
        frame(false);
        if (engine->backend().burn_ramp() == nullptr) {
            why = "the burn texture was not read back";
            return;
        }
        // Something is drawn over the background in the middle of the window.
        uint8_t pixel[4] = {};
        glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        if (pixel[0] <= 64) {
            why = "no particle was drawn";
            return;
        }
        ok = true;
    }

    void frame(bool folded)
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.25f, 0.4f, 0.55f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ec::Backend &backend = engine->backend();
        ec::Vec3 right, up;
        backend.start_draw(engine->texture_atlas, engine->burn_texture, false, right, up);
        buffer->set_size(uint64_t(QUADS) * ec::bytes_per_quad);
        auto *v = static_cast<ec::ParticleVertex *>(buffer->map());
        if (v != nullptr) {
            const ec::BurnRamp *ramp = folded ? backend.burn_ramp() : nullptr;
            for (int i = 0; i < QUADS; ++i) {
                const ec::Vec3 at(float(i % 7) * 0.1f - 0.3f, float(i % 5) * 0.1f - 0.2f, 0.0f);
                ec::write_particle_quad(v + size_t(i) * ec::vertices_per_quad, right + up, right - up, 0.25f,
                                        unsigned(i % ec::atlas_cells), 0.8f, 0.5f, 0.3f, 0.7f, at,
                                        i % 3 == 0 ? 1.0f : 0.0f, ramp);
            }
        }
        if (buffer->unmap() && v != nullptr)
            backend.draw_particle_buffer(*buffer, QUADS, folded);
        backend.unbind_buffers();
        backend.end_draw(false);
        glFinish();
    }
};

fill_scene &the_scene()
{
    static fill_scene s;
    return s;
}

void BM_ParticleFillFoldedBesideSampled(benchmark::State &state)
{
    fill_scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    double sampled = 0, folded = 0;
    for (auto _ : state) {
        for (bool fold : {false, true}) {
            const auto t0 = std::chrono::steady_clock::now();
            s.frame(fold);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
            (fold ? folded : sampled) += took.count();
        }
    }
    const double n = double(state.iterations());
    state.counters["sampled_ms"] = sampled / n;
    state.counters["folded_ms"] = folded / n;
    state.counters["folded_over_sampled"] = sampled > 0 ? folded / sampled : 0.0;
}
BENCHMARK(BM_ParticleFillFoldedBesideSampled)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
