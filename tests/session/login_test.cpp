// The active user name and password, the form check and the login window's error text.
#include "session/login.h"

#include "options/translate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name, password and error text live in the login module and outlast a test, so each test sets
// what it reads.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A function-local static runs its initialiser once per process, and the comma expression
        // turns the call into a bool.
        static const bool english_texts = (init_translatables(), true);
        (void)english_texts;
    }
};

TEST_F(Login, NamesAreKeptBoundedAndInLowerCase)
{
    set_username("TesterWithAVeryLongName");
    EXPECT_STREQ(get_username(), "TesterWithAVery") << "15 characters and the end";
    EXPECT_STREQ(get_lowercase_username(), "testerwithavery");
    set_password("secret");
    EXPECT_STREQ(get_password(), "secret");
}

TEST_F(Login, TheFormCheckNamesTheFirstFault)
{
    // Each refused row passes the checks before its own: "abc" is long enough as a name, so "sec"
    // fails on length with 3 of the 4 characters needed. '~' is refused, '!' and '}' are not.
    struct row {
        const char *name, *password;
        int valid;
        const char *error;
    } rows[] = {
        {"ab", "secret", 0, "Error: Username MUST be at least 3 characters long!"},
        {"abc", "sec", 0, "Error: The password MUST be at least 4 characters long!"},
        {"abc", "sec ret", 0, "Error: Bad password!"},
        {"abc", "sec~ret", 0, "Error: Bad password!"},
        {"abc", "s!}cret", 1, nullptr},
    };
    for (const row &r : rows) {
        // Overwrites the previous row's message, so it can't satisfy this row's check.
        set_login_error("", 0, 0);
        set_username(r.name);
        set_password(r.password);
        EXPECT_EQ(valid_username_password(), r.valid) << r.password;
        if (r.error != nullptr) {
            EXPECT_STREQ(get_login_error(), r.error) << r.password;
        }
    }
}

TEST_F(Login, ErrorTextForms)
{
    // Length 5 cuts the text to "Wrong", and the last argument puts "Error: " in front.
    set_login_error("Wrong password!", 5, 1);
    EXPECT_STREQ(get_login_error(), "Error: Wrong");
    set_login_error("Wrong password!", 15, 0);
    EXPECT_STREQ(get_login_error(), "Wrong password!");
    // With length 0 the given text is ignored and a default message stands in.
    set_login_error("ignored", 0, 1);
    EXPECT_STREQ(get_login_error(), "Error: Invalid password!");
    const std::string long_text(1000, 'e');
    set_login_error(long_text.c_str(), 1000, 0);
    EXPECT_EQ(std::string(get_login_error()).size(), 519u);
}

} // namespace
