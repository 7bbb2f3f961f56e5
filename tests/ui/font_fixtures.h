// Fixtures of the font tests: a data folder holding the bitmap sheets and chosen DejaVu TrueType files, an
// empty system font folder, and the font manager started over on them.
//
// The sheets are drawn so that every glyph is one opaque block over exactly the texels the font maps its
// quad to and the ink rows its tables give; a drawing test then knows where every glyph pixel must be.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asc.h"
#include "app/qdconfig_handlers.h"
#include "options/qdconfig.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "support/test_support.h"
#include "ui/font.h"
#include "../../tools/dds/dds_writer.h"

namespace font_test {

namespace fs = std::filesystem;
using quenvar_dovri::Font;
using quenvar_dovri::FontManager;
using quenvar_dovri::FontOption;
using quenvar_dovri::TextDrawOptions;

inline const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

inline const unsigned char *bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

// The sheet files by bitmap font number (0 and 1 share one; font 1's layout is drawn into it).
inline const char *const sheet_files[7] = {"textures/font.dds",  "textures/font.dds",  "textures/font2.dds",
                                           "textures/font3.dds", "textures/font5.dds", "textures/font6.dds",
                                           "textures/font7.dds"};

inline std::string block_sheet(const Font &font)
{
    dds_writer::Image sheet;
    sheet.width = sheet.height = 256;
    sheet.rgba.assign(256 * 256 * 4, 255);
    for (size_t i = 3; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = 0;
    for (int p = 1; p < quenvar_dovri::NUM_GLYPH_POSITIONS; ++p) {   // the space stays empty
        const auto &m = font.get_metrics(p);
        if (m.width <= 0)
            continue;
        const int x0 = int(std::lround(m.u_start * 256)), x1 = int(std::lround(m.u_end * 256));
        const int row0 = int(std::lround(m.v_start * 256));
        const int y0 = row0 + std::max(0, m.top), y1 = row0 + std::min(18, m.bottom);
        for (int y = y0; y <= y1; ++y)
            for (int x = std::max(0, x0); x < std::min(256, x1); ++x)
                sheet.rgba[(size_t(y) * 256 + size_t(x)) * 4 + 3] = 255;
    }
    return dds_writer::write_dds(dds_writer::Format::RGBA8, sheet);
}

// The options the manager fills in, registered again whenever the table is empty: tests of the options
// themselves end with free_vars, as the client's shutdown does.
inline void register_options()
{
    if (our_vars.list.empty())
        init_vars();
}

// A data folder with every bitmap sheet and the given DejaVu files in its "fonts" folder; while it lives
// the system font folder is an empty temporary folder.
class FontFolder : public qd_test::DataFolder {
public:
    explicit FontFolder(const std::vector<std::string> &truetype = {})
    {
        qd_test::temp_base_folder();   // the updates folder the data-file search also looks in is a temporary one
        register_options();
        for (const char *sheet : sheet_files)
            write(sheet, "placeholder");   // the options test that the sheets exist
        for (unsigned int n = 1; n < 7; ++n)
            write(sheet_files[n], block_sheet(Font(FontOption(n))));
        for (const std::string &file : truetype)
            add_truetype(file, "fonts/" + file);
        safe_strncpy(saved_ttf_directory_, ttf_directory, sizeof(saved_ttf_directory_));
        safe_strncpy(ttf_directory, system_.path().c_str(), sizeof(ttf_directory));
    }
    ~FontFolder() { safe_strncpy(ttf_directory, saved_ttf_directory_, sizeof(ttf_directory)); }

    // Copies a DejaVu file to a name below the data folder.
    void add_truetype(const std::string &dejavu_file, const std::string &name) const
    {
        fs::create_directories(fs::path(file(name)).parent_path());
        fs::copy_file(dejavu + dejavu_file, file(name), fs::copy_options::overwrite_existing);
    }
    const qd_test::TempDir &system_folder() const { return system_; }

private:
    qd_test::TempDir system_;
    char saved_ttf_directory_[256] = {};
};

// The manager's state as a fresh start leaves it, then initialize on the current data folder.
inline bool start_fonts(bool truetype)
{
    use_ttf = truetype ? 1 : 0;
    for (int c = 0; c < NUM_FONT_CATEGORIES; ++c) {
        font_idxs[c] = FontManager::_default_font_idxs[c];
        font_scales[c] = 1.0f;
    }
    Font::ellipsis = "...";
    return FontManager::get_instance().initialize();
}

// Frees every font (and a TrueType font's atlas) while the GL context that made them is still current.
inline void stop_fonts()
{
    use_ttf = 0;
    FontManager::get_instance().initialize();
}

// The index of the first option with this display name, -1 when there is none.
inline int option_index(const std::string &font_name)
{
    const auto &options = FontManager::get_instance().options();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].font_name() == font_name)
            return int(i);
    return -1;
}

} // namespace font_test
