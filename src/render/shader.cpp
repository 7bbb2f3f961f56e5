// render/shader.cpp: the 32 water shader programs, built once at start-up from "./shaders".
#include "render/shader.h"

#include <GL/glext.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/noise.h"

// Index bits: 1 shadow, 2 fog, 4 reflection, 8 noise, 16 GLSL 1.50.
const shader_data shader_data_list[water_shader_variant_count] = {
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n"}, // 0
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_SHADOW\n"}, // 1
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_FOG\n"}, // 2
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_FOG\n#define USE_SHADOW\n"}, // 3
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_CUBIC_FILTER\n"}, // 4
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_CUBIC_FILTER\n#define USE_SHADOW\n"}, // 5
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_CUBIC_FILTER\n#define USE_FOG\n"}, // 6
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_CUBIC_FILTER\n#define USE_FOG\n#define USE_SHADOW\n"}, // 7
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_NOISE\n"}, // 8
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_SHADOW\n"}, // 9
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_FOG\n"}, // 10
    {nullptr, "./shaders/water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_FOG\n#define USE_SHADOW\n"}, // 11
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_CUBIC_FILTER\n"}, // 12
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_CUBIC_FILTER\n#define USE_SHADOW\n"}, // 13
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_CUBIC_FILTER\n#define USE_FOG\n"}, // 14
    {nullptr, "./shaders/reflectiv_water_fs.glsl", "#version 120\n#define USE_NOISE\n#define USE_CUBIC_FILTER\n#define USE_FOG\n#define USE_SHADOW\n"}, // 15
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n"}, // 16
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_SHADOW\n"}, // 17
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_FOG\n"}, // 18
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_FOG\n#define USE_SHADOW\n"}, // 19
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n"}, // 20
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_SHADOW\n"}, // 21
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_FOG\n"}, // 22
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_FOG\n#define USE_SHADOW\n"}, // 23
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n"}, // 24
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_SHADOW\n"}, // 25
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_FOG\n"}, // 26
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_FOG\n#define USE_SHADOW\n"}, // 27
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n"}, // 28
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_SHADOW\n"}, // 29
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_FOG\n"}, // 30
    {"./shaders/new_water.vert", "./shaders/new_water.frag", "#version 150\n#define USE_NOISE\n#define USE_REFLECTION\n#define USE_CUBIC_FILTER\n#define USE_FOG\n#define USE_SHADOW\n"}, // 31
};

GLhandleARB shader[water_shader_variant_count] = {};
bool shader_tried[water_shader_variant_count] = {};
bool water_shaders_usable = false;
GLuint noise_tex = 0;
GLuint filter_lut = 0;
// Adds 16 to the index in variant_index, so switching it moves to the other half of
// shader_data_list. Programs already built for the first half stay cached, and both sets can be
// held at once.
int use_150_water_shader = 0;

namespace {

// The noise texture is built once per GL start, or found not to build.
bool noise_tried = false;

// build_filter_lut_texels divides by 127.0, one less than this size, so that its last texel stands
// for exactly 1.0. The two numbers have to change together.
constexpr int filter_lut_size = 128;

// The length reported by the GL counts the terminating null, so 1 already means an empty log.
std::string object_info_log(GLhandleARB object, GLint length)
{
    if (length <= 1)
        return std::string();
    std::vector<GLcharARB> text(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    QDglGetInfoLogARB(object, length, &written, text.data());
    // A count outside the buffer is treated as no text, since it becomes the size of the string
    // below.
    if (written < 0 || written > length)
        written = 0;
    return std::string(text.data(), static_cast<size_t>(written));
}

// Logs how a compile or link went, with the driver's own text when it gave any (a success as debug, a
// failure as an error); true when it succeeded.
bool report_status(GLhandleARB object, GLenum status_kind, const std::string &step)
{
    // Both values start at 0, so a query that writes nothing counts as a failure without a log.
    GLint status = 0, log_length = 0;
    QDglGetObjectParameterivARB(object, status_kind, &status);
    QDglGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &log_length);
    const std::string info = object_info_log(object, log_length);
    std::string text = step + (status ? " successful" : " failed");
    if (log_length > 1)
        text += ": " + info;
    if (status)
        log_debug(__FILE__, __LINE__, "%s", text.c_str());
    else
        log_error(__FILE__, __LINE__, "%s", text.c_str());
    return status != 0;
}

// No water shader comes near this; a larger (or larger-unpacking) file is refused before it is read whole.
constexpr int64_t shader_source_max_size = int64_t(1) << 20;

// The 32 programs share four source files: each is read once per start-up, and a file that cannot be
// read is reported once.
class shader_sources {
public:
    // The pointer leads into a map node, which later insertions do not move, so it holds until the
    // shader_sources object is destroyed. An empty file gives a pointer to an empty string;
    // nullptr is kept for a file that could not be opened.
    const std::string *get(const char *file_name)
    {
        auto found = texts_.find(file_name);
        // A failed read is stored too, as an empty optional, so the next variant that names the
        // file neither opens it nor logs the error again.
        if (found == texts_.end())
            found = texts_.emplace(file_name, read(file_name)).first;
        return found->second ? &*found->second : nullptr;
    }

private:
    static std::optional<std::string> read(const char *file_name)
    {
        qd_file *file = qd_open(file_name, shader_source_max_size);
        if (!file) {
            log_error(__FILE__, __LINE__, "Can't open shader file '%s'", file_name);
            return std::nullopt;
        }
        const char *bytes = static_cast<const char *>(qd_get_pointer(file));
        const int64_t size = qd_get_size(file);
        // The text is copied with its explicit size, so it needs no terminating null in the file
        // and outlives the handle closed below.
        std::string text = bytes && size > 0 ? std::string(bytes, static_cast<size_t>(size)) : std::string();
        qd_close(file);
        return text;
    }

    std::map<std::string, std::optional<std::string>> texts_;
};

// The sources read so far since the GL started: each file is read once however many variants use it.
std::unique_ptr<shader_sources> sources_read;

// Compiles one stage and attaches it; false (with the program deleted) on any failure.
bool add_shader_stage(GLhandleARB program, GLenum kind, const char *file_name, const char *defines,
                      shader_sources &sources)
{
    // Fetched before the shader object is created, so a failure here has only the program to clean
    // up.
    const std::string *source = sources.get(file_name);
    if (!source) {
        QDglDeleteObjectARB(program);
        return false;
    }
    GLhandleARB object = QDglCreateShaderObjectARB(kind);
    // The GL joins the two strings in this order. The defines must come first because they begin
    // with the #version line, which GLSL accepts only ahead of all other code; the source files
    // therefore cannot carry a #version of their own.
    const GLcharARB *texts[2] = {defines, source->c_str()};
    const GLint lengths[2] = {static_cast<GLint>(strlen(defines)), static_cast<GLint>(source->size())};
    QDglShaderSourceARB(object, 2, texts, lengths);
    QDglCompileShaderARB(object);

    if (!report_status(object, GL_OBJECT_COMPILE_STATUS_ARB, "Compiling shader '" + std::string(file_name) + "'")) {
        QDglDeleteObjectARB(object);
        QDglDeleteObjectARB(program);
        return false;
    }
    QDglAttachObjectARB(program, object);
    // Flagged for deletion, it lives on while attached.
    QDglDeleteObjectARB(object);
    return true;
}

// Attaches the stages, fixes the attribute location, then links. The caller owns the program
// returned; get_shader keeps it in `shader` until free_shaders deletes it. A 0 means that nothing
// is left to delete.
GLhandleARB build_program(const shader_data &data, shader_sources &sources)
{
    if (!data.vertex_file && !data.fragment_file)
        return 0;
    GLhandleARB program = QDglCreateProgramObjectARB();
    // add_shader_stage has already deleted the program when it returns false, so these early
    // returns must not delete it again.
    if (data.vertex_file &&
        !add_shader_stage(program, GL_VERTEX_SHADER_ARB, data.vertex_file, data.defines, sources))
        return 0;
    if (data.fragment_file &&
        !add_shader_stage(program, GL_FRAGMENT_SHADER_ARB, data.fragment_file, data.defines, sources))
        return 0;
    // The newer set's tile corners come as attribute 0, the water's vertex array object's one array.
    if (data.vertex_file && QDglBindAttribLocationARB != nullptr)
        QDglBindAttribLocationARB(program, 0, "position");
    // An attribute location takes effect only at the next link, so the link has to follow the
    // binding above.
    QDglLinkProgramARB(program);
    if (!report_status(program, GL_OBJECT_LINK_STATUS_ARB, "Linking shaders")) {
        QDglDeleteObjectARB(program);
        return 0;
    }
    return program;
}

// Uploads the table as a 1D texture and leaves no 1D texture bound. The name in filter_lut is
// overwritten without being deleted, so an earlier texture must have gone through free_shaders.
void build_filter_lut()
{
    float texels[filter_lut_size * 3];
    build_filter_lut_texels(texels);
    glGenTextures(1, &filter_lut);
    glBindTexture(GL_TEXTURE_1D, filter_lut);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, filter_lut_size, 0, GL_RGB, GL_FLOAT, texels);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_1D, 0);
    log_debug(__FILE__, __LINE__, "Filter lookup texture\n");
}

} // namespace

// Writes 384 floats. The four cubic B-spline weights w0 to w3 are merged into two pairs, so that
// two linear fetches can replace four single ones: the first two channels place the fetches, the
// third is the weight of the second pair. At x = 0 the texel is (0.2, 1, 1/6), at x = 0.5 about
// (0.542, 0.542, 0.5), at x = 1 (1, 0.2, 5/6). These values all lie within 0..1, as the GL_RGB
// format of build_filter_lut needs.
void build_filter_lut_texels(float texels[])
{
    for (int i = 0; i < filter_lut_size; i++) {
        const double x = i / 127.0;
        const double x2 = x * x, x3 = x2 * x;
        const double w0 = (1.0 - x) * (1.0 - x) * (1.0 - x) / 6.0;
        const double w1 = (3.0 * x3 - 6.0 * x2 + 4.0) / 6.0;
        const double w2 = (-3.0 * x3 + 3.0 * x2 + 3.0 * x + 1.0) / 6.0;
        const double w3 = x3 / 6.0;
        // The divisors cannot reach zero: w0 + w1 falls from 5/6 to 1/6 as x goes from 0 to 1, and
        // w2 + w3 rises from 1/6 to 5/6.
        texels[i * 3 + 0] = static_cast<float>(1.0 + x - w1 / (w0 + w1));
        texels[i * 3 + 1] = static_cast<float>(1.0 - x + w3 / (w2 + w3));
        texels[i * 3 + 2] = static_cast<float>(w2 + w3);
    }
}

bool is_shader_supported()
{
    // Walks a consecutive run of extension bits, so an enumerator inserted between these two
    // becomes a requirement for the water shaders as well.
    for (int bit = arb_fragment_program; bit <= arb_shading_language_100; bit++)
        if (!have_extension(bit))
            return false;
    return supports_gl_version(1, 3);
}

namespace {

// Packs the options into the index that shader_data_list, shader and shader_tried share. Flags
// count as zero or nonzero and noise is clamped to 0..1, so the result stays within 0..31.
// Reflection 1, shadow 0, fog 1 and noise 3 give 4 + 2 + 8 = 14, or 30 with the 1.50 set.
int variant_index(int reflection, int shadow, int fog, int noise)
{
    const int n = noise < 0 ? 0 : (noise > 1 ? 1 : noise);
    return (shadow ? 1 : 0) + 2 * (fog ? 1 : 0) + 4 * (reflection ? 1 : 0) + 8 * n + 16 * (use_150_water_shader ? 1 : 0);
}

} // namespace

// The programs and the noise texture wait for their first use: most sessions draw the water with one or two
// variants, or none, and the noise (a large share of the start-up's work) only at the highest quality.
void init_shaders()
{
    // Old names are forgotten here, not deleted. Where the previous GL context is still alive,
    // free_shaders has to run first.
    for (int i = 0; i < water_shader_variant_count; i++) {
        shader[i] = 0;
        shader_tried[i] = false;
    }
    sources_read.reset();
    noise_tex = 0;
    noise_tried = false;
    // Must be set before any program or texture is asked for, because get_shader and
    // get_noise_texture build nothing while it is false.
    water_shaders_usable = is_shader_supported();
    if (!water_shaders_usable)
        return;
    enter_debug_mark(__FILE__, __LINE__, "init shaders");
    build_filter_lut();
    leave_debug_mark(__FILE__, __LINE__, "init shaders");
}

GLuint get_noise_texture()
{
    // The attempt is marked before the build, so a texture that fails is not tried again at each
    // call. While the shaders are unusable the attempt is not used up.
    if (!noise_tried && water_shaders_usable) {
        noise_tried = true;
        noise_tex = build_3d_noise_texture(64, 3, 2);
    }
    return noise_tex;
}

// Compiles and links on the calling thread at the first request for a variant, so it needs a
// current GL context; later requests only read the array.
GLhandleARB get_shader(int reflection, int shadow, int fog, int noise)
{
    const int index = variant_index(reflection, shadow, fog, noise);
    if (!shader_tried[index]) {
        // Set before building and even when shaders are unusable, so a failing variant costs one
        // attempt. Only init_shaders and free_shaders clear the mark.
        shader_tried[index] = true;
        if (water_shaders_usable) {
            if (!sources_read)
                sources_read = std::make_unique<shader_sources>();
            shader[index] = build_program(shader_data_list[index], *sources_read);
        }
    }
    return shader[index];
}

// Only looks at the recorded state and never starts a build, so the answer for a variant can turn
// from false to true once get_shader has tried it.
bool water_shader_missing(int reflection, int shadow, int fog, int noise)
{
    const int index = variant_index(reflection, shadow, fog, noise);
    return !water_shaders_usable || (shader_tried[index] && shader[index] == 0);
}

// Needs the GL context that made the objects to be still current. Afterwards the getters return 0
// until init_shaders has run again.
void free_shaders()
{
    if (noise_tex) {
        glDeleteTextures(1, &noise_tex);
        noise_tex = 0;
    }
    noise_tried = false;
    if (filter_lut) {
        glDeleteTextures(1, &filter_lut);
        filter_lut = 0;
    }
    sources_read.reset();
    for (int i = 0; i < water_shader_variant_count; i++) {
        if (shader[i] && water_shaders_usable)
            QDglDeleteObjectARB(shader[i]);
        shader[i] = 0;
        shader_tried[i] = false;
    }
    // Cleared last, since the loop above tests it before it calls the extension function that
    // deletes the programs.
    water_shaders_usable = false;
}
