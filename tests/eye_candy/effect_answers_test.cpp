// The small answers every effect and particle class gives the engine, in one table per base: an effect's
// kind number and expiry, a particle's light estimate, light level, deletability and burn factor (by the
// state and the effect kind it keeps where those matter).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_fireflies.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_sword.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/effect_wind.h"
#include "eye_candy/obstructions.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

// What one test's effects point at: their targets, tips and outlines.
struct places {
    // Effects and particles are handed the address of these members, not a copy, so a places
    // object has to stay put and stay alive as long as anything made from it.
    ec::Vec3 target{3, 0, 0};
    ec::Vec3 tip{0, 1, 0};
    // Handed by address to the cloud, firefly and wind effects. It must hold its element before a
    // row's maker runs, which is why the constructor fills it.
    ec::SmoothPolygonBoundingRange outline;
    places() { outline.elements.push_back({0.0f, 10.0f}); }
};

// A marker for the table only, not a time the engine knows: the expiry test turns it into
// ec::never_expires. A row therefore cannot state a lifetime of zero.
constexpr uint64_t never = 0;

// One expected answer set per effect class. The name appears only in failure messages, so it has
// to tell rows apart by itself.
struct effect_row {
    std::string name;
    // Builds the effect inside the given harness and returns a plain pointer to it. The caller
    // must not delete it, and must not use it after the harness has gone.
    std::function<ec::Effect *(Harness &, places &)> make;
    ec::EffectKind kind;
    // Counted from the effect's own birth time, so the expectation holds whatever the harness
    // clock reads when the effect is made.
    uint64_t expires_after;   // microseconds after birth, or never
};

// Shared by two rows: the one for the spell itself, and the one for TargetMagicEffect2, which
// needs a living spell as its parent. Its signature matches effect_row::make, so the table can
// take it directly.
ec::Effect *target_magic(Harness &h, places &p)
{
    return h.add<ec::TargetMagicEffect>(ec::Vec3(), &p.target, ec::TargetMagicEffect::POISON, nullptr, uint16_t(10));
}

// Hands out one table, built at the first call and kept for the rest of the run. The makers
// capture nothing, so the same row can be run again with another harness and another places.
const std::vector<effect_row> &effect_rows()
{
    // Each row reads name, maker, kind, lifetime in microseconds. A new effect class needs a row
    // here and a higher count in the test that walks the table.
    static const std::vector<effect_row> rows = {
        {"BagEffect", [](Harness &h, places &) { return h.add<ec::BagEffect>(ec::Vec3(), false, uint16_t(10)); },
         ec::EFFECT_BAG, 2000000},
        {"BreathEffect",
         [](Harness &h, places &p) {
             return h.add<ec::BreathEffect>(ec::Vec3(), &p.target, nullptr, ec::BreathEffect::FIRE, uint16_t(10),
                                            1.0f);
         },
         ec::EFFECT_BREATH, 5000000},
        {"CampfireEffect",
         [](Harness &h, places &) {
             return h.add<ec::CampfireEffect>(ec::Vec3(), nullptr, 0.0f, 1.0f, 1.0f, uint16_t(10));
         },
         ec::EFFECT_CAMPFIRE, never},
        {"CloudEffect",
         [](Harness &h, places &p) {
             return h.add<ec::CloudEffect>(ec::Vec3(), 0.0f, 0.2f, 0.1f, &p.outline, uint16_t(2));
         },
         ec::EFFECT_CLOUD, never},
        {"FireflyEffect",
         [](Harness &h, places &p) {
             return h.add<ec::FireflyEffect>(ec::Vec3(), nullptr, 0.3f, 1.0f, 0.1f, 1.0f, &p.outline);
         },
         ec::EFFECT_FIREFLY, never},
        {"FountainEffect",
         [](Harness &h, places &) {
             return h.add<ec::FountainEffect>(ec::Vec3(), 0.6f, 0.5f, true, 1.0f, 1.0f, uint16_t(10));
         },
         ec::EFFECT_FOUNTAIN, never},
        {"GlowEffect",
         [](Harness &h, places &) { return h.add<ec::GlowEffect>(ec::Vec3(), ec::GlowEffect::HARM, uint16_t(10)); },
         ec::EFFECT_GLOW, 7500000},
        {"HarvestingEffect",
         [](Harness &h, places &) {
             return h.add<ec::HarvestingEffect>(ec::Vec3(), ec::HarvestingEffect::MOTHER_NATURE, uint16_t(10));
         },
         ec::EFFECT_HARVESTING, 5000000},
        {"ImpactEffect",
         [](Harness &h, places &) {
             return h.add<ec::ImpactEffect>(ec::Vec3(), ec::Vec3(1, 0, 0), ec::ImpactEffect::SHIELD, uint16_t(10),
                                            1.0f);
         },
         ec::EFFECT_IMPACT, 5000000},
        {"MineEffect",
         [](Harness &h, places &) {
             return h.add<ec::MineEffect>(ec::Vec3(), ec::MineEffect::MINE_KIND_3, uint16_t(10));
         },
         ec::EFFECT_MINE, 5000000},
        {"MissileEffect",
         [](Harness &h, places &) {
             return h.add<ec::MissileEffect>(ec::Vec3(), ec::MissileEffect::RED_TRAIL, uint16_t(10), 1);
         },
         ec::EFFECT_MISSILE, never},
        {"OngoingEffect",
         [](Harness &h, places &) {
             return h.add<ec::OngoingEffect>(ec::Vec3(), 0.3f, 1.0f, ec::OngoingEffect::SHIELD, uint16_t(10), 1.0f,
                                             0u);
         },
         ec::EFFECT_ONGOING, never},
        {"SelfMagicEffect",
         [](Harness &h, places &) {
             return h.add<ec::SelfMagicEffect>(ec::Vec3(), ec::SelfMagicEffect::HEAL, uint16_t(10));
         },
         ec::EFFECT_SELFMAGIC, 4000000},
        {"CandleEffect",
         [](Harness &h, places &) { return h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, uint16_t(10)); },
         ec::EFFECT_CANDLE, never},
        {"LampEffect",
         [](Harness &h, places &) {
             return h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
         },
         ec::EFFECT_LAMP, never},
        {"SmokeEffect",
         [](Harness &h, places &) { return h.add<ec::SmokeEffect>(ec::Vec3(), 0.0f, 0.5f, 1.0f, uint16_t(10)); },
         ec::EFFECT_SMOKE, never},
        {"StaffEffect",
         [](Harness &h, places &) {
             return h.add<ec::StaffEffect>(ec::Vec3(), ec::StaffEffect::STAFF_OF_THE_MAGE, uint16_t(10));
         },
         ec::EFFECT_STAFF, never},
        {"SummonEffect",
         [](Harness &h, places &) {
             return h.add<ec::SummonEffect>(ec::Vec3(), ec::SummonEffect::BEAR, uint16_t(10));
         },
         ec::EFFECT_SUMMON, never},
        {"SwordEffect",
         [](Harness &h, places &p) {
             return h.add<ec::SwordEffect>(ec::Vec3(), &p.tip, ec::SwordEffect::CUTLASS, uint16_t(10));
         },
         ec::EFFECT_SWORD, never},
        {"TargetMagicEffect", target_magic, ec::EFFECT_TARGETMAGIC, 6000000},
        {"TargetMagicEffect2",
         [](Harness &h, places &p) {
             // The cast down from ec::Effect holds because target_magic makes nothing but a
             // TargetMagicEffect. The concrete type is needed to reach child_count and mover2.
             auto *spell = static_cast<ec::TargetMagicEffect *>(target_magic(h, p));
             // The test makes the child itself, so it also enters it in the parent's count by
             // hand, before the child exists.
             ++spell->child_count;
             // Built directly rather than through h.add, and the unique_ptr passes ownership to
             // the engine. The child borrows the parent's mover2 as a plain pointer, so the parent
             // has to stay in the same harness. The row expects the parent's kind number but not
             // its six-second expiry: the child gives never.
             return h.engine.push_back_effect(std::make_unique<ec::TargetMagicEffect2>(
                 &h.engine, spell, &p.target, ec::TargetMagicEffect::POISON, nullptr, spell->mover2.get(), 0));
         },
         ec::EFFECT_TARGETMAGIC, never},
        {"TeleporterEffect",
         [](Harness &h, places &) {
             return h.add<ec::TeleporterEffect>(ec::Vec3(), 0.2f, 1.0f, 1.0f, uint16_t(10));
         },
         ec::EFFECT_TELEPORTER, never},
        {"WindEffect",
         [](Harness &h, places &p) {
             return h.add<ec::WindEffect>(ec::Vec3(), nullptr, 0.1f, 0.8f, 1.0f, 0.1f, &p.outline,
                                          ec::WindEffect::LEAVES, ec::Vec3(1, 0, 0));
         },
         ec::EFFECT_WIND, never},
    };
    return rows;
}

// Runs every row in a world of its own: make the effect, then compare its kind and its expiry with
// the row.
TEST(EyeCandyAnswers, EveryEffectClassGivesItsKindAndExpiry)
{
    // Catches a row dropped or added without thought. It is an EXPECT, so the rows are still
    // checked when the count is off.
    EXPECT_EQ(effect_rows().size(), 23u);
    for (const effect_row &row : effect_rows()) {
        places p;   // outlives the effects that point into it
        // A new harness for each row keeps one row's effects out of the next. It is declared after
        // the places, so it is destroyed first and its effects go while their targets still exist.
        Harness h;
        ec::Effect *e = row.make(h, p);
        // Has to stop the test, since the lines below read through the pointer. The rows after a
        // failing one are then not run.
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_EQ(e->get_type(), row.kind) << row.name;
        // For BagEffect this is born + 2000000, two seconds after birth. A row marked never is
        // compared with the engine's own constant instead, with nothing added to it.
        const uint64_t expected = row.expires_after == never ? ec::never_expires : e->born + row.expires_after;
        EXPECT_EQ(e->get_expire_time(), expected) << row.name;
    }
}

// How a particle's light level is made from its alpha and size.
enum class light { none, base, thousandth };

// One particle class in one state, with the answers expected there. A class whose answers change
// with its state has several rows. The name up to the first space must be the class name, because
// the test counts classes by that part; anything after the space tells the kinds apart.
struct particle_row {
    std::string name;
    // Makes the particle with an effect of the harness; the particle is the test's, not the engine's.
    std::function<std::unique_ptr<ec::Particle>(Harness &, places &)> make;
    // Written into the particle after it is made, so the row decides the state and not the
    // constructor.
    uint16_t state;
    // The expected estimate_light_level(), kept apart from the actual level below: a mine particle
    // of kind 0 estimates 0.0015 and yet gives no light.
    float estimate;
    // Names the factor applied to alpha times size, not the light itself; the test works out the
    // number.
    light level;
    bool deletable;
    float burn;
};

// Supplies the four arguments that the particle constructors used here share (effect, mover and
// two default vectors) and passes the rest on. Those are deduced by value, so a literal's own type
// counts: a bare 0 arrives as an int and could not stand for a null pointer.
template <typename P, typename... Args>
std::unique_ptr<ec::Particle> make(ec::Effect *e, ec::ParticleMover *m, Args... args)
{
    return std::make_unique<P>(e, m, ec::Vec3(), ec::Vec3(), args...);
}

// A particle of the first half's classes, made with a probe effect: their answers do not ask the effect.
template <typename P, typename... Args>
std::function<std::unique_ptr<ec::Particle>(Harness &, places &)> probed(Args... args)
{
    // Captures the arguments by copy because the maker sits in the table and runs long after
    // probed has returned; references would dangle. Nothing is made until the test calls it with a
    // harness.
    return [=](Harness &h, places &) {
        auto *e = h.add<qd_ec_test::ProbeEffect>(ec::Vec3());
        // The particle gets the probe effect's mover as a plain pointer, so it must be destroyed
        // before the harness that holds the effect.
        return make<P>(e, e->mover.get(), args...);
    };
}

// Returns the concrete type because the three lamp particle classes each take a different mover
// from it: mover, big_mover and flare_mover.
ec::LampEffect *lamp(Harness &h)
{
    return h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
}

// A target-magic particle of the kind, made by a spell of that kind.
std::function<std::unique_ptr<ec::Particle>(Harness &, places &)> magic(ec::TargetMagicEffect::TargetMagicType type)
{
    // The kind goes both to the spell and to the particle, so the two cannot disagree. The
    // particle is also given the address of the target in places, which must outlive it.
    return [type](Harness &h, places &p) {
        auto *spell = h.add<ec::TargetMagicEffect>(ec::Vec3(), &p.target, type, nullptr, uint16_t(10));
        return std::unique_ptr<ec::Particle>(std::make_unique<ec::TargetMagicParticle>(
            spell, spell->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 1.0f, 1, 1, 1, ec::TEXTURE_0, 10, type, nullptr,
            nullptr, &p.target, 0, 0));
    };
}

// The classes whose answers depend on the effect kind they keep, by their rules, in states 0 and 1.
void add_kind_rows(std::vector<particle_row> &rows)
{
    // Eight kinds in two states give 16 rows. The kinds are walked by number and cast to the enum,
    // so the numbers in the rules below depend on the order of the enumerators.
    for (int kind = 0; kind <= 7; ++kind)
        for (uint16_t state : {uint16_t(0), uint16_t(1)}) {
            // Kinds 0 and 5 are lit in state 0 only.
            const bool by_state = kind == 0 || kind == 5;
            const bool always = kind == 2 || kind == 3 || kind == 6;
            // Decides both the light and the burn. Kind 5 is lit in state 0 (base light, burn 1)
            // and dark in state 1 (no light, burn 0); kind 3 is lit in both states; kinds 1, 4 and
            // 7 are in neither group and stay dark.
            const bool lit = always || (by_state && state == 0);
            rows.push_back({"HarvestingParticle kind " + std::to_string(kind),
                            probed<ec::HarvestingParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10),
                                                           ec::HarvestingEffect::HarvestingType(kind)),
                            state, 0.0015f, lit ? light::base : light::none, true, lit ? 1.0f : 0.0f});
        }
    for (int kind = 0; kind <= 9; ++kind)
        for (uint16_t state : {uint16_t(0), uint16_t(1)}) {
            // Kinds 3 to 5 burn in both states, kinds 0 to 2 only in state 0, and kinds 6 to 9 in
            // neither.
            const bool burns = (kind >= 3 && kind <= 5) || (kind <= 2 && state == 0);
            // Unlike the harvesting rule, light does not follow burn here, and the state plays no
            // part. Kind 1 in state 0 burns without giving light, while kind 8 gives light by the
            // larger factor without burning.
            const light level = kind >= 3 && kind <= 5 ? light::base : kind == 8 ? light::thousandth : light::none;
            rows.push_back({"MineParticle kind " + std::to_string(kind),
                            probed<ec::MineParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10),
                                                     ec::MineEffect::MineType(kind)),
                            state, 0.0015f, level, true, burns ? 1.0f : 0.0f});
        }
    // State 2 is tried as well, to show that only state 1 puts the burn out and not every state
    // past 0. Five kinds in three states give 15 rows for each of the two classes.
    for (int kind = 0; kind <= 4; ++kind)
        for (uint16_t state : {uint16_t(0), uint16_t(1), uint16_t(2)}) {
            // Kinds 3 and 4 estimate no light although their actual level is the base one, so the
            // two columns must not be merged. The burn depends on the state alone, whatever the
            // kind.
            rows.push_back({"ImpactParticle kind " + std::to_string(kind),
                            probed<ec::ImpactParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10),
                                                       ec::ImpactEffect::ImpactType(kind)),
                            state, kind == 3 || kind == 4 ? 0.0f : 0.002f, light::base, true,
                            state == 1 ? 0.0f : 1.0f});
            // Here the burn needs both conditions: it is 0 only for kind 3 in state 1, so kind 3
            // in state 2 burns again.
            rows.push_back({"OngoingParticle kind " + std::to_string(kind),
                            probed<ec::OngoingParticle>(0.0f, 1.0f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f, ec::TEXTURE_0,
                                                        uint16_t(10), ec::OngoingEffect::OngoingType(kind)),
                            state, 0.002f, light::base, true, kind == 3 && state == 1 ? 0.0f : 1.0f});
        }
}

// Builds the whole table anew at each call and returns it by value: first the rows written out,
// then the ones made by rule.
std::vector<particle_row> particle_rows()
{
    using TM = ec::TargetMagicEffect;
    // Named because two rows use it: the same particle burns in state 0 and not in state 1.
    const auto candle = [](Harness &h, places &) {
        auto *e = h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, uint16_t(10));
        return make<ec::CandleParticle>(e, e->mover.get(), 0.0f, 1.0f, 1.0f, uint16_t(10));
    };
    // Takes the lamp's big_mover. Its second row uses state 2, where the burn is 0.
    const auto lamp_big = [](Harness &h, places &) {
        auto *e = lamp(h);
        return make<ec::LampBigParticle>(e, e->big_mover.get(), 0.0f, 1.0f, 1.0f, uint16_t(10));
    };
    const auto smoke = [](Harness &h, places &) {
        auto *e = h.add<ec::SmokeEffect>(ec::Vec3(), 0.0f, 0.5f, 1.0f, uint16_t(10));
        return make<ec::SmokeParticle>(e, e->mover.get(), 0.0f, 0.5f, 1.0f, 5.0f, 1.0f, 1.0f);
    };
    // After the maker each row reads state, light estimate, light factor, deletable, burn. Where
    // one class has several rows, they differ in the state or in a constructor argument that
    // changes an answer, such as the fountain's bool, which turns its burn from 1 to 0.
    std::vector<particle_row> rows = {
        {"CandleParticle", candle, 0, 0.0f, light::none, true, 1.0f},
        {"CandleParticle", candle, 1, 0.0f, light::none, true, 0.0f},
        {"LampParticle",
         [](Harness &h, places &) {
             auto *e = lamp(h);
             return make<ec::LampParticle>(e, e->mover.get(), 0.0f, 1.0f, 1.0f, uint16_t(10));
         },
         0, 0.0f, light::none, true, 1.0f},
        {"LampBigParticle", lamp_big, 0, 0.0f, light::none, true, 1.0f},
        {"LampBigParticle", lamp_big, 2, 0.0f, light::none, true, 0.0f},
        {"LampFlareParticle",
         [](Harness &h, places &) {
             // The flare has its own mover, and it is the one lamp particle that may not be
             // deleted.
             auto *e = lamp(h);
             return make<ec::LampFlareParticle>(e, e->flare_mover.get(), 1.0f);
         },
         0, 0.0f, light::none, false, 1.0f},
        {"InnerSummonParticle",
         [](Harness &h, places &) {
             // The inner particle takes inner_mover and a texture and is not deletable; the outer
             // one below takes outer_mover and no texture and is deletable. Their light and burn
             // are the same.
             auto *e = h.add<ec::SummonEffect>(ec::Vec3(), ec::SummonEffect::BEAR, uint16_t(10));
             return make<ec::InnerSummonParticle>(e, e->inner_mover.get(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                  ec::TEXTURE_0, uint16_t(10));
         },
         0, 0.002f, light::base, false, 1.0f},
        {"OuterSummonParticle",
         [](Harness &h, places &) {
             auto *e = h.add<ec::SummonEffect>(ec::Vec3(), ec::SummonEffect::BEAR, uint16_t(10));
             return make<ec::OuterSummonParticle>(e, e->outer_mover.get(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                  uint16_t(10));
         },
         0, 0.002f, light::base, true, 1.0f},
        {"SmokeParticle", smoke, 0, 0.0f, light::none, true, 0.0f},
        {"StaffParticle",
         [](Harness &h, places &) {
             auto *e = h.add<ec::StaffEffect>(ec::Vec3(), ec::StaffEffect::STAFF_OF_THE_MAGE, uint16_t(10));
             return make<ec::StaffParticle>(e, e->mover.get(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_1,
                                            uint16_t(10));
         },
         0, 0.0f, light::none, true, 1.0f},
        {"SwordParticle",
         [](Harness &h, places &p) {
             auto *e = h.add<ec::SwordEffect>(ec::Vec3(), &p.tip, ec::SwordEffect::CUTLASS, uint16_t(10));
             return make<ec::SwordParticle>(e, e->mover.get(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_1,
                                            uint16_t(10));
         },
         0, 0.0f, light::none, true, 1.0f},
        {"TeleporterParticle",
         [](Harness &h, places &) {
             auto *e = h.add<ec::TeleporterEffect>(ec::Vec3(), 0.2f, 1.0f, 1.0f, uint16_t(10));
             return make<ec::TeleporterParticle>(e, e->mover.get(), 0.2f, 1.0f, 1.0f);
         },
         0, 0.0f, light::none, true, 1.0f},
        {"WindParticle",
         [](Harness &h, places &p) {
             auto *e = h.add<ec::WindEffect>(ec::Vec3(), nullptr, 0.1f, 0.8f, 1.0f, 0.1f, &p.outline,
                                             ec::WindEffect::LEAVES, ec::Vec3(1, 0, 0));
             return make<ec::WindParticle>(e, e->mover.get(), 0.1f, 0.8f, 1.0f, 0.0f, 4.0f, ec::WindEffect::LEAVES);
         },
         0, 0.0f, light::none, true, 0.0f},
        {"BagParticle", probed<ec::BagParticle>(1.0f), 0, 0.0f, light::none, true, 0.0f},
        {"BreathParticle",
         probed<ec::BreathParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10), ec::BreathEffect::FIRE),
         0, 0.002f, light::base, true, 1.0f},
        {"BreathSmokeParticle",
         probed<ec::BreathSmokeParticle>(1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10), ec::BreathEffect::FIRE), 0, 0.0f,
         light::none, true, 0.0f},
        {"CampfireParticle", probed<ec::CampfireParticle>(0.0f, 1.0f, 1.0f, 1.0f, 0, uint16_t(10)), 0, 0.003f,
         light::base, true, 1.0f},
        {"CampfireParticle", probed<ec::CampfireParticle>(0.0f, 1.0f, 1.0f, 1.0f, 0, uint16_t(10)), 2, 0.003f,
         light::base, true, 0.0f},
        {"CampfireBigParticle", probed<ec::CampfireBigParticle>(0.0f, 1.0f, 1.0f, uint16_t(10)), 0, 0.003f,
         light::base, false, 1.0f},
        {"CloudParticle", probed<ec::CloudParticle>(0.0f, 0.2f, 0.0f, 5.0f, 1.0f, 0.5f), 0, 0.0f, light::none, false,
         0.0f},
        {"FireflyParticle", probed<ec::FireflyParticle>(0.3f, 1.0f, 1.0f, 0.0f, 2.0f), 0, 0.0f, light::none, false,
         1.0f},
        {"FountainParticle", probed<ec::FountainParticle>(0.6f, 0.5f, 0.0f, true, 1.0f, 5.0f, 1.0f), 0, 0.0f,
         light::none, true, 1.0f},
        {"FountainParticle", probed<ec::FountainParticle>(0.6f, 0.5f, 0.0f, false, 1.0f, 5.0f, 1.0f), 0, 0.0f,
         light::none, true, 0.0f},
        {"GlowParticle",
         probed<ec::GlowParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10), ec::GlowEffect::HARM), 0,
         0.0015f, light::base, true, 1.0f},
        {"MineParticleFire", probed<ec::MineParticleFire>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10)),
         0, 0.0015f, light::base, true, 1.0f},
        {"MineParticleSmoke",
         probed<ec::MineParticleSmoke>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10)), 0, 0.0015f,
         light::base, true, 0.0f},
        {"MissileParticle",
         probed<ec::MissileParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10),
                                     ec::MissileEffect::RED_TRAIL),
         0, 0.0f, light::none, true, 1.0f},
        {"SelfMagicParticle",
         probed<ec::SelfMagicParticle>(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, ec::TEXTURE_0, uint16_t(10),
                                       ec::SelfMagicEffect::HEAL),
         0, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle REMOTE_HEAL", magic(TM::REMOTE_HEAL), 1, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle POISON", magic(TM::POISON), 0, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle POISON", magic(TM::POISON), 1, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle POISON", magic(TM::POISON), 2, 0.002f, light::base, true, 0.0f},
        {"TargetMagicParticle TELEPORT_TO_RANGE", magic(TM::TELEPORT_TO_RANGE), 2, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle HARM", magic(TM::HARM), 0, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle LIFE_DRAIN", magic(TM::LIFE_DRAIN), 2, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle HEAL_SUMMONED", magic(TM::HEAL_SUMMONED), 1, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle SMITE_SUMMONED", magic(TM::SMITE_SUMMONED), 0, 0.002f, light::base, true, 1.0f},
        {"TargetMagicParticle DRAIN_MANA", magic(TM::DRAIN_MANA), 2, 0.002f, light::base, true, 1.0f},
    };
    // Adds 66 rows: 16 harvesting, 20 mine, 15 impact and 15 ongoing.
    add_kind_rows(rows);
    return rows;
}

// Each row's particle at alpha 0.5 and size 2 (base light 0.5 * 2 / 1500), in the row's state.
TEST(EyeCandyAnswers, EveryParticleClassGivesItsLightDeletabilityAndBurn)
{
    // A set, so a class with many rows counts once.
    std::set<std::string> classes;
    // The temporary table lives until the loop ends. "TargetMagicParticle POISON" is cut to
    // "TargetMagicParticle"; a name with no space makes find return npos, and substr then keeps
    // all of it.
    for (const particle_row &row : particle_rows())
        classes.insert(row.name.substr(0, row.name.find(' ')));
    // The written rows cover 25 classes and the rule-made ones the other four. A misspelt class
    // name would count as one more and show up here.
    EXPECT_EQ(classes.size(), 29u);
    for (const particle_row &row : particle_rows()) {
        places p;   // outlives the effects that point into it
        Harness h;
        std::unique_ptr<ec::Particle> particle = row.make(h, p);
        ASSERT_NE(particle, nullptr) << row.name;
        // State, alpha and size are set before any answer is asked for, replacing whatever the
        // constructor chose, so that the expected numbers follow from the row alone.
        particle->state = row.state;
        particle->alpha = 0.5f;
        particle->size = 2.0f;
        // Adds the row's name and state to every failure below it in this pass. The ASSERT above
        // comes before it and so names its row itself.
        SCOPED_TRACE(testing::Message() << row.name << " in state " << row.state);
        EXPECT_FLOAT_EQ(particle->estimate_light_level(), row.estimate);
        // The first factor is 1/1500. With alpha 0.5 and size 2 the product is 1, so the expected
        // level equals the factor: about 0.000667, 0.001 or 0.
        const float factor = row.level == light::base ? 0.00066666666f : row.level == light::thousandth ? 0.001f : 0.0f;
        EXPECT_FLOAT_EQ(particle->get_light_level(), 0.5f * 2.0f * factor);
        EXPECT_EQ(particle->deletable(), row.deletable);
        // Compared exactly, since the table expects nothing but 0 and 1 here.
        EXPECT_EQ(particle->get_burn(), row.burn);
        particle.reset();   // before the effect whose mover it holds
    }
}

// Harm and smite particles out of flight burn 0.0 when the draw is odd and 1.0 when it is even, drawn anew
// at every call.
TEST(EyeCandyAnswers, HarmAndSmiteParticlesFlickerOutOfFlight)
{
    // The table lists these two kinds in state 0 only, because in state 1 the answer hangs on a
    // random draw and no fixed row could hold it.
    for (auto type : {ec::TargetMagicEffect::HARM, ec::TargetMagicEffect::SMITE_SUMMONED}) {
        places p;   // outlives the effects that point into it
        Harness h;
        std::unique_ptr<ec::Particle> particle = magic(type)(h, p);
        particle->state = 1;
        // Queued after the spell and the particle exist, so that nothing their making draws can
        // use these numbers up. The 7 is odd and gives 0, then the 8 is even and gives 1; two
        // different answers in a row also show that the first is not kept.
        h.random.play({7, 8});
        EXPECT_EQ(particle->get_burn(), 0.0f);
        EXPECT_EQ(particle->get_burn(), 1.0f);
        // Back in state 0 the burn is 1, as in the table rows for these kinds.
        particle->state = 0;
        EXPECT_EQ(particle->get_burn(), 1.0f);
        // Dropped while the harness still holds the spell whose mover the particle points to.
        particle.reset();
    }
}

} // namespace
