// The icon bar: the icons its XML elements make (and the bad ones it leaves out), the files and the built-in
// sets, blinking, the shrink-to-fit layout and its hit test, the clicks and the icons' own menus.
#include "books/questlog.h"
#include "game/icon_window.h"

#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/pm_log.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "options/translate.h"
#include "support/data_folder.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/recorded_messages.h"
#include "support/scoped_override.h"
#include "support/xml_input.h"
#include "ui/window_fixtures.h"

#include <algorithm>
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace IconWindow;

// The command texts handed to the queue's runner, in the order they ran. It sits at namespace
// scope so that the lambda filling it needs no capture.
std::vector<std::string> ran;

// The icon set, the bar's state, the sitting flag, the action mode and the command queue's
// services are globals. SetUp() gives them known values for each test and swaps the queue's clock
// and runner for recorded ones, so commands end up in ran and time moves only when a test changes
// the recorded ticks.
class IconBar : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // After the fonts, which come from the program's own data folder.
        data_.emplace();
        qd_test::xml_input_registered();
        // The "tooltips" texts with their English defaults, as a language without its files gives them.
        static const bool tooltips = [] {
            // The loader returns no document for any file, which leaves the English defaults that
            // the tests compare with. The static makes this happen once per process.
            load_translatables_from([](const char *) -> xmlDoc * { return nullptr; });
            return true;
        }();
        (void)tooltips;
        action_icons = {};
        icon_bar = {};
        // busy is a static member, so assigning a fresh action_icons does not clear it. Left set
        // by a failed test, it would stop later tests from freeing their icons.
        IconWindow::Container::busy = false;
        you_sit = 0;
        action_mode = ACTION_MODE_WALK;
        // The width kept free beside the bar. The sizes expected in the shrink test depend on it:
        // an 800 pixel screen leaves 736 for the icons.
        layout.HUD_MARGIN_X = 64;
        ran.clear();
        // The text comes with its length, so the string is built from both and does not rely on a
        // terminating zero.
        command_queue_io = {[] { return window_test::recorded.ticks; },
                            [](char *text, int len) { ran.emplace_back(text, static_cast<size_t>(len)); }};
    }
    void TearDown() override
    {
        // The icons go first, then the data folder, then the screen, the reverse of the order in
        // which SetUp() made them.
        action_icons = {};
        icon_bar = {};
        you_sit = 0;
        action_mode = ACTION_MODE_WALK;
        data_.reset();
        Screen::TearDown();
    }

    void write_main_file(const std::string &body)
    {
        // Each body gets the XML declaration in front, including the deliberately broken ones.
        data_->write("main_icon_window.xml", "<?xml version=\"1.0\"?>\n" + body);
    }
    // The help texts in bar order. The tests use them to tell which icons were made and where they
    // stand.
    static std::vector<std::string> helps()
    {
        std::vector<std::string> out;
        for (const auto &icon : action_icons.icons)
            out.emplace_back(icon->get_help_message());
        return out;
    }
    // Which of its two images an icon draws now: 0 the normal one, 1 the alternative.
    static std::pair<float, float> uv(Virtual_Icon &icon)
    {
        float u = 0, v = 0;
        icon.get_uv(u, v);
        return {u, v};
    }
    // Texture position of an image on a sheet of 8 by 8 cells. Image 21 is column 5 of row 2, so
    // it gives (0.625, 0.25). Eighths are exact in a float, so results can be compared with ==.
    static std::pair<float, float> cell(int id) { return {float(id % 8) / 8.0f, float(id / 8) / 8.0f}; }

    // Optional, so that the folder can be made after Screen::SetUp() and removed before
    // Screen::TearDown(), rather than living as long as the fixture object.
    std::optional<qd_test::DataFolder> data_;
    // Built together with the fixture object, hence before SetUp() replaces command_queue_io.
    qd_test::scoped_override<command_queue_services> saved_io_{command_queue_io};
};

// One icon element parsed and handed to the factory.
class Element {
public:
    // Malformed text leaves doc_ null. libxml2 accepts a null document when asked for the root and
    // when freeing, so node() is then null, and the caller has to check it.
    explicit Element(const std::string &xml) : doc_(xmlReadMemory(xml.data(), int(xml.size()), "icon.xml", nullptr, 0)) {}
    ~Element() { xmlFreeDoc(doc_); }
    // The object owns its document, and a copy would free the same one twice.
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;
    // The node belongs to the document, so it is valid only while this Element lives.
    const xmlNode *node() const { return xmlDocGetRootElement(doc_); }

private:
    xmlDoc *doc_;
};

TEST_F(IconBar, FactoryMakesTheNamedKindOrLeavesTheElementOut)
{
    // The class an element should become; none means that the factory returns no icon.
    enum kind { none, keypress, command, window, mode };
    struct row {
        const char *name;
        const char *xml;
        kind made;
        const char *help;
        const char *parameter;   // key, command, or the window row / mode as a number
        // Separates the two ways of being left out: a missing or bad field is reported, while an
        // unknown type or a hidden name is dropped without a message.
        bool logged;
    };
    // Image ids run from 0 to 63 to match the 64 cells of the sheet, so 64 is the first one
    // refused. Unknown names are treated more gently than bad fields: a window name without a row
    // still makes an icon, with index 25, and an unknown mode becomes mode 0.
    const row rows[] = {
        {"keypress from help_name", R"(<icon type="keypress" image_id="7" alt_image_id="25" help_name="sit" param_name="#K_SIT"/>)",
         keypress, "Sit down", "#K_SIT", false},
        {"help_text beats help_name",
         R"(<icon type="#command" image_id="1" alt_image_id="2" help_name="sit" help_text="Say it" param_name="#hi"/>)",
         command, "Say it", "#hi", false},
        {"help_text alone", R"(<icon type="window" image_id="11" alt_image_id="29" help_text="Bag" param_name="invent"/>)",
         window, "Bag", "1", false},
        {"a window no row has", R"(<icon type="window" image_id="11" alt_image_id="29" help_name="invent" param_name="nosuch"/>)",
         window, "View inventory", "25", false},
        {"attack mode", R"(<icon type="action_mode" image_id="5" alt_image_id="23" help_name="attack" param_name="attack"/>)",
         mode, "Attack", "5", false},
        {"an unknown mode walks", R"(<icon type="action_mode" image_id="5" alt_image_id="23" help_name="walk" param_name="sit"/>)",
         mode, "Walk", "0", false},
        {"a help name without a tooltip", R"(<icon type="keypress" image_id="1" alt_image_id="2" help_name="zzz" param_name="#K_SIT"/>)",
         keypress, "Unknown string", "#K_SIT", false},
        {"no type", R"(<icon image_id="1" alt_image_id="2" help_name="sit" param_name="#K_SIT"/>)", none, "", "", true},
        {"no image", R"(<icon type="keypress" alt_image_id="2" help_name="sit" param_name="#K_SIT"/>)", none, "", "", true},
        {"a negative alternative", R"(<icon type="keypress" image_id="1" alt_image_id="-3" help_name="sit" param_name="#K_SIT"/>)",
         none, "", "", true},
        {"an image beyond the sheet", R"(<icon type="keypress" image_id="64" alt_image_id="2" help_name="sit" param_name="#K_SIT"/>)",
         none, "", "", true},
        {"an image id that is no number", R"(<icon type="keypress" image_id="x1" alt_image_id="2" help_name="sit" param_name="#K_SIT"/>)",
         none, "", "", true},
        {"no parameter", R"(<icon type="keypress" image_id="1" alt_image_id="2" help_name="sit"/>)", none, "", "", true},
        {"no help", R"(<icon type="keypress" image_id="1" alt_image_id="2" param_name="#K_SIT"/>)", none, "", "", true},
        {"an unknown type, silently", R"(<icon type="Keypress" image_id="1" alt_image_id="2" help_name="sit" param_name="#K_SIT"/>)",
         none, "", "", false},
        {"a hidden name, silently", R"(<icon type="keypress" image_id="1" alt_image_id="2" help_name="chat" param_name="#K_CHAT"/>)",
         none, "", "", false},
    };
    // Affects the last row alone, the only one whose help_name is "chat".
    action_icons.hidden_names = {"chat"};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        const Element element(r.xml);
        ASSERT_NE(element.node(), nullptr);
        // A new capture for each row, so that a message from an earlier element cannot satisfy
        // this one's check.
        qd_test::LogCapture log;
        const std::unique_ptr<Virtual_Icon> icon = action_icons.icon_xml_factory(element.node());
        EXPECT_EQ(log.contains("icon window factory: xml field error"), r.logged);
        if (r.made == none) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_STREQ(icon->get_help_message(), r.help);
        // The cast proves which class was made. Window rows and modes are compared as text, so
        // that one column of the table serves all four kinds.
        switch (r.made) {
        case keypress:
            ASSERT_NE(dynamic_cast<Keypress_Icon *>(icon.get()), nullptr);
            EXPECT_EQ(dynamic_cast<Keypress_Icon *>(icon.get())->key_name, r.parameter);
            break;
        case command:
            ASSERT_NE(dynamic_cast<Command_Icon *>(icon.get()), nullptr);
            EXPECT_EQ(dynamic_cast<Command_Icon *>(icon.get())->command_text, r.parameter);
            break;
        case window:
            ASSERT_NE(dynamic_cast<Window_Icon *>(icon.get()), nullptr);
            EXPECT_EQ(std::to_string(dynamic_cast<Window_Icon *>(icon.get())->window_index), r.parameter);
            break;
        case mode:
            ASSERT_NE(dynamic_cast<Actionmode_Icon *>(icon.get()), nullptr);
            EXPECT_EQ(std::to_string(dynamic_cast<Actionmode_Icon *>(icon.get())->the_action_mode), r.parameter);
            break;
        case none:
            break;
        }
    }
}

TEST_F(IconBar, FieldReadersTakeNumbersAndConvertText)
{
    // The bad numbers are an empty value, one with no digits, and 99999999999, which does not fit
    // a 32-bit int.
    const Element element(R"(<icon a="  42xyz" b="" c="abc" d="99999999999" e="caf&#233;"/>)");
    int value = 7;
    EXPECT_TRUE(get_xml_field_int(&value, "a", element.node()));
    EXPECT_EQ(value, 42) << "leading blanks skipped, trailing characters ignored";
    for (const char *bad : {"b", "c", "d", "missing"}) {
        // Set again before each read, to show that a failed read leaves the caller's value alone
        // and a default put there beforehand survives.
        value = 7;
        EXPECT_FALSE(get_xml_field_int(&value, bad, element.node())) << bad;
        EXPECT_EQ(value, 7) << bad;
    }
    std::string text;
    EXPECT_TRUE(get_xml_field_string(text, "e", element.node()));
    // libxml2 holds the character as two bytes of UTF-8, C3 A9; the reader turns it into the
    // single byte E9.
    EXPECT_EQ(text, "caf\xe9") << "8-bit text";
    EXPECT_FALSE(get_xml_field_string(text, "missing", element.node()));
}

TEST_F(IconBar, MainFileLoadsEveryKindLeavingOutTheBadElement)
{
    // The root and the multi icon are spelled here with capitals and in other tests in lower case,
    // and both spellings must load. Of the five single icons at the top level, "stats" lacks any
    // help and "chat" is hidden, so three remain, and with the multi icon the bar has four
    // entries.
    write_main_file(R"(<Icon_Window>
  <image_settings display_size="24"/>
  <icon type="action_mode" image_id="0" alt_image_id="18" help_name="walk" param_name="walk"/>
  <MULTI_ICON control_name="you_sit">
    <icon type="keypress" image_id="7" alt_image_id="25" help_name="sit" param_name="#K_SIT"/>
    <icon type="keypress" image_id="8" alt_image_id="26" help_name="stand" param_name="#K_SIT"/>
  </MULTI_ICON>
  <icon type="window" image_id="11" alt_image_id="29" help_name="invent" param_name="invent"/>
  <icon type="window" image_id="13" alt_image_id="33" param_name="stats"/>
  <icon type="window" image_id="1" alt_image_id="28" help_name="chat" param_name="chat"/>
  <something_else/>
  <icon type="#command" image_id="3" alt_image_id="6" help_text="Who is on" param_name="#who">List||#who
Time||#time</icon>
</Icon_Window>)");
    // Must come before the set is built, because the factory leaves out hidden names while it
    // makes the icons.
    set_icon_state("chat", 0);
    qd_test::LogCapture log;
    init_icon_window(MAIN_WINDOW_ICONS);
    EXPECT_EQ(helps(), (std::vector<std::string>{"Walk", "Sit down", "View inventory", "Who is on"}));
    const std::string text = log.text();
    EXPECT_NE(text.find("Setting the icon size from the XML file is no longer supported."), std::string::npos);
    EXPECT_NE(text.find("param_name=[stats]"), std::string::npos) << "the element without help";
    // One bad element costs only itself; the rest of the file is still used and the built-in set
    // does not step in.
    EXPECT_EQ(text.find("Using default"), std::string::npos);
    EXPECT_EQ(action_icons.display_icon_size, 32) << "the file's size changes nothing";
    auto *command = dynamic_cast<Command_Icon *>(action_icons.icons[3].get());
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->lines.size(), 2u);
    EXPECT_EQ(command->lines[1].text, "Time");
    EXPECT_TRUE(cm_valid(command->cm_id));

    // The multi icon follows the sitting: child 1 while sitting, child 0 otherwise and out of range.
    Virtual_Icon &sit = *action_icons.icons[1];
    for (const auto &[value, help] : std::vector<std::pair<int, const char *>>{{0, "Sit down"}, {1, "Stand up"},
                                                                               {2, "Sit down"}, {-1, "Sit down"}}) {
        // Only the variable changes between the checks. The icon is not rebuilt, so it must look
        // up its current child each time it is asked.
        you_sit = value;
        EXPECT_STREQ(sit.get_help_message(), help) << value;
    }
}

TEST_F(IconBar, UnreadableFilesFallBackToTheBuiltInSet)
{
    struct row {
        const char *name;
        const char *bytes;   // null: no file
        const char *logged;  // null: nothing from the reader
    };
    // In the last row the root is right but the only multi icon has no control_name, so nothing
    // usable is left and the built-in set is needed all the same.
    const row rows[] = {
        {"no file", nullptr, nullptr},
        {"not XML", "<icon_window><icon", "Can't open file [main_icon_window.xml]"},
        {"another root", "<icons/>", "Not icon_window file"},
        {"no icon", "<icon_window><multi_icon><icon/></multi_icon></icon_window>", "invalid multi icon control_name"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        action_icons = {};
        // Removes the previous row's file, since a row without bytes writes none and would
        // otherwise read the old one.
        std::filesystem::remove(data_->file("main_icon_window.xml"));
        if (r.bytes != nullptr)
            write_main_file(r.bytes);
        qd_test::LogCapture log;
        init_icon_window(MAIN_WINDOW_ICONS);
        const std::string text = log.text();
        EXPECT_EQ(action_icons.icons.size(), 19u);
        EXPECT_NE(text.find("Using default main icons"), std::string::npos);
        // A missing file is an ordinary case: the log names the default set but holds nothing from
        // read_xml.
        if (r.logged != nullptr)
            EXPECT_NE(text.find(r.logged), std::string::npos);
        else
            EXPECT_EQ(text.find("read_xml"), std::string::npos);
    }
}

TEST_F(IconBar, BuiltInSetsHoldTheirIconsInOrder)
{
    struct row {
        const char *help_name;
        int image, alt;
    };
    // The help name, normal image and alternative image of each icon in bar order. The second
    // entry is a multi icon, and the row describes the child it shows while you_sit is 0.
    const row main_set[] = {{"walk", 0, 18},     {"sit", 7, 25},     {"look", 2, 20},    {"use", 15, 35},
                            {"use_witem", 47, 46}, {"trade", 4, 22},  {"attack", 5, 23},  {"invent", 11, 29},
                            {"spell", 9, 27},    {"manu", 12, 32},   {"emotewin", 45, 44}, {"quest", 19, 21},
                            {"map", 36, 37},     {"info", 3, 6},     {"buddy", 10, 24},  {"stats", 13, 33},
                            {"console", 1, 28},  {"help", 39, 38},   {"opts", 14, 34}};
    init_icon_window(MAIN_WINDOW_ICONS);
    // Stops the test on a wrong count, because the loop below indexes the icons by the table's
    // length.
    ASSERT_EQ(action_icons.icons.size(), std::size(main_set));
    for (size_t i = 0; i < std::size(main_set); ++i) {
        const row &r = main_set[i];
        SCOPED_TRACE(r.help_name);
        Virtual_Icon &icon = *action_icons.icons[i];
        EXPECT_STREQ(icon.get_help_message(), get_named_string("tooltips", r.help_name));
        // The highlight chooses the image: off gives the first id of the row, on gives the second.
        icon.set_highlight(false);
        EXPECT_EQ(uv(icon), cell(r.image));
        icon.set_highlight(true);
        EXPECT_EQ(uv(icon), cell(r.alt));
    }
    you_sit = 1;
    EXPECT_STREQ(action_icons.icons[1]->get_help_message(), "Stand up");
    EXPECT_EQ(dynamic_cast<Window_Icon &>(*action_icons.icons[7]).window_index, MW_INVENT);

    // Another mode replaces the set; the same mode keeps it.
    init_icon_window(NEW_CHARACTER_ICONS);
    EXPECT_EQ(helps(), (std::vector<std::string>{"View help", "View options"}));
    // The address is compared, not the text, because a rebuilt set would have the same help texts.
    Virtual_Icon *kept = action_icons.icons[0].get();
    init_icon_window(NEW_CHARACTER_ICONS);
    EXPECT_EQ(action_icons.icons[0].get(), kept);

    action_icons = {};
    qd_test::LogCapture log;
    // A value with neither a file nor a built-in set: both steps report it and the bar stays empty
    // instead of borrowing another mode's icons.
    init_icon_window(static_cast<icon_window_mode>(3));
    EXPECT_TRUE(action_icons.icons.empty());
    const std::string text = log.text();
    EXPECT_NE(text.find("invalid icon mode"), std::string::npos);
    EXPECT_NE(text.find("Invalid mode for defaul icons"), std::string::npos);
}

TEST_F(IconBar, FlashBlinksForItsSecondsAndEndsOnTheNormalImage)
{
    init_icon_window(MAIN_WINDOW_ICONS);
    Virtual_Icon &quest = *action_icons.icons[11];
    // The icon is found by its help text. The second call matches none and must change nothing.
    flash_icon("View questlog", 5);
    flash_icon("No such help", 5);
    std::vector<std::pair<uint32_t, bool>> changes;   // when the image changed, and to which
    bool alternative = false;
    const uint32_t start = window_test::recorded.ticks;
    // Eight seconds in steps of 10 ms, well past the five asked for, so that the end of the
    // blinking is seen too. The loop only moves the clock and asks for the image, so these two
    // alone must drive the blinking.
    for (uint32_t t = start; t < start + 8000; t += 10) {
        window_test::recorded.ticks = t;
        const bool now = uv(quest) == cell(21);
        // Stores only the moments when the image differs from the step before, so each entry is
        // one switch with its time since the start.
        if (now != alternative)
            changes.emplace_back(t - start, now);
        alternative = now;
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_FALSE(alternative) << "ends on the normal image";
    // The last switch may fall up to half a second either side of the five seconds.
    EXPECT_GE(changes.back().first, 4500u);
    EXPECT_LE(changes.back().first, 5500u);
    // Five seconds at four steps a second make about 20 switches; one fewer is allowed.
    EXPECT_GE(changes.size(), 19u) << "about four steps a second";
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NE(changes[i].second, changes[i - 1].second);
    EXPECT_EQ(uv(*action_icons.icons[10]), cell(45)) << "only the icon of that help blinks";

    // A click stops it at once.
    flash_icon("View questlog", 5);
    quest.action();
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 300 ms cover three seconds. A flash still going would have shown the
        // alternative image in that time.
        window_test::recorded.ticks += 300;
        EXPECT_EQ(uv(quest), cell(19));
    }
}

TEST_F(IconBar, BarShrinksToFitButNeverBelowSixteen)
{
    struct row {
        const char *name;
        int screen_width;
        float scale;
        int size, length;
    };
    // With the margin of 64, the three widths leave 736, 436 and 236 pixels for 19 icons. At 32
    // they need 608, which fits in 736. In 436 the largest size that fits is 22 (418). In 236 it
    // would be 12, but the size stops at 16 and the bar takes 304. Scaled by 1.5 the icons start
    // at 48 and come down to 38 (722), as 39 would need 741.
    const row rows[] = {
        {"room enough", 800, 1.0f, 32, 19 * 32},
        {"narrow: one pixel less per step", 500, 1.0f, 22, 19 * 22},
        {"too narrow even at 16: the bar overhangs", 300, 1.0f, 16, 19 * 16},
        {"scaled up, then shrunk", 800, 1.5f, 38, 19 * 38},
    };
    init_icon_window(MAIN_WINDOW_ICONS);
    window_info *win = window_from_id(icon_bar.icons_win);
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->window_name, "Icons");
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        window_width = r.screen_width;
        win->current_scale = r.scale;
        // The handler is called directly after the width and scale are changed, and it has to
        // update the window, the container's size and the layout's copy of the length together.
        EXPECT_EQ(ui_scale_icons_handler(win), 1);
        EXPECT_EQ(get_icons_win_active_height(), r.size);
        EXPECT_EQ(get_icons_win_active_len(), r.length);
        EXPECT_EQ(layout.icons_win_active_len, r.length);
        EXPECT_EQ(win->len_x, r.length);
        EXPECT_EQ(win->len_y, r.size);
        EXPECT_EQ(win->cur_x, 0);
        // The bar stays on the bottom edge of the screen, so a smaller icon size moves its top
        // down.
        EXPECT_EQ(win->cur_y, window_height - r.size);
    }
}

TEST_F(IconBar, HitTestLeavesTheGapsAndTheEndEmpty)
{
    init_icon_window(NEW_CHARACTER_ICONS);
    struct row {
        int spacing, x, hit;
    };
    // Two icons of 32 pixels. With a spacing of 4 the second starts at 36, and the pixel just
    // after an icon still counts as part of it: 32 hits the first and 68 the second, while 33 and
    // 35 fall in the gap.
    const row rows[] = {
        {0, 0, 0},  {0, 31, 0},  {0, 32, 1},  {0, 63, 1}, {0, 64, -1}, {0, -1, -1},
        {4, 32, 0}, {4, 33, -1}, {4, 35, -1}, {4, 36, 1}, {4, 68, 1},  {4, 72, -1},
    };
    for (const row &r : rows) {
        set_icon_spacing(r.spacing);
        EXPECT_EQ(action_icons.icon_at(r.x), r.hit) << "spacing " << r.spacing << " x " << r.x;
    }
    // The spacing is counted between icons but not after the last one: 32 + 4 + 32 = 68.
    EXPECT_EQ(get_icons_win_active_len(), 2 * 36 - 4);
    window_info *win = window_from_id(icon_bar.icons_win);
    // The spacing is still 4 from the last row, so x = 40 lies 4 pixels inside the second icon.
    // The handler returns 0 although it has noted that icon.
    EXPECT_EQ(mouseover_icons_handler(win, 40, 5), 0);
    EXPECT_EQ(action_icons.mouse_over_icon, 1);
}

TEST_F(IconBar, ClicksRunTheIconUnderThePointer)
{
    init_icon_window(MAIN_WINDOW_ICONS);
    window_info *win = window_from_id(icon_bar.icons_win);
    // Attack is the seventh icon, index 6, and the click lands 5 pixels inside it.
    const int attack_x = 6 * 32 + 5;
    EXPECT_EQ(click_icons_handler(win, attack_x, 5, 0), 0) << "no button";
    // The middle button is taken by the bar, hence the 1, but it runs no icon and makes no sound.
    EXPECT_EQ(click_icons_handler(win, attack_x, 5, CLICK_MIDDLE), 1);
    EXPECT_EQ(action_mode, ACTION_MODE_WALK);
    EXPECT_TRUE(window_test::recorded.sounds.empty());

    EXPECT_EQ(click_icons_handler(win, attack_x, 5, CLICK_LEFT), 1);
    EXPECT_EQ(get_gamewin_action_mode(), ACTION_MODE_ATTACK);
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"Icon Click"});
    // The click changes the mode only; an icon picks up its lit state when update_highlight() is
    // called.
    action_icons.icons[6]->update_highlight();
    action_icons.icons[0]->update_highlight();
    EXPECT_EQ(uv(*action_icons.icons[6]), cell(23)) << "the mode's icon lit";
    EXPECT_EQ(uv(*action_icons.icons[0]), cell(0));

    // A right click on an icon without menu lines does what a left click does.
    EXPECT_EQ(click_icons_handler(win, 2 * 32 + 5, 5, CLICK_RIGHT), 1);
    EXPECT_EQ(get_gamewin_action_mode(), ACTION_MODE_LOOK);
    // The bar ends at 19 * 32 = 608 and this is 613. The click is still taken but runs nothing, so
    // the sound count below stays at two, for attack and look.
    EXPECT_EQ(click_icons_handler(win, 19 * 32 + 5, 5, CLICK_LEFT), 1) << "beyond the last icon";
    EXPECT_EQ(window_test::recorded.sounds.size(), 2u);
}

// The sit icon reaches the server the way its key does: through the game window's key handler, which
// asks to sit while standing and to stand while sitting, whichever child the multi icon shows.
TEST_F(IconBar, TheSitIconSendsTheSitKeysMessageOfTheSittingItShows)
{
    // The sit icon works through the game window, so the test puts one in place that has only the
    // key handler and needs nothing else of the game screen.
    const qd_test::scoped_override<int> game_win(layout.game_root_win,
                                                 create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_ROOT));
    set_window_handlers(layout.game_root_win, {.keypress = keypress_game_handler});
    init_icon_window(MAIN_WINDOW_ICONS);
    window_info *win = window_from_id(icon_bar.icons_win);
    struct row {
        int sitting;
        const char *help;
        unsigned char asked;
    };
    // Goes back and forth twice, so that a message fixed at the first click or tied to one child
    // would show up.
    const row rows[] = {{0, "Sit down", 1}, {1, "Stand up", 0}, {0, "Sit down", 1}, {1, "Stand up", 0}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.help);
        // Created anew for each row, so the comparison below expects exactly one message.
        const qd_test::RecordedClientMessages sent;
        you_sit = r.sitting;
        ASSERT_STREQ(action_icons.icons[1]->get_help_message(), r.help);
        EXPECT_EQ(click_icons_handler(win, 32 + 5, 5, CLICK_LEFT), 1);
        // Only the last byte depends on the state: 1 asks to sit and 0 asks to stand.
        EXPECT_EQ(qd_test::RecordedClientMessages::get(),
                  (std::vector<std::vector<unsigned char>>{{7, 2, 0, r.asked}}));
    }
}

TEST_F(IconBar, MenuLinesAndCommandsRunThroughTheIconsQueue)
{
    // Each line of the element's text is a label followed by its commands, parted by "||". The
    // second usable line has two commands and so must queue both.
    write_main_file(R"(<icon_window>
  <icon type="#command" image_id="3" alt_image_id="6" help_text="Who" param_name="#who">List||#list

Both||#one||#two</icon>
</icon_window>)");
    init_icon_window(MAIN_WINDOW_ICONS);
    ASSERT_EQ(action_icons.icons.size(), 1u);
    auto &icon = dynamic_cast<Command_Icon &>(*action_icons.icons[0]);
    ASSERT_EQ(icon.lines.size(), 2u) << "the empty line is no menu line";
    window_info *win = window_from_id(icon_bar.icons_win);

    // Unlike the icons of the built-in set clicked above, this one has menu lines, so the right
    // button opens the menu instead of running the icon's command.
    EXPECT_EQ(click_icons_handler(win, 5, 5, CLICK_RIGHT), 1);
    ASSERT_EQ(cm_window_shown(), icon.cm_id) << "the icon's menu opens";
    // The lines are numbered from 0, so with two of them 2 is the first number out of range.
    EXPECT_EQ(IconWindow::Container::cm_generic_handler(nullptr, -1, 0, 0, 2), 0) << "no such line";
    EXPECT_EQ(IconWindow::Container::cm_generic_handler(nullptr, -1, 0, 0, 1), 1);
    EXPECT_TRUE(ran.empty()) << "chosen lines wait for the next frame";
    cm_post_show_check(1);

    EXPECT_EQ(click_icons_handler(win, 5, 5, CLICK_LEFT), 1);
    // The menu's commands were queued before the left click, so they come out ahead of the icon's
    // own "#who".
    std::vector<std::string> expected = {"#one", "#two", "#who"};
    // Each pass is a frame of 100 ms, in which update_highlight() lets the icon's queue run. The
    // limit of 40 frames, four seconds, makes a stuck queue fail the comparison instead of looping
    // for good.
    for (int frame = 0; frame < 40 && ran.size() < expected.size(); ++frame) {
        window_test::recorded.ticks += 100;
        icon.update_highlight();
    }
    EXPECT_EQ(ran, expected);
}

TEST_F(IconBar, HiddenNamesChangeOnceAndAskForAReload)
{
    set_icon_state("chat", 0);
    EXPECT_TRUE(icon_bar.reload_flag);
    icon_bar.reload_flag = false;
    // Hiding a name twice must neither list it twice nor ask for another reload.
    set_icon_state("chat", 0);
    EXPECT_EQ(action_icons.hidden_names, std::vector<std::string>{"chat"});
    EXPECT_FALSE(icon_bar.reload_flag) << "no change";
    // "buddy" was not hidden, so showing it changes nothing and needs no reload.
    set_icon_state("buddy", 1);
    EXPECT_FALSE(icon_bar.reload_flag);
    set_icon_state("chat", 1);
    EXPECT_TRUE(action_icons.hidden_names.empty());
    EXPECT_TRUE(icon_bar.reload_flag);

    // The chat's option and the buddy notices reach the bar through their signals.
    icon_bar.reload_flag = false;
    init_icon_window_notices();
    // Connecting a second time must do no harm: a single emit below still leaves one "chat" entry.
    init_icon_window_notices();
    chat_icon_state.emit(0);
    EXPECT_EQ(action_icons.hidden_names, std::vector<std::string>{"chat"});
    init_icon_window(MAIN_WINDOW_ICONS);
    buddy_notice_printed.emit();
    // The buddy icon is at index 14 of the built-in set. Its count of 20 matches five seconds at
    // four steps a second.
    EXPECT_EQ(dynamic_cast<Basic_Icon &>(*action_icons.icons[14]).flash, 20u);
    // A quest entry the server filed flashes the quest log's icon.
    questlog_entry_filed.emit();
    // Found by its help text rather than by position. The assertion must come before the iterator
    // is used, as the search may find nothing.
    const auto quest = std::find_if(action_icons.icons.begin(), action_icons.icons.end(), [](const auto &icon) {
        return std::string(icon->get_help_message()) == tt_questlog;
    });
    ASSERT_NE(quest, action_icons.icons.end());
    EXPECT_EQ(dynamic_cast<Basic_Icon &>(**quest).flash, 20u);
    chat_icon_state.emit(1);
    EXPECT_TRUE(action_icons.hidden_names.empty());
}

TEST_F(IconBar, FreeingIsRefusedWhileAnIconRuns)
{
    init_icon_window(MAIN_WINDOW_ICONS);
    // Set by hand to stand for an icon in the middle of its action, when freeing the set would
    // destroy the object whose code is running.
    IconWindow::Container::busy = true;
    qd_test::LogCapture log;
    destroy_icon_window();
    init_icon_window(NEW_CHARACTER_ICONS);
    EXPECT_EQ(action_icons.icons.size(), 19u) << "the old set stays";
    // The new mode is remembered even though the old icons could not be replaced, so last_mode and
    // the icons shown can differ after a refusal.
    EXPECT_EQ(icon_bar.last_mode, NEW_CHARACTER_ICONS);
    EXPECT_TRUE(log.contains("free_icons() : not freeing as doing action"));
    // With the flag cleared, the same call does free the icons, and an empty bar reports a length
    // of 0.
    IconWindow::Container::busy = false;
    destroy_icon_window();
    EXPECT_TRUE(action_icons.icons.empty());
    EXPECT_EQ(get_icons_win_active_len(), 0);
}

TEST_F(IconBar, ReloadRereadsTheFileAtTheNextFrame)
{
    qd_test::GlContext gl;
    // The reload happens inside the display handler, which draws, so the test needs a real context
    // and is skipped where none can be opened.
    if (!gl.open())
        GTEST_SKIP() << "no GL context";
    write_main_file(R"(<icon_window><icon type="window" image_id="1" alt_image_id="2" help_text="One" param_name="opts"/></icon_window>)");
    init_icon_window(MAIN_WINDOW_ICONS);
    window_info *win = window_from_id(icon_bar.icons_win);
    EXPECT_EQ(helps(), std::vector<std::string>{"One"});
    // Overwrites the file while the first set is loaded. One icon becomes two, so the number of
    // help texts shows which version is in use.
    write_main_file(R"(<icon_window>
  <icon type="window" image_id="1" alt_image_id="2" help_text="One" param_name="opts"/>
  <icon type="window" image_id="3" alt_image_id="4" help_text="Two" param_name="help"/>
</icon_window>)");
    EXPECT_EQ(reload_icon_window(), 1);
    EXPECT_EQ(helps(), std::vector<std::string>{"One"}) << "not before the frame";
    // An index into the old set. After the reload it could name a different icon or none, so the
    // handler has to put it back to -1.
    action_icons.mouse_over_icon = 0;
    EXPECT_EQ(display_icons_handler(win), 1);
    EXPECT_EQ(helps(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(icon_bar.reload_flag);
    // The window is resized along with the set: two icons of 32 pixels.
    EXPECT_EQ(win->len_x, 64);
    EXPECT_EQ(action_icons.mouse_over_icon, -1);
    EXPECT_FALSE(IconWindow::Container::busy);
}

} // namespace
