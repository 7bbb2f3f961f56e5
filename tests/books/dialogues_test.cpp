// The NPC dialogue's data: the answers of NPC_RESPONSES within the message's bytes, the NPC's name and
// portrait of SEND_NPC_INFO, answering (RESPOND_TO_NPC and the ring of answers given), the keys that
// choose an answer, the copied text and the map-mark template.
#include "quest_fixtures.h"

#include <cstring>

namespace {

using namespace quest_test;

// Numbers go low byte first, so 0x0102 is written as 02 01.
void put_dialogue_u16(bytes &out, unsigned v)
{
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t(v >> 8));
}

// One NPC_RESPONSES entry: the length, the text bytes (with a terminator unless told otherwise), the
// answer number and the actor.
void response(bytes &out, const std::string &text, unsigned id, unsigned actor, bool terminated = true)
{
    // The length counts the terminator when there is one: "Yes" is announced as 4 bytes, and as 3
    // without it.
    put_dialogue_u16(out, unsigned(text.size() + (terminated ? 1 : 0)));
    out.insert(out.end(), text.begin(), text.end());
    if (terminated)
        out.push_back(0);
    put_dialogue_u16(out, id);
    put_dialogue_u16(out, actor);
}

// The byte count goes along with the data because the reader has to stop at the end of the
// message, whatever length an entry claims.
void responses(const bytes &data) { build_response_entries(data.data(), int(data.size())); }

// Slots not in use are skipped, since the array has a fixed size and its length says nothing about
// how many answers arrived.
std::vector<std::string> texts_in_use()
{
    std::vector<std::string> texts;
    for (const dialogue_response &r : dialogue_responces)
        if (r.in_use)
            texts.emplace_back(r.text);
    return texts;
}

// The dialogue's answers, ring, copy options and text are globals, so each test starts by clearing
// them. The answers and the ring are cleared again afterwards, before the quest fixture's own
// clean-up.
class Dialogue : public Quests {
protected:
    void SetUp() override
    {
        Quests::SetUp();
        clear_dialogue_responses();
        saved_responses = {};
        dialogue_copy_excludes_responses = dialogue_copy_excludes_newlines = 0;
        dialogue_string[0] = '\0';
    }
    void TearDown() override
    {
        clear_dialogue_responses();
        saved_responses = {};
        Quests::TearDown();
    }
    // The (actor, answer) pairs of the RESPOND_TO_NPC messages sent.
    static std::vector<std::pair<unsigned, unsigned>> answers_sent()
    {
        std::vector<std::pair<unsigned, unsigned>> answers;
        for (const bytes &f : sent())
            if (f.size() == 7 && f[0] == 29)
                answers.emplace_back(f[3] | (f[4] << 8), f[5] | (f[6] << 8));
        return answers;
    }
    // This hands an answer straight to send_response with no window, so sending and the ring can
    // be tested without a click or a key.
    static void give(unsigned id, unsigned actor, const char *text = "answer")
    {
        dialogue_response r{};
        safe_strncpy(r.text, text, sizeof r.text);
        r.response_id = int(id);
        r.to_actor = int(actor);
        r.in_use = 1;
        send_response(nullptr, &r);
    }
    static std::vector<int> ring_ids()
    {
        std::vector<int> ids;   // newest first
        // With init at 0 the ring holds nothing; walking it anyway would report the zeroed top
        // slot as an answer numbered 0.
        if (!saved_responses.init)
            return ids;
        // Adding 7 modulo 8 steps back one slot, so 0 is followed by 7; this relies on
        // MAX_SAVED_RESPONSES being 8. The walk ends after the oldest slot, bot, and the count
        // bounds it should bot never be met.
        for (int k = 0, slot = saved_responses.top; k < MAX_SAVED_RESPONSES; ++k, slot = (slot + 7) % 8) {
            ids.push_back(saved_responses.slots[slot].response_id);
            if (slot == saved_responses.bot)
                break;
        }
        return ids;
    }
};

TEST_F(Dialogue, AnswersAreReadWithinTheMessage)
{
    bytes two;
    response(two, "Yes", 1, 7);
    response(two, "No", 2, 7);
    struct row {
        const char *what;
        bytes data;
        std::vector<std::string> texts;
    };
    bytes empty_text;
    // The entry is a length of 0 followed directly by the answer number 5 and the actor 7. The
    // entry after it is found only if those four bytes are still stepped over.
    put_dialogue_u16(empty_text, 0);
    put_dialogue_u16(empty_text, 5);
    put_dialogue_u16(empty_text, 7);
    response(empty_text, "After", 6, 7);
    bytes inner_zero;
    // The zero is added as a character of its own, because a literal holding it would be cut there
    // when turned into a string. The announced length still covers "here", so the reader must skip
    // past it.
    response(inner_zero, std::string("Cut") + '\0' + "here", 1, 7);
    bytes unterminated;
    // The announced length is 4 for "Bare"; the reader takes the last of those bytes for the
    // terminator, which leaves "Bar".
    response(unterminated, "Bare", 1, 7, false);
    bytes long_text;
    response(long_text, std::string(300, 'x'), 1, 7);
    const row rows[] = {
        {"the second ends at the last byte", two, {"Yes", "No"}},
        {"the second lacks its last byte", bytes(two.begin(), two.end() - 1), {"Yes"}},
        {"one byte left over", [&] { bytes b = two; b.push_back(9); return b; }(), {"Yes", "No"}},
        {"an entry of no text is skipped", empty_text, {"After"}},
        {"a zero byte ends the text", inner_zero, {"Cut"}},
        {"a text without terminator loses its last byte", unterminated, {"Bar"}},
        {"at most 199 characters", long_text, {std::string(199, 'x')}},
        {"no data", {}, {}},
        {"a length running past the end", bytes{0xff, 0xff, 'a', 'b'}, {}},
    };
    // Nothing is cleared between the rows, so each call must also drop the answers of the one
    // before: the row with no data follows a row that left one answer in use.
    for (const row &r : rows) {
        responses(r.data);
        EXPECT_EQ(texts_in_use(), r.texts) << r.what;
    }
    responses(two);
    EXPECT_EQ(dialogue_responces[1].response_id, 2);
    EXPECT_EQ(dialogue_responces[1].to_actor, 7);
}

TEST_F(Dialogue, AtMostFortyAnswers)
{
    bytes many;
    // Of the 45 answers, a0 to a39 fill the 40 slots and the last five are dropped.
    for (unsigned i = 0; i < 45; ++i)
        response(many, "a" + std::to_string(i), i, 3);
    responses(many);
    const auto texts = texts_in_use();
    ASSERT_EQ(texts.size(), size_t(MAX_RESPONSES));
    EXPECT_EQ(texts.back(), "a39");
}

TEST_F(Dialogue, NpcInfoNeedsItsBytesAndKeepsTwentyCharacters)
{
    // Known values are set first, so that a message too short to use can be seen to change neither
    // of them.
    safe_strncpy(npc_name, "Before", sizeof npc_name);
    cur_portrait = 8;
    // A usable message has at least 21 bytes: 20 for the name and the portrait at index 20.
    bytes short_info(20, 'x');
    set_npc_info(short_info.data(), int(short_info.size()));
    EXPECT_STREQ(npc_name, "Before") << "20 bytes hold no portrait";
    EXPECT_EQ(cur_portrait, 8);

    bytes info(25, 'N');   // no terminator among the name's bytes
    // As a signed byte 200 would come out as -56, so this value tells the two readings apart.
    info[20] = 200;
    set_npc_info(info.data(), int(info.size()));
    EXPECT_EQ(std::string(npc_name), std::string(20, 'N'));
    EXPECT_EQ(cur_portrait, 200) << "the portrait byte is unsigned";

    // The name ends at its first zero byte, so the letters after it within the 20 bytes are
    // ignored.
    bytes named = {'M', 'e', 'r', 'c', 0, 'z', 'z'};
    named.resize(21, 0);
    named[20] = 21;
    set_npc_info(named.data(), int(named.size()));
    EXPECT_STREQ(npc_name, "Merc");
    EXPECT_EQ(cur_portrait, 21);
}

TEST_F(Dialogue, GivingAnAnswerSendsActorThenAnswer)
{
    // All four bytes differ, so a swap of the two numbers or of their bytes would show. The reply
    // puts the actor first, whereas an answer arrives with its own number first.
    give(0x0102, 0x0304);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (bytes{29, 5, 0, 0x04, 0x03, 0x02, 0x01}));
}

TEST_F(Dialogue, TheRingKeepsEightDifferentAnswers)
{
    give(1, 9);
    give(2, 9);
    give(1, 9, "again");
    // Giving answer 1 again does not move it ahead of 2; just the current slot goes back to it.
    EXPECT_EQ(ring_ids(), (std::vector<int>{2, 1})) << "the same answer number is kept once";
    EXPECT_EQ(saved_responses.slots[saved_responses.cur].response_id, 1) << "and made current";
    // With 1 and 2 already held, the numbers 3 to 9 make nine different answers for eight slots,
    // so 1 is the one lost.
    for (unsigned id = 3; id <= 9; ++id)
        give(id, 9);
    EXPECT_EQ(ring_ids(), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2})) << "the ninth overwrote the oldest";
    EXPECT_EQ(saved_responses.slots[saved_responses.cur].response_id, 9);
}

TEST_F(Dialogue, AnotherActorsAnswersForgetTheRing)
{
    give(1, 9);
    bytes same;
    // A new answer number from the same actor keeps the ring; it is the actor that counts.
    response(same, "Again", 4, 9);
    responses(same);
    EXPECT_EQ(saved_responses.init, 1);
    bytes other;
    response(other, "Hello", 1, 9);
    // One entry from actor 10 is enough to empty the ring, although the entry before it is still
    // from actor 9.
    response(other, "Bye", 2, 10);
    responses(other);
    EXPECT_EQ(saved_responses.init, 0);
    EXPECT_TRUE(ring_ids().empty());
}

TEST_F(Dialogue, KeysChooseAnswers)
{
    struct row {
        unsigned char key;
        int slot;
    };
    // Digits come first, with 0 after 9 as the tenth, and letters go on from slot 10 in either
    // case: b is 10 + 1 = 11 and z is 10 + 25 = 35. No answers are loaded here, so the slot is
    // returned whether or not it is in use.
    const row rows[] = {{'1', 0}, {'9', 8}, {'0', 9}, {'a', 10}, {'b', 11}, {'B', 11}, {'z', 35}, {'Z', 35},
                        {'-', -1}, {' ', -1}, {200, -1}};
    for (const row &r : rows)
        EXPECT_EQ(response_for_key(r.key), r.slot) << r.key;
}

TEST_F(Dialogue, TheCopiedText)
{
    safe_strncpy(dialogue_string, "\x85Hello\r\nthere\x7f", sizeof dialogue_string);
    EXPECT_EQ(dialogue_copy_text(), "Hello\nthere") << "no answers: no blank line";
    bytes two;
    response(two, "Yes", 1, 7);
    response(two, "No", 2, 7);
    responses(two);
    // The answers follow after a blank line, numbered from 1, each ending in a line break.
    EXPECT_EQ(dialogue_copy_text(), "Hello\nthere\n\n1) Yes\n2) No\n");
    dialogue_copy_excludes_newlines = 1;
    dialogue_copy_excludes_responses = 1;
    // The answers are still in use but left out, and the line break between the words goes without
    // a space in its place.
    EXPECT_EQ(dialogue_copy_text(), "Hellothere");
}

TEST_F(Dialogue, MapMarkTemplate)
{
    struct row {
        const char *mark_template;
        std::string mark;
    };
    const row rows[] = {
        {"%s (npc)", "Merchant (npc)"},
        {"NPC %s near %s", "NPC Merchant near %s"},
        {"%d%n%s", "%d%nMerchant"},   // only the first "%s" is replaced, nothing is formatted
        {"no name", ""},
        {"", ""},
    };
    for (const row &r : rows)
        EXPECT_EQ(npc_mark_text(r.mark_template, "Merchant"), r.mark) << r.mark_template;
    // A null template gives no mark, just as an empty one or one without "%s" does.
    EXPECT_EQ(npc_mark_text(nullptr, "Merchant"), "");
}

} // namespace
