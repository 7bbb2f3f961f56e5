#include "app/frame.h"

#include <gtest/gtest.h>

#include "actors/actors.h"
#include "game/gamewin.h"
#include "render/camera.h"
#include "render/frame_view.h"
#include "support/recorded_messages.h"
#include "world/map.h"

namespace {

// Mouse-look turns a standing actor after the view once the view looks more than 35 degrees aside from
// the actor's facing (camera_kludge is minus the facing); a walking actor, or no mouse-look, is left alone.
TEST(MouseLook, TurnsAStandingActorAfterTheView)
{
    const struct {
        const char *name;
        float rz, kludge;
        bool mouse_look, have_self, moving;
        int expected_type;   // 0 for no message
    } cases[] = {
        {"40 degrees to the left", 40, 0, true, true, false, 11},
        {"40 degrees to the right", 320, 0, true, true, false, 12},
        {"within 35 degrees", 20, 0, true, true, false, 0},
        {"the actor walks", 40, 0, true, true, true, 0},
        {"no mouse-look", 40, 0, false, true, false, 0},
        {"the facing counts", 100, -90, true, true, false, 0},
        {"the short way round across 180 degrees", 170, 50, true, true, false, 12},
        {"no own actor", 40, 0, true, false, false, 11},
    };
    const float saved_rz = rz, saved_kludge = camera_kludge;
    qd_test::RecordedClientMessages recorded;
    for (const auto &c : cases) {
        recorded.clear();
        rz = c.rz;
        camera_kludge = c.kludge;
        frame_view view;
        view.mouse_look = c.mouse_look;
        view.have_self = c.have_self;
        view.self.moving = c.moving ? 1 : 0;
        turn_after_mouse_look(view);
        const auto &sent = recorded.get();
        if (c.expected_type == 0) {
            EXPECT_TRUE(sent.empty()) << c.name;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.name;
            EXPECT_EQ(sent[0][0], c.expected_type) << c.name;
        }
    }
    rz = saved_rz;
    camera_kludge = saved_kludge;
}

// Recalled effects end and missiles move only where something runs them each frame: a view that is
// shown and draws, or else the frame. A game window that shows nothing (no map, or our own actor thrown
// away) must leave it to the frame, or every effect recalled meanwhile stays.
TEST(FrameMovesMissiles, WhenNoShownViewDrawsThem)
{
    const struct {
        const char *name;
        views_shown views;
        bool frame_does_it;
    } cases[] = {
        {"the game window draws the scene", {true, true, false, false}, false},
        {"the game window shows nothing", {true, false, false, false}, true},
        {"the console over a game window that shows nothing", {true, false, true, false}, false},
        {"the map window", {false, false, false, true}, false},
        {"another root window", {false, false, false, false}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!a_view_moves_the_missiles(c.views), c.frame_does_it) << c.name;
}

// The game window draws the scene with a map and our own actor in the list, not with an id alone.
TEST(FrameMovesMissiles, TheGameViewDrawsWithAMapAndOurOwnActor)
{
    const int saved_map = have_a_map, saved_self = yourself;
    const int own_id = 4242;
    destroy_all_actors();
    have_a_map = 1;
    yourself = own_id;
    EXPECT_FALSE(game_view_drawn()) << "our id, but no actor of it";
    actor *me = create_actor(own_id, "", 24.0f, 24.0f, 0.0f, 0.0f, 1.0f);
    add_actor_to_list(me, nullptr);
    set_self();
    EXPECT_TRUE(game_view_drawn());
    have_a_map = 0;
    EXPECT_FALSE(game_view_drawn()) << "no map";
    have_a_map = 1;
    destroy_all_actors();
    EXPECT_FALSE(game_view_drawn()) << "our actor thrown away";
    have_a_map = saved_map;
    yourself = saved_self;
}

} // namespace
