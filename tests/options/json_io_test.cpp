// The JSON user files: the common reading and writing rules for all six kinds, then each kind's layout.
#include "options/json_io.h"

#include "character/counters.h"
#include "chat/chat.h"
#include "items/manufacture.h"
#include "core/qdfilewrapper.h"
#include "support/fuzz_seeds.h"
#include "support/log_capture.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using JSON_IO_Channel_Colours::Channel_Colours;
using JSON_IO_Character_Options::Character_Options;
using JSON_IO_Client_State::Client_State;
using JSON_IO_Counters::Counters;
using JSON_IO_Quickspells::Quickspells;
using JSON_IO_Recipes::Recipes;

namespace {

// Collects the "Problem with ..." lines printed while it lives.
class Notices {
public:
    // The observer captures this, so the object has to stay where it was built until the
    // destructor takes the observer off again.
    Notices()
    {
        JSON_IO::set_console_message_observer([this](const std::string &line) { lines.push_back(line); });
    }
    ~Notices() { JSON_IO::set_console_message_observer(nullptr); }
    std::vector<std::string> lines;
};

// A fresh instance of one file kind behind a common face: load the file, then save what was loaded.
struct kind_instance {
    // The tests own instances through a pointer to this base. Without the virtual destructor the
    // names and arrays that the recipes and counters instances hold would not be freed.
    virtual ~kind_instance() = default;
    // A negative result means that the file was not taken; 0 or a count means that it was, and the
    // tests only rely on that sign.
    virtual int load(const std::string &path) = 0;
    virtual int save(const std::string &path) = 0;
};

struct client_state_instance : kind_instance {
    Client_State file;
    int load(const std::string &path) override { return file.load(path.c_str()); }
    // A save writes only what was set, so copy the sample's keys across as the program would.
    int save(const std::string &path) override
    {
        // The getters read the loaded file and the setters fill what will be saved. These five
        // keys must match the Client State sample in kinds(): a key added only there would be
        // missing from the saved text and break the byte comparison. After a failed load the
        // defaults are written instead.
        file.set_int("MW_windows_state", "last_height", file.get_int("MW_windows_state", "last_height", 0));
        file.set_int("MW_windows_state", "last_width", file.get_int("MW_windows_state", "last_width", 0));
        file.set_float("camera", "x", file.get_float("camera", "x", 0));
        file.set_float("camera", "zoom", file.get_float("camera", "zoom", 0));
        file.set_bool("login", "rules_accepted", file.get_bool("login", "rules_accepted", false));
        return file.save(path.c_str());
    }
};

struct character_options_instance : kind_instance {
    Character_Options file;
    int load(const std::string &path) override
    {
        file.set_file_name(path.c_str());
        return file.load();
    }
    int save(const std::string &path) override
    {
        file.set_file_name(path.c_str());
        // save() writes nothing while no change is marked, so without this line the tests that
        // expect a file to be created or replaced would find none. The sample already holds fps
        // 30, so its bytes stay the same; where no value could be read, 30 is stored.
        file.set("fps", file.get("fps", 30));   // an unchanged value still marks the file changed
        return file.save();
    }
};

struct recipes_instance : kind_instance {
    Recipes file;
    // Zeroed, so a name that was never loaded is null and free() accepts it. The four entries
    // match the four recipes of the sample; save() writes all four, used or not.
    recipe_entry store[4] = {};
    recipe_item pipeline[6] = {};
    int current = 0;
    ~recipes_instance() override
    {
        for (auto &entry : store)
            std::free(entry.name);
    }
    int load(const std::string &path) override
    {
        // Reading takes two steps: open() parses and gives the number of recipes, load() then
        // copies them into the store. With no recipes or a failed open() the store stays zeroed
        // and current stays 0.
        const int count = file.open(path.c_str());
        if (count <= 0)
            return count;
        // This is the index of the current recipe, not a count. In the sample the second recipe is
        // marked, so it becomes 1 and save() puts the mark back in the same place.
        current = file.load(store, 4, pipeline);
        return current < 0 ? -1 : count;
    }
    int save(const std::string &path) override { return file.save(path.c_str(), store, 4, current, pipeline); }
};

const char *const two_categories[] = {"Kills", "Deaths"};

struct counters_instance : kind_instance {
    Counters file;
    int counts[2] = {};
    Counter *arrays[2] = {};
    // load() allocates one array per category and a name per entry, and the caller owns both. The
    // names go first because they are reached through the array.
    ~counters_instance() override
    {
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < counts[i]; ++k)
                std::free(arrays[i][k].name);
            std::free(arrays[i]);
        }
    }
    int load(const std::string &path) override
    {
        return file.load(path.c_str(), two_categories, counts, 2, arrays);
    }
    int save(const std::string &path) override
    {
        return file.save(path.c_str(), two_categories, counts, 2, arrays);
    }
};

struct quickspells_instance : kind_instance {
    Quickspells file;
    int32_t ids[12] = {};
    int count = 0;
    int load(const std::string &path) override
    {
        const int result = file.load(path.c_str(), ids, 12);
        // A failed load leaves no ids to save, so a save after it writes an empty list. The count
        // cannot pass 12, the limit given to load(), which also keeps the written array below
        // within its bounds.
        count = result > 0 ? result : 0;
        return result;
    }
    int save(const std::string &path) override
    {
        // Saving takes 16-bit ids while loading gives 32-bit ones. 65535 passes unchanged, and the
        // -1 that load() puts in place of an unusable value becomes 65535 here.
        uint16_t written[12];
        for (int i = 0; i < count; ++i)
            written[i] = uint16_t(ids[i]);
        return file.save(path.c_str(), written, count);
    }
};

struct channel_colours_instance : kind_instance {
    Channel_Colours file;
    channelcolor table[64];
    // A colour below zero marks an unused entry, which save() leaves out. The table has no other
    // initial value, so without this loop a save without a successful load would read
    // indeterminate entries.
    channel_colours_instance()
    {
        for (auto &entry : table)
            entry = {0, -1};
    }
    int load(const std::string &path) override { return file.load(path.c_str(), table, 64); }
    int save(const std::string &path) override { return file.save(path.c_str(), table, 64); }
};

struct file_kind {
    const char *class_name;
    // A file in the written form that loading and saving reproduces byte for byte.
    std::string sample;
    // Makes a new instance for each use, since a parse failure stays with an instance and blocks
    // its later saves.
    std::function<std::unique_ptr<kind_instance>()> make;
    bool list_kind;   // its top level must hold a list: other documents are refused
    // A document of the right shape with a value of a kind its place cannot take.
    std::string wrong_value;
};

// The order is part of the contract: the test parameter is an index into this list, and the fuzz
// target names in SamplesSeedTheFuzzCorpus follow the same order. Being a local static, the list
// is built at its first use.
const std::vector<file_kind> &kinds()
{
    // The samples must be exactly what a save produces: keys in sorted order, no spaces, one
    // newline at the end, and floats widened to double, so 0.1f reads 0.10000000149011612. The
    // value 4294967295 is the largest that 32 unsigned bits hold. The recipe name is split before
    // "blue" because a hex escape takes every hex digit that follows, and the b would be swallowed
    // by \x8a.
    static const std::vector<file_kind> all = {
        {"Client State",
         "{\"MW_windows_state\":{\"last_height\":768,\"last_width\":1024},"
         "\"camera\":{\"x\":-60.0,\"zoom\":0.10000000149011612},\"login\":{\"rules_accepted\":true}}\n",
         [] { return std::make_unique<client_state_instance>(); }, false,
         "{\"camera\":{\"x\":\"far\",\"zoom\":2.0},\"login\":{\"rules_accepted\":true}}\n"},
        {"Character Options",
         "{\"extra\":[1,{\"b\":null}],\"ini_options\":[{\"name\":\"show_fps\",\"value\":true},"
         "{\"name\":\"gamma\",\"value\":1.5},{\"name\":\"fps\",\"value\":30}]}\n",
         [] { return std::make_unique<character_options_instance>(); }, false,
         "{\"ini_options\":[{\"name\":\"fps\",\"value\":\"thirty\"},{\"name\":\"gamma\",\"value\":1.5}]}\n"},
        {"Recipes",
         "{\"current_items\":[{\"id\":12,\"image_id\":3,\"quantity\":5}],"
         "\"recipes\":[{\"items\":[{\"image_id\":7,\"quantity\":2}],\"name\":\"Pot\xc3\xa9 \xc2\x8a" "blue\"},"
         "{\"current\":true,\"items\":[],\"name\":\"\"},{\"items\":[],\"name\":\"\"},"
         "{\"items\":[{\"id\":1,\"image_id\":-4,\"quantity\":9}],\"name\":\"x\"}]}\n",
         [] { return std::make_unique<recipes_instance>(); }, true,
         "{\"current_items\":[],\"recipes\":[{\"items\":[{\"image_id\":7,\"quantity\":\"two\"}],\"name\":\"Pot\"}]}\n"},
        {"Counters",
         "{\"categories\":[{\"entries\":[{\"extra\":2,\"n_total\":10,\"name\":\"Rat\"},"
         "{\"n_total\":4294967295,\"name\":\"\xc3\xbf\"}],\"name\":\"Kills\"},{\"entries\":[],\"name\":\"Deaths\"}]}\n",
         [] { return std::make_unique<counters_instance>(); }, true,
         "{\"categories\":[{\"entries\":[{\"n_total\":\"ten\",\"name\":\"Rat\"}],\"name\":\"Kills\"}]}\n"},
        {"Quickspells", "{\"quickspells\":[1,5,17,65535]}\n",
         [] { return std::make_unique<quickspells_instance>(); }, true, "{\"quickspells\":[1,\"fire\"]}\n"},
        {"Channel Colours", "{\"channel_colours\":[{\"channel\":5,\"colour\":3},{\"channel\":4294967295,\"colour\":27}]}\n",
         [] { return std::make_unique<channel_colours_instance>(); }, true,
         "{\"channel_colours\":[{\"channel\":5,\"colour\":\"red\"}]}\n"},
    };
    return all;
}

// The notice for a parse failure; a later refused save prints the same text, so both are compared
// with this one.
std::string format_error(const std::string &kind)
{
    return "Problem with " + kind + ": File format error. " + kind + " will not be saved until this is corrected.";
}

class JsonUserFiles : public ::testing::TestWithParam<size_t> {
protected:
    const file_kind &kind() const { return kinds()[GetParam()]; }
    qd_test::TempDir dir;
};

// Google Test allows only letters, digits and underscores in the name of a parameterised test, so
// the space has to go: "Client State" becomes "ClientState".
std::string kind_name(const ::testing::TestParamInfo<size_t> &info)
{
    std::string name = kinds()[info.param].class_name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

} // namespace

TEST_P(JsonUserFiles, LoadAndSaveKeepEveryByte)
{
    const std::string path = dir.write("file.json", kind().sample);
    // A new file under the common umask 022 would get 0644, so 0640 shows whether the mode was
    // really carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    Notices notices;
    auto file = kind().make();
    ASSERT_GE(file->load(path), 0);
    ASSERT_EQ(file->save(path), 0);
    EXPECT_EQ(qd_test::read_file(path), kind().sample);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);   // the replacing file keeps the player's permissions
    // Saving once must not use up what was loaded: a second save from the same instance gives the
    // same bytes.
    ASSERT_EQ(file->save(path), 0);
    EXPECT_EQ(qd_test::read_file(path), kind().sample);
    EXPECT_TRUE(notices.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_P(JsonUserFiles, EmptyFileGivesOneNoticeAndIsReplacedAtTheNextSave)
{
    const std::string path = dir.write("file.json", "");
    Notices notices;
    auto file = kind().make();
    // Unlike a damaged file, an empty one counts as loaded. It holds nothing that could be lost,
    // so the next save may replace it.
    EXPECT_EQ(file->load(path), 0);
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0], "Problem with " + std::string(kind().class_name) +
                                    ": zero length file ignored, please report if this error persists.");
    ASSERT_EQ(file->save(path), 0);
    const std::string written = qd_test::read_file(path);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    // The first newline found is also the last character, so there can be no other.
    EXPECT_EQ(written.find('\n'), written.size() - 1);   // one line
}

TEST_P(JsonUserFiles, DamagedFileIsReportedOnceAndNeverOverwritten)
{
    const std::string &sample = kind().sample;
    // The zero-byte case gives its length, 7, because a string made from the bare literal would
    // end at the zero. The two long runs of brackets are well-formed JSON, so only a limit on
    // depth can refuse them; a reader that recursed without one could run out of stack.
    const std::vector<std::string> damages = {
        sample.substr(0, sample.size() / 2),         // truncated
        "{",                                         // cut right after the start
        "not json at all",                           //
        " \n",                                       // only white space
        "{\"a\":\"\xff\xfe\"}",                      // a text that is not UTF-8
        std::string("{\"a\":\0}", 7),                // a zero byte
        std::string(100000, '[') + std::string(100000, ']'),   // nested far too deep
    };
    for (const auto &damaged : damages) {
        SCOPED_TRACE(damaged.substr(0, 40));
        const std::string path = dir.write("damaged.json", damaged);
        Notices notices;
        // The refusal is remembered by the instance, so each damaged text needs a new one, or the
        // first failure would decide all later rounds.
        auto file = kind().make();
        qd_test::LogCapture log;
        EXPECT_EQ(file->load(path), -1);
        ASSERT_EQ(notices.lines.size(), 1u);
        EXPECT_EQ(notices.lines[0], format_error(kind().class_name));
        EXPECT_EQ(log.count(path + " could not be read: "), 1u) << "with the parser's reason";
        EXPECT_EQ(file->save(path), json_save_refused);
        EXPECT_EQ(file->save(path), json_save_refused);
        // One line from the load and one from each of the two refused saves.
        EXPECT_EQ(notices.lines.size(), 3u);   // the same notice at every refused save
        // The player can still mend the file by hand, because not one byte of it was touched.
        EXPECT_EQ(qd_test::read_file(path), damaged);
        // Another path is refused too: nothing of the run is written until the file is mended.
        EXPECT_EQ(file->save(dir.file("other.json")), json_save_refused);
        EXPECT_FALSE(std::filesystem::exists(dir.file("other.json")));
    }
}

// The file layer reads the file whole up to its cap: one at the cap reads as any other, one past it is
// refused there with one line naming the file and the cap, before a byte of it is parsed (what the save does
// with it then: AFileThatCannotBeReadAsItsKindIsKeptAsBakBeforeTheSave).
TEST_P(JsonUserFiles, AFileAtTheCapIsReadAndOnePastItIsRefusedByTheFileLayer)
{
    // Spaces after the document are not part of it, so padding the sample brings the file to
    // exactly the cap without changing what it says. The single space added further down is then
    // the only difference between a file that is read and one that is refused.
    const size_t cap = size_t(json_user_file_max_size);
    EXPECT_EQ(json_user_file_max_size, QD_MAX_TEXT_FILE_SIZE) << "the file layer's cap";
    std::string at_cap = kind().sample;
    at_cap.resize(cap, ' ');
    const std::string path = dir.write("file.json", at_cap);
    {
        auto file = kind().make();
        Notices notices;
        EXPECT_GE(file->load(path), 0);
        EXPECT_TRUE(notices.lines.empty());
    }
    dir.write("file.json", at_cap + " ");
    // A new instance, so that nothing from the successful load above can answer for this one.
    auto file = kind().make();
    qd_test::LogCapture log;
    EXPECT_EQ(file->load(path), -1);
    EXPECT_EQ(log.count("File '" + path + "' holds more than " + std::to_string(cap) + " bytes; refused."), 1u);
    // The refusal must be the only error in the log: a second one would mean that the parser had
    // been given the file after all.
    EXPECT_EQ(log.count("Error"), 1u) << log.text();
}

// With nothing loaded, the save writes what a fresh instance holds: zeros and false for Client
// State, an empty list for Channel Colours, four empty recipes for Recipes.
TEST_P(JsonUserFiles, MissingFileFailsWithoutANotice)
{
    Notices notices;
    auto file = kind().make();
    EXPECT_EQ(file->load(dir.file("absent.json")), -1);
    EXPECT_TRUE(notices.lines.empty());
    // Not a parse failure: saving still works and creates the file.
    EXPECT_EQ(file->save(dir.file("absent.json")), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("absent.json")));
}

TEST_P(JsonUserFiles, TextAfterTheDocumentIsNotExamined)
{
    // The sample ends its document before the added braces and the byte that is not UTF-8, so
    // reading must stop there. The same byte inside the document makes the load fail in
    // DamagedFileIsReportedOnceAndNeverOverwritten.
    const std::string path = dir.write("file.json", kind().sample + "}}garbage\xff");
    Notices notices;
    auto file = kind().make();
    EXPECT_GE(file->load(path), 0);
    EXPECT_TRUE(notices.lines.empty());
}

TEST_P(JsonUserFiles, OtherTopLevelValuesNeverEndTheProgram)
{
    // Each text is valid JSON but lacks the list that four of the kinds need; even "{}" is refused
    // by those. The other two kinds take any document and answer lookups with their defaults.
    for (const char *text : {"null", "[]", "[1,2]", "5", "-3.5", "\"text\"", "true", "{}", "{\"x\":1}"}) {
        SCOPED_TRACE(text);
        const std::string path = dir.write("file.json", text);
        auto file = kind().make();
        const int result = file->load(path);
        if (kind().list_kind)
            EXPECT_EQ(result, -1);
        else
            EXPECT_EQ(result, 0);
        // Even the kinds that gave -1 may save here. Only text that cannot be parsed blocks
        // saving, not a document of the wrong shape.
        EXPECT_EQ(file->save(dir.file("out.json")), 0);   // valid JSON is no load error
    }
}

TEST_P(JsonUserFiles, UnwritableTargetsFailAndKeepTheOldFile)
{
    auto file = kind().make();
    // The missing folders must not be created, and nothing has been loaded, so this also covers a
    // save from a fresh instance.
    EXPECT_EQ(file->save(dir.file("no/such/folder/file.json")), -1);
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const std::string path = dir.write("readonly.json", kind().sample);
    // Replacing a file by a rename needs write permission on the folder only, and this folder is
    // writable. The failure expected below therefore shows that the file's own read-only mode is
    // respected.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Notices notices;
    ASSERT_GE(file->load(path), 0);
    EXPECT_EQ(file->save(path), -1);
    EXPECT_TRUE(notices.lines.empty());
    EXPECT_EQ(qd_test::read_file(path), kind().sample);
}

// What the file held would be lost to the defaults at the next save: the file as read is kept beside
// it, once, with one line that says where.
TEST_P(JsonUserFiles, AFileThatCannotBeReadAsItsKindIsKeptAsBakBeforeTheSave)
{
    std::string oversized = kind().sample;
    oversized.resize(size_t(json_user_file_max_size) + 1, ' ');
    // The wrong shape differs by kind: the list kinds get an object without their list, the other
    // two get an array where they look for an object.
    const std::string wrong_top = kind().list_kind ? "{\"x\":1}" : "[1,2]";
    for (const std::string &text : {kind().wrong_value, wrong_top, oversized}) {
        SCOPED_TRACE(text.substr(0, 60));
        const std::string path = dir.write("file.json", text);
        // All three rounds use the same path, so a copy left by the previous round would otherwise
        // be taken for this one's.
        std::filesystem::remove(path + ".bak");
        qd_test::LogLines log;
        // The result of the load is not checked because it differs: the oversized file gives -1,
        // while a single wrong value may be passed over and the rest loaded. The copy is due in
        // each case.
        auto file = kind().make();
        (void)file->load(path);
        ASSERT_EQ(file->save(path), 0);
        EXPECT_EQ(qd_test::read_file(path + ".bak"), text);
        EXPECT_NE(qd_test::read_file(path), text) << "the save wrote what the client holds";
        const std::string kept = "Kept the " + std::string(kind().class_name) + " file as read in [" + path + ".bak]";
        // By now the path holds the client's own data. If this save copied again, the player's
        // text in the .bak file would be overwritten and lost, hence the single log line and the
        // unchanged copy.
        ASSERT_EQ(file->save(path), 0);
        EXPECT_EQ(log.count(kept), 1u) << log.text();
        EXPECT_EQ(qd_test::read_file(path + ".bak"), text) << "the next save keeps the copy";
    }
}

TEST_P(JsonUserFiles, AFileReadAsItsKindKeepsNoCopy)
{
    const std::string path = dir.write("file.json", kind().sample);
    auto file = kind().make();
    ASSERT_GE(file->load(path), 0);
    ASSERT_EQ(file->save(path), 0);
    // A copy beside an ordinary file would tell the player of a loss that did not happen.
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

// The samples and some damaged forms are the starting corpus of each loader's fuzz target; every
// seed must load or fail without ending the program.
TEST_P(JsonUserFiles, SamplesSeedTheFuzzCorpus)
{
    // Indexed by the same parameter as kinds(), so the two orders must agree, or a seed would land
    // in the corpus of another loader.
    static const char *const targets[] = {"json_client_state", "json_character_options", "json_recipes",
                                          "json_counters", "json_quickspells", "json_channel_colours"};
    const std::string &sample = kind().sample;
    const std::vector<std::string> seeds = {sample, sample.substr(0, sample.size() / 2), "", "null", "{}", "[[1]]"};
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = qd_test::write_fuzz_seed(targets[GetParam()], "seed" + std::to_string(i) + ".json", seeds[i]);
        auto instance = kind().make();
        // Seeds 0 and 2, the whole sample and the empty file, must load. The others may be refused
        // with -1, which depends on the kind, but no lower result is allowed.
        EXPECT_GE(instance->load(path), i == 0 || i == 2 ? 0 : -1) << path;
    }
}

// The range leaves out its upper end, so it gives the indexes 0 to 5. A seventh kind needs a
// larger range here as well as a fuzz target name above, or it would not be tested.
INSTANTIATE_TEST_SUITE_P(AllKinds, JsonUserFiles, ::testing::Range<size_t>(0, 6), kind_name);

// ---------------------------------------------------------------- client state

TEST(ClientStateFile, WritesOnlyWhatWasSetSortedAndWidened)
{
    qd_test::TempDir dir;
    // The loaded document is not merged into the saved one: the section "old" is in the file but
    // never set, so the expected text below does not have it.
    const std::string path = dir.write("client_state.json", "{\"camera\":{\"zoom\":2.0},\"old\":{\"k\":1}}");
    Client_State cs;
    ASSERT_EQ(cs.load(path.c_str()), 0);
    cs.set_int("login", "x", 1);
    cs.set_float("camera", "zoom", 0.1f);
    cs.set_int("MW_windows_state", "last_width", 800);
    // All 32 bits set would read as -1 through the signed setter; the unsigned one has to write
    // 4294967295.
    cs.set_unsigned_int("counters_window", "floating_flags", 0xFFFFFFFFu);
    cs.set_int("bags_window", "rows", -2);
    cs.set_bool("login", "x", false);   // replaces the earlier value
    cs.set_int("quest_window", "pos_x", 5);
    cs.delete_var("quest_window", "pos_x");   // leaves the section, now empty
    // Deleting from a section that was never set must not create it: "nothing" does not appear in
    // the saved text.
    cs.delete_var("nothing", "pos_x");
    // A getter sees the file, never what was set during the run.
    EXPECT_EQ(cs.get_float("camera", "zoom", -1.0f), 2.0f);
    ASSERT_EQ(cs.save(path.c_str()), 0);
    // Sections are sorted by byte value, so the capital M of "MW_windows_state" comes before every
    // lower-case name.
    EXPECT_EQ(qd_test::read_file(path),
              "{\"MW_windows_state\":{\"last_width\":800},\"bags_window\":{\"rows\":-2},"
              "\"camera\":{\"zoom\":0.10000000149011612},\"counters_window\":{\"floating_flags\":4294967295},"
              "\"login\":{\"x\":false},\"quest_window\":{}}\n");
}

TEST(ClientStateFile, GettersConvertWhatTheyCanAndDefaultTheRest)
{
    qd_test::TempDir dir;
    const std::string path = dir.write(
        "client_state.json",
        "{\"camera\":{\"zoom\":5,\"x\":-2.75,\"y\":1e300,\"z\":true},\"login\":{\"rules_accepted\":true,"
        "\"have_language\":1},\"bad\":3,\"q\":{\"big\":4294967298,\"neg\":-1,\"s\":\"7\",\"n\":null,"
        "\"arr\":[1],\"huge\":1e40,\"u\":18446744073709551615}}");
    Client_State cs;
    ASSERT_EQ(cs.load(path.c_str()), 0);
    struct float_case { const char *section, *key; float expected; };
    for (const auto &c : {float_case{"camera", "zoom", 5.0f}, float_case{"camera", "x", -2.75f},
                          float_case{"camera", "y", -9.0f} /* too large for a float */,
                          float_case{"camera", "z", 1.0f}, float_case{"bad", "zoom", -9.0f},
                          float_case{"q", "s", -9.0f}, float_case{"q", "missing", -9.0f}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cs.get_float(c.section, c.key, -9.0f), c.expected);
    }
    struct int_case { const char *key; int expected; };
    // Whole numbers outside the range of int keep their low 32 bits: 4294967298 is 2^32 + 2 and
    // gives 2, and 2^64 - 1 gives -1. A float such as 1e40 has no such reading and gives the
    // default, as do text, null and a list.
    for (const auto &c : {int_case{"big", 2}, int_case{"neg", -1}, int_case{"s", 42}, int_case{"n", 42},
                          int_case{"arr", 42}, int_case{"huge", 42}, int_case{"u", -1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cs.get_int("q", c.key, 42), c.expected);
    }
    EXPECT_EQ(cs.get_int("camera", "x", 0), -2);   // cut toward zero
    // A stored -1 wraps round in the unsigned getter instead of giving the default, so flags saved
    // through the signed setter come back bit for bit.
    EXPECT_EQ(cs.get_unsigned_int("q", "neg", 0), 0xFFFFFFFFu);
    EXPECT_TRUE(cs.get_bool("login", "rules_accepted", false));
    EXPECT_FALSE(cs.get_bool("login", "have_language", false));   // a number is not a truth value
    // The conversion works in one direction only: true reads as the number 1, but the number 1
    // above does not read as true.
    EXPECT_EQ(cs.get_int("login", "rules_accepted", 0), 1);
    EXPECT_EQ(cs.get_int("bad", "anything", 7), 7);                 // a section that is not an object
    EXPECT_EQ(cs.get_int(nullptr, "x", 3), 3);
}

TEST(ClientStateFile, GettersWithoutAFileGiveTheDefaults)
{
    Client_State cs;
    EXPECT_EQ(cs.get_int("camera", "zoom", 4), 4);
    EXPECT_EQ(cs.load("/nonexistent/client_state.json"), -1);
    // A missing file is a failed load but not a load error. The difference matters at the next
    // save, which a load error would block.
    EXPECT_FALSE(cs.had_load_error());
    EXPECT_EQ(cs.get_float("camera", "zoom", 1.5f), 1.5f);
}

// ---------------------------------------------------------------- per-character options

TEST(CharacterOptionsFile, LookupsFollowTheFirstEntryOfAName)
{
    qd_test::TempDir dir;
    // Beside the usable entries stand two of the same name, one whose name is a number, a bare 3,
    // one without a name and one without a value. The lookups must step over the malformed ones,
    // and the save must still keep them.
    const std::string path =
        dir.write("character_options_x.json",
                  "{\"ini_options\":[{\"name\":\"a\",\"value\":true},{\"name\":\"a\",\"value\":5},"
                  "{\"name\":\"f\",\"value\":2.9},{\"name\":\"g\",\"value\":0.4},{\"name\":\"s\",\"value\":\"x\"},"
                  "{\"name\":7,\"value\":1},3,{\"value\":1},{\"name\":\"nv\"},{\"name\":\"big\",\"value\":1e300}]}");
    Character_Options co;
    co.set_file_name(path.c_str());
    ASSERT_EQ(co.load(), 0);
    EXPECT_TRUE(co.exists("a"));
    EXPECT_FALSE(co.exists("A"));   // names compare exactly
    // The first "a" holds true, which reads as 1; the 5 of the second entry is never seen.
    EXPECT_EQ(co.get("a", 0), 1);
    EXPECT_EQ(co.get("a", 0.0f), 1.0f);
    EXPECT_EQ(co.get("f", 0), 2);
    // 0.4 is cut to 0, which is a real result and not the default 9. The default is for values
    // that cannot be converted: the text, the missing value and 1e300, which fits neither int nor
    // float.
    EXPECT_EQ(co.get("g", 9), 0);
    EXPECT_EQ(co.get("s", 9), 9);
    EXPECT_EQ(co.get("nv", 9), 9);
    EXPECT_EQ(co.get("big", 9), 9);
    EXPECT_EQ(co.get("big", 9.0f), 9.0f);
    // exists() looks for the name alone, so an entry without a value counts although get() gives
    // the default for it.
    EXPECT_TRUE(co.exists("nv"));
    EXPECT_EQ(json_character_options_get_bool("f", 0), 0);   // the program's instance has no file

    co.set("a", 7);
    EXPECT_EQ(co.get("a", 0), 7);
    co.remove("a");   // both entries go
    EXPECT_FALSE(co.exists("a"));
    ASSERT_EQ(co.save(), 0);
    const std::string written = qd_test::read_file(path);
    EXPECT_EQ(written.find("\"a\""), std::string::npos);
    // Entries this class cannot use are written back unchanged and in their old order.
    EXPECT_NE(written.find("{\"name\":7,\"value\":1},3,{\"value\":1}"), std::string::npos);
}

TEST(CharacterOptionsFile, WritesOnlyWhenSomethingChanged)
{
    qd_test::TempDir dir;
    // The text has no newline at its end, while every written file has one. The comparison after
    // the first save would therefore notice even a rewrite of the same content.
    const std::string original = "{\"ini_options\":[{\"name\":\"fps\",\"value\":30}],\"other\":{\"k\":[1]}}";
    const std::string path = dir.write("co.json", original);
    Character_Options co;
    co.set_file_name(path.c_str());
    ASSERT_EQ(co.load(), 0);
    co.remove("not_stored");
    // Removing a name that is not there must not mark a change, or the file would be rewritten for
    // nothing.
    EXPECT_FALSE(co.is_changed());
    ASSERT_EQ(co.save(), 0);
    EXPECT_EQ(qd_test::read_file(path), original);   // untouched, not even rewritten

    co.set("fps", 30);   // the same value still counts as a change
    EXPECT_TRUE(co.is_changed());
    co.set("gamma", 0.1f);
    co.set("show_fps", false);
    ASSERT_EQ(co.save(), 0);
    EXPECT_FALSE(co.is_changed());
    // Changed options keep their place in the list and new ones are added at its end. The
    // unrelated key "other" is carried through.
    EXPECT_EQ(qd_test::read_file(path),
              "{\"ini_options\":[{\"name\":\"fps\",\"value\":30},{\"name\":\"gamma\",\"value\":0.10000000149011612},"
              "{\"name\":\"show_fps\",\"value\":false}],\"other\":{\"k\":[1]}}\n");

    // A second load, even of another file, changes nothing.
    const std::string other = dir.write("other.json", "{\"ini_options\":[{\"name\":\"x\",\"value\":1}]}");
    // The first successful load settles the content of the instance. The later call reports 0
    // without reading, so options changed during the run are not replaced by older values from a
    // file.
    co.set_file_name(other.c_str());
    EXPECT_EQ(co.load(), 0);
    EXPECT_FALSE(co.exists("x"));
    EXPECT_TRUE(co.exists("fps"));
}

TEST(CharacterOptionsFile, ListOfAnotherTypeIsReplacedAtTheFirstSet)
{
    qd_test::TempDir dir;
    // In each case the document parses but has no usable list: a number stands in its place, or
    // the top level is no object at all. Loading succeeds, and the first set() builds a new
    // document of which the old text is no part.
    for (const char *text : {"{\"ini_options\":7}", "[1,2]", "42"}) {
        SCOPED_TRACE(text);
        const std::string path = dir.write("co.json", text);
        Character_Options co;
        co.set_file_name(path.c_str());
        ASSERT_EQ(co.load(), 0);
        EXPECT_FALSE(co.exists("fps"));
        EXPECT_FALSE(co.have_options_list());
        co.set("fps", 25);
        ASSERT_EQ(co.save(), 0);
        EXPECT_EQ(qd_test::read_file(path), "{\"ini_options\":[{\"name\":\"fps\",\"value\":25}]}\n");
    }
}

TEST(CharacterOptionsFile, ChangesAfterAParseFailureStayInMemory)
{
    qd_test::TempDir dir;
    const std::string path = dir.write("co.json", "{\"ini_options\":[");
    Notices notices;
    Character_Options co;
    co.set_file_name(path.c_str());
    EXPECT_EQ(co.load(), -1);
    co.set("fps", 3);
    EXPECT_EQ(co.get("fps", 0), 3);
    EXPECT_EQ(co.save(), json_save_refused);
    // Nothing was written, so the mark has to stay; clearing it would make the change look saved.
    EXPECT_TRUE(co.is_changed());
    EXPECT_EQ(qd_test::read_file(path), "{\"ini_options\":[");
    // One from the failed load and one from the refused save; set() and get() print nothing.
    EXPECT_EQ(notices.lines.size(), 2u);
}

// ---------------------------------------------------------------- recipes

namespace {

struct recipe_store {
    std::vector<recipe_entry> entries;
    // Each slot gets 321, 654 and 9 so that a test can tell a slot left alone from one that was
    // cleared: after a load, 321 with quantity 0 means that only the quantity was reset.
    recipe_item pipeline[6];
    explicit recipe_store(size_t size) : entries(size)
    {
        for (auto &entry : entries)
            std::memset(&entry, 0, sizeof(entry));
        for (auto &slot : pipeline)
            slot = {321, 654, 9};
    }
    // Loaded names belong to the store and are released with free(), so a test that sets one
    // itself has to use strdup().
    ~recipe_store()
    {
        for (auto &entry : entries)
            std::free(entry.name);
    }
};

// Gives -2 when the file cannot be opened, to keep that apart from the -1 of load(); otherwise the
// result is the index of the current recipe.
int open_and_load(Recipes &file, const std::string &path, recipe_store &store)
{
    if (file.open(path.c_str()) < 0)
        return -2;
    return file.load(store.entries.data(), int(store.entries.size()), store.pipeline);
}

} // namespace

TEST(RecipesFile, ReadsEachRecipeAndItemByTheRules)
{
    qd_test::TempDir dir;
    const std::string path = dir.write(
        "recipes_x.json",
        "{\"recipes\":["
        "{\"items\":[{\"id\":5,\"image_id\":6,\"quantity\":7},null,{\"image_id\":1,\"quantity\":2.0},"
        "{\"id\":-1,\"image_id\":1.5,\"quantity\":1},{\"id\":2.5,\"quantity\":3},{\"id\":70000,\"quantity\":4},"
        "{\"id\":1,\"quantity\":99}],\"name\":\"first\",\"current\":true},"
        "null,"
        "{\"name\":\"untouched\",\"current\":true},"
        "{\"items\":[],\"name\":\"\",\"current\":\"yes\"},"
        "{\"items\":5,\"name\":\"also untouched\"},"
        "{\"items\":[{\"quantity\":1}],\"current\":true},"
        "{\"items\":[{\"quantity\":1}],\"name\":\"beyond the store\"}],"
        "\"current_items\":[{\"id\":1,\"image_id\":2,\"quantity\":3},null,7]}");
    Notices notices;
    Recipes file;
    // One entry fewer than the file has recipes, so the seventh must be dropped rather than
    // written past the end.
    recipe_store store(6);
    // Entry 2 is filled beforehand because its recipe has no "items": the values must still be
    // there after the load.
    store.entries[2].items[0] = {11, 22, 33};
    ASSERT_EQ(file.open(path.c_str()), 7);   // the full count, so the caller can grow its store
    ASSERT_EQ(file.load(store.entries.data(), 6, store.pipeline), 5);   // the last recipe marked current wins

    const recipe_entry &first = store.entries[0];
    EXPECT_STREQ(first.name, "first");
    struct slot_case { uint16_t id; int32_t image_id, quantity; };
    // Each slot shows one rule. Null gives an empty slot. A missing id, -1, 2.5 and 70000, which
    // is more than 16 bits hold, all give 65535. The quantity 2.0 and the image id 1.5 are not
    // integers and give 0. The seventh item, with quantity 99, has no slot and is dropped.
    const slot_case expected[6] = {{5, 6, 7}, {0, 0, 0}, {65535, 1, 0}, {65535, 0, 1}, {65535, 0, 3}, {65535, 0, 4}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(first.items[k].id, expected[k].id);
        EXPECT_EQ(first.items[k].image_id, expected[k].image_id);
        EXPECT_EQ(first.items[k].quantity, expected[k].quantity);
    }
    EXPECT_EQ(store.entries[2].name, nullptr);   // no "items": the entry stays as it was
    EXPECT_EQ(store.entries[2].items[0].quantity, 33);
    EXPECT_EQ(store.entries[3].name, nullptr);   // an empty name sets nothing
    EXPECT_EQ(store.entries[4].name, nullptr);
    // The pipeline: quantities cleared, the null slot keeps its id, the number is passed over.
    EXPECT_EQ(store.pipeline[0].id, 1);
    EXPECT_EQ(store.pipeline[0].quantity, 3);
    EXPECT_EQ(store.pipeline[1].id, 321);
    EXPECT_EQ(store.pipeline[1].quantity, 0);
    EXPECT_EQ(store.pipeline[2].image_id, 654);
    EXPECT_EQ(store.pipeline[2].quantity, 0);
    // A fractional image id, two bad ids, the huge id, the recipes without usable items and the
    // pipeline's number were refused; one notice tells of them.
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0], "Problem with Recipes: ignored 8 invalid values.");
    // The document is used up: a second load needs a new open.
    EXPECT_EQ(file.load(store.entries.data(), 6, store.pipeline), -1);
}

TEST(RecipesFile, SaveDropsEmptySlotsSoGapsCloseWhenReadBack)
{
    qd_test::TempDir dir;
    const std::string path = dir.file("recipes_x.json");
    recipe_store store(3);
    // Slots 0, 2 and 3 are empty and slot 5 has a negative quantity, so only slots 1 and 4 are
    // written. Read back, they land in slots 0 and 1. The unset id is left out of the text and
    // comes back as unset.
    store.entries[0].items[1] = {unset_item_uid, 40, 2};
    store.entries[0].items[4] = {17, 41, 1};
    store.entries[0].items[5] = {18, 42, -3};
    store.entries[0].name = strdup("Gap\x8b\xe9");   // a colour code and a Latin-1 letter
    // The store starts with quantity 9 in every pipeline slot, so all but slot 3 have to be
    // cleared to leave a single written item.
    store.pipeline[0].quantity = 0;
    store.pipeline[3] = {5, 6, 7};
    for (int k : {1, 2, 4, 5})
        store.pipeline[k].quantity = 0;
    Recipes writer;
    ASSERT_EQ(writer.save(path.c_str(), store.entries.data(), 3, 2, store.pipeline), 0);
    EXPECT_EQ(qd_test::read_file(path),
              "{\"current_items\":[{\"id\":5,\"image_id\":6,\"quantity\":7}],\"recipes\":["
              "{\"items\":[{\"image_id\":40,\"quantity\":2},{\"id\":17,\"image_id\":41,\"quantity\":1}],"
              "\"name\":\"Gap\xc2\x8b\xc3\xa9\"},{\"items\":[],\"name\":\"\"},"
              "{\"current\":true,\"items\":[],\"name\":\"\"}]}\n");

    // The valid indexes are 0 to 2. -1, the first index past the end and a far larger one must all
    // save without marking any recipe.
    for (int current : {-1, 3, 99}) {
        ASSERT_EQ(writer.save(path.c_str(), store.entries.data(), 3, current, store.pipeline), 0);
        EXPECT_EQ(qd_test::read_file(path).find("current\":true"), std::string::npos);
    }

    Recipes reader;
    recipe_store back(3);
    // The last save in the loop wrote no current mark, so this 0 is what load() gives when no
    // recipe is marked.
    ASSERT_EQ(open_and_load(reader, path, back), 0);
    EXPECT_STREQ(back.entries[0].name, "Gap\x8b\xe9");
    EXPECT_EQ(back.entries[0].items[0].image_id, 40);
    EXPECT_EQ(back.entries[0].items[0].id, unset_item_uid);
    EXPECT_EQ(back.entries[0].items[1].id, 17);
    EXPECT_EQ(back.entries[0].items[2].quantity, 0);
    // The pipeline slot with quantity 0 keeps what it held; the written one lands first.
    EXPECT_EQ(back.pipeline[0].id, 5);
    EXPECT_EQ(back.pipeline[1].id, 321);
    EXPECT_EQ(back.pipeline[1].quantity, 0);
}

TEST(RecipesFile, LoadNeedsAStoreAndAnOpenedFile)
{
    qd_test::TempDir dir;
    Recipes file;
    recipe_store store(1);
    EXPECT_EQ(file.load(store.entries.data(), 1, store.pipeline), -1);
    EXPECT_EQ(store.pipeline[0].quantity, 9);   // nothing changed
    const std::string path = dir.write("r.json", "{\"recipes\":[]}");
    ASSERT_EQ(file.open(path.c_str()), 0);
    // A call without a store fails but does not use up the opened document: the next call succeeds
    // without another open().
    EXPECT_EQ(file.load(nullptr, 1, store.pipeline), -1);
    EXPECT_EQ(file.load(store.entries.data(), 1, store.pipeline), 0);   // current_items missing
    EXPECT_EQ(store.pipeline[0].quantity, 0);
    EXPECT_EQ(store.pipeline[0].id, 321);
    EXPECT_EQ(file.open(dir.write("n.json", "{\"current_items\":[]}").c_str()), -1);
}

// ---------------------------------------------------------------- counters

namespace {

// The same ownership as in counters_instance: load() fills counts and arrays, and the destructor
// frees them. A test that puts its own memory here must take it out again first.
struct counter_tables {
    static constexpr int n = 3;
    const char *names[n] = {"Kills", "Deaths", "Harvests"};
    int counts[n] = {};
    Counter *arrays[n] = {};
    ~counter_tables()
    {
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < counts[i]; ++k)
                std::free(arrays[i][k].name);
            std::free(arrays[i]);
        }
    }
};

} // namespace

TEST(CountersFile, CategoriesAreMatchedByPositionAndName)
{
    qd_test::TempDir dir;
    const std::string path = dir.write(
        "counters_x.json",
        "{\"categories\":[{\"name\":\"Kills\",\"entries\":[{\"name\":\"Rat\",\"n_total\":3,\"extra\":1},"
        "{\"n_total\":5},{\"name\":\"\",\"n_total\":5},{\"name\":7},4,{\"name\":\"Rat\",\"n_total\":-5},"
        "{\"name\":\"Bat\",\"n_total\":3.5,\"extra\":4294967296},{\"name\":\"Rat\"}]},"
        "{\"name\":\"Harvests\",\"entries\":[{\"name\":\"Moss\",\"n_total\":1}]},"
        "{\"name\":\"Harvests\",\"entries\":{\"name\":\"x\"}},{\"name\":\"Extra\",\"entries\":[]}]}");
    Notices notices;
    Counters file;
    counter_tables t;
    // The file has four categories and the table three; the result is the smaller number, and
    // "Extra" is not looked at.
    ASSERT_EQ(file.load(path.c_str(), t.names, t.counts, t.n, t.arrays), 3);
    ASSERT_EQ(t.counts[0], 4);
    struct entry_case { const char *name; uint32_t total, extra; };
    // Of the eight entries, four have a usable name and are kept in order; the repeated "Rat" is
    // not merged. A bad number costs only itself: -5, 3.5 and 4294967296, one more than 32 bits
    // hold, become 0 while the entry stays.
    const entry_case expected[] = {{"Rat", 3, 1}, {"Rat", 0, 0}, {"Bat", 0, 0}, {"Rat", 0, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(t.arrays[0][k].name, expected[k].name);
        EXPECT_EQ(t.arrays[0][k].n_total, expected[k].total);
        EXPECT_EQ(t.arrays[0][k].extra, expected[k].extra);
        EXPECT_EQ(t.arrays[0][k].n_session, 0u);
    }
    EXPECT_EQ(t.counts[1], 0);   // "Harvests" written at the place of "Deaths"
    EXPECT_EQ(t.counts[2], 0);   // its "entries" is not a list
    ASSERT_EQ(notices.lines.size(), 1u);
    // The nine are four entries without a usable name, three bad numbers, the category in the
    // wrong place and the one whose "entries" is no list.
    EXPECT_EQ(notices.lines[0], "Problem with Counters: ignored 9 invalid values.");
}

TEST(CountersFile, FewerCategoriesGiveTheSmallerCount)
{
    qd_test::TempDir dir;
    Counters file;
    counter_tables t;
    EXPECT_EQ(file.load(dir.write("c.json", "{\"categories\":[{\"name\":\"Kills\",\"entries\":[]}]}").c_str(),
                        t.names, t.counts, t.n, t.arrays), 1);
    EXPECT_EQ(file.load(dir.write("n.json", "null").c_str(), t.names, t.counts, t.n, t.arrays), -1);
}

TEST(CountersFile, SaveAndLoadKeepOrderNamesAndValues)
{
    qd_test::TempDir dir;
    const std::string path = dir.file("counters_x.json");
    // The second value is the session count, which is not stored: 9 and 1 are missing from the
    // text below. An extra of 0 is left out too, so only the middle entry has that key.
    Counter kills[3] = {{strdup("Rat"), 9, 10, 0}, {strdup("\x85Orc\xff"), 1, 4294967295u, 7}, {strdup("Rat"), 0, 1, 0}};
    counter_tables t;
    t.counts[0] = 3;
    t.arrays[0] = kills;
    t.counts[1] = -4;   // nothing is written for a count below 0
    Counters writer;
    ASSERT_EQ(writer.save(path.c_str(), t.names, t.counts, t.n, t.arrays), 0);
    EXPECT_EQ(qd_test::read_file(path),
              "{\"categories\":[{\"entries\":[{\"n_total\":10,\"name\":\"Rat\"},"
              "{\"extra\":7,\"n_total\":4294967295,\"name\":\"\xc2\x85Orc\xc3\xbf\"},{\"n_total\":1,\"name\":\"Rat\"}],"
              "\"name\":\"Kills\"},{\"entries\":[],\"name\":\"Deaths\"},{\"entries\":[],\"name\":\"Harvests\"}]}\n");
    // The table only borrowed the local array. If it were still there at the end of the test, the
    // destructor of counter_tables would call free() on stack memory. The names came from strdup()
    // and are freed by hand just below.
    t.arrays[0] = nullptr;
    t.counts[0] = 0;
    t.counts[1] = 0;
    for (auto &c : kills)
        std::free(c.name);

    Counters reader;
    counter_tables back;
    ASSERT_EQ(reader.load(path.c_str(), back.names, back.counts, back.n, back.arrays), 3);
    ASSERT_EQ(back.counts[0], 3);
    EXPECT_STREQ(back.arrays[0][1].name, "\x85Orc\xff");
    EXPECT_EQ(back.arrays[0][1].n_total, 4294967295u);
    EXPECT_EQ(back.arrays[0][1].extra, 7u);
    EXPECT_EQ(back.arrays[0][2].n_total, 1u);
}

// ---------------------------------------------------------------- quick spells

TEST(QuickspellsFile, StoresIntegersAndMarksEverythingElse)
{
    qd_test::TempDir dir;
    struct load_case {
        const char *text;
        int result;
        std::vector<int32_t> ids;
        size_t notices;
    };
    // A value that cannot be used becomes -1 and keeps its position, so the spells after it do not
    // move to other slots. 7.0 is not an integer, 65536 is one past the largest id, and
    // -2147483649 is one below the 32-bit range; -5 passes unchanged. However many values are
    // marked, one notice is printed, and a document without the list gives none.
    const load_case cases[] = {
        {"{\"quickspells\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
        {"{\"quickspells\":[]}", 0, {}, 0},
        {"{\"quickspells\":[7.0,\"3\",null,{},-5,65535,65536,-2147483649,9]}", 9,
         {-1, -1, -1, -1, -5, 65535, -1, -1, 9}, 1},
        {"{\"quickspells\":{}}", -1, {}, 0},
        {"null", -1, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Notices notices;
        Quickspells file;
        int32_t ids[12];
        // 77 fills the array so that a write past the end of the list shows up.
        std::fill(std::begin(ids), std::end(ids), 77);
        ASSERT_EQ(file.load(dir.write("spells_x.json", c.text).c_str(), ids, 12), c.result);
        for (size_t i = 0; i < c.ids.size() && i < 12; ++i)
            EXPECT_EQ(ids[i], c.ids[i]) << i;
        // With 12 results there is no element after the last, so the check has to be skipped.
        if (c.result >= 0 && c.result < 12) {
            EXPECT_EQ(ids[c.result], 77);   // nothing beyond the list
        }
        EXPECT_EQ(notices.lines.size(), c.notices);
    }
}

TEST(QuickspellsFile, SavesTheGivenIdsInOrder)
{
    qd_test::TempDir dir;
    Quickspells file;
    const uint16_t ids[] = {3, 65535, 0};
    ASSERT_EQ(file.save(dir.file("s.json").c_str(), ids, 3), 0);
    EXPECT_EQ(qd_test::read_file(dir.file("s.json")), "{\"quickspells\":[3,65535,0]}\n");
    // An empty list replaces the longer one completely; nothing of the earlier ids may remain.
    ASSERT_EQ(file.save(dir.file("s.json").c_str(), ids, 0), 0);
    EXPECT_EQ(qd_test::read_file(dir.file("s.json")), "{\"quickspells\":[]}\n");
}

// ---------------------------------------------------------------- channel colours

TEST(ChannelColoursFile, PairsLandAtTheirOwnPositionsOrAreRefused)
{
    qd_test::TempDir dir;
    // The pairs at positions 0 and 9 are good and the eight between them are not. Colour 27 is
    // accepted and 28 refused, which fixes the upper limit; 4294967296 is one more than a 32-bit
    // channel holds.
    std::string text = "{\"channel_colours\":[{\"channel\":10,\"colour\":2},{\"channel\":11,\"colour\":-1},"
                       "{\"colour\":3},{\"channel\":-4,\"colour\":3},{\"channel\":3.0,\"colour\":3},"
                       "{\"channel\":12,\"colour\":28},{\"channel\":4294967296,\"colour\":1},7,null,"
                       "{\"channel\":13,\"colour\":27}";
    // With the ten above this makes 70 pairs, six more than the table can take.
    for (int i = 0; i < 60; ++i)
        text += ",{\"channel\":" + std::to_string(100 + i) + ",\"colour\":1}";
    text += "]}";
    Notices notices;
    Channel_Colours file;
    channelcolor table[64];
    for (auto &entry : table)
        entry = {0, -1};
    // The result counts the positions gone through, refused pairs included, and not the colours
    // that were stored.
    ASSERT_EQ(file.load(dir.write("cc.json", text).c_str(), table, 64), 64);
    EXPECT_EQ(table[0].nr, 10u);
    EXPECT_EQ(table[0].color, 2);
    // A refused pair leaves its own position at the preset value, and later pairs do not move up
    // to fill it.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].nr, 0u);
        EXPECT_EQ(table[i].color, -1);
    }
    EXPECT_EQ(table[9].nr, 13u);
    EXPECT_EQ(table[9].color, 27);
    // Channel 100 is at position 10, so position 63 holds 100 + 53.
    EXPECT_EQ(table[63].nr, 153u);   // the 64th pair; the rest of the file is not read
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0], "Problem with Channel Colours: ignored 7 invalid values.");
}

TEST(ChannelColoursFile, SaveRepacksTheColouredEntries)
{
    qd_test::TempDir dir;
    const std::string path = dir.file("cc.json");
    channelcolor table[64];
    for (auto &entry : table)
        entry = {0, -1};
    Channel_Colours file;
    ASSERT_EQ(file.save(path.c_str(), table, 64), 0);
    EXPECT_EQ(qd_test::read_file(path), "{\"channel_colours\":[]}\n");
    table[10] = {7, 5};
    // A colour below zero means no colour, so this entry is not written although its channel is
    // set.
    table[20] = {8, -3};
    ASSERT_EQ(file.save(path.c_str(), table, 64), 0);
    EXPECT_EQ(qd_test::read_file(path), "{\"channel_colours\":[{\"channel\":7,\"colour\":5}]}\n");
    channelcolor back[64];
    for (auto &entry : back)
        entry = {0, -1};
    ASSERT_EQ(file.load(path.c_str(), back, 64), 1);
    // Saving drops the unused entries, so the pair from position 10 comes back at position 0. Code
    // that uses the table must look for the channel number and not rely on the index.
    EXPECT_EQ(back[0].nr, 7u);
    EXPECT_EQ(back[0].color, 5);
    EXPECT_EQ(back[10].color, -1);
}

// ---------------------------------------------------------------- 8-bit texts

TEST(JsonTexts, EveryByteSurvivesTheWayThroughUtf8)
{
    std::string all;
    // Starts at 1, so the text holds every byte value except zero.
    for (int c = 1; c < 256; ++c)
        all += char(c);
    const std::string utf8 = JSON_IO::to_utf8(all);
    // By default dump() throws on text that is not valid UTF-8, so this line checks the converted
    // text as a whole.
    EXPECT_NO_THROW((void)nlohmann::json(utf8).dump());
    EXPECT_EQ(JSON_IO::from_utf8(utf8), all);
    // Characters above U+00FF (a hand-edited file) keep their bytes.
    EXPECT_EQ(JSON_IO::from_utf8("\xe2\x82\xac" "a\xc3"), "\xe2\x82\xac" "a\xc3");
    // A caller's stray bytes never make a save throw.
    qd_test::TempDir dir;
    Client_State state;
    state.set_int("\xff", "width", 1);
    EXPECT_EQ(state.save(dir.file("stray.json").c_str()), 0);
}
