// The fixed-layout client-state file qd.cfg: its bytes, the older sizes, and how its words reach the
// subsystems and come back from them.
#include "app/qdcfg.h"

#include "books/rules.h"
#include "character/stats.h"
#include "commands/user_menus.h"
#include "core/qdpathwrapper.h"
#include "game/hud.h"
#include "game/opening.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "options/character_options.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/test_support.h"
#include "ui/qdwindows.h"
#include "items/bag_window.h"
#include "world/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void reset_quantities()
{
    const int defaults[6] = {1, 5, 10, 20, 50, 100};
    for (int i = 0; i < 6; ++i) {
        quantities.quantity[i].val = defaults[i];
        std::snprintf(quantities.quantity[i].str, sizeof(quantities.quantity[i].str), "%d", defaults[i]);
        quantities.quantity[i].len = int(std::strlen(quantities.quantity[i].str));
    }
    quantities.selected = 0;
}

// A file in which every word holds a value the subsystems keep as they are given it.
bin_cfg sample_cfg()
{
    bin_cfg cfg;
    auto &w = cfg.words;
    for (int i = 1; i < QD_CFG_WORDS; ++i)
        w[i] = uint32_t(100 + i);   // positions and other plain words
    w[0] = 7;
    w[3] = 300 | uint32_t(uint16_t(-3)) << 16;   // bags x, grid columns -3
    w[4] = 400 | 6u << 16;
    w[21] = 2 | 1u << 8;                          // horizontal, draggable
    w[22] = 0x07000005;
    w[23] = 1;
    const uint32_t presets[6] = {2, 7, 0, 30, 999999999, 60};
    for (int i = 0; i < 6; ++i)
        w[24 + i] = presets[i];
    w[34] = 4;
    w[35] = 0x15;
    w[36] = 3;
    w[37] = 40 | 50u << 16;
    w[42] = uint32_t(-12);
    w[43] = 0x321;
    w[44] = std::bit_cast<uint32_t>(-45.5f);
    w[45] = std::bit_cast<uint32_t>(1.25f);
    w[46] = std::bit_cast<uint32_t>(90.0f);
    w[47] = std::bit_cast<uint32_t>(4.0f);
    w[52] = 1;
    w[53] = 0x5A5A5A5 & ((1u << 27) - 1);
    w[54] = 1 | 4 | 3u << 6;
    w[57] = 0;   // not read back: the collected value is the variable's
    const uint32_t stats[5] = {13, 1, 2, 0, 9};
    for (int i = 0; i < 5; ++i)
        w[60 + i] = stats[i];
    w[65] = 0xFFFF;
    w[66] = 5;
    w[69] = 11 | 22u << 16;
    w[70] = 3;
    return cfg;
}

class BinCfg : public ::testing::Test {
protected:
    // Each test starts with qd.cfg as the file in use, whatever the tests before it chose, and with no
    // window open, as when the file is read at start-up: an open window's place is the one written back.
    void SetUp() override
    {
        json_files_before_ = use_json_user_files;
        use_json_user_files = 0;
        reset_quantities();
        quickbar_relocatable = 1;
        quickspells_relocatable = 1;
        start_mini_spells = 0;
        zoom_level = new_zoom_level = 0.0f;
        std::copy(std::begin(managed_windows), std::end(managed_windows), std::begin(rows_before));
        for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i) {
            set_pos_MW(i, -1, -1);
            set_id_MW(i, -1);
        }
    }
    // The readers clear the rows' default-place flags; the next test starts from the table as it was.
    void TearDown() override
    {
        std::copy(std::begin(rows_before), std::end(rows_before), std::begin(managed_windows));
        use_json_user_files = json_files_before_;
    }

private:
    managed_window rows_before[MAX_MANAGED_WINDOWS] = {};
    int json_files_before_ = 0;
};

} // namespace

TEST_F(BinCfg, WordsAreLittleEndianAtTheirOffsets)
{
    const bin_cfg cfg = sample_cfg();
    const auto bytes = bin_cfg_bytes(cfg);
    ASSERT_EQ(bytes.size(), 292u);
    struct offset_case { size_t offset; uint32_t value; };
    for (const auto &c : {offset_case{0, 7}, offset_case{92, 1}, offset_case{136, 4}, offset_case{176, cfg.words[44]},
                          offset_case{212, cfg.words[53]}, offset_case{284, 171}, offset_case{288, 172}}) {
        SCOPED_TRACE(c.offset);
        const uint32_t read = uint32_t(bytes[c.offset]) | uint32_t(bytes[c.offset + 1]) << 8 |
                              uint32_t(bytes[c.offset + 2]) << 16 | uint32_t(bytes[c.offset + 3]) << 24;
        EXPECT_EQ(read, c.value);
    }
    bin_cfg back;
    ASSERT_EQ(parse_bin_cfg(bytes.data(), bytes.size(), back), 0);
    EXPECT_EQ(back.words, cfg.words);
}

TEST_F(BinCfg, EveryWordReachesItsSubsystemAndComesBack)
{
    const bin_cfg cfg = sample_cfg();
    apply_bin_cfg(cfg);
    EXPECT_EQ(get_pos_x_MW(1), 101);        // invent
    EXPECT_EQ(get_pos_y_MW(23), 172);       // chat
    EXPECT_EQ(ground_items_visible_grid_cols, -3);
    EXPECT_EQ(ground_items_visible_grid_rows, 6);
    EXPECT_EQ(quickbar_dir, 2);
    EXPECT_EQ(quickbar_draggable, 1);
    EXPECT_EQ(minimap_tiles_distance, -12.0f);
    EXPECT_EQ(rx, -45.5f);
    EXPECT_EQ(ry, 1.25f);
    EXPECT_EQ(new_zoom_level, 4.0f);
    EXPECT_STREQ(quantities.quantity[1].str, "7");
    EXPECT_STREQ(quantities.quantity[2].str, "10");   // a word of 0 keeps the built-in preset
    EXPECT_STREQ(quantities.quantity[4].str, "999999999");
    EXPECT_EQ(quantities.quantity[4].len, 9);
    EXPECT_EQ(quantities.selected, 4);
    EXPECT_EQ(view_health_bar, 1);
    EXPECT_EQ(view_ether_bar, 0);
    EXPECT_EQ(view_ether, 1);

    bin_cfg expected = cfg;
    expected.words[26] = 10;   // the untouched preset is written with its built-in value
    EXPECT_EQ(collect_bin_cfg().words, expected.words);
}

TEST_F(BinCfg, OlderSizesRestoreWhatTheyHold)
{
    struct size_case {
        size_t size;
        int result;
        bool chat, quickspells, anything;
    };
    const size_case cases[] = {
        {292, 0, true, true, true},   {284, 0, false, true, true},   {276, 0, false, false, true},
        {0, -1, false, false, false}, {4, -1, false, false, false},  {100, -1, false, false, false},
        {280, -1, false, false, false}, {288, -1, false, false, false}, {291, -1, false, false, false},
    };
    const auto bytes = bin_cfg_bytes(sample_cfg());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
            set_pos_MW(i, -1, -1);
        set_quickspell_options(0, 0);
        bin_cfg cfg;
        const int result = parse_bin_cfg(bytes.data(), c.size, cfg);
        ASSERT_EQ(result, c.result);
        if (result == 0)
            apply_bin_cfg(cfg);
        EXPECT_EQ(get_pos_x_MW(1), c.anything ? 101 : -1);
        EXPECT_EQ(get_pos_x_MW(23), c.chat ? 171 : -1);
        unsigned options = 0, position = 0;
        get_quickspell_options(&options, &position);
        EXPECT_EQ(position, c.quickspells ? (11u | 22u << 16) : 0u);
    }
}

// Files of the three sizes and a few broken ones start the corpus of the reader's fuzz target.
TEST_F(BinCfg, SizesSeedTheFuzzCorpus)
{
    const auto bytes = bin_cfg_bytes(sample_cfg());
    for (size_t size : {size_t(292), size_t(284), size_t(276), size_t(100), size_t(0)})
        qd_test::write_fuzz_seed("qd_cfg", "size" + std::to_string(size),
                                 std::string(reinterpret_cast<const char *>(bytes.data()), size));
}

TEST_F(BinCfg, AnotherVersionIsRefused)
{
    for (uint32_t version : {0u, 6u, 8u, 0x07000000u}) {
        SCOPED_TRACE(version);
        bin_cfg cfg = sample_cfg();
        cfg.words[0] = version;
        const auto bytes = bin_cfg_bytes(cfg);
        bin_cfg parsed;
        EXPECT_EQ(parse_bin_cfg(bytes.data(), bytes.size(), parsed), -2);
    }
}

TEST_F(BinCfg, UntrustedWordsAreBoundedBeforeUse)
{
    bin_cfg cfg = sample_cfg();
    cfg.words[34] = 7;                            // selected preset beyond 0 to 5
    cfg.words[24] = 1000000000;                   // ten digits do not fit the text
    cfg.words[25] = uint32_t(-5);
    cfg.words[26] = 0x7FFFFFFF;
    cfg.words[44] = std::bit_cast<uint32_t>(NAN);
    cfg.words[47] = std::bit_cast<uint32_t>(INFINITY);
    cfg.words[21] = 5 | 3u << 8;                  // neither horizontal nor draggable
    rx = 12.0f;
    zoom_level = 3.0f;
    apply_bin_cfg(cfg);
    EXPECT_EQ(quantities.selected, 0);
    EXPECT_STREQ(quantities.quantity[0].str, "1");
    EXPECT_EQ(quantities.quantity[0].val, 1);
    EXPECT_EQ(quantities.quantity[1].val, 5);
    EXPECT_EQ(quantities.quantity[2].val, 10);
    EXPECT_EQ(rx, 12.0f);
    EXPECT_EQ(zoom_level, 3.0f);
    EXPECT_EQ(quickbar_dir, 1);
    EXPECT_EQ(quickbar_draggable, 0);

    quantities.selected = 6;   // the selection of an item list's quantity is written as 0
    EXPECT_EQ(collect_bin_cfg().words[34], 0u);
}

TEST_F(BinCfg, BagsPositionKeepsSixteenBitsAndTheGridItsSign)
{
    set_pos_MW(2, 70000, 65535);
    ground_items_visible_grid_cols = -2;
    ground_items_visible_grid_rows = 9;
    const bin_cfg written = collect_bin_cfg();
    ground_items_visible_grid_cols = ground_items_visible_grid_rows = 0;
    apply_bin_cfg(written);
    EXPECT_EQ(get_pos_x_MW(2), 70000 - 65536);
    EXPECT_EQ(get_pos_y_MW(2), 65535);   // read back unsigned
    EXPECT_EQ(ground_items_visible_grid_cols, -2);
    EXPECT_EQ(ground_items_visible_grid_rows, 9);
}

TEST_F(BinCfg, QuickbarWordsNeedARelocatableQuickbar)
{
    quickbar_relocatable = 0;
    quickbar_dir = 1;
    set_pos_MW(16, 5, 6);
    apply_bin_cfg(sample_cfg());
    EXPECT_EQ(quickbar_dir, 1);
    EXPECT_EQ(get_pos_x_MW(16), 5);
    // They are written all the same.
    EXPECT_EQ(collect_bin_cfg().words[19], 5u);
}

TEST_F(BinCfg, StartMiniSpellsIsWrittenButNotReadBack)
{
    start_mini_spells = 1;
    EXPECT_EQ(collect_bin_cfg().words[57], 1u);
    bin_cfg cfg = sample_cfg();
    cfg.words[57] = 0;
    apply_bin_cfg(cfg);
    EXPECT_EQ(start_mini_spells, 1);
}

TEST_F(BinCfg, SaveWritesTheWholeFileAndReadRestoresIt)
{
    const std::string base = qd_test::temp_base_folder();
    if (base.empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    const std::string path = std::string(get_path_config()) + "qd.cfg";
    apply_bin_cfg(sample_cfg());
    save_bin_cfg();
    const std::string written = qd_test::read_file(path);
    ASSERT_EQ(written.size(), 292u);
    const auto expected = bin_cfg_bytes(collect_bin_cfg());
    EXPECT_EQ(written, std::string(expected.begin(), expected.end()));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        set_pos_MW(i, -1, -1);
    read_bin_cfg();
    EXPECT_EQ(get_pos_x_MW(23), 171);

    // A file of another size changes nothing.
    {
        FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(written.data(), 1, 200, file);
        std::fclose(file);
    }
    set_pos_MW(23, -1, -1);
    read_bin_cfg();
    EXPECT_EQ(get_pos_x_MW(23), -1);
    std::filesystem::remove(path);
}

// ---------------------------------------------------------------- the choice at start-up

namespace {

void write_text(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Runs the start-up stage with the working folder (the data folder) set to `data`.
void read_state_from(const std::string &data)
{
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(data);
    read_client_state();
    std::filesystem::current_path(before);
}

} // namespace

// The whole order at start-up, ending with a damaged file.
TEST_F(BinCfg, StartUpPrefersTheJsonFileAndFallsBackToQdCfg)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    qd_test::TempDir data;
    const std::string config = get_path_config();
    const std::string json_path = config + "client_state.json";
    const std::string cfg_path = config + "qd.cfg";
    std::filesystem::remove(json_path);
    std::filesystem::remove(cfg_path);
    use_json_user_files = 1;

    // A first start: the data folder's copy is the starting state.
    write_text(data.file("client_state.json"),
               "{\"camera\":{\"zoom\":7},\"quantities\":{\"2\":25,\"3\":-1,\"4\":2147483647,\"selected\":9}}");
    read_state_from(data.path());
    EXPECT_EQ(zoom_level, 7.0f);
    EXPECT_EQ(new_zoom_level, 7.0f);
    EXPECT_EQ(quantities.quantity[2].val, 25);
    EXPECT_STREQ(quantities.quantity[2].str, "25");
    EXPECT_EQ(quantities.quantity[2].len, 2);
    EXPECT_EQ(quantities.quantity[3].val, 20);   // -1 keeps the built-in quantity
    EXPECT_EQ(quantities.quantity[4].val, 50);   // too long for its text
    EXPECT_EQ(quantities.selected, 0);

    // Only qd.cfg in the configuration folder: the JSON read fails and qd.cfg is used.
    bin_cfg cfg = sample_cfg();
    const auto bytes = bin_cfg_bytes(cfg);
    write_text(cfg_path, std::string(bytes.begin(), bytes.end()));
    read_state_from(data.path());
    EXPECT_EQ(zoom_level, 4.0f);
    EXPECT_EQ(get_pos_x_MW(23), 171);

    // The next save writes the JSON file, which the start after it reads.
    zoom_level = 0.5f;
    save_bin_cfg();
    const std::string saved = qd_test::read_file(json_path);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\"camera\":{\"x\":-45.5,\"y\":1.25,\"z\":90.0,\"zoom\":0.5}"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"quantities\":{\"0\":2,\"1\":7,\"2\":25,"), std::string::npos) << saved;
    EXPECT_EQ(saved.back(), '\n');
    zoom_level = 1.0f;
    read_state_from(data.path());
    EXPECT_EQ(zoom_level, 0.5f);

    // A damaged JSON file: qd.cfg is used for the run and the damaged file is never overwritten. The refusal
    // lasts for the process, so a child process of its own plays that run, and the tests after this one
    // can still save.
    write_text(json_path, "{\"camera\":{\"zoom\":");
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        read_state_from(data.path());
        const bool fell_back = zoom_level == 4.0f;
        save_bin_cfg();
        const bool kept = qd_test::read_file(json_path) == "{\"camera\":{\"zoom\":";
        _exit(fell_back ? (kept ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the damaged file's run did not take qd.cfg's zoom";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the save overwrote the damaged file";
    EXPECT_EQ(qd_test::read_file(json_path), "{\"camera\":{\"zoom\":");
    std::filesystem::remove(json_path);
    std::filesystem::remove(cfg_path);
}

namespace {

// Every word of a qd.cfg that holds nothing but zeros and the version: what a reset to nothing looks like.
bin_cfg zero_cfg()
{
    bin_cfg cfg;
    cfg.words[0] = 7;
    return cfg;
}

} // namespace

// A profile moving from qd.cfg to client_state.json keeps every section: the first start reads qd.cfg, its
// exit writes the JSON file, and the start after that restores every word from the JSON file alone.
TEST_F(BinCfg, MovingToJsonKeepsEverySection)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    qd_test::TempDir data;
    const std::string config = get_path_config();
    std::filesystem::remove(config + "client_state.json");
    const bin_cfg cfg = sample_cfg();
    const auto bytes = bin_cfg_bytes(cfg);
    write_text(config + "qd.cfg", std::string(bytes.begin(), bytes.end()));
    use_json_user_files = 1;

    read_state_from(data.path());
    const bin_cfg first_start = collect_bin_cfg();
    save_bin_cfg();
    ASSERT_TRUE(std::filesystem::exists(config + "client_state.json"));

    // The next process starts with nothing of it in memory.
    apply_bin_cfg(zero_cfg());
    read_state_from(data.path());
    const bin_cfg second_start = collect_bin_cfg();
    for (int word = 0; word < QD_CFG_WORDS; ++word) {
        SCOPED_TRACE("word " + std::to_string(word));
        EXPECT_EQ(second_start.words[word], first_start.words[word]);
    }
    use_json_user_files = 0;
    std::filesystem::remove(config + "client_state.json");
    std::filesystem::remove(config + "qd.cfg");
}

// What only the JSON file holds (the proportional factors, the screen size, the invasion tool) outlives a
// start and an exit unchanged; a window at its default place has no position keys; a missing zoom keeps the
// camera's own; a quantity the reader would refuse is not written.
TEST_F(BinCfg, JsonOnlySectionsOutliveAStartAndAnExit)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    qd_test::TempDir data;
    const std::string config = get_path_config();
    const std::string json_path = config + "client_state.json";
    std::filesystem::remove(config + "qd.cfg");
    write_text(json_path, "{\"MW_windows_state\":{\"last_height\":900,\"last_width\":1600},"
                          "\"camera\":{\"x\":-60.0,\"z\":45.0},"
                          "\"invasion_window\":{\"char_width\":90,\"delay_seconds\":4,\"map_confirmation\":0,"
                          "\"num_lines\":12.0,\"safe_mode\":1,\"scale\":1.5},"
                          "\"map_window\":{\"pos_ratio_x\":0.5,\"pos_ratio_y\":2.0,\"pos_x\":40,\"pos_y\":50}}");
    use_json_user_files = 1;
    // The screen the positions were saved on, and the inventory at its default place as at a first start.
    const int saved_width = window_width, saved_height = window_height;
    window_width = 1600;
    window_height = 900;
    managed_windows[MW_INVENT].use_def_pos = 1;
    zoom_level = new_zoom_level = 3.0f;
    read_state_from(data.path());
    EXPECT_EQ(zoom_level, 3.0f) << "no zoom in the file: the camera keeps its own";
    EXPECT_EQ(new_zoom_level, 3.0f);
    EXPECT_EQ(get_pos_x_MW(21), 40);
    EXPECT_EQ(get_pos_x_MW(1), -1) << "the inventory stays at its default place";

    quantities.quantity[1].val = 0;
    save_bin_cfg();
    const std::string saved = qd_test::read_file(json_path);
    EXPECT_NE(saved.find("\"MW_windows_state\":{\"last_height\":900,\"last_width\":1600}"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"invasion_window\":{\"char_width\":90,\"delay_seconds\":4,\"map_confirmation\":0,"
                         "\"num_lines\":12.0,\"safe_mode\":1,\"scale\":1.5}"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"map_window\":{\"pos_ratio_x\":0.5,\"pos_ratio_y\":2.0,\"pos_x\":40,\"pos_y\":50}"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"invent_window\":{\"allow_equip_swap\""), std::string::npos)
        << "no position keys for a window at its default place: " << saved;
    EXPECT_NE(saved.find("\"quantities\":{\"0\":1,\"2\":10,"), std::string::npos) << saved;
    EXPECT_EQ(collect_bin_cfg().words[25], 0u) << "qd.cfg keeps the built-in preset for it too";
    use_json_user_files = 0;
    window_width = saved_width;
    window_height = saved_height;
    std::filesystem::remove(json_path);
}

// Only the configuration folder receives qd.cfg: when it cannot be written, nothing lands in the data folder.
TEST_F(BinCfg, UnwritableConfigurationFolderWritesNothingElsewhere)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    qd_test::TempDir data;
    const std::string config = get_path_config();
    const std::string cfg_path = config + "qd.cfg";
    write_text(cfg_path, "old");
    // A folder where the new file would be made stops the write, whoever runs the test.
    std::filesystem::create_directories(cfg_path + ".tmp");
    use_json_user_files = 0;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(data.path());
    save_bin_cfg();
    std::filesystem::current_path(before);
    EXPECT_EQ(qd_test::read_file(cfg_path), "old");
    EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "the data folder was written";
    std::filesystem::remove(cfg_path + ".tmp");
    std::filesystem::remove(cfg_path);
}
