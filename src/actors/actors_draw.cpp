// The actors of each drawing pass: those near and in view, drawn by type in their opaque, alpha-tested and
// translucent groups, reported to the picking code, and their banners.
#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "chat/buddy.h"
#include "core/qdloggingwrapper.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/click_line.h"
#include "render/frustum.h"
#include "render/fsaa.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "render/actor_textures.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "world/map.h"
#include "world/minimap.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <new>

// Rebuilt by each drawing pass and sorted by type. The entries hold ids, not pointers, since the
// list's lock is let go between gathering and drawing, and each actor is looked up again when its
// turn comes.
std::vector<near_actor> near_actors;
int no_near_enhanced_actors = 0;
// The mean of the squared distances from our actor, not their sum: two actors at 3 and 4 units
// give (9 + 16) / 2 = 12.5. It is 0 when none was counted.
float distanceSq_to_near_enhanced_actors = 0.0f;

namespace {

constexpr int first_near_actors_size = 10;
constexpr float banner_clearance = 0.2f;
constexpr float alpha_test_threshold = 0.4f;
// What the picking code calls the kinds of actors.
constexpr int pick_npc = 0, pick_player = 1, pick_creature = 2;

// The size last reserved for the list, which near_actors_size() reports. Clearing the list for a
// new pass leaves it, so only growth and free_near_actors() change it.
size_t near_actors_capacity = 0;

// Handed through the callback's void pointer to check_actor_in_range. `self` is read for each
// actor, so it must not be null, and it is valid only while the list is locked.
struct range_accumulator {
    const actor *self;
    bool select;
    int enhanced_count;
    float distance_sum;
};

// Both actors of a pair carry a link to the other, so the link alone does not tell them apart; the
// id does.
bool is_attachment(const actor *a) { return a->attached_actor >= 0 && a->actor_id >= ATTACHMENT_ID_OFFSET; }

float type_scale(const actor *a)
{
    return a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS ? actors_defs[a->actor_type].actor_scale : 1.0f;
}

// A height of exactly 0 counts as none given, and the height of the tile is taken instead.
float ground_or_height(float z, const actor *a)
{
    return z == 0.0f ? get_tile_height(float(a->x_tile_pos), float(a->y_tile_pos)) : z;
}

// Places a rider on its mount's bone, from the pair's attachment definition; keeps the stored offset
// when the pair has none that applies.
void update_attachment_offset(actor *a, actor *other)
{
    if (a->actor_type < 0 || a->actor_type >= MAX_ACTOR_DEFS || other->actor_type < 0 ||
        other->actor_type >= MAX_ACTOR_DEFS)
        return;
    const bool attachment = is_attachment(a);
    // The table is indexed by the attachment's type first, whichever of the two `a` is.
    const attached_actor_def &def = attachment ? attached_actors_defs[a->actor_type].actor_defs[other->actor_type]
                                               : attached_actors_defs[other->actor_type].actor_defs[a->actor_type];
    // Only the held one of the pair is moved: with is_holder set the attachment returns here and
    // its partner gets the offset, without it the other way round.
    if (attachment ? def.is_holder != 0 : def.is_holder == 0)
        return;
    // The holder's bone is the definition's own type's bone, the held one the other type's.
    const int other_bone = attachment ? def.parent_bone_id : def.local_bone_id;
    const int own_bone = attachment ? def.local_bone_id : def.parent_bone_id;
    float own[3] = {0, 0, 0}, held[3] = {0, 0, 0};
    cal_get_actor_bone_local_position(a, own_bone, nullptr, own);
    cal_get_actor_bone_local_position(other, other_bone, nullptr, held);
    const float own_scale = a->scale * type_scale(a), other_scale = other->scale * type_scale(other);
    // Each bone position is scaled by its own actor. With shift 0.1, own bone 0.5, held bone 1.2
    // and scales 1 and 2 the offset is (0.1 - 0.5) * 1 + 1.2 * 2 = 2.0.
    for (int i = 0; i < 3; ++i)
        a->attachment_offset[i] = (def.shift[i] - own[i]) * own_scale + held[i] * other_scale;
}

// Turns the eight corners of the model's box and tests the upright box around them. That box is
// never smaller than the turned one, so it can pass an actor slightly out of view but does not cut
// one off at the edge.
bool in_view(actor *a, float base_z)
{
    float m[9];
    get_actor_rotation_matrix(a, m);
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    // The three bits of the corner choose the maximum or minimum on each axis: corner 5, binary
    // 101, is maximum x, minimum y, maximum z.
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {corner & 1 ? a->bbox_max[0] : a->bbox_min[0], corner & 2 ? a->bbox_max[1] : a->bbox_min[1],
                            corner & 4 ? a->bbox_max[2] : a->bbox_min[2]};
        for (int row = 0; row < 3; ++row) {
            // The matrix is stored by columns, so a row's factors lie three apart.
            const float v = m[row] * p[0] + m[3 + row] * p[1] + m[6 + row] * p[2];
            lo[row] = std::min(lo[row], v);
            hi[row] = std::max(hi[row], v);
        }
    }
    // The caller has already put the attachment's height into base_z, so only x and y get the
    // offset here.
    const float shift[3] = {float(a->x_pos) + a->attachment_offset[0], float(a->y_pos) + a->attachment_offset[1],
                            base_z};
    return aabb_in_frustum(lo[0] + shift[0], lo[1] + shift[1], lo[2] + shift[2], hi[0] + shift[0], hi[1] + shift[1],
                           hi[2] + shift[2]) != 0;
}

// Grows the storage before the entry is added, by doubling: 10, 20, 40. When memory runs out the
// list keeps what it has and this entry is left out.
bool append_near_actor(const near_actor &entry)
{
    if (near_actors.size() == near_actors_capacity) {
        const size_t grown = near_actors_capacity == 0 ? first_near_actors_size : near_actors_capacity * 2;
        try {
            near_actors.reserve(grown);
        } catch (const std::bad_alloc &) {
            log_error(__FILE__, __LINE__, "Failed to resize the list of near actors");
            return false;
        }
        near_actors_capacity = grown;
    }
    near_actors.push_back(entry);
    return true;
}

int pick_kind(const actor *a)
{
    if (a->kind == NPC)
        return pick_npc;
    // The killable kinds count as players only with an enhanced model; with any other they are
    // picked as creatures.
    if (a->kind == HUMAN || a->kind == COMPUTER_CONTROLLED_HUMAN ||
        (a->is_enhanced_model && (a->kind == PKABLE_HUMAN || a->kind == PKABLE_COMPUTER_CONTROLLED)))
        return pick_player;
    return pick_creature;
}

// Locks the entry's actor, draws it and reports it to the picking code.
void draw_entry(const near_actor &entry, int lighting, int textures)
{
    actor *a = nullptr;
    // The actor may have been removed since it was gathered; it is then passed over without a
    // report.
    locked_list_token *token = lock_and_get_actor_from_id(entry.actor_id, &a);
    if (token == nullptr)
        return;
    draw_actor_without_banner(a, lighting, textures, 1);
    // Read while the lock is held, because `a` may be destroyed once it is released. The report
    // after that uses only copied values.
    const int kind = pick_kind(a);
    release_locked_actors_list(token);
    if (entry.select)
        scene_pick_point.emit(entry.actor_id, kind);
}

bool translucent(const near_actor &entry) { return entry.ghost || (entry.buffs & 0x1); }

// Expects blending off and lighting on around it, and leaves them so whatever they were before.
void draw_translucent_group(unsigned int pass, int lighting, int textures)
{
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    if (use_animation_program)
        set_actor_animation_program(pass, 1);
    for (const near_actor &entry : near_actors) {
        if (!translucent(entry))
            continue;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Without the animation program the vertex colour carries the transparency: 0.25 for the
        // buff, 1.0 for a plain ghost, which then blends by its texture's alpha alone.
        if (!use_animation_program)
            glColor4f(1.0f, 1.0f, 1.0f, (entry.buffs & 0x1) ? 0.25f : 1.0f);
        draw_entry(entry, lighting, textures);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

// Calls `with(a, self)` for the entry's actor, with the modelview at its feet and turned toward the camera.
template <typename F> void at_banner_of(const near_actor &entry, F with)
{
    actor *self = nullptr;
    locked_list_token *token = lock_and_get_self(&self);
    if (token == nullptr)
        return;
    // Looked up under the lock that lock_and_get_self took, so both pointers stay valid for
    // `with`. An attachment is skipped, which leaves one banner to a pair.
    actor *a = get_actor_from_id(token, entry.actor_id);
    if (a == nullptr || is_attachment(a)) {
        release_locked_actors_list(token);
        return;
    }
    glPushMatrix();
    // The same place as the model gets in draw_actor_without_banner; change both together or the
    // banner drifts off its actor.
    glTranslatef(float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f, ground_or_height(float(a->z_pos), a));
    // The offset is given in the actor's own turned frame. Turning, shifting and turning back
    // moves the origin without leaving the banner rotated.
    if (a->attached_actor >= 0) {
        glRotatef(180.0f - a->z_rot, 0.0f, 0.0f, 1.0f);
        glTranslatef(a->attachment_offset[0], a->attachment_offset[1], a->attachment_offset[2]);
        glRotatef(-(180.0f - a->z_rot), 0.0f, 0.0f, 1.0f);
    }
    glRotatef(-rz, 0.0f, 0.0f, 1.0f);
    with(a, self);
    glPopMatrix();
    release_locked_actors_list(token);
}

// The bars of the banners go together when no banner meets another.
bool gather_bars()
{
    // Static only to keep its storage from frame to frame; the contents are made anew each time.
    static std::vector<banner_reach_box> boxes;
    boxes.clear();
    for (const near_actor &entry : near_actors)
        at_banner_of(entry, [](actor *a, actor *self) {
            // The height must be the one draw_banners passes, or the overlap is judged for boxes
            // other than those drawn.
            boxes.push_back(banner_reach(a, self, a->max_z + banner_clearance));
        });
    return banners_apart(boxes);
}

void draw_banners()
{
    // The names, bubbles and numbers over the actors belong to the world: the windows cover them whole.
    const kept_out_of_windows under_windows;
    start_banner_frame();
    const bool shadowed = use_shadow_mapping && QDglActiveTextureARB != nullptr;
    // The shadow map's texture and generated coordinates would otherwise be applied to the banners
    // too. The attributes pushed here are popped below under the same condition.
    if (shadowed) {
        glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
        QDglActiveTextureARB(shadow_unit);
        glDisable(depth_texture_target);
        disable_texgen();
        QDglActiveTextureARB(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // Measured before anything is drawn, since the choice to gather the bars holds for the whole
    // set of banners.
    const bool gathered = gather_bars();
    if (gathered)
        begin_banner_bars();
    for (const near_actor &entry : near_actors)
        at_banner_of(entry, [](actor *a, actor *self) { draw_actor_banner(a, self, a->max_z + banner_clearance); });
    if (gathered)
        end_banner_bars();
    if (shadowed) {
        glPopAttrib();
        // Popping the attributes brought back earlier texture bindings, so the remembered texture
        // can no longer be relied on.
        last_texture = -1;
    }
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

// The near actors of this pass: gathered under the lock, sorted by type.
void collect_near_actors()
{
    near_actors.clear();
    locked_list_token *token = get_locked_actors_list();
    actor *self = get_self(token);
    if (self == nullptr) {
        release_locked_actors_list(token);
        return;
    }
    // Set before the walk, because in_view tests against the current frustum.
    set_current_frustum(main_bbox_tree != nullptr ? int(main_bbox_tree->cur_intersect_type) : int(FRUSTUM_MAIN));
    const bool main_view = main_bbox_tree == nullptr || main_bbox_tree->cur_intersect_type == FRUSTUM_MAIN;
    // Actors are reported for picking only from the main view, and only while the mouse is being
    // read.
    range_accumulator acc{self, read_mouse_now != 0 && main_view, 0, 0.0f};
    for_each_actor_and_attached(token, check_actor_in_range, &acc);
    release_locked_actors_list(token);
    no_near_enhanced_actors = acc.enhanced_count;
    distanceSq_to_near_enhanced_actors = acc.enhanced_count > 0 ? acc.distance_sum / float(acc.enhanced_count) : 0.0f;
    set_sound_near_actors(no_near_enhanced_actors, distanceSq_to_near_enhanced_actors);
    // Actors of one type end up next to each other and keep the order in which they were gathered.
    std::stable_sort(near_actors.begin(), near_actors.end(),
                     [](const near_actor &x, const near_actor &y) { return comp_actors(x, y); });
}

// The minimap's colour of an actor: NPCs, ours, creatures, the killable, buddies and other players by
// their named colours; an actor whose name starts with a colour code in that colour.
void named_colour_of_actor(const actor *a, float rgb[3])
{
    const char *name = nullptr;
    // Unsigned, so that a code above 127 does not become a negative index into the colours.
    const auto first = static_cast<unsigned char>(a->actor_name[0]);
    const bool coloured = is_colour_code(first);
    if (a->kind == NPC) {
        name = "minimap.npc";
    } else if (a->actor_id == yourself) {
        name = "minimap.yourself";
    } else if (!a->is_enhanced_model) {
        if (!coloured)
            name = a->dead ? "minimap.deadcreature" : "minimap.creature";
    } else if (a->kind == PKABLE_HUMAN || a->kind == PKABLE_COMPUTER_CONTROLLED) {
        name = "minimap.pkable";
    } else if (is_in_buddylist(a->actor_name)) {
        name = "minimap.buddy";
    } else if (!coloured) {
        name = "minimap.otherplayer";
    }
    if (name != nullptr) {
        qdglGetColour3v(name, rgb);
        return;
    }
    // Reached only when the name starts with a colour code, since every branch without one has set
    // `name`. The index is therefore never below zero.
    const color_rgb &c = colors_list[first - COLOUR_CODE_FIRST];
    rgb[0] = static_cast<float>(c.r1) / 255.0f;
    rgb[1] = static_cast<float>(c.g1) / 255.0f;
    rgb[2] = static_cast<float>(c.b1) / 255.0f;
}

void minimap_dot(actor *a, void *, locked_list_token *)
{
    // The partner of the pair has its own dot, so the attachment does not add a second one.
    if (a->attached_actor >= 0 && a->actor_id > 65535)
        return;
    float rgb[3] = {};
    named_colour_of_actor(a, rgb);
    minimap_actor_dot(a->x_tile_pos, a->y_tile_pos, rgb);
}

// Walks the whole list rather than the near actors, so actors out of view have their dots too.
void draw_minimap_dots(void *)
{
    locked_list_token *token = get_locked_actors_list();
    for_each_actor(token, minimap_dot, nullptr);
    release_locked_actors_list(token);
}

} // namespace

bool comp_actors(const near_actor &a, const near_actor &b) { return a.actor_type < b.actor_type; }

size_t near_actors_size() { return near_actors_capacity; }

// Called for each actor with the list locked. The attachment offset is brought up to date first,
// as the height and the view test below both depend on it.
void check_actor_in_range(actor *a, actor *other, void *data, locked_list_token *)
{
    auto *acc = static_cast<range_accumulator *>(data);
    // Cluster 0 is seen from everywhere; any other must be our own actor's.
    if (a->cluster != 0 && a->cluster != acc->self->cluster)
        return;
    if (other != nullptr)
        update_attachment_offset(a, other);
    const float base_z = ground_or_height(float(a->z_pos) + a->attachment_offset[2], a);
    if (a->calmodel == nullptr)
        return;
    a->max_z = a->bbox_max[2];
    if (!in_view(a, base_z))
        return;
    // A ghost is entered without alpha, so it belongs to the translucent group alone. For others
    // has_alpha is the value stored when their texture was last bound.
    const near_actor entry{a->actor_id, acc->select ? 1 : 0, a->buffs, a->actor_type, a->ghost ? 0 : a->has_alpha,
                           a->ghost};
    if (!append_near_actor(entry))
        return;
    // Reached only by actors in view that were really appended; our own is left out of the count
    // and the mean.
    if (a->is_enhanced_model && a != acc->self) {
        const float dx = float(a->x_pos - acc->self->x_pos), dy = float(a->y_pos - acc->self->y_pos);
        ++acc->enhanced_count;
        acc->distance_sum += dx * dx + dy * dy;
    }
}

// The caller must hold the list's lock for as long as this runs, as `a` is used throughout.
void draw_actor_without_banner(actor *a, int use_lighting, int use_textures, int use_glow)
{
    if (a->actor_id == yourself && first_person)
        return;
    if (use_textures) {
        if (a->is_enhanced_model) {
            char alpha = 0;
            // An enhanced actor whose texture cannot be bound is not drawn at all. This returns
            // before the matrix is pushed, which keeps the stack balanced.
            if (!bind_actor_texture(unsigned(a->texture_id), &alpha))
                return;
            a->has_alpha = uint8_t(alpha);
        } else {
            bind_texture(texture_handle(a->texture_id));
        }
    }
    glPushMatrix();
    glTranslatef(float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f, ground_or_height(float(a->z_pos), a));
    glRotatef(180.0f - a->z_rot, 0.0f, 0.0f, 1.0f);
    glRotatef(a->x_rot, 1.0f, 0.0f, 0.0f);
    glRotatef(a->y_rot, 0.0f, 1.0f, 0.0f);
    // Comes after the rotations, so the offset turns with the actor.
    if (a->attached_actor >= 0)
        glTranslatef(a->attachment_offset[0], a->attachment_offset[1], a->attachment_offset[2]);
    if (use_animation_program)
        cal_render_actor_shader(a, use_lighting, use_textures, use_glow);
    else
        cal_render_actor(a, use_lighting, use_textures, use_glow);
    glPopMatrix();
}

void display_actors(int banner, int render_pass)
{
    collect_near_actors();
    const unsigned int pass = unsigned(render_pass);
    glEnable(GL_CULL_FACE);
    if (use_animation_program && !near_actors.empty())
        build_pending_vertex_programs();
    if (use_animation_program)
        set_actor_animation_program(pass, 0);
    // Passes 0, 1 and 3 are lit and textured, pass 2 is textured only, and any other is neither.
    const bool lit_and_textured = render_pass == 0 || render_pass == 1 || render_pass == 3;
    const int lighting = lit_and_textured ? 1 : 0;
    const int textures = lit_and_textured || render_pass == 2 ? 1 : 0;
    const bool multisample = fsaa > 1;
    if (multisample)
        glEnable(GL_MULTISAMPLE);
    bool need_alpha = false, need_translucent = false;
    // Draws the opaque actors at once and only notes whether the other two groups have members, so
    // their state changes are skipped when they are empty.
    for (const near_actor &entry : near_actors) {
        if (translucent(entry)) {
            // Translucent actors appear in passes 0 and 3 only; in the others they are left out
            // rather than drawn as opaque.
            need_translucent = need_translucent || render_pass == 0 || render_pass == 3;
        } else if (entry.alpha) {
            need_alpha = true;
        } else {
            draw_entry(entry, lighting, textures);
        }
    }
    if (need_alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, alpha_test_threshold);
        // Textures are on here whatever the pass, because the test needs the texture's alpha to
        // cut the holes.
        for (const near_actor &entry : near_actors)
            if (entry.alpha && !translucent(entry))
                draw_entry(entry, lighting, 1);
        glDisable(GL_ALPHA_TEST);
    }
    // Last of the groups, so that the solid actors are already there to be blended over.
    if (need_translucent)
        draw_translucent_group(pass, lighting, textures);
    if (multisample)
        glDisable(GL_MULTISAMPLE);
    if (use_animation_program)
        disable_actor_animation_program();
    if (banner)
        draw_banners();
}

void free_near_actors()
{
    // Swapping with an empty vector gives the memory back, which clear() would not. The capacity
    // must return to 0 with it, or the next pass would add entries without reserving.
    std::vector<near_actor>().swap(near_actors);
    near_actors_capacity = 0;
}

void init_minimap_actor_dots()
{
    // Removed first, so that calling this again leaves a single subscription and not two.
    minimap_drawing_actors.unsubscribe(draw_minimap_dots);
    minimap_drawing_actors.subscribe(draw_minimap_dots);
}
