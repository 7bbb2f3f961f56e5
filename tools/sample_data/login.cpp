// The login screen's pictures and the updaters' mirror lists. "textures/login_menu.dds" holds, in 256ths
// of its size, the two field bars (u 0..170, v 40..63; selected u 0..174, v 0..28) and the three buttons
// with their highlighted cells (log in u 0..87, new character u 100..238, both v 80..115 / 120..155;
// settings u 0..87, v 160..195 / 200..235), each a framed block of one colour, the buttons with their
// labels ("Log in", "New Character", "Settings") in the label face, the rest transparent;
// "textures/login_back.dds" is the background. The mirror lists name this machine, where the tests run
// their own update servers.
#include "sample_data.h"

namespace {

using namespace sample_data;

struct cell {
    uint32_t u0, v0, u1, v1;
    uint8_t r, g, b;
    const char *label;   // nullptr: a bar, which shows what is typed
};

// Colours that 5-6-5 compression keeps as they are, so a drawing test knows them.
constexpr cell menu_cells[] = {
    {0, 40, 170, 63, 66, 65, 132, nullptr},         // user-name and password bar
    {0, 0, 174, 28, 132, 130, 255, nullptr},        // the selected bar
    {0, 80, 87, 115, 0, 130, 0, "Log in"},
    {0, 120, 87, 155, 0, 255, 0, "Log in"},
    {100, 80, 238, 115, 0, 65, 165, "New Character"},
    {100, 120, 238, 155, 0, 162, 255, "New Character"},
    {0, 160, 87, 195, 198, 97, 0, "Settings"},
    {0, 200, 87, 235, 255, 194, 0, "Settings"},
};

// The largest size of the buttons' labels.
constexpr int label_points = 15;

dds_writer::Image login_menu(std::string &why)
{
    dds_writer::Image image = picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        set(p, 0, 0, 0, 0);
        for (const cell &c : menu_cells)
            if (x >= c.u0 && x < c.u1 && y >= c.v0 && y < c.v1) {
                const bool frame = x == c.u0 || y == c.v0 || x + 1 == c.u1 || y + 1 == c.v1;
                set(p, frame ? 255 : c.r, frame ? 255 : c.g, frame ? 255 : c.b);
            }
    });
    for (const cell &c : menu_cells)
        if (c.label != nullptr && why.empty())
            why = draw_label(image, c.u0, c.v0, c.u1, c.v1, c.label, label_points);
    return image;
}

// A dark blue that brightens towards the bottom.
dds_writer::Image login_background()
{
    return picture(256, 256, [](uint32_t, uint32_t y, uint8_t *p) { set(p, 0, int(y / 8), 40 + int(y / 4)); });
}

} // namespace

SAMPLE_DATA_PART(login)
{
    std::string why;
    const dds_writer::Image menu = login_menu(why);
    if (!why.empty())
        out.fail("cannot label the login buttons: " + why);
    out.bytes("textures/login_menu.dds", dds_writer::write_dds(dds_writer::Format::RGBA8, menu));
    out.bytes("textures/login_back.dds", dds_writer::write_dds(dds_writer::Format::RGBA8, login_background()));
    out.text("mirrors.lst", "# the data-file update mirrors\n127.0.0.1\n");
    out.text("custom_mirrors.lst", "# the custom-looks update mirrors\n127.0.0.1\n");
}
