// Hands arbitrary bytes to cal3d's loaders through our data source, as each of the four kinds of model
// file, and puts what loads to use as the client would: a mesh is worn by a model that is animated and
// skinned in software, and split into hardware meshes. Seeds: fuzz_seeds/cal3d_data_source/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cal3d/cal3d.h>

#include "actors/actor_defs.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/gpu_skinning.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace {

std::string input_file;

// Animates the model a little and asks the software renderer for every worn submesh's vertices.
void use_model(CalCoreModel *core, int mesh, int animation)
{
    CalModel model(core);
    if (mesh >= 0)
        model.attachMesh(mesh);
    if (animation >= 0)
        model.getMixer()->blendCycle(animation, 1.0f, 0.0f);
    model.update(0.1f);
    model.update(0.1f);
    CalRenderer *renderer = model.getRenderer();
    if (!renderer->beginRendering())
        return;
    std::vector<float> vertices;
    for (int m = 0; m < renderer->getMeshCount(); ++m)
        for (int s = 0; s < renderer->getSubmeshCount(m); ++s) {
            if (!renderer->selectMeshSubmesh(m, s))
                continue;
            vertices.resize(size_t(renderer->getVertexCount()) * 3 + 3);
            renderer->getVertices(vertices.data());
            renderer->getNormals(vertices.data());
        }
    renderer->endRendering();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("cal3d_data_source") + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    input_file = data + "fuzz.bin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20 || !qd_fuzz::write_bytes(input_file, bytes, size))
        return 0;
    {
        CalCoreModel core("Model");
        if (CalCoreModel_QDLoadCoreSkeleton(&core, "fuzz.bin"))
            use_model(&core, -1, -1);
    }
    actor_def def{};
    def.coremodel = std::make_unique<CalCoreModel>("Model");
    if (!CalCoreModel_QDLoadCoreSkeleton(def.coremodel.get(), "actors/medium.csf"))
        std::abort();
    const int mesh = CalCoreModel_QDLoadCoreMesh(def.coremodel.get(), "fuzz.bin");
    int animation = -1;
    // Not through the cache, which would keep the first input under this name for every run.
    CalCoreAnimation *loaded = CalLoader_QDLoadCoreAnimation(nullptr, "fuzz.bin");
    if (loaded != nullptr && cal3d_animation_fits(def.coremodel.get(), loaded))
        animation = def.coremodel->addCoreAnimation(loaded);
    CalCoreModel_QDLoadCoreMaterial(def.coremodel.get(), "fuzz.bin");
    use_model(def.coremodel.get(), mesh, animation);
    max_bones_per_mesh = 17;
    build_buffers(&def);
    clear_buffers(&def);
    def.coremodel.reset();
    if (loaded != nullptr) {
        cal3d_free_animation_tracks(loaded);
        cal3d::explicitDecRef(loaded);
    }
    return 0;
}
