// The notes file: round trips of awkward text, the per-character file and its switch, elements that are
// not notes, button ids of new notes, and a damaged file that the notepad keeps byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat/notepad.h"
#include "chat_fixtures.h"
#include "session/login.h"
#include "support/file_fixtures.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace chat_test;
namespace fs = std::filesystem;

// Every test starts with no notes file, an empty note list and Alice logged in. The list and the
// user name are global, so they are cleared again afterwards.
class Notes : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here.
        // gtest calls TearDown after a skip as well, which is why the same check is there.
        if (IsSkipped())
            return;
        set_username("Alice");
        remove_files();
        notepad_free_notes();
        // Marks the last chat line before the test, so printed() returns just the lines added
        // since.
        lines_before_ = last_message;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            notepad_free_notes();
            remove_files();
            set_username("");   // no log-in, as before the test
        }
        ChatTest::TearDown();
    }
    // Both possible files go, since a character file left by one test would be preferred by the
    // next one's load. Removing a file that does not exist is no error.
    static void remove_files()
    {
        fs::remove(config("notes.xml"));
        fs::remove(config("notes_alice.xml"));
    }
    static std::string config(const std::string &name) { return std::string(get_path_config()) + name; }
    // A note without text may have a null data pointer, which reads as an empty string here.
    static std::string text_of(int i)
    {
        const text_message &t = note_list[static_cast<size_t>(i)].text;
        return t.data != nullptr ? std::string(reinterpret_cast<const char *>(t.data), t.len) : std::string();
    }
    // Starts one past the marked line, so the result is empty while last_message has not moved.
    std::vector<std::string> printed() const
    {
        std::vector<std::string> lines;
        for (int i = lines_before_ + 1; i <= last_message; ++i)
            lines.push_back(slot_text(i));
        return lines;
    }
    int lines_before_ = -1;
};

// A missing file counts as a successful load with no notes. Loading must not create it, and
// neither step may print anything.
TEST_F(Notes, WithoutAFileTheFirstSaveCreatesNotesXml)
{
    EXPECT_EQ(notepad_load_file(), 1);
    EXPECT_EQ(nr_notes, 0);
    EXPECT_STREQ(notes_file_name, "notes.xml");
    EXPECT_EQ(using_named_notes, 0);
    ASSERT_FALSE(fs::exists(config("notes.xml")));
    EXPECT_EQ(notepad_save_file(), 1);
    EXPECT_TRUE(fs::exists(config("notes.xml")));
    EXPECT_TRUE(printed().empty());
}

TEST_F(Notes, AwkwardTextRoundTrips)
{
    notepad_load_file();
    // The literal "&amp;" must come back as those five characters, so the ampersand itself has to
    // be escaped on saving. The final byte is Latin-1 in memory and becomes two bytes in the file.
    const std::string text = "a & b < c > d\nsecond line &amp; \"quoted\" caf\xe9";
    const int first = notepad_add_note(std::string(25, 'n').c_str());
    set_text_message_data(&note_list[static_cast<size_t>(first)].text, text.c_str());
    const int second = notepad_add_note("R&D <x>");
    ASSERT_EQ(notepad_save_file(), 1);
    const std::string file = qd_test::read_file(config("notes.xml"));
    EXPECT_NE(file.find("caf\xc3\xa9"), std::string::npos) << "written as UTF-8";

    // Emptying the list first makes sure that what is checked below was read from the file.
    notepad_free_notes();
    ASSERT_EQ(notepad_load_file(), 1);
    ASSERT_EQ(nr_notes, 2);
    EXPECT_EQ(std::string(note_list[0].name), std::string(24, 'n')) << "a name keeps 24 characters";
    EXPECT_EQ(text_of(0), text);
    EXPECT_STREQ(note_list[1].name, "R&D <x>");
    EXPECT_EQ(text_of(1), "");
    EXPECT_EQ(note_list[0].button_id, 0);
    EXPECT_EQ(note_list[1].button_id, 1);
    (void)second;
}

TEST_F(Notes, ASaveThatFailsPartwayLeavesTheOldFileWhole)
{
    notepad_load_file();
    notepad_add_note("kept");
    ASSERT_EQ(notepad_save_file(), 1);
    const std::string before = qd_test::read_file(config("notes.xml"));
    const int added = notepad_add_note("long");
    // 4000 characters against room for 40 bytes beyond the old file make sure that the save runs
    // into the limit.
    set_text_message_data(&note_list[static_cast<size_t>(added)].text, std::string(4000, 'x').c_str());
    // The disk fills up a little past the old file's size.
    EXPECT_TRUE(qd_test::save_with_file_size_limit(before.size() + 40, [] { EXPECT_EQ(notepad_save_file(), 0); }));
    // A save that wrote over notes.xml directly would fail this, having already replaced the old
    // contents when the limit hit.
    EXPECT_EQ(qd_test::read_file(config("notes.xml")), before);
    EXPECT_FALSE(fs::exists(config("notes.xml.tmp")));
    // One failed write must not block later ones, unlike the damaged file further down, which
    // stays refused.
    ASSERT_EQ(notepad_save_file(), 1) << "with room again";
    EXPECT_NE(qd_test::read_file(config("notes.xml")).find("NAME=\"long\""), std::string::npos);
}

// The three notes get ids 0, 1 and 2. Removing index 1 moves "three" there with its id 2, so
// "four" gets the freed id 1. An index into note_list is therefore not the same as a button id.
TEST_F(Notes, NewNotesTakeTheLowestFreeButtonId)
{
    notepad_load_file();
    for (const char *name : {"one", "two", "three"})
        notepad_add_note(name);
    ASSERT_EQ(notepad_remove_note(1), 1);
    EXPECT_STREQ(note_list[1].name, "three");
    EXPECT_EQ(note_list[1].button_id, 2) << "ids are not renumbered";
    const int added = notepad_add_note("four");
    EXPECT_EQ(note_list[static_cast<size_t>(added)].button_id, 1);
    EXPECT_EQ(nr_notes, 3);
    // With three notes the last index is 2, so 3 is out of range and must be refused.
    EXPECT_EQ(notepad_remove_note(3), 0);
}

TEST_F(Notes, CharacterFileIsUsedWhenItExistsAndAfterTheSwitch)
{
    qd_fixtures::write_bytes(config("notes.xml"), "<PAD><NOTE NAME=\"shared\">s</NOTE></PAD>");
    notepad_load_file();
    ASSERT_EQ(nr_notes, 1);
    EXPECT_EQ(using_named_notes, 0);

    // The switch changes the file name but keeps the loaded notes, so "shared" is saved with
    // "mine" and the reload below finds two.
    notepad_use_character_file();
    EXPECT_STREQ(notes_file_name, "notes_alice.xml");
    EXPECT_EQ(using_named_notes, 1);
    notepad_add_note("mine");
    ASSERT_EQ(notepad_save_file(), 1);
    EXPECT_EQ(qd_test::read_file(config("notes.xml")), "<PAD><NOTE NAME=\"shared\">s</NOTE></PAD>")
        << "the shared file is left alone";

    notepad_free_notes();
    // No switch is needed this time: the character file now exists, so the load must pick it by
    // itself.
    notepad_load_file();
    EXPECT_EQ(using_named_notes, 1);
    EXPECT_STREQ(notes_file_name, "notes_alice.xml");
    ASSERT_EQ(nr_notes, 2);
    EXPECT_STREQ(note_list[1].name, "mine");
}

// Names of elements are matched in either case and unknown elements are passed over. A note
// without a name still counts, with an empty one, so three notes remain.
TEST_F(Notes, LowerCaseRootAndStrayElements)
{
    qd_fixtures::write_bytes(config("notes.xml"),
                             "<?xml version=\"1.0\"?>\n<pad>\n  <note NAME=\"a\">first</note>\n  <OTHER/>\n"
                             "  <NOTE>no name</NOTE>\n  <NOTE NAME=\"empty\"/>\n</pad>\n");
    EXPECT_EQ(notepad_load_file(), 1);
    ASSERT_EQ(nr_notes, 3);
    EXPECT_EQ(text_of(0), "first");
    EXPECT_STREQ(note_list[1].name, "");
    EXPECT_EQ(text_of(1), "no name");
    EXPECT_EQ(text_of(2), "");
    EXPECT_EQ(notepad_save_file(), 1) << "a readable file is written again";
}

TEST_F(Notes, DamagedFileIsKeptAndThePlayerTold)
{
    // The first is broken XML, with a control byte in the last closing tag after one whole note.
    // The second is well formed but has another root element.
    const std::string damaged[] = {
        "<PAD><NOTE NAME=\"a\">every note</NOTE><NOTE NAME=\"b\">lost?</NOTE\x01></PAD>",
        "<NOTES><NOTE NAME=\"a\">wrong root</NOTE></NOTES>",
    };
    for (const std::string &bytes : damaged) {
        qd_fixtures::write_bytes(config("notes.xml"), bytes);
        // Marked anew for each file, so the count of one message below applies to each separately.
        lines_before_ = last_message;
        EXPECT_EQ(notepad_load_file(), 0) << bytes;
        // Gives the refused saves something to write, which must not reach the damaged file.
        notepad_add_note("new");
        EXPECT_EQ(notepad_save_file(), 0);
        EXPECT_EQ(notepad_save_file(), 0);
        EXPECT_EQ(qd_test::read_file(config("notes.xml")), bytes) << "byte for byte";
        const auto lines = printed();
        // One load and two refused saves together print a single line.
        ASSERT_EQ(lines.size(), 1u) << "told once";
        EXPECT_EQ(lines[0].substr(0, 1), "\x7f") << "in red1";
        EXPECT_NE(lines[0].find("notes.xml"), std::string::npos);

        notepad_use_character_file();
        // The refusal belongs to the damaged file, not to the notepad as a whole, so saving works
        // once the name has changed.
        EXPECT_EQ(notepad_save_file(), 1) << "another file may be written";
        // If it stayed, the next round would load the character file and not see its damaged
        // notes.xml.
        fs::remove(config("notes_alice.xml"));
        notepad_free_notes();
    }
}

} // namespace

namespace {

// The seeds of the fuzz target over buddy events and the notes file (build/default/fuzz_seeds/buddy_notes/):
// an odd first byte and a notes file, or an even one and buddy events, each a length byte and its data.
TEST(NotesFuzzSeeds, AreWritten)
{
    // The last two seeds start with a zero byte, so they need an explicit length or the string
    // would end up empty. The literals are split before "Bob" because B is a hex digit and would
    // join the escape.
    const std::string seeds[] = {
        std::string("\x01") + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PAD>\n  <NOTE NAME=\"a\">x &amp; y &lt; z\n"
                              "line</NOTE>\n  <NOTE NAME=\"caf\xc3\xa9\"/>\n</PAD>\n",
        std::string("\x01") + "<pad><note NAME=\"n\">t</note><OTHER/></pad>",
        std::string("\x00\x05\x01\xfe" "Bob\x05\x01\x00" "Bob\x04\x00" "Bob", 19),
        std::string("\x00\x06\x01\x02" "Anne\x05\x01\x01" "Ann\x02\x01\x00", 17),
    };
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("buddy_notes", "seed_" + std::to_string(++n), seed);
}

} // namespace

namespace {

// The overlong note makes the load return 0, yet both notes are listed and usable. Saving is
// refused because the list no longer holds the whole text, and writing it would cut the note in
// the file.
TEST_F(Notes, NoteTooLongToKeepWholeKeepsTheFile)
{
    const std::string file = "<PAD><NOTE NAME=\"long\">" + std::string(40000, 'x') + "</NOTE><NOTE NAME=\"b\">b</NOTE></PAD>";
    qd_fixtures::write_bytes(config("notes.xml"), file);
    EXPECT_EQ(notepad_load_file(), 0);
    ASSERT_EQ(nr_notes, 2) << "the other notes load";
    EXPECT_EQ(text_of(1), "b");
    EXPECT_EQ(notepad_save_file(), 0);
    EXPECT_EQ(qd_test::read_file(config("notes.xml")), file);
    EXPECT_EQ(printed().size(), 1u) << "the player is told";
}

} // namespace
