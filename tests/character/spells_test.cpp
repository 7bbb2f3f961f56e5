// The spell definitions, what makes a spell uncastable, the cast message and the server's cast answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/counters.h"
#include "character/quickspells.h"
#include "character/spells.h"
#include "character/stats.h"
#include "items/items.h"
#include "options/translate.h"
#include "options/user_file_records.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/xml_input.h"

namespace {

using bytes = std::vector<unsigned char>;

// Ids and positions differ on purpose: Heal Self has id 3 at index 0 and Shield id 0 at index 1,
// so code that mixes the two up fails. Shield also brings an unknown skill, two groups and a
// reagent with a unique id. Bare has nothing but a name, and sigil 70 lies outside the table.
const char *const spells_fixture = R"(<Magic version="1">
<Spell_list>
  <spell>
    <name>Heal Self</name><desc>Restores some health</desc><id>3</id><icon>35</icon><mana>10</mana>
    <lvl skill="mag">4</lvl><lvl skill="oa">2</lvl>
    <group>0</group>
    <sigil>23</sigil><sigil>1</sigil>
    <reagent id="7">2</reagent>
    <buff>3</buff>
  </spell>
  <spell>
    <name>Shield</name><desc>A wall of air</desc><id>0</id><icon>32</icon><mana>5</mana>
    <lvl skill="nosuchskill">9</lvl><lvl skill="mag">50</lvl>
    <group>0</group><group>1</group>
    <sigil>21</sigil><sigil>12</sigil><sigil>5</sigil>
    <reagent id="7" uid="300">1</reagent><reagent id="9">5</reagent>
  </spell>
  <spell><name>Bare</name></spell>
</Spell_list>
<Sigil_list>
  <sigil id="1" name="Restore">Brings back</sigil>
  <sigil id="23" name="Health">Of the body</sigil>
  <sigil id="70" name="Beyond">not a sigil</sigil>
</Sigil_list>
<Groups><group id="0">Healing</group><group id="1">Protection</group></Groups>
</Magic>)";

// Without a third argument the item carries unset_item_uid, which stands for an item that has no
// unique id.
inventory_item pack_item(int image, int quantity, uint16_t uid = unset_item_uid)
{
    inventory_item item = {};
    item.image_id = image;
    item.quantity = quantity;
    item.id = uid;
    return item;
}

class Spells : public ::testing::Test {
protected:
    // The code under test works on global state, so each piece a test may read is put back to its
    // start here, whatever ran before.
    void SetUp() override
    {
        qd_test::xml_input_registered();
        // The static runs the translation setup once for the whole process. The fallback sigil
        // names and the printed messages come from those texts.
        static const bool texts = (init_translatables(), true);
        (void)texts;
        spells = {};
        spell_result = SPELL_RESULT_NONE;
        for (auto &slot : mqb_data)
            slot.reset();
        for (inventory_item &item : item_list)
            item = {};
        your_info = {};
        // While this is 0 the player's mana does not count against a spell.
        have_stats = 0;
        last_spell_name[0] = '\0';
    }
    void TearDown() override
    {
        for (auto &slot : mqb_data)
            slot.reset();
    }
    // Returns the reader's own verdict, so a test can assert success or expect failure.
    bool load(const std::string &xml)
    {
        folder.write("spells.xml", xml);
        return read_spells_file("./spells.xml");
    }
    // Takes a list index, not a spell id. The reference looks into the live list, so it also shows
    // what check_castability writes later.
    const spell_info &spell(int i) const { return spells.spells_list[i]; }

    qd_test::DataFolder folder;
};

TEST_F(Spells, TheFileFillsSpellsSigilsAndGroupsInFileOrder)
{
    ASSERT_TRUE(load(spells_fixture));
    EXPECT_EQ(spells.num_spells, 3);
    EXPECT_STREQ(spell(0).name, "Heal Self");
    EXPECT_STREQ(spell(0).desc, "Restores some health");
    EXPECT_EQ(spell(0).id, 3);
    EXPECT_EQ(spell(0).image, 35);
    EXPECT_EQ(spell(0).mana, 10);
    EXPECT_EQ(spell(0).buff, 3);
    // A missing buff is -1 and not 0, since 0 is a valid buff number.
    EXPECT_EQ(spell(1).buff, -1);
    EXPECT_EQ(spell(0).sigils[0], 23);
    EXPECT_EQ(spell(0).sigils[1], 1);
    // Unused places hold -1, which marks the end of a spell's sigils; 0 is a sigil of its own.
    EXPECT_EQ(spell(0).sigils[2], -1);
    // Levels: each names a skill of the player.
    EXPECT_EQ(spell(0).lvls_attr[0], &your_info.magic_skill);
    EXPECT_EQ(spell(0).lvls[0], 4);
    EXPECT_EQ(spell(0).lvls_attr[1], &your_info.overall_skill);
    // A null pointer ends the list of levels.
    EXPECT_EQ(spell(0).lvls_attr[2], nullptr);
    // An unknown skill ends the requirements: the later "mag" one is not kept.
    EXPECT_EQ(spell(1).lvls_attr[0], nullptr);
    // Reagents: image id, quantity and the unique id when given.
    EXPECT_EQ(spell(0).reagents_id[0], 7);
    EXPECT_EQ(spell(0).reagents_qt[0], 2);
    // With no uid in the file the reagent gets the unset value, and an item with the right image
    // is then enough.
    EXPECT_EQ(spell(0).reagents_uid[0], unset_item_uid);
    EXPECT_EQ(spell(0).reagents_id[1], -1);
    EXPECT_EQ(spell(1).reagents_uid[0], 300);
    EXPECT_EQ(spell(1).reagents_id[1], 9);
    EXPECT_EQ(spell(1).reagents_qt[1], 5);
    // Groups: the spells' indices, a spell in two groups in both.
    EXPECT_EQ(spells.num_groups, 2);
    EXPECT_STREQ(spells.groups_list[0].name, "Healing");
    ASSERT_EQ(spells.groups_list[0].spells, 2);
    EXPECT_EQ(spells.groups_list[0].spells_id[0], 0);
    // Groups store list indices: Shield appears as 1, its position, although its id is 0.
    EXPECT_EQ(spells.groups_list[0].spells_id[1], 1);
    ASSERT_EQ(spells.groups_list[1].spells, 1);
    EXPECT_EQ(spells.groups_list[1].spells_id[0], 1);
    // Sigils: the listed ones only; an id outside the 64 is dropped.
    EXPECT_STREQ(spells.sigils_list[23].name, "Health");
    EXPECT_STREQ(spells.sigils_list[23].description, "Of the body");
    EXPECT_EQ(spells.sigils_list[23].sigil_img, 23);
    // Listed sigils count as owned right after reading, until get_sigils_we_have replaces the
    // flags.
    EXPECT_EQ(spells.sigils_list[23].have_sigil, 1);
    EXPECT_EQ(spells.sigils_list[2].sigil_img, -1);
    EXPECT_EQ(spells.sigils_list[2].have_sigil, 0);
}

TEST_F(Spells, MissingChildrenAreLoggedAndReadAsZero)
{
    qd_test::LogCapture log;
    ASSERT_TRUE(load(spells_fixture));
    // Bare lacks all children but its name, yet the file is accepted: the numbers fall back to 0,
    // while the buff falls back to -1.
    EXPECT_EQ(spell(2).id, 0);
    EXPECT_EQ(spell(2).mana, 0);
    EXPECT_EQ(spell(2).buff, -1);
    const std::string text = log.text();
    // The log gives the name and, in brackets, the position in the list, which still finds the
    // spell when names repeat.
    EXPECT_NE(text.find("No desc for spell 'Bare'[2]"), std::string::npos);
    EXPECT_NE(text.find("No sigil for spell 'Bare'[2]"), std::string::npos);
    EXPECT_NE(text.find("No reagent for spell 'Bare'[2]"), std::string::npos);
    // Heal Self has all the children looked for, so it must leave no line in the log.
    EXPECT_EQ(text.find("for spell 'Heal Self'"), std::string::npos);
}

TEST_F(Spells, AnUnreadableOrWrongFileGivesTheTwentySixFallbackSigils)
{
    // The reader can fail at three stages: getting the file, parsing it, and recognising its root
    // element. Each has its own message but the same outcome.
    struct { const char *name; const char *xml; const char *logged; } cases[] = {
        {"missing", nullptr, "Unable to read spells definition file"},
        {"broken", "<Magic><Spell_list>", "Unable to parse spells definition file"},
        {"wrong root", "<Spells version=\"1\"/>", "Unknown key \"Spells\" (\"Magic\" expected)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so a message from the case before cannot satisfy this one.
        qd_test::LogCapture log;
        bool ok;
        if (c.xml != nullptr) {
            ok = load(c.xml);
        } else {
            ok = read_spells_file("./no_spells_here.xml");
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(spells.init_ok, 0);
        EXPECT_EQ(spells.num_spells, 0);
        // The fallback names come from the translations, not from a file. They fill places 0 to
        // 25, so 26 is the first one not owned.
        EXPECT_STREQ(spells.sigils_list[0].name, sig_change.str);
        EXPECT_STREQ(spells.sigils_list[25].name, sig_death.str);
        EXPECT_EQ(spells.sigils_list[25].have_sigil, 1);
        EXPECT_EQ(spells.sigils_list[26].have_sigil, 0);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(Spells, AnOldVersionWarnsInTheChatAndIsReadAllTheSame)
{
    qd_test::PrintedLines printed;
    // Version 0 is below the expected 1. That costs one chat line, but the read still succeeds and
    // the spell is kept.
    ASSERT_TRUE(load("<Magic version=\"0\"><Spell_list><spell><name>A</name></spell></Spell_list></Magic>"));
    EXPECT_EQ(spells.num_spells, 1);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].channel, CHAT_SERVER);
    EXPECT_EQ(printed.lines()[0].text, "Warning: ./spells.xml file is out of date expecting 1, actual 0.");
}

// More entries than the tables hold are dropped with an error, never written past the tables.
TEST_F(Spells, ExcessEntriesAreIgnoredWithAnError)
{
    std::string xml = "<Magic version=\"1\"><Spell_list>";
    // 35 spells meet a table of 32. Each one also names group 9, which does not exist, next to the
    // valid group 0.
    for (int i = 0; i < SPELLS_NO + 3; ++i)
        xml += "<spell><name>S" + std::to_string(i) + "</name><id>" + std::to_string(i) + "</id><group>0</group>"
               "<group>9</group></spell>";
    xml += "<spell><name>Many</name><id>99</id>";
    // In this spell each value equals its position, so the checks further down can tell which
    // entries were kept.
    for (int i = 0; i < 8; ++i)
        xml += "<sigil>" + std::to_string(i) + "</sigil>";
    for (int i = 0; i < 6; ++i)
        xml += "<reagent id=\"" + std::to_string(i) + "\">1</reagent>";
    for (int i = 0; i < 16; ++i)
        xml += "<lvl skill=\"mag\">" + std::to_string(i) + "</lvl>";
    // 64 is one past the last sigil id, as the ids run from 0 to 63.
    xml += "<sigil>64</sigil></spell></Spell_list><Groups>";
    // Ten groups are listed with the ids 0 to 9; 8 is the first that does not fit.
    for (int i = 0; i < GROUPS_NO + 2; ++i)
        xml += "<group id=\"" + std::to_string(i) + "\">G</group>";
    xml += "</Groups></Magic>";
    qd_test::LogCapture log;
    ASSERT_TRUE(load(xml));
    EXPECT_EQ(spells.num_spells, SPELLS_NO);
    EXPECT_EQ(spells.num_groups, GROUPS_NO);
    EXPECT_EQ(spells.groups_list[0].spells, SPELLS_NO);
    // The last place holds S31, so the first 32 spells stay and the later ones do not overwrite
    // them.
    EXPECT_STREQ(spell(SPELLS_NO - 1).name, "S31");
    EXPECT_TRUE(log.contains("More than 32 spells"));
    EXPECT_TRUE(log.contains("Group 9 of spell 'S0'[0]"));
    EXPECT_TRUE(log.contains("Group id 8 is not one of the 8 groups"));

    // One spell with too many children keeps the first ones of each kind.
    ASSERT_TRUE(load("<Magic version=\"1\"><Spell_list>" + xml.substr(xml.find("<spell><name>Many")) ));
    // In the first file this spell came after the table was full. The cut puts it at the front of
    // a file of its own, so it is read as spell 0. Index 5 holding 5, 3 holding 3 and 13 holding
    // 13 show that the early entries survive in their order.
    EXPECT_EQ(spell(0).sigils[5], 5);
    EXPECT_EQ(spell(0).reagents_id[3], 3);
    EXPECT_EQ(spell(0).lvls[13], 13);
}

TEST_F(Spells, CastabilityBitsFollowSigilsManaLevelsAndReagents)
{
    ASSERT_TRUE(load(spells_fixture));   // Heal Self: sigils 23 and 1, mana 10, mag 4 and oa 2, 2 of item 7
    // The first row meets every need exactly, at the limits. Most later rows change one value of
    // it, so the expected bit can be traced to that value. Two rows deal with the search for a
    // reagent: it stops at the first slot with the right item and does not add up slots, so 1 and
    // then 10 is too few for 2, but a slot with quantity 0 is passed over.
    struct {
        const char *name;
        bool sigils;
        int mana;       // -1: no stats yet
        int magic, overall;
        std::vector<inventory_item> pack;
        int expected;
    } cases[] = {
        {"castable", true, 10, 4, 2, {pack_item(7, 2)}, 0},
        {"before any stats no mana is wanted", true, -1, 4, 2, {pack_item(7, 2)}, 0},
        {"mana short", true, 9, 4, 2, {pack_item(7, 2)}, SPELL_NO_MANA},
        {"a sigil missing", false, 10, 4, 2, {pack_item(7, 2)}, SPELL_MISSING_SIGIL},
        {"one level low", true, 10, 4, 1, {pack_item(7, 2)}, SPELL_LEVEL_TOO_LOW},
        {"no reagent", true, 10, 4, 2, {pack_item(8, 5)}, SPELL_NO_REAGENT},
        {"the first matching slot is short", true, 10, 4, 2, {pack_item(7, 1), pack_item(7, 10)},
         SPELL_NO_REAGENT},
        {"an empty slot does not match", true, 10, 4, 2, {pack_item(7, 0), pack_item(7, 2)}, 0},
        {"all at once", false, 0, 0, 0, {}, SPELL_NO_MANA | SPELL_MISSING_SIGIL | SPELL_LEVEL_TOO_LOW |
                                                 SPELL_NO_REAGENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Bits 23 and 1 are the two sigils of Heal Self; the failing case leaves out bit 1.
        get_sigils_we_have(c.sigils ? (1u << 23) | (1u << 1) : (1u << 23), 0);
        // A mana of -1 in the table turns the stats off, and the mana value is then not looked at.
        have_stats = c.mana >= 0;
        your_info.ethereal_points.cur = static_cast<int16_t>(c.mana);
        // The level requirements point at these two skills, so setting their current values is all
        // that is needed.
        your_info.magic_skill.cur = static_cast<int16_t>(c.magic);
        your_info.overall_skill.cur = static_cast<int16_t>(c.overall);
        // The whole list is cleared first, or a reagent from the case before could make this one
        // castable.
        for (inventory_item &item : item_list)
            item = {};
        for (size_t i = 0; i < c.pack.size(); ++i)
            item_list[i] = c.pack[i];
        // The flags are worked out when this is called, so it has to come after sigils, stats and
        // items are set.
        check_castability();
        EXPECT_EQ(spell(0).uncastable, c.expected);
    }
}

TEST_F(Spells, AReagentWithAUniqueIdWantsThatItemOrOneWithout)
{
    ASSERT_TRUE(load(spells_fixture));   // Shield: 1 of item 7 with uid 300, 5 of item 9
    struct { const char *name; uint16_t uid; bool missing; } cases[] = {
        {"the same unique id", 300, false},
        {"another unique id", 301, true},
        {"an item without one", unset_item_uid, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        item_list[0] = pack_item(7, 1, c.uid);
        // Item 9 is present in all three cases, which leaves the unique id of item 7 to decide the
        // result.
        item_list[35] = pack_item(9, 5);   // the last pack slot counts
        check_castability();
        // Just the reagent bit is tested. Shield also lacks its sigils 21, 12 and 5, which the
        // fixture does not list, so the whole value would not be 0 even with both reagents there.
        EXPECT_EQ((spell(1).uncastable & SPELL_NO_REAGENT) != 0, c.missing);
    }
    item_list[35] = {};
    // The pack is slots 0 to 35. Item 7 is now one without a unique id and so is accepted, which
    // makes the misplaced item 9 the one cause of the missing reagent.
    item_list[36] = pack_item(9, 5);   // worn items are not in the pack
    item_list[0] = pack_item(7, 1);
    check_castability();
    EXPECT_NE(spell(1).uncastable & SPELL_NO_REAGENT, 0);
}

TEST_F(Spells, TheSigilWordsSetTheHaveFlags)
{
    // The first word covers sigils 0 to 31 and the second 32 to 63: its bit 1 is sigil 32 + 1 =
    // 33.
    get_sigils_we_have(0x80000001u, 0x2u);
    EXPECT_EQ(spells.sigils_list[0].have_sigil, 1);
    EXPECT_EQ(spells.sigils_list[1].have_sigil, 0);
    EXPECT_EQ(spells.sigils_list[31].have_sigil, 1);
    EXPECT_EQ(spells.sigils_list[33].have_sigil, 1);
    // A 4-byte message gives 0 for the second word: sigils 32-63 are lost.
    get_sigils_we_have(0x1u, 0);
    // The call replaces all the flags and does not add to them.
    EXPECT_EQ(spells.sigils_list[33].have_sigil, 0);
}

TEST_F(Spells, TheCastRowBecomesTheCastMessageOfItsFilledPlaces)
{
    qd_test::RecordedClientMessages sent;
    for (uint8_t &place : spells.on_cast)
        place = 255;
    // The two filled places have gaps before and between them; the message closes the gaps and
    // keeps the order of the row.
    spells.on_cast[2] = 14;
    spells.on_cast[5] = 3;
    EXPECT_EQ(cast_handler(), 1);
    ASSERT_EQ(get_recorded_client_messages().size(), 1u);
    // The frame is the opcode 39, the length 4 in two bytes, the count 2 and the sigils.
    EXPECT_EQ(get_recorded_client_messages()[0], (bytes{39, 4, 0, 2, 14, 3}));
    // The copy kept for repeating has no length bytes, as those are put in when it is sent.
    EXPECT_EQ(spells.last_spell_len, 4);
    EXPECT_EQ(bytes(spells.last_spell_str, spells.last_spell_str + 4), (bytes{39, 2, 14, 3}));

    // The repeat key sends it again.
    repeat_spell();
    ASSERT_EQ(get_recorded_client_messages().size(), 2u);
    EXPECT_EQ(get_recorded_client_messages()[1], get_recorded_client_messages()[0]);
}

TEST_F(Spells, OneSigilIsRefusedWithTheRedText)
{
    qd_test::RecordedClientMessages sent;
    for (uint8_t &place : spells.on_cast)
        place = 255;
    spells.on_cast[0] = 4;
    // The result is the number of sigils, or 0 when the cast is refused; a row of two gives 2.
    EXPECT_EQ(prepare_for_cast(), 0);
    // The handler returns 1 although nothing is sent, so its result says that the click was dealt
    // with and not that a spell was cast.
    EXPECT_EQ(cast_handler(), 1);
    EXPECT_TRUE(get_recorded_client_messages().empty());
    EXPECT_EQ(spells.have_error_message, 1);
    // Plain char may be signed, and then 134 would compare as a negative number without the cast.
    EXPECT_EQ(static_cast<unsigned char>(spells.raw_spell_text[0]), 127 + 7);   // red2
    EXPECT_STREQ(spells.raw_spell_text + 1, "This spell requires at least 2 sigils");
    // A refused cast is not remembered, so the repeat key has nothing to send afterwards.
    EXPECT_EQ(spells.last_spell_len, 0);
}

TEST_F(Spells, AChosenSpellNamesThePreparedRecord)
{
    ASSERT_TRUE(load(spells_fixture));
    for (uint8_t &place : spells.on_cast)
        place = 255;
    spells.on_cast[0] = 23;
    spells.on_cast[1] = 1;
    // we_have_spell is an index. The record gets the id behind it, so choosing index 0 gives id 3.
    spells.we_have_spell = 0;
    ASSERT_EQ(prepare_for_cast(), 2);
    EXPECT_EQ(mqb_data[0]->spell_id, 3);
    EXPECT_EQ(mqb_data[0]->spell_image, 35);
    EXPECT_STREQ(mqb_data[0]->spell_name, "Heal Self");
    // From the sigils window the record keeps what it had.
    spells.spell_window_is_sigils = 1;
    spells.we_have_spell = 1;
    ASSERT_EQ(prepare_for_cast(), 2);
    EXPECT_EQ(mqb_data[0]->spell_id, 3);
}

TEST_F(Spells, ACastMessageLongerThanThirtyBytesIsRefused)
{
    qd_test::RecordedClientMessages sent;
    qd_test::PrintedLines printed;
    // The array is zero after its first two bytes. send_spell goes by the length passed in, so the
    // same bytes are refused at 31 and accepted at 30.
    unsigned char message[31] = {39, 29};
    send_spell(message, 31);
    EXPECT_TRUE(get_recorded_client_messages().empty());
    // The refusal also comes before the message is remembered.
    EXPECT_EQ(spells.last_spell_len, 0);
    EXPECT_TRUE(printed.contains(invalid_spell_string_str));
    send_spell(message, 30);
    EXPECT_EQ(get_recorded_client_messages().size(), 1u);
    EXPECT_EQ(spells.last_spell_len, 30);
}

TEST_F(Spells, ShowSpellPrintsTheLastSpellInHexadecimal)
{
    qd_test::PrintedLines printed;
    // With no spell sent yet the command says so instead of printing an empty line.
    command_show_spell(nullptr, 0);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "No spell to show");
    qd_test::RecordedClientMessages sent;
    const unsigned char message[4] = {39, 2, 0x0a, 0xff};
    send_spell(message, 4);
    std::strcpy(last_spell_name, "Heal Self");
    printed.clear();
    command_show_spell(nullptr, 0);
    ASSERT_EQ(printed.lines().size(), 1u);
    // Each byte becomes two lower-case digits with a leading zero: 39 is 27, 2 is 02 and 10 is 0a.
    EXPECT_EQ(printed.lines()[0].text, "Heal Self 27020aff");
    EXPECT_EQ(printed.lines()[0].colour, 10);
}

// "#cast_spell" with the text after the command word: the message in hexadecimal from its "27" on (the
// show_spell line with the name before it works), sent and kept as the last spell; a text that is no such
// message sends nothing and says so.
TEST_F(Spells, CastSpellSendsTheMessageWrittenInHexadecimal)
{
    qd_test::RecordedClientMessages sent;
    qd_test::PrintedLines printed;
    // The command takes a writable buffer, so the text is copied. The terminator is added to the
    // buffer but not counted in the length.
    auto cast = [](std::string text) {
        text.push_back('\0');
        return command_cast_spell(text.data(), static_cast<int>(text.size() - 1));
    };
    // Leaves out the two length bytes at positions 1 and 2, so the frames compare directly with
    // the bytes written in the command.
    auto messages = [] {
        std::vector<std::string> out;
        for (const auto &frame : get_recorded_client_messages())
            out.push_back(std::string(1, static_cast<char>(frame[0])) + std::string(frame.begin() + 3, frame.end()));
        return out;
    };
    // Spaces between the digits are allowed. The second text has a name in front and upper-case
    // digits, and both are accepted as well.
    EXPECT_EQ(cast(" 27 01 0a"), 1);
    EXPECT_EQ(cast(" Heal 2701FF"), 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"\x27\x01\x0a", "\x27\x01\xff"}));
    EXPECT_EQ(spells.last_spell_len, 3);
    // " 27" and 29 times "00" make 30 bytes, the longest message send_spell lets through.
    std::string thirty = " 27";
    for (int i = 1; i < 30; ++i)
        thirty += "00";
    cast(thirty);
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(spells.last_spell_len, 30);
    EXPECT_TRUE(printed.lines().empty());
    // In turn: no text, no 27 to start from, a lone last digit, a character that is not
    // hexadecimal, and 31 bytes, one over the limit.
    for (const std::string &bad : {std::string(""), std::string(" 01 02"), std::string(" 27 0"), std::string(" 27 0g"),
                                   thirty + "00"}) {
        printed.clear();
        EXPECT_EQ(cast(bad), 1);
        ASSERT_EQ(printed.lines().size(), 1u) << bad;
        EXPECT_EQ(printed.lines()[0].text, "Invalid spell string") << bad;
    }
    EXPECT_EQ(messages().size(), 3u);
}

// One answer from the server with the state before and after it. The body starts with the
// sub-code; where more follows, it is the spell id and then the icon.
struct cast_case {
    const char *name;
    bytes body;
    int result_before;
    int result_after;
    std::vector<bool> mode_changes;   // what the game window was asked: true enter, false leave
    // True when the answer must leave spell id 3 in quick slot 0.
    bool names_record;
};

// The subscriber is a plain function and cannot capture anything, so it finds the test's list
// through this pointer.
std::vector<bool> *mode_requests = nullptr;
void record_mode(void *, bool wanted) { mode_requests->push_back(wanted); }

TEST_F(Spells, TheCastAnswerSubCodes)
{
    const cast_case cases[] = {
        {"last spell", {0, 3, 35}, 2, 2, {}, true},
        {"cast", {1, 3, 35}, 3, SPELL_RESULT_OK, {false}, true},
        {"failed", {2, 3, 35}, 3, SPELL_RESULT_NONE, {false}, false},
        {"invalid", {3}, 3, SPELL_RESULT_NONE, {}, false},
        {"select a target", {4, 3, 35}, 0, SPELL_RESULT_TARGET, {true}, true},
        {"select a location", {5, 3, 35}, 0, SPELL_RESULT_LOCATION, {true}, true},
        {"above 6 names the spell", {9, 3, 35}, 1, 1, {}, true},
        // Sub-codes that read the spell id and icon need both.
        {"last spell of 2 bytes", {0, 3}, 1, 1, {}, false},
        {"target of 2 bytes", {4, 3}, 1, 1, {}, false},
        {"location of 1 byte", {5}, 1, 1, {}, false},
    };
    // The list is local to this test, so record_mode has to be unsubscribed at the end; a later
    // request would otherwise write to a list that no longer exists.
    std::vector<bool> requests;
    mode_requests = &requests;
    spell_target_mode_wanted.subscribe(record_mode);
    for (const cast_case &c : cases) {
        SCOPED_TRACE(c.name);
        qd_test::RecordedClientMessages sent;
        qd_test::PrintedLines printed;
        // Slot 0 must be empty at the start. If it still held spell 3, the answer would count as
        // the same spell and no name would be asked for.
        mqb_data[0].reset();
        requests.clear();
        spell_result = c.result_before;
        process_network_spell(c.body.data(), int(c.body.size()));
        EXPECT_EQ(spell_result, c.result_after);
        EXPECT_EQ(requests, c.mode_changes);
        // The null check comes first because some answers leave the slot empty.
        EXPECT_EQ(mqb_data[0] != nullptr && mqb_data[0]->spell_id == 3, c.names_record);
        if (c.names_record) {
            EXPECT_EQ(mqb_data[0]->spell_image, 35);
            // No quick slot knows the name: the server is asked.
            EXPECT_EQ(get_recorded_client_messages(), (std::vector<bytes>{{48, 2, 0, 3}}));
        }
        // Sub-code 3 is the one that prints this text; the failed cast of sub-code 2 stays without
        // it.
        EXPECT_EQ(printed.contains("Invalid spell"), c.body[0] == 3);
    }
    spell_target_mode_wanted.unsubscribe(record_mode);
}

TEST_F(Spells, NamingTheCurrentSpellTakesAKnownNameOrAsksOnce)
{
    qd_test::RecordedClientMessages sent;
    // Spell 7 is in no quick slot, so its name has to be asked for. The answer puts it in slot 0,
    // which is why the repeat sends nothing more.
    const unsigned char first[3] = {0, 7, 40};
    process_network_spell(first, 3);
    EXPECT_EQ(get_recorded_client_messages().size(), 1u);
    // The same spell again changes nothing and sends nothing.
    process_network_spell(first, 3);
    EXPECT_EQ(get_recorded_client_messages().size(), 1u);
    // A quick slot with the spell gives its name.
    mqb_data[2] = std::make_unique<mqb_entry>();
    mqb_data[2]->spell_id = 9;
    std::strcpy(mqb_data[2]->spell_name, "Remote Heal");
    const unsigned char other[3] = {4, 9, 41};
    process_network_spell(other, 3);
    EXPECT_EQ(get_recorded_client_messages().size(), 1u);
    // The count stayed at 1 because the name was copied from slot 2. The icon 41 comes from the
    // message, as slot 2 was given none here.
    EXPECT_STREQ(mqb_data[0]->spell_name, "Remote Heal");
    EXPECT_EQ(mqb_data[0]->spell_image, 41);
}

// Builds a name answer: sub-code 6, the spell id, then the characters. No terminator is added, so
// the reader must take the end of the name from the message length.
bytes name_answer(int spell_id, const std::string &name)
{
    bytes body(name.size() + 2);
    body[0] = 6;
    body[1] = static_cast<unsigned char>(spell_id);
    std::copy(name.begin(), name.end(), body.begin() + 2);
    return body;
}

TEST_F(Spells, ASpellNameReachesTheCountersAndTheQuickSlots)
{
    // Slots 0 and 3 share spell 12, to show that one answer names every slot with that spell; slot
    // 5 holds another and must stay without a name.
    for (int slot : {0, 3, 5}) {
        mqb_data[size_t(slot)] = std::make_unique<mqb_entry>();
        mqb_data[size_t(slot)]->spell_id = slot == 5 ? 8 : 12;
    }
    // 59 characters is the longest name accepted; with its terminator it takes 60 bytes.
    const std::string name59(59, 'n');
    // A cast of a spell whose name is not known yet asks for it: the answer names the spell cast.
    counters_state = {};
    qd_test::RecordedClientMessages sent;
    // The cast is counted before the name is known, so the answer has to fill in last_spell_name
    // afterwards as well as the slots.
    increment_spell_counter(12);
    bytes body = name_answer(12, name59);
    process_network_spell(body.data(), int(body.size()));
    EXPECT_EQ(std::string(mqb_data[0]->spell_name), name59);
    EXPECT_EQ(std::string(mqb_data[3]->spell_name), name59);
    EXPECT_STREQ(mqb_data[5]->spell_name, "");
    EXPECT_EQ(std::string(last_spell_name), name59);

    // Sixty characters are ignored.
    body = name_answer(8, std::string(60, 'x'));
    process_network_spell(body.data(), int(body.size()));
    EXPECT_STREQ(mqb_data[5]->spell_name, "");
}

TEST_F(Spells, AQuickSpellRecordIsBuiltFromTheSpellList)
{
    ASSERT_TRUE(load(spells_fixture));
    qd_test::LogCapture log;
    // The argument is a spell id: 0 finds Shield at index 1, where an index of 0 would have given
    // Heal Self.
    const std::unique_ptr<mqb_entry> shield = build_quickspell_data(0);
    ASSERT_NE(shield, nullptr);
    EXPECT_STREQ(shield->spell_name, "Shield");
    EXPECT_EQ(shield->spell_image, 32);
    // The stored message has no length bytes: opcode 39, the count 3 and the sigils in file order.
    EXPECT_EQ(bytes(shield->spell_str, shield->spell_str + 6), (bytes{39, 3, 21, 12, 5, 0}));
    // An id that no spell has gives a null pointer and a log line, so callers must check the
    // result.
    EXPECT_EQ(build_quickspell_data(77), nullptr);
    EXPECT_TRUE(log.contains("Invalid spell id 77"));
}

} // namespace

namespace {

TEST(SampleSpells, TheSampleFileHoldsTheLocalServersSpellsInTwoGroups)
{
    qd_test::xml_input_registered();
    static const bool texts = (init_translatables(), true);
    (void)texts;
    qd_test::DataFolder folder;
    ASSERT_TRUE(qd_test::write_sample_data(folder.path()));
    ASSERT_TRUE(read_spells_file("./spells.xml"));
    EXPECT_EQ(spells.num_spells, 11);
    EXPECT_EQ(spells.num_groups, 2);
    // Eight spells need a second row in the windows, so the sample data shows the wrapped layout
    // too.
    EXPECT_EQ(spells.groups_list[0].spells, 8);   // one more than a row holds
    EXPECT_EQ(spells.groups_list[1].spells, 3);
    EXPECT_STREQ(spells.spells_list[0].name, "Shield");
    // A buff of 0 given in the file is kept apart from the -1 of a spell without one.
    EXPECT_EQ(spells.spells_list[0].buff, 0);
    EXPECT_EQ(spells.spells_list[0].lvls_attr[0], &your_info.magic_skill);
    // The file lists sigils up to 25. Place 26 keeps the image -1 of a sigil that was not listed.
    EXPECT_EQ(spells.sigils_list[25].have_sigil, 1);
    EXPECT_EQ(spells.sigils_list[26].sigil_img, -1);
    // This test has no fixture to clean up after it, so it empties the global list itself.
    spells = {};
}

} // namespace
