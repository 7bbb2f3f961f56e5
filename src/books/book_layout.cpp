// The page layout of a book: text flowed line by line into the free bands of the pages, pictures at their
// places with their captions beside and below them, page numbers, page turning and drawing.
#include "books/book.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "books/book_collection.h"
#include "ui/font.h"

namespace quenvar_dovri {

namespace {

constexpr float body_zoom_factor = 0.9f;      // titles, authors and text
constexpr float caption_zoom_factor = 0.785f;
constexpr float body_line_spacing = 0.9f;
constexpr unsigned char title_colour = 149;   // orange4
constexpr unsigned char author_colour = 142;  // orange3
constexpr int picture_gap = 10;               // between a picture and the caption column beside it

int round_half_away(float value) { return static_cast<int>(std::lround(value)); }

// Scaled picture coordinates stay far inside int, whatever a book file gives.
int scaled(int value, float zoom)
{
    // Truncates towards zero: 15 at zoom 0.5 becomes 7, -15 becomes -7. The clamp comes before the
    // cast, as converting a double outside int's range is undefined.
    const double v = std::trunc(static_cast<double>(value) * static_cast<double>(zoom));
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

const Font &book_font(float zoom) { return FontManager::get_instance().get(BOOK_FONT, zoom); }

int line_height(float zoom) { return book_font(zoom).height(zoom * font_scales[BOOK_FONT]); }

SoftBreakResult wrap(const std::string &text, int width, float zoom)
{
    TextDrawOptions options;
    options.max_width = width;
    options.zoom = zoom * font_scales[BOOK_FONT];
    return book_font(zoom).reset_soft_breaks(reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                                             options, -1, nullptr);
}

TextBlock make_block(const std::string &text, ContentType kind, int x, int y, int width, int height, float zoom,
                     float line_spacing)
{
    TextBlock block;
    block.text = text;
    block.kind = kind;
    block.x = x;
    block.y = y;
    block.width = width;
    block.height = height;
    block.zoom = zoom;
    block.line_spacing = line_spacing;
    return block;
}

// The first `lines` lines of a wrapped text, without the line end after the last of them, and the text
// behind that line end.
std::pair<std::string, std::string> split_lines(const std::string &text, unsigned lines)
{
    // find_line gives the place just behind a line end, so one character is dropped: "ab\ncd" at 1
    // line has end 3 and gives "ab" and "cd". With 0 lines the whole text is the second part.
    const size_t end = find_line(text, lines, 0);
    if (end == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, end == 0 ? 0 : end - 1), text.substr(end)};
}

// The first line of the remaining caption, wrapped at `width`, moved to `column` with its line end.
void move_first_line(std::string &remaining, int width, float zoom, std::string &column)
{
    const std::string wrapped = wrap(remaining, width, zoom).text;
    const size_t end = find_line(wrapped);
    if (end == std::string::npos) {
        column += wrapped;
        remaining.clear();
        return;
    }
    column += wrapped.substr(0, end);
    remaining = wrapped.substr(end);
}

} // namespace

Page::Page(int height)
{
    if (height > 0)
        free_ranges.emplace_back(0, height);
}

// Cuts [start, end) out of the free bands, which stay sorted, disjoint and non-empty. From {0,
// 240}, occupying 40 to 80 leaves {0, 40} and {80, 240}; occupying 20 to 100 after that leaves {0,
// 20} and {100, 240}.
void Page::occupy_range(int start, int end)
{
    if (start >= end)
        return;
    auto range = std::find_if(free_ranges.begin(), free_ranges.end(),
                              [start](const std::pair<int, int> &r) { return r.second > start; });
    while (range != free_ranges.end() && range->first < end) {
        if (range->first >= start && range->second <= end) {
            range = free_ranges.erase(range);
        } else if (range->first >= start) {
            range->first = end;
            ++range;
        } else if (range->second > end) {
            // The old end is saved before it is overwritten, and the iterator is taken anew from
            // insert, which can invalidate the old one.
            const int tail = range->second;
            range->second = start;
            range = free_ranges.insert(range + 1, {end, tail});
            ++range;
        } else {
            range->second = start;
            ++range;
        }
    }
}

// Index just behind the count-th line end from position on, which may equal the text's size, or
// npos when there are fewer. A "\r\n" pair counts as two line ends.
size_t find_line(const std::string &text, unsigned count, size_t position)
{
    if (count == 0)
        return position;
    for (size_t i = position; i < text.size(); ++i)
        if ((text[i] == '\r' || text[i] == '\n') && --count == 0)
            return i + 1;
    return std::string::npos;
}

size_t find_line(const std::string &text) { return find_line(text, 1, 0); }

Page &Book::add_page(int width, int height, float zoom)
{
    pages.emplace_back(height);
    Page &page = pages.back();
    // The page is already in the list, so the list's size is its number counted from 1. This block
    // takes no free band.
    page.text_blocks.push_back(make_block(std::to_string(pages.size()), ContentType::PAGE_NUMBER, width / 2,
                                          height + 2, width, line_height(zoom), zoom, 1.0f));
    return page;
}

void Book::layout(int width, int height, float zoom)
{
    pages.clear();
    layout_page = 0;
    items_laid_out = 0;
    update_layout(width, height, zoom);
}

void Book::update_layout(int width, int height, float zoom)
{
    // Fewer items than were laid out, or another size or zoom, make the old pages useless, since
    // blocks are stored in scaled pixels.
    if (items_laid_out > items.size() || width != laid_out_width || height != laid_out_height ||
        zoom != laid_out_zoom) {
        items_laid_out = 0;
    }
    if (items_laid_out == 0) {
        pages.clear();
        layout_page = 0;
    }
    // The walk over the items depends only on the pages and the page text fills so far: going on from
    // where the last layout ended places the new items as a layout of the whole book would.
    for (size_t i = items_laid_out; i < items.size(); ++i) {
        const BookItem &item = items[i];
        if (item.type == ContentType::IMAGE)
            layout_image(item.image, item.text, width, height, zoom);
        else
            layout_text(item.type, item.text, width, height, zoom);
    }
    items_laid_out = items.size();
    laid_out_width = width;
    laid_out_height = height;
    laid_out_zoom = zoom;
    // Turned to the last page when the shown one is gone; and a reader already at the end of what has
    // arrived asks for the next page as a turn there would, else the spread the new pages filled would have
    // no "->" and the book would stop.
    const int count = static_cast<int>(pages.size());
    turn_to_page(current_page >= count ? count - 1 : current_page);
    laid_out = true;
}

void Book::layout_text(ContentType kind, const std::string &text, int width, int height, float zoom)
{
    const int line = line_height(body_zoom_factor * zoom);
    // A page lower than one line has to be turned away here: the search below would find no band
    // on any page and add pages without end. A line height of 0 would divide by zero.
    if (text.empty() || line < 1 || height < line)
        return;
    const SoftBreakResult wrapped = wrap(text, width, zoom);
    std::string block_text = wrapped.text;
    int lines_left = wrapped.lines;
    int x = 0;
    if (kind == ContentType::TITLE || kind == ContentType::AUTHOR) {
        const unsigned char colour = kind == ContentType::TITLE ? title_colour : author_colour;
        // The colour byte goes in after wrapping, so it takes no part in the measuring. The added
        // line end leaves an empty line under the heading, which lines_left counts too.
        block_text = std::string(1, static_cast<char>(colour)) + block_text + "\n";
        ++lines_left;
        x = width / 2;
    }
    if (layout_page >= static_cast<int>(pages.size()))
        add_page(width, height, zoom);

    for (size_t position = 0;;) {
        int y = 0, room = 0;
        for (;;) {
            const Page &page = pages[static_cast<size_t>(layout_page)];
            const auto slot = std::find_if(page.free_ranges.begin(), page.free_ranges.end(),
                                           [&](const std::pair<int, int> &r) {
                                               if (r.second - r.first < line)
                                                   return false;
                                               y = (r.first + line - 1) - (r.first + line - 1) % line;
                                               room = r.second - y;
                                               return room >= line;
                                           });
            if (slot != page.free_ranges.end())
                break;
            if (++layout_page >= static_cast<int>(pages.size()))
                add_page(width, height, zoom);
        }
        int k = room / line;
        // One past the size stands for text without a further line end: stop then becomes the size
        // and the loop returns.
        size_t end = block_text.size() + 1;
        if (k < lines_left) {
            end = find_line(block_text, static_cast<unsigned>(k), position);
            if (end == std::string::npos)
                end = block_text.size() + 1;
        } else {
            k = lines_left;
        }
        const size_t stop = std::min(end - 1, block_text.size());
        Page &page = pages[static_cast<size_t>(layout_page)];
        page.text_blocks.push_back(make_block(block_text.substr(position, stop - position), kind, x, y, width,
                                              k * line, zoom, body_line_spacing));
        page.occupy_range(y, y + k * line);
        lines_left -= k;
        // Also true when a line end closes the text, so the one added to a heading makes no empty
        // block of its own.
        if (end >= block_text.size())
            return;
        position = end;
    }
}

// Pictures go on the last page or a new one, not back to layout_page. The caption blocks are
// worked out before the page is chosen, as the reserved band has to cover picture and caption
// together.
void Book::layout_image(const BookImage &image, const std::string &caption, int width, int height, float zoom)
{
    BookImage copy(image.file_name, scaled(image.x, zoom), scaled(image.y, zoom), scaled(image.width, zoom),
                   scaled(image.height, zoom), image.u_start, image.v_start, image.u_end, image.v_end);
    int bottom = copy.y + copy.height;
    if (bottom > height || copy.x + copy.width > width) {
        if (caption.empty())
            return;
        bottom = copy.y;   // only the caption reserves room
    }
    const int margin = round_half_away(picture_gap * zoom);
    const std::vector<std::pair<TextBlock, bool>> blocks = caption_text(copy, caption, width, height, zoom);
    const int top = std::max(0, copy.y - margin);
    for (const auto &[block, new_page] : blocks)
        if (!new_page)
            bottom = std::max(bottom, block.y + block.height);

    if (pages.empty())
        add_page(width, height, zoom);
    size_t target = pages.size() - 1;
    const auto &free = pages[target].free_ranges;
    // One free band must hold everything: a picture from 20 to 100 with margin 10 needs 10 to 110.
    // If none does, a new page is added and used without a second test.
    const bool room = std::any_of(free.begin(), free.end(), [&](const std::pair<int, int> &r) {
        return r.first <= top && r.second >= bottom + margin;
    });
    if (!room) {
        add_page(width, height, zoom);
        target = pages.size() - 1;
    }
    pages[target].images.push_back(copy);
    if (top < bottom + margin)
        pages[target].occupy_range(top, bottom + margin);
    for (const auto &[block, new_page] : blocks) {
        if (new_page) {
            add_page(width, height, zoom);
            target = pages.size() - 1;
        }
        pages[target].text_blocks.push_back(block);
        pages[target].occupy_range(block.y - margin, block.y + block.height + margin);
    }
}

// Fills the columns beside the picture first, then goes on under it at full width and at the top
// of new pages. The flag of a pair tells layout_image to add a page before placing that block.
std::vector<std::pair<TextBlock, bool>> Book::caption_text(const BookImage &image, const std::string &caption,
                                                            int width, int height, float zoom)
{
    std::vector<std::pair<TextBlock, bool>> blocks;
    const float caption_zoom = caption_zoom_factor * zoom;
    const int line = line_height(caption_zoom);
    if (caption.empty() || line < 1)
        return blocks;
    const int x = image.x, y = image.y, w = image.width, h = image.height;
    const bool fits = y + h <= height && x + w <= width;
    // A column is open on the left when the picture begins beyond the first third, on the right
    // when it ends before the last. At width 212 that is x > 70 and x + w < 141, so a picture from
    // 80 to 130 has both.
    const bool room_left = fits && width / 3 < x;
    const bool room_right = fits && x + w < (2 * width) / 3;
    int rows = (h + line - 1) / line;
    if (rows * line + y > height)
        --rows;
    const auto emit = [&](const std::string &text, int bx, int by, int bw, int bh, bool new_page) {
        // Stores the plain zoom, because TextBlock::display applies caption_zoom_factor to
        // captions itself; caption_zoom here would shrink them twice.
        blocks.emplace_back(make_block(text, ContentType::CAPTION, bx, by, bw, bh, zoom, 1.0f), new_page);
    };

    std::string remaining = caption;
    // Lines are dealt out in turn, left then right, so each row reads across the picture. Every
    // line is wrapped anew because the two columns can differ in width.
    if (room_left && room_right) {
        const int left_width = x - picture_gap, right_width = width - (x + w);
        std::string left, right;
        for (int row = 0; row < rows && !remaining.empty(); ++row) {
            move_first_line(remaining, left_width, caption_zoom, left);
            if (remaining.empty())
                break;
            move_first_line(remaining, right_width, caption_zoom, right);
        }
        emit(left, 0, y, left_width, rows * line, false);
        emit(right, x + w, y, right_width, rows * line, false);
    } else if (room_left || room_right) {
        const int column_x = room_left ? 0 : x + w + picture_gap;
        const int column_width = room_left ? x - picture_gap : width - (x + w + picture_gap);
        const SoftBreakResult wrapped = wrap(caption, column_width, caption_zoom);
        if (rows >= wrapped.lines) {
            // Beside the picture on its left the column keeps the picture's rows, on its right its own lines.
            emit(wrapped.text, column_x, y, column_width, (room_left ? rows : wrapped.lines) * line, false);
            remaining.clear();
        } else {
            auto [shown, rest] = split_lines(wrapped.text, static_cast<unsigned>(std::max(rows, 0)));
            emit(shown, column_x, y, column_width, rows * line, false);
            remaining = rest;
        }
    }

    bool new_page = false;
    for (int below = y + rows * line; !remaining.empty(); below = 0) {
        const int available = (height - below) / line;
        const SoftBreakResult wrapped = wrap(remaining, width, caption_zoom);
        if (available >= wrapped.lines) {
            emit(wrapped.text, 0, below, width, wrapped.lines * line, new_page);
            break;
        }
        if (available >= 1) {
            auto [shown, rest] = split_lines(wrapped.text, static_cast<unsigned>(available));
            emit(shown, 0, below, width, available * line, new_page);
            remaining = rest;
        }
        // What an empty page cannot hold a line of would otherwise ask for pages for ever.
        if (height / line < 1)
            break;
        new_page = true;
    }
    return blocks;
}

// The book look shows two pages, so the number is rounded down to the left one: 5 becomes 4. A
// page out of range leaves current_page alone, yet the check for more server pages still runs.
void Book::turn_to_page(int page)
{
    const int count = static_cast<int>(pages.size());
    int step = 1;
    if (paper_type == BOOK) {
        page = page / 2 * 2;
        step = 2;
    }
    if (page >= 0 && page < count)
        current_page = page;
    // Pages are asked for only from the last spread: with 4 pages in the book look nothing is
    // asked at page 0, while at page 2 the request can go out.
    if (current_page + step < count)
        return;
    // A book that has reached its cap takes nothing more: its further pages are not asked for.
    if (server_page_count > 0 && server_page_count > server_pages_received && !page_request_pending &&
        !server_cap_told) {
        // Set before the request so that further turns do not ask again while it is pending. The
        // page asked for equals the number received: after 3 pages it is page 3.
        page_request_pending = true;
        BookCollection::get_instance().request_server_page(id, server_pages_received);
    }
}

void TextBlock::display() const
{
    const float z = kind == ContentType::CAPTION ? zoom * caption_zoom_factor : zoom;
    TextDrawOptions options;
    options.zoom = z * font_scales[BOOK_FONT];
    options.line_spacing = line_spacing;
    // Titles and authors keep the default colour in the options and take theirs from the byte
    // layout_text put before the text.
    const bool centred = kind == ContentType::TITLE || kind == ContentType::AUTHOR;
    options.alignment = centred ? CENTER : LEFT;
    if (kind == ContentType::PAGE_NUMBER) {
        options.foreground_color[0] = 0.385f;
        options.foreground_color[1] = 0.285f;
        options.foreground_color[2] = 0.19f;
    } else if (!centred) {
        options.foreground_color[0] = 0.34f;
        options.foreground_color[1] = 0.25f;
        options.foreground_color[2] = 0.16f;
    }
    book_font(z).draw(reinterpret_cast<const unsigned char *>(text.data()), text.size(), x, y, options, 0, 0);
}

void BookImage::display() const
{
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    bind_texture(texture);
    // The alpha test drops fragments with alpha 0.05 or less. It is switched off again at the end,
    // before display_page draws the text.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.05f);
    glBegin(GL_QUADS);
    glTexCoord2f(u_start, v_end);
    glVertex2i(x, y + height);
    glTexCoord2f(u_end, v_end);
    glVertex2i(x + width, y + height);
    glTexCoord2f(u_end, v_start);
    glVertex2i(x + width, y);
    glTexCoord2f(u_start, v_start);
    glVertex2i(x, y);
    glEnd();
    glDisable(GL_ALPHA_TEST);
}

namespace {

void display_page(const Page &page)
{
    for (const BookImage &image : page.images)
        image.display();
    for (const TextBlock &block : page.text_blocks)
        block.display();
}

} // namespace

void Book::display(float scale) const
{
    if (current_page < 0 || current_page >= static_cast<int>(pages.size()))
        return;
    display_page(pages[static_cast<size_t>(current_page)]);
    if (paper_type == BOOK && current_page + 1 < static_cast<int>(pages.size())) {
        glPushMatrix();
        // Page contents are already in scaled pixels, so only the distance to the right page is
        // scaled here. The scale has to be the one the layout was made with.
        glTranslatef(static_cast<float>(round_half_away(244 * scale)), 0.0f, 0.0f);
        display_page(pages[static_cast<size_t>(current_page) + 1]);
        glPopMatrix();
    }
}

} // namespace quenvar_dovri
