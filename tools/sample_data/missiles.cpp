// The missile types: "actor_defs/missile_defs.xml" with an arrow (the quiver of the sample human shoots
// type 0), a fire bolt and an ice shard, two of them read through an included file; and the arrow's 3D
// object that a short miss leaves in the ground.
#include "sample_data.h"
#include "world_files.h"

namespace {

using namespace sample_data;

// A thin shaft along +x that ends at its origin, so the arrow sticks in the ground at the point it hit.
std::string arrow_q3d()
{
    sample_world::q3d_description d;
    d.minor = 1;
    d.options = 1;
    d.format = 16;
    const float lo[3] = {-0.6f, -0.02f, -0.02f}, hi[3] = {0.0f, 0.02f, 0.02f};
    sample_world::add_box(d, lo, hi, "arrow.dds");
    return sample_world::write_prepared_q3d(d);
}

dds_writer::Image arrow_skin()
{
    return picture(16, 16, [](uint32_t x, uint32_t, uint8_t *p) { set(p, x < 12 ? 120 : 200, x < 12 ? 80 : 200, 40); });
}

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
    out.bytes("3dobjects/arrow.q3d", arrow_q3d());
    out.bytes("3dobjects/arrow.dds", dds_writer::write_dds(dds_writer::Format::RGB8, arrow_skin()));
}
