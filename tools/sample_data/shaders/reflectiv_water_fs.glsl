// Water that mirrors the scene. The client puts the version line and the variant's defines
// (USE_NOISE, USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text; the vertex stage is the
// fixed-function one.

uniform sampler2D tile_texture;
uniform sampler2D reflection_texture;
uniform vec2 reflection_size;   // texels of the reflection texture
uniform vec2 viewport_size;     // pixels of the drawable
uniform float reflection_strength;
#ifdef USE_CUBIC_FILTER
uniform sampler1D filter_lut;
#endif
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform float time;
#endif
#ifdef USE_SHADOW
uniform sampler2DShadow shadow_texture;
#endif

vec4 sample_reflection(vec2 coord)
{
#ifdef USE_CUBIC_FILTER
    // Cubic B-spline filtering from four bilinear reads; the lookup texture gives the two offsets and
    // the weight of the second pair for the fraction of the texel position.
    vec2 texel = coord * reflection_size - 0.5;
    vec3 hx = texture1D(filter_lut, texel.x).xyz;
    vec3 hy = texture1D(filter_lut, texel.y).xyz;
    vec2 ex = vec2(1.0 / reflection_size.x, 0.0);
    vec2 ey = vec2(0.0, 1.0 / reflection_size.y);
    vec2 c10 = coord + hx.x * ex;
    vec2 c00 = coord - hx.y * ex;
    vec2 c11 = c10 + hy.x * ey;
    vec2 c01 = c00 + hy.x * ey;
    c10 -= hy.y * ey;
    c00 -= hy.y * ey;
    vec4 s00 = mix(texture2D(reflection_texture, c00), texture2D(reflection_texture, c01), hy.z);
    vec4 s10 = mix(texture2D(reflection_texture, c10), texture2D(reflection_texture, c11), hy.z);
    return mix(s00, s10, hx.z);
#else
    return texture2D(reflection_texture, coord);
#endif
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 screen = gl_FragCoord.xy / viewport_size;
#ifdef USE_NOISE
    vec2 ripple = texture3D(noise_texture, vec3(uv * 0.25, time)).ra * 2.0 - 1.0;
    uv += ripple * 0.02;
    screen += ripple * 0.01;
#endif
    vec4 colour = texture2D(tile_texture, uv) * gl_Color;
    colour.rgb = mix(colour.rgb, sample_reflection(screen).rgb, reflection_strength);
#ifdef USE_SHADOW
    colour.rgb *= mix(0.5, 1.0, shadow2DProj(shadow_texture, gl_TexCoord[1]).r);
#endif
#ifdef USE_FOG
    float depth = gl_FragCoord.z / gl_FragCoord.w;
    float fog = clamp(exp(-gl_Fog.density * depth), 0.0, 1.0);
    colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, fog);
#endif
    gl_FragColor = colour;
}
