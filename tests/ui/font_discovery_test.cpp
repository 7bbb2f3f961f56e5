// Finding TrueType fonts: the data folder's "fonts" folder alone, then the system font folder with its
// direct subfolders, the three patterns, the 'A' and '!' test, duplicates dropped and the list sorted by
// display name after the bitmap fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixtures.h"
#include "support/bdf_font.h"
#include "support/log_capture.h"

namespace {

using namespace font_test;

std::vector<std::string> truetype_names()
{
    std::vector<std::string> names;
    for (const FontOption &o : FontManager::get_instance().options())
        if (o.is_ttf())
            names.push_back(o.font_name() + " | " + o.file_name());
    return names;
}

class Discovery : public testing::Test {
protected:
    void TearDown() override { stop_fonts(); }

    // Copies a DejaVu file below the system font folder.
    void system_font(const std::string &dejavu_file, const std::string &name)
    {
        const std::string path = folder_.system_folder().file(name);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(dejavu + dejavu_file, path, fs::copy_options::overwrite_existing);
    }

    FontFolder folder_;
};

TEST_F(Discovery, FoldersDepthsPatternsDuplicatesAndOrder)
{
    folder_.add_truetype("DejaVuSerif.ttf", "fonts/DejaVuSerif.ttf");
    folder_.add_truetype("DejaVuSansMono.ttf", "fonts/Mono.OTF");           // patterns ignore case
    folder_.add_truetype("DejaVuSans.ttf", "fonts/deeper/Hidden.ttf");      // the data folder is not searched down
    folder_.add_truetype("DejaVuSans.ttf", "fonts/Notes.txt");              // no pattern
    system_font("DejaVuSerif.ttf", "DejaVuSerif.ttf");                      // the same file and face: once
    system_font("DejaVuSans.ttf", "dejavu/DejaVuSans.ttf");                 // one level down
    system_font("DejaVuSans.ttf", "dejavu/more/Deep.ttf");                  // two levels down: not searched
    system_font("DejaVuSans.ttf", "Sans.ttc");                              // another base name, the same face
    system_font("DejaVuSerif-Bold.ttf", "other/DejaVuSerif.ttf");           // the same base name, another face
    folder_.write("fonts/broken.ttf", "this is not a font at all");
    qd_test::LogCapture log;
    ASSERT_TRUE(start_fonts(true));

    const std::vector<std::string> expected = {
        "DejaVu Sans Book | /Sans.ttc",
        "DejaVu Sans Book | /dejavu/DejaVuSans.ttf",
        "DejaVu Sans Mono Book | /fonts/Mono.OTF",
        "DejaVu Serif Bold | /other/DejaVuSerif.ttf",
        "DejaVu Serif Book | /fonts/DejaVuSerif.ttf",
    };
    std::vector<std::string> names = truetype_names();
    ASSERT_EQ(names.size(), expected.size()) << testing::PrintToString(names);
    // Two options with one display name may come in either order, and either copy of a duplicate may stay.
    if (names[0] > names[1])
        std::swap(names[0], names[1]);
    if (names[4] == "DejaVu Serif Book | /DejaVuSerif.ttf")
        names[4] = expected[4];
    EXPECT_EQ(names, expected);
    EXPECT_EQ(FontManager::get_instance().options().size(), 7 + expected.size());
    EXPECT_TRUE(FontManager::get_instance().options()[6].font_name() == "Type 6 - font7");
    EXPECT_NE(log.text().find("Failed to open TTF font file '/fonts/broken.ttf'"), std::string::npos);
}

// A system's fallback font for other scripts (here a face of two Chinese characters) is no choice and no
// fault: one informational line names the file by its whole path.
TEST_F(Discovery, AFontWithoutLatinLettersIsLeftOutWithOneInformationalLine)
{
    folder_.add_truetype("DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
    const qd_test::block_font fallback{"Fallback", "ISO10646", "1", {0x20, 0x3002, 0x4E00}};
    const std::string path = folder_.system_folder().write("droid/Fallback.ttf", fallback.bdf());
    qd_test::LogCapture log;
    ASSERT_TRUE(start_fonts(true));
    EXPECT_EQ(truetype_names(), std::vector<std::string>{"DejaVu Sans Book | /fonts/DejaVuSans.ttf"});
    const std::string text = log.text();
    EXPECT_EQ(log.count("] Info: Left out TTF font file '" + path + "': it has no Latin letters\n"), 1u) << text;
    EXPECT_EQ(log.count("Fallback"), 1u) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(Discovery, TrueTypeSwitchedOffScansNothing)
{
    folder_.add_truetype("DejaVuSerif.ttf", "fonts/DejaVuSerif.ttf");
    ASSERT_TRUE(start_fonts(false));
    EXPECT_TRUE(truetype_names().empty());
}

TEST_F(Discovery, AnOptionOpensTheDataFolderFileFirst)
{
    // The same name under both folders: the data folder's file is the one opened.
    folder_.add_truetype("DejaVuSans.ttf", "x/Face.ttf");
    system_font("DejaVuSerif.ttf", "x/Face.ttf");
    ASSERT_TRUE(start_fonts(true));   // starts SDL2_ttf
    const FontOption option(std::string("/x/Face.ttf"));
    ASSERT_FALSE(option.failed());
    EXPECT_EQ(option.font_name(), "DejaVu Sans Book");
    EXPECT_EQ(option.file_base_name(), "Face.ttf");
    EXPECT_FALSE(option.is_fixed_width());
    EXPECT_TRUE(FontOption(std::string("/fonts/Mono.ttf")).failed());
}

} // namespace
