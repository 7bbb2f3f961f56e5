// The design of a new character: look cycles and their end markers, race and gender changes, the random
// start; the name and password fields' typing rules, Done twice and the create request; the server's
// refusal in the chat and the error box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/new_character.h"
#include "core/qdrand.h"
#include "options/translate.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"

namespace {

// One row carries a value with both its neighbours, so a single start value checks the step
// forward and the step back.
struct cycle_case {
    const char *what;
    look_cycle cycle;
    int from, next, prev;
};

TEST(NewCharacterLooks, StepsForwardAndBackWrapAtTheEndMarker)
{
    // The order of a cycle is not numeric order. The male shirt cycle holds no 7, so 6 steps to 8
    // and 8 steps back to 6. In the vesperi hair cycle 15 is followed by 6, and 8 is the last
    // value. A value outside the cycle counts as the first: 7 as a male shirt behaves like 0,
    // giving 1 forward and 11 back, the same pair as the row above it.
    const cycle_case cases[] = {
        {"a male shirt skips 7 forward", male_shirt_enum, 6, 8, 5},
        {"and back", male_shirt_enum, 8, 9, 6},
        {"the last male shirt wraps to the first", male_shirt_enum, 11, 0, 10},
        {"the first goes back to the last", male_shirt_enum, 0, 1, 11},
        {"a value the cycle lacks acts as the first", male_shirt_enum, 7, 1, 11},
        {"vesperi hair runs on past 15 to 6", vesperi_hair_enum, 15, 6, 14},
        {"and ends at 8", vesperi_hair_enum, 8, 0, 7},
        {"a two-step wrap of elf skin", elf_skin_enum, 4, 0, 3},
        {"vesperi skin jumps 3 to 5", vesperi_skin_enum, 3, 5, 2},
    };
    for (const cycle_case &c : cases) {
        EXPECT_EQ(cycle_next(c.cycle, c.from), c.next) << c.what;
        EXPECT_EQ(cycle_prev(c.cycle, c.from), c.prev) << c.what;
    }
}

TEST(NewCharacterLooks, ATableRowsLooksComeFromItsOwnCycles)
{
    // These three rows pin the table to known cycles, one each for head, skin and hair. The loop
    // below then checks the pattern that holds for the whole table.
    EXPECT_EQ(races[0].head, human_head_enum);
    EXPECT_EQ(races[2].skin, elf_skin_enum);
    EXPECT_EQ(races[11].hair, vesperi_hair_enum);
    for (int row = 0; row < NEWCHAR_RACE_ROWS; ++row) {
        // Rows come in pairs for each race, the female on the even row and the male on the odd
        // one, so `row % 2` is the gender. The button tests below rely on this layout too.
        EXPECT_EQ(male_of_type(races[row].type), row % 2) << "row " << row;
        EXPECT_EQ(races[row].shirt, row % 2 ? male_shirt_enum : normal_shirt_enum) << "row " << row;
    }
}

// The design lives in the global `our_actor`, which every test changes, so each test starts from a
// zeroed one.
class NewCharacterDesign : public ::testing::Test {
protected:
    void SetUp() override { our_actor = {}; }
    void design(int row, newchar_look look, int value)
    {
        // The row has to be set first, because `change_race` puts back to 0 a look that the new
        // row lacks. The value is then written straight through the reference that `look_value`
        // returns, with no check against the cycle.
        change_race(row);
        look_value(our_actor, look) = value;
    }
};

struct race_change_case {
    const char *what;
    int from_row;
    newchar_look look;
    int value;
    int to_row;
    int expected;
};

TEST_F(NewCharacterDesign, ARaceOrGenderChangeKeepsOnlyWhatTheNewRowAllows)
{
    // A look survives the change only if the cycle of the new row holds the same number; otherwise
    // it falls back to 0. Hair 12 exists for both vesperi and humans and stays, while hair 7 is
    // lost. The shirt row changes only the gender, from row 0 to row 1, and still loses shirt 7.
    const race_change_case cases[] = {
        {"vesperi hair 7 is no human hair", 10, LOOK_HAIR, 7, 0, 0},
        {"hair 12 is", 10, LOOK_HAIR, 12, 0, 12},
        {"elf skin 4 is no dwarf skin", 2, LOOK_SKIN, 4, 4, 0},
        {"a female's shirt 7 is no male shirt", 0, LOOK_SHIRT, 7, 1, 0},
        {"the human head 4 is no elf head", 1, LOOK_HEAD, 4, 3, 0},
        {"vesperi skin 5 stays vesperi", 10, LOOK_SKIN, 5, 11, 5},
    };
    for (const race_change_case &c : cases) {
        design(c.from_row, c.look, c.value);
        change_race(c.to_row);
        EXPECT_EQ(look_value(our_actor, c.look), c.expected) << c.what;
        // `race_id` is the row in `races`, while `race` is the actor type stored in that row. Both
        // must follow the change, together with the gender flag.
        EXPECT_EQ(our_actor.race_id, c.to_row) << c.what;
        EXPECT_EQ(our_actor.race, races[c.to_row].type) << c.what;
        EXPECT_EQ(our_actor.male, c.to_row % 2) << c.what;
    }
}

TEST_F(NewCharacterDesign, TheGenderAndRaceButtonsLeadToTheirRows)
{
    change_race(4);   // a female dwarf
    EXPECT_EQ(gender_button_row(1, our_actor), -1) << "Female while female changes nothing";
    // The gender buttons are numbered the other way round from the `male` flag: button 0 leads to
    // the odd male row and button 1 to the even female row. A result of -1 means that there is no
    // row to change to.
    EXPECT_EQ(gender_button_row(0, our_actor), 5);
    change_race(5);
    EXPECT_EQ(gender_button_row(0, our_actor), -1);
    EXPECT_EQ(gender_button_row(1, our_actor), 4);
    EXPECT_EQ(race_button_row(2, our_actor), -1) << "the race already chosen";
    // A race button keeps the current gender, so the row is twice the button number plus the
    // gender: 5 * 2 + 1 = 11. The same sum gives row 5 for button 2, which is the current row and
    // therefore -1.
    EXPECT_EQ(race_button_row(5, our_actor), 11) << "a male vesperi";
    EXPECT_EQ(race_button_row(6, our_actor), -1);
}

TEST_F(NewCharacterDesign, StepsAreTakenInTheRowsCycle)
{
    change_race(1);   // a male human
    // The looks are set directly to a value next to a gap or an end, so that the step has to
    // follow the cycle of the row and cannot simply add one.
    our_actor.shirt = 6;
    step_look(LOOK_SHIRT, true);
    EXPECT_EQ(our_actor.shirt, 8);
    step_look(LOOK_SHIRT, false);
    EXPECT_EQ(our_actor.shirt, 6);
    our_actor.head = 4;
    step_look(LOOK_HEAD, true);
    EXPECT_EQ(our_actor.head, 0) << "the human head cycle has five heads";
}

TEST_F(NewCharacterDesign, TheRandomStartIsAHumanElfOrDwarfWithLooksOfItsRow)
{
    // Counts how often each of the six rows is chosen; the final loop needs every count above
    // zero.
    std::vector<int> rows_seen(6, 0);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        qd_srand(seed);
        newchar_random_start();
        // These two checks are fatal because `race_id` is used as an index into `rows_seen` and
        // `races` just below.
        ASSERT_GE(our_actor.race_id, 0);
        ASSERT_LT(our_actor.race_id, 6);
        ++rows_seen[size_t(our_actor.race_id)];
        const newchar_race &row = races[our_actor.race_id];
        // Compares addresses: `def` must point at the table entry itself, not at an equal copy.
        EXPECT_EQ(our_actor.def, &row);
        EXPECT_EQ(our_actor.race, row.type);
        EXPECT_EQ(our_actor.male, our_actor.race_id % 2);
        for (int look = 0; look < NUM_LOOKS; ++look) {
            const int value = look_value(our_actor, newchar_look(look));
            // `cycle_keep` hands back a value that the cycle holds, so getting the same value back
            // shows that the look is allowed for the row.
            EXPECT_EQ(cycle_keep(look_cycle_of(row, newchar_look(look)), value), value) << "seed " << seed;
        }
    }
    for (int count : rows_seen)
        EXPECT_GT(count, 0) << "every one of the six rows comes up";
    // The same seed must give the same design again. The first design is copied, since the second
    // start overwrites `our_actor`.
    qd_srand(77);
    newchar_random_start();
    const newchar_design first = our_actor;
    qd_srand(77);
    newchar_random_start();
    EXPECT_EQ(our_actor.race_id, first.race_id);
    EXPECT_EQ(our_actor.hair, first.hair);
    EXPECT_EQ(our_actor.shirt, first.shirt);
}

TEST(NewCharacterLooks, ARandomStepCountWrapsAroundTheCycle)
{
    // The male shirt cycle runs 0 to 6 and then 8 to 11, which makes eleven entries. Eleven steps
    // come back to 0, and seven steps land on 8 because 7 is missing. The count is a number of
    // steps, not a look value.
    EXPECT_EQ(cycle_step_from_first(male_shirt_enum, 11), 0);
    EXPECT_EQ(cycle_step_from_first(male_shirt_enum, 7), 8);
    EXPECT_EQ(cycle_step_from_first(normal_hair_enum, 6), 9);
}

// ---- name and password ----

class NamePass : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static local makes the call run once in the process, even when the suite is
        // repeated. The comma expression only supplies a value for the bool.
        static const bool translated = (init_translatables(), true);
        (void)translated;
    }
    void SetUp() override
    {
        reset_namepass();
        our_actor = {};
        // Row 3 is a male elf. The create request further down expects the actor type of this row.
        change_race(3);
    }
    // Types each character of `text`; `\t` is Tab and `\b` Backspace.
    static int type(const std::string &text)
    {
        // Adds up what `namepass_type_key` returns, so the result is the number of keys that the
        // fields kept for themselves. Every key is typed at time 1000, which the test of the
        // message's lifetime counts from.
        int taken = 0;
        for (char c : text) {
            if (c == '\t')
                taken += namepass_type_key(SDLK_TAB, 0, 1000);
            else if (c == '\b')
                taken += namepass_type_key(SDLK_BACKSPACE, 0, 1000);
            else
                taken += namepass_type_key(uint32_t(static_cast<unsigned char>(c)), static_cast<unsigned char>(c), 1000);
        }
        return taken;
    }
    // The first byte of the stored message is its colour, which is cut off here so that tests can
    // compare plain text. An empty message has no such byte, and `substr(1)` on it would throw.
    static std::string message()
    {
        const std::string &m = namepass.create_char_error_str;
        return m.empty() ? "" : m.substr(1);
    }
    static std::string name() { return namepass.inputs[0].text; }
};

struct typing_case {
    const char *what;
    std::string keys;
    std::string name;
    const char *message;   // null: no message
};

TEST_F(NamePass, TheNameFieldTakesLettersUnderscoresAndTwoDigits)
{
    // A refused key changes neither the text nor the digit count. In the long row the 2 is refused
    // for length, two Backspaces remove the 1 and the n, and 3 and 4 both fit. Had the 2 been
    // counted, the 4 would have been refused as a third digit. A message also outlives later good
    // keys: "ab cd" still shows the error after c and d are taken.
    const typing_case cases[] = {
        {"the first key empties Player", "a", "a", nullptr},
        {"letters, an underscore and two digits", "Ab_c12", "Ab_c12", nullptr},
        {"a third digit is refused", "ab12" "3", "ab12", error_max_digits},
        {"a removed digit makes room for another", "ab12\b3", "ab13", nullptr},
        {"a space is illegal", "ab cd", "abcd", error_illegal_character},
        {"punctuation is illegal", "ab!", "ab", error_illegal_character},
        {"a 16th character is refused", "abcdefghijklmnop", "abcdefghijklmno", error_length},
        {"a digit refused for length leaves the count", "abcdefghijklmn1" "2" "\b\b" "34", "abcdefghijklm34",
         error_length},
        {"Backspace on an empty name passes", "\b", "", nullptr},
    };
    for (const typing_case &c : cases) {
        // Puts "Player" back as the name, so that each row begins with a first key. In the
        // Backspace row that key clears the whole word, not just its last letter.
        reset_namepass();
        type(c.keys);
        EXPECT_EQ(name(), c.name) << c.what;
        EXPECT_EQ(message(), c.message != nullptr ? std::string(c.message) : std::string()) << c.what;
    }
}

TEST_F(NamePass, TheFirstKeyInAPasswordFieldEmptiesTheNameToo)
{
    // The focus is set directly, without a Tab, so that the x is the first key after the reset.
    namepass.active = 1;
    type("x");
    EXPECT_EQ(name(), "");
    EXPECT_STREQ(namepass.inputs[1].text, "x");
}

TEST_F(NamePass, TabMovesTheFocusRoundAndPasswordsTakePrintableCharacters)
{
    // Four keys are typed and three are counted, because Tab moves the focus but returns 0.
    EXPECT_EQ(type("Bob\t"), 3) << "Tab is passed on";
    EXPECT_EQ(namepass.active, 1);
    type("se~cret");
    EXPECT_STREQ(namepass.inputs[1].text, "secret") << "a tilde is no password character";
    EXPECT_EQ(message(), error_illegal_character);
    type("\t");
    EXPECT_EQ(namepass.active, 2);
    // Field 2 is the last one, so Tab wraps round to the name.
    type("x\t");
    EXPECT_EQ(namepass.active, 0);
    EXPECT_EQ(namepass_type_key(' ', ' ', 1000), 0) << "a space in the name is refused and passed on";
}

TEST_F(NamePass, APasswordFieldShowsWhetherThePasswordsMatch)
{
    // The second Tab leaves the focus on the confirmation. Its text is compared after each key, so
    // "pas" against "pass" is still a mismatch.
    type("Bob\t" "pass\t");
    type("pas");
    EXPECT_EQ(message(), error_pass_no_match);
    type("s");
    EXPECT_EQ(message(), passwords_match);
    // The colour byte is 127 plus the colour number; green marks this message as good news.
    EXPECT_EQ(static_cast<unsigned char>(namepass.create_char_error_str[0]), 127 + c_green1);
    namepass.active = 1;
    // Four Backspaces remove "pass" before the new text, and the confirmation gets the same change
    // below. The two passwords match again, yet the name check wins: "BOBby" begins with "Bob"
    // when case is ignored.
    type("\b\b\b\b" "BOBby");
    namepass.active = 2;
    type("\b\b\b\b" "BOBby");
    EXPECT_EQ(message(), error_bad_pass) << "a password that begins with the name in other letters";
}

TEST_F(NamePass, MessagesLastThreeSeconds)
{
    type("Bob!");
    ASSERT_EQ(message(), error_illegal_character);
    // The message was set at 1000. It is still there 2999 ms later and gone at exactly 3000 ms.
    expire_namepass_message(1000 + 2999);
    EXPECT_EQ(message(), error_illegal_character);
    expire_namepass_message(1000 + 3000);
    EXPECT_EQ(message(), "");
}

struct done_case {
    const char *what;
    const char *name, *password, *confirm;
    const char *message;
};

TEST_F(NamePass, TheSecondDoneChecksTheFieldsInOrder)
{
    // The first row breaks several rules at once: the name is short, the password is short and the
    // two passwords differ. Only the name is reported, which shows that it is checked first. The
    // name is compared without regard to case, but the two passwords must agree in case as well.
    const done_case cases[] = {
        {"a short name", "Bo", "x", "y", error_username_length},
        {"a short password", "Bob", "abc", "abc", error_password_length},
        {"a password that begins with the name", "Bob", "bobcat", "bobcat", error_bad_pass},
        {"passwords that differ", "Bob", "secret", "secreT", error_pass_no_match},
    };
    qd_test::RecordedClientMessages recorded;
    for (const done_case &c : cases) {
        reset_namepass();
        // The fields are filled directly, past the typing rules, so the length has to be set by
        // hand to agree with the text.
        std::strcpy(namepass.inputs[0].text, c.name);
        namepass.inputs[0].length = int(std::strlen(c.name));
        std::strcpy(namepass.inputs[1].text, c.password);
        namepass.inputs[1].length = int(std::strlen(c.password));
        std::strcpy(namepass.inputs[2].text, c.confirm);
        namepass.inputs[2].length = int(std::strlen(c.confirm));
        // The first Done reports no field error, even though the fields are already wrong; the
        // checks come with the second.
        EXPECT_EQ(namepass_done(1000), 0) << c.what;
        EXPECT_EQ(message(), error_confirm_create_char) << c.what << ": the first Done only asks";
        EXPECT_EQ(namepass_done(1000), 0) << c.what;
        EXPECT_EQ(message(), c.message) << c.what;
        EXPECT_EQ(namepass.creating_char, 1) << c.what;
    }
    EXPECT_TRUE(get_recorded_client_messages().empty()) << "nothing is sent for a field that fails";
}

TEST_F(NamePass, DoneTwiceSendsTheDesignInTheRequestsOrder)
{
    qd_test::RecordedClientMessages recorded;
    // The looks are set after the row chosen in `SetUp`, so no race change can put them back to 0.
    our_actor.skin = 1;
    our_actor.hair = 2;
    our_actor.eyes = 3;
    our_actor.shirt = 4;
    our_actor.pants = 5;
    our_actor.boots = 6;
    our_actor.head = 2;
    type("Ann\t" "pw1234\t" "pw1234");
    EXPECT_EQ(namepass_done(1000), 0);
    EXPECT_TRUE(get_recorded_client_messages().empty()) << "the first Done never sends";
    // Returns 1 only now that the request has gone out. Designing ends here, and the message that
    // asked for confirmation is cleared.
    EXPECT_EQ(namepass_done(1000), 1);
    EXPECT_EQ(namepass.creating_char, 0);
    EXPECT_EQ(message(), "");
    ASSERT_EQ(get_recorded_client_messages().size(), 1u);
    // The data starts after three leading bytes. The first of them is the message number checked
    // below; the other two are not checked.
    const std::vector<unsigned char> data(get_recorded_client_messages()[0].begin() + 3,
                                          get_recorded_client_messages()[0].end());
    EXPECT_EQ(get_recorded_client_messages()[0][0], 141);
    // skin, hair, shirt, pants, boots, the actor type, head, eyes
    const std::vector<unsigned char> expected = {'A', 'n', 'n', ' ', 'p', 'w', '1', '2', '3', '4', 0,
                                                 1,   2,   4,   5,   6,   3,   2,   3};
    // Name and password go as one text, parted by a space and ended by a zero. Of the bytes after
    // it, the 3 that follows boots 6 is the actor type of row 3, and the last 3 is the eyes.
    EXPECT_EQ(data, expected);
}

TEST_F(NamePass, TheServersRefusalGoesToTheChatAndTheErrorBox)
{
    qd_test::PrintedLines printed;
    // Puts the state where a sent request leaves it, so that the return to 1 below is the work of
    // the refusal.
    namepass.creating_char = 0;
    set_create_char_error("ab", 2);
    ASSERT_EQ(printed.lines().size(), 1u);
    // The chat line gets a heading before the server's text, while the error box shows the text
    // alone.
    EXPECT_EQ(printed.lines()[0].text, std::string(reg_error_str) + ": ab");
    EXPECT_EQ(printed.lines()[0].colour, c_red1);
    EXPECT_EQ(message(), "ab");
    EXPECT_EQ(namepass.creating_char, 1) << "designing again";
    EXPECT_STREQ(namepass.inputs[0].text, "Player") << "the fields keep their texts";
}

} // namespace
