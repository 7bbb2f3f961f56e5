// The encyclopedia of the sample data: the index naming three categories, the help page, the start page
// "index" with its links (pages, a missing page, http and https addresses), pages that use every element
// of a category file, a tile of the item sheet and a picture with a hover picture, and the skills page.
//
// Encyclopedia pictures are drawn with v = 0 at their top edge, so their files hold the rows top first.
#include "sample_data.h"

#include <string>

namespace {

using namespace sample_data;
using dds_writer::Format;

// Two pictures side by side: on the left a yellow sky over a red field, on the right (the hover picture)
// the same in green over blue; each in a dark frame.
dds_writer::Image encyclopedia_pictures()
{
    return picture(128, 64, [](uint32_t x, uint32_t y, uint8_t *p) {
        const uint32_t cx = x % 64;
        const bool frame = cx < 2 || y < 2 || cx >= 62 || y >= 62;
        const bool hover = x >= 64;
        if (frame)
            set(p, 30, 20, 40);
        else if (y < 32)
            hover ? set(p, 40, 200, 60) : set(p, 230, 200, 40);
        else
            hover ? set(p, 40, 60, 200) : set(p, 150, 30, 40);
    });
}

std::string category(const std::string &pages)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Category>\n" + pages + "</Category>\n";
}

const char *const index_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Encyclopedia>\n"
    "  <Category>help</Category>\n"
    "  <Category>world</Category>\n"
    "  <Category>skills</Category>\n"
    "</Encyclopedia>\n";

const char *const help_pages =
    "<Page name=\"HelpPage\">\n"
    "  <Size>Big</Size><Color>white</Color><Text>Help</Text><nl/>\n"
    "  <Size>Small</Size><Color r=\"0.9\" g=\"0.9\" b=\"0.6\"/>\n"
    "  <Text>Walk with a left click on the ground.</Text><nl/>\n"
    "  <Text>Read more in the </Text><Color>cyan</Color><link ref=\"index\" title=\"Encyclopedia\"/><nl/>\n"
    "  <image name=\"textures/encyclopedia_pictures.dds\" xlen=\"64\" ylen=\"64\" u=\"0\" v=\"0\" uend=\"0.5\" vend=\"1\"/>\n"
    "  <image name=\"textures/encyclopedia_pictures.dds\" u=\"0.5\" v=\"0\" uend=\"1\" vend=\"1\" mouseover=\"1\"/>\n"
    "  <Color>white</Color><Text x=\"80\">A picture of the island.</Text><nl/>\n"
    "  <link ref=\"http://localhost/help\" title=\"The help online\"/><nl/>\n"
    "</Page>\n";

const char *const world_pages =
    "<Page name=\"index\">\n"
    "  <Size>Big</Size><Color>yellow</Color><Text>The Encyclopedia</Text><nl/><nl/>\n"
    "  <Size>Small</Size><Color>white</Color>\n"
    "  <link ref=\"island\" title=\"The Island\"/><nl/>\n"
    "  <link ref=\"animals\" title=\"Animals\"/><nl/>\n"
    "  <link ref=\"lost\" title=\"A Lost Page\"/><nl/>\n"
    "  <link ref=\"https://localhost/encyclopedia\" title=\"The Encyclopedia Online\"/><nl/>\n"
    "</Page>\n"
    "<Page name=\"island\">\n"
    "  <Size>Big</Size><Color>Teal</Color><Text>The Island</Text><nl/>\n"
    "  <Size>Small</Size><Color>silver</Color>\n"
    "  <Text>A small island with a harbour.</Text><nlkx/><Text>Its guard keeps watch.</Text><nl/>\n"
    "  <pos x=\"40\"/><Text>Indented.</Text><nl/>\n"
    "  <simage name=\"textures/items1.dds\" isize=\"256\" tsize=\"32\" tid=\"9\" size=\"100\"/>\n"
    "  <ddsimage name=\"textures/items1.dds\" isize=\"256\" tsize=\"32\" tid=\"10\" size=\"100\" mouseover=\"1\"/>\n"
    "  <Text>A tile of the item sheet.</Text><nl/>\n"
    "  <link ref=\"animals\" title=\"Animals\"/><nl/>\n"
    "  <link ref=\"index\" title=\"Back\"/><nl/>\n"
    "</Page>\n"
    "<Page name=\"animals\">\n"
    "  <Size>Big</Size><Color>lime</Color><Text>Animals</Text><nl/>\n"
    "  <Size>Small</Size><Color r=\"1\" g=\"1\" b=\"1\"/><Text>Rabbits and deer live on the island.</Text><nl/>\n"
    "  <link ref=\"index\" title=\"Back\"/><nl/>\n"
    "</Page>\n";

const char *const skills_pages =
    "<Page name=\"newskills\">\n"
    "  <Size>Big</Size><Color>white</Color><Text>Skills</Text><nl/>\n"
    "  <Size>Small</Size><Text>Harvesting, manufacturing and fighting grow with use.</Text><nl/>\n"
    "</Page>\n";

} // namespace

SAMPLE_DATA_PART(encyclopedia)
{
    out.text("languages/en/Encyclopedia/index.xml", index_xml);
    out.text("languages/en/Encyclopedia/help.xml", category(help_pages));
    out.text("languages/en/Encyclopedia/world.xml", category(world_pages));
    out.text("languages/en/Encyclopedia/skills.xml", category(skills_pages));
    out.bytes("textures/encyclopedia_pictures.dds", dds_writer::write_dds(Format::DXT1, encyclopedia_pictures()));
}
