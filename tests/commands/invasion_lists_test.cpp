// Managing the invasion lists: the folder made on the first reload, new lists from a typed name, the form's
// command added or put in place of the selected one, and the commands list's delete and edit.
#include "invasion_fixtures.h"

namespace {

using namespace invasion_test;
using invasion_window::container;
using invasion_window::Labelled_Input_Widget;

// The tests work on the one container of invasion_window directly, and each starts with reload(),
// which fills container.lists from the files in lists_.
class InvasionLists : public Tool {
protected:
    // Fields are passed as text so that empty or wrong input can be tried. A null cap unticks the
    // cap box and leaves whatever text the cap field held before.
    void fill_form(const char *x, const char *y, const char *map, const char *name, const char *count,
                   const char *cap = nullptr)
    {
        container.x_input.set_content(std::string(x));
        container.y_input.set_content(std::string(y));
        container.map_input.set_content(std::string(map));
        container.name_input.set_content(std::string(name));
        container.count_input.set_content(std::string(count));
        // The box is set before the text because set_content() judges the field at once, and an
        // unticked optional field is left unchecked.
        container.cap_input.enabled = cap != nullptr ? 1 : 0;
        if (cap != nullptr)
            container.cap_input.set_content(std::string(cap));
    }
    // at() throws for an index past the end, so a list that did not load fails the test instead of
    // reading foreign memory.
    invasion_window::Command_List &list(size_t i) { return *container.lists.at(i); }
};

TEST_F(InvasionLists, TheFolderIsMadeOnTheFirstReloadOnly)
{
    reload();
    EXPECT_TRUE(fs::is_directory(lists_));
    const std::vector<std::string> first = printed();
    EXPECT_EQ(first.front(), "Created: " + lists_);
    // Dropping the first reload's lines makes the loop below see the second reload alone; it also
    // passes when nothing is printed.
    qd_test::PrintedLines::clear();
    reload();
    for (const std::string &line : printed())
        EXPECT_EQ(line.find("Created"), std::string::npos) << line;
}

TEST_F(InvasionLists, OnlyNamedTextFilesBecomeLists)
{
    // The first line of a file is the list's name. empty.txt has a name and no commands, which is
    // enough; nameless.txt is dropped for its blank first line although a good command follows;
    // the other two have the wrong extension.
    write_file(lists_ + "empty.txt", "Empty\n");
    write_file(lists_ + "nameless.txt", "\n#invasion 1 1 1 a 1\n");
    write_file(lists_ + "maps.list", "Isle||1\n");
    write_file(lists_ + "notes.md", "Notes\n");
    reload();
    ASSERT_EQ(container.lists.size(), 1u);
    EXPECT_EQ(list(0).name, "Empty");
    EXPECT_TRUE(list(0).commands.empty());
}

TEST_F(InvasionLists, NewListsNeedAFreshValidName)
{
    reload();
    // The new list is on disk and in container.lists without another reload, its file holding
    // nothing but the name line.
    container.create_list("Raid");
    ASSERT_EQ(container.lists.size(), 1u);
    EXPECT_EQ(read_file(lists_ + "Raid.txt"), "Raid\n");
    EXPECT_EQ(container.lists_widget.selected, 0u);

    qd_test::PrintedLines::clear();
    container.create_list("Raid");
    EXPECT_EQ(printed(), std::vector<std::string>{"Files exists [" + lists_ + "Raid.txt]"});
    EXPECT_EQ(container.lists.size(), 1u);

    qd_test::PrintedLines::clear();
    // This refusal prints two lines, the second with the joined path; the names in the next test
    // print the first line alone.
    container.create_list("#bad");
    EXPECT_EQ(printed(), (std::vector<std::string>{"Invalid list name: #bad",
                                                   "Create list failed [" + lists_ + "#bad.txt]"}));
    EXPECT_FALSE(fs::exists(lists_ + "#bad.txt"));
    EXPECT_EQ(container.lists.size(), 1u);
}

// The typed name is joined into a path: one that would write beside or outside the lists' folder is refused
// before any file is made.
TEST_F(InvasionLists, ANameThatLeadsOutOfTheFolderIsRefused)
{
    reload();
    // The name a..b would stay inside the folder and is refused all the same, so the rule is
    // stricter than the path itself needs.
    for (const char *name : {"../outside", "sub/raid", "..", "a..b", "/tmp/raid"}) {
        SCOPED_TRACE(name);
        qd_test::PrintedLines::clear();
        container.create_list(name);
        EXPECT_EQ(printed(), std::vector<std::string>{std::string("Invalid list name: ") + name});
        EXPECT_TRUE(container.lists.empty());
    }
    // What the joined paths would have left behind: "../outside" a file one level up, "sub/raid" a
    // new folder, and ".." plus the extension a file called "...txt".
    EXPECT_FALSE(fs::exists(base_ + "outside.txt"));
    EXPECT_FALSE(fs::exists(lists_ + "sub"));
    EXPECT_FALSE(fs::exists(lists_ + "...txt"));
}

TEST_F(InvasionLists, AFormWithAnInvalidFieldAddsNothing)
{
    write_file(lists_ + "raid.txt", "Raid\n");
    reload();
    // The empty count is the one bad field. It alone must stop the command, mark its widget, clear
    // last_command_valid and sound the alert.
    fill_form("1", "2", "3", "orc", "");
    container.add_command();
    EXPECT_TRUE(list(0).commands.empty());
    EXPECT_EQ(container.count_input.state, Labelled_Input_Widget::INVALID);
    EXPECT_FALSE(container.last_command_valid);
    EXPECT_EQ(io.sounds, std::vector<std::string>{"alert1"});

    // With the cap box not ticked an empty cap field does not matter.
    io.sounds.clear();
    container.count_input.state = Labelled_Input_Widget::UNCHECKED;
    fill_form("1", "2", "3", "orc", "4");
    // Emptied after fill_form(), because a null cap leaves the field's old text alone.
    container.cap_input.set_content(std::string());
    container.add_command();
    ASSERT_EQ(list(0).commands.size(), 1u);
    EXPECT_EQ(list(0).commands[0]->text, "#invasion 1 2 3 orc 4");
    EXPECT_TRUE(container.last_command_valid);
    EXPECT_TRUE(io.sounds.empty());
    // Adding writes the list's file at once: the name line, then one line for each command in
    // order.
    EXPECT_EQ(read_file(lists_ + "raid.txt"), "Raid\n#invasion 1 2 3 orc 4\n");
}

TEST_F(InvasionLists, EditCopiesTheSelectedCommandIntoTheForm)
{
    write_file(lists_ + "raid.txt", "Raid\n#invasion_cap 5 6 7 troll 8 9\n#invasion 1 2 3 orc 4\n");
    reload();
    container.commands_widget.selected = 0;
    // The entries of this menu are numbered 0 for delete, 1 for the separator and 2 for edit. The
    // handler returns 1 when it did something and 0 when there was nothing to do.
    EXPECT_EQ(container.commands_list_context(2), 1);
    EXPECT_EQ(container.cap_input.enabled, 1);
    EXPECT_EQ(container.cap_input.get_text(), "9");
    EXPECT_EQ(container.name_input.get_text(), "troll");

    container.commands_widget.selected = 1;
    EXPECT_EQ(container.commands_list_context(2), 1);
    EXPECT_EQ(container.cap_input.enabled, 0) << "a command without a cap unticks the box";
    EXPECT_EQ(container.cap_input.get_text(), "9") << "and leaves the cap's text";
    // The command is built from the form as edit left it. The "9" still in the cap field stays out
    // of the text because the box is not ticked.
    container.add_command();
    ASSERT_EQ(list(0).commands.size(), 3u);
    EXPECT_EQ(list(0).commands[2]->text, "#invasion 1 2 3 orc 4");
    EXPECT_EQ(container.commands_widget.selected, 2u) << "the added command is selected";
    EXPECT_EQ(container.commands_list_context(1), 0) << "the separator does nothing";
}

TEST_F(InvasionLists, ReplaceAndDeleteWorkOnTheSelectedCommand)
{
    write_file(lists_ + "raid.txt", "Raid\n#invasion 1 1 1 a 1\n#invasion 2 2 1 b 2\n");
    reload();
    fill_form("9", "9", "9", "z", "9");
    container.commands_widget.selected = 1;
    // Replacing takes the whole form and overwrites index 1 in place, so the first command keeps
    // its line in the file and the selection does not move.
    container.replace_command();
    EXPECT_EQ(read_file(lists_ + "raid.txt"), "Raid\n#invasion 1 1 1 a 1\n#invasion 9 9 9 z 9\n");
    EXPECT_EQ(container.commands_widget.selected, 1u);

    EXPECT_EQ(container.commands_list_context(0), 1);
    EXPECT_EQ(container.commands_widget.selected, 0u) << "past the end: the last one";
    // One command is left at index 0, and deleting it leaves selected at 0 with an empty list. The
    // index alone therefore does not prove that a command exists; the size has to be checked too.
    EXPECT_EQ(container.commands_list_context(0), 1);
    EXPECT_TRUE(list(0).commands.empty());
    EXPECT_EQ(container.commands_list_context(0), 0) << "nothing left to delete";
    EXPECT_EQ(container.commands_list_context(2), 0) << "nothing to edit";

    container.replace_command();   // built, then dropped: no command to replace
    EXPECT_TRUE(list(0).commands.empty());
    container.add_command();
    EXPECT_EQ(list(0).commands.size(), 1u);
    EXPECT_EQ(container.commands_widget.selected, 0u);
}

} // namespace
