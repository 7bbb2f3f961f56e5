// Tests of the option table, values by name, the qd.ini rewrite, the change handlers and the start-up
// checks.
#include "app/qdconfig_handlers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "chat/text.h"
#include "core/command_line.h"
#include "core/logging.h"
#include "game/hud.h"
#include "render/fsaa.h"
#include "render/shadows.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/test_support.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A capability set the handlers can be run against without a GL context.
struct fake_capabilities final : option_capabilities {
    // The defaults describe a start before anything was asked of the driver: known_ is false, and
    // a handler then takes a value without checking it. A test that wants checks sets known_
    // first.
    bool known_ = false;
    bool window_ = false;
    uint32_t extensions_ = 0;
    int major_ = 1, minor_ = 1;
    int units_ = 4;
    int bits_ = 32;
    int renderbuffer_ = 4096;
    int width_ = 1000, height_ = 700;
    int glsl_ = 120;
    int water_ = 2;

    bool known() const override { return known_; }
    bool window_exists() const override { return window_; }
    // Each extension's enum value is its bit number in extensions_, so give() and the tables that
    // write 1u << OPT_EXT_... directly mean the same thing.
    bool has(option_gl_ext ext) const override { return (extensions_ >> ext) & 1u; }
    bool gl_version(int major, int minor) const override
    {
        // The major number decides first and the minor only on a tie, so 2.0 satisfies a request
        // for 1.5 although its minor is smaller, while 1.4 does not.
        return major_ > major || (major_ == major && minor_ >= minor);
    }
    int texture_units() const override { return units_; }
    int colour_bits() const override { return bits_; }
    int max_renderbuffer_size() const override { return renderbuffer_; }
    int drawable_width() const override { return width_; }
    int drawable_height() const override { return height_; }
    int glsl_version() const override { return glsl_; }
    int max_water_shader_quality() const override { return water_; }

    // Only adds bits. A loop over cases has to assign a fresh fake_capabilities first, or
    // extensions given to an earlier row would still be there.
    void give(option_gl_ext ext) { extensions_ |= 1u << ext; }
};

// Returns the option's own variable, not a copy. Writing through it skips the change handler and
// leaves the saved flag alone, which lets a test set up a state directly. The record keeps an
// untyped pointer, so the caller must pick the accessor that fits: this one serves int, bool and
// multi-select options.
int &int_var(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    EXPECT_NE(o, nullptr) << name;
    return *static_cast<int *>(o->var);
}

float &float_var(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    EXPECT_NE(o, nullptr) << name;
    return *static_cast<float *>(o->var);
}

// Points into the live buffer, so the text seen through it changes with the option. Copy it into a
// std::string to keep an old value, as SetUp does.
const char *text_var(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    EXPECT_NE(o, nullptr) << name;
    return static_cast<const char *>(o->var);
}

// Throws rather than recording a failure, because it returns a reference and has nothing to refer
// to when the name is unknown. GoogleTest then reports the exception as this test's failure. For a
// name that is registered twice it gives the first record.
option_var &rec(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o)
        throw std::runtime_error(std::string("no option ") + name);
    return *o;
}

// Leaves the text behind as qd.ini in the test's folder, so a later write_qd_ini_to on
// dir.file("qd.ini") rewrites exactly the file that was read.
int read_ini_text(const qd_test::TempDir &dir, const std::string &text)
{
    std::string path = dir.write("qd.ini", text);
    return read_qd_ini_from(fopen(path.c_str(), "rb"));
}

// The option table and the variables behind it are global, so each test starts by rebuilding the
// table and ends by emptying it. State that registration does not reset has to be put back by
// TearDown or by the test that changed it.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records left by earlier code have to go before init_vars registers the table, or the
        // counts and the first-match lookups would see them as well. The three globals below are
        // set before registration too, so it runs with deferral on and the low-end preset off.
        free_vars();
        do_defer = 1;
        options_set = 0;
        poor_man = 0;
        init_vars();
        set_option_capabilities(&caps);
        // These texts are copied because text_var points at the buffers the test is about to
        // change.
        saved_afk = text_var("afk_message");
        saved_password = text_var("password");
        saved_mark = text_var("npc_mark_template");
        saved_dir = text_var("data_dir");
    }
    void TearDown() override
    {
        // Settles values still waiting for a choice list while their records exist, and before the
        // texts below are put back.
        check_deferred_options();
        // The quotes mark where the text ends, so a message with blanks in it comes back
        // unchanged.
        check_var(("afk_message \"" + saved_afk + "\"").c_str(), IN_GAME_VAR);
        check_var(("password \"" + saved_password + "\"").c_str(), IN_GAME_VAR);
        check_var(("npc_mark_template \"" + saved_mark + "\"").c_str(), IN_GAME_VAR);
        // Copied straight into the buffer instead of going through check_var, so no handler can
        // alter the path. It fits, since it was read from this same buffer.
        option_var &dir = rec("data_dir");
        strcpy(static_cast<char *>(dir.var), saved_dir.c_str());
        // The installed pointer refers to the fixture's own caps member, so it is withdrawn before
        // the fixture is destroyed.
        set_option_capabilities(nullptr);
        free_vars();
    }

    fake_capabilities caps;
    qd_test::TempDir dir;
    std::string saved_afk, saved_password, saved_mark, saved_dir;
};

// ---- registration ----

TEST_F(Options, RegistrationCountsPerTabAndTypeMatchTheTable)
{
    // Reading qd.ini registers one more option, even when the file is empty, which takes the table
    // from 248 to 249. The counts below are taken after that, so both maps add up to 249. A new
    // option needs the totals, its tab and its type changed together.
    EXPECT_EQ(our_vars.count, 248);
    ASSERT_EQ(read_ini_text(dir, ""), 1);
    EXPECT_EQ(our_vars.count, 249);
    ASSERT_FALSE(our_vars.list.empty());
    EXPECT_EQ(our_vars.list.back()->name, std::string("autoset_def_server_index"));

    std::map<int, int> per_tab, per_type;
    for (const auto &o : our_vars.list) {
        ++per_tab[o->tab_id];
        ++per_type[o->type];
    }
    // Whole maps are compared, so a tab or type that is missing fails just as an unexpected one
    // does.
    const std::map<int, int> tabs = {{0, 19}, {1, 55}, {2, 24}, {3, 52}, {4, 17},
                                     {5, 13}, {6, 16}, {7, 25}, {8, 18}, {9, 10}};
    EXPECT_EQ(per_tab, tabs);
    const std::map<int, int> types = {{OPT_BOOL, 136},   {OPT_FLOAT, 58},    {OPT_INT, 20},
                                      {OPT_MULTI, 13},   {OPT_MULTI_H, 2},   {OPT_STRING, 9},
                                      {OPT_PASSWORD, 1}, {OPT_INT_F, 1},     {OPT_BOOL_INI, 2},
                                      {OPT_STRING_INI, 7}};
    EXPECT_EQ(per_type, types);

    // Each tab is one contiguous run, in tab order; the option registered after qd.ini comes last.
    for (size_t i = 1; i + 1 < our_vars.list.size(); ++i)
        EXPECT_LE(our_vars.list[i - 1]->tab_id, our_vars.list[i]->tab_id) << our_vars.list[i]->name;
}

TEST_F(Options, ChoiceListsAtRegistration)
{
    option_var &video = rec("video_mode");
    ASSERT_EQ(video.count(), 35u);
    EXPECT_STREQ(video.items[0].label, "Userdefined");
    EXPECT_EQ(int_var("video_mode"), 4);
    EXPECT_STREQ(video.items[4].label, "800x600x32");

    // The number of anti-aliasing choices depends on the modes reported, so it is computed rather
    // than fixed. The loop starts at 1 because mode 0 is the extra 1 in the expected count.
    int supported = 0;
    for (int i = 1; i < get_fsaa_mode_count(); ++i)
        supported += get_fsaa_mode(i);
    EXPECT_EQ(rec("anti_aliasing").count(), static_cast<uint32_t>(1 + supported));

    // Font lists start empty and are filled later by add_multi_option_with_id. Until then index 0
    // is stored although there is no entry 0, so code that uses the index has to check count()
    // first.
    for (const char *font : {"ui_font", "name_font", "chat_font", "book_font", "note_font", "rules_font",
                             "encyclopedia_font"}) {
        EXPECT_EQ(rec(font).count(), 0u) << font;
        EXPECT_EQ(int_var(font), 0) << font;
    }
    EXPECT_EQ(rec("shadow_map_size").count(), 10u);
    EXPECT_EQ(rec("language").validator, validate_language);
    EXPECT_EQ(rec("ttf_directory").validator, validate_ttf_directory);
    EXPECT_STREQ(text_var("ttf_directory"), "/usr/share/fonts/truetype/");
    // The length includes the terminating zero: a data_dir of 90 holds 89 characters, which
    // NumericHandlers checks.
    EXPECT_EQ(rec("data_dir").len, 90);
    EXPECT_EQ(rec("username").len, 16);
    EXPECT_EQ(rec("password").len, 16);
}

TEST_F(Options, LookupsByName)
{
    // A key ends at "=" or a blank, so a whole "name=value" word can be looked up. The name must
    // match in full: one letter less or one more finds nothing. Short names answer only to the
    // short command-line kind, and ini names do not answer to it.
    struct {
        const char *key;
        int kind;
        const char *found; // ini name, or nullptr
    } cases[] = {
        {"show_fps", INI_FILE_VAR, "show_fps"},
        {"show_fps=1", INI_FILE_VAR, "show_fps"},
        {"show_fps 0", IN_GAME_VAR, "show_fps"},
        {"show_fp", INI_FILE_VAR, nullptr},
        {"show_fpsx", INI_FILE_VAR, nullptr},
        {"fps", COMMAND_LINE_SHORT_VAR, "show_fps"},
        {"fps", INI_FILE_VAR, nullptr},
        {"show_fps", COMMAND_LINE_SHORT_VAR, nullptr},
        {"", INI_FILE_VAR, nullptr},
    };
    for (const auto &c : cases) {
        option_var *o = find_option_record(c.key, c.kind);
        if (c.found) {
            ASSERT_NE(o, nullptr) << c.key;
            EXPECT_STREQ(o->name, c.found) << c.key;
        } else {
            EXPECT_EQ(o, nullptr) << c.key;
        }
    }
    // Registered twice: the first record answers.
    int first = find_option("shadows_on", INI_FILE_VAR);
    ASSERT_GE(first, 0);
    EXPECT_EQ(our_vars.list[first]->tab_id, 7);
    int second = -1;
    // Starts behind the first match to find the second record. Both records point at one variable,
    // so the two tabs show the same value, but each record has its own flags and a lookup by name
    // reaches only the first one.
    for (size_t i = first + 1; i < our_vars.list.size(); ++i)
        if (strcmp(our_vars.list[i]->name, "shadows_on") == 0)
            second = static_cast<int>(i);
    ASSERT_GT(second, first);
    EXPECT_EQ(our_vars.list[second]->var, our_vars.list[first]->var);
    EXPECT_EQ(our_vars.list[second]->tab_id, 9);
}

TEST_F(Options, LongDisplayTextsAreCut)
{
    // Static because the table keeps the variable's address until TearDown calls free_vars, which
    // is after the locals of this body are gone.
    static int value = 0;
    const std::string name(80, 'n'), desc(400, 'd');
    add_var(OPT_BOOL, "test_long_texts", "tlt", &value, change_var, 1.0f, name.c_str(), desc.c_str(), 0);
    option_var &o = rec("test_long_texts");
    EXPECT_EQ(strlen(o.display_name()), 50u);
    EXPECT_EQ(strlen(o.description()), 250u);
    // Registration itself stores the default: value was 0 and becomes the 1.0f passed to add_var.
    EXPECT_EQ(value, 1);
}

// ---- values by name ----

TEST_F(Options, CheckVarAppliesValuesByType)
{
    // The rows build on each other, so their order matters. A row that is refused with -1 expects
    // the value left by the row before it: "show_fps" without a value keeps the 1 that "!" had
    // just toggled from 0, and the unknown name at the end leaves show_fps at the 0 set by
    // "show_fps -1".
    struct {
        const char *text;
        int source;
        int result;
        const char *option;
        int expected; // int or bool value after the call
    } cases[] = {
        {"show_fps= 0", INI_FILE_VAR, 1, "show_fps", 0},
        {"show_fps !", INI_FILE_VAR, 1, "show_fps", 1},
        {"show_fps", INI_FILE_VAR, -1, "show_fps", 1},
        {"show_fps   \r\n", INI_FILE_VAR, -1, "show_fps", 1},
        {"fps=0", COMMAND_LINE_SHORT_VAR, 1, "show_fps", 0},
        {"show_fps=5", COMMAND_LINE_LONG_VAR, 1, "show_fps", 1},
        {"show_fps -1", IN_GAME_VAR, 1, "show_fps", 0},
        {"num_quickbar_slots 1000", INI_FILE_VAR, 1, "num_quickbar_slots", 12},
        {"num_quickbar_slots -4", INI_FILE_VAR, 1, "num_quickbar_slots", 1},
        {"mouse_limit 99999999999999999999999", INI_FILE_VAR, 1, "mouse_limit", INT_MAX},
        {"time_warning_hour -1", INI_FILE_VAR, 1, "time_warning_hour", -1},
        {"shadow_map_size 5", INI_FILE_VAR, 1, "shadow_map_size", 5},
        {"log_chat -1", INI_FILE_VAR, -1, "log_chat", 2},
        {"log_chat 3", INI_FILE_VAR, 1, "log_chat", 3},
        {"log_chat x", INI_FILE_VAR, -1, "log_chat", 3},
        {"no_such_option 1", INI_FILE_VAR, -1, "show_fps", 0},
    };
    for (const auto &c : cases) {
        // Numbers outside an option's range are accepted and moved to the nearest limit, as with
        // 1000 quickbar slots becoming 12 and -4 becoming 1. Too many digits stop at INT_MAX
        // instead of wrapping. A choice list is stricter: -1 or a word is refused and the old
        // index stays.
        EXPECT_EQ(check_var(c.text, c.source), c.result) << c.text;
        EXPECT_EQ(int_var(c.option), c.expected) << c.text;
    }
}

TEST_F(Options, CheckVarTextsAndFloats)
{
    // A quoted text ends at its closing quote and the rest of the line is dropped. Without a
    // closing quote it runs to the line end, and without quotes the blanks on both sides are
    // trimmed.
    EXPECT_EQ(check_var("afk_message \"be right back\" ignored", INI_FILE_VAR), 1);
    EXPECT_STREQ(text_var("afk_message"), "be right back");
    EXPECT_EQ(check_var("afk_message \"no end quote\r\n", INI_FILE_VAR), 1);
    EXPECT_STREQ(text_var("afk_message"), "no end quote");
    EXPECT_EQ(check_var("afk_message=  plain text   \n", INI_FILE_VAR), 1);
    EXPECT_STREQ(text_var("afk_message"), "plain text");

    // A text longer than the variable is cut to its size.
    const std::string long_text = "npc_mark_template " + std::string(300, 'x');
    EXPECT_EQ(check_var(long_text.c_str(), IN_GAME_VAR), 1);
    // 300 characters go in and 25 stay, yet the call still returns 1: cutting a text does not
    // count as a refusal.
    EXPECT_EQ(strlen(text_var("npc_mark_template")), 25u);

    // Also a chain of rows. "nan" is refused and leaves 1.5, because it cannot be compared with
    // the limits. Values too large for a float end at the limits 3.0 and 0.1. A word counts as 0,
    // which the lower limit then raises to 0.1. Infinity becomes FLT_MAX.
    struct {
        const char *text;
        int result;
        float expected;
    } floats[] = {
        {"gamma 1.5", 1, 1.5f},  {"gamma nan", -1, 1.5f},  {"gamma 1e60", 1, 3.0f},
        {"gamma -1e60", 1, 0.1f}, {"gamma abc", 1, 0.1f},  {"max_ec_framerate inf", 1, FLT_MAX},
    };
    for (const auto &c : floats) {
        const char *name = strncmp(c.text, "gamma", 5) == 0 ? "gamma" : "max_ec_framerate";
        EXPECT_EQ(check_var(c.text, INI_FILE_VAR), c.result) << c.text;
        EXPECT_FLOAT_EQ(float_var(name), c.expected) << c.text;
    }
    // The initial value follows what qd.ini supplied, after limiting: 0.1 from the last gamma row
    // rather than the raw text. This is the value that lifting the low-end preset goes back to.
    EXPECT_FLOAT_EQ(rec("gamma").initial_val, 0.1f);
}

TEST_F(Options, SavedFlagsFollowTheSource)
{
    // options_loaded marks what was read or defaulted as saved, so from here a cleared flag shows
    // a change made afterwards.
    options_loaded();
    EXPECT_EQ(rec("show_fps").saved, 1);
    EXPECT_EQ(rec("video_info_sent").saved, 0) << "ini-only bools are always written";
    // A command-line value applies to this run only. The saved flag stays set, so the value does
    // not reach qd.ini, and explicitly_set records where it came from.
    check_var("fps 0", COMMAND_LINE_SHORT_VAR);
    EXPECT_EQ(rec("show_fps").saved, 1);
    EXPECT_EQ(rec("show_fps").explicitly_set, 1);
    check_var("show_fps 1", IN_GAME_VAR);
    EXPECT_EQ(rec("show_fps").saved, 0);
    check_var("show_fps 1", INI_FILE_VAR);
    EXPECT_EQ(rec("show_fps").saved, 1);
    // This option stays unsaved even when its value comes from qd.ini, unlike show_fps just above.
    check_var("def_ui_font 3(x.ttf)", INI_FILE_VAR);
    EXPECT_EQ(rec("def_ui_font").saved, 0);
    // TearDown does not restore this option, so the test itself replaces x.ttf with a font value
    // that later tests can work with.
    check_var("def_ui_font 20(Ubuntu-R.ttf)", IN_GAME_VAR);
}

TEST_F(Options, MultiSelectValuesAndDeferral)
{
    // Before the font list exists a font value is deferred, and applied by its value once it does.
    EXPECT_EQ(check_var("ui_font 2(DejaVuSans.ttf)", INI_FILE_VAR), 1);
    EXPECT_EQ(check_var("chat_font 1(Missing.ttf)", INI_FILE_VAR), 1);
    // The list has ten entries, 0 to 9, so index 10 names nothing. The result is still 1, because
    // the value is only put aside. When the deferred values are checked it still has no entry, and
    // the old index 3 stays.
    EXPECT_EQ(check_var("shadow_map_size 10", INI_FILE_VAR), 1);
    EXPECT_EQ(int_var("shadow_map_size"), 3);
    add_multi_option_with_id("ui_font", "Mono", "DejaVuSansMono.ttf", 0);
    add_multi_option_with_id("ui_font", "Sans", "DejaVuSans.ttf", 0);
    add_multi_option_with_id("chat_font", "Mono", "DejaVuSansMono.ttf", 0);
    check_deferred_options();
    // The ini text said index 2, but its file name sits at index 1 of the list built here, and the
    // name decides. This keeps a stored font right when the set of installed fonts changes.
    EXPECT_EQ(int_var("ui_font"), 1);
    // The initial value is the index that was found, not the 2 from the file.
    EXPECT_FLOAT_EQ(rec("ui_font").initial_val, 1.0f);
    EXPECT_EQ(int_var("chat_font"), 0) << "a font that is not installed keeps index 0";
    EXPECT_EQ(int_var("shadow_map_size"), 3);

    // From now on an unknown choice is refused at once; a known value wins over a wrong index.
    EXPECT_EQ(check_var("ui_font 7(nofont.ttf)", IN_GAME_VAR), -1);
    EXPECT_EQ(check_var("ui_font 9", IN_GAME_VAR), -1);
    // A blank before the bracket is allowed, and the name in the bracket beats the index 0 in
    // front of it. A bare index, as two lines below, is taken as it stands.
    EXPECT_EQ(check_var("ui_font 0 (DejaVuSans.ttf)", IN_GAME_VAR), 1);
    EXPECT_EQ(int_var("ui_font"), 1);
    EXPECT_EQ(check_var("ui_font 0", IN_GAME_VAR), 1);
    EXPECT_EQ(int_var("ui_font"), 0);
}

TEST_F(Options, MultiSelectSetters)
{
    options_loaded();
    // Four entries mean the valid indexes are 0 to 3. A refused index must not clear the saved
    // flag either, or an unchanged option would be rewritten.
    set_var_OPT_MULTI("log_chat", 4); // equal to the count: refused
    EXPECT_EQ(int_var("log_chat"), 2);
    EXPECT_EQ(rec("log_chat").saved, 1);
    set_var_OPT_MULTI("log_chat", 1);
    EXPECT_EQ(int_var("log_chat"), 1);
    EXPECT_EQ(rec("log_chat").saved, 0);

    // Out-of-range indexes are ignored at both ends, not moved to the nearest entry: 4 and -1 both
    // leave 0.
    set_multiselect_var("trade_log_mode", 4, 1);
    EXPECT_EQ(int_var("trade_log_mode"), 0);
    set_multiselect_var("trade_log_mode", -1, 1);
    EXPECT_EQ(int_var("trade_log_mode"), 0);
    set_multiselect_var("trade_log_mode", 3, 1);
    EXPECT_EQ(int_var("trade_log_mode"), 3);

    clear_multiselect_var("log_chat");
    EXPECT_EQ(rec("log_chat").count(), 0u);
    // Clearing a list that is already empty must do no harm, and the list must still accept new
    // entries afterwards.
    clear_multiselect_var("log_chat");
    add_multi_option_with_id("log_chat", "again", "v", 1);
    EXPECT_EQ(rec("log_chat").count(), 1u);
    add_multi_option_with_id("no_such_list", "x", "y", 0); // logged, nothing else
}

TEST_F(Options, OtherSettersByName)
{
    options_loaded();
    // The result is 1 only when something was toggled. The two calls that return 0 name an
    // ini-only bool and a float.
    EXPECT_EQ(toggle_OPT_BOOL_by_name("show_fps"), 1);
    EXPECT_EQ(int_var("show_fps"), 0);
    EXPECT_EQ(rec("show_fps").saved, 0);
    EXPECT_EQ(toggle_OPT_BOOL_by_name("video_info_sent"), 0) << "ini-only bools are not toggled by name";
    EXPECT_EQ(toggle_OPT_BOOL_by_name("gamma"), 0);

    // Setting the value an option already has leaves it marked as saved, so qd.ini is not
    // rewritten for nothing.
    set_var_OPT_BOOL("use_alpha_border", 1); // already 1: nothing
    EXPECT_EQ(rec("use_alpha_border").saved, 1);
    set_var_OPT_BOOL("use_alpha_border", 0);
    EXPECT_EQ(int_var("use_alpha_border"), 0);
    EXPECT_EQ(rec("use_alpha_border").saved, 0);

    set_var_OPT_INT("mouse_limit", 33);
    EXPECT_EQ(int_var("mouse_limit"), 33);
    // The setter checks the record's type before it writes. The variable behind gamma is a float,
    // and storing an int there would leave a meaningless number.
    set_var_OPT_INT("gamma", 3); // not an int option
    set_var_OPT_FLOAT("gamma", 2.0f);
    EXPECT_FLOAT_EQ(float_var("gamma"), 2.0f);

    // The result tells whether the name was found.
    EXPECT_EQ(set_var_unsaved("gamma", INI_FILE_VAR), 1);
    EXPECT_EQ(set_var_unsaved("nothing_like_this", INI_FILE_VAR), 0);
    EXPECT_NE(get_option_description("fps", COMMAND_LINE_SHORT_VAR), nullptr);
    EXPECT_EQ(get_option_description("fps", INI_FILE_VAR), nullptr);
}

// ---- qd.ini ----

TEST_F(Options, IniRoundTripKeepsForeignLinesAndDropsDuplicates)
{
    // Each line stands for one rule of the rewrite: comments, foreign lines, repeated lines, an
    // option given twice, an unknown option, a toggle, a font with an outdated index, an option
    // registered after reading, and a password.
    const std::string before = "# my comment\n"
                               "#show_fps= 0\n"
                               "foreign line\n"
                               "foreign line\n"
                               "\n"
                               "#afk_message= \"be right back\"\n"
                               "#show_fps= 1\n"
                               "#unknown_thing= 5\n"
                               "#use_alpha_border= !\n"
                               "#ui_font= 2(DejaVuSans.ttf)\n"
                               "#autoset_def_server_index= 3\n"
                               "#password= \"secret\"\n"
                               "\n"
                               "\n"
                               "tail\n";
    ASSERT_EQ(read_ini_text(dir, before), 1);
    EXPECT_EQ(int_var("show_fps"), 1) << "the later line wins when reading";
    // "!" turns the default 1 into 0. The line is kept as "!" when the file is rewritten, because
    // the option itself was not changed after loading.
    EXPECT_EQ(int_var("use_alpha_border"), 0);
    EXPECT_STREQ(text_var("password"), "secret");
    EXPECT_EQ(int_var("autoset_def_server_index"), 0) << "registered only after the file was read";
    options_loaded();
    // Only one font is listed, so DejaVuSans.ttf resolves to index 0 although the file says 2. The
    // option still counts as saved, and its line keeps the 2.
    add_multi_option_with_id("ui_font", "Sans", "DejaVuSans.ttf", 0);
    check_deferred_options();
    EXPECT_EQ(int_var("ui_font"), 0);

    // Marks show_fps as unsaved, so its first line is rewritten with 0 and the later duplicate is
    // dropped.
    EXPECT_EQ(check_var("show_fps 0", IN_GAME_VAR), 1);
    set_var_OPT_FLOAT("gamma", 1.5f);
    ASSERT_EQ(write_qd_ini_to(dir.file("qd.ini").c_str()), 1);

    // Saved options keep their original text, even where the variable differs, as with
    // autoset_def_server_index. Two equal foreign lines in a row come out as one, and so do two
    // empty lines. The password is blanked although it was read correctly. Unsaved options without
    // a line go to the end in table order, each after an empty line.
    const std::string after = "# my comment\n"
                              "#show_fps= 0\n"
                              "foreign line\n"
                              "\n"
                              "#afk_message= \"be right back\"\n"
                              "#unknown_thing= 5\n"
                              "#use_alpha_border= !\n"
                              "#ui_font= 2(DejaVuSans.ttf)\n"
                              "#autoset_def_server_index= 3\n"
                              "#password= \"\"\n"
                              "\n"
                              "tail\n"
                              "\n#use_json_user_files_v1= 0\n"
                              "\n#gamma= 1.5\n"
                              "\n#video_info_sent= 0\n";
    EXPECT_EQ(qd_test::read_file(dir.file("qd.ini")), after);

    // Everything is saved now, so a second write leaves the file alone.
    ASSERT_EQ(write_qd_ini_to(dir.file("qd.ini").c_str()), 1);
    EXPECT_EQ(qd_test::read_file(dir.file("qd.ini")), after);
}

TEST_F(Options, IniWriteLineForms)
{
    // With everything marked as saved first, the file below holds only the options changed in this
    // test and the two ini-only bools.
    options_loaded();
    check_var("afk_message \"away\"", IN_GAME_VAR);
    check_var("password hunter2", IN_GAME_VAR);
    check_var("shadow_map_size 7", IN_GAME_VAR);
    // The entry has to exist before the index is set, because the written line needs the file name
    // behind the index.
    add_multi_option_with_id("book_font", "Serif", "DejaVuSerif.ttf", 0);
    check_var("book_font 0", IN_GAME_VAR);
    check_var("perspective 0.25", IN_GAME_VAR);
    check_var("mouse_limit 20", IN_GAME_VAR);
    // A file that does not exist is created with only the unsaved options.
    const std::string path = dir.file("new.ini");
    ASSERT_EQ(write_qd_ini_to(path.c_str()), 1);
    // The order is that of the option table, not of the changes: mouse_limit was set last and is
    // written first. Texts are quoted, a font carries its file name in brackets, and the
    // password's line is written without its text.
    EXPECT_EQ(qd_test::read_file(path), "\n#mouse_limit= 20\n"
                                        "\n#afk_message= \"away\"\n"
                                        "\n#book_font= 0(DejaVuSerif.ttf)\n"
                                        "\n#password= \"\"\n"
                                        "\n#use_json_user_files_v1= 0\n"
                                        "\n#video_info_sent= 0\n"
                                        "\n#shadow_map_size= 7\n"
                                        "\n#perspective= 0.25\n");
    // Leaves an option unsaved again, so the write below has something to store and must report
    // that the folder does not exist.
    check_var("mouse_limit 21", IN_GAME_VAR);
    EXPECT_EQ(write_qd_ini_to((dir.path() + "/missing/dir/qd.ini").c_str()), 0);
}

TEST_F(Options, IniOptionChangedInTheMiddleIsRewrittenInPlace)
{
    // shadows_on appears twice in the file and is also registered twice in the table. Reading
    // takes the later line, and writing has to end with a single line at the place of the first.
    ASSERT_EQ(read_ini_text(dir, "a\n#gamma= 1\nb\n#shadows_on= 0\n#shadows_on= 1\nc\n"), 1);
    options_loaded();
    EXPECT_EQ(int_var("shadows_on"), 1);
    set_var_OPT_BOOL("shadows_on", 0);
    set_var_OPT_FLOAT("gamma", 2.0f);
    ASSERT_EQ(write_qd_ini_to(dir.file("qd.ini").c_str()), 1);
    EXPECT_EQ(qd_test::read_file(dir.file("qd.ini")),
              "a\n#gamma= 2\nb\n#shadows_on= 0\nc\n\n#use_json_user_files_v1= 0\n\n#video_info_sent= 0\n");
}

// Foreign lines are the player's or another program's: whatever bytes and length they have, they come back.
TEST_F(Options, IniRewriteKeepsForeignLinesByteForByte)
{
    // Longer than an ordinary settings line, to show that a foreign line is neither cut nor split
    // into pieces.
    const std::string long_line(1000, 'x');
    // The length is given because the constructor would otherwise stop at the embedded zero: 7
    // letters, the zero, 4 letters and the line end make 13 bytes.
    const std::string with_nul("foreign\0part\n", 13);
    const std::string before = with_nul + "#show_fps= 0\n" + long_line + "\n" + "crlf line\r\n" + "#gamma= 1\n" +
                               "no line end at the end";
    ASSERT_EQ(read_ini_text(dir, before), 1);
    options_loaded();
    set_var_OPT_FLOAT("gamma", 2.0f);
    ASSERT_EQ(write_qd_ini_to(dir.file("qd.ini").c_str()), 1);
    // The one byte added to foreign text is the line end after the last line. Without it the first
    // appended option would be glued to that line. The carriage return of the other line stays.
    const std::string after = with_nul + "#show_fps= 0\n" + long_line + "\n" + "crlf line\r\n" + "#gamma= 2\n" +
                              "no line end at the end\n" + "\n#use_json_user_files_v1= 0\n" +
                              "\n#video_info_sent= 0\n";
    EXPECT_EQ(qd_test::read_file(dir.file("qd.ini")), after);
}

// The new contents go to a file beside qd.ini that is renamed over it: a write that cannot finish leaves the
// old file whole, keeps the options unsaved for the next try, and leaves no temporary file behind.
TEST_F(Options, FailedIniWriteLeavesTheOldFileWholeAndIsTriedAgain)
{
    const std::string path = dir.write("qd.ini", "#gamma= 1\nmine\n");
    // Readable and writable by the owner only. The mode is compared again at the end, after the
    // file has been replaced.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(read_ini_text(dir, "#gamma= 1\nmine\n"), 1);
    options_loaded();
    set_var_OPT_FLOAT("gamma", 2.0f);
    // A folder in the temporary file's place makes the write fail whoever runs the test.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_EQ(write_qd_ini_to(path.c_str()), 0);
    EXPECT_EQ(qd_test::read_file(path), "#gamma= 1\nmine\n");
    // Still unsaved after the failure, so the second write knows that gamma has to be stored.
    EXPECT_EQ(rec("gamma").saved, 0);

    std::filesystem::remove(path + ".tmp");
    ASSERT_EQ(write_qd_ini_to(path.c_str()), 1);
    EXPECT_EQ(qd_test::read_file(path),
              "#gamma= 2\nmine\n\n#use_json_user_files_v1= 0\n\n#video_info_sent= 0\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The rename puts a new file in the old one's place, with a mode of its own, so the old
    // permission bits have to be carried over to it.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a private file stays private";
}

// A first start reads qd.ini from the data folder; the first exit writes the configuration folder's
// qd.ini from that file, so the shipped settings are still there at the second start.
TEST_F(Options, FirstExitWritesTheDataFoldersSettingsIntoTheConfigurationFolder)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
    // Gives this test a configuration folder of its own. The folder is emptied first, so reading
    // finds no qd.ini there and has to turn to the data folder.
    set_path_server_profile("first_start", "first_start");
    const std::string config = get_path_config();
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    qd_test::TempDir data;
    const std::string shipped = "#video_width= 800\n#video_height= 600\n#language= \"de\"\nshipped comment\n";
    data.write("qd.ini", shipped);
    // The working folder belongs to the whole process, so it is remembered and changed only for
    // the calls that need it.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(data.path().c_str()), 0);
    // The results are kept and tested later. A failing ASSERT leaves the function at once, and
    // here that would skip the chdir back and leave the server profile set for the tests that
    // follow.
    const int read = read_qd_ini();
    options_loaded();
    const int written = write_qd_ini();
    // A second save reads the configuration folder's file, which now holds everything.
    check_var("show_fps 1", IN_GAME_VAR);
    const int written_again = write_qd_ini();
    ASSERT_EQ(chdir(cwd), 0);
    set_path_server_profile(nullptr, nullptr);
    ASSERT_EQ(read, 1);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(written_again, 1);
    EXPECT_EQ(qd_test::read_file(data.file("qd.ini")), shipped) << "the data folder is never written";
    // show_fps comes last because the second save appended it to a file that already held the
    // other two. Setting it in game marks it unsaved even though its value was 1 before.
    EXPECT_EQ(qd_test::read_file(config + "qd.ini"),
              shipped + "\n#use_json_user_files_v1= 0\n\n#video_info_sent= 0\n\n#show_fps= 1\n");
    std::filesystem::remove_all(config);
}

TEST_F(Options, CommandLineOverridesIni)
{
    ASSERT_EQ(read_ini_text(dir, "#show_fps= 1\n#limit_fps= 30\n#afk_message= \"ini\"\n"), 1);
    // Covers a short switch with its value in the next word, a long and a short one with "=", an
    // unknown switch, and a bare word that is no option. The words are read after qd.ini, which is
    // why they win over it.
    split_command_line("qd -fps 0 --limit_fps=45 -afkm=cmd -no_such_switch 1 -ll=w servername");
    read_command_line();
    free_command_line();
    options_loaded();
    EXPECT_EQ(int_var("show_fps"), 0);
    EXPECT_EQ(int_var("limit_fps"), 45);
    EXPECT_STREQ(text_var("afk_message"), "cmd");
    // The command-line value also becomes the initial value, replacing the 30 from the file.
    EXPECT_FLOAT_EQ(rec("limit_fps").initial_val, 45.0f);
    // A command-line value is not written back unless changed again.
    ASSERT_EQ(write_qd_ini_to(dir.file("qd.ini").c_str()), 1);
    EXPECT_EQ(qd_test::read_file(dir.file("qd.ini")), "#show_fps= 1\n#limit_fps= 30\n#afk_message= \"ini\"\n"
                                                      "\n#use_json_user_files_v1= 0\n"
                                                      "\n#video_info_sent= 0\n");
}

TEST_F(Options, UnknownCommandLineOptionIsReportedAndIgnored)
{
    quenvar_dovri::init_logging(dir.file("log"));
    split_command_line("qd -no_such_switch 1 --no_such_option=2 -fps 0");
    read_command_line();
    free_command_line();
    // Logging is closed before the folder is read, so the warnings are in the file by then.
    quenvar_dovri::exit_logging();
    EXPECT_EQ(int_var("show_fps"), 0) << "the switches after the unknown ones still apply";

    std::string log;
    // Collects the files whose names begin with "main_", whatever follows, so the test does not
    // depend on the full name of the log.
    for (const auto &entry : std::filesystem::directory_iterator(dir.file("log")))
        if (entry.path().filename().string().rfind("main_", 0) == 0)
            log += qd_test::read_file(entry.path().string());
    // Only a name that ends at "=": the value of a mistyped switch may be a password, and so may a switch
    // without "=" (glued to its value), which is named by its place on the command line.
    EXPECT_NE(log.find("Warning: Can't find var of command-line word 1, type 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("no_such_switch"), std::string::npos) << log;
    // Type 0 is a short switch and type 1 a long one. The long name may be shown because its "="
    // marks where the name ends, and the 2 behind it must not appear.
    EXPECT_NE(log.find("Warning: Can't find var 'no_such_option', type 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("no_such_switch 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("no_such_option=2"), std::string::npos) << log;
}

// ---- handlers ----

TEST_F(Options, ShadowMapSizeRules)
{
    // The value may be an index or a size, and the two result columns are the stored index and the
    // size in use. Before the driver is known, 200 ends at the last entry and -3 at the first,
    // while 2000, a size that is not in the list, falls back to index 0.
    struct {
        bool known, mapping, frame_buffer, npot, gl2;
        int width, height, renderbuffer;
        int value;
        int index, size;
    } cases[] = {
        // Before the capability set is known, an index or a size is taken as it is.
        {false, true, false, false, false, 1000, 700, 4096, 2048, 7, 2048},
        {false, true, false, false, false, 1000, 700, 4096, 2000, 0, 256},
        {false, true, false, false, false, 1000, 700, 4096, 5, 5, 1536},
        {false, true, false, false, false, 1000, 700, 4096, 200, 9, 4096},
        {false, true, false, false, false, 1000, 700, 4096, -3, 0, 256},
        // Shadow mapping off: no checks.
        {true, false, false, false, false, 1000, 700, 4096, 4096, 9, 4096},
        // Limited by the smaller side of the drawable, reduced to a power of two without GL 2.0.
        {true, true, false, false, false, 1000, 700, 4096, 1024, 1, 512},
        {true, true, false, false, true, 1000, 700, 4096, 1024, 1, 512},
        {true, true, false, false, false, 1000, 800, 4096, 1024, 1, 512},
        {true, true, false, false, true, 1000, 800, 4096, 1024, 2, 768},
        {true, true, false, true, false, 800, 1000, 4096, 1024, 2, 768},
        // Limited by the render-buffer size with frame buffers on.
        {true, true, true, false, false, 1000, 700, 2048, 4096, 7, 2048},
        {true, true, true, true, false, 1000, 700, 3000, 3072, 7, 2048},
        // Fits, but not a power of two.
        {true, true, true, false, false, 1000, 700, 4096, 1536, 3, 1024},
        {true, true, true, true, false, 1000, 700, 4096, 1536, 5, 1536},
        // Index 0 keeps 256 even when too large.
        {true, true, false, false, false, 200, 200, 4096, 0, 0, 256},
        {true, true, false, false, false, 200, 200, 4096, 512, 0, 256},
    };
    for (const auto &c : cases) {
        // Assigning in place clears the last row's extensions and keeps the address that SetUp
        // installed.
        caps = fake_capabilities();
        caps.known_ = c.known;
        caps.width_ = c.width;
        caps.height_ = c.height;
        caps.renderbuffer_ = c.renderbuffer;
        // Given in every row, so use_frame_buffer alone decides whether the render-buffer size or
        // the drawable sets the limit.
        caps.give(OPT_EXT_FRAMEBUFFER_OBJECT);
        if (c.npot)
            caps.give(OPT_EXT_TEXTURE_NON_POWER_OF_TWO);
        if (c.gl2)
            caps.major_ = 2, caps.minor_ = 0;
        // Written directly, because the toggles' own handlers check capabilities and could refuse
        // the combination a row asks for.
        int_var("use_shadow_mapping") = c.mapping;
        int_var("use_frame_buffer") = c.frame_buffer;
        int &var = int_var("shadow_map_size");
        // Worked through for 1000 x 800 and a request of 1024: the smaller side is 800, so 1024 is
        // too large and the next size down, 768, fits. It is kept when any texture size is
        // allowed; otherwise it drops to 512, the next power of two.
        change_shadow_map_size(&var, c.value);
        EXPECT_EQ(var, c.index) << "value " << c.value << " width " << c.width;
        // The global shadow_map_size is the size itself, while the option variable of the same
        // name holds the index into the list.
        EXPECT_EQ(shadow_map_size, c.size) << "value " << c.value << " width " << c.width;
    }
}

TEST_F(Options, CapabilityCheckedToggles)
{
    // Switching off works whatever the driver offers, and before the driver is known switching on
    // does too. Otherwise a missing requirement leaves the option at 0. Several features need
    // their extension even with GL 2.0, while new_selection accepts either version 1.3 or the
    // texture combine extension, together with two texture units and 32-bit colour.
    struct {
        option_bool_func handler;
        const char *option;
        bool known;
        uint32_t extensions;
        int units, bits, major, minor;
        int start, expected;
    } cases[] = {
        {change_point_particles, "use_point_particles", false, 0, 1, 16, 1, 1, 0, 1},
        {change_point_particles, "use_point_particles", true, 0, 4, 32, 2, 0, 0, 0},
        {change_point_particles, "use_point_particles", true, 1u << OPT_EXT_POINT_SPRITE, 4, 32, 1, 1, 0, 1},
        {change_point_particles, "use_point_particles", true, 0, 4, 32, 2, 0, 1, 0},
        {change_vertex_buffers, "use_vertex_buffers", true, 0, 4, 32, 2, 0, 0, 0},
        {change_vertex_buffers, "use_vertex_buffers", true, 1u << OPT_EXT_VERTEX_BUFFER_OBJECT, 4, 32, 1, 1, 0, 1},
        {change_compiled_vertex_array, "use_compiled_vertex_array", true, 0, 4, 32, 2, 0, 0, 0},
        {change_new_selection, "use_new_selection", true, 0, 4, 32, 1, 3, 0, 1},
        {change_new_selection, "use_new_selection", true, 0, 4, 16, 1, 3, 0, 0},
        {change_new_selection, "use_new_selection", true, 0, 1, 32, 1, 3, 0, 0},
        {change_new_selection, "use_new_selection", true, 1u << OPT_EXT_TEXTURE_ENV_COMBINE, 2, 32, 1, 2, 0, 1},
        {change_new_selection, "use_new_selection", true, 0, 2, 32, 1, 2, 0, 0},
        {change_eye_candy, "use_eye_candy", true, 0, 2, 32, 1, 5, 0, 1},
        {change_eye_candy, "use_eye_candy", true, 0, 2, 32, 1, 4, 0, 0},
        {change_eye_candy, "use_eye_candy", true, 0, 1, 32, 2, 0, 0, 0},
        {change_clouds_shadows, "clouds_shadows", true, 0, 1, 32, 2, 0, 0, 0},
        {change_clouds_shadows, "clouds_shadows", true, 0, 2, 32, 1, 1, 0, 1},
        {change_frame_buffer, "use_frame_buffer", true, 0, 4, 32, 2, 0, 0, 0},
        {change_frame_buffer, "use_frame_buffer", true, 1u << OPT_EXT_FRAMEBUFFER_OBJECT, 4, 32, 2, 0, 0, 1},
        {change_shadow_mapping, "use_shadow_mapping", true,
         (1u << OPT_EXT_SHADOW) | (1u << OPT_EXT_TEXTURE_ENV_COMBINE), 3, 32, 1, 1, 0, 1},
        {change_shadow_mapping, "use_shadow_mapping", true,
         (1u << OPT_EXT_SHADOW) | (1u << OPT_EXT_TEXTURE_ENV_COMBINE), 2, 32, 1, 1, 0, 0},
        {change_shadow_mapping, "use_shadow_mapping", true, 1u << OPT_EXT_SHADOW, 4, 32, 1, 1, 0, 0},
        {change_use_animation_program, "use_animation_program", false, 0, 4, 32, 1, 1, 0, 1},
        {change_use_animation_program, "use_animation_program", true, 0, 4, 32, 2, 0, 0, 0},
        {change_use_animation_program, "use_animation_program", true, 0, 4, 32, 2, 0, 1, 0},
    };
    for (const auto &c : cases) {
        caps = fake_capabilities();
        caps.known_ = c.known;
        caps.extensions_ = c.extensions;
        caps.units_ = c.units;
        caps.bits_ = c.bits;
        caps.major_ = c.major;
        caps.minor_ = c.minor;
        int &var = int_var(c.option);
        // The start value is stored directly, and the handler then flips it or refuses.
        var = c.start;
        c.handler(&var);
        EXPECT_EQ(var, c.expected) << c.option << " start " << c.start << " known " << c.known;
    }
}

TEST_F(Options, NumericHandlers)
{
    int &afk = int_var("auto_afk_time");
    set_afk_time(&afk, -5);
    EXPECT_EQ(afk, 0);
    set_afk_time(&afk, 3);
    EXPECT_EQ(afk, 3);

    int &particles = int_var("particles_percentage");
    // A percentage outside 0 to 100 becomes 0 and is not moved to the nearest limit: 101 gives 0,
    // not 100.
    for (auto [value, expected] : {std::pair{0, 0}, {50, 50}, {101, 0}, {100, 100}, {-3, 0}}) {
        change_particles_percentage(&particles, value);
        EXPECT_EQ(particles, expected) << value;
    }

    float &max = float_var("max_ec_framerate");
    float &min = float_var("min_ec_framerate");
    // Each limit is held one frame away from the other: a minimum of 50 under a maximum of 45
    // becomes 44, and a maximum of 10 over a minimum of 15 becomes 16. A maximum of 0 means no
    // upper limit, so 50 is then accepted. A maximum below 1 becomes 1, even with a minimum of 15.
    struct {
        float *var;
        float min_now, max_now, value, expected;
    } ec[] = {
        {&min, 15, 45, 50, 44}, {&min, 15, 45, 30, 30}, {&min, 15, 45, -2, 0}, {&min, 15, 0, 50, 50},
        {&max, 15, 45, 10, 16}, {&max, 15, 45, 60, 60}, {&max, 15, 45, 0.5f, 1},
    };
    for (const auto &c : ec) {
        // Both variables are set for every row, because each handler reads the other one's limit.
        min = c.min_now;
        max = c.max_now;
        bool is_min = c.var == &min;
        (is_min ? change_min_ec_framerate : change_max_ec_framerate)(c.var, &c.value);
        EXPECT_FLOAT_EQ(*c.var, c.expected) << (is_min ? "min " : "max ") << c.value;
    }

    float &gain = float_var("sound_gain");
    // A value a hair above 1 passes, which leaves room for rounding. Anything clearly outside the
    // range becomes 0, not the nearest limit.
    for (auto [value, expected] : {std::pair{0.5f, 0.5f}, {1.00001f, 1.00001f}, {1.5f, 0.0f}, {-0.1f, 0.0f}}) {
        change_sound_level(&gain, &value);
        EXPECT_FLOAT_EQ(gain, expected) << value;
    }

    int &buff = int_var("buff_icon_size");
    set_buff_icon_size(&buff, 0);
    EXPECT_EQ(buff, 0);

    char *dir_text = static_cast<char *>(rec("data_dir").var);
    // A missing final slash is added, since file names are appended to this path. An empty text
    // becomes "/".
    for (auto [value, expected] : {std::pair{"./data", "./data/"}, {"/x/", "/x/"}, {"", "/"}}) {
        change_dir_name(dir_text, value, 90);
        EXPECT_STREQ(dir_text, expected);
    }
    const std::string long_dir(200, 'd');
    // The slash counts against the size: of 90 bytes the last is the terminating zero, so the
    // slash sits at index 88 and the name is cut to 88 letters.
    change_dir_name(dir_text, long_dir.c_str(), 90);
    EXPECT_EQ(strlen(dir_text), 89u);
    EXPECT_EQ(dir_text[88], '/');

    int &water = int_var("water_shader_quality");
    change_water_shader_quality(&water, 7);
    EXPECT_EQ(water, 7) << "stored unchecked before the capability set is known";
    // From here the driver's limit of 1 applies: 7 is lowered to 1, and a negative value is raised
    // to 0.
    caps.known_ = true;
    caps.water_ = 1;
    change_water_shader_quality(&water, 7);
    EXPECT_EQ(water, 1);
    change_water_shader_quality(&water, -2);
    EXPECT_EQ(water, 0);
    EXPECT_EQ(int_max_water_shader_quality(), 1);
}

// "Channel Text Color": the console input line's text grey by the chosen row.
TEST_F(Options, ChannelTextColourShadesTheInputLine)
{
    struct row {
        uint32_t index;
        float grey;
    };
    // Row 2 comes twice, once after row 1 and once after row 0, so a shade that was multiplied
    // onto the last one instead of being set afresh would show up.
    for (const row r : {row{1, 0.6f}, row{2, 0.16f}, row{0, 1.0f}, row{2, 0.16f}}) {
        SCOPED_TRACE(r.index);
        set_var_OPT_MULTI("dark_channeltext", r.index);
        EXPECT_EQ(int_var("dark_channeltext"), int(r.index));
        EXPECT_FLOAT_EQ(input_text_line.r, r.grey);
        EXPECT_FLOAT_EQ(input_text_line.g, r.grey);
        EXPECT_FLOAT_EQ(input_text_line.b, r.grey);
    }
    // The colour of the input line is global and not part of the fixture, so white is put back for
    // the tests that follow.
    set_var_OPT_MULTI("dark_channeltext", 0);
}

TEST_F(Options, AntiAliasingChoiceMapsToModes)
{
    const uint32_t saved_modes = fsaa_modes;
    // Bit n stands for mode n, so this offers no anti-aliasing, 2 samples and 4 samples. Bits 1
    // and 3 are missing, which is why a choice and its sample count differ: choice 2 means 4
    // samples.
    fsaa_modes = 1u | (1u << 2) | (1u << 4);
    int &var = int_var("anti_aliasing");
    struct {
        // The stored choice stays inside the list of three: 5 ends at the last entry and -1 at the
        // first.
        int choice, var, samples;
    } cases[] = {{2, 2, 4}, {1, 1, 2}, {0, 0, 0}, {-1, 0, 0}, {5, 2, 4}};
    for (const auto &c : cases) {
        change_fsaa(&var, c.choice);
        EXPECT_EQ(var, c.var) << c.choice;
        EXPECT_EQ(fsaa, c.samples) << c.choice;
    }
    // Neither global is reset by the fixture, so both are put back by hand.
    fsaa_modes = saved_modes;
    fsaa = 0;
}

TEST_F(Options, CameraAndProjectionToggles)
{
    int &iso = int_var("isometric");
    int &ext = int_var("extended_cam");
    // Sets both modes by hand to a state in which switching one on would have to switch the other
    // off.
    iso = 0;
    ext = 1;
    change_projection_bool(&iso);
    EXPECT_EQ(iso, 1);
    EXPECT_EQ(ext, 1) << "the extended camera stays until the window exists";
    // The opposite start: turning the extended camera on clears the isometric view, even with no
    // window.
    iso = 1;
    ext = 0;
    toggle_ext_cam(&ext);
    EXPECT_EQ(ext, 1);
    EXPECT_EQ(iso, 0);
}

// ---- start-up checks ----

TEST_F(Options, StartUpCheckTurnsOffWhatTheDriverLacks)
{
    // 4096 is more than the drawable below can hold, so the later check has something to reduce.
    ASSERT_EQ(read_ini_text(dir, "#use_vertex_buffers= 1\n#use_shadow_mapping= 1\n#shadow_map_size= 4096\n"), 1);
    options_loaded();
    check_options(); // capability set not known yet: nothing changes
    EXPECT_EQ(int_var("use_vertex_buffers"), 1);
    caps.known_ = true;
    // Four texture units and the two extensions are what shadow mapping needs. The vertex buffer
    // extension is left out on purpose, so one option passes and the other fails in the same
    // check.
    caps.units_ = 4;
    caps.give(OPT_EXT_SHADOW);
    caps.give(OPT_EXT_TEXTURE_ENV_COMBINE);
    caps.give(OPT_EXT_FRAMEBUFFER_OBJECT);
    caps.width_ = 1000;
    caps.height_ = 700;
    check_options();
    EXPECT_EQ(int_var("use_vertex_buffers"), 0);
    EXPECT_EQ(rec("use_vertex_buffers").saved, 1) << "qd.ini keeps the player's value";
    EXPECT_EQ(int_var("use_shadow_mapping"), 1);
    // The smaller side of the drawable is 700, and 512 is the largest listed power of two that
    // fits.
    EXPECT_EQ(shadow_map_size, 512);
}

TEST_F(Options, LowEndPresetOnAndOffRestoresValues)
{
    ASSERT_EQ(read_ini_text(dir, "#far_plane= 100\n#show_weather= 1\n#clouds_shadows= 1\n#render_fog= 0\n"), 1);
    options_loaded();
    int &poor = int_var("poor_man");
    check_var("poor_man 1", IN_GAME_VAR);
    EXPECT_EQ(poor, 1);
    // The preset lowers 100 to 50 without touching the value read from qd.ini, which is what comes
    // back when it is lifted.
    EXPECT_FLOAT_EQ(float_var("far_plane"), 50.0f);
    for (const char *name : {"show_reflection", "shadows_on", "clouds_shadows", "use_shadow_mapping",
                             "special_effects", "use_eye_candy", "render_fog", "show_weather", "use_frame_buffer",
                             "skybox_show_clouds", "skybox_show_sun", "skybox_show_moons",
                             "skybox_show_stars"}) {
        EXPECT_EQ(int_var(name), 0) << name;
        // The zeros belong to the preset, not to the player. If the flags were cleared, the next
        // write would store them over the player's own settings.
        EXPECT_EQ(rec(name).saved, 1) << name;
    }
    EXPECT_EQ(int_var("skybox_show_sky"), 1) << "not part of the preset";

    check_var("poor_man 0", IN_GAME_VAR);
    EXPECT_FLOAT_EQ(float_var("far_plane"), 100.0f);
    EXPECT_EQ(int_var("show_weather"), 1);
    EXPECT_EQ(int_var("clouds_shadows"), 1);
    // Lifting the preset restores what the file said, so fog stays off here instead of being
    // switched on.
    EXPECT_EQ(int_var("render_fog"), 0);
    EXPECT_EQ(int_var("show_reflection"), 1) << "back to its default";
}

TEST_F(Options, PresetReadFromIniAppliesOnceAfterTheWholeFile)
{
    // poor_man stands first on purpose. Applied at once, the preset would be undone by the two
    // lines after it; 50 and 0 below show that it waits for the end of the file.
    ASSERT_EQ(read_ini_text(dir, "#poor_man= 1\n#far_plane= 120\n#show_weather= 1\n"), 1);
    EXPECT_FLOAT_EQ(float_var("far_plane"), 50.0f);
    EXPECT_EQ(int_var("show_weather"), 0);
    set_var_OPT_FLOAT("far_plane", 70.0f); // not the initial value: lifting the preset brings back 120
    set_var_OPT_BOOL("poor_man", 0);
    EXPECT_FLOAT_EQ(float_var("far_plane"), 120.0f);
    EXPECT_EQ(int_var("show_weather"), 1);
}

TEST_F(Options, VideoModeCommandsAndLanguage)
{
    // The height is left out, so restoring must bring back 480, the height held without a line in
    // the file, next to the three values that were read.
    ASSERT_EQ(read_ini_text(dir, "#video_width= 1100\n#video_mode= 6\n#full_screen= 1\n"), 1);
    options_loaded();
    set_var_OPT_INT("video_width", 1500);
    set_var_OPT_MULTI("video_mode", 0);
    set_var_OPT_BOOL("full_screen", 0);
    restore_starting_video_mode();
    EXPECT_EQ(int_var("video_width"), 1100);
    EXPECT_EQ(int_var("video_height"), 480);
    EXPECT_EQ(int_var("video_mode"), 6);
    EXPECT_EQ(int_var("full_screen"), 1);

    option_var &language = rec("language");
    const std::string old = static_cast<char *>(language.var);
    // Set by hand so that the cleared flag below can only come from change_language.
    language.saved = 1;
    change_language("de_long_name_here");
    // The text is cut to nine characters, which leaves room for the terminating zero.
    EXPECT_STREQ(static_cast<char *>(language.var), "de_long_n");
    EXPECT_EQ(language.saved, 0);
    change_language(old.c_str());
    EXPECT_EQ(old, static_cast<char *>(language.var));
    // The language names a folder, so a text with dots and slashes, a blank or nothing at all is
    // refused and the current language stays.
    for (const char *refused : {"../en", "en/..", "", "e n"}) {
        change_language(refused);
        EXPECT_EQ(old, static_cast<char *>(language.var)) << "[" << refused << "] names no plain folder";
    }
}

TEST_F(Options, WindowScaleSteps)
{
    float *trade = static_cast<float *>(rec("trade_win_scale").var);
    options_loaded();
    *trade = 3.0f;
    // The step up from 3.0 is stopped at the upper limit, yet the option is marked unsaved. Only
    // the variable's address is passed, so the record is found through it.
    step_win_scale_factor(1, trade);
    EXPECT_FLOAT_EQ(*trade, 3.0f);
    EXPECT_EQ(rec("trade_win_scale").saved, 0);
    // The first argument gives the direction: 0 goes down, by 0.01.
    step_win_scale_factor(0, trade);
    EXPECT_NEAR(*trade, 2.99f, 1e-5);
    reset_win_scale_factor(1, trade);
    EXPECT_FLOAT_EQ(*trade, 1.0f);
    *trade = 2.0f;
    limit_win_scale_to_default(trade);
    EXPECT_FLOAT_EQ(*trade, 1.0f);
    // A scale that belongs to no option is reset all the same; there is just no record to mark.
    float other = 2.0f;
    reset_win_scale_factor(1, &other);
    EXPECT_FLOAT_EQ(other, 1.0f);
}

TEST_F(Options, EachWindowScaleOptionIsItsOwnRowsScale)
{
    // The options save what the rows hold: a name bound to the wrong row restores another window's scale.
    const struct {
        const char *name;
        int row;
    } cases[] = {
        {"trade_win_scale", MW_TRADE},
        {"item_win_scale", MW_INVENT},
        {"spells_win_scale", MW_SPELL},
        {"note_url_win_scale", MW_INFO},
        {"help_win_scale", MW_HELP},
        {"ranging_win_scale", MW_RANGE},
        {"achievements_win_scale", MW_ACHIEVEMENTS},
        {"quickspells_win_scale", MW_QUICKSPELLS},
        {"chat_win_scale", MW_CHAT},
        {"chancols_win_scale", MW_CHANCOLS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const option_var &option = rec(c.name);
        // The addresses are compared, not the values: all these scales start at 1.0, so a name
        // bound to the wrong row would pass a comparison of values.
        EXPECT_EQ(option.var, get_scale_WM(c.row));
        EXPECT_EQ(option.type, OPT_FLOAT);
        EXPECT_FLOAT_EQ(option.default_val, 1.0f);
    }
    // The rows without an option of their own, and the options window, which scales itself.
    for (int row : {MW_INVASION, MW_OPTS, MW_MINIMAP, MW_ASTRO, MW_MAP, MW_CONSOLE}) {
        const float *scale = get_scale_WM(row);
        // Walks the whole table instead of looking up a name, so an option under any name that
        // shares one of these rows is caught.
        for (const auto &option : our_vars.list)
            EXPECT_NE(option->var, scale) << option->name;
    }
    EXPECT_NE(rec("options_win_scale").var, get_scale_WM(MW_OPTS));
}

TEST_F(Options, UiScaleSetsTheHudMargins)
{
    int &no_highdpi = int_var("disable_auto_highdpi_scale");
    // Switches the display's own factor off, so the global scale equals the value passed in on
    // every screen.
    no_highdpi = 1;
    float &local = float_var("ui_scale");
    // Margins are rounded up to whole pixels: 1.01 times 64 is 64.64 and gives 65, and 1.01 times
    // 49 is 49.49 and gives 50.
    for (auto [value, x, y] : {std::tuple{1.0f, 64, 49}, {1.01f, 65, 50}, {2.0f, 128, 98}}) {
        change_ui_scale(&local, &value);
        EXPECT_FLOAT_EQ(get_global_scale(), value);
        EXPECT_EQ(layout.HUD_MARGIN_X, x) << value;
        EXPECT_EQ(layout.HUD_MARGIN_Y, y) << value;
    }
    // The scale and the margins are global, so the normal size is put back for later tests.
    float one = 1.0f;
    change_ui_scale(&local, &one);
}

TEST_F(Options, TextZoomAndDefaultFonts)
{
    float &ui = float_var("ui_text_size");
    // Small sizes and 0 are raised to 0.1, but a negative size is refused, so the last row still
    // finds the 1.1 of the row before it.
    for (auto [value, expected] : {std::pair{0.05f, 0.1f}, {0.0f, 0.1f}, {1.1f, 1.1f}, {-1.0f, 1.1f}}) {
        change_text_zoom(&ui, &value);
        EXPECT_FLOAT_EQ(ui, expected) << value;
    }
    // The default font is found by file name even when the list's order differs from the index.
    check_deferred_options();
    // The wanted font is added second, at index 1, so neither a fixed index nor the first entry
    // would give the expected result.
    add_multi_option_with_id("ui_font", "Mono", "UbuntuMono-R.ttf", 0);
    add_multi_option_with_id("ui_font", "Ubuntu", "Ubuntu-R.ttf", 0);
    EXPECT_EQ(command_set_default_fonts(nullptr, 0), 1);
    EXPECT_EQ(int_var("ui_font"), 1);
    EXPECT_FLOAT_EQ(ui, 1.0f);
    EXPECT_EQ(int_var("book_font"), 0) << "no such font: unchanged";
}

// ---- fuzz seeds ----

TEST(OptionsFuzzSeeds, WriteSeedCorpus)
{
    // The seeds cover ordinary files, deferred fonts with the preset, an open quote, numbers that
    // are not finite or too long, format signs inside a text, and lines without a name. After
    // \x01, \x02 and \x03 the next letter must not be a hex digit, or the compiler would read it
    // as part of the escape.
    const char *seeds[] = {
        "#show_fps= 1\n#afk_message= \"x\"\nforeign\n",
        "#ui_font= 2(DejaVuSans.ttf)\n#shadow_map_size= 2048\n#poor_man= 1\n",
        "#password= \"\n#gamma= nan\n#mouse_limit= 99999999999999999999\n",
        "\x01show_fps !\n\x02log_chat 1 (x)\n\x03npc_mark_template \"%s%s%n\"\n",
        "#data_dir= \n#video_mode= -5\n#\n#=\n",
    };
    // Files are named by position, seed0 to seed4, so a new seed is best added at the end, where
    // it renames none of the others.
    int n = 0;
    for (const char *seed : seeds)
        qd_test::write_fuzz_seed("qdconfig_ini", "seed" + std::to_string(n++), std::string(seed));
}

} // namespace
