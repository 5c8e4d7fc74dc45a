#ifndef GFX_STATE_GLES11_H
#define GFX_STATE_GLES11_H

#include <cstdint>

#include "gfx/common/GFX_State.h"

namespace gfx {

// The OpenGL ES 1.1 fixed-function back end of the render state. It turns
// the engine's enumerations into GL calls through fixed tables (a value
// outside a table changes nothing), and keeps small caches of its own: the
// bound array and element buffers, the active and client-active texture unit
// and 2D texturing per unit. The OES entry points (blend equation, matrix
// palette) are looked up through eglGetProcAddress once the extension string
// names them; a missing extension is logged once and its calls are skipped.
class StateGLES11 : public State {
public:
    StateGLES11();
    ~StateGLES11() override;

    void InvalidateCache() override;
    void BindVertexTexture(const Texture* p_pTexture, unsigned char p_uUnit) override;
    void BindTexture(const Texture* p_pTexture, unsigned char p_uUnit) override;
    void SetClearColor(math::Fixed p_r, math::Fixed p_g, math::Fixed p_b, math::Fixed p_a) override;
    // Switches the scissor test off and clears colour (and depth, with depth
    // writes switched on), plus stencil once after the stencil test went on.
    void ClearFramebuffer(bool p_bDepth, bool p_bUnused) override;
    void SetActiveTextureUnit(unsigned char p_uUnit) override;
    void ApplyState(bool p_bEnable, RenderState p_eState) override;
    void ApplyBlendMode(BlendMode* p_pMode) override;
    void ApplyBlendEquation(BlendEquation p_eEquation) override;
    void ApplyAlphaFunc(AlphaFunc p_eFunc, math::Fixed p_fRef) override;
    void ApplyTextureMode(TextureMode p_eMode, int p_iUnit) override;
    void ApplyDepthFunc(DepthFunc p_eFunc) override;
    void ApplyViewport(math::Fixed p_x, math::Fixed p_y, math::Fixed p_w, math::Fixed p_h) override;
    void ApplyScissorRect(short p_x, short p_y, short p_w, short p_h) override;
    void ApplyCullMode(CullMode p_eMode) override;
    void ApplyShadingModel(ShadingModel p_eModel) override;
    void ApplyMatrixMode(MatrixMode p_eMode) override;
    void ApplyLodBias(math::Fixed p_fBias) override;

    // Buffer bindings for the GLES 1.1 buffers; each reaches GL only on a change.
    void BindArrayBuffer(unsigned int p_uName);
    void BindArrayElementBuffer(unsigned int p_uName);
    // A deleted buffer name is forgotten so that a later bind reaches GL.
    void BufferDeleted(unsigned int p_uName);
    void SetActiveClientTextureUnit(unsigned char p_uUnit);

    // Matrix palette (skinned meshes). Without GL_OES_matrix_palette these
    // change nothing and callers blend on the CPU (HasMatrixPalette).
    void EnableMatrixPalette();
    void DisableMatrixPalette();
    void SetMatrixPaletteBone(unsigned int p_uIndex, const math::Matrix4& p_m);
    bool HasMatrixPalette();
    bool HasBlendEquation();

    // GL name of the texture to bind; 0 for null.
    static unsigned int GetTextureName(const Texture* p_pTexture);

    uint32_t m_uiArrayBuffer;
    uint32_t m_uiElementBuffer;
    uint8_t m_uActiveTextureUnit;
    uint8_t m_uClientActiveTextureUnit;
    uint8_t m_abTexture2D[kNumTextureUnits];

private:
    // Looks the OES entry points up once a context answers the extension string.
    void ResolveExtensions();

    typedef void (*PfnBlendEquation)(unsigned int);
    typedef void (*PfnCurrentPaletteMatrix)(unsigned int);
    bool m_bExtensionsResolved;
    bool m_bBlendEquationMissingLogged;
    bool m_bMatrixPaletteMissingLogged;
    PfnBlendEquation m_pfnBlendEquation;
    PfnCurrentPaletteMatrix m_pfnCurrentPaletteMatrix;
};

}  // namespace gfx

#endif
