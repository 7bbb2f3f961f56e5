// Water that mirrors the scene. The client puts the version line and the variant's defines (USE_NOISE,
// USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text; the vertex stage is the fixed-function
// one. The tile coordinates come on the base unit, the projective reflection coordinates on the detail
// unit (units 1 and 2 beside the shadow map on unit 0, else 0 and 1), the ripple coordinates on unit 3.

uniform sampler2D tile_texture;
uniform sampler2D reflection_texture;
uniform float blend;   // how much of the reflection shows through the tile texture
#ifdef USE_CUBIC_FILTER
uniform sampler1D hg_texture;   // offsets and weight of the cubic B-spline filter
uniform vec2 texel_size_x;
uniform vec2 texel_size_y;
uniform vec2 size;
#endif
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform vec4 noise_scale;
uniform float time;
#endif
#ifdef USE_SHADOW
uniform sampler2DShadow shadow_texture;
#define TILE_COORD gl_TexCoord[1]
#define REFLECTION_COORD gl_TexCoord[2]
#else
#define TILE_COORD gl_TexCoord[0]
#define REFLECTION_COORD gl_TexCoord[1]
#endif

vec4 sample_reflection(vec2 coord)
{
#ifdef USE_CUBIC_FILTER
    // Four bilinear reads placed and weighted by the lookup texture give the cubic filter.
    vec2 texel = coord * size - 0.5;
    vec3 hx = texture1D(hg_texture, texel.x).xyz;
    vec3 hy = texture1D(hg_texture, texel.y).xyz;
    vec2 c10 = coord + hx.x * texel_size_x;
    vec2 c00 = coord - hx.y * texel_size_x;
    vec2 c11 = c10 + hy.x * texel_size_y;
    vec2 c01 = c00 + hy.x * texel_size_y;
    c10 -= hy.y * texel_size_y;
    c00 -= hy.y * texel_size_y;
    vec4 s00 = mix(texture2D(reflection_texture, c00), texture2D(reflection_texture, c01), hy.z);
    vec4 s10 = mix(texture2D(reflection_texture, c10), texture2D(reflection_texture, c11), hy.z);
    return mix(s00, s10, hx.z);
#else
    return texture2D(reflection_texture, coord);
#endif
}

#ifdef USE_NOISE
vec2 ripple()
{
    vec2 at = gl_TexCoord[3].st;
    vec2 a = texture3D(noise_texture, vec3(at * noise_scale.xy, time)).ra;
    vec2 b = texture3D(noise_texture, vec3(at * noise_scale.zw, time * 0.5)).ra;
    return (a + b - 1.0) * 0.03;
}
#endif

void main()
{
    vec2 uv = TILE_COORD.st;
    vec2 mirror = REFLECTION_COORD.xy / REFLECTION_COORD.w;
#ifdef USE_NOISE
    vec2 offset = ripple();
    uv += offset;
    mirror += offset * 0.3;
#endif
    vec4 colour = texture2D(tile_texture, uv) * gl_Color;
    colour.rgb = mix(colour.rgb, sample_reflection(mirror).rgb, blend);
#ifdef USE_SHADOW
    colour.rgb *= mix(0.5, 1.0, shadow2DProj(shadow_texture, gl_TexCoord[0]).r);
#endif
#ifdef USE_FOG
    float depth = gl_FragCoord.z / gl_FragCoord.w;
    float fog = clamp(exp(-gl_Fog.density * depth), 0.0, 1.0);
    colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, fog);
#endif
    gl_FragColor = colour;
}
