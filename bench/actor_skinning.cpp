// CPU skinning of 200 actors of the sample type per frame: every actor's model is advanced by one frame
// of its walk and its body skinned by cal3d's software renderer (vertices and normals of every submesh),
// against the same frame with the vertices skinned by a plain loop over the same bones and influences.
// One iteration is one frame; the target is under 2 ms.
#include <benchmark/benchmark.h>

#include <cal3d/cal3d.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "actors/actor_defs.h"
#include "actors/gpu_skinning.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"

#include "support/bench_world.h"

namespace fs = std::filesystem;

namespace {

constexpr int ACTORS = 200;
constexpr int SAMPLE_TYPE = 10;   // the training dummy
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

struct sample_world {
    std::string home;
    std::vector<CalModel *> models;
    size_t vertices = 0;

    sample_world()
    {
        home = bench_world::sample_home_or_abort().home;
        xmlInitParser();
        xml_register_qd_input_callbacks();
        use_animation_program = 0;
        if (init_actor_defs() != 1)
            std::abort();
        const actor_def &def = actors_defs[SAMPLE_TYPE];
        for (int i = 0; i < ACTORS; ++i) {
            CalModel *model = model_new(def.coremodel.get());
            model->attachMesh(def.shirt[0].mesh_index);
            model->getMixer()->blendCycle(def.cal_frames[cal_actor_walk_frame].anim_index, 1.0f, 0.0f);
            model->update(0.013f * float(i));   // each at another point of its walk
            models.push_back(model);
        }
        for (CalCoreSubmesh *submesh : def.coremodel->getCoreMesh(def.shirt[0].mesh_index)->getVectorCoreSubmesh())
            vertices += size_t(submesh->getVertexCount());
    }
    ~sample_world()
    {
        for (CalModel *model : models)
            model_delete(model);
        free_actor_defs();
        fs::remove_all(home);
    }
};

sample_world &world()
{
    static sample_world w;
    return w;
}

// Room for the largest submesh, sized from the model.
size_t largest_submesh(CalModel *model)
{
    size_t largest = 0;
    for (CalMesh *mesh : model->getVectorMesh())
        for (CalSubmesh *submesh : mesh->getVectorSubmesh())
            largest = std::max(largest, size_t(submesh->getVertexCount()));
    return largest;
}

void BM_SoftwareRenderer(benchmark::State &state)
{
    sample_world &w = world();
    std::vector<float> vertices(largest_submesh(w.models[0]) * 3), normals(vertices.size());
    for (auto _ : state) {
        for (CalModel *model : w.models) {
            model->update(FRAME_SECONDS);
            CalRenderer *renderer = model->getRenderer();
            renderer->beginRendering();
            for (int m = 0; m < renderer->getMeshCount(); ++m)
                for (int s = 0; s < renderer->getSubmeshCount(m); ++s) {
                    renderer->selectMeshSubmesh(m, s);
                    renderer->getVertices(vertices.data());
                    renderer->getNormals(normals.data());
                }
            renderer->endRendering();
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(normals.data());
        }
    }
    state.counters["vertices_per_actor"] = double(w.vertices);
}
BENCHMARK(BM_SoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_UpdateOnly(benchmark::State &state)
{
    sample_world &w = world();
    for (auto _ : state)
        for (CalModel *model : w.models)
            model->update(FRAME_SECONDS);
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMillisecond);

// The baseline: the same update, then each vertex moved by its weighted bones in a plain loop.
void BM_PlainLoop(benchmark::State &state)
{
    sample_world &w = world();
    std::vector<float> vertices(largest_submesh(w.models[0]) * 3), normals(vertices.size());
    for (auto _ : state) {
        for (CalModel *model : w.models) {
            model->update(FRAME_SECONDS);
            std::vector<CalBone *> &bones = model->getSkeleton()->getVectorBone();
            for (CalMesh *mesh : model->getVectorMesh())
                for (CalSubmesh *submesh : mesh->getVectorSubmesh()) {
                    std::vector<CalCoreSubmesh::Vertex> &source = submesh->getCoreSubmesh()->getVectorVertex();
                    for (size_t v = 0; v < source.size(); ++v) {
                        CalVector p(0, 0, 0), n(0, 0, 0);
                        for (const CalCoreSubmesh::Influence &influence : source[v].vectorInfluence) {
                            CalBone *bone = bones[size_t(influence.boneId)];
                            CalVector moved = source[v].position;
                            moved *= bone->getTransformMatrix();
                            moved += bone->getTranslationBoneSpace();
                            CalVector turned = source[v].normal;
                            turned *= bone->getTransformMatrix();
                            p += influence.weight * moved;
                            n += influence.weight * turned;
                        }
                        vertices[v * 3] = p.x, vertices[v * 3 + 1] = p.y, vertices[v * 3 + 2] = p.z;
                        normals[v * 3] = n.x, normals[v * 3 + 1] = n.y, normals[v * 3 + 2] = n.z;
                    }
                }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(normals.data());
        }
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
