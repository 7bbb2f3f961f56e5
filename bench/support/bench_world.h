// What the world benchmarks share: a private home with the generated sample data as the data folder, the
// caches and actor data the world's passes need, and the raw GL draws their plain baselines are made of
// (a model from its own buffer objects with ranged draws, an actor's hardware meshes with its bone rows).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <cal3d/cal3d.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include "actors/actors.h"
#include "actors/gpu_skinning.h"
#include "core/cache.h"
#include "core/qdpathwrapper.h"
#include "render/bbox_tree.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/tiles.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace bench_world {

struct sample_home {
    std::string home;   // empty when it could not be made
    std::string data;   // the data folder, ending in '/'
};

// A fresh home below the temporary folder with the sample data in its "data" folder, which becomes the
// data folder; HOME points there. An empty home, with `why` said, when it could not be made.
inline sample_home make_sample_home(std::string &why)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qd_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why = "no temporary home";
        return {};
    }
    setenv("HOME", pattern.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string data = pattern + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(data)) {
        why = "the sample data generator failed";
        return {};
    }
    std::snprintf(datadir, sizeof(datadir), "%s", data.c_str());
    return {pattern, data};
}

// As make_sample_home, for the benchmarks that cannot go on without it.
inline sample_home sample_home_or_abort()
{
    std::string why;
    sample_home made = make_sample_home(why);
    if (made.home.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return made;
}

// The lights, caches and scene tree the world's passes draw with, as the client starts them.
inline void start_world_caches()
{
    init_lights();
    cache_system_init(32);
    init_texture_cache();
    ground_detail_text = load_texture_cached("textures/ground_detail.dds", TEXTURE_KIND_UI);
    cache_q3d = cache_init("Q3d cache", 1500, nullptr);
    main_bbox_tree = build_bbox_tree();
}

// The actors skinned on the graphics card: their programs, types and missiles. False with `why` said.
inline bool load_skinned_actor_data(std::string &why)
{
    if (!have_extension(arb_vertex_program) || !have_extension(arb_vertex_buffer_object)) {
        why = "the driver has no ARB vertex programs";
        return false;
    }
    use_animation_program = 1;
    if (load_vertex_programs() != 1 || init_actor_defs() != 1 || missiles_init_defs() != 1) {
        why = "the actor data did not load";
        return false;
    }
    return true;
}

inline GLuint gl_name_of(texture_handle handle)
{
    bind_texture(handle);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

// Binds the model's buffers and points the vertex, texture and normal arrays at them. Returns what the
// index offsets of its materials are added to: null with an index buffer, its index data without one.
inline const uint8_t *bind_model_arrays(const q3d_object &model)
{
    // A model without buffer objects is drawn from its arrays, as the passes draw it.
    const uint8_t *vertices = model.vertex_vbo != 0 ? nullptr : model.vertex_data.data();
    // An offset into the bound buffer is an address without one: added as integers, not to a null pointer.
    const auto at = [vertices](size_t offset) { return reinterpret_cast<const void *>(uintptr_t(vertices) + offset); };
    const q3d_vertex_layout &layout = *model.vertex_layout;
    const auto stride = GLsizei(layout.size);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, model.vertex_vbo);
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, model.indices_vbo);
    glVertexPointer(layout.position_count, layout.position_type, stride, at(layout.position_offset));
    glTexCoordPointer(layout.texture_count, layout.texture_type, stride, at(layout.texture_offset));
    glNormalPointer(layout.normal_type, stride, at(layout.normal_offset));
    return model.indices_vbo != 0 ? nullptr : model.index_data.data();
}

// One material's triangles with a ranged draw, its texture bound by the caller.
inline void draw_material(const q3d_object &model, const q3d_material &material, const uint8_t *indices)
{
    const auto ranged = QDglDrawRangeElements != nullptr ? QDglDrawRangeElements : QDglDrawRangeElementsEXT;
    ranged(GL_TRIANGLES, GLuint(material.triangles_min_index), GLuint(material.triangles_max_index),
           material.triangles_indices_count, model.index_type,
           reinterpret_cast<const void *>(uintptr_t(indices) + size_t(material.triangles_indices_index)));
}

// The client's layout of a hardware-skinned vertex in the type's buffers.
inline void bind_actor_type_buffers(const actor_def &def)
{
    const auto at = [](uintptr_t offset) { return reinterpret_cast<const void *>(offset); };
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, def.vertex_buffer);
    QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, def.index_buffer);
    QDglVertexAttribPointerARB(0, 3, GL_FLOAT, GL_FALSE, HARDWARE_VERTEX_SIZE, at(0));
    QDglVertexAttribPointerARB(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, HARDWARE_VERTEX_SIZE, at(12));
    QDglVertexAttribPointerARB(2, 3, GL_FLOAT, GL_FALSE, HARDWARE_VERTEX_SIZE, at(16));
    QDglEnableVertexAttribArrayARB(2);
    QDglVertexAttribPointerARB(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, HARDWARE_VERTEX_SIZE, at(28));
    QDglVertexAttribPointerARB(8, 2, GL_FLOAT, GL_FALSE, HARDWARE_VERTEX_SIZE, at(32));
    QDglEnableVertexAttribArrayARB(8);
}

// One hardware mesh of an actor of that type: its bone rows, then its triangles.
inline void draw_hardware_mesh(const actor_def &def, const HardwareMeshData &mesh)
{
    CalHardwareModel &hardware = *def.hardware_model;
    hardware.selectHardwareMesh(size_t(mesh.mesh_id));
    const int rows = std::min(3 * hardware.getBoneCount(), mesh.bone_rows);
    for (int k = 0; k < rows; ++k)
        QDglProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, GLuint(k), &mesh.transforms[size_t(k) * 4]);
    glDrawElements(GL_TRIANGLES, 3 * hardware.getFaceCount(), def.index_type,
                   reinterpret_cast<const void *>(uintptr_t(hardware.getStartIndex()) * uintptr_t(def.index_size)));
}

} // namespace bench_world
