/*
 * Places flat textured objects on the map and draws them as ground pictures, plants or fences.
 * add_2d_obj finds or reads a definition, builds the matrix and enters a box in the scene tree;
 * display_2d_objects goes through the tree's two 2D kinds and draw_2d_object draws one quad for
 * each item. Definitions are shared through a sorted cache, or owned by the slot when the cache is
 * full. Objects hold plain pointers to them, so objects must be destroyed before the definitions.
 */
#include "world/objects_2d.h"

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/cluster.h"
#include "render/fsaa.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "world/tiles.h"
#include "world/byte_view.h"
#include "world/map_io.h"
#include "world/model_matrix.h"
#include "world/world_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

// A plain view of what slots owns under the same ids; both are set and cleared together.
obj_2d *obj_2d_list[MAX_OBJ_2D] = {};
int obj_2d_cache_used = 0;

namespace {

// Serves the items of BBOX_ITEM_2D_OBJECT; those of the alpha kind bring their own threshold in
// draw_items.
constexpr float default_alpha = 0.18f;

struct slot {
    std::unique_ptr<obj_2d> object;
    std::unique_ptr<obj_2d_def> own_def;   // a definition the full cache could not take
};
slot slots[MAX_OBJ_2D];

// Sorted by file name (byte order), searched by halves.
std::vector<std::unique_ptr<obj_2d_def>> def_cache;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '=' || c == ':'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Pixel numbers are collected in lengths because the image size they are divided by may come on a
// later line. For type only the first letter of the value counts, and an unknown letter gives
// INVALID_2D. Unknown keys are ignored.
void set_key(obj_2d_def &def, const std::string &key, const std::string &value, char *texture_name,
             size_t texture_size, int lengths[6])
{
    static const char *const pixel_keys[6] = {"file_x_len", "file_y_len", "u_start", "u_end", "v_start", "v_end"};
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(key.c_str(), pixel_keys[i]) == 0) {
            lengths[i] = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
            return;
        }
    if (strcasecmp(key.c_str(), "x_size") == 0)
        def.x_size = std::strtof(value.c_str(), nullptr);
    else if (strcasecmp(key.c_str(), "y_size") == 0)
        def.y_size = std::strtof(value.c_str(), nullptr);
    else if (strcasecmp(key.c_str(), "alpha_test") == 0)
        def.alpha_test = std::strtof(value.c_str(), nullptr);
    else if (strcasecmp(key.c_str(), "texture") == 0)
        safe_strncpy(texture_name, value.c_str(), texture_size);
    else if (key == "type") {
        switch (value[0]) {
        case 'G': case 'g': def.object_type = GROUND_2D; break;
        case 'P': case 'p': def.object_type = PLANT_2D; break;
        case 'F': case 'f': def.object_type = FENCE_2D; break;
        default: def.object_type = INVALID_2D; break;
        }
    }
}

// Relies on the byte order that add_2d_obj keeps when inserting; another order there would make
// the search miss entries.
obj_2d_def *find_def(const char *name)
{
    auto it = std::lower_bound(def_cache.begin(), def_cache.end(), name,
                               [](const std::unique_ptr<obj_2d_def> &d, const char *n) { return std::strcmp(d->file_name, n) < 0; });
    return it != def_cache.end() && std::strcmp((*it)->file_name, name) == 0 ? it->get() : nullptr;
}

void log_cant_load(const char *name)
{
    log_error(__FILE__, __LINE__, "%s: %s: %s", reg_error_str, cant_load_2d_object, name);
}

// Returns null after logging when the file cannot be read; an empty file is accepted and keeps the
// parser's defaults. The texture is looked for beside the definition: ./2dobjects/a.2d0 naming
// b.dds gives ./2dobjects/b.dds.
std::unique_ptr<obj_2d_def> read_def(const char *name)
{
    qd_file *file = qd_open(name);
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, std::strerror(errno));
        log_cant_load(name);
        return nullptr;
    }
    const int64_t size = qd_get_size(file);
    const char *text = static_cast<const char *>(qd_get_pointer(file));
    if (size < 0 || (text == nullptr && size > 0)) {
        log_error(__FILE__, __LINE__, "%s: %s (read)\"%s\"\n", reg_error_str, cant_open_file, name);
        qd_close(file);
        log_cant_load(name);
        return nullptr;
    }
    auto def = std::make_unique<obj_2d_def>();
    safe_strncpy(def->file_name, name, sizeof(def->file_name));
    char texture[128];
    parse_2d0_definition(text, static_cast<size_t>(size), def.get(), texture, sizeof(texture));
    // text was obtained from the open file, so closing waits until parsing is done.
    qd_close(file);
    // The folder is the name up to its last "/", none when that is the first character.
    const char *slash = std::strrchr(name, '/');
    const size_t folder = slash != nullptr && slash != name ? static_cast<size_t>(slash - name) : 0;
    char path[256];
    safe_snprintf(path, sizeof(path), "%.*s/%s", static_cast<int>(folder), name, texture);
    def->texture = load_texture_cached(path, TEXTURE_KIND_WORLD);
    return def;
}

// Gives the corners in the object's own plane, before its matrix. A plant's rectangle is enlarged
// by the root of 2: size 2 by 3 gives x from -1.41 to 1.41 and y up to 4.24. That is more than the
// quad drawn, whose heading follows the current rz and not the stored matrix.
void rectangle_of(const obj_2d_def &def, float &x0, float &y0, float &x1, float &y1)
{
    if (def.object_type == PLANT_2D) {
        const float half = def.x_size * std::sqrt(2.0f) / 2.0f;
        x0 = -half;
        x1 = half;
        y0 = 0.0f;
        y1 = def.y_size * std::sqrt(2.0f);
    } else if (def.object_type == FENCE_2D) {
        x0 = -def.x_size / 2;
        x1 = def.x_size / 2;
        y0 = 0.0f;
        y1 = def.y_size;
    } else {
        x0 = -def.x_size / 2;
        x1 = def.x_size / 2;
        y0 = -def.y_size / 2;
        y1 = def.y_size / 2;
    }
}

// Ids out of range or without an object are passed over, and bytes after the last whole id are
// ignored.
void set_field(uint8_t obj_2d::*field, uint8_t value, const uint8_t *ids, int byte_count)
{
    if (byte_count < 4 || ids == nullptr) {
        for (obj_2d *object : obj_2d_list)
            if (object != nullptr)
                object->*field = value;
        return;
    }
    const byte_view view{ids, static_cast<size_t>(byte_count)};
    for (int i = 0; i < byte_count / 4; ++i) {
        const int32_t id = view.i32(static_cast<size_t>(i) * 4);
        if (id >= 0 && id < MAX_OBJ_2D && obj_2d_list[id] != nullptr)
            obj_2d_list[id]->*field = value;
    }
}

// Without multitexturing only unit 0 can be served; coordinates for another unit are dropped.
void multi_tex_coord(GLenum unit, float s, float t)
{
    if (QDglMultiTexCoord2f != nullptr)
        QDglMultiTexCoord2f(unit, s, t);
    else if (QDglMultiTexCoord2fARB != nullptr)
        QDglMultiTexCoord2fARB(unit, s, t);
    else if (unit == GL_TEXTURE0)
        glTexCoord2f(s, t);
}

void draw_items(int kind)
{
    const uint32_t start = get_intersect_start(main_bbox_tree, kind), stop = get_intersect_stop(main_bbox_tree, kind);
    for (uint32_t i = start; i < stop; ++i) {
        // A 2D object makes a single item, so the item id is the slot number itself.
        const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
        obj_2d *object = id < MAX_OBJ_2D ? obj_2d_list[id] : nullptr;
        if (object == nullptr)
            continue;
        // The threshold is not put back afterwards, which is why display_2d_objects draws the
        // plain kind first.
        if (kind == BBOX_ITEM_2D_ALPHA_OBJECT)
            glAlphaFunc(GL_GREATER, object->obj_pointer->alpha_test);
        draw_2d_object(object);
    }
}

} // namespace

// Reads one key and value per line: from "x_size = 2.5 m" it takes x_size and 2.5 and ignores the
// rest. size bounds every read, so text needs no closing zero.
void parse_2d0_definition(const char *text, size_t size, obj_2d_def *def, char *texture_name, size_t texture_size)
{
    // A negative threshold marks one not given; it becomes 0 at the end.
    def->alpha_test = -1.0f;
    def->x_size = def->y_size = -1.0f;
    def->object_type = GROUND_2D;
    texture_name[0] = '\0';
    int lengths[6] = {-1, -1, -1, -1, -1, -1};   // file_x_len, file_y_len, u_start, u_end, v_start, v_end
    size_t i = 0;
    while (i < size) {
        size_t key_start = i;
        while (i < size && !is_separator(text[i]) && !is_line_end(text[i]))
            ++i;
        std::string key(text + key_start, i - key_start);
        while (i < size && is_separator(text[i]))
            ++i;
        const size_t value_start = i;
        while (i < size && !is_line_end(text[i]) && text[i] != ' ' && text[i] != '\t')
            ++i;
        std::string value(text + value_start, i - value_start);
        while (i < size && !is_line_end(text[i]))
            ++i;
        // Takes a whole run of line ends, so blank lines and CR LF pairs make no entries.
        while (i < size && is_line_end(text[i]))
            ++i;
        // A line that begins with a separator has an empty key and is skipped, as is a key without
        // a value.
        if (!key.empty() && !value.empty())
            set_key(*def, key, value, texture_name, texture_size, lengths);
    }
    // Turns pixels into fractions of the image: with file_x_len 256, a u_start of 64 and a u_end
    // of 128 give 0.25 and 0.5.
    def->u_start = static_cast<float>(lengths[2]) / static_cast<float>(lengths[0]);
    def->u_end = static_cast<float>(lengths[3]) / static_cast<float>(lengths[0]);
    def->v_start = static_cast<float>(lengths[4]) / static_cast<float>(lengths[1]);
    def->v_end = static_cast<float>(lengths[5]) / static_cast<float>(lengths[1]);
    if (def->alpha_test < 0.0f)
        def->alpha_test = 0.0f;
}

// The slot used may differ from id: one that is taken or out of range is replaced by the first
// free slot, so the caller must keep the result. Returns -1 when the list is full or the
// definition cannot be read.
int add_2d_obj(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
               unsigned int dynamic)
{
    if (id < 0 || id >= MAX_OBJ_2D || obj_2d_list[id] != nullptr) {
        id = static_cast<int>(std::find(std::begin(obj_2d_list), std::end(obj_2d_list), nullptr) - std::begin(obj_2d_list));
        if (id >= MAX_OBJ_2D) {
            log_error(__FILE__, __LINE__, "2D object list is full");
            return -1;
        }
    }
    char name[128];
    clean_file_name(name, file_name, sizeof(name));
    obj_2d_def *def = find_def(name);
    std::unique_ptr<obj_2d_def> own;
    if (def == nullptr) {
        own = read_def(name);
        if (own == nullptr)
            return -1;
        def = own.get();
        // Below the limit the cache takes the definition and own becomes null; at the limit own
        // keeps it and passes it to the slot. def stays valid in both cases, as later inserts
        // shift the pointers in the vector but not the records.
        if (obj_2d_cache_used < MAX_OBJ_2D_DEF) {
            auto at = std::lower_bound(def_cache.begin(), def_cache.end(), def->file_name,
                                       [](const std::unique_ptr<obj_2d_def> &d, const char *n) { return std::strcmp(d->file_name, n) < 0; });
            def_cache.insert(at, std::move(own));
            obj_2d_cache_used = static_cast<int>(def_cache.size());
        }
    }
    auto object = std::make_unique<obj_2d>();
    *object = obj_2d{x, y, z, x_rot, y_rot, z_rot, {}, 1, 0, def, 0};
    float rx = x_rot, rz = z_rot;
    // The quad lies in the x-y plane, and 90 degrees about x stand it upright. A plant gets no z
    // turn here because draw_2d_object applies the current rz.
    if (def->object_type == PLANT_2D) {
        rz = 0.0f;
        rx += 90.0f;
    } else if (def->object_type == FENCE_2D) {
        rx += 90.0f;
    }
    world_matrix::identity(object->matrix);
    // z_pos is left out of the matrix; get_2d_bbox and draw_2d_object use it as the z of the
    // corners.
    world_matrix::translate(object->matrix, x, y, 0.0f);
    world_matrix::rotate(object->matrix, rz, 2);
    world_matrix::rotate(object->matrix, rx, 0);
    world_matrix::rotate(object->matrix, y_rot, 1);
    object->cluster = get_cluster(world_matrix::cell_of(x), world_matrix::cell_of(y));
    current_cluster = static_cast<int16_t>(object->cluster);
    // Must come before get_2d_bbox, which looks the object up by its id.
    obj_2d_list[id] = object.get();
    slots[id].object = std::move(object);
    slots[id].own_def = std::move(own);
    aabbox box;
    if (get_2d_bbox(id, &box)) {
        const int alpha = def->alpha_test != 0.0f ? 1 : 0;
        if (main_bbox_tree_items != nullptr && dynamic == 0)
            add_2dobject_to_list(main_bbox_tree_items, static_cast<uint32_t>(id), box, alpha, def->texture);
        else
            add_2dobject_to_abt(main_bbox_tree, static_cast<uint32_t>(id), box, alpha, def->texture, static_cast<int>(dynamic));
    }
    return id;
}

// Returns 0 and leaves box untouched for an invalid or empty slot. The rectangle is flat, so the
// box may have no thickness along an axis.
int get_2d_bbox(int id, aabbox *box)
{
    if (id < 0 || id >= MAX_OBJ_2D || obj_2d_list[id] == nullptr || obj_2d_list[id]->obj_pointer == nullptr)
        return 0;
    const obj_2d &object = *obj_2d_list[id];
    float x0, y0, x1, y1;
    rectangle_of(*object.obj_pointer, x0, y0, x1, y1);
    const float lo[3] = {x0, y0, object.z_pos}, hi[3] = {x1, y1, object.z_pos};
    world_matrix::transform_box(object.matrix, lo, hi, box->bbox_min, box->bbox_max);
    return 1;
}

void draw_2d_object(obj_2d *object)
{
    if (object == nullptr || !object->display || object->obj_pointer == nullptr)
        return;
    const obj_2d_def &def = *object->obj_pointer;
    const float x_min = -def.x_size / 2, x_max = x_min + def.x_size;
    float y_min = 0.0f, y_max = def.y_size, cloud_angle = object->z_rot;
    glPushMatrix();
    switch (def.object_type) {
    case GROUND_2D:
        y_min = -def.y_size / 2;
        y_max = y_min + def.y_size;
        glMultMatrixf(object->matrix);
        break;
    case PLANT_2D:
        glTranslatef(object->x_pos, object->y_pos, 0.0f);
        // Uses the current rz in place of z_rot, so the heading can change between frames; the
        // cloud angle below must follow it.
        glRotatef(-rz, 0.0f, 0.0f, 1.0f);
        glRotatef(90.0f + object->x_rot, 1.0f, 0.0f, 0.0f);
        glRotatef(object->y_rot, 0.0f, 1.0f, 0.0f);
        cloud_angle = -rz;
        break;
    case FENCE_2D:
        glMultMatrixf(object->matrix);
        break;
    default:
        // Undoes the push above, or the matrix stack would grow with each object of an invalid
        // type.
        glPopMatrix();
        return;
    }
    bind_texture(def.texture);
    const bool clouds = !dungeon && (clouds_shadows || use_shadow_mapping);
    // Turns each corner to find its cloud coordinates. For an angle of 90, c is 0 and s is -1, so
    // corner (1, 0) takes the cloud at (x_pos, y_pos + 1).
    const float a = -cloud_angle * static_cast<float>(M_PI / 180.0), c = std::cos(a), s = std::sin(a);
    const float corners[4][4] = {{x_min, y_min, def.u_start, def.v_start},
                                 {x_min, y_max, def.u_start, def.v_end},
                                 {x_max, y_max, def.u_end, def.v_end},
                                 {x_max, y_min, def.u_end, def.v_start}};
    glBegin(GL_QUADS);
    for (const auto &corner : corners) {
        const float vx = corner[0], vy = corner[1];
        if (clouds)
            multi_tex_coord(detail_unit, (object->x_pos + vx * c + vy * s) / texture_scale + clouds_movement_u,
                            (object->y_pos + vy * c - vx * s) / texture_scale + clouds_movement_v);
        // glVertex3f takes the current coordinates with it, so both units must be set before it.
        multi_tex_coord(base_unit, corner[2], corner[3]);
        glVertex3f(vx, vy, object->z_pos);
    }
    glEnd();
    glPopMatrix();
}

void display_2d_objects()
{
    if (main_bbox_tree == nullptr)
        return;
    if (fsaa > 1)
        glEnable(GL_MULTISAMPLE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, default_alpha);
    const bool clouds = !dungeon && clouds_shadows;
    // Cloud shadows take precedence when both options are on; with shadow mapping alone nothing is
    // bound to the detail unit here.
    const bool shadows = !dungeon && !clouds_shadows && use_shadow_mapping;
    if (clouds) {
        world_gl::active_texture(detail_unit);
        glEnable(GL_TEXTURE_2D);
        bind_texture_unbuffered(ground_detail_text);
    }
    if (clouds || shadows) {
        world_gl::active_texture(base_unit);
        glEnable(GL_TEXTURE_2D);
        last_texture = -1;
    }
    draw_items(BBOX_ITEM_2D_OBJECT);
    draw_items(BBOX_ITEM_2D_ALPHA_OBJECT);
    if (clouds || shadows) {
        world_gl::active_texture(detail_unit);
        glDisable(GL_TEXTURE_2D);
        world_gl::active_texture(base_unit);
        last_texture = -1;
    }
    if (fsaa > 1)
        glDisable(GL_MULTISAMPLE);
    glDisable(GL_ALPHA_TEST);
}

// A hidden object keeps its tree item; draw_2d_object and get_2dobject_at_location skip it.
void set_2d_object(uint8_t value, const uint8_t *ids, int byte_count)
{
    set_field(&obj_2d::display, value, ids, byte_count);
}

void state_2d_object(uint8_t value, const uint8_t *ids, int byte_count)
{
    set_field(&obj_2d::state, value, ids, byte_count);
}

void destroy_2d_object(int id)
{
    if (id < 0 || id >= MAX_OBJ_2D || obj_2d_list[id] == nullptr)
        return;
    const obj_2d_def *def = obj_2d_list[id]->obj_pointer;
    delete_2dobject_from_abt(main_bbox_tree, static_cast<uint32_t>(id), def != nullptr && def->alpha_test == 0.0f ? 1 : 0);
    // The object goes before the slot's own definition, which it points at. A cached definition
    // stays for other objects.
    obj_2d_list[id] = nullptr;
    slots[id].object.reset();
    slots[id].own_def.reset();
}

// Definitions in the cache survive and can serve objects added later.
void destroy_all_2d_objects()
{
    for (int id = 0; id < MAX_OBJ_2D; ++id) {
        obj_2d_list[id] = nullptr;
        slots[id].object.reset();
        slots[id].own_def.reset();
    }
}

// Objects using a cached definition would be left with a dangling obj_pointer, so they must be
// destroyed first.
void destroy_all_2d_object_defs()
{
    def_cache.clear();
    obj_2d_cache_used = 0;
}

// Plants and fences are not reported. Of several matches the lowest id wins, and the name belongs
// to the definition, so it lasts as long as that does.
const char *get_2dobject_at_location(float x, float y)
{
    for (const obj_2d *object : obj_2d_list)
        if (object != nullptr && object->display && object->obj_pointer->object_type == GROUND_2D &&
            std::fabs(object->x_pos - x) < 0.5f && std::fabs(object->y_pos - y) < 0.5f)
            return object->obj_pointer->file_name;
    return "";
}
