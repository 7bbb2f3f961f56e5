// The sample world's sounds: "sound/sound_config.xml" with a sound type of every gain group (among them
// the ten the server names by number and the interface's feedback sounds), a map entry for the island with
// an area of each shape, the tiles' walking sounds and the defaults; the Ogg files as sine tones written
// with libvorbisenc (mono and stereo, 22.05 and 44.1 kHz, one longer than a sample may be, one with
// artist and title comments, one broken), and the music playlists of the island and of the server.
// The thunders are not positional: a strike falls 50 to 150 units from the camera along each axis, and a
// positional sound is only started within its distance, which for most strikes it would not be.
#include "ogg_writer.h"
#include "sample_data.h"

#include <string>

namespace {

using namespace sample_data;
using ogg_writer::tone;

struct sound_file {
    const char *name;
    tone sine;
};

// Streamed files (backgrounds, crowd, music) hold more than the stream's four 64 KiB buffers.
const sound_file sound_files[] = {
    {"sound/click.ogg", {22050, 1, 0.08, 1200.0, 0.4}},
    {"sound/alert.ogg", {44100, 1, 0.3, 880.0, 0.4}},
    {"sound/drag.ogg", {22050, 1, 0.12, 420.0, 0.4}},
    {"sound/connect.ogg", {22050, 1, 0.25, 520.0, 0.4}},
    {"sound/disconnect.ogg", {22050, 1, 0.25, 330.0, 0.4}},
    {"sound/step_grass.ogg", {22050, 1, 0.4, 150.0, 0.3}},
    {"sound/step_sand.ogg", {22050, 1, 0.4, 240.0, 0.3}},
    {"sound/shot.ogg", {44100, 1, 0.4, 660.0, 0.6}},
    {"sound/teleport.ogg", {22050, 2, 0.5, 740.0, 0.4}},
    {"sound/thunder_intro.ogg", {44100, 2, 0.2, 90.0, 0.5}},
    {"sound/thunder.ogg", {44100, 2, 0.5, 70.0, 0.6}},
    {"sound/thunder_outro.ogg", {44100, 2, 0.3, 55.0, 0.4}},
    {"sound/rain.ogg", {44100, 2, 2.0, 1800.0, 0.15}},
    {"sound/fire.ogg", {22050, 1, 0.6, 300.0, 0.4}},
    {"sound/island.ogg", {44100, 2, 2.5, 220.0, 0.2}},
    {"sound/beach.ogg", {22050, 2, 3.5, 260.0, 0.2}},
    {"sound/crowd.ogg", {44100, 2, 3.0, 350.0, 0.2}},
    // 13 s of 44.1 kHz mono is more PCM than the 1 MiB a sample keeps.
    {"sound/teleporter.ogg", {44100, 1, 13.0, 180.0, 0.3}},
    {"music/night_theme.ogg", {22050, 2, 4.0, 196.0, 0.3}},
    {"music/server_song.ogg", {44100, 2, 3.0, 294.0, 0.3}},
};

const char *const sound_config = R"(<?xml version="1.0" encoding="UTF-8"?>
<sound_config>
  <sound name="Button Click"><type>client</type><positional>0</positional><priority>1</priority>
    <variant><main_sound>sound/click.ogg</main_sound></variant></sound>
  <sound name="alert1"><type>warnings</type><positional>0</positional><priority>1</priority>
    <variant><main_sound>sound/alert.ogg</main_sound></variant></sound>
  <sound name="Drag Item"><type>gamewin</type><positional>0</positional><priority>2</priority>
    <variant><main_sound>sound/drag.ogg</main_sound></variant></sound>
  <sound name="Connected"><type>client</type><positional>0</positional>
    <variant><main_sound>sound/connect.ogg</main_sound></variant></sound>
  <sound name="Disconnected"><type>client</type><positional>0</positional>
    <variant><main_sound>sound/disconnect.ogg</main_sound></variant></sound>
  <sound name="Walk Grass"><type>walking</type><distance>20</distance><loops>0</loops><priority>8</priority>
    <variant><main_sound>sound/step_grass.ogg</main_sound><gain>0.8</gain></variant></sound>
  <sound name="Walk Sand"><type>walking</type><distance>20</distance><loops>0</loops><priority>8</priority>
    <variant><main_sound>sound/step_sand.ogg</main_sound></variant></sound>
  <sound name="Rain"><type>environmental</type><positional>0</positional><loops>0</loops>
    <variant><main_sound>sound/rain.ogg</main_sound></variant></sound>
  <sound name="Teleport_in"><type>map</type><distance>30</distance>
    <variant><main_sound>sound/teleport.ogg</main_sound></variant></sound>
  <sound name="Shield Hum"><type>gamewin</type><positional>0</positional>
    <variant><main_sound>sound/teleport.ogg</main_sound></variant></sound>
  <sound name="Teleport_out"><type>map</type><distance>30</distance>
    <variant><main_sound>sound/teleport.ogg</main_sound><gain>0.7</gain></variant></sound>
  <sound name="Teleporter"><type>map</type><distance>15</distance><loops>0</loops><priority>6</priority>
    <variant><main_sound>sound/teleporter.ogg</main_sound></variant></sound>
  <sound name="Thunder1"><type>environmental</type><positional>0</positional><loops>2</loops>
    <variant><intro_sound>sound/thunder_intro.ogg</intro_sound><main_sound>sound/thunder.ogg</main_sound>
      <outro_sound>sound/thunder_outro.ogg</outro_sound></variant></sound>
  <sound name="Thunder2"><type>environmental</type><positional>0</positional>
    <variant><main_sound>sound/thunder.ogg</main_sound><gain>0.9</gain></variant></sound>
  <sound name="Thunder3"><type>environmental</type><positional>0</positional>
    <variant><main_sound>sound/thunder.ogg</main_sound><gain>0.8</gain></variant></sound>
  <sound name="Thunder4"><type>environmental</type><positional>0</positional>
    <variant><main_sound>sound/thunder.ogg</main_sound><gain>0.7</gain></variant></sound>
  <sound name="Thunder5"><type>environmental</type><positional>0</positional>
    <variant><main_sound>sound/thunder.ogg</main_sound><gain>0.6</gain></variant>
    <variant><intro_sound>sound/thunder_intro.ogg</intro_sound><main_sound>sound/thunder.ogg</main_sound></variant></sound>
  <sound name="FireBig"><type>actor</type><distance>40</distance><priority>3</priority>
    <variant><main_sound>sound/shot.ogg</main_sound></variant>
    <variant><main_sound>sound/fire.ogg</main_sound><gain>0.8</gain></variant></sound>
  <sound name="Island Background"><type>environmental</type><loops>0</loops><priority>4</priority>
    <variant><main_sound>sound/island.ogg</main_sound></variant></sound>
  <sound name="Beach Background"><type>environmental</type><loops>0</loops><priority>4</priority>
    <variant><main_sound>sound/beach.ogg</main_sound></variant></sound>
  <sound name="Crowd"><type>crowd</type><loops>0</loops><priority>4</priority>
    <variant><main_sound>sound/crowd.ogg</main_sound></variant></sound>

  <defaults>
    <background><sound>Island Background</sound><map_type>0</map_type></background>
    <crowd>Crowd</crowd>
    <walking>Walk Grass</walking>
  </defaults>

  <map file_name="./maps/sample.qdm" name="Sample island">
    <boundary_def><background>Beach Background</background>
      <point1>6,6</point1><point2>89,11</point2></boundary_def>
    <boundary_def><background>Beach Background</background>
      <point1>6,12</point1><point2>6,83</point2><point3>11,83</point3><point4>11,12</point4></boundary_def>
    <boundary_def><crowd>Crowd</crowd>
      <point1>24,28</point1><point2>16,36</point2><point3>24,44</point3><point4>32,36</point4></boundary_def>
    <boundary_def><background>Island Background</background><crowd>Crowd</crowd>
      <is_default>1</is_default></boundary_def>
    <walk_boundary_def><sound>Walk Sand</sound><point1>60,12</point1><point2>71,23</point2></walk_boundary_def>
  </map>

  <effect><id>2</id><sound>Teleport_in</sound></effect>
  <particle><file>bag_in</file><sound>Teleport_in</sound></particle>
  <particle><file>teleport_in</file><sound>Teleport_in</sound></particle>
  <particle><file>teleport_out</file><sound>Teleport_out</sound></particle>
  <item><image_ids>1,2,3</image_ids><sound>Drag Item</sound></item>
  <tile_type><tiles>2</tiles><actor_types sound="Walk Grass">human male, training dummy</actor_types>
    <default>Walk Grass</default></tile_type>
  <tile_type><tiles>1</tiles><default>Walk Sand</default></tile_type>
  <spell_effect id="0">Shield Hum</spell_effect>
</sound_config>
)";

// The island's music by day and by night, then the server's playlist 1.
const char *const island_playlist = "0 0 96 96 1 island_theme.ogg -- by day\n"
                                    "0 0 96 96 0 night_theme.ogg -- at night\n";
const char *const server_playlist = "server_song.ogg\n";

// A file that starts like an Ogg Vorbis file and then is not one.
std::string broken_file()
{
    std::string bytes = ogg_writer::write_tone({22050, 1, 0.3, 500.0, 0.4});
    for (size_t i = bytes.size() / 4; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    return bytes.substr(0, bytes.size() / 2);
}

} // namespace

SAMPLE_DATA_PART(sounds)
{
    for (const sound_file &file : sound_files) {
        const std::string bytes = ogg_writer::write_tone(file.sine);
        if (bytes.empty())
            out.fail(std::string("the Ogg encoder refused ") + file.name);
        out.bytes(file.name, bytes);
    }
    out.bytes("music/island_theme.ogg", ogg_writer::write_tone({44100, 2, 4.0, 262.0, 0.3},
                                                               {{"ARTIST", "The Sample Band"}, {"TITLE", "Island Theme"}}));
    out.bytes("sound/broken.ogg", broken_file());
    out.text("sound/sound_config.xml", sound_config);
    out.text("music/sample.pll", island_playlist);
    out.text("music/1.pll", server_playlist);
}
