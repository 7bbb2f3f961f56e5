// The local server's answers to casts: the cast result, the active spell and the buff bits of a buff spell,
// the failures, the time a buff has left and the spells' names.
#include "local_server/spells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace local_server;
using std::chrono::seconds;

// Splits a byte stream into its whole frames. It stops at the first status other than a frame, so
// an incomplete tail is dropped without an error; tests therefore check the frame count or types
// too.
std::vector<frame> spells_frames_of(const bytes &out)
{
    frame_reader reader;
    reader.feed(out.data(), out.size());
    std::vector<frame> frames;
    frame f;
    while (reader.next(f) == frame_reader::status::frame)
        frames.push_back(f);
    return frames;
}

// Builds a cast message: the number of sigils, then their ids, so {21, 12} becomes 2, 21, 12.
bytes cast_body(const std::vector<uint8_t> &sigils)
{
    bytes body(sigils.size() + 1);
    body[0] = uint8_t(sigils.size());
    std::copy(sigils.begin(), sigils.end(), body.begin() + 1);
    return body;
}

struct cast_case {
    const char *name;
    bytes body;
    std::vector<uint8_t> answer_types;
    // Compared with the first answer frame only; later frames are checked by type alone.
    bytes cast_answer;
    bool buffs_sent;
};

TEST(LocalServerSpells, CastsAreAnsweredByWhatTheSigilsMake)
{
    // The first answer byte tells the outcome: 1 for a cast that worked, 3 for sigils that make no
    // spell, 2 for a failure that a text explains. A count of 3 before two sigils and an empty
    // body both end in the last group.
    const cast_case cases[] = {
        {"a buff spell", cast_body({21, 12}), {server_msg::SPELL_CAST, server_msg::GET_ACTIVE_SPELL}, {1, 0, 32}, true},
        {"a plain spell", cast_body({1, 23}), {server_msg::SPELL_CAST}, {1, 10, 42}, false},
        {"sigils of no spell", cast_body({1, 2}), {server_msg::SPELL_CAST}, bytes(1, 3), false},
        {"a reagent missing", cast_body({1, 23, 24}), {server_msg::SPELL_CAST, server_msg::RAW_TEXT}, {2, 11, 43}, false},
        {"a count that does not fit", bytes{3, 21, 12}, {server_msg::SPELL_CAST, server_msg::RAW_TEXT}, {2, 0, 32}, false},
        {"empty", bytes{}, {server_msg::SPELL_CAST, server_msg::RAW_TEXT}, {2, 0, 32}, false},
    };
    for (const cast_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case keeps a buff of one cast from changing the next answer.
        spellbook book;
        bytes out, everyone;
        book.cast(c.body, 7, spellbook::clock::now(), out, everyone);
        const std::vector<frame> answers = spells_frames_of(out);
        std::vector<uint8_t> types;
        for (const frame &f : answers)
            types.push_back(f.type);
        EXPECT_EQ(types, c.answer_types);
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers[0].data, c.cast_answer);
        EXPECT_EQ(!everyone.empty(), c.buffs_sent);
    }
}

TEST(LocalServerSpells, ABuffTakesASlotOnceAndItsBitsGoToEveryone)
{
    spellbook book;
    bytes out, everyone;
    // Times are passed in, so the test moves the clock by adding seconds to this one value and
    // never waits.
    const auto start = spellbook::clock::now();
    book.cast(cast_body({21, 12}), 7, start, out, everyone);
    book.cast(cast_body({21, 17}), 7, start, out, everyone);
    book.cast(cast_body({21, 12}), 7, start + seconds(20), out, everyone);   // the shield again
    std::vector<bytes> slots;
    for (const frame &f : spells_frames_of(out))
        if (f.type == server_msg::GET_ACTIVE_SPELL)
            slots.push_back(f.data);
    // The repeated cast gets slot 0 again and not a third slot.
    EXPECT_EQ(slots, (std::vector<bytes>{{0, 0}, {1, 1}, {0, 0}}));
    const std::vector<frame> buffs = spells_frames_of(everyone);
    ASSERT_EQ(buffs.size(), 3u);
    EXPECT_EQ(buffs[2].type, server_msg::SEND_BUFFS);
    // Actor 7 comes first, low byte first, then the bits of both buffs together: 0x40 | 0x4 =
    // 0x44. The recast leaves them unchanged.
    EXPECT_EQ(buffs[2].data, (bytes{7, 0, 0x44, 0, 0, 0}));

    // The shield's time runs from its last cast; a buff not active has none left.
    struct { uint16_t bit; int after; uint8_t left; } durations[] = {{0x40, 30, 50}, {0x4, 30, 30}, {0x4, 90, 0}, {0x100, 0, 0}};
    // Both buffs last 60 seconds. The shield, cast again at 20, ends at 80 and has 50 left at 30;
    // the other has 30 left then, and at 90 the answer is 0, not a negative number.
    for (const auto &d : durations) {
        bytes answer;
        book.buff_duration(bytes{uint8_t(d.bit & 0xff), uint8_t(d.bit >> 8)}, start + seconds(d.after), answer);
        const std::vector<frame> f = spells_frames_of(answer);
        // A buff that isn't active is still answered, with 0 seconds.
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].type, server_msg::SEND_BUFF_DURATION);
        EXPECT_EQ(f[0].data, bytes(1, d.left)) << d.bit << " after " << d.after;
    }
}

TEST(LocalServerSpells, TheLogInTellsTheSigilsAndAnEmptyActiveList)
{
    spellbook book;
    bytes out;
    book.log_in(out);
    const std::vector<frame> f = spells_frames_of(out);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].type, server_msg::GET_YOUR_SIGILS);
    // Three full bytes and 0x03 set the lowest 26 bits of a 64-bit mask.
    EXPECT_EQ(f[0].data, (bytes{0xff, 0xff, 0xff, 0x03, 0, 0, 0, 0}));
    EXPECT_EQ(f[1].type, server_msg::GET_ACTIVE_SPELL_LIST);
    // Ten bytes of 255 mark an empty list; 0 wouldn't do, since it is a real spell's id.
    EXPECT_EQ(f[1].data, bytes(10, 255));
}

TEST(LocalServerSpells, ASpellNameIsSentForAKnownIdOnly)
{
    bytes out;
    spellbook::spell_name(bytes{10}, out);
    spellbook::spell_name(bytes{99}, out);
    spellbook::spell_name(bytes{}, out);
    const std::vector<frame> f = spells_frames_of(out);
    // Only id 10 is answered: the unknown id 99 and the empty request add no frame.
    ASSERT_EQ(f.size(), 1u);
    // The name starts after two leading bytes, which the comparison skips.
    EXPECT_EQ(std::string(f[0].data.begin() + 2, f[0].data.end()), "Heal");
    EXPECT_EQ(f[0].data[0], 6);
}

} // namespace
