// The library's book as the local server sends it: READ_BOOK with one server page at a time, at log-in when
// asked and page by page on REQUEST_BOOK_PAGE; the use of the sample map's library or of a book item names it
// with OPEN_BOOK.
#include "local_server/books.h"
#include "server_fixture.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <string>

#include "../../tools/sample_data/world_files.h"

namespace {

using namespace ls_test;

const bytes tester_login = text_bytes(std::string("tester password") + '\0');

void append_text(bytes &out, const std::string &text)
{
    out.push_back(uint8_t(text.size() & 0xff));
    out.push_back(uint8_t(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
}

// The start of every page's data: source 1 (the server's own content), paper 2 (an open book), book 1, three
// pages, the title with its 16-bit length.
bytes page_header()
{
    bytes data = {1, 2, 1, 0, 3};
    append_text(data, "The Island Library");
    return data;
}

const char *const second_page_text =
    "\nThe merchant came later. He stands by his stall all day and sells what the boats bring: cloth, "
    "iron, leather and salt. Ask him about the price of ore and he will talk until the sun goes down.";

class LibraryBook : public ::testing::Test {
protected:
    void log_in(client &c)
    {
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE(c.send(140, tester_login));
        ASSERT_EQ(c.next().type, 250);
    }
    running_server server;
};

} // namespace

TEST(LibraryBookPages, FollowTheReadBookLayout)
{
    bytes out = {0xee};
    ASSERT_TRUE(local_server::library_book_page(out, 1));
    bytes data = page_header();
    data.push_back(2);   // a TEXT item
    append_text(data, second_page_text);
    bytes expected = {0xee, 65, uint8_t((data.size() + 1) & 0xff), uint8_t((data.size() + 1) >> 8)};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(out, expected);

    bytes first;
    ASSERT_TRUE(local_server::library_book_page(first, 0));
    const bytes header = page_header();
    ASSERT_GT(first.size(), 3 + header.size() + 3);
    EXPECT_EQ(bytes(first.begin() + 3, first.begin() + 3 + long(header.size())), header);
    // The title item, then the picture with its name, an empty caption, its box and coordinates 0, 1, 1, 0.
    bytes items = {0};
    append_text(items, "The Island Library");
    items.push_back(3);
    bytes record;
    append_text(record, "textures/book_picture.dds");
    append_text(record, "");
    record.insert(record.end(), {56, 0, 96, 0, 100, 0, 64, 0, 0, 1, 1, 0});
    append_text(items, std::string(record.begin(), record.end()));
    EXPECT_EQ(bytes(first.begin() + 3 + long(header.size()), first.begin() + 3 + long(header.size() + items.size())),
              items);

    bytes none;
    EXPECT_FALSE(local_server::library_book_page(none, 3));
    EXPECT_TRUE(none.empty());
}

TEST(LibraryBookPages, TheLibraryIsObjectSevenOfTheSampleMap)
{
    const sample_world::map_description island = sample_world::island_map();
    ASSERT_GT(island.objects3d.size(), local_server::library_object_id);
    EXPECT_EQ(island.objects3d[local_server::library_object_id].name, "./3dobjects/library.q3d");
}

// The library and the book item name the book (OPEN_BOOK, as a real server does), never send a page: a
// client that holds the book shows its copy, one that does not asks for page 0, which comes like any other.
TEST_F(LibraryBook, TheLibraryAndABookItemNameTheBookAndEachRequestGetsItsPage)
{
    ASSERT_TRUE(server.start());
    client c(server.port());
    log_in(c);
    ASSERT_TRUE(c.send(16, {3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));   // USE_MAP_OBJECT of the cube: nothing
    ASSERT_TRUE(c.send(16, {7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));   // the library, no item in hand
    msg named = c.next_of(64);
    ASSERT_EQ(named.type, 64);
    EXPECT_EQ(named.data, (bytes{1, 0})) << "OPEN_BOOK of book 1";
    ASSERT_TRUE(c.send(31, {0}));   // USE_INVENTORY_ITEM of the book's slot
    msg again = c.next_of(64);
    EXPECT_EQ(again.data, (bytes{1, 0}));

    ASSERT_TRUE(c.send(43, {1, 0, 0, 0}));
    msg book = c.next_of(65);
    ASSERT_EQ(book.type, 65);
    const bytes header = page_header();
    ASSERT_GE(book.data.size(), header.size());
    EXPECT_EQ(bytes(book.data.begin(), book.data.begin() + long(header.size())), header);
    EXPECT_EQ(book.data[header.size()], 0) << "the first page starts with the title item";

    for (uint8_t page : {1, 2}) {
        ASSERT_TRUE(c.send(43, {1, 0, page, 0}));
        msg answer = c.next_of(65);
        bytes expected;
        local_server::library_book_page(expected, page);
        EXPECT_EQ(answer.data, bytes(expected.begin() + 3, expected.end())) << int(page);
    }
    // Past the last page, another book, a request cut short: no answer. PING's PONG comes next instead.
    ASSERT_TRUE(c.send(43, {1, 0, 3, 0}));
    ASSERT_TRUE(c.send(43, {2, 0, 0, 0}));
    ASSERT_TRUE(c.send(43, {1, 0}));
    ASSERT_TRUE(c.send(31, {5}));
    ASSERT_TRUE(c.send(13, {1, 2, 3, 4}));
    for (msg m = c.next(); m.type != 11; m = c.next()) {
        ASSERT_NE(m.type, -1);
        EXPECT_NE(m.type, 65);
        EXPECT_NE(m.type, 64);
    }
}

TEST_F(LibraryBook, OpensAtLogInWhenAsked)
{
    ASSERT_TRUE(server.start("", "", {}, true));
    client c(server.port());
    log_in(c);
    msg book = c.next_of(65);
    ASSERT_EQ(book.type, 65);
    bytes expected;
    local_server::library_book_page(expected, 0);
    EXPECT_EQ(book.data, bytes(expected.begin() + 3, expected.end()));
}

TEST_F(LibraryBook, NothingBeforeLogIn)
{
    ASSERT_TRUE(server.start());
    client c(server.port());
    ASSERT_TRUE(c.send(16, {7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
    ASSERT_TRUE(c.send(43, {1, 0, 0, 0}));
    ASSERT_TRUE(c.send(13, {1, 2, 3, 4}));
    EXPECT_EQ(c.next().type, 11);
}
