// Picking by colour: the code of a list entry, and the weighing of the 5 x 5 block around the mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sky/select.h"
#include "support/log_capture.h"

namespace {

// An index is split over red and green in steps of two: red is index / 128 * 2 and green is index
// % 128 * 2, with blue fixed at 127 and alpha at 255. Entry 129 gives red 2 and green 2.
TEST(SelectionColour, EntriesCodeAndDecode)
{
    struct row {
        uint32_t index;
        uint8_t r, g;
    };
    const row rows[] = {{0, 0, 0}, {1, 0, 2}, {127, 0, 254}, {128, 2, 0}, {129, 2, 2}, {16383, 254, 254}};
    for (const row &c : rows) {
        uint8_t rgba[4];
        selection_colour(c.index, rgba);
        EXPECT_EQ(rgba[0], c.r) << c.index;
        EXPECT_EQ(rgba[1], c.g) << c.index;
        EXPECT_EQ(rgba[2], 127) << c.index;
        EXPECT_EQ(rgba[3], 255) << c.index;
        EXPECT_EQ(decode_selection_colour(rgba), static_cast<int>(c.index));
    }
    uint8_t wrapped[4];
    // 16384 / 128 * 2 is 256, one more than a byte holds, so red wraps to 0 and the code repeats
    // from entry 0.
    selection_colour(16384, wrapped);
    EXPECT_EQ(decode_selection_colour(wrapped), 0) << "entry 16384 is coded like entry 0";
    // An odd red or green, or a blue other than 127, names no entry. These arrays hold three
    // bytes, so the decoder must not read alpha.
    const uint8_t odd_red[3] = {3, 0, 127}, odd_green[3] = {0, 5, 127}, sky[3] = {0, 0, 0}, blue[3] = {0, 0, 128};
    for (const uint8_t *p : {odd_red, odd_green, sky, blue})
        EXPECT_EQ(decode_selection_colour(p), -1);
}

// A block filled by `who(row, column)`: an entry index, or -1 for the clear colour.
template <class F>
std::vector<uint8_t> block_of(F who)
{
    // Zero bytes are the clear colour; their blue is not 127, so cells that `who` leaves at -1
    // decode to no entry.
    std::vector<uint8_t> b(5 * 5 * 4, 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (const int i = who(r, c); i >= 0)
                selection_colour(static_cast<uint32_t>(i), &b[(r * 5 + c) * 4]);
    return b;
}

TEST(SelectionBlock, TheMiddleWeighsMostAndTiesGoToTheEarlierEntry)
{
    // The results below are positions in this list, not the ids beside the kinds: 1 means the
    // creature with id 7.
    const std::vector<selection_entry> entries = {
        {PICK_3D_OBJECT, 40}, {PICK_CREATURE, 7}, {PICK_PLAYER, 8}, {PICK_NOTHING, 0}};
    struct row {
        const char *what;
        std::vector<uint8_t> block;
        int chosen;
    };
    // For the tie, entries 2 and 1 hold mirrored cells left and right of the middle, two each, and
    // the lower position wins.
    const row rows[] = {
        {"all sky", block_of([](int, int) { return -1; }), -1},
        {"one thing everywhere", block_of([](int, int) { return 1; }), 1},
        {"the middle row against the middle column", block_of([](int r, int c) { return r == 2 ? 2 : c == 2 ? 1 : -1; }),
         2},
        {"equal shares: the earlier entry",
         block_of([](int r, int c) { return r == 2 && c < 2 ? 2 : r == 2 && c > 2 ? 1 : -1; }), 1},
        {"corners weigh nothing", block_of([](int r, int c) { return (r == 0 || r == 4) && (c == 0 || c == 4) ? 0 : -1; }),
         -1},
        {"a thin thing under the pointer beats a wide one around it",
         block_of([](int r, int c) { return c == 2 ? 1 : (r == 0 || r == 4) ? 0 : -1; }), 1},
        {"an index past the list", block_of([](int, int) { return 9; }), -1},
    };
    for (const row &r : rows)
        EXPECT_EQ(weigh_selection_block(r.block.data(), entries), r.chosen) << r.what;
}

TEST(SelectionBlock, AnEntryOfTheWrongKindIsNeverChosen)
{
    const std::vector<selection_entry> entries = {{PICK_NOTHING, 0}, {PICK_NPC, 3}};
    // Entry 0 fills 20 of the 25 cells, the middle included, yet its kind is PICK_NOTHING: it is
    // logged and passed over, and entry 1 wins with the top row alone.
    const std::vector<uint8_t> block = block_of([](int r, int) { return r == 0 ? 1 : 0; });
    qd_test::LogCapture log;
    EXPECT_EQ(weigh_selection_block(block.data(), entries), 1);
    EXPECT_TRUE(log.contains("Invalid selection type!"));
}

} // namespace
