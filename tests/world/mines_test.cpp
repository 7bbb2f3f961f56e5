// Mines: the definitions of "mines.xml" (the 30-type limit, unknown elements, entity references, an empty
// model name, missing and foreign files) and the server's mine messages with their list edge cases.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <string>
#include <vector>

#include "core/print_sink.h"
#include "chat/text.h"
#include "core/xmlcallbacks.h"
#include "support/log_capture.h"
#include "world/mines.h"
#include "world/objects.h"
#include "world_env.h"

namespace {

using namespace world_test;

std::vector<std::string> mines_printed;
// Keeps the colour in front of the text, as in "0:Error opening", so a test can check both with
// one comparison. A negative length means text up to its NUL.
int mines_print_line(uint8_t colour, uint8_t, const unsigned char *text, int len)
{
    const char *t = reinterpret_cast<const char *>(text);
    mines_printed.push_back(std::to_string(colour) + ":" + (len < 0 ? std::string(t) : std::string(t, size_t(len))));
    return 1;
}

// Gives each test a small flat map, one mine model on disk and empty mine tables. Definitions and
// mines are globals, so they are cleared both before and after a test.
class Mines : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Once for the process: libxml is set up and its file reading goes through the game's file
        // layer, which is how mines.xml is found by name.
        static const bool xml = [] {
            xmlInitParser();
            xml_register_qd_input_callbacks();
            return true;
        }();
        (void)xml;
        write_objects();
        write("3dobjects/mine_a.q3d", sw::write_q3d(sw::cube(0.2f, "mine.dds", 1, 1, 16)));
        tile_map_size_x = tile_map_size_y = 2;   // 12 x 12 cells
        // One height for each of the 144 cells, and below it one tile for each of the 2 x 2 tiles.
        // Both must match the map size set above.
        height_map.assign(12 * 12, sw::ground_height);
        tile_map.assign(4, sw::grass_tile);
        free_mine_defs();
        remove_all_mines();
        mines_printed.clear();
        set_print_sink(mines_print_line);
    }
    void TearDown() override
    {
        set_print_sink(put_colored_text_in_buffer);   // the chat's, as the client installs it
        free_mine_defs();
        remove_all_mines();
        WorldTest::TearDown();
    }
    static void list(const std::vector<uint8_t> &m) { add_mines_from_list(m.data(), static_cast<int>(m.size())); }
    // Counts the taken slots; an obj_3d_id of -1 marks a free one. A mine's id is its index in
    // mine_list.
    static int mines_in_use()
    {
        int n = 0;
        for (const mine &m : mine_list)
            n += m.obj_3d_id != -1;
        return n;
    }
};

} // namespace

TEST_F(Mines, DefinitionsUpToThirtyTypes)
{
    std::string xml = "<mines>\n";
    // One definition more than the table holds, with the element in capitals, which are accepted
    // like small letters.
    for (int i = 0; i < 31; ++i)
        xml += "  <MINE id=\"" + std::to_string(i + 1) + "\">./3dobjects/mine_" + std::to_string(i) + ".q3d</MINE>\n";
    xml += "</mines>\n";
    write("mines.xml", xml);
    qd_test::LogCapture log;
    load_mines_config();
    ASSERT_EQ(num_mine_defs, 30);
    EXPECT_EQ(mine_defs[0].id, 1);
    EXPECT_STREQ(mine_defs[0].file, "./3dobjects/mine_0.q3d");
    // Slot 29 holds the 30th definition; the 31st is dropped and logged once.
    EXPECT_EQ(mine_defs[29].id, 30);
    EXPECT_EQ(log.count("Error loading mines configuration: Maximum mine types reached: 30"), 1u);
}

TEST_F(Mines, EntitiesUnknownElementsAndLongNames)
{
    const std::string long_name = "./3dobjects/" + std::string(80, 'x') + ".q3d";
    write("mines.xml", "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE mines [ <!ENTITY more \"<mine id='7'>./3dobjects/seven.q3d</mine>\"> ]>\n"
                       "<mines><mine id=\"1\">./3dobjects/mine_a.q3d</mine>&more;<trap id=\"2\">x</trap>"
                       "<mine id=\"3\">" + long_name + "</mine></mines>");
    qd_test::LogCapture log;
    load_mines_config();
    // Definitions are stored in document order: 1, then 7 from the entity, then 3. The trap is
    // logged and skipped, and the reading goes on after it.
    ASSERT_EQ(num_mine_defs, 3);
    EXPECT_EQ(mine_defs[1].id, 7) << "the entity's content is read";
    EXPECT_STREQ(mine_defs[1].file, "./3dobjects/seven.q3d");
    // A file name is cut to 49 characters, here the 12 of the folder and 37 of the letters.
    EXPECT_EQ(std::string(mine_defs[2].file), long_name.substr(0, 49));
    EXPECT_EQ(log.count("Error loading mines configuration: Unknown element found: trap"), 1u);
}

TEST_F(Mines, MissingAndForeignFiles)
{
    {
        qd_test::LogCapture log;
        load_mines_config();
        EXPECT_EQ(log.count("Error opening mines configuration file: mines.xml: "), 1u);
    }
    ASSERT_EQ(mines_printed.size(), 1u);
    // rfind from position 0 tests for a prefix, because the system's own reason follows the text.
    EXPECT_EQ(mines_printed[0].rfind("0:Error opening mines configuration file: mines.xml: ", 0), 0u) << "in red1";

    // A file that is there but damaged says so, and where.
    write("mines.xml", "<mines>\n<mine id=\"1\">./3dobjects/mine_a.q3d</mines>\n");
    mines_printed.clear();
    {
        qd_test::LogCapture log;
        load_mines_config();
        EXPECT_EQ(log.count("Error loading mines configuration: mines.xml: line 3: Premature end of data"), 1u)
            << log.text();
        EXPECT_FALSE(log.contains("No such file")) << log.text();
    }
    ASSERT_EQ(mines_printed.size(), 1u);
    EXPECT_EQ(mines_printed[0].rfind("0:Error loading mines configuration: mines.xml: line 3: ", 0), 0u) << mines_printed[0];

    // A well-formed file with another root element: the mine inside it is not read.
    write("mines.xml", "<traps><mine id=\"1\">./3dobjects/mine_a.q3d</mine></traps>");
    qd_test::LogCapture log;
    load_mines_config();
    EXPECT_EQ(num_mine_defs, 0);
    EXPECT_EQ(log.count("Error loading mines configuration: Invalid root element 'traps' in 'mines.xml'"), 1u);
}

TEST_F(Mines, MinesOnTheGround)
{
    write("mines.xml", "<mines><mine id=\"4\">./3dobjects/mine_a.q3d</mine><mine id=\"5\"></mine></mines>");
    load_mines_config();
    ASSERT_EQ(num_mine_defs, 2);

    // The arguments are x, y, type and id. The mine stands in the middle of its half-unit cell: 3
    // * 0.5 + 0.25 = 1.75 and 5 * 0.5 + 0.25 = 2.75.
    put_mine_on_ground(3, 5, 4, 17);
    ASSERT_NE(mine_list[17].obj_3d_id, -1);
    const object3d *o = objects_list[mine_list[17].obj_3d_id];
    EXPECT_STREQ(o->file_name, "./3dobjects/mine_a.q3d");
    EXPECT_FLOAT_EQ(o->x_pos, 1.75f);
    EXPECT_FLOAT_EQ(o->y_pos, 2.75f);
    EXPECT_FLOAT_EQ(o->z_pos, sw::ground_height * 0.2f - 2.2f);
    EXPECT_EQ(mine_list[17].type, 4);

    qd_test::LogCapture log;
    put_mine_on_ground(6, 6, 5, 18);   // a type whose model name is empty
    ASSERT_NE(mine_list[18].obj_3d_id, -1);
    EXPECT_STREQ(objects_list[mine_list[18].obj_3d_id]->file_name, "./3dobjects/badobject.q3d");
    // Five calls that must change nothing: id 17 is taken, cell 12 is one past the last, id 200 is
    // past 199, slot 99 is empty and -1 is no slot. Mines 17 and 18 remain.
    put_mine_on_ground(1, 1, 4, 17);
    put_mine_on_ground(12, 1, 4, 19);
    put_mine_on_ground(1, 1, 4, 200);
    remove_mine(99);
    remove_mine(-1);
    EXPECT_EQ(mines_in_use(), 2);
    const std::string text = log.text();
    EXPECT_NE(text.find("Invalid mine type was requested!"), std::string::npos);
    EXPECT_NE(text.find("Oops, trying to add an existing mine! id=17"), std::string::npos);
    EXPECT_NE(text.find("A mine was placed OUTSIDE the map!"), std::string::npos);
    EXPECT_NE(text.find("Oops, double-removal of mine!"), std::string::npos);

    // The object's index is kept beforehand, since removal sets the slot back to -1 and the object
    // could not be looked up afterwards.
    const int model = mine_list[17].obj_3d_id;
    remove_mine(17);
    EXPECT_EQ(mine_list[17].obj_3d_id, -1);
    EXPECT_EQ(objects_list[model], nullptr);
}

TEST_F(Mines, MineListsAndTheirEdgeCases)
{
    write("mines.xml", "<mines><mine id=\"4\">./3dobjects/mine_a.q3d</mine></mines>");
    load_mines_config();
    // A count of 0, then a count of 201 with no entries behind it: neither places a mine.
    list({0});
    list({201});
    EXPECT_EQ(mines_in_use(), 0);

    qd_test::LogCapture log;
    // (1, 2) id 9, then id 9 again: the first is added and the list ends; then (3, 3) id 10 never.
    list({3, 1, 0, 2, 0, 9, 4, 5, 0, 5, 0, 9, 4, 3, 0, 3, 0, 10, 4});
    // An entry is six bytes: x and y low byte first, then id and type. The repeated id 9 does not
    // replace the first mine, which stays at x 1, and it ends the list before id 10.
    EXPECT_EQ(mines_in_use(), 1);
    EXPECT_EQ(mine_list[9].x, 1);
    EXPECT_EQ(mine_list[10].obj_3d_id, -1);
    EXPECT_NE(log.text().find("Oops, trying to add an existing mine! id=9"), std::string::npos);

    remove_all_mines();
    qd_test::LogCapture outside;
    // Cell 40 is off the 12-cell map, and id 250 has no slot.
    list({2, 40, 0, 1, 0, 1, 4, 2, 0, 2, 0, 250, 4});
    EXPECT_EQ(mines_in_use(), 0) << "one outside, one id past 199";
    EXPECT_NE(outside.text().find("A mine was located OUTSIDE the map!"), std::string::npos);
    // Two entries need 1 + 2 * 6 = 13 bytes and only 8 are there. The first entry is complete, yet
    // it is not placed either.
    list({2, 1, 0, 1, 0, 1, 4, 2});
    EXPECT_EQ(mines_in_use(), 0) << "the second entry is cut short";
}
