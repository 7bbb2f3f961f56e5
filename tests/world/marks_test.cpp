// Map marks: the user marks file (old and coloured lines, bad lines, the 250 limit, deletes that keep the
// order), adding marks, the server markers (their messages, their file with its damaged cases, merging
// into the current map's table with its 300-slot bound) and deleting the mark under the mouse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/translate.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "support/log_capture.h"
#include "world/map_io.h"
#include "world/map_view.h"
#include "world/marks.h"

namespace {

namespace fs = std::filesystem;

// Lines the code under test prints, in order. SetUp empties the list, and tests that count lines
// empty it again just before the call they look at.
std::vector<std::string> marks_printed;
// Stands in for the chat as print sink. A negative length means the text ends at its NUL;
// otherwise exactly len bytes are taken.
int marks_print_line(uint8_t, uint8_t, const unsigned char *text, int len)
{
    const char *t = reinterpret_cast<const char *>(text);
    marks_printed.push_back(len < 0 ? std::string(t) : std::string(t, static_cast<size_t>(len)));
    return 1;
}

constexpr const char map_name[] = "./maps/marked.qdm";
constexpr const char other_map[] = "./maps/other.qdm";

// The marks code works on globals: the mark table, the current map's name and size, the marker
// colour, the filter, the mouse and the picture's edges. SetUp gives the tests a known start and
// TearDown puts back what later tests could trip over.
class Marks : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before anything is touched.
        if (IsSkipped())
            return;
        // A static initialiser runs once for the process, however many tests use the fixture.
        static const bool texts = [] {
            init_translatables();
            return true;
        }();
        (void)texts;
        marks_printed.clear();
        set_print_sink(marks_print_line);
        // A tile is 6 cells wide, so 16 tiles make 96 cells a side and the valid coordinates run
        // from 0 to 95.
        tile_map_size_x = tile_map_size_y = 16;
        safe_strncpy(map_file_name, map_name, sizeof map_file_name);
        max_mark = 0;
        curmark_r = 0;
        curmark_g = 255;
        curmark_b = 0;
        mark_filter_active = 0;
        mark_filter_text[0] = '\0';
        init_server_markers();
        clean_files();
    }
    void TearDown() override
    {
        // After a skip the marker table was not set up here, so there is nothing to take down.
        if (!IsSkipped()) {
            clean_files();
            set_print_sink(put_colored_text_in_buffer);   // the chat's, as the client installs it
            destroy_hash_table(server_marks);
            // The pointer is cleared after the table is destroyed, since server_count reads a null
            // table as empty.
            server_marks = nullptr;
            max_mark = 0;
            map_file_name[0] = '\0';
            tile_map_size_x = tile_map_size_y = 0;
            main_map_screen_x_left = main_map_screen_x_right = main_map_screen_y_top = main_map_screen_y_bottom = 0;
            mouse_x = mouse_y = 0;
            mark_filter_active = 0;
        }
        UserFolderTest::TearDown();
    }
    // Removes the marks files of both test maps and the server markers' file. Files that are not
    // there are no error for either call.
    static void clean_files()
    {
        fs::remove_all(std::string(get_path_config()) + "maps");
        fs::remove(server_file());
    }
    static std::string marks_file(const char *map = map_name) { return std::string(get_path_config()) + map + ".txt"; }
    // The user's name in lower case is part of the file name, so the path is asked for at each use
    // and not kept.
    static std::string server_file()
    {
        return std::string(get_path_config()) + "servermarks_" + get_lowercase_username() + ".dat";
    }
    static void write_file(const std::string &path, const std::string &bytes) { qd_fixtures::write_bytes(path, bytes); }
    static std::string read(const std::string &path) { return qd_test::read_file(path); }

    // The marks that are not deleted. A deleted one keeps its slot with a negative x until the
    // table is loaded again, so max_mark can be larger than this count. The pointers lead into the
    // table itself and show other marks after a reload.
    static std::vector<const map_mark *> live()
    {
        std::vector<const map_mark *> out;
        for (int i = 0; i < max_mark; ++i)
            if (marks[i].x >= 0)
                out.push_back(&marks[i]);
        return out;
    }
    static int server_count() { return server_marks != nullptr ? server_marks->count : 0; }
    // Looks a marker up by id, null if there is none. The id passes through uint32_t so that a
    // negative one is not sign-extended into a wider key; entries added by hand in these tests
    // build their key the same way.
    static const server_mark *server(int id)
    {
        hash_node *node = hash_get(server_marks, static_cast<hash_key>(static_cast<uint32_t>(id)));
        return node != nullptr ? static_cast<const server_mark *>(node->item) : nullptr;
    }

    // SEND_MAP_MARKER's data: id, x, y (i16 LE), then the given bytes.
    static std::vector<uint8_t> marker(int16_t id, int16_t x, int16_t y, const std::string &rest)
    {
        std::vector<uint8_t> out;
        // Each value goes out low byte first: -3 is 0xFFFD and becomes 253, 255.
        for (int16_t v : {id, x, y}) {
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    // Hands the message straight to its handler, with a length of 6 bytes plus the rest. The map
    // name and the text in the rest are parted by a NUL.
    static void send_marker(int16_t id, int16_t x, int16_t y, const std::string &rest)
    {
        const auto bytes = marker(id, x, y, rest);
        server_marker_message(bytes.data(), static_cast<int>(bytes.size()));
    }
};

} // namespace

TEST_F(Marks, UserMarksFileLinesOldAndColoured)
{
    // Nine lines, of which four give marks. The lines with x, nothing, nospaces, one space and ab
    // cd hold no cell and are passed over without ending the reading.
    write_file(marks_file(), "12 34 the old form\n"
                             "12 34|255,0,0| a red mark  \n"
                             "5 6|1,2| a colour part with two numbers\n"
                             "x\n"
                             "\n"
                             "nospaces\n"
                             "one space\n"
                             "ab cd no numbers\n"
                             "7 8 last line without newline");
    qd_test::LogCapture log;
    load_map_marks();
    ASSERT_EQ(max_mark, 4);
    struct row {
        int x, y, r, g, b;
        const char *text;
    };
    // The colour part is cut off the text even when it is unusable: "5 6|1,2|" has two numbers
    // instead of three, so the mark is green but its text starts after the second bar. Blanks at
    // the end of a text are dropped.
    const row expected[] = {
        {12, 34, 0, 255, 0, "the old form"},
        {12, 34, 255, 0, 0, "a red mark"},
        {5, 6, 0, 255, 0, "a colour part with two numbers"},
        {7, 8, 0, 255, 0, "last line without newline"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].x, expected[i].x);
        EXPECT_EQ(marks[i].y, expected[i].y);
        EXPECT_EQ(marks[i].r, expected[i].r);
        EXPECT_EQ(marks[i].g, expected[i].g);
        EXPECT_EQ(marks[i].b, expected[i].b);
        EXPECT_STREQ(marks[i].text, expected[i].text);
        EXPECT_EQ(marks[i].server_side, 0);
        // A server_id of -1 marks an entry as the user's own; server markers carry their real id
        // here.
        EXPECT_EQ(marks[i].server_id, -1);
    }
    const std::string text = log.text();
    EXPECT_NE(text.find("Bad map mark file=[./maps/marked.qdm.txt] text=[nospaces]"), std::string::npos);
    EXPECT_NE(text.find("text=[one space]"), std::string::npos);
    EXPECT_NE(text.find("text=[ab cd no numbers]"), std::string::npos) << "no cell, so no mark";
    EXPECT_NE(text.find("Read map markings from file './maps/marked.qdm.txt'"), std::string::npos);
}

TEST_F(Marks, AFileOf300MarksLoads250AndAMissingFileNone)
{
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += std::to_string(i) + " 1 mark " + std::to_string(i) + "\n";
    write_file(marks_file(), lines);
    load_map_marks();
    EXPECT_EQ(max_mark, 250);
    EXPECT_STREQ(marks[249].text, "mark 249");

    // 17 is a count no load here would give, so it shows whether the function wrote the count: a
    // missing file sets it to 0, a null name leaves it.
    max_temp_mark = 17;
    load_marks_to_buffer(other_map, temp_marks, &max_temp_mark);
    EXPECT_EQ(max_temp_mark, 0) << "looked for and not found";
    max_temp_mark = 17;
    load_marks_to_buffer(nullptr, temp_marks, &max_temp_mark);
    EXPECT_EQ(max_temp_mark, 17) << "no name changes nothing";
}

TEST_F(Marks, AddingMarksWritesTheFileAndDeletingKeepsTheOrder)
{
    // Three different values, so that swapped channels would show in the file.
    curmark_r = 10;
    curmark_g = 20;
    curmark_b = 30;
    EXPECT_EQ(put_mark_on_position(3, 4, "first  \t"), 1);
    EXPECT_EQ(put_mark_on_position(95, 95, "second"), 1);
    // With 96 cells a side, 95 is the last one; 96 and -1 are refused with 0 and add nothing to
    // the table or the file.
    EXPECT_EQ(put_mark_on_position(96, 5, "outside"), 0);
    EXPECT_EQ(put_mark_on_position(5, -1, "outside"), 0);
    EXPECT_EQ(put_mark_on_position(50, 60, "third"), 1);
    // Each mark added has been saved already, without a call to save_markings. The blanks and the
    // tab after first are gone.
    EXPECT_EQ(read(marks_file()), "3 4|10,20,30| first\n95 95|10,20,30| second\n50 60|10,20,30| third\n");

    marks[1].x = marks[1].y = -1;   // as a delete leaves it
    // Saving passes over the deleted slot, and the load that follows closes the gap: third moves
    // from slot 2 to slot 1.
    save_markings();
    EXPECT_EQ(read(marks_file()), "3 4|10,20,30| first\n50 60|10,20,30| third\n");
    load_map_marks();
    ASSERT_EQ(max_mark, 2);
    EXPECT_STREQ(marks[0].text, "first");
    EXPECT_STREQ(marks[1].text, "third");
}

TEST_F(Marks, TheTableHolds250UserMarksCountingServerMarkers)
{
    // Spreads the marks over distinct cells, 96 to a row: mark 100 goes to (4, 1).
    for (int i = 0; i < 240; ++i)
        ASSERT_EQ(put_mark_on_position(i % 96, i / 96, "m"), 1);
    // Adding '\0' as a character keeps the NUL inside the string; as part of a literal it would
    // end the literal there.
    for (int i = 0; i < 10; ++i)
        send_marker(static_cast<int16_t>(i), 1, 1, std::string(map_name) + '\0' + "server");
    ASSERT_EQ(max_mark, 250);
    // Emptied so that the one line expected below can only come from the refused mark.
    marks_printed.clear();
    EXPECT_EQ(put_mark_on_position(7, 7, "one more"), 0);
    ASSERT_EQ(marks_printed.size(), 1u);
    EXPECT_EQ(marks_printed[0], "Maximum number of mapmarks reached.");
}

TEST_F(Marks, ServerMarkersFollowTheirMapAndReplaceByIdUpToTheTableEnd)
{
    put_mark_on_position(1, 1, "mine");
    // Marker 7 belongs to the current map and enters both the server table and the marks. Marker 8
    // is for another map, so it goes to the server table and the file but not into the marks.
    send_marker(7, 10, 20, std::string(map_name) + '\0' + "here");
    send_marker(8, 30, 40, std::string(other_map) + '\0' + "elsewhere");
    EXPECT_EQ(server_count(), 2);
    ASSERT_EQ(max_mark, 2);
    EXPECT_EQ(marks[1].server_side, 1);
    EXPECT_EQ(marks[1].server_id, 7);
    EXPECT_STREQ(marks[1].text, "here");
    EXPECT_NE(read(server_file()).find("8 30 40 ./maps/other.qdm elsewhere\n"), std::string::npos);

    // The same id again with a new place and text: the entry in the server table and the mark in
    // slot 1 both change, and no second mark appears.
    send_marker(7, 11, 21, std::string(map_name) + '\0' + "moved");
    EXPECT_EQ(server_count(), 2) << "the same id replaces";
    ASSERT_EQ(live().size(), 2u);
    EXPECT_EQ(marks[1].x, 11);
    EXPECT_STREQ(marks[1].text, "moved");

    safe_strncpy(map_file_name, other_map, sizeof map_file_name);
    // The other map has no user marks file, so the table starts empty and the merge adds marker 8
    // alone.
    load_map_marks();
    ASSERT_EQ(max_mark, 1);
    EXPECT_EQ(marks[0].server_id, 8);

    safe_strncpy(map_file_name, map_name, sizeof map_file_name);
    const uint8_t remove[] = {7, 0};
    // The message is just the id, low byte first. Only the map's name was set back, not its marks,
    // so the table still shows marker 8; that is the one live mark left after 7 is gone from the
    // server table and the file.
    remove_server_marker_message(remove, sizeof remove);
    EXPECT_EQ(server_count(), 1);
    EXPECT_EQ(live().size(), 1u);
    EXPECT_EQ(read(server_file()).find("7 "), std::string::npos);
}

TEST_F(Marks, MoreServerMarkersThanSlotsStopAtTheLastSlotAndLogOnce)
{
    // These marks are saved as they are added, so the load below reads 250 of them back from the
    // file before it merges the server markers.
    for (int i = 0; i < 250; ++i)
        put_mark_on_position(i % 96, i / 96, "u");
    for (int i = 0; i < 60; ++i) {
        // Entries are put into the table by hand, which leaves the merging to the load alone.
        // calloc zeroes the record, so its text is an empty string.
        auto *m = static_cast<server_mark *>(std::calloc(1, sizeof(server_mark)));
        m->id = 1000 + i;
        m->x = m->y = 2;
        safe_strncpy(m->map_name, map_name, sizeof m->map_name);
        hash_add(server_marks, static_cast<hash_key>(static_cast<uint32_t>(m->id)), m);
    }
    qd_test::LogCapture log;
    load_map_marks();
    EXPECT_EQ(max_mark, MAX_MARKINGS);
    int servers = 0;
    for (int i = 0; i < max_mark; ++i)
        servers += marks[i].server_side;
    // 250 user marks leave 50 of the 300 slots, so 10 of the 60 markers find no place; they share
    // a single log line.
    EXPECT_EQ(servers, 50);
    EXPECT_EQ(log.count("Too many server markers on map './maps/marked.qdm'"), 1u);
    EXPECT_EQ(server_count(), 60) << "the rest stay in their table";
}

TEST_F(Marks, SendMapMarkerPiecesAndShortMessages)
{
    struct row {
        const char *name;
        std::string rest;
        // Null stands for the cut string, which the comparison builds: 49 letters of a 60-letter
        // name, or 101 of a 150-letter text.
        const char *map, *text;
    };
    // The lengths are given because a string made from a bare literal would end at its first NUL.
    const row rows[] = {
        {"name and text", std::string("./maps/a.qdm\0hello", 18), "./maps/a.qdm", "hello"},
        {"several NULs between", std::string("m\0\0\0text\0", 9), "m", "text"},
        {"later pieces copy over the text", std::string("m\0long text\0ab", 14), "m", "ab"},
        {"a first NUL leaves the name empty", std::string("\0text", 5), "", "text"},
        {"no text", std::string("mm", 2), "mm", ""},
        {"a long name is cut at 49", std::string(60, 'n') + '\0' + "t", nullptr, "t"},
        {"a long text is cut at 101", std::string("m\0", 2) + std::string(150, 't'), "m", nullptr},
    };
    // Every row sends its own id, so a marker left by an earlier row cannot pass for the one
    // expected.
    int16_t id = 1;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        send_marker(id, 3, -4, r.rest);
        const server_mark *m = server(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->x, 3);
        EXPECT_EQ(m->y, -4) << "widened with its sign";
        EXPECT_STREQ(m->map_name, r.map != nullptr ? r.map : std::string(49, 'n').c_str());
        EXPECT_STREQ(m->text, r.text != nullptr ? r.text : std::string(101, 't').c_str());
        ++id;
    }

    qd_test::LogCapture log;
    // Seven bytes, six of numbers and one letter, are refused, while the row "mm" passed with
    // eight.
    const auto short_marker = marker(99, 1, 1, "a");
    server_marker_message(short_marker.data(), 7);
    // One byte is half an id. Its value is 1, and marker 1 must still be there afterwards.
    const uint8_t short_remove[] = {1};
    remove_server_marker_message(short_remove, 1);
    server_marker_message(nullptr, 0);
    EXPECT_EQ(server(99), nullptr);
    EXPECT_NE(server(1), nullptr);
    EXPECT_EQ(log.count("CAUTION: Possibly forged SEND_MAP_MARKER packet received."), 2u);
    EXPECT_EQ(log.count("CAUTION: Possibly forged REMOVE_MAP_MARKER packet received."), 1u);
}

TEST_F(Marks, ServerMarkersFileRoundTripAndItsDamagedCases)
{
    // Five markers reach the server table but only three the file. Its fields are parted by blanks
    // and its records by newlines, so an empty name or one with a blank is not written, and
    // controls in a text become blanks.
    send_marker(1, 10, 20, std::string(map_name) + '\0' + "plain text");
    send_marker(2, -3, 4, std::string(other_map) + '\0' + "line\nbreak\tand\rcontrols");
    send_marker(3, 1, 1, std::string("\0orphan", 7));                       // no map name
    send_marker(4, 1, 1, std::string("two words\0text", 14));               // a blank in the name
    send_marker(5, 5, 5, std::string(other_map));                           // no text
    const std::string file = read(server_file());
    EXPECT_NE(file.find("1 10 20 ./maps/marked.qdm plain text\n"), std::string::npos);
    EXPECT_NE(file.find("2 -3 4 ./maps/other.qdm line break and controls\n"), std::string::npos);
    EXPECT_NE(file.find("5 5 5 ./maps/other.qdm \n"), std::string::npos);
    EXPECT_EQ(file.find("orphan"), std::string::npos);
    EXPECT_EQ(file.find("two words"), std::string::npos);
    int lines = 0;
    for (char c : file)
        lines += c == '\n';
    EXPECT_EQ(lines, 3);

    // Set to 0 to let the merge start from an empty table. Of the three markers read back, only
    // marker 1 is on the current map, which gives the count of 1 below.
    max_mark = 0;
    load_server_markings();
    EXPECT_EQ(server_count(), 3);
    ASSERT_NE(server(2), nullptr);
    EXPECT_STREQ(server(2)->text, "line break and controls");
    ASSERT_NE(server(5), nullptr);
    EXPECT_STREQ(server(5)->text, "") << "an empty text does not end the reading";
    EXPECT_EQ(max_mark, 1) << "merged after reading";

    // Damaged files: a name longer than the record ends the reading there; a long text is cut.
    write_file(server_file(), "1 1 1 ./maps/a.qdm fine\n"
                              "2 2 2 " + std::string(60, 'n') + " too long a name\n"
                              "3 3 3 ./maps/b.qdm never read\n");
    // Each load replaces the table's content. Marker 1 is kept, the 60-letter name on the second
    // line stops the reading, and the third line is not reached.
    load_server_markings();
    EXPECT_EQ(server_count(), 1);
    write_file(server_file(), "1 1 1 ./maps/a.qdm " + std::string(300, 't') + "\n2 2 2 ./maps/b.qdm next\n");
    load_server_markings();
    // The cut text does not disturb the next record: what is left of the 300 letters is skipped up
    // to the newline.
    ASSERT_EQ(server_count(), 2);
    EXPECT_EQ(std::strlen(server(1)->text), 101u);
    EXPECT_STREQ(server(2)->text, "next");
    write_file(server_file(), "1 1 x ./maps/a.qdm broken\n2 2 2 ./maps/b.qdm after\n");
    load_server_markings();
    EXPECT_EQ(server_count(), 0) << "reading stops at the first line without its values";

    fs::remove(server_file());
    // A made-up count that a merge would change. Without a file the server table is emptied, but
    // the marks are left as they were.
    max_mark = 5;
    load_server_markings();
    EXPECT_EQ(server_count(), 0);
    EXPECT_EQ(max_mark, 5) << "no file: no merge";
}

TEST_F(Marks, DeletingTheMarkUnderTheMouse)
{
    // The picture from (100, 100) to (292, 292): 192 pixels for 96 cells, the limit (19 · 192) / 10 = 364.
    main_map_screen_x_left = main_map_screen_y_top = 100;
    // Two pixels a cell. The limit is compared with the squared distance in cells, so 19 cells
    // away (361) is still in reach.
    main_map_screen_x_right = main_map_screen_y_bottom = 292;
    put_mark_on_position(10, 85, "a");
    put_mark_on_position(14, 85, "b");   // as near as c, later: wins
    put_mark_on_position(18, 85, "c");
    send_marker(3, 40, 40, std::string(map_name) + '\0' + "server");
    // The mouse on cell (14, 85) would take b; move it to (16, 85): b and c are both 2 away.
    mouse_x = 100 + 16 * 2;
    // Map y grows upwards and screen y downwards, hence 95 minus the cell: row 85 lies 10 cells
    // below the top, at pixel 120.
    mouse_y = 100 + (95 - 85) * 2;
    delete_mark_on_map_on_mouse_position();
    std::vector<std::string> left;
    for (const map_mark *m : live())
        left.push_back(m->text);
    // Of the two marks at equal distance c is the one that goes, the later in the table. The file
    // below shows the change at once and holds no server marker.
    EXPECT_EQ(left, (std::vector<std::string>{"a", "b", "server"}));
    EXPECT_EQ(read(marks_file()), "10 85|0,255,0| a\n14 85|0,255,0| b\n");

    // The server marker: off its table and its file.
    mouse_x = 100 + 40 * 2;
    // Pixel (180, 210) is cell (40, 40), right on the server marker.
    mouse_y = 100 + (95 - 40) * 2;
    delete_mark_on_map_on_mouse_position();
    EXPECT_EQ(server_count(), 0);
    EXPECT_EQ(read(server_file()), "");
    EXPECT_EQ(live().size(), 2u);

    // Beyond the limit: 20 cells away is 400 > 364.
    mouse_x = 100 + 34 * 2;
    mouse_y = 100 + (95 - 85) * 2;
    delete_mark_on_map_on_mouse_position();
    EXPECT_EQ(live().size(), 2u);

    // The filter hides b, so the mouse on b takes a.
    mark_filter_active = 1;
    // The filter ignores case: "A" lets the mark a through.
    safe_strncpy(mark_filter_text, "A", sizeof mark_filter_text);
    mouse_x = 100 + 14 * 2;
    // mouse_y still points at row 85. With b hidden, a is the nearest at 4 cells, 16 when squared,
    // and is deleted.
    delete_mark_on_map_on_mouse_position();
    ASSERT_EQ(live().size(), 1u);
    EXPECT_STREQ(live()[0]->text, "b");

    // Outside the picture nothing happens, not even a write.
    fs::remove(marks_file());
    // One pixel left of the picture. The file was removed first, so a save would show by bringing
    // it back.
    mouse_x = 99;
    delete_mark_on_map_on_mouse_position();
    EXPECT_FALSE(fs::exists(marks_file()));
    // The bottom right corner counts as inside. No mark is in reach there, so the file comes back
    // from a save that happens even when nothing was deleted.
    mouse_x = 292;
    mouse_y = 292;
    delete_mark_on_map_on_mouse_position();
    EXPECT_TRUE(fs::exists(marks_file())) << "the edges belong to the picture";
}

TEST_F(Marks, AMarkAtTheMouseWaitsForItsText)
{
    // One pixel a cell here, so the mouse at (20, 90) is on cell (20, 95 - 90 = 5). The call adds
    // no mark yet; it notes the cell and raises adding_mark.
    main_map_screen_x_left = main_map_screen_y_top = 0;
    main_map_screen_x_right = main_map_screen_y_bottom = 96;
    adding_mark = 0;
    mouse_x = 20;
    mouse_y = 90;
    EXPECT_EQ(put_mark_on_map_on_mouse_position(), 1);
    EXPECT_EQ(adding_mark, 1);
    EXPECT_EQ(mark_x, 20);
    EXPECT_EQ(mark_y, 5);
    adding_mark = 0;
    // Pixel 96 is on the picture's edge but would be cell 96, one past the last, so the call
    // refuses.
    mouse_x = 96;
    EXPECT_EQ(put_mark_on_map_on_mouse_position(), 0);
    EXPECT_EQ(adding_mark, 0);
}

// The console's mark commands as the player types them, once the marks bound them.
class MarkCommands : public Marks {
protected:
    void SetUp() override
    {
        Marks::SetUp();
        if (IsSkipped())
            return;
        // The command table has to exist before init_marks binds the mark commands to it.
        init_commands(nullptr);
        init_marks();
    }
    void TearDown() override
    {
        command_cleanup();
        // The commands change the marker colour, a global that outlives the test, so it goes back
        // to green.
        curmark_r = 0;
        curmark_g = 255;
        curmark_b = 0;
        Marks::TearDown();
    }
    // Passes the line as a writable copy with a NUL at its end; the length given does not count
    // the NUL.
    static int type(const std::string &line)
    {
        std::vector<char> copy(line.begin(), line.end());
        copy.push_back('\0');
        return test_for_console_command(copy.data(), static_cast<int>(line.size()));
    }
    // Returns the printed lines and leaves the list empty, so each check sees only what came since
    // the last one.
    static std::vector<std::string> take_printed() { return std::exchange(marks_printed, {}); }
};

TEST_F(MarkCommands, PlaceAndRemoveMarksOfTheCurrentMap)
{
    using lines = std::vector<std::string>;
    EXPECT_EQ(type("#markpos 10,12 Home base"), 1);
    EXPECT_EQ(type("#markpos 10,12"), 1);
    EXPECT_EQ(type("#markpos ten,12 Home"), 1);
    EXPECT_EQ(type("#markpos 999,5 Far"), 1);
    EXPECT_EQ(type("#mark Camp"), 1);   // no own actor: no cell to mark
    // Five commands, four lines: #mark without an actor prints nothing. Wrong input still returns
    // 1, since the command was recognised; only its message differs.
    EXPECT_EQ(take_printed(), (lines{"Location 10,12 marked with Home base", "Usage: #markpos <x-coord>,<y-coord> <name>",
                                     "Usage: #markpos <x-coord>,<y-coord> <name>", "Invalid location 999,5"}));
    ASSERT_EQ(live().size(), 1u);
    EXPECT_STREQ(live()[0]->text, "Home base");
    EXPECT_EQ(live()[0]->x, 10);
    EXPECT_EQ(live()[0]->y, 12);

    // The name is matched without regard to case, and the message shows it as the mark has it.
    EXPECT_EQ(type("#unmark HOME BASE"), 1);
    EXPECT_EQ(type("#unmark Home base"), 1);   // gone: nothing to say
    EXPECT_EQ(take_printed(), lines{"Home base unmarked"});
    EXPECT_TRUE(live().empty()) << "read back from the saved file";
}

TEST_F(MarkCommands, MarkerColourTakesThreeValuesOrANameAndColoursNewMarks)
{
    // The cases run in order and build on each other. 300 is out of range, " 1 2" is one value
    // short and mauve is no known name, so each of these leaves the colour set before it and
    // prints that.
    const struct {
        const char *arg;
        const char *shown;
    } cases[] = {
        {"", "0 255 0"},           {" 300 0 0", "0 255 0"}, {" CYAN", "0 255 255"}, {" 1 2", "0 255 255"},
        {" 10 20 30", "10 20 30"}, {" mauve", "10 20 30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(type(std::string("#marker_color") + c.arg), 1);
        EXPECT_EQ(take_printed(), std::vector<std::string>{std::string("Current marker color is (RGB): ") + c.shown})
            << c.arg;
    }
    // The last accepted colour, 10 20 30, is what a new mark gets.
    type("#markpos 3,4 Tinted");
    ASSERT_EQ(live().size(), 1u);
    EXPECT_EQ(live()[0]->r, 10);
    EXPECT_EQ(live()[0]->g, 20);
    EXPECT_EQ(live()[0]->b, 30);
}
