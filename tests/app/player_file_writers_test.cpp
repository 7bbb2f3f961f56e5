// Every writer of a player file, one row each, saved two ways that have lost players' data: through a
// symbolic link that points out of the per-user folder to where no file is (the link is replaced, nothing
// is made outside), and with the disk full (the old file stays byte for byte, no temporary file is left,
// and one error is logged). Each row makes something to save first, from a file of its own where the
// writer reads one; the link or the old file is put in place after that.
#include "books/quest_list.h"
#include "books/questlog.h"
#include "character/counters.h"
#include "character/quickspells.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "commands/invasion_commands.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/player_files.h"
#include "core/qdpathwrapper.h"
#include "items/item_lists.h"
#include "items/manufacture.h"
#include "net/servers.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "session/login.h"
#include "world/map_io.h"
#include "world/marks.h"
#include "support/files_env.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qd_test::read_file;

ssize_t disk_full(int, const void *, size_t)
{
    errno = ENOSPC;
    return -1;
}

std::unique_ptr<invasion_window::Command_List> invasion_list;

struct writer_row {
    const char *file;                // in the configuration folder
    std::function<void()> prepare;   // something to save, read from whatever stands at the name
    std::function<void()> save;
};

// The logged errors that name the file (a save of two files fails twice, once for each).
int errors_naming(const std::string &log, const std::string &file)
{
    int n = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        n += line.find("] Error: ") != std::string::npos && line.find(file) != std::string::npos ? 1 : 0;
    return n;
}

std::string config(const std::string &name) { return std::string(get_path_config()) + name; }

const std::vector<writer_row> &writers()
{
    static const std::vector<writer_row> rows = {
        {"quest_saver.list",
         [] {
             questlist = Quest_List{};
             questlist.load(config("quest_saver.list"));
             questlist.add(12);
         },
         [] { questlist.save(); }},
        {"quest_saver.log",
         [] {
             quest_entries.clear();
             questlog_container = Questlog_Container{};
             questlog_container.load(config("quest_saver.log"), config("quest.log"));
             quest_entries.emplace_back();
             quest_entries.back().lines = {"\x8aMe: \x85" "an entry typed by hand"};
             questlog_container.need_to_save = true;
         },
         [] { questlog_container.save(); }},
        {"invasion_lists/mine.txt",
         [] {
             fs::create_directories(config("invasion_lists"));
             invasion_list = std::make_unique<invasion_window::Command_List>(config("invasion_lists/mine.txt").c_str());
             invasion_list->name = "Mine";
         },
         [] { invasion_list->save(); }},
        {"maps/sample.qdm.txt",
         [] {
             safe_strncpy(map_file_name, "maps/sample.qdm", sizeof map_file_name);
             max_mark = 1;
             marks[0] = map_mark{};
             marks[0].x = 3;
             marks[0].y = 4;
             marks[0].server_id = -1;
             safe_strncpy(marks[0].text, "the well", sizeof marks[0].text);
         },
         [] { save_markings(); }},
        {"servermarks_saver.dat",
         [] {
             std::ofstream(config("servermarks_saver.dat")) << "5 10 20 maps/sample.qdm The gate\n";
             load_server_markings();
         },
         [] { save_server_markings(); }},
        {"local_ignores.txt", [] { clear_ignore_list(); }, [] { add_to_ignore_list("Pest", 1); }},
        {"local_ignores.txt",
         [] {
             clear_ignore_list();
             add_to_ignore_list("Pest", 1);
             add_to_ignore_list("Other", 1);
         },
         [] { remove_from_ignore_list("Pest"); }},
        {"local_filters.txt", [] { clear_filter_list(); }, [] { add_to_filter_list("darn = gosh", 1, 1); }},
        {"local_filters.txt",
         [] {
             clear_filter_list();
             add_to_filter_list("darn = gosh", 1, 0);
             add_to_filter_list("heck", 1, 0);
         },
         [] { remove_from_filter_list("darn"); }},
        {"counters_saver.dat",
         [] {
             // One kill of a rat: category 1, a name of 3 bytes, extra 0 and total 5 (u32 little-endian).
             std::ofstream(config("counters_saver.dat"), std::ios::binary)
                 << std::string("\x01\x03Rat\0\0\0\0\x05\0\0\0", 13);
             cleanup_counters();
             load_counters();
         },
         [] { flush_counters(); }},
        {"recipes_saver.dat", [] { load_recipes(); }, [] { save_recipes(); }},
        {"spells_saver.dat", [] { load_quickspells(); }, [] { save_quickspells(); }},
        {"item_lists.txt",
         [] {
             quenvar_dovri::ItemLists::Vars::lists() = quenvar_dovri::ItemLists::List_Container{};
             quenvar_dovri::ItemLists::Vars::lists().load();
             item_list[0] = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
             item_list[0].image_id = 7;
             item_list[0].quantity = 3;
         },
         [] { quenvar_dovri::ItemLists::Vars::lists().add("Road"); }},
    };
    return rows;
}

class PlayerFileWriters : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        set_path_server_profile("writers", "writers");
        writers_folder_ = get_path_config();
        fs::remove_all(writers_folder_);
        fs::create_directories(writers_folder_);
        set_username("Saver");
        (void)get_use_json_user_files();   // the first query's own choice is made, then overruled
        use_json_user_files = 0;
    }
    void TearDown() override
    {
        set_file_write_call(nullptr);
        invasion_list.reset();
        // The state the rows made, which other tests of the binary start without.
        questlist = Quest_List{};
        questlog_container = Questlog_Container{};
        quest_entries.clear();
        max_mark = 0;
        marks[0] = map_mark{};
        map_file_name[0] = '\0';
        if (server_marks != nullptr)
            destroy_hash_table(server_marks);
        server_marks = nullptr;
        clear_ignore_list();
        clear_filter_list();
        cleanup_counters();
        quenvar_dovri::ItemLists::Vars::lists() = quenvar_dovri::ItemLists::List_Container{};
        item_list[0] = inventory_item{unset_item_uid, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1};
        // By the name it had: a row that loads the server list sets the profile anew, and the base folder
        // the other tests share must stay.
        if (!base_.empty()) {
            fs::remove_all(writers_folder_);
            set_path_server_profile("", "");
        }
        use_json_user_files = 1;
        UserFolderTest::TearDown();
    }
    qd_test::TempDir outside_;
    std::string writers_folder_;
};

TEST_F(PlayerFileWriters, ALinkAtTheNameIsReplacedAndNothingIsWrittenOutside)
{
    int n = 0;
    for (const writer_row &row : writers()) {
        SCOPED_TRACE(std::string(row.file) + " (row " + std::to_string(n) + ")");
        const std::string path = config(row.file);
        const std::string outside = outside_.file("target" + std::to_string(n++));
        fs::remove(path);
        fs::create_directories(fs::path(path).parent_path());
        row.prepare();
        fs::remove(path);
        fs::create_symlink(outside, path);
        row.save();
        EXPECT_FALSE(fs::exists(outside)) << "the save went through the link";
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    }
}

TEST_F(PlayerFileWriters, AFullDiskLeavesTheOldFileAsItWasWithOneLoggedError)
{
    int n = 0;
    for (const writer_row &row : writers()) {
        SCOPED_TRACE(std::string(row.file) + " (row " + std::to_string(n++) + ")");
        const std::string path = config(row.file);
        fs::remove(path);
        fs::create_directories(fs::path(path).parent_path());
        row.prepare();
        const std::string old_text = "The old file, which a save must never cut short.\n";
        {
            std::ofstream(path, std::ios::binary) << old_text;
        }
        qd_test::LogLines log;
        set_file_write_call(disk_full);
        row.save();
        set_file_write_call(nullptr);
        EXPECT_EQ(read_file(path), old_text);
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        EXPECT_EQ(errors_naming(log.text(), fs::path(row.file).filename().string()), 1) << log.text();
    }
}

TEST_F(PlayerFileWriters, TheDefaultServerFileInTheBaseFolderIsReplacedToo)
{
    qd_test::TempDir data;
    std::ofstream(data.file("servers.lst")) << "main main h 1\nsecond second h 2\n";
    const fs::path working = fs::current_path();
    fs::current_path(data.path());
    load_server_list("servers.lst");
    fs::current_path(working);
    const std::string path = base_ + "default_server_id.txt";
    const std::string outside = outside_.file("default");
    fs::remove(path);
    fs::create_symlink(outside, path);
    write_def_server_ID(1);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(read_file(path), "second");
    qd_test::LogLines log;
    set_file_write_call(disk_full);
    write_def_server_ID(0);
    set_file_write_call(nullptr);
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(errors_naming(log.text(), "default_server_id.txt"), 1) << log.text();
    fs::remove(path);
    free_servers();
}

} // namespace
