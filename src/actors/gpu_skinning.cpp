/*
 * Skins actors on the graphics card. It compiles five ARB vertex programs, turns an actor type's
 * core model into one interleaved vertex buffer plus one index buffer, and draws the worn hardware
 * meshes with their bone rows as program parameters. prepare_vertex_programs has to run first,
 * because the program text and the hardware models are both made for the bone limit it computes.
 * Each model carries a map from hardware mesh index to bone rows; attaching a mesh fills it,
 * set_transformation_buffers refreshes it from the pose, and cal_render_actor_shader uploads it.
 * Drawing relies on the state left by set_actor_animation_program, and last_actor_type remembers
 * whose buffers are bound.
 */
#include "actors/gpu_skinning.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "render/load_gl_extensions.h"

#include <cal3d/cal3d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// Drops to 0 as soon as one program fails to load; no function here sets it back to 1.
int use_animation_program = 1;
// Stands until prepare_vertex_programs replaces it with the limit of the GL. 27 bones take 81
// rows, numbered 0 to 80.
int max_bones_per_mesh = 27;
// Same slot order as vertex_program_files; 0 marks a slot without a program.
uint32_t vertex_program_ids[NUM_VERTEX_PROGRAMS] = {};
// Set with the pass and read when a type's buffers are bound; normals are sent only if lighting is
// asked for too.
bool use_normals = false;
// The type whose buffers and attribute pointers are bound now. -1 matches no drawable type, since
// def_of rejects negative types, so it forces the next draw to bind.
int last_actor_type = -1;

namespace {

// The order is fixed: set_actor_animation_program picks a program by its slot number, 0 to 4.
const char *const vertex_program_files[NUM_VERTEX_PROGRAMS] = {
    "shaders/anim.vert", "shaders/anim_depth.vert", "shaders/anim_shadow.vert", "shaders/anim_ghost.vert",
    "shaders/anim_ghost_shadow.vert"};

// The parameters the programs use besides the bone rows: matrices, lights and constants.
constexpr int program_parameters_besides_bones = 43;
// cal3d's hardware model notes the vertices of one hardware mesh in a table of this many entries.
constexpr int cal3d_hardware_mesh_vertex_table = 50000;

// The programs are compiled at the first actor drawn with them: compiling them is a large share of the
// start-up's work, and a session at the login window never draws an actor.
struct program_state {
    bool pending = false;   // the GL allows them, not built yet
};
// Reset as a whole by preparing and by unloading, so an unload also cancels a compile that is
// still due.
program_state programs;

// The entry points are pointers that can be null, and loading a program calls all of these, so the
// group counts only when complete.
bool have_program_entry_points()
{
    return QDglGenProgramsARB && QDglBindProgramARB && QDglProgramStringARB && QDglGetProgramivARB &&
           QDglDeleteProgramsARB;
}

// The local parameter call belongs to this group because draw_hardware_mesh uploads the bone rows
// with it.
bool have_buffer_entry_points()
{
    return QDglGenBuffersARB && QDglBindBufferARB && QDglBufferDataARB && QDglVertexAttribPointerARB &&
           QDglEnableVertexAttribArrayARB && QDglDisableVertexAttribArrayARB && QDglProgramLocalParameter4fvARB;
}

// Takes whichever of the two entry points exists; with neither, the attribute silently keeps its
// value.
void vertex_attrib4f(GLuint index, float x, float y, float z, float w)
{
    if (QDglVertexAttrib4f)
        QDglVertexAttrib4f(index, x, y, z, w);
    else if (QDglVertexAttrib4fARB)
        QDglVertexAttrib4fARB(index, x, y, z, w);
}

// The program text with its two "%d" replaced: the number of bone rows, then the index of the last one.
bool fill_bone_rows(std::string &text)
{
    // A limit of 27 bones puts 81 in the first place and 80 in the second.
    const std::string rows = std::to_string(3 * max_bones_per_mesh);
    const std::string last = std::to_string(3 * max_bones_per_mesh - 1);
    const size_t first = text.find("%d");
    if (first == std::string::npos)
        return false;
    text.replace(first, 2, rows);
    // The search resumes behind the inserted digits. On a false return the text may already hold
    // the first number, so the caller must not use it.
    const size_t second = text.find("%d", first + rows.size());
    if (second == std::string::npos)
        return false;
    text.replace(second, 2, last);
    return true;
}

CalSkeleton *skeleton_of(actor *a)
{
    return a && a->calmodel ? a->calmodel->getSkeleton() : nullptr;
}

// Returns null for a type outside the table, so callers need one test before they use the
// definition.
actor_def *def_of(const actor *a)
{
    if (a == nullptr || a->actor_type < 0 || a->actor_type >= MAX_ACTOR_DEFS)
        return nullptr;
    return &actors_defs[a->actor_type];
}

// Rows of hardware mesh `mesh` from the skeleton's pose; bones outside the skeleton keep identity rows.
void fill_transforms(HardwareMeshData &data, CalHardwareModel::CalHardwareMesh &mesh, CalSkeleton *skeleton)
{
    std::vector<CalBone *> &bones = skeleton->getVectorBone();
    // Bounded by the room in the rows as well as by the mesh's bone list: 81 rows hold 27 bones,
    // and further bones of the list are not written.
    const size_t count = std::min(mesh.m_vectorBonesIndices.size(), size_t(data.bone_rows / 3));
    for (size_t j = 0; j < count; ++j) {
        // Twelve floats per bone, so bone 2 of the mesh starts at float 24. The position in the
        // mesh's own bone list counts here, not the skeleton's bone id.
        float *row = &data.transforms[j * 12];
        const int id = mesh.m_vectorBonesIndices[j];
        if (id < 0 || size_t(id) >= bones.size()) {
            const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
            std::memcpy(row, identity, sizeof(identity));
            continue;
        }
        const CalMatrix &m = bones[size_t(id)]->getTransformMatrix();
        const CalVector &t = bones[size_t(id)]->getTranslationBoneSpace();
        // Each row holds three matrix terms and then the translation of that axis, so its dot
        // product with (x, y, z, 1) gives one coordinate of the moved vertex.
        const float values[12] = {m.dxdx, m.dxdy, m.dxdz, t.x, m.dydx, m.dydy, m.dydz, t.y,
                                  m.dzdx, m.dzdy, m.dzdz, t.z};
        std::memcpy(row, values, sizeof(values));
    }
}

uint8_t weight_byte(float weight)
{
    // Written as a negated comparison so that NaN also ends up as 0 instead of reaching the cast.
    if (!(weight > 0.0f))
        return 0;
    // Rounds to the nearest step: 0.5 becomes 128, and 1.0 gives 255.5, which the next line caps
    // at 255.
    const float v = weight * 255.0f + 0.5f;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

uint8_t index_byte(float index)
{
    // No rounding, unlike the weights: an index is a whole number stored as a float. 255 is the
    // highest that one byte carries, which matches the cap of 256 bones per mesh.
    if (!(index > 0.0f))
        return 0;
    return index >= 255.0f ? 255 : static_cast<uint8_t>(index);
}

// Room the hardware model needs, from the core model: each face brings at most three new vertices.
struct staging_size {
    int64_t vertices = 0;
    int64_t faces = 0;
    // Stays true only while each submesh has at least one set of texture coordinates.
    bool texture_coordinates = true;
    bool fits = true;
};

// Works out the worst case before anything is allocated, in 64 bits so that the sums can be
// compared with the 32-bit limits afterwards.
staging_size staging_for(CalCoreModel *model)
{
    staging_size size;
    for (int m = 0; m < model->getCoreMeshCount(); ++m) {
        CalCoreMesh *mesh = model->getCoreMesh(m);
        for (CalCoreSubmesh *submesh : mesh->getVectorCoreSubmesh()) {
            const int64_t faces = submesh->getFaceCount();
            // A hardware mesh cut from this submesh can hold no more vertices than the submesh
            // has, nor more than three per face: 100 faces over 80 vertices give 80. The reserve
            // below still counts 300, because a vertex shared by several hardware meshes is stored
            // once in each.
            const int64_t vertices = std::min<int64_t>(3 * faces, submesh->getVertexCount());
            size.faces += faces;
            size.vertices += 3 * faces;
            size.fits = size.fits && vertices <= cal3d_hardware_mesh_vertex_table;
            // One submesh without coordinates turns them off for the whole type; the uvs then stay
            // at zero.
            size.texture_coordinates =
                size.texture_coordinates && !submesh->getVectorVectorTextureCoordinate().empty();
        }
    }
    // Keeps the byte sizes within a signed 32-bit integer: at 40 bytes a vertex that allows
    // 53,687,091 vertices, and the indices are counted at 4 bytes each.
    size.fits = size.fits && size.vertices <= INT32_MAX / HARDWARE_VERTEX_SIZE && size.faces * 3 <= INT32_MAX / 4;
    return size;
}

// Plain float arrays for cal3d to write into, zeroed and sized for the worst case; the part beyond
// the loaded counts is never uploaded.
struct staging_arrays {
    std::vector<float> positions, normals, weights, indices, uvs;
    std::vector<CalIndex> faces;
    // The floats per vertex must agree with the strides build_buffers passes: 3 floats are 12
    // bytes, 4 are 16 and 2 are 8.
    explicit staging_arrays(const staging_size &size)
        : positions(size_t(size.vertices) * 3), normals(size_t(size.vertices) * 3), weights(size_t(size.vertices) * 4),
          indices(size_t(size.vertices) * 4), uvs(size_t(size.vertices) * 2), faces(size_t(size.faces) * 3)
    {
    }
};

// Packs a vertex into 40 bytes: position at 0, four weight bytes at 12, normal at 16, four bone
// index bytes at 28, texture coordinates at 32. bind_type_buffers names the same offsets, so a
// change here needs one there.
std::vector<uint8_t> interleave(const staging_arrays &s, int count)
{
    std::vector<uint8_t> out(size_t(count) * HARDWARE_VERTEX_SIZE);
    for (int v = 0; v < count; ++v) {
        uint8_t *p = &out[size_t(v) * HARDWARE_VERTEX_SIZE];
        std::memcpy(p, &s.positions[size_t(v) * 3], 12);
        for (int k = 0; k < 4; ++k) {
            p[12 + k] = weight_byte(s.weights[size_t(v) * 4 + k]);
            p[28 + k] = index_byte(s.indices[size_t(v) * 4 + k]);
        }
        std::memcpy(p + 16, &s.normals[size_t(v) * 3], 12);
        std::memcpy(p + 32, &s.uvs[size_t(v) * 2], 8);
    }
    return out;
}

// Makes the indices count from the start of the shared vertex buffer and uploads them in the
// narrowest type that holds the largest one. Needs def->hardware_model to be loaded already.
void upload_indices(actor_def *def, std::vector<CalIndex> &faces)
{
    int64_t largest = 0;
    for (CalHardwareModel::CalHardwareMesh &mesh : def->hardware_model->getVectorHardwareMesh())
        for (int k = 0; k < mesh.faceCount * 3; ++k) {
            // cal3d numbers the vertices from the mesh's own first one: index 5 in a mesh with
            // base 1200 becomes 1205. The change is made in place, so running it twice over the
            // same faces would add the base twice.
            CalIndex &index = faces[size_t(mesh.startIndex + k)];
            index = static_cast<CalIndex>(index + mesh.baseVertexIndex);
            largest = std::max<int64_t>(largest, index);
        }
    // The staging array was sized for the worst case; only the indices really loaded are uploaded.
    const size_t count = size_t(def->hardware_model->getTotalFaceCount()) * 3;
    QDglGenBuffersARB(1, &def->index_buffer);
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, def->index_buffer);
    // 65535 is the last index 16 bits can hold, so a largest index of 65536 switches the whole
    // type to 32 bits.
    if (largest > 65535) {
        std::vector<uint32_t> wide(faces.begin(), faces.begin() + std::ptrdiff_t(count));
        QDglBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(count * 4), wide.data(), GL_STATIC_DRAW_ARB);
        def->index_type = GL_UNSIGNED_INT;
        def->index_size = 4;
    } else {
        std::vector<uint16_t> narrow(count);
        for (size_t i = 0; i < count; ++i)
            narrow[i] = static_cast<uint16_t>(faces[i]);
        QDglBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(count * 2), narrow.data(), GL_STATIC_DRAW_ARB);
        // Type and size must change together: the draw passes the type to GL and uses the size to
        // turn a start index into a byte offset.
        def->index_type = GL_UNSIGNED_SHORT;
        def->index_size = 2;
    }
    // With an element buffer left bound, a later draw from client memory would have its index
    // pointer read as an offset into this buffer.
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

} // namespace

int bones_per_mesh_for_limits(int program_parameters, int local_parameters)
{
    // With 256 parameters and 96 local ones, min(213, 96) / 3 gives 32 bones; with 128 of each, 85
    // / 3 gives 28.
    const int bones = std::min(program_parameters - program_parameters_besides_bones, local_parameters) / 3;
    // 1024 of each would allow 327 bones, but the index byte ends at 255, so the result is 256.
    return std::min(bones, MAX_BONES_PER_MESH_INDEX);
}

// Each way of failing also clears use_animation_program, so a single bad program switches the path
// off for all of them.
uint32_t load_vertex_program(const char *file_name)
{
    qd_file *file = qd_open(file_name);
    const int64_t size = file ? qd_get_size(file) : 0;
    if (file == nullptr || size <= 0) {
        qd_close(file);
        use_animation_program = 0;
        return 0;
    }
    // Copied before the file is closed, because fill_bone_rows edits the text and GL reads it
    // later.
    std::string text(static_cast<const char *>(qd_get_pointer(file)), size_t(size));
    qd_close(file);
    if (!have_program_entry_points()) {
        use_animation_program = 0;
        return 0;
    }
    GLuint id = 0;
    QDglGenProgramsARB(1, &id);
    QDglBindProgramARB(GL_VERTEX_PROGRAM_ARB, id);
    uint32_t result = id;
    // Drains errors raised by earlier GL calls, which would otherwise be blamed on this program.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!fill_bone_rows(text)) {
        log_error(__FILE__, __LINE__, "File '%s' is invalid.", file_name);
        result = 0;
    } else {
        QDglProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
        GLint native = 0;
        const bool gl_error = glGetError() != GL_NO_ERROR;
        // GL may accept a program that goes beyond what the hardware runs natively, so acceptance
        // alone is not enough. native starts at 0, so a query that writes nothing counts as
        // unsupported.
        if (!gl_error)
            QDglGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_UNDER_NATIVE_LIMITS_ARB, &native);
        if (gl_error) {
            log_error(__FILE__, __LINE__, "GL error at actor animation program");
            result = 0;
        } else if (native != 1) {
            log_error(__FILE__, __LINE__, "Actor animation program not supported by OpenGL");
            result = 0;
        }
    }
    // Unbound on success too, so loading leaves no program current.
    QDglBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    if (result == 0) {
        QDglDeleteProgramsARB(1, &id);
        use_animation_program = 0;
    }
    return result;
}

// Sets the bone limit and marks the compile as due without compiling. It has to come before any
// build_buffers, which splits the meshes by this limit. A refusal leaves use_animation_program as
// it was.
int prepare_vertex_programs()
{
    programs = {};
    if (!have_program_entry_points())
        return 0;
    // Zeros make a failed query end in a refusal: min(-43, 0) / 3 is -14, below the minimum.
    GLint parameters = 0, locals = 0;
    QDglGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_PARAMETERS_ARB, &parameters);
    QDglGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_LOCAL_PARAMETERS_ARB, &locals);
    max_bones_per_mesh = bones_per_mesh_for_limits(parameters, locals);
    // The limit has been stored by now even if it is refused. 94 parameters leave 51 / 3 = 17
    // bones and pass; 93 leave 16 and do not, given enough local ones.
    if (max_bones_per_mesh < MIN_BONES_PER_MESH)
        return 0;
    programs.pending = true;
    return 1;
}

int build_pending_vertex_programs()
{
    if (!programs.pending)
        return use_animation_program != 0;
    // Cleared before the work, so a failed build is not tried again at the next actor drawn.
    programs.pending = false;
    int all = 1;
    // Goes through all slots even after a failure, so the log names the trouble of each program.
    // Those that did load keep their ids until the unload.
    for (int slot = 0; slot < NUM_VERTEX_PROGRAMS; ++slot) {
        vertex_program_ids[slot] = load_vertex_program(vertex_program_files[slot]);
        all = all && vertex_program_ids[slot] != 0;
    }
    if (!all) {
        log_error(__FILE__, __LINE__, "Not using vertex program for actor animation.");
        use_animation_program = 0;
    }
    return all;
}

int load_vertex_programs()
{
    return prepare_vertex_programs() ? build_pending_vertex_programs() : 0;
}

void unload_vertex_programs()
{
    programs = {};
    if (QDglDeleteProgramsARB)
        QDglDeleteProgramsARB(NUM_VERTEX_PROGRAMS, vertex_program_ids);
    // Forgetting the ids keeps a second unload from deleting names that GL may have handed out
    // again; the delete itself ignores zeros.
    std::fill(std::begin(vertex_program_ids), std::end(vertex_program_ids), 0u);
}

// Maps the pass to a program slot: pass 0 to slot 0, or 3 for a ghost; pass 2 to slot 1; pass 3 to
// slot 2, or 4 for a ghost. An unknown pass uses slot 0 and leaves use_normals as the last pass
// set it.
void set_actor_animation_program(unsigned int pass, int ghost)
{
    int slot = 0;
    switch (pass) {
    case 0:
        slot = ghost ? 3 : 0;
        use_normals = !ghost;
        break;
    case 1:
        use_normals = !ghost;
        break;
    case 2:
        slot = 1;
        use_normals = false;
        break;
    case 3:
        slot = ghost ? 4 : 2;
        use_normals = !ghost;
        break;
    default:
        break;
    }
    // The programs sum all eight lights: a light that is off must add nothing.
    const GLfloat off_position[4] = {1.0f, 1.0f, 1.0f, 1.0f}, black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light) {
        // Lights that are on keep their colours and position; only the attenuation below is set
        // for all eight.
        if (!glIsEnabled(light)) {
            glLightfv(light, GL_POSITION, off_position);
            glLightfv(light, GL_DIFFUSE, black);
            glLightfv(light, GL_SPECULAR, black);
            glLightfv(light, GL_AMBIENT, black);
        }
        glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
    }
    if (!have_buffer_entry_points() || !have_program_entry_points())
        return;
    glEnable(GL_VERTEX_PROGRAM_ARB);
    // Position, weights and bone indices are needed in each pass. Normals (2) and texture
    // coordinates (8) depend on the draw, so bind_type_buffers switches those.
    for (GLuint attribute : {0u, 1u, 3u})
        QDglEnableVertexAttribArrayARB(attribute);
    QDglBindProgramARB(GL_VERTEX_PROGRAM_ARB, vertex_program_ids[slot]);
}

void disable_actor_animation_program()
{
    // Comes before the early return, so the next draw binds its buffers again in any case.
    last_actor_type = -1;
    if (!have_buffer_entry_points() || !have_program_entry_points())
        return;
    QDglBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
    // Later code that draws from client memory needs both bindings at 0, or GL takes its pointers
    // for buffer offsets.
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    // Includes 2 and 8 whether or not the last draw used them; disabling an array that is already
    // off does nothing.
    for (GLuint attribute : {0u, 1u, 2u, 3u, 8u})
        QDglDisableVertexAttribArrayARB(attribute);
    glDisable(GL_VERTEX_PROGRAM_ARB);
}

// Builds a type's hardware model and GL buffers from its core model. Failing before the model is
// stored leaves def->hardware_model as it was, and a type without one is skipped by attaching,
// refreshing and drawing.
void build_buffers(actor_def *def)
{
    CalCoreModel *model = def->coremodel.get();
    if (model == nullptr || model->getCoreSkeleton() == nullptr)
        return;
    log_info(__FILE__, __LINE__, "Build vertex buffers for '%s'", def->actor_name);
    const staging_size size = staging_for(model);
    if (!size.fits) {
        log_error(__FILE__, __LINE__, "Actor type '%s' has too many vertices for vertex buffers", def->actor_name);
        return;
    }
    // The hardware model gets raw pointers into these vectors, so they must stay alive and
    // unresized until load has written them and both uploads are done.
    staging_arrays staging(size);
    auto hardware = std::make_unique<CalHardwareModel>(model);
    hardware->setVertexBuffer(reinterpret_cast<char *>(staging.positions.data()), 12);
    hardware->setNormalBuffer(reinterpret_cast<char *>(staging.normals.data()), 12);
    hardware->setWeightBuffer(reinterpret_cast<char *>(staging.weights.data()), 16);
    hardware->setMatrixIndexBuffer(reinterpret_cast<char *>(staging.indices.data()), 16);
    hardware->setTextureCoordNum(size.texture_coordinates ? 1 : 0);
    hardware->setTextureCoordBuffer(0, reinterpret_cast<char *>(staging.uvs.data()), 8);
    hardware->setIndexBuffer(staging.faces.data());
    // Here the submeshes are split so that no hardware mesh uses more bones than the limit: one
    // that uses 40 bones needs at least two meshes at a limit of 27.
    if (!hardware->load(0, 0, max_bones_per_mesh)) {
        log_error(__FILE__, __LINE__, "Actor type '%s': the hardware model did not load", def->actor_name);
        return;
    }
    // Must come before the uploads, which read counts and mesh ranges through def.
    def->hardware_model = std::move(hardware);
    if (!have_buffer_entry_points()) {
        log_error(__FILE__, __LINE__, "Actor type '%s': no vertex buffers on this card", def->actor_name);
        return;
    }
    const std::vector<uint8_t> vertices = interleave(staging, def->hardware_model->getTotalVertexCount());
    QDglGenBuffersARB(1, &def->vertex_buffer);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, def->vertex_buffer);
    QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(vertices.size()), vertices.data(), GL_STATIC_DRAW_ARB);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    upload_indices(def, staging.faces);
    log_info(__FILE__, __LINE__, "Build vertex buffers for '%s' done", def->actor_name);
}

// Without the hardware model the type is no longer drawn on this path; clearing the flag also
// cancels a build that was still due.
void clear_buffers(actor_def *def)
{
    if (def == nullptr)
        return;
    def->hardware_model.reset();
    def->buffers_pending = false;
}

CalModel *model_new(CalCoreModel *core_model)
{
    if (core_model == nullptr || core_model->getCoreSkeleton() == nullptr)
        return nullptr;
    auto model = std::make_unique<CalModel>(core_model);
    // cal3d stores a bare pointer, so the map's ownership passes to model_delete. Destroying a
    // model in another way would leak the map.
    model->setUserData(std::make_unique<hardware_mesh_map>().release());
    return model.release();
}

CalModel *model_new_of_type(actor_def *def)
{
    if (def == nullptr)
        return nullptr;
    if (def->buffers_pending && use_animation_program) {
        // Cleared before the build, so a type whose build fails is not built again for each new
        // actor. With the option off the flag stays set and the build remains due.
        def->buffers_pending = false;
        build_buffers(def);
    }
    return model_new(def->coremodel.get());
}

// The cast holds only for models made by model_new; other user data would be misread as a map.
hardware_mesh_map *model_hardware_meshes(CalModel *model)
{
    return model ? static_cast<hardware_mesh_map *>(model->getUserData()) : nullptr;
}

void model_delete(CalModel *model)
{
    if (model == nullptr)
        return;
    // Takes the map back and clears the model's pointer before the model goes. The locals are
    // destroyed in reverse order, so the model dies first and the map after it.
    std::unique_ptr<hardware_mesh_map> meshes(model_hardware_meshes(model));
    model->setUserData(nullptr);
    std::unique_ptr<CalModel> owned(model);
}

void model_attach_mesh(actor *a, int mesh_id)
{
    if (a == nullptr || a->calmodel == nullptr)
        return;
    // Done before the hardware checks, so the model wears the mesh even when the type has no
    // hardware model.
    a->calmodel->attachMesh(mesh_id);
    actor_def *def = def_of(a);
    hardware_mesh_map *map = model_hardware_meshes(a->calmodel);
    if (def == nullptr || !def->hardware_model || map == nullptr)
        return;
    std::vector<CalHardwareModel::CalHardwareMesh> &meshes = def->hardware_model->getVectorHardwareMesh();
    for (size_t i = 0; i < meshes.size(); ++i) {
        // A mesh split for the bone limit has several hardware meshes, each with its own entry:
        // mesh 5 split into hardware meshes 3 and 4 gets keys 3 and 4. An entry that exists is
        // kept, so attaching twice adds nothing.
        if (meshes[i].meshId != mesh_id || map->count(int(i)) != 0)
            continue;
        // Room for every bone of this hardware mesh even when the limit changed after it was built.
        const int bones = std::max<int>(max_bones_per_mesh, int(meshes[i].m_vectorBonesIndices.size()));
        HardwareMeshData data{mesh_id, 3 * bones, std::vector<float>(size_t(bones) * 12, 0.0f)};
        // Filled at once, so a draw before the next refresh uses the present pose and not rows of
        // zeros.
        fill_transforms(data, meshes[i], a->calmodel->getSkeleton());
        map->emplace(int(i), std::move(data));
    }
}

void model_detach_mesh(actor *a, int mesh_id)
{
    if (a == nullptr || a->calmodel == nullptr)
        return;
    a->calmodel->detachMesh(mesh_id);
    actor_def *def = def_of(a);
    hardware_mesh_map *map = model_hardware_meshes(a->calmodel);
    if (def == nullptr || !def->hardware_model || map == nullptr)
        return;
    // Removes each part the mesh was split into. erase returns the next position because the
    // erased iterator is no longer valid.
    for (auto it = map->begin(); it != map->end();)
        it = it->second.mesh_id == mesh_id ? map->erase(it) : std::next(it);
}

// Copies the present pose into the rows, so it belongs after everything that moves the bones;
// later changes do not show until the next call.
void set_transformation_buffers(actor *a)
{
    actor_def *def = def_of(a);
    hardware_mesh_map *map = a ? model_hardware_meshes(a->calmodel) : nullptr;
    if (def == nullptr || !def->hardware_model || map == nullptr)
        return;
    std::vector<CalHardwareModel::CalHardwareMesh> &meshes = def->hardware_model->getVectorHardwareMesh();
    for (auto &[index, data] : *map)
        if (index >= 0 && size_t(index) < meshes.size())
            fill_transforms(data, meshes[size_t(index)], a->calmodel->getSkeleton());
}

void build_actor_bounding_box(actor *a)
{
    CalSkeleton *skeleton = skeleton_of(a);
    if (skeleton == nullptr)
        return;
    skeleton->getBoneBoundingBox(a->bbox_min, a->bbox_max);
    for (int axis = 0; axis < 3; ++axis) {
        const float size = a->bbox_max[axis] - a->bbox_min[axis];
        // The box spans the bones alone and the skin lies outside it. A size of 3 gets 0.5 on each
        // side and becomes 4; at 1.4 both formulas give 0.1, so the margin does not jump.
        const float margin = size < 1.4f ? 0.1f : 0.25f * (size - 1.0f);
        a->bbox_min[axis] -= margin;
        a->bbox_max[axis] += margin;
    }
}

namespace {

void bind_type_buffers(const actor_def &def, int lighting, int textured)
{
    constexpr GLsizei stride = HARDWARE_VERTEX_SIZE;
    const auto at = [](uintptr_t offset) { return reinterpret_cast<const void *>(offset); };
    // Each pointer call below records the buffer bound at that moment, so this bind has to come
    // first.
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, def.vertex_buffer);
    QDglVertexAttribPointerARB(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    // Normalised: the byte 255 arrives in the program as 1.0. The bone indices below are not, so a
    // byte of 7 arrives as 7.0.
    QDglVertexAttribPointerARB(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(12));
    if (use_normals && lighting) {
        QDglVertexAttribPointerARB(2, 3, GL_FLOAT, GL_FALSE, stride, at(16));
        QDglEnableVertexAttribArrayARB(2);
    } else {
        // Switched off explicitly, since an earlier bind may have left the array on.
        QDglDisableVertexAttribArrayARB(2);
    }
    QDglVertexAttribPointerARB(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(28));
    if (textured) {
        QDglVertexAttribPointerARB(8, 2, GL_FLOAT, GL_FALSE, stride, at(32));
        QDglEnableVertexAttribArrayARB(8);
    } else {
        QDglDisableVertexAttribArrayARB(8);
    }
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, def.index_buffer);
}

// The glow mode and bone of a worn shield or weapon mesh; the weapon's wins. Bone -1 when neither matches.
void worn_item_glow(const actor &a, const actor_def &def, int mesh_id, int &glow, int &bone)
{
    glow = 0;
    bone = -1;
    // Other models never reach the part tables; they keep glow 0 and bone -1.
    if (!a.is_enhanced_model)
        return;
    if (def.shield && a.cur_shield >= 0 && a.cur_shield < actor_part_sizes[ACTOR_SHIELD_SIZE] &&
        def.shield[a.cur_shield].mesh_index == mesh_id) {
        glow = def.shield[a.cur_shield].glow;
        bone = SHIELD_BONE;
    }
    if (def.weapon && a.cur_weapon >= 0 && a.cur_weapon < actor_part_sizes[ACTOR_WEAPON_SIZE] &&
        def.weapon[a.cur_weapon].mesh_index == mesh_id) {
        glow = def.weapon[a.cur_weapon].glow;
        bone = WEAPON_BONE;
    }
}

// The first match wins: item glow, then the buff bit, then ghost. The attribute keeps its value
// from mesh to mesh, so the plain case has to write its -1 values too. A glow colour of (0.2, 0.1,
// 0) is sent as (0.6, 0.3, 0).
void set_glow_attribute(const actor &a, int glow_mode)
{
    if (glow_mode > 0 && glow_mode < NUM_GLOW_MODES)
        vertex_attrib4f(4, 3.0f * glow_colors[glow_mode][0], 3.0f * glow_colors[glow_mode][1],
                        3.0f * glow_colors[glow_mode][2], 1.0f);
    else if (a.buffs & 0x1)
        vertex_attrib4f(4, 1.0f, 1.0f, 1.0f, 0.25f);
    else if (a.ghost)
        vertex_attrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
    else
        vertex_attrib4f(4, -1.0f, -1.0f, -1.0f, -1.0f);
}

void draw_hardware_mesh(actor &a, const actor_def &def, HardwareMeshData &data, int bone)
{
    CalHardwareModel &hardware = *def.hardware_model;
    // The counts come from the hardware mesh selected last, so selectHardwareMesh must precede
    // this call. A mesh with 10 bones uploads 30 rows, never more than the data or the program has
    // room for.
    const int rows = std::min({3 * hardware.getBoneCount(), data.bone_rows, 3 * max_bones_per_mesh});
    for (int k = 0; k < rows; ++k)
        QDglProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, GLuint(k), &data.transforms[size_t(k) * 4]);
    // A byte offset into the bound index buffer: start index 600 with 2-byte indices gives 1200.
    const void *start = reinterpret_cast<const void *>(uintptr_t(hardware.getStartIndex()) * uintptr_t(def.index_size));
    const GLsizei count = 3 * hardware.getFaceCount();
    std::vector<CalBone *> &bones = a.calmodel->getSkeleton()->getVectorBone();
    if (bone < 0 || size_t(bone) >= bones.size() || def.bone_scale == 0.0f) {
        glDrawElements(GL_TRIANGLES, count, def.index_type, start);
        return;
    }
    // Worn items keep their own size however the skeleton was scaled.
    const CalVector &t = bones[size_t(bone)]->getTranslationAbsolute();
    // The last call applies first: the bone moves to the origin, the mesh is scaled, and the bone
    // moves back, so the item stays at its bone. A bone_scale of 1.25 is undone by 0.8.
    glPushMatrix();
    glTranslatef(t.x, t.y, t.z);
    glScalef(1.0f / def.bone_scale, 1.0f / def.bone_scale, 1.0f / def.bone_scale);
    glTranslatef(-t.x, -t.y, -t.z);
    glDrawElements(GL_TRIANGLES, count, def.index_type, start);
    glPopMatrix();
}

} // namespace

void cal_render_actor_shader(actor *a, int lighting, int textured, int glow)
{
    actor_def *def = def_of(a);
    hardware_mesh_map *map = a ? model_hardware_meshes(a->calmodel) : nullptr;
    if (def == nullptr || !def->hardware_model || map == nullptr || !have_buffer_entry_points())
        return;
    const float scale = a->scale * def->actor_scale;
    // Changes the current matrix and does not restore it, so the caller has to save it around this
    // call.
    if (scale != 1.0f)
        glScalef(scale, scale, scale);
    // lighting, textured and use_normals take effect only at this bind. To change them between two
    // actors of one type, last_actor_type must be reset first, as disable_actor_animation_program
    // does.
    if (a->actor_type != last_actor_type) {
        bind_type_buffers(*def, lighting, textured);
        last_actor_type = a->actor_type;
    }
    for (auto &[index, data] : *map) {
        if (index < 0)
            continue;
        int glow_mode = 0, bone = -1;
        worn_item_glow(*a, *def, data.mesh_id, glow_mode, bone);
        if (glow)
            set_glow_attribute(*a, glow_mode);
        // Makes this mesh the current one, whose counts and start index the draw reads.
        if (!def->hardware_model->selectHardwareMesh(size_t(index)))
            continue;
        draw_hardware_mesh(*a, *def, data, bone);
    }
}
