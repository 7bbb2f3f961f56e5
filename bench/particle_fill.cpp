// The eye candy's particles as the software renderer fills them: 600 camera-facing quads of the sample
// atlas's cells over the middle of an 800 x 600 window (each about 200 x 150 pixels, 18 million fragments a
// frame), a third covering and the rest additive, drawn through the client's GL back-end the two ways it
// can: with the burn texture sampled on the second unit at each vertex's burn coordinate, and with the burn
// folded into the vertex colours (what the client draws once it has read the burn texture back). The two
// draw in turn, frame by frame, each ended by glFinish. Counters: each way's milliseconds a frame and the
// folded way's over the sampled way's.
//
// BM_HarmGlowCutBesideWhole: the harm spell's glow at its widest, as the client draws it over the archer
// (640 faint flames of alpha 0.04, about 56 x 42 pixels each, piled up round one point as the glow's
// ellipsoid spawner places them, and its two white cores), with the quads cut to what of their cells can
// show and whole, in turn. Counters: each way's milliseconds a frame, the cut way's over the whole way's,
// and the fragments of each in the busiest 64 x 64 tile of the window. Needs a display (run under Xvfb when
// there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "eye_candy/eye_candy.h"
#include "eye_candy/gl_backend.h"
#include "render/gl_init.h"
#include "support/bench_world.h"

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int QUADS = 600;

// The flat view and the background colour each frame's particles are drawn over.
void clear_to_background()
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.25f, 0.4f, 0.55f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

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
        clear_to_background();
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

// One image of the glow: where, how big, which cell, its colour and alpha.
struct glow_image {
    ec::Vec3 at;
    float size;
    unsigned cell;
    float r, g, b, a;
};

std::vector<glow_image> harm_glow()
{
    std::vector<glow_image> images;
    uint32_t seed = 7;
    const auto u = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    constexpr float two_pi = 6.2831853f;
    // The spawner's radius is uniform, so the flames crowd its centre; half-axes 178 x 89 pixels.
    for (int i = 0; i < 640; ++i) {
        const float a = two_pi * u(), b = two_pi * u(), d = 0.0001f + 0.9999f * u();
        const ec::Vec3 at(std::sin(a) * std::cos(b) * d * 0.445f, std::sin(a) * std::sin(b) * d * 0.297f, 0.0f);
        images.push_back({at, 0.07f, 3 + unsigned(i % 3), 1.0f, 0.4f + 0.1f * u(), 0.25f, 0.04f});
    }
    images.push_back({ec::Vec3(), 0.07f, 0, 1.0f, 1.0f, 1.0f, 1.0f});
    images.push_back({ec::Vec3(0.0f, 0.002f, 0.0f), 0.07f, 1, 1.0f, 1.0f, 1.0f, 1.0f});
    return images;
}

// The fragments of the quads in each 64 x 64 tile of the window, the busiest tile's count.
double busiest_tile(const ec::ParticleVertex *v, int quads)
{
    constexpr int tiles_x = (WIDTH + 63) / 64, tiles_y = (HEIGHT + 63) / 64;
    std::vector<double> tiles(size_t(tiles_x) * tiles_y, 0.0);
    for (int q = 0; q < quads; ++q) {
        const ec::ParticleVertex *c = v + size_t(q) * ec::vertices_per_quad;
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int i = 0; i < ec::vertices_per_quad; ++i) {
            x0 = std::min(x0, (double(c[i].x) * 0.5 + 0.5) * WIDTH);
            x1 = std::max(x1, (double(c[i].x) * 0.5 + 0.5) * WIDTH);
            y0 = std::min(y0, (double(c[i].y) * 0.5 + 0.5) * HEIGHT);
            y1 = std::max(y1, (double(c[i].y) * 0.5 + 0.5) * HEIGHT);
        }
        for (int ty = 0; ty < tiles_y; ++ty)
            for (int tx = 0; tx < tiles_x; ++tx) {
                const double w = std::min(x1, tx * 64.0 + 64.0) - std::max(x0, tx * 64.0);
                const double h = std::min(y1, ty * 64.0 + 64.0) - std::max(y0, ty * 64.0);
                if (w > 0.0 && h > 0.0)
                    tiles[size_t(ty) * tiles_x + size_t(tx)] += w * h;
            }
    }
    return *std::max_element(tiles.begin(), tiles.end());
}

// The glow drawn over the background, the quads cut or whole; its busiest tile's fragments in `busiest`.
void glow_frame(fill_scene &s, const std::vector<glow_image> &images, bool cut, double &busiest)
{
    clear_to_background();
    ec::Backend &backend = s.engine->backend();
    ec::Vec3 right, up;
    backend.start_draw(s.engine->texture_atlas, s.engine->burn_texture, false, right, up);
    const int quads = int(images.size());
    s.buffer->set_size(uint64_t(quads) * ec::bytes_per_quad);
    auto *v = static_cast<ec::ParticleVertex *>(s.buffer->map());
    if (v != nullptr) {
        for (int i = 0; i < quads; ++i) {
            const glow_image &g = images[size_t(i)];
            ec::write_particle_quad(v + size_t(i) * ec::vertices_per_quad, right + up, right - up, g.size, g.cell,
                                    g.r, g.g, g.b, g.a, g.at, 1.0f, backend.burn_ramp(),
                                    cut ? backend.atlas_support() : nullptr);
        }
        busiest = busiest_tile(v, quads);
    }
    if (s.buffer->unmap() && v != nullptr)
        backend.draw_particle_buffer(*s.buffer, quads, true);
    backend.unbind_buffers();
    backend.end_draw(false);
    glFinish();
}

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

void BM_HarmGlowCutBesideWhole(benchmark::State &state)
{
    fill_scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    if (s.engine->backend().atlas_support() == nullptr) {
        state.SkipWithError("the atlas was not read back");
        return;
    }
    const std::vector<glow_image> images = harm_glow();
    // The two ways draw the same picture (within a step of a channel) before either is timed.
    std::vector<uint8_t> pictures[2];
    double busiest[2] = {0.0, 0.0};
    for (bool cut : {false, true}) {
        glow_frame(s, images, cut, busiest[cut]);
        pictures[cut].resize(size_t(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pictures[cut].data());
    }
    for (size_t i = 0; i < pictures[0].size(); ++i)
        if (std::abs(int(pictures[0][i]) - int(pictures[1][i])) > 1) {
            state.SkipWithError("the cut glow is not the whole glow's picture");
            return;
        }
    double took[2] = {0.0, 0.0};
    for (auto _ : state) {
        for (bool cut : {false, true}) {
            const auto t0 = std::chrono::steady_clock::now();
            glow_frame(s, images, cut, busiest[cut]);
            const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
            took[cut] += d.count();
        }
    }
    const double n = double(state.iterations());
    state.counters["whole_ms"] = took[0] / n;
    state.counters["cut_ms"] = took[1] / n;
    state.counters["cut_over_whole"] = took[0] > 0 ? took[1] / took[0] : 0.0;
    state.counters["whole_busiest_tile"] = busiest[0];
    state.counters["cut_busiest_tile"] = busiest[1];
}
BENCHMARK(BM_HarmGlowCutBesideWhole)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
