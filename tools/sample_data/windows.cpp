// The window toolkit's textures: the interface sheet "textures/gamebuttons.dds", whose strip at rows 160
// to 175 is the title bar (a left end cap in columns 0 to 31, drawn mirrored for the right end, and a
// middle piece in columns 32 to 63), the rest a grid of framed icon cells, three of them labelled for the
// login screen's squares (the saved logins' button, plain and under the pointer, with a list's "▾", and
// the remember-details box with "save" along its top, above the check box drawn in its middle), two of them
// the race books' question marks, every other cell named for its icon or numbered; and the soft window border
// "textures/alphaborder.dds".
#include "sample_data.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace sample_data;

// The title bar's colours, each exact in the sheet's 5-6-5 compressed colour (so a test can compare what
// is drawn with what the file holds): the outer quarter of the end cap, the rest of the cap, the middle.
constexpr uint8_t cap_outer[3] = {198, 65, 66};
constexpr uint8_t cap_inner[3] = {49, 162, 165};
constexpr uint8_t middle[3] = {82, 81, 214};
// The bar's colours reach a block beyond its rows and columns, so filtering at its edges finds no icons.
constexpr uint32_t bar_first_row = 152, bar_last_row = 183, bar_last_column = 71;

void icon_cell(uint32_t x, uint32_t y, uint8_t *p)
{
    const uint32_t cell = (y / 32) * 8 + x / 32;
    const bool frame = x % 32 == 0 || y % 32 == 0 || x % 32 == 31 || y % 32 == 31;
    if (frame)
        set(p, 20, 20, 20);
    else
        set(p, int(cell * 37 % 200) + 40, int(cell * 71 % 200) + 40, int(cell * 113 % 200) + 40);
}

struct square_label {
    uint32_t x0, y0, x1, y1;
    const char *text;
    int points;
};

// The login screen's squares: the cells login.cpp draws them from.
constexpr square_label login_squares[] = {
    {64, 32, 96, 64, "\u25be", 22},     // saved logins
    {0, 96, 32, 128, "\u25be", 22},     // saved logins under the pointer
    {128, 192, 160, 203, "save", 9},    // remember details: above the check box's 30 % to 70 %
};

// The icon bar's cells (icon_bar.cpp), normal and lit: what each does, in a word.
struct cell_word {
    uint32_t cell;
    const char *word;
};
constexpr cell_word icon_bar_words[] = {
    {0, "walk"},   {18, "walk"},   {7, "sit"},     {25, "sit"},    {8, "stand"},   {26, "stand"}, {2, "look"},
    {20, "look"},  {15, "use"},    {35, "use"},    {5, "fight"},   {23, "fight"},  {11, "items"}, {29, "items"},
    {9, "spell"},  {27, "spell"},  {12, "make"},   {50, "make"},   {45, "emote"},  {44, "emote"}, {19, "quest"},
    {21, "quest"}, {36, "map"},    {37, "map"},    {48, "buddy"},  {49, "buddy"},  {13, "stats"}, {33, "stats"},
    {1, "cons"},   {28, "cons"},   {46, "chat"},   {47, "chat"},   {39, "help"},   {38, "help"},  {14, "opts"},
    {34, "opts"},  {30, "who"},    {31, "who"},
};
// The character-creation screen's race books ("About Human", ...), normal and under the pointer.
constexpr uint32_t book_cell = 16, lit_book_cell = 17;

// Each icon cell carries a word for what it does, or its number, in its lower half, so that a player tells
// the icons apart and a picture shows which cell was drawn where; the top-left quarter keeps the cell's flat
// colour. The race books show a question mark over the whole cell; the login screen's squares and the cells
// the title bar crosses keep their own drawing.
bool numbered(uint32_t cell)
{
    const uint32_t x0 = cell % 8 * 32, y0 = cell / 8 * 32;
    for (const square_label &l : login_squares)
        if (l.x0 < x0 + 32 && x0 < l.x1 && l.y0 < y0 + 32 && y0 < l.y1)
            return false;
    return !(x0 <= bar_last_column && y0 <= bar_last_row && bar_first_row < y0 + 32);
}

dds_writer::Image interface_sheet(std::string &why)
{
    dds_writer::Image image = picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        if (y < bar_first_row || y > bar_last_row || x > bar_last_column) {
            icon_cell(x, y, p);
            return;
        }
        const uint8_t *colour = x < 8 ? cap_outer : x < 32 ? cap_inner : middle;
        set(p, colour[0], colour[1], colour[2]);
    });
    for (const square_label &l : login_squares)
        if (why.empty())
            why = draw_label(image, l.x0, l.y0, l.x1, l.y1, l.text, l.points);
    for (uint32_t cell = 0; cell < 64; ++cell) {
        const uint32_t x0 = cell % 8 * 32, y0 = cell / 8 * 32;
        if (cell == book_cell || cell == lit_book_cell) {
            if (why.empty())
                why = draw_label(image, x0 + 2, y0 + 2, x0 + 30, y0 + 30, "?", 24);
        } else if (why.empty() && numbered(cell)) {
            std::string word = std::to_string(cell);
            for (const cell_word &w : icon_bar_words)
                if (w.cell == cell)
                    word = w.word;
            why = draw_icon_word(image, x0 + 1, y0 + 15, x0 + 31, y0 + 31, word, 12);
        }
    }
    return image;
}

// Black with the shadow's darkness as alpha: left of u = 0.5 the profile across a band, rising from
// u = 0.1 (outside) to u = 0.5 (beside the window); in u, v >= 0.5 a quarter disc round (0.5, 0.5). Each
// region fades into its neighbours as the disc does, so that filtering at u = 0.5 or v = 0.5, where the
// window's corners sample, finds no step.
dds_writer::Image alpha_border()
{
    constexpr uint32_t size = 64;
    constexpr float darkest = 0.6f;
    return picture(size, size, [](uint32_t x, uint32_t y, uint8_t *p) {
        const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
        const float below_centre = std::max(0.0f, v - 0.5f) / 0.5f;
        float t = 0.0f;
        if (u < 0.5f) {
            t = std::min(std::clamp((u - 0.1f) / 0.4f, 0.0f, 1.0f), 1.0f - below_centre);
        } else {
            const float d = std::hypot((u - 0.5f) / 0.5f, below_centre);
            t = std::clamp(1.0f - d, 0.0f, 1.0f);
        }
        set(p, 0, 0, 0, int(std::lround(255.0f * darkest * t * t)));
    });
}

} // namespace

SAMPLE_DATA_PART(windows)
{
    using dds_writer::Format;
    std::string why;
    const dds_writer::Image sheet = interface_sheet(why);
    if (!why.empty())
        out.fail("cannot label the login screen's squares: " + why);
    out.bytes("textures/gamebuttons.dds", dds_writer::write_dds(Format::DXT5, sheet));
    out.bytes("textures/alphaborder.dds", dds_writer::write_dds(Format::DXT5, alpha_border()));
}
