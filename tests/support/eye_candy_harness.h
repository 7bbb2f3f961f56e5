// The eye-candy engine without a window, for the tests of the engine and of every effect kind: the CPU
// back-end, a clock moved by hand, a scripted random generator, and one place per effect for the position
// and dead flag its owner would keep.
//
//   qd_ec_test::Harness h;                       // engine on the CPU back-end, clock at 1,000 s, seed 1
//   auto *lamp = h.add<ec::LampEffect>(ec::Vec3(0, 0, 0), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
//   h.step(20000);                               // 20 ms: clock, time_diff and one engine idle
//   EXPECT_EQ(h.count<ec::LampBigParticle>(lamp), 5u);
//   lamp->recall = true; h.step();               // recalled: its particles end at their next idle
//   EXPECT_TRUE(h.dead(lamp));                   // ...and the engine deleted it
//
// add<Kind>(position, args...) constructs Kind(&h.engine, &dead, &position, args...) with a position and
// dead flag the harness keeps for the effect's whole life, and hands it to the engine. The pointer it returns
// is valid while dead() is false. h.random.always(v) makes every draw give v (0 to 32767); h.random.seed(n)
// restarts the seeded sequence; h.backend records what draw() would have drawn (CpuBackend).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/movers.h"
#include "eye_candy/types.h"

namespace qd_ec_test {

// The engine's clock, moved only by the test; the real clock comes back at destruction.
class ScriptedClock {
public:
    explicit ScriptedClock(uint64_t start = 1000000000ull)
    {
        now_ = start;
        ec::set_time_function(read);
    }
    ~ScriptedClock() { ec::set_time_function(nullptr); }
    ScriptedClock(const ScriptedClock &) = delete;
    ScriptedClock &operator=(const ScriptedClock &) = delete;
    void advance(uint64_t usec) { now_ += usec; }
    void set(uint64_t usec) { now_ = usec; }
    uint64_t now() const { return now_; }

private:
    static uint64_t read() { return now_; }
    inline static uint64_t now_ = 0;
};

// The engine's generator: a seeded sequence of the C library's shape (0 to 32767), a constant, or a list
// played in order and then repeated from its start. The program's generator comes back at destruction.
class ScriptedRandom {
public:
    explicit ScriptedRandom(unsigned seed_value = 1)
    {
        seed(seed_value);
        ec::set_random_function(draw);
    }
    ~ScriptedRandom() { ec::set_random_function(nullptr); }
    ScriptedRandom(const ScriptedRandom &) = delete;
    ScriptedRandom &operator=(const ScriptedRandom &) = delete;

    void seed(unsigned value)
    {
        mode_ = mode::seeded;
        state_ = value;
        draws_ = 0;
    }
    void always(int value)
    {
        mode_ = mode::constant;
        constant_ = value;
        draws_ = 0;
    }
    void play(std::vector<int> values)
    {
        mode_ = values.empty() ? mode::seeded : mode::list;
        list_ = std::move(values);
        next_ = 0;
        draws_ = 0;
    }
    // Draws made since the last seed, always or play.
    static size_t draws() { return draws_; }

private:
    enum class mode { seeded, constant, list };
    static int draw()
    {
        ++draws_;
        switch (mode_) {
        case mode::constant:
            return constant_;
        case mode::list: {
            const int v = list_[next_];
            next_ = (next_ + 1) % list_.size();
            return v;
        }
        case mode::seeded:
            break;
        }
        state_ = state_ * 1103515245u + 12345u;
        return int((state_ >> 16) & 0x7fff);
    }
    inline static mode mode_ = mode::seeded;
    inline static uint32_t state_ = 1;
    inline static int constant_ = 0;
    inline static std::vector<int> list_;
    inline static size_t next_ = 0;
    inline static size_t draws_ = 0;
};

class Harness {
public:
    // What an owner keeps for one effect: the position it follows and the flag its deletion sets.
    struct Slot {
        ec::Vec3 position;
        bool dead = false;
        const ec::Effect *effect = nullptr;
    };

    explicit Harness(int max_particles = ec::default_max_particles) : engine(max_particles, backend) {}

    template <typename Kind, typename... Args> Kind *add(const ec::Vec3 &position, Args &&...args)
    {
        Slot &slot = slots_.emplace_back();
        slot.position = position;
        auto effect = std::make_unique<Kind>(&engine, &slot.dead, &slot.position, std::forward<Args>(args)...);
        Kind *kept = effect.get();
        slot.effect = kept;
        engine.push_back_effect(std::move(effect));
        return kept;
    }

    Slot &slot_of(const ec::Effect *effect)
    {
        for (Slot &s : slots_)
            if (s.effect == effect)
                return s;
        return slots_.front();   // only reached by a test that asks for an effect it never added
    }
    bool dead(const ec::Effect *effect) { return slot_of(effect).dead; }

    // One engine step of `usec`: the clock moves on, the engine's time step is set and the engine idles.
    void step(uint64_t usec = 20000)
    {
        clock.advance(usec);
        engine.time_diff = usec;
        engine.idle();
    }
    void steps(int n, uint64_t usec = 20000)
    {
        for (int i = 0; i < n; ++i)
            step(usec);
    }
    // The frame's draw; the back-end's records of earlier draws are dropped first.
    void draw()
    {
        backend.clear_draws();
        engine.draw();
    }

    // Particles of the effect, all or those of one class.
    size_t count(const ec::Effect *effect) const { return effect->particles.size(); }
    template <typename P> size_t count(const ec::Effect *effect) const
    {
        size_t n = 0;
        for (const ec::Particle *p : effect->particles)
            if (dynamic_cast<const P *>(p) != nullptr)
                ++n;
        return n;
    }
    template <typename P> std::vector<P *> particles_of(const ec::Effect *effect) const
    {
        std::vector<P *> found;
        for (ec::Particle *p : effect->particles)
            if (auto *typed = dynamic_cast<P *>(p))
                found.push_back(typed);
        return found;
    }

    ScriptedClock clock;
    ScriptedRandom random;
    ec::CpuBackend backend;

private:
    // A deque keeps every slot where its effect points; declared before the engine, so the engine's
    // deletion of what is left still finds the flags.
    std::deque<Slot> slots_;

public:
    ec::EyeCandy engine;
};

class ProbeParticle;

// An effect and a particle with every answer set by the test, for the engine's own rules. The effect ends
// when recalled and empty, or as soon as keep_going is cleared.
class ProbeEffect : public ec::Effect {
public:
    ProbeEffect(ec::EyeCandy *base, bool *dead, ec::Vec3 *pos, ec::EffectKind kind_ = ec::EFFECT_LAMP)
        : ec::Effect(base, dead, pos), kind(kind_), mover(std::make_unique<ec::ParticleMover>(this))
    {
    }
    // A particle at `at` pushed to the engine with this effect's mover and the given light estimate; null
    // when the engine refused it.
    ProbeParticle *spawn(const ec::Vec3 &at, const ec::Vec3 &velocity = {}, float size = 1.0f,
                         float light_estimate = 0.0f);
    ec::EffectKind get_type() override { return kind; }
    bool idle(uint64_t) override
    {
        ++idles;
        return keep_going && !(recall && particles.empty());
    }
    uint64_t get_expire_time() override { return expire_time; }

    ec::EffectKind kind;
    std::unique_ptr<ec::ParticleMover> mover;   // plain by default; a test may put another kind here
    bool keep_going = true;
    int idles = 0;
    uint64_t expire_time = ec::never_expires;
};

class ProbeParticle : public ec::Particle {
public:
    ProbeParticle(ec::Effect *effect, ec::ParticleMover *mover, const ec::Vec3 &pos, const ec::Vec3 &velocity = {},
                  float size = 1.0f)
        : ec::Particle(effect, mover, pos, velocity, size)
    {
        color[0] = color[1] = color[2] = 1.0f;
        alpha = 1.0f;
    }
    ~ProbeParticle() override
    {
        if (gone != nullptr)
            *gone = true;
    }
    bool idle(uint64_t) override
    {
        ++idles;
        return !(effect->recall || end_now);
    }
    unsigned get_texture() override { return cell; }
    float estimate_light_level() const override { return light_estimate; }
    bool deletable() override { return can_delete; }

    unsigned cell = 0;
    float light_estimate = 0.0f;
    bool can_delete = true;
    bool end_now = false;
    int idles = 0;
    bool *gone = nullptr;   // set when the particle is deleted
};

inline ProbeParticle *ProbeEffect::spawn(const ec::Vec3 &at, const ec::Vec3 &velocity, float size,
                                         float light_estimate)
{
    auto particle = std::make_unique<ProbeParticle>(this, mover.get(), at, velocity, size);
    particle->light_estimate = light_estimate;
    ProbeParticle *kept = particle.get();
    return base->push_back_particle(std::move(particle)) ? kept : nullptr;
}

} // namespace qd_ec_test
