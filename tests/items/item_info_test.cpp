/*
 * Checks the item information database from a single text line up to a whole folder of files.
 * Splitting a line gives an Item that is valid or not; a List built from a folder then answers
 * look-ups by id and image from what it parsed. The folder tests share a fixture that writes the
 * text files and builds the List afterwards, so the files must be on disk first. Two globals also
 * steer the answers: knowledge_list picks the read or unread tag, and item_uid_enabled is cleared
 * before the help lines are compared.
 */
#include "items/item_info.h"

#include "character/knowledge.h"
#include "items/items.h"
#include "items/bag_window.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quenvar_dovri::Item_Info::Item;
using InfoList = quenvar_dovri::Item_Info::List;
using quenvar_dovri::Item_Info::split_line;

namespace {

struct line_case {
    const char *line;
    bool valid;
    int id, image_id, emu;
    const char *description;
};

TEST(ItemInfoLines, FourFieldsTrimmedAndTheTrailingBar)
{
    // Ids are kept in 16 bits, so " -1" reads back as 0xFFFF and 65548 as 65548 - 65536 = 12. One
    // bar after the description is tolerated, but text behind it, a blank description or a
    // non-numeric id makes the line invalid. The zeros in the invalid rows are placeholders that
    // the loop never compares.
    const line_case cases[] = {
        {"12|34|5|  Iron Sword  ", true, 12, 34, 5, "Iron Sword"},
        {"12|34|5|  Iron Sword  |", true, 12, 34, 5, "Iron Sword"},
        {"12|34|5|Iron Sword\r", true, 12, 34, 5, "Iron Sword"},
        {"12|34|5|   ", false, 0, 0, 0, ""},
        {"12|34|5|", false, 0, 0, 0, ""},
        {"12|34|5|Iron Sword|extra", false, 0, 0, 0, ""},
        {"12|34|Iron Sword", false, 0, 0, 0, ""},
        {"x|34|5|Iron Sword", false, 0, 0, 0, ""},
        {" -1|  7 |+3|Rope", true, 0xFFFF, 7, 3, "Rope"},
        {"65548|34|5|Wrapped id", true, 12, 34, 5, "Wrapped id"},
        {"", false, 0, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const Item item(split_line(c.line));
        ASSERT_EQ(item.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.image_id, c.image_id);
        EXPECT_EQ(item.emu, c.emu);
        EXPECT_EQ(item.description, c.description);
    }
}

class ItemInfoFiles : public ::testing::Test {
protected:
    qd_test::TempDir dir;
    // An optional file is written only for non-empty text, so one written by an earlier call in
    // the same test stays in the folder and is there for the next List too.
    InfoList list_with(const std::string &info, const std::string &extra = "", const std::string &knowledge = "")
    {
        dir.write("item_info.txt", info);
        if (!extra.empty())
            dir.write("item_extra_info.txt", extra);
        if (!knowledge.empty())
            dir.write("item_knowledge_info.txt", knowledge);
        return InfoList({dir.path() + "/"});
    }
};

TEST_F(ItemInfoFiles, TheMatchRule)
{
    InfoList list = list_with("12|34|5|Iron Sword\n13|34|6|Steel Sword\n12|40|7|Iron Axe\n");
    // Id 0xFFFF matches on the image alone and image -1 on the id alone, the first fitting line
    // winning; otherwise both must agree, so 12/35 finds nothing although id 12 exists. With both
    // unset there is no match at all.
    struct { uint16_t id; int image; const char *found; } cases[] = {
        {0xFFFF, 34, "Iron Sword"}, {13, 34, "Steel Sword"}, {12, -1, "Iron Sword"},
        {12, 35, ""}, {0xFFFF, -1, ""}, {99, 34, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.image));
        // A fresh List for each case keeps the look-up cache of the case before from answering
        // this one.
        EXPECT_STREQ(InfoList({dir.path() + "/"}).get_description(c.id, c.image, true), c.found);
    }
    EXPECT_EQ(list.get_count(0xFFFF, 34), 2);
    EXPECT_EQ(list.get_count(12, -1), 2);
    EXPECT_EQ(list.get_count(12, 35), 0);
    EXPECT_EQ(list.get_emu(12, 40), 7);
    EXPECT_EQ(list.get_emu(12, 35), -1);
}

TEST_F(ItemInfoFiles, TheLookUpCacheAnswersAQueryItAlsoMatches)
{
    InfoList list = list_with("12|34|5|Iron Sword\n12|40|7|Iron Axe\n");
    EXPECT_STREQ(list.get_description(12, -1, true), "Iron Sword");
    EXPECT_STREQ(list.get_description(12, 40, true), "Iron Axe");
    // The query for image 40 left Iron Axe in the cache. Id 12 with image -1 fits that entry as
    // well, so it is answered from there and not by the first line of the file.
    EXPECT_STREQ(list.get_description(12, -1, true), "Iron Axe");
    // A miss leaves the cache as it was.
    EXPECT_STREQ(list.get_description(12, 35, true), "");
    EXPECT_STREQ(list.get_description(12, -1, true), "Iron Axe");
}

TEST_F(ItemInfoFiles, EquipmentTypesAndTheirVersionLine)
{
    const std::string info = "12|34|5|Iron Sword\n14|50|1|Great Axe\n15|51|1|Ring\n";
    // The version must be the very first line: a comment before it, or a version of 2, discards
    // the whole file and leaves the types at 0. The type word is trimmed and read in either letter
    // case. FINGER also gives 0, so for the ring only the missing log line tells success from
    // failure.
    struct { const char *extra; int sword, axe, ring; bool logged; } cases[] = {
        {"1\n# a comment\n12|34|RIGHT_HAND|Iron Sword\n14|50| both_hands |Great Axe\n15|51|FINGER|Ring\n", 6, 8, 0, false},
        {"# a comment first\n12|34|RIGHT_HAND|Iron Sword\n", 0, 0, 0, true},
        {"2\n12|34|RIGHT_HAND|Iron Sword\n", 0, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        qd_test::LogCapture log;
        InfoList list = list_with(info, c.extra);
        EXPECT_EQ(list.get_equip_type(12, 34), c.sword);
        EXPECT_EQ(list.get_equip_type(14, 50), c.axe);
        EXPECT_EQ(list.get_equip_type(15, 51), c.ring);
        EXPECT_EQ(log.contains("invalid version number"), c.logged);
    }
}

TEST_F(ItemInfoFiles, AnEquipmentLineForAnUnknownItemIsLogged)
{
    qd_test::LogCapture log;
    InfoList list = list_with("12|34|5|Iron Sword\n", "1\n99|1|HEAD|Hat\n");
    EXPECT_EQ(list.get_equip_type(12, 34), 0);
    EXPECT_TRUE(log.contains("Unmatched item id=99 imageid=1 type=[HEAD] description=[Hat]"));
}

TEST_F(ItemInfoFiles, TheKnowledgeTag)
{
    knowledge_list[1023].present = 0;
    // The first field is the index into knowledge_list and the second the item id. An index of
    // 1024 or -5, a negative id or a missing third field leaves the description without a tag.
    struct { const char *knowledge; const char *full; } cases[] = {
        {"1\n1023|12|a book\n", "Iron Sword (unread)"},
        {"1\n1024|12|a book\n", "Iron Sword"},
        {"1\n-5|12|a book\n", "Iron Sword"},
        {"1\n1023|-12|a book\n", "Iron Sword"},
        {"1\n1023|12\n", "Iron Sword"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.knowledge);
        InfoList list = list_with("12|34|5|Iron Sword\n", "", c.knowledge);
        EXPECT_STREQ(list.get_description(12, 34, false), c.full);
        EXPECT_STREQ(list.get_description(12, 34, true), "Iron Sword");
    }
    knowledge_list[1023].present = 1;
    InfoList list = list_with("12|34|5|Iron Sword\n", "", "1\n1023|12|a book\n");
    EXPECT_STREQ(list.get_description(12, 34, false), "Iron Sword (read)");
    // knowledge_list is global, so the flag is cleared again for the tests that run later.
    knowledge_list[1023].present = 0;
}

TEST_F(ItemInfoFiles, FilteringByDescription)
{
    InfoList list = list_with("1|10|0|Iron Sword\n2|11|0|Iron Axe\n");
    const ground_item items[] = {{0, 10, 1, unset_item_uid}, {1, 11, 1, unset_item_uid}, {2, 12, 1, unset_item_uid}};
    uint8_t filter[3] = {7, 7, 7};
    list.filter_by_description(filter, items, "SWORD", 3);
    // 0 marks a match and 1 an item filtered out. Image 12 has no description, so it stays at 1
    // even for the empty text below, which matches both swords and axes.
    EXPECT_EQ(std::vector<int>(filter, filter + 3), (std::vector<int>{0, 1, 1}));
    list.filter_by_description(filter, items, "", 3);
    EXPECT_EQ(std::vector<int>(filter, filter + 3), (std::vector<int>{0, 0, 1}));
    uint8_t untouched[3] = {7, 7, 7};
    list.filter_by_description(untouched, items, "sword", 0);
    EXPECT_EQ(untouched[0], 7);
}

TEST(ItemInfoMissing, AnEmptyDatabaseAnswersNoneAndItsHelpRunsOnce)
{
    qd_test::TempDir dir;
    qd_test::PrintedLines printed;
    item_uid_enabled = 0;
    InfoList list({dir.path() + "/"});
    EXPECT_STREQ(list.get_description(12, 34, false), "");
    EXPECT_EQ(list.get_count(12, 34), 0);
    EXPECT_EQ(list.get_equip_type(12, 34), 0);
    EXPECT_EQ(list.get_emu(12, 34), -1);
    EXPECT_EQ(list.size(), 0u);
    list.help_if_needed();
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Could not load the item information file: item_info.txt");
    EXPECT_EQ(lines[0].channel, CHAT_SERVER);
    EXPECT_EQ(lines[0].colour, c_red1);
    EXPECT_EQ(lines[1].text, "Use #item_uid (set to 1) to enable unique item information.");
    list.help_if_needed();
    EXPECT_EQ(printed.lines().size(), 2u);
}

} // namespace
