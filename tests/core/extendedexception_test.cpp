/*
 * The tests pin the exact text that an exception composes from its number, description, kind and
 * location, and check that the accessors return the parts unchanged. They build exceptions
 * directly through three constructor forms, then by copying, and last through the throwing macro,
 * which fills in the location itself. Both get_full_description and what must give the same text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/extendedexception.h"

#include <string>

namespace {

using quenvar_dovri::ExtendedException;

TEST(ExtendedException, FullDescriptionTable)
{
    struct Case {
        uint32_t number;
        const char *kind;
        uint32_t line;
        std::string expected;
    };
    const Case cases[] = {
        {2, nullptr, 42, "EXTENDED EXCEPTION(2:item_not_found): gone in find_it at finder.cpp (line 42)"},
        {0, nullptr, 1, "EXTENDED EXCEPTION(0:duplicate_item): gone in find_it at finder.cpp (line 1)"},
        {8, nullptr, 0, "EXTENDED EXCEPTION(8:not_implemented): gone"},
        {12, nullptr, 0, "EXTENDED EXCEPTION(12:): gone"},
        {4, "own_kind", 7, "EXTENDED EXCEPTION(4:own_kind): gone in find_it at finder.cpp (line 7)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        ExtendedException e(c.number, "gone", c.kind, "finder.cpp", "find_it", c.line);
        EXPECT_EQ(e.get_full_description(), c.expected);
        EXPECT_STREQ(e.what(), c.expected.c_str());
    }
}

TEST(ExtendedException, ShortConstructorsAndAccessors)
{
    ExtendedException three(1, "no file", nullptr);
    EXPECT_EQ(std::string(three.what()), "EXTENDED EXCEPTION(1:file_not_found): no file");
    EXPECT_EQ(three.get_line(), 0u);
    EXPECT_EQ(three.get_file(), "");
    EXPECT_EQ(three.get_function(), "");

    // This form has no kind: its third argument is the file, where the longer form expects the
    // kind. The name in the text, invalid_parameter, comes from the number 4.
    ExtendedException five(4, "Invalid window id 9", "cppwindows", "check_and_set_handlers", 463);
    EXPECT_EQ(five.get_number(), 4u);
    EXPECT_EQ(five.get_description(), "Invalid window id 9");
    EXPECT_EQ(five.get_file(), "cppwindows");
    EXPECT_EQ(five.get_function(), "check_and_set_handlers");
    EXPECT_EQ(five.get_line(), 463u);
    EXPECT_EQ(std::string(five.what()),
              "EXTENDED EXCEPTION(4:invalid_parameter): Invalid window id 9 in check_and_set_handlers at "
              "cppwindows (line 463)");
}

// A copy taken after the original composed its text holds a text of its own: it is whole after the original
// is gone (a shared or copied-pointer cache would dangle, which the sanitizer build reports).
TEST(ExtendedException, CopyComposesItsOwnText)
{
    // The optional lets the test destroy the original at a chosen point while the copy lives on.
    std::optional<ExtendedException> original;
    original.emplace(3, "read failed", nullptr, "io.cpp", "read", 5);
    EXPECT_STREQ(original->what(), "EXTENDED EXCEPTION(3:io_error): read failed in read at io.cpp (line 5)");
    ExtendedException copy(*original);
    original.reset();
    EXPECT_STREQ(copy.what(), "EXTENDED EXCEPTION(3:io_error): read failed in read at io.cpp (line 5)");
    EXPECT_EQ(copy.get_description(), "read failed");
    EXPECT_EQ(copy.get_line(), 5u);
}

TEST(ExtendedException, ThrowingIdiomStreamsValuesAndRecordsTheSite)
{
    int id = 17;
    try {
        QD_THROW_EXTENDED_EXCEPTION(ExtendedException::ec_item_not_found, "Book with id " << id << " not found");
        // FAIL records the failure and returns from the test, so a macro that throws nothing
        // cannot pass unnoticed.
        FAIL() << "nothing thrown";
    } catch (const std::exception &caught) {
        // Catching by reference keeps the full object, so the cast can show that the thrown type
        // really is ExtendedException. A null result ends the test before it is used.
        const auto *e = dynamic_cast<const ExtendedException *>(&caught);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->get_description(), "Book with id 17 not found");
        EXPECT_NE(e->get_line(), 0u);
        // The file is searched for its name alone, because the path in front of it depends on how
        // the build calls the compiler.
        EXPECT_NE(e->get_file().find("extendedexception_test.cpp"), std::string::npos);
        // The TEST macro turns the body into a method called TestBody, and that is the function
        // the throw site sees.
        EXPECT_EQ(e->get_function(), "TestBody");
        std::string text = caught.what();
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The path and the line number that follow are left open.
        EXPECT_EQ(text.rfind("EXTENDED EXCEPTION(2:item_not_found): Book with id 17 not found in TestBody at ", 0), 0u)
            << text;
    }
}

} // namespace
