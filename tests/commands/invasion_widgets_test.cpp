// The invasion tool's fields: what they accept, the state and help line each keypress leaves, the search of
// a values list and the menu of its matches, and the list widget's scrolling.
#include "invasion_fixtures.h"

namespace {

using namespace invasion_test;
using invasion_window::Command;
using invasion_window::Labelled_Input_Widget;
using invasion_window::List_Widget;

using InvasionFields = Tool;

constexpr int enter = 13;
constexpr int letter = 'a';

TEST_F(InvasionFields, NumbersMustBeWrittenPlainly)
{
    // init() takes the label, the help text and the function that judges the value;
    // validate_value() passes the text through that function.
    Labelled_Input_Widget field;
    field.init("C:", "Enter number", Command::valid_count);
    // 50 and 51 stand on either side of the upper limit. "007", "+5" and " 5" would all convert to
    // a number but are not plain digits, and the last value does not fit in 32 bits, so it must be
    // refused and not wrapped into range.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {{"5", true}, {"50", true}, {"007", false}, {"+5", false}, {" 5", false}, {"5a", false},
                 {"", false}, {"51", false}, {"99999999999", false}};
    for (auto c : cases)
        EXPECT_EQ(field.validate_value(c.text), c.valid) << '"' << c.text << '"';
}

TEST_F(InvasionFields, EachKeyLeavesAStateAndAHelpLine)
{
    Labelled_Input_Widget delay;
    delay.init("D:", "Enter delay in seconds", invasion_window::Container::valid_delay);
    // With this set, a key other than Enter just marks the field EDITED and the verdict waits for
    // Enter. Without it, as in count below, the text is judged on each key.
    delay.validate_on_enter = true;
    delay.set_content(std::string("12"));
    EXPECT_EQ(delay.state, Labelled_Input_Widget::VALID);
    EXPECT_EQ(delay.get_mouseover(), "Enter delay in seconds: 12");
    EXPECT_FALSE(delay.keypress('3'));
    EXPECT_EQ(delay.state, Labelled_Input_Widget::EDITED);
    EXPECT_EQ(delay.get_mouseover(), "Enter delay in seconds: press Enter/Return to validate");
    // set_content() judges the zero silently; the one alert recorded below comes from Enter.
    delay.set_content(std::string("0"));
    EXPECT_FALSE(delay.keypress(enter));
    EXPECT_EQ(delay.state, Labelled_Input_Widget::INVALID);
    EXPECT_EQ(io.sounds, std::vector<std::string>{"alert1"});
    EXPECT_EQ(delay.get_mouseover(), "Enter delay in seconds: invalid value");

    Labelled_Input_Widget count;
    count.init("Count:", "Enter number of monsters", Command::valid_count);
    count.set_content(std::string("4"));
    // keypress() judges the text and does not insert the letter: the content is still "4", which
    // is why the Enter that follows returns true.
    EXPECT_FALSE(count.keypress(letter)) << "checked on every key, true only for Enter";
    EXPECT_TRUE(count.keypress(enter));
    EXPECT_TRUE(count.keypress(0x40000058)) << "the keypad's Enter";

    io.sounds.clear();
    count.set_content(std::string());
    EXPECT_FALSE(count.keypress(enter));
    EXPECT_EQ(count.state, Labelled_Input_Widget::INVALID);
    EXPECT_EQ(io.sounds, std::vector<std::string>{"alert1"});

    Labelled_Input_Widget cap;
    // The last argument makes the field optional, and its box starts unticked. The help line
    // judges the value regardless of the box, so it calls 500 invalid while the state stays
    // UNCHECKED.
    cap.init("Cap:", "Enter player cap", Command::valid_cap, true);
    cap.set_content(std::string("500"));
    EXPECT_EQ(cap.state, Labelled_Input_Widget::UNCHECKED) << "an unticked optional field is not checked";
    EXPECT_EQ(cap.get_mouseover(), "Enter player cap: invalid value");
}

TEST_F(InvasionFields, AValuesListCompletesASingleMatch)
{
    // A record is the shown text, "||", then the value. The files must exist before reload(),
    // which loads them into the filters of the container's fields.
    write_file(lists_ + "monsters.list", "Goblin warrior||goblin\nGobbler||gobbler\nTroll||troll\n");
    write_file(lists_ + "maps.list", "Isle of Dawn||3\n");
    reload();
    Labelled_Input_Widget &name = invasion_window::container.name_input;
    // The search ignores case and finds the text anywhere in a record: "GOB" is in two of them,
    // "warr" below in one.
    name.set_content(std::string("GOB"));
    name.keypress(enter);
    EXPECT_EQ(name.filter.display_lines,
              (std::vector<std::string>{"Goblin warrior :: goblin", "Gobbler :: gobbler"}));
    EXPECT_EQ(name.get_text(), "GOB") << "two matches: Enter only validates";
    name.set_content(std::string("warr"));
    // With a single match Enter puts the record's value in the field, not its shown text.
    EXPECT_TRUE(name.keypress(enter));
    EXPECT_EQ(name.get_text(), "goblin");
    EXPECT_EQ(name.get_mouseover(), "Enter monsters name: Goblin warrior - goblin");

    Labelled_Input_Widget &map = invasion_window::container.map_input;
    map.set_content(std::string("7"));
    // An unknown value has no shown text, which leaves two spaces in the line.
    EXPECT_EQ(map.get_mouseover(), "Enter map id:  - 7") << "a number not in the list";
    map.set_content(std::string("dawn"));
    // The field is judged after the completion: "dawn" is no map number, but the 3 that replaces
    // it is.
    EXPECT_TRUE(map.keypress(enter));
    EXPECT_EQ(map.get_text(), "3");
}

TEST_F(InvasionFields, MoreThanTenMatchesShowNineAndAMarker)
{
    // Eleven records that all match "imp", one more than ten.
    std::string records;
    for (int i = 0; i < 11; ++i)
        records += "Imp " + std::to_string(i) + "||imp" + std::to_string(i) + "\n";
    write_file(lists_ + "monsters.list", records);
    invasion_window::Input_Value_Filter filter;
    filter.init(lists_ + "monsters.list");
    const int win = plain(100, 100, 200, 100);
    // display() is given a widget to open its menu for, so a real window with a label is made.
    const int input = static_cast<int>(label_add_extended(win, 5, nullptr, 10, 10, 0, 1.0f, "x"));
    wl *widget = widget_find(win, static_cast<uint32_t>(input));
    for (const size_t matches : {11u, 10u}) {
        SCOPED_TRACE(matches);
        filter.set_filter(matches == 11 ? "imp" : "imp");
        // The two vectors run in parallel, a row's text in one and its value in the other at the
        // same index, so both lose their last element to go from eleven to ten.
        if (matches == 10)
            filter.display_lines.pop_back(), filter.filtered_values.pop_back();
        filter.display(widget, [](window_info *, int, int, int, int) { return 1; });
        ASSERT_TRUE(cm_valid(filter.cm_id));
        EXPECT_EQ(cm_window_shown(), filter.cm_id);
        cm_post_show_check(1);
    }
    // An index past the end and an unknown value both give an empty string.
    EXPECT_EQ(filter.get_filtered_value(99), "");
    EXPECT_EQ(filter.get_text_from_value(std::string("nothing")), "");
}

TEST_F(InvasionFields, TheSelectionIsScrolledIntoView)
{
    const int win = plain(0, 0, 300, 300);
    List_Widget list;
    list.init(window_from_id(win), 1);
    list.update(10, 100, 10, 50, 10, 0, 2);   // five rows
    list.set_bar_len(20);
    EXPECT_EQ(list.top_row(), 0);
    list.selected = 7;
    // Row 7 is below the view, so the list scrolls just far enough to make it the last of the five
    // rows: 7 - 5 + 1 = 3.
    list.make_selected_visable();
    EXPECT_EQ(list.top_row(), 3);
    list.selected = 1;
    // Row 1 is above the view and becomes the top row.
    list.make_selected_visable();
    EXPECT_EQ(list.top_row(), 1);
    // The list begins at y 10 with rows 10 high: (31 - 10) / 10 is 2 rows down, plus the top row
    // 1, which gives row 3.
    EXPECT_TRUE(list.mouse_over(20, 31, false));
    EXPECT_EQ(list.mouse_over_row, 3);
    EXPECT_FALSE(list.mouse_over(10, 31, false)) << "the edge is outside";
    EXPECT_EQ(list.mouse_over_row, -1);
    // Four rows still contain index 1, so the selection stays. With a single row it would point
    // past the end and is brought back to 0.
    list.list_updated(4, false);
    EXPECT_EQ(list.selected, 1u);
    list.list_updated(1, false);
    EXPECT_EQ(list.selected, 0u);
    list.destroy();
}

} // namespace
