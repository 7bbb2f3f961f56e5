// What the character-creation screen needs: the creation map with a tree or two beside each of the three
// places where a new character stands, and the player-like actor types of the six races, both genders,
// each with every look the creation screen can choose. The looks share the human's meshes; the shirts
// come in four colours, so that a step from one shirt to the next always shows.
#include "sample_data.h"
#include "world_files.h"

#include <string>

namespace {

using namespace sample_data;

struct race_type {
    int id;
    const char *name;
};
// Type 1, the human male, is the local server's player-like actor; it gets the extra looks below.
const race_type race_types[] = {{0, "human female"},  {2, "elf female"},      {3, "elf male"},
                                {4, "dwarf female"},  {5, "dwarf male"},      {37, "gnome female"},
                                {38, "gnome male"},   {39, "grolak female"},  {40, "grolak male"},
                                {41, "vesperi female"}, {42, "vesperi male"}};

constexpr int shirt_colours = 4;
const int shirt_rgb[shirt_colours][3] = {{220, 30, 30}, {30, 50, 220}, {230, 210, 30}, {210, 30, 210}};

std::string rows(const char *element, int first, int last, const std::string &body)
{
    std::string out;
    for (int id = first; id <= last; ++id)
        out += "    <" + std::string(element) + " id=\"" + std::to_string(id) + "\">" + body + "</" + element + ">\n";
    return out;
}

std::string shirt_rows(int first, int last)
{
    std::string out;
    for (int id = first; id <= last; ++id) {
        const std::string c = std::to_string(id % shirt_colours);
        out += "    <shirt id=\"" + std::to_string(id) + "\"><mesh>actors/torso1.cmf</mesh><arms>actors/newchar_arms" + c +
               ".dds</arms><torso>actors/newchar_torso" + c + ".dds</torso></shirt>\n";
    }
    return out;
}

const char *const skin_body = "<hands>actors/hands1.dds</hands><head>actors/head1.dds</head><arms>actors/arms1.dds"
                              "</arms><torso>actors/torso1.dds</torso><legs>actors/legs1.dds</legs><feet>"
                              "actors/boots1.dds</feet>";

std::string other_look_rows(int first_other, int first_shirt)
{
    return rows("head", first_other, 4, "<mesh>actors/head1.cmf</mesh><skin>actors/head1.dds</skin>") +
           rows("hair", first_other, 15, "actors/hair1.dds") + rows("eyes", first_other, 11, "actors/eyes1.dds") +
           shirt_rows(first_shirt, 11) +
           rows("legs", first_other, 8, "<skin>actors/legs1.dds</skin><mesh>actors/legs1.cmf</mesh>") +
           rows("boots", first_other, 5, "<skin>actors/boots1.dds</skin><mesh>actors/boots1.cmf</mesh>");
}

// The rows of every look from `first_*` on: the creation screen's cycles reach skin 5, hair 15, eyes 11,
// shirt 11, pants 8, boots 5 and head 4.
std::string look_rows(int first_skin, int first_other, int first_shirt)
{
    return rows("hskin", first_skin, 5, skin_body) + other_look_rows(first_other, first_shirt);
}

std::string race_def(const race_type &r)
{
    return "<actor type=\"" + std::string(r.name) + "\" id=\"" + std::to_string(r.id) + R"(">
    <skeleton>actors/medium.csf</skeleton>
    <actor_scale>1.0</actor_scale>
    <walk_speed>2.0</walk_speed>
    <run_speed>4.0</run_speed>
    <defaults>
      <shirt><mesh>actors/torso1.cmf</mesh><arms>actors/arms1.dds</arms><torso>actors/torso1.dds</torso></shirt>
      <legs><skin>actors/legs1.dds</skin><mesh>actors/legs1.cmf</mesh></legs>
      <boots><skin>actors/boots1.dds</skin><mesh>actors/boots1.cmf</mesh></boots>
    </defaults>
    <shirt id="0"><mesh>actors/torso1.cmf</mesh><arms>actors/newchar_arms0.dds</arms><torso>actors/newchar_torso0.dds</torso><torsomask>actors/torso_mask.dds</torsomask></shirt>
)" + look_rows(0, 0, 1) +
           R"(    <weapon id="0" unarmed="1" turn_horse="0"><skin>actors/hands1.dds</skin></weapon>
    <frames>
      <CAL_walk duration="800">actors/walk.caf 0</CAL_walk>
      <CAL_idle>actors/idle.caf 0</CAL_idle>
      <CAL_die1>actors/die.caf 1</CAL_die1>
    </frames>
</actor>
)";
}

// The flat creation meadow: 20 x 28 tiles, the three standing places in the open with trees beyond them.
sample_world::map_description creation_map()
{
    using namespace sample_world;
    map_description m = flat_map(20, 28, grass_tile, ground_height);
    for (int tx = 0; tx < 20; ++tx)
        for (int ty = 0; ty < 28; ++ty)
            if (tx == 0 || ty == 0 || tx == 19 || ty == 27)
                m.tiles[size_t(ty) * 20 + size_t(tx)] = sand_tile;
    m.objects3d = {
        {"./3dobjects/tree.q3d", {17.0f, 71.0f, 0}, {0, 0, 0}},
        {"./3dobjects/tree.q3d", {26.0f, 84.0f, 0}, {0, 0, 40}},
        {"./3dobjects/tree.q3d", {18.0f, 40.0f, 0}, {0, 0, 0}},
        {"./3dobjects/tree.q3d", {54.0f, 69.0f, 0}, {0, 0, 10}},
    };
    return m;
}

dds_writer::Image plain(uint32_t w, uint32_t h, const int (&rgb)[3])
{
    return picture(w, h, [&rgb](uint32_t, uint32_t, uint8_t *p) { set(p, rgb[0], rgb[1], rgb[2]); });
}

} // namespace

namespace sample_data {

std::string new_character_actor_defs()
{
    std::string out;
    for (const race_type &r : race_types)
        out += race_def(r);
    return out;
}

// Type 1 has skin 1 ("normal"), one row of the others and two shirts already.
std::string new_character_extra_looks_of_type_1()
{
    return rows("hskin", 0, 0, skin_body) + rows("hskin", 2, 5, skin_body) + other_look_rows(1, 2);
}

} // namespace sample_data

SAMPLE_DATA_PART(new_character)
{
    out.bytes("maps/newcharactermap.qdm", sample_world::write_map(creation_map()));
    out.text("music/newcharactermap.pll", "0 0 120 168 1 island_theme.ogg -- the island's tune, by day and night\n"
                                          "0 0 120 168 0 island_theme.ogg\n");
    for (int c = 0; c < shirt_colours; ++c) {
        out.bytes("actors/newchar_torso" + std::to_string(c) + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT1, plain(196, 216, shirt_rgb[c])));
        out.bytes("actors/newchar_arms" + std::to_string(c) + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT1, plain(160, 160, shirt_rgb[c])));
    }
}
