// The missile types, flying missiles, the arrows they leave and their trails. The archers who launch them
// are range mode's (actors/missiles_range.cpp).
#include "world/missiles.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "world/map.h"
#include "world/objects.h"

#include <GL/gl.h>
#include <libxml/parser.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

// Keeps a dense table of flying missiles and a ring of arrows left on the ground, both driven once
// per frame by missiles_update. Definitions parsed from XML fill the type table first, because a
// launch copies its speed and trail length from there. A missile flies in a straight line until
// its whole trail has passed the end point; its removal may turn a short miss into a ground arrow
// and moves the last missile into the freed slot. An index from missiles_add therefore holds only
// until a removal, and the effect hooks are told of each such move.
missile_def missiles_defs[MAX_MISSILES_DEFS];
missile missiles_list[MAX_MISSILES];
int missiles_count = 0;
lost_missile lost_missiles_list[MAX_LOST_MISSILES];
int begin_lost_missiles = -1, end_lost_missiles = -1;

namespace {

constexpr const char *defs_file = "actor_defs/missile_defs.xml";
// Compared with the distance covered at removal, which includes the trail's overrun: with a trail
// of 4, only a miss ending less than about 15 units from its start leaves an arrow.
constexpr float miss_leaves_arrow_below = 19.0f;
// Two minutes. Since this lifetime is the same for each arrow, the ring's order is also the order
// of expiry.
constexpr uint32_t lost_arrow_ms = 120000;
constexpr double degrees_per_radian = 57.29577951308232;

// The cur_time of the previous missiles_update, from which the next one takes its elapsed
// milliseconds.
uint32_t last_update = 0;

const float arrow_color[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float arrow_border_color[4] = {0.8f, 0.8f, 0.8f, 0.5f};
const float miss_color[4] = {0.9f, 0.6f, 0.6f, 1.0f};
const float critical_color[4] = {0.6f, 0.9f, 1.0f, 1.0f};
const float critical_border1_color[4] = {0.3f, 0.7f, 1.0f, 0.6f};
const float critical_border2_color[4] = {0.0f, 0.5f, 1.0f, 0.4f};

// ---- definitions ----

const char *name_of(const xmlNode *node) { return node->name ? reinterpret_cast<const char *>(node->name) : ""; }
bool is_named(const xmlNode *node, const char *name) { return strcasecmp(name_of(node), name) == 0; }

// Turns the effect's word, in any letter case, into its number. An unknown word clears ok but
// yields no effect, so the rest of the definition is still read.
int effect_of(const xmlNode *node, int &ok)
{
    // A word's position here is its missile_effect value, so both lists must keep the same order.
    static const char *const effects[] = {"none", "magic", "fire", "ice", "explosive"};
    char word[64] = {};
    get_string_value(word, sizeof(word), node);
    for (int e = 0; e < int(std::size(effects)); ++e)
        if (strcasecmp(word, effects[e]) == 0)
            return e;
    log_error(__FILE__, __LINE__, "missiles_parse_node: \"%s\" is an unknown effect", word);
    ok = 0;
    return MISSILE_EFFECT_NONE;
}

// The children of a "missile" element, and of the entities included in it.
int parse_missile_fields(missile_def &def, xmlNode *first)
{
    int ok = 1;
    for (xmlNode *item = first; item != nullptr; item = item->next) {
        // In libxml2 a reference node's child is the entity declaration, and the included elements
        // are that declaration's children, hence the two steps down. A reference without a
        // declaration is passed over silently.
        if (item->type == XML_ENTITY_REF_NODE) {
            if (item->children != nullptr)
                ok &= parse_missile_fields(def, item->children->children);
            continue;
        }
        // Skips the whitespace text and comments between elements.
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "mesh"))
            get_string_value(def.mesh, sizeof(def.mesh), item);
        else if (is_named(item, "mesh_length"))
            def.mesh_length = get_float_value(item);
        else if (is_named(item, "trace_length"))
            def.trace_length = get_float_value(item);
        else if (is_named(item, "speed"))
            def.speed = get_float_value(item);
        else if (is_named(item, "effect"))
            def.effect = effect_of(item, ok);
        else {
            log_error(__FILE__, __LINE__, "missiles_parse_node: unknown attribute \"%s\"", name_of(item));
            ok = 0;
        }
    }
    return ok;
}

// Fills the table row chosen by the id attribute. Fields the element leaves out keep what the row
// already held, so a repeated id overlays the earlier definition field by field.
int parse_missile(xmlNode *node)
{
    // The id is checked before use because it directly indexes missiles_defs.
    const int id = get_int_property(node, "id");
    if (id < 0 || id >= MAX_MISSILES_DEFS) {
        log_error(__FILE__, __LINE__, "missiles_parse_node: no ID found for node %s or ID out of range: id=%d\n",
                  get_string_property(node, "type"), id);
        return 0;
    }
    if (node->children == nullptr)
        return 0;
    return parse_missile_fields(missiles_defs[id], node->children);
}

int parse_missiles(xmlNode *first)
{
    int ok = 1;
    for (xmlNode *item = first; item != nullptr; item = item->next) {
        if (item->type == XML_ENTITY_REF_NODE) {
            if (item->children != nullptr)
                ok &= parse_missiles(item->children->children);
        } else if (item->type == XML_ELEMENT_NODE) {
            if (is_named(item, "missile")) {
                ok &= parse_missile(item);
            } else {
                log_error(__FILE__, __LINE__, "parse error: missile or include expected");
                ok = 0;
            }
        }
    }
    return ok;
}

// ---- flying ----

bool lost_ring_empty() { return begin_lost_missiles < 0; }

// Appends an object to the ring and stamps its expiry. Begin is the oldest arrow and end the
// newest, both inclusive, so all 512 slots can be in use.
void keep_lost_arrow(int object_id)
{
    if (lost_ring_empty()) {
        begin_lost_missiles = end_lost_missiles = 0;
    } else {
        end_lost_missiles = (end_lost_missiles + 1) % MAX_LOST_MISSILES;
        // The advanced end has reached the oldest arrow, so the ring was full. With begin 0 and
        // end 511, end wraps to 0, the object there is destroyed, begin becomes 1 and the new
        // arrow takes slot 0.
        if (end_lost_missiles == begin_lost_missiles) {
            destroy_3d_object(lost_missiles_list[begin_lost_missiles].obj_3d_id);
            begin_lost_missiles = (begin_lost_missiles + 1) % MAX_LOST_MISSILES;
        }
    }
    lost_missiles_list[end_lost_missiles] = {object_id, cur_time + lost_arrow_ms};
}

void leave_arrow(const missile &m)
{
    // At removal in missiles_update the remaining distance is negative, so this steps back to the
    // flight's end: with -5 the arrow is placed 5 units behind the current position.
    float at[3];
    for (int i = 0; i < 3; ++i)
        at[i] = m.position[i] + m.remaining_distance * m.direction[i];
    // Turns the unit direction into degrees of pitch and heading. A level shot gives 0 pitch and
    // one straight up -90; a shot along +y gives a heading of 90.
    const float y_rot = float(-std::asin(double(m.direction[2])) * degrees_per_radian);
    const float z_rot = float(std::atan2(double(m.direction[1]), double(m.direction[0])) * degrees_per_radian);
    const int id = add_q3d(missiles_defs[m.type].mesh, at[0], at[1], at[2], 0.0f, y_rot, z_rot, 0, 0, 1.0f, 1.0f,
                           1.0f, 1);
    // A negative id means no object was added, so nothing enters the ring.
    if (id >= 0)
        keep_lost_arrow(id);
}

// Destroys expired arrows from the oldest on, and can stop at the first one still alive because
// those behind it expire no earlier.
void age_lost_arrows()
{
    while (!lost_ring_empty() && lost_missiles_list[begin_lost_missiles].end_time < cur_time) {
        destroy_3d_object(lost_missiles_list[begin_lost_missiles].obj_3d_id);
        // The last arrow is gone: both ends return to -1, since equal ends otherwise mean one
        // arrow.
        if (begin_lost_missiles == end_lost_missiles)
            begin_lost_missiles = end_lost_missiles = -1;
        else
            begin_lost_missiles = (begin_lost_missiles + 1) % MAX_LOST_MISSILES;
    }
}

// ---- drawing ----

// One trail from its tail to its head, fading toward the tail and out at the target.
void missiles_draw_single(const missile &m, const float colour[4])
{
    float tail[3], head[3];
    float tail_alpha = 0.0f, head_alpha = colour[3];
    // The missile has flown less than its trail length, so the tail stays at the start and fades
    // out gradually. With a trail of 4, 1 unit covered and colour alpha 1, the tail's alpha is
    // 0.75; it reaches 0 at 4 units. A zero trail length never gets here, which avoids the
    // division.
    if (m.covered_distance < m.trace_length) {
        for (int i = 0; i < 3; ++i)
            tail[i] = m.position[i] - m.covered_distance * m.direction[i];
        tail_alpha = (m.trace_length - m.covered_distance) * colour[3] / m.trace_length;
    } else {
        for (int i = 0; i < 3; ++i)
            tail[i] = m.position[i] - m.trace_length * m.direction[i];
    }
    // Past the end point the head stays there while the tail catches up. With a trail of 4 and -1
    // remaining, the head is drawn 1 unit back at alpha 0.75; at -4 it is invisible, just as
    // missiles_update removes the missile.
    if (m.remaining_distance < 0.0f) {
        for (int i = 0; i < 3; ++i)
            head[i] = m.position[i] + m.remaining_distance * m.direction[i];
        head_alpha = (m.remaining_distance + m.trace_length) * colour[3] / m.trace_length;
    } else {
        std::memcpy(head, m.position, sizeof(head));
    }
    glColor4f(colour[0], colour[1], colour[2], tail_alpha);
    glVertex3fv(tail);
    glColor4f(colour[0], colour[1], colour[2], head_alpha);
    glVertex3fv(head);
}

// One batch of lines over the missiles from the last to the first; `colour_of` gives a missile's colour or
// null to leave it out.
template <typename Colour> void draw_batch(float width, Colour colour_of)
{
    // OpenGL doesn't accept a width change between glBegin and glEnd, so each width needs its own
    // batch.
    glLineWidth(width);
    glBegin(GL_LINES);
    for (int i = missiles_count - 1; i >= 0; --i)
        if (const float *colour = colour_of(missiles_list[i]))
            missiles_draw_single(missiles_list[i], colour);
    glEnd();
}

} // namespace

// Adds to the type table without clearing it. Errors within single definitions give 0, yet
// whatever could be read stays in the table.
int missiles_read_defs_from_memory(const char *bytes, int size, const char *url)
{
    xmlDocPtr doc = xml_read_definitions(bytes, size, url);
    int ok = 0;
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to read missiles definition file %s", url);
    } else if (xmlNode *root = xmlDocGetRootElement(doc); root == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to parse missiles definition file %s", url);
    } else if (!is_named(root, "missiles")) {
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"missiles\" expected).", name_of(root));
    } else {
        ok = parse_missiles(root->children);
    }
    if (doc != nullptr)
        xmlFreeDoc(doc);
    return ok;
}

int missiles_init_defs()
{
    // Zeroing also gives omitted fields their defaults, such as MISSILE_EFFECT_NONE and an empty
    // mesh name.
    std::memset(missiles_defs, 0, sizeof(missiles_defs));
    qd_file *in = qd_open(defs_file);
    const int64_t size = in != nullptr ? qd_get_size(in) : 0;
    // The size is later narrowed to int, so larger files are refused here.
    if (in == nullptr || size > INT32_MAX) {
        qd_close(in);
        log_error(__FILE__, __LINE__, "Unable to read missiles definition file %s", defs_file);
        return 0;
    }
    const int ok = missiles_read_defs_from_memory(static_cast<const char *>(qd_get_pointer(in)), int(size), defs_file);
    // Closed only after parsing, which reads from the file's own buffer.
    qd_close(in);
    return ok;
}

int missiles_add(int type, const float start[3], const float target[3], float shift, int shot_type)
{
    if (missiles_count >= MAX_MISSILES) {
        log_error(__FILE__, __LINE__, "too many missiles, can't add the last one!");
        return MAX_MISSILES;
    }
    if (type < 0 || type >= MAX_MISSILES_DEFS) {
        log_error(__FILE__, __LINE__, "%d is not a missile type, not adding the missile!", type);
        return MAX_MISSILES;
    }
    const float d[3] = {target[0] - start[0], target[1] - start[1], target[2] - start[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negation so that a NaN length is refused too. A length near zero would give no
    // usable direction.
    if (!(length >= 0.0001f)) {
        log_error(__FILE__, __LINE__,
                  "null length shot detected between (%f,%f,%f) and (%f,%f,%f), not adding the missile!",
                  double(start[0]), double(start[1]), double(start[2]), double(target[0]), double(target[1]),
                  double(target[2]));
        return MAX_MISSILES;
    }
    const int index = missiles_count++;
    missile &m = missiles_list[index];
    m.type = type;
    m.shot_type = shot_type;
    for (int i = 0; i < 3; ++i) {
        m.position[i] = start[i];
        // From (0,0,0) to (3,4,0) the length is 5 and the direction (0.6, 0.8, 0). With a shift of
        // 2 the missile has 7 units to fly.
        m.direction[i] = d[i] / length;
    }
    m.speed = missiles_defs[type].speed;
    m.trace_length = missiles_defs[type].trace_length;
    m.covered_distance = 0.0f;
    m.remaining_distance = length + shift;
    if (use_eye_candy == 1)
        ec_create_missile_effect(index, poor_man ? 6 : 10, shot_type);
    return index;
}

// Frees a slot in constant time by moving the last missile into it, so the order of the table is
// not kept.
void missiles_remove(int index)
{
    if (index < 0 || index >= missiles_count) {
        log_error(__FILE__, __LINE__, "missile id %i is out of range!", index);
        return;
    }
    const missile &m = missiles_list[index];
    // Must come before the move below, which overwrites the slot m refers to.
    if (m.shot_type == MISSED && m.covered_distance < miss_leaves_arrow_below)
        leave_arrow(m);
    ec_remove_missile(index);
    --missiles_count;
    // Removing the last missile needs no move. Otherwise the moved missile's effect follows it to
    // its new index, after the removed one's effect has given that index up.
    if (index < missiles_count) {
        missiles_list[index] = missiles_list[missiles_count];
        ec_rename_missile(missiles_count, index);
    }
}

void missiles_update()
{
    const float elapsed = float(cur_time - last_update);
    // No increment in the header: after a removal the same index holds another missile that has
    // not been moved this frame.
    for (int i = 0; i < missiles_count;) {
        missile &m = missiles_list[i];
        // Speed is per second and elapsed in milliseconds: speed 20 over 50 ms moves the missile 1
        // unit.
        const float d = m.speed * elapsed / 1000.0f;
        for (int k = 0; k < 3; ++k)
            m.position[k] += m.direction[k] * d;
        m.covered_distance += d;
        m.remaining_distance -= d;
        if (m.remaining_distance < -m.trace_length)
            missiles_remove(i);   // the former last missile now sits at i
        else
            ++i;
    }
    age_lost_arrows();
    last_update = cur_time;
}

void missiles_draw()
{
    if (missiles_count == 0)
        return;
    // Restored by glPopAttrib at the end, so the blending, line width and stipple set here don't
    // leak into other drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The batches go from wide and faint to narrow and bright, so a critical shot's core is
    // blended over its two halos and a hit's over its one.
    draw_batch(7.0f, [](const missile &m) { return m.shot_type == CRITICAL ? critical_border2_color : nullptr; });
    draw_batch(3.0f, [](const missile &m) {
        return m.shot_type == HIT ? arrow_border_color : m.shot_type == CRITICAL ? critical_border1_color : nullptr;
    });
    draw_batch(1.0f, [](const missile &m) {
        return m.shot_type == HIT ? arrow_color : m.shot_type == CRITICAL ? critical_color : nullptr;
    });
    glEnable(GL_LINE_STIPPLE);
    // The pattern is read from its lowest bit: 6 pixels drawn, then 10 left out, which makes
    // misses dashed. Enabled last so the solid trails above are unaffected.
    glLineStipple(1, 0x003F);
    draw_batch(2.0f, [](const missile &m) { return m.shot_type == MISSED ? miss_color : nullptr; });
    glPopAttrib();
}

void missiles_clear()
{
    // Resetting the counters is enough to empty both tables, since slots are rewritten before they
    // are used again.
    missiles_count = 0;
    begin_lost_missiles = end_lost_missiles = -1;
}

bool get_missile_effect_view(int row, ec_missile_view *out)
{
    if (row < 0 || row >= missiles_count || out == nullptr)
        return false;
    const missile &m = missiles_list[row];
    for (int i = 0; i < 3; ++i) {
        out->position[i] = m.position[i];
        out->direction[i] = m.direction[i];
    }
    out->remaining_distance = m.remaining_distance;
    // Magic to explosive become trails 0 to 3; no effect, or a type outside the table, gives -1.
    const int effect = m.type >= 0 && m.type < MAX_MISSILES_DEFS ? missiles_defs[m.type].effect : MISSILE_EFFECT_NONE;
    // The trails come in the order of the effects that leave one.
    out->trail = effect >= MISSILE_EFFECT_MAGIC && effect <= MISSILE_EFFECT_EXPLOSIVE ? effect - MISSILE_EFFECT_MAGIC
                                                                                      : -1;
    return true;
}
