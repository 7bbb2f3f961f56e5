// Fragment stage of the newer water. The client puts "#version 150" and the variant's defines
// (USE_NOISE, USE_REFLECTION, USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text.

in vec2 uv;
in float eye_depth;
#ifdef USE_SHADOW
in vec4 shadow_coord;
uniform sampler2DShadow shadow_texture;
#endif
#ifdef USE_REFLECTION
in vec4 clip_position;
uniform sampler2D reflection_texture;
uniform vec2 reflection_size;
uniform float reflection_strength;
#ifdef USE_CUBIC_FILTER
uniform sampler1D filter_lut;
#endif
#endif
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform float time;
#endif
#ifdef USE_FOG
uniform vec4 fog_colour;
uniform float fog_density;
#endif

uniform sampler2D tile_texture;
uniform vec4 water_colour;

out vec4 frag_colour;

#ifdef USE_REFLECTION
vec4 sample_reflection(vec2 coord)
{
#ifdef USE_CUBIC_FILTER
    // Cubic B-spline filtering from four bilinear reads (offsets and weight from the lookup texture).
    vec2 texel = coord * reflection_size - 0.5;
    vec3 hx = texture(filter_lut, texel.x).xyz;
    vec3 hy = texture(filter_lut, texel.y).xyz;
    vec2 ex = vec2(1.0 / reflection_size.x, 0.0);
    vec2 ey = vec2(0.0, 1.0 / reflection_size.y);
    vec2 c10 = coord + hx.x * ex;
    vec2 c00 = coord - hx.y * ex;
    vec2 c11 = c10 + hy.x * ey;
    vec2 c01 = c00 + hy.x * ey;
    c10 -= hy.y * ey;
    c00 -= hy.y * ey;
    vec4 s00 = mix(texture(reflection_texture, c00), texture(reflection_texture, c01), hy.z);
    vec4 s10 = mix(texture(reflection_texture, c10), texture(reflection_texture, c11), hy.z);
    return mix(s00, s10, hx.z);
#else
    return texture(reflection_texture, coord);
#endif
}
#endif

void main()
{
    vec2 coord = uv;
#ifdef USE_NOISE
    vec2 ripple = texture(noise_texture, vec3(uv * 0.25, time)).ra * 2.0 - 1.0;
    coord += ripple * 0.02;
#endif
    vec4 colour = texture(tile_texture, coord) * water_colour;
#ifdef USE_REFLECTION
    vec2 screen = clip_position.xy / clip_position.w * 0.5 + 0.5;
#ifdef USE_NOISE
    screen += ripple * 0.01;
#endif
    colour.rgb = mix(colour.rgb, sample_reflection(screen).rgb, reflection_strength);
#endif
#ifdef USE_SHADOW
    colour.rgb *= mix(0.5, 1.0, textureProj(shadow_texture, shadow_coord));
#endif
#ifdef USE_FOG
    float fog = clamp(exp(-fog_density * eye_depth), 0.0, 1.0);
    colour.rgb = mix(fog_colour.rgb, colour.rgb, fog);
#endif
    frag_colour = colour;
}
