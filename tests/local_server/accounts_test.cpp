// The accounts file: its lines, and log-in checks against published PBKDF2-HMAC-SHA256 test vectors.
#include "local_server/accounts.h"

#include "server_fixture.h"

#include <gtest/gtest.h>

namespace {

using local_server::accounts;
using verdict = accounts::verdict;

// Password "password", salt "salt": digests after 1 and after 4096 rounds.
const char *const two_accounts =
    "# name scheme rounds salt digest\n"
    "\n"
    "Tester pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b  # first\n"
    "other pbkdf2-sha256 4096 73616C74 C5E478D59288C841AA530DB6845C4C8D962893A001CE4E11A4963873AA98134A\n";

// Parses the shared sample text once, then runs name and password pairs against it. The second
// account has its salt and digest in upper-case hex, so its accepted row also shows that hex case
// does not matter.
TEST(Accounts, ChecksNamesAndPasswords)
{
    accounts list;
    std::string error;
    ASSERT_TRUE(list.parse(two_accounts, error)) << error;
    // The heading comment, the blank line and the trailing "# first" add no entries.
    EXPECT_EQ(list.size(), 2u);
    struct row {
        const char *name, *password;
        verdict expected;
        // The name as spelled in the file, which "tESTER" gets back as "Tester"; a refused log-in
        // must leave it empty. "Test" is refused as unknown because a mere prefix of "Tester" is
        // no match.
        const char *canonical;
    } rows[] = {
        {"Tester", "password", verdict::accepted, "Tester"},
        {"tESTER", "password", verdict::accepted, "Tester"},   // names ignore case
        {"other", "password", verdict::accepted, "other"},
        {"Tester", "Password", verdict::wrong_password, ""},   // passwords do not
        {"Tester", "password ", verdict::wrong_password, ""},
        {"Tester", "", verdict::wrong_password, ""},
        {"nobody", "password", verdict::unknown_name, ""},
        {"Test", "password", verdict::unknown_name, ""},
    };
    for (const row &r : rows) {
        // Fresh for each row, so a name from an earlier accepted row cannot carry over into a
        // refused one.
        std::string canonical;
        EXPECT_EQ(list.check(r.name, r.password, canonical), r.expected) << r.name << " / " << r.password;
        EXPECT_EQ(canonical, r.canonical) << r.name;
    }
}

TEST(Accounts, RefusesLinesThatAreNoAccount)
{
    // Each entry spoils one thing: missing fields, another scheme, rounds of zero, negative or
    // beyond 32 bits, a salt split by a space or with 7 hex digits, a digest of 62 digits, or
    // extra characters after it.
    const char *const broken[] = {
        "tester\n",
        "tester pbkdf2-sha1 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
        "tester pbkdf2-sha256 0 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
        "tester pbkdf2-sha256 -1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
        "tester pbkdf2-sha256 1 7361 6c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
        "tester pbkdf2-sha256 1 73616c7 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
        "tester pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be1\n",
        "tester pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17bxx\n",
        "tester pbkdf2-sha256 99999999999 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b\n",
    };
    for (const char *text : broken) {
        accounts list;
        std::string error;
        EXPECT_FALSE(list.parse(std::string("# fine\n") + text, error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(list.size(), 0u);
    }
}

TEST(Accounts, AMissingFileIsAnError)
{
    accounts list;
    std::string error;
    EXPECT_FALSE(list.load("/nonexistent/accounts.txt", error));
    EXPECT_NE(error.find("/nonexistent/accounts.txt"), std::string::npos);
}

// The salt is passed in, so the output is repeatable and can be compared whole: it matches the
// first sample account apart from the name's case and the trailing comment.
TEST(Accounts, AccountLineGivesTheVectorsDigest)
{
    const std::vector<uint8_t> salt = {'s', 'a', 'l', 't'};
    EXPECT_EQ(local_server::account_line("tester", "password", 1, salt),
              "tester pbkdf2-sha256 1 73616c74 120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

} // namespace
