/*
 * Draws the name, health, mana and food rows, damage number and speech bubble above an actor.
 * draw_actor_banner projects an anchor above the actor, switches to window coordinates, lays out
 * the rows and draws them. start_banner_frame sets the time by which bubbles age. Bars can instead
 * be gathered for one draw: banner_reach measures each banner, banners_apart tells whether
 * gathering keeps the picture, and begin_banner_bars and end_banner_bars enclose the drawing.
 * banner_reach repeats the sums of the drawing functions, so a change of layout belongs in both.
 */
#include "actors/actor_banner.h"

#include "actors/actor_hooks.h"
#include "actors/actors.h"
#include "actors/cal.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "options/keys.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/frame_view.h"
#include "render/gl_init.h"
#include "render/shape_batch.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/screen_layout.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

int view_names = 0, view_hp = 0, view_health_bar = 0, view_ether = 0, view_ether_bar = 0, view_food = 0,
    view_food_bar = 0;
int view_buffs = 0;
// Written only when the player's own banner has been drawn, by note_mouse_over.
int cm_mouse_over_banner = 0;

namespace {

// The flash on the health bar takes the first second after a change, half the time for which the
// change is remembered.
constexpr uint32_t health_flash_ms = 1000;
// The longest any part of the banner reads the time of the last health change: the bounce of its number.
constexpr uint32_t health_change_shown_ms = 2000;
constexpr float bubble_zoom = 1.4f;
constexpr int bubble_max_lines = 3;
// With both ends included, a quarter circle gets ten points.
constexpr int bubble_corner_step_degrees = 10;

// -1 until a banner part has been seen switched on, 1 while one is on, 0 once the help line about
// switching off has been printed.
int banner_was_on = -1;
uint32_t last_banner_frame = 0;
uint32_t banner_frame_ms = 0;

struct banner_colours {
    bool read = false;
    float food_full[3], food_zero[3], mana_full[3], mana_zero[3];
};
// Looks the named colours up at first use and keeps them; a colour changed later is not picked up.
banner_colours &colours()
{
    static banner_colours c;
    if (!c.read) {
        qdglGetColour3v("banner.food.full", c.food_full);
        qdglGetColour3v("banner.food.zero", c.food_zero);
        qdglGetColour3v("banner.mana.full", c.mana_full);
        qdglGetColour3v("banner.mana.zero", c.mana_zero);
        c.read = true;
    }
    return c;
}

// The result points into the string, so it is valid only while that string lives unchanged.
const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }

int text_width(const std::string &text, font_cat cat, float zoom)
{
    return get_buf_width_zoom(bytes(text), text.size(), cat, zoom);
}

void draw_text_at(float x, float y, float z, const std::string &text, font_cat cat, float zoom, int max_lines = 1)
{
    // The bars and the bubble switch texturing off, so each text switches it on again.
    glEnable(GL_TEXTURE_2D);
    draw_ortho_ingame_string(x, y, z, bytes(text), max_lines, cat, zoom, zoom);
}

// Which parts of the banner this actor shows.
struct banner_switches {
    bool names = false, health_numbers = false, health_bar = false, background = false;
    bool mana_numbers = false, mana_bar = false, food_numbers = false, food_bar = false;
};

// Mana and food can be switched on only for the player's own banner; for other actors those four
// stay false.
banner_switches choose_switches(const actor *a, bool own)
{
    banner_switches s;
    if (own) {
        // The values follow the order in which banner_switches declares its members, so the two
        // must change together.
        s = {view_names != 0,  view_hp != 0,       view_health_bar != 0, use_alpha_banner != 0,
             view_ether != 0,  view_ether_bar != 0, view_food != 0,      view_food_bar != 0};
        // In instance mode an own actor without an enhanced model takes the creature switches for
        // these four; its mana and food switches stay as set above.
        if (view_mode_instance && !a->is_enhanced_model) {
            s.names = im_creature_view_names;
            s.health_numbers = im_creature_view_hp;
            s.health_bar = im_creature_view_hp_bar;
            s.background = im_creature_banner_bg;
        }
    } else if (!view_mode_instance) {
        s.names = view_names;
        s.health_numbers = view_hp;
        s.health_bar = view_health_bar;
        s.background = use_alpha_banner;
    } else if (a->is_enhanced_model) {
        s.names = im_other_player_view_names;
        s.health_numbers = im_other_player_view_hp;
        s.health_bar = im_other_player_view_hp_bar;
        s.background = im_other_player_banner_bg;
    } else {
        s.names = im_creature_view_names;
        s.health_numbers = im_creature_view_hp;
        s.health_bar = im_creature_view_hp_bar;
        s.background = im_creature_banner_bg;
    }
    return s;
}

// One row of numbers and/or a bar.
struct value_row {
    bool shown = false, numbers = false, bar = false;
    std::string text;
    float fraction = 0.0f;
};

// The state of one banner while it is laid out and drawn. prepare_rows fills the rows and the
// geometry; half_width and drawn grow as rows are drawn, so the background and the mouse test must
// come after draw_rows.
struct banner_layout {
    float x = 0, y = 0, z = 0;   // the anchor in window coordinates and depth
    float line = 0;              // a name-font line
    bool own = false;
    banner_switches sw;
    bool show_name = false;
    value_row health, mana, food;
    int rows = 0;
    float top_base = 0;          // the base of the top row
    float bar_width = 0;         // W
    float half_width = 0;        // of everything drawn
    bool drawn = false;
};

// Row 0 is the top one. Window y grows upwards, so each further row lies one line lower.
float row_base(const banner_layout &b, int row) { return b.top_base - float(row) * b.line; }

// Needs own, sw, x, y and line to be set. It copies the switches into the rows, so later changes
// to sw no longer affect which rows appear.
void prepare_rows(banner_layout &b, const actor *a)
{
    b.show_name = b.sw.names && a->actor_name[0] != '\0';
    b.health.numbers = b.sw.health_numbers;
    b.health.bar = b.sw.health_bar;
    // No health row for an NPC, a dead actor, or one whose current or maximum health is zero.
    b.health.shown = a->kind != NPC && (b.health.numbers || b.health.bar) && a->cur_health != 0 &&
                     a->max_health != 0 && !a->dead;
    b.health.text = std::to_string(a->cur_health) + "/" + std::to_string(a->max_health);
    b.health.fraction = a->max_health != 0 ? float(a->cur_health) / float(a->max_health) : 0.0f;
    // For other actors the mana and food rows keep their defaults and are not shown.
    if (b.own) {
        const frame_view &view = current_frame_view();
        const int current = view.own_mana, maximum = view.own_max_mana;
        const bool known = view.own_mana_known;
        b.mana.numbers = b.sw.mana_numbers;
        b.mana.bar = b.sw.mana_bar;
        b.mana.shown = (b.mana.numbers || b.mana.bar) && known && maximum >= 1;
        b.mana.text = std::to_string(current) + "/" + std::to_string(maximum);
        b.mana.fraction = maximum > 0 ? float(current) / float(maximum) : 0.0f;
        const int level = view.own_food, most = view.own_max_food;
        // The food row is left out while newchar_root_win holds a window number.
        const bool creating = layout.newchar_root_win >= 0;
        b.food.numbers = b.sw.food_numbers;
        b.food.bar = b.sw.food_bar;
        b.food.shown = (b.food.numbers || b.food.bar) && !creating;
        b.food.text = std::to_string(level) + "/" + std::to_string(most);
        b.food.fraction = most != 0 ? float(level) / float(most) : 0.0f;
    }
    b.rows = int(b.show_name) + int(b.health.shown) + int(b.mana.shown) + int(b.food.shown);
    float centre = b.y + b.line;
    if (b.own && view_mode_instance)
        centre += view_mode_instance_banner_height * b.line;
    // Centres the block of rows on `centre`. With y 100, a line of 20 and three rows, centre is
    // 120 and top_base 130; the rows stand at 130, 110 and 90 and fill 90 to 150.
    b.top_base = centre + float(b.rows) * b.line / 2.0f - b.line;
    // All bars share the width of the widest shown value text, even where the numbers themselves
    // are switched off.
    int widest = 0;
    for (const value_row *row : {&b.health, &b.mana, &b.food})
        if (row->shown)
            widest = std::max(widest, text_width(row->text, NAME_FONT, 1.0f));
    b.bar_width = float(widest);
}

// ---- damage and heal numbers ----

void draw_damage(banner_layout &b, actor *a, const float fixed_point[2])
{
    // Without floating messages the number stands still at the separately projected point and does
    // not fade.
    if (!floatingmessages_enabled) {
        glColor3f(1.0f, 0.3f, 0.3f);
        draw_text_at(fixed_point[0], fixed_point[1], b.z, std::to_string(a->damage), NAME_FONT, 1.7f);
        return;
    }
    const uint32_t t = cur_time - a->last_health_loss;
    // Opacity falls with the square of the time: 1 at the start, 0.75 after one second, 0 after
    // two.
    const float fade = float(t) / 2000.0f;
    // Zero counts as a heal, here and in the health bar.
    const bool heal = a->damage < 1;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (heal)
        glColor4f(0.3f, 1.0f, 0.3f, 1.0f - fade * fade);
    else
        glColor4f(1.0f, 0.1f, 0.2f, 1.0f - fade * fade);
    const std::string text = std::to_string(heal ? -a->damage : a->damage);
    // Larger changes get larger digits: 0 gives 10, and 200 gives 10 times 1.1 to the fourth
    // power, about 14.6.
    const float s = 10.0f * std::pow(1.0f + float(std::abs(a->damage)) * 0.0005f, 4.0f);
    // Starts one line higher when all three value rows are shown, since the block is then taller.
    const int lines = b.own && b.health.shown && b.mana.shown && b.food.shown ? 3 : 2;
    float y = b.y + damage_bounce_offset(t) + float(lines) * b.line;
    if (b.own && view_mode_instance)
        y += std::floor(view_mode_instance_damage_height * b.line);
    const float width = float(text_width(text, NAME_FONT, 0.17f * s));
    draw_text_at(b.x - width / 2.0f, y, b.z, text, NAME_FONT, 0.14f * s);
    glDisable(GL_BLEND);
}

// In instance mode another player's name and health numbers show while he takes a damage.
void show_banner_on_damage(banner_layout &b, const actor *a)
{
    // Applies only where both the health number and the health bar of other players are off, and
    // only to a real loss; a heal or zero leaves the banner as it was.
    if (!view_mode_instance || !im_other_player_show_banner_on_damage || im_other_player_view_hp ||
        im_other_player_view_hp_bar || b.own || !a->is_enhanced_model || a->kind == NPC || a->damage < 1)
        return;
    b.sw.names = true;
    b.sw.health_numbers = true;
}

// ---- rows ----

struct rgba {
    float r, g, b, a;
};
rgba health_colour(const actor *a, float fraction, float multiplier, float alpha);
rgba scaled_colour(const float full[3], const float zero[3], float fraction, float multiplier);

// Kind 0 is health, 1 mana and anything else food. The numbers match the order of the rows arrays
// in draw_rows and banner_reach.
rgba row_colour(const value_row &row, const actor *a, float multiplier, int kind)
{
    if (kind == 0)
        return health_colour(a, row.fraction, multiplier, 1.0f);
    if (kind == 1)
        return scaled_colour(colours().mana_full, colours().mana_zero, row.fraction, multiplier);
    return scaled_colour(colours().food_full, colours().food_zero, row.fraction, multiplier);
}

void set_row_colour(const value_row &row, const actor *a, float multiplier, int kind)
{
    const rgba c = row_colour(row, a, multiplier, kind);
    glColor4f(c.r, c.g, c.b, c.a);
}

// The bars of a frame's banners, gathered while no banner can meet another (see begin_banner_bars): the
// fills, the flashes over them and the frames, each kind in one draw after the banners.
struct gathered_bars {
    // While this is set, the bar functions add their shapes to the batches and return without
    // drawing them.
    bool on = false;
    quenvar_dovri::ShapeBatch fills, flashes, frames;
};
gathered_bars &bars()
{
    static gathered_bars g;
    return g;
}

// Emits only the four corners; the caller opens and closes the primitive. Going round the
// rectangle in order lets it serve both GL_QUADS and GL_LINE_LOOP.
void draw_quad(float x1, float y1, float x2, float y2, float z)
{
    glVertex3f(x1, y1, z);
    glVertex3f(x2, y1, z);
    glVertex3f(x2, y2, z);
    glVertex3f(x1, y2, z);
}

// The gradient fill of a bar from x1 over `width`: darker at the bottom.
void draw_fill(float x1, float width, float bottom, float top, float z, const value_row &row, const actor *a,
               int kind)
{
    // Half brightness along the bottom edge and full along the top; GL blends between them.
    const rgba dark = row_colour(row, a, 0.5f, kind), light = row_colour(row, a, 1.0f, kind);
    if (bars().on) {
        quenvar_dovri::ShapeBatch &fills = bars().fills;
        fills.colour(dark.r, dark.g, dark.b, dark.a);
        fills.quad_vertex(x1, bottom, z);
        fills.quad_vertex(x1 + width, bottom, z);
        fills.colour(light.r, light.g, light.b, light.a);
        fills.quad_vertex(x1 + width, top, z);
        fills.quad_vertex(x1, top, z);
        return;
    }
    glBegin(GL_QUADS);
    glColor4f(dark.r, dark.g, dark.b, dark.a);
    glVertex3f(x1, bottom, z);
    glVertex3f(x1 + width, bottom, z);
    glColor4f(light.r, light.g, light.b, light.a);
    glVertex3f(x1 + width, top, z);
    glVertex3f(x1, top, z);
    glEnd();
}

// The lost or healed part of the health bar just after a change.
void draw_health_flash(actor *a, float x1, float bottom, float top, float z, float width, float max)
{
    const uint32_t t = cur_time - a->last_health_loss;
    // Zero means that there is no recent change to show.
    if (a->last_health_loss == 0)
        return;
    if (t >= health_change_shown_ms) {
        // Forgets the change only after two seconds, although the flash ends after one, because
        // the bouncing damage number still reads this time.
        a->last_health_loss = 0;
        return;
    }
    if (t >= health_flash_ms || max <= 0.0f)
        return;
    const float fill = width * std::min(float(a->cur_health) / max, 1.1f);
    float from = x1 + fill, part = 0.0f, alpha = 0.0f;
    // A loss is added past the end of the fill and fades out; a heal is the last part of the fill
    // and fades in. With width 100, health 60 of 100 and a change of 20, a loss covers 60 to 80
    // and a heal 40 to 60.
    if (a->damage >= 1) {
        part = width * float(a->damage) / max;
        alpha = 1.0f - float(t) / float(health_flash_ms);
    } else {
        part = width * float(-a->damage) / max;
        from = x1 + fill - part;
        alpha = float(t) / float(health_flash_ms);
    }
    if (bars().on) {
        quenvar_dovri::ShapeBatch &flashes = bars().flashes;
        flashes.colour(1.0f, 1.0f, 1.0f, alpha);
        flashes.quad_vertex(from, bottom, z);
        flashes.quad_vertex(from + part, bottom, z);
        flashes.quad_vertex(from + part, top, z);
        flashes.quad_vertex(from, top, z);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    draw_quad(from, bottom, from + part, top, z);
    glEnd();
    glDisable(GL_BLEND);
}

void draw_bar(banner_layout &b, actor *a, const value_row &row, float x1, float base, int kind)
{
    // The bar takes the middle third of its line.
    const float bottom = base + b.line / 3.0f, top = base + 2.0f * b.line / 3.0f;
    const float w = b.bar_width;
    glDisable(GL_TEXTURE_2D);
    // Health above the maximum may run past the frame, but by no more than a tenth of the width.
    float fill = w * std::min(row.fraction, 1.1f);
    // After a heal the fill shows the health before it; the flash adds the healed part.
    const bool healing = kind == 0 && a->last_health_loss != 0 && a->damage < 1 &&
                         cur_time - a->last_health_loss < health_flash_ms && a->max_health != 0;
    // Uses the same sum as the flash, so the two meet without overlapping: health 60 of 100 after
    // a heal of 20 fills 40, and the flash covers 40 to 60.
    if (healing)
        fill -= w * float(-a->damage) / float(a->max_health);
    // A heal larger than the present health would make the fill negative, hence the floor of zero.
    draw_fill(x1, std::max(fill, 0.0f), bottom, top, b.z, row, a, kind);
    if (kind == 0)
        draw_health_flash(a, x1, bottom, top, b.z, w, float(a->max_health));
    if (bars().on) {
        // The frame runs one pixel outside the bar on each side.
        bars().frames.outline_at_depth({{x1 - 1.0f, bottom - 1.0f}, {x1 + w + 1.0f, bottom - 1.0f},
                                        {x1 + w + 1.0f, top + 1.0f}, {x1 - 1.0f, top + 1.0f}},
                                       b.z);
        return;
    }
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    draw_quad(x1 - 1.0f, bottom - 1.0f, x1 + w + 1.0f, top + 1.0f, b.z);
    glEnd();
}

void draw_value_row(banner_layout &b, actor *a, const value_row &row, int index, int kind)
{
    const float base = row_base(b, index);
    const float w = b.bar_width;
    if (row.bar) {
        // With numbers the bar goes left of the centre with a gap of 5, and the text is centred in
        // an equal width on the right. For b.x 200 and w 60 the bar is 135 to 195 and the text
        // lies within 200 to 260.
        const float x1 = row.numbers ? b.x - w - 5.0f : b.x - w / 2.0f;
        draw_bar(b, a, row, x1, base, kind);
        b.half_width = std::max(b.half_width, row.numbers ? w + 5.0f : w / 2.0f);
    }
    if (row.numbers) {
        const float width = float(text_width(row.text, NAME_FONT, 1.0f));
        const float x = row.bar ? b.x + (w - width) / 2.0f : b.x - width / 2.0f;
        set_row_colour(row, a, 1.0f, kind);
        draw_text_at(x, base, b.z, row.text, NAME_FONT, 1.0f);
        // Measured from the centre to the right end of the text; the left side was covered with
        // the bar above.
        b.half_width = std::max(b.half_width, x + width - b.x);
    }
    b.drawn = true;
}

void draw_name(banner_layout &b, actor *a)
{
    if (a->kind == NPC)
        glColor3f(0.3f, 0.8f, 1.0f);
    else if (a->kind == HUMAN || a->kind == COMPUTER_CONTROLLED_HUMAN)
        glColor3f(1.0f, 1.0f, 1.0f);
    else if (a->is_enhanced_model && (a->kind == PKABLE_HUMAN || a->kind == PKABLE_COMPUTER_CONTROLLED))
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        glColor3f(1.0f, 1.0f, 0.0f);
    const std::string name = a->actor_name;
    const float width = float(text_width(name, NAME_FONT, 1.2f));
    draw_text_at(b.x - width / 2.0f, row_base(b, 0), b.z, name, NAME_FONT, 1.2f);
    b.half_width = std::max(b.half_width, width / 2.0f);
    b.drawn = true;
    // Buffs hang on the name row: they are not drawn when the name is hidden. The hook may be
    // unset.
    if (view_buffs && actor_hooks.draw_buffs != nullptr)
        actor_hooks.draw_buffs(a, int(b.x), int(b.y), b.z);
}

// index advances only for rows that are shown, so a hidden row leaves no gap, while kind keeps its
// fixed meaning.
void draw_rows(banner_layout &b, actor *a)
{
    int index = 0;
    if (b.show_name) {
        draw_name(b, a);
        ++index;
    }
    const value_row *rows[] = {&b.health, &b.mana, &b.food};
    for (int kind = 0; kind < 3; ++kind)
        if (rows[kind]->shown)
            draw_value_row(b, a, *rows[kind], index++, kind);
}

void draw_background(const banner_layout &b)
{
    if (!b.sw.background || !b.drawn)
        return;
    const float half = b.half_width + 3.0f * font_scales[NAME_FONT];
    // Reaches a little below the bottom row and above the name, which is drawn larger than the
    // other text.
    const float bottom = row_base(b, b.rows - 1) - 0.2f * b.line, top = b.top_base + 1.2f * b.line;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Multiplies what is already on the screen by the alpha, leaving 60 percent of its brightness;
    // the black of the colour adds nothing.
    glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glBegin(GL_QUADS);
    // Lies slightly deeper than the rows, which are drawn first. Under GL_LESS it is rejected
    // wherever they have written depth, so it darkens their surroundings and not the rows.
    draw_quad(b.x - half, bottom, b.x + half, top, b.z + 0.0001f);
    glEnd();
    glDisable(GL_BLEND);
}

// ---- the speech bubble ----

float bubble_zoom_for(const actor *a, const actor *self)
{
    if (self == nullptr || self == a)
        return bubble_zoom;
    // Rebuilds the camera's position from the player's position, the viewing distance and the two
    // view angles.
    const float D = zoom_level * camera_distance;
    const float rxr = rx * float(M_PI) / 180.0f, rzr = rz * float(M_PI) / 180.0f;
    const float cam[3] = {float(self->x_pos) + D * std::sin(rxr) * std::sin(rzr),
                          float(self->y_pos) + D * std::sin(rxr) * std::cos(rzr),
                          float(self->z_pos) + D * std::cos(rxr)};
    const float dx = float(a->x_pos) - cam[0], dy = float(a->y_pos) - cam[1], dz = float(a->z_pos) - cam[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    // An actor at the camera's own point has no distance to scale by.
    if (!(d2 > 0.0f))
        return bubble_zoom;
    // Bubbles shrink with distance from the camera: at distance D the factor is 1, at twice D it
    // is 0.625, and far away it approaches 0.5.
    return bubble_zoom * (0.5f * D * D / d2 + 0.5f);
}

// The rounded box and its tip toward the speaker in one draw: the box's outline as the fan of triangles GL
// cuts a polygon into.
void bubble_shape(float left, float right, float bottom, float top, float radius, float tip_x, float z)
{
    // Static, so that memory is reused from bubble to bubble; rim is emptied before each use.
    static quenvar_dovri::ShapeBatch shape;
    static std::vector<std::pair<float, float>> rim;
    rim.clear();
    // The arcs are centred on the corners of the text box, so the bubble extends one radius beyond
    // it on every side.
    auto corner = [&](float cx, float cy, int from) {
        for (int deg = from; deg <= from + 90; deg += bubble_corner_step_degrees) {
            const float r = float(deg) * float(M_PI) / 180.0f;
            rim.emplace_back(cx + radius * std::cos(r), cy + radius * std::sin(r));
        }
    };
    // The corners must follow one another counter-clockwise, each starting at the angle where the
    // last ended, to form a single outline of 40 points.
    corner(right, top, 0);
    corner(left, top, 90);
    corner(left, bottom, 180);
    corner(right, bottom, 270);
    // The fan from the first point covers the shape because the outline is convex; 40 points give
    // 38 triangles.
    for (size_t i = 1; i + 1 < rim.size(); ++i) {
        shape.triangle_vertex(rim[0].first, rim[0].second, z);
        shape.triangle_vertex(rim[i].first, rim[i].second, z);
        shape.triangle_vertex(rim[i + 1].first, rim[i + 1].second, z);
    }
    // counter-clockwise, as the culling keeps
    shape.triangle_vertex(tip_x - radius / 2.0f, bottom - radius, z);
    shape.triangle_vertex(tip_x, bottom - 2.0f * radius, z);
    shape.triangle_vertex(tip_x + radius / 2.0f, bottom - radius, z);
    shape.draw_triangles();
}

void draw_speech_bubble(const banner_layout &b, actor *a, const actor *self)
{
    // A bubble needs both remaining time and text.
    if (a->current_displayed_text_lifespan <= 0 || a->current_displayed_text[0] == '\0')
        return;
    const float zoom = bubble_zoom_for(a, self);
    const std::string text = a->current_displayed_text;
    int width = 0, height = 0;
    get_buf_dimensions(bytes(text), text.size(), CHAT_FONT, zoom, &width, &height);
    const int lines = std::clamp(a->current_displayed_text_lines, 1, bubble_max_lines);
    const float L = float(get_line_height(CHAT_FONT, zoom));
    // Caps the box at the lines that are drawn: a text of five lines gets a box no taller than
    // three.
    height = std::min(height, int(float(lines) * L));
    const float banner_top = b.rows > 0 ? b.top_base + b.line : b.y;
    const float radius = 1.5f * L;
    // Places the tip, two radii below `bottom`, exactly on the top of the banner. With L 20 and a
    // banner top of 150, radius is 30, bottom 210 and the tip 210 - 60 = 150.
    const float bottom = banner_top + 1.5f * L + radius, top = bottom + float(height);
    const float left = b.x - float(width) / 2.0f, right = b.x + float(width) / 2.0f;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    // The text goes at the bubble's own depth.
    glDepthMask(GL_FALSE);
    bubble_shape(left, right, bottom, top, radius, b.x, b.z);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColor3f(0.0f, 0.0f, 0.0f);
    // Text is placed by the base of its first line, one line height below the top of the box.
    draw_text_at(left, top - L, b.z, text, CHAT_FONT, zoom, bubble_max_lines);
    // Time runs down only when the bubble is drawn. A lifespan of 30 in a frame of 40 ms gives
    // -10, and the text is then cleared and the lifespan set to 0.
    a->current_displayed_text_lifespan -= int(banner_frame_ms);
    if (a->current_displayed_text_lifespan <= 0) {
        a->current_displayed_text[0] = '\0';
        a->current_displayed_text_lines = 0;
        a->current_displayed_text_lifespan = 0;
    }
}

void note_mouse_over(const banner_layout &b)
{
    // When no row was drawn, an area 120 pixels wide and one line high above the anchor still
    // reacts to the mouse.
    const float half = b.drawn ? b.half_width : 60.0f;
    const float bottom = b.rows > 0 ? row_base(b, b.rows - 1) : b.y;
    const float top = b.rows > 0 ? b.top_base + b.line : b.y + b.line;
    // The mouse counts y from the top of the window and the banner from the bottom.
    const float mx = float(mouse_x), my = float(window_height - mouse_y);
    cm_mouse_over_banner = mx > b.x - half && mx < b.x + half && my > bottom && my < top ? 1 : 0;
}

// Window coordinates of a point of the actor's banner frame, before the banner switches to them.
bool project(float x, float y, float z, float out[3])
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    // On failure `out` keeps what it held, so a caller that ignores the result has to fill it
    // beforehand.
    if (gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
        return false;
    out[0] = float(wx);
    out[1] = float(wy);
    out[2] = float(wz);
    return true;
}

// Saves both matrices; each call needs its leave_window_coordinates, or the caller's view is lost
// and the matrix stacks fill up.
void enter_window_coordinates()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Near 0 and far -1 make a vertex's z come out as the same window depth with the default depth
    // range: 0.25 stays 0.25. The depth from project can therefore be used directly.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void leave_window_coordinates()
{
    // Ends in GL_MODELVIEW mode, as enter_window_coordinates does.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

float type_scale(const actor *a)
{
    return a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS ? actors_defs[a->actor_type].actor_scale : 1.0f;
}

} // namespace

// The height of the damage number over time: it drops from 50 to 0 within 500 ms and then bounces
// in ever lower arcs.
float damage_bounce_offset(uint32_t time)
{
    const float t = float(time);
    // Each later arc starts and ends at zero, so the pieces join. The first lasts 450 ms: 0.09 *
    // 450 - 0.0002 * 450 * 450 = 40.5 - 40.5 = 0, with its peak of about 10 halfway.
    auto arc = [](float v, float speed) { return speed * v - 0.0002f * v * v; };
    if (time < 500)
        return 50.0f - 0.0002f * t * t;
    if (time < 950)
        return arc(t - 500.0f, 0.09f);
    if (time < 1355)
        return arc(t - 950.0f, 0.081f);
    if (time < 1720)
        return arc(t - 1355.0f, 0.073f);
    return arc(t - 1720.0f, 0.064f);
}

// Zero turns gathering off, as banners_apart then always answers false.
int gather_banner_bars = 1;

// Works out where draw_actor_banner would draw, without drawing. It needs the same matrices in
// force, since it projects the same anchor. A banner that shows nothing comes back with the box's
// default values.
banner_reach_box banner_reach(actor *a, actor *self, float offset_z)
{
    banner_reach_box box;
    if (a == nullptr)
        return box;
    const bool own = self != nullptr && a->actor_id == self->actor_id;
    if (own && first_person)
        return box;
    // Without a hook to ask, an actor is taken to have floating messages.
    const bool floating = floatingmessages_enabled && actor_hooks.draw_floating_messages != nullptr &&
                          (actor_hooks.has_floating_messages == nullptr ||
                           actor_hooks.has_floating_messages(a->actor_id));
    // The extent of what the hooks draw is not known here, and the fixed damage number is placed
    // from another point, so no box is worked out for these.
    if (floating || (view_buffs && actor_hooks.draw_buffs != nullptr) ||
        (a->damage_ms != 0 && !floatingmessages_enabled)) {
        box.unbounded = true;
        return box;
    }
    banner_layout b;
    b.own = own;
    b.sw = choose_switches(a, own);
    const float h = (offset_z + 0.1f) * type_scale(a) * a->scale + 0.02f;
    float anchor[3];
    if (!project(0.0f, 0.0f, h, anchor))
        return box;
    b.x = anchor[0];
    b.y = anchor[1];
    b.line = float(get_line_height(NAME_FONT, 1.0f));
    // Comes before prepare_rows, as in the drawing, because it changes the switches that the rows
    // are made from.
    if (a->damage_ms != 0)
        show_banner_on_damage(b, a);
    prepare_rows(b, a);
    // The rows as draw_value_row and draw_name lay them out, under the background round them, a pixel to spare.
    float half = 0.0f, bottom = 0.0f, top = 0.0f;
    bool drawn = false;
    if (b.rows > 0) {
        const float w = b.bar_width;
        // The name takes row 0, so the value rows start at 1 when it is shown.
        int index = b.show_name ? 1 : 0;
        const value_row *rows[] = {&b.health, &b.mana, &b.food};
        for (int kind = 0; kind < 3; ++kind) {
            const value_row &row = *rows[kind];
            if (!row.shown)
                continue;
            const float base = row_base(b, index++);
            // The 6 is the gap of 5 plus the pixel of the frame. A row of numbers alone is at most
            // w wide, as w is the widest of the texts.
            half = std::max(half, row.bar ? (row.numbers ? w + 6.0f : w / 2.0f + 1.0f) : w / 2.0f);
            if (!row.bar)
                continue;
            // draw_bar's frame round the fill, and the flash of a change of health as draw_health_flash
            // places it, which a big loss takes past the frame.
            const float x1 = row.numbers ? b.x - w - 5.0f : b.x - w / 2.0f;
            float left = x1 - 2.0f, right = x1 + w + 2.0f;
            const float max = float(a->max_health);
            if (kind == 0 && a->last_health_loss != 0 && cur_time - a->last_health_loss < health_flash_ms &&
                max > 0.0f) {
                const float fill = w * std::min(float(a->cur_health) / max, 1.1f);
                const float part = w * float(std::abs(a->damage)) / max;
                const float from = a->damage >= 1 ? x1 + fill : x1 + fill - part;
                left = std::min(left, from - 1.0f);
                right = std::max(right, from + part + 1.0f);
            }
            const float low = base + b.line / 3.0f - 2.0f, high = base + 2.0f * b.line / 3.0f + 2.0f;
            box.bars = box.has_bars ? banner_rect{std::min(box.bars.x0, left), std::min(box.bars.y0, low),
                                                  std::max(box.bars.x1, right), std::max(box.bars.y1, high)}
                                    : banner_rect{left, low, right, high};
            box.has_bars = true;
        }
        if (b.show_name)
            half = std::max(half, float(text_width(a->actor_name, NAME_FONT, 1.2f)) / 2.0f);
        half += (b.sw.background ? 3.0f * font_scales[NAME_FONT] : 0.0f) + 1.0f;
        bottom = row_base(b, b.rows - 1) - 0.2f * b.line - 1.0f;
        top = b.top_base + 1.2f * b.line + 1.0f;
        drawn = true;
    }
    // The first part sets the vertical range and later ones widen it; taking the minimum with the
    // initial zeros would stretch the box to the window's bottom.
    auto take = [&](float x_half, float y0, float y1) {
        half = std::max(half, x_half);
        bottom = drawn ? std::min(bottom, y0) : y0;
        top = drawn ? std::max(top, y1) : y1;
        drawn = true;
    };
    if (a->current_displayed_text_lifespan > 0 && a->current_displayed_text[0] != '\0') {
        const float zoom = bubble_zoom_for(a, self);
        const std::string text = a->current_displayed_text;
        int width = 0, height = 0;
        // The height is not cut to the shown lines here, so the box is at least as tall as the
        // bubble drawn.
        get_buf_dimensions(bytes(text), text.size(), CHAT_FONT, zoom, &width, &height);
        const float L = float(get_line_height(CHAT_FONT, zoom));
        const float radius = 1.5f * L, banner_top = b.rows > 0 ? b.top_base + b.line : b.y;
        const float box_bottom = banner_top + 1.5f * L + radius;
        take(float(width) / 2.0f + radius + 1.0f, box_bottom - 2.0f * radius - 1.0f,
             box_bottom + float(height) + radius + 1.0f);
    }
    if (a->damage_ms != 0) {
        // As draw_damage places it.
        const float s = 10.0f * std::pow(1.0f + float(std::abs(a->damage)) * 0.0005f, 4.0f);
        const int lines = b.own && b.health.shown && b.mana.shown && b.food.shown ? 3 : 2;
        float y = b.y + damage_bounce_offset(cur_time - a->last_health_loss) + float(lines) * b.line;
        if (b.own && view_mode_instance)
            y += std::floor(view_mode_instance_damage_height * b.line);
        const std::string text = std::to_string(std::abs(a->damage));
        take(float(text_width(text, NAME_FONT, 0.17f * s)) / 2.0f + 1.0f, y - 2.0f,
             y + float(get_line_height(NAME_FONT, 0.17f * s)) + 2.0f);
    }
    if (!drawn)
        return box;
    box.all = {b.x - half, bottom, b.x + half, top};
    if (box.has_bars)   // a flash past the background
        box.all = {std::min(box.all.x0, box.bars.x0), std::min(box.all.y0, box.bars.y0),
                   std::max(box.all.x1, box.bars.x1), std::max(box.all.y1, box.bars.y1)};
    box.shown = true;
    return box;
}

// Boxes must come in the order in which the banners are drawn, since each one's bars are tested
// only against the banners after it.
bool banners_apart(const std::vector<banner_reach_box> &boxes)
{
    if (!gather_banner_bars)
        return false;
    auto meet = [](const banner_rect &p, const banner_rect &q) {
        // Rectangles that merely share an edge do not meet.
        return p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
    };
    // A bar drawn after the banners passes over what the banners after its own drew: none of it may lie there.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].unbounded)
            return false;
        // A banner without bars has nothing that would be drawn late.
        if (!boxes[i].has_bars)
            continue;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[j].unbounded || (boxes[j].shown && meet(boxes[i].bars, boxes[j].all)))
                return false;
    }
    return true;
}

// Until end_banner_bars, bars are only collected; names, numbers and backgrounds are still drawn
// at once.
void begin_banner_bars() { bars().on = true; }

void end_banner_bars()
{
    gathered_bars &g = bars();
    // Switched off first, so that later bars are drawn directly, even when there was nothing to
    // draw here.
    g.on = false;
    if (g.fills.empty() && g.flashes.empty() && g.frames.empty())
        return;
    enter_window_coordinates();
    glDisable(GL_TEXTURE_2D);
    glDepthFunc(GL_LESS);
    // Fills, then flashes, then frames: the order in which a single bar is drawn when it is not
    // gathered.
    g.fills.draw_quads();
    if (!g.flashes.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        g.flashes.draw_quads();
        glDisable(GL_BLEND);
    }
    glColor3f(0.0f, 0.0f, 0.0f);
    g.frames.draw_outlines();
    glEnable(GL_TEXTURE_2D);
    leave_window_coordinates();
    glColor3f(1.0f, 1.0f, 1.0f);
}

// Call once before a frame's banners. If the clock has not moved since the last call, the frame
// time is 0, so drawing the same moment twice does not age the bubbles twice.
void start_banner_frame()
{
    banner_frame_ms = cur_time != last_banner_frame ? actor_frame_time() : 0;
    last_banner_frame = cur_time;
}

// Expects the actor's own matrices to be in force and restores them, but leaves the depth function
// at GL_LESS, texturing on and the colour white.
void draw_actor_banner(actor *a, actor *self, float offset_z)
{
    if (a == nullptr)
        return;
    const bool own = self != nullptr && a->actor_id == self->actor_id;
    // Done before the first-person return, so the help line is also printed in that view.
    check_for_banner_now_off();
    if (own && first_person)
        return;
    banner_layout b;
    b.own = own;
    b.sw = choose_switches(a, own);
    const float h = (offset_z + 0.1f) * type_scale(a) * a->scale + 0.02f;
    float anchor[3], fixed[3] = {0, 0, 0};
    if (!project(0.0f, 0.0f, h, anchor))
        return;
    // Both points are projected here, while the actor's matrices still hold; after the switch
    // below they would come out wrong.
    if (!floatingmessages_enabled)
        project(-0.1f, 0.0f, 0.5f * (offset_z + 0.1f), fixed);
    b.x = anchor[0];
    b.y = anchor[1];
    b.z = anchor[2];
    b.line = float(get_line_height(NAME_FONT, 1.0f));
    enter_window_coordinates();
    glColor3f(1.0f, 0.0f, 0.0f);
    // The damage number is drawn whatever stands in front of it. The rows go back to GL_LESS, so
    // nearer things hide them.
    glDepthFunc(GL_ALWAYS);
    if (a->damage_ms != 0) {
        show_banner_on_damage(b, a);
        prepare_rows(b, a);
        draw_damage(b, a, fixed);
    } else {
        prepare_rows(b, a);
    }
    glDepthFunc(GL_LESS);
    // The rows go first: they set the width and depth that the background relies on.
    draw_rows(b, a);
    draw_background(b);
    draw_speech_bubble(b, a, self);
    glEnable(GL_TEXTURE_2D);
    leave_window_coordinates();
    // Called after the matrices are restored, so the hook works in the actor's frame and not in
    // window coordinates.
    if (floatingmessages_enabled && actor_hooks.draw_floating_messages != nullptr)
        actor_hooks.draw_floating_messages(a->actor_id, a, offset_z);
    if (own)
        note_mouse_over(b);
    glColor3f(1.0f, 1.0f, 1.0f);
}

namespace {

rgba health_colour(const actor *a, float fraction, float multiplier, float alpha)
{
    const bool own = a->actor_id == yourself;
    const int dynamic = own ? dynamic_banner_colour.yourself
                            : a->is_enhanced_model ? dynamic_banner_colour.other_players
                                                   : dynamic_banner_colour.creatures;
    float red = 0.0f, green = multiplier;
    // Without the dynamic switch, or above full health, the colour stays plain green.
    if (dynamic && fraction <= 1.0f) {
        // Runs from red through yellow to green without a jump. At 0.25 red is 1 and green 0.4; at
        // 0.5 they are 1 and 0.8; at 0.625, 0.75 and 1; at full health, 0 and 1.
        if (fraction < 0.5f) {
            red = multiplier;
            green = multiplier * std::max(1.6f * fraction, 0.0f);
        } else if (fraction <= 0.625f) {
            red = 2.0f * (1.0f - fraction) * multiplier;
            green = 1.6f * fraction * multiplier;
        } else {
            red = 2.0f * (1.0f - fraction) * multiplier;
            green = multiplier;
        }
    }
    return {red, green, 0.0f, alpha};
}

rgba scaled_colour(const float full[3], const float zero[3], float fraction, float multiplier)
{
    float c[3];
    // With the dynamic switch the colour moves from `zero` to `full` with the fraction, clamped to
    // 0 to 1 for values past the maximum; without it `full` is used throughout.
    for (int i = 0; i < 3; ++i)
        c[i] = dynamic_banner_colour.yourself ? std::clamp(zero[i] + (full[i] - zero[i]) * fraction, 0.0f, 1.0f)
                                              : full[i];
    return {c[0] * multiplier, c[1] * multiplier, c[2], 1.0f};
}

} // namespace

// Sets the current GL colour by the same rule as the banner's health row, so health drawn
// elsewhere can match it.
void set_health_color(const actor *a, float fraction, float multiplier, float alpha)
{
    const rgba c = health_colour(a, fraction, multiplier, alpha);
    glColor4f(c.r, c.g, c.b, c.a);
}

void set_mana_color(float fraction, float multiplier)
{
    const rgba c = scaled_colour(colours().mana_full, colours().mana_zero, fraction, multiplier);
    glColor4f(c.r, c.g, c.b, c.a);
}

void set_food_color(float fraction, float multiplier)
{
    const rgba c = scaled_colour(colours().food_full, colours().food_zero, fraction, multiplier);
    glColor4f(c.r, c.g, c.b, c.a);
}

// Prints the help line once each time the last banner part is switched off. A player who starts
// with everything off gets none, because banner_was_on is then still -1.
void check_for_banner_now_off()
{
    const bool on = view_names || view_hp || view_health_bar || view_ether_bar || view_ether || view_food_bar ||
                    view_food;
    if (on) {
        banner_was_on = 1;
        return;
    }
    if (banner_was_on != 1)
        return;
    char key[64] = {};
    get_key_string(K_VIEWNAMES, key, sizeof(key));
    const std::string line = std::string(banner_off_help_str) + key + "].";
    print_to_player(c_green1, 0, bytes(line), -1);
    banner_was_on = 0;
}
