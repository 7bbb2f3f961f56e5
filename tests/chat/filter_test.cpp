// The word filters: their files and the round trip through them, wildcard matching, cleaning a line
// (replacements, the caps filter, the storage listing) and the listing command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat_fixtures.h"
#include "session/login.h"
#include "support/data_folder.h"

namespace {

using namespace chat_test;
namespace fs = std::filesystem;

// Gives the word filter its entries from a file or one by one, then runs lines of chat through it
// and checks the text that comes out. filter_text works in place on a buffer with room to grow and
// returns the new length, which the helper clean wraps for plain strings. The entries live in a
// global array where a word length above zero marks a slot in use, and filtered_so_far counts
// them. The local filter file is deleted after each test that ran, so that its entries do not
// reach the next one.
class Filters : public ChatTest {
protected:
    void TearDown() override
    {
        if (!IsSkipped())
            fs::remove(config("local_filters.txt"));
        ChatTest::TearDown();
    }
    static std::string config(const std::string &name) { return std::string(get_path_config()) + name; }
    // Cleans a copy of the text in a buffer of `size` bytes.
    static std::string clean(const std::string &text, int size = 256)
    {
        // The text has to fit into `size` bytes: replace would stretch the string for a longer
        // one, and the size passed on would no longer be true. The zeros behind the text are the
        // room for longer replacements.
        std::string buffer(static_cast<size_t>(size), '\0');
        buffer.replace(0, text.size(), text);
        const int len = filter_text(buffer.data(), static_cast<int>(text.size()), size);
        return buffer.substr(0, static_cast<size_t>(len));
    }
    static int find(const std::string &word)
    {
        // Goes over all slots and compares with case, so "  darn" and "darn" are told apart. A
        // result of -1 must be ruled out before it is used as an index.
        for (int i = 0; i < MAX_FILTERS; ++i)
            if (filter_list[i].word_len > 0 && word == filter_list[i].word)
                return i;
        return -1;
    }
};

TEST_F(Filters, FileLinesSplitIntoWordAndReplacement)
{
    // A carriage return alone ends a line too, so "*ing = x" and "word*=" are two entries. The
    // empty line and the last one, with no word before its equals sign, are dropped, which leaves
    // five.
    qd_fixtures::write_bytes(config("local_filters.txt"),
                             "  darn   =  gosh\ndarn\r\nheck = blah blah \n\n*ing = x\rword*=\n= nothing\n");
    load_filters();
    ASSERT_EQ(filtered_so_far, 5);
    // A word keeps its leading blanks and loses those before the equals sign; a replacement loses
    // its leading blanks and keeps the trailing ones. Without an equals sign the replacement is
    // "smeg", but with nothing after the sign it is empty.
    const struct {
        const char *word, *replacement;
        // 0 for a plain word, 1 for a star in front, 2 for a star at the end.
        int wildcard;
    } rows[] = {
        {"  darn", "gosh", 0}, {"darn", "smeg", 0}, {"heck", "blah blah ", 0}, {"*ing", "x", 1}, {"word*", "", 2},
    };
    for (const auto &r : rows) {
        const int i = find(r.word);
        ASSERT_GE(i, 0) << r.word;
        EXPECT_STREQ(filter_list[i].replacement, r.replacement) << r.word;
        EXPECT_EQ(filter_list[i].wildcard, r.wildcard) << r.word;
        EXPECT_EQ(filter_list[i].is_local, 1) << r.word;
    }
}

TEST_F(Filters, WordsAndWildcardsAreReplacedInPlace)
{
    const struct {
        const char *name, *entry, *text, *cleaned;
    } rows[] = {
        {"a whole word, any case", "darn = heck", "Darn it", "heck it"},
        {"not inside a longer word", "darn = heck", "darning", "darning"},
        {"a word at the line's end", "darn = heck", "oh darn", "oh heck"},
        {"word* takes the whole word", "darn* = heck", "darning", "heck"},
        {"*word takes words ending so", "*ing = x", "sing song", "x song"},
        {"*word* takes words containing it", "*arn* = x", "a darning needle", "a x needle"},
        {"a longer replacement moves the rest", "no = absolutely not", "say no more", "say absolutely not more"},
        {"leading blanks never match", "  darn = gosh", "darn", "darn"},
        {"a bare word becomes smeg", "darn", "darn!", "smeg!"},
        {"an empty middle matches nothing", "** = x", "anything", "anything"},
    };
    for (const auto &r : rows) {
        // Each row needs the list to itself: a word that is already in it is refused, and several
        // rows use "darn".
        clear_filter_list();
        ASSERT_EQ(add_to_filter_list(r.entry, 1, 0), 1) << r.name;
        EXPECT_EQ(clean(r.text), r.cleaned) << r.name;
    }
}

TEST_F(Filters, AReplacementThatWouldOverflowEndsTheCleaning)
{
    // Replacing "a" would take 5 - 1 + 10 = 14 bytes where 12 are given. The cleaning stops there
    // instead of skipping the word, so the second "b" stays as it is.
    add_to_filter_list("a = aaaaaaaaaa", 1, 0);
    add_to_filter_list("b = c", 1, 0);
    // "b a b" in 12 bytes: the first b fits, the long replacement of "a" would not.
    EXPECT_EQ(clean("b a b", 12), "c a b");
}

TEST_F(Filters, AddingSavesAndRemovingRewritesOnlyTheLocalList)
{
    qd_fixtures::write_bytes(config("local_filters.txt"), "edited = by hand");   // no line end
    // Saving appends to the file and first ends its unfinished last line, so the text edited by
    // hand survives even though it was never loaded.
    ASSERT_EQ(add_to_filter_list("darn = heck", 1, 1), 1);
    ASSERT_EQ(add_to_filter_list("blast", 1, 1), 1);
    EXPECT_EQ(add_to_filter_list("DARN = other", 1, 1), -1);
    EXPECT_EQ(qd_test::read_file(config("local_filters.txt")), "edited = by hand\ndarn = heck\nblast = smeg\n");

    qd_test::DataFolder data;
    const std::string saved_cwd = fs::current_path().string();
    fs::current_path(data.path());   // the working folder holds the shipped list
    data.write("global_filters.txt", "shipped = nice\n");
    EXPECT_EQ(load_filters_list("global_filters.txt", 0), 1);
    // The working folder belongs to the whole process, so it is put back before the first check
    // that can leave the test.
    fs::current_path(saved_cwd);
    const int shipped = find("shipped");
    ASSERT_GE(shipped, 0);
    EXPECT_EQ(filter_list[shipped].is_local, 0);
    EXPECT_EQ(clean("shipped goods"), "nice goods");

    // Removing a local entry writes the file anew from the local entries in memory. "edited" was
    // never loaded and disappears along with "darn", and "shipped" stays out because it is not
    // local.
    EXPECT_EQ(remove_from_filter_list("Darn"), 1);
    EXPECT_EQ(qd_test::read_file(config("local_filters.txt")), "blast = smeg\n");
    EXPECT_EQ(remove_from_filter_list("shipped"), 2);   // gone for this run, the files untouched
    EXPECT_EQ(clean("shipped goods"), "shipped goods");
    EXPECT_EQ(qd_test::read_file(config("local_filters.txt")), "blast = smeg\n");
    EXPECT_EQ(remove_from_filter_list("shipped"), -1);
    EXPECT_EQ(filtered_so_far, 1);

    use_global_filters = 0;   // shipped entries are then not considered
    add_to_filter_list("other = x", 0, 0);
    EXPECT_EQ(clean("other"), "other");
}

TEST_F(Filters, AFullListRefusesMoreAndEndsLoading)
{
    std::string file;
    // Five lines more than there are slots, so loading has to stop at the full list.
    for (int i = 0; i < MAX_FILTERS + 5; ++i)
        file += "w" + std::to_string(i) + "\n";
    qd_fixtures::write_bytes(config("local_filters.txt"), file);
    load_filters();
    EXPECT_EQ(filtered_so_far, MAX_FILTERS);
    // -2 stands for a full list, while a duplicate gives -1.
    EXPECT_EQ(add_to_filter_list("one more", 1, 0), -2);
}

TEST_F(Filters, TheCapsFilterLowersShouting)
{
    caps_filter = 1;
    // The speaker's name keeps its capitals, with or without brackets or a colour byte in front. A
    // text as short as "HI", one in mixed case and one without letters stay as they are.
    const struct {
        const char *text, *cleaned;
    } rows[] = {
        {"[Bob]: HELLO THERE", "[Bob]: hello there"},
        {"Bob: HI", "Bob: HI"},
        {"\x85" "Bob: STOP SHOUTING", "\x85" "Bob: stop shouting"},
        {"Bob: Mixed Case Text", "Bob: Mixed Case Text"},
        {"Bob: 12345 67890", "Bob: 12345 67890"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(clean(r.text), r.cleaned) << r.text;
    caps_filter = 0;
    EXPECT_EQ(clean("[Bob]: HELLO THERE"), "[Bob]: HELLO THERE");
}

TEST_F(Filters, TheStorageSearchNarrowsOneListing)
{
    const std::string listing = "\x85" "Items you have in your storage:\nIron Sword: 1\nShield: 2\nsword of fire: 3\nBow: 1";
    safe_strncpy(storage_filter, "sword", sizeof(storage_filter));
    EXPECT_EQ(clean(listing, 8192), "\x85" "Items you have in your storage:\nIron Sword: 1\nsword of fire: 3");
    EXPECT_EQ(have_storage_list, 1);
    // The cache takes the whole listing, not the narrowed one.
    EXPECT_EQ(std::string(cached_storage_list), listing);
    // One listing uses up the search text, so it has to be set again before the search for "axe".
    EXPECT_EQ(storage_filter[0], 0);
    EXPECT_EQ(clean(listing, 8192), listing);   // the next listing is shown whole

    safe_strncpy(storage_filter, "axe", sizeof(storage_filter));
    EXPECT_EQ(clean(listing, 8192), "\x85" "Items you have in your storage:\n<none>");
}

TEST_F(Filters, ListingPrintsTheEntriesInUse)
{
    list_filters();
    EXPECT_EQ(newest_text(), "\x85" "You are filtering nothing!");
    add_to_filter_list("darn = heck", 1, 0);
    add_to_filter_list("blast", 1, 0);
    list_filters();
    // Entries come in the order of adding, and the bare word shows the replacement it was given.
    EXPECT_EQ(newest_text(), "\x85" "You are currently filtering:\ndarn = heck, blast = smeg");
}

} // namespace
