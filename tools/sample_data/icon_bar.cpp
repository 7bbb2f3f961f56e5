// The icon bar's sets: "main_icon_window.xml" for the game's HUD and "new_character_icon_window.xml" for the
// character-creation screen. The main set holds every kind of icon, a sit-or-stand multi icon, a command
// icon with its own menu, the "chat" icon that shows only while the chat can be shown and hidden, and one
// element without its alternative image, which the client leaves out with a logged error.
#include "sample_data.h"

namespace {

constexpr const char *main_icons = R"(<?xml version="1.0" encoding="utf-8"?>
<icon_window>
  <image_settings display_size="32"/>
  <icon type="action_mode" image_id="0" alt_image_id="18" help_name="walk" param_name="walk"/>
  <multi_icon control_name="you_sit">
    <icon type="keypress" image_id="7" alt_image_id="25" help_name="sit" param_name="#K_SIT"/>
    <icon type="keypress" image_id="8" alt_image_id="26" help_name="stand" param_name="#K_SIT"/>
  </multi_icon>
  <icon type="action_mode" image_id="2" alt_image_id="20" help_name="look" param_name="look"/>
  <icon type="action_mode" image_id="15" alt_image_id="35" help_name="use" param_name="use"/>
  <icon type="action_mode" image_id="5" alt_image_id="23" help_name="attack" param_name="attack"/>
  <icon type="window" image_id="11" alt_image_id="29" help_name="invent" param_name="invent"/>
  <icon type="window" image_id="9" alt_image_id="27" help_name="spell" param_name="spell"/>
  <icon type="window" image_id="12" alt_image_id="50" help_name="manu" param_name="manu"/>
  <icon type="window" image_id="45" alt_image_id="44" help_name="emotewin" param_name="emotewin"/>
  <icon type="window" image_id="19" alt_image_id="21" help_name="quest" param_name="quest"/>
  <icon type="window" image_id="36" alt_image_id="37" help_name="map" param_name="map"/>
  <icon type="window" image_id="48" alt_image_id="49" help_name="buddy" param_name="buddy"/>
  <icon type="window" image_id="13" alt_image_id="33" help_name="stats" param_name="stats"/>
  <icon type="window" image_id="1" alt_image_id="28" help_name="console" param_name="console"/>
  <icon type="window" image_id="46" alt_image_id="47" help_name="chat" param_name="chat"/>
  <icon type="window" image_id="39" alt_image_id="38" help_name="help" param_name="help"/>
  <icon type="window" image_id="14" alt_image_id="34" help_name="opts" param_name="opts"/>
  <icon type="window" image_id="30" help_name="range" param_name="range"/>
  <icon type="#command" image_id="30" alt_image_id="31" help_text="Who is on" param_name="#who">Who is on||#who
Research||#research</icon>
</icon_window>
)";

constexpr const char *new_character_icons = R"(<?xml version="1.0" encoding="utf-8"?>
<icon_window>
  <icon type="window" image_id="39" alt_image_id="38" help_name="help" param_name="help"/>
  <icon type="window" image_id="14" alt_image_id="34" help_name="opts" param_name="opts"/>
</icon_window>
)";

} // namespace

SAMPLE_DATA_PART(icon_bar)
{
    out.text("main_icon_window.xml", main_icons);
    out.text("new_character_icon_window.xml", new_character_icons);
}
