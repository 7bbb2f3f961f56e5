// The rules file and its display list: kinds and numbers, the English fallback and the failures, the
// hanging indent of a wrapped rule, long texts kept whole, the marks of the rules the server names, the
// hit tests; then the help window's tab drawn: the list read to its end, a marked rule in red scrolled to.
#include "books_fixtures.h"
#include "page_frame.h"

#include "books/rules.h"
#include "support/log_capture.h"

namespace {

// The body goes in as it stands, without escaping, so it has to be valid XML unless a test wants
// the parser to fail.
std::string rules_file(const std::string &body) { return "<?xml version=\"1.0\"?>\n<rules>" + body + "</rules>\n"; }

// An empty long text leaves the whole element out, so the entry reads as having no long text
// rather than an empty one.
std::string rule(const std::string &s, const std::string &l = "")
{
    return "<rule><short>" + s + "</short>" + (l.empty() ? "" : "<long>" + l + "</long>") + "</rule>";
}

// The rules sit at indexes 1, 2 and 4, between a title at 0 and an info at 3, so a rule's number
// and its index differ for rule 3. That rule has no long text. The upper-case title tag must be
// read like a lower-case one.
const std::string five_entries = "<TITLE>The rules</TITLE>" + rule("One.", "The first.") + rule("Two.", "The second.") +
                                 "<info><short>Note.</short><long>A note.</long></info>" + rule("Three.");

class Rules : public book_test::Books {
protected:
    // The rules live in one global state, so it is cleaned up and reset before each test as well
    // as after it; otherwise entries, marks or the scroll offset of one test could reach the next.
    void SetUp() override
    {
        Books::SetUp();
        cleanup_rules();
        rules = rules_state{};
    }
    void TearDown() override
    {
        cleanup_rules();
        rules = rules_state{};
        Books::TearDown();
    }
    // Takes the language as a folder name, so a test can supply the chosen language, the English
    // file or both.
    void write_rules(const std::string &language, const std::string &xml) const
    {
        folder_.write("languages/" + language + "/rules.xml", xml);
    }
    // Both \r and \n end a line, and the list starts with one empty line, so n breaks give n + 1
    // lines: "a\rb" gives two, and a break at the very end adds an empty one.
    static std::vector<std::string> lines_of(const std::string &text)
    {
        std::vector<std::string> lines(1);
        for (char c : text) {
            if (c == '\r' || c == '\n')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }
    static int width(const std::string &line, float zoom)
    {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(line.data()), line.size(), RULES_FONT, zoom);
    }
    // Turns a rule's number, counted from 1, into its index in the display list by counting only
    // entries of the rule kind. In the five entries above, rule 3 gives 4. The result is -1 if
    // there are fewer rules.
    static int index_of_rule(int number)
    {
        int seen = 0;
        for (size_t i = 0; i < rules.display_rules.size(); ++i)
            if (rules.display_rules[i].kind == RULE_RULE && ++seen == number)
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace

TEST_F(Rules, OnlyRulesAreNumberedAndEachEntryKeepsItsKindAndTexts)
{
    // Seven elements are written but five kept: the unknown tag and the rule without any text are
    // dropped.
    write_rules("en", rules_file(five_entries + "<other><short>x</short></other><rule/>"));
    ASSERT_EQ(read_rules(), 1);
    ASSERT_EQ(rules.rules.size(), 5u);
    const int kinds[] = {RULE_TITLE, RULE_RULE, RULE_RULE, RULE_INFO, RULE_RULE};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rules.rules[i].kind, kinds[i]) << i;
    EXPECT_EQ(rules.rules[0].short_text, "The rules");
    EXPECT_FALSE(rules.rules[4].has_long);
    const std::vector<interface_rule> list = get_interface_rules(600, 1.0f);
    // The sixth entry is the end marker, which the display list has and the rules as read do not.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list.back().kind, RULE_END);
    // The title and the note take no number, so the rule after the note is 3 and not 4.
    const char *const shown[] = {"The rules", "1: One.", "2: Two.", "Note.", "3: Three."};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].short_text, shown[i]);
        EXPECT_EQ(list[i].short_lines, 1) << shown[i];
        EXPECT_GT(list[i].short_width, 0) << shown[i];
        EXPECT_EQ(list[i].prefix_width > 0, list[i].kind == RULE_RULE) << shown[i];
    }
    EXPECT_EQ(list[1].long_text, "The first.");
    EXPECT_FALSE(list[4].has_long);
}

TEST_F(Rules, TheEnglishFileStandsInAndMissingOrEmptyFilesFail)
{
    // German is chosen while only the English file exists, so the first read has to fall back.
    safe_strncpy(lang, "de", sizeof lang);
    write_rules("en", rules_file(rule("English.")));
    ASSERT_EQ(read_rules(), 1);
    EXPECT_EQ(rules.rules.at(0).short_text, "English.");
    write_rules("de", rules_file(rule("Deutsch.")));
    ASSERT_EQ(read_rules(), 1);
    EXPECT_EQ(rules.rules.at(0).short_text, "Deutsch.");
    // Without this the English file could stand in for the broken German ones and hide their
    // failures.
    std::filesystem::remove(folder_.file("languages/en/rules.xml"));

    // A file that is there but is no document gives the parser's reason, which start-up shows instead of
    // telling the player to download the game again; one that was read but holds no rules gives none.
    const struct {
        const char *name;
        std::string xml;
        const char *logged;
        // The start of the expected read_error; an empty string means that read_error must be
        // empty too.
        const char *reason;
    } failures[] = {
        {"no root element", "<?xml version=\"1.0\"?>", "An error occured while reading the rules",
         "languages/de/rules.xml could not be read: line 1: "},
        {"tags that do not match", "<rules>\n<title><short>x</short></rules>\n",
         "An error occured while reading the rules",
         "languages/de/rules.xml could not be read: line 3: Premature end of data in tag rules"},
        {"a root without children", "<rules/>", "An error occored while parsing the rules", ""},
        {"no title, rule or info", rules_file("<other><short>x</short></other><rule/>"),
         "An error occored while parsing the rules", ""},
    };
    for (const auto &f : failures) {
        write_rules("de", f.xml);
        qd_test::LogCapture log;
        EXPECT_EQ(read_rules(), 0) << f.name;
        EXPECT_TRUE(log.contains(f.logged)) << f.name;
        EXPECT_EQ(rules.read_error.substr(0, std::strlen(f.reason)), f.reason) << f.name;
        // An empty prefix matches any text in the check before, so this one is what catches a
        // reason given where none belongs.
        EXPECT_EQ(rules.read_error.empty(), *f.reason == '\0') << f.name << ": " << rules.read_error;
        if (*f.reason != '\0') {
            EXPECT_EQ(log.count(f.reason), 1u) << f.name;
        }
    }
    // Now neither language has a file, which is a failure without a parser's reason.
    std::filesystem::remove(folder_.file("languages/de/rules.xml"));
    qd_test::LogCapture log;
    EXPECT_EQ(read_rules(), 0);
    EXPECT_TRUE(log.contains("An error occured while reading the rules"));
    EXPECT_EQ(rules.read_error, "") << "no file at all is the one to download again";
}

TEST_F(Rules, FortyEntriesAtMost)
{
    // Five entries more than the limit: reading still succeeds, and the surplus is left out.
    std::string body;
    for (int i = 0; i < 45; ++i)
        body += rule("Rule " + std::to_string(i) + ".");
    write_rules("en", rules_file(body));
    ASSERT_EQ(read_rules(), 1);
    EXPECT_EQ(rules.rules.size(), 40u);
}

TEST_F(Rules, AWrappedRuleHangsItsLinesAfterTheNumberAndLongTextsAreKeptWhole)
{
    std::string words, long_text;
    for (int i = 0; i < 30; ++i)
        words += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 400; ++i)
        long_text += "long" + std::to_string(i) + " ";
    write_rules("en", rules_file(rule(words, long_text)));
    ASSERT_EQ(read_rules(), 1);
    const int view = 300;
    const float zoom = 1.0f;
    rebuild_display_rules(view, zoom);
    const interface_rule &entry = rules.display_rules.at(0);
    // Short texts wrap 20 pixels inside the view, here at 280.
    const int short_width = view - 20;
    const std::vector<std::string> lines = lines_of(entry.short_text);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(entry.short_lines, static_cast<int>(lines.size()));
    EXPECT_EQ(lines[0].rfind("1: ", 0), 0u);
    // The first line contains the number itself, so it may use the full width. The later lines are
    // indented by the number's width and have that much less room: with a prefix of 20 pixels they
    // would get 260.
    EXPECT_LE(width(lines[0], zoom), short_width);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(width(lines[i], zoom), short_width - entry.prefix_width) << "line " << i << " hangs after the number";
    // Joining the lines without their breaks must give back the original, spaces included. A break
    // that replaced a space, or a text cut at some buffer's size, would show up here.
    std::string rejoined;
    for (const std::string &line : lines_of(entry.long_text))
        rejoined += line;
    EXPECT_EQ(rejoined, long_text) << "every byte of the long text survives its soft breaks";
    EXPECT_GT(entry.long_lines, 100);
}

TEST_F(Rules, TheServerMarksRulesByNumberAndTheNextDrawScrollsToTheFirst)
{
    write_rules("en", rules_file(five_entries));
    ASSERT_EQ(read_rules(), 1);
    const unsigned char none[] = {2};
    // Marks are set on display entries, so a call before the list is built has nothing to work on
    // and is not remembered for later.
    highlight_rules(none, 1);
    EXPECT_TRUE(rules.display_rules.empty()) << "without a display list nothing is marked";
    rebuild_display_rules(600, 1.0f);
    // Rule 1 is opened by hand and is not among the marked ones, so it must be closed again.
    rules.display_rules[1].show_long = 1;
    // There is no rule 9, so that number is passed over. Rule 3 comes before rule 2 here to show
    // that the scroll target follows the order of the list, not that of the message.
    const unsigned char numbers[] = {9, 3, 2};
    highlight_rules(numbers, 3);
    for (size_t i = 0; i < rules.display_rules.size(); ++i) {
        const bool marked = static_cast<int>(i) == index_of_rule(2) || static_cast<int>(i) == index_of_rule(3);
        EXPECT_EQ(rules.display_rules[i].highlight, marked ? 1 : 0) << i;
        EXPECT_EQ(rules.display_rules[i].show_long, marked ? 1 : 0) << i << ": marking clears what was open";
    }
    EXPECT_EQ(rules.set_rule_offset, index_of_rule(2)) << "the first marked rule in the list";
    // Marking opens and closes long texts, which changes the list's height, so its length has to
    // be worked out again.
    EXPECT_EQ(rules.recalc_virt_win_len, 1);
}

TEST_F(Rules, AClickOnAnEntryOpensAndClosesItsLongTextAndThePointerLightsOnlyEntriesWithOne)
{
    write_rules("en", rules_file(five_entries));
    ASSERT_EQ(read_rules(), 1);
    rebuild_display_rules(600, 1.0f);
    auto &list = rules.display_rules;
    // Each box is x start, y start, x end, y end, set by hand in place of a draw. The boxes touch,
    // so y 20 is the end of the first and the start of the second.
    const int boxes[][4] = {{10, 0, 100, 20}, {20, 20, 100, 40}, {20, 40, 100, 60}, {20, 60, 100, 80}, {20, 80, 100, 100}};
    for (size_t i = 0; i < 5; ++i) {
        list[i].x_start = boxes[i][0];
        list[i].y_start = boxes[i][1];
        list[i].x_end = boxes[i][2];
        list[i].y_end = boxes[i][3];
    }
    list[5].y_start = 2000;   // the end, as a draw leaves it
    // Cleared so that the click alone can set it.
    rules.recalc_virt_win_len = 0;
    EXPECT_EQ(rules_click(-1, 0, 50, 30, CLICK_LEFT, 400), 1);
    EXPECT_EQ(list[1].show_long, 1);
    EXPECT_EQ(rules.recalc_virt_win_len, 1);
    // The same click a second time closes the text again.
    EXPECT_EQ(rules_click(-1, 0, 50, 30, CLICK_LEFT, 400), 1);
    EXPECT_EQ(list[1].show_long, 0);
    // An edge belongs to neither box, so a point has to lie strictly inside one to hit it.
    EXPECT_EQ(rules_click(-1, 0, 50, 20, CLICK_LEFT, 400), 0) << "on the edge between two boxes";
    EXPECT_EQ(rules_click(-1, 0, 300, 30, CLICK_LEFT, 400), 0) << "beside the boxes";
    // y 90 is inside the fifth box, 80 to 100, so it is the missing long text and not the place
    // that keeps it dark.
    rules_mouseover(50, 90, 400);
    EXPECT_EQ(list[4].mouse_over, 0) << "rule 3 has no long text";
    rules_mouseover(50, 70, 400);
    EXPECT_EQ(list[3].mouse_over, 1);
    // Moving from the note to rule 1 must also put out the light on the note.
    rules_mouseover(50, 30, 400);
    EXPECT_EQ(list[3].mouse_over, 0);
    EXPECT_EQ(list[1].mouse_over, 1);
    // With a view 30 high, rule 1 still counts because it starts at 20; the entries from 40 on do
    // not.
    rules_mouseover(50, 30, 30);
    EXPECT_EQ(list[1].mouse_over, 1) << "entries starting below the view's height are not looked at";
}

namespace {

class RulesTabFrame : public page_test::PageFrame {
protected:
    RulesTabFrame() : PageFrame("rules_tab") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        // If the base fixture did not open, the set-up ends here without touching the rules.
        if (!opened_)
            return;
        cleanup_rules();
        rules = rules_state{};
    }
    void TearDown() override
    {
        cleanup_rules();
        rules = rules_state{};
        PageFrame::TearDown();
    }
    // The file has to be written and read before the window is filled, as the tab shows the
    // entries that were read. The window is created shown, so the next frame draws it.
    void open_tab(const std::string &xml, int height)
    {
        data_.write("languages/en/rules.xml", xml);
        ASSERT_EQ(read_rules(), 1);
        tab_ = create_window("rules", -1, 0, 50, 40, 600, height, WINDOW_SHOW);
        fill_rules_window(tab_);
        win_ = window_from_id(tab_);
    }
    int tab_ = -1;
    window_info *win_ = nullptr;
};

// Bounds rather than one exact colour: 200, 30, 30 counts as red, while 200, 100, 30 does not.
bool is_red(page_test::rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; }

} // namespace

TEST_F(RulesTabFrame, AListThatFitsIsReadAtOnceALongOneOnlyWhenScrolledToItsEnd)
{
    qd_gl_test::driver_allocations driver;
    open_tab(rules_file(five_entries), 400);
    draw_frame();
    EXPECT_EQ(rules.read_all_rules, 1);

    // The first list, its read flag and its scroll bar's id must be gone before a second tab is
    // opened, or the check for an unread list would see the old flag.
    cleanup_rules();
    rules = rules_state{};
    destroy_window(tab_);
    std::string body;
    for (int i = 0; i < 30; ++i)
        body += rule("Rule number " + std::to_string(i) + ".", "Its long text.");
    // Thirty rules do not fit into 200 pixels, so the first draw must leave the list unread.
    open_tab(rules_file(body), 200);
    draw_frame();
    EXPECT_EQ(rules.read_all_rules, 0);
    EXPECT_EQ(vscrollbar_get_pos(tab_, static_cast<uint32_t>(rules.rules_scroll_id)), 0);
    // A position far past the end stands for scrolling all the way down. The handler is then
    // called by hand, and the flag is checked after another draw.
    vscrollbar_set_pos(tab_, static_cast<uint32_t>(rules.rules_scroll_id), 100000);
    rules_scrolled(tab_, rules.rules_scroll_id);
    draw_frame();
    EXPECT_EQ(rules.read_all_rules, 1) << "scrolled to the end";
}

TEST_F(RulesTabFrame, AMarkedRuleIsDrawnInRedWithItsLongTextAndScrolledTo)
{
    qd_gl_test::driver_allocations driver;
    // The title takes index 0, so from there on a rule's number equals its index, and rule 15 is
    // entry 15.
    std::string body = "<title>Rules</title>";
    for (int i = 1; i <= 30; ++i)
        body += rule("Rule " + std::to_string(i) + ".", "Why rule " + std::to_string(i) + " holds.");
    open_tab(rules_file(body), 240);
    draw_frame();
    // Nothing in the window is red beforehand, so red pixels found later come from the mark.
    EXPECT_EQ(count(win_->cur_x, win_->cur_y, win_->cur_x + win_->len_x, win_->cur_y + win_->len_y, is_red), 0);
    const unsigned char numbers[] = {15};
    highlight_rules(numbers, 1);
    // Marking only notes where to scroll to; the offset and the bar's position are checked after
    // this draw.
    draw_frame();
    const interface_rule &marked = rules.display_rules.at(15);
    ASSERT_EQ(marked.kind, RULE_RULE);
    EXPECT_EQ(rules.virt_win_offset, marked.y_offset) << "scrolled to rule 15";
    EXPECT_GT(rules.virt_win_offset, 0);
    EXPECT_EQ(vscrollbar_get_pos(tab_, static_cast<uint32_t>(rules.rules_scroll_id)), marked.y_offset);
    // The entry's box is relative to the window, so the window's position is added before pixels
    // are counted.
    const int top = win_->cur_y + marked.y_start, bottom = win_->cur_y + marked.y_end;
    EXPECT_GT(count(win_->cur_x + marked.x_start, top, win_->cur_x + marked.x_end, bottom, is_red), 10);
    EXPECT_EQ(marked.show_long, 1);
}
