// The recipe store's fixed-layout files: the 288-byte records of "recipes_<user>.dat" with the pipeline
// last, the option raised to the file's count, the unknown-id rule, the names file, the round trip, a file
// of the wrong size left untouched, and naming a recipe after the item its mix produced.
#include "items/manufacture.h"

#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "session/login.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <vector>

#include <unistd.h>
#include <string>

namespace {

// Packs up to six items into one 288-byte record, 48 bytes apart (6 * 48 = 288). Bytes no field
// covers stay zero, so an empty vector gives an all-zero record. A seventh item would start past
// the end of the string.
std::string record(const std::vector<recipe_item> &items)
{
    std::string r(288, '\0');
    for (size_t i = 0; i < items.size(); ++i) {
        // Writes the lowest `width` bytes of a value, least significant first, whatever the byte
        // order of the machine. An image id of 300 in the second item puts 44 at byte 52 and 1 at
        // byte 53.
        auto put = [&](size_t at, uint32_t v, int width) {
            for (int b = 0; b < width; ++b)
                r[i * 48 + at + size_t(b)] = char(v >> (8 * b));
        };
        put(0, items[i].id, 2);
        put(4, uint32_t(items[i].image_id), 4);
        put(12, uint32_t(items[i].quantity), 4);
    }
    return r;
}

// Every record differs, so a test can tell which one landed where: records(3, 40) holds images 40,
// 41, 42 with quantities 1, 2, 3. The last one is what the loader takes as the pipeline, which
// leaves n - 1 recipes.
std::string records(int n, int first_image)
{
    std::string all;
    for (int i = 0; i < n; ++i)
        all += record({{unset_item_uid, first_image + i, i + 1}});
    return all;
}

class Recipes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration folder is shared by test processes running at once: a user of its own each.
        user_ = "Tester" + std::to_string(getpid() % 100000);
        // The user comes first because the file names under test contain it; remove_files() below
        // relies on user_ as well.
        set_username(user_.c_str());
        get_use_json_user_files();   // the run's first choice is made before the test chooses
        saved_json_ = use_json_user_files;
        use_json_user_files = 0;
        cleanup_manufacture();
        wanted_num_recipe_entries = 10;
        for (recipe_item &item : last_mix)
            item = {unset_item_uid, 0, 0};   // what a mix of an earlier test left
        remove_files();
    }
    void TearDown() override
    {
        cleanup_manufacture();
        remove_files();
        use_json_user_files = saved_json_;
    }
    // The name in the file is in lower case although the user was set with a capital, so
    // "Tester42" gives "recipes_tester42.dat".
    std::string path(const char *ext) const
    {
        std::string lower = user_;
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return std::string(get_path_config()) + "recipes_" + lower + ext;
    }
    void remove_files()
    {
        std::filesystem::remove(path(".dat"));
        std::filesystem::remove(path(".names"));
    }
    void write(const char *ext, const std::string &bytes) { qd_fixtures::write_bytes(path(ext), bytes); }
    int saved_json_ = 0;
    std::string user_;
};

// Each row writes a file of some records and loads it over a wanted count; `count` is the
// resulting number of rows and `read` how many of them came from the file. With 21 records, 20 are
// recipes, so a wanted 10 becomes 20. With 601 the 600 recipes are too many: the count stays 10
// and the first ten are read, yet the pipeline still comes from record 601, image 700.
TEST_F(Recipes, TheFileSetsTheCountAndThePipelineComesLast)
{
    struct row {
        const char *what;
        int wanted, records, count, read;
    } rows[] = {
        {"only the pipeline", 10, 1, 10, 0},
        {"more recipes than wanted raise the option", 10, 21, 20, 20},
        {"fewer leave the rest empty", 20, 11, 20, 10},
        {"a count past the largest keeps the option", 10, 601, 10, 10},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        cleanup_manufacture();
        wanted_num_recipe_entries = r.wanted;
        write(".dat", records(r.records, 100));
        qd_test::LogLines log;
        load_recipes();
        // An assertion that ends the test here, as the loop below indexes the store up to this
        // count.
        ASSERT_EQ(num_recipe_entries, r.count);
        for (int i = 0; i < r.count; ++i)
            EXPECT_EQ(recipes_store[i].items[0].quantity, i < r.read ? i + 1 : 0) << i;
        EXPECT_EQ(manu_recipe[0].image_id, 100 + r.records - 1) << "the pipeline is the last record";
        EXPECT_FALSE(log.contains("Invalid format") || log.contains("fail during read") || log.contains("Can't open"))
            << log.text();
    }
}

// All four items sit in one recipe, and the zero record behind it serves as the pipeline. Only the
// second item changes: it has a quantity, its id is 0 and its image is not 25.
TEST_F(Recipes, AnIdOfZeroIsUnknownButForImage25)
{
    write(".dat", record({{0, 25, 2}, {0, 26, 2}, {0, 27, 0}, {7, 28, 1}}) + record({}));
    load_recipes();
    EXPECT_EQ(recipes_store[0].items[0].id, 0);
    EXPECT_EQ(recipes_store[0].items[1].id, unset_item_uid);
    EXPECT_EQ(recipes_store[0].items[2].id, 0) << "an empty slot keeps what it holds";
    EXPECT_EQ(recipes_store[0].items[3].id, 7);
}

// Three records make two recipes and a pipeline, while the names file has three lines, so the
// third name belongs to a row without items. Trailing blanks and the carriage return are cut on
// loading.
TEST_F(Recipes, TheFilesRoundTripWithTheirNames)
{
    write(".dat", records(3, 40));
    write(".names", "Iron Bar  \r\n   \nSilver Ring\n");
    load_recipes();
    EXPECT_STREQ(recipes_store[0].name, "Iron Bar");
    EXPECT_EQ(recipes_store[1].name, nullptr) << "a line of blanks names nothing";
    EXPECT_STREQ(recipes_store[2].name, "Silver Ring") << "names go by line, to rows the file left empty too";
    const std::string before = qd_test::read_file(path(".dat"));
    save_recipes();
    const std::string after = qd_test::read_file(path(".dat"));
    // Saving writes all ten rows, not just the two that were read, so the pipeline moves from
    // record 2 to record 10 and the file grows from 864 to 3168 bytes.
    ASSERT_EQ(after.size(), size_t(11 * 288)) << "ten recipes and the pipeline";
    EXPECT_EQ(after.substr(0, 2 * 288), before.substr(0, 2 * 288));
    EXPECT_EQ(after.substr(10 * 288), before.substr(2 * 288)) << "the pipeline last";
    // One line per row, empty ones included: a name is tied to its recipe only by its line number.
    // Three lines and seven empty ones make ten.
    EXPECT_EQ(qd_test::read_file(path(".names")), "Iron Bar\n\nSilver Ring\n\n\n\n\n\n\n\n");
}

TEST_F(Recipes, AFileThatCouldNotBeReadIsNotSavedOver)
{
    // 300 bytes is no multiple of 288, which is what makes the load refuse the file.
    const std::string broken(300, '\x11');
    write(".dat", broken);
    qd_test::LogLines log;
    load_recipes();
    EXPECT_TRUE(log.contains("Invalid format (size mismatch)"));
    EXPECT_EQ(num_recipe_entries, 10);
    save_recipes();
    EXPECT_EQ(qd_test::read_file(path(".dat")), broken);
    EXPECT_TRUE(log.contains("Not saving the recipes over"));
    EXPECT_FALSE(std::filesystem::exists(path(".names")));
}

// Recipes 0, 1 and 2 all hold the mixed items, the last in another order, so the name has to pass
// over the named one and stop at the first free one. The mix fills slots 0 and 3 while the recipe
// uses 0 and 1, so positions need not agree.
TEST_F(Recipes, AMixsResultNamesTheFirstUnnamedRecipeWithItsItems)
{
    write(".dat", record({{unset_item_uid, 5, 2}, {unset_item_uid, 6, 1}}) + record({{unset_item_uid, 5, 2}, {unset_item_uid, 6, 1}}) +
                      record({{unset_item_uid, 6, 1}, {9, 5, 2}}) + record({}));
    write(".names", "Old Name\n");
    load_recipes();
    last_mix[0] = {9, 5, 2};
    last_mix[3] = {unset_item_uid, 6, 1};
    check_for_recipe_name("Iron Bar");
    EXPECT_STREQ(recipes_store[0].name, "Old Name") << "a named recipe keeps its name";
    EXPECT_STREQ(recipes_store[1].name, "Iron Bar") << "an unknown id matches any";
    EXPECT_EQ(recipes_store[2].name, nullptr) << "one result names one recipe";
    for (const recipe_item &item : last_mix)
        EXPECT_EQ(item.quantity, 0);
    // Recipe 2 is still unnamed, so a name appearing there would mean the first call had not used
    // up the mix.
    check_for_recipe_name("Silver Bar");
    EXPECT_EQ(recipes_store[2].name, nullptr) << "without a mix nothing is named";
}

// No file exists, so the rows start empty. Shrinking from 15 to 12 hides rows 12 to 14 and pulls
// the selection from 14 back to the last visible row, 11. A request for 500 is refused and leaves
// the count as it was.
TEST_F(Recipes, TheCountGrowsAndShrinksWithTheOption)
{
    load_recipes();
    change_num_recipe_entries(&wanted_num_recipe_entries, 15);
    EXPECT_EQ(num_recipe_entries, 15);
    recipes_store[14].items[0].quantity = 3;
    cur_recipe = 14;
    change_num_recipe_entries(&wanted_num_recipe_entries, 12);
    EXPECT_EQ(num_recipe_entries, 12);
    EXPECT_EQ(cur_recipe, 11);
    change_num_recipe_entries(&wanted_num_recipe_entries, 15);
    EXPECT_EQ(recipes_store[14].items[0].quantity, 3) << "hidden rows are kept";
    change_num_recipe_entries(&wanted_num_recipe_entries, 500);
    EXPECT_EQ(num_recipe_entries, 15);
}

} // namespace
