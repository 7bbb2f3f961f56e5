// Water without reflection. The client puts the version line and the variant's defines (USE_NOISE,
// USE_FOG, USE_SHADOW) in front of this text; the vertex stage is the fixed-function one, whose texture
// coordinate generation gives the tile coordinates on the base unit (unit 1 beside the shadow map, which
// takes unit 0, else unit 0), the shadow coordinates on unit 0 and the ripple coordinates on unit 3.

uniform sampler2D tile_texture;
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform vec4 noise_scale;
uniform float time;
#endif
#ifdef USE_SHADOW
uniform sampler2DShadow shadow_texture;
#define TILE_COORD gl_TexCoord[1]
#else
#define TILE_COORD gl_TexCoord[0]
#endif

#ifdef USE_NOISE
// Two octaves of the noise, drifting apart with time: an offset of up to a few hundredths of a tile.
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
#ifdef USE_NOISE
    uv += ripple();
#endif
    vec4 colour = texture2D(tile_texture, uv) * gl_Color;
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
