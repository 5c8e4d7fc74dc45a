// The OpenGL ES 1.1 back end of the render state.
#include "gfx/gles11/GFX_State_GLES11.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_DebugPrintf.h"

namespace gfx {

namespace {

// glEnable/glDisable capability per RenderState; 0 where the state is not
// a plain capability (1 depth mask, 10 nothing, 11 point sprites).
const GLenum gs_aDriverStateMap[RENDERSTATE_COUNT] = {GL_DEPTH_TEST,
                                                      0,
                                                      GL_BLEND,
                                                      GL_ALPHA_TEST,
                                                      GL_STENCIL_TEST,
                                                      GL_TEXTURE_2D,
                                                      GL_NORMALIZE,
                                                      GL_COLOR_MATERIAL,
                                                      GL_LIGHTING,
                                                      GL_CULL_FACE,
                                                      0,
                                                      GL_POINT_SPRITE_OES,
                                                      GL_DITHER,
                                                      GL_SCISSOR_TEST};

// Indexed by blend factor, 0 to 10. The unset value 11 lies just past the end, so InTable rejects
// it.
const GLenum gs_aDriverBlendModeMap[11] = {GL_ZERO,
                                           GL_ONE,
                                           GL_SRC_COLOR,
                                           GL_ONE_MINUS_SRC_COLOR,
                                           GL_SRC_ALPHA,
                                           GL_ONE_MINUS_SRC_ALPHA,
                                           GL_DST_ALPHA,
                                           GL_ONE_MINUS_DST_ALPHA,
                                           GL_DST_COLOR,
                                           GL_ONE_MINUS_DST_COLOR,
                                           GL_SRC_ALPHA_SATURATE};

const GLenum s_aDriverBlendEquationMap[BLENDEQUATION_COUNT] = {GL_FUNC_ADD_OES, GL_FUNC_SUBTRACT_OES,
                                                               GL_FUNC_REVERSE_SUBTRACT_OES};

// Greater-or-equal is value 5 and not-equal 6: GL's constants run the other way.
const GLenum s_aDriverAlphaFuncMap[8] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                         GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
const GLenum s_aDriverDepthFuncMap[8] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                         GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};

// The last entry is valid in GL only with the matrix-palette extension, which ApplyMatrixMode
// checks.
const GLenum s_aMatrixModeMap[4] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_MATRIX_PALETTE_OES};

// Entry 0 names no face; ApplyCullMode deals with CULL_NONE before it reads the table.
const GLenum s_aCullFaceMap[4] = {0, GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};

// The array parameter only supplies its length N. The signed cast rejects negative values, so a
// table of 11 accepts 0 to 10. Every lookup by an engine value below is guarded this way.
template <class E, size_t N>
bool InTable(E p_eValue, const GLenum (&)[N])
{
    return static_cast<int32_t>(p_eValue) >= 0 && static_cast<size_t>(p_eValue) < N;
}

const char* const s_szSourcePath = "ZUL/Dravik/src/Dravik/gfx/gles11/GFX_State_GLES11";

// Whether the space-separated extension list holds the name exactly.
bool HasExtension(const char* p_szList, const char* p_szName)
{
    if (p_szList == nullptr) return false;
    const size_t uLen = std::strlen(p_szName);
    for (const char* p = p_szList; (p = std::strstr(p, p_szName)) != nullptr; p += uLen) {
        // The first test keeps p[-1] from reading before the list. Both ends are checked because
        // one extension name can be the beginning of a longer one, which strstr would also find.
        const bool bStart = p == p_szList || p[-1] == ' ';
        const bool bEnd = p[uLen] == '\0' || p[uLen] == ' ';
        if (bStart && bEnd) return true;
    }
    return false;
}

}  // namespace

// The zeros match a fresh GL context: no buffers bound, unit 0 active for server and client, 2D
// texturing off. This constructor's own code makes no GL call, and the entry points wait for
// ResolveExtensions.
StateGLES11::StateGLES11()
    : m_uiArrayBuffer(0),
      m_uiElementBuffer(0),
      m_uActiveTextureUnit(0),
      m_uClientActiveTextureUnit(0),
      m_bExtensionsResolved(false),
      m_bBlendEquationMissingLogged(false),
      m_bMatrixPaletteMissingLogged(false),
      m_pfnBlendEquation(nullptr),
      m_pfnCurrentPaletteMatrix(nullptr)
{
    for (uint8_t& b : m_abTexture2D) b = 0;
}

StateGLES11::~StateGLES11() {}

void StateGLES11::ResolveExtensions()
{
    if (m_bExtensionsResolved) return;
    // Without a current context there is no extension string yet; ask again later.
    const char* szExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (szExtensions == nullptr) return;
    // Set even if neither extension is listed. From then on a null entry point means missing,
    // while before this it only means not known yet.
    m_bExtensionsResolved = true;
    // The list is checked first because eglGetProcAddress may return a non-null pointer for a
    // function the context does not support.
    if (HasExtension(szExtensions, "GL_OES_blend_subtract"))
        m_pfnBlendEquation = reinterpret_cast<PfnBlendEquation>(eglGetProcAddress("glBlendEquationOES"));
    if (HasExtension(szExtensions, "GL_OES_matrix_palette"))
        m_pfnCurrentPaletteMatrix =
            reinterpret_cast<PfnCurrentPaletteMatrix>(eglGetProcAddress("glCurrentPaletteMatrixOES"));
}

bool StateGLES11::HasBlendEquation()
{
    ResolveExtensions();
    return m_pfnBlendEquation != nullptr;
}

bool StateGLES11::HasMatrixPalette()
{
    ResolveExtensions();
    // Warns only after the extension string has been read, so a call made before a context exists
    // does not report the extension as missing.
    if (m_pfnCurrentPaletteMatrix == nullptr && m_bExtensionsResolved && !m_bMatrixPaletteMissingLogged) {
        m_bMatrixPaletteMissingLogged = true;
        dravik::Logger::LogWarning("GL_OES_matrix_palette is missing: skinned meshes are blended on the CPU");
    }
    return m_pfnCurrentPaletteMatrix != nullptr;
}

void StateGLES11::InvalidateCache()
{
    State::InvalidateCache();
}

void StateGLES11::BindVertexTexture(const Texture*, unsigned char) {}

void StateGLES11::BindTexture(const Texture* p_pTexture, unsigned char p_uUnit)
{
    // Units past the cache have no entry; they are bound without caching.
    if (p_uUnit < kNumTextureUnits && m_apBoundTextures[p_uUnit] == p_pTexture) return;
    // Reached only on a cache miss. After a hit the active unit may still be another one, so
    // callers that go on to set texture state must select the unit themselves.
    SetActiveTextureUnit(p_uUnit);
    glBindTexture(GL_TEXTURE_2D, GetTextureName(p_pTexture));
    if (p_uUnit < kNumTextureUnits) m_apBoundTextures[p_uUnit] = p_pTexture;
}

void StateGLES11::SetActiveTextureUnit(unsigned char p_uUnit)
{
    if (p_uUnit == m_uActiveTextureUnit) return;
    glActiveTexture(GL_TEXTURE0 + p_uUnit);
    m_uActiveTextureUnit = p_uUnit;
}

// The client unit decides which texture coordinate array the pointer calls affect. GL keeps it
// apart from the active unit, hence the second cached value.
void StateGLES11::SetActiveClientTextureUnit(unsigned char p_uUnit)
{
    if (p_uUnit == m_uClientActiveTextureUnit) return;
    glClientActiveTexture(GL_TEXTURE0 + p_uUnit);
    m_uClientActiveTextureUnit = p_uUnit;
}

void StateGLES11::SetClearColor(math::Fixed p_r, math::Fixed p_g, math::Fixed p_b, math::Fixed p_a)
{
    // Raw 16.16 values are what GL expects here; 0x10000 is full intensity.
    glClearColorx(p_r.Raw(), p_g.Raw(), p_b.Raw(), p_a.Raw());
}

void StateGLES11::ClearFramebuffer(bool p_bDepth, bool)
{
    // glClear is confined to the scissor rectangle while the test is on. The test stays off
    // afterwards, so callers that need it must enable it again.
    Disable(RENDERSTATE_SCISSOR_TEST);
    GLbitfield uBits = GL_COLOR_BUFFER_BIT;
    if (p_bDepth) {
        // glClear leaves the depth buffer untouched while depth writes are masked. They stay on
        // after the clear.
        Enable(RENDERSTATE_DEPTH_WRITE);
        uBits |= GL_DEPTH_BUFFER_BIT;
    }
    if (m_bStencilClearPending) {
        // Dropped before the clear, so the stencil is cleared once per request; ApplyState raises
        // the flag again when the stencil test is next enabled.
        m_bStencilClearPending = false;
        glClearStencil(static_cast<GLint>(m_uiStencilClearValue));
        uBits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(uBits);
    const GLenum eError = glGetError();
    if (eError != GL_NO_ERROR) DebugPrintf("Err.. GLenum %d %s, %d", static_cast<int>(eError), s_szSourcePath, 298);
}

// Sends one state switch to GL. States that are not a plain glEnable capability, or need more than
// that call, return from the switch; the rest go through the table.
void StateGLES11::ApplyState(bool p_bEnable, RenderState p_eState)
{
    switch (p_eState) {
        case RENDERSTATE_RESERVED_10:
            return;
        case RENDERSTATE_DEPTH_WRITE:
            // Depth writing is a mask in GL, not a capability, which is why its table entry is 0.
            glDepthMask(p_bEnable ? GL_TRUE : GL_FALSE);
            return;
        case RENDERSTATE_POINT_SPRITE:
            if (p_bEnable)
                glEnable(GL_POINT_SPRITE_OES);
            else
                glDisable(GL_POINT_SPRITE_OES);
            // Coordinate replacement is set for the active texture unit. The value is a boolean,
            // so it is passed as plain 1 or 0 and not scaled to 16.16.
            glTexEnvx(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, p_bEnable ? 1 : 0);
            return;
        case RENDERSTATE_TEXTURE_2D: {
            // The active unit is always below 8 here: SetActiveTextureUnit is the
            // only writer and units past the caches are the caller's error.
            uint8_t& bFlag = m_abTexture2D[m_uActiveTextureUnit % kNumTextureUnits];
            // GL keeps this switch per unit, so the comparison is with the active unit's own flag.
            // Code that changes texturing directly must update the flag, or this return skips a
            // needed call.
            if ((bFlag != 0) == p_bEnable) return;
            if (p_bEnable)
                glEnable(GL_TEXTURE_2D);
            else
                glDisable(GL_TEXTURE_2D);
            bFlag = p_bEnable ? 1 : 0;
            return;
        }
        default:
            break;
    }
    if (!InTable(p_eState, gs_aDriverStateMap)) return;
    if (p_bEnable)
        glEnable(gs_aDriverStateMap[p_eState]);
    else
        glDisable(gs_aDriverStateMap[p_eState]);
    if (p_eState == RENDERSTATE_STENCIL_TEST) {
        // While the stencil test is on, draws write masks only, and the next
        // framebuffer clear also clears the stencil buffer.
        if (p_bEnable) {
            m_bStencilClearPending = true;
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        } else {
            // Opens all four colour channels again, whatever the mask was before the stencil test
            // went on.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
}

void StateGLES11::ApplyBlendMode(BlendMode* p_pMode)
{
    if (p_pMode == nullptr) return;
    // The unset pair (11, 11) and any other value outside the table leave
    // the blend function as it is.
    if (!InTable(p_pMode->src, gs_aDriverBlendModeMap) || !InTable(p_pMode->dst, gs_aDriverBlendModeMap)) return;
    // A source of 4 and destination of 5 give GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary
    // alpha blending.
    glBlendFunc(gs_aDriverBlendModeMap[p_pMode->src], gs_aDriverBlendModeMap[p_pMode->dst]);
}

void StateGLES11::ApplyBlendEquation(BlendEquation p_eEquation)
{
    if (!InTable(p_eEquation, s_aDriverBlendEquationMap)) return;
    // Without the extension even add is not sent, which changes nothing since GL ES 1.1 then
    // always adds. Before a context exists the call is dropped without a warning.
    if (!HasBlendEquation()) {
        if (m_bExtensionsResolved && !m_bBlendEquationMissingLogged) {
            m_bBlendEquationMissingLogged = true;
            dravik::Logger::LogWarning("GL_OES_blend_subtract is missing: blend equations other than add are ignored");
        }
        return;
    }
    m_pfnBlendEquation(s_aDriverBlendEquationMap[p_eEquation]);
}

void StateGLES11::ApplyAlphaFunc(AlphaFunc p_eFunc, math::Fixed p_fRef)
{
    if (!InTable(p_eFunc, s_aDriverAlphaFuncMap)) return;
    // The reference goes over as raw 16.16, so 0x8000 tests against 0.5.
    glAlphaFuncx(s_aDriverAlphaFuncMap[p_eFunc], p_fRef.Raw());
}

void StateGLES11::ApplyTextureMode(TextureMode, int p_iUnit)
{
    const unsigned char uUnit = static_cast<unsigned char>(p_iUnit);
    SetActiveTextureUnit(uUnit);
    // The mode comes from the cache and not from the unnamed argument, so the caller must store it
    // in m_aeTextureMode first. A unit past the cache reads as unset: it is made active and its
    // environment stays as it was.
    const TextureMode eMode = uUnit < kNumTextureUnits ? m_aeTextureMode[uUnit] : TEXMODE_UNSET;
    switch (eMode) {
        case TEXMODE_REPLACE:
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            break;
        case TEXMODE_MODULATE:
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            break;
        case TEXMODE_COMBINE:
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            // Multiplies the previous unit's colour by this unit's texture, so the result builds
            // on the units before it.
            glTexEnvx(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvx(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
            glTexEnvx(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
            break;
        case TEXMODE_DECAL:
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
            glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
            break;
        default:
            break;
    }
}

void StateGLES11::ApplyDepthFunc(DepthFunc p_eFunc)
{
    if (!InTable(p_eFunc, s_aDriverDepthFuncMap)) return;
    glDepthFunc(s_aDriverDepthFuncMap[p_eFunc]);
}

void StateGLES11::ApplyViewport(math::Fixed p_x, math::Fixed p_y, math::Fixed p_w, math::Fixed p_h)
{
    // The shift drops the fraction and rounds down: 2.5 is 0x28000 and becomes 2.
    glViewport(p_x.Raw() >> 16, p_y.Raw() >> 16, p_w.Raw() >> 16, p_h.Raw() >> 16);
}

void StateGLES11::ApplyScissorRect(short p_x, short p_y, short p_w, short p_h)
{
    glScissor(p_x, p_y, p_w, p_h);
}

void StateGLES11::ApplyCullMode(CullMode p_eMode)
{
    if (!InTable(p_eMode, s_aCullFaceMap)) return;
    if (p_eMode == CULL_NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // Enabled on each call because an earlier CULL_NONE may have switched culling off.
    glEnable(GL_CULL_FACE);
    glCullFace(s_aCullFaceMap[p_eMode]);
}

void StateGLES11::ApplyShadingModel(ShadingModel p_eModel)
{
    // Any other value leaves the current shading model in place.
    if (p_eModel == SHADING_FLAT)
        glShadeModel(GL_FLAT);
    else if (p_eModel == SHADING_SMOOTH)
        glShadeModel(GL_SMOOTH);
}

void StateGLES11::ApplyMatrixMode(MatrixMode p_eMode)
{
    if (!InTable(p_eMode, s_aMatrixModeMap)) return;
    // The palette mode exists only with the matrix-palette extension.
    if (p_eMode == MATRIXMODE_PALETTE && !HasMatrixPalette()) return;
    glMatrixMode(s_aMatrixModeMap[p_eMode]);
}

void StateGLES11::ApplyLodBias(math::Fixed p_fBias)
{
    // The bias is a real number, so it is passed as raw 16.16: 0x8000 shifts the choice by half a
    // mipmap level.
    glTexEnvx(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, p_fBias.Raw());
}

void StateGLES11::BindArrayBuffer(unsigned int p_uName)
{
    // The early return relies on array buffer binds going through this method. A direct
    // glBindBuffer would leave the cached name stale and a later bind could be skipped.
    if (p_uName == m_uiArrayBuffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, p_uName);
    m_uiArrayBuffer = p_uName;
}

void StateGLES11::BindArrayElementBuffer(unsigned int p_uName)
{
    if (p_uName == m_uiElementBuffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p_uName);
    m_uiElementBuffer = p_uName;
}

// GL itself resets a binding to 0 when the bound buffer is deleted, and the cache follows that.
// Names that are not bound change nothing.
void StateGLES11::BufferDeleted(unsigned int p_uName)
{
    if (p_uName == m_uiArrayBuffer)
        m_uiArrayBuffer = 0;
    else if (p_uName == m_uiElementBuffer)
        m_uiElementBuffer = 0;
}

void StateGLES11::EnableMatrixPalette()
{
    if (HasMatrixPalette()) glEnable(GL_MATRIX_PALETTE_OES);
}

void StateGLES11::DisableMatrixPalette()
{
    if (HasMatrixPalette()) glDisable(GL_MATRIX_PALETTE_OES);
}

void StateGLES11::SetMatrixPaletteBone(unsigned int p_uIndex, const math::Matrix4& p_m)
{
    if (!HasMatrixPalette()) return;
    // glLoadMatrixx writes to the current matrix, so palette mode comes first, then the bone
    // index, then the load. The mode stays on the palette, so later matrix loads must select their
    // own.
    SetMatrixMode(MATRIXMODE_PALETTE);
    m_pfnCurrentPaletteMatrix(p_uIndex);
    glLoadMatrixx(reinterpret_cast<const GLfixed*>(p_m.m_aElements));
}

}  // namespace gfx
