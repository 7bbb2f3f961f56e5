// The missile types: "actor_defs/missile_defs.xml" with an arrow (the quiver of the sample human shoots
// type 0), a fire bolt and a critical-looking ice shard that the local server's archers use, one of them
// read through an included file.
#include "sample_data.h"

namespace {

const char *const missile_defs_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE missiles [
  <!ENTITY bolts SYSTEM "missile_bolts.xml">
]>
<missiles>
  <missile id="0" type="arrow">
    <mesh>3dobjects/arrow.q3d</mesh>
    <mesh_length>0.6</mesh_length>
    <trace_length>2.0</trace_length>
    <speed>20.0</speed>
    <effect>none</effect>
  </missile>
  &bolts;
</missiles>
)";

const char *const missile_bolts_xml = R"(<missile id="1" type="fire bolt">
  <mesh>3dobjects/arrow.q3d</mesh>
  <mesh_length>0.5</mesh_length>
  <trace_length>3.0</trace_length>
  <speed>15.0</speed>
  <effect>Fire</effect>
</missile>
<missile id="2" type="ice shard">
  <MESH>3dobjects/arrow.q3d</MESH>
  <mesh_length>0.4</mesh_length>
  <trace_length>1.5</trace_length>
  <speed>25.0</speed>
  <effect>ice</effect>
</missile>
)";

} // namespace

SAMPLE_DATA_PART(missiles)
{
    out.text("actor_defs/missile_defs.xml", missile_defs_xml);
    out.text("actor_defs/missile_bolts.xml", missile_bolts_xml);
}
