/*
 * Checks skinning by vertex programs, from the limits of the card down to pixels read back. Models
 * works without a window on bounding boxes and on the bone transforms kept for worn meshes, while
 * GpuSkinning opens one, loads the programs and draws. An actor gets its model, then its meshes,
 * then a pose; set_transformation_buffers copies that pose for the drawing, which runs between
 * setting and disabling the animation program. The globals use_animation_program and
 * max_bones_per_mesh influence what is built, so they have to be set before the models are made.
 */
#include "actors/gpu_skinning.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cal3d/cal3d.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "actors/actor_defs.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/actors.h"
#include "actors_env.h"
#include "render/gl_test_window.h"

namespace {

using qd_actors_test::dummy_type;
using qd_actors_test::human_type;

// Of the card's parameters 43 are set aside; what is left, capped by the locals, is shared out at
// three per bone and rounded down. With 96 and 256 this is 96 - 43 = 53, and 53 / 3 gives 17. The
// result stops at 256, although 4096 would allow 1351.
TEST(GpuSkinningLimits, BonesPerMeshFromTheCardsLimits)
{
    struct row {
        int parameters, locals, bones;
    } rows[] = {
        {256, 96, 32},     // min(213, 96) / 3
        {96, 256, 17},     // min(53, 256) / 3
        {90, 256, 15},     // too few: no GPU skinning
        {4096, 4096, 256}, // bone indices are one byte each
        {43, 0, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(bones_per_mesh_for_limits(r.parameters, r.locals), r.bones) << r.parameters << "/" << r.locals;
    EXPECT_GE(bones_per_mesh_for_limits(96, 256), MIN_BONES_PER_MESH);
    EXPECT_LT(bones_per_mesh_for_limits(90, 256), MIN_BONES_PER_MESH);
}

// An actor of a sample type with its model, freed again at the end.
struct sample_actor {
    actor a;
    // With GPU skinning on, making the model can also build the hardware model of the type, so the
    // option has to be set before this runs. A failed build leaves calmodel null, hence the guard.
    // The update by 0 seconds lets no time pass but brings the skeleton into its pose.
    explicit sample_actor(int type)
    {
        a.actor_type = type;
        a.calmodel = model_new_of_type(&actors_defs[type]);
        if (a.calmodel)
            a.calmodel->update(0.0f);
    }
    // Also runs when no model could be made; model_delete accepts null.
    ~sample_actor() { model_delete(a.calmodel); }
    // A copy would hold the same calmodel and delete it a second time.
    sample_actor(const sample_actor &) = delete;
    sample_actor &operator=(const sample_actor &) = delete;
};

class Models : public qd_actors_test::SampleData {
protected:
    void SetUp() override
    {
        SampleData::SetUp();
        // The limit is a global that the tests lower. Left changed, it would alter how later tests
        // split their meshes.
        saved_bones = max_bones_per_mesh;
    }
    void TearDown() override
    {
        max_bones_per_mesh = saved_bones;
        SampleData::TearDown();
    }
    int saved_bones = 27;
};

TEST_F(Models, BoundingBoxOfTheBindPose)
{
    ASSERT_EQ(init_actor_defs(), 1);
    sample_actor dummy(dummy_type);
    ASSERT_NE(dummy.a.calmodel, nullptr);
    build_actor_bounding_box(&dummy.a);
    // Bone joints span x -0.28..0.28 (0.56: margin 0.1), y -0.14..0.1 (0.24: margin 0.1) and
    // z 0.02..1.6 (1.58: margin 0.25 x 0.58).
    const float min[3] = {-0.38f, -0.24f, 0.02f - 0.145f}, max[3] = {0.38f, 0.2f, 1.6f + 0.145f};
    // The long axis gets a share of its length as margin, the short ones a fixed 0.1. For z this
    // means 0.02 - 0.145 = -0.125 up to 1.6 + 0.145 = 1.745.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(dummy.a.bbox_min[axis], min[axis], 1e-5) << axis;
        EXPECT_NEAR(dummy.a.bbox_max[axis], max[axis], 1e-5) << axis;
    }
    actor no_model;
    // A marker value: an actor without a model has to keep the box it had.
    no_model.bbox_min[0] = 7.0f;
    build_actor_bounding_box(&no_model);
    EXPECT_EQ(no_model.bbox_min[0], 7.0f);
    EXPECT_EQ(model_new(nullptr), nullptr);
    model_delete(nullptr);
}

TEST_F(Models, WornMeshesKeepTheirHardwareMeshes)
{
    use_animation_program = 1;
    max_bones_per_mesh = MIN_BONES_PER_MESH;   // the dummy's body moves 18 bones: two hardware meshes
    ASSERT_EQ(init_actor_defs(), 1);
    sample_actor dummy(dummy_type);
    // The hardware model has been built by now, and attaching below still fills the map with the
    // option off.
    use_animation_program = 0;
    const actor_def &def = actors_defs[dummy_type];
    ASSERT_TRUE(def.hardware_model);
    std::vector<CalHardwareModel::CalHardwareMesh> &meshes = def.hardware_model->getVectorHardwareMesh();
    ASSERT_GE(meshes.size(), 2u);
    hardware_mesh_map *map = model_hardware_meshes(dummy.a.calmodel);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->empty());
    const int body = def.shirt[0].mesh_index;
    model_attach_mesh(&dummy.a, body);
    // The hardware meshes of this type all come from its body mesh, so wearing that one mesh fills
    // the map completely.
    ASSERT_EQ(map->size(), meshes.size());
    for (auto &[index, data] : *map) {
        EXPECT_EQ(data.mesh_id, body);
        EXPECT_EQ(data.bone_rows, 3 * MIN_BONES_PER_MESH);
        // A bone takes three rows of four floats, so 12 floats. There is room for the full limit
        // even where a hardware mesh moves fewer bones.
        EXPECT_EQ(data.transforms.size(), size_t(12 * MIN_BONES_PER_MESH));
        EXPECT_LE(meshes[size_t(index)].m_vectorBonesIndices.size(), size_t(MIN_BONES_PER_MESH));
        // The bind pose: every bone's rows are the identity without translation.
        for (size_t j = 0; j < meshes[size_t(index)].m_vectorBonesIndices.size(); ++j)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(data.transforms[j * 12 + size_t(r) * 4 + size_t(c)], r == c ? 1.0f : 0.0f, 1e-5);
    }
    model_detach_mesh(&dummy.a, body + 5);
    EXPECT_EQ(map->size(), meshes.size()) << "detaching a mesh that is not worn changes nothing";
    // A limit raised after the build still leaves room for every bone of a hardware mesh.
    max_bones_per_mesh = 4;
    // The rows are sized when a mesh is attached, so it has to come off and go on again before a
    // new limit can show.
    model_detach_mesh(&dummy.a, body);
    EXPECT_TRUE(map->empty());
    model_attach_mesh(&dummy.a, body);
    // A limit of 4 alone would give 12 rows, but a hardware mesh of 10 bones needs 30. The number
    // of bones in the mesh has to win, or its last bones would have no transform.
    for (auto &[index, data] : *map)
        EXPECT_GE(data.bone_rows, 3 * int(meshes[size_t(index)].m_vectorBonesIndices.size()));
}

TEST_F(Models, TransformsFollowThePose)
{
    use_animation_program = 1;
    ASSERT_EQ(init_actor_defs(), 1);
    sample_actor dummy(dummy_type);
    use_animation_program = 0;
    const actor_def &def = actors_defs[dummy_type];
    ASSERT_TRUE(def.hardware_model);
    model_attach_mesh(&dummy.a, def.shirt[0].mesh_index);
    const int raise = def.cal_frames[cal_actor_walk_frame].anim_index;   // any animation that moves the arms
    ASSERT_GE(raise, 0);
    dummy.a.calmodel->getMixer()->blendCycle(raise, 1.0f, 0.0f);
    dummy.a.calmodel->update(0.25f);   // the cycle starts at its first key
    // This second update is the one that takes the cycle away from its first key, so that there is
    // movement to see.
    dummy.a.calmodel->update(0.25f);
    // Copies the pose into the map. Without it the rows would still hold the pose from the time
    // the mesh was attached.
    set_transformation_buffers(&dummy.a);
    hardware_mesh_map *map = model_hardware_meshes(dummy.a.calmodel);
    ASSERT_FALSE(map->empty());
    std::vector<CalHardwareModel::CalHardwareMesh> &meshes = def.hardware_model->getVectorHardwareMesh();
    // Both kinds must occur: one transform handed to every bone alike would leave one of the two
    // false.
    bool moved = false, still = false;
    for (auto &[index, data] : *map)
        for (size_t j = 0; j < meshes[size_t(index)].m_vectorBonesIndices.size(); ++j) {
            // A hardware mesh numbers its bones from 0 for itself. The position j finds the rows
            // in the buffer, and this list turns it into the bone's number in the skeleton.
            const int bone = meshes[size_t(index)].m_vectorBonesIndices[j];
            CalBone *b = dummy.a.calmodel->getSkeleton()->getBone(bone);
            const CalMatrix &m = b->getTransformMatrix();
            const CalVector &t = b->getTranslationBoneSpace();
            // Row r of bone j starts at 12 * j + 4 * r and holds three matrix values and the
            // translation along that axis. The z row of bone 2 thus starts at 32.
            const float *row = &data.transforms[j * 12];
            EXPECT_FLOAT_EQ(row[0], m.dxdx);
            EXPECT_FLOAT_EQ(row[1], m.dxdy);
            EXPECT_FLOAT_EQ(row[2], m.dxdz);
            EXPECT_FLOAT_EQ(row[3], t.x);
            EXPECT_FLOAT_EQ(row[9], m.dzdy);
            EXPECT_FLOAT_EQ(row[10], m.dzdz);
            EXPECT_FLOAT_EQ(row[11], t.z);
            (std::fabs(row[5] - 1.0f) > 1e-3f ? moved : still) = true;   // thighs swing about x
        }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(still);
}

// The GPU path under the test display: programs, buffers and one drawn actor read back.
class GpuSkinning : public qd_actors_test::SampleData {
protected:
    // A skip ends the set-up and the test body is left out, but the tear-down still runs. It
    // relies on opened to know whether there is a window.
    void SetUp() override
    {
        SampleData::SetUp();
        if (!qd_gl_test::open_window_with_extensions())
            GTEST_SKIP() << "no X display can be had";
        // Set before the check of the extensions, so that a skip there still closes the window.
        opened = true;
        use_folder(qd_actors_test::sample_folder());
        if (!have_extension(arb_vertex_program) || !have_extension(arb_vertex_buffer_object))
            GTEST_SKIP() << "the driver has no ARB vertex programs";
    }
    void TearDown() override
    {
        // The programs and the actor data go while the window's GL context still exists; closing
        // the window has to come last.
        if (opened) {
            disable_actor_animation_program();
            unload_vertex_programs();
            reset();
            qd_gl_test::close_window();
        }
        // Loading the programs sets the limit from this card, so the value is put back for the
        // tests that follow.
        max_bones_per_mesh = 27;
        SampleData::TearDown();
    }
    bool opened = false;
    // The driver compiles the programs and keeps what it made past the window's end; the code of this
    // module that runs without GL is checked for leaks by the tests above.
    qd_gl_test::driver_allocations driver;
};

constexpr int front_width = 640, front_height = 480;
// The same edges go to glOrtho and to px and py, so a point of the model can be found again in the
// picture. The middle, x 0 and z 0.9, lies at column 320 and about row 240.
constexpr float front_left = -1.2f, front_right = 1.2f, front_bottom = -0.1f, front_top = 1.9f;

// The window pixel of a point of the actor's front view (x across, z up).
int px(float x) { return int((x - front_left) / (front_right - front_left) * front_width); }
int py(float z) { return int((z - front_bottom) / (front_top - front_bottom) * front_height); }

struct skinned_frame {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(front_width * front_height * 3);
    // Takes the strongest of the three channels, so the colour of the material does not matter.
    // Rows count from the bottom, as glReadPixels delivers them. The point has to lie inside the
    // view, or the index leaves the buffer.
    int brightness(float x, float z) const
    {
        const size_t at = (size_t(py(z)) * front_width + size_t(px(x))) * 3;
        return std::max({rgb[at], rgb[at + 1], rgb[at + 2]});
    }
};

// Draws the pose that set_transformation_buffers stored last; nothing here updates the actor, so
// the caller has to do both beforehand.
skinned_frame draw_skinned(actor &a)
{
    glViewport(0, 0, front_width, front_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // With culling and textures off, the light alone decides the brightness, whichever way a
    // triangle is wound.
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(front_left, front_right, front_bottom, front_top, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A white light from the viewer, set in eye space.
    const GLfloat toward_viewer[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    // GL transforms a light's position by the modelview matrix of the moment. This has to come
    // before the rotation below, or the light would turn with the model and no longer shine from
    // the viewer.
    glLightfv(GL_LIGHT0, GL_POSITION, toward_viewer);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    glRotatef(-90.0f, 1, 0, 0);   // the model's z up the screen, its -y toward the viewer
    set_actor_animation_program(0, 0);
    cal_render_actor_shader(&a, 1, 0, 1);
    disable_actor_animation_program();
    glDisable(GL_LIGHT0);
    skinned_frame f{};
    // GL pads rows to four bytes by default. A row here takes 640 * 3 = 1920 bytes, a multiple of
    // four, so the picture fits the buffer exactly; another width might need a different pack
    // alignment.
    glReadPixels(0, 0, front_width, front_height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return f;
}

void keep(const skinned_frame &f, const std::string &name)
{
    std::ofstream out(qd_test::binary_dir() + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << front_width << " " << front_height << "\n255\n";
    // A PPM file starts with the top row and the picture read back with the bottom one, so the
    // rows are written from last to first.
    for (int y = front_height - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char *>(&f.rgb[size_t(y) * front_width * 3]), front_width * 3);
}

TEST_F(GpuSkinning, ProgramsLoadAndASkinnedActorIsDrawnInItsPose)
{
    GLint parameters = 0, locals = 0;
    QDglGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_PARAMETERS_ARB, &parameters);
    QDglGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_LOCAL_PARAMETERS_ARB, &locals);
    use_animation_program = 1;
    ASSERT_EQ(load_vertex_programs(), 1);
    // The driver's real limits go through the same calculation as the rows of the limits test.
    EXPECT_EQ(max_bones_per_mesh, std::min(std::min(parameters - 43, locals) / 3, 256));
    for (uint32_t id : vertex_program_ids)
        EXPECT_NE(id, 0u);
    ASSERT_EQ(init_actor_defs(), 1);
    const actor_def &def = actors_defs[dummy_type];
    sample_actor dummy(dummy_type);
    ASSERT_TRUE(def.hardware_model);
    EXPECT_NE(def.vertex_buffer, 0u);
    EXPECT_NE(def.index_buffer, 0u);
    EXPECT_EQ(def.index_type, GLenum(GL_UNSIGNED_SHORT));
    // Two bytes per index go with GL_UNSIGNED_SHORT. If the two disagreed, offsets into the index
    // buffer would be wrong.
    EXPECT_EQ(def.index_size, 2);

    model_attach_mesh(&dummy.a, def.shirt[0].mesh_index);
    set_transformation_buffers(&dummy.a);
    const skinned_frame bind = draw_skinned(dummy.a);
    EXPECT_EQ(last_actor_type, -1) << "disabling the program forgets the bound buffers";
    // The right arm hangs at x 0.28 from the shoulder (z 1.45) past the wrist (z 0.9).
    EXPECT_GT(bind.brightness(0.28f, 1.0f), 60);
    EXPECT_GT(bind.brightness(0.0f, 1.2f), 60) << "the torso";
    // The raised arm will appear at this point, so it has to be dark now for the later check to
    // prove anything.
    EXPECT_LT(bind.brightness(0.6f, 1.45f), 10);
    EXPECT_LT(bind.brightness(-0.9f, 0.5f), 10) << "beside the body";

    const int raise = CalCoreModel_QDLoadCoreAnimation(def.coremodel.get(), "actors/raise_arm.caf", 1.0f);
    ASSERT_GE(raise, 0);
    // Without blending in or out the action has its full weight at once, and the lock holds its
    // last frame. After the update by one second the arm therefore stays up.
    dummy.a.calmodel->getMixer()->executeAction(raise, 0.0f, 0.0f, 1.0f, true);
    dummy.a.calmodel->update(1.0f);
    // The drawing takes its transforms from the map and not from the skeleton, so without this
    // call the second picture would equal the first.
    set_transformation_buffers(&dummy.a);
    const skinned_frame raised = draw_skinned(dummy.a);
    // The pictures are written only after a failure, here for the checks so far and again at the
    // end for the raised pose.
    if (HasFailure()) {
        keep(bind, "gpu_skinning_bind");
        keep(raised, "gpu_skinning_raised");
    }
    // Lifted sideways to the horizontal: the arm now reaches from x 0.28 to 0.93 at shoulder height.
    EXPECT_LT(raised.brightness(0.28f, 1.0f), 10);
    EXPECT_GT(raised.brightness(0.6f, 1.45f), 60);
    EXPECT_GT(raised.brightness(0.0f, 1.2f), 60) << "the torso has not moved";
    EXPECT_LT(raised.brightness(-0.9f, 0.5f), 10);
    if (HasFailure()) {
        keep(bind, "gpu_skinning_bind");
        keep(raised, "gpu_skinning_raised");
    }
}

// A type's hardware model waits for its first actor: reading the definitions builds none, the first model
// of the type builds it while GPU skinning is on, later models keep it; a model made with the option off
// builds none, and the type's next actor once the option is on does.
TEST_F(GpuSkinning, ATypesBuffersAreBuiltForItsFirstActor)
{
    struct Case {
        const char *what;
        int option;
        bool built;
    } cases[] = {
        {"GPU skinning on", 1, true},
        {"GPU skinning off", 0, false},
    };
    for (const Case &c : cases) {
        // On in both cases while the programs are loaded and the definitions read; only the making
        // of the first actor sees the option of the case.
        use_animation_program = 1;
        ASSERT_EQ(load_vertex_programs(), 1) << c.what;
        // Reading the definitions anew drops the hardware model of the case before, so each case
        // starts without one.
        ASSERT_EQ(init_actor_defs(), 1) << c.what;
        const actor_def &def = actors_defs[dummy_type];
        EXPECT_FALSE(def.hardware_model) << c.what << ": reading the definitions builds no buffers";
        use_animation_program = c.option;
        sample_actor first(dummy_type);
        ASSERT_NE(first.a.calmodel, nullptr) << c.what;
        EXPECT_EQ(bool(def.hardware_model), c.built) << c.what;
        EXPECT_FALSE(actors_defs[human_type].hardware_model) << c.what << ": a type without actors has none";
        // Null when the option was off. Otherwise the pointer and the buffer name are remembered,
        // to show that the second actor did not cause another build.
        const CalHardwareModel *built = def.hardware_model.get();
        const uint32_t vertex_buffer = def.vertex_buffer;
        use_animation_program = 1;
        sample_actor second(dummy_type);
        ASSERT_TRUE(def.hardware_model) << c.what << ": the next actor of the type, with the option on, has them";
        if (built != nullptr) {
            EXPECT_EQ(def.hardware_model.get(), built) << c.what << ": one build per reading of the definitions";
            EXPECT_EQ(def.vertex_buffer, vertex_buffer) << c.what;
        }
        model_attach_mesh(&second.a, def.shirt[0].mesh_index);
        const auto *meshes = model_hardware_meshes(second.a.calmodel);
        ASSERT_NE(meshes, nullptr) << c.what;
        EXPECT_FALSE(meshes->empty()) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GpuSkinning, ConsecutiveActorsOfOneTypeBindOnce)
{
    use_animation_program = 1;
    ASSERT_EQ(load_vertex_programs(), 1);
    ASSERT_EQ(init_actor_defs(), 1);
    sample_actor first(dummy_type), second(dummy_type);
    model_attach_mesh(&first.a, actors_defs[dummy_type].shirt[0].mesh_index);
    model_attach_mesh(&second.a, actors_defs[dummy_type].shirt[0].mesh_index);
    set_actor_animation_program(1, 0);
    // The variable holds the type whose buffers are bound, and -1 means none, which no index into
    // actors_defs can equal.
    EXPECT_EQ(last_actor_type, -1);
    cal_render_actor_shader(&first.a, 1, 1, 0);
    EXPECT_EQ(last_actor_type, dummy_type);
    cal_render_actor_shader(&second.a, 1, 1, 0);
    EXPECT_EQ(last_actor_type, dummy_type);
    disable_actor_animation_program();
    // Other drawing may bind buffers of its own after this. A remembered type would then let the
    // next actor of that type skip a binding it needs.
    EXPECT_EQ(last_actor_type, -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GpuSkinning, ProgramFilesWithoutTwoPlaceholdersFail)
{
    // A program file takes the number of bones and the last parameter index through two %d
    // placeholders. One and none have too few of them, and an empty and a missing file have to
    // fail in the same way.
    qd_test::TempDir folder;
    folder.write("shaders/one.vert", "!!ARBvp1.0\nPARAM bones[%d] = { program.local[0..7] };\nEND\n");
    folder.write("shaders/none.vert", "!!ARBvp1.0\nEND\n");
    // Has both placeholders, so it passes that check and fails only when the driver assembles it.
    folder.write("shaders/broken.vert", "!!ARBvp1.0\nPARAM b[%d] = { program.local[0..%d] };\nNOT AN OP;\nEND\n");
    folder.write("shaders/empty.vert", "");
    use_folder(folder.path() + "/");
    for (const char *file : {"shaders/one.vert", "shaders/none.vert", "shaders/broken.vert", "shaders/empty.vert",
                             "shaders/missing.vert"}) {
        // Each failure turns the option off, so it has to be on again for the next file, or the
        // check after loading would hold without proving anything.
        use_animation_program = 1;
        EXPECT_EQ(load_vertex_program(file), 0u) << file;
        EXPECT_EQ(use_animation_program, 0) << file;
    }
    // The error raised by the refused program must have been taken from GL already, or some later
    // check would report it as its own.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    use_folder(qd_actors_test::sample_folder());
}

// The option says yes from the GL's limits; the files are compiled at the first actor drawn, and where they
// fail then the actors are drawn by the CPU from there on.
TEST_F(GpuSkinning, PreparedProgramsThatFailWhenFirstNeededTurnTheOptionOff)
{
    qd_test::TempDir empty;
    use_animation_program = 1;
    ASSERT_EQ(prepare_vertex_programs(), 1);
    // The folder changes only after preparing has succeeded, so the missing files are first
    // noticed when the programs are compiled.
    use_folder(empty.path() + "/");
    EXPECT_EQ(build_pending_vertex_programs(), 0);
    EXPECT_EQ(use_animation_program, 0);
    // A failure must not leave part of the set loaded, so each id has to be 0.
    for (uint32_t id : vertex_program_ids)
        EXPECT_EQ(id, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    use_folder(qd_actors_test::sample_folder());
}

} // namespace
