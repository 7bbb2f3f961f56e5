// The saved item lists and their text file (round trip, tolerant reading, malformed blocks and the file
// kept as it was, the revision check), the order and the search of lists, making a list from the pack and
// the merge rules of an added item, the timed save, and the storage categories learnt for items with their
// file "item_categories.txt".
#include "items/item_lists.h"

#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "session/login.h"
#include "ui/ui_hooks.h"
#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace quenvar_dovri::ItemLists;

// The clock behind the tick source that SetUp installs. It is shared by the whole process and
// SetUp does not reset it, so a test that moves it has to put it back.
uint32_t fake_ticks = 100000;

// One list row gathered from the separate getters of List, so that a whole list can be compared in
// one step. The defaulted comparison takes in image, quantity and unique id together.
struct entry {
    int image_id;
    int quantity;
    uint16_t id;
    bool operator==(const entry &) const = default;
};

std::vector<entry> entries(const List &list)
{
    std::vector<entry> out;
    for (size_t i = 0; i < list.get_num_items(); ++i)
        out.push_back({list.get_image_id(i), list.get_quantity(i), list.get_item_id(i)});
    return out;
}

// The names come in stored order, so comparing them checks the sorting as well as the contents.
std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const List &list : Vars::lists().lists)
        out.push_back(list.get_name());
    return out;
}

// A test's own configuration folder: test processes that run at once share the per-user base folder.
class ItemListsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        profile_ = "item_lists_test_" + std::to_string(getpid());
        set_path_server_profile(profile_.c_str(), "lists");
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        // The character's own file takes its name from this in lower case: "Lister" gives
        // item_lists_lister.txt.
        set_username("Lister");
        // A file that escaped the configuration folder would land in the working folder: the test's own.
        old_working_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(working_.path());
        // The lists and the category maps live for the whole process. Fresh objects also clear the
        // loaded flag, the active index and any waiting edit left by the test before.
        Vars::lists() = List_Container{};
        Vars::cat_maps() = Category_Maps{};
        set_ui_tick_source([] { return fake_ticks; });
        // Quantity 0 makes a slot empty, so a list made from the pack holds just what the test
        // puts there.
        for (inventory_item &item : item_list)
            item = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
    }
    void TearDown() override
    {
        Vars::lists() = List_Container{};
        Vars::cat_maps() = Category_Maps{};
        set_ui_tick_source(nullptr);
        // The folder goes while the profile is still set, because folder() asks for the current
        // configuration path. The working folder is restored last, before the member working_ is
        // destroyed, so the process does not stay inside a temporary folder.
        std::filesystem::remove_all(folder());
        set_path_server_profile("", "");
        std::filesystem::current_path(old_working_folder_);
    }
    static std::string folder() { return get_path_config(); }
    static std::string file(const std::string &name) { return folder() + name; }
    static void write(const std::string &name, const std::string &text) { qd_fixtures::write_bytes(file(name), text); }
    static std::string read(const std::string &name) { return qd_test::read_file(file(name)); }
    // Fills only the three fields that the lists read. The id defaults to unset, which stands for
    // an item without a unique id.
    static void put(int slot, int image_id, int quantity, uint16_t id = unset_item_uid)
    {
        item_list[slot].image_id = image_id;
        item_list[slot].quantity = quantity;
        item_list[slot].id = id;
    }
    std::string profile_;
    qd_test::PrintedLines printed_;
    qd_test::TempDir working_;
    std::filesystem::path old_working_folder_;
};

// The "Ores" example: name, image ids, quantities, unique ids (65535 for none), each number followed by a
// space, and an empty line after each block; the revision and an empty line first.
const std::string ores_file = "2\n"
                              "\n"
                              "Ores\n"
                              "1012 1013 \n"
                              "100 25 \n"
                              "65535 412 \n"
                              "\n"
                              "Potions for the road\n"
                              "9 \n"
                              "3 \n"
                              "65535 \n"
                              "\n";

TEST_F(ItemListsFiles, TheFileRoundTripsByteForByte)
{
    write("item_lists.txt", ores_file);
    List_Container &lists = Vars::lists();
    lists.load();
    EXPECT_EQ(lists.file_name, "item_lists.txt") << "without a file of the character the shared file is used";
    EXPECT_FALSE(lists.per_character_file);
    ASSERT_EQ(names(), (std::vector<std::string>{"Ores", "Potions for the road"}));
    EXPECT_EQ(entries(lists.lists[0]), (std::vector<entry>{{1012, 100, unset_item_uid}, {1013, 25, 412}}));
    EXPECT_EQ(entries(lists.lists[1]), (std::vector<entry>{{9, 3, unset_item_uid}}));

    // With the source file removed, the comparison below can succeed only if save() wrote the file
    // again. The ".tmp" check shows that the file written beside it does not stay behind.
    std::filesystem::remove(file("item_lists.txt"));
    lists.save();
    EXPECT_EQ(read("item_lists.txt"), ores_file);
    EXPECT_FALSE(std::filesystem::exists(file("item_lists.txt.tmp")));
}

TEST_F(ItemListsFiles, TheCharactersOwnFileIsUsedWhenItExists)
{
    write("item_lists.txt", "2\n\nShared\n1 \n1 \n65535 \n\n");
    // Both files exist here, and the character's own one replaces the shared one instead of being
    // merged with it: "Shared" must not show up among the names.
    write("item_lists_lister.txt", "2\n\nMine\n2 \n2 \n65535 \n\n");
    Vars::lists().load();
    EXPECT_TRUE(Vars::lists().per_character_file);
    EXPECT_EQ(names(), std::vector<std::string>{"Mine"});
}

TEST_F(ItemListsFiles, CrLfEndsAndEmptyLinesReadAsWithout)
{
    // Carriage returns, a tab between numbers, and empty lines before, inside and after a block
    // are all passed over. Saving then brings the text back to the strict layout of ores_file, so
    // reading is tolerant while writing has one form.
    const std::string loose = "2\r\n\r\n\r\nOres\r\n\r\n1012 1013 \r\n100\t 25\r\n\r\n65535 412 \r\n"
                              "\n\n\nPotions for the road\n9 \n3 \n65535 \n";
    write("item_lists.txt", loose);
    Vars::lists().load();
    ASSERT_EQ(names(), (std::vector<std::string>{"Ores", "Potions for the road"}));
    EXPECT_EQ(entries(Vars::lists().lists[0]), (std::vector<entry>{{1012, 100, unset_item_uid}, {1013, 25, 412}}));
    EXPECT_TRUE(qd_test::PrintedLines::lines().empty());
    Vars::lists().save();
    EXPECT_EQ(read("item_lists.txt"), ores_file);
}

TEST_F(ItemListsFiles, MalformedBlocksAreDroppedReportedOnceAndTheFileIsKept)
{
    qd_test::LogLines log(quenvar_dovri::llt_error);
    // Three of the six blocks are sound. A block needs as many quantities and unique ids as image
    // ids, and at least one of them; "Short" has 2, 2 and 1. The blocks after a bad one are still
    // read, as Beta and Gamma show.
    const std::string damaged = "2\n\n"
                                "Alpha\n1 \n1 \n65535 \n\n"
                                "Short\n1 2 \n3 4 \n65535 \n\n"   // 2, 2 and 1 numbers
                                "Beta\n5 \n6 \n7 \n\n"
                                "Words\nx \ny \nz \n\n"           // no numbers at all
                                "Gamma\n8 \n9 \n65535 \n\n"
                                "Cut off\n";                      // the end of the file after the name
    write("item_lists.txt", damaged);
    Vars::lists().load();
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    int told = 0;
    for (const auto &line : qd_test::PrintedLines::lines())
        told += line.text == "Format error while reading item list." && line.colour == c_red2 ? 1 : 0;
    EXPECT_EQ(told, 1) << "one chat line per load";
    EXPECT_EQ(log.count("Format error while reading item list."), 3u) << log.text();
    EXPECT_TRUE(log.contains("name=[Short] #id=2 #cnts=2 #uid=1")) << log.text();
    EXPECT_TRUE(log.contains("[Cut off]")) << log.text();

    // This call writes only when an edit is waiting. Loading a damaged file does not count as an
    // edit, so the dropped blocks are still on disk afterwards.
    save_item_lists();
    EXPECT_EQ(read("item_lists.txt"), damaged) << "nothing changed: the file stays as it was";

    put(0, 40, 2);
    // Adding a list saves at once. The new file holds just the sound blocks, with Delta sorted in
    // between Beta and Gamma, while the dropped ones live on in the ".bak" copy.
    ASSERT_TRUE(Vars::lists().add("Delta"));
    EXPECT_EQ(read("item_lists.txt.bak"), damaged) << "the file as read is kept before it is written over";
    EXPECT_EQ(read("item_lists.txt"), "2\n\nAlpha\n1 \n1 \n65535 \n\nBeta\n5 \n6 \n7 \n\nDelta\n40 \n2 \n65535 \n\n"
                                      "Gamma\n8 \n9 \n65535 \n\n");
}

TEST_F(ItemListsFiles, AnotherRevisionReadsNoListsAndKeepsTheFileUntilAListIsMade)
{
    // Revision 1 in the first line makes the loader refuse the whole file, even though a block
    // with a name follows.
    const std::string old = "1\n\nOld\n1 \n1 \n\n";
    write("item_lists.txt", old);
    Vars::lists().load();
    EXPECT_TRUE(Vars::lists().lists.empty());
    EXPECT_TRUE(qd_test::PrintedLines::contains("Item lists file is not compatible with client version."));
    save_item_lists();
    // save() is called directly as well, because it writes without looking for a waiting edit;
    // here it is the empty container that holds it back.
    Vars::lists().save();
    EXPECT_EQ(read("item_lists.txt"), old) << "no lists: nothing is written";
    put(3, 17, 1);
    ASSERT_TRUE(Vars::lists().add("New"));
    EXPECT_EQ(read("item_lists.txt"), "2\n\nNew\n17 \n1 \n65535 \n\n");
    EXPECT_EQ(read("item_lists.txt.bak"), old);
}

TEST_F(ItemListsFiles, AMissingFileGivesNoListsAndNoMessage)
{
    Vars::lists().load();
    // A file that does not exist still counts as loaded, so its absence is an ordinary first start
    // and not an error.
    EXPECT_TRUE(Vars::lists().loaded);
    EXPECT_TRUE(Vars::lists().lists.empty());
    EXPECT_TRUE(qd_test::PrintedLines::lines().empty());
}

TEST_F(ItemListsFiles, AFileThatCannotBeWrittenIsReportedAndTheEditKeepsWaiting)
{
    write("item_lists.txt", ores_file);
    Vars::lists().load();
    // A folder under the temporary file's name makes opening it for writing fail whatever rights
    // the test process has.
    std::filesystem::create_directory(file("item_lists.txt.tmp"));   // the write beside the file fails
    Vars::lists().modification_time = fake_ticks;
    // The argument true skips the five second wait: the edit is 0 ms old and the save is tried all
    // the same. After the failure the time stamp must survive, since it is what marks the edit as
    // waiting.
    Vars::lists().check_and_timed_save(true);
    EXPECT_TRUE(qd_test::PrintedLines::contains("Failed to save the item category file."));
    EXPECT_EQ(Vars::lists().modification_time, fake_ticks) << "the timed save tries again";
    EXPECT_EQ(read("item_lists.txt"), ores_file);
    EXPECT_TRUE(std::filesystem::is_empty(working_.path())) << "nothing is written anywhere else instead";
}

TEST_F(ItemListsFiles, TheTimedSaveWritesAnEditWaitingForMoreThanFiveSeconds)
{
    write("item_lists.txt", ores_file);
    List_Container &lists = Vars::lists();
    lists.load();
    lists.check_and_timed_save(false);
    EXPECT_EQ(read("item_lists.txt"), ores_file) << "no edit waits";

    lists.lists[0].set_quantity(0, 7);
    // The setters of a list do not stamp the container, so the test records the time of the edit
    // itself. A stamp of 0 means that no edit waits, which is what a successful save leaves
    // behind.
    lists.modification_time = fake_ticks;
    fake_ticks += 5000;
    lists.check_and_timed_save(false);
    EXPECT_EQ(read("item_lists.txt"), ores_file) << "5000 ms is not yet more than 5000";
    fake_ticks += 1;
    lists.check_and_timed_save(false);
    EXPECT_NE(read("item_lists.txt").find("7 25 \n"), std::string::npos);
    EXPECT_EQ(lists.modification_time, 0u);

    lists.lists[0].set_quantity(0, 8);
    lists.modification_time = fake_ticks;
    save_item_lists();
    EXPECT_NE(read("item_lists.txt").find("8 25 \n"), std::string::npos) << "shutdown saves what waits at once";

    // The tick counter wraps after 49 days: the difference is taken as unsigned 32 bits.
    lists.modification_time = 0xFFFFFF00u;
    // 0x100 - 0xFFFFFF00 is 0x200 in unsigned 32 bits, that is 512 ms, too short for a save. A
    // signed or wider difference would give a wrong age here.
    fake_ticks = 0x100u;
    lists.lists[0].set_quantity(0, 9);
    lists.check_and_timed_save(false);
    EXPECT_NE(read("item_lists.txt").find("8 25 \n"), std::string::npos) << "512 ms across the wrap";
    // The sum wraps to 5001 - 256 = 4745, yet the difference from the stamp is 5001 ms, one more
    // than the limit.
    fake_ticks = 0xFFFFFF00u + 5001u;
    lists.check_and_timed_save(false);
    EXPECT_NE(read("item_lists.txt").find("9 25 \n"), std::string::npos);
    // Back to the starting value, because later tests share this clock.
    fake_ticks = 100000;
}

TEST_F(ItemListsFiles, TheActiveIndexFromTheClientStateIsKeptUntilTheFileIsReadAndAppliedWhenItExists)
{
    item_lists_set_active(1);
    EXPECT_EQ(item_lists_get_active(), 1u) << "before the first load the client state's value is answered";
    write("item_lists.txt", ores_file);
    Vars::lists().load();
    EXPECT_EQ(item_lists_get_active(), 1u);
    item_lists_set_active(5);
    // The active index is cleared first so that the result can be told apart: the file has two
    // lists, index 5 names neither, and the load must leave this 0 alone.
    Vars::lists().active = 0;
    Vars::lists().load();
    EXPECT_EQ(item_lists_get_active(), 0u) << "an index past the lists leaves the active one";
}

// ---------------------------------------------------------------------------------------------------------

class ItemListsModel : public ItemListsFiles {
protected:
    // Builds the lists in memory without reading a file. The loaded flag and the file name are set
    // by hand, so that edits which save at once have a file to write to. Slot 0 is filled first
    // because set() takes its entries from the pack, which gives each list a single entry of image
    // 1.
    static void make(const std::vector<std::string> &list_names)
    {
        List_Container &lists = Vars::lists();
        lists.loaded = true;
        lists.file_name = "item_lists.txt";
        for (const std::string &name : list_names) {
            put(0, 1, 1);
            List list;
            list.set(name);
            lists.lists.push_back(list);
        }
        lists.sort();
    }
};

TEST_F(ItemListsModel, ListsSortByLowerCaseBytesAndFindNextCycles)
{
    make({"Gamma", "beta", "Alpha", "Beta2"});
    List_Container &lists = Vars::lists();
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "beta", "Beta2", "Gamma"}));
    lists.active = 0;
    // The search starts behind the active list and goes round the end. From Alpha it meets beta,
    // then Beta2, then passes Gamma and Alpha and is back at beta.
    const char *expected[] = {"beta", "Beta2", "beta"};
    for (const char *name : expected) {
        lists.find_next_matching("BETA");
        EXPECT_EQ(lists.get_active_name(), name);
    }
    lists.find_next_matching("nothing like it");
    EXPECT_EQ(lists.get_active_name(), "beta") << "no match leaves the active list";

    Vars::lists() = List_Container{};
    make({"Only"});
    Vars::lists().active = 0;
    Vars::lists().find_next_matching("only");
    EXPECT_EQ(Vars::lists().active, 0u);
    // List() has an empty name, which is a prefix of any other.
    EXPECT_TRUE(List_Container::sort_compare(List(), Vars::lists().lists[0])) << "a prefix goes first";
}

TEST_F(ItemListsModel, SelectRenameAndDeleteKeepTheActiveIndexSensible)
{
    make({"Alpha", "Beta", "Gamma", "Delta"});
    List_Container &lists = Vars::lists();
    lists.select_by_name("Beta");
    EXPECT_EQ(lists.active, 1u);
    lists.select_by_name("beta");
    EXPECT_EQ(lists.active, 1u) << "names are matched byte for byte";

    // The order before is Alpha, Beta, Delta, Gamma. Renaming sorts again and moves the list from
    // index 1 to index 3, so the active index has to follow it.
    lists.rename_active("Zeta");
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Delta", "Gamma", "Zeta"}));
    EXPECT_EQ(lists.get_active_name(), "Zeta") << "the renamed list stays active at its new place";

    lists.active = 1;
    // Index 1 is Delta; once it is gone Gamma moves up into its place, so the index stays valid
    // unchanged. Deleting the last list below must lower the index instead, from 2 to 1.
    lists.del(1);
    EXPECT_EQ(lists.get_active_name(), "Gamma") << "the list that followed takes the index";
    lists.active = 2;
    lists.del(2);
    EXPECT_EQ(lists.get_active_name(), "Gamma") << "the last one deleted: the new last list";
    lists.del(0);
    const std::string before = read("item_lists.txt");
    // With no list left nothing is written, so the file still holds the list that was just
    // deleted.
    lists.del(0);
    EXPECT_TRUE(lists.lists.empty());
    EXPECT_EQ(read("item_lists.txt"), before) << "deleting the last list leaves the file as it was";
    EXPECT_EQ(lists.get_active_name(), "");
}

TEST_F(ItemListsModel, AListIsMadeFromThePackSlotsOnly)
{
    List_Container &lists = Vars::lists();
    lists.loaded = true;
    lists.file_name = "item_lists.txt";
    put(40, 99, 1);   // equipment is not part of it
    EXPECT_FALSE(lists.add("Empty"));
    EXPECT_TRUE(lists.lists.empty());

    // Three slots carry unique id 412 and each counts as one, so the entry ends at 3 although slot
    // 3 holds 9. Items without a unique id are not joined: the two slots of image 6 keep their own
    // entries and quantities.
    put(0, 5, 1, 412);
    put(3, 5, 9, 412);   // a known unique id adds one, whatever the quantity
    put(7, 5, 1, 412);
    put(8, 6, 4);
    put(9, 6, 2);        // no unique ids: two entries
    put(12, 7, 0);       // empty
    ASSERT_TRUE(lists.add("Pack"));
    EXPECT_EQ(lists.get_active_name(), "Pack");
    EXPECT_EQ(entries(lists.lists[0]),
              (std::vector<entry>{{5, 3, 412}, {6, 4, unset_item_uid}, {6, 2, unset_item_uid}}));
}

TEST_F(ItemListsModel, AnAddedItemMergesIntoTheEntryThatHoldsItOrIsInserted)
{
    // The position matters only when nothing merges. A row with position 9 on a list of three
    // entries therefore shows that a merge ignores it.
    struct row {
        const char *what;
        size_t pos;
        int image_id;
        uint16_t id;
        std::vector<entry> after;
    } rows[] = {
        {"same unique id, other image", 9, 99, 412, {{5, 13, 412}, {6, 4, unset_item_uid}, {7, 1, 500}}},
        {"no unique id: the first entry of the image, even with an id", 9, 5, unset_item_uid,
         {{5, 13, 412}, {6, 4, unset_item_uid}, {7, 1, 500}}},
        {"an unknown unique id joins an entry of the image without one", 0, 6, 77,
         {{5, 10, 412}, {6, 7, unset_item_uid}, {7, 1, 500}}},
        {"an unknown unique id is not merged into another id", 1, 7, 78,
         {{5, 10, 412}, {7, 3, 78}, {6, 4, unset_item_uid}, {7, 1, 500}}},
        {"a new image is inserted before the position", 0, 8, unset_item_uid,
         {{8, 3, unset_item_uid}, {5, 10, 412}, {6, 4, unset_item_uid}, {7, 1, 500}}},
        {"or appended past the end", 3, 8, unset_item_uid,
         {{5, 10, 412}, {6, 4, unset_item_uid}, {7, 1, 500}, {8, 3, unset_item_uid}}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        for (inventory_item &item : item_list)
            item.quantity = 0;
        // Each row starts from the entries 10, 4 and 1 and adds 3 of the item, so a merge shows as
        // 13 or 7 and an insertion as a new entry of 3. The list is built from the pack, hence the
        // other slots are emptied first.
        put(0, 5, 10, 412);
        put(1, 6, 4);
        put(2, 7, 1, 500);
        List list;
        ASSERT_TRUE(list.set("L"));
        list.add(r.pos, r.image_id, r.id, 3);
        EXPECT_EQ(entries(list), r.after);
    }
    List list;
    put(0, 5, 1);
    ASSERT_TRUE(list.set("L"));
    list.add(0, 5, unset_item_uid, 2000000000);
    // 1 + 2000000000 + 100000000 = 2100000001, which still fits a signed 32-bit int with its limit
    // of 2147483647.
    list.add(0, 5, unset_item_uid, 100000000);
    EXPECT_EQ(list.get_quantity(0), 2100000001) << "quantities have no cap";
}

// ---------------------------------------------------------------------------------------------------------

TEST_F(ItemListsFiles, CategoriesAreLearntOnceAndTheUniqueIdWins)
{
    Category_Maps &maps = Vars::cat_maps();
    update_category_maps(17, 412, 3);
    EXPECT_TRUE(maps.loaded) << "the first report reads the file";
    // The image and the unique id are learnt separately: image 17 stays in category 3, while id
    // 413 is new and goes to 5. That is why the same image gives two answers in the rows below.
    update_category_maps(17, 413, 5);   // the same image in another category keeps its first
    update_category_maps(45, unset_item_uid, 3);
    struct row {
        const char *what;
        int image_id;
        uint16_t id;
        int category;
    } rows[] = {
        {"the unique id", 99, 413, 5},
        {"the unique id beats the image", 17, 413, 5},
        {"the image first learnt", 17, unset_item_uid, 3},
        {"an unknown unique id falls back to the image", 45, 999, 3},
        {"neither known", 46, 999, -1},
        {"the unset id is never a key", 46, unset_item_uid, -1},
    };
    for (const row &r : rows)
        EXPECT_EQ(maps.get_cat(r.image_id, r.id), r.category) << r.what;
    EXPECT_TRUE(maps.modified);
}

TEST_F(ItemListsFiles, TheCategoryFileRoundTripsInAscendingOrder)
{
    update_category_maps(45, 412, 3);
    update_category_maps(17, unset_item_uid, 3);
    update_category_maps(9, unset_item_uid, 1);
    update_category_maps(31, 7, 1);
    update_category_maps(10, 2, 2);
    save_item_lists();
    // A block is the category, then a count with that many image ids, then a count with that many
    // unique ids. Category 1 has two images, 9 and 31, and one unique id, 7. Categories and
    // numbers come out ascending whatever the order of learning.
    EXPECT_EQ(read("item_categories.txt"), "1\n2 9 31 \n1 7 \n\n"
                                           "2\n1 10 \n1 2 \n\n"
                                           "3\n2 17 45 \n1 412 \n\n");
    Vars::cat_maps() = Category_Maps{};
    Vars::cat_maps().load();
    EXPECT_EQ(Vars::cat_maps().get_cat(31, 7), 1);
    // Image 0 was never learnt, so this answer can only come from the unique id read back from the
    // file.
    EXPECT_EQ(Vars::cat_maps().get_cat(0, 412), 3);
    EXPECT_EQ(Vars::cat_maps().get_cat(17, unset_item_uid), 3);
    EXPECT_FALSE(Vars::cat_maps().modified);

    Vars::cat_maps() = Category_Maps{};
    // The maps are fresh again, and this report reads the file before it learns image 50.
    update_category_maps(50, unset_item_uid, 4);
    save_item_lists();
    EXPECT_NE(read("item_categories.txt").find("4\n1 50 \n0 \n\n"), std::string::npos) << "no unique ids: 0 and a space";
}

TEST_F(ItemListsFiles, AMalformedCategoryBlockStopsTheReading)
{
    qd_test::LogLines log(quenvar_dovri::llt_error);
    // Image 9 stands in the block before the damage and image 12 in the one after it. Unlike the
    // item lists, where only the bad block is dropped, reading ends at the first bad block here. A
    // category line without a number is logged as -1.
    struct row {
        const char *what;
        std::string text;
        std::string log_line;
    } rows[] = {
        {"three image ids announced, two given", "1\n1 9 \n0 \n\n2\n3 10 11 \n0 \n\n3\n1 12 \n0 \n\n",
         "cat=2 expected/actual image=3/2 item 0/0"},
        {"a category line without a number", "1\n1 9 \n0 \n\nnone\n1 10 \n0 \n\n3\n1 12 \n0 \n\n",
         "cat=-1 expected/actual image=1/1 item 0/0"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        qd_test::PrintedLines::clear();
        write("item_categories.txt", r.text);
        Vars::cat_maps() = Category_Maps{};
        Vars::cat_maps().load();
        EXPECT_EQ(Vars::cat_maps().get_cat(9, unset_item_uid), 1) << "the block before is kept";
        EXPECT_EQ(Vars::cat_maps().get_cat(12, unset_item_uid), -1) << "the reading stopped";
        EXPECT_TRUE(qd_test::PrintedLines::contains("Format error reading item categories."));
        EXPECT_TRUE(log.contains(r.log_line)) << log.text();
    }
}

TEST_F(ItemListsFiles, NothingLearntLeavesTheCategoryFileAsItWas)
{
    const std::string kept = "3\n1 17 \n0 \n\n";
    write("item_categories.txt", kept);
    Vars::cat_maps().load();
    // The file already puts image 17 in category 3, the first category wins, and the unset id is
    // not a key, so the 8 is dropped and there is nothing to save.
    update_category_maps(17, unset_item_uid, 8);   // known: nothing is learnt
    save_item_lists();
    EXPECT_EQ(read("item_categories.txt"), kept);
}

} // namespace
