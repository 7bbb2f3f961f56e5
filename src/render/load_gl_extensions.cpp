// render/load_gl_extensions.cpp: looks up the GL entry points once and decides what the context offers.
#include "render/load_gl_extensions.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "core/asc.h"
#include "core/errors.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/shader.h"

// Each listed name becomes a global function pointer with QD in front, null until one of the group
// loaders below fills it. Callers have to check the matching flag, extension bit or pointer before
// calling.
#define QD_DEFINE_GL_ENTRY_POINT(name, type) type QD##name = nullptr;
QD_VERSION_1_2_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_1_3_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_1_4_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_1_5_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_2_0_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_2_1_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_VERSION_3_0_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_MULTITEXTURE_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_TEXTURE_COMPRESSION_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_POINT_PARAMETERS_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_OCCLUSION_QUERY_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_VERTEX_PROGRAM_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_VERTEX_SHADER_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_ARB_SHADER_OBJECTS_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_EXT_COMPILED_VERTEX_ARRAY_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_EXT_DRAW_RANGE_ELEMENTS_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_EXT_FRAMEBUFFER_OBJECT_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_EXT_FOG_COORD_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
QD_EXT_GPU_PROGRAM_PARAMETERS_ENTRY_POINTS(QD_DEFINE_GL_ENTRY_POINT)
#undef QD_DEFINE_GL_ENTRY_POINT

uint8_t is_GL_VERSION_1_2 = 0;
uint8_t is_GL_VERSION_1_3 = 0;
uint8_t is_GL_VERSION_1_4 = 0;
uint8_t is_GL_VERSION_1_5 = 0;
uint8_t is_GL_VERSION_2_0 = 0;
uint8_t is_GL_VERSION_2_1 = 0;
uint8_t is_GL_VERSION_3_0 = 0;

// Indexed by gl_version, with the major number in the high byte and the minor in the low one, so
// plain comparison orders them. gl_versions_str has to keep the same order.
const uint16_t gl_versions[8] = {0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0200, 0x0201, 0x0300};
const char *gl_versions_str[8] = {"1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1", "3.0"};
int gl_version = 0;
// Bit n stands for row n of extension_table.
uint64_t extensions = 0;
int texture_units = 1;
int vertex_program_problem = 0;
int multitexture_problem = 0;
int software_rasteriser = 0;
float anisotropic_filter = 1.0f;
int gl_extensions_loaded = 0;

namespace {

// Driver strings and extension names are outside input: never read further than this.
constexpr size_t max_driver_string = 1 << 20;
constexpr size_t max_extension_name = 1024;

// When set, it replaces SDL's lookup for all entry points; it must be set before loading starts,
// since pointers already found are not looked up again by setting it.
gl_proc_lookup proc_lookup = nullptr;

void *lookup(const char *name)
{
    if (proc_lookup)
        return proc_lookup(name);
    return SDL_GL_GetProcAddress(name);
}

// Looks up every entry point of a list, also after one was missing; true when all were found.
#define QD_LOOKUP_GL_ENTRY_POINT(name, type)                                                       \
    QD##name = reinterpret_cast<type>(lookup(#name));                                               \
    if (!QD##name)                                                                                  \
        all_found = false;
// Generates one loader per list. A loader that returns false may still have filled some of its
// pointers, so one non-null pointer does not prove that the whole group is there.
#define QD_DEFINE_GROUP_LOADER(function, list)                                                     \
    bool function()                                                                                 \
    {                                                                                               \
        bool all_found = true;                                                                      \
        list(QD_LOOKUP_GL_ENTRY_POINT)                                                              \
        return all_found;                                                                           \
    }

QD_DEFINE_GROUP_LOADER(load_gl_1_2, QD_VERSION_1_2_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_1_3, QD_VERSION_1_3_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_1_4, QD_VERSION_1_4_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_1_5, QD_VERSION_1_5_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_2_0, QD_VERSION_2_0_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_2_1, QD_VERSION_2_1_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_gl_3_0, QD_VERSION_3_0_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_multitexture, QD_ARB_MULTITEXTURE_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_texture_compression, QD_ARB_TEXTURE_COMPRESSION_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_point_parameters, QD_ARB_POINT_PARAMETERS_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_vertex_buffer_object, QD_ARB_VERTEX_BUFFER_OBJECT_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_occlusion_query, QD_ARB_OCCLUSION_QUERY_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_vertex_program, QD_ARB_VERTEX_PROGRAM_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_vertex_shader, QD_ARB_VERTEX_SHADER_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_arb_shader_objects, QD_ARB_SHADER_OBJECTS_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_ext_compiled_vertex_array, QD_EXT_COMPILED_VERTEX_ARRAY_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_ext_draw_range_elements, QD_EXT_DRAW_RANGE_ELEMENTS_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_ext_framebuffer_object, QD_EXT_FRAMEBUFFER_OBJECT_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_ext_fog_coord, QD_EXT_FOG_COORD_ENTRY_POINTS)
QD_DEFINE_GROUP_LOADER(load_ext_gpu_program_parameters, QD_EXT_GPU_PROGRAM_PARAMETERS_ENTRY_POINTS)
#undef QD_DEFINE_GROUP_LOADER
#undef QD_LOOKUP_GL_ENTRY_POINT

enum problem_condition { no_condition, needs_no_multitexture_problem, needs_no_vertex_program_problem };

// One extension the client knows: the name to find in the driver's list, the loader for its
// functions and the driver problem that rules it out.
struct extension_entry {
    const char *name;
    bool (*load)();  // nullptr: the name in the extension string suffices
    problem_condition condition;
};

// Rows are found by the bit constants, such as arb_multitexture, so their order must match those
// constants. A row left out at the end would have a null name, which load_extensions would hand to
// strstr.
const extension_entry extension_table[gl_extension_count] = {
    {"GL_ARB_multitexture", load_arb_multitexture, needs_no_multitexture_problem},
    {"GL_ARB_texture_compression", load_arb_texture_compression, no_condition},
    {"GL_ARB_point_parameters", load_arb_point_parameters, no_condition},
    {"GL_ARB_point_sprite", nullptr, no_condition},
    {"GL_ARB_vertex_buffer_object", load_arb_vertex_buffer_object, no_condition},
    {"GL_ARB_shadow", nullptr, no_condition},
    {"GL_ARB_texture_env_combine", nullptr, no_condition},
    {"GL_ARB_texture_env_crossbar", nullptr, no_condition},
    {"GL_ARB_texture_env_dot3", nullptr, no_condition},
    {"GL_ARB_occlusion_query", load_arb_occlusion_query, no_condition},
    {"GL_ARB_depth_texture", nullptr, no_condition},
    {"GL_ARB_fragment_program", nullptr, no_condition},
    {"GL_ARB_vertex_program", load_arb_vertex_program, needs_no_vertex_program_problem},
    {"GL_ARB_fragment_shader", nullptr, no_condition},
    {"GL_ARB_vertex_shader", load_arb_vertex_shader, no_condition},
    {"GL_ARB_shader_objects", load_arb_shader_objects, no_condition},
    {"GL_ARB_shading_language_100", nullptr, no_condition},
    {"GL_ARB_texture_non_power_of_two", nullptr, no_condition},
    {"GL_EXT_compiled_vertex_array", load_ext_compiled_vertex_array, no_condition},
    {"GL_EXT_draw_range_elements", load_ext_draw_range_elements, no_condition},
    {"GL_EXT_framebuffer_object", load_ext_framebuffer_object, no_condition},
    {"GL_EXT_texture_compression_s3tc", nullptr, no_condition},
    {"GL_EXT_texture_filter_anisotropic", nullptr, no_condition},
    {"GL_SGIS_generate_mipmap", nullptr, no_condition},
    {"GL_ARB_texture_mirrored_repeat", nullptr, no_condition},
    {"GL_ARB_texture_rectangle", nullptr, no_condition},
    {"GL_EXT_fog_coord", load_ext_fog_coord, no_condition},
    {"GL_ATI_texture_compression_3dc", nullptr, no_condition},
    {"GL_EXT_texture_compression_latc", nullptr, no_condition},
    {"GL_EXT_texture_compression_rgtc", nullptr, no_condition},
    {"GL_ARB_texture_cube_map", nullptr, no_condition},
    {"GL_ARB_texture_float", nullptr, no_condition},
    {"GL_EXT_abgr", nullptr, no_condition},
    {"GL_EXT_gpu_program_parameters", load_ext_gpu_program_parameters, no_condition},
};

// The lines the player sees, in this order.
constexpr int reported_extensions[] = {
    arb_multitexture, arb_texture_env_combine, ext_compiled_vertex_array, arb_point_sprite,
    arb_texture_compression, ext_texture_compression_s3tc, sgis_generate_mipmap, arb_shadow,
    arb_vertex_buffer_object, ext_framebuffer_object, ext_draw_range_elements,
    arb_texture_non_power_of_two, arb_fragment_program, arb_vertex_program, arb_fragment_shader,
    arb_vertex_shader, arb_shader_objects, arb_shading_language_100, arb_texture_mirrored_repeat,
    arb_texture_rectangle, ext_fog_coord, ati_texture_compression_3dc, ext_texture_compression_latc,
    ext_texture_filter_anisotropic,
};

// A bounded copy of a GL string; empty for none.
std::string gl_string(GLenum which)
{
    const GLubyte *text = glGetString(which);
    // GL returns null when there is no current context or the query fails, and a std::string must
    // not be built from null.
    if (!text)
        return std::string();
    const char *chars = reinterpret_cast<const char *>(text);
    return std::string(chars, strnlen(chars, max_driver_string));
}

// Returns memory from malloc because get_extensions_string hands it to a caller that releases it
// with free. Null means that the allocation failed.
char *copy_to_malloc(const std::string &text)
{
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void print_problem(const char *text)
{
    print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The log line and the place on standard error name the step that failed, not this function.
[[noreturn]] void fatal_extension_error(const char *text,
                                        const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    // The GL errors are read first, while the context still exists; SDL_Quit then closes the video
    // before the error window opens.
    print_gl_errors(file, line);
    log_error(file, line, "%s", text);
    SDL_Quit();
    fatal_error_window(file, line, "%s", text);
    exit(1);
}

struct extensions_state {
    bool told_anisotropy_cap = false;   // a new context (a new video mode) does not log it again
};
// Lives as long as the process, unlike the extension bits, which load_extensions rebuilds for each
// context.
extensions_state state = {};

void choose_anisotropy()
{
    // If the query fails, GL leaves the variable alone and the value stays 1, which means no
    // anisotropic filtering.
    float driver_maximum = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driver_maximum);
    const std::string renderer = gl_string(GL_RENDERER);
    anisotropic_filter = anisotropy_for_renderer(driver_maximum, renderer.c_str());
    // True when the software cap really lowered the value; a software renderer that offers no more
    // than the cap logs nothing.
    if (anisotropic_filter < driver_maximum && !state.told_anisotropy_cap) {
        state.told_anisotropy_cap = true;
        log_info(__FILE__, __LINE__,
                 "The GL renderer \"%s\" draws in software: anisotropic filtering is capped at %.0f (the driver "
                 "offers %.0f)", renderer.c_str(), double(anisotropic_filter), double(driver_maximum));
    }
}

void report_extensions()
{
    for (int bit : reported_extensions) {
        // The filter is chosen here, while reporting, not in load_extensions. It goes back to 1
        // first, so a new context without the extension does not keep the old context's value.
        // Taking this bit out of reported_extensions would also stop the choice.
        if (bit == ext_texture_filter_anisotropic) {
            anisotropic_filter = 1.0f;
            if (have_extension(bit))
                choose_anisotropy();
        }
        const char *format = gl_ext_not_found;
        uint8_t colour = c_red1;
        if (have_extension(bit)) {
            colour = c_green2;
            // These three are found and, where they have one, loaded, but the player is told that
            // the client makes no use of them.
            const bool not_used = bit == arb_texture_mirrored_repeat || bit == arb_texture_rectangle ||
                                  bit == ext_fog_coord;
            format = not_used ? gl_ext_found_not_used : gl_ext_found;
        }
        char line[1024];
        // The format comes from the translated texts and receives the extension name as its one
        // argument, so a translation must keep a single string placeholder.
        safe_snprintf(line, sizeof(line), format, extension_table[bit].name);
        print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
        log_debug(__FILE__, __LINE__, "%s", line);
    }
}

} // namespace

void set_gl_proc_lookup(gl_proc_lookup lookup_function)
{
    proc_lookup = lookup_function;
}

// Loads the pointers alone: is_GL_VERSION_1_3 and gl_version are left to load_core_versions. The
// 2.0 function below works the same way.
bool qd_init_GL_VERSION_1_3()
{
    return load_gl_1_3();
}

bool qd_init_GL_VERSION_2_0()
{
    return load_gl_2_0();
}

// Sets the flags that load_extensions reads, so it must run first. Both strings must be non-null,
// because strstr does not accept null. The flags are cleared at the start, so a new context does
// not inherit the old one's problems.
void check_vendor_workarounds(const char *vendor, const char *renderer)
{
    vertex_program_problem = 0;
    multitexture_problem = 0;
    software_rasteriser = is_software_renderer(renderer) ? 1 : 0;
    const bool intel = strstr(vendor, "Intel") != nullptr;
    // For example, a vendor containing "Intel" with a renderer containing "965" makes
    // load_extensions skip GL_ARB_vertex_program even when the driver lists it.
    if (intel && (strstr(renderer, "965") || strstr(renderer, "945")))
        vertex_program_problem = 1;
    // The space in "S3 " makes the match need the separate word, so a text like "S3TC" does not
    // set the flag.
    if (!intel && (strstr(vendor, "SiS") || strstr(vendor, "S3 ")))
        multitexture_problem = 1;
    if (vertex_program_problem)
        print_problem("Your card reports having vertex program capabilities, but the support is buggy, so we "
                      "disabled it.");
    if (multitexture_problem)
        print_problem("Your card reports having multitexturing capabilities, but the support is buggy, so we "
                      "disabled it.");
}

void client_active_texture(GLenum unit)
{
    // Prefers the core function and falls back on the ARB one; with neither loaded the call does
    // nothing.
    if (QDglClientActiveTexture != nullptr)
        QDglClientActiveTexture(unit);
    else if (QDglClientActiveTextureARB != nullptr)
        QDglClientActiveTextureARB(unit);
}

bool is_software_renderer(const char *renderer)
{
    if (renderer == nullptr)
        return false;
    std::string lower(renderer, strnlen(renderer, max_driver_string));
    // The names below are in lower case, so the copy is lowered before the search. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const char *const software_names[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                  "software renderer", "swiftshader", "gdi generic"};
    for (const char *name : software_names)
        if (lower.find(name) != std::string::npos)
            return true;
    // The rasteriser built on LLVM for CPUs names itself "SWR (LLVM ...)".
    return lower.rfind("swr ", 0) == 0;
}

float anisotropy_for_renderer(float driver_maximum, const char *renderer)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 1.
    if (!(driver_maximum >= 1.0f))
        return 1.0f;
    if (is_software_renderer(renderer))
        return std::min(driver_maximum, SOFTWARE_RENDERER_MAX_ANISOTROPY);
    return driver_maximum;
}

// Climbs the core versions in order and stops at the first one that the context does not claim or
// whose functions are incomplete. A context of 104 with all functions present sets the flags for
// 1.2, 1.3 and 1.4 and leaves gl_version at 3, the index of 1.4 in gl_versions.
void load_core_versions(int context_version)
{
    uint8_t *const flags[] = {&is_GL_VERSION_1_2, &is_GL_VERSION_1_3, &is_GL_VERSION_1_4, &is_GL_VERSION_1_5,
                              &is_GL_VERSION_2_0, &is_GL_VERSION_2_1, &is_GL_VERSION_3_0};
    bool (*const loaders[])() = {load_gl_1_2, load_gl_1_3, load_gl_1_4, load_gl_1_5,
                                 load_gl_2_0, load_gl_2_1, load_gl_3_0};
    // Major times 100 plus minor, the form gl_string_version returns. The three arrays run in
    // parallel, so a new version needs an entry in each, and one in gl_versions too.
    constexpr int group_versions[] = {102, 103, 104, 105, 200, 201, 300};
    bool reached = true;
    gl_version = 0;
    for (size_t i = 0; i < sizeof(loaders) / sizeof(loaders[0]); i++) {
        // Once a group fails, the higher groups are not even looked up.
        reached = reached && group_versions[i] <= context_version && loaders[i]();
        *flags[i] = reached ? 1 : 0;
        if (reached)
            gl_version++;
    }
}

// Rebuilds the bits from nothing. An extension counts when the text contains its name, no known
// driver problem rules it out and its loader, if it has one, finds every function.
void load_extensions(const char *extension_text)
{
    extensions = 0;
    texture_units = 1;
    for (int bit = 0; bit < gl_extension_count; bit++) {
        const extension_entry &entry = extension_table[bit];
        if (!strstr(extension_text, entry.name))
            continue;
        if (entry.condition == needs_no_multitexture_problem && multitexture_problem)
            continue;
        if (entry.condition == needs_no_vertex_program_problem && vertex_program_problem)
            continue;
        // A driver may list an extension and still lack a function of it; the bit then stays
        // clear, so have_extension does not lead callers to a null pointer.
        if (entry.load && !entry.load())
            continue;
        // The table has more than 32 rows, so the shift has to be done in 64 bits.
        extensions |= uint64_t(1) << bit;
        if (bit == arb_multitexture) {
            // Starts at 1 so that a failed query still leaves one usable unit.
            GLint units = 1;
            glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
            texture_units = units;
        }
    }
    log_debug(__FILE__, __LINE__, "GL_MAX_TEXTURE_UNITS_ARB: %d", texture_units);
}

void init_opengl_extensions()
{
    // Asking for the vendor doubles as a test for a working context: without one glGetString
    // returns null and nothing further could succeed.
    if (!glGetString(GL_VENDOR)) {
        char text[100];
        safe_snprintf(text, sizeof(text), "glGetString() returned NULL for GL_VENDOR=0x%x", 0x1F00);
        fatal_extension_error(text);
    }
    const std::string vendor = gl_string(GL_VENDOR);
    const std::string renderer = gl_string(GL_RENDERER);
    // The order matters: the problem flags come before load_extensions, which tests them, and the
    // core functions before get_extensions_string, which uses QDglGetStringi if it is already
    // there.
    check_vendor_workarounds(vendor.c_str(), renderer.c_str());
    load_core_versions(gl_string_version());
    char *extension_text = get_extensions_string();
    if (!extension_text)
        fatal_extension_error("Failed to get OpenGL extensions string");
    // The text is only searched, not kept, so it can be freed straight afterwards.
    load_extensions(extension_text);
    free(extension_text);
}

int gl_string_version()
{
    const GLubyte *text = glGetString(GL_VERSION);
    if (!text)
        return 101;
    // "2.1 Mesa 22.3.6", "4.6.0 NVIDIA ...", or "OpenGL ES 3.2 ...": the first "major.minor".
    const char *p = reinterpret_cast<const char *>(text);
    // The tests run from left to right, so p[2] is read only after p[1] proved to be a dot; the
    // scan never passes the terminating zero.
    while (*p && !(std::isdigit(static_cast<unsigned char>(p[0])) && p[1] == '.' &&
                   std::isdigit(static_cast<unsigned char>(p[2]))))
        ++p;
    if (!*p)
        return 101;
    // "2.1 Mesa 22.3.6" gives 201 and "OpenGL ES 3.2" gives 302. Digits after the first minor
    // digit are ignored.
    return (p[0] - '0') * 100 + (p[2] - '0');
}

// Returns all extension names in one text, separated by spaces, which the caller must free; null
// when the driver gives none or memory runs out.
char *get_extensions_string()
{
    PFNGLGETSTRINGIPROC get_stringi = QDglGetStringi;
    // load_core_versions may have stopped at a lower version without reaching the 3.0 group, so
    // the function is looked up once more for a context that claims 3.0.
    if (!get_stringi && gl_context_version() >= 300)
        get_stringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(lookup("glGetStringi"));
    // Core profiles from 3.1 on no longer accept GL_EXTENSIONS in glGetString, so newer contexts
    // list the names one by one. Without glGetStringi the single string is still tried.
    if (gl_context_version() < 300 || !get_stringi) {
        if (!glGetString(GL_EXTENSIONS))
            return nullptr;
        return copy_to_malloc(gl_string(GL_EXTENSIONS));
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    if (count <= 0)
        return nullptr;
    std::string text;
    try {
        // The 32 bytes per name are just an estimate to save reallocations; longer names make the
        // string grow. Both the reservation and the growth can throw, hence the try block around
        // them.
        text.reserve(static_cast<size_t>(count) * 32);
        for (GLint i = 0; i < count; i++) {
            const GLubyte *name = get_stringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (!name)
                continue;
            const char *chars = reinterpret_cast<const char *>(name);
            if (!text.empty())
                text += ' ';
            text.append(chars, strnlen(chars, max_extension_name));
        }
    } catch (const std::bad_alloc &) {
        // A count the memory cannot hold: none at all, or the names collected so far.
        if (text.empty())
            return nullptr;
    }
    return copy_to_malloc(text);
}

bool supports_gl_version(uint8_t major, uint8_t minor)
{
    // Guards the array index, as gl_version is a global that other code can write.
    if (gl_version < 0 || gl_version > 7)
        return false;
    // Packs the request in the table's form: asking for 1.5 on a 2.0 context compares 0x0200 with
    // 0x0105 and succeeds. A request above 3.0 fails even on a newer context, since the table ends
    // there.
    return gl_versions[gl_version] >= ((major << 8) | minor);
}

const char *get_gl_extension_name(int bit)
{
    if (bit < 0 || bit >= gl_extension_count)
        return nullptr;
    return extension_table[bit].name;
}

// The report needs the extension bits and also picks the anisotropic filter, so it follows the
// detection. gl_extensions_loaded is set last, so it does not read 1 for the first context before
// the shaders have been initialised.
void init_gl_extensions()
{
    init_opengl_extensions();
    report_extensions();
    init_shaders();
    gl_extensions_loaded = 1;
}
