// The selectable fonts: the seven bitmap sheets by number and the TrueType files found in the data
// folder's "fonts" folder and in the system font folder, ordered and cleaned of duplicates.
#include "ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/qdconfig.h"

// Builds the list of fonts a player can choose from and opens TrueType files by name. A FontOption
// describes one bitmap sheet or one TrueType file, and reports trouble through its failed flag
// instead of throwing. initialize_ttf starts SDL_ttf, then scans the data folder and the system
// folder; each file found goes through a static callback to add_ttf_option, which keeps the
// options that did not fail. Sorting and removing duplicates come last, when the list is complete.
// If SDL_ttf cannot start, use_ttf is cleared and no TrueType option is added.
int use_ttf = 1;
int always_enlarge_text = 1;

// Without the setting, text is enlarged while Ctrl or Alt is held.
int enlarge_text() { return always_enlarge_text || (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) != 0 ? 1 : 0; }
// Must end in a slash: open_font appends the file name directly, and add_ttf_option strips exactly
// this text from the front of a path.
char ttf_directory[256] = "/usr/share/fonts/truetype/";

namespace quenvar_dovri {

namespace {

constexpr unsigned int LAST_BITMAP_FONT = 6;
constexpr int SCAN_POINT_SIZE = 40;
// Indexed by font number. Fonts 0 and 1 share a sheet and differ in their display name and in
// being fixed width.
const char *const file_names[LAST_BITMAP_FONT + 1] = {
    "textures/font.dds",  "textures/font.dds",  "textures/font2.dds", "textures/font3.dds",
    "textures/font5.dds", "textures/font6.dds", "textures/font7.dds",
};
const char *const patterns[] = {"*.ttf", "*.ttc", "*.otf"};
const char *const font_choices[] = {"ui_font", "chat_font", "name_font", "book_font", "note_font", "rules_font"};

std::string base_name(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders are joined to the names without a separator, and the data folder is often "./".
std::string whole_path(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// "Type <n> - <sheet name without folder and extension>"
std::string bitmap_display_name(unsigned int font_nr, const std::string &file_name)
{
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept. Font 4
    // with textures/font5.dds ends up as "Type 4 - font5".
    std::string name = file_name.substr(file_name.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return "Type " + std::to_string(font_nr) + " - " + name;
}

} // namespace

FontOption::FontOption(unsigned int font_nr) : _font_nr(font_nr)
{
    if (font_nr > LAST_BITMAP_FONT) {
        log_error(__FILE__, __LINE__, "Invalid font number %u", font_nr);
        _failed = true;
    } else if (font_nr == 0) {
        _file_name = "textures/font.dds";
        _font_name = "Type 1 (fixed)";
    } else {
        _file_name = file_names[font_nr];
        _font_name = bitmap_display_name(font_nr, _file_name);
    }
    if (!qd_file_exists(_file_name.c_str())) {
        log_error(__FILE__, __LINE__, "Unable to find font file '%s'", _file_name.c_str());
        _failed = true;
    }
    _file_base_name = base_name(_file_name);
    // Sheets 1 and 2 are the proportional ones, which add_select_options leaves out of
    // encyclopedia_font.
    _fixed_width = font_nr != 1 && font_nr != 2;
}

FontOption::FontOption(const std::string &file_name) : _font_nr(~0u), _file_name(file_name), _is_ttf(true)
{
    std::string path;
    TTF_Font *face = open_font(file_name, SCAN_POINT_SIZE, &path);
    if (face == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to open TTF font file '%s'", file_name.c_str());
        _failed = true;
        return;
    }
    // A font for other scripts (a system's fallback for Chinese, say) is no fault: it is only no choice
    // for our text.
    if (!TTF_GlyphIsProvided(face, 'A') || !TTF_GlyphIsProvided(face, '!')) {
        TTF_CloseFont(face);
        log_info(__FILE__, __LINE__, "Left out TTF font file '%s': it has no Latin letters",
                 whole_path(path).c_str());
        _failed = true;
        return;
    }
    const char *family = TTF_FontFaceFamilyName(face);
    const char *style = TTF_FontFaceStyleName(face);
    // A face without family or style names is left out like one that cannot draw text.
    if (family == nullptr || style == nullptr) {
        TTF_CloseFont(face);
        log_error(__FILE__, __LINE__, "Unable to render text with TTF font file '%s'", file_name.c_str());
        _failed = true;
        return;
    }
    _file_base_name = base_name(file_name);
    // family and style point into the face, so they must be copied before TTF_CloseFont.
    _font_name = std::string(family) + " " + style;
    _fixed_width = TTF_FontFaceIsFixedWidth(face) > 0;
    TTF_CloseFont(face);
}

void FontOption::add_select_options(bool add_button) const
{
    for (const char *choice : font_choices)
        add_multi_option_with_id(choice, _font_name.c_str(), _file_base_name.c_str(), add_button);
    if (_fixed_width)
        add_multi_option_with_id("encyclopedia_font", _font_name.c_str(), _file_base_name.c_str(), add_button);
}

// The first copy that opens wins, so the data folder goes before the system folder, and the bare
// name comes last. The caller owns the returned face and must close it; opened is written only on
// success.
TTF_Font *FontOption::open_font(const std::string &file_name, int point_size, std::string *opened)
{
    // The data folder's copy comes first, but system fonts are rarely there: its listing says so without
    // an open that fails for each of them.
    const auto open_path = [&](const std::string &path) {
        TTF_Font *face = TTF_OpenFont(path.c_str(), point_size);
        if (face != nullptr && opened != nullptr)
            *opened = path;
        return face;
    };
    const std::string in_data = std::string(datadir) + file_name;
    if (file_may_exist(in_data))
        if (TTF_Font *face = open_path(in_data))
            return face;
    for (const std::string &path : {std::string(ttf_directory) + file_name, file_name}) {
        if (TTF_Font *face = open_path(path))
            return face;
    }
    return nullptr;
}

void FontManager::add_ttf_option(const char *path, const char *prefix)
{
    const size_t prefix_len = std::strlen(prefix);
    // Stored names are relative to their folder, which open_font puts back in front: dejavu/A.ttf
    // is kept for that file under ttf_directory. A path without the prefix is kept whole and opens
    // by the bare name.
    const char *name = std::strncmp(path, prefix, prefix_len) == 0 ? path + prefix_len : path;
    FontOption option{std::string(name)};
    if (!option.failed())
        _options.push_back(std::move(option));
}

void FontManager::add_data_folder_font(const char *path)
{
    get_instance().add_ttf_option(path, datadir);
}

void FontManager::add_system_folder_font(const char *path)
{
    get_instance().add_ttf_option(path, ttf_directory);
}

void FontManager::initialize_ttf()
{
    if (!use_ttf)
        return;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log_error(__FILE__, __LINE__, "Failed to initialize True Type fonts: %s", SDL_GetError());
        use_ttf = 0;
        return;
    }
    // An index and not an iterator, because the scans append to _options and may reallocate it.
    const std::ptrdiff_t first_ttf = static_cast<std::ptrdiff_t>(_options.size());
    const std::string data_fonts = std::string(datadir) + "/fonts";
    for (const char *pattern : patterns)
        search_files_and_apply(data_fonts.c_str(), pattern, add_data_folder_font, 0);
    for (const char *pattern : patterns)
        search_files_and_apply(ttf_directory, pattern, add_system_folder_font, 1);

    const auto found = _options.begin() + first_ttf;
    // std::unique removes equal neighbours only, so entries with the same file and font name must
    // first be brought together. A file present in both folders then leaves one entry.
    std::sort(found, _options.end(), [](const FontOption &a, const FontOption &b) {
        if (a.file_base_name() != b.file_base_name())
            return a.file_base_name() < b.file_base_name();
        return a.font_name() < b.font_name();
    });
    _options.erase(std::unique(_options.begin(), _options.end(),
                               [](const FontOption &a, const FontOption &b) {
                                   return a.file_base_name() == b.file_base_name() && a.font_name() == b.font_name();
                               }),
                   _options.end());
    // The final order is by font name, with the bitmap entries left in front. unique runs over the
    // whole list, so it may have become shorter than first_ttf; the min keeps the start within it.
    std::sort(_options.begin() + std::min<std::ptrdiff_t>(first_ttf, static_cast<std::ptrdiff_t>(_options.size())),
              _options.end(), [](const FontOption &a, const FontOption &b) { return a.font_name() < b.font_name(); });
}

} // namespace quenvar_dovri
