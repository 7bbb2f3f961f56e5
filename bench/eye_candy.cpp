// The eye-candy engine's idle and draw for 10,000 particles (10 effects of 1,000 rising, fading particles on
// smoke movers, level of detail 10) on the CPU back-end, beside a plain loop over an array that moves the same
// particles by the same rule and writes the same quads into one buffer. One iteration is one engine step
// of 20 ms and its draw; the ratio of the two is the engine's cost of its effects, its particle classes and
// per-effect buffers. BM_EngineOverPlainLoop runs both in turn and reports the ratio (target at most 1.5).
//
// BM_RealEffectsOverPlainLoop does the same over the effects a player sees most: four campfires, two
// teleporters, a heal cast again every 4 s and a mine going off again every 5 s, after 3 s of warm-up. Its
// plain loop takes the engine's particles of that moment as plain records and gives each the work a plain
// program would do: one force (the pull of its centre, keeping its energy, where the engine's particle orbits
// one), one fade at the particle's own rate worked out for the step, its twinkle, one atlas cell and one
// quad. The counters give both per 1,000 particles, since the engine's count varies with the bursts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/obstructions.h"

namespace {

constexpr int effect_count = 10;
constexpr int particles_per_effect = 1000;
constexpr uint64_t step_usec = 20000;
constexpr float fade_per_step = 0.9659363f;   // half every 0.4 s at 20 ms a step

// Fades by half every 0.4 s and starts again from its effect when faint.
class SteadyParticle : public ec::Particle {
public:
    SteadyParticle(ec::Effect *effect, ec::ParticleMover *mover, const ec::Vec3 &pos)
        : ec::Particle(effect, mover, pos, ec::Vec3(), 1.0f), start(pos)
    {
        color[0] = 1.0f;
        color[1] = 0.6f;
        color[2] = 0.2f;
        alpha = 1.0f;
    }
    bool idle(uint64_t) override
    {
        alpha *= fade_per_step;
        if (alpha < 0.1f) {
            alpha = 1.0f;
            pos = start;
            velocity = ec::Vec3();
        }
        return true;
    }
    unsigned get_texture() override { return base->get_texture(ec::TEXTURE_1); }
    float estimate_light_level() const override { return 0.0f; }

    ec::Vec3 start;
};

class SteadyEffect : public ec::Effect {
public:
    SteadyEffect(ec::EyeCandy *base, bool *dead, ec::Vec3 *pos)
        : ec::Effect(base, dead, pos), mover(std::make_unique<ec::SmokeMover>(this, 1.0f))
    {
        for (int i = 0; i < particles_per_effect; ++i)
            base->add_particle<SteadyParticle>(this, mover.get(), *pos + ec::Vec3(float(i % 10) * 0.1f, 0, 0));
    }
    ec::EffectKind get_type() override { return ec::EFFECT_CANDLE; }
    bool idle(uint64_t) override { return true; }
    std::unique_ptr<ec::ParticleMover> mover;
};

uint64_t bench_now = 1000000000;
uint64_t bench_clock()
{
    return bench_now;
}

// The engine with its ten effects on the CPU back-end, on a clock of its own.
class EngineScene {
public:
    EngineScene() : engine_(100000, backend_)   // far from the limit: level 10 all along
    {
        ec::set_time_function(bench_clock);
        backend_.record_vertices = false;
        for (int e = 0; e < effect_count; ++e) {
            owners_[e].position = ec::Vec3(float(e), 0.0f, 0.0f);
            engine_.push_back_effect(
                std::make_unique<SteadyEffect>(&engine_, &owners_[e].dead, &owners_[e].position));
        }
        engine_.draw();   // the corner offsets of the view
    }
    ~EngineScene() { ec::set_time_function(nullptr); }
    void step()
    {
        bench_now += step_usec;
        engine_.time_diff = step_usec;
        engine_.idle();
        engine_.draw();
        backend_.clear_draws();
    }
    size_t particles() const { return engine_.particles.size(); }

private:
    struct owner {
        ec::Vec3 position;
        bool dead = false;
    };
    ec::CpuBackend backend_;
    owner owners_[effect_count];
    ec::EyeCandy engine_;
};

// The same particles as plain records, moved by the smoke rule (0.2 units/s^2 up, speed limit 100, the
// length kept), faded and restarted alike, and written as quads with a random cell of the same kind.
class PlainScene {
public:
    PlainScene() : particles_(size_t(count)), quads_(size_t(count) * ec::vertices_per_quad)
    {
        for (int i = 0; i < count; ++i) {
            const ec::Vec3 at(float(i / particles_per_effect) + float(i % 10) * 0.1f, 0.0f, 0.0f);
            particles_[size_t(i)] = {at, ec::Vec3(), at, {1.0f, 0.6f, 0.2f}, 1.0f, 1.0f};
        }
    }
    void step()
    {
        const float t = float(step_usec) * 1e-6f;
        for (plain_particle &p : particles_) {
            ec::Vec3 v = p.velocity + ec::Vec3(0.0f, 0.2f, 0.0f) * t;
            const float v2 = v.magnitude_squared();
            if (v2 > 10000.0f)
                v *= 100.0f / std::sqrt(v2);
            const float w2 = v.magnitude_squared();
            if (w2 > 0.0f)
                v *= std::sqrt((v.magnitude_squared() + 1e-6f) / w2);
            p.velocity = v;
            p.pos += v * t;
            p.alpha *= fade_per_step;
            if (p.alpha < 0.1f) {
                p.alpha = 1.0f;
                p.pos = p.start;
                p.velocity = ec::Vec3();
            }
        }
        const ec::Vec3 c1(0.2f, 0.2f, 0.0f), c2(0.2f, -0.2f, 0.0f);
        ec::ParticleVertex *out = quads_.data();
        for (const plain_particle &p : particles_) {
            const float size = 0.2f * p.size;
            const ec::AtlasCell &tex = ec::texture_coordinates[cells_.get_texture(ec::TEXTURE_1)];
            const ec::Vec3 corners[4] = {p.pos - c1 * size, p.pos + c2 * size, p.pos + c1 * size, p.pos - c2 * size};
            for (int k = 0; k < 4; ++k)
                *out++ = {p.color[0], p.color[1], p.color[2], p.alpha, corners[k].x, corners[k].y, corners[k].z,
                          tex.u[k], tex.v[k], 0.75f};
        }
        benchmark::DoNotOptimize(quads_.data());
        benchmark::ClobberMemory();
    }
    static constexpr int count = effect_count * particles_per_effect;

private:
    struct plain_particle {
        ec::Vec3 pos, velocity, start;
        float color[3];
        float alpha;
        float size;
    };
    std::vector<plain_particle> particles_;
    std::vector<ec::ParticleVertex> quads_;
    const ec::EyeCandy cells_{100000, ec::gl_backend()};   // only its texture kinds are asked
};

// The real effects on the CPU back-end, on a ring within the active distance of the view centre; the heal
// and the mine are cast again as they end.
class RealEffectsScene {
public:
    RealEffectsScene() : engine_(100000, backend_)
    {
        ec::set_time_function(bench_clock);
        backend_.record_vertices = false;
        for (int i = 0; i < campfires; ++i)
            engine_.push_back_effect(std::make_unique<ec::CampfireEffect>(
                &engine_, &unwatched_, place(), &obstructions_, 0.0f, 1.0f, 1.0f, uint16_t(10)));
        for (int i = 0; i < teleporters; ++i)
            engine_.push_back_effect(std::make_unique<ec::TeleporterEffect>(&engine_, &unwatched_, place(), 0.2f,
                                                                            1.0f, 1.0f, uint16_t(10)));
        heal_at_ = place();
        mine_at_ = place();
        engine_.draw();   // the corner offsets of the view
        for (int i = 0; i < warm_up_steps; ++i)
            step();
    }
    ~RealEffectsScene() { ec::set_time_function(nullptr); }
    void step()
    {
        if (heal_dead_) {
            heal_dead_ = false;
            engine_.push_back_effect(std::make_unique<ec::SelfMagicEffect>(
                &engine_, &heal_dead_, heal_at_, ec::SelfMagicEffect::HEAL, uint16_t(10)));
        }
        if (mine_dead_) {
            mine_dead_ = false;
            engine_.push_back_effect(std::make_unique<ec::MineEffect>(&engine_, &mine_dead_, mine_at_,
                                                                      ec::MineEffect::MINE_KIND_0, uint16_t(10)));
        }
        bench_now += step_usec;
        engine_.time_diff = step_usec;
        engine_.idle();
        engine_.draw();
        backend_.clear_draws();
    }
    const ec::EyeCandy &engine() const { return engine_; }
    size_t particles() const { return engine_.particles.size(); }

private:
    static constexpr int campfires = 4;
    static constexpr int teleporters = 2;
    static constexpr int warm_up_steps = 150;

    ec::Vec3 *place()
    {
        const float k = float(places_.size());
        return &places_.emplace_back(3.0f * std::cos(k), 0.0f, 3.0f * std::sin(k));
    }

    ec::CpuBackend backend_;
    ec::Obstructions obstructions_;
    std::deque<ec::Vec3> places_;   // stable addresses: the effects read them
    ec::Vec3 *heal_at_ = nullptr;
    ec::Vec3 *mine_at_ = nullptr;
    bool unwatched_ = false;
    bool heal_dead_ = true;
    bool mine_dead_ = true;
    ec::EyeCandy engine_;   // last: its effects go before the places and flags they point at
};

// The engine's particles of one moment as plain records, each moved, faded, twinkled and drawn by a plain
// loop; a faint one starts again where it began.
class PlainCopyScene {
public:
    explicit PlainCopyScene(const ec::EyeCandy &engine) : cells_(100000, ec::gl_backend())
    {
        for (const auto &p : engine.particles) {
            const float rate = 0.5f + float(particles_.size() % 7) * 0.4f;   // halvings per second
            plain_particle q{p->pos, p->velocity, p->pos, {p->color[0], p->color[1], p->color[2]},
                             std::max(p->alpha, 0.2f), p->size, p->flare_max, p->flare_exp, p->flare_frequency,
                             rate, p->get_burn()};
            if (const auto *g = dynamic_cast<const ec::GravityMover *>(p->mover)) {
                q.centre = g->gravity_center;
                q.pull = ec::GravityMover::G * g->mass;
                q.max_gravity = g->max_gravity;
                q.energy = p->energy;
            }
            particles_.push_back(q);
        }
        quads_.resize(particles_.size() * ec::vertices_per_quad);
    }
    void step()
    {
        const float t = float(step_usec) * 1e-6f;
        for (plain_particle &p : particles_) {
            if (p.centre != nullptr)
                pull(p, t);
            else
                p.velocity += ec::Vec3(0.0f, 0.2f, 0.0f) * t;
            p.pos += p.velocity * t;
            p.alpha *= std::exp2(-p.halvings_per_s * t);   // the step's length may change from frame to frame
            p.size = std::min(p.size * 1.002f, 40.0f);
            if (p.alpha < 0.05f) {
                p.alpha = 1.0f;
                p.pos = p.start;
            }
        }
        const ec::Vec3 c1(0.2f, 0.2f, 0.0f), c2(0.2f, -0.2f, 0.0f);
        ec::ParticleVertex *out = quads_.data();
        for (size_t i = 0; i < particles_.size(); ++i) {
            const plain_particle &p = particles_[i];
            float flare = 1.0f;
            if (p.flare_max != 1.0f) {
                const float phase = float(i & 0x3ffu) * (6.2831853f / 1024.0f);
                const float wave = std::fabs(std::sin((p.pos.x + p.pos.y + p.pos.z) / p.flare_frequency + phase));
                flare = std::min(p.flare_max, 1.0f / (std::pow(wave, p.flare_exp) + 0.00001f));
            }
            const float size = 0.2f * p.size * flare;
            const ec::AtlasCell &tex = ec::texture_coordinates[cells_.get_texture(ec::TEXTURE_1)];
            const ec::Vec3 corners[4] = {p.pos - c1 * size, p.pos + c2 * size, p.pos + c1 * size, p.pos - c2 * size};
            const float burn = 0.5f * p.burn + 0.25f;
            for (int k = 0; k < 4; ++k)
                *out++ = {p.color[0], p.color[1], p.color[2], p.alpha, corners[k].x, corners[k].y, corners[k].z,
                          tex.u[k], tex.v[k], burn};
        }
        benchmark::DoNotOptimize(quads_.data());
        benchmark::ClobberMemory();
    }
    size_t particles() const { return particles_.size(); }

private:
    struct plain_particle {
        ec::Vec3 pos, velocity, start;
        float color[3];
        float alpha, size, flare_max, flare_exp, flare_frequency, halvings_per_s, burn;
        const ec::Vec3 *centre = nullptr;   // pulled towards it, keeping its energy, when set
        float pull = 0.0f, max_gravity = 0.0f, energy = 0.0f;
    };
    // The pull of a centre (falling off with the square of the distance, at most max_gravity) and the speed
    // its energy leaves, as an orbiting particle needs.
    static void pull(plain_particle &p, float t)
    {
        const ec::Vec3 towards = *p.centre - p.pos;
        const float r = towards.magnitude();
        const float g = std::min(p.pull / (r * r) + 1e-5f, p.max_gravity);
        p.velocity += towards * (g / std::max(r, 0.01f) * t);
        const float kinetic = p.energy - p.pull * r;
        if (kinetic > 1e-5f)
            p.velocity /= std::sqrt(p.velocity.magnitude_squared() / (2.0f * kinetic) + 1e-6f);
        // Kept to its length once more, as the engine's rule does after the obstructions' push.
        const float v2 = p.velocity.magnitude_squared();
        if (v2 > 1e-5f)
            p.velocity /= std::sqrt(v2 / (v2 + 1e-5f) + 1e-5f);
        p.energy = 0.5f * p.velocity.magnitude_squared() + p.pull * r;
    }
    std::vector<plain_particle> particles_;
    std::vector<ec::ParticleVertex> quads_;
    const ec::EyeCandy cells_;   // only its texture kinds are asked
};

// One step of each in turn, so that a busy machine slows them alike; `after_step` sees the engine after its
// step. Returns the seconds each took over the whole run.
template <typename Engine, typename Plain, typename AfterStep>
std::pair<double, double> time_in_turn(benchmark::State &state, Engine &engine, Plain &plain, AfterStep after_step)
{
    double engine_seconds = 0.0, plain_seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.step();
        const auto t1 = std::chrono::steady_clock::now();
        plain.step();
        const auto t2 = std::chrono::steady_clock::now();
        engine_seconds += std::chrono::duration<double>(t1 - t0).count();
        plain_seconds += std::chrono::duration<double>(t2 - t1).count();
        after_step(engine);
    }
    return {engine_seconds, plain_seconds};
}

void BM_RealEffectsOverPlainLoop(benchmark::State &state)
{
    RealEffectsScene engine;
    PlainCopyScene plain(engine.engine());
    double engine_particles = 0.0;
    const auto count = [&](const RealEffectsScene &e) { engine_particles += double(e.particles()); };
    const auto [engine_seconds, plain_seconds] = time_in_turn(state, engine, plain, count);
    const double steps = double(state.iterations());
    const double engine_per_1000 = engine_seconds * 1e9 / std::max(engine_particles, 1.0);
    const double plain_per_1000 = plain_seconds * 1e9 / (steps * double(std::max<size_t>(plain.particles(), 1)));
    state.counters["particles"] = benchmark::Counter(engine_particles / steps);
    state.counters["engine_us_per_1000"] = benchmark::Counter(engine_per_1000);
    state.counters["plain_us_per_1000"] = benchmark::Counter(plain_per_1000);
    state.counters["ratio"] = benchmark::Counter(plain_per_1000 > 0.0 ? engine_per_1000 / plain_per_1000 : 0.0);
}
BENCHMARK(BM_RealEffectsOverPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_EngineIdleAndDraw(benchmark::State &state)
{
    EngineScene scene;
    for (auto _ : state)
        scene.step();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.particles()));
}
BENCHMARK(BM_EngineIdleAndDraw)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State &state)
{
    PlainScene scene;
    for (auto _ : state)
        scene.step();
    state.SetItemsProcessed(int64_t(state.iterations()) * PlainScene::count);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

// Both in turn: the counter "ratio" is the engine's time over the plain loop's.
void BM_EngineOverPlainLoop(benchmark::State &state)
{
    EngineScene engine;
    PlainScene plain;
    const auto [engine_seconds, plain_seconds] = time_in_turn(state, engine, plain, [](const EngineScene &) {});
    state.counters["engine_us"] = benchmark::Counter(engine_seconds * 1e6 / double(state.iterations()));
    state.counters["plain_us"] = benchmark::Counter(plain_seconds * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plain_seconds > 0.0 ? engine_seconds / plain_seconds : 0.0);
}
BENCHMARK(BM_EngineOverPlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
