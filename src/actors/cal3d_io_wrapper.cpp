#include "actors/cal3d_io_wrapper.h"

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

// ---- the data source ----

QdDataSource::QdDataSource(const char *file_name) : file_(qd_open(file_name)) {}

QdDataSource::~QdDataSource()
{
    qd_close(file_);
}

bool QdDataSource::ok() const
{
    return file_ != nullptr && !read_failed_;
}

bool QdDataSource::failed(bool ok) const
{
    if (!ok)
        read_failed_ = true;
    return ok;
}

bool QdDataSource::readBytes(void *buffer, int length)
{
    if (file_ == nullptr || length < 0)
        return failed(false);
    if (length == 0)
        return true;
    return failed(qd_read(file_, length, buffer) == length);
}

bool QdDataSource::readFloat(float &value)
{
    return failed(file_ != nullptr && qd_read_float(file_, &value) == 1);
}

bool QdDataSource::readInteger(int &value)
{
    return failed(file_ != nullptr && qd_read_int(file_, &value) == 1);
}

bool QdDataSource::readShort(short &value)
{
    unsigned char bytes[2];
    if (!readBytes(bytes, 2))
        return false;
    value = static_cast<short>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
    return true;
}

bool QdDataSource::readString(std::string &out)
{
    int length = 0;
    if (!readInteger(length) || length < 0)
        return failed(false);
    // A length past the end of the file is a cut file: it fails before anything is allocated for it.
    if (length > qd_get_size(file_) - qd_tell(file_))
        return failed(false);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!readBytes(bytes.data(), length))
        return false;
    out.assign(bytes.c_str());
    return true;
}

// ---- the structure check ----

namespace {

constexpr int earliest_file_version = 699;    // cal3d 0.11 reads these versions
constexpr int current_file_version = 1100;
// cal3d sets room for every texture-coordinate set before it reads a single vertex; its hardware model
// handles eight.
constexpr int max_texture_coordinate_sets = 8;

class byte_reader {
public:
    byte_reader(const void *bytes, int64_t size) : p_(static_cast<const uint8_t *>(bytes)), left_(size) {}

    bool skip(int64_t count)
    {
        if (count < 0 || count > left_)
            return false;
        p_ += count;
        left_ -= count;
        return true;
    }
    bool i32(int &value)
    {
        if (left_ < 4)
            return false;
        uint32_t u = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
        std::memcpy(&value, &u, 4);
        return skip(4);
    }
    // A count whose records of at least `record_size` bytes each must still fit the file.
    bool count(int &value, int64_t record_size)
    {
        return i32(value) && value >= 0 && int64_t(value) * record_size <= left_;
    }
    bool string()
    {
        int length = 0;
        return count(length, 1) && skip(length);
    }
    bool header(const char magic[4])
    {
        int version = 0;
        if (left_ < 4 || std::memcmp(p_, magic, 4) != 0)
            return false;
        return skip(4) && i32(version) && version >= earliest_file_version && version <= current_file_version;
    }

private:
    const uint8_t *p_;
    int64_t left_;
};

bool fail(std::string &why, const char *text)
{
    why = text;
    return false;
}

constexpr int64_t bone_floats_bytes = 14 * 4;   // translation, rotation and both in bone space

bool check_skeleton(byte_reader &in, std::string &why)
{
    int bones = 0;
    if (!in.header(Cal::SKELETON_FILE_MAGIC))
        return fail(why, "not a skeleton file of a readable version");
    if (!in.count(bones, 4 + bone_floats_bytes + 8) || bones == 0)
        return fail(why, "bad bone count");
    std::vector<int> parent(size_t(bones), -1);
    std::vector<std::vector<int>> children;
    children.resize(size_t(bones));
    for (int b = 0; b < bones; ++b) {
        int child_count = 0;
        if (!in.string() || !in.skip(bone_floats_bytes) || !in.i32(parent[size_t(b)]) || !in.count(child_count, 4))
            return fail(why, "cut bone record");
        for (int c = 0; c < child_count; ++c) {
            int child = 0;
            if (!in.i32(child) || child < 0 || child >= bones)
                return fail(why, "child bone outside the skeleton");
            children[size_t(b)].push_back(child);
        }
    }
    // cal3d walks the tree from the roots down the child lists, and from each bone up to its parent. Every
    // parent is checked before any walk up, which reads the parents of bones further on.
    for (int b = 0; b < bones; ++b) {
        const int p = parent[size_t(b)];
        if (p < -1 || p >= bones || p == b)
            return fail(why, "parent bone outside the skeleton");
    }
    for (int b = 0; b < bones; ++b) {
        const int p = parent[size_t(b)];
        for (int child : children[size_t(b)])
            if (parent[size_t(child)] != b)
                return fail(why, "child list does not match the parents");
        int up = p, steps = 0;
        while (up != -1 && steps++ <= bones)
            up = parent[size_t(up)];
        if (up != -1)
            return fail(why, "bone parents form a loop");
    }
    return true;
}

bool check_vertices(byte_reader &in, int vertices, int coords, bool springs, std::string &why)
{
    for (int v = 0; v < vertices; ++v) {
        int influences = 0;
        if (!in.skip(6 * 4 + 2 * 4 + int64_t(coords) * 8) || !in.count(influences, 8))
            return fail(why, "cut vertex record");
        for (int i = 0; i < influences; ++i) {
            int bone = 0;
            if (!in.i32(bone) || bone < 0 || !in.skip(4))
                return fail(why, "bad vertex influence");
        }
        if (springs && !in.skip(4))
            return fail(why, "cut vertex record");
    }
    return true;
}

bool check_vertex_ids(byte_reader &in, int records, int ids, int64_t extra, int vertices, std::string &why)
{
    for (int r = 0; r < records; ++r) {
        for (int k = 0; k < ids; ++k) {
            int id = 0;
            if (!in.i32(id) || id < 0 || id >= vertices)
                return fail(why, "vertex index outside the submesh");
        }
        if (!in.skip(extra))
            return fail(why, "cut spring record");
    }
    return true;
}

bool check_mesh(byte_reader &in, std::string &why)
{
    int submeshes = 0;
    if (!in.header(Cal::MESH_FILE_MAGIC))
        return fail(why, "not a mesh file of a readable version");
    if (!in.count(submeshes, 24))
        return fail(why, "bad submesh count");
    for (int s = 0; s < submeshes; ++s) {
        int material = 0, vertices = 0, faces = 0, lods = 0, springs = 0, coords = 0;
        if (!in.i32(material) || !in.i32(vertices) || !in.i32(faces) || !in.i32(lods) || !in.i32(springs) ||
            !in.i32(coords))
            return fail(why, "cut submesh header");
        if (vertices < 0 || faces < 0 || springs < 0 || coords < 0 || coords > max_texture_coordinate_sets)
            return fail(why, "bad submesh counts");
        if (!check_vertices(in, vertices, coords, springs > 0, why) ||
            !check_vertex_ids(in, springs, 2, 8, vertices, why) || !check_vertex_ids(in, faces, 3, 0, vertices, why))
            return false;
    }
    return true;
}

bool check_animation(byte_reader &in, std::string &why)
{
    int tracks = 0;
    if (!in.header(Cal::ANIMATION_FILE_MAGIC) || !in.skip(4))
        return fail(why, "not an animation file of a readable version");
    if (!in.count(tracks, 8))
        return fail(why, "bad track count");
    for (int t = 0; t < tracks; ++t) {
        int bone = 0, keyframes = 0;
        // cal3d refuses an empty track only after the tracks before it were read, and then loses them.
        if (!in.i32(bone) || bone < 0 || !in.count(keyframes, 32) || keyframes == 0 ||
            !in.skip(int64_t(keyframes) * 32))
            return fail(why, "bad track");
    }
    return true;
}

bool check_material(byte_reader &in, std::string &why)
{
    int maps = 0;
    if (!in.header(Cal::MATERIAL_FILE_MAGIC) || !in.skip(16))
        return fail(why, "not a material file of a readable version");
    if (!in.count(maps, 4))
        return fail(why, "bad map count");
    for (int m = 0; m < maps; ++m)
        if (!in.string())
            return fail(why, "cut map name");
    return true;
}

} // namespace

bool check_cal3d_file(cal3d_file_kind kind, const void *bytes, int64_t size, std::string &why)
{
    if (bytes == nullptr && size != 0)
        return fail(why, "no bytes");
    byte_reader in(bytes, size);
    switch (kind) {
    case cal3d_file_kind::skeleton:
        return check_skeleton(in, why);
    case cal3d_file_kind::mesh:
        return check_mesh(in, why);
    case cal3d_file_kind::animation:
        return check_animation(in, why);
    case cal3d_file_kind::material:
        return check_material(in, why);
    }
    return fail(why, "unknown kind");
}

// ---- loading ----

namespace {

// True when cal3d may read the source: the file is there and its structure is sound. Otherwise cal3d's
// last error says why, as if its own loader had refused the file.
bool readable(QdDataSource &source, cal3d_file_kind kind, const char *file)
{
    if (source.file() == nullptr) {
        CalError::setLastError(CalError::FILE_NOT_FOUND, __FILE__, __LINE__, file);
        return false;
    }
    std::string why;
    if (check_cal3d_file(kind, qd_get_pointer(source.file()), qd_get_size(source.file()), why))
        return true;
    log_debug(__FILE__, __LINE__, "%s: %s", file, why.c_str());
    CalError::setLastError(CalError::INVALID_FILE_FORMAT, __FILE__, __LINE__, why);
    return false;
}

// cal3d allocates with plain new; a refused allocation is a file it cannot read, not the end of the program.
template <typename Load> auto guarded(Load load) -> decltype(load())
{
    try {
        return load();
    } catch (const std::exception &) {
        CalError::setLastError(CalError::MEMORY_ALLOCATION_FAILED, __FILE__, __LINE__);
        return nullptr;
    }
}

CalCoreSkeletonPtr load_skeleton(const char *file)
{
    QdDataSource source(file);
    if (!readable(source, cal3d_file_kind::skeleton, file))
        return nullptr;
    return guarded([&] { return CalLoader::loadCoreSkeleton(source); });
}

CalCoreMeshPtr load_mesh(QdDataSource &source, const char *file)
{
    if (!readable(source, cal3d_file_kind::mesh, file))
        return nullptr;
    CalCoreMeshPtr mesh = guarded([&] { return CalLoader::loadCoreMesh(source); });
    if (mesh)
        mesh->setFilename(file);
    return mesh;
}

CalCoreMeshPtr load_mesh(const char *file)
{
    QdDataSource source(file);
    return load_mesh(source, file);
}

// Scales keep their own key: NaN, which compares false with everything, sorts after every number.
struct file_scale_less {
    bool operator()(const std::pair<std::string, float> &a, const std::pair<std::string, float> &b) const
    {
        if (a.first != b.first)
            return a.first < b.first;
        const bool a_nan = std::isnan(a.second), b_nan = std::isnan(b.second);
        if (a_nan || b_nan)
            return !a_nan && b_nan;
        return a.second < b.second;
    }
};

// The meshes read at each scale, with the bytes each was read from: the actor types load the same body
// meshes one after another, and bytes equal to the ones read before give the same mesh, which is shared
// (cal3d counts the references; nothing changes a core mesh after it is read and scaled). A file whose bytes
// or loading mode changed is read again. Meshes that failed are not kept: each failure sets cal3d's last error anew.
struct scaled_mesh {
    std::vector<uint8_t> bytes;
    int mode = 0;   // cal3d's loading mode it was read in
    CalCoreMeshPtr mesh;
};
int loading_mode = 0;   // as set_cal3d_loading_mode set it
using mesh_map = std::map<std::pair<std::string, float>, scaled_mesh, file_scale_less>;

mesh_map &meshes()
{
    static mesh_map cache;
    return cache;
}

bool same_bytes(const std::vector<uint8_t> &kept, qd_file *file)
{
    const int64_t size = qd_get_size(file);
    return size == static_cast<int64_t>(kept.size()) &&
           (size == 0 || std::memcmp(kept.data(), qd_get_pointer(file), kept.size()) == 0);
}

CalCoreMeshPtr load_scaled_mesh(const char *file, float scale)
{
    QdDataSource source(file);
    scaled_mesh &kept = meshes()[std::make_pair(std::string(file), scale)];
    if (kept.mesh && kept.mode == loading_mode && source.file() != nullptr && same_bytes(kept.bytes, source.file()))
        return kept.mesh;
    kept = {};
    CalCoreMeshPtr mesh = load_mesh(source, file);
    if (!mesh)
        return nullptr;
    if (scale != 1.0f)
        mesh->scale(scale);
    const auto *bytes = static_cast<const uint8_t *>(qd_get_pointer(source.file()));
    kept.bytes.assign(bytes, bytes + qd_get_size(source.file()));
    kept.mode = loading_mode;
    kept.mesh = mesh;
    return mesh;
}

CalCoreMaterialPtr load_material(const char *file)
{
    QdDataSource source(file);
    if (!readable(source, cal3d_file_kind::material, file))
        return nullptr;
    CalCoreMaterialPtr material = guarded([&] { return CalLoader::loadCoreMaterial(source); });
    if (material)
        material->setFilename(file);
    return material;
}

CalCoreAnimationPtr load_animation(const char *file)
{
    QdDataSource source(file);
    if (!readable(source, cal3d_file_kind::animation, file))
        return nullptr;
    CalCoreAnimationPtr animation = guarded([&] { return CalLoader::loadCoreAnimation(source, nullptr); });
    if (animation)
        animation->setFilename(file);
    return animation;
}

int skeleton_bones(CalCoreModel *model)
{
    CalCoreSkeleton *skeleton = model->getCoreSkeleton();
    return skeleton ? static_cast<int>(skeleton->getVectorCoreBone().size()) : -1;
}

// Bone ids in meshes and animations index the skeleton's bones without a check in cal3d.
bool mesh_fits_skeleton(CalCoreMesh *mesh, int bones)
{
    if (bones < 0)
        return true;
    for (CalCoreSubmesh *submesh : mesh->getVectorCoreSubmesh())
        for (const CalCoreSubmesh::Vertex &vertex : submesh->getVectorVertex())
            for (const CalCoreSubmesh::Influence &influence : vertex.vectorInfluence)
                if (influence.boneId < 0 || influence.boneId >= bones)
                    return false;
    return true;
}

bool animation_fits_skeleton(CalCoreAnimation *animation, int bones)
{
    if (bones < 0)
        return true;
    for (CalCoreTrack *track : animation->getListCoreTrack())
        if (track->getCoreBoneId() < 0 || track->getCoreBoneId() >= bones)
            return false;
    return true;
}

void refuse_bones(const char *file)
{
    CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__, std::string(file) + ": bone outside the skeleton");
}


using animation_map = std::map<std::pair<std::string, float>, CalCoreAnimationPtr, file_scale_less>;

// cal3d 0.11 frees a core animation without its tracks; the cache, which outlives every use of its
// animations, frees them when the process ends.
struct animation_cache {
    animation_map map;
    ~animation_cache()
    {
        for (auto &[key, animation] : map)
            if (animation)
                cal3d_free_animation_tracks(animation.get());
    }
};

animation_map &animations()
{
    static animation_cache cache;
    return cache.map;
}

} // namespace

void cal3d_free_animation_tracks(CalCoreAnimation *animation)
{
    std::list<CalCoreTrack *> &tracks = animation->getListCoreTrack();
    for (CalCoreTrack *track : tracks) {
        track->destroy();
        delete track;
    }
    tracks.clear();
}

bool cal3d_animation_fits(CalCoreModel *model, CalCoreAnimation *animation)
{
    return animation_fits_skeleton(animation, skeleton_bones(model));
}

void set_cal3d_loading_mode(int flags)
{
    loading_mode = flags;
    CalLoader::setLoadingMode(flags);
}

void set_invert_v_coord()
{
    set_cal3d_loading_mode(LOADER_INVERT_V_COORD);
}

int CalCoreModel_QDLoadCoreSkeleton(CalCoreModel *model, const char *file)
{
    CalCoreSkeletonPtr skeleton = load_skeleton(file);
    if (!skeleton)
        return 0;
    model->setCoreSkeleton(skeleton.get());
    return 1;
}

namespace {

// A mesh read from `file` joins the model only if every bone it names is in the model's skeleton.
int add_fitting_mesh(CalCoreModel *model, const CalCoreMeshPtr &mesh, const char *file)
{
    if (!mesh)
        return -1;
    if (!mesh_fits_skeleton(mesh.get(), skeleton_bones(model))) {
        refuse_bones(file);
        return -1;
    }
    return model->addCoreMesh(mesh.get());
}

} // namespace

int CalCoreModel_QDLoadCoreMesh(CalCoreModel *model, const char *file)
{
    return add_fitting_mesh(model, load_mesh(file), file);
}

int CalCoreModel_QDLoadScaledCoreMesh(CalCoreModel *model, const char *file, float scale)
{
    return add_fitting_mesh(model, load_scaled_mesh(file, scale), file);
}

int CalCoreModel_QDLoadCoreAnimation(CalCoreModel *model, const char *file, float scale)
{
    CalCoreAnimationPtr animation = CalAnimationCache::loadAnimation(file, scale);
    if (!animation)
        return -1;
    if (!cal3d_animation_fits(model, animation.get())) {
        refuse_bones(file);
        return -1;
    }
    return model->addCoreAnimation(animation.get());
}

int CalCoreModel_QDLoadCoreMaterial(CalCoreModel *model, const char *file)
{
    CalCoreMaterialPtr material = load_material(file);
    if (!material)
        return -1;
    return model->addCoreMaterial(material.get());
}

namespace {
// Hands the caller the one reference the pointer held.
template <typename T> T *release_to_caller(cal3d::RefPtr<T> object)
{
    T *raw = object.get();
    if (raw != nullptr)
        cal3d::explicitIncRef(raw);
    return raw;
}
} // namespace

CalCoreAnimation *CalLoader_QDLoadCoreAnimation(CalLoader *, const char *file)
{
    return release_to_caller(load_animation(file));
}

CalCoreMaterial *CalLoader_QDLoadCoreMaterial(CalLoader *, const char *file)
{
    return release_to_caller(load_material(file));
}

CalCoreMesh *CalLoader_QDLoadCoreMesh(CalLoader *, const char *file)
{
    return release_to_caller(load_mesh(file));
}

CalCoreSkeleton *CalLoader_QDLoadCoreSkeleton(CalLoader *, const char *file)
{
    return release_to_caller(load_skeleton(file));
}

CalCoreAnimationPtr CalAnimationCache::loadAnimation(const std::string &file_name, float scale)
{
    animation_map &cache = animations();
    const auto key = std::make_pair(file_name, scale);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    CalCoreAnimationPtr animation = load_animation(file_name.c_str());
    if (animation)
        animation->scale(scale);
    cache.emplace(key, animation);
    return animation;
}
