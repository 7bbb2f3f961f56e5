// Soft-break wrapping: the wrapper drops every byte 13 of a text and inserts new ones where the lines get
// full, moving a cursor offset along with the bytes.
#include "ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/font_tables.h"

namespace quenvar_dovri {

namespace {

using font_tables::rnd;

constexpr unsigned char SOFT_BREAK = '\r';
constexpr int UNDERSCORE_POSITION = '_' - 32;
constexpr float SMALL_TEXT_FACTOR = 0.785f;

// Lines of a text by its hard breaks alone (the empty line after a final newline counts).
int hard_line_count(const unsigned char *text, size_t len)
{
    // Soft breaks are not counted: "a\nb\n" gives 3, and an empty text gives 0.
    if (len == 0)
        return 0;
    return 1 + static_cast<int>(std::count(text, text + len, static_cast<unsigned char>('\n')));
}

int glyph_cell_width(const Font &font, float zoom)
{
    // Rounded up, so that a cell which fits only by a fraction of a pixel counts as too wide.
    return static_cast<int>(std::ceil(static_cast<float>(font.get_block_width()) * (zoom * font.get_scale_x())));
}

} // namespace

// Wraps greedily, one output line per round, and leaves the input untouched. The result carries
// the new text, its line count and the amount by which the caller must move its cursor. A negative
// cursor means there is none.
SoftBreakResult Font::reset_soft_breaks(const unsigned char *text, size_t len, const TextDrawOptions &options,
                                        ssize_t cursor, int *max_line_width) const
{
    const float zoom = options.zoom;
    const int max_width = options.max_width;
    const int bw = glyph_cell_width(*this, zoom);
    // The cursor is taken to be as wide as an underscore, and room for it is kept while a line is
    // filled.
    const int cw = advance_spacing_pos(UNDERSCORE_POSITION, zoom);
    SoftBreakResult result;
    if (text == nullptr)
        return result;
    if (bw > max_width) {
        // Too narrow for one glyph: wrapping would make the text empty, and callers that write the result
        // back would lose it. It stays as it is.
        result.lines = hard_line_count(text, len);
        result.text.assign(reinterpret_cast<const char *>(text), len);
        return result;
    }
    if (len == 0) {
        // Even an empty text gets a break when the cursor alone is wider than the line.
        if (cursor >= 0 && cw > max_width) {
            result.lines = 1;
            result.text.push_back(static_cast<char>(SOFT_BREAK));
        }
        return result;
    }

    std::string &out = result.text;
    out.reserve(len + len / 8 + 2);
    int last_line_width = 0;
    // A line takes at least one visible character, because the check above ensured that a whole
    // cell fits when w is 0. Without it, end could equal start and the loop would not finish.
    for (size_t start = 0; start < len;) {
        int w = 0;
        size_t end = len, break_chance = start;
        for (size_t i = start; i < len; ++i) {
            const unsigned char c = text[i];
            if (c == SOFT_BREAK)
                continue;
            const int adv = advance_spacing_pos(get_position(c), zoom);
            // A line is full only if neither a whole cell nor the actual glyph (or the cursor, if
            // wider) fits. With max_width 100, bw 12, cw 8 and w 90, a glyph of 7 still fits as
            // 98, while one of 11 makes 101 and breaks.
            if (w + bw > max_width && w + std::max(cw, adv) > max_width) {
                // Breaks after the last space of the line, or in the middle of a word when it has
                // none.
                end = break_chance > start ? break_chance : i;
                break;
            }
            w += adv;
            // The space stays at the end of its line, so the next one starts with the word.
            if (c == ' ')
                break_chance = i + 1;
            if (c == '\n') {
                end = i + 1;
                break;
            }
        }
        const size_t line_start = out.size();
        for (size_t i = start; i < end; ++i) {
            if (text[i] != SOFT_BREAK)
                out.push_back(static_cast<char>(text[i]));
            else if (static_cast<ssize_t>(i) < cursor)
                --result.cursor_shift;
        }
        ++result.lines;
        // Measured afresh, since w may include a word that has just been moved to the next line.
        last_line_width =
            line_width(reinterpret_cast<const unsigned char *>(out.data()) + line_start, out.size() - line_start, zoom);
        // Only ever raised, so the caller has to set a start value.
        if (max_line_width && last_line_width > *max_line_width)
            *max_line_width = last_line_width;
        // No break follows a hard newline or the end of the text, as neither needs one.
        if (end < len && (out.empty() || out.back() != '\n')) {
            out.push_back(static_cast<char>(SOFT_BREAK));
            // A cursor right at the break moves with the text behind it: for a break at 6, a
            // cursor at 6 gets a shift of 1.
            if (static_cast<ssize_t>(end) <= cursor)
                ++result.cursor_shift;
        }
        start = end;
    }
    // The empty line after a final newline counts too, and the cursor has all of its width.
    if (!out.empty() && out.back() == '\n') {
        ++result.lines;
        last_line_width = 0;
    }
    if (cursor >= 0 && last_line_width + cw > max_width) {
        out.push_back(static_cast<char>(SOFT_BREAK));
        ++result.lines;
    }
    return result;
}

} // namespace quenvar_dovri

using quenvar_dovri::Font;
using quenvar_dovri::FontManager;

// Rewraps a text in its own buffer. Breaks can make it longer than len, so size, the full buffer
// size, limits what is written back. The returned count is that of the whole wrapped text, even if
// the end was cut off.
int reset_soft_breaks(unsigned char *text, int len, int size, font_cat cat, float zoom, int width, int *cursor,
                      int *max_line_width)
{
    if (text == nullptr)
        return 0;
    const size_t length = len > 0 ? static_cast<size_t>(len) : 0;
    const Font &font = FontManager::get_instance().get(cat, zoom);
    quenvar_dovri::TextDrawOptions options;
    options.max_width = width;
    options.zoom = zoom * font_scales[cat];
    // A width below one glyph cell (a window shrunk to nothing) must not wipe the text.
    if (quenvar_dovri::glyph_cell_width(font, options.zoom) > width)
        return quenvar_dovri::hard_line_count(text, length);
    const quenvar_dovri::SoftBreakResult wrapped =
        font.reset_soft_breaks(text, length, options, cursor ? *cursor : -1, max_line_width);
    // Without room for a terminator, neither the text nor the cursor is changed.
    if (size < 1)
        return wrapped.lines;
    const size_t copied = std::min(wrapped.text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, wrapped.text.data(), copied);
    text[copied] = 0;
    // Keeps the cursor within the buffer, at the last byte at most.
    if (cursor)
        *cursor = std::min(*cursor + wrapped.cursor_shift, size - 1);
    return wrapped.lines;
}

// Writes a colour code, the wrapped text and a closing newline to the buffer, cut to size and
// always terminated when there is a buffer.
void put_small_colored_text_in_box_zoomed(int color, const unsigned char *text, int len, int width,
                                          unsigned char *buffer, size_t size, float zoom)
{
    if (buffer == nullptr || size == 0)
        return;
    const float small_zoom = quenvar_dovri::SMALL_TEXT_FACTOR * zoom;
    const Font &font = FontManager::get_instance().get(UI_FONT, small_zoom);
    quenvar_dovri::TextDrawOptions options;
    options.max_width = width;
    options.zoom = small_zoom * font_scales[UI_FONT];
    const size_t length = text != nullptr && len > 0 ? static_cast<size_t>(len) : 0;
    const std::string wrapped =
        text != nullptr ? font.reset_soft_breaks(text, length, options, -1, nullptr).text : std::string();

    size_t at = 0;
    auto put = [&](unsigned char c) {
        // Leaves the last byte for the terminator: a size of 5 takes four characters and silently
        // drops the rest.
        if (at + 1 < size)
            buffer[at++] = c;
    };
    // A text that begins with a colour code of its own keeps it, and the colour argument is
    // ignored.
    if (wrapped.empty() || !is_colour_code(static_cast<unsigned char>(wrapped[0])))
        put(static_cast<unsigned char>(COLOUR_CODE_FIRST + color));
    for (char c : wrapped)
        put(static_cast<unsigned char>(c));
    if (wrapped.empty() || wrapped.back() != '\n')
        put('\n');
    buffer[at] = 0;
}
