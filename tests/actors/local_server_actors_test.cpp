// The actor messages of the project's local game server, read over a real connection and handed to the actor
// handlers as the dispatcher does: the world's actors arrive with their models and its characters walk.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <map>
#include <utility>

#include "local_server/server_fixture.h"
#include "local_server/test_client.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;

// Holds one server per test; each test connects its own client to the port that server picked.
class LocalServerActors : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A skip or fatal failure in the base SetUp returns from that function alone, hence the
        // check above: the server starts only once the world is usable.
        ASSERT_TRUE(server_.start());
    }
    ls_test::running_server server_;
};

TEST_F(LocalServerActors, ActorsArriveWithModelsAndTheCharactersWalk)
{
    ls_test::client c(server_.port());
    ASSERT_TRUE(c.ok());
    // The zero byte is appended by hand because building a std::string from the literal drops it.
    ASSERT_TRUE(c.send(140, ls_test::text_bytes(std::string("tester password") + '\0')));
    std::map<int, std::pair<int, int>> first_cells;
    int messages = 0;
    cur_time = SDL_GetTicks();
    start_clock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
    while (std::chrono::steady_clock::now() < until) {
        const ls_test::msg m = c.next(20);
        // Just these five message types go to the actor handlers; anything else the server sends
        // is read and dropped.
        if (m.type >= 0 && (m.type == 1 || m.type == 2 || m.type == 3 || m.type == 6 || m.type == 9)) {
            dispatch(m.type, m.data);
            ++messages;
        }
        // A cell is stored once, when its actor is first seen. Overwriting it later would hide the
        // walk measured below.
        for (int id : {1, 2, 3})
            if (!first_cells.count(id) && actor_exists(id))
                first_cells[id] = with_actor(id, [](actor *a) { return std::make_pair(a->x_tile_pos, a->y_tile_pos); });
        const uint32_t now = SDL_GetTicks();
        // Game time catches up in steps longer than 20 ms: at tick 1025 with cur_time 1000 it runs
        // 25 ms.
        if (now > cur_time + 20)
            run_for(now - cur_time);
    }
    EXPECT_GT(messages, 5);
    EXPECT_GE(yourself, 100) << "YOU_ARE named our actor";
    EXPECT_EQ(have_self(), 1);
    int walked = 0;
    for (int id : {1, 2, 3}) {
        // The lambda below reads the actor without a null check, so a missing one must end the
        // test here.
        ASSERT_TRUE(actor_exists(id)) << id;
        with_actor(id, [&](actor *a) {
            EXPECT_NE(a->calmodel, nullptr) << "the character's type is defined: " << a->actor_type;
            EXPECT_EQ(a->kind, NPC);
            if (std::make_pair(a->x_tile_pos, a->y_tile_pos) != first_cells[id])
                ++walked;
        });
    }
    EXPECT_GE(walked, 1) << "a character walked";
}

} // namespace
