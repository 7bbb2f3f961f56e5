// The font manager: which font and size each category uses, the cache of made fonts by a 32-bit key,
// TrueType on and off at run time, and the plain functions through which the C-style code measures and
// draws text by category.
#include "ui/font.h"

#include <algorithm>
#include <cstring>

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "options/qdconfig.h"
#include "render/textures.h"
#include "ui/font_tables.h"

namespace quenvar_dovri {

namespace {

using font_tables::rnd;

constexpr int BITMAP_FONT_COUNT = 7;
constexpr float PIXELS_PER_ZOOM = 19.0f;
constexpr uint32_t OUTLINE_BIT = 0x80000000u;
constexpr uint32_t HEIGHT_MASK = 0x7FFF0000u;
constexpr uint32_t INDEX_MASK = 0x0000FFFFu;
// Indexed by font category in add_select_options, so the order has to follow the enum.
const char *const choices[] = {"ui_font",   "chat_font",  "name_font",        "book_font",
                               "note_font", "rules_font", "encyclopedia_font"};

// Packs the cache key: outline in bit 31, height in bits 16 to 30, option index in the low 16.
// Outlined, 19 pixels high, index 8 gives 0x80130008. Larger heights or indices are cut by the
// masks and would share a key with another font.
uint32_t font_key(bool outline, int height, uint32_t index)
{
    return (outline ? OUTLINE_BIT : 0u) | ((static_cast<uint32_t>(height) << 16) & HEIGHT_MASK) | (index & INDEX_MASK);
}

} // namespace

std::string Font::ellipsis = "...";

uint32_t FontManager::font_idxs[NUM_FONT_CATEGORIES] = {0, 0, 0, 2, 0, 3, 0, 0, 0};
float FontManager::font_scales[NUM_FONT_CATEGORIES] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
// The indices that disable_ttf falls back to for categories that were using a TrueType font.
const uint32_t FontManager::_default_font_idxs[NUM_FONT_CATEGORIES] = {0, 0, 0, 2, 0, 3, 0, 0, 0};

FontManager &FontManager::get_instance()
{
    static FontManager manager;
    return manager;
}

// Rebuilds options and cache from nothing, so references handed out by get before this call are no
// longer valid. It fails only if no bitmap sheet loads. TrueType options are added after the
// bitmap ones, an order disable_ttf relies on.
bool FontManager::initialize()
{
    _options.clear();
    _fonts.clear();
    // Seven sheets in one folder, the first of them twice: one look at each place answers for all.
    qd_search_batch batch;
    for (unsigned int n = 0; n < BITMAP_FONT_COUNT; ++n) {
        FontOption option(n);
        // A failed sheet leaves no gap: if sheet 1 fails, sheet 2 takes index 1. Font indices are
        // therefore positions in _options, not sheet numbers.
        if (!option.failed())
            _options.push_back(std::move(option));
    }
    if (_options.empty())
        return false;
    initialize_ttf();
    add_select_options(false);
    // Key 0 means no outline, height 0 and index 0. fallback looks up exactly this entry, so it
    // must exist from here on.
    _fonts.try_emplace(0u, _options[0]);
    return true;
}

// Returns the category's font, making it and loading its texture on first use. zoom is the
// caller's own, without the category scale, which is applied here. On any failure the category is
// set back to font 0, so the next call doesn't try the failing font again. The reference holds
// until the font is erased from the cache.
Font &FontManager::get(font_cat cat, float zoom)
{
    const uint32_t count = static_cast<uint32_t>(_options.size());
    uint32_t index = font_idxs[cat];
    if (index >= count) {
        // After disable_ttf the config category may carry the retained index, which is past the
        // end of _options. The kept font is found only at a height it was already made for; at
        // another height the category moves to font 0 for good.
        if (cat == CONFIG_FONT) {
            const int height = rnd(PIXELS_PER_ZOOM * font_scales[CONFIG_FONT] * zoom);
            const auto retained = _fonts.find(font_key(true, height, RETAINED_CONFIG_FONT));
            if (retained != _fonts.end())
                return retained->second;
        }
        font_idxs[cat] = 0;
        index = 0;
    }
    if (count == 0)
        return fallback(cat);
    const bool outline = cat != BOOK_FONT;
    const FontOption &option = _options[index];
    // A TrueType font gets its own atlas for each pixel height, 19 at zoom 1 and scale 1. Bitmap
    // fonts use height 0, so one entry serves every zoom.
    const int height = option.is_ttf() ? rnd(zoom * PIXELS_PER_ZOOM * font_scales[cat]) : 0;
    const uint32_t key = font_key(outline, height, index);
    auto found = _fonts.find(key);
    if (found == _fonts.end()) {
        if (option.is_ttf())
            found = _fonts.try_emplace(key, option, height, outline).first;
        else
            found = _fonts.try_emplace(key, option).first;
    }
    Font &font = found->second;
    // A failed font stays in the cache, so asking for it again doesn't repeat the work of making
    // it.
    if (font.get_flags() & FONT_FAILED)
        return fallback(cat);
    if (font.get_flags() & FONT_HAS_TEXTURE)
        return font;
    if (font.load_texture())
        return font;
    return fallback(cat);
}

// Needs a successful initialize before it: at(0) throws std::out_of_range if the first font was
// never made.
Font &FontManager::fallback(font_cat cat)
{
    font_idxs[cat] = 0;
    Font &first = _fonts.at(0);
    // The first font's sheet is asked for here too, so a fallback never draws with an unloaded texture.
    if (!(first.get_flags() & FONT_HAS_TEXTURE))
        first.load_texture();
    return first;
}

// Rebuilds the font choices of the options and the list of fixed-width fonts, since both hold
// positions in _options and go stale when it changes. With add_button false it stops before
// setting the selected entries.
void FontManager::add_select_options(bool add_button)
{
    for (const char *choice : choices)
        clear_multiselect_var(choice);
    _fixed_width_idxs.clear();
    for (size_t i = 0; i < _options.size(); ++i) {
        if (_options[i].is_fixed_width())
            _fixed_width_idxs.push_back(static_cast<uint32_t>(i));
        _options[i].add_select_options(add_button);
    }
    if (!add_button)
        return;
    for (int cat = UI_FONT; cat <= RULES_FONT; ++cat)
        set_multiselect_var(choices[cat], static_cast<int>(font_idxs[cat]), 1);
    // The encyclopedia's selection counts only fixed-width fonts. If those are options 1 and 4 and
    // the category uses 4, the selected entry is 1. A font not in the list leaves the selection
    // unset.
    const auto fixed = std::find(_fixed_width_idxs.begin(), _fixed_width_idxs.end(), font_idxs[ENCYCLOPEDIA_FONT]);
    if (fixed != _fixed_width_idxs.end())
        set_multiselect_var(choices[ENCYCLOPEDIA_FONT], static_cast<int>(fixed - _fixed_width_idxs.begin()), 1);
}

// Moves categories off TrueType, removes those options and frees their fonts, except the one the
// config category uses. File names are saved first, because the indices lose their meaning once
// the options are erased.
void FontManager::disable_ttf()
{
    if (_options.empty())
        return;
    const uint32_t config_index = font_idxs[CONFIG_FONT];
    const uint32_t count = static_cast<uint32_t>(_options.size());
    for (int cat = 0; cat < NUM_FONT_CATEGORIES; ++cat) {
        // An index past the end, such as the retained one after an earlier call, is read as option
        // 0.
        const uint32_t index = font_idxs[cat] < count ? font_idxs[cat] : 0;
        _saved_font_files[static_cast<size_t>(cat)] = _options[index].file_name();
        if (!_options[index].is_ttf())
            continue;
        font_idxs[cat] = cat == CONFIG_FONT ? RETAINED_CONFIG_FONT : _default_font_idxs[cat];
    }
    // Erases from the first TrueType option to the end, which is right only while all bitmap
    // options stand before them.
    _options.erase(std::find_if(_options.begin(), _options.end(), [](const FontOption &o) { return o.is_ttf(); }),
                   _options.end());

    // The options window may be open on its TrueType font: that font is kept under the retained index,
    // every other TrueType font goes with its atlas.
    std::vector<uint32_t> keep;
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (!(it->second.get_flags() & FONT_TTF)) {
            // Only the index part is compared, so the config font is kept in every height and
            // outline it was made in.
            ++it;
        } else if ((it->first & INDEX_MASK) == (config_index & INDEX_MASK)) {
            keep.push_back(it->first);
            ++it;
        } else {
            it = _fonts.erase(it);
        }
    }
    for (uint32_t key : keep) {
        // Outline and height stay in the key and only the index changes. The retained index must
        // fit in the low 16 bits, or it would spill into the height.
        const uint32_t retained = (key & ~INDEX_MASK) | RETAINED_CONFIG_FONT;
        if (retained == key)
            continue;
        // Moving the node gives the font a new key without copying it, so references to it stay
        // valid. It happens after the walk, since a node put back during it could be met again.
        auto node = _fonts.extract(key);
        node.key() = retained;
        _fonts.insert(std::move(node));
    }
    add_select_options(true);
}

// Adds the TrueType options again and gives each category below the config one the font it had
// before disable_ttf. Fonts are matched by file name, as their positions may have changed.
void FontManager::enable_ttf()
{
    if (_options.empty())
        return;
    initialize_ttf();
    for (int cat = 0; cat < CONFIG_FONT; ++cat) {
        const std::string &saved = _saved_font_files[static_cast<size_t>(cat)];
        if (saved.empty())
            continue;
        const auto option = std::find_if(_options.begin(), _options.end(),
                                         [&saved](const FontOption &o) { return o.file_name() == saved; });
        // If the saved font was a bitmap one or is gone, the category keeps its present choice.
        if (option != _options.end() && option->is_ttf())
            font_idxs[cat] = static_cast<uint32_t>(option - _options.begin());
    }
    add_select_options(true);
}

} // namespace quenvar_dovri

using quenvar_dovri::Font;
using quenvar_dovri::FontManager;
using quenvar_dovri::TextDrawOptions;
using quenvar_dovri::font_tables::rnd;

// These point at the manager's own arrays, so a write through them changes the font or scale from
// the next get on, with nothing to refresh.
uint32_t *const font_idxs = FontManager::font_idxs;
float *const font_scales = FontManager::font_scales;

namespace {

Font &font_of(font_cat cat, float zoom)
{
    return FontManager::get_instance().get(cat, zoom);
}

// The zoom that Font's methods expect. font_of takes the unscaled zoom instead, because get
// applies the category scale itself; passing it this value would apply the scale twice.
float scaled(font_cat cat, float zoom)
{
    return zoom * font_scales[cat];
}

// The same formula as the advance in draw_char, spacing included and rounded per glyph, so
// measured widths agree with what is drawn.
int scaled_metric(int metric, const Font &font, font_cat cat, float zoom)
{
    return rnd(static_cast<float>(font.get_spacing() + metric) * font.get_scale_x() * scaled(cat, zoom));
}

// Floats passed through an ellipsis arrive as doubles. The list is taken by reference so that the
// caller reads on after the three values.
void read_colour(va_list &args, float colour[3])
{
    for (int i = 0; i < 3; ++i)
        colour[i] = static_cast<float>(va_arg(args, double));
}

void set_flag(TextDrawOptions &options, uint32_t flag, int on)
{
    if (on)
        options.flags |= flag;
    else
        options.flags &= ~flag;
}

} // namespace

int initialize_fonts()
{
    return FontManager::get_instance().initialize() ? 1 : 0;
}

void enable_ttf()
{
    FontManager::get_instance().enable_ttf();
}

void disable_ttf()
{
    FontManager::get_instance().disable_ttf();
}

// Turns an entry of the encyclopedia's list back into a font index: with fixed-width fonts 1 and
// 4, entry 1 gives 4. An entry past the end gives font 0.
int get_fixed_width_font_number(unsigned int n)
{
    const std::vector<uint32_t> &fixed = FontManager::get_instance().fixed_width_idxs();
    return n < fixed.size() ? static_cast<int>(fixed[n]) : 0;
}

// The values are copied, so later changes to the UI font don't reach the config category until
// this is called again.
void set_config_font()
{
    FontManager::get_instance();
    font_scales[CONFIG_FONT] = font_scales[UI_FONT];
    font_idxs[CONFIG_FONT] = font_idxs[UI_FONT];
}

int has_glyph(unsigned char c)
{
    return Font::get_position(c) >= 0 ? 1 : 0;
}

int get_char_width_zoom(unsigned char c, font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    const int pos = Font::get_position(c);
    return pos < 0 ? 0 : scaled_metric(font.get_metrics(pos).advance, font, cat, zoom);
}

int get_max_char_width_zoom(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return scaled_metric(font.get_max_advance(), font, cat, zoom);
}

int get_avg_char_width_zoom(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return scaled_metric(font.get_avg_advance(), font, cat, zoom);
}

int get_max_digit_width_zoom(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return scaled_metric(font.get_max_digit_advance(), font, cat, zoom);
}

int get_max_name_width_zoom(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return scaled_metric(font.get_max_name_advance(), font, cat, zoom);
}

int get_buf_width_zoom(const unsigned char *text, size_t len, font_cat cat, float zoom)
{
    return font_of(cat, zoom).line_width(text, len, scaled(cat, zoom));
}

int get_line_height(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return rnd(static_cast<float>(font.get_line_height()) * font.get_scale_y() * scaled(cat, zoom));
}

int get_line_skip(font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    return rnd(static_cast<float>(font.get_line_skip()) * font.get_scale_y() * scaled(cat, zoom));
}

// The first line takes the full line height and each further one a line skip. With 20 and 18,
// three lines take 20 + 2 * 18 = 56. The skip is rounded before multiplying because draw also
// moves down by a rounded step.
int get_text_height(int nr_lines, font_cat cat, float zoom)
{
    if (nr_lines < 1)
        return 0;
    const Font &font = font_of(cat, zoom);
    const float f = scaled(cat, zoom) * font.get_scale_y();
    return rnd(static_cast<float>(font.get_line_height()) * f) +
           (nr_lines - 1) * rnd(static_cast<float>(font.get_line_skip()) * f);
}

// The inverse of get_text_height: with a line height of 20 and a skip of 18, a height of 56 gives
// 36 / 18 + 1 = 3 lines, and 55 gives only 2.
int get_max_nr_lines(int height, font_cat cat, float zoom)
{
    const Font &font = font_of(cat, zoom);
    const float f = font.get_scale_y() * scaled(cat, zoom);
    const int first = rnd(static_cast<float>(font.get_line_height()) * f);
    if (height < first)
        return 0;
    const int step = rnd(static_cast<float>(font.get_line_skip()) * f);
    if (step <= 0)   // a zoom this small would divide by zero
        return 1;
    return (height - first) / step + 1;
}

// Either result pointer may be null if the caller doesn't want that value.
void get_buf_dimensions(const unsigned char *text, size_t len, font_cat cat, float zoom, int *width, int *height)
{
    const auto [w, h] = font_of(cat, zoom).dimensions(text, len, scaled(cat, zoom), 1.0f);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

int get_center_offset(const unsigned char *text, size_t len, font_cat cat, float zoom)
{
    return font_of(cat, zoom).center_offset(text, len, scaled(cat, zoom));
}

void get_top_bottom(const unsigned char *text, size_t len, font_cat cat, float zoom, int *top, int *bottom)
{
    const auto [t, b] = font_of(cat, zoom).top_bottom(text, len, scaled(cat, zoom));
    if (top)
        *top = t;
    if (bottom)
        *bottom = b;
}

// Reads pairs of selector and value until TDO_END, which must close the list as nothing else marks
// its end. Pairs may come in any order, and a repeated one overrides the earlier. Values must be
// passed as int or floating point just as each case reads them, or the rest of the list is
// misread.
void vdraw_text(int x, int y, const unsigned char *text, size_t len, font_cat cat, va_list args)
{
    TextDrawOptions options;
    float zoom = 1.0f;
    int sel_begin = 0, sel_end = 0;
    va_list list;
    // Working on a copy leaves the caller's list where it was.
    va_copy(list, args);
    for (bool reading = true; reading;) {
        const int selector = va_arg(list, int);
        switch (selector) {
        case TDO_MAX_WIDTH: options.max_width = va_arg(list, int); break;
        case TDO_MAX_LINES: options.max_lines = va_arg(list, int); break;
        case TDO_ZOOM: zoom = static_cast<float>(va_arg(list, double)); break;
        case TDO_LINE_SPACING: options.line_spacing = static_cast<float>(va_arg(list, double)); break;
        case TDO_ALIGNMENT: options.alignment = static_cast<quenvar_dovri::hor_alignment>(va_arg(list, int)); break;
        case TDO_VERTICAL_ALIGNMENT:
            options.vertical_alignment = static_cast<quenvar_dovri::ver_alignment>(va_arg(list, int));
            break;
        case TDO_SHADOW: set_flag(options, TextDrawOptions::SHADOW, va_arg(list, int)); break;
        case TDO_FOREGROUND: read_colour(list, options.foreground_color); break;
        case TDO_BACKGROUND: read_colour(list, options.background_color); break;
        case TDO_SELECTION: read_colour(list, options.selection_color); break;
        case TDO_IGNORE_COLOR: set_flag(options, TextDrawOptions::IGNORE_COLOR, va_arg(list, int)); break;
        case TDO_HELP: set_flag(options, TextDrawOptions::HELP, va_arg(list, int)); break;
        case TDO_ELLIPSIS: set_flag(options, TextDrawOptions::ELLIPSIS, va_arg(list, int)); break;
        case TDO_SHRINK_TO_FIT: set_flag(options, TextDrawOptions::SHRINK_TO_FIT, va_arg(list, int)); break;
        case TDO_SEL_BEGIN: sel_begin = va_arg(list, int); break;
        case TDO_SEL_END: sel_end = va_arg(list, int); break;
        case TDO_END: reading = false; break;
        // The type of an unknown selector's value isn't known, so it can't be skipped and reading
        // has to stop. The text is still drawn with the options read so far.
        default:
            log_error(__FILE__, __LINE__, "Unknown text draw option selector %d", selector);
            reading = false;
            break;
        }
    }
    va_end(list);
    // The zoom is kept out of options until here because the font is chosen by the plain value and
    // drawn with the scaled one, and TDO_ZOOM may come anywhere in the list.
    const Font &font = font_of(cat, zoom);
    options.zoom = scaled(cat, zoom);
    font.draw(text, len, x, y, options, sel_begin, sel_end);
}

// The category is taken as an int: va_start needs a last named parameter that passing does not promote,
// and an enum is promoted to its underlying type.
void draw_text(int x, int y, const unsigned char *text, size_t len, int cat, ...)
{
    va_list args;
    va_start(args, cat);
    vdraw_text(x, y, text, len, static_cast<font_cat>(cat), args);
    va_end(args);
}

void draw_console_separator(int x, int y, int width, float zoom)
{
    const Font &font = font_of(CHAT_FONT, zoom);
    TextDrawOptions options;
    options.max_width = width;
    options.zoom = scaled(CHAT_FONT, zoom);
    font.draw_console_separator(x, y, options);
}

void draw_ortho_ingame_string(float x, float y, float z, const unsigned char *text, int max_lines, font_cat cat,
                              float zoom_x, float zoom_y)
{
    if (text == nullptr)
        return;
    // The vertical zoom alone picks the font's size; zoom_x only affects widths and advances.
    const Font &font = font_of(cat, zoom_y);
    font.draw_ortho_ingame_string(text, std::strlen(reinterpret_cast<const char *>(text)), x, y, z, max_lines,
                                  scaled(cat, zoom_x), scaled(cat, zoom_y));
}

// Splits the text at byte center and puts the split at x: the first part ends there, the second
// starts there. "12.5" with center 2 has "12" to the left of x and ".5" to the right, which lines
// numbers up on their point. A center of 0 or less puts everything to the right, one past the end
// everything to the left.
void draw_string_zoomed_centered_around(int x, int y, const unsigned char *text, int center, float zoom)
{
    if (text == nullptr)
        return;
    const Font &font = font_of(UI_FONT, zoom);
    const size_t len = std::strlen(reinterpret_cast<const char *>(text));
    const size_t split = center > 0 ? std::min(len, static_cast<size_t>(center)) : 0;
    TextDrawOptions options;
    options.zoom = scaled(UI_FONT, zoom);
    options.alignment = quenvar_dovri::RIGHT;
    if (split > 0)
        font.draw(text, split, x, y, options);
    if (split < len) {
        options.alignment = quenvar_dovri::LEFT;
        font.draw(text + split, len - split, x, y, options);
    }
}
