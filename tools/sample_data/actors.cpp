// The actor models and definitions: a 28-bone humanoid skeleton whose bones carry the names the client's
// bone table looks for, a small horse skeleton, tube meshes skinned to them, a few animations, all written
// with cal3d's own saver; "actor_defs/actor_defs.xml" (a simple type, an enhanced type with weapons and
// idle groups, a horse and its rider), "emotes.xml", the skins and the skinning vertex programs.
#include "sample_data.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#ifndef QD_SAMPLE_SHADER_DIR
#error "QD_SAMPLE_SHADER_DIR names the folder of the shaders"
#endif

namespace {

using namespace sample_data;

// One row of a skeleton table. A row's position in its table is also the bone id, which the tubes
// and turns below use to name bones, so inserting or reordering rows means renumbering them too.
struct joint {
    const char *name;
    // Index of the parent row, or -1 for a root. A parent has to stand before its children,
    // because make_skeleton looks up the parent's finished bone while it adds the child.
    int parent;
    float x, y, z;   // absolute position in the bind pose
};

// The humanoid: bone 21 carries the shield and bone 26 the weapon, as on every actor skeleton.
const joint human_joints[] = {
    {"hips", -1, 0.0f, 0.0f, 0.95f},      {"back1", 0, 0.0f, 0.0f, 1.05f},     {"back2", 1, 0.0f, 0.0f, 1.2f},
    {"back3", 2, 0.0f, 0.0f, 1.35f},      {"neck", 3, 0.0f, 0.0f, 1.5f},       {"head", 4, 0.0f, 0.0f, 1.6f},
    {"shoulderL", 3, -0.18f, 0.0f, 1.45f}, {"armL", 6, -0.28f, 0.0f, 1.45f},   {"forearmL", 7, -0.28f, 0.0f, 1.15f},
    {"handL", 8, -0.28f, 0.0f, 0.9f},     {"shoulderR", 3, 0.18f, 0.0f, 1.45f}, {"armR", 10, 0.28f, 0.0f, 1.45f},
    {"forearmR", 11, 0.28f, 0.0f, 1.15f}, {"handR", 12, 0.28f, 0.0f, 0.9f},    {"thighL", 0, -0.1f, 0.0f, 0.9f},
    {"shinL", 14, -0.1f, 0.0f, 0.5f},     {"footL", 15, -0.1f, 0.0f, 0.08f},   {"thighR", 0, 0.1f, 0.0f, 0.9f},
    {"shinR", 17, 0.1f, 0.0f, 0.5f},      {"footR", 18, 0.1f, 0.0f, 0.08f},    {"cape1", 3, 0.0f, -0.1f, 1.4f},
    {"weaponL", 9, -0.28f, 0.0f, 0.85f},  {"cape2", 20, 0.0f, -0.12f, 1.1f},   {"cape3", 22, 0.0f, -0.14f, 0.8f},
    {"staffR", 13, 0.28f, 0.0f, 0.85f},   {"arrow", 13, 0.28f, 0.05f, 0.85f},  {"weaponR", 13, 0.28f, 0.0f, 0.84f},
    {"toeL", 16, -0.1f, 0.1f, 0.02f},
};

// Rows 5 to 8 are the legs, and horse_body loops over exactly that range. The front legs hang from
// front_body and the hind legs from back_body.
const joint horse_joints[] = {
    {"back_body", -1, 0.0f, -0.5f, 1.1f}, {"front_body", 0, 0.0f, 0.4f, 1.15f}, {"neck1", 1, 0.0f, 0.7f, 1.5f},
    {"head", 2, 0.0f, 0.9f, 1.7f},        {"jaw", 3, 0.0f, 1.1f, 1.6f},         {"leg_fl", 1, -0.2f, 0.4f, 1.0f},
    {"leg_fr", 1, 0.2f, 0.4f, 1.0f},      {"leg_bl", 0, -0.2f, -0.5f, 1.0f},    {"leg_br", 0, 0.2f, -0.5f, 1.0f},
};

// Turns the absolute positions of a table into cal3d's parent-relative bones. No joint has a
// rotation in the bind pose, so plain subtraction is enough; a table with turned joints would need
// real transforms here.
CalCoreSkeletonPtr make_skeleton(const joint *joints, int count)
{
    CalCoreSkeletonPtr skeleton = new CalCoreSkeleton();
    std::vector<CalCoreBone *> bones;
    for (int i = 0; i < count; ++i) {
        const joint &j = joints[i];
        auto *bone = new CalCoreBone(j.name);
        bone->setCoreSkeleton(skeleton.get());
        // The parent is set before addCoreBone, which uses it to tell root bones from the others.
        bone->setParentId(j.parent);
        float px = 0, py = 0, pz = 0;
        if (j.parent >= 0) {
            px = joints[j.parent].x;
            py = joints[j.parent].y;
            pz = joints[j.parent].z;
        }
        // The offset from the parent: forearmL at z 1.15 under armL at z 1.45, with equal x and y,
        // gets (0, 0, -0.3). A root keeps its absolute position, since px, py and pz stay 0.
        bone->setTranslation(CalVector(j.x - px, j.y - py, j.z - pz));
        bone->setRotation(CalQuaternion(0, 0, 0, 1));
        // The bone space transform takes a mesh vertex from model space into the bone's own space.
        // With identity rotations that is the negated absolute position, not the parent-relative
        // one.
        bone->setTranslationBoneSpace(CalVector(-j.x, -j.y, -j.z));
        bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
        // Bones are added in table order to an empty skeleton, so the id equals i and the parent
        // numbers of the table hold as cal3d ids.
        const int id = skeleton->addCoreBone(bone);
        skeleton->mapCoreBoneName(id, j.name);
        if (j.parent >= 0)
            bones[size_t(j.parent)]->addChildId(id);
        bones.push_back(bone);
    }
    // Works out the absolute bone states from the roots down through the child lists, so it has to
    // wait until every bone is linked.
    skeleton->calculateState();
    return skeleton;
}

// A tube of `rings` rings of `sides` vertices from a to b, moved by `bone`; its last quarter blends half
// into `next` (when there is one), so the joint bends smoothly.
struct tube {
    // Bone ids; next is -1 when the whole tube follows one bone rigidly.
    int bone, next;
    float ax, ay, az, bx, by, bz, radius;
};

// Appends one tube, 48 vertices and 80 triangles, to the shared arrays. vertices and uvs grow in
// step, as make_mesh reads both with one index. The end points must differ, because the length is
// a divisor, and the ends stay open.
void add_tube(CalCoreSubmesh &submesh, std::vector<CalCoreSubmesh::Vertex> &vertices,
              std::vector<CalCoreSubmesh::TextureCoordinate> &uvs, std::vector<CalCoreSubmesh::Face> &faces,
              const tube &t)
{
    (void)submesh;
    constexpr int rings = 6, sides = 8;
    const float dx = t.bx - t.ax, dy = t.by - t.ay, dz = t.bz - t.az;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Two directions across the tube: any vector not along it, made perpendicular.
    float ux = 0, uy = 0, uz = 1;
    // The z axis is useless as a start for a tube that runs nearly along it, since almost nothing
    // would be left after the projection below. Such tubes, upright limbs among them, start from
    // the x axis.
    if (std::fabs(dz) > 0.9f * length) {
        ux = 1;
        uz = 0;
    }
    // Takes away the part of u that lies along the tube, then scales the rest to length 1.
    const float d = (ux * dx + uy * dy + uz * dz) / (length * length);
    ux -= d * dx, uy -= d * dy, uz -= d * dz;
    const float ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul, uy /= ul, uz /= ul;
    // The cross product of the tube's direction and u. Both are perpendicular and u has length 1,
    // so dividing by the tube's length makes v a unit vector too.
    const float vx = (dy * uz - dz * uy) / length, vy = (dz * ux - dx * uz) / length, vz = (dx * uy - dy * ux) / length;
    // Face indices count from the start of the whole submesh, so each tube has to add the number
    // of vertices that were there before it.
    const int first = int(vertices.size());
    for (int r = 0; r < rings; ++r) {
        const float s = float(r) / float(rings - 1);
        // With six rings s runs 0, 0.2, 0.4, 0.6, 0.8, 1, so just the last two blend: 0.1 at s =
        // 0.8 and 0.5 at the far end. The next limb starts at that joint with its full weight on
        // its own bone.
        const float blend = t.next >= 0 && s > 0.75f ? (s - 0.75f) * 2.0f : 0.0f;
        for (int k = 0; k < sides; ++k) {
            const float a = 6.2831853f * float(k) / float(sides);
            const float c = std::cos(a), n = std::sin(a);
            CalCoreSubmesh::Vertex v;
            const float nx = c * ux + n * vx, ny = c * uy + n * vy, nz = c * uz + n * vz;
            v.position = CalVector(t.ax + s * dx + t.radius * nx, t.ay + s * dy + t.radius * ny, t.az + s * dz + t.radius * nz);
            v.normal = CalVector(nx, ny, nz);
            // No vertex collapses into another, which agrees with the LOD count of 0 in make_mesh.
            v.collapseId = -1;
            v.faceCollapseCount = 0;
            // The weights of a vertex add up to 1, with or without the second influence.
            v.vectorInfluence.push_back({t.bone, 1.0f - blend});
            if (blend > 0.0f)
                v.vectorInfluence.push_back({t.next, blend});
            vertices.push_back(v);
            uvs.push_back({float(k) / float(sides), s});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < sides; ++k) {
            // a and b are neighbours on ring r, c and e the vertices above them on ring r + 1. The
            // modulo joins the last side to the first: for k = 7, b is vertex 0 of the ring.
            const int a = first + r * sides + k, b = first + r * sides + (k + 1) % sides;
            const int c = a + sides, e = b + sides;
            CalCoreSubmesh::Face f1, f2;
            // Both triangles run counter-clockwise seen from outside the tube, because u, v and
            // the tube's direction form a right-handed system. Swapping two indices would turn the
            // face inwards.
            f1.vertexId[0] = a, f1.vertexId[1] = b, f1.vertexId[2] = c;
            f2.vertexId[0] = b, f2.vertexId[1] = e, f2.vertexId[2] = c;
            faces.push_back(f1);
            faces.push_back(f2);
        }
}

// Puts all tubes into a single submesh. The geometry is collected in vectors first because the
// submesh wants its sizes before it is filled; the 18 tubes of dummy_body come to 864 vertices and
// 1440 faces.
CalCoreMeshPtr make_mesh(const std::vector<tube> &tubes)
{
    std::vector<CalCoreSubmesh::Vertex> vertices;
    std::vector<CalCoreSubmesh::TextureCoordinate> uvs;
    std::vector<CalCoreSubmesh::Face> faces;
    auto *submesh = new CalCoreSubmesh();
    for (const tube &t : tubes)
        add_tube(*submesh, vertices, uvs, faces, t);
    // Sizes the submesh's arrays for one set of texture coordinates and no springs. The setters
    // below write by index into these arrays, so this call has to come first.
    submesh->reserve(int(vertices.size()), 1, int(faces.size()), 0);
    submesh->setCoreMaterialThreadId(0);
    submesh->setLodCount(0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        submesh->setVertex(int(i), vertices[i]);
        submesh->setTextureCoordinate(int(i), 0, uvs[i]);
    }
    for (size_t i = 0; i < faces.size(); ++i)
        submesh->setFace(int(i), faces[i]);
    CalCoreMeshPtr mesh = new CalCoreMesh();
    mesh->addCoreSubmesh(submesh);
    return mesh;
}

// A tube from the bone's own joint to a free end point, given like the joints in absolute bind
// pose coordinates.
tube bone_tube(const joint *joints, int bone, int next, float tx, float ty, float tz, float radius)
{
    const joint &j = joints[bone];
    return {bone, next, j.x, j.y, j.z, tx, ty, tz, radius};
}

// A tube from one joint to the next that blends into the child bone at its far end, so the skin
// follows when the child turns.
tube limb(const joint *joints, int bone, int child, float radius)
{
    const joint &c = joints[child];
    return bone_tube(joints, bone, child, c.x, c.y, c.z, radius);
}

// The neck blends into the head, while the head itself is rigid and ends at z = 1.8, the top of
// the figure.
std::vector<tube> human_head() { return {limb(human_joints, 4, 5, 0.05f), bone_tube(human_joints, 5, -1, 0, 0, 1.8f, 0.1f)}; }
// Four spine tubes, then upper arm, forearm and hand for the left side (7 to 9) and the right (11
// to 13). The hands have no further joint in the chain, so they end at a given point and stay
// rigid.
std::vector<tube> human_torso()
{
    return {limb(human_joints, 0, 1, 0.15f),  limb(human_joints, 1, 2, 0.15f),  limb(human_joints, 2, 3, 0.15f),
            limb(human_joints, 3, 4, 0.13f),  limb(human_joints, 7, 8, 0.05f),  limb(human_joints, 8, 9, 0.04f),
            bone_tube(human_joints, 9, -1, -0.28f, 0, 0.8f, 0.04f), limb(human_joints, 11, 12, 0.05f),
            limb(human_joints, 12, 13, 0.04f), bone_tube(human_joints, 13, -1, 0.28f, 0, 0.8f, 0.04f)};
}
// Thigh and shin of each leg; the shins blend into the foot bones that human_feet builds on.
std::vector<tube> human_legs()
{
    return {limb(human_joints, 14, 15, 0.07f), limb(human_joints, 15, 16, 0.05f), limb(human_joints, 17, 18, 0.07f),
            limb(human_joints, 18, 19, 0.05f)};
}
std::vector<tube> human_feet()
{
    return {bone_tube(human_joints, 16, -1, -0.1f, 0.15f, 0.02f, 0.05f),
            bone_tube(human_joints, 19, -1, 0.1f, 0.15f, 0.02f, 0.05f)};
}
// Modelled in place in the skeleton's bind pose, hanging from weaponR at z 0.84 down to 0.2. It
// therefore follows the hand through its bone alone, with no separate offset.
std::vector<tube> sword() { return {bone_tube(human_joints, 26, -1, 0.28f, 0.0f, 0.2f, 0.02f)}; }
// Just 0.05 long but 0.2 in radius, so the tube becomes a flat round shape facing sideways from
// the left hand.
std::vector<tube> shield() { return {bone_tube(human_joints, 21, -1, -0.33f, 0.0f, 0.85f, 0.2f)}; }
// The same tubes as the separate body parts, joined into one mesh for the actor type that has a
// single mesh and skin.
std::vector<tube> dummy_body()
{
    std::vector<tube> all = human_torso();
    for (const auto &part : {human_head(), human_legs(), human_feet()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
std::vector<tube> horse_body()
{
    std::vector<tube> all = {limb(horse_joints, 0, 1, 0.3f), limb(horse_joints, 1, 2, 0.15f),
                             limb(horse_joints, 2, 3, 0.1f), limb(horse_joints, 3, 4, 0.08f)};
    // Each leg is one rigid tube from its joint straight down to the ground at z = 0.
    for (int leg = 5; leg <= 8; ++leg) {
        const joint &j = horse_joints[leg];
        all.push_back(bone_tube(horse_joints, leg, -1, j.x, j.y, 0.0f, 0.06f));
    }
    return all;
}

// One track per bone: a rotation about an axis through the bone's joint, from 0 to `angle` and back.
struct turn {
    int bone;
    float ax, ay, az, angle;
};

// Builds evenly spaced keys for each turn. More than two keys swing out and back along half a sine
// wave, while exactly two go from rest to the full angle and end there. keys must be at least 2,
// because keys - 1 is a divisor.
CalCoreAnimationPtr make_animation(const joint *joints, float duration, const std::vector<turn> &turns, int keys)
{
    CalCoreAnimationPtr animation = new CalCoreAnimation();
    animation->setDuration(duration);
    for (const turn &t : turns) {
        auto *track = new CalCoreTrack();
        track->create();
        track->setCoreBoneId(t.bone);
        const joint &j = joints[t.bone];
        const float px = j.parent >= 0 ? joints[j.parent].x : 0, py = j.parent >= 0 ? joints[j.parent].y : 0,
                    pz = j.parent >= 0 ? joints[j.parent].z : 0;
        for (int k = 0; k < keys; ++k) {
            const float time = duration * float(k) / float(keys - 1);
            // Five keys give phases of 0, 0.71, 1, 0.71 and about 0, so a repeated clip joins its
            // own start without a jump. Two keys give 0 and 1.
            const float phase = keys > 2 ? std::sin(3.14159265f * float(k) / float(keys - 1)) : float(k);
            // A rotation quaternion holds the sine and cosine of half the angle: a quarter turn
            // about y ends as (0, 0.707, 0, 0.707).
            const float half = 0.5f * t.angle * phase;
            auto *key = new CalCoreKeyframe();
            key->create();
            key->setTime(time);
            // A key carries the bone's translation as well as its rotation, so each one repeats
            // the parent-relative offset of make_skeleton. A zero here would pull the joint onto
            // its parent.
            key->setTranslation(CalVector(j.x - px, j.y - py, j.z - pz));
            key->setRotation(CalQuaternion(t.ax * std::sin(half), t.ay * std::sin(half), t.az * std::sin(half),
                                           std::cos(half)));
            track->addCoreKeyframe(key);
        }
        animation->addCoreTrack(track);
    }
    return animation;
}

// The process id keeps generators that run at the same time from writing over each other's files.
// Outputs with the same file name share a path, which works because save removes the file before
// the next one is written.
std::string temp_file(const char *name)
{
    return (fs::temp_directory_path() / ("qd_sample_" + std::to_string(::getpid()) + "_" + name)).string();
}

// cal3d's saver writes to a path: save next to the output and hand the bytes to the writer.
template <typename Save> void save(data_writer &out, const std::string &name, Save save_to)
{
    const std::string path = temp_file(fs::path(name).filename().string().c_str());
    // save_to takes the path and returns false on failure. The error text is read at once, before
    // another cal3d call can replace it, and no output is written under this name.
    if (!save_to(path)) {
        out.fail("cal3d could not save " + name + ": " + CalError::getLastErrorDescription());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The error code form of remove does not throw, so a temporary file that cannot be deleted
    // does not stop the run.
    std::error_code ec;
    fs::remove(path, ec);
    out.bytes(name, bytes);
}

void save_skeleton(data_writer &out, const std::string &name, CalCoreSkeletonPtr skeleton)
{
    save(out, name, [&](const std::string &path) { return CalSaver::saveCoreSkeleton(path, skeleton.get()); });
}

void save_mesh(data_writer &out, const std::string &name, const std::vector<tube> &tubes)
{
    CalCoreMeshPtr mesh = make_mesh(tubes);
    save(out, name, [&](const std::string &path) { return CalSaver::saveCoreMesh(path, mesh.get()); });
}

// Empties the animation after saving it. The pointer shares the object with the caller, so a
// caller that kept its own copy would find no tracks in it.
void save_animation(data_writer &out, const std::string &name, CalCoreAnimationPtr animation)
{
    save(out, name, [&](const std::string &path) { return CalSaver::saveCoreAnimation(path, animation.get()); });
    // cal3d 0.11 frees an animation without its tracks.
    for (CalCoreTrack *track : animation->getListCoreTrack()) {
        // Comes after the save, which still reads the tracks. destroy drops the track's keyframes
        // before the track itself is deleted.
        track->destroy();
        delete track;
    }
    // Clears the list only after the loop, which is still walking through it, so that no pointers
    // to deleted tracks stay behind.
    animation->getListCoreTrack().clear();
}

// The paths written here are the ones that the XML texts below refer to, so a renamed file has to
// change in both places. Meshes and animations store bone ids, so each must be built from the same
// table as the skeleton it is used with.
void write_models(data_writer &out)
{
    save_skeleton(out, "actors/medium.csf", make_skeleton(human_joints, int(std::size(human_joints))));
    save_skeleton(out, "actors/horse.csf", make_skeleton(horse_joints, int(std::size(horse_joints))));
    save_mesh(out, "actors/dummy.cmf", dummy_body());
    save_mesh(out, "actors/head1.cmf", human_head());
    save_mesh(out, "actors/torso1.cmf", human_torso());
    save_mesh(out, "actors/legs1.cmf", human_legs());
    save_mesh(out, "actors/boots1.cmf", human_feet());
    save_mesh(out, "actors/sword.cmf", sword());
    save_mesh(out, "actors/shield.cmf", shield());
    save_mesh(out, "actors/horse.cmf", horse_body());
    const joint *h = human_joints;
    save_animation(out, "actors/idle.caf", make_animation(h, 2.0f, {{3, 1, 0, 0, 0.05f}}, 5));
    // The legs swing in opposite directions, and each arm goes against the leg on its own side.
    save_animation(out, "actors/walk.caf",
                   make_animation(h, 1.0f, {{14, 1, 0, 0, 0.6f}, {17, 1, 0, 0, -0.6f}, {7, 1, 0, 0, -0.4f}, {11, 1, 0, 0, 0.4f}}, 9));
    // The right arm lifted sideways to the horizontal and held there.
    save_animation(out, "actors/raise_arm.caf", make_animation(h, 0.5f, {{11, 0, 1, 0, 1.5707963f}}, 2));
    // The forearm is a child of the upper arm and turns about the same axis, so at the peak it
    // stands 1.2 + 0.6 = 1.8 radians from its bind pose.
    save_animation(out, "actors/attack.caf", make_animation(h, 0.8f, {{11, 1, 0, 0, 1.2f}, {12, 1, 0, 0, 0.6f}}, 5));
    // Turning the root bone tips the whole body over, and the two keys leave it lying at 1.5
    // radians, close to a right angle.
    save_animation(out, "actors/die.caf", make_animation(h, 1.2f, {{0, 1, 0, 0, 1.5f}}, 2));
    save_animation(out, "actors/look.caf", make_animation(h, 1.5f, {{5, 0, 0, 1, 0.8f}}, 5));
    save_animation(out, "actors/stretch.caf", make_animation(h, 1.5f, {{1, 0, 1, 0, 0.3f}}, 5));
    save_animation(out, "actors/aim.caf", make_animation(h, 0.6f, {{7, 1, 0, 0, 1.5f}, {11, 1, 0, 0, 1.5f}}, 2));
    save_animation(out, "actors/ride.caf", make_animation(h, 1.0f, {{14, 1, 0, 0, 1.2f}, {17, 1, 0, 0, 1.2f}}, 2));
    // Bones 5 and 8 of the horse table are the front left and back right legs, a diagonal pair.
    save_animation(out, "actors/horse_walk.caf",
                   make_animation(horse_joints, 1.0f, {{5, 1, 0, 0, 0.5f}, {8, 1, 0, 0, 0.5f}}, 9));
    save_animation(out, "actors/horse_idle.caf", make_animation(horse_joints, 2.0f, {{2, 1, 0, 0, 0.2f}}, 5));
}

// The actors part searches this text for the shield 0 line and for the horses entity, including
// their indentation, to insert more definitions there. Type 1 and the horse, type 200, each have
// an attachment that names the other's id.
const char *const actor_defs_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE actors [
  <!ENTITY horses SYSTEM "horses.xml">
]>
<actors>
  <actor type="training dummy" id="10">
    <ghost>no</ghost>
    <skin>actors/dummy.dds</skin>
    <mesh>actors/dummy.cmf</mesh>
    <skeleton>actors/medium.csf</skeleton>
    <walk_speed>2.0</walk_speed>
    <run_speed>4.0</run_speed>
    <step_duration>250</step_duration>
    <frames>
      <CAL_walk duration="1000">actors/walk.caf 0</CAL_walk>
      <CAL_idle>actors/idle.caf 0</CAL_idle>
      <CAL_die1>actors/die.caf 1</CAL_die1>
      <CAL_attack_up_1>actors/attack.caf 1</CAL_attack_up_1>
      <CAL_emote index="1">actors/raise_arm.caf 1</CAL_emote>
    </frames>
  </actor>
  <actor type="human male" id="1">
    <skeleton>actors/medium.csf</skeleton>
    <actor_scale>1.0</actor_scale>
    <walk_speed>2.0</walk_speed>
    <run_speed>4.0</run_speed>
    <defaults>
      <shirt><mesh>actors/torso1.cmf</mesh><arms>actors/arms1.dds</arms><torso>actors/torso1.dds</torso></shirt>
      <legs><skin>actors/legs1.dds</skin><mesh>actors/legs1.cmf</mesh></legs>
      <boots><skin>actors/boots1.dds</skin><mesh>actors/boots1.cmf</mesh></boots>
      <weapon><skin>actors/sword.dds</skin><mesh>actors/sword.cmf</mesh></weapon>
    </defaults>
    <head id="0"><mesh>actors/head1.cmf</mesh><skin>actors/head1.dds</skin></head>
    <hskin color="normal"><hands>actors/hands1.dds</hands><head>actors/head1.dds</head><arms>actors/arms1.dds</arms><torso>actors/torso1.dds</torso><legs>actors/legs1.dds</legs><feet>actors/boots1.dds</feet></hskin>
    <hair id="0">actors/hair1.dds</hair>
    <eyes id="0">actors/eyes1.dds</eyes>
    <shirt id="0"><torsomask>actors/torso_mask.dds</torsomask></shirt>
    <shirt id="1"><mesh>actors/torso1.cmf</mesh><arms>actors/arms2.dds</arms><torso>actors/torso2.dds</torso></shirt>
    <legs id="0"><legsmask>actors/legs_mask.dds</legsmask></legs>
    <boots id="0"><bootsmask>actors/boots_mask.dds</bootsmask></boots>
    <shield id="0"><mesh>actors/shield.cmf</mesh><skin>actors/shield.dds</skin><glow>none</glow></shield>
    <shield id="1"><mesh>actors/shield.cmf</mesh><skin>actors/quiver.dds</skin><missile>0</missile></shield>
    <weapon id="0" unarmed="1" turn_horse="0"><skin>actors/hands1.dds</skin></weapon>
    <weapon id="1"><glow>fire</glow>
      <cal_attack_up1>actors/attack.caf 1</cal_attack_up1>
      <snd_attack_up1 sound_scale="0.5">sword hit</snd_attack_up1>
    </weapon>
    <weapon id="10"><mesh>actors/sword.cmf</mesh><skin>actors/sword.dds</skin><glow>magic</glow></weapon>
    <weapon id="15"><mesh>actors/sword.cmf</mesh><skin>actors/sword.dds</skin><glow>fire</glow></weapon>
    <weapon id="2" turn_horse="1">
      <cal_range_in>actors/aim.caf 1</cal_range_in>
      <cal_range_idle>actors/aim.caf 0</cal_range_idle>
      <cal_range_fire duration="300">actors/aim.caf 1</cal_range_fire>
      <cal_range_fire_out>actors/aim.caf 1</cal_range_fire_out>
      <cal_range_out>actors/aim.caf 1</cal_range_out>
      <cal_range_in_held>actors/aim.caf 1</cal_range_in_held>
    </weapon>
    <frames>
      <CAL_walk duration="800">actors/walk.caf 0</CAL_walk>
      <CAL_run duration="500">actors/walk.caf 0</CAL_run>
      <CAL_idle>actors/idle.caf 0</CAL_idle>
      <CAL_die1>actors/die.caf 1</CAL_die1>
      <CAL_attack_up_1>actors/attack.caf 1</CAL_attack_up_1>
      <CAL_combat_idle>actors/idle.caf 0</CAL_combat_idle>
      <CAL_IDLE_GROUP>look actors/look.caf</CAL_IDLE_GROUP>
      <CAL_IDLE_GROUP>look actors/stretch.caf</CAL_IDLE_GROUP>
      <CAL_IDLE_GROUP>rest actors/idle.caf</CAL_IDLE_GROUP>
    </frames>
    <actor_attachment id="200">
      <holder>false</holder>
      <local_bone>hips</local_bone>
      <held_shift x="0.0" y="0.0" z="0.1"/>
      <CAL_held_walk>actors/ride.caf 0</CAL_held_walk>
      <CAL_held_run>actors/ride.caf 0</CAL_held_run>
      <CAL_held_idle>actors/ride.caf 0</CAL_held_idle>
    </actor_attachment>
  </actor>
  &horses;
</actors>
)";

// A bare element without a document type, because the horses entity of actor_defs.xml pulls it
// into the middle of that document.
const char *const horses_xml = R"(<actor type="horse" id="200">
  <skin>actors/horse.dds</skin>
  <mesh>actors/horse.cmf</mesh>
  <skeleton>actors/horse.csf</skeleton>
  <walk_speed>3.0</walk_speed>
  <run_speed>6.0</run_speed>
  <frames>
    <CAL_walk>actors/horse_walk.caf 0</CAL_walk>
    <CAL_idle>actors/horse_idle.caf 0</CAL_idle>
  </frames>
  <actor_attachment id="1">
    <holder>true</holder>
    <parent_bone>hips</parent_bone>
    <local_bone>front_body</local_bone>
    <held_shift x="0.0" y="-0.1" z="0.3"/>
  </actor_attachment>
</actor>
)";

// Both anim numbers used by the emotes, 1 and 2, have a CAL_emote entry of that index in the
// frames of actor type 1.
const char *const emotes_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<emotes>
  <frames actor_type="1">
    <CAL_emote index="1">actors/raise_arm.caf 1</CAL_emote>
    <CAL_emote index="2">actors/look.caf 1</CAL_emote>
  </frames>
  <emote id="1" barehanded="R" pose="standing">
    <command>wave</command>
    <name>wave</name>
    <desc>Wave a hand</desc>
    <timeout>1500</timeout>
    <default><anim>1</anim></default>
    <walking sex="m" held="false"><anim>1|2</anim></walking>
  </emote>
  <emote id="2">
    <command>look</command>
    <command>peer</command>
    <name>look around</name>
    <desc>Look around</desc>
    <default race="human"><anim>2</anim><anim>1</anim></default>
  </emote>
</emotes>
)";

// A checkerboard of 8 x 8 texel squares, the lighter ones 30 above the base colour. The clamp
// keeps a bright base from wrapping around in a byte.
dds_writer::Image skin(uint32_t w, uint32_t h, int r, int g, int b)
{
    return picture(w, h, [r, g, b](uint32_t x, uint32_t y, uint8_t *p) {
        const int shade = ((x / 8 + y / 8) % 2) ? 0 : 30;
        set(p, std::min(255, r + shade), std::min(255, g + shade), std::min(255, b + shade));
    });
}

// A player-like actor's texture is put together from its parts, each at its place in the composite and
// at a power of two times its size there (four here, a multiple of DXT1's blocks); the others are whole
// skins.
struct skin_file {
    // The name has neither folder nor extension; the loop in the actors part adds both. As an
    // example of the sizes, torso1 with 196 x 216 texels covers 49 x 54 in the composite.
    const char *name;
    uint32_t w, h;
};
// Each mask has the size of the part it belongs to, so torso_mask matches torso1. The order
// matters for the look, since a skin's colour comes from its place in this list.
const skin_file skins[] = {{"dummy", 64, 64},      {"head1", 128, 128},      {"hands1", 64, 64},
                           {"arms1", 160, 160},    {"arms2", 160, 160},      {"torso1", 196, 216},
                           {"torso2", 196, 216},   {"legs1", 160, 160},      {"boots1", 156, 160},
                           {"hair1", 136, 192},    {"eyes1", 24, 24},        {"sword", 156, 144},
                           {"shield", 156, 144},   {"quiver", 156, 144},     {"horse", 64, 64},
                           {"torso_mask", 196, 216}, {"legs_mask", 160, 160}, {"boots_mask", 156, 160}};
const char *const vertex_programs[] = {"anim.vert", "anim_depth.vert", "anim_shadow.vert", "anim_ghost.vert",
                                       "anim_ghost_shadow.vert"};

} // namespace

// Writes the models first, then the XML that names them, the skins and the shaders. The
// definitions are a fixed text completed with the looks and actors that other functions supply.
SAMPLE_DATA_PART(actors)
{
    write_models(out);
    std::string defs = actor_defs_xml;
    // Goes in front of the first shield, which is inside actor type 1. If the searched text were
    // missing, find would return npos and insert would throw std::out_of_range.
    defs.insert(defs.find("    <shield id=\"0\">"), new_character_extra_looks_of_type_1());
    // Searched for after the first insertion, which has moved everything behind it. The new actors
    // land before the horse, still inside the actors element.
    defs.insert(defs.find("  &horses;"), new_character_actor_defs());
    out.text("actor_defs/actor_defs.xml", defs);
    out.text("actor_defs/horses.xml", horses_xml);
    out.text("emotes.xml", emotes_xml);
    int n = 0;
    for (const skin_file &file : skins) {
        // Counts from 1, so the first skin is not black. The remainders by 5, 7 and 9 repeat
        // together only after 315 skins, which gives each one here its own base colour: torso1,
        // the sixth, gets (40, 180, 150).
        ++n;
        out.bytes(std::string("actors/") + file.name + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT1,
                                        skin(file.w, file.h, 40 * (n % 5), 30 * (n % 7), 25 * (n % 9))));
    }
    for (const char *program : vertex_programs)
        out.copy(fs::path(QD_SAMPLE_SHADER_DIR) / program, std::string("shaders/") + program);
}
