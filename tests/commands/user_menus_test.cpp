// The user menus: what a menu file gives, the folders they come from and in which order, the saved window
// options, and the bar window's own menu and entries running through the menus' queue.
#include "../ui/window_fixtures.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/user_menus.h"
#include "core/qdpathwrapper.h"
#include "options/json_io.h"
#include "support/files_env.h"
#include "support/log_lines.h"
#include "support/printed_lines.h"

namespace {

namespace fs = std::filesystem;
using UserMenus::Container;
using UserMenus::Menu;

// Outside the fixture because the lambda that fills it captures nothing; SetUp() empties it for
// each test.
std::vector<std::string> ran_menu_lines;

// Makes the missing folders and replaces an existing file. Binary mode keeps the line ends and the
// sizes exactly as given, which the CRLF case and the size cap test depend on.
void write_file(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test three emptied menu folders, a clock it can set and a record of the commands that
// ran. The container is a single object for the whole program, so its state has to be put back by
// hand around each test.
class UserMenuFiles : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // Checked before anything is touched, because the loop below deletes menu files. After the
        // skip base_ stays empty, and TearDown() takes that as nothing to clean up.
        base_ = qd_test::temp_base_folder();
        if (base_.empty())
            GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
        updates_ = get_path_updates();
        config_ = get_path_config();
        data_ = base_ + "menu_data/";
        for (const std::string &dir : {updates_, config_, data_}) {
            for (const std::string &name : menu_files_in(dir))
                fs::remove(dir + name);
            fs::create_directories(dir);
        }
        // datadir is a global array that the standard menus are read from, so it is pointed at the
        // test's own folder.
        std::snprintf(datadir, sizeof datadir, "%s", data_.c_str());
        ran_menu_lines.clear();
        // The queue reads its time from fake_now, and the commands it would run are recorded
        // instead.
        command_queue_io = {[] { return fake_now; },
                            [](char *text, int len) { ran_menu_lines.emplace_back(text, static_cast<size_t>(len)); }};
        fake_now = 50000;
        reset_container();
    }
    void TearDown() override
    {
        if (!base_.empty()) {
            // Done before Screen::TearDown(), while the screen that the container's window was
            // opened on still exists.
            reset_container();
            for (const std::string &dir : {updates_, config_, data_})
                for (const std::string &name : menu_files_in(dir))
                    fs::remove(dir + name);
        }
        Screen::TearDown();
    }

    // Returns the names first, so that callers can delete the files without changing a folder that
    // is being walked. A missing folder gives an empty list, and the order is whatever the file
    // system yields.
    static std::vector<std::string> menu_files_in(const std::string &dir)
    {
        std::vector<std::string> names;
        if (fs::is_directory(dir))
            for (const auto &entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".menu")
                    names.push_back(entry.path().filename().string());
        return names;
    }

    // The one container back at its values of program start.
    static void reset_container()
    {
        Container &c = Container::get_instance();
        // Drops the loaded menus and the window. An option that destroy() leaves alone must be set
        // below, or one test's value would reach the next.
        c.destroy();
        c.command_queue.clear();
        c.window_used = false;
        c.title_on = c.background_on = c.border_on = c.include_datadir = 1;
        c.use_small_font = c.show_commands = 0;
        c.auto_include_datadir = true;
        c.standard_window_position = 0;
        c.pos_x = c.pos_y = 100;
        c.reload_pending = false;
        ready_for_user_menus = 0;
        enable_user_menus = 0;
    }

    // The names in the order of loading, which is what the folder tests compare.
    static std::vector<std::string> names()
    {
        std::vector<std::string> got;
        for (const auto &menu : Container::get_instance().menus)
            got.push_back(menu->name);
        return got;
    }

    // Static because the clock lambda has no captures through which it could reach the fixture.
    static inline uint32_t fake_now = 0;
    std::string base_, updates_, config_, data_;
    // Takes its copy when the fixture is constructed, before SetUp() replaces the services, and
    // puts them back when the fixture is destroyed.
    qd_test::scoped_override<command_queue_services> saved_io_{command_queue_io};
    char saved_datadir_[sizeof datadir] = {};
    // The flag exists to run the copy during construction. It must stay below saved_datadir_:
    // members are initialised in order of declaration, and the other way round the array's own
    // initialiser would wipe the copy.
    bool saved_ = [this] {
        std::memcpy(saved_datadir_, datadir, sizeof datadir);
        return true;
    }();

public:
    // Restoring here rather than in TearDown() covers the skipped case as well, with no condition
    // needed.
    ~UserMenuFiles() override { std::memcpy(datadir, saved_datadir_, sizeof datadir); }
};

TEST_F(UserMenuFiles, AFileGivesItsNameAndOneEntryPerLine)
{
    // Blank lines and "##" comments vanish. "||" alone becomes the separator, shown as "--",
    // whereas a line written as "--" is invalid, like any text without "||". An invalid line keeps
    // its place as an error entry, and a blank first line gives no name and no entries even when a
    // good line follows.
    const struct {
        const char *content;
        std::string name;
        std::vector<std::string> entries;
    } cases[] = {
        {"Tools\n\n## a comment\nWave||#wave\n", "Tools", {"Wave"}},
        {"Dos\r\nWave||#wave\r\n--\r\n", "Dos", {"Wave", "<Error: invalid line>"}},
        {"Odd\n#\n||\nText only\n", "Odd", {"<Error: invalid line>", "--", "<Error: invalid line>"}},
        {"Bare", "Bare", {}},
        {"\nWave||#wave\n", "", {}},
        {"", "", {}},
    };
    const std::string path = config_ + "case.menu";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        write_file(path, c.content);
        // The constructor does the reading, so each case can overwrite the same file.
        const Menu menu(path);
        EXPECT_EQ(menu.name, c.name);
        std::vector<std::string> entries;
        for (const auto &line : menu.lines)
            entries.push_back(line->text);
        EXPECT_EQ(entries, c.entries);
        // A context menu is made only when there is an entry for it: "Bare" has a name but no
        // menu.
        EXPECT_EQ(cm_valid(menu.cm_id), !c.entries.empty());
    }
}

// The sample data's standard menu, as the generator writes it: its separator line is a separator.
TEST_F(UserMenuFiles, TheSampleDataGreetingsMenuHasNoInvalidLine)
{
    qd_test::TempDir sample;
    const std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
    // Runs the built generator through the shell, with both paths quoted in case they hold spaces.
    // Without its output there is nothing to read, so a failure ends the test here.
    ASSERT_EQ(std::system(("'" + generator + "' '" + sample.path() + "' >/dev/null 2>&1").c_str()), 0);
    const Menu menu(sample.file("greetings.menu"));
    std::vector<std::string> entries;
    for (const auto &line : menu.lines)
        entries.push_back(line->text);
    // "--" is the text a separator entry gets; an invalid line would show its error text instead.
    EXPECT_EQ(entries, (std::vector<std::string>{"Say hello twice", "Whisper", "--", "Who is on"}));
}

TEST_F(UserMenuFiles, UnreadableAndNamelessFilesAreLogged)
{
    // Must exist before the menus, since reading and its messages happen in their constructors. A
    // blank name line is reported as a failed read, a missing file as a failed open.
    qd_test::LogLines log;
    write_file(config_ + "empty.menu", "\nWave||#wave\n");
    const Menu nameless(config_ + "empty.menu");
    const Menu missing(config_ + "absent.menu");
    EXPECT_TRUE(log.contains("user_menus: Failed while reading [" + config_ + "empty.menu]"));
    EXPECT_TRUE(log.contains("user_menus: Failed to open [" + config_ + "absent.menu]"));
}

// A menu is drawn whole while it is open: a file past 256 kB is not read at all (the reload drops it, one
// logged line), and a line past 4 kB is cut there, its commands with it.
TEST_F(UserMenuFiles, AFilePastItsCapIsDroppedAndALongLineCut)
{
    const std::string entry = "Who is on||#who\n";
    std::string at_cap = "Big\n";
    while (at_cap.size() + entry.size() <= 256 * 1024)
        at_cap += entry;
    // Fills the 12 bytes left over with line ends, which add no entries, so that the file is
    // exactly as long as the cap allows. One more byte in past_cap.menu is then enough for the
    // refusal.
    at_cap.resize(256 * 1024, '\n');
    write_file(config_ + "at_cap.menu", at_cap);
    write_file(config_ + "past_cap.menu", at_cap + "\n");
    // 5,000 letters and the 6 bytes of "||#who" make 5,006. The cut at 4,096 leaves letters
    // without a "||", hence an invalid line, and reading goes on with the next line of the file.
    write_file(config_ + "long.menu", "Long\n" + std::string(5000, 'w') + "||#who\nWave||#wave\n");
    qd_test::LogLines log;
    Container &c = Container::get_instance();
    // Both are needed to leave the configuration folder as the one source: with the second still
    // on, a reload that finds no menus there may switch the first back on.
    c.include_datadir = 0;
    c.auto_include_datadir = false;
    c.reload(nullptr);
    std::vector<std::string> got = names();
    // A folder listing has no fixed order, so the names are sorted before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Big", "Long"}));
    EXPECT_EQ(log.count("File '" + config_ + "past_cap.menu' holds more than 262144 bytes; refused."), 1u);
    EXPECT_EQ(log.count("Error"), 2u) << "the refusal and the cut";
    EXPECT_EQ(log.count("A line of '" + config_ + "long.menu' holds 5006 bytes, more than 4096: cut there."), 1u);
    for (const auto &menu : c.menus) {
        if (menu->name == "Big") {
            EXPECT_EQ(menu->lines.size(), (256 * 1024 - 4) / entry.size());
        } else {
            ASSERT_EQ(menu->lines.size(), 2u);
            EXPECT_EQ(menu->lines[0]->text, "<Error: invalid line>") << "the cut took the line's commands";
            EXPECT_EQ(menu->lines[1]->text, "Wave");
        }
    }
}

TEST_F(UserMenuFiles, FoldersAreReadUpdatesDataThenConfiguration)
{
    // The files are written in another order than they are read, so the expected order can come
    // only from the folders.
    write_file(config_ + "mine.menu", "Mine\nA||#a\n");
    write_file(data_ + "standard.menu", "Standard\nB||#b\n");
    write_file(updates_ + "updated.menu", "Updated\nC||#c\n");
    write_file(config_ + "nameless.menu", "\nD||#d\n");
    write_file(config_ + "notes.txt", "Not a menu\n");
    Container &c = Container::get_instance();
    c.reload(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Updated", "Standard", "Mine"}));
    // An index equal to the number of menus means that none is current.
    EXPECT_EQ(c.current_menu, 3u);

    // Leaves out the updates folder as well as the data folder. The reload replaces the old menus
    // instead of adding to them, and since the player has a menu of his own the option stays off.
    c.include_datadir = 0;
    c.reload(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Mine"}));
}

TEST_F(UserMenuFiles, WithoutOwnMenusTheStandardOnesAreTakenOnce)
{
    write_file(data_ + "standard.menu", "Standard\nB||#b\n");
    Container &c = Container::get_instance();
    c.include_datadir = 0;
    c.reload(nullptr);
    // The configuration folder gave no menus and auto_include_datadir is on, so reload() switched
    // the option back on itself and read the standard menu.
    EXPECT_EQ(c.include_datadir, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard"}));

    // The player switches Standard Menus off: no more automatic inclusion.
    c.include_datadir = 0;
    c.auto_include_datadir = false;
    c.reload(nullptr);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(c.include_datadir, 0);
}

TEST_F(UserMenuFiles, FixedLayoutBitsDecode)
{
    Container &c = Container::get_instance();
    // 0x61 has bits 0, 5 and 6 set, and bit 0 says that the window was used. The title, border,
    // background and data folder options start at 1 in reset_container(), so their 0 below shows
    // that the saved bits really replaced them.
    c.set_options(30, 40, 0x61);
    EXPECT_TRUE(c.window_used);
    EXPECT_EQ(c.title_on, 0);
    EXPECT_EQ(c.border_on, 0);
    EXPECT_EQ(c.use_small_font, 0);
    EXPECT_EQ(c.include_datadir, 0);
    EXPECT_EQ(c.background_on, 0);
    EXPECT_EQ(c.standard_window_position, 1);
    unsigned x = 0, y = 0, bits = 0;
    // Saving must give back the same position and number that were loaded.
    get_options_user_menus(&x, &y, &bits);
    EXPECT_EQ(x, 30u);
    EXPECT_EQ(y, 40u);
    EXPECT_EQ(bits, 0x61u);

    // Bit 0 clear: nothing else is taken.
    reset_container();
    // 0x1fe sets bits 1 to 8 and leaves bit 0 clear, so even the position passed with it is
    // ignored.
    c.set_options(5, 5, 0x1fe);
    EXPECT_FALSE(c.window_used);
    EXPECT_EQ(c.title_on, 1);
    EXPECT_EQ(c.pos_x, 100);
    EXPECT_EQ(c.standard_window_position, 0);
}

TEST_F(UserMenuFiles, JsonOptionsOfAWindowNeverUsedKeepTheDefaults)
{
    const char *section = "user_menus_test_window";
    Container &c = Container::get_instance();
    // Values stored earlier under this section would hide the defaults, so the keys are removed
    // first. Without window_used the missing options must keep their 1 and not be read as 0.
    for (const char *key : {"window_used", "title_on", "border_on", "include_datadir", "background_off"})
        json_cstate_delete_var(section, key);
    c.read_options(section);
    EXPECT_EQ(c.title_on, 1);
    EXPECT_EQ(c.background_on, 1);
    EXPECT_EQ(c.border_on, 1);
    EXPECT_EQ(c.include_datadir, 1);

}

TEST_F(UserMenuFiles, TheBarOpensOnlyOnceTheHudIsReady)
{
    write_file(config_ + "mine.menu", "Mine\nA||#a\n");
    Container &c = Container::get_instance();
    // Does nothing while ready_for_user_menus is 0: no window is made and win_id stays at -1.
    display_user_menus();
    EXPECT_EQ(c.win_id, -1);
    ready_for_user_menus = 1;
    display_user_menus();
    ASSERT_GE(c.win_id, 0);
    EXPECT_TRUE(get_show_window(c.win_id));
    EXPECT_EQ(names(), (std::vector<std::string>{"Mine"}));
    const window_info *win = window_from_id(c.win_id);
    ASSERT_NE(win, nullptr);
    // Masked, so that the listed bits must all be set while further flags do no harm.
    EXPECT_EQ(win->flags & 0x68b2u, 0x68b2u);
    EXPECT_EQ(win->len_x, c.width);

    // Set to agree with the window now on screen, because toggle_user_menus() flips the value it
    // is given and shows or hides the window to match.
    enable_user_menus = 1;
    toggle_user_menus(&enable_user_menus);
    EXPECT_EQ(enable_user_menus, 0);
    EXPECT_FALSE(get_show_window(c.win_id));
    EXPECT_EQ(names().size(), 1u) << "its menus stay loaded";
    toggle_user_menus(&enable_user_menus);
    EXPECT_TRUE(get_show_window(c.win_id));
}

TEST_F(UserMenuFiles, ChoosingAnEntryRunsItsCommandsThroughTheQueue)
{
    write_file(config_ + "mine.menu", "Mine\nFirst||#first||#second\nOther||#other\n");
    ready_for_user_menus = 1;
    display_user_menus();
    Container &c = Container::get_instance();
    window_info *win = window_from_id(c.win_id);
    ASSERT_NE(win, nullptr);
    // The second argument is the menu's index and the last one the entry's. An index with no menu
    // behind it is accepted and runs nothing.
    EXPECT_EQ(Container::action_handler(win, 0, 0, 0, 0), 1);
    EXPECT_EQ(Container::action_handler(win, 7, 0, 0, 0), 1) << "no such menu";
    // The handler only queues the commands; display() runs them from the queue. The next frame
    // comes 510 ms later so that the second command is due by then.
    c.display(win);
    fake_now += 510;
    c.display(win);
    EXPECT_EQ(ran_menu_lines, (std::vector<std::string>{"#first", "#second"}));

    qd_test::PrintedLines printed;
    // With show_commands on, the chosen entry's command is printed in grey instead of run, so
    // ran_menu_lines stays at two.
    c.show_commands = 1;
    Container::action_handler(win, 0, 0, 0, 1);
    c.display(win);
    EXPECT_EQ(ran_menu_lines.size(), 2u);
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "#other");
    EXPECT_EQ(printed.lines()[0].colour, c_grey1);
}

TEST_F(UserMenuFiles, ClickingANameHitsItsHalfOfTheSpacing)
{
    write_file(config_ + "a.menu", "Alpha\nA||#a\n");
    write_file(config_ + "b.menu", "Beta\nB||#b\n");
    ready_for_user_menus = 1;
    display_user_menus();
    Container &c = Container::get_instance();
    window_info *win = window_from_id(c.win_id);
    ASSERT_EQ(c.menus.size(), 2u);
    // The names sorted as the listing gave them; find which is first.
    const int first_end = c.margin + c.menus[0]->name_width + c.menu_spacing;
    // The left margin counts as part of the first menu.
    EXPECT_EQ(c.get_mouse_over_menu(win, 0), 0u);
    EXPECT_EQ(c.get_mouse_over_menu(win, first_end - c.menu_spacing / 2 - 1), 0u);
    EXPECT_EQ(c.get_mouse_over_menu(win, first_end - c.menu_spacing / 2), 1u);
    // Past the last name the result is the number of menus, meaning none.
    EXPECT_EQ(c.get_mouse_over_menu(win, c.width + 50), 2u);
    EXPECT_EQ(c.click(win, 1, CLICK_RIGHT), 0);
    // A left click at x 1 opens the first menu's context menu; a right click is returned as not
    // handled.
    EXPECT_EQ(c.click(win, 1, CLICK_LEFT), 1);
    EXPECT_EQ(cm_window_shown(), c.menus[0]->cm_id);
}

TEST_F(UserMenuFiles, TheStandardPositionsSitBesideTheHud)
{
    ready_for_user_menus = 1;
    // These two margins appear again in the expected values: the window's right edge stops at 736
    // less its own margin, and its bottom at 551.
    layout.hud_x = 64;
    layout.HUD_MARGIN_Y = 49;
    display_user_menus();
    Container &c = Container::get_instance();
    window_info *win = window_from_id(c.win_id);
    ASSERT_NE(win, nullptr);

    // "Change Standard Position" goes round 1 to 6.
    c.standard_window_position = 6;
    // Entry 9 moves to the next standard position, from 6 back to 1, and takes the title bar away
    // with it.
    c.context(win, -1, 0, 0, 9);
    EXPECT_EQ(c.standard_window_position, 1);
    EXPECT_EQ(c.title_on, 0);
    EXPECT_EQ(win->flags & WINDOW_TITLE_BAR, 0u);

    c.standard_window_position = 6;
    // display() moves the window to its standard position on each frame, so setting the number is
    // enough.
    c.display(win);
    EXPECT_EQ(win->cur_x, 800 - 64 - win->len_x - c.margin);
    EXPECT_EQ(win->cur_y, 600 - 49 - win->len_y) << "on top of the HUD's bottom strip";
    c.standard_window_position = 3;
    c.display(win);
    EXPECT_EQ(win->cur_y, 0);

    // Movable again: the title bar comes back and the window comes down from the top edge.
    c.title_on = 1;
    // Entry 7 acts on the value title_on already has, so it is set first. The window stood at y 0,
    // where a title bar above it would be off the screen, hence the move down by title_height.
    c.context(win, -1, 0, 0, 7);
    EXPECT_NE(win->flags & WINDOW_TITLE_BAR, 0u);
    EXPECT_EQ(win->cur_y, win->title_height);
    // Position 0 means freely placed; one more frame must not send the window back to a standard
    // position.
    c.display(win);
    EXPECT_EQ(c.standard_window_position, 0);
}

} // namespace
