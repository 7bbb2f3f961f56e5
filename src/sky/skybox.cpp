// The sky's domes, moons and stars, built once, and their drawing around the camera's focus.
#include "sky/skybox.h"
#include "world/map.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/loop_state.h"
#include "chat/text.h"
#include "core/qdrand.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/textures.h"
#include "sky/water.h"
#include "sky/weather.h"

// Builds the sky's meshes and star lists and draws them around the point the camera looks at.
// skybox_init_gl loads the textures and builds the geometry; after that skybox_display sets up the
// matrices and hands over to cloudy_sky or underworld_sky, depending on the kind set with
// skybox_set_type. The domes and their colour and texture arrays are shared by both skies and run
// in parallel, one entry per vertex, so they must be rebuilt together. The subscriptions at the
// end set the kind when a map is read and refresh positions and colours as game time passes.
dome dome_sky;
dome dome_clouds;
sphere moon_mesh;
std::vector<float> dome_clouds_colors_bis;
std::vector<float> dome_clouds_detail_colors;
std::vector<float> dome_clouds_detail_colors_bis;
std::vector<float> dome_clouds_tex_coords_bis;

// Option variables; registration sets them to their defaults again.
int skybox_show_sky = 1;
int skybox_show_clouds = 1;
int skybox_show_sun = 1;
int skybox_show_moons = 1;
int skybox_show_stars = 1;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degrees = pi / 180.0;
constexpr int star_count = 3000;
constexpr int star_lists = 3;

struct skybox_state {
    int current_sky = SKY_NONE;
    float skybox_z = 0.0f;
    GLuint sky_lists = 0;
    texture_handle thick_clouds_tex = TEXTURE_HANDLE_NONE;
    texture_handle thick_clouds_detail_tex = TEXTURE_HANDLE_NONE;
    texture_handle moon_tex = TEXTURE_HANDLE_NONE;
    texture_handle sun_tex = TEXTURE_HANDLE_NONE;
    // Each kind of sky keeps the time it was last drawn, from which the distance its clouds have
    // drifted is worked out.
    uint32_t last_cloudy_time = 0;
    uint32_t last_underworld_time = 0;
};
skybox_state sky = {};

// Appends one ring of vertices at angle alpha from the zenith. Heights are measured from the rim,
// so alpha = theta gives z = 0. The normals tilt in proportion, from upright at the top to psi at
// the rim. Texture coordinates come from projecting the sphere onto a flat plane, hence the
// tangent, which needs angles below 90 degrees. At an 80 degree rim with texture size 1, t is sin
// 80 = 0.985, so the texture runs from about -0.485 to 1.485.
void dome_ring(dome *d, double alpha, double theta, double psi)
{
    const int s = d->slices;
    const double R = d->sphere_radius;
    const double beta = alpha * psi / theta;
    const double t = d->texture_size * std::cos(theta) * std::tan(alpha);
    for (int j = 0; j < s; ++j) {
        const double phi = j * 2.0 * pi / s;
        d->vertices.push_back(static_cast<float>(R * std::sin(alpha) * std::cos(phi)));
        d->vertices.push_back(static_cast<float>(R * std::sin(alpha) * std::sin(phi)));
        d->vertices.push_back(static_cast<float>(R * (std::cos(alpha) - std::cos(theta))));
        d->normals.push_back(static_cast<float>(std::sin(beta) * std::cos(phi)));
        d->normals.push_back(static_cast<float>(std::sin(beta) * std::sin(phi)));
        d->normals.push_back(static_cast<float>(std::cos(beta)));
        d->tex_coords.push_back(static_cast<float>(0.5 + t * std::cos(phi)));
        d->tex_coords.push_back(static_cast<float>(0.5 + t * std::sin(phi)));
    }
}

// Expects stacks + 1 rings of vertices, rim first, followed by the single top vertex at index s *
// (k + 1). The modulo joins the last slice to the first. With 24 slices and 12 stacks this gives
// 576 triangles in the bands and 24 at the cap.
void dome_faces(dome *d)
{
    const int s = d->slices, k = d->stacks;
    for (int b = 0; b < k; ++b)
        for (int j = 0; j < s; ++j) {
            const int v = b * s + j, w = b * s + (j + 1) % s;
            d->faces.insert(d->faces.end(), {v, v + s, w, w, v + s, w + s});
        }
    const int top = s * (k + 1);
    for (int j = 0; j < s; ++j)
        d->faces.insert(d->faces.end(), {k * s + j, top, k * s + (j + 1) % s});
}

void build_stars()
{
    // The fixed seed gives the same stars each time the lists are built.
    qd_srand(0);
    sky.sky_lists = glGenLists(star_lists);
    for (int list = 0; list < star_lists; ++list) {
        glNewList(sky.sky_lists + list, GL_COMPILE);
        glBegin(GL_POINTS);
        for (int i = 0; i < star_count / star_lists; ++i) {
            float x, y, z;
            do {
                x = static_cast<float>(qd_rand()) / 32767.0f - 0.5f;
                y = static_cast<float>(qd_rand()) / 32767.0f - 0.5f;
                z = static_cast<float>(qd_rand()) / 32767.0f - 0.5f;
            } while (x * x + y * y + z * z > 0.25f);
            const float length = std::sqrt(x * x + y * y + z * z);
            // A point exactly at the centre has no direction, so it stays there and the division
            // by zero is avoided.
            const float scale = length > 0.0f ? 500.0f / length : 0.0f;
            glVertex3f(x * scale, y * scale, z * scale);
        }
        glEnd();
        glEndList();
    }
}

// Colours are four floats per vertex in the dome's vertex order. A null tex_coords draws without
// texture coordinates, for the plain sky dome.
void draw_dome(const dome &d, const float *colors, const float *tex_coords)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, d.vertices.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colors);
    if (tex_coords != nullptr) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, tex_coords);
    }
    glDrawElements(GL_TRIANGLES, d.faces_count * 3, GL_UNSIGNED_INT, d.faces.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Only the height is scaled. Since the rim lies at z = 0 it stays in place, and a flattened layer
// sits just inside the dome.
void draw_scaled_dome(const dome &d, const std::vector<float> &colors, const float *tex_coords, float z_scale)
{
    glPushMatrix();
    glScalef(1.0f, 1.0f, z_scale);
    draw_dome(d, colors.data(), tex_coords);
    glPopMatrix();
}

void draw_moon_mesh()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, moon_mesh.vertices.data());
    // The mesh is a unit sphere around the origin, so each position is also its own normal.
    glNormalPointer(GL_FLOAT, 0, moon_mesh.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, moon_mesh.tex_coords.data());
    glDrawElements(GL_TRIANGLES, moon_mesh.faces_count * 3, GL_UNSIGNED_INT, moon_mesh.faces.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Each u of a texture set grows by step; a set whose vertex 0 had passed 1 is pulled back by 1.
void scroll(std::vector<float> &tex_coords, float step)
{
    // Every u moves by the same amount, so taking off one whole repeat does not shift a repeating
    // texture. With vertex 0 at 1.01 and a step of 0.002 it becomes 0.012, and a vertex at 1.5
    // becomes 0.502.
    const float back = !tex_coords.empty() && tex_coords[0] > 1.0f ? 1.0f : 0.0f;
    for (size_t i = 0; i < tex_coords.size(); i += 2)
        tex_coords[i] += step - back;
}

void local_lights(bool on)
{
    // The test includes show_lights itself, so a value of 0 or less still switches light 0; 3
    // switches lights 0 to 3, within the cap.
    for (int i = 0; i <= std::max(show_lights, 0) && i < MAX_ENABLED_LOCAL_LIGHTS; ++i)
        on ? glEnable(GL_LIGHT0 + i) : glDisable(GL_LIGHT0 + i);
}

// A strip under the rim: from 0.9 of the rim at -0.1 h up to the rim itself.
void rim_strip(const float inner[4], const float outer[4], bool per_vertex)
{
    const dome &d = dome_sky;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= d.slices; ++i) {
        // The first ring of a dome is its rim, so the first slices vertices are the ones wanted.
        // The loop runs one step further and wraps to vertex 0 to close the strip.
        const float *v = &d.vertices[(i % d.slices) * 3];
        const float *c = &d.colors[(i % d.slices) * 4];
        // With per_vertex set both edges take the dome's own rim colour and the two arrays are not
        // read, so the caller may pass null.
        per_vertex ? glColor3f(c[0], c[1], c[2]) : glColor4fv(inner);
        glVertex3f(0.9f * v[0], 0.9f * v[1], -0.1f * d.height);
        if (!per_vertex)
            glColor4fv(outer);
        glVertex3fv(v);
    }
    glEnd();
}

// Where each moon stands in the sky, from the sky's own matrix: the first at the game minute, the second
// tilted and spinning ten times as fast.
void place_moon(int which, float spin)
{
    // OpenGL applies the last call to the mesh first: it is scaled to radius 20, spun about its
    // own axis, laid over, moved out 450 and then swung round the sky. Both moons lie nearer than
    // the stars at 500, so their depth can hide the stars.
    if (which == 0) {
        glRotatef(spin, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, 450.0f);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(spin, 0.0f, 0.0f, 1.0f);
        glScalef(20.0f, 20.0f, 20.0f);
        return;
    }
    glRotatef(20.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(10.0f * spin, 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, 480.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(10.0f * spin, 0.0f, 0.0f, 1.0f);
    glScalef(12.0f, 12.0f, 12.0f);
}

// The sky turns one degree per game minute: minute 90 and second 30 give 90.5 degrees. Moons and
// stars share this rotation and so move together.
void moon_sky_rotation()
{
    glRotatef(static_cast<float>(game_minute) + static_cast<float>(game_second) / 60.0f, 0.0f, -1.0f, 0.0f);
}

void draw_moons()
{
    const float moon_diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float black[4] = {};
    glLightfv(GL_LIGHT7, GL_DIFFUSE, moon_diffuse);
    glPushMatrix();
    moon_sky_rotation();
    glEnable(GL_LIGHTING);
    // Colour tracking is off so that the materials set here hold. Black ambient leaves the unlit
    // side black, which adds nothing under the blending that cloudy_sky sets.
    glDisable(GL_COLOR_MATERIAL);
    bind_texture(sky.moon_tex);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    const float spin = static_cast<float>(moon_spin);
    const float c1[4] = {moon1_color[0], moon1_color[1], moon1_color[2], 1.0f};
    const float c2[4] = {moon2_color[0], moon2_color[1], moon2_color[2], 1.0f};
    const float *colours[2] = {c1, c2};
    for (int which = 0; which < 2; ++which) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours[which]);
        glPushMatrix();
        place_moon(which, spin);
        draw_moon_mesh();
        glPopMatrix();
    }
    glPopMatrix();
    // Light 7 was borrowed for the moons' grey light and gets the scene's diffuse colour back.
    glLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse_light);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
}

// The moons' depth serves only the stars behind them. Drawing their shapes again at the far plane puts
// back the depth the frame's clear left, so the scene after the sky needs no depth clear of its own (a
// fill of the whole window on a software renderer). Needs the depth test on and depth writes allowed.
void put_back_depth_under_moons()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The depth already stored is nearer than the far plane, so the normal test would reject these
    // pixels. The range of 1 to 1 gives every pixel the farthest depth. The placing must match
    // draw_moons exactly, or some of the moons' depth would be left behind.
    glDepthFunc(GL_ALWAYS);
    glDepthRange(1.0, 1.0);
    glPushMatrix();
    moon_sky_rotation();
    const float spin = static_cast<float>(moon_spin);
    for (int which = 0; which < 2; ++which) {
        glPushMatrix();
        place_moon(which, spin);
        draw_moon_mesh();
        glPopMatrix();
    }
    glPopMatrix();
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void draw_stars()
{
    glPushMatrix();
    glPointSize(1.0f);
    moon_sky_rotation();
    // Each list holds a third of the stars, which gives three brightnesses: at day_alpha 0.8 they
    // are 0.8, 0.4 and 0.2.
    const float alphas[star_lists] = {day_alpha, day_alpha * 0.5f, day_alpha * 0.25f};
    for (int i = 0; i < star_lists; ++i) {
        glColor4f(1.0f, 1.0f, 1.0f, alphas[i]);
        glCallList(sky.sky_lists + i);
    }
    glPopMatrix();
}

void draw_sun()
{
    const float *p = skybox_sun_position;
    // The vectors a and b are at right angles to the sun's direction and to each other, so the
    // quad faces the centre of the sky. For a direction of length 1 they are equally long and the
    // sun is square. With p = (0.6, 0, 0.8), a is (-0.8, 0, 0.6) and b is (0, -1, 0); the first
    // corner is p + 0.08 * (b - a) = (0.664, -0.08, 0.752).
    const float a[3] = {-p[2], 0.0f, p[0]};
    const float b[3] = {p[0] * p[1], -(p[0] * p[0] + p[2] * p[2]), p[1] * p[2]};
    glColor4fv(sun_color);
    bind_texture(sky.sun_tex);
    glPushMatrix();
    glScalef(480.0f, 480.0f, 480.0f);
    glBegin(GL_QUADS);
    const float signs[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};   // p ± 0.08 (b ∓ a)
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        glTexCoord2fv(tex[c]);
        glVertex3f(p[0] + signs[c][0] * 0.08f * (b[0] + signs[c][1] * a[0]),
                   p[1] + signs[c][0] * 0.08f * (b[1] + signs[c][1] * a[1]),
                   p[2] + signs[c][0] * 0.08f * (b[2] + signs[c][1] * a[2]));
    }
    glEnd();
    glPopMatrix();
}

bool clouds_shown()
{
    return skybox_show_clouds && !skybox_no_clouds;
}

// Covers what lies below the horizon: a strip that fades out towards the rim and a cone from the
// strip's inner edge down to a point. Both use the same inner ring, so no gap opens between them.
void draw_fog_floor()
{
    const dome &d = dome_sky;
    const float inner[4] = {skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 1.0f};
    const float outer[4] = {skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f};
    rim_strip(inner, outer, false);
    // The strip ended on the transparent outer colour, so the opaque one has to be set again for
    // the cone.
    glColor4fv(inner);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, -d.height);
    for (int i = 0; i <= d.slices; ++i) {
        const float *v = &d.vertices[(i % d.slices) * 3];
        glVertex3f(0.9f * v[0], 0.9f * v[1], -0.1f * d.height);
    }
    glEnd();
}

void cloudy_sky()
{
    // Switched off before the attributes are saved, so the pop at the end leaves these lights off;
    // at night they are switched on again after it.
    local_lights(false);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    // The strip below the rim and the dome are drawn first with blending off, so they replace what
    // is in the window and the rest is laid over them.
    rim_strip(nullptr, nullptr, true);
    draw_dome(dome_sky, dome_sky.colors.data(), nullptr);
    glEnable(GL_BLEND);
    // The sky is the frame's first 3D drawing and the dome wrote no depth (its test was off), so the
    // moons meet the depth the frame's clear left: a clear of their own would fill the window again.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    // The source colour is multiplied by itself and added, so black adds nothing and 0.5 adds
    // 0.25. The moons' dark sides thus show the sky behind them.
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    const bool moons = skybox_show_moons && !skybox_no_moons;
    if (moons)
        draw_moons();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Stars are tested against the moons' depth but write none of their own, so only the moons'
    // shapes need putting back afterwards. That step needs depth writes on again.
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    if (skybox_show_stars && !skybox_no_stars && day_alpha > 0.0f)
        draw_stars();
    glDepthMask(GL_TRUE);
    if (moons)
        put_back_depth_under_moons();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    if (clouds_shown()) {
        // The first cloud layer moves one whole texture in 500000 units of cur_time and the second
        // goes twice as fast, so the two slide over each other.
        const float dt = static_cast<float>(cur_time - sky.last_cloudy_time) * 0.000002f;
        scroll(dome_clouds.tex_coords, dt);
        scroll(dome_clouds_tex_coords_bis, 2.0f * dt);
        bind_texture(skybox_clouds_tex);
        draw_dome(dome_clouds, dome_clouds.colors.data(), dome_clouds.tex_coords.data());
        bind_texture(sky.thick_clouds_tex);
        draw_scaled_dome(dome_clouds, dome_clouds_colors_bis, dome_clouds_tex_coords_bis.data(), 0.95f);
    }
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    const float *p = skybox_sun_position;
    // A position of all zeros stands for no sun.
    if (skybox_show_sun && !skybox_no_sun && (p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f))
        draw_sun();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The detail layers come after the sun and so cover it. They reuse the coordinates of the
    // cloud layers, already scrolled this frame, and move in step with them.
    if (clouds_shown()) {
        bind_texture(skybox_clouds_detail_tex);
        draw_scaled_dome(dome_clouds, dome_clouds_detail_colors, dome_clouds.tex_coords.data(), 0.98f);
        bind_texture(sky.thick_clouds_detail_tex);
        draw_scaled_dome(dome_clouds, dome_clouds_detail_colors_bis, dome_clouds_tex_coords_bis.data(), 0.93f);
    }
    glDisable(GL_TEXTURE_2D);
    draw_fog_floor();
    glPopAttrib();
    reset_material();
    // The pop brought back an older texture binding, so the remembered one no longer holds.
    last_texture = -1;
    if (!is_day)
        local_lights(true);
    // Set even when the clouds are hidden, so they do not jump when they are shown again.
    sky.last_cloudy_time = cur_time;
}

void underworld_sky()
{
    // Needs no push of its own, because skybox_display restores the matrix after the call.
    glTranslatef(0.0f, 0.0f, -40.0f);
    // Drawn without a depth test, so it neither needs nor leaves depth: the scene's clear comes after it.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    if (skybox_show_clouds) {
        const float dt = static_cast<float>(cur_time - sky.last_underworld_time) * 0.00001f;
        scroll(dome_clouds.tex_coords, 2.0f * dt);
        scroll(dome_clouds_tex_coords_bis, dt);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        bind_texture(sky.thick_clouds_detail_tex);
        // Both cloud layers replace the dome's stored colours with one even, opaque colour: (0.8,
        // 0, 0) for the first and (0.8, 0.2, 0) for the second. The first is turned 90 degrees so
        // that the layers drift in different directions.
        std::vector<float> red(dome_clouds.colors.size());
        for (size_t i = 0; i + 3 < red.size(); i += 4)
            red[i] = 0.8f, red[i + 3] = 1.0f;
        glPushMatrix();
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
        draw_dome(dome_clouds, red.data(), dome_clouds_tex_coords_bis.data());
        glPopMatrix();
        for (size_t i = 0; i + 3 < red.size(); i += 4)
            red[i + 1] = 0.2f;
        draw_dome(dome_clouds, red.data(), dome_clouds.tex_coords.data());
        glDisable(GL_TEXTURE_2D);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The dome goes over the clouds here, blended by its own alpha, so the clouds show where that
    // alpha is low.
    draw_dome(dome_sky, dome_sky.colors.data(), nullptr);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= dome_sky.slices; ++i) {
        const float *v = &dome_sky.vertices[(i % dome_sky.slices) * 3];
        const float *c = &dome_sky.colors[(i % dome_sky.slices) * 4];
        glColor3f(c[0], c[1], c[2]);
        // With w = 500 the coordinates are divided by 500, so a rim point 500 from the centre
        // lands 1 from it. The strip thus forms a nearly closed floor level with the rim.
        glVertex4f(v[0], v[1], v[2], 500.0f);
        glVertex3fv(v);
    }
    glEnd();
    glPopAttrib();
    reset_material();
    last_texture = -1;
    sky.last_underworld_time = cur_time;
}

} // namespace

// Builds a cap of a sphere whose rim has the given radius; the angles are in degrees, and the
// opening angle must have a sine above zero. For radius 500 and 80 degrees the sphere's radius is
// 500 / 0.985 = 507.7 and the height is 507.7 * (1 - 0.174) = 419.5. Whatever the dome held before
// is discarded.
void create_dome(dome *d, int slices, int stacks, float radius, float opening_angle, float normal_angle,
                 float first_ring_angle, float texture_size)
{
    destroy_dome(d);
    const double theta = opening_angle * degrees, psi = normal_angle * degrees, e = first_ring_angle * degrees;
    d->slices = slices;
    d->stacks = stacks;
    d->vertices_count = slices * (stacks + 1) + 1;
    d->faces_count = slices * (2 * stacks + 1);
    d->radius = radius;
    d->opening_angle = opening_angle;
    d->sphere_radius = static_cast<float>(radius / std::sin(theta));
    d->height = static_cast<float>(d->sphere_radius * (1.0 - std::cos(theta)));
    d->texture_size = texture_size;
    d->tex_scale = radius / texture_size;
    d->plane_distance = static_cast<float>(radius * std::cos(theta));
    // Both branches make stacks + 1 rings, as dome_faces expects. A first ring angle puts a narrow
    // band at the rim: 80 degrees, 12 stacks and 3.5 give rings at 80, 76.5, 70.125 and on down to
    // 6.375. Without it the rings are evenly spaced.
    if (e > 0.0) {
        dome_ring(d, theta, theta, psi);
        const double step = (theta - e) / stacks;
        for (int k = 0; k < stacks; ++k)
            dome_ring(d, (theta - e) - k * step, theta, psi);
    } else {
        const double step = theta / (stacks + 1);
        for (int k = 0; k <= stacks; ++k)
            dome_ring(d, theta - k * step, theta, psi);
    }
    // The top vertex must come after all the rings, because dome_faces refers to it by the last
    // index.
    d->vertices.insert(d->vertices.end(), {0.0f, 0.0f, d->height});
    d->normals.insert(d->normals.end(), {0.0f, 0.0f, 1.0f});
    d->tex_coords.insert(d->tex_coords.end(), {0.5f, 0.5f});
    dome_faces(d);
    // Zero is transparent black, which stands until the colours are filled in.
    d->colors.assign(static_cast<size_t>(d->vertices_count) * 4, 0.0f);
}

void destroy_dome(dome *d)
{
    *d = dome{};
}

void create_sphere(sphere *s, int slices, int stacks)
{
    destroy_sphere(s);
    // Each row has one vertex more than it has slices: the seam is stored twice, with u = 0 and u
    // = 1, so the texture does not run backwards across the last slice. With 24 slices and 12
    // stacks that is 13 * 25 = 325 vertices.
    s->vertices_count = (stacks + 1) * (slices + 1);
    s->faces_count = 2 * stacks * slices;
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const double polar = i * pi / stacks, azimuth = j * 2.0 * pi / slices;
            s->vertices.push_back(static_cast<float>(std::sin(polar) * std::cos(azimuth)));
            s->vertices.push_back(static_cast<float>(std::sin(polar) * std::sin(azimuth)));
            s->vertices.push_back(static_cast<float>(std::cos(polar)));
            s->tex_coords.push_back(static_cast<float>(j) / static_cast<float>(slices));
            s->tex_coords.push_back(static_cast<float>(i) / static_cast<float>(stacks));
        }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const int v = i * (slices + 1) + j;
            s->faces.insert(s->faces.end(), {v, v + slices + 1, v + 1, v + 1, v + slices + 1, v + slices + 2});
        }
}

void destroy_sphere(sphere *s)
{
    *s = sphere{};
}

void skybox_init_gl()
{
    sky.thick_clouds_tex = load_texture_cached("textures/thick_clouds", TEXTURE_KIND_WORLD);
    sky.thick_clouds_detail_tex = load_texture_cached("textures/thick_clouds_detail", TEXTURE_KIND_WORLD);
    sky.moon_tex = load_texture_cached("textures/moonmap", TEXTURE_KIND_WORLD);
    sky.sun_tex = load_texture_cached("textures/BrightSun", TEXTURE_KIND_WORLD);
    // The star lists are built only once, whereas the geometry below is made anew on each call.
    if (sky.sky_lists == 0)
        build_stars();
    skybox_build_geometry();
}

void skybox_build_geometry()
{
    free_skybox();
    create_dome(&dome_sky, 24, 12, 500.0f, 80.0f, 90.0f, 3.5f, 1.0f);
    create_dome(&dome_clouds, 24, 12, 500.0f, 80.0f, 90.0f, 2.0f, 1.0f);
    create_sphere(&moon_mesh, 24, 12);
    const size_t colours = static_cast<size_t>(dome_clouds.vertices_count) * 4;
    dome_clouds_colors_bis.assign(colours, 0.0f);
    dome_clouds_detail_colors.assign(colours, 0.0f);
    dome_clouds_detail_colors_bis.assign(colours, 0.0f);
    // The second cloud layer starts as a copy of the first, moved half a texture in v so that the
    // two patterns do not coincide. It has to follow create_dome, which fills the coordinates.
    dome_clouds_tex_coords_bis = dome_clouds.tex_coords;
    for (size_t i = 1; i < dome_clouds_tex_coords_bis.size(); i += 2)
        dome_clouds_tex_coords_bis[i] += 0.5f;
}

void free_skybox()
{
    destroy_dome(&dome_sky);
    destroy_dome(&dome_clouds);
    destroy_sphere(&moon_mesh);
    // Swapping with an empty vector also gives the memory back, which clearing alone would not do.
    std::vector<float>().swap(dome_clouds_colors_bis);
    std::vector<float>().swap(dome_clouds_detail_colors);
    std::vector<float>().swap(dome_clouds_detail_colors_bis);
    std::vector<float>().swap(dome_clouds_tex_coords_bis);
}

void skybox_set_type(int kind)
{
    sky.current_sky = kind;
}

int skybox_get_type()
{
    return sky.current_sky;
}

void skybox_compute_z_position()
{
    // The domes have a radius of 500, so a far plane at least that distant needs no shift.
    if (far_plane >= 500.0f) {
        sky.skybox_z = 0.0f;
        return;
    }
    const double z = first_person ? 0.0 : zoom_level;
    const double s = std::sin(-rx * degrees), c = std::cos(-rx * degrees);
    const double D = camera_distance, Zc = camera_z, F = far_plane;
    const double d = c * z * D;
    const double A = (F * c + Zc - d) * c / s + F * s;
    sky.skybox_z = static_cast<float>((s * z * D - 500.0 + A) * (d - Zc) / A);
}

float skybox_get_z_position()
{
    return sky.skybox_z;
}

void skybox_display()
{
    // Nothing is drawn before the geometry exists.
    if (dome_sky.vertices_count == 0)
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // The sky's own view is loaded as the projection matrix for this drawing only. Both stacks are
    // popped at the end and the mode is left at GL_MODELVIEW.
    glLoadMatrixd(skybox_view);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(-camera_x, -camera_y, 0.0f);
    if (sky.current_sky == SKY_CLOUDY)
        cloudy_sky();
    else if (sky.current_sky == SKY_UNDERWORLD)
        underworld_sky();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void skybox_coords_from_ground_coords(float out[3], float x, float y)
{
    const double L = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    const double top = dome_sky.height - dome_sky.sphere_radius;
    // Straight above the centre the line meets the sphere at the dome's top.
    if (L <= 0.0 || dome_clouds.plane_distance <= 0.0f) {
        out[0] = out[1] = 0.0f;
        out[2] = static_cast<float>(top + dome_clouds.sphere_radius);
        return;
    }
    const double t = L / dome_clouds.plane_distance;
    const double k = dome_clouds.sphere_radius * t / std::sqrt(t * t + 1.0);
    out[0] = static_cast<float>(x * k / L);
    out[1] = static_cast<float>(y * k / L);
    out[2] = static_cast<float>(top + k / t);
}

// Where reflections go through the frame buffer the sky's colours are the reflection's background, so the
// water mirrors the sky; otherwise the quad fills the window behind the scene.
void draw_sky_background()
{
    // Denser weather darkens the background: a density of 0.25 leaves 0.75 of each colour.
    const float k = 1.0f - weather_get_density();
    const int level = std::min<int>(light_level, LIGHT_LEVELS - 1);
    const float *corners[4] = {sky_lights_c1[level], sky_lights_c2[level], sky_lights_c3[level], sky_lights_c4[level]};
    int viewport[4] = {};
    int width = window_width, height = window_height;
    const bool framebuffer = begin_reflection_background(viewport, width, height);
    // This return is only for the case without a frame buffer. With one, the function must run on
    // so that end_reflection_background matches the begin call.
    if (!framebuffer && skybox_show_sky)
        return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float points[4][2] = {{0.0f, 0.0f}, {0.0f, h}, {w, h}, {w, 0.0f}};
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The y axis runs downwards here, so the points start at the top left and go on to the bottom
    // left, bottom right and top right.
    glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (!skybox_show_sky) {
        glBegin(GL_QUADS);
        for (int c = 0; c < 4; ++c) {
            glColor3f(corners[c][0] * k, corners[c][1] * k, corners[c][2] * k);
            glVertex2fv(points[c]);
        }
        glEnd();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    if (framebuffer)
        end_reflection_background(viewport);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// A map file read gives the sky its kind: the underworld's, none under ground, else clouds with the
// map's own colours.
void init_map_sky()
{
    map_file_read.subscribe([](void *, const char *file_name) {
        // Tested before the dungeon flag, so an underworld map keeps its sky even when that flag
        // is set.
        if (std::strstr(file_name, "underworld") != nullptr) {
            skybox_set_type(SKY_UNDERWORLD);
            skybox_update_colors();
        } else if (dungeon) {
            skybox_set_type(SKY_NONE);
            skybox_update_colors();
        } else {
            skybox_set_type(SKY_CLOUDY);
            skybox_init_defs(file_name);
        }
    });
}

// At each of the sun's steps the sky takes its positions, and its colours too unless they are updated
// every frame; on a second between two steps only the weather may change the colours.
void init_skybox_timing()
{
    sun_moved.subscribe([](void *) {
        skybox_update_positions();
        if (skybox_update_delay > 0)
            skybox_update_colors();
    });
    second_between_sky_steps.subscribe([](void *) {
        if (weather_get_intensity() > 0.0f)
            skybox_update_colors();
    });
    game_date_told.subscribe([](void *, double game_hours) {
        // The hour is stored first, so that it is already the new one when the positions are
        // updated.
        skybox_time_d = game_hours;
        skybox_update_positions();
    });
}
