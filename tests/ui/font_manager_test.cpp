// The font manager: the option list, the 32-bit cache keys (outline bit 31, TrueType line height in bits
// 16-30, option index in bits 0-15), fallbacks to the first font, TrueType switched off and on at run time,
// and the plain measures that fold in the category's text size.
#include <gtest/gtest.h>

#include <string>

#include "font_fixtures.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

namespace {

using namespace font_test;
using quenvar_dovri::FONT_OUTLINE;
using quenvar_dovri::FONT_TTF;

uint32_t key(bool outline, uint32_t height, uint32_t index)
{
    return (outline ? 0x80000000u : 0u) | (height << 16) | index;
}

FontManager &manager()
{
    return FontManager::get_instance();
}

class Fonts : public testing::Test {
protected:
    void SetUp() override
    {
        if (!gl_.open())
            GTEST_SKIP() << "no GL context";
    }
    void TearDown() override { stop_fonts(); }

    qd_test::GlContext gl_;
    FontFolder folder_{{"DejaVuSans.ttf", "DejaVuSansMono.ttf"}};
};

TEST_F(Fonts, OptionsListBitmapFontsThenTrueTypeByName)
{
    ASSERT_TRUE(start_fonts(true));
    const auto &options = manager().options();
    const char *const names[] = {"Type 1 (fixed)", "Type 1 - font", "Type 2 - font2", "Type 3 - font3",
                                 "Type 4 - font5", "Type 5 - font6", "Type 6 - font7", "DejaVu Sans Book",
                                 "DejaVu Sans Mono Book"};
    ASSERT_EQ(options.size(), std::size(names));
    for (size_t i = 0; i < options.size(); ++i)
        EXPECT_EQ(options[i].font_name(), names[i]) << i;
    EXPECT_EQ(options[7].file_name(), "/fonts/DejaVuSans.ttf");
    EXPECT_EQ(options[7].file_base_name(), "DejaVuSans.ttf");
    EXPECT_EQ(options[1].file_base_name(), "font.dds");
    // The fixed-width options, in list order, are the encyclopedia's choices.
    EXPECT_EQ(manager().fixed_width_idxs(), (std::vector<uint32_t>{0, 3, 4, 5, 6, 8}));
    EXPECT_EQ(get_fixed_width_font_number(0), 0);
    EXPECT_EQ(get_fixed_width_font_number(5), 8);
    EXPECT_EQ(get_fixed_width_font_number(6), 0);   // past the end
    EXPECT_TRUE(manager().has_font(0));              // option 0 without outline exists from the start
}

TEST_F(Fonts, MissingSheetsShiftTheBitmapOptions)
{
    fs::remove(folder_.file("textures/font.dds"));
    qd_test::LogCapture log;
    ASSERT_TRUE(start_fonts(false));
    // Numbers 0 and 1 share the sheet: both are refused (the log folds the repeated line).
    const std::string text = log.text();
    EXPECT_NE(text.find("Unable to find font file 'textures/font.dds'"), std::string::npos) << text;
    ASSERT_EQ(manager().options().size(), 5u);
    EXPECT_EQ(manager().options()[0].font_name(), "Type 2 - font2");
    font_idxs[BOOK_FONT] = 2;   // the book's default index now names font number 4
    EXPECT_EQ(manager().get(BOOK_FONT, 1.0f).get_font_name(), "Type 4 - font5");

    for (const char *sheet : sheet_files)
        fs::remove(folder_.file(sheet));
    EXPECT_FALSE(start_fonts(false));
}

TEST_F(Fonts, KeysByCategoryOutlineAndHeight)
{
    ASSERT_TRUE(start_fonts(true));
    const uint32_t sans = uint32_t(option_index("DejaVu Sans Book"));
    font_idxs[UI_FONT] = sans;
    font_idxs[BOOK_FONT] = sans;
    font_idxs[CHAT_FONT] = 1;

    Font &ui = manager().get(UI_FONT, 1.0f);
    Font &book = manager().get(BOOK_FONT, 1.0f);
    Font &chat = manager().get(CHAT_FONT, 1.0f);
    EXPECT_TRUE(manager().has_font(key(true, 19, sans)));
    EXPECT_TRUE(manager().has_font(key(false, 19, sans)));
    EXPECT_TRUE(manager().has_font(key(true, 0, 1)));   // bitmap fonts have no height in their key
    EXPECT_NE(&ui, &book);
    EXPECT_TRUE(ui.get_flags() & FONT_OUTLINE);
    EXPECT_FALSE(book.get_flags() & FONT_OUTLINE);
    EXPECT_TRUE(ui.get_flags() & FONT_TTF);
    EXPECT_EQ(chat.get_font_name(), "Type 1 - font");
    EXPECT_EQ(&manager().get(UI_FONT, 1.0f), &ui);   // found again, not made again

    // A text size of 1.1 makes a second UI font of line height 21 (20.9) and keeps the first.
    const size_t before = manager().font_count();
    font_scales[UI_FONT] = 1.1f;
    Font &bigger = manager().get(UI_FONT, 1.0f);
    EXPECT_NE(&bigger, &ui);
    EXPECT_TRUE(manager().has_font(key(true, 21, sans)));
    EXPECT_TRUE(manager().has_font(key(true, 19, sans)));
    EXPECT_EQ(manager().font_count(), before + 1);
    // The zoom picks the height too: 1.5 * 19 * 1.1 = 31.35.
    manager().get(UI_FONT, 1.5f);
    EXPECT_TRUE(manager().has_font(key(true, 31, sans)));
}

TEST_F(Fonts, StaleIndexesAndBrokenFontsFallBackToTheFirstFont)
{
    ASSERT_TRUE(start_fonts(true));
    const uint32_t count = uint32_t(manager().options().size());
    Font &first = manager().get(BOOK_FONT, 1.0f);   // book default 2: not the first font
    EXPECT_EQ(first.get_font_name(), "Type 2 - font2");

    font_idxs[NOTE_FONT] = count;   // one past the end
    EXPECT_EQ(manager().get(NOTE_FONT, 1.0f).get_font_name(), "Type 1 (fixed)");
    EXPECT_EQ(font_idxs[NOTE_FONT], 0u);

    // A TrueType file that went away after the scan: its atlas fails, the category falls back, and the
    // failed font stays cached so the next request falls back at once.
    const uint32_t mono = uint32_t(option_index("DejaVu Sans Mono Book"));
    fs::remove(folder_.file("fonts/DejaVuSansMono.ttf"));
    font_idxs[RULES_FONT] = mono;
    qd_test::LogCapture log;
    Font &fallback = manager().get(RULES_FONT, 1.0f);
    font_idxs[BOOK_FONT] = 0;
    EXPECT_EQ(&fallback, &manager().get(BOOK_FONT, 1.0f));   // the key-0 font: option 0 without outline
    EXPECT_FALSE(fallback.get_flags() & FONT_TTF);
    EXPECT_EQ(font_idxs[RULES_FONT], 0u);
    EXPECT_TRUE(manager().has_font(key(true, 19, mono)));
    font_idxs[RULES_FONT] = mono;
    EXPECT_EQ(&manager().get(RULES_FONT, 1.0f), &fallback);
    EXPECT_EQ(log.count("Failed to open TrueType font /fonts/DejaVuSansMono.ttf"), 1u);
}

TEST_F(Fonts, TrueTypeOffAndOnKeepsEachCategorysFile)
{
    ASSERT_TRUE(start_fonts(true));
    const uint32_t sans = uint32_t(option_index("DejaVu Sans Book"));
    const uint32_t mono = uint32_t(option_index("DejaVu Sans Mono Book"));
    font_idxs[UI_FONT] = mono;
    font_idxs[CHAT_FONT] = sans;
    font_idxs[NAME_FONT] = mono;
    font_idxs[NOTE_FONT] = 1;
    manager().get(UI_FONT, 1.0f);
    manager().get(CHAT_FONT, 1.0f);

    disable_ttf();
    EXPECT_EQ(manager().options().size(), 7u);
    EXPECT_EQ(font_idxs[UI_FONT], 0u);
    EXPECT_EQ(font_idxs[CHAT_FONT], 0u);
    EXPECT_EQ(font_idxs[NOTE_FONT], 1u);   // a bitmap choice is kept
    EXPECT_FALSE(manager().has_font(key(true, 19, mono)));
    EXPECT_FALSE(manager().has_font(key(true, 19, sans)));
    EXPECT_FALSE(manager().get(UI_FONT, 1.0f).get_flags() & FONT_TTF);

    // While off, two faces appear that sort before the mono one, and the chat's file goes away.
    folder_.add_truetype("DejaVuSansCondensed.ttf", "fonts/DejaVuSansCondensed.ttf");
    folder_.add_truetype("DejaVuMathTeXGyre.ttf", "fonts/DejaVuMathTeXGyre.ttf");
    fs::remove(folder_.file("fonts/DejaVuSans.ttf"));
    enable_ttf();
    const int mono_now = option_index("DejaVu Sans Mono Book");
    ASSERT_EQ(option_index("DejaVu Math TeX Gyre Regular"), 7);
    ASSERT_EQ(option_index("DejaVu Sans Condensed"), 8);
    ASSERT_EQ(mono_now, 9);
    EXPECT_EQ(font_idxs[UI_FONT], uint32_t(mono_now));
    EXPECT_EQ(font_idxs[NAME_FONT], uint32_t(mono_now));
    EXPECT_EQ(font_idxs[CHAT_FONT], 0u);   // its file is gone: the bitmap default stays
    EXPECT_EQ(font_idxs[NOTE_FONT], 1u);
    EXPECT_TRUE(manager().get(UI_FONT, 1.0f).get_flags() & FONT_TTF);
}

TEST_F(Fonts, OptionsWindowKeepsItsTrueTypeFontWhileTrueTypeIsOff)
{
    ASSERT_TRUE(start_fonts(true));
    const uint32_t sans = uint32_t(option_index("DejaVu Sans Book"));
    font_idxs[UI_FONT] = sans;
    set_config_font();
    EXPECT_EQ(font_idxs[CONFIG_FONT], sans);
    Font &config = manager().get(CONFIG_FONT, 1.0f);
    ASSERT_TRUE(config.get_flags() & FONT_TTF);

    disable_ttf();
    EXPECT_EQ(font_idxs[CONFIG_FONT], 0xFFFFu);
    EXPECT_TRUE(manager().has_font(key(true, 19, 0xFFFF)));
    Font &retained = manager().get(CONFIG_FONT, 1.0f);
    EXPECT_TRUE(retained.get_flags() & FONT_TTF);
    EXPECT_EQ(retained.get_texture_id(), config.get_texture_id());   // the atlas moved with it
    EXPECT_EQ(font_idxs[CONFIG_FONT], 0xFFFFu);

    // Another size is not retained: the options window falls back to the first option.
    Font &other = manager().get(CONFIG_FONT, 2.0f);
    EXPECT_FALSE(other.get_flags() & FONT_TTF);
    EXPECT_EQ(font_idxs[CONFIG_FONT], 0u);

    enable_ttf();
    EXPECT_EQ(font_idxs[CONFIG_FONT], 0u);   // the options window is not restored
    EXPECT_EQ(font_idxs[UI_FONT], sans);
}

TEST_F(Fonts, TrueTypeOffFindsNoFiles)
{
    ASSERT_TRUE(start_fonts(false));
    EXPECT_EQ(manager().options().size(), 7u);
    enable_ttf();   // only the option handler calls it, after switching "use_ttf" on
    EXPECT_EQ(manager().options().size(), 7u);
}

TEST_F(Fonts, PlainMeasuresFoldInTheTextSize)
{
    ASSERT_TRUE(start_fonts(false));
    font_idxs[CHAT_FONT] = 1;   // bitmap font 1
    font_scales[CHAT_FONT] = 2.0f;
    // At an effective zoom of 2: 'H' rnd(13 * 2 * 11/12) = 24, height 38, skip 36.
    EXPECT_EQ(get_char_width_zoom('H', CHAT_FONT, 1.0f), 24);
    EXPECT_EQ(get_char_width_zoom('\n', CHAT_FONT, 1.0f), 0);
    EXPECT_EQ(get_char_width_zoom(0x86, CHAT_FONT, 1.0f), 0);
    EXPECT_EQ(get_line_height(CHAT_FONT, 1.0f), 38);
    EXPECT_EQ(get_line_skip(CHAT_FONT, 1.0f), 36);
    EXPECT_EQ(get_text_height(1, CHAT_FONT, 1.0f), 38);
    EXPECT_EQ(get_text_height(2, CHAT_FONT, 1.0f), 74);
    EXPECT_EQ(get_max_nr_lines(73, CHAT_FONT, 1.0f), 1);
    EXPECT_EQ(get_max_nr_lines(74, CHAT_FONT, 1.0f), 2);
    EXPECT_EQ(get_max_char_width_zoom(CHAT_FONT, 1.0f), 29);     // (4 + 12) * 2 * 11/12
    EXPECT_EQ(get_avg_char_width_zoom(CHAT_FONT, 1.0f), 22);     // (4 + 8)
    EXPECT_EQ(get_max_digit_width_zoom(CHAT_FONT, 1.0f), 26);    // (4 + 10)
    EXPECT_EQ(get_max_name_width_zoom(CHAT_FONT, 1.0f), 29);     // (4 + 12)
    const std::string hello = "Hel\nlo";
    EXPECT_EQ(get_buf_width_zoom(bytes(hello), hello.size(), CHAT_FONT, 0.5f), 51);   // one line, as at zoom 1
    int w = -1, h = -1;
    get_buf_dimensions(bytes(hello), hello.size(), CHAT_FONT, 0.5f, &w, &h);
    EXPECT_EQ(w, 31);   // "Hel": 12 + 12 + 7
    EXPECT_EQ(h, 37);
    int top = -1, bottom = -1;
    const std::string hi = "Hi";
    get_top_bottom(bytes(hi), hi.size(), CHAT_FONT, 0.5f, &top, &bottom);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 15);
    EXPECT_EQ(get_center_offset(bytes(hi), hi.size(), CHAT_FONT, 0.5f), -2);

    font_scales[CHAT_FONT] = 1.0f;
    set_config_font();
    EXPECT_EQ(font_idxs[CONFIG_FONT], font_idxs[UI_FONT]);
    EXPECT_FLOAT_EQ(font_scales[CONFIG_FONT], font_scales[UI_FONT]);
}

} // namespace
