// The spells: "spells.xml" of the local server's spells, in two groups (one of eight spells, to show how a
// group wraps into rows), and "textures/sigils.dds", an 8 x 8 sheet of 32-pixel cells numbered 0 to 63: the sigils in cells 0-31 on
// blue, the spell icons from cell 32 on in purple, so a picture shows which cell was drawn.
#include "sample_data.h"

#include "local_server/spells.h"

#include <string>

namespace {

constexpr uint32_t sheet_size = 256, cell = 32;

std::string spell_xml(const local_server::known_spell &s)
{
    std::string xml = "  <spell><name>" + std::string(s.name) + "</name><desc>" + s.desc + "</desc><id>" +
                      std::to_string(s.id) + "</id><icon>" + std::to_string(32 + s.id) + "</icon><mana>" +
                      std::to_string(s.mana) + "</mana><lvl skill=\"mag\">1</lvl><group>" +
                      std::to_string(s.group) + "</group>";
    for (int sigil : s.sigils)
        xml += "<sigil>" + std::to_string(sigil) + "</sigil>";
    // Every spell names a reagent, as the client expects; the local server asks only for the marked ones.
    xml += "<reagent id=\"" + std::to_string(s.reagent_image >= 0 ? s.reagent_image : 1) + "\">1</reagent>";
    if (s.buff_bit != 0)
        xml += "<buff>" + std::to_string(s.id) + "</buff>";
    return xml + "</spell>\n";
}

std::string spells_xml()
{
    const char *sigil_names[] = {
        "Change", "Restore", "Space", "Increase", "Decrease", "Temporary", "Permanent", "Move", "Local",
        "Global", "Fire", "Water", "Air", "Earth", "Spirit", "Matter", "Energy", "Magic", "Destroy", "Create",
        "Knowledge", "Protection", "Remove", "Health", "Life", "Death",
    };
    std::string xml = "<Magic version=\"1\">\n<Spell_list>\n";
    for (const local_server::known_spell &s : local_server::known_spells())
        xml += spell_xml(s);
    xml += "</Spell_list>\n<Sigil_list>\n";
    int id = 0;
    for (const char *name : sigil_names)
        xml += "  <sigil id=\"" + std::to_string(id++) + "\" name=\"" + name + "\">The sigil of " + name +
               "</sigil>\n";
    xml += "</Sigil_list>\n<Groups>\n  <group id=\"0\">Protection</group>\n  <group id=\"1\">Healing</group>\n"
           "</Groups>\n</Magic>\n";
    return xml;
}

} // namespace

SAMPLE_DATA_PART(spells)
{
    out.text("spells.xml", spells_xml());
    dds_writer::Image sheet = sample_data::picture(sheet_size, sheet_size, [](uint32_t x, uint32_t y, uint8_t *p) {
        const uint32_t n = (y / cell) * 8 + x / cell;
        const bool edge = x % cell == 0 || y % cell == 0 || x % cell == cell - 1 || y % cell == cell - 1;
        if (edge)
            sample_data::set(p, 230, 230, 230);
        else if (n < 32)
            sample_data::set(p, 40, 70, 170);
        else
            sample_data::set(p, 180, 50, 170);
    });
    for (uint32_t n = 0; n < 64; ++n) {
        const uint32_t x = (n % 8) * cell, y = (n / 8) * cell;
        const std::string why =
            sample_data::draw_label(sheet, x + 3, y + 6, x + cell - 3, y + cell - 6, std::to_string(n).c_str(), 16);
        if (!why.empty())
            out.fail("cannot number the sigils sheet: " + why);
    }
    out.bytes("textures/sigils.dds", dds_writer::write_dds(dds_writer::Format::DXT5, sheet));
}
