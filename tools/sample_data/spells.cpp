// The spells: "spells.xml" of the local server's spells, in two groups (one of eight spells, to show how a
// group wraps into rows), and "textures/sigils.dds", an 8 x 8 sheet of 32-pixel cells: the sigils in cells
// 0-31 on blue, the spell icons from cell 32 on in purple, so a picture shows which kind of cell was drawn,
// each labelled so that a player tells them apart.
#include "sample_data.h"

#include "local_server/spells.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t sheet_size = 256, cell = 32;
constexpr const char *sigil_names[] = {
    "Change", "Restore", "Space", "Increase", "Decrease", "Temporary", "Permanent", "Move", "Local",
    "Global", "Fire", "Water", "Air", "Earth", "Spirit", "Matter", "Energy", "Magic", "Destroy", "Create",
    "Knowledge", "Protection", "Remove", "Health", "Life", "Death",
};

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

// What a player tells a spell's icon by: a shape of what it does.
sample_data::icon_shape spell_shape(int id)
{
    switch (id) {
    case 0: return sample_data::icon_shape::shield;
    case 1: return sample_data::icon_shape::star;
    case 5: return sample_data::icon_shape::chevrons;
    case 6: return sample_data::icon_shape::rock;
    case 7: return sample_data::icon_shape::flame;
    case 8: return sample_data::icon_shape::sun;
    case 9: return sample_data::icon_shape::eye;
    default: return sample_data::icon_shape::cross;   // the heals
    }
}

// A spell's name, or where it has more words and another spell begins with the same one, its initials
// ("Heal Over Time" beside "Heal").
std::string spell_word(const local_server::known_spell &spell)
{
    const std::string name = spell.name, first = name.substr(0, name.find(' '));
    if (first == name)
        return name;
    for (const local_server::known_spell &other : local_server::known_spells())
        if (&other != &spell && std::string(other.name).rfind(first, 0) == 0) {
            std::string initials;
            for (size_t at = 0; at != std::string::npos; at = name.find(' ', at + 1))
                initials += name[at == 0 ? 0 : at + 1];
            return initials;
        }
    return first;
}

// The sigils on blue with their names, the spell icons on purple with a shape of what they do and the
// first word of their name, every other cell its number.
std::string label_sheet(dds_writer::Image &sheet)
{
    std::vector<std::string> labels(64);
    for (uint32_t n = 0; n < 64; ++n)
        labels[n] = std::to_string(n);
    for (size_t n = 0; n < std::size(sigil_names); ++n)
        labels[n] = sigil_names[n];
    for (const local_server::known_spell &s : local_server::known_spells()) {
        const uint32_t n = uint32_t(32 + s.id), x = (n % 8) * cell, y = (n / 8) * cell;
        labels[n] = spell_word(s);
        sample_data::draw_icon_shape(sheet, spell_shape(s.id), x + 6, y + 2, x + cell - 6, y + 20, 240, 230, 240);
        if (std::string why = sample_data::draw_icon_word(sheet, x + 1, y + 19, x + cell - 1, y + cell - 1, labels[n], 8); !why.empty())
            return why;
        labels[n].clear();
    }
    for (uint32_t n = 0; n < 64; ++n) {
        if (labels[n].empty())
            continue;
        const uint32_t x = (n % 8) * cell, y = (n / 8) * cell;
        const bool named = n < std::size(sigil_names);
        if (std::string why = sample_data::draw_icon_word(sheet, x + 1, y + 6, x + cell - 1, y + cell - 6, labels[n], named ? 9 : 16);
            !why.empty())
            return why;
    }
    return "";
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
    if (const std::string why = label_sheet(sheet); !why.empty())
        out.fail("cannot label the sigils sheet: " + why);
    out.bytes("textures/sigils.dds", dds_writer::write_dds(dds_writer::Format::DXT5, sheet));
}
