// render/gl_entry_points.h: the GL entry points loaded at start-up, one list per core version and per
// extension, each entry the GL name and its pointer type. Included by render/load_gl_extensions.h.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

// Functions that GL/gl.h itself declares take their type from that declaration, because GL/glext.h
// skips the sections GL/gl.h already opened.
// 4 entry points
#define QD_VERSION_1_2_ENTRY_POINTS(X) \
    X(glCopyTexSubImage3D, decltype(&::glCopyTexSubImage3D)) \
    X(glDrawRangeElements, decltype(&::glDrawRangeElements)) \
    X(glTexImage3D, decltype(&::glTexImage3D)) \
    X(glTexSubImage3D, decltype(&::glTexSubImage3D)) \

// 46 entry points
#define QD_VERSION_1_3_ENTRY_POINTS(X) \
    X(glActiveTexture, decltype(&::glActiveTexture)) \
    X(glSampleCoverage, decltype(&::glSampleCoverage)) \
    X(glCompressedTexImage3D, decltype(&::glCompressedTexImage3D)) \
    X(glCompressedTexImage2D, decltype(&::glCompressedTexImage2D)) \
    X(glCompressedTexImage1D, decltype(&::glCompressedTexImage1D)) \
    X(glCompressedTexSubImage3D, decltype(&::glCompressedTexSubImage3D)) \
    X(glCompressedTexSubImage2D, decltype(&::glCompressedTexSubImage2D)) \
    X(glCompressedTexSubImage1D, decltype(&::glCompressedTexSubImage1D)) \
    X(glGetCompressedTexImage, decltype(&::glGetCompressedTexImage)) \
    X(glClientActiveTexture, decltype(&::glClientActiveTexture)) \
    X(glMultiTexCoord1d, decltype(&::glMultiTexCoord1d)) \
    X(glMultiTexCoord1dv, decltype(&::glMultiTexCoord1dv)) \
    X(glMultiTexCoord1f, decltype(&::glMultiTexCoord1f)) \
    X(glMultiTexCoord1fv, decltype(&::glMultiTexCoord1fv)) \
    X(glMultiTexCoord1i, decltype(&::glMultiTexCoord1i)) \
    X(glMultiTexCoord1iv, decltype(&::glMultiTexCoord1iv)) \
    X(glMultiTexCoord1s, decltype(&::glMultiTexCoord1s)) \
    X(glMultiTexCoord1sv, decltype(&::glMultiTexCoord1sv)) \
    X(glMultiTexCoord2d, decltype(&::glMultiTexCoord2d)) \
    X(glMultiTexCoord2dv, decltype(&::glMultiTexCoord2dv)) \
    X(glMultiTexCoord2f, decltype(&::glMultiTexCoord2f)) \
    X(glMultiTexCoord2fv, decltype(&::glMultiTexCoord2fv)) \
    X(glMultiTexCoord2i, decltype(&::glMultiTexCoord2i)) \
    X(glMultiTexCoord2iv, decltype(&::glMultiTexCoord2iv)) \
    X(glMultiTexCoord2s, decltype(&::glMultiTexCoord2s)) \
    X(glMultiTexCoord2sv, decltype(&::glMultiTexCoord2sv)) \
    X(glMultiTexCoord3d, decltype(&::glMultiTexCoord3d)) \
    X(glMultiTexCoord3dv, decltype(&::glMultiTexCoord3dv)) \
    X(glMultiTexCoord3f, decltype(&::glMultiTexCoord3f)) \
    X(glMultiTexCoord3fv, decltype(&::glMultiTexCoord3fv)) \
    X(glMultiTexCoord3i, decltype(&::glMultiTexCoord3i)) \
    X(glMultiTexCoord3iv, decltype(&::glMultiTexCoord3iv)) \
    X(glMultiTexCoord3s, decltype(&::glMultiTexCoord3s)) \
    X(glMultiTexCoord3sv, decltype(&::glMultiTexCoord3sv)) \
    X(glMultiTexCoord4d, decltype(&::glMultiTexCoord4d)) \
    X(glMultiTexCoord4dv, decltype(&::glMultiTexCoord4dv)) \
    X(glMultiTexCoord4f, decltype(&::glMultiTexCoord4f)) \
    X(glMultiTexCoord4fv, decltype(&::glMultiTexCoord4fv)) \
    X(glMultiTexCoord4i, decltype(&::glMultiTexCoord4i)) \
    X(glMultiTexCoord4iv, decltype(&::glMultiTexCoord4iv)) \
    X(glMultiTexCoord4s, decltype(&::glMultiTexCoord4s)) \
    X(glMultiTexCoord4sv, decltype(&::glMultiTexCoord4sv)) \
    X(glLoadTransposeMatrixf, decltype(&::glLoadTransposeMatrixf)) \
    X(glLoadTransposeMatrixd, decltype(&::glLoadTransposeMatrixd)) \
    X(glMultTransposeMatrixf, decltype(&::glMultTransposeMatrixf)) \
    X(glMultTransposeMatrixd, decltype(&::glMultTransposeMatrixd)) \

// 45 entry points
#define QD_VERSION_1_4_ENTRY_POINTS(X) \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    X(glMultiDrawArrays, PFNGLMULTIDRAWARRAYSPROC) \
    X(glMultiDrawElements, PFNGLMULTIDRAWELEMENTSPROC) \
    X(glPointParameterf, PFNGLPOINTPARAMETERFPROC) \
    X(glPointParameterfv, PFNGLPOINTPARAMETERFVPROC) \
    X(glFogCoordf, PFNGLFOGCOORDFPROC) \
    X(glFogCoordfv, PFNGLFOGCOORDFVPROC) \
    X(glFogCoordd, PFNGLFOGCOORDDPROC) \
    X(glFogCoorddv, PFNGLFOGCOORDDVPROC) \
    X(glFogCoordPointer, PFNGLFOGCOORDPOINTERPROC) \
    X(glSecondaryColor3b, PFNGLSECONDARYCOLOR3BPROC) \
    X(glSecondaryColor3bv, PFNGLSECONDARYCOLOR3BVPROC) \
    X(glSecondaryColor3d, PFNGLSECONDARYCOLOR3DPROC) \
    X(glSecondaryColor3dv, PFNGLSECONDARYCOLOR3DVPROC) \
    X(glSecondaryColor3f, PFNGLSECONDARYCOLOR3FPROC) \
    X(glSecondaryColor3fv, PFNGLSECONDARYCOLOR3FVPROC) \
    X(glSecondaryColor3i, PFNGLSECONDARYCOLOR3IPROC) \
    X(glSecondaryColor3iv, PFNGLSECONDARYCOLOR3IVPROC) \
    X(glSecondaryColor3s, PFNGLSECONDARYCOLOR3SPROC) \
    X(glSecondaryColor3sv, PFNGLSECONDARYCOLOR3SVPROC) \
    X(glSecondaryColor3ub, PFNGLSECONDARYCOLOR3UBPROC) \
    X(glSecondaryColor3ubv, PFNGLSECONDARYCOLOR3UBVPROC) \
    X(glSecondaryColor3ui, PFNGLSECONDARYCOLOR3UIPROC) \
    X(glSecondaryColor3uiv, PFNGLSECONDARYCOLOR3UIVPROC) \
    X(glSecondaryColor3us, PFNGLSECONDARYCOLOR3USPROC) \
    X(glSecondaryColor3usv, PFNGLSECONDARYCOLOR3USVPROC) \
    X(glSecondaryColorPointer, PFNGLSECONDARYCOLORPOINTERPROC) \
    X(glWindowPos2d, PFNGLWINDOWPOS2DPROC) \
    X(glWindowPos2dv, PFNGLWINDOWPOS2DVPROC) \
    X(glWindowPos2f, PFNGLWINDOWPOS2FPROC) \
    X(glWindowPos2fv, PFNGLWINDOWPOS2FVPROC) \
    X(glWindowPos2i, PFNGLWINDOWPOS2IPROC) \
    X(glWindowPos2iv, PFNGLWINDOWPOS2IVPROC) \
    X(glWindowPos2s, PFNGLWINDOWPOS2SPROC) \
    X(glWindowPos2sv, PFNGLWINDOWPOS2SVPROC) \
    X(glWindowPos3d, PFNGLWINDOWPOS3DPROC) \
    X(glWindowPos3dv, PFNGLWINDOWPOS3DVPROC) \
    X(glWindowPos3f, PFNGLWINDOWPOS3FPROC) \
    X(glWindowPos3fv, PFNGLWINDOWPOS3FVPROC) \
    X(glWindowPos3i, PFNGLWINDOWPOS3IPROC) \
    X(glWindowPos3iv, PFNGLWINDOWPOS3IVPROC) \
    X(glWindowPos3s, PFNGLWINDOWPOS3SPROC) \
    X(glWindowPos3sv, PFNGLWINDOWPOS3SVPROC) \
    X(glBlendColor, decltype(&::glBlendColor)) \
    X(glBlendEquation, decltype(&::glBlendEquation)) \

// 19 entry points
#define QD_VERSION_1_5_ENTRY_POINTS(X) \
    X(glGenQueries, PFNGLGENQUERIESPROC) \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC) \
    X(glIsQuery, PFNGLISQUERYPROC) \
    X(glBeginQuery, PFNGLBEGINQUERYPROC) \
    X(glEndQuery, PFNGLENDQUERYPROC) \
    X(glGetQueryiv, PFNGLGETQUERYIVPROC) \
    X(glGetQueryObjectiv, PFNGLGETQUERYOBJECTIVPROC) \
    X(glGetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC) \
    X(glBindBuffer, PFNGLBINDBUFFERPROC) \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    X(glGenBuffers, PFNGLGENBUFFERSPROC) \
    X(glIsBuffer, PFNGLISBUFFERPROC) \
    X(glBufferData, PFNGLBUFFERDATAPROC) \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC) \
    X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC) \
    X(glMapBuffer, PFNGLMAPBUFFERPROC) \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC) \
    X(glGetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC) \
    X(glGetBufferPointerv, PFNGLGETBUFFERPOINTERVPROC) \

// 93 entry points
#define QD_VERSION_2_0_ENTRY_POINTS(X) \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC) \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC) \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC) \
    X(glStencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC) \
    X(glAttachShader, PFNGLATTACHSHADERPROC) \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    X(glCompileShader, PFNGLCOMPILESHADERPROC) \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC) \
    X(glCreateShader, PFNGLCREATESHADERPROC) \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC) \
    X(glDeleteShader, PFNGLDELETESHADERPROC) \
    X(glDetachShader, PFNGLDETACHSHADERPROC) \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC) \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    X(glGetAttachedShaders, PFNGLGETATTACHEDSHADERSPROC) \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC) \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC) \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC) \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC) \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC) \
    X(glGetVertexAttribdv, PFNGLGETVERTEXATTRIBDVPROC) \
    X(glGetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC) \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC) \
    X(glGetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC) \
    X(glIsProgram, PFNGLISPROGRAMPROC) \
    X(glIsShader, PFNGLISSHADERPROC) \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC) \
    X(glShaderSource, PFNGLSHADERSOURCEPROC) \
    X(glUseProgram, PFNGLUSEPROGRAMPROC) \
    X(glUniform1f, PFNGLUNIFORM1FPROC) \
    X(glUniform2f, PFNGLUNIFORM2FPROC) \
    X(glUniform3f, PFNGLUNIFORM3FPROC) \
    X(glUniform4f, PFNGLUNIFORM4FPROC) \
    X(glUniform1i, PFNGLUNIFORM1IPROC) \
    X(glUniform2i, PFNGLUNIFORM2IPROC) \
    X(glUniform3i, PFNGLUNIFORM3IPROC) \
    X(glUniform4i, PFNGLUNIFORM4IPROC) \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC) \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC) \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC) \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC) \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC) \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC) \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC) \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC) \
    X(glUniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC) \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    X(glVertexAttrib1d, PFNGLVERTEXATTRIB1DPROC) \
    X(glVertexAttrib1dv, PFNGLVERTEXATTRIB1DVPROC) \
    X(glVertexAttrib1f, PFNGLVERTEXATTRIB1FPROC) \
    X(glVertexAttrib1fv, PFNGLVERTEXATTRIB1FVPROC) \
    X(glVertexAttrib1s, PFNGLVERTEXATTRIB1SPROC) \
    X(glVertexAttrib1sv, PFNGLVERTEXATTRIB1SVPROC) \
    X(glVertexAttrib2d, PFNGLVERTEXATTRIB2DPROC) \
    X(glVertexAttrib2dv, PFNGLVERTEXATTRIB2DVPROC) \
    X(glVertexAttrib2f, PFNGLVERTEXATTRIB2FPROC) \
    X(glVertexAttrib2fv, PFNGLVERTEXATTRIB2FVPROC) \
    X(glVertexAttrib2s, PFNGLVERTEXATTRIB2SPROC) \
    X(glVertexAttrib2sv, PFNGLVERTEXATTRIB2SVPROC) \
    X(glVertexAttrib3d, PFNGLVERTEXATTRIB3DPROC) \
    X(glVertexAttrib3dv, PFNGLVERTEXATTRIB3DVPROC) \
    X(glVertexAttrib3f, PFNGLVERTEXATTRIB3FPROC) \
    X(glVertexAttrib3fv, PFNGLVERTEXATTRIB3FVPROC) \
    X(glVertexAttrib3s, PFNGLVERTEXATTRIB3SPROC) \
    X(glVertexAttrib3sv, PFNGLVERTEXATTRIB3SVPROC) \
    X(glVertexAttrib4Nbv, PFNGLVERTEXATTRIB4NBVPROC) \
    X(glVertexAttrib4Niv, PFNGLVERTEXATTRIB4NIVPROC) \
    X(glVertexAttrib4Nsv, PFNGLVERTEXATTRIB4NSVPROC) \
    X(glVertexAttrib4Nub, PFNGLVERTEXATTRIB4NUBPROC) \
    X(glVertexAttrib4Nubv, PFNGLVERTEXATTRIB4NUBVPROC) \
    X(glVertexAttrib4Nuiv, PFNGLVERTEXATTRIB4NUIVPROC) \
    X(glVertexAttrib4Nusv, PFNGLVERTEXATTRIB4NUSVPROC) \
    X(glVertexAttrib4bv, PFNGLVERTEXATTRIB4BVPROC) \
    X(glVertexAttrib4d, PFNGLVERTEXATTRIB4DPROC) \
    X(glVertexAttrib4dv, PFNGLVERTEXATTRIB4DVPROC) \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC) \
    X(glVertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC) \
    X(glVertexAttrib4iv, PFNGLVERTEXATTRIB4IVPROC) \
    X(glVertexAttrib4s, PFNGLVERTEXATTRIB4SPROC) \
    X(glVertexAttrib4sv, PFNGLVERTEXATTRIB4SVPROC) \
    X(glVertexAttrib4ubv, PFNGLVERTEXATTRIB4UBVPROC) \
    X(glVertexAttrib4uiv, PFNGLVERTEXATTRIB4UIVPROC) \
    X(glVertexAttrib4usv, PFNGLVERTEXATTRIB4USVPROC) \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \

// 6 entry points
#define QD_VERSION_2_1_ENTRY_POINTS(X) \
    X(glUniformMatrix2x3fv, PFNGLUNIFORMMATRIX2X3FVPROC) \
    X(glUniformMatrix3x2fv, PFNGLUNIFORMMATRIX3X2FVPROC) \
    X(glUniformMatrix2x4fv, PFNGLUNIFORMMATRIX2X4FVPROC) \
    X(glUniformMatrix4x2fv, PFNGLUNIFORMMATRIX4X2FVPROC) \
    X(glUniformMatrix3x4fv, PFNGLUNIFORMMATRIX3X4FVPROC) \
    X(glUniformMatrix4x3fv, PFNGLUNIFORMMATRIX4X3FVPROC) \

// 4 entry points
#define QD_VERSION_3_0_ENTRY_POINTS(X) \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    X(glGetStringi, PFNGLGETSTRINGIPROC) \

// 34 entry points
#define QD_ARB_MULTITEXTURE_ENTRY_POINTS(X) \
    X(glActiveTextureARB, decltype(&::glActiveTextureARB)) \
    X(glClientActiveTextureARB, decltype(&::glClientActiveTextureARB)) \
    X(glMultiTexCoord1dARB, decltype(&::glMultiTexCoord1dARB)) \
    X(glMultiTexCoord1dvARB, decltype(&::glMultiTexCoord1dvARB)) \
    X(glMultiTexCoord1fARB, decltype(&::glMultiTexCoord1fARB)) \
    X(glMultiTexCoord1fvARB, decltype(&::glMultiTexCoord1fvARB)) \
    X(glMultiTexCoord1iARB, decltype(&::glMultiTexCoord1iARB)) \
    X(glMultiTexCoord1ivARB, decltype(&::glMultiTexCoord1ivARB)) \
    X(glMultiTexCoord1sARB, decltype(&::glMultiTexCoord1sARB)) \
    X(glMultiTexCoord1svARB, decltype(&::glMultiTexCoord1svARB)) \
    X(glMultiTexCoord2dARB, decltype(&::glMultiTexCoord2dARB)) \
    X(glMultiTexCoord2dvARB, decltype(&::glMultiTexCoord2dvARB)) \
    X(glMultiTexCoord2fARB, decltype(&::glMultiTexCoord2fARB)) \
    X(glMultiTexCoord2fvARB, decltype(&::glMultiTexCoord2fvARB)) \
    X(glMultiTexCoord2iARB, decltype(&::glMultiTexCoord2iARB)) \
    X(glMultiTexCoord2ivARB, decltype(&::glMultiTexCoord2ivARB)) \
    X(glMultiTexCoord2sARB, decltype(&::glMultiTexCoord2sARB)) \
    X(glMultiTexCoord2svARB, decltype(&::glMultiTexCoord2svARB)) \
    X(glMultiTexCoord3dARB, decltype(&::glMultiTexCoord3dARB)) \
    X(glMultiTexCoord3dvARB, decltype(&::glMultiTexCoord3dvARB)) \
    X(glMultiTexCoord3fARB, decltype(&::glMultiTexCoord3fARB)) \
    X(glMultiTexCoord3fvARB, decltype(&::glMultiTexCoord3fvARB)) \
    X(glMultiTexCoord3iARB, decltype(&::glMultiTexCoord3iARB)) \
    X(glMultiTexCoord3ivARB, decltype(&::glMultiTexCoord3ivARB)) \
    X(glMultiTexCoord3sARB, decltype(&::glMultiTexCoord3sARB)) \
    X(glMultiTexCoord3svARB, decltype(&::glMultiTexCoord3svARB)) \
    X(glMultiTexCoord4dARB, decltype(&::glMultiTexCoord4dARB)) \
    X(glMultiTexCoord4dvARB, decltype(&::glMultiTexCoord4dvARB)) \
    X(glMultiTexCoord4fARB, decltype(&::glMultiTexCoord4fARB)) \
    X(glMultiTexCoord4fvARB, decltype(&::glMultiTexCoord4fvARB)) \
    X(glMultiTexCoord4iARB, decltype(&::glMultiTexCoord4iARB)) \
    X(glMultiTexCoord4ivARB, decltype(&::glMultiTexCoord4ivARB)) \
    X(glMultiTexCoord4sARB, decltype(&::glMultiTexCoord4sARB)) \
    X(glMultiTexCoord4svARB, decltype(&::glMultiTexCoord4svARB)) \

// 7 entry points
#define QD_ARB_TEXTURE_COMPRESSION_ENTRY_POINTS(X) \
    X(glCompressedTexImage3DARB, PFNGLCOMPRESSEDTEXIMAGE3DARBPROC) \
    X(glCompressedTexImage2DARB, PFNGLCOMPRESSEDTEXIMAGE2DARBPROC) \
    X(glCompressedTexImage1DARB, PFNGLCOMPRESSEDTEXIMAGE1DARBPROC) \
    X(glCompressedTexSubImage3DARB, PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC) \
    X(glCompressedTexSubImage2DARB, PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC) \
    X(glCompressedTexSubImage1DARB, PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC) \
    X(glGetCompressedTexImageARB, PFNGLGETCOMPRESSEDTEXIMAGEARBPROC) \

// 2 entry points
#define QD_ARB_POINT_PARAMETERS_ENTRY_POINTS(X) \
    X(glPointParameterfARB, PFNGLPOINTPARAMETERFARBPROC) \
    X(glPointParameterfvARB, PFNGLPOINTPARAMETERFVARBPROC) \

// 11 entry points
#define QD_ARB_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(X) \
    X(glBindBufferARB, PFNGLBINDBUFFERARBPROC) \
    X(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC) \
    X(glGenBuffersARB, PFNGLGENBUFFERSARBPROC) \
    X(glIsBufferARB, PFNGLISBUFFERARBPROC) \
    X(glBufferDataARB, PFNGLBUFFERDATAARBPROC) \
    X(glBufferSubDataARB, PFNGLBUFFERSUBDATAARBPROC) \
    X(glGetBufferSubDataARB, PFNGLGETBUFFERSUBDATAARBPROC) \
    X(glMapBufferARB, PFNGLMAPBUFFERARBPROC) \
    X(glUnmapBufferARB, PFNGLUNMAPBUFFERARBPROC) \
    X(glGetBufferParameterivARB, PFNGLGETBUFFERPARAMETERIVARBPROC) \
    X(glGetBufferPointervARB, PFNGLGETBUFFERPOINTERVARBPROC) \

// 8 entry points
#define QD_ARB_OCCLUSION_QUERY_ENTRY_POINTS(X) \
    X(glGenQueriesARB, PFNGLGENQUERIESARBPROC) \
    X(glDeleteQueriesARB, PFNGLDELETEQUERIESARBPROC) \
    X(glIsQueryARB, PFNGLISQUERYARBPROC) \
    X(glBeginQueryARB, PFNGLBEGINQUERYARBPROC) \
    X(glEndQueryARB, PFNGLENDQUERYARBPROC) \
    X(glGetQueryivARB, PFNGLGETQUERYIVARBPROC) \
    X(glGetQueryObjectivARB, PFNGLGETQUERYOBJECTIVARBPROC) \
    X(glGetQueryObjectuivARB, PFNGLGETQUERYOBJECTUIVARBPROC) \

// 62 entry points
#define QD_ARB_VERTEX_PROGRAM_ENTRY_POINTS(X) \
    X(glVertexAttrib1dARB, PFNGLVERTEXATTRIB1DARBPROC) \
    X(glVertexAttrib1dvARB, PFNGLVERTEXATTRIB1DVARBPROC) \
    X(glVertexAttrib1fARB, PFNGLVERTEXATTRIB1FARBPROC) \
    X(glVertexAttrib1fvARB, PFNGLVERTEXATTRIB1FVARBPROC) \
    X(glVertexAttrib1sARB, PFNGLVERTEXATTRIB1SARBPROC) \
    X(glVertexAttrib1svARB, PFNGLVERTEXATTRIB1SVARBPROC) \
    X(glVertexAttrib2dARB, PFNGLVERTEXATTRIB2DARBPROC) \
    X(glVertexAttrib2dvARB, PFNGLVERTEXATTRIB2DVARBPROC) \
    X(glVertexAttrib2fARB, PFNGLVERTEXATTRIB2FARBPROC) \
    X(glVertexAttrib2fvARB, PFNGLVERTEXATTRIB2FVARBPROC) \
    X(glVertexAttrib2sARB, PFNGLVERTEXATTRIB2SARBPROC) \
    X(glVertexAttrib2svARB, PFNGLVERTEXATTRIB2SVARBPROC) \
    X(glVertexAttrib3dARB, PFNGLVERTEXATTRIB3DARBPROC) \
    X(glVertexAttrib3dvARB, PFNGLVERTEXATTRIB3DVARBPROC) \
    X(glVertexAttrib3fARB, PFNGLVERTEXATTRIB3FARBPROC) \
    X(glVertexAttrib3fvARB, PFNGLVERTEXATTRIB3FVARBPROC) \
    X(glVertexAttrib3sARB, PFNGLVERTEXATTRIB3SARBPROC) \
    X(glVertexAttrib3svARB, PFNGLVERTEXATTRIB3SVARBPROC) \
    X(glVertexAttrib4NbvARB, PFNGLVERTEXATTRIB4NBVARBPROC) \
    X(glVertexAttrib4NivARB, PFNGLVERTEXATTRIB4NIVARBPROC) \
    X(glVertexAttrib4NsvARB, PFNGLVERTEXATTRIB4NSVARBPROC) \
    X(glVertexAttrib4NubARB, PFNGLVERTEXATTRIB4NUBARBPROC) \
    X(glVertexAttrib4NubvARB, PFNGLVERTEXATTRIB4NUBVARBPROC) \
    X(glVertexAttrib4NuivARB, PFNGLVERTEXATTRIB4NUIVARBPROC) \
    X(glVertexAttrib4NusvARB, PFNGLVERTEXATTRIB4NUSVARBPROC) \
    X(glVertexAttrib4bvARB, PFNGLVERTEXATTRIB4BVARBPROC) \
    X(glVertexAttrib4dARB, PFNGLVERTEXATTRIB4DARBPROC) \
    X(glVertexAttrib4dvARB, PFNGLVERTEXATTRIB4DVARBPROC) \
    X(glVertexAttrib4fARB, PFNGLVERTEXATTRIB4FARBPROC) \
    X(glVertexAttrib4fvARB, PFNGLVERTEXATTRIB4FVARBPROC) \
    X(glVertexAttrib4ivARB, PFNGLVERTEXATTRIB4IVARBPROC) \
    X(glVertexAttrib4sARB, PFNGLVERTEXATTRIB4SARBPROC) \
    X(glVertexAttrib4svARB, PFNGLVERTEXATTRIB4SVARBPROC) \
    X(glVertexAttrib4ubvARB, PFNGLVERTEXATTRIB4UBVARBPROC) \
    X(glVertexAttrib4uivARB, PFNGLVERTEXATTRIB4UIVARBPROC) \
    X(glVertexAttrib4usvARB, PFNGLVERTEXATTRIB4USVARBPROC) \
    X(glVertexAttribPointerARB, PFNGLVERTEXATTRIBPOINTERARBPROC) \
    X(glEnableVertexAttribArrayARB, PFNGLENABLEVERTEXATTRIBARRAYARBPROC) \
    X(glDisableVertexAttribArrayARB, PFNGLDISABLEVERTEXATTRIBARRAYARBPROC) \
    X(glGetVertexAttribdvARB, PFNGLGETVERTEXATTRIBDVARBPROC) \
    X(glGetVertexAttribfvARB, PFNGLGETVERTEXATTRIBFVARBPROC) \
    X(glGetVertexAttribivARB, PFNGLGETVERTEXATTRIBIVARBPROC) \
    X(glGetVertexAttribPointervARB, PFNGLGETVERTEXATTRIBPOINTERVARBPROC) \
    X(glProgramStringARB, PFNGLPROGRAMSTRINGARBPROC) \
    X(glBindProgramARB, PFNGLBINDPROGRAMARBPROC) \
    X(glDeleteProgramsARB, PFNGLDELETEPROGRAMSARBPROC) \
    X(glGenProgramsARB, PFNGLGENPROGRAMSARBPROC) \
    X(glProgramEnvParameter4dARB, PFNGLPROGRAMENVPARAMETER4DARBPROC) \
    X(glProgramEnvParameter4dvARB, PFNGLPROGRAMENVPARAMETER4DVARBPROC) \
    X(glProgramEnvParameter4fARB, PFNGLPROGRAMENVPARAMETER4FARBPROC) \
    X(glProgramEnvParameter4fvARB, PFNGLPROGRAMENVPARAMETER4FVARBPROC) \
    X(glProgramLocalParameter4dARB, PFNGLPROGRAMLOCALPARAMETER4DARBPROC) \
    X(glProgramLocalParameter4dvARB, PFNGLPROGRAMLOCALPARAMETER4DVARBPROC) \
    X(glProgramLocalParameter4fARB, PFNGLPROGRAMLOCALPARAMETER4FARBPROC) \
    X(glProgramLocalParameter4fvARB, PFNGLPROGRAMLOCALPARAMETER4FVARBPROC) \
    X(glGetProgramEnvParameterdvARB, PFNGLGETPROGRAMENVPARAMETERDVARBPROC) \
    X(glGetProgramEnvParameterfvARB, PFNGLGETPROGRAMENVPARAMETERFVARBPROC) \
    X(glGetProgramLocalParameterdvARB, PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC) \
    X(glGetProgramLocalParameterfvARB, PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC) \
    X(glGetProgramivARB, PFNGLGETPROGRAMIVARBPROC) \
    X(glGetProgramStringARB, PFNGLGETPROGRAMSTRINGARBPROC) \
    X(glIsProgramARB, PFNGLISPROGRAMARBPROC) \

// 3 entry points
#define QD_ARB_VERTEX_SHADER_ENTRY_POINTS(X) \
    X(glBindAttribLocationARB, PFNGLBINDATTRIBLOCATIONARBPROC) \
    X(glGetActiveAttribARB, PFNGLGETACTIVEATTRIBARBPROC) \
    X(glGetAttribLocationARB, PFNGLGETATTRIBLOCATIONARBPROC) \

// 39 entry points
#define QD_ARB_SHADER_OBJECTS_ENTRY_POINTS(X) \
    X(glDeleteObjectARB, PFNGLDELETEOBJECTARBPROC) \
    X(glGetHandleARB, PFNGLGETHANDLEARBPROC) \
    X(glDetachObjectARB, PFNGLDETACHOBJECTARBPROC) \
    X(glCreateShaderObjectARB, PFNGLCREATESHADEROBJECTARBPROC) \
    X(glShaderSourceARB, PFNGLSHADERSOURCEARBPROC) \
    X(glCompileShaderARB, PFNGLCOMPILESHADERARBPROC) \
    X(glCreateProgramObjectARB, PFNGLCREATEPROGRAMOBJECTARBPROC) \
    X(glAttachObjectARB, PFNGLATTACHOBJECTARBPROC) \
    X(glLinkProgramARB, PFNGLLINKPROGRAMARBPROC) \
    X(glUseProgramObjectARB, PFNGLUSEPROGRAMOBJECTARBPROC) \
    X(glValidateProgramARB, PFNGLVALIDATEPROGRAMARBPROC) \
    X(glUniform1fARB, PFNGLUNIFORM1FARBPROC) \
    X(glUniform2fARB, PFNGLUNIFORM2FARBPROC) \
    X(glUniform3fARB, PFNGLUNIFORM3FARBPROC) \
    X(glUniform4fARB, PFNGLUNIFORM4FARBPROC) \
    X(glUniform1iARB, PFNGLUNIFORM1IARBPROC) \
    X(glUniform2iARB, PFNGLUNIFORM2IARBPROC) \
    X(glUniform3iARB, PFNGLUNIFORM3IARBPROC) \
    X(glUniform4iARB, PFNGLUNIFORM4IARBPROC) \
    X(glUniform1fvARB, PFNGLUNIFORM1FVARBPROC) \
    X(glUniform2fvARB, PFNGLUNIFORM2FVARBPROC) \
    X(glUniform3fvARB, PFNGLUNIFORM3FVARBPROC) \
    X(glUniform4fvARB, PFNGLUNIFORM4FVARBPROC) \
    X(glUniform1ivARB, PFNGLUNIFORM1IVARBPROC) \
    X(glUniform2ivARB, PFNGLUNIFORM2IVARBPROC) \
    X(glUniform3ivARB, PFNGLUNIFORM3IVARBPROC) \
    X(glUniform4ivARB, PFNGLUNIFORM4IVARBPROC) \
    X(glUniformMatrix2fvARB, PFNGLUNIFORMMATRIX2FVARBPROC) \
    X(glUniformMatrix3fvARB, PFNGLUNIFORMMATRIX3FVARBPROC) \
    X(glUniformMatrix4fvARB, PFNGLUNIFORMMATRIX4FVARBPROC) \
    X(glGetObjectParameterfvARB, PFNGLGETOBJECTPARAMETERFVARBPROC) \
    X(glGetObjectParameterivARB, PFNGLGETOBJECTPARAMETERIVARBPROC) \
    X(glGetInfoLogARB, PFNGLGETINFOLOGARBPROC) \
    X(glGetAttachedObjectsARB, PFNGLGETATTACHEDOBJECTSARBPROC) \
    X(glGetUniformLocationARB, PFNGLGETUNIFORMLOCATIONARBPROC) \
    X(glGetActiveUniformARB, PFNGLGETACTIVEUNIFORMARBPROC) \
    X(glGetUniformfvARB, PFNGLGETUNIFORMFVARBPROC) \
    X(glGetUniformivARB, PFNGLGETUNIFORMIVARBPROC) \
    X(glGetShaderSourceARB, PFNGLGETSHADERSOURCEARBPROC) \

// 2 entry points
#define QD_EXT_COMPILED_VERTEX_ARRAY_ENTRY_POINTS(X) \
    X(glLockArraysEXT, PFNGLLOCKARRAYSEXTPROC) \
    X(glUnlockArraysEXT, PFNGLUNLOCKARRAYSEXTPROC) \

// 1 entry points
#define QD_EXT_DRAW_RANGE_ELEMENTS_ENTRY_POINTS(X) \
    X(glDrawRangeElementsEXT, PFNGLDRAWRANGEELEMENTSEXTPROC) \

// 17 entry points
#define QD_EXT_FRAMEBUFFER_OBJECT_ENTRY_POINTS(X) \
    X(glIsRenderbufferEXT, PFNGLISRENDERBUFFEREXTPROC) \
    X(glBindRenderbufferEXT, PFNGLBINDRENDERBUFFEREXTPROC) \
    X(glDeleteRenderbuffersEXT, PFNGLDELETERENDERBUFFERSEXTPROC) \
    X(glGenRenderbuffersEXT, PFNGLGENRENDERBUFFERSEXTPROC) \
    X(glRenderbufferStorageEXT, PFNGLRENDERBUFFERSTORAGEEXTPROC) \
    X(glGetRenderbufferParameterivEXT, PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC) \
    X(glIsFramebufferEXT, PFNGLISFRAMEBUFFEREXTPROC) \
    X(glBindFramebufferEXT, PFNGLBINDFRAMEBUFFEREXTPROC) \
    X(glDeleteFramebuffersEXT, PFNGLDELETEFRAMEBUFFERSEXTPROC) \
    X(glGenFramebuffersEXT, PFNGLGENFRAMEBUFFERSEXTPROC) \
    X(glCheckFramebufferStatusEXT, PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC) \
    X(glFramebufferTexture1DEXT, PFNGLFRAMEBUFFERTEXTURE1DEXTPROC) \
    X(glFramebufferTexture2DEXT, PFNGLFRAMEBUFFERTEXTURE2DEXTPROC) \
    X(glFramebufferTexture3DEXT, PFNGLFRAMEBUFFERTEXTURE3DEXTPROC) \
    X(glFramebufferRenderbufferEXT, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC) \
    X(glGetFramebufferAttachmentParameterivEXT, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC) \
    X(glGenerateMipmapEXT, PFNGLGENERATEMIPMAPEXTPROC) \

// 5 entry points
#define QD_EXT_FOG_COORD_ENTRY_POINTS(X) \
    X(glFogCoordfEXT, PFNGLFOGCOORDFEXTPROC) \
    X(glFogCoordfvEXT, PFNGLFOGCOORDFVEXTPROC) \
    X(glFogCoorddEXT, PFNGLFOGCOORDDEXTPROC) \
    X(glFogCoorddvEXT, PFNGLFOGCOORDDVEXTPROC) \
    X(glFogCoordPointerEXT, PFNGLFOGCOORDPOINTEREXTPROC) \

// 2 entry points
#define QD_EXT_GPU_PROGRAM_PARAMETERS_ENTRY_POINTS(X) \
    X(glProgramEnvParameters4fvEXT, PFNGLPROGRAMENVPARAMETERS4FVEXTPROC) \
    X(glProgramLocalParameters4fvEXT, PFNGLPROGRAMLOCALPARAMETERS4FVEXTPROC) \

