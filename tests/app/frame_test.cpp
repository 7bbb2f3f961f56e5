#include "app/frame.h"

#include <gtest/gtest.h>

#include "render/camera.h"
#include "render/frame_view.h"
#include "support/recorded_messages.h"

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

} // namespace
