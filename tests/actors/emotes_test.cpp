/*
 * Reads emote definitions and checks the tables they leave behind: emotes, looked up by id, and
 * emote_cmds, looked up by word. SampleEmotes goes through read_emotes_defs and the sample data,
 * while EmoteFiles wraps a fragment in a root element and hands it straight to parse_emotes_defs.
 * Both tables are globals, and the two lookup helpers give null when a table or an entry is
 * absent. Where a test looks at the emote frames of actor types, the actor definitions are read
 * first, because those frames hang from actors_defs.
 */
#include "actors/emotes.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/actor_defs.h"
#include "actors_env.h"
#include "chat/console.h"
#include "core/print_sink.h"
#include "support/printed_lines.h"
#include "core/hash.h"

namespace {

// A null table counts as having no entry, so a test may ask even after free_emotes has reset the
// pointer. The result is the table's own item and not a copy.
emote_data *emote_of(int id)
{
    hash_node *node = emotes ? hash_get(emotes, static_cast<hash_key>(id)) : nullptr;
    return node ? static_cast<emote_data *>(node->item) : nullptr;
}

// This table is keyed by text: the pointer travels as the hash_key, and the entry found leads on
// to the emote it plays. Several words can share one emote, as look and peer do in the sample
// data.
emote_data *emote_of_word(const char *word)
{
    hash_node *node = emote_cmds ? hash_get(emote_cmds, reinterpret_cast<hash_key>(word)) : nullptr;
    return node ? static_cast<emote_command *>(node->item)->emote : nullptr;
}

// Copies the first nframes ids of this one step; the caller follows next for later steps. A
// missing step becomes an empty list, so a comparison reports it instead of crashing.
std::vector<int> frames_of(const emote_frame_step *step)
{
    return step ? std::vector<int>(step->ids, step->ids + step->nframes) : std::vector<int>{};
}

class SampleEmotes : public qd_actors_test::SampleData {};

TEST_F(SampleEmotes, ReadsEmotesWordsAndFrames)
{
    ASSERT_EQ(init_actor_defs(), 1);
    ASSERT_EQ(read_emotes_defs(), 1);
    emote_data *wave = emote_of(1);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->barehanded, EMOTE_BARE_R);
    EXPECT_EQ(wave->pose, EMOTE_STANDING);
    EXPECT_EQ(wave->timeout, 1500);
    EXPECT_STREQ(wave->name, "wave");
    EXPECT_STREQ(wave->desc, "Wave a hand");
    // "default" for everyone, then "walking" for men not holding anything.
    for (int type = 0; type < EMOTE_ACTOR_TYPES; ++type)
        for (int pose = 0; pose < EMOTE_POSES; ++pose)
            for (int held = 0; held < EMOTE_HELD; ++held) {
                // Odd types are men, and type 12 takes the lists of both sexes. Type 3 walking
                // with nothing held expects {1, 2}, while type 2 in the same slot keeps the
                // default {1}.
                const bool male_walk = pose == EMOTE_WALKING && held == 0 && (type % 2 == 1 || type == 12);
                EXPECT_EQ(frames_of(wave->anims[type][pose][held]), male_walk ? std::vector<int>({1, 2}) : std::vector<int>({1}))
                    << type << " " << pose << " " << held;
            }
    emote_data *look = emote_of(2);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->pose, EMOTE_ANY_POSE);
    EXPECT_EQ(look->timeout, 2000);
    ASSERT_NE(look->anims[0][EMOTE_SITTING][0], nullptr);
    // Two steps are chained in this slot, frame 2 first and frame 1 behind it through next.
    EXPECT_EQ(frames_of(look->anims[1][EMOTE_RUNNING][1]), std::vector<int>({2}));
    EXPECT_EQ(frames_of(look->anims[1][EMOTE_RUNNING][1]->next), std::vector<int>({1}));
    EXPECT_EQ(look->anims[2][EMOTE_SITTING][0], nullptr) << "elves have no look";
    EXPECT_EQ(emote_of_word("wave"), wave);
    EXPECT_EQ(emote_of_word("look"), look);
    EXPECT_EQ(emote_of_word("peer"), look);
    const actor_def &human = actors_defs[qd_actors_test::human_type];
    ASSERT_NE(human.emote_frames, nullptr);
    ASSERT_NE(hash_get(human.emote_frames, 1), nullptr);
    EXPECT_NE(hash_get(human.emote_frames, 2), nullptr);
    // Cal3D gives a negative index for an animation that could not be loaded, so an entry in the
    // table alone would not prove that the file was read.
    EXPECT_GE(static_cast<cal_anim *>(hash_get(human.emote_frames, 1)->item)->anim_index, 0);
    free_emotes();
    EXPECT_EQ(emotes, nullptr);
    EXPECT_EQ(emote_cmds, nullptr);
    // These tables hang from the actor types and not from emotes, so free_emotes has to reset them
    // there as well.
    EXPECT_EQ(actors_defs[qd_actors_test::human_type].emote_frames, nullptr);
}

// "#emotes", bound when the definitions are read, lists every emote word under its heading.
TEST_F(SampleEmotes, TheEmotesCommandListsTheWords)
{
    ASSERT_EQ(init_actor_defs(), 1);
    // Clears the commands bound so far, before the definitions bind theirs. That binding then has
    // to outlast init_commands, which runs after it.
    command_cleanup();
    ASSERT_EQ(read_emotes_defs(), 1);
    init_commands(nullptr);
    ASSERT_NE(find_command("emotes"), nullptr);
    EXPECT_EQ(find_command("emotes")->handler, &print_emotes);

    qd_test::PrintedLines printed;
    char line[] = "#emotes";
    // The length leaves out the terminator: sizeof line is 8 for the seven characters, so 7 is
    // passed.
    EXPECT_EQ(test_for_console_command(line, static_cast<int>(sizeof line - 1)), 1);
    std::vector<std::string> texts;
    for (const qd_test::printed_line &l : printed.lines()) {
        texts.push_back(l.text);
        EXPECT_EQ(l.colour, c_orange1);
    }
    // Must stop the test when it fails, since the word list below starts at the third line and its
    // range would be invalid with fewer than two.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "EMOTES");
    EXPECT_EQ(texts[1], "--------------------");
    std::vector<std::string> words(texts.begin() + 2, texts.end());
    // Sorted so that the order in which the table yields its words does not matter.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"look", "peer", "wave"}));
    command_cleanup();
    free_emotes();
}

// Emote files parsed from memory; the actor tables are those of the sample data.
class EmoteFiles : public qd_actors_test::SampleData {
protected:
    // Gives the parser's own result, or -1 when the text is not well-formed XML, which cannot be
    // confused with the 1 and 0 the tests expect. The document is freed before returning, so
    // whatever a test reads afterwards must have been copied out of it.
    int parse(const std::string &inside)
    {
        const std::string xml = "<?xml version=\"1.0\"?><emotes>" + inside + "</emotes>";
        xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "emotes.xml", nullptr, 0);
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr)
            return -1;
        const int result = parse_emotes_defs(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
        return result;
    }
};

TEST_F(EmoteFiles, FrameListsGoToTheSlotsTheirAttributesName)
{
    // An attribute that is left out widens the match: without race each race is meant, without sex
    // both sexes, without held both values. The default element fills the slots of every pose, the
    // named elements only their own.
    ASSERT_EQ(parse("<emote id=\"10\"><running race=\"elf\"><anim>4</anim></running></emote>"
                    "<emote id=\"11\"><default sex=\"m\" held=\"true\"><anim>5</anim></default></emote>"
                    "<emote id=\"12\"><sitting sex=\"F\" race=\"Monster\" held=\"0\"><anim>6</anim></sitting></emote>"
                    "<emote id=\"13\"><walking sex=\"f\" race=\"dwarf\"><anim>7</anim></walking></emote>"
                    "<emote id=\"14\"><standing sex=\"f\"><anim>8</anim></standing></emote>"),
              1);
    emote_data *elf = emote_of(10), *men = emote_of(11), *monster = emote_of(12), *dwarf_woman = emote_of(13);
    emote_data *women = emote_of(14);
    ASSERT_TRUE(elf && men && monster && dwarf_woman && women);
    for (int type = 0; type < EMOTE_ACTOR_TYPES; ++type)
        for (int pose = 0; pose < EMOTE_POSES; ++pose)
            for (int held = 0; held < EMOTE_HELD; ++held) {
                // A race takes two neighbouring types, woman then man, so the elves as race 1 have
                // types 2 and 3.
                const bool elf_slot = (type == 2 || type == 3) && pose == EMOTE_RUNNING;
                EXPECT_EQ(elf->anims[type][pose][held] != nullptr, elf_slot) << type << pose << held;
                // Type 12 is filled by this list for men and also by the list for women below,
                // because monsters have one type for both sexes.
                const bool man_slot = (type % 2 == 1 || type == 12) && held == 1;
                EXPECT_EQ(men->anims[type][pose][held] != nullptr, man_slot) << type << pose << held;
                // The capitals in F and Monster make no difference to the match.
                const bool monster_slot = type == 12 && pose == EMOTE_SITTING && held == 0;
                EXPECT_EQ(monster->anims[type][pose][held] != nullptr, monster_slot) << type << pose << held;
                const bool dwarf_woman_slot = type == 4 && pose == EMOTE_WALKING;
                EXPECT_EQ(dwarf_woman->anims[type][pose][held] != nullptr, dwarf_woman_slot) << type << pose << held;
                const bool women_slot = (type % 2 == 0) && pose == EMOTE_STANDING;
                EXPECT_EQ(women->anims[type][pose][held] != nullptr, women_slot) << type << pose << held;
            }
}

TEST_F(EmoteFiles, AnimTextsSplitAtBars)
{
    // Eight frames at most are kept, so the ninth number is dropped. An empty piece between two
    // bars reads as 0 and a bar at the end adds nothing, yet an empty text still gives the single
    // frame 0.
    struct row {
        const char *text;
        std::vector<int> frames;
    } rows[] = {
        {"3|5|7", {3, 5, 7}},
        {"1|2|3|4|5|6|7|8|9", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"3||5", {3, 0, 5}},
        {"3|", {3}},
        {"", {0}},
    };
    std::string file;
    // The row's position in the array becomes the id, 20 to 24, and the loop below finds the emote
    // again by the same arithmetic. Both loops must take the rows by reference, or the address
    // difference would be meaningless.
    for (const row &r : rows)
        file += "<emote id=\"" + std::to_string(20 + (&r - rows)) + "\"><standing><anim>" + r.text +
                "</anim></standing></emote>";
    ASSERT_EQ(parse(file), 1);
    for (const row &r : rows) {
        emote_data *e = emote_of(20 + int(&r - rows));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(frames_of(e->anims[0][EMOTE_STANDING][0]), r.frames) << r.text;
    }
}

TEST_F(EmoteFiles, HandsPosesAndWords)
{
    // Unknown values of barehanded and pose are not faults: the result stays 1 and the emote falls
    // back to no bare hand and to any pose. The text both is such a value, since B is what selects
    // both hands.
    EXPECT_EQ(parse("<emote id=\"30\" barehanded=\"both\" pose=\"Sitting\"><command>hi</command></emote>"
                    "<emote id=\"31\" barehanded=\"B\"><command>hi</command><timeout>700</timeout></emote>"
                    "<emote id=\"32\" barehanded=\"L\" pose=\"lying\"><name>a name longer than nineteen</name></emote>"),
              1);
    for (int id : {30, 31, 32})
        ASSERT_NE(emote_of(id), nullptr) << id;
    EXPECT_EQ(emote_of(30)->barehanded, EMOTE_BARE_NONE);
    EXPECT_EQ(emote_of(30)->pose, EMOTE_SITTING);
    EXPECT_EQ(emote_of(31)->barehanded, EMOTE_BARE_BOTH);
    EXPECT_EQ(emote_of(31)->pose, EMOTE_ANY_POSE);
    EXPECT_EQ(emote_of(31)->timeout, 700);
    EXPECT_EQ(emote_of(32)->barehanded, EMOTE_BARE_L);
    EXPECT_EQ(emote_of(32)->pose, EMOTE_ANY_POSE);
    // Nineteen characters are kept, and the nineteenth is the space after "than".
    EXPECT_STREQ(emote_of(32)->name, "a name longer than ");
    EXPECT_EQ(emote_of_word("hi"), emote_of(31)) << "the later use of a word hides the earlier";
}

TEST_F(EmoteFiles, FaultsLowerTheResult)
{
    EXPECT_EQ(parse("<emote><name>no id</name></emote>"), 0);
    // An element without children counts as a fault, although its emote still enters the table.
    EXPECT_EQ(parse("<emote id=\"40\"/>"), 0);
    ASSERT_NE(emote_of(40), nullptr) << "kept as the new default emote";
    EXPECT_EQ(emote_of(40)->timeout, 2000);
    // An unknown child lowers the result but does not end the reading, so the name after it is
    // still taken.
    EXPECT_EQ(parse("<emote id=\"41\"><dance/><name>still read</name></emote>"), 0);
    ASSERT_NE(emote_of(41), nullptr);
    EXPECT_STREQ(emote_of(41)->name, "still read");
    EXPECT_EQ(parse("<gesture/>"), 0);
    // A missing id and an id of 0 must stay distinct: the first lowers the result above, the
    // second is accepted here.
    EXPECT_EQ(parse("<emote id=\"0\"><name>zero</name></emote>"), 1) << "0 is an id";
    EXPECT_NE(emote_of(0), nullptr);
    EXPECT_EQ(parse("<emote id=\"42\"><default><anim>1</anim><pose>x</pose></default></emote>"), 1)
        << "a stray child of a frame list is only logged";
}

TEST_F(EmoteFiles, FramesElementsAddEmoteFramesToActorTypes)
{
    ASSERT_EQ(init_actor_defs(), 1);
    EXPECT_EQ(parse("<frames><CAL_emote index=\"7\">actors/look.caf 1</CAL_emote></frames>"), 1);
    // Without actor_type the frames go to a group of types, to which these twelve belong and the
    // dummy type does not.
    for (int type : {0, 1, 2, 3, 4, 5, 39, 40, 37, 38, 41, 42}) {
        ASSERT_NE(actors_defs[type].emote_frames, nullptr) << type;
        EXPECT_NE(hash_get(actors_defs[type].emote_frames, 7), nullptr) << type;
    }
    // A type may have no table at all or a table without this emote; both count as not having it.
    EXPECT_EQ(actors_defs[qd_actors_test::dummy_type].emote_frames == nullptr
                  ? nullptr
                  : hash_get(actors_defs[qd_actors_test::dummy_type].emote_frames, 7),
              nullptr);
    EXPECT_EQ(parse("<frames actor_type=\"200\"><CAL_emote index=\"8\">actors/horse_idle.caf 1</CAL_emote></frames>"), 1);
    ASSERT_NE(actors_defs[qd_actors_test::horse_type].emote_frames, nullptr);
    ASSERT_NE(hash_get(actors_defs[qd_actors_test::horse_type].emote_frames, 8), nullptr);
    EXPECT_GE(static_cast<cal_anim *>(hash_get(actors_defs[qd_actors_test::horse_type].emote_frames, 8)->item)->anim_index, 0);
    // Type numbers out of range are refused. The loop over the whole array then shows that frame 9
    // was not stored under a wrapped number either; 256 cut to one byte would be type 0.
    EXPECT_EQ(parse("<frames actor_type=\"256\"><CAL_emote index=\"9\">actors/look.caf 1</CAL_emote></frames>"), 0);
    EXPECT_EQ(parse("<frames actor_type=\"1000000\"><CAL_emote index=\"9\">actors/look.caf 1</CAL_emote></frames>"), 0);
    for (const actor_def &def : actors_defs)
        EXPECT_TRUE(def.emote_frames == nullptr || hash_get(def.emote_frames, 9) == nullptr);
    EXPECT_EQ(parse("<frames actor_type=\"1\"/>"), 0);
}

// For the races 0 to 5 the type is twice the race plus the sex, so race 5 and sex 1 give 11. Race
// 6 gives 12 whatever the sex, and numbers outside the range, such as 40 and -1, end there too.
TEST(EmoteActorTypes, RaceAndSex)
{
    EXPECT_EQ(emote_actor_type(0, 0), 0);
    EXPECT_EQ(emote_actor_type(5, 1), 11);
    EXPECT_EQ(emote_actor_type(6, 0), 12);
    EXPECT_EQ(emote_actor_type(6, 1), 12);
    EXPECT_EQ(emote_actor_type(40, 1), 12);
    EXPECT_EQ(emote_actor_type(-1, 0), 12);
}

} // namespace
