// The books of the sample data: the open-book and paper backgrounds, one picture, the six race books in
// English with a German copy of one (the others fall back to English), and the knowledge book index with
// two knowledge books.
//
// Book pictures and backgrounds are drawn with v = 1 at their top edge, so their files hold the picture's
// rows bottom first.
#include "sample_data.h"

#include <string>

namespace {

using namespace sample_data;
using dds_writer::Format;

struct box {
    int x0, y0, x1, y1;
    bool holds(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A background of w x h texels stretched over a window area of `area_w` x `area_h`, with parchment where
// the boxes are (in the window's pixels at UI scale 1) and leather elsewhere.
dds_writer::Image background(uint32_t w, uint32_t h, int area_w, int area_h, const std::vector<box> &sheets)
{
    return picture(w, h, [&](uint32_t x, uint32_t y, uint8_t *p) {
        const double sx = (x + 0.5) * area_w / w, sy = area_h * (1.0 - (y + 0.5) / h);
        bool parchment = false;
        for (const box &b : sheets)
            parchment = parchment || b.holds(sx, sy);
        if (parchment)
            set(p, 236, 222, 186);
        else
            set(p, 104, 58, 30);
    });
}

// Two pages of 212 x 240 at (41, 29) and (285, 29) in a window of 530 x 300, each sheet a little larger and
// holding the page number below its page.
dds_writer::Image open_book() { return background(512, 256, 530, 300, {{33, 21, 261, 293}, {277, 21, 505, 293}}); }

// One page of 264 x 320 at (32, 39) in a window of 330 x 400.
dds_writer::Image paper_sheet() { return background(256, 512, 330, 400, {{20, 27, 310, 385}}); }

// A small landscape: sky over grass in a dark frame.
dds_writer::Image landscape()
{
    return picture(64, 64, [](uint32_t x, uint32_t y, uint8_t *p) {
        const bool frame = x < 2 || y < 2 || x >= 62 || y >= 62;
        if (frame)
            set(p, 40, 30, 20);
        else if (y >= 32)   // the upper half as drawn
            set(p, 90, 150, 230);
        else
            set(p, 60, 150, 50);
    });
}

std::string book_file(const std::string &title, const std::string &pages)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book title=\"" + title + "\">\n" + pages + "</book>\n";
}

std::string race_book(const std::string &race, const std::string &people, const std::string &home)
{
    return book_file(race, "  <page>\n    <title>The " + people + "</title>\n    <author>The Island Library</author>\n"
                           "    <image src=\"textures/book_picture.dds\" x=\"56\" y=\"70\" w=\"100\" h=\"70\">" +
                               home + "</image>\n"
                               "    <text>The " +
                               people + " came to the island long ago. This book tells of their ways, " +
                               "their crafts and their songs.</text>\n  </page>\n"
                               "  <page>\n    <text>Ask the guard for more of their stories.</text>\n  </page>\n");
}

struct race {
    const char *file, *name, *people, *home;
};
const race races[] = {
    {"human", "Humans", "humans", "The harbour of the humans"},
    {"dwarf", "Dwarves", "dwarves", "The halls below the rock"},
    {"elf", "Elves", "elves", "The wood on the hill"},
    {"gnome", "Gnomes", "gnomes", "The gardens by the sea"},
    {"grolak", "Grolaks", "grolaks", "The caves of the coast"},
    {"vesperi", "Vesperi", "vesperi", "The towers at dusk"},
};

const char *const knowledge_index =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Knowledge_Books>\n"
    "  <Knowledge ID=\"3\">books/knowledge/plants.xml</Knowledge>\n"
    "  <Knowledge ID=\"7\">books/knowledge/tides.xml</Knowledge>\n"
    "</Knowledge_Books>\n";

} // namespace

SAMPLE_DATA_PART(books)
{
    out.bytes("textures/book1.dds", dds_writer::write_dds(Format::RGB8, open_book()));
    out.bytes("textures/paper1.dds", dds_writer::write_dds(Format::RGB8, paper_sheet()));
    out.bytes("textures/book_picture.dds", dds_writer::write_dds(Format::RGB8, landscape()));
    for (const race &r : races)
        out.text(std::string("languages/en/books/races/") + r.file + ".xml", race_book(r.name, r.people, r.home));
    // One race book in German; the rest of that language falls back to the English files.
    out.text("languages/de/books/races/human.xml",
             book_file("Über die Menschen",
                       "  <page>\n    <title>Die Menschen</title>\n"
                       "    <text>Die Menschen kamen vor langer Zeit über das Meer auf die Insel.</text>\n"
                       "  </page>\n"));
    out.text("knowledge.xml", knowledge_index);
    out.text("languages/en/books/knowledge/plants.xml",
             book_file("Plants of the Island",
                       "  <page>\n    <title>Plants of the Island</title>\n"
                       "    <text>Grass covers the island from the sand to the rocks. Bushes grow by the paths.</text>\n"
                       "  </page>\n"));
    out.text("languages/en/books/knowledge/tides.xml",
             book_file("The Tides",
                       "  <page>\n    <title>The Tides</title>\n"
                       "    <text>Twice a day the sea climbs the sand and leaves it again.</text>\n  </page>\n"));
}
