/*
 * Checks the loaders that bring cal3d files into core models, from single values read by
 * QdDataSource up to whole skeletons, meshes, animations and materials. Most inputs are built in
 * memory by the fixtures, written into a data folder by put and then loaded by name; the
 * AnimationCache tests use the sample models instead. A skeleton has to be loaded before meshes
 * and animations, since their bone numbers are checked against it. Scaled meshes and animations
 * are shared between models, and the loading mode is global, so the order of loads matters within
 * a test.
 */
#include "actors/cal3d_io_wrapper.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>
#include <cal3d/corekeyframe.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <zlib.h>

#include "actors_env.h"
#include "cal3d_fixtures.h"
#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace qd_cal3d_fixtures;

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// a loader opens it.
void write(const std::string &path, const std::string &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class DataSource : public ::testing::Test {
protected:
    // The per-user folders, searched first, lie in a temporary home.
    const std::string base = qd_test::temp_base_folder();
    // Members are built in the order they are declared: the temporary home above comes first, then
    // this folder.
    qd_test::DataFolder data;
    // Returns the name as given, not the full path, because the loaders look names up in the data
    // folder themselves. That lets a test write a file and load it in one expression.
    std::string put(const std::string &name, const std::string &bytes)
    {
        write(data.file(name), bytes);
        return name;
    }
};

TEST_F(DataSource, ReadsLittleEndianValuesAndFailsPastTheEnd)
{
    cal3d_bytes b;
    // Two shorts share the raw bytes: 34 12 reads as 0x1234 and ff ff as -1. With the two letters
    // the file is 14 bytes long, and the reads below use up all of them.
    b.i32(-2).f32(1.5f).raw("\x34\x12\xff\xff", 4).raw("xy", 2);
    QdDataSource source(put("values.bin", b.data).c_str());
    ASSERT_TRUE(source.ok());
    int i = 0;
    float f = 0;
    short s1 = 0, s2 = 0;
    char two[2];
    EXPECT_TRUE(source.readInteger(i));
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(source.readFloat(f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(source.readShort(s1));
    EXPECT_EQ(s1, 0x1234);
    EXPECT_TRUE(source.readShort(s2));
    EXPECT_EQ(s2, -1);
    EXPECT_TRUE(source.readBytes(two, 2));
    // Having reached the exact end is not yet a failure; ok() turns false with the first read that
    // wants more.
    EXPECT_TRUE(source.ok());
    EXPECT_FALSE(source.readInteger(i)) << "nothing is left";
    EXPECT_FALSE(source.ok()) << "a failed read shows in ok(), so cal3d's own checks see the cut";
}

TEST_F(DataSource, StringsStopAtTheirFirstZeroAndRefuseBadLengths)
{
    // The stored length counts the terminating zero, but a file may state more or leave the zero
    // out, and both are accepted. The last row is two bytes of a four-byte length; its size is
    // given explicitly because a plain literal would end at the zero.
    struct row {
        const char *name;
        std::string bytes;
        bool ok;
        std::string text;
    } rows[] = {
        {"length with its zero", cal3d_bytes().i32(5).raw("abc\0\0", 5).data, true, "abc"},
        {"no zero at all", cal3d_bytes().i32(3).raw("abc", 3).data, true, "abc"},
        {"empty", cal3d_bytes().i32(0).data, true, ""},
        {"length -1", cal3d_bytes().i32(-1).raw("abc", 3).data, false, ""},
        {"length past the end", cal3d_bytes().i32(100).raw("abc", 3).data, false, ""},
        {"cut length", std::string("\x05\x00", 2), false, ""},
    };
    for (const row &r : rows) {
        QdDataSource source(put(std::string("s_") + std::to_string(&r - rows) + ".bin", r.bytes).c_str());
        std::string text = "unchanged";
        EXPECT_EQ(source.readString(text), r.ok) << r.name;
        // The text is compared only for accepted strings, so what a refused read leaves in it
        // stays open.
        if (r.ok) {
            EXPECT_EQ(text, r.text) << r.name;
        }
    }
}

TEST_F(DataSource, MissingFileIsNotOk)
{
    // Opening a missing file doesn't stop the caller: the source is simply not ok, and later reads
    // return false.
    QdDataSource source("no_such_file.cmf");
    EXPECT_FALSE(source.ok());
    int i = 0;
    EXPECT_FALSE(source.readInteger(i));
}

// The loaders on hand-written files and on spoiled copies: a sound file loads, a damaged one fails cleanly.
class ModelFiles : public DataSource {
protected:
    void SetUp() override
    {
        model = std::make_unique<CalCoreModel>("Model");
        // This two-bone skeleton sets the range for the tests below: bones 0 and 1 exist, 2
        // doesn't. The skeleton loader returns 1 for success and 0 for failure, while the other
        // loaders return the new item's index, or -1.
        ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(model.get(), put("s.csf", two_bone_skeleton()).c_str()), 1);
    }
    std::unique_ptr<CalCoreModel> model;
};

TEST_F(ModelFiles, SoundFilesOfEachKindLoad)
{
    ASSERT_EQ(model->getCoreSkeleton()->getVectorCoreBone().size(), 2u);
    EXPECT_EQ(model->getCoreSkeleton()->getCoreBone(1)->getName(), "head");
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), put("m.cmf", mesh()).c_str()), 0);
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), "m.cmf"), 1) << "each call adds the mesh again";
    EXPECT_EQ(model->getCoreMesh(0)->getFilename(), "m.cmf");
    // Animations are remembered by file name and scale, failures included, as the AnimationCache
    // tests show. The tests on this fixture therefore use a different name for each animation they
    // load, so that none meets an earlier result.
    EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(model.get(), put("sound_anim.caf", animation()).c_str(), 1.0f), 0);
    const int material_index = CalCoreModel_QDLoadCoreMaterial(model.get(), put("t.crf", material()).c_str());
    ASSERT_EQ(material_index, 0);
    EXPECT_EQ(model->getCoreMaterial(0)->getMapFilename(0), "skin.dds");
    EXPECT_EQ(model->getCoreMaterial(0)->getShininess(), 0.5f);
}

TEST_F(ModelFiles, DamagedFilesFailWithoutHarm)
{
    cal3d_bytes loop, stray_child, mismatched, huge_bones, negative_name, far_grandparent;
    loop.header("CSF\0").i32(2);
    // Bone 0 names bone 1 as its parent and bone 1 names bone 0, so a walk towards the root would
    // never end.
    bone(loop, "a", 1, {});
    bone(loop, "b", 0, {});
    stray_child.header("CSF\0").i32(1);
    // The one bone claims child 7, which would be an index far past the end of a one-bone
    // skeleton.
    bone(stray_child, "a", -1, {7});
    mismatched.header("CSF\0").i32(3);
    // The first bone lists bone 2 as its child, but bone 2 gives bone 1 as its parent. Each index
    // is within range; the two directions just disagree.
    bone(mismatched, "a", -1, {2});
    bone(mismatched, "b", 0, {});
    bone(mismatched, "c", 1, {});
    // The first bone's walk up reaches the second before the second's own parent was checked.
    far_grandparent.header("CSF\0").i32(2);
    bone(far_grandparent, "a", 1, {});
    bone(far_grandparent, "b", 1000000, {0});
    // The count promises 0x7fffffff bones and the file ends right after it. The count has to be
    // held against the bytes that are left before memory is set aside for it.
    huge_bones.header("CSF\0").i32(0x7fffffff);
    negative_name.header("CSF\0").i32(1).i32(-5);
    const std::string skeleton = two_bone_skeleton();
    // The cut skeleton loses its last child count and one byte of the parent before it. The spring
    // joins vertex 0 to vertex 3 when only 0 to 2 exist. The row with 100000000 texture sets has
    // no vertices, so the sets take no bytes in the file and its size can't limit them; that count
    // needs a bound of its own.
    struct row {
        const char *name;
        cal3d_file_kind kind;
        std::string bytes;
    } rows[] = {
        {"parents in a loop", cal3d_file_kind::skeleton, loop.data},
        {"child outside the skeleton", cal3d_file_kind::skeleton, stray_child.data},
        {"child list against the parents", cal3d_file_kind::skeleton, mismatched.data},
        {"a later bone's parent outside the skeleton", cal3d_file_kind::skeleton, far_grandparent.data},
        {"bone count past the file", cal3d_file_kind::skeleton, huge_bones.data},
        {"negative name length", cal3d_file_kind::skeleton, negative_name.data},
        {"skeleton cut short", cal3d_file_kind::skeleton, skeleton.substr(0, skeleton.size() - 5)},
        {"newer version", cal3d_file_kind::skeleton, cal3d_bytes().header("CSF\0", 1200).i32(1).data},
        {"vertex count past the file", cal3d_file_kind::mesh, mesh({.vertices = 0x10000000})},
        {"negative vertex count", cal3d_file_kind::mesh, mesh({.vertices = -3})},
        {"face past the vertices", cal3d_file_kind::mesh, mesh({.last_face_index = 3})},
        {"spring past the vertices", cal3d_file_kind::mesh, mesh({.springs = 1})},
        {"negative influence count", cal3d_file_kind::mesh, mesh({.influences = -1})},
        {"texture sets without bound", cal3d_file_kind::mesh, mesh({.vertices = 0, .faces = 0, .coords = 100000000})},
        {"track count past the file", cal3d_file_kind::animation, animation(0x20000000)},
        {"keyframe count past the file", cal3d_file_kind::animation, animation(1, 1, 0x10000000)},
        {"negative track bone", cal3d_file_kind::animation, animation(1, -1)},
        {"track without keyframes", cal3d_file_kind::animation, animation(1, 1, 0)},
        {"map count past the file", cal3d_file_kind::material, material(0x40000000)},
        {"not a cal3d file", cal3d_file_kind::mesh, "<xml>not binary</xml>"},
        {"empty file", cal3d_file_kind::animation, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        std::string why;
        // Each row is tried twice, first as bytes in memory, where a reason must come back, then
        // as a file through the loader of its kind.
        EXPECT_FALSE(check_cal3d_file(r.kind, r.bytes.data(), int64_t(r.bytes.size()), why));
        EXPECT_FALSE(why.empty());
        const std::string name = "bad_" + std::to_string(&r - rows);
        put(name, r.bytes);
        switch (r.kind) {
        case cal3d_file_kind::skeleton: {
            // The fixture's model already has a skeleton, so a new one is used here; a null
            // skeleton afterwards shows that nothing half-read was attached.
            CalCoreModel fresh("Model");
            EXPECT_EQ(CalCoreModel_QDLoadCoreSkeleton(&fresh, name.c_str()), 0);
            EXPECT_EQ(fresh.getCoreSkeleton(), nullptr);
            break;
        }
        case cal3d_file_kind::mesh:
            EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), name.c_str()), -1);
            break;
        case cal3d_file_kind::animation:
            EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(model.get(), name.c_str(), 1.0f), -1);
            break;
        case cal3d_file_kind::material:
            EXPECT_EQ(CalCoreModel_QDLoadCoreMaterial(model.get(), name.c_str()), -1);
            break;
        }
    }
    // Refused files must not take up an index, or the numbers of later meshes and animations would
    // shift.
    EXPECT_EQ(model->getCoreMeshCount(), 0);
    EXPECT_EQ(model->getCoreAnimationCount(), 0);
}

TEST_F(ModelFiles, BonesOutsideTheModelsSkeletonAreRefused)
{
    // The file is sound by itself and is refused only because of this model, whose bones end at 1.
    // The next load gets index 0, so the refusal left no gap.
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), put("far_bone.cmf", mesh({.bone = 2})).c_str()), -1);
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), put("near_bone.cmf", mesh({.bone = 1})).c_str()), 0);
    EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(model.get(), put("far_track.caf", animation(1, 2)).c_str(), 1.0f), -1);
    EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(model.get(), put("near_track.caf", animation(1, 1)).c_str(), 1.0f), 0);
}

TEST_F(ModelFiles, InvertedVCoordinatesAfterTheSwitch)
{
    put("uv.cmf", mesh({.v = 0.25f}));
    // The mode is global and may have been changed before, so the test sets it first and resets it
    // once both meshes are loaded.
    set_cal3d_loading_mode(0);
    ASSERT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), "uv.cmf"), 0);
    set_invert_v_coord();
    ASSERT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), "uv.cmf"), 1);
    set_cal3d_loading_mode(0);
    auto v_of = [&](int mesh) {
        // The first vertex of the first texture set. The same file gives 0.25 as stored and 1 -
        // 0.25 = 0.75 once inversion is on; the mesh loaded earlier keeps its value.
        return model->getCoreMesh(mesh)->getCoreSubmesh(0)->getVectorVectorTextureCoordinate()[0][0].v;
    };
    EXPECT_FLOAT_EQ(v_of(0), 0.25f);
    EXPECT_FLOAT_EQ(v_of(1), 0.75f);
}

TEST_F(ModelFiles, ScaledMeshesAreSharedPerFileScaleModeAndBytes)
{
    auto other = std::make_unique<CalCoreModel>("Other");
    ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(other.get(), "s.csf"), 1);
    auto x_of = [](CalCoreModel *m, int mesh) {
        // The fixture puts vertex 1 at x = 1, so its x equals the scale of the mesh. Vertex 0 lies
        // at the origin and would look the same at any scale.
        return m->getCoreMesh(mesh)->getCoreSubmesh(0)->getVectorVertex()[1].position.x;
    };
    set_cal3d_loading_mode(0);
    put("shared.cmf", mesh());
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "shared.cmf", 1.0f), 0);
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(other.get(), "shared.cmf", 1.0f), 0);
    EXPECT_EQ(model->getCoreMesh(0), other->getCoreMesh(0)) << "the same bytes at the same scale: one mesh";
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(other.get(), "shared.cmf", 2.0f), 1);
    EXPECT_FLOAT_EQ(x_of(other.get(), 1), 2.0f) << "scaled once, at its own scale";
    EXPECT_FLOAT_EQ(x_of(model.get(), 0), 1.0f) << "the unscaled one is left as read";
    // The mesh at scale 2 already exists through the other model. Scaling the shared object again
    // would give 4 here.
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "shared.cmf", 2.0f), 1);
    EXPECT_FLOAT_EQ(x_of(model.get(), 1), 2.0f) << "not scaled twice";

    // The new file has the same name and the same size, and just the v values differ, so the bytes
    // themselves must decide whether the shared mesh still fits.
    put("shared.cmf", mesh({.v = 0.5f}));
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "shared.cmf", 1.0f), 2);
    EXPECT_NE(model->getCoreMesh(2), other->getCoreMesh(0)) << "the file changed: read again";
    EXPECT_FLOAT_EQ(model->getCoreMesh(2)->getCoreSubmesh(0)->getVectorVectorTextureCoordinate()[0][0].v, 0.5f);
    set_invert_v_coord();
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "shared.cmf", 1.0f), 3);
    // 0.5 inverted is still 0.5, so this value can't tell the two modes apart; the next step does
    // that.
    EXPECT_FLOAT_EQ(model->getCoreMesh(3)->getCoreSubmesh(0)->getVectorVectorTextureCoordinate()[0][0].v, 0.5f);
    // These are the very bytes the test began with, and at scale 1 they were already loaded
    // without inversion as 0.25. Getting 0.75 now shows that the mode is part of what a shared
    // mesh is found by.
    put("shared.cmf", mesh({.v = 0.25f}));
    ASSERT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "shared.cmf", 1.0f), 4);
    EXPECT_FLOAT_EQ(model->getCoreMesh(4)->getCoreSubmesh(0)->getVectorVectorTextureCoordinate()[0][0].v, 0.75f)
        << "read in the loading mode of the time";
    set_cal3d_loading_mode(0);

    // The model without a skeleton goes first and takes the mesh with bone 2. The second model
    // then asks for the same file and must still be refused, so the bone check can't be left to
    // the first load alone.
    put("far.cmf", mesh({.bone = 2}));
    auto big = std::make_unique<CalCoreModel>("Big");   // no skeleton: any bone
    EXPECT_EQ(CalCoreModel_QDLoadScaledCoreMesh(big.get(), "far.cmf", 1.0f), 0);
    EXPECT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "far.cmf", 1.0f), -1)
        << "a shared mesh is still checked against each model's skeleton";
    EXPECT_EQ(CalCoreModel_QDLoadScaledCoreMesh(model.get(), "missing.cmf", 1.0f), -1);
}

TEST_F(ModelFiles, LoaderFunctionsHandTheCallerOneReference)
{
    CalCoreMesh *mesh_object = CalLoader_QDLoadCoreMesh(nullptr, put("own.cmf", mesh()).c_str());
    ASSERT_NE(mesh_object, nullptr);
    EXPECT_EQ(mesh_object->getFilename(), "own.cmf");
    // The model takes a reference of its own, so the one returned by the loader still belongs to
    // the test and has to be given back. Without that the mesh would outlive the model.
    EXPECT_EQ(model->addCoreMesh(mesh_object), 0);
    cal3d::explicitDecRef(mesh_object);   // the model's reference keeps it
    EXPECT_EQ(model->getCoreMesh(0)->getCoreSubmeshCount(), 1);
    EXPECT_EQ(CalLoader_QDLoadCoreSkeleton(nullptr, "missing.csf"), nullptr);
    CalCoreMaterial *material_object = CalLoader_QDLoadCoreMaterial(nullptr, put("own.crf", material()).c_str());
    ASSERT_NE(material_object, nullptr);
    // No model took this material, so the test gives back the one reference it was handed.
    cal3d::explicitDecRef(material_object);
}

std::string gzip(const std::string &bytes)
{
    // compressBound reckons with zlib's short wrapper; the extra 32 bytes cover the longer gzip
    // header and trailer. With that much room a single deflate call with Z_FINISH completes the
    // stream.
    uLongf size = compressBound(uLong(bytes.size())) + 32;
    std::string out(size, '\0');
    z_stream z{};
    // Window bits of 15 plus 16 ask zlib for a gzip wrapper instead of its own. The zeroed
    // z_stream selects the default allocators.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes really written, so the unused tail of zeros is dropped.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST_F(ModelFiles, MeshesComeThroughTheFileLayer)
{
    // Only the compressed file exists, and the mesh is asked for without the .gz ending.
    put("packed.cmf.gz", gzip(mesh()));
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), "packed.cmf"), 0) << "gzip-compressed in the data folder";
    // The next step writes into the updates folder, so the test stops here if there is no
    // temporary home to hold it.
    ASSERT_FALSE(base.empty());
    const std::string updates = get_path_updates();
    write(updates + "only_updated.cmf", mesh());
    EXPECT_EQ(CalCoreModel_QDLoadCoreMesh(model.get(), "only_updated.cmf"), 1) << "found in the updates folder";
    fs::remove(updates + "only_updated.cmf");
}

// The cache on the generated models: one core animation per (file, scale), failures remembered.
class AnimationCache : public qd_actors_test::SampleData {};

TEST_F(AnimationCache, SharedPerFileAndScale)
{
    // Three models with the same skeleton: two load the walk at scale 1.0 and must share one
    // object, the third loads it at 1.2 and must get another.
    CalCoreModel a("a"), b("b"), c("c");
    for (CalCoreModel *m : {&a, &b, &c})
        ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(m, "actors/medium.csf"), 1);
    const int ia = CalCoreModel_QDLoadCoreAnimation(&a, "actors/walk.caf", 1.0f);
    const int ib = CalCoreModel_QDLoadCoreAnimation(&b, "actors/walk.caf", 1.0f);
    const int ic = CalCoreModel_QDLoadCoreAnimation(&c, "actors/walk.caf", 1.2f);
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    ASSERT_GE(ic, 0);
    EXPECT_EQ(a.getCoreAnimation(ia), b.getCoreAnimation(ib));
    EXPECT_NE(a.getCoreAnimation(ia), c.getCoreAnimation(ic));
    // thighL (bone 14) hangs 0.05 below the hips and 0.1 to the left: its keys scale with the animation.
    CalCoreTrack *plain = a.getCoreAnimation(ia)->getCoreTrack(14);
    CalCoreTrack *scaled = c.getCoreAnimation(ic)->getCoreTrack(14);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_NEAR(plain->getCoreKeyframe(0)->getTranslation().x, -0.1f, 1e-6);
    // The translation is multiplied by the scale: -0.1 * 1.2 = -0.12 to the side and -0.05 * 1.2 =
    // -0.06 in height.
    EXPECT_NEAR(scaled->getCoreKeyframe(0)->getTranslation().x, -0.12f, 1e-6);
    EXPECT_NEAR(scaled->getCoreKeyframe(0)->getTranslation().z, -0.06f, 1e-6);
    EXPECT_EQ(CalAnimationCache::loadAnimation("actors/walk.caf", 1.0f).get(), a.getCoreAnimation(ia));
    // 1.0000001f is the next float above 1, so scales are compared exactly and without a
    // tolerance.
    EXPECT_NE(CalAnimationCache::loadAnimation("actors/walk.caf", 1.0000001f).get(), a.getCoreAnimation(ia));
}

TEST_F(AnimationCache, MissingFileIsAskedForOncePerScale)
{
    CalCoreModel a("a"), b("b");
    ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(&a, "actors/medium.csf"), 1);
    ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(&b, "actors/medium.csf"), 1);
    const std::string name = "actors/appears_later.caf";
    EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(&a, name.c_str(), 1.0f), -1);
    // The file now exists, so a second failure at 1.0 can only come from the remembered one. Scale
    // 2.0 has no such entry, and the file is read.
    fs::copy_file(qd_actors_test::sample_folder() + "actors/walk.caf", qd_actors_test::sample_folder() + name);
    EXPECT_EQ(CalCoreModel_QDLoadCoreAnimation(&b, name.c_str(), 1.0f), -1) << "the failure at 1.0 is remembered";
    EXPECT_GE(CalCoreModel_QDLoadCoreAnimation(&b, name.c_str(), 2.0f), 0) << "another scale reads the file";
    // Leaves the sample folder as it was. copy_file without options fails when its target exists,
    // so a leftover copy would break a later run on the same folder.
    fs::remove(qd_actors_test::sample_folder() + name);
}

} // namespace
