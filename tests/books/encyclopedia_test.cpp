// The encyclopedia's files: where each element puts the texts and pictures of a page, the colours, the
// tiles of a tiled texture and the bad tile sizes, scroll lengths, the limits of pages and categories, the
// English fallback of a category, and the title index built from the links under the "index" page.
#include "books_fixtures.h"

#include "books/encyclopedia.h"
#include "support/log_capture.h"

namespace {

// Drives the encyclopedia reader through real files: a test writes an index and its categories
// below folder_, reads them, and checks what was left in the global `encyclopedia`. Files must be
// written before the read. Because that global outlives a test, FreeXML empties it on both sides.
// numpage() is checked as the number of the last page, not as a count: -1 when there is none, 0
// for one page, 999 for a thousand.
class Encyclopedia : public book_test::Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        FreeXML();
    }
    void TearDown() override
    {
        // Pages, categories and raw links are global, so without this the next test would start
        // with them still there.
        FreeXML();
        Books::TearDown();
    }

    // An index naming the categories, each written below the English folder with the given pages.
    void write_encyclopedia(const std::vector<std::pair<std::string, std::string>> &categories,
                            const std::string &language = "en") const
    {
        // The index holds just the names; the pages go into one file per category. `pages` is raw
        // XML, so a test can pass several pages, stray elements or nothing at all.
        std::string index = "<?xml version=\"1.0\"?>\n<Encyclopedia>";
        for (const auto &[name, pages] : categories) {
            index += "<Category>" + name + "</Category>";
            write_category(language, name, pages);
        }
        folder_.write("languages/" + language + "/Encyclopedia/index.xml", index + "</Encyclopedia>\n");
    }
    void write_category(const std::string &language, const std::string &name, const std::string &pages) const
    {
        folder_.write("languages/" + language + "/Encyclopedia/" + name + ".xml",
                      "<?xml version=\"1.0\"?>\n<Category>" + pages + "</Category>\n");
    }
    static void read(const std::string &language = "en")
    {
        // The path is relative and follows the same layout write_encyclopedia uses, so the
        // language given here must be the one the index was written for.
        ReadXML(("languages/" + language + "/Encyclopedia/index.xml").c_str());
    }
    // The one page of a category holding `body`.
    encyc_page &only_page(const std::string &body)
    {
        // The reference returned points into encyclopedia.Page and is good only until the next
        // FreeXML or read. A failed EXPECT does not stop the function, but at(0) then throws if no
        // page was read, so no test goes on with a page that does not exist.
        write_encyclopedia({{"c", "<Page name=\"p\">" + body + "</Page>"}});
        read();
        EXPECT_EQ(numpage(), 0);
        return encyclopedia.Page.at(0);
    }
};

// A place on a page in mixed units. The horizontal place is a pixel part plus a number of
// default-font characters and a number of small-font characters, kept apart so that a window can
// scale them by its own font widths. The vertical place is one number.
struct position {
    int x, x_big, x_small, y;
};

void expect_at(const encyc_text &t, position p, const std::string &what)
{
    EXPECT_EQ(t.x, p.x) << what;
    EXPECT_EQ(t.x_big, p.x_big) << what;
    EXPECT_EQ(t.x_small, p.x_small) << what;
    EXPECT_EQ(t.y, p.y) << what;
}

} // namespace

TEST_F(Encyclopedia, TextsStandWhereTheLineAndColumnRulesPutThem)
{
    // The run starts at {2, 0, 0, 2}. "Hello" moves five big characters on, so "ab" stands at 5.
    // <nlkx/> goes down a line to the start of the last text, <nl/> back to the left edge. An x
    // given, on a text or by <pos>, drops the character counts; a y alone keeps them, so the empty
    // text stands at 5 small characters after "moved". An empty text still makes an entry but
    // moves nothing, and an empty <Size/> keeps the small font.
    const encyc_page &page = only_page(
        "<Size>Big</Size><Text>Hello</Text><Text>ab</Text><nlkx/><Text>c</Text><nl/>"
        "<Size>small</Size><Text>tiny</Text><Text>xy</Text><nlkx/><Text>z</Text><nl/>"
        "<Text x=\"30\" y=\"100\">placed</Text><pos x=\"7\"/><Text>moved</Text><pos y=\"200\"/><Text/>"
        "<Size/><Text>still small</Text>");
    // Fatal on a wrong count, because the loop below indexes texts by the rows of the table.
    ASSERT_EQ(page.texts.size(), 10u);
    const struct {
        const char *text;
        position at;
        int size;
    } expected[] = {
        {"Hello", {2, 0, 0, 2}, ENCYC_TEXT_DEFAULT},   {"ab", {2, 5, 0, 2}, ENCYC_TEXT_DEFAULT},
        {"c", {2, 5, 0, 20}, ENCYC_TEXT_DEFAULT},      // below the start of "ab"
        {"tiny", {2, 0, 0, 38}, ENCYC_TEXT_SMALL},      // a default line is 18 high
        {"xy", {2, 0, 4, 38}, ENCYC_TEXT_SMALL},        {"z", {2, 0, 4, 53}, ENCYC_TEXT_SMALL},   // a small one 15
        {"placed", {30, 0, 0, 100}, ENCYC_TEXT_SMALL},  {"moved", {7, 0, 0, 100}, ENCYC_TEXT_SMALL},
        {"", {7, 0, 5, 200}, ENCYC_TEXT_SMALL},         {"still small", {7, 0, 5, 200}, ENCYC_TEXT_SMALL},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(page.texts[i].text, expected[i].text);
        expect_at(page.texts[i], expected[i].at, expected[i].text);
        EXPECT_EQ(page.texts[i].size, expected[i].size) << expected[i].text;
        // Plain texts carry no target; a filled ref is what marks a link.
        EXPECT_TRUE(page.texts[i].ref.empty());
    }
}

TEST_F(Encyclopedia, AShortPageScrollsNotAtAllAndALongOneBy310LessThanItsDepth)
{
    // Page "b" reaches 400, and 400 - 310 = 90. Page "c" goes to 309 and back to 5, which tells
    // the deepest place reached from the last one; 309 is just short of needing a scroll.
    write_encyclopedia({{"c", "<Page name=\"a\"><Size>Big</Size><Text>Hello</Text><nl/><Size>x</Size><Text>s</Text>"
                              "</Page><Page name=\"b\"><pos y=\"400\"/></Page><Page name=\"c\"><pos y=\"309\"/>"
                              "<pos y=\"5\"/></Page>"}});
    read();
    ASSERT_EQ(numpage(), 2);
    EXPECT_EQ(encyclopedia.Page[0].texts[1].y, 20);
    EXPECT_EQ(encyc_scroll_length(0), 0) << "max y 20";
    EXPECT_EQ(encyc_scroll_length(1), 90);
    EXPECT_EQ(encyc_scroll_length(2), 0) << "the largest y reached counts, 309";
    EXPECT_EQ(encyc_scroll_length(3), 0) << "no such page";
    EXPECT_EQ(encyc_scroll_length(-1), 0);
}

// A colour lasts until another element changes it, so each text shows the result of those before
// it. The first element sets red to 1, then its name replaces all three channels with teal. The
// second changes green alone and keeps teal's red and blue. An unknown name changes nothing.
TEST_F(Encyclopedia, ColourAttributesComeFirstAndANameOfAnyCaseReplacesThem)
{
    const encyc_page &page = only_page("<Color r=\"1\">Teal</Color><Text>a</Text>"
                                       "<Color g=\"0.5\"/><Text>b</Text>"
                                       "<Color>no such colour</Color><Text>c</Text>"
                                       "<Color>SILVER</Color><Text>d</Text>");
    ASSERT_EQ(page.texts.size(), 4u);
    // Named colours are 8-bit channel values divided by 255: 128 for teal's green and blue, 192
    // for all of silver.
    const float t = 128 / 255.0f, s = 192 / 255.0f;
    const float expected[4][3] = {{0, t, t}, {0, 0.5f, t}, {0, 0.5f, t}, {s, s, s}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(page.texts[i].r, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(page.texts[i].g, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(page.texts[i].b, expected[i][2]) << i;
    }
}

TEST_F(Encyclopedia, APictureMovesTheTextToItsRightAndTheNextLineBelowIt)
{
    // The 64 by 32 picture at (2, 2) ends at (66, 34). The next text starts at 66, and at 34 - 15
    // = 19, so that its small line ends level with the picture. A new line then adds 15 and lands
    // at 34, clear of it.
    const encyc_page &page =
        only_page("<image name=\"a.dds\" xlen=\"64\" ylen=\"32\" u=\"0.25\" vend=\"0.5\"/><Text>right</Text><nl/>"
                  "<Text>below</Text><image name=\"a.dds\" u=\"0.5\" mouseover=\"1\"/><Text>after hover</Text>"
                  "<image xlen=\"10\" ylen=\"10\" xposupdate=\"0\" yposupdate=\"0\"/><Text>unmoved</Text>");
    ASSERT_EQ(page.images.size(), 3u);
    const encyc_image &picture = page.images[0];
    EXPECT_EQ(picture.x, 2);
    EXPECT_EQ(picture.end_x, 66);
    EXPECT_EQ(picture.y, 2);
    EXPECT_EQ(picture.end_y, 34);
    EXPECT_FALSE(picture.mouseover);
    EXPECT_FLOAT_EQ(picture.u, 0.25f);
    EXPECT_FLOAT_EQ(picture.v_end, 0.5f);
    ASSERT_EQ(page.texts.size(), 4u);
    expect_at(page.texts[0], {66, 0, 0, 19}, "to the right, a small line above the picture's bottom");
    expect_at(page.texts[1], {2, 0, 0, 34}, "the new line starts below the picture");
    const encyc_image &hover = page.images[1];
    EXPECT_TRUE(hover.mouseover);
    // A hover picture takes the rectangle of the picture before it, whatever the current position
    // is, because it is to be drawn in that picture's place.
    EXPECT_EQ(hover.x, picture.x);
    EXPECT_EQ(hover.end_x, picture.end_x);
    EXPECT_EQ(hover.end_y, picture.end_y);
    EXPECT_FLOAT_EQ(hover.u, 0.5f);
    EXPECT_FLOAT_EQ(hover.v_end, 0.5f) << "texture coordinates not given stay as they were";
    expect_at(page.texts[2], {2, 0, 5, 34}, "a hover picture does not move the position");
    // "below" is 5 characters and "after hover" 11, hence 16 small characters. They stay in
    // x_small, while the pixel end is the pixel start 2 plus the width 10.
    EXPECT_EQ(page.images[2].end_x, 2 + 10) << "from x pixels after the text: (2, 0, 16)";
    EXPECT_EQ(page.images[2].x_small, 16);
    expect_at(page.texts[3], {2, 0, 16, 34}, "both updates off");
}

TEST_F(Encyclopedia, AHoverPictureFirstOnItsPageStandsAtZero)
{
    // With no earlier picture to take a rectangle from, all four edges are zero, and the <pos>
    // before it has no effect on them.
    const encyc_page &page = only_page("<pos x=\"50\" y=\"60\"/><image mouseover=\"1\"/>");
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0].x, 0);
    EXPECT_EQ(page.images[0].end_x, 0);
    EXPECT_EQ(page.images[0].y, 0);
    EXPECT_EQ(page.images[0].end_y, 0);
}

TEST_F(Encyclopedia, ATileIsCutFromItsSheetByNumberAndBadTileSizesAreSkipped)
{
    // Made before the page is read, so that the messages logged while reading are caught.
    qd_test::LogCapture log;
    // A 256-pixel sheet of 32-pixel tiles has 256 / 32 = 8 in a row, so number 9 is column 9 % 8 =
    // 1, row 9 / 8 = 1, and its edges are 32 / 256 = 0.125 and 0.25. The second element gives
    // neither sheet nor tile size and keeps those of the first: number 10 is column 2, starting at
    // 0.25, and 50 per cent of 32 is 16 pixels.
    const encyc_page &page = only_page(
        "<simage name=\"s.dds\" isize=\"256\" tsize=\"32\" tid=\"9\" size=\"100\"/><Text>next</Text>"
        "<ddsimage tid=\"10\" size=\"50\" xposupdate=\"0\"/>"
        "<simage isize=\"256\" tsize=\"0\" tid=\"1\"/><simage isize=\"16\" tsize=\"32\"/><simage tsize=\"-4\"/>"
        "<Text>after the skipped</Text>");
    ASSERT_EQ(page.images.size(), 2u) << "tile size 0, a tile wider than its sheet and a negative size are skipped";
    const encyc_image &tile = page.images[0];
    EXPECT_FLOAT_EQ(tile.u, 0.125f) << "column 1 of 8";
    EXPECT_FLOAT_EQ(tile.v, 0.125f) << "row 1";
    EXPECT_FLOAT_EQ(tile.u_end, 0.25f);
    EXPECT_FLOAT_EQ(tile.v_end, 0.25f);
    EXPECT_EQ(tile.end_x - tile.x, 32) << "100 per cent of a 32-pixel tile";
    EXPECT_EQ(tile.end_y - tile.y, 32);
    expect_at(page.texts[0], {34, 0, 0, 19}, "right of the tile");
    const encyc_image &half = page.images[1];
    EXPECT_FLOAT_EQ(half.u, 0.25f);
    EXPECT_EQ(half.end_x - half.x, 16);
    EXPECT_EQ(half.x, 34);
    EXPECT_EQ(half.x_small, 4);
    // The skipped elements leave the position alone too: this is still the place the half tile
    // left, with the 4 characters of "next" counted.
    expect_at(page.texts[1], {34, 0, 4, 19 + 16 - 15}, "x kept, y below the half tile");
    EXPECT_GE(log.count("tiled picture skipped"), 3u);
}

TEST_F(Encyclopedia, ContentBeforeTheFirstPageAddsNothingAndNestedElementsAreRead)
{
    // The text, the link and the picture come before there is a page to hold them. The link must
    // not reach raw_page_links either, as it would name a page that is not there. <group> and
    // <div> have no meaning of their own, yet their children are read.
    write_encyclopedia({{"c", "<Text>lost</Text><link ref=\"x\" title=\"y\"/><image/>"
                              "<group><Page name=\"one\"><div><Text>inner</Text></div></Page></group>"}});
    read();
    ASSERT_EQ(numpage(), 0);
    EXPECT_EQ(encyclopedia.Page[0].name, "one");
    ASSERT_EQ(encyclopedia.Page[0].texts.size(), 1u);
    EXPECT_EQ(encyclopedia.Page[0].texts[0].text, "inner");
    EXPECT_TRUE(encyclopedia.raw_page_links.empty());
}

TEST_F(Encyclopedia, TheThousandAndFirstPageAndTheRestOfItsLevelAreDropped)
{
    std::string pages;
    for (int i = 0; i < 1003; ++i)
        pages += "<Page name=\"p" + std::to_string(i) + "\"/>";
    qd_test::LogCapture log;
    // Pages p0 to p999 fill the thousand places and p1000 meets the limit. The second category
    // shows that the limit is for the whole encyclopedia and does not start again with the next
    // file.
    write_encyclopedia({{"c", pages}, {"d", "<Page name=\"later\"/>"}});
    read();
    EXPECT_EQ(numpage(), 999);
    EXPECT_EQ(encyclopedia.Page.back().name, "p999");
    EXPECT_EQ(log.count("Too many Enc Pages, limit of 1000 hit"), 1u) << "a repeat is counted, not written again";
    EXPECT_EQ(find_encyc_page("later"), -1);
}

TEST_F(Encyclopedia, ACategoryFallsBackToEnglishAndAMissingOneEndsItsLevel)
{
    // The language is set to match the index's folder before reading. "own" exists in German,
    // "english" only in the English folder, "missing" in neither. "after" has a good English file,
    // so its absence shows that reading stopped at the missing name.
    safe_strncpy(lang, "de", sizeof lang);
    folder_.write("languages/de/Encyclopedia/index.xml",
                  "<E><Category>own</Category><Category>english</Category><Category>missing</Category>"
                  "<Category>after</Category></E>");
    write_category("de", "own", "<Page name=\"own\"/>");
    write_category("en", "english", "<Page name=\"english\"/>");
    write_category("en", "after", "<Page name=\"after\"/>");
    read("de");
    ASSERT_EQ(numpage(), 1);
    EXPECT_EQ(encyclopedia.Page[0].name, "own");
    EXPECT_EQ(encyclopedia.Page[1].name, "english");
    // A name is recorded even when its file cannot be found, so this list can be longer than the
    // list of files read.
    EXPECT_EQ(encyclopedia.Category, (std::vector<std::string>{"own", "english", "missing"}));
}

TEST_F(Encyclopedia, CategoriesPastAHundredAndNamesOutsideTheFolderAreIgnored)
{
    std::vector<std::pair<std::string, std::string>> categories;
    for (int i = 0; i < 102; ++i)
        categories.emplace_back("c" + std::to_string(i), "<Page name=\"p" + std::to_string(i) + "\"/>");
    qd_test::LogCapture log;
    // c0 to c99 are taken, giving pages 0 to 99, and the two left over add neither a category nor
    // a page.
    write_encyclopedia(categories);
    read();
    EXPECT_EQ(encyclopedia.Category.size(), 100u);
    EXPECT_EQ(numpage(), 99);
    EXPECT_EQ(log.count("more than 100 categories"), 1u);

    // Without this the hundred categories and pages above would still be there, and the -1 below
    // could not be reached.
    FreeXML();
    folder_.write("secret.xml", "<Category><Page name=\"outside\"/></Category>");
    // Three steps up from languages/en/Encyclopedia is the folder where secret.xml was just
    // written. The file does exist, so an empty result comes from refusing the name and not from a
    // failed open.
    folder_.write("languages/en/Encyclopedia/index.xml", "<E><Category>../../../secret</Category></E>");
    read();
    EXPECT_EQ(numpage(), -1) << "a category name may not leave the language's folder";
}

TEST_F(Encyclopedia, NoIndexFileLeavesTheEncyclopediaEmpty)
{
    ReadXML("languages/en/Encyclopedia/none.xml");
    EXPECT_EQ(numpage(), -1);
    EXPECT_EQ(find_encyc_page("index"), -1);
}

// Titles pointing at one page, at two pages, at ten; links under the help page; a chain of pages below
// the index where each page is reached by the first link to it.
TEST_F(Encyclopedia, TheTitleIndexHoldsWhatTheIndexPageReachesWithAmbiguousTitlesNamed)
{
    // Pages are numbered in reading order: Index is 0, d1 to d10 are 1 to 10, HelpPage is 11.
    // "Plain" and "plain" lead to the same page and become one entry; "Two" and "two" lead to
    // different ones and get the page's name added. In both cases the first spelling stays. "Ten"
    // has ten targets and is left out.
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += "<link ref=\"t" + std::to_string(i) + "\" title=\"Ten\"/>";
    std::string chain = "<Page name=\"Index\"><link ref=\"one\" title=\"Plain\"/><link ref=\"ONE\" title=\"plain\"/>"
                        "<link ref=\"one\" title=\"Two\"/><link ref=\"two\" title=\"two\"/>" +
                        ten + "<link ref=\"d1\" title=\"L0\"/><link ref=\"https://x\" title=\"Web\"/></Page>";
    for (int d = 1; d <= 10; ++d)
        chain += "<Page name=\"d" + std::to_string(d) + "\"><link ref=\"d" + std::to_string(d + 1) + "\" title=\"L" +
                 std::to_string(d) + "\"/></Page>";
    chain += "<Page name=\"HelpPage\"><link ref=\"one\" title=\"Help only\"/></Page>"
             "<Page name=\"one\"/><Page name=\"two\"/><Page name=\"orphan\"><link ref=\"one\" title=\"Orphan\"/></Page>";
    write_encyclopedia({{"c", chain}});
    read();
    build_encyclopedia_title_index();
    EXPECT_EQ(encyclopedia.page_index[ENCYC_HELP_PAGE], 11);
    EXPECT_EQ(encyclopedia.page_index[ENCYC_SKILLS_PAGE], -1);
    EXPECT_EQ(encyclopedia.page_index[ENCYC_INDEX_PAGE], 0) << "names compare without regard to case";
    std::vector<std::pair<std::string, std::string>> entries;
    for (const encyc_page_link &link : encyclopedia.page_links) {
        entries.emplace_back(link.title, link.ref);
        // Holds 0, the index page, even for L1 to L9, whose links stand on pages 1 to 9.
        EXPECT_EQ(link.page, 0) << link.title;
    }
    // The index page's own links come first, in their order, then those found further down the
    // chain. L9 on page d9 is the last; L10 on d10 is one step too deep. "Web" stays although its
    // target is no page.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Plain", "one"}, {"Two (one)", "one"}, {"Two (two)", "two"}, {"L0", "d1"}, {"Web", "https://x"}};
    for (int d = 1; d <= 9; ++d)
        expected.emplace_back("L" + std::to_string(d), "d" + std::to_string(d + 1));
    EXPECT_EQ(entries, expected) << "ten targets, the help page's links, an orphan page and ten steps down: nothing";
    EXPECT_TRUE(encyclopedia.raw_page_links.empty()) << "the raw links are consumed";
}

TEST_F(Encyclopedia, LinksAreTextsWithTargetsAndFreeingEmptiesEverything)
{
    // The first link starts at 9 and moves on by the 4 characters of "Four". The second has no
    // title, reuses "Four" and moves to 8. The third sets an empty title and moves nothing, so
    // "after" stands at 8.
    const encyc_page &page = only_page("<Size>Big</Size><link ref=\"a\" title=\"Four\" x=\"9\" y=\"40\"/>"
                                       "<link ref=\"b\"/><link title=\"\"/><Text>after</Text>");
    ASSERT_EQ(page.texts.size(), 4u);
    EXPECT_EQ(page.texts[0].text, "Four");
    EXPECT_EQ(page.texts[0].ref, "a");
    expect_at(page.texts[0], {9, 0, 0, 40}, "the link's own place");
    EXPECT_EQ(page.texts[1].text, "Four") << "the title stays from the link before";
    EXPECT_EQ(page.texts[1].ref, "b");
    EXPECT_EQ(page.texts[2].text, "") << "an empty title given";
    expect_at(page.texts[3], {9, 8, 0, 40}, "each link advances by its title");
    ASSERT_EQ(encyclopedia.raw_page_links.size(), 2u) << "links without a title are not indexed";
    EXPECT_EQ(encyclopedia.raw_page_links[1].ref, "b");
    EXPECT_EQ(find_encyc_page("P"), 0);
    // `page` must not be used from here on, since the page it refers to is gone; the checks below
    // look at the globals.
    FreeXML();
    EXPECT_EQ(numpage(), -1);
    EXPECT_TRUE(encyclopedia.raw_page_links.empty());
    EXPECT_TRUE(encyclopedia.Category.empty());
}
