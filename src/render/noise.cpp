// render/noise.cpp: four octaves of gradient lattice noise summed into a 3D texture for the water.
#include "render/noise.h"

#include <GL/glext.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"

// Fills a cube of texels with gradient noise and hands it to GL. build_3d_noise_texture first
// picks a texture format for the component count, then generate_3d_noise plans four octaves, each
// doubling the frequency and halving the amplitude. The plans are drawn on the calling thread
// because they use the shared random generator; after that they are only read, so several threads
// can add up separate depth slices without locks. The sums are cut to bytes and upload_noise
// passes them to the driver, reporting a refusal through the signal below.
quenvar_dovri::event_signal<> water_noise_failed;

namespace {

// With start_frequency doubled three times, this limit allows a start of at most 32, as 32 * 8 =
// 256.
constexpr int max_frequency = 256;               // the tables hold 2B + 2 <= 514 entries
constexpr int table_size = 2 * max_frequency + 2;
constexpr int octaves = 4;
constexpr int max_noise_threads = 8;
constexpr int noise_seed = 30757;
constexpr GLint compressed_luminance_alpha_3dc = 0x8837; // GL_COMPRESSED_LUMINANCE_ALPHA_3DC_ATI
constexpr double lattice_offset = 4096.0;        // keeps the lattice coordinates positive

// Permutation p and unit gradients g3 of one octave. The first `frequency` entries are the real
// table and the rest repeat it, so the sum of two wrapped indices can be looked up without another
// mask.
struct noise_tables {
    int p[table_size];
    double g3[table_size][3];
    int mask;
};

// Draws the gradients first and then shuffles the permutation; changing the order or number of
// draws changes the picture.
void init_tables(noise_tables &t, int frequency)
{
    // Reseeding here makes each octave, and each run, start from the same random sequence, so the
    // texture is repeatable. It also resets the generator for whoever else draws from it.
    qd_srand(noise_seed);
    // With a power-of-two frequency, & mask acts as a modulo: for 8 the mask is 7, and lattice
    // index 8 wraps to 0.
    t.mask = frequency - 1;
    for (int i = 0; i < frequency; i++) {
        t.p[i] = i;
        double length = 0.0;
        for (int j = 0; j < 3; j++) {
            t.g3[i][j] = static_cast<double>(qd_rand() % (2 * frequency) - frequency) / frequency;
            length += t.g3[i][j] * t.g3[i][j];
        }
        length = std::sqrt(length);
        // A gradient drawn as 0, 0, 0 has no direction; it stays zero instead of being divided by
        // zero.
        if (length > 0.0)
            for (int j = 0; j < 3; j++)
                t.g3[i][j] /= length;
    }
    for (int i = 0; i < frequency; i++) {
        const int j = qd_rand() % frequency;
        const int k = t.p[i];
        t.p[i] = t.p[j];
        t.p[j] = k;
    }
    // Runs two past the frequency because the component shift adds up to 2 to a z index. With
    // frequency 8 the largest base 7 plus index 7 + 2 is 16, which this loop has filled with a
    // repeat of entry 0.
    for (int i = 0; i < frequency + 2; i++) {
        t.p[frequency + i] = t.p[i];
        for (int j = 0; j < 3; j++)
            t.g3[frequency + i][j] = t.g3[i][j];
    }
}

// Position of one coordinate in the lattice: the wrapped indices of its two neighbours, the signed
// distances to them, and the smoothed blend weight s.
struct axis {
    int b0, b1;
    double r0, r1, s;
};

// With mask 7, coordinate 1.625 becomes 4097.625: b0 is 1, b1 is 2, r0 is 0.625, r1 is -0.375 and
// s is 0.625 * 0.625 * (3 - 1.25), about 0.684. The offset is a multiple of each power-of-two
// frequency up to 256, so it drops out in the mask.
axis setup_axis(double coordinate, int mask)
{
    const double t = coordinate + lattice_offset;
    const int whole = static_cast<int>(t);
    axis a;
    a.b0 = whole & mask;
    a.b1 = (a.b0 + 1) & mask;
    a.r0 = t - whole;
    a.r1 = a.r0 - 1.0;
    // The curve 3r^2 - 2r^3 has zero slope at 0 and 1, which hides the cell borders that a
    // straight blend would show.
    a.s = a.r0 * a.r0 * (3.0 - 2.0 * a.r0);
    return a;
}

inline double lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

// The four lattice corners of one x, y cell: for every z index bz (with the component's shift) the part
// g[0] * rx + g[1] * ry of the corner's dot product and the gradient's z component. A texel then needs
// only part + g[2] * rz, which is the same sum evaluated in the same order as the whole dot product.
struct cell_corners {
    static constexpr int count = 4;   // 00, 10, 01, 11
    double xy[count][table_size];
    double gz[count][table_size];
};

// Runs once per row of texels, since x and y stay fixed along it; only the z part is left for
// noise3. z_indices has to cover the largest b0 or b1 plus the component shift.
void fill_corners(const noise_tables &t, const axis &ax, const axis &ay, int z_indices, cell_corners &out)
{
    const int i = t.p[ax.b0];
    const int j = t.p[ax.b1];
    // Chained lookups hash x and then y into one base; adding the z index to it selects the
    // gradient of the corner.
    const int base[cell_corners::count] = {t.p[i + ay.b0], t.p[j + ay.b0], t.p[i + ay.b1], t.p[j + ay.b1]};
    const double rx[cell_corners::count] = {ax.r0, ax.r1, ax.r0, ax.r1};
    const double ry[cell_corners::count] = {ay.r0, ay.r0, ay.r1, ay.r1};
    for (int corner = 0; corner < cell_corners::count; corner++)
        for (int bz = 0; bz < z_indices; bz++) {
            const double *g = t.g3[base[corner] + bz];
            out.xy[corner][bz] = g[0] * rx[corner] + g[1] * ry[corner];
            out.gz[corner][bz] = g[2];
        }
}

// Component k reads the gradient table shifted by k.
inline double noise3(const cell_corners &cell, const axis &ax, const axis &ay, const axis &az, int k)
{
    // Blends along x, then y, within each of the two z planes, and finally between the planes.
    double plane[2];
    for (int z = 0; z < 2; z++) {
        const int bz = (z == 0 ? az.b0 : az.b1) + k;
        const double rz = z == 0 ? az.r0 : az.r1;
        const double a = lerp(ax.s, cell.xy[0][bz] + cell.gz[0][bz] * rz, cell.xy[1][bz] + cell.gz[1][bz] * rz);
        const double b = lerp(ax.s, cell.xy[2][bz] + cell.gz[2][bz] * rz, cell.xy[3][bz] + cell.gz[3][bz] * rz);
        plane[z] = lerp(ay.s, a, b);
    }
    return lerp(az.s, plane[0], plane[1]);
}

// One octave as every worker reads it: its tables, its lattice positions along an axis and its amplitude.
struct octave_plan {
    noise_tables tables;
    std::vector<axis> axes;
    double amplitude;
    int z_indices;
};

// Precomputes everything that depends only on one axis. The same axes serve depth, row and column
// because the texture is a cube.
octave_plan plan_octave(int size, int frequency, int components, double amplitude)
{
    octave_plan plan;
    init_tables(plan.tables, frequency);
    // The integer division gives whole texels per cell and must not be zero, which
    // generate_3d_noise ensures. Size 64 at frequency 8 gives 8 texels per cell and a step of
    // 0.125; the last texel lies at 7.875 and blends towards index 0, so opposite faces join.
    const double step = 1.0 / (size / frequency);
    plan.axes.resize(static_cast<size_t>(size));
    for (int i = 0; i < size; i++)
        plan.axes[static_cast<size_t>(i)] = setup_axis(i * step, plan.tables.mask);
    plan.amplitude = amplitude;
    // z indices reach mask + 1 from b1 and up to components - 1 more from the shift.
    plan.z_indices = plan.tables.mask + 1 + components;
    return plan;
}

// A range of depth slices, summed over every octave in order; the texels of one range are nobody else's.
struct slice_job {
    const std::vector<octave_plan> *plans;
    std::vector<double> *sums;
    int size, components, first, last;
};

// Thread entry point, also called directly by add_octaves. The octaves are added in the same order
// for each texel, so the result does not depend on the number of threads.
int add_slices(void *data)
{
    const slice_job &job = *static_cast<const slice_job *>(data);
    // Two arrays of 4 * 514 doubles are about 32 KB, so they are allocated once per job rather
    // than placed on the thread's stack.
    auto cell = std::make_unique<cell_corners>();
    for (const octave_plan &o : *job.plans) {
        // Returns to the first texel of the range for each octave. Columns advance fastest, then
        // rows, then slices, as glTexImage3D expects.
        size_t texel = static_cast<size_t>(job.first) * job.size * job.size;
        for (int d = job.first; d < job.last; d++) {
            for (int r = 0; r < job.size; r++) {
                fill_corners(o.tables, o.axes[d], o.axes[r], o.z_indices, *cell);
                for (int c = 0; c < job.size; c++, texel++) {
                    for (int k = 0; k < job.components; k++)
                        (*job.sums)[texel * job.components + k] +=
                            (noise3(*cell, o.axes[d], o.axes[r], o.axes[c], k) + 1.0) * o.amplitude;
                }
            }
        }
    }
    return 0;
}

// The slices are shared out among a few threads: the texture is built while the client starts.
void add_octaves(const std::vector<octave_plan> &plans, std::vector<double> &sums, int size, int components)
{
    // The upper bound keeps at least one slice per worker; size must be at least 1, or the clamp
    // limits would cross.
    const int workers = std::clamp(SDL_GetCPUCount(), 1, std::min(max_noise_threads, size));
    // Sized before any thread starts, because the threads hold pointers to the elements.
    std::vector<slice_job> jobs(static_cast<size_t>(workers));
    std::vector<SDL_Thread *> threads(static_cast<size_t>(workers), nullptr);
    for (int w = 0; w < workers; w++) {
        // Neighbouring ranges share their limit, so no slice is lost or done twice: size 10 with 4
        // workers gives 0-2, 2-5, 5-7 and 7-10.
        jobs[w] = {&plans, &sums, size, components, size * w / workers, size * (w + 1) / workers};
        if (w > 0)
            threads[w] = SDL_CreateThread(add_slices, "NoiseThread", &jobs[w]);
    }
    // This thread takes the first range itself; a range whose thread could not be created is made
    // up for below. All are finished before the return, as the jobs and sums belong to the
    // callers.
    add_slices(&jobs[0]);
    for (int w = 1; w < workers; w++) {
        if (threads[w])
            SDL_WaitThread(threads[w], nullptr);
        else
            add_slices(&jobs[w]);
    }
}

struct noise_formats {
    GLenum format;
    GLint internal_format;
};

// Separates the layout of the bytes handed over (format) from how the driver stores them
// (internal_format), which is compressed when an extension allows it. On false, out is left unset.
bool choose_formats(int components, noise_formats &out)
{
    switch (components) {
    case 1:
        out.format = GL_LUMINANCE;
        out.internal_format = have_extension(ext_texture_compression_latc)
                                  ? GL_COMPRESSED_LUMINANCE_LATC1_EXT
                                  : GL_LUMINANCE;
        return true;
    case 2:
        out.format = GL_LUMINANCE_ALPHA;
        if (have_extension(ext_texture_compression_latc))
            out.internal_format = GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT;
        else if (have_extension(ati_texture_compression_3dc))
            out.internal_format = compressed_luminance_alpha_3dc;
        else
            out.internal_format = GL_LUMINANCE_ALPHA;
        return true;
    case 3:
        out.format = GL_RGB;
        out.internal_format = GL_RGB;
        return true;
    default:
        return false;
    }
}

void upload_noise(const std::vector<uint8_t> &texels, int size, const noise_formats &formats)
{
    // The entry point is null when the driver does not offer 3D textures.
    if (!QDglTexImage3D) {
        log_error(__FILE__, __LINE__, "Unable to generate a water noise texture, disabling water ripples");
        water_noise_failed.emit();
        return;
    }
    QDglTexImage3D(GL_TEXTURE_3D, 0, formats.internal_format, size, size, size, 0, formats.format,
                   GL_UNSIGNED_BYTE, texels.data());
    // Only a refused enum leads to the second attempt, which passes the same two bytes per texel
    // as red and green.
    if (glGetError() != GL_INVALID_ENUM)
        return;
    QDglTexImage3D(GL_TEXTURE_3D, 0, GL_RG, size, size, size, 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
    if (glGetError() != GL_NO_ERROR) {
        log_error(__FILE__, __LINE__, "Unable to generate a water noise texture, disabling water ripples");
        water_noise_failed.emit();
        return;
    }
    // Red is read as red, green and blue, and green as alpha, so sampling gives what a
    // luminance-alpha texture would.
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    glTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    log_debug(__FILE__, __LINE__, "GL_LUMINANCE_ALPHA not supported for water noise texture, using GL_RG");
}

} // namespace

std::vector<uint8_t> generate_3d_noise(int size, int start_frequency, int components)
{
    if (components < 1 || components > 3 || size <= 0 || start_frequency <= 0)
        return {};
    // Every octave needs a lattice step of at least one texel and tables that hold its frequency.
    const int last_frequency = start_frequency << (octaves - 1);
    // For a start of 4 the octaves are 4, 8, 16 and 32, so the size must be at least 32.
    if (last_frequency > max_frequency || last_frequency > size)
        return {};
    // Widening the first factor makes the whole product size_t; 1024^3 * 2 would already overflow
    // an int.
    const size_t count = static_cast<size_t>(size) * size * size * components;
    std::vector<double> sums(count, 0.0);
    // The tables come from the shared generator, drawn in octave order on this thread as before.
    std::vector<octave_plan> plans;
    // The halved amplitudes add up to 119.53, so zero noise ends as byte 119, and sums stay near
    // the middle of the byte range.
    double amplitude = 63.75;
    int frequency = start_frequency;
    for (int octave = 1; octave <= octaves; octave++) {
        log_debug(__FILE__, __LINE__, "Generating 3D noise: octave %d/%d...", octave, octaves);
        plans.push_back(plan_octave(size, frequency, components, amplitude));
        amplitude *= 0.5;
        frequency *= 2;
    }
    add_octaves(plans, sums, size, components);
    log_debug(__FILE__, __LINE__, "Compressing noise");
    std::vector<uint8_t> texels(count);
    for (size_t i = 0; i < count; i++) {
        const double v = sums[i];
        // Clamped before the cast because converting a double outside the byte range is undefined.
        texels[i] = static_cast<uint8_t>(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
    }
    return texels;
}

// Needs a current GL context. A failed upload is told by water_noise_failed, not by the return
// value, and the 3D texture binding is 0 afterwards. Each exit leaves the debug mark entered here.
GLuint build_3d_noise_texture(int size, int start_frequency, int components)
{
    enter_debug_mark(__FILE__, __LINE__, "build noise");
    noise_formats formats;
    if (!choose_formats(components, formats)) {
        leave_debug_mark(__FILE__, __LINE__, "build noise");
        return 0;
    }
    std::vector<uint8_t> texels = generate_3d_noise(size, start_frequency, components);
    if (texels.empty()) {
        leave_debug_mark(__FILE__, __LINE__, "build noise");
        return 0;
    }
    log_debug(__FILE__, __LINE__, "Building noise texture");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    // Repeat wrapping relies on the lattice wrapping at the same edges.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded; GL's default minifying filter wants mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    print_gl_errors(__FILE__, __LINE__);
    upload_noise(texels, size, formats);
    glBindTexture(GL_TEXTURE_3D, 0);
    log_debug(__FILE__, __LINE__, "Done with noise");
    leave_debug_mark(__FILE__, __LINE__, "build noise");
    return texture;
}
