// Vertex stage of the newer water. The client puts "#version 150" and the variant's defines
// (USE_NOISE, USE_REFLECTION, USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text.

in vec3 position;
in vec2 tex_coord;

uniform mat4 projection_matrix;
uniform mat4 modelview_matrix;
#ifdef USE_SHADOW
uniform mat4 shadow_texgen_mat;
out vec4 shadow_coord;
#endif
#ifdef USE_REFLECTION
out vec4 clip_position;
#endif

out vec2 uv;
out float eye_depth;

void main()
{
    vec4 eye = modelview_matrix * vec4(position, 1.0);
    uv = tex_coord;
    eye_depth = -eye.z;
#ifdef USE_SHADOW
    shadow_coord = shadow_texgen_mat * eye;
#endif
    gl_Position = projection_matrix * eye;
#ifdef USE_REFLECTION
    clip_position = gl_Position;
#endif
}
