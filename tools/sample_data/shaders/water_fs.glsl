// Water without reflection. The client puts the version line and the variant's defines (USE_NOISE,
// USE_FOG, USE_SHADOW) in front of this text; the vertex stage is the fixed-function one.

uniform sampler2D tile_texture;
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform float time;
#endif
#ifdef USE_SHADOW
uniform sampler2DShadow shadow_texture;
#endif

void main()
{
    vec2 uv = gl_TexCoord[0].st;
#ifdef USE_NOISE
    // Luminance and alpha of the noise texture move the two texture axes.
    vec2 ripple = texture3D(noise_texture, vec3(uv * 0.25, time)).ra * 2.0 - 1.0;
    uv += ripple * 0.02;
#endif
    vec4 colour = texture2D(tile_texture, uv) * gl_Color;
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
