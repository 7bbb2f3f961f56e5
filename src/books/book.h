// books/book.h: one readable book: its content items in reading order, its look, read from an XML book
// file or grown page by page from the server, and its pages as the layout cuts them for one page size and
// zoom, with page turning. Main thread only.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <libxml/tree.h>

#include "render/textures.h"

namespace quenvar_dovri {

// The kinds of content; the last two are made only by the layout.
enum class ContentType : int {
    TITLE = 0,
    AUTHOR = 1,
    TEXT = 2,
    IMAGE = 3,
    CAPTION = 4,       // the caption of a picture
    PAGE_NUMBER = 5,   // a page's number under the page
};

// One picture: coordinates in page pixels at zoom 1, y down from the page's top.
struct BookImage {
    std::string file_name;   // relative to the data folder
    int x = 0, y = 0;
    int width = 0, height = 0;
    texture_handle texture = TEXTURE_HANDLE_NONE;
    float u_start = 0.0f, v_start = 0.0f;   // at the top-left corner
    float u_end = 0.0f, v_end = 0.0f;       // at the bottom-right corner

    BookImage() = default;
    // Asks the texture cache for the file (image kind); the file is read at the first draw.
    BookImage(const std::string &file_name, int x, int y, int width, int height, float u_start, float v_start,
              float u_end, float v_end);
    // One quad at the picture's page coordinates in the current GL transform.
    void display() const;
};

struct BookItem {
    ContentType type;
    std::string text;   // the 8-bit text; for an image its caption, possibly empty
    BookImage image;    // empty for the text kinds

    BookItem(ContentType type, const std::string &text) : type(type), text(text) {}
    BookItem(const BookImage &image, const std::string &caption)
        : type(ContentType::IMAGE), text(caption), image(image)
    {
    }
};

// One run of lines drawn with one call of the text drawer.
struct TextBlock {
    std::string text;   // hard (10) and soft (13) line ends included
    ContentType kind = ContentType::TEXT;
    int x = 0, y = 0;   // top-left; for titles and authors x is the text's centre
    int width = 0, height = 0;
    float zoom = 1.0f;
    float line_spacing = 1.0f;

    void display() const;
};

// One laid-out page.
struct Page {
    std::vector<TextBlock> text_blocks;
    std::vector<BookImage> images;
    // The bands [start, end) still free for text: sorted, apart, none empty.
    std::vector<std::pair<int, int>> free_ranges;

    explicit Page(int height);
    // Takes [start, end) out of the free bands; nothing when start >= end.
    void occupy_range(int start, int end);
};

// The index just behind the count-th line end (13 or 10, each one line end) from position on: position
// itself for count 0, npos when the text holds fewer line ends.
size_t find_line(const std::string &text, unsigned count, size_t position);
size_t find_line(const std::string &text);   // the end of the first line

class Book {
public:
    enum PaperType : int {
        PAPER = 0,   // one sheet: "textures/paper1.dds", one page of 264 x 320 at UI scale 1
        BOOK = 1,    // an open book: "textures/book1.dds", two pages of 212 x 240, turned two at a time
    };

    std::vector<BookItem> items;   // in reading order; only appended to
    PaperType paper_type;
    std::string title;             // the window title
    int id;                        // unique within the collection
    bool laid_out = false;         // the pages fit the items; cleared when they must be made again
    std::vector<Page> pages;
    int server_page_count = 0;     // pages the server has for this book (0: a book from a file)
    int server_pages_received = 0;
    bool page_request_pending = false;
    int layout_page = 0;           // the page text fills, while laying out
    int current_page = 0;          // the page shown (in book look the left one)
    // What the server's pages have added to this book, each item counted with its bookkeeping: past
    // server_content_cap a page adds nothing more (told once in the log).
    size_t server_content = 0;
    bool server_cap_told = false;
    // How many of the items the pages hold, and the look they were made for: items appended since are laid
    // out after them. 0 when the pages must be made again from the first item.
    size_t items_laid_out = 0;
    int laid_out_width = 0, laid_out_height = 0;
    float laid_out_zoom = 0.0f;

    // A server book is read and laid out whole while it is shown: its pages together bring at most this
    // much, far past any book a server writes.
    static constexpr size_t server_content_cap = 256 << 10;
    static constexpr size_t server_item_cost = 64;   // what an item costs besides its bytes

    Book(PaperType paper_type, const std::string &title, int id);

    // The book file read from the language folder, else from "languages/en/"; ExtendedException on failure.
    static Book read_book(const std::string &file_name, PaperType paper_type, int id);
    void add_xml_content(const xmlNode *first);
    void add_xml_page(const xmlNode *first);
    void add_xml_text(ContentType type, const xmlNode *element);
    void add_xml_image(const xmlNode *element);

    // One page the server sent: its items appended; ExtendedException for a broken item.
    void add_server_content(const unsigned char *data, unsigned length);
    void add_server_image(const unsigned char *payload, unsigned length);

    Page &add_page(int width, int height, float zoom);
    void layout(int width, int height, float zoom);
    // The items appended since the last layout laid out after the others, as a whole layout would place
    // them; the whole book when the pages were made for another look or are to be made again.
    void update_layout(int width, int height, float zoom);
    // The pages are made again from the first item at the next draw (a new scale or font).
    void lay_out_again()
    {
        laid_out = false;
        items_laid_out = 0;
    }
    void layout_text(ContentType kind, const std::string &text, int width, int height, float zoom);
    void layout_image(const BookImage &image, const std::string &caption, int width, int height, float zoom);
    // The caption's blocks, each with whether it starts a new page; image is the scaled copy.
    std::vector<std::pair<TextBlock, bool>> caption_text(const BookImage &image, const std::string &caption,
                                                          int width, int height, float zoom);
    // The shown page, and in book look the one beside it.
    void display(float scale) const;
    // Shows the page and asks the server for its next page when the last pages are shown.
    void turn_to_page(int page);
};

// Whether a file name from the server may reach the file layer: relative, no "..", no leading "/" or "\",
// no drive letter, no NUL.
bool safe_book_file_name(const std::string &name);

} // namespace quenvar_dovri
