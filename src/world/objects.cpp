/*
 * Places 3D objects in numbered slots, shares their models through a cache and draws them material
 * by material. add_q3d picks a slot; add_q3d_at_id gets the model, builds the matrix and enters a
 * box per material in the scene tree. The display functions open a pass and call draw_3d_objects
 * for each kind, which turns the tree's intersect items back into object and material. cur_q3d
 * names the model whose arrays are bound, so that repeats skip the binding; it must be cleared
 * before that model is freed or drawn with other flags.
 */
#include "world/objects.h"

#include "core/asc.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/click_line.h"
#include "render/cluster.h"
#include "render/frustum.h"
#include "render/fsaa.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "ui/cursors.h"
#include "world/tiles.h"
#include "world/byte_view.h"
#include "world/map_io.h"
#include "world/model_matrix.h"
#include "world/world_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

object3d *objects_list[MAX_OBJ_3D] = {};
quenvar_dovri::event_signal<object3d *> object_3d_added;
// The slot add_q3d tries first. Placeholders raise it without filling a slot, so it can exceed the
// number of objects and even MAX_OBJ_3D.
int next_obj_3d = 0;
cache *cache_q3d = nullptr;
q3d_object *cur_q3d = nullptr;

namespace {

constexpr const char bad_object_name[] = "./3dobjects/badobject.q3d";
// Added to the array bytes when a model enters the cache and taken off in free_q3d_va: 5000 bytes
// of arrays count as 5200, and dropping them reports 5000.
constexpr uint32_t cache_record_bytes = 200;   // what the cache counts for a model's record
constexpr int pick_3d_object = 3;
constexpr float obstruction_force = 2.0f;

std::unique_ptr<object3d> object_storage[MAX_OBJ_3D];

// A model the full cache could not take belongs to the one object that loaded it.
bool owned_by_object(const q3d_object *model) { return model != nullptr && model->cache_ptr == nullptr; }

const char *base_name(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

// Judges by the file name without its folder. After a fallback to the bad-object model it is the
// fallback's name that counts.
int32_t flags_of(const char *name)
{
    const char *base = base_name(name);
    int32_t flags = 0;
    if (is_harvestable(base))
        flags |= OBJ_3D_HARVESTABLE;
    if (is_entrable(base))
        flags |= OBJ_3D_ENTRABLE;
    if (strcasecmp(base, "bag1.q3d") == 0)
        flags |= OBJ_3D_BAG;
    if (strcasecmp(base, "branch1.q3d") == 0)
        flags |= OBJ_3D_BRANCH;
    return flags;
}

// The planes act on object coordinates and follow the turn about z. With z_rot 90, c is 0 and s is
// -1, so vertex (1, 0, 0) gets x_pos and y_pos + 1, both over texture_scale, which is where the
// turn puts it. Position and z_rot must be set before the call.
void set_cloud_planes(object3d &o)
{
    const float a = -o.z_rot * static_cast<float>(M_PI / 180.0), s = std::sin(a), c = std::cos(a);
    const float planes[2][4] = {{c, s, 1.0f, o.x_pos}, {-s, c, 1.0f, o.y_pos}};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 4; ++i)
            o.clouds_planes[p][i] = planes[p][i] / texture_scale;
}

// Needs id, matrix, blended, self_lit and q3d_data filled in. Object 7, material 3 gets item id 7
// * 4096 + 3 = 28675, which draw_3d_objects splits again; a material number of 4096 or more would
// run into the next object's ids.
void register_materials(const object3d &o, int dynamic)
{
    const q3d_object &model = *o.q3d_data;
    const int ground = model.vertex_layout != nullptr && model.vertex_layout->normal_count == 0 ? 1 : 0;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const q3d_material &m = model.materials[i];
        const float lo[3] = {m.min_x, m.min_y, m.min_z}, hi[3] = {m.max_x, m.max_y, m.max_z};
        aabbox box;
        world_matrix::transform_box(o.matrix, lo, hi, box.bbox_min, box.bbox_max);
        const uint32_t id = static_cast<uint32_t>(o.id) * 4096u + static_cast<uint32_t>(i);
        const int alpha = m.options != 0 ? 1 : 0;
        // Static objects go to the pending list while there is one; dynamic objects, and all
        // objects without such a list, enter the tree at once.
        if (main_bbox_tree_items != nullptr && dynamic == 0)
            add_3dobject_to_list(main_bbox_tree_items, id, box, o.blended, ground, alpha, o.self_lit, m.texture);
        else
            add_3dobject_to_abt(main_bbox_tree, id, box, o.blended, ground, alpha, o.self_lit, m.texture, dynamic);
    }
}

// Arrays and obstructions are released while the record is still valid; the unique_ptr then
// deletes it on return. The caller must already have cleared cur_q3d if it points here.
void free_model(q3d_object *model)
{
    free_q3d_arrays(model);
    ec_remove_obstruction_by_q3d_object(model);
    std::unique_ptr<q3d_object> owned(model);
}

// Only removing the topmost object moves the limit, which then drops past the empty slots below.
// With objects in 0, 1 and 4, removing 4 takes next_obj_3d from 5 to 2, while removing 1 leaves it
// at 5.
void lower_next_obj_3d(int removed)
{
    if (removed != next_obj_3d - 1)
        return;
    int id = removed;
    while (id > 0 && objects_list[id - 1] == nullptr)
        --id;
    next_obj_3d = id;
}

// Bytes after the last whole id are ignored: a count of 10 sets two objects.
void set_field(uint8_t object3d::*field, uint8_t value, const uint8_t *ids, int byte_count)
{
    if (byte_count < 4 || ids == nullptr) {
        for (object3d *o : objects_list)
            if (o != nullptr)
                o->*field = value;
        return;
    }
    const byte_view view{ids, static_cast<size_t>(byte_count)};
    for (int i = 0; i < byte_count / 4; ++i) {
        const int32_t id = view.i32(static_cast<size_t>(i) * 4);
        // MAX_OBJ_3D is tested besides next_obj_3d because placeholders can push the latter past
        // the end of the array.
        if (id >= 0 && id < next_obj_3d && id < MAX_OBJ_3D && objects_list[id] != nullptr)
            objects_list[id]->*field = value;
    }
}

bool use_locked_arrays()
{
    return use_compiled_vertex_array && have_extension(ext_compiled_vertex_array) && QDglLockArraysEXT != nullptr &&
           QDglUnlockArraysEXT != nullptr;
}
bool cloud_texgen() { return !dungeon && (clouds_shadows || use_shadow_mapping); }

void eye_linear_on_detail_unit(bool on)
{
    world_gl::active_texture(detail_unit);
    if (on) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    world_gl::active_texture(base_unit);
}

// The two flags count only at the moment of binding. Later draws of the same model reuse the
// arrays as they are, so a caller that changes the flags must clear cur_q3d first.
void bind_model_arrays(q3d_object *model, int use_lightning, int use_textures)
{
    if (use_locked_arrays() && cur_q3d != nullptr)
        QDglUnlockArraysEXT();
    const q3d_vertex_layout &layout = *model->vertex_layout;
    const uint8_t *base = model->vertex_data.data();
    // With a vertex buffer bound, GL takes the pointers below as offsets into it, hence the null
    // base. A vertex_vbo of 0 leaves base pointing at client memory.
    if (world_gl::have_buffer_objects()) {
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, model->vertex_vbo);
        if (model->vertex_vbo != 0)
            base = nullptr;
    }
    const auto stride = static_cast<GLsizei>(layout.size);
    if (layout.normal_count > 0 && use_lightning) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(layout.normal_type, stride, base + layout.normal_offset);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 1.0f);
    }
    if (use_textures) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(layout.texture_count, layout.texture_type, stride, base + layout.texture_offset);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(layout.position_count, layout.position_type, stride, base + layout.position_offset);
    if (world_gl::have_buffer_objects())
        QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, model->indices_vbo);
    if (use_locked_arrays())
        QDglLockArraysEXT(0, model->vertex_no);
    cur_q3d = model;
}

// The model's arrays, read again when the cache dropped them; false when they cannot be had.
bool model_ready(q3d_object *model)
{
    // A failed reload is remembered, so the file is tried and logged once and not in every frame.
    if (model == nullptr || model->reload_failed)
        return false;
    if (model->arrays_loaded)
        return true;
    if (load_q3d_detail(model) != nullptr)
        return true;
    // The record stays, as the cache and the objects still hold it; it is drawn no more.
    model->reload_failed = true;
    log_error(__FILE__, __LINE__, "Can't reload file \"%s\"; its objects are not drawn.", model->file_name);
    return false;
}

void mark_model_used(const object3d &o)
{
    if (o.q3d_data != nullptr && o.q3d_data->cache_ptr != nullptr) {
        o.q3d_data->cache_ptr->access_time = cur_time;
        o.q3d_data->cache_ptr->access_count++;
    }
}

// pass_end must follow with the same cull value. last_texture is reset because the detail unit is
// bound here outside bind_texture.
void pass_begin(bool cull)
{
    if (cull)
        glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!dungeon && clouds_shadows) {
        world_gl::active_texture(detail_unit);
        glEnable(GL_TEXTURE_2D);
        bind_texture_unbuffered(ground_detail_text);
        world_gl::active_texture(base_unit);
        glEnable(GL_TEXTURE_2D);
        last_texture = -1;
    }
}

void pass_end(bool cull)
{
    glDisable(GL_COLOR_MATERIAL);
    if (cull)
        glDisable(GL_CULL_FACE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!dungeon && clouds_shadows) {
        world_gl::active_texture(detail_unit);
        glDisable(GL_TEXTURE_2D);
        world_gl::active_texture(base_unit);
        last_texture = -1;
    }
}

void draw_kinds(std::initializer_list<int> kinds)
{
    for (int kind : kinds)
        draw_3d_objects(kind);
}

} // namespace

int q3d_item_kind(int blended, int ground, int alpha, int self_lit)
{
    return bbox_3d_object_kind(blended, ground, alpha, self_lit);
}

// Once released, the model belongs to the cache or, when cache_add_item gave no record, to the
// object that asked for it; destroy_3d_object tells the two apart by the null cache_ptr. After a
// failed load the unique_ptr frees the record.
q3d_object *load_q3d_cache(const char *file_name)
{
    if (auto *cached = static_cast<q3d_object *>(cache_find_item(cache_q3d, file_name)))
        return cached;
    std::unique_ptr<q3d_object> model;
    try {
        model = std::make_unique<q3d_object>();
    } catch (const std::bad_alloc &) {
        log_error(__FILE__, __LINE__, "Can't allocate data for file \"%s\"!", file_name);
        return nullptr;
    }
    safe_strncpy(model->file_name, file_name, sizeof(model->file_name));
    if (load_q3d_detail(model.get()) == nullptr) {
        log_error(__FILE__, __LINE__, "Can't load file \"%s\"!", file_name);
        return nullptr;
    }
    model->cache_ptr = cache_add_item(cache_q3d, model->file_name, model.get(), cache_record_bytes + q3d_array_bytes(model.get()));
    return model.release();
}

// Takes the slot at next_obj_3d when it is free, otherwise the first gap counting from 0. Returns
// -1 when all slots are in use.
int add_q3d(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot, int self_lit,
            int blended, float r, float g, float b, int dynamic)
{
    int id = next_obj_3d;
    if (id >= MAX_OBJ_3D || objects_list[id] != nullptr) {
        id = 0;
        while (id < MAX_OBJ_3D && objects_list[id] != nullptr)
            ++id;
        if (id == MAX_OBJ_3D)
            return -1;
    }
    return add_q3d_at_id(id, file_name, x, y, z, x_rot, y_rot, z_rot, self_lit, blended, r, g, b, dynamic);
}

// Returns id, or -1 with objects_list unchanged when the id is out of range or taken, or when
// neither the model nor the bad-object model loads.
int add_q3d_at_id(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
                  int self_lit, int blended, float r, float g, float b, int dynamic)
{
    if (id < 0 || id >= MAX_OBJ_3D) {
        log_error(__FILE__, __LINE__, "Invalid object id %d", id);
        return -1;
    }
    if (objects_list[id] != nullptr) {
        log_error(__FILE__, __LINE__, "There's already an object with ID %d", id);
        return -1;
    }
    char name[128];
    clean_file_name(name, file_name, sizeof(name));
    q3d_object *model = load_q3d_cache(name);
    if (model == nullptr) {
        log_error(__FILE__, __LINE__, nasty_error_str, name);
        // The fallback path replaces the name, so file_name and the flags below describe the model
        // really drawn.
        safe_strncpy(name, bad_object_name, sizeof(name));
        model = load_q3d_cache(name);
        if (model == nullptr)
            return -1;
    }
    auto object = std::make_unique<object3d>();
    object3d &o = *object;
    std::memset(&o, 0, sizeof(o));
    safe_strncpy(o.file_name, name, sizeof(o.file_name));
    o.id = id;
    o.x_pos = x;
    o.y_pos = y;
    o.z_pos = z;
    o.x_rot = x_rot;
    o.y_rot = y_rot;
    o.z_rot = z_rot;
    o.self_lit = static_cast<int8_t>(self_lit);
    o.blended = static_cast<int8_t>(blended);
    o.display = 1;
    o.r = r;
    o.g = g;
    o.b = b;
    o.q3d_data = model;
    set_cloud_planes(o);
    o.flags = flags_of(name);
    // Cells are half a unit wide: x = 10.3 falls in cell 20.
    o.cluster = get_cluster(world_matrix::cell_of(x), world_matrix::cell_of(y));
    current_cluster = static_cast<int16_t>(o.cluster);
    // Each call multiplies from the right, so a vertex is turned about y, then x, then z, and
    // moved last. register_materials takes its boxes from this matrix, so it must be complete by
    // then.
    world_matrix::identity(o.matrix);
    world_matrix::translate(o.matrix, x, y, z);
    world_matrix::rotate(o.matrix, z_rot, 2);
    world_matrix::rotate(o.matrix, x_rot, 0);
    world_matrix::rotate(o.matrix, y_rot, 1);
    // The move changes only the owner, so o stays valid. The slot is filled before the signal is
    // sent, so that listeners find the object under its id.
    object_storage[id] = std::move(object);
    objects_list[id] = object_storage[id].get();
    if (id >= next_obj_3d)
        next_obj_3d = id + 1;
    register_materials(o, dynamic);
    object_3d_added.emit(&o);
    ec_add_object_obstruction(&o, model, obstruction_force);
    return id;
}

// The slot skipped stays empty and can still be filled through add_q3d_at_id.
void inc_objects_list_placeholders()
{
    next_obj_3d++;
}

// Effects and tree let go of the object while its data still exists; then a model of its own is
// freed. A cached model stays for other objects. An invalid or empty id is ignored.
void destroy_3d_object(int id)
{
    if (id < 0 || id >= MAX_OBJ_3D || objects_list[id] == nullptr)
        return;
    object3d *o = objects_list[id];
    ec_remove_obstruction_by_object3d(o);
    delete_3dobject_from_abt(main_bbox_tree, static_cast<uint32_t>(id), o->blended, o->self_lit);
    if (owned_by_object(o->q3d_data)) {
        // Arrays still bound or locked must be let go before their memory is freed.
        if (cur_q3d == o->q3d_data)
            disable_buffer_arrays();
        free_model(o->q3d_data);
    }
    objects_list[id] = nullptr;
    object_storage[id].reset();
    lower_next_obj_3d(id);
}

// Cached models are left to the cache; only models owned by a single object are freed here.
// Resetting next_obj_3d also forgets the placeholders.
void destroy_all_3d_objects()
{
    for (int id = 0; id < MAX_OBJ_3D; ++id) {
        object3d *o = objects_list[id];
        if (o == nullptr)
            continue;
        ec_remove_obstruction_by_object3d(o);
        if (owned_by_object(o->q3d_data)) {
            if (cur_q3d == o->q3d_data)
                cur_q3d = nullptr;
            free_model(o->q3d_data);
        }
        objects_list[id] = nullptr;
        object_storage[id].reset();
    }
    next_obj_3d = 0;
}

// Drops the arrays but keeps the record, so q3d_data in the objects stays valid and model_ready
// can read the file again at the next draw. A cached size of 200 or less reports 0 instead of a
// wrapped difference.
uint32_t free_q3d_va(q3d_object *object)
{
    if (object == nullptr)
        return 0;
    set_all_intersect_update_needed(main_bbox_tree);
    if (cur_q3d == object)
        cur_q3d = nullptr;
    free_q3d_arrays(object);
    if (object->cache_ptr == nullptr)
        return cache_record_bytes;
    return object->cache_ptr->size > cache_record_bytes ? object->cache_ptr->size - cache_record_bytes : 0;
}

void destroy_q3d(q3d_object *object)
{
    if (object == nullptr)
        return;
    if (cur_q3d == object)
        cur_q3d = nullptr;
    // Objects that still point at it would be left dangling; they go with the map before the cache does.
    free_model(object);
}

// A hidden object keeps its tree items and its model, so showing it again needs no rebuild;
// drawing and get_3dobject_at_location pass over it.
void set_3d_object(uint8_t value, const uint8_t *ids, int byte_count)
{
    set_field(&object3d::display, value, ids, byte_count);
}

void state_3d_object(uint8_t value, const uint8_t *ids, int byte_count)
{
    set_field(&object3d::state, value, ids, byte_count);
}

// Leaves the model's arrays bound on return, so that the next material of the same model is cheap;
// the caller ends its run with disable_buffer_arrays. A model that cannot be loaded or a material
// number out of range draws nothing.
void draw_3d_object_detail(object3d *object, uint32_t material_index, int use_lightning, int use_textures,
                           int use_extra_textures)
{
    q3d_object *model = object->q3d_data;
    if (!model_ready(model) || material_index >= model->materials.size())
        return;
    object->last_acessed_time = cur_time;
    // The same condition makes draw_3d_objects switch lighting off, so this colour takes the place
    // of the light. It stays set until draw_3d_objects restores white after the kind.
    if (object->self_lit && (!is_day || dungeon) && use_lightning)
        glColor3f(object->r, object->g, object->b);
    glPushMatrix();
    glMultMatrixf(object->matrix);
    // GL transforms an eye plane by the modelview matrix in force when it is given, so this must
    // follow glMultMatrixf for the planes to act on object coordinates. The movement goes into
    // copies, or it would pile up in the stored planes.
    if (cloud_texgen() && use_extra_textures) {
        world_gl::active_texture(detail_unit);
        float s[4], t[4];
        std::memcpy(s, object->clouds_planes[0], sizeof(s));
        std::memcpy(t, object->clouds_planes[1], sizeof(t));
        s[3] += clouds_movement_u;
        t[3] += clouds_movement_v;
        glTexGenfv(GL_S, GL_EYE_PLANE, s);
        glTexGenfv(GL_T, GL_EYE_PLANE, t);
        world_gl::active_texture(base_unit);
    }
    if (model != cur_q3d)
        bind_model_arrays(model, use_lightning, use_textures);
    const q3d_material &m = model->materials[material_index];
    if (use_textures) {
        glEnable(GL_TEXTURE_2D);
        bind_texture(m.texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // The same number is an offset into the bound index buffer or a distance from the start of
    // index_data, depending on what bind_model_arrays could bind.
    const void *indices = model->indices_vbo != 0 && world_gl::have_buffer_objects()
                              ? reinterpret_cast<const void *>(m.triangles_indices_index)
                              : static_cast<const void *>(model->index_data.data() + m.triangles_indices_index);
    const auto ranged = QDglDrawRangeElements != nullptr ? QDglDrawRangeElements : QDglDrawRangeElementsEXT;
    if (use_draw_range_elements && ranged != nullptr)
        ranged(GL_TRIANGLES, static_cast<GLuint>(m.triangles_min_index), static_cast<GLuint>(m.triangles_max_index),
               m.triangles_indices_count, model->index_type, indices);
    else
        glDrawElements(GL_TRIANGLES, m.triangles_indices_count, model->index_type, indices);
    glPopMatrix();
}

// The kind encodes the traits of a material. Even means self-lit; in the distance from the first
// kind, a clear bit of value 2 means alpha-tested and a clear bit of value 4 means ground. Kind 14
// is 12 away from kind 2, so it is self-lit, alpha-tested and not ground.
void draw_3d_objects(int kind)
{
    cur_q3d = nullptr;
    if (main_bbox_tree == nullptr || kind < BBOX_ITEM_3D_OBJECT || kind > BBOX_ITEM_3D_OBJECT_LAST)
        return;
    const uint32_t start = get_intersect_start(main_bbox_tree, kind), stop = get_intersect_stop(main_bbox_tree, kind);
    if (start >= stop)
        return;
    const bool self_lit = kind % 2 == 0;
    const bool alpha = ((kind - BBOX_ITEM_3D_OBJECT) & 2) == 0;
    const bool ground = ((kind - BBOX_ITEM_3D_OBJECT) & 4) == 0;
    const bool unlit = self_lit && (!is_day || dungeon);
    if (unlit)
        glDisable(GL_LIGHTING);
    if (fsaa > 1)
        glEnable(GL_MULTISAMPLE);
    if (alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, ground ? 0.23f : 0.3f);
        glDisable(GL_CULL_FACE);
    }
    if (cloud_texgen())
        eye_linear_on_detail_unit(true);
    // Picking is limited to the main view while the mouse is being read. An object with several
    // materials in view is reported once for each.
    const bool pick = read_mouse_now && main_bbox_tree->cur_intersect_type == FRUSTUM_MAIN;
    for (uint32_t i = start; i < stop; ++i) {
        const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
        const uint32_t slot = id >> BBOX_SUB_ID_SHIFT;
        object3d *o = slot < MAX_OBJ_3D ? objects_list[slot] : nullptr;
        if (o == nullptr)
            continue;
        // Comes before the display test, so the model of a hidden object in view still counts as
        // used.
        mark_model_used(*o);
        if (!o->display)
            continue;
        draw_3d_object_detail(o, id & BBOX_SUB_ID_MASK, 1, 1, 1);
        if (pick)
            scene_pick_point.emit(o->id, pick_3d_object);
    }
    if (cloud_texgen())
        eye_linear_on_detail_unit(false);
    disable_buffer_arrays();
    if (unlit) {
        glEnable(GL_LIGHTING);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (alpha) {
        glEnable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
    }
    if (fsaa > 1)
        glDisable(GL_MULTISAMPLE);
}

void display_3d_objects_of_kinds(int first_kind, int last_kind)
{
    for (int kind = first_kind; kind <= last_kind; ++kind)
        draw_3d_objects(kind);
}

// Unlocks only while cur_q3d is set, so a second call does not unlock twice. A buffer left bound
// would make GL read later client pointers as offsets.
void disable_buffer_arrays()
{
    if (world_gl::have_buffer_objects()) {
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    if (cur_q3d != nullptr && use_locked_arrays())
        QDglUnlockArraysEXT();
    cur_q3d = nullptr;
}

void display_objects()
{
    pass_begin(true);
    draw_kinds({16, 17, 12, 13});
    pass_end(true);
}

void display_ground_objects()
{
    pass_begin(true);
    draw_kinds({10, 11});
    pass_end(true);
}

void display_alpha_objects()
{
    pass_begin(false);
    draw_kinds({14, 15});
    pass_end(false);
}

void display_blended_objects()
{
    pass_begin(true);
    glEnable(GL_BLEND);
    // Colours are added to the frame, so black parts of a texture leave it as it was.
    glBlendFunc(GL_ONE, GL_ONE);
    draw_kinds({4, 5, 2, 3, 8, 9, 6, 7});
    glDisable(GL_BLEND);
    pass_end(true);
}

// Compares the placed position and not the extent of the model, and ignores height. Of several
// matches the lowest id wins. The name returned lives only as long as the object.
const char *get_3dobject_at_location(float x, float y)
{
    for (const object3d *o : objects_list)
        if (o != nullptr && o->display && std::fabs(o->x_pos - x) < 0.5f && std::fabs(o->y_pos - y) < 0.5f)
            return o->file_name;
    return "";
}

void draw_3d_object_shadow_material(unsigned int object_id, unsigned int material)
{
    if (object_id >= MAX_OBJ_3D || objects_list[object_id] == nullptr)
        return;
    object3d *o = objects_list[object_id];
    mark_model_used(*o);
    if (!o->display || o->q3d_data == nullptr || material >= o->q3d_data->materials.size())
        return;
    // A cut-out material needs its texture, as the alpha decides which parts cast a shadow; others
    // are drawn without one.
    const bool alpha = o->q3d_data->materials[material].options != 0;
    // Casters come one by one from the shadow pass, which knows nothing of the arrays: each leaves
    // nothing bound or locked behind it.
    cur_q3d = nullptr;
    draw_3d_object_detail(o, material, 0, alpha ? 1 : 0, 0);
    disable_buffer_arrays();
}

// Option variables; registration sets them to their defaults again.
int use_vertex_buffers = 0;
int use_compiled_vertex_array = 1;
int use_draw_range_elements = 1;

// The box handed over is the model's own, neither moved nor turned. A null argument leaves out
// untouched.
void get_object_effect_view(const object3d *object, const q3d_object *model, ec_object_view *out)
{
    if (object == nullptr || model == nullptr || out == nullptr)
        return;
    out->file_name = object->file_name;
    const float position[3] = {object->x_pos, object->y_pos, object->z_pos};
    const float rotation[3] = {object->x_rot, object->y_rot, object->z_rot};
    const float min[3] = {model->min_x, model->min_y, model->min_z};
    const float max[3] = {model->max_x, model->max_y, model->max_z};
    for (int i = 0; i < 3; ++i) {
        out->position[i] = position[i];
        out->rotation[i] = rotation[i];
        out->min[i] = min[i];
        out->max[i] = max[i];
    }
}
