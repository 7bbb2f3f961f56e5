// Text drawing with a Font: clipping, alignment, shadow, selection, the help box, the console's separator
// and text in the 3D scene. A whole text is one GL_QUADS batch; colour changes happen inside it. The batch
// is gathered in a vertex array and drawn with one call when the text is done, since the driver's
// immediate mode costs far more per glyph than the rest of the drawing. Inside a caller's text batch the
// texts of one font go on gathering into one draw; another font, the help box or the separator draws what
// was gathered first, so the order on screen stays the callers'.
#include "ui/font.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "ui/font_tables.h"

namespace quenvar_dovri {

namespace {

// Gathers the quads of open texts in one vertex array. depth counts nested texts and scopes counts
// callers' batches, and the quads are drawn once neither holds them back. A non-null font means
// that its alpha test, blending and texture are set in GL right now, so it must stay alive until
// close_font lets go of it.
struct quad_batch {
    int depth = 0;                 // texts open: their quads are gathered while it is above 0
    int scopes = 0;                // the callers' text batches open (begin_text_batch)
    const Font *font = nullptr;    // the font whose drawing state is set, with its quads gathered
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};   // the text colour in force, GL's after the batch
    GLubyte packed[4] = {255, 255, 255, 255};
    std::vector<text_vertex> vertices;   // kept between texts, so drawing allocates only while warming up

    // Keeps the colour twice: the floats go back to GL unclamped when the batch ends, the bytes go
    // into each vertex. A channel of 0.5 gives 127.5, which lround turns into 128; anything
    // outside 0 to 1 is clamped first, since the cast to a byte could not hold it.
    void set_colour(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
    {
        const GLfloat rgba[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i) {
            colour[i] = rgba[i];
            packed[i] = static_cast<GLubyte>(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
        }
    }
    void vertex(float x, float y, float z, float u, float v)
    {
        vertices.push_back({u, v, {packed[0], packed[1], packed[2], packed[3]}, x, y, z});
    }
};

quad_batch &batch()
{
    static quad_batch b;
    return b;
}

// Each text starts from GL's colour, as immediate mode did, even where it follows another in one batch.
void begin_batch()
{
    quad_batch &b = batch();
    // Only the outermost text reads GL's colour; a nested one goes on in the colour already in
    // force.
    if (b.depth++ > 0)
        return;
    GLfloat current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, current);
    b.set_colour(current[0], current[1], current[2], current[3]);
}

// Clearing keeps the vector's capacity for the next text. The caller must still have the font's
// texture and alpha state set, because the quads are drawn here and not when they were added.
void flush(quad_batch &b)
{
    if (!b.vertices.empty())
        draw_text_layout_quads(b.vertices.data(), b.vertices.size());
    b.vertices.clear();
}

// The quads of the last text wait for the next one while a caller's text batch keeps the font's state.
void end_batch()
{
    quad_batch &b = batch();
    // An end without a begin is ignored, so depth can't fall below 0.
    if (b.depth == 0 || --b.depth > 0)
        return;
    // Without an open font the quads can't wait, even in a caller's batch: the console separator
    // sets its own state and takes it down right after this call.
    if (b.scopes == 0 || b.font == nullptr)
        flush(b);
    // The colour in force goes back to GL, where the next text's begin_batch picks it up. It is
    // also needed because glDrawArrays with a colour array leaves GL's current colour undefined.
    glColor4fv(b.colour);
}

// Both paths give the corners in the same order: top left, bottom left, bottom right, top right.
// The names follow the texture, so a caller with y growing upwards passes the larger y as top.
void quad(float left, float top, float right, float bottom, float z, const glyph_metrics &m)
{
    quad_batch &b = batch();
    if (b.depth == 0) {   // inside a caller's own glBegin(GL_QUADS)
        glTexCoord2f(m.u_start, m.v_start);
        glVertex3f(left, top, z);
        glTexCoord2f(m.u_start, m.v_end);
        glVertex3f(left, bottom, z);
        glTexCoord2f(m.u_end, m.v_end);
        glVertex3f(right, bottom, z);
        glTexCoord2f(m.u_end, m.v_start);
        glVertex3f(right, top, z);
        return;
    }
    b.vertex(left, top, z, m.u_start, m.v_start);
    b.vertex(left, bottom, z, m.u_start, m.v_end);
    b.vertex(right, bottom, z, m.u_end, m.v_end);
    b.vertex(right, top, z, m.u_end, m.v_start);
}

using font_tables::rnd;

constexpr float ALPHA_CUTOFF = 0.1f;
constexpr int SHADOW_PASSES = 8;
constexpr int CARET_POSITION = '^' - 32;

const unsigned char *ellipsis_bytes()
{
    return reinterpret_cast<const unsigned char *>(Font::ellipsis.data());
}

// Sets what a font's quads need when they are drawn. TrueType glyphs are blended as well as alpha
// tested; end_glyphs must undo exactly the same set, so the two change together.
void begin_glyphs(const Font &font)
{
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, ALPHA_CUTOFF);
    if (font.get_flags() & FONT_TTF) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    font.bind_texture();
}

void end_glyphs(const Font &font)
{
    if (font.get_flags() & FONT_TTF)
        glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

// Draws what the open font gathered and takes its state down, before a text in another font or a
// drawing of other state.
void close_font(quad_batch &b)
{
    if (b.font == nullptr)
        return;
    // The flush has to come before end_glyphs, as the gathered quads still need this font's
    // texture and tests.
    flush(b);
    end_glyphs(*b.font);
    b.font = nullptr;
}

// Sets GL state only when the font differs from the open one, so a run of texts in one font within
// a caller's batch binds its texture once. Fonts are told apart by address. Each call needs a
// matching end_text.
void begin_text(const Font &font)
{
    quad_batch &b = batch();
    if (b.font != &font) {
        close_font(b);
        begin_glyphs(font);
        b.font = &font;
    }
    begin_batch();
}

void end_text()
{
    quad_batch &b = batch();
    end_batch();
    // The state stays up while an outer text or a caller's batch is open; end_text_batch or the
    // next font then closes it.
    if (b.depth == 0 && b.scopes == 0)
        close_font(b);
}

// Turns the anchor x into the left edge of a line. Centring uses integer division: x 100 and width
// 51 give 100 - 25 = 75. The final 0 answers for values outside the enum, which can arrive because
// vdraw_text casts a plain int.
int aligned_left(hor_alignment alignment, int x, int width)
{
    switch (alignment) {
    case LEFT:
        return x;
    case CENTER:
        return x - width / 2;
    case RIGHT:
        return x - width;
    }
    return 0;
}

// Draws from client memory whatever array state the caller had, and restores that state through
// the pushed client attributes. The vertex layout must stay two floats, four colour bytes and
// three floats without padding, as GL_T2F_C4UB_V3F with stride 0 reads it.
void draw_text_layout(GLenum mode, const text_vertex *vertices, size_t count)
{
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // A map's buffer objects may still be bound.
    if (QDglBindBuffer)
        QDglBindBuffer(GL_ARRAY_BUFFER, 0);
    else if (QDglBindBufferARB)
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // The texture coordinate array is set for the active client unit, so unit 0 has to be chosen
    // before glInterleavedArrays.
    client_active_texture(GL_TEXTURE0);
    // Generic attribute 0 stands in for the vertex position, so left enabled it would override the
    // positions given here.
    if (QDglDisableVertexAttribArray)
        QDglDisableVertexAttribArray(0);
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    glPopClientAttrib();
}

} // namespace

void draw_text_layout_quads(const text_vertex *vertices, size_t count)
{
    draw_text_layout(GL_QUADS, vertices, count);
}

void draw_text_layout_line_loop(const text_vertex *vertices, size_t count)
{
    draw_text_layout(GL_LINE_LOOP, vertices, count);
}

void font_tables::begin_glyph_batch(const Font &font) { begin_text(font); }

void font_tables::end_glyph_batch(const Font &) { end_text(); }

// Batches may nest; only the last end draws. Until then texts may still be waiting undrawn, so a
// caller that changes GL state or draws something else in between affects them or comes out
// underneath them.
void begin_text_batch() { ++batch().scopes; }

void end_text_batch()
{
    quad_batch &b = batch();
    // An extra end is ignored, and a text still open keeps the font until its own end_text.
    if (b.scopes > 0 && --b.scopes == 0 && b.depth == 0)
        close_font(b);
}

// Inside an open text the colour must go into the batch, because each gathered vertex carries its
// own and a glColor call would not reach it. Outside one it goes straight to GL.
void font_tables::text_colour(float r, float g, float b)
{
    quad_batch &qb = batch();
    if (qb.depth > 0)
        qb.set_colour(r, g, b, 1.0f);
    else
        glColor3f(r, g, b);
}

int Font::ellipsis_width(float zoom) const
{
    return line_width_spacing(ellipsis_bytes(), ellipsis.size(), zoom);
}

// Draws the text line by line: each line is cut to the width by clip_line, placed by aligned_left
// and drawn by draw_line. y is first moved from the requested anchor to the top of the first line.
// sel_begin and sel_end are byte offsets into the whole text, with the end excluded.
void Font::draw(const unsigned char *text, size_t len, int x, int y, const TextDrawOptions &options, int sel_begin,
                int sel_end) const
{
    if (text == nullptr)
        return;
    const float zoom = options.zoom;
    if ((options.flags & TextDrawOptions::SHRINK_TO_FIT) && options.max_width > 0 && len > 0) {
        const int widest = dimensions(text, len, zoom, 1.0f).first;
        if (widest > options.max_width) {
            // The text is drawn again with a smaller zoom: 200 pixels wide with a maximum of 100
            // halves it. Clearing the flag ends the recursion, and clearing max_width keeps
            // rounding of single glyphs from having the shrunk text clipped at that same width.
            TextDrawOptions shrunk = options;
            shrunk.flags &= ~TextDrawOptions::SHRINK_TO_FIT;
            shrunk.max_width = 0;
            shrunk.zoom = zoom * static_cast<float>(options.max_width) / static_cast<float>(widest);
            draw(text, len, x, y, shrunk, sel_begin, sel_end);
            return;
        }
    }

    int text_width = 0, text_height = 0;
    // Measuring walks the whole text, so it is done only for the cases that use the size.
    if ((options.flags & TextDrawOptions::HELP) || options.vertical_alignment == BOTTOM_LINE ||
        options.vertical_alignment == CENTER_LINE)
        std::tie(text_width, text_height) = dimensions(text, len, zoom, options.line_spacing);

    switch (options.vertical_alignment) {
    case TOP_LINE:
        break;
    case TOP_FONT:
        y -= rnd(static_cast<float>(font_top_offset) * scale_y * zoom);
        break;
    case BOTTOM_LINE:
        y -= text_height;
        break;
    case CENTER_LINE:
        y -= text_height / 2;
        break;
    case CENTER_DIGITS:
        y -= rnd(static_cast<float>(digit_center) * scale_y * zoom);
        break;
    case CENTER_ASTERISK:
        y -= rnd(static_cast<float>(asterisk_center) * scale_y * zoom);
        break;
    }

    if (options.flags & TextDrawOptions::HELP) {
        // The box switches blending and texturing itself, so waiting quads are drawn first, and
        // begin_text comes after it to set the font's state afresh.
        close_font(batch());
        draw_help_background(aligned_left(options.alignment, x, text_width), y, text_width, text_height);
    }

    begin_text(*this);
    const int line_step = rnd(static_cast<float>(line_skip) * scale_y * (zoom * options.line_spacing));
    const bool use_ellipsis = (options.flags & TextDrawOptions::ELLIPSIS) != 0;
    int lines = 0;
    // The loop runs at least once, so an empty text counts as one empty line. Either '\n' or '\r'
    // ends a line by itself: "a\r\nb" takes three lines, the middle one empty, and a final newline
    // adds an empty line.
    for (size_t start = 0;;) {
        size_t end = start;
        while (end < len && text[end] != '\n' && text[end] != '\r')
            ++end;
        const size_t line_len = end - start;
        unsigned char first_code = 0, last_code = 0;
        int width = 0;
        const auto [kept_start, kept_count] = clip_line(text + start, line_len, options, first_code, last_code, width);
        const bool with_ellipsis = use_ellipsis && kept_count < line_len;
        const int ew = with_ellipsis ? ellipsis_width(zoom) : 0;
        const int lx = aligned_left(options.alignment, x, width);
        // The cut may have dropped colour codes ahead of the kept part; the last of them is
        // applied here, so the rest has the colour it would have had uncut.
        if (first_code)
            set_color(first_code - COLOUR_CODE_FIRST);
        int kept_x = lx;
        // The ellipsis stands on the side that was cut: right for LEFT, left for RIGHT, both for
        // CENTER. One on the left pushes the kept text along by its width.
        if (with_ellipsis && options.alignment != LEFT) {
            draw_line(ellipsis_bytes(), ellipsis.size(), lx, y, options, 0, 0);
            kept_x = lx + ew;
        }
        const int line_offset = static_cast<int>(start);
        draw_line(text + start + kept_start, kept_count, kept_x, y, options, std::max(0, sel_begin - line_offset),
                  std::max(0, sel_end - line_offset));
        if (with_ellipsis && options.alignment != RIGHT)
            draw_line(ellipsis_bytes(), ellipsis.size(), lx + width - ew, y, options, 0, 0);
        // A code cut from the end of this line still holds for the next one. It is applied after
        // the ellipsis, which keeps the colour at the cut.
        if (last_code)
            set_color(last_code - COLOUR_CODE_FIRST);
        ++lines;
        if ((options.max_lines > 0 && lines >= options.max_lines) || end >= len)
            break;
        start = end + 1;
        y += line_step;
    }
    end_text();
}

// Finds which bytes of one line fit and returns their start and count. Codes lost in the cut come
// back in first_code and last_code, 0 meaning none. width is the measured width if the line fits,
// otherwise the full limit, so that alignment and ellipsis use the edges of the whole box.
std::pair<size_t, size_t> Font::clip_line(const unsigned char *text, size_t len, const TextDrawOptions &options,
                                          unsigned char &first_code, unsigned char &last_code, int &width) const
{
    const int limit = options.max_width > 0 ? options.max_width : window_width;
    const float zoom = options.zoom;
    first_code = last_code = 0;
    int w = line_width_spacing(text, len, zoom);
    width = w;
    if (w <= limit)
        return {0, len};

    int threshold = limit;
    if (options.flags & TextDrawOptions::ELLIPSIS) {
        const int ew = ellipsis_width(zoom);
        // Room is kept for each ellipsis: with a limit of 100 and an ellipsis of 9, LEFT and RIGHT
        // leave 91 for text and CENTER leaves 82.
        threshold = options.alignment == CENTER ? limit - 2 * ew : limit - ew;
    }
    auto advance_of = [this, zoom](unsigned char c) { return advance_spacing_pos(get_position(c), zoom); };

    std::pair<size_t, size_t> kept{0, len};
    switch (options.alignment) {
    case LEFT: {
        size_t count = len;
        while (count > 0 && w > threshold) {
            const unsigned char c = text[--count];
            if (is_colour_code(c)) {
                // Going backwards, the first code met is the last in the text, hence the one in
                // force after the line; earlier ones must not replace it.
                if (!last_code)
                    last_code = c;
            } else {
                w -= advance_of(c);
            }
        }
        kept = {0, count};
        break;
    }
    case RIGHT: {
        size_t dropped = 0;
        while (dropped < len && w > threshold) {
            const unsigned char c = text[dropped++];
            // Going forwards, each dropped code replaces the one before, leaving the colour in
            // force where the kept part begins.
            if (is_colour_code(c))
                first_code = c;
            else
                w -= advance_of(c);
        }
        kept = {dropped, len - dropped};
        break;
    }
    case CENTER: {
        size_t front = 0, back = len;
        int dropped_left = 0, dropped_right = 0;
        while (w - dropped_left - dropped_right > threshold && front < back) {
            // Drops from the side that has lost less, and from the right on a tie. With ten glyphs
            // of 10 and a threshold of 70 it drops right, left, right, and keeps seven starting at
            // index 1.
            if (dropped_left < dropped_right) {
                const unsigned char c = text[front++];
                if (is_colour_code(c))
                    first_code = c;
                else
                    dropped_left += advance_of(c);
            } else {
                const unsigned char c = text[--back];
                if (is_colour_code(c)) {
                    if (!last_code)
                        last_code = c;
                } else {
                    dropped_right += advance_of(c);
                }
            }
        }
        kept = {front, back - front};
        break;
    }
    default:
        return {0, len};
    }
    width = limit;
    return kept;
}

// x is a reference, so the next range goes on where this one stopped. last_code, if given, notes
// the latest colour code passed, which draw_line needs to restore the colour after a selection.
void Font::draw_range(const unsigned char *text, size_t from, size_t to, int &x, int y, float zoom, bool ignore_color,
                      unsigned char *last_code) const
{
    for (size_t i = from; i < to; ++i) {
        if (last_code && is_colour_code(text[i]))
            *last_code = text[i];
        x += draw_char(text[i], x, y, zoom, ignore_color);
    }
}

void Font::draw_line(const unsigned char *text, size_t len, int x, int y, const TextDrawOptions &options,
                     int sel_begin, int sel_end) const
{
    const float zoom = options.zoom;
    // The shadow is the same line drawn eight times around the text in the background colour, then
    // once on top. Codes are ignored in those passes, which keeps the shadow in one colour and
    // also skips the selection. The copy lacks SHADOW, so the recursion goes one level deep.
    if (options.flags & TextDrawOptions::SHADOW) {
        TextDrawOptions plain = options;
        plain.flags &= ~TextDrawOptions::SHADOW;
        const int d = rnd(zoom);
        if (d > 0) {
            const int offsets[SHADOW_PASSES][2] = {{-d, -d}, {-d, 0}, {-d, d}, {0, d}, {d, d}, {d, 0}, {d, -d}, {0, -d}};
            plain.use_background_color();
            plain.flags |= TextDrawOptions::IGNORE_COLOR;
            for (const auto &offset : offsets)
                draw_line(text, len, x + offset[0], y + offset[1], plain, sel_begin, sel_end);
        }
        plain.flags &= ~TextDrawOptions::IGNORE_COLOR;
        draw_line(text, len, x, y, plain, sel_begin, sel_end);
        return;
    }

    const bool ignore_color = (options.flags & TextDrawOptions::IGNORE_COLOR) != 0;
    const bool foreground_set = options.foreground_color[0] >= 0.0f;
    // The selection is clamped to the line: 4 to 20 on ten bytes becomes 4 to 10, and the part
    // after it is then skipped. An empty or reversed range draws as plain text.
    const size_t sel_to = std::min(len, static_cast<size_t>(std::max(0, sel_end)));
    const size_t sel_from = static_cast<size_t>(std::max(0, sel_begin));
    if (sel_from >= sel_to || ignore_color) {
        if (!ignore_color && foreground_set)
            options.use_foreground_color();
        draw_range(text, 0, len, x, y, zoom, ignore_color, nullptr);
        return;
    }

    unsigned char last_code = 0;
    if (sel_from > 0) {
        if (foreground_set)
            options.use_foreground_color();
        draw_range(text, 0, sel_from, x, y, zoom, false, &last_code);
    }
    options.use_selection_color();
    draw_range(text, sel_from, sel_to, x, y, zoom, false, &last_code);
    if (sel_to < len) {
        // After the selection, the text returns to the last code seen before or inside it, or to
        // the foreground colour if there was none.
        if (last_code)
            set_color(last_code - COLOUR_CODE_FIRST);
        else
            options.use_foreground_color();
        draw_range(text, sel_to, len, x, y, zoom, false, nullptr);
    }
}

// Adds one glyph's quad and returns how far the pen moves. Colour codes and characters without a
// glyph move it by 0. The quad uses the glyph's width and the pen its advance, and the outline
// widens the quad up and down without shifting y.
int Font::draw_char(unsigned char c, int x, int y, float zoom, bool ignore_color) const
{
    if (is_colour_code(c)) {
        if (!ignore_color)
            set_color(c - COLOUR_CODE_FIRST);
        return 0;
    }
    const int pos = get_position(c);
    if (pos < 0)
        return 0;
    const glyph_metrics &m = metrics[static_cast<size_t>(pos)];
    const int left = x + m.x_offset;
    const int right = left + rnd(static_cast<float>(spacing + m.width) * (scale_x * zoom));
    const int top = y - outline_size;
    const int bottom = y + rnd(zoom * scale_y * static_cast<float>(line_height)) + outline_size;
    quad(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
         0.0f, m);
    return rnd(static_cast<float>(spacing + m.advance) * (scale_x * zoom));
}

// The box reaches from x - 1 to x + width, in black at half opacity. Texturing is off so that no
// bound glyph sheet tints it, and blending is left off at the end.
void Font::draw_help_background(int x, int y, int width, int height)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_QUADS);
    glVertex3i(x - 1, y + height, 0);
    glVertex3i(x - 1, y, 0);
    glVertex3i(x + width, y, 0);
    glVertex3i(x + width, y + height, 0);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void Font::draw_console_separator(int x, int y, const TextDrawOptions &options) const
{
    const float zoom = options.zoom;
    const glyph_metrics &m = metrics[CARET_POSITION];
    const int cw = rnd(static_cast<float>(spacing + m.width) * (scale_x * zoom));
    const int ca = rnd(static_cast<float>(spacing + m.advance) * (scale_x * zoom));
    const int ch = rnd(static_cast<float>(line_height) * zoom * scale_y);
    if (ca <= 0)   // nothing would move the row on
        return;
    auto caret = [&](int left) {
        quad(static_cast<float>(left), static_cast<float>(y), static_cast<float>(left + cw),
             static_cast<float>(y + ch), 0.0f, m);
    };
    close_font(batch());
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, ALPHA_CUTOFF);
    bind_texture();
    begin_batch();
    // Carets come in pairs with a gap of one advance. With an advance of 10, a width of 12 and
    // max_width 50, a row from 0 has carets at 0, 10 and 30; the one at 40 would end at 52 and is
    // left out.
    for (; x + cw <= options.max_width; x += 3 * ca) {
        caret(x);
        if (x + ca + cw <= options.max_width)
            caret(x + ca);
    }
    end_batch();
    glDisable(GL_ALPHA_TEST);
}

// Draws text in a scene whose y grows upwards, so new lines lower y and the first line stands on
// y. Widths take zoom_x and heights zoom_y.
void Font::draw_ortho_ingame_string(const unsigned char *text, size_t len, float x, float y, float z, int max_lines,
                                    float zoom_x, float zoom_y) const
{
    if (text == nullptr)
        return;
    const int lh = rnd(static_cast<float>(line_height) * (zoom_y * scale_y));
    const int ls = rnd(static_cast<float>(line_skip) * (zoom_y * scale_y));
    const float o = static_cast<float>(outline_size);
    begin_text(*this);
    float pen = x;
    int lines = 0;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = text[i];
        if (c == '\n' || c == '\r') {
            // The limit is tested for equality after counting, so a max_lines of 0 or less never
            // matches and means no limit.
            if (++lines == max_lines)
                break;
            pen = x;
            y -= static_cast<float>(ls);
            continue;
        }
        if (is_colour_code(c)) {
            set_color(c - COLOUR_CODE_FIRST);
            continue;
        }
        const int pos = get_position(c);
        if (pos < 0)
            continue;
        const glyph_metrics &m = metrics[static_cast<size_t>(pos)];
        const float left = pen + static_cast<float>(m.x_offset);
        const float right = left + static_cast<float>(rnd(static_cast<float>(spacing + m.width) * (zoom_x * scale_x)));
        // y grows upwards: the quad's top edge (v_start) is the larger y.
        quad(left, y + static_cast<float>(lh) + o, right, y - o, z, m);
        pen += static_cast<float>(rnd(static_cast<float>(spacing + m.advance) * (zoom_x * scale_x)));
    }
    end_text();
}

} // namespace quenvar_dovri
