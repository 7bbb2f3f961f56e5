// actors/cal3d_io_wrapper.h: cal3d's model files read through the data-file layer, the load functions that
// add one file to a core model, and the caches that share each animation and mesh file per scale between actor
// types.
#pragma once
#include <cal3d/coreanimation.h>
#include <cal3d/datasource.h>

#include <string>

class CalCoreModel;
class CalCoreMesh;
class CalCoreMaterial;
class CalCoreSkeleton;
class CalLoader;
struct qd_file;

// One data file as cal3d's input. Every read copies from the file layer's buffer; a read that fails marks
// the source as failed, so cal3d's own ok() checks see a cut file.
class QdDataSource : public CalDataSource {
public:
    explicit QdDataSource(const char *file_name);
    ~QdDataSource() override;
    QdDataSource(const QdDataSource &) = delete;
    QdDataSource &operator=(const QdDataSource &) = delete;

    bool ok() const override;
    void setError() const override {}
    bool readBytes(void *buffer, int length) override;
    bool readFloat(float &value) override;
    bool readInteger(int &value) override;
    bool readString(std::string &out) override;
    bool readShort(short &value);   // cal3d 0.11 has no slot for it; kept for the formats that do

    qd_file *file() const { return file_; }

private:
    bool failed(bool ok) const;

    qd_file *file_;
    mutable bool read_failed_ = false;
};

// The kinds of cal3d file, for the structure check that runs before cal3d reads one.
enum class cal3d_file_kind { skeleton, mesh, animation, material };
// True when the bytes hold a whole file of that kind whose counts fit the file and whose indices point
// inside it; cal3d itself trusts both. On false, `why` says what is wrong.
bool check_cal3d_file(cal3d_file_kind kind, const void *bytes, int64_t size, std::string &why);

// True when every track of the animation moves a bone of the model's skeleton (cal3d indexes the bones
// with the track's id unchecked); true for a model without skeleton.
bool cal3d_animation_fits(CalCoreModel *model, CalCoreAnimation *animation);

// cal3d 0.11 leaves a core animation's tracks behind when it frees one: whoever drops the last reference
// of an animation that no model uses any more frees its tracks first.
void cal3d_free_animation_tracks(CalCoreAnimation *animation);

// cal3d's loading mode (LOADER_ flags), set through these alone: the mesh cache reads a mesh again in another.
void set_cal3d_loading_mode(int flags);
void set_invert_v_coord();

int CalCoreModel_QDLoadCoreSkeleton(CalCoreModel *model, const char *file);   // 1 or 0
int CalCoreModel_QDLoadCoreMesh(CalCoreModel *model, const char *file);       // the mesh index, or -1
// The same for the mesh scaled by `scale`, shared with the models that loaded the same file's bytes at that
// scale before: the caller changes none of it.
int CalCoreModel_QDLoadScaledCoreMesh(CalCoreModel *model, const char *file, float scale);
int CalCoreModel_QDLoadCoreAnimation(CalCoreModel *model, const char *file, float scale);
int CalCoreModel_QDLoadCoreMaterial(CalCoreModel *model, const char *file);

// Each returns the loaded object with one reference that the caller owns, added to no model; nullptr on
// failure. The loader argument is cal3d's (its load functions are static).
CalCoreAnimation *CalLoader_QDLoadCoreAnimation(CalLoader *loader, const char *file);
CalCoreMaterial *CalLoader_QDLoadCoreMaterial(CalLoader *loader, const char *file);
CalCoreMesh *CalLoader_QDLoadCoreMesh(CalLoader *loader, const char *file);
CalCoreSkeleton *CalLoader_QDLoadCoreSkeleton(CalLoader *loader, const char *file);

class CalAnimationCache {
public:
    // The animation of that file at that scale, loaded on first use; nullptr (also remembered) on failure.
    static CalCoreAnimationPtr loadAnimation(const std::string &file_name, float scale);
};
