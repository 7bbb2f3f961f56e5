// The path planner on small grids set by hand (height steps, the goal ring round an unwalkable cell, the
// cost bound, the cap of 200,000 removals, searches that may not start), the walker's steps on a fake
// clock with our actor in the actors list, the oscillation guard and the full-screen map's mouse rule.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "actors/actors.h"
#include "core/loop_state.h"
#include "core/qdrand.h"
#include "net/connection.h"
#include "support/recorded_messages.h"
#include "world/map_io.h"
#include "world/map_view.h"
#include "world/pathfinder.h"

namespace {

// A timer that runs only when the test moves its clock.
struct fake_timer {
    int next_id = 1;
    int id = 0;   // the running timer, 0 none
    uint32_t interval = 0, due = 0, now = 0;
    uint32_t (*callback)(uint32_t, void *) = nullptr;
    int posted = 0;
    std::vector<uint32_t> started;   // the first period of each timer
    int removed = 0;
} clock_;

int fake_add(uint32_t interval, uint32_t (*callback)(uint32_t, void *), void *)
{
    clock_.id = clock_.next_id++;
    clock_.interval = interval;
    clock_.due = clock_.now + interval;
    clock_.callback = callback;
    clock_.started.push_back(interval);
    return clock_.id;
}
void fake_remove(int id)
{
    if (id == clock_.id) {
        clock_.id = 0;
        ++clock_.removed;
    }
}
void fake_post() { ++clock_.posted; }

void advance(uint32_t ms)
{
    clock_.now += ms;
    while (clock_.id != 0 && clock_.due <= clock_.now) {
        clock_.interval = clock_.callback(clock_.interval, nullptr);
        if (clock_.interval == 0)
            clock_.id = 0;
        else
            clock_.due += clock_.interval;
    }
}

constexpr int own_id = 5;
constexpr int own_step = 250;

class PathGrid : public ::testing::Test {
protected:
    qd_test::RecordedClientMessages recorded_;
    void SetUp() override
    {
        clock_ = fake_timer{};
        pf_timer = {fake_add, fake_remove, fake_post};
        qd_srand(7);
        yourself = -1;
        destroy_all_actors();
        clear_recorded_client_messages();
        pf_search_destination_area = 1;
    }
    void TearDown() override
    {
        pf_destroy_path();
        pf_use_sdl_timer();
        pf_tile_map.clear();
        pf_src_tile = pf_dst_tile = pf_cur_tile = nullptr;
        tile_map_size_x = tile_map_size_y = 0;
        destroy_all_actors();
        yourself = -1;
        clear_recorded_client_messages();
        pf_search_destination_area = 1;
        main_map_screen_x_left = main_map_screen_x_right = main_map_screen_y_top = main_map_screen_y_bottom = 0;
    }

    // A grid of tiles_x x tiles_y tiles, every cell at height z.
    static void grid(int tiles_x, int tiles_y, uint8_t z)
    {
        tile_map_size_x = tiles_x;
        tile_map_size_y = tiles_y;
        const int w = tiles_x * 6, h = tiles_y * 6;
        pf_tile_map.assign(static_cast<size_t>(w) * static_cast<size_t>(h), pf_tile{});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                pf_tile &t = pf_tile_map[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                t.x = static_cast<uint32_t>(x);
                t.y = static_cast<uint32_t>(y);
                t.z = z;
            }
    }
    static void set_z(int x, int y, uint8_t z) { pf_get_tile(x, y)->z = z; }
    static void row_only(int y)   // every cell but row y unwalkable: a corridor with one path
    {
        for (pf_tile &t : pf_tile_map)
            if (static_cast<int>(t.y) != y)
                t.z = 0;
    }

    // Our actor in the actors list at (x, y).
    static void place_self(int x, int y)
    {
        actor *me = create_actor(own_id, "", 0.5f * x, 0.5f * y, 0.0f, 0.0f, 1.0f);
        me->x_tile_pos = x;
        me->y_tile_pos = y;
        me->step_duration = own_step;
        add_actor_to_list(me, nullptr);
        yourself = own_id;
        set_self();
    }
    // Our actor moved, then published as the main loop does after a pass's moves.
    static void move_self(int x, int y)
    {
        actor *me = nullptr;
        locked_list_token *token = lock_and_get_self(&me);
        me->x_tile_pos = x;
        me->y_tile_pos = y;
        release_locked_actors_list(token);
        publish_own_place();
    }
    // Our step time changed, then published as a buff that changes our pace does.
    static void set_step(int step)
    {
        actor *me = nullptr;
        locked_list_token *token = lock_and_get_self(&me);
        me->step_duration = step;
        release_locked_actors_list(token);
        publish_own_place();
    }
    static int find(int x, int y) { return pf_find_path(x, y); }
    // A search from (sx, sy) without the actors list: our place as published.
    static int find_from(int sx, int sy, int x, int y)
    {
        own_tile = {.known = 1, .x = sx, .y = sy};
        own_step_duration = own_step;
        return pf_find_path(x, y);
    }

    // The path from the start to pf_dst_tile, start first.
    static std::vector<const pf_tile *> path()
    {
        std::vector<const pf_tile *> cells;
        for (const pf_tile *t = pf_dst_tile; t != nullptr; t = t->parent)
            cells.insert(cells.begin(), t);
        return cells;
    }
    static int closed_cells()
    {
        int n = 0;
        for (const pf_tile &t : pf_tile_map)
            n += t.state == PF_STATE_CLOSED;
        return n;
    }
    struct move_to {
        int x, y;
    };
    static std::vector<move_to> sent()
    {
        std::vector<move_to> out;
        for (const auto &f : get_recorded_client_messages()) {
            EXPECT_EQ(f.size(), 7u);
            EXPECT_EQ(f[0], 1) << "MOVE_TO";
            EXPECT_EQ(f[1] | f[2] << 8, 5) << "four data bytes and the type";
            if (f.size() == 7)
                out.push_back({f[3] | f[4] << 8, f[5] | f[6] << 8});
        }
        return out;
    }
};

} // namespace

TEST_F(PathGrid, APathJoinsStartAndDestinationByOneCellStepsOverWalkableGround)
{
    grid(4, 4, 10);
    // A wall across the middle with one gap at its top, and a raised plateau the path may climb onto.
    for (int y = 0; y < 20; ++y)
        set_z(12, y, 0);
    for (int x = 14; x < 24; ++x)
        set_z(x, 10, 12);   // a step of 2 is walkable

    ASSERT_EQ(find_from(2, 2, 20, 2), 1);
    const auto cells = path();
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), pf_src_tile);
    EXPECT_EQ(cells.front()->x, 2u);
    EXPECT_EQ(cells.back()->x, 20u);
    EXPECT_EQ(cells.back()->y, 2u);
    for (size_t i = 1; i < cells.size(); ++i) {
        const pf_tile *a = cells[i - 1], *b = cells[i];
        EXPECT_LE(std::abs(int(a->x) - int(b->x)), 1);
        EXPECT_LE(std::abs(int(a->y) - int(b->y)), 1);
        EXPECT_NE(a, b);
        EXPECT_NE(b->z, 0) << "cell " << b->x << "," << b->y;
        EXPECT_LE(std::abs(int(a->z) - int(b->z)), 2);
    }
    bool through_gap = false;
    for (const pf_tile *t : cells)
        through_gap |= t->x == 12 && t->y >= 20;
    EXPECT_TRUE(through_gap) << "the wall ends at y 19";
}

// Each step of a found path costs 10 along a row or a column and 14 diagonally, plus a noise of 0 to 2;
// the noise hides the cost only in a step or two, never in the lowest of many.
TEST_F(PathGrid, AStepCostsTenStraightAndFourteenDiagonallyPlusItsNoise)
{
    grid(8, 8, 10);
    ASSERT_EQ(find_from(2, 2, 40, 24), 1);
    const auto cells = path();
    ASSERT_GE(cells.size(), 30u);
    int diagonal = 0, straight = 0, lowest_diagonal = 1000, lowest_straight = 1000;
    for (size_t i = 1; i < cells.size(); ++i) {
        const pf_tile *from = cells[i - 1], *to = cells[i];
        const bool slant = from->x != to->x && from->y != to->y;
        const int cost = int(to->g) - int(from->g), step = slant ? 14 : 10;
        EXPECT_GE(cost, step) << "from " << from->x << "," << from->y << " to " << to->x << "," << to->y;
        EXPECT_LE(cost, step + 2) << "from " << from->x << "," << from->y << " to " << to->x << "," << to->y;
        (slant ? diagonal : straight) += 1;
        int &lowest = slant ? lowest_diagonal : lowest_straight;
        lowest = std::min(lowest, cost);
    }
    ASSERT_GE(diagonal, 10);
    ASSERT_GE(straight, 10);
    EXPECT_EQ(lowest_diagonal, 14);
    EXPECT_EQ(lowest_straight, 10);
    EXPECT_EQ(cells.front()->g, 0);
}

TEST_F(PathGrid, SearchesThatCannotSucceed)
{
    struct row {
        const char *name;
        void (*setup)();
        int sx, sy, x, y;
        bool dst_null;   // pf_dst_tile afterwards
    };
    const row rows[] = {
        {"a target outside the grid", [] {}, 2, 2, 24, 3, true},
        {"a negative target", [] {}, 2, 2, -1, 3, true},
        {"a walkable target behind steps of 3 all round",
         [] {
             set_z(10, 10, 13);
         },
         2, 2, 10, 10, false},
        {"our own cell has height 0", [] { set_z(2, 2, 0); }, 2, 2, 10, 10, false},
        {"an unwalkable target with nothing walkable within 2",
         [] {
             for (int y = 8; y <= 12; ++y)
                 for (int x = 8; x <= 12; ++x)
                     set_z(x, y, 0);
         },
         2, 2, 10, 10, false},
        {"a start outside the grid", [] {}, 30, 2, 10, 10, false},
        {"a start below the grid", [] {}, 3, -4, 10, 10, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        grid(4, 4, 10);
        r.setup();
        clock_.posted = 0;
        EXPECT_EQ(find_from(r.sx, r.sy, r.x, r.y), 0);
        EXPECT_EQ(pf_follow_path, 0);
        EXPECT_EQ(clock_.posted, 0);
        EXPECT_EQ(clock_.id, 0);
        EXPECT_EQ(pf_dst_tile == nullptr, r.dst_null);
        EXPECT_TRUE(pf_open.tiles.empty()) << "the open list is freed";
    }
}

TEST_F(PathGrid, AnExhaustedOpenListLeavesNoCurrentCell)
{
    grid(4, 4, 10);
    set_z(10, 10, 13);
    EXPECT_EQ(find_from(2, 2, 10, 10), 0);
    EXPECT_EQ(pf_cur_tile, nullptr);
    EXPECT_EQ(closed_cells(), 24 * 24 - 1) << "every cell but the raised one was taken from the open list";
}

TEST_F(PathGrid, AnUnwalkableTargetIsReachedAtTheNearestRingThatHoldsAWalkableCell)
{
    grid(4, 4, 10);
    // Ring 1 round (12, 12) is all water; of ring 2 only (14, 12) is walkable.
    for (int y = 10; y <= 14; ++y)
        for (int x = 10; x <= 14; ++x)
            set_z(x, y, 0);
    set_z(14, 12, 10);
    ASSERT_EQ(find_from(2, 12, 12, 12), 1);
    EXPECT_EQ(pf_dst_tile->x, 14u) << "the search stops at the only cell within 2 of the target";
    EXPECT_EQ(pf_dst_tile->y, 12u);

    pf_search_destination_area = 0;
    EXPECT_EQ(find_from(2, 12, 12, 12), 0);
    ASSERT_NE(pf_dst_tile, nullptr);
    EXPECT_EQ(pf_dst_tile->x, 12u) << "the clicked cell stays the destination";
    EXPECT_EQ(pf_dst_tile->y, 12u);
}

TEST_F(PathGrid, TheCostBoundOfAnUnwalkableTargetCutsLongDetours)
{
    // Target (14, 5) in water with walkable cells beside it; a wall at x 10 from y 0 to 20 forces a detour
    // over y 21 whose cost passes the bound 30 · 10.
    grid(4, 4, 10);
    set_z(14, 5, 0);
    for (int y = 0; y <= 20; ++y)
        set_z(10, y, 0);
    EXPECT_EQ(find_from(4, 5, 14, 5), 0) << "every cell near the bound is closed without neighbours";

    // The same detour to a walkable target: no bound.
    set_z(14, 5, 10);
    EXPECT_EQ(find_from(4, 5, 14, 5), 1);

    // A short way round: within the bound.
    set_z(14, 5, 0);
    for (int y = 0; y <= 20; ++y)
        set_z(10, y, 10);
    for (int y = 0; y <= 4; ++y)
        set_z(10, y, 0);
    EXPECT_EQ(find_from(4, 5, 14, 5), 1);
}

// A search leaves its marks in the cells it opened; the next one on the same grid must treat them as
// cells it has not seen.
TEST_F(PathGrid, ASearchSeesNoneOfTheMarksEarlierSearchesLeft)
{
    grid(8, 2, 10);
    row_only(5);   // one corridor: every search along it takes the same cells
    ASSERT_EQ(find_from(0, 5, 40, 5), 1);
    ASSERT_EQ(find_from(40, 5, 0, 5), 1) << "the way back runs over the cells the first search closed";
    auto cells = path();
    ASSERT_EQ(cells.size(), 41u);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->x, 40u - i);
        EXPECT_EQ(cells[i]->search, pf_search_stamp) << "every cell of the path belongs to the last search";
    }
    EXPECT_EQ(cells.front()->parent, nullptr) << "the start cell has no parent, whatever the last search left";

    // A search that runs out of cells, then one to a cell in the middle of the corridor.
    set_z(44, 5, 13);
    EXPECT_EQ(find_from(0, 5, 44, 5), 0);
    ASSERT_EQ(find_from(30, 5, 10, 5), 1);
    cells = path();
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells.front(), pf_get_tile(30, 5));
    EXPECT_TRUE(pf_open.tiles.empty()) << "the open list is emptied after each search";
}

TEST_F(PathGrid, WhenTheSearchNumbersRunOutTheGridForgetsItsSearches)
{
    grid(8, 2, 10);
    row_only(5);
    // Cells closed by search 1, four billion searches ago.
    for (int x = 0; x < 48; ++x) {
        pf_get_tile(x, 5)->search = 1;
        pf_get_tile(x, 5)->state = PF_STATE_CLOSED;
    }
    pf_search_stamp = 0xFFFFFFFFu;
    ASSERT_EQ(find_from(0, 5, 40, 5), 1);
    EXPECT_EQ(pf_search_stamp, 1u);
    EXPECT_EQ(path().size(), 41u);
    EXPECT_EQ(pf_get_tile(47, 5)->search, 0u) << "a cell this search did not reach";
}

TEST_F(PathGrid, TheSearchStopsAtItsTwoHundredThousandthRemoval)
{
    // 504 x 504 cells, the target raised out of reach: the search would take every other cell.
    grid(84, 84, 10);
    set_z(500, 500, 13);
    EXPECT_EQ(find_from(0, 0, 500, 500), 0);
    EXPECT_EQ(closed_cells(), PF_MAX_REMOVALS) << "the 200,001st removal is not closed";
    EXPECT_NE(pf_cur_tile, nullptr) << "the cap, not an empty open list, ended it";

    // 420 x 420 cells: fewer than the cap, so the open list runs empty.
    grid(70, 70, 10);
    set_z(400, 400, 13);
    EXPECT_EQ(find_from(0, 0, 400, 400), 0);
    EXPECT_EQ(closed_cells(), 420 * 420 - 1);
    EXPECT_EQ(pf_cur_tile, nullptr);
}

TEST_F(PathGrid, ASuccessfulSearchStartsTheWalkAndANewSearchEndsIt)
{
    grid(8, 2, 10);
    place_self(2, 5);
    ASSERT_EQ(find(30, 5), 1);
    EXPECT_EQ(pf_follow_path, 1);
    EXPECT_EQ(clock_.posted, 1) << "the first step is posted at once";
    ASSERT_EQ(clock_.started.size(), 1u);
    EXPECT_EQ(clock_.started[0], 10u * own_step);
    EXPECT_NE(pf_movement_timer, 0);

    checkvisitedlist(3, 5);
    set_z(40, 5, 0);
    for (int y = 3; y <= 7; ++y)
        for (int x = 38; x <= 42; ++x)
            set_z(x, y, 0);
    EXPECT_EQ(find(40, 5), 0);
    EXPECT_EQ(pf_follow_path, 0) << "a failed search ends the walk too";
    EXPECT_EQ(clock_.removed, 1);
    EXPECT_EQ(pf_movement_timer, 0);
    for (uint32_t v : pf_visited_squares)
        EXPECT_EQ(v, PF_VISITED_EMPTY);
}

TEST_F(PathGrid, EachStepSendsTheCellTenToTwelveAheadAndTheTimerPostsSteps)
{
    grid(8, 2, 10);
    row_only(5);
    place_self(0, 5);
    ASSERT_EQ(find(40, 5), 1);

    std::set<int> ahead;
    for (int i = 0; i < 30; ++i) {
        clear_recorded_client_messages();
        move_self(0, 5);
        pf_move(actor_occupies_tile);
        const auto moves = sent();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].y, 5);
        ahead.insert(moves[0].x);
    }
    EXPECT_EQ(ahead, (std::set<int>{10, 11, 12})) << "10 + r links ahead, r 0 to 2";

    clock_.posted = 0;
    advance(10 * own_step - 1);
    EXPECT_EQ(clock_.posted, 0);
    advance(1);
    EXPECT_EQ(clock_.posted, 1);
    // The period follows our step time.
    set_step(100);
    advance(10 * own_step);
    EXPECT_EQ(clock_.posted, 2);
    advance(1000);
    EXPECT_EQ(clock_.posted, 3);
    // Without our actor the period stays as it was.
    destroy_all_actors();
    advance(1000);
    EXPECT_EQ(clock_.posted, 4);
    EXPECT_EQ(clock_.interval, 1000u);
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    EXPECT_TRUE(sent().empty()) << "no step without our actor";
    EXPECT_EQ(pf_follow_path, 1);
}

TEST_F(PathGrid, NearTheEndTheStepGoesToTheNearestFreeCellBackFromTheDestination)
{
    grid(8, 2, 10);
    row_only(5);
    place_self(10, 5);
    ASSERT_EQ(find(17, 5), 1);

    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    auto moves = sent();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 17) << "7 links left: the destination, within 12 and free";

    actor *other = create_actor(9, "", 8.5f, 2.5f, 0.0f, 0.0f, 1.0f);
    other->x_tile_pos = 17;
    other->y_tile_pos = 5;
    add_actor_to_list(other, nullptr);
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    moves = sent();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 16) << "someone stands on the destination";

    // Off the path (a row above it): the first free cell within 12 counting back from the destination.
    set_z(3, 4, 10);
    move_self(3, 4);
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    moves = sent();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 15) << "16 is 13 cells away";

    // Nothing within 12: nothing sent, the walk goes on.
    move_self(40, 0);
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(pf_follow_path, 1);
}

TEST_F(PathGrid, ArrivalWithinOneCellStopsTheWalkWithoutSending)
{
    grid(4, 4, 10);
    place_self(10, 10);
    ASSERT_EQ(find(11, 11), 1) << "a neighbouring cell";
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(pf_follow_path, 0);
    EXPECT_EQ(clock_.id, 0) << "the timer is removed";
    EXPECT_EQ(pf_movement_timer, 0);

    // The ring's cell: the walk ends within 1 of the cell where the search stopped.
    for (int y = 16; y <= 20; ++y)
        for (int x = 16; x <= 20; ++x)
            set_z(x, y, 0);
    set_z(20, 18, 10);
    ASSERT_EQ(find(18, 18), 1);
    ASSERT_EQ(pf_dst_tile->x, 20u);
    move_self(19, 17);
    clear_recorded_client_messages();
    pf_move(actor_occupies_tile);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(pf_follow_path, 0);
}

TEST_F(PathGrid, TheVisitedListStopsAWalkCirclingNearItsDestination)
{
    grid(8, 8, 10);
    ASSERT_EQ(find_from(0, 0, 30, 30), 1);
    struct row {
        const char *name;
        int x, y;
        int expected;
    };
    const row rows[] = {
        {"a first visit near the destination", 27, 27, 0},
        {"again, 3 away in both axes", 27, 27, 1},
        {"a first visit 5 away in x", 25, 30, 0},
        {"again, 5 away in x", 25, 30, 0},
        {"a first visit 4 away in both", 34, 26, 0},
        {"again, 4 away in both", 34, 26, 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(checkvisitedlist(r.x, r.y), r.expected) << r.name;
    EXPECT_EQ(pf_visited_squares[0], (26u << 16) | 34u) << "newest first, (y << 16) | x";

    // Twenty other cells push a visit out of the list.
    checkvisitedlist(29, 29);
    for (int i = 0; i < 20; ++i)
        checkvisitedlist(i, 0);
    EXPECT_EQ(checkvisitedlist(29, 29), 0);
    for (int i = 0; i < 19; ++i)
        checkvisitedlist(i + 100, 1);
    EXPECT_EQ(checkvisitedlist(29, 29), 1) << "still among the last 20";

    pf_destroy_path();
    EXPECT_EQ(checkvisitedlist(29, 29), 0) << "a stop empties the list";
}

TEST_F(PathGrid, TheFullScreenMapPictureMapsTheMouseToCells)
{
    grid(16, 16, 10);
    main_map_screen_x_left = 210;
    main_map_screen_x_right = 929;
    main_map_screen_y_top = 0;
    main_map_screen_y_bottom = 719;
    struct row {
        int mx, my;
        int inside, x, y;
    };
    // x = (mx - 210) · 96 / 719, y = 95 - my · 96 / 719.
    const row rows[] = {
        {210, 0, 1, 0, 95}, {928, 718, 1, 95, 0}, {569, 360, 1, 47, 47},
        {929, 10, 0, 0, 0}, {300, 719, 0, 0, 0},  {209, 10, 0, 0, 0},
        {300, -1, 0, 0, 0},
    };
    for (const row &r : rows) {
        int x = -7, y = -7;
        EXPECT_EQ(pf_get_mouse_position(r.mx, r.my, &x, &y), r.inside) << r.mx << "," << r.my;
        EXPECT_EQ(x, r.inside ? r.x : -7);
        EXPECT_EQ(y, r.inside ? r.y : -7);
    }
    int x = 0, y = 0;
    ASSERT_EQ(pf_get_mouse_position_extended(569, 360, &x, &y, 4, 8), 1);
    EXPECT_EQ(x, 359 * 24 / 719);
    EXPECT_EQ(y, 47 - 360 * 48 / 719);
}

TEST_F(PathGrid, AWalkToTheMouseTriesTheWalkableCellsAroundAFailedTarget)
{
    grid(16, 16, 10);
    main_map_screen_x_left = 0;
    main_map_screen_x_right = 96;
    main_map_screen_y_top = 0;
    main_map_screen_y_bottom = 96;
    place_self(10, 10);
    // The cell under (50, 45) is (50, 50); water all round it up to 2 away, so its own search fails.
    for (int y = 47; y <= 53; ++y)
        for (int x = 47; x <= 53; ++x)
            set_z(x, y, 0);
    set_z(47, 53, 10);   // column -3, row +3: the seventh cell tried of the first column
    mouse_x = 50;
    mouse_y = 45;
    pf_move_to_mouse_position();
    ASSERT_EQ(pf_follow_path, 1);
    EXPECT_EQ(pf_dst_tile->x, 47u);
    EXPECT_EQ(pf_dst_tile->y, 53u);
    mouse_x = mouse_y = 0;
}

// The real timer: its callback runs on SDL's timer thread, reads our published step time while the main
// thread changes it, and posts the steps as user events; a stop removes it.
TEST_F(PathGrid, TheTimerThreadPostsStepsUntilTheWalkStops)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_USEREVENT, SDL_USEREVENT);
    pf_use_sdl_timer();
    grid(8, 2, 10);
    place_self(0, 5);
    set_step(2);   // a period of 20 ms
    ASSERT_EQ(find(40, 5), 1);
    int steps = 0;
    const uint32_t until = SDL_GetTicks() + 400;
    while (SDL_GetTicks() < until) {
        set_step(own_step_duration == 2 ? 3 : 2);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            steps += event.type == SDL_USEREVENT && event.user.code == EVENT_MOVEMENT_TIMER;
        SDL_Delay(2);
    }
    EXPECT_GE(steps, 4) << "the first step and the timer's";
    pf_destroy_path();
    SDL_Delay(60);
    SDL_FlushEvents(SDL_USEREVENT, SDL_USEREVENT);
    SDL_Delay(60);
    SDL_Event event;
    int after = 0;
    while (SDL_PollEvent(&event))
        after += event.type == SDL_USEREVENT;
    EXPECT_EQ(after, 0) << "no step after the walk stopped";
    SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
}
