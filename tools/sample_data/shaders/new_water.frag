// Fragment stage of the newer water. The client puts "#version 150" and the variant's defines
// (USE_NOISE, USE_REFLECTION, USE_CUBIC_FILTER, USE_FOG, USE_SHADOW) in front of this text.

in vec2 tile_uv;
in vec2 ground;
in vec3 eye_position;

uniform sampler2D tile_texture;

struct directional {
    vec3 direction;
    vec3 ambient;
    vec3 diffuse;
};
struct positional {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    float constant_attenuation;
    float linear_attenuation;
    float quadratic_attenuation;
};
uniform directional directional_light;
uniform positional positional_lights[8];
uniform int nr_positional_lights;
uniform vec3 camera_pos;

#ifdef USE_REFLECTION
uniform sampler2D reflection_texture;
uniform vec4 viewport;
uniform float blend;
#ifdef USE_CUBIC_FILTER
uniform sampler1D hg_texture;
uniform vec2 texel_size_x;
uniform vec2 texel_size_y;
uniform vec2 size;
#endif
#endif
#ifdef USE_NOISE
uniform sampler3D noise_texture;
uniform vec4 noise_scale;
uniform float time;
#endif
#ifdef USE_SHADOW
in vec4 shadow_coord;
uniform sampler2DShadow shadow_texture;
#endif
#ifdef USE_FOG
uniform vec4 fog_color;
uniform float fog_density;
#endif

out vec4 frag_colour;

#ifdef USE_REFLECTION
vec4 sample_reflection(vec2 coord)
{
#ifdef USE_CUBIC_FILTER
    vec2 texel = coord * size - 0.5;
    vec3 hx = texture(hg_texture, texel.x).xyz;
    vec3 hy = texture(hg_texture, texel.y).xyz;
    vec2 c10 = coord + hx.x * texel_size_x;
    vec2 c00 = coord - hx.y * texel_size_x;
    vec2 c11 = c10 + hy.x * texel_size_y;
    vec2 c01 = c00 + hy.x * texel_size_y;
    c10 -= hy.y * texel_size_y;
    c00 -= hy.y * texel_size_y;
    vec4 s00 = mix(texture(reflection_texture, c00), texture(reflection_texture, c01), hy.z);
    vec4 s10 = mix(texture(reflection_texture, c10), texture(reflection_texture, c11), hy.z);
    return mix(s00, s10, hx.z);
#else
    return texture(reflection_texture, coord);
#endif
}
#endif

// The sun and the local lights on a surface facing up.
vec3 light()
{
    vec3 sum = directional_light.ambient +
               directional_light.diffuse * max(dot(vec3(0.0, 0.0, 1.0), -directional_light.direction), 0.0);
    for (int i = 0; i < nr_positional_lights && i < 8; i++) {
        vec3 to_light = positional_lights[i].position - vec3(ground, 0.0);
        float d = length(to_light);
        float attenuation = 1.0 / (positional_lights[i].constant_attenuation +
                                   positional_lights[i].linear_attenuation * d +
                                   positional_lights[i].quadratic_attenuation * d * d);
        sum += positional_lights[i].ambient +
               positional_lights[i].diffuse * max(to_light.z / max(d, 0.0001), 0.0) * attenuation;
    }
    return min(sum, vec3(1.0));
}

void main()
{
    vec2 uv = tile_uv;
#ifdef USE_NOISE
    vec2 a = texture(noise_texture, vec3(ground * noise_scale.xy / 3.0, time)).ra;
    vec2 b = texture(noise_texture, vec3(ground * noise_scale.zw / 3.0, time * 0.5)).ra;
    vec2 offset = (a + b - 1.0) * 0.03;
    uv += offset;
#endif
    vec4 colour = texture(tile_texture, uv);
    colour.rgb *= light();
#ifdef USE_REFLECTION
    vec2 screen = (gl_FragCoord.xy - viewport.xy) / viewport.zw;
#ifdef USE_NOISE
    screen += offset * 0.3;
#endif
    colour.rgb = mix(colour.rgb, sample_reflection(screen).rgb, blend);
#endif
#ifdef USE_SHADOW
    colour.rgb *= mix(0.5, 1.0, textureProj(shadow_texture, shadow_coord));
#endif
#ifdef USE_FOG
    float fog = clamp(exp(-fog_density * length(eye_position)), 0.0, 1.0);
    colour.rgb = mix(fog_color.rgb, colour.rgb, fog);
#endif
    frag_colour = colour;
}
