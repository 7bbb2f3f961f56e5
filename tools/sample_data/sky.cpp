// The sky and the weather: skybox/skybox_defs.xml with the day's colour keys (a blue noon, an orange dusk,
// a dark night), weather.xml with rain, snow, hail, sand, dust and lava and two lightning bolts, and their
// textures.
#include "sample_data.h"

#include <cmath>

namespace {

using namespace sample_data;
using Format = dds_writer::Format;

// Keys at dawn (30), noon (120), dusk (205), midnight (300); the gradients fill the minutes between.
const char *const skybox_defs_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skybox>
  <properties>
    <clouds show="yes" texture="textures/clouds.dds" texture_detail="textures/clouds_detail.dds"/>
    <sun show="yes"/>
    <moons show="yes"/>
    <stars show="yes"/>
  </properties>
  <sky1><color t="30" r="200" g="150" b="140"/><color t="120" r="150" g="190" b="230"/><color t="205" r="250" g="120" b="40"/><color t="300" r="10" g="12" b="30"/></sky1>
  <sky2><color t="30" r="170" g="140" b="150"/><color t="120" r="120" g="170" b="225"/><color t="205" r="220" g="100" b="50"/><color t="300" r="8" g="10" b="28"/></sky2>
  <sky3><color t="30" r="130" g="120" b="160"/><color t="120" r="90" g="150" b="220"/><color t="205" r="170" g="80" b="70"/><color t="300" r="6" g="8" b="24"/></sky3>
  <sky4><color t="30" r="100" g="100" b="160"/><color t="120" r="70" g="130" b="215"/><color t="205" r="110" g="60" b="90"/><color t="300" r="4" g="6" b="20"/></sky4>
  <sky5><color t="30" r="80" g="90" b="150"/><color t="120" r="50" g="110" b="210"/><color t="205" r="70" g="40" b="90"/><color t="300" r="3" g="4" b="16"/></sky5>
  <sky1_sunny><color t="30" r="240" g="180" b="150"/><color t="120" r="190" g="215" b="240"/><color t="205" r="255" g="150" b="50"/><color t="300" r="10" g="12" b="30"/></sky1_sunny>
  <sky2_sunny><color t="30" r="210" g="160" b="150"/><color t="120" r="160" g="195" b="235"/><color t="205" r="240" g="120" b="60"/><color t="300" r="8" g="10" b="28"/></sky2_sunny>
  <sky3_sunny><color t="30" r="160" g="140" b="160"/><color t="120" r="120" g="170" b="230"/><color t="205" r="190" g="90" b="70"/><color t="300" r="6" g="8" b="24"/></sky3_sunny>
  <sky4_sunny><color t="30" r="120" g="110" b="160"/><color t="120" r="90" g="150" b="225"/><color t="205" r="130" g="70" b="90"/><color t="300" r="4" g="6" b="20"/></sky4_sunny>
  <sky5_sunny><color t="30" r="90" g="100" b="150"/><color t="120" r="60" g="120" b="215"/><color t="205" r="80" g="50" b="90"/><color t="300" r="3" g="4" b="16"/></sky5_sunny>
  <clouds><color t="30" r="200" g="170" b="170"/><color t="120" r="240" g="240" b="245"/><color t="205" r="230" g="140" b="90"/><color t="300" r="20" g="20" b="35"/></clouds>
  <clouds_detail><color t="30" r="180" g="160" b="160"/><color t="120" r="220" g="220" b="230"/><color t="205" r="210" g="120" b="80"/><color t="300" r="15" g="15" b="30"/></clouds_detail>
  <clouds_sunny><color t="30" r="250" g="200" b="180"/><color t="120" r="255" g="255" b="250"/><color t="205" r="255" g="170" b="100"/><color t="300" r="20" g="20" b="35"/></clouds_sunny>
  <clouds_detail_sunny><color t="30" r="230" g="190" b="170"/><color t="120" r="245" g="245" b="240"/><color t="205" r="240" g="150" b="90"/><color t="300" r="15" g="15" b="30"/></clouds_detail_sunny>
  <clouds_rainy><color t="120" r="110" g="110" b="120"/><color t="300" r="15" g="15" b="20"/></clouds_rainy>
  <clouds_detail_rainy><color t="120" r="100" g="100" b="110"/><color t="300" r="12" g="12" b="18"/></clouds_detail_rainy>
  <sun><color t="30" r="255" g="180" b="120"/><color t="120" r="255" g="250" b="220"/><color t="205" r="255" g="140" b="60"/><color t="300" r="0" g="0" b="0"/></sun>
  <fog><color t="30" r="190" g="160" b="160" a="0.006"/><color t="120" r="170" g="200" b="230" a="0.004"/><color t="205" r="230" g="130" b="70" a="0.006"/><color t="300" r="8" g="10" b="25" a="0.01"/></fog>
  <fog_sunny><color t="120" r="180" g="205" b="230" a="0.004"/></fog_sunny>
  <fog_rainy><color t="120" r="120" g="125" b="135" a="0.03"/><color t="300" r="10" g="10" b="15" a="0.03"/></fog_rainy>
  <light_ambient><color t="30" r="0.5" g="0.45" b="0.45"/><color t="120" r="0.8" g="0.8" b="0.8"/><color t="205" r="0.6" g="0.45" b="0.35"/><color t="300" r="0.2" g="0.2" b="0.3"/></light_ambient>
  <light_diffuse><color t="30" r="0.5" g="0.4" b="0.35"/><color t="120" r="0.8" g="0.8" b="0.75"/><color t="205" r="0.7" g="0.4" b="0.2"/><color t="300" r="0.05" g="0.05" b="0.1"/></light_diffuse>
  <light_ambient_rainy><color t="120" r="0.5" g="0.5" b="0.55"/><color t="300" r="0.15" g="0.15" b="0.2"/></light_ambient_rainy>
  <light_diffuse_rainy><color t="120" r="0.4" g="0.4" b="0.45"/><color t="300" r="0.05" g="0.05" b="0.08"/></light_diffuse_rainy>
</skybox>
)";

// Each texture path here has to match a name that the sky part writes below, so rename both
// together. Effect 1 has no sprites and so names no texture, while effects 2, 3 and 5 share
// snow.dds and differ in colour, size, speed and wind. The two lightning entries split one texture
// at x = 0.5, which is where lightning() puts the border between its bolts.
const char *const weather_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<weather>
  <effect id="1">
    <sprites>no</sprites>
    <density>1.0</density>
    <color r="150" g="170" b="220" a="200"/>
    <size>1.5</size>
    <speed>20.0</speed>
    <wind_effect>0.01</wind_effect>
  </effect>
  <effect id="2">
    <sprites>yes</sprites>
    <density>0.8</density>
    <color r="255" g="255" b="255" a="230"/>
    <size>0.05</size>
    <speed>2.0</speed>
    <wind_effect>0.02</wind_effect>
    <texture>textures/snow.dds</texture>
  </effect>
  <effect id="3">
    <sprites>yes</sprites>
    <density>0.6</density>
    <color r="220" g="230" b="255" a="255"/>
    <size>0.04</size>
    <speed>15.0</speed>
    <wind_effect>0.005</wind_effect>
    <texture>textures/snow.dds</texture>
  </effect>
  <effect id="4">
    <sprites>yes</sprites>
    <density>0.8</density>
    <color r="230" g="190" b="110" a="230"/>
    <size>0.04</size>
    <speed>3.0</speed>
    <wind_effect>0.05</wind_effect>
    <texture>textures/sand.dds</texture>
  </effect>
  <effect id="5">
    <sprites>yes</sprites>
    <density>0.8</density>
    <color r="170" g="150" b="130" a="200"/>
    <size>0.05</size>
    <speed>1.0</speed>
    <wind_effect>0.05</wind_effect>
    <texture>textures/snow.dds</texture>
  </effect>
  <effect id="6">
    <sprites>yes</sprites>
    <density>0.6</density>
    <color r="255" g="110" b="30" a="255"/>
    <size>0.05</size>
    <speed>4.0</speed>
    <wind_effect>0.0</wind_effect>
    <texture>textures/lava.dds</texture>
  </effect>
  <lightning texture="textures/lightning.dds" x1="0.0" y1="0.0" x2="0.5" y2="1.0"/>
  <lightning texture="textures/lightning.dds" x1="0.5" y1="0.0" x2="1.0" y2="1.0"/>
</weather>
)";

// Soft blobs of white over a clear background; seed picks the blobs.
dds_writer::Image clouds(uint32_t seed, int alpha_scale)
{
    // Only alpha varies from pixel to pixel; the colour stays white throughout. The seed shifts
    // the phases of the waves, so two seeds give different patterns of the same character.
    return picture(128, 128, [seed, alpha_scale](uint32_t x, uint32_t y, uint8_t *p) {
        // 6.2831853 is a full turn, so the 128 pixels of each axis span exactly one period. The
        // factors of fx and fy in the next line must stay whole numbers: column 128 would then
        // equal column 0, and the texture repeats without a seam.
        const double fx = x / 128.0 * 6.2831853, fy = y / 128.0 * 6.2831853;
        // The two terms reach at most 1 and 0.5 in size, so v stays within -1.5 to 1.5.
        const double v = std::sin(fx * 2 + seed) * std::cos(fy * 3 + seed * 0.5) + 0.5 * std::sin((fx + fy) * 5 + seed);
        // Adding 0.3 makes a little more than half of the range visible; at v = -0.3 and below the
        // sky is clear. With a scale of 200, v = 0.5 gives 160 and anything from 0.975 up is cut
        // to 255. The clamp is needed because the raw value can be negative or exceed a byte.
        const int a = std::max(0, std::min(255, int((v + 0.3) * alpha_scale)));
        set(p, 255, 255, 255, a);
    });
}

// A round spot that touches the edges of a square picture. All pixels get the same colour and
// alpha alone shapes the disc: fading linearly from the centre when soft, otherwise full up to the
// rim.
dds_writer::Image disc(uint32_t size, int r, int g, int b, bool soft)
{
    return picture(size, size, [size, r, g, b, soft](uint32_t x, uint32_t y, uint8_t *p) {
        // The added 0.5 measures from pixel centres, which keeps the disc symmetrical: at size 8,
        // columns 0 and 7 lie at -0.4375 and 0.4375. It also makes the division a floating-point
        // one; x / size on integers would be 0 everywhere.
        const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
        // Doubled so that 1.0 falls on the middle of each side; the corners lie beyond it.
        const double d = std::sqrt(dx * dx + dy * dy) * 2.0;
        // Testing the rim first keeps the soft formula from going negative in the corners. No
        // pixel centre lies at d = 0 when the size is even, so a soft disc stays just under full
        // alpha: at size 16 the four middle pixels have d of about 0.088 and get 232.
        const int a = d >= 1.0 ? 0 : soft ? int(255 * (1.0 - d)) : 255;
        set(p, r, g, b, a);
    });
}

// Two jagged bolts, one in each half, from the bottom (the ground) to the top.
dds_writer::Image lightning()
{
    return picture(64, 128, [](uint32_t x, uint32_t y, uint8_t *p) {
        // Column 40, for example, is column 8 of half 1.
        const uint32_t half = x / 32, lx = x % 32;
        // The centre swings between columns 10 and 22 at most, bending about every 21 rows. With
        // the glow reaching 4 columns further, a bolt keeps to columns 6 to 26 of its half and
        // never spills into the other's. The phase of 2 radians per half makes the bolts differ.
        const int centre = 16 + int(6 * std::sin(y * 0.3 + half * 2.0));
        // lx is cast before subtracting because unsigned arithmetic would wrap to a huge number
        // left of the centre.
        const int d = std::abs(int(lx) - centre);
        // A solid core three columns wide, with three fainter columns on either side.
        const int a = d < 2 ? 255 : d < 5 ? 120 : 0;
        set(p, 230, 225, 255, a);
    });
}

dds_writer::Image moon()
{
    return picture(64, 32, [](uint32_t x, uint32_t y, uint8_t *p) {
        // The product of sine and cosine stays within -1 to 1, so v runs from 130 to 210 and the
        // slightly lower blue from 120 to 200; no clamp is needed.
        const int v = 170 + int(40 * std::sin(x * 0.4) * std::cos(y * 0.5));
        set(p, v, v, v - 10);
    });
}

} // namespace

// Builds each picture in memory and hands it over encoded. The thick clouds, moon map and sun
// textures are named in neither XML text above, so their paths have no counterpart here to check
// against.
SAMPLE_DATA_PART(sky)
{
    out.text("skybox/skybox_defs.xml", skybox_defs_xml);
    out.text("weather.xml", weather_xml);
    out.bytes("textures/clouds.dds", dds_writer::write_dds(Format::RGBA8, clouds(1, 200)));
    // The lower scale keeps the detail layer translucent: its alpha cannot pass 1.8 * 120 = 216.
    out.bytes("textures/clouds_detail.dds", dds_writer::write_dds(Format::RGBA8, clouds(7, 120)));
    // At this scale alpha is already full from v = 0.7, so larger areas are opaque than in
    // clouds.dds.
    out.bytes("textures/thick_clouds.dds", dds_writer::write_dds(Format::RGBA8, clouds(3, 255)));
    out.bytes("textures/thick_clouds_detail.dds", dds_writer::write_dds(Format::RGBA8, clouds(5, 160)));
    // RGB8 suffices because moon() sets no alpha.
    out.bytes("textures/moonmap.dds", dds_writer::write_dds(Format::RGB8, moon()));
    out.bytes("textures/BrightSun.dds", dds_writer::write_dds(Format::RGBA8, disc(64, 255, 250, 220, true)));
    out.bytes("textures/snow.dds", dds_writer::write_dds(Format::RGBA8, disc(16, 255, 255, 255, true)));
    // Hard-edged, as a fade would leave little of an 8-pixel grain: pixel (1, 1) has d of about
    // 0.88 and is opaque, while the corner at about 1.24 is clear.
    out.bytes("textures/sand.dds", dds_writer::write_dds(Format::RGBA8, disc(8, 255, 240, 200, false)));
    out.bytes("textures/lava.dds", dds_writer::write_dds(Format::RGBA8, disc(16, 255, 200, 120, true)));
    out.bytes("textures/lightning.dds", dds_writer::write_dds(Format::RGBA8, lightning()));
}
