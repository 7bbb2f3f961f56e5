// The quick-spell slots: adding the prepared spell, and the record and JSON files that keep them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "character/quickspells.h"
#include "character/spells.h"
#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "options/translate.h"
#include "session/login.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "support/xml_input.h"

namespace {

// Spells 5, 7 and 9 with two sigils each; 11 has none.
const char *const spell_list = R"(<Magic version="1"><Spell_list>
  <spell><name>Five</name><id>5</id><icon>37</icon><sigil>1</sigil><sigil>2</sigil></spell>
  <spell><name>Seven</name><id>7</id><icon>39</icon><sigil>3</sigil><sigil>4</sigil></spell>
  <spell><name>Nine</name><id>9</id><icon>41</icon><sigil>5</sigil><sigil>6</sigil></spell>
  <spell><name>Eleven</name><id>11</id><icon>43</icon></spell>
</Spell_list></Magic>)";

// Builds a record as a file would hold it. All other bytes are zero, so `spell_str` has no sigils;
// those that appear after loading must come from the spell list.
mqb_entry record_of(int id, const char *name)
{
    mqb_entry e = {};
    e.spell_id = static_cast<int8_t>(id);
    std::strcpy(e.spell_name, name);
    e.spell_str[0] = 39;
    return e;
}

// The count byte is one more than the number of records: three records go with a 4. It is passed
// separately so that a test can make it disagree with the records. The records are the raw bytes
// of the struct, so the file depends on its layout.
std::string record_file(int count_byte, const std::vector<mqb_entry> &records)
{
    std::string bytes(1, static_cast<char>(count_byte));
    for (const mqb_entry &e : records)
        bytes.append(reinterpret_cast<const char *>(&e), sizeof e);
    return bytes;
}

class QuickSpells : public ::testing::Test {
protected:
    void SetUp() override
    {
        qd_test::xml_input_registered();
        static const bool texts = (init_translatables(), true);
        (void)texts;
        folder.write("spells.xml", spell_list);
        // A failure here is fatal and keeps the test body from running, since every slot is built
        // from this list.
        ASSERT_TRUE(read_spells_file("./spells.xml"));
        for (auto &slot : mqb_data)
            slot.reset();
        saved_json = use_json_user_files;
        saved_slots = num_quickspell_slots;
        // Tests run side by side in one configuration folder: each has files of its own.
        set_username(::testing::UnitTest::GetInstance()->current_test_info()->name());
        quickspells_loaded = 0;
        // Needs the user name set above, because both paths are made from it. Files left by an
        // earlier run that broke off are removed here.
        remove_files();
        std::filesystem::create_directories(get_path_config());
    }
    void TearDown() override
    {
        // The paths still depend on the user name of this test, and the slots and settings are
        // globals that the next test would otherwise inherit.
        remove_files();
        for (auto &slot : mqb_data)
            slot.reset();
        use_json_user_files = saved_json;
        num_quickspell_slots = saved_slots;
        quickspells_loaded = 0;
    }
    static std::string dat_path() { return std::string(get_path_config()) + "spells_" + get_lowercase_username() + ".dat"; }
    static std::string json_path() { return std::string(get_path_config()) + "spells_" + get_lowercase_username() + ".json"; }
    static void remove_files()
    {
        std::filesystem::remove(dat_path());
        std::filesystem::remove(json_path());
    }
    static void write(const std::string &path, const std::string &bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        qd_fixtures::write_bytes(path, bytes);
    }
    // Lists the spell ids from slot 1 on, since slot 0 holds the prepared spell and is no quick
    // slot. An empty slot between filled ones shows as -1, and the empty ones at the end are
    // dropped: 5 and 9 in slots 1 and 3 give {5, -1, 9}.
    static std::vector<int> slot_ids()
    {
        std::vector<int> ids;
        for (int i = 1; i <= MAX_QUICKSPELL_SLOTS; ++i)
            ids.push_back(mqb_data[size_t(i)] ? mqb_data[size_t(i)]->spell_id : -1);
        while (!ids.empty() && ids.back() == -1)
            ids.pop_back();
        return ids;
    }
    void prepare(int id)
    {
        mqb_data[0] = build_quickspell_data(id);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(mqb_data[0], nullptr);
    }

    qd_test::DataFolder folder;
    int saved_json = 0, saved_slots = 6;
};

TEST_F(QuickSpells, TheRecordFileLoadsFromTheStoredIdsWithTheCurrentList)
{
    use_json_user_files = 0;
    mqb_entry stale = record_of(7, "An old name");
    stale.spell_str[1] = 9;   // what the file held is not what is cast
    write(dat_path(), record_file(4, {record_of(5, "Five"), stale, record_of(40, "Gone")}));
    // Fills slot 0 beforehand, so that finding it empty afterwards is the work of the load.
    mqb_data[0] = std::make_unique<mqb_entry>(record_of(5, "prepared"));
    load_quickspells();
    // The vanished spell 40 takes no slot; slot 0 is emptied.
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 7}));
    EXPECT_EQ(mqb_data[0], nullptr);
    EXPECT_STREQ(mqb_data[2]->spell_name, "Seven");
    EXPECT_EQ(mqb_data[2]->spell_image, 39);
    // Only the id is taken from the file. The stale 9 in the second byte gives way to 2, the
    // number of sigils, followed by sigils 3 and 4 of spell 7.
    EXPECT_EQ(std::vector<unsigned char>(mqb_data[2]->spell_str, mqb_data[2]->spell_str + 4),
              (std::vector<unsigned char>{39, 2, 3, 4}));
}

TEST_F(QuickSpells, TheRecordFileCountByte)
{
    use_json_user_files = 0;
    // Count bytes 0 and 1 both mean no records. With 21 the file holds twenty, of which the first
    // twelve are loaded. With 4 and a single record, the first spell is kept and the read fails at
    // spell 1, counted from zero.
    struct { const char *name; int count_byte; size_t records; std::vector<int> ids; const char *logged; } cases[] = {
        {"zero", 0, 0, {}, ""},
        {"one", 1, 0, {}, ""},
        {"twenty records", 21, 20, {5, 7, 9, 11, 5, 7, 9, 11, 5, 7, 9, 11}, "Too many spells (20), only 12 spells allowed"},
        {"short of its count", 4, 1, {5}, "Failed reading spell 1 from file 'spells_"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int ids[] = {5, 7, 9, 11};
        std::vector<mqb_entry> records;
        // The four ids repeat, which also shows that loading keeps twins; only adding refuses
        // them.
        for (size_t i = 0; i < c.records; ++i)
            records.push_back(record_of(ids[i % 4], "x"));
        write(dat_path(), record_file(c.count_byte, records));
        // A spell from before the load must disappear, even when the file holds no records. Only a
        // missing file leaves the slots alone, as the next test shows.
        mqb_data[1] = std::make_unique<mqb_entry>(record_of(9, "before"));
        qd_test::LogCapture log;
        load_quickspells();
        EXPECT_EQ(slot_ids(), c.ids);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(QuickSpells, WithoutAFileTheSlotsStay)
{
    use_json_user_files = 0;
    mqb_data[1] = build_quickspell_data(9);
    load_quickspells();
    EXPECT_EQ(slot_ids(), (std::vector<int>{9}));
}

TEST_F(QuickSpells, SavingWritesTheCountAndTheRecordsOfTheFilledRun)
{
    use_json_user_files = 0;
    // Saving does nothing until this flag is set. `SetUp` clears it, and no load has run in this
    // test.
    quickspells_loaded = 1;
    num_quickspell_slots = 2;   // fewer slots than filled: all filled ones are written
    for (int i : {1, 2, 3})
        mqb_data[size_t(i)] = build_quickspell_data(i == 1 ? 5 : i == 2 ? 7 : 9);
    // Slot 4 is empty and ends the run, so the spell in slot 5 is not written and is missing after
    // the reload.
    mqb_data[5] = build_quickspell_data(11);   // past the first empty slot
    save_quickspells();
    const std::string bytes = qd_test::read_file(dat_path());
    // One count byte and three records of 92 bytes make 277 bytes.
    ASSERT_EQ(bytes.size(), 1u + 3 * 92);
    EXPECT_EQ(bytes[0], 4);
    mqb_entry third;
    // Skips the count byte and two records, 185 bytes, to reach the third.
    std::memcpy(&third, bytes.data() + 1 + 2 * 92, 92);
    EXPECT_EQ(std::memcmp(&third, mqb_data[3].get(), 92), 0);

    // Read back, the same slots.
    for (auto &slot : mqb_data)
        slot.reset();
    load_quickspells();
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 7, 9}));
}

TEST_F(QuickSpells, NothingIsSavedBeforeTheSlotsWereLoaded)
{
    use_json_user_files = 0;
    mqb_data[1] = build_quickspell_data(5);
    save_quickspells();
    EXPECT_FALSE(std::filesystem::exists(dat_path()));
}

TEST_F(QuickSpells, TheJsonFileHoldsTheIdsAndSkipsWhatIsNoSpell)
{
    use_json_user_files = 1;
    write(json_path(), "{\"quickspells\":[5,\"text\",7]}");
    load_quickspells();
    // The text entry leaves no gap: 7 moves up into slot 2.
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 7}));

    mqb_data[3] = build_quickspell_data(9);
    // The flag is not set by hand here; the load above has already allowed saving.
    save_quickspells();
    EXPECT_EQ(qd_test::read_file(json_path()), "{\"quickspells\":[5,7,9]}\n");
    EXPECT_FALSE(std::filesystem::exists(dat_path()));
}

// A file that does not parse refuses every later save of its kind until the next start: it is read in a
// child, so that the tests after this one in the same process may still save theirs.
TEST_F(QuickSpells, ABadJsonFileFallsBackToTheRecordFile)
{
    use_json_user_files = 1;
    write(json_path(), "{\"quickspells\":");
    write(dat_path(), record_file(2, {record_of(9, "Nine")}));
    // The child reports through stderr, because that is the stream the pattern is matched against.
    // `_exit` ends it without destructors or exit handlers. The full stop after the ids makes the
    // pattern fail if any slot follows the 9.
    EXPECT_EXIT(
        {
            load_quickspells();
            std::string ids;
            for (int id : slot_ids())
                ids += " " + std::to_string(id);
            std::fprintf(stderr, "slots:%s.\n", ids.c_str());
            _exit(0);
        },
        testing::ExitedWithCode(0), "slots: 9\\.");
}

TEST_F(QuickSpells, AddingFillsTheFirstFreeSlotRefusesATwinAndReplacesTheLastWhenFull)
{
    use_json_user_files = 0;
    quickspells_loaded = 1;
    // With two slots the third spell already finds them full, so the replacement is reached
    // quickly.
    num_quickspell_slots = 2;
    // Slot 0 is empty, so there is nothing to add and the slots stay as they are.
    add_quickspell();   // nothing prepared
    EXPECT_EQ(slot_ids(), std::vector<int>{});
    prepare(5);
    add_quickspell();
    prepare(7);
    add_quickspell();
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 7}));
    prepare(5);
    add_quickspell();   // already there
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 7}));
    prepare(9);
    add_quickspell();   // full: the last slot is replaced
    EXPECT_EQ(slot_ids(), (std::vector<int>{5, 9}));
    // The slot owns an entry of its own. Both slots are unique pointers, so a shared entry would
    // be freed twice.
    EXPECT_NE(mqb_data[2].get(), mqb_data[0].get());
    // Every change is saved.
    EXPECT_EQ(qd_test::read_file(dat_path())[0], 3);
}

} // namespace
