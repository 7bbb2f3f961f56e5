// Named colours: the file read through the data-file layer before the built-in defaults, case-insensitive
// tags, the first entry of a name winning, numbers read from the front of their text, and the messages of a
// file that cannot be used.
#include "support/fuzz_seeds.h"
#include "ui/named_colours.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/data_folder.h"
#include "support/files_env.h"
#include "support/log_capture.h"
#include "support/xml_input.h"

namespace {

using QDGL_Colour::Colour_Container;
using QDGL_Colour::Colour_Tuple;

std::string colours_file(const std::string &entries, const std::string &root = "named_colours")
{
    return "<?xml version=\"1.0\"?>\n<" + root + ">\n" + entries + "</" + root + ">\n";
}

// The lookup goes from name to id to tuple, as callers do it. An unknown name gives id 0 and its
// black, so a black result alone does not prove that an entry exists; tests that care compare the
// id as well.
void expect_colour(const Colour_Container &c, const char *name, Colour_Tuple want)
{
    const Colour_Tuple &got = c.tuple(c.get(name));
    EXPECT_FLOAT_EQ(got.r, want.r) << name;
    EXPECT_FLOAT_EQ(got.g, want.g) << name;
    EXPECT_FLOAT_EQ(got.b, want.b) << name;
    EXPECT_FLOAT_EQ(got.a, want.a) << name;
}

class NamedColours : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before going on.
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_GE(qd_test::xml_input_registered(), 0);
    }
    // A container filled as start-up fills the program's one: the file, then the defaults.
    Colour_Container load(const std::string &file)
    {
        // The file has to be in place before load_xml runs. The defaults come last because the
        // first entry of a name wins; the other way round they would beat the file.
        data_.write("named_colours.xml", file);
        Colour_Container c;
        c.load_xml();
        c.load_default();
        return c;
    }

    qd_test::DataFolder data_;
};

// With no file to read, load_xml must leave the container usable, and every value below comes from
// load_default.
TEST_F(NamedColours, DefaultsWithoutAFile)
{
    Colour_Container c;
    c.load_xml();
    c.load_default();
    expect_colour(c, "null", {0, 0, 0, 1});
    expect_colour(c, "minimap.npc", {0, 0, 1, 1});
    expect_colour(c, "minimap.mine", {0.15f, 0.65f, 0.45f, 1});
    expect_colour(c, "buff.duration.background", {0.1f, 0.3f, 1, 0.7f});
    expect_colour(c, "banner.food.zero", {1, 0.5f, 0, 0});
    EXPECT_EQ(c.get("null"), 0u);
    EXPECT_EQ(c.get("minimap.npc"), 1u);           // ids in the order of the defaults
    EXPECT_EQ(c.get("banner.food.zero"), 20u);     // the twentieth
    // An unknown name shares id 0 with the default null, so callers get a colour they can draw
    // with rather than an error.
    EXPECT_EQ(c.get("no.such.colour"), 0u);
    expect_colour(c, "no.such.colour", {0, 0, 0, 1});
}

TEST_F(NamedColours, FileEntries)
{
    // A skipped entry shows up in two ways: minimap.npc falls back to its default blue {0, 0, 1,
    // 1}, while x.y has no default and gives the black of id 0. In the Latin-1 case the two UTF-8
    // bytes c3 a9 of the file are looked up as the single byte e9.
    const struct {
        const char *name;
        std::string entries;
        const char *colour_name;
        Colour_Tuple want;
    } cases[] = {
        {"a file entry wins over the default; a missing a is 1",
         "<colour name=\"minimap.npc\" r=\"1\" g=\"1\" b=\"1\"/>", "minimap.npc", {1, 1, 1, 1}},
        {"the first of two entries wins",
         "<colour name=\"x.y\" r=\"0.1\" g=\"0.2\" b=\"0.3\" a=\"0.4\"/><colour name=\"x.y\" r=\"1\" g=\"1\" b=\"1\"/>",
         "x.y", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"an entry without b is skipped", "<colour name=\"minimap.npc\" r=\"1\" g=\"1\" a=\"1\"/>", "minimap.npc",
         {0, 0, 1, 1}},
        {"a number is read from the front of its text", "<colour name=\"x.y\" r=\"0.5abc\" g=\" 1\" b=\"0\"/>", "x.y",
         {0.5f, 1, 0, 1}},
        {"text that is no number skips the entry", "<colour name=\"x.y\" r=\"abc\" g=\"1\" b=\"1\"/>", "x.y",
         {0, 0, 0, 1}},
        {"no upper limit", "<colour name=\"x.y\" r=\"2\" g=\"0\" b=\"0\"/>", "x.y", {2, 0, 0, 1}},
        {"a negative value skips the entry", "<colour name=\"x.y\" r=\"0\" g=\"-0.5\" b=\"0\"/>", "x.y",
         {0, 0, 0, 1}},
        {"a negative alpha skips the entry", "<colour name=\"x.y\" r=\"0\" g=\"0\" b=\"0\" a=\"-1\"/>", "x.y",
         {0, 0, 0, 1}},
        {"tags in any case", "<Colour name=\"x.y\" r=\"0\" g=\"1\" b=\"0\"/>", "x.y", {0, 1, 0, 1}},
        {"an entry without a name is skipped, the next one read",
         "<colour r=\"1\" g=\"1\" b=\"1\"/><!-- note --><other name=\"x.y\" r=\"1\" g=\"1\" b=\"1\"/>"
         "<colour name=\"x.y\" r=\"0\" g=\"0\" b=\"0.25\"/>",
         "x.y", {0, 0, 0.25f, 1}},
        {"Latin-1 names", "<colour name=\"caf\xc3\xa9\" r=\"0\" g=\"0.5\" b=\"0\"/>", "caf\xe9", {0, 0.5f, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills a new container, so no entry carries over to the next. The temporary
        // lives until the call returns, which keeps the tuple reference inside expect_colour
        // valid.
        expect_colour(load(colours_file(c.entries)), c.colour_name, c.want);
    }
    // An upper-case root without entries still ends with the defaults in place.
    expect_colour(load(colours_file("", "NAMED_COLOURS")), "minimap.npc", {0, 0, 1, 1});
}

TEST_F(NamedColours, NullCanBeRepointedButUnknownNamesStayBlack)
{
    Colour_Container c = load(colours_file("<colour name=\"null\" r=\"1\" g=\"0\" b=\"0\"/>"));
    expect_colour(c, "null", {1, 0, 0, 1});
    // The file's null gets an id of its own. Id 0 keeps its black, and that is what unknown names
    // fall back to, so redefining null as red does not turn every misspelt name red.
    EXPECT_NE(c.get("null"), 0u);
    expect_colour(c, "not.there", {0, 0, 0, 1});
    EXPECT_EQ(c.get("not.there"), 0u);
}

TEST_F(NamedColours, UnusableFilesAreReportedAndGiveTheDefaults)
{
    const struct {
        const char *name;
        std::string file;
        const char *message;
    } cases[] = {
        {"malformed", "<named_colours><colour name=",
         "Can't parse file [named_colours.xml]: line 1: "},
        {"cut short", "<named_colours>\n<colour name=\"minimap.npc\" r=\"1\" g=\"1\" b=\"1\"/>\n",
         "Can't parse file [named_colours.xml]: line 3: "},
        {"wrong root", colours_file("<colour name=\"minimap.npc\" r=\"1\" g=\"1\" b=\"1\"/>", "colours"),
         "no named_colours element"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before load so that it sees what load_xml logs, and a new one per
        // case keeps messages apart.
        qd_test::LogCapture log;
        Colour_Container colours = load(c.file);
        expect_colour(colours, "minimap.npc", {0, 0, 1, 1});
        const std::string text = log.text();
        EXPECT_NE(text.find(std::string("void QDGL_Colour::Colour_Container::load_xml() : ") + c.message),
                  std::string::npos)
            << text;
    }
}

TEST_F(NamedColours, PlainEntriesReadTheProgramsTable)
{
    // This fills the global QDGL_Colour::colours, which the plain qdgl functions read without
    // being given a container.
    init_named_colours();
    EXPECT_EQ(qdglGetColourId("global.mouseselected"), int(QDGL_Colour::colours.get("global.mouseselected")));
    // Starting from -1, a value no colour here has, shows that the calls really write. The alpha
    // of banner.mana.full is 0, which a zeroed array would match by chance.
    float rgb[3] = {-1, -1, -1}, rgba[4] = {-1, -1, -1, -1};
    qdglGetColour3v("popup.normaltext", rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.3f);
    EXPECT_FLOAT_EQ(rgb[1], 0.6f);
    EXPECT_FLOAT_EQ(rgb[2], 1.0f);
    qdglGetColour4v("banner.mana.full", rgba);
    EXPECT_FLOAT_EQ(rgba[0], 0.4f);
    EXPECT_FLOAT_EQ(rgba[3], 0.0f);
}

TEST(NamedColoursFuzzSeeds, WriteSeedCorpus)
{
    // The seeds mix accepted entries with rejected ones: trailing letters after a number, an
    // upper-case root, a missing name, a negative value, 1e40, which is beyond the range of a
    // float, and a file cut inside a tag.
    const std::string seeds[] = {
        colours_file("<colour name=\"minimap.npc\" r=\"1\" g=\"1\" b=\"1\"/>"
                     "<colour name=\"x.y\" r=\"0.5abc\" g=\"2\" b=\"0\" a=\"0.3\"/>"),
        colours_file("<Colour name=\"null\" r=\"1\" g=\"0\" b=\"0\"/><!-- c --><other/>", "NAMED_COLOURS"),
        colours_file("<colour r=\"1\"/><colour name=\"caf\xc3\xa9\" r=\"-1\" g=\"abc\" b=\"1e40\"/>"),
        "<named_colours><colour name=",
    };
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("named_colours", "seed" + std::to_string(n++), seed);
}

} // namespace
