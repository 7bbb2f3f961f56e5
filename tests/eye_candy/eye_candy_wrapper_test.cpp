// The game interface of the eye-candy engine, with the real actors list, a fake skeleton, the camera globals
// and a scripted engine clock.
#include "eye_candy/eye_candy_wrapper.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "actors/actors.h"
#include "core/loop_state.h"
#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "support/eye_candy_harness.h"
#include "support/scoped_override.h"
#include "world/missiles.h"
#include "world/objects.h"

namespace {

using qd_ec_test::ProbeEffect;

// Bone `b` of an actor stands at its tile centre, b tenths of a unit above the ground, plus the shift.
std::set<int> missing_slots;
// Bone numbers equal slot numbers in this fake, so a test can work out a bone's height from its
// slot constant. Slots put in missing_slots answer -1, as a skeleton lacking that bone would.
int fake_bone_id(actor *, int slot)
{
    return missing_slots.count(slot) != 0 ? -1 : slot;
}
bool fake_bone_point(actor *a, int bone, const float shift[3], float world[3])
{
    // A missing bone leaves the output untouched and reports failure, so the caller has to pick
    // another bone or keep its old value.
    if (bone < 0)
        return false;
    // Game coordinates, with the height last. An actor at x = 1 has its bones at x = 1.25, which
    // lets the tests tell a bone point from the actor's plain ground point at 1.0.
    world[0] = float(a->x_pos) + 0.25f + shift[0];
    world[1] = float(a->y_pos) + 0.25f + shift[1];
    world[2] = 0.1f * float(bone) + shift[2];
    return true;
}
int fake_skeleton_bones = 20;
// Three floats a bone, with only the height filled in. The length of the list tells how many bones
// there are: 20 bones give 60 floats, and the last valid bone is 19.
void fake_skeleton_points(actor *, std::vector<float> &points)
{
    points.assign(size_t(fake_skeleton_bones) * 3, 0.0f);
    for (int b = 0; b < fake_skeleton_bones; ++b)
        points[size_t(b) * 3 + 2] = 0.1f * float(b);
}
// Lives at namespace scope, so the address given to ec_set_bone_source stays good for the whole
// run.
const ec_bone_source fake_bones = {fake_bone_id, fake_bone_point, fake_skeleton_points};

ec::CpuBackend &eye_candy_wrapper_backend()
{
    // Shared by all the tests of the fixture and never destroyed between them, while the interface
    // is reset around each one.
    static ec::CpuBackend b;
    return b;
}

// Puts the shared globals (actor list, camera, options, missile count) into a known state before
// each test. Globals outside SetUp, such as the missile definitions or yourself, must be restored
// by the test that changes them.
class GameInterface : public ::testing::Test {
protected:
    // The clock counts microseconds, so 7000000000 is an exact multiple of a second and offsets
    // added to it read directly as the time within that second.
    qd_ec_test::ScriptedClock clock{7000000000ull};   // a second's start
    void SetUp() override
    {
        destroy_all_actors();
        ec_reset_interface(&eye_candy_wrapper_backend());
        ec_set_bone_source(&fake_bones);
        missing_slots.clear();
        fake_skeleton_bones = 20;
        // The focus is the negated camera position, so zeros put it at the origin and an actor's x
        // is then its distance from the focus.
        camera_x = camera_y = camera_z = 0.0f;
        use_eye_candy = 1;
        use_lamp_halo = 0;
        poor_man = 0;
        // Forty steps a second give one step for every 25000 microseconds, the spacing that the
        // schedule test counts on.
        max_idle_cycles_per_second = 40;
        light_columns_threshold = 5;
        fps_average = 30.0f;
        missiles_count = 0;
    }
    void TearDown() override
    {
        destroy_all_actors();
        ec_reset_interface(nullptr);
        ec_set_bone_source(nullptr);
        missiles_count = 0;
        use_eye_candy = 1;
        use_lamp_halo = 0;
    }

    // Adds an actor to the real list, which also gives it an obstruction. Tiles are half a unit
    // wide, so x = 1.5 is tile 3. The returned pointer is good only until the actor is removed
    // from the list.
    static actor *add_actor(int id, float x, float y = 0.0f)
    {
        actor *a = create_actor(id, "", x, y, 0.0f, 0.0f, 1.0f);
        a->x_tile_pos = int(x * 2);
        a->y_tile_pos = int(y * 2);
        add_actor_to_list(a, nullptr);
        return a;
    }
    // Holds the list's lock while f runs and passes on the token that lookups by id need. A failed
    // assertion inside f returns only from f, so the lock is still released.
    template <typename F> static void with_actors(F f)
    {
        locked_list_token *token = get_locked_actors_list();
        f(token);
        release_locked_actors_list(token);
    }
    // Attaches a probe to a record by way of the record's own dead flag and position, as the
    // effect reports its end through the first and reads its place from the second.
    static ProbeEffect *probe(ec_reference_record *r, ec::EffectKind kind = ec::EFFECT_CANDLE)
    {
        auto effect = std::make_unique<ProbeEffect>(&ec_engine(), &r->dead, &r->position, kind);
        // The raw pointer has to be taken before the move empties the unique_ptr. It dangles as
        // soon as the engine deletes the effect.
        ProbeEffect *kept = effect.get();
        ec_push_effect(r, std::move(effect));
        return kept;
    }
    static size_t records() { return ec_interface.references.size(); }
    static bool listed(const ec::Obstruction *o, const ec::Obstructions &list)
    {
        return std::find(list.begin(), list.end(), o) != list.end();
    }
};

// ---- distance gates ----

struct actor_gate_case {
    const char *family;
    std::function<ec_reference_record *(actor *, actor *)> make;
    float made_at;       // units from the camera focus
    float refused_at;    // a negative value: made at any distance
};

TEST_F(GameInterface, ActorCreatorsGateOnTheActorsGroundDistanceStrictly)
{
    // Each family has its own limit, and the pairs sit just inside and exactly on it: 20.99 is
    // made, 21.0 is not. The measure is the actor's own position, since a tile centre at 20.99 +
    // 0.25 would already be refused.
    const actor_gate_case cases[] = {
        {"breath", [](actor *c, actor *t) { return ec_create_breath_fire2(c, t, 10, 1.0f); }, 20.99f, 21.0f},
        {"harvesting", [](actor *c, actor *) { return ec_create_harvesting_bees2(c, 10); }, 20.99f, 21.0f},
        {"mine", [](actor *c, actor *) { return ec_create_mine_detonate2(c, 0, 10); }, 20.99f, 21.0f},
        {"glow", [](actor *c, actor *) { return ec_create_glow_harm(c, 10); }, 23.49f, 23.5f},
        {"spell", [](actor *c, actor *t) { return ec_create_targetmagic_harm2(c, t, 10); }, 21.99f, 22.0f},
        {"self magic", [](actor *c, actor *) { return ec_create_selfmagic_heal2(c, 10); }, 19.99f, 20.0f},
        {"summon", [](actor *c, actor *) { return ec_create_summon_giant2(c, 10); }, 19.99f, 20.0f},
        {"aura", [](actor *c, actor *) { return ec_create_ongoing_shield2(c, 1, 1, 10, 1); }, 5000.0f, -1.0f},
        {"sword", [](actor *c, actor *) { return ec_create_sword_of_ice(c, 10); }, 5000.0f, -1.0f},
        {"staff", [](actor *c, actor *) { return ec_create_staff_of_the_mage(c, 10); }, 5000.0f, -1.0f},
    };
    // The target stays at the focus throughout, so a refusal can only come from the distance of
    // the caster.
    add_actor(2, 0.0f);
    for (const actor_gate_case &c : cases) {
        SCOPED_TRACE(c.family);
        for (const float distance : {c.made_at, c.refused_at}) {
            if (distance < 0.0f)
                continue;
            // Id 1 is used again for every distance, which works only because the actor is removed
            // at the end of each round.
            add_actor(1, distance);
            const size_t before = records();
            with_actors([&](locked_list_token *t) {
                ec_reference_record *r = c.make(get_actor_from_id(t, 1), get_actor_from_id(t, 2));
                // Comparing floats exactly is fine here, as distance is a copy of one of the two
                // table values.
                EXPECT_EQ(r != nullptr, distance == c.made_at) << distance;
            });
            EXPECT_EQ(records(), before + (distance == c.made_at ? 1 : 0)) << "a refusal leaves no record";
            remove_and_destroy_actor_from_list(1);
        }
    }
}

TEST_F(GameInterface, PlaceCreatorsGateOnThePoint)
{
    camera_x = -10.0f;   // the focus is at x = 10
    // The gate is measured from the focus and not from the origin: bags are made at 17.9 units and
    // refused at 18, a rabbit at 19.99 and 20.
    EXPECT_NE(ec_create_bag_drop(10.0f + 17.9f, 0, 0, 10), nullptr);
    EXPECT_EQ(ec_create_bag_pickup(10.0f + 18.0f, 0, 0, 10), nullptr);
    EXPECT_NE(ec_create_summon_rabbit(10.0f + 19.99f, 0, 0, 10), nullptr);
    EXPECT_EQ(ec_create_summon_rabbit(10.0f + 20.0f, 0, 0, 10), nullptr);
    EXPECT_NE(ec_create_summon_fox(1.0e6f, 0, 0, 10), nullptr) << "only the rabbit has a near gate";
    // This point shares the focus's x, so the refusal shows that the y distance counts as well.
    EXPECT_EQ(ec_create_impact_blood(10.0f, 21.0f, 0, 0, 0, 0, 10, 1.0f), nullptr);
    EXPECT_NE(ec_create_campfire(5000.0f, 0, 0, 0, 1, 10, 1), nullptr) << "lasting kinds have no gate";
}

// ---- records and their life ----

TEST_F(GameInterface, AFreshRecordFollowsNothing)
{
    ec_reference_record *r = ec_create_generic();
    EXPECT_EQ(r->effect, nullptr);
    EXPECT_EQ(r->caster_id, -1);
    EXPECT_EQ(r->target_id, -1);
    EXPECT_EQ(r->caster_bone, -1);
    EXPECT_EQ(r->target_bone, -1);
    // Row 0 is also a real missile's row, so this field alone does not mark a record as following
    // a missile.
    EXPECT_EQ(r->missile_row, 0);
    EXPECT_FALSE(r->dead);
    ec_set_position(r, 1.0f, 2.0f, 3.0f);
    ec_add_target(r, 4.0f, 5.0f, 6.0f);
    // Both setters take game coordinates and store engine ones: (1, 2, 3) becomes (1, 3, -2).
    EXPECT_EQ(r->position, ec::Vec3(1.0f, 3.0f, -2.0f));
    ASSERT_EQ(r->target_positions.size(), 1u);
    EXPECT_EQ(r->target_positions[0], ec::Vec3(4.0f, 6.0f, -5.0f));
}

TEST_F(GameInterface, ARecalledEffectEndsAndItsRecordIsFreedByTheNextWalk)
{
    // Freeing takes two passes: in the first the engine deletes the effect and sets dead, and in
    // the next the walk over the records drops the dead one. The probe pointer is stale after the
    // first, the record pointer after the second.
    ProbeEffect *p = probe(ec_create_generic());
    ec_reference_record *r = ec_interface.references.back().get();
    ec_idle();
    EXPECT_EQ(p->idles, 1);
    ec_recall_effect(r);
    clock.advance(30000);
    ec_idle();   // the engine deletes the empty recalled effect
    EXPECT_TRUE(r->dead);
    EXPECT_EQ(records(), 1u);
    clock.advance(30000);
    ec_idle();
    EXPECT_EQ(records(), 0u);
    ec_recall_effect(nullptr);   // ignored
}

// Effects still have to be able to end after the option is switched off, so a recall asks for one
// pass that runs in spite of it.
TEST_F(GameInterface, WithEyeCandyOffOnlyARecallMakesTheIdleRun)
{
    ProbeEffect *p = probe(ec_create_generic());
    use_eye_candy = 0;
    ec_idle();
    EXPECT_EQ(p->idles, 0);
    EXPECT_EQ(ec_interface.ec_cur_time, 0u) << "nothing at all ran";
    // Even a recall of null asks for the forced pass, which lets the test trigger one without
    // ending its probe.
    ec_recall_effect(nullptr);
    ec_idle();
    EXPECT_EQ(p->idles, 1) << "one pass lets recalled effects end";
    clock.advance(30000);
    ec_idle();
    EXPECT_EQ(p->idles, 1) << "and no more passes follow";
}

TEST_F(GameInterface, DeletingByPlaceAndKindRecallsOnlyExactMatches)
{
    // The two near misses each differ in one respect: the second fire by 0.01 in y, and the lamp
    // by its kind alone.
    ec_reference_record *fire = ec_create_campfire(3.25f, 4.75f, 0.0f, 0, 1, 10, 1);
    ec_reference_record *beside = ec_create_campfire(3.25f, 4.76f, 0.0f, 0, 1, 10, 1);
    ec_reference_record *lamp = ec_create_lamp(3.25f, 4.75f, 0.0f, 0, 1, 1, 10);
    ec_delete_effect_loc_type(3.25f, 4.75f, ec::EFFECT_CAMPFIRE);
    EXPECT_TRUE(fire->effect->recall);
    EXPECT_FALSE(beside->effect->recall);
    EXPECT_FALSE(lamp->effect->recall);
    // Deleting goes through a recall, so it also asks for the pass that lets the effect end while
    // eye candy is off.
    EXPECT_TRUE(ec_interface.force_idle);
}

// Shutdown frees every record and effect at once: no effect is recalled or run down, so a client full of
// effects ends as quickly as an empty one; holders of records are cleared.
TEST_F(GameInterface, ShutdownFreesEveryEffectWithoutRunningIt)
{
    for (int i = 0; i < 5; ++i)
        ec_create_lamp(float(i), 0, 0, 0, 1, 1, 10);
    ec_reference_record *held = nullptr;
    bool gone = false;
    // Each probe gets one particle, and all three report to the same flag, so a true value shows
    // that particles were really destroyed and not just forgotten.
    for (int i = 0; i < 3; ++i)
        probe(ec_create_generic())->spawn(ec::Vec3())->gone = &gone;
    // The interface remembers the address of held and writes null there when the record goes, so
    // held has to live at least as long as the record or the hold.
    ec_hold_reference(ec_interface.references.back().get(), &held);
    ec_init();
    ec_destroy_all_effects();
    EXPECT_EQ(records(), 0u);
    EXPECT_TRUE(ec_engine().effects.empty());
    EXPECT_TRUE(ec_engine().particles.empty());
    EXPECT_TRUE(gone);
    EXPECT_EQ(held, nullptr);
    // The time is zero after a reset and would have been set by a pass, so it shows that shutdown
    // did not idle.
    EXPECT_EQ(ec_interface.ec_cur_time, 0u) << "no idle pass ran";
    EXPECT_EQ(ec_interface.self_actor.obstruction, nullptr);
    ec_destroy_all_effects();   // nothing left: only the viewer's obstruction, already gone
    EXPECT_EQ(records(), 0u);
}

// A creator past the engine's cap leaves no record behind and answers null, as a gated one does; the
// server's effects are not even built meanwhile.
TEST_F(GameInterface, PastTheEffectCapACreatorLeavesNoRecord)
{
    // Lowering the cap to 3 makes it reachable with a few campfires.
    ec_engine().max_effects = 3;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(ec_create_campfire(float(i), 0, 0, 0, 1, 10, 1), nullptr);
    EXPECT_EQ(ec_room_for_effects(), 0) << "the server's effects are skipped before they are built";
    EXPECT_EQ(ec_create_campfire(9, 0, 0, 0, 1, 10, 1), nullptr);
    // A creator of another kind is refused too, because the cap counts all effects together.
    EXPECT_EQ(ec_create_summon_fox(1, 0, 0, 10), nullptr);
    EXPECT_EQ(records(), 3u);
    EXPECT_EQ(ec_engine().effects.size(), 3u);
    ec_recall_effect(ec_interface.references.front().get());
    // A recalled fire first has to run down, which takes an unspecified number of passes. The loop
    // stops once there is room, and the limit of 200 passes (6 seconds of scripted time) keeps a
    // failure from hanging the test.
    for (int i = 0; i < 200 && ec_engine().effects.size() == 3; ++i) {
        clock.advance(30000);
        ec_idle();
    }
    EXPECT_EQ(ec_room_for_effects(), 1);
    EXPECT_NE(ec_create_summon_fox(1, 0, 0, 10), nullptr) << "room again once one has ended";
}

TEST_F(GameInterface, AHarvestingAuraFreedWithTheMapIsForgotten)
{
    // The id has to match the actor added next, so that set_self can find it as the player's own.
    yourself = 1;
    add_actor(1, 1.0f);
    set_self();
    use_harvesting_eye_candy = 1;
    check_harvesting_effect(true);
    ASSERT_NE(harvesting_effect_reference, nullptr);
    ec_delete_all_effects();
    // Waits for the records to be freed and not merely for the effects to end, as the pointer is
    // cleared only along with its record.
    for (int i = 0; i < 200 && records() != 0; ++i) {
        clock.advance(30000);
        ec_idle();
    }
    EXPECT_EQ(harvesting_effect_reference, nullptr) << "its record is freed, so the pointer must not stay";
    check_harvesting_effect(false);   // must not touch the freed record
    // The fixture does not reset these two globals, so they are put back here.
    use_harvesting_eye_candy = 0;
    yourself = -1;
}

// ---- the idle schedule ----

TEST_F(GameInterface, TheTickIsAFixedFirstStepThenTheGapCapped)
{
    // There is no earlier pass to measure from, so the first step is a fixed 100000. After that
    // the step is the time since the last pass, up to 400000: a gap of 5000000 is cut to that.
    ec_idle();
    EXPECT_EQ(ec_engine().time_diff, 100000u);
    clock.advance(30000);
    ec_idle();
    EXPECT_EQ(ec_engine().time_diff, 30000u);
    clock.advance(5000000);
    ec_idle();
    EXPECT_EQ(ec_engine().time_diff, 400000u);
}

TEST_F(GameInterface, EngineStepsAreCappedAndSpreadOverTheSecond)
{
    ProbeEffect *p = probe(ec_create_generic());
    // One pass a millisecond before the second takes the fixed first step, so that the counts
    // below begin with a fresh second.
    clock.set(7000000000ull - 1000);
    ec_idle();   // the pass before the second
    const int before = p->idles;
    const struct {
        uint64_t at;   // within the second
        int steps;     // engine steps so far in this second
    } passes[] = {{0, 1}, {10000, 1}, {24999, 1}, {25000, 2}, {26000, 2}, {50000, 3}, {990000, 4}};
    // A pass takes at most one step, and only if fewer have been taken than the time allows, which
    // is one at the start and one more for each 25000. At 24999 one is allowed, at 25000 two. At
    // 990000 forty would be, yet the total only goes from 3 to 4, so missed steps are not made up
    // in a burst.
    for (const auto &pass : passes) {
        clock.set(7000000000ull + pass.at);
        ec_idle();
        EXPECT_EQ(p->idles - before, pass.steps) << pass.at;
    }
    clock.set(8000000000ull);
    ec_idle();
    // The count stands at 1 and not 0 because the pass that resets it also takes the new second's
    // first step.
    EXPECT_EQ(ec_interface.idle_cycles_this_second, 1) << "a new second resets the count";
}

TEST_F(GameInterface, WithEyeCandyOffTheCountIsNotReset)
{
    ProbeEffect *p = probe(ec_create_generic());
    // With one step allowed a second, the first pass uses up the whole allowance.
    max_idle_cycles_per_second = 1;
    ec_idle();
    ASSERT_EQ(p->idles, 1);
    use_eye_candy = 0;
    // Well into a later second, where a pass with eye candy on would have had its count reset. The
    // forced pass still meets the old count and takes no step.
    clock.set(8000000000ull + 500000);
    ec_recall_effect(nullptr);
    ec_idle();
    EXPECT_EQ(p->idles, 1) << "the used-up second is not renewed while eye candy is off";
}

// ---- light columns ----

TEST_F(GameInterface, LightColumnsSwitchWithHysteresis)
{
    // The rates are the averages as they stand before the pass. In the wide band between the two
    // limits the state is kept: at 5.0 the columns stay on if they were on and off if they were
    // off. Without the band, a rate hovering near the threshold would make them flicker.
    const struct {
        bool before;
        float rate;
        bool after;
    } cases[] = {{false, 8.25f, true}, {false, 8.2f, false}, {true, 1.85f, true},
                 {true, 1.84f, false}, {true, 5.0f, true},  {false, 5.0f, false}};
    for (const auto &c : cases) {
        // State and average are both written before every pass, so no row depends on the one
        // before it.
        ec_engine().draw_shapes = c.before;
        ec_interface.average_framerate = c.rate;
        ec_idle();
        EXPECT_EQ(ec_engine().draw_shapes, c.after) << c.before << " at " << c.rate;
        clock.advance(30000);
    }
}

// ---- obstructions ----

struct placed_object {
    // A map object with its model, a box one unit wide on each side. The interface finds
    // obstructions again by the addresses of these two members, so an instance must not move and
    // must outlive its entry.
    object3d object{};
    q3d_object model{};
    placed_object(const char *name, float x, float y)
    {
        std::strcpy(object.file_name, name);
        object.x_pos = x;
        object.y_pos = y;
        model.min_x = model.min_y = model.min_z = -0.5f;
        model.max_x = model.max_y = model.max_z = 0.5f;
    }
};

TEST_F(GameInterface, TheRebuildListsWhatIsWithinSixteenUnitsOfTheFocus)
{
    camera_x = -2.0f;   // focus (2, 0, 0)
    // Creates the viewer's own obstruction, which the rebuild is expected to list as well.
    ec_init();
    // Exactly 16 units from the focus at x = 2, so the limit is inclusive; the next pot, 16.01
    // units away along y, falls just outside it.
    placed_object at_edge("./misc_objects/cooking_pot.e3d", 2.0f + 16.0f, 0.0f);
    placed_object beyond("./misc_objects/cooking_pot.e3d", 2.0f, 16.01f);
    placed_object flat("./rock.e3d", 3.0f, 0.0f);
    // Gives the box no height, which keeps it from being added at all.
    flat.model.max_z = flat.model.min_z;
    for (placed_object *o : {&at_edge, &beyond, &flat})
        ec_add_object_obstruction(&o->object, &o->model, 2.0f);
    ASSERT_EQ(ec_interface.object_obstructions.size(), 2u) << "a flat model is no obstruction";
    // Measured from the focus, the actors are 10 and 28 units away, so only the first is listed.
    add_actor(1, 12.0f);
    add_actor(2, 30.0f);
    ec_rebuild_obstructions();
    const ec::Obstructions &general = ec_interface.general_obstructions_list;
    // Looks up by the current index, so after a removal the same index means a different object.
    const auto obstruction_of = [](size_t i) { return ec_interface.object_obstructions[i]->obstruction.get(); };
    EXPECT_TRUE(listed(obstruction_of(0), general));
    EXPECT_TRUE(listed(obstruction_of(0), ec_interface.fire_obstructions_list)) << "a cooking pot is a fire place";
    EXPECT_FALSE(listed(obstruction_of(1), general));
    EXPECT_EQ(ec_interface.actor_obstructions[0]->centre, ec::Vec3(12.25f, 0.25f, -0.25f));
    EXPECT_TRUE(listed(ec_interface.actor_obstructions[0]->obstruction.get(), general));
    EXPECT_FALSE(listed(ec_interface.actor_obstructions[1]->obstruction.get(), general));
    EXPECT_TRUE(listed(ec_interface.self_actor.obstruction.get(), general));
    EXPECT_EQ(ec_interface.self_actor.centre, ec::Vec3(2.0f, 0.0f, 0.0f));
    // The pot at the edge, the near actor and the viewer.
    EXPECT_EQ(general.size(), 3u);
    // A removal has to clear the entry out of the general and fire lists at once, without waiting
    // for a rebuild, because both hold raw pointers to the obstruction.
    ec_remove_obstruction_by_object3d(&at_edge.object);
    EXPECT_FALSE(listed(obstruction_of(0), general)) << "the record left is the other one";
    EXPECT_TRUE(ec_interface.fire_obstructions_list.empty());
    ec_remove_obstruction_by_q3d_object(&beyond.model);
    EXPECT_TRUE(ec_interface.object_obstructions.empty());
}

TEST_F(GameInterface, TheIdleRebuildsTheListsWhenASecondBegins)
{
    // Starts at 0.9 of a second: 50000 later is 0.95, still the same second, and another 100000
    // brings it to 1.05 and so to the rebuild.
    clock.set(7000900000ull);
    ec_idle();
    placed_object pot("./misc_objects/cooking_pot.e3d", 1.0f, 1.0f);
    ec_add_object_obstruction(&pot.object, &pot.model, 2.0f);
    clock.advance(50000);
    ec_idle();
    EXPECT_TRUE(ec_interface.general_obstructions_list.empty()) << "the same second";
    clock.advance(100000);
    ec_idle();
    // Just the pot: there is no actor, and ec_init was not called, so the viewer adds nothing.
    EXPECT_EQ(ec_interface.general_obstructions_list.size(), 1u);
    // The pot is a local and is gone before TearDown resets the interface, so its entry has to be
    // removed first.
    ec_remove_obstruction_by_object3d(&pot.object);
}

TEST_F(GameInterface, FirePlacesAreKnownByTheirNameAtFixedPlaces)
{
    // The folder decides where in the name the words are looked for. A folder cut short, as in
    // misc_obj, does not count even with "cooking" after it, and the last four names end so early
    // that a comparison must stop at the terminator.
    const struct {
        const char *name;
        bool fire;
    } cases[] = {
        {"./misc_objects/cook_fire.e3d", true},   {"./misc_objects/pot_big.e3d", true},
        {"./misc_objects/cauldron.e3d", true},    {"./misc_obj/cooking.e3d", false},
        {"./structures/chimney1.e3d", true},      {"./structures/forge.e3d", true},
        {"./structures/house.e3d", false},        {"./trees/fire_pit.e3d", true},
        {"./misc_ob", false},                     {"./struc", false},
        {"x", false},                             {"", false},
    };
    for (const auto &c : cases) {
        // The name alone, with no bytes after it to read by mistake.
        const std::string name = c.name;
        auto exact = std::make_unique<char[]>(name.size() + 1);
        std::memcpy(exact.get(), name.c_str(), name.size() + 1);
        EXPECT_EQ(ec_is_fire_place(exact.get()), c.fire) << c.name;
    }
}

// ---- actors and missiles ----

TEST_F(GameInterface, AnActorLeavingRecallsItsOwnEffectsAndFreezesItAsATarget)
{
    actor *caster = add_actor(1, 1.0f);
    add_actor(2, 2.0f);
    ec_reference_record *own = nullptr;
    with_actors([&](locked_list_token *t) { own = ec_create_glow_harm(get_actor_from_id(t, 1), 10); });
    ec_reference_record *many = ec_create_generic();
    many->target_ids = {1, 2};
    // Ids and positions are parallel lists, so they need the same length.
    many->target_positions.resize(2);
    probe(many);
    ASSERT_EQ(ec_interface.actor_obstructions.size(), 2u);
    // Called directly, so the actor itself stays in the list and only the interface's handling of
    // a departure is tested.
    ec_actor_delete(caster);
    EXPECT_TRUE(own->effect->recall);
    EXPECT_EQ(own->caster_id, -1);
    EXPECT_FALSE(many->effect->recall);
    // The departed target's entry becomes -1 and is not erased, as erasing it would shift actor 2
    // onto the wrong position. The effect goes on with that target's last place.
    EXPECT_EQ(many->target_ids, (std::vector<int>{-1, 2}));
    ASSERT_EQ(ec_interface.actor_obstructions.size(), 1u);
    EXPECT_EQ(ec_interface.actor_obstructions[0]->actor_id, 2);
}

TEST_F(GameInterface, TakingOffAWeaponRecallsOnlyItsGlow)
{
    actor *a = add_actor(1, 1.0f);
    ec_reference_record *blade = nullptr, *glow = nullptr;
    // Both effects have the same caster, so the difference below can come only from the kind of
    // effect.
    with_actors([&](locked_list_token *t) {
        blade = ec_create_sword_cutlass(get_actor_from_id(t, 1), 10);
        glow = ec_create_glow_poison(get_actor_from_id(t, 1), 10);
    });
    ec_remove_weapon(a);
    EXPECT_TRUE(blade->effect->recall);
    EXPECT_EQ(blade->caster_id, -1);
    EXPECT_FALSE(glow->effect->recall);
}

TEST_F(GameInterface, TrailsComeFromTheMissileDefinitionsAndFollowTheirRow)
{
    // Type 1 has a trail and type 2 has none. The rows below use these, then a type one past the
    // end of the definitions and a negative one, both of which must be refused before the table is
    // indexed.
    missiles_defs[1].effect = MISSILE_EFFECT_ICE;
    missiles_defs[2].effect = MISSILE_EFFECT_NONE;
    missiles_count = 4;
    missiles_list[0] = missile{1, 2, {1, 2, 3}, {1, 0, 0}, 1, 1, 0, 5};
    missiles_list[1] = missile{2, 2, {1, 2, 3}, {1, 0, 0}, 1, 1, 0, 5};
    missiles_list[2] = missile{MAX_MISSILES_DEFS, 2, {1, 2, 3}, {1, 0, 0}, 1, 1, 0, 5};
    missiles_list[3] = missile{-1, 2, {1, 2, 3}, {1, 0, 0}, 1, 1, 0, 5};
    EXPECT_EQ(ec_create_missile_effect(1, 10, 2), nullptr) << "a missile without an effect";
    EXPECT_EQ(ec_create_missile_effect(2, 10, 2), nullptr) << "a type past the definitions";
    EXPECT_EQ(ec_create_missile_effect(3, 10, 2), nullptr) << "a negative type";
    EXPECT_EQ(ec_create_missile_effect(4, 10, 2), nullptr) << "the row past the count";
    EXPECT_EQ(ec_create_missile_effect(-1, 10, 2), nullptr);
    EXPECT_EQ(records(), 0u);
    ec_reference_record *trail = ec_create_missile_effect(0, 10, 2);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->position, ec::Vec3(1, 3, -2));
    missiles_list[0].position[0] = 2.0f;
    ec_idle();
    EXPECT_EQ(trail->position, ec::Vec3(2, 3, -2)) << "the idle follows the row";
    // The record is told that its missile now has another row number; without this it would go on
    // following whatever stands in row 0.
    ec_rename_missile(0, 3);
    EXPECT_EQ(trail->missile_row, 3);
    // The renaming does not touch the missile list, so the data is copied by hand, and before the
    // removal, which reads the end point from the row.
    missiles_list[3] = missiles_list[0];
    ec_remove_missile(3);
    EXPECT_EQ(trail->missile_row, -1);
    // From x = 2 the missile had 5 units left along (1, 0, 0), so it ends at 7.
    EXPECT_EQ(trail->position, ec::Vec3(7, 3, -2)) << "left at the end point";
    EXPECT_FALSE(trail->effect->recall);
    // The definitions are shared with other tests and the fixture does not reset them.
    missiles_defs[1].effect = MISSILE_EFFECT_NONE;
}

// ---- bones ----

TEST_F(GameInterface, EffectsFollowTheirBonesOrTheKindsDefault)
{
    add_actor(1, 1.0f);
    add_actor(2, 3.0f);
    missing_slots = {HAND_RIGHT_BONE};
    ec_reference_record *glow = nullptr, *spell = nullptr, *alert = nullptr;
    with_actors([&](locked_list_token *t) {
        glow = ec_create_glow_level_up_har(get_actor_from_id(t, 1), 10);
        spell = ec_create_targetmagic_poison2(get_actor_from_id(t, 1), get_actor_from_id(t, 2), 10);
        alert = ec_create_alert2(get_actor_from_id(t, 1), 10);
    });
    // The place at creation can differ from the one followed later: this glow begins at height 0
    // on the tile centre and moves to its bone with the first idle pass.
    EXPECT_EQ(glow->position, ec::Vec3(1.25f, 0.0f, -0.25f)) << "the harvest glow starts on the ground";
    // The default bone is not written into the record; it is chosen while following, which is why
    // the spell ends up at the head after the pass below.
    EXPECT_EQ(spell->caster_bone, -1) << "the missing hand is recorded as it is";
    // Plain 3.0 and not 3.25: the target's bone is read only by the idle pass.
    EXPECT_EQ(spell->target_position, ec::Vec3(3.0f, 0.0f, 0.0f)) << "the target's ground point, no offset";
    ec_idle();
    EXPECT_FLOAT_EQ(glow->position.y, 0.1f * float(LOWER_BODY_BONE));
    EXPECT_FLOAT_EQ(spell->position.y, 0.1f * float(HEAD_BONE)) << "a spell without its bone follows the head";
    EXPECT_FLOAT_EQ(spell->target_position.y, 0.1f * float(LOWER_BODY_BONE));
    EXPECT_FLOAT_EQ(alert->position.y, 0.1f * float(LOWER_BODY_BONE));
}

TEST_F(GameInterface, APlacedBonePointNeedsTheBoneInTheSkeleton)
{
    actor *a = add_actor(1, 1.0f);
    const ec::Vec3 unchanged(9, 9, 9);
    // With 20 bones the valid numbers are 0 to 19, so these are the one below, the first past the
    // end and one beyond that. The output must keep its old value, as nothing else reports the
    // failure.
    for (const int bone : {-1, 20, 21}) {
        ec::Vec3 out = unchanged;
        set_vec3_actor_bone(out, a, bone, {});
        EXPECT_EQ(out, unchanged) << bone;
    }
    ec::Vec3 out;
    set_vec3_actor_bone(out, a, 19, {});
    EXPECT_FLOAT_EQ(out.x, 1.25f);
    // Bone 19 stands 0.1 * 19 = 1.9 high, and the game's height is the engine's y.
    EXPECT_FLOAT_EQ(out.y, 1.9f);
    EXPECT_FLOAT_EQ(out.z, -0.25f);
}

TEST_F(GameInterface, ASkeletonOfManyBonesIsReadWhole)
{
    // With the fake source removed, the points are read from the actor's own cal3d model, which is
    // built here.
    ec_set_bone_source(nullptr);
    // cal3d's core skeleton owns its bones and the core model keeps the skeleton by reference count.
    CalCoreModel core("many bones");
    CalCoreSkeleton *skeleton = new CalCoreSkeleton();
    core.setCoreSkeleton(skeleton);
    // The bones are numbered 0 to 1099, so 1099 is the last valid one and 1100 the first beyond
    // the end. A parent of -1 makes each a root, so no hierarchy has to be set up.
    for (int i = 0; i < 1100; ++i) {
        CalCoreBone *bone = new CalCoreBone("b" + std::to_string(i));
        bone->setCoreSkeleton(skeleton);
        bone->setParentId(-1);
        skeleton->addCoreBone(bone);
    }
    // Computes the state of the bones once all of them have been added, before a model is made
    // from the core.
    skeleton->calculateState();
    CalModel model(&core);
    actor a;
    a.calmodel = &model;
    const ec::Vec3 unchanged(9, 9, 9);
    ec::Vec3 out = unchanged;
    set_vec3_actor_bone(out, &a, 1099, {});
    EXPECT_NE(out, unchanged);
    out = unchanged;
    set_vec3_actor_bone(out, &a, 1100, {});
    EXPECT_EQ(out, unchanged);
    // The model is a local of this test, so the actor gives up its pointer before either is
    // destroyed.
    a.calmodel = nullptr;
}

// ---- the hooks ----

// A program that installs no hooks (a fuzz target) has effects at places only: nothing is made on an actor
// or a missile, and nothing that follows them breaks.
TEST_F(GameInterface, WithoutItsHooksTheInterfaceKnowsNoActorMissileOrObject)
{
    actor *a = add_actor(1, 1.0f);
    missiles_defs[1].effect = MISSILE_EFFECT_ICE;
    missiles_count = 1;
    missiles_list[0] = missile{1, 2, {1, 2, 3}, {1, 0, 0}, 1, 1, 0, 5};
    placed_object pot("./misc_objects/cooking_pot.e3d", 1.0f, 1.0f);
    ec_set_bone_source(nullptr);
    // Empties the hook table for the rest of the test and puts the old one back at the end of the
    // body, so TearDown destroys the actor with the usual hooks. The actor was added before this,
    // so its obstruction is already there.
    const qd_test::scoped_override<ec_hook_table> none(ec_hooks, ec_hook_table{});
    EXPECT_EQ(ec_create_glow_harm(a, 10), nullptr);
    EXPECT_EQ(ec_create_sword_of_ice(a, 10), nullptr);
    EXPECT_EQ(ec_create_missile_effect(0, 10, 2), nullptr);
    // Remembers the count from before, since the check is that the next call adds nothing to it.
    const size_t actor_obstructions = ec_interface.actor_obstructions.size();   // its own, from the list
    ec_add_actor_obstruction(a, 3.0f);
    ec_add_object_obstruction(&pot.object, &pot.model, 2.0f);
    EXPECT_EQ(ec_interface.actor_obstructions.size(), actor_obstructions);
    EXPECT_TRUE(ec_interface.object_obstructions.empty());
    EXPECT_FLOAT_EQ(ec_get_z(a), 0.0f);
    ec::Vec3 out(9, 9, 9);
    set_vec3_actor_bone(out, a, 1, {});
    EXPECT_EQ(out, ec::Vec3(9, 9, 9));
    ec_reference_record *follower = ec_create_generic();
    // Makes the record claim to follow an actor that the interface can no longer look up. The idle
    // pass, the rebuild and the two removals below then have to cope with it.
    follower->caster_id = 1;
    probe(follower);
    ec_idle();
    ec_rebuild_obstructions();
    ec_actor_delete(a);
    ec_remove_missile(0);
    EXPECT_NE(ec_create_campfire(1.0f, 0, 0, 0, 1, 10, 1), nullptr) << "an effect at a place needs no hook";
    missiles_defs[1].effect = MISSILE_EFFECT_NONE;
}

// ---- the lamps' halo ----

TEST_F(GameInterface, SwitchingTheHaloRebuildsEachLampOnce)
{
    ec_create_lamp(1, 1, 0, 0, 1, 1, 10);
    ec_create_lamp(2, 1, 0, 0, 1, 1, 10);
    // Both lamps were made without a halo, so changing the option alone has to make the idle
    // passes replace them.
    use_lamp_halo = 1;
    for (int i = 0; i < 20; ++i) {
        ec_idle();
        // At most the two recalled lamps running down and their two replacements. Were a recalled
        // or new lamp rebuilt again, the number would grow with each pass.
        EXPECT_LE(records(), 4u) << "a rebuilt lamp is not rebuilt again";
        clock.advance(30000);
    }
    int with_halo = 0, without = 0;
    for (const auto &r : ec_interface.references) {
        // A dead record's effect has already been deleted, so it must be skipped before the effect
        // is read.
        if (r->dead)
            continue;
        // Only lamps are made in this test, so the cast holds for every record. Those already
        // recalled are on their way out and count for neither side.
        const auto *lamp = static_cast<const ec::LampEffect *>(r->effect);
        (lamp->halo ? with_halo : without) += lamp->recall ? 0 : 1;
    }
    EXPECT_EQ(with_halo, 2);
    EXPECT_EQ(without, 0);
}

} // namespace
