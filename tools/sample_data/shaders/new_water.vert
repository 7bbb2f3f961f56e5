// Vertex stage of the newer water. The client puts "#version 150" and the variant's defines
// (USE_NOISE, USE_REFLECTION, USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text. Attribute 0
// is a tile corner on the ground (x, y); the water lies at water_depth_offset.

in vec2 position;

uniform mat4 projection;
uniform mat4 model_view;
uniform float water_depth_offset;
uniform vec2 water_movement;
#ifdef USE_SHADOW
uniform mat4 shadow_texgen_mat;
out vec4 shadow_coord;
#endif

out vec2 tile_uv;
out vec2 ground;
out vec3 eye_position;

void main()
{
    vec4 world = vec4(position, water_depth_offset, 1.0);
    vec4 eye = model_view * world;
    // The tile texture repeats every 16.67 units and drifts with the water's movement.
    tile_uv = position * 0.06 + water_movement;
    ground = position;
    eye_position = eye.xyz;
#ifdef USE_SHADOW
    shadow_coord = shadow_texgen_mat * eye;
#endif
    gl_Position = projection * eye;
}
