// The key bindings: their defaults, the lines of "key.ini", look-up by name and the text of a binding.
#include "options/keys.h"

#include "core/qdpathwrapper.h"
#include "support/files_env.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The bindings are globals that the whole test program shares. Resetting them before and after
// each test keeps a line applied in one test from changing the defaults another one expects.
class KeyBindings : public testing::Test {
protected:
    void SetUp() override { reset_key_defaults(); }
    void TearDown() override { reset_key_defaults(); }
};

TEST_F(KeyBindings, TheStoreIsSortedByNameWithTheTwoFoodBindingsLast)
{
    // Compares neighbours and stops short of the last two entries, which stand outside the sorted
    // run. The strict less-than also rules out two bindings of the same name within that run.
    for (int i = 1; i < key_def_count - 2; ++i)
        EXPECT_LT(std::strcmp(key_def_store[i - 1]->name, key_def_store[i]->name), 0) << key_def_store[i]->name;
    EXPECT_STREQ(key_def_store[key_def_count - 2]->name, "#K_FOODBAR");
    EXPECT_STREQ(key_def_store[key_def_count - 1]->name, "#K_VIEWFOOD");
    for (key_def *binding : key_def_store)
        EXPECT_EQ(std::strncmp(binding->name, "#K_", 3), 0) << binding->name;
}

TEST_F(KeyBindings, TheAfkKeyHasADefaultOfItsOwn)
{
    // The stats key is tested before the AFK key, so sharing its default left AFK unreachable.
    EXPECT_EQ(K_STATS.key_code, uint32_t(SDLK_a));
    EXPECT_EQ(K_STATS.key_mod, KMOD_LCTRL);
    EXPECT_EQ(K_AFK.key_code, uint32_t(SDLK_a));
    EXPECT_EQ(K_AFK.key_mod, KMOD_LALT);
    // No other binding may share both key and modifiers with K_AFK. K_STATS has the same key but
    // another modifier, so it passes. K_AFK itself is left out by address, as it would match
    // itself.
    for (key_def *binding : key_def_store) {
        const bool same = binding != &K_AFK && binding->key_code == K_AFK.key_code && binding->key_mod == K_AFK.key_mod;
        EXPECT_FALSE(same) << binding->name;
    }
    // A key.ini still sets either.
    EXPECT_EQ(apply_key_config_line("#K_AFK = LCTRL a"), 1);
    // The modifier from the line replaces the default LALT; it is not added to it.
    EXPECT_EQ(K_AFK.key_mod, KMOD_LCTRL);
    EXPECT_EQ(apply_key_config_line("#K_STATS = F7"), 1);
    EXPECT_EQ(K_STATS.key_code, uint32_t(SDLK_F7));
}

TEST_F(KeyBindings, ConfigLines)
{
    // One line of input with the state its binding must have afterwards. `applied` is the expected
    // return value. Where it is 0, the key and modifiers given are the defaults, which shows that
    // the refused line changed nothing.
    struct line_case {
        const char *line;
        key_def *binding;
        uint32_t key_code;
        uint16_t key_mod;
        int applied;
    };
    // A return of 1 means that the binding was found and overwritten, not that the text made
    // sense: "Nonsense" clears K_HELP to key 0 without modifiers and still returns 1. Each applied
    // line starts from nothing, so "#K_SIT = s" also drops the default LALT.
    const line_case cases[] = {
        {"#K_SIT = LALT s", &K_SIT, SDLK_s, KMOD_LALT, 1},                  // the default again
        {"#K_SIT = s", &K_SIT, SDLK_s, 0, 1},                                // plain s sits
        {"#K_SIT = RALT", &K_SIT, 0, KMOD_RALT, 1},                          // modifiers only: no key
        {"#K_MAP = Keypad_Enter", &K_MAP, SDLK_KP_ENTER, 0, 1},              // "_" reads as a blank
        {"#K_sit = s", &K_SIT, SDLK_s, 0, 1},                                // the name in any case
        {"#k_SIT = s", &K_SIT, SDLK_s, KMOD_LALT, 0},                        // the prefix exactly
        {"#K_SIT = lalt s", &K_SIT, SDLK_s, 0, 1},                           // lalt is no modifier
        {"#K_HELP = LCTRL h #comment", &K_HELP, SDLK_h, KMOD_LCTRL, 1},      // a "#" starts a comment
        {"#K_HELP = LCTRL #h", &K_HELP, 0, KMOD_LCTRL, 1},                   // so is the key
        {"#K_HELP = a b", &K_HELP, SDLK_b, 0, 1},                            // the last key counts
        {"#K_HELP = LCTRL LSHIFT RMETA F4", &K_HELP, SDLK_F4, KMOD_LCTRL | KMOD_LSHIFT | KMOD_RGUI, 1},
        {"   #K_HELP = F4", &K_HELP, SDLK_F4, 0, 1},                         // blanks before
        {"#K_HELP =", &K_HELP, SDLK_h, KMOD_LCTRL, 0},                       // one field
        {"#K_NOSUCH = F4", &K_HELP, SDLK_h, KMOD_LCTRL, 0},                  // no such binding
        {"K_HELP = F4", &K_HELP, SDLK_h, KMOD_LCTRL, 0},                     // no "#"
        {"# a comment", &K_HELP, SDLK_h, KMOD_LCTRL, 0},
        {"", &K_HELP, SDLK_h, KMOD_LCTRL, 0},
        {"#K_HELP = Nonsense", &K_HELP, 0, 0, 1},                            // neither key nor modifier
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.line);
        // The refused lines expect untouched defaults. Without this reset, K_HELP would still hold
        // F4 from the row before when "#K_HELP =" is checked against LCTRL h.
        reset_key_defaults();
        EXPECT_EQ(apply_key_config_line(c.line), c.applied);
        EXPECT_EQ(c.binding->key_code, c.key_code);
        EXPECT_EQ(c.binding->key_mod, c.key_mod);
    }
}

TEST_F(KeyBindings, KeyStringsCarryTheModifierPrefix)
{
    struct string_case {
        uint32_t key_code;
        uint16_t key_mod;
        const char *text;
    };
    // At most one prefix is written. Left ctrl wins over whatever is held with it, so LCTRL with
    // RALT gives "lctrl-a". Both alts or both shifts give the sideless "alt-" or "shift-", but a
    // mix of alt and shift matches no prefix and leaves the bare key. The GUI keys have no prefix
    // either. Key names come out in lower case.
    const string_case cases[] = {
        {SDLK_a, KMOD_LCTRL, "lctrl-a"},
        {SDLK_a, KMOD_LCTRL | KMOD_RALT, "lctrl-a"},
        {SDLK_a, KMOD_LCTRL | KMOD_RCTRL, "lctrl-a"},
        {SDLK_a, KMOD_LALT | KMOD_LSHIFT, "a"},
        {SDLK_a, KMOD_RCTRL, "rctrl-a"},
        {SDLK_a, KMOD_LALT, "lalt-a"},
        {SDLK_a, KMOD_RALT, "ralt-a"},
        {SDLK_a, KMOD_LALT | KMOD_RALT, "alt-a"},
        {SDLK_a, KMOD_LSHIFT, "lshift-a"},
        {SDLK_a, KMOD_RSHIFT, "rshift-a"},
        {SDLK_a, KMOD_LSHIFT | KMOD_RSHIFT, "shift-a"},
        {SDLK_KP_ENTER, 0, "keypad enter"},
        {SDLK_F1, KMOD_LGUI, "f1"},
    };
    for (const string_case &c : cases) {
        const key_def binding = {c.key_code, c.key_mod, "#K_TEST"};
        char text[40];
        EXPECT_STREQ(get_key_string(binding, text, sizeof(text)), c.text);
    }
    const key_def binding = {SDLK_a, KMOD_LCTRL, "#K_TEST"};
    // Four bytes hold three characters and the terminator, so "lctrl-a" becomes "lct".
    char small[4];
    EXPECT_STREQ(get_key_string(binding, small, sizeof(small)), "lct") << "cut to the buffer";
}

TEST_F(KeyBindings, LookUpByName)
{
    EXPECT_EQ(get_key_value("#K_MAP").key_code, uint32_t(SDLK_TAB));
    EXPECT_EQ(get_key_value("#k_markfilter").key_mod, KMOD_LCTRL) << "without regard to case";
    EXPECT_EQ(get_key_value("K_MAP").key_code, 0u) << "the full name";
    EXPECT_EQ(get_key_value("#K_NOSUCH").key_code, 0u);
    // Capturing starts after the look-ups of unknown names, so the message must come from the
    // empty or the null name. Both return a binding with key code 0, just as an unknown name does.
    qd_test::LogCapture log;
    EXPECT_EQ(get_key_value("").key_code, 0u);
    EXPECT_EQ(get_key_value(nullptr).key_code, 0u);
    EXPECT_TRUE(log.contains("get_key_value() empty name"));
}

TEST_F(KeyBindings, MatchingMasksLocksAndNeverHitsAnUnboundKey)
{
    // Num lock and caps lock are taken out of the event's modifiers before the comparison, so an
    // LALT binding still matches while they are on. Other modifiers must agree exactly, side
    // included.
    EXPECT_EQ(key_event_matches(K_SIT, SDLK_s, KMOD_LALT | KMOD_NUM | KMOD_CAPS), 1);
    EXPECT_EQ(key_event_matches(K_SIT, SDLK_s, KMOD_RALT), 0) << "left alt is not the right one";
    EXPECT_EQ(key_event_matches(K_SIT, SDLK_s, KMOD_LALT | KMOD_LSHIFT), 0) << "the exact modifiers";
    // K_COUNTERS has key code 0 by default, so an event with code 0 and no modifiers would be
    // equal in both fields. It must not match all the same.
    EXPECT_EQ(key_event_matches(K_COUNTERS, 0, 0), 0) << "unassigned";
}

TEST(TypedCharacters, OnlyLatin1CharactersTypeTheirByte)
{
    const struct {
        uint32_t unicode;
        unsigned char typed;
    } cases[] = {
        {'a', 'a'}, {0xE9, 0xE9},   // e acute
        {0xFF, 0xFF}, {0, 0},
        // Beyond Latin-1 the low byte is another character: L with stroke would type "A", the euro sign a
        // not-sign, a character beyond the BMP a "B".
        {0x141, 0}, {0x20AC, 0}, {0x1F642, 0}, {0x10042, 0},
    };
    // 0xFF is the last character that types its own value. Anything above gives 0, the same result
    // as character 0.
    for (const auto &c : cases)
        EXPECT_EQ(key_to_char(c.unicode), c.typed) << std::hex << c.unicode;
}

// Works on a real key.ini in the configuration folder of the test user, which the base class sets
// up. Both the file and the global bindings are put back after each test.
class KeyFile : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip in the base class only returns from its own SetUp(). Without this check the code
        // below would go on and create folders although the test is to be skipped.
        if (IsSkipped())
            return;
        path_ = std::string(get_path_config()) + "key.ini";
        std::filesystem::create_directories(get_path_config());
    }
    void TearDown() override
    {
        // Also runs after a skip or when no file was written; removing a file that does not exist
        // is not an error.
        std::filesystem::remove(path_);
        reset_key_defaults();
        UserFolderTest::TearDown();
    }
    std::string path_;
};

TEST_F(KeyFile, TheFileOverridesAndUnboundKeysGetUnreachableCodes)
{
    // Bindings without a key are numbered in store order, starting at 513. By default K_COUNTERS
    // comes first and K_HELPSKILLS second.
    read_key_config();
    EXPECT_EQ(K_COUNTERS.key_code, 0x40000000u | 513) << "without a file, the defaults";
    EXPECT_EQ(K_HELPSKILLS.key_code, 0x40000000u | 514);
    EXPECT_EQ(K_SIT.key_code, uint32_t(SDLK_s));

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path_) << "# my keys\n#K_SIT = F7\n#K_COUNTERS = LCTRL F8\n#K_MAP = RALT\n"
                         << std::string(600, 'x') << "\n#K_ZOOMIN = F9\n";
    // Read again without a reset in between, so codes handed out by the first reading must not
    // count as keys. K_COUNTERS now has F8, K_HELPSKILLS moves up from 514 to 513, and K_MAP, left
    // with a modifier only, takes 514.
    read_key_config();
    EXPECT_EQ(K_SIT.key_code, uint32_t(SDLK_F7));
    EXPECT_EQ(K_SIT.key_mod, 0);
    EXPECT_EQ(K_COUNTERS.key_code, uint32_t(SDLK_F8));
    EXPECT_EQ(K_ZOOMIN.key_code, uint32_t(SDLK_F9)) << "a long line does not stop the reading";
    EXPECT_EQ(K_HELPSKILLS.key_code, 0x40000000u | 513) << "the first binding still without a key";
    EXPECT_EQ(K_MAP.key_code, 0x40000000u | 514);
    EXPECT_EQ(K_MAP.key_mod, KMOD_RALT);
    EXPECT_EQ(K_ADVANCE.key_code, uint32_t(SDLK_HOME)) << "the rest keep their defaults";
}

} // namespace
