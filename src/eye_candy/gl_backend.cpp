// The client's back-end of the eye-candy engine: buffers are quenvar_dovri::HardwareBuffer objects and the
// drawing state is the fixed-function pipeline with two texture units (the atlas, and the burn texture that
// decides between additive and covering blending). The burn texture is read back once: the shapes take its
// alpha as a constant and the particles' vertices carry it, so unit 1 samples nothing while it is known. The
// atlas is read back once too, so that the particles' quads leave out what of their cells cannot show.
#include "eye_candy/gl_backend.h"
#include "eye_candy/eye_candy.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "render/gl_init.h"
#include "render/hardwarebuffer.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

namespace ec {

namespace {

using quenvar_dovri::HardwareBuffer;

// The engine outlives the window: at program exit there is no window left to draw or switch lights in.
bool have_window()
{
    return qd_gl_window != nullptr && qd_gl_context != nullptr;
}

bool have_buffers()
{
    return have_extension(arb_vertex_buffer_object) && QDglGenBuffersARB != nullptr &&
           QDglMapBufferARB != nullptr && QDglUnmapBufferARB != nullptr;
}

// Offsets into the bound buffer, as the array pointers take them.
const void *at_offset(uintptr_t bytes)
{
    return reinterpret_cast<const void *>(bytes);
}

bool active_texture(GLenum unit)
{
    if (QDglActiveTexture != nullptr)
        QDglActiveTexture(unit);
    else if (QDglActiveTextureARB != nullptr)
        QDglActiveTextureARB(unit);
    else
        return false;
    // The texture cache remembers one binding, not one per unit.
    last_texture = -1;
    return true;
}

// The burn coordinate of burn 1.0: the light columns cover what lies behind them.
const float shape_burn_coordinate = burn_coordinate(1.0f);

// Still given with the shapes: one drawn before the engine's first start_draw samples the texture there.
void set_burn_coordinate(float s)
{
    if (QDglMultiTexCoord1f != nullptr)
        QDglMultiTexCoord1f(GL_TEXTURE1, s);
    else if (QDglMultiTexCoord1fARB != nullptr)
        QDglMultiTexCoord1fARB(GL_TEXTURE1_ARB, s);
}

// The alpha of the texture bound on unit 1 (the burn texture), read back: the shapes take it at their one
// coordinate as a constant and the particles' vertices carry it, instead of sampling it for every fragment.
std::optional<BurnRamp> read_burn_ramp()
{
    GLint width = 0;
    GLint height = 0;
    GLint wrap = GL_REPEAT;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    std::vector<uint8_t> alpha(size_t(width) * size_t(height));
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);   // the caller's, put back after the read
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return BurnRamp(std::move(alpha), width, height, wrap == GL_REPEAT);
}

// The atlas's support, from its alpha read back, when each point samples the base level alone (linear or
// nearest, no anisotropy): then the texels a point can reach are known.
std::optional<AtlasSupport> read_atlas_support()
{
    GLint width = 0;
    GLint height = 0;
    GLint min_filter = GL_NEAREST_MIPMAP_LINEAR;
    GLint mag_filter = GL_LINEAR;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    const auto single_level = [](GLint f) { return f == GL_LINEAR || f == GL_NEAREST; };
    if (width <= 0 || height <= 0 || !single_level(min_filter) || !single_level(mag_filter))
        return std::nullopt;
    if (have_extension(ext_texture_filter_anisotropic)) {
        GLfloat anisotropy = 1.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        if (anisotropy > 1.0f)
            return std::nullopt;
    }
    std::vector<uint8_t> alpha(size_t(width) * size_t(height));
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return AtlasSupport(alpha, width, height, texture_coordinates, atlas_cells);
}

void combine(GLenum rgb_mode, GLenum alpha_mode)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(rgb_mode));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(alpha_mode));
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1);
}

void rgb_source(int n, GLenum source, GLenum operand)
{
    glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_SOURCE0_RGB + n), GLint(source));
    glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_OPERAND0_RGB + n), GLint(operand));
}

void alpha_source(int n, GLenum source)
{
    glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_SOURCE0_ALPHA + n), GLint(source));
    glTexEnvi(GL_TEXTURE_ENV, GLenum(GL_OPERAND0_ALPHA + n), GL_SRC_ALPHA);
}

// Where unit 1 finds the burn texture's alpha: sampled at the vertex's burn coordinate; a constant (the
// shapes' one coordinate); or already in the primary alpha, the vertex colour premultiplied (fold_burn).
enum class BurnFrom { texture, constant, vertex };

// Unit 1 for particles and shapes alike: colour times alpha, alpha times the burn texture's alpha. Only
// BurnFrom::texture fetches a texel of its own.
void burn_unit(BurnFrom from, float constant_burn = 1.0f)
{
    if (!active_texture(GL_TEXTURE1))
        return;
    combine(GL_MODULATE, GL_MODULATE);
    rgb_source(0, GL_PREVIOUS, GL_SRC_COLOR);
    rgb_source(1, GL_PREVIOUS, GL_SRC_ALPHA);
    alpha_source(0, GL_PREVIOUS);
    switch (from) {
    case BurnFrom::constant: {
        const GLfloat constant[4] = {0.0f, 0.0f, 0.0f, constant_burn};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        alpha_source(1, GL_CONSTANT);
        break;
    }
    case BurnFrom::vertex:
        alpha_source(1, GL_PRIMARY_COLOR);
        break;
    case BurnFrom::texture:
        alpha_source(1, GL_TEXTURE);
        break;
    }
    active_texture(GL_TEXTURE0);
}

class GlDrawBuffer : public DrawBuffer {
public:
    explicit GlDrawBuffer(BufferKind kind)
        : type_(kind == BufferKind::vertex ? quenvar_dovri::hbt_vertex : quenvar_dovri::hbt_index)
    {
    }

    uint64_t get_size() const override { return buffer_ ? buffer_->get_size() : 0; }

    void set_size(uint64_t bytes) override
    {
        if (!make())
            return;
        buffer_->bind(type_);
        buffer_->set_size(type_, bytes, quenvar_dovri::hbut_stream_draw);
    }

    void *map() override
    {
        if (!make())
            return nullptr;
        buffer_->bind(type_);
        return HardwareBuffer::map(type_, quenvar_dovri::hbat_write_only);
    }

    // Bound again: the engine maps several buffers before it unmaps them.
    bool unmap() override
    {
        if (!buffer_)
            return false;
        buffer_->bind(type_);
        return HardwareBuffer::unmap(type_);
    }

    void bind() const
    {
        if (buffer_)
            buffer_->bind(type_);
    }

private:
    // The GL name is made at the first use, so an effect made without a context touches no GL.
    bool make()
    {
        if (!buffer_ && have_buffers() && have_window())
            buffer_.emplace();
        return buffer_.has_value();
    }

    quenvar_dovri::HardwareBufferType type_;
    std::optional<HardwareBuffer> buffer_;
};

// What is read back from the texture bound on the active unit: read again only when another texture is
// bound there, and nothing while none is.
template <typename T> class TextureReadBack {
public:
    // True when the bound texture changed and `take` was asked again.
    template <typename Take> bool note(Take take)
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (GLuint(bound) == id_ && read_)
            return false;
        id_ = GLuint(bound);
        read_ = true;
        value_ = bound != 0 ? take() : std::nullopt;
        return true;
    }
    bool noted() const { return read_; }   // a texture, or none, was noted since the back-end began
    const T *get() const { return value_ ? &*value_ : nullptr; }

private:
    GLuint id_ = 0;
    bool read_ = false;
    std::optional<T> value_;
};

class GlBackend : public Backend {
public:
    std::unique_ptr<DrawBuffer> make_buffer(BufferKind kind) override { return std::make_unique<GlDrawBuffer>(kind); }

    void start_draw(texture_handle atlas, texture_handle burn, bool fog, Vec3 &right, Vec3 &up) override
    {
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        right = {m[0], m[4], m[8]};
        up = {m[1], m[5], m[9]};
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        active_texture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        bind_texture(atlas);
        note_atlas_texture();
        if (active_texture(GL_TEXTURE1)) {
            glEnable(GL_TEXTURE_2D);
            bind_texture(burn);
            note_burn_texture();
            active_texture(GL_TEXTURE0);
        }
        combiner_folded_ = ramp_.get() != nullptr;
        set_particle_texture_combiner();
        if (fog)
            glDisable(GL_FOG);
    }

    void end_draw(bool fog) override
    {
        if (active_texture(GL_TEXTURE1)) {
            glDisable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            active_texture(GL_TEXTURE0);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (fog)
            glEnable(GL_FOG);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_LIGHTING);
    }

    // With the burn folded in, unit 0 hands on the atlas alpha alone and unit 1 multiplies it into the
    // premultiplied colour and by the vertex alpha: the same products, without the burn texel.
    void set_particle_texture_combiner() override
    {
        const bool folded = combiner_folded_;
        burn_unit(folded ? BurnFrom::vertex : BurnFrom::texture);
        combine(GL_MODULATE, folded ? GL_REPLACE : GL_MODULATE);
        rgb_source(0, GL_PRIMARY_COLOR, GL_SRC_COLOR);
        rgb_source(1, GL_TEXTURE, GL_SRC_COLOR);
        if (folded) {
            alpha_source(0, GL_TEXTURE);
        } else {
            alpha_source(0, GL_PRIMARY_COLOR);
            alpha_source(1, GL_TEXTURE);
        }
    }

    const BurnRamp *burn_ramp() const override { return ramp_.get(); }
    const AtlasSupport *atlas_support() const override { return support_.get(); }

    void set_shape_texture_combiner(float alpha) override
    {
        if (ramp_.noted())
            burn_unit(BurnFrom::constant, shape_burn_);
        else
            burn_unit(BurnFrom::texture);
        const GLfloat constant[4] = {alpha, alpha, alpha, alpha};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        combine(GL_REPLACE, GL_MODULATE);
        rgb_source(0, GL_PRIMARY_COLOR, GL_SRC_COLOR);
        alpha_source(0, GL_PRIMARY_COLOR);
        alpha_source(1, GL_CONSTANT);
    }

    // A buffer written before the burn texture changed keeps the combiner it was written for.
    void draw_particle_buffer(DrawBuffer &buffer, int quads, bool burn_folded) override
    {
        if (burn_folded != combiner_folded_) {
            combiner_folded_ = burn_folded;
            set_particle_texture_combiner();
        }
        static_cast<GlDrawBuffer &>(buffer).bind();
        constexpr GLsizei stride = sizeof(ParticleVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, at_offset(offsetof(ParticleVertex, r)));
        glVertexPointer(3, GL_FLOAT, stride, at_offset(offsetof(ParticleVertex, x)));
        client_active_texture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, at_offset(offsetof(ParticleVertex, u)));
        if (!burn_folded) {
            client_active_texture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(1, GL_FLOAT, stride, at_offset(offsetof(ParticleVertex, burn)));
        }
        glDrawArrays(GL_QUADS, 0, quads * vertices_per_quad);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        if (!burn_folded) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            client_active_texture(GL_TEXTURE0);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    void draw_shape(const Vec3 &pos, const float colour[4], DrawBuffer &vertices, DrawBuffer &indices,
                    int vertex_count, int facet_count) override
    {
        glColor4fv(colour);
        glPushMatrix();
        glTranslatef(pos.x, pos.y, pos.z);
        set_shape_texture_combiner(1.0f);
        static_cast<GlDrawBuffer &>(vertices).bind();
        static_cast<GlDrawBuffer &>(indices).bind();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        set_burn_coordinate(shape_burn_coordinate);
        glNormalPointer(GL_FLOAT, 12, at_offset(uintptr_t(vertex_count) * 12));
        glVertexPointer(3, GL_FLOAT, 12, at_offset(0));
        glDrawElements(GL_TRIANGLES, facet_count * 3, GL_UNSIGNED_SHORT, at_offset(0));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        set_particle_texture_combiner();
        glPopMatrix();
    }

    void draw_shape_group(DrawBuffer &vertices, DrawBuffer &indices, int facet_count, float alpha) override
    {
        set_shape_texture_combiner(alpha);
        static_cast<GlDrawBuffer &>(vertices).bind();
        static_cast<GlDrawBuffer &>(indices).bind();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        set_burn_coordinate(shape_burn_coordinate);
        constexpr GLsizei stride = sizeof(ShapeGroupVertex);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, at_offset(offsetof(ShapeGroupVertex, r)));
        glNormalPointer(GL_FLOAT, stride, at_offset(offsetof(ShapeGroupVertex, nx)));
        glVertexPointer(3, GL_FLOAT, stride, at_offset(offsetof(ShapeGroupVertex, x)));
        glDrawElements(GL_TRIANGLES, facet_count * 3, GL_UNSIGNED_SHORT, at_offset(0));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        set_particle_texture_combiner();
    }

    void unbind_buffers() override
    {
        if (!have_buffers())
            return;
        HardwareBuffer::unbind(quenvar_dovri::hbt_index);
        HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
    }

    void add_light(unsigned light) override
    {
        const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const GLfloat position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glDisable(light);
        glLightfv(light, GL_SPECULAR, specular);
        glLightfv(light, GL_POSITION, position);
        glLightf(light, GL_LINEAR_ATTENUATION, 1.0f);
    }

    void enable_light(unsigned light, const float position[4], const float diffuse[4]) override
    {
        glEnable(light);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_DIFFUSE, diffuse);
    }

    void disable_light(unsigned light) override
    {
        if (have_window())
            glDisable(light);
    }

private:
    // Reads the burn texture again only when another texture (or a reloaded one) is bound. Without one
    // (unit 1 then samples nothing) the particles keep the texture path and the shapes burn 1.
    void note_burn_texture()
    {
        if (ramp_.note(read_burn_ramp))
            shape_burn_ = ramp_.get() ? ramp_.get()->alpha_at(1.0f) : 1.0f;
    }

    // The same for the atlas: read again only when another texture is bound on unit 0.
    void note_atlas_texture() { support_.note(read_atlas_support); }

    TextureReadBack<AtlasSupport> support_;
    TextureReadBack<BurnRamp> ramp_;
    float shape_burn_ = 1.0f;
    bool combiner_folded_ = false;   // the particle combiner set last
};

} // namespace

Backend &gl_backend()
{
    // Never destroyed: the interface's engine is a static too and hands its lights back to the back-end as
    // it goes at exit, which may be after any other static is gone.
    union never_destroyed {
        GlBackend backend;
        never_destroyed() : backend() {}
        ~never_destroyed() {}
    };
    static never_destroyed holder;
    return holder.backend;
}

} // namespace ec
