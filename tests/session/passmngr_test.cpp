// The saved logins and their cipher: the key file, the logins file and its order, the password change.
#include "session/passmngr.h"

#include "session/login.h"
#include "options/translate.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Password_Manaager::Logins;
using XOR_Cipher::Cipher;

// Gives the permission bits only. A file that can't be examined gives 0, which fails a comparison
// with 0600 instead of passing unnoticed.
unsigned mode_of(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Uses the real file names in the user's folder and the process-wide manager, so each test begins
// and ends with forget(). The feature is switched on in SetUp; a test that needs it off does so
// itself.
class SavedLogins : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        static const bool english_texts = (init_translatables(), true);
        (void)english_texts;
        forget();
        passmngr_enabled = 1;
        // The login module keeps its name and password between tests, and passmngr_save_login()
        // would store whatever is left there.
        set_username("");
        set_password("");
    }
    void TearDown() override
    {
        forget();
        passmngr_enabled = 0;
        // Undoes the failing random source that WithoutAKeyNoPasswordIsSavedThatRun sets and
        // leaves in place.
        XOR_Cipher::set_random_source(nullptr);
        UserFolderTest::TearDown();
    }
    // Drops the manager in memory and then both files, so the next passmngr_init() starts with no
    // logins and no key.
    void forget()
    {
        passmngr_destroy();
        fs::remove(logins_path());
        fs::remove(key_path());
    }
    std::string logins_path() const { return base_ + "passmngr_logins"; }
    std::string key_path() const { return base_ + "passmngr_key"; }
    std::string logins_file() const { return qd_test::read_file(logins_path()); }
    // The user names of the file's lines, in order.
    std::vector<std::string> saved_names() const
    {
        std::vector<std::string> names;
        std::istringstream in(logins_file());
        // Reads words in pairs, not lines. That fits only lines with a name and a non-empty second
        // word; after an empty password the next line's name would be taken for the hexadecimal
        // part.
        for (std::string name, hex; in >> name >> hex;)
            names.push_back(name);
        return names;
    }
};

TEST(StoredPasswordCipher, HexadecimalTextForms)
{
    qd_test::TempDir dir;
    Cipher cipher(dir.file("key"), 16);
    EXPECT_EQ(cipher.cipher_to_hex({}), "");
    // Each byte takes two digits, so 10 needs its leading zero; without it the text could not be
    // split into bytes again.
    EXPECT_EQ(cipher.cipher_to_hex({10}), "0a");
    EXPECT_EQ(cipher.cipher_to_hex({0x00, 0xff, 0x7b}), "00ff7b");
    // Digits are read in either case, though cipher_to_hex() writes them in lower case.
    EXPECT_EQ(cipher.hex_to_cipher("00FFaB"), (std::vector<unsigned char>{0x00, 0xff, 0xab}));
    EXPECT_TRUE(cipher.hex_to_cipher("").empty());
    qd_test::LogCapture log;
    // Refused for an odd number of digits, a letter beyond f and a 0x prefix. The result is empty
    // as for an empty text, so only the log tells a refusal from no input.
    EXPECT_TRUE(cipher.hex_to_cipher("abc").empty());
    EXPECT_TRUE(cipher.hex_to_cipher("0g").empty());
    EXPECT_TRUE(cipher.hex_to_cipher("0x12").empty());
    const std::string text = log.text();
    EXPECT_NE(text.find("Not a valid hexadecimal string"), std::string::npos) << text;
    EXPECT_EQ(text.find("0x12"), std::string::npos) << "the text itself is not named";
}

// The first cipher finds no file, makes a 16-byte key and writes it as 32 digits and a line end.
// The second finds that file and must take over the same key, or logins saved earlier could no
// longer be read.
TEST(StoredPasswordCipher, TheKeyIsMadeOnceOwnerOnlyAndReadBack)
{
    qd_test::TempDir dir;
    const std::string path = dir.file("key");
    Cipher first(path, 16);
    ASSERT_EQ(first.get_key().size(), 16u);
    EXPECT_EQ(mode_of(path), 0600u);
    const std::string text = qd_test::read_file(path);
    EXPECT_EQ(text, first.cipher_to_hex(first.get_key()) + "\n");
    Cipher second(path, 16);
    EXPECT_EQ(second.get_key(), first.get_key());
    EXPECT_EQ(qd_test::read_file(path), text) << "an existing key file is never rewritten";
    // Every text up to the key's length comes back; a longer one is refused.
    for (const std::string plain : {"", "a", "secret", "0123456789abcdef"}) {
        const auto enciphered = second.encrypt(plain);
        // Enciphering keeps the length, with no padding. The last text has 16 characters, exactly
        // as many as the key has bytes.
        EXPECT_EQ(enciphered.size(), plain.size());
        EXPECT_EQ(second.decrypt(enciphered), plain);
    }
    qd_test::LogCapture log;
    // 17 characters are one more than the key covers. Both directions answer with an empty result
    // instead of using the key a second time.
    EXPECT_TRUE(second.encrypt("0123456789abcdefg").empty());
    EXPECT_TRUE(second.decrypt(std::vector<unsigned char>(17, 0x41)).empty());
    // The byte 0x41 would appear as "41", so a run of them in the log would contain "4141".
    EXPECT_EQ(log.text().find("4141"), std::string::npos) << "enciphered bytes are never logged";
}

// Only the first word of the file is read: "0102" gives the two bytes 1 and 2. The mismatch with
// 16 is logged, yet the short key is used and the file is left alone.
TEST(StoredPasswordCipher, AKeyFileOfAnotherLengthIsKeptAsItIs)
{
    qd_test::TempDir dir;
    const std::string path = dir.write("key", "0102 trailing words\n");
    qd_test::LogCapture log;
    Cipher cipher(path, 16);
    EXPECT_EQ(cipher.get_key(), (std::vector<unsigned char>{1, 2}));
    EXPECT_TRUE(log.contains("Key from file does not match required size"));
    EXPECT_EQ(qd_test::read_file(path), "0102 trailing words\n");
}

TEST(StoredPasswordCipher, WithoutRandomBytesThereIsNoKeyAndNoKeyFile)
{
    qd_test::TempDir dir;
    // A source that answers 0 counts as failed here; the saved-login test below uses -1 for the
    // same purpose.
    XOR_Cipher::set_random_source([](unsigned char *, int) { return 0; });
    Cipher cipher(dir.file("key"), 16);
    // This test has no fixture to clean up after it, so the source is put back at once, before the
    // checks.
    XOR_Cipher::set_random_source(nullptr);
    EXPECT_FALSE(cipher.has_key());
    EXPECT_FALSE(fs::exists(dir.file("key")));
    EXPECT_TRUE(cipher.encrypt("secret").empty());
}

// Names that differ only in case are one login. Saving "alice" replaces the entry "Alice", and the
// new spelling is kept along with the new password.
TEST_F(SavedLogins, AliceThenAliceInLowerCaseLeavesOneLineWithTheNewLogin)
{
    passmngr_init();
    ASSERT_NE(logins, nullptr);
    logins->add("Alice", "first1");
    EXPECT_EQ(saved_names(), std::vector<std::string>{"Alice"});
    set_username("alice");
    set_password("second2");
    // Takes the name and password from the login module, not from arguments.
    passmngr_save_login();
    EXPECT_EQ(saved_names(), std::vector<std::string>{"alice"});
    ASSERT_EQ(logins->get_logins().size(), 1u);
    EXPECT_EQ(logins->get_logins()[0].password, "second2");
    EXPECT_EQ(mode_of(logins_path()), 0600u);
    EXPECT_EQ(mode_of(key_path()), 0600u);
    EXPECT_EQ(logins_file().find("second2"), std::string::npos) << "no password in clear";
    // The same login again changes nothing, so the file is not written.
    fs::remove(logins_path());
    passmngr_save_login();
    EXPECT_FALSE(fs::exists(logins_path()));
}

TEST_F(SavedLogins, TheListIsSortedWithoutRegardToCaseAndReadBackUnderTheSameKey)
{
    passmngr_init();
    // Added out of order and in mixed case. Compared in lower case, '_' (95) comes before 'a'
    // (97); compared in upper case it would come after 'Z' (90). "ad" precedes "adam" as its
    // beginning.
    for (const char *name : {"carl", "Bea", "adam", "ad", "_x", "Zed"})
        logins->add(name, std::string(name) + "pass");
    const std::vector<std::string> order = {"_x", "ad", "adam", "Bea", "carl", "Zed"};
    EXPECT_EQ(saved_names(), order) << "'_' (95) sorts before the lower-cased letters";
    // Ending and starting the manager forces the list to come from the file and the key from the
    // key file.
    passmngr_destroy();
    passmngr_init();
    ASSERT_EQ(logins->get_logins().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(logins->get_logins()[i].user_name, order[i]);
        EXPECT_EQ(logins->get_logins()[i].password, order[i] + "pass") << "the key file was reused";
    }
}

TEST_F(SavedLogins, BadLinesAreSkippedAndTheRestLoads)
{
    passmngr_init();
    logins->add("good", "goodpass");
    // A line made by the manager itself. The key file stays in place when the manager is
    // destroyed, so this line can still be deciphered after the logins file is rewritten.
    const std::string good_line = logins_file();
    passmngr_destroy();
    // The last character of the good line is its line end; it is cut off so that "\r\n" can take
    // its place. The last name has 19 characters, over the limit of 15.
    std::ofstream(logins_path()) << "single\nthree words here\n" << good_line.substr(0, good_line.size() - 1)
                                 << "\r\nnothex zz\ntoolongusername1234 00\n";
    qd_test::LogCapture log;
    passmngr_init();
    ASSERT_EQ(logins->get_logins().size(), 2u);
    EXPECT_EQ(logins->get_logins()[0].user_name, "good");
    EXPECT_EQ(logins->get_logins()[0].password, "goodpass") << "a carriage return is a blank";
    EXPECT_EQ(logins->get_logins()[1].user_name, "nothex");
    EXPECT_EQ(logins->get_logins()[1].password, "") << "not hexadecimal: an empty password";
    const std::string text = log.text();
    EXPECT_NE(text.find("Invalid line [1 words]"), std::string::npos) << text;
    EXPECT_NE(text.find("Invalid line [3 words]"), std::string::npos) << text;
    EXPECT_NE(text.find("Error adding username [toolongusername1234]"), std::string::npos) << text;
    EXPECT_NE(text.find("Not loading username [toolongusername1234]"), std::string::npos) << text;
}

// Looking up is stricter than saving: adding "alice" would replace "Alice", but a saved password
// is filled in only when the name matches letter for letter.
TEST_F(SavedLogins, TheSavedPasswordIsFilledInForTheExactName)
{
    passmngr_init();
    logins->add("alice", "lowerpass");
    set_username("Alice");
    passmngr_set_login();
    EXPECT_STREQ(get_password(), "") << "case counts here";
    set_username("alice");
    passmngr_set_login();
    EXPECT_STREQ(get_password(), "lowerpass");
}

TEST_F(SavedLogins, NothingIsTouchedWhileTheFeatureIsOff)
{
    passmngr_enabled = 0;
    passmngr_init();
    set_username("tester");
    set_password("sample");
    passmngr_save_login();
    EXPECT_EQ(logins, nullptr);
    EXPECT_FALSE(fs::exists(logins_path()));
    EXPECT_FALSE(fs::exists(key_path()));
    // While the feature is off a confirmation answers 1, not the 0 that stands for nothing
    // pending.
    EXPECT_EQ(passmngr_confirm_pw_change(), 1);
}

TEST_F(SavedLogins, WithoutAKeyNoPasswordIsSavedThatRun)
{
    // A logins file without a key file: a new key would be needed, and the random source set below
    // refuses to give one. The existing line must survive the attempt to save.
    std::ofstream(logins_path()) << "kept 0102\n";
    XOR_Cipher::set_random_source([](unsigned char *, int) { return -1; });
    set_username("tester");
    set_password("sample");
    passmngr_save_login();
    EXPECT_EQ(logins_file(), "kept 0102\n");
    EXPECT_FALSE(fs::exists(key_path()));
}

TEST_F(SavedLogins, APasswordChangeIsStoredOnlyOnTheServersConfirmation)
{
    struct change_case {
        const char *text;
        bool accepted;
    };
    // Accepted are exactly two words, parted by blanks or tabs, where the second is a usable
    // password. "new" is too short with 3 characters, "0123456789abcdef" too long with 16, and '~'
    // is refused as in the login form.
    const change_case cases[] = {
        {"old newpass", true},       {"  old \t newpass  ", true}, {"old new", false},
        {"old new pass", false},     {"newpass", false},           {"old 0123456789abcdef", false},
        {"old new~pass", false},     {"old !}!}", true},           {"", false},
    };
    for (const change_case &c : cases)
        EXPECT_EQ(passmngr_pending_pw_change(c.text), c.accepted) << c.text;
    set_username("tester");
    set_password("sample");
    // Replaces the change left pending by the last accepted case above; a later command wins.
    ASSERT_TRUE(passmngr_pending_pw_change("sample brandnew"));
    // No passmngr_init() came before this: the confirmation itself brings up the manager, which
    // the checks below use through logins.
    EXPECT_EQ(passmngr_confirm_pw_change(), 1);
    EXPECT_STREQ(get_password(), "brandnew");
    EXPECT_EQ(saved_names(), std::vector<std::string>{"tester"});
    EXPECT_EQ(logins->get_logins()[0].password, "brandnew");
    // The first confirmation used up the pending change, so a repeated one can't store it twice.
    EXPECT_EQ(passmngr_confirm_pw_change(), 0) << "nothing pending any more";
    // Switched on between the command and the confirmation: nothing pending, so 0.
    passmngr_destroy();
    passmngr_enabled = 0;
    EXPECT_TRUE(passmngr_pending_pw_change("sample other12"));
    passmngr_enabled = 1;
    EXPECT_EQ(passmngr_confirm_pw_change(), 0);
}

// Logins files under the fuzz target's fixed key start its corpus: a saved list and one with bad lines.
TEST(SavedLoginsFiles, SeedTheFuzzCorpus)
{
    qd_test::TempDir dir;
    // 32 digits make the 16 bytes of a full key. It is written before Logins is built, so that the
    // key is read from here and the seeds are the same on each run.
    std::ofstream(dir.file("key")) << "00112233445566778899aabbccddeeff\n";
    Logins saved(dir.file("logins"), dir.file("key"));
    saved.add("adam", "adamspass");
    saved.add("Bea", "b!e}a~pass");
    // Name and password both have 15 characters, the longest the login accepts.
    saved.add("carl_the_second", "0123456789abcde");
    qd_test::copy_fuzz_seed("saved_logins", dir.file("logins"), "saved");
    // The kinds of bad line from BadLinesAreSkippedAndTheRestLoads, with a well-formed line for
    // "adam" among them that holds two enciphered bytes.
    qd_test::write_fuzz_seed("saved_logins", "bad_lines",
                             "single\nthree words here\nadam 6172\r\nnothex zz\ntoolongusername1234 00\n");
}

} // namespace

