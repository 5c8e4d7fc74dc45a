#ifndef GFX_STATE_H
#define GFX_STATE_H

#include <cstddef>
#include <cstdint>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_StateTypes.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix3.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec3D.h"
#include "math/MATH_Vec4D.h"

namespace gfx {

class Texture;
class VertexBuffer;
class RenderTarget;
class NumericParam;
struct Camera2D;

// Per-view shader parameters: the view matrices, time, viewport, ambient and
// fog, in the byte layout the material passes address by offset.
struct PerViewParams {
    math::Matrix4 g_mView;              // 0x00
    math::Matrix4 g_mViewProjection;    // 0x40: projection * view
    math::Vec3D g_vCameraPos;           // 0x80: translation of the inverse view
    math::Fixed g_fTime;                // 0x8C: game time in seconds
    math::Vec4D g_vViewport;            // 0x90: width, height, 1/width, 1/height
    math::Vec4D g_vGlobalAmbient;       // 0xA0
    math::Vec4D g_vFogColor;            // 0xB0
    math::Vec4D g_vFogDistanceFactors;  // 0xC0
    math::Matrix4 g_mViewInverse;       // 0xD0
};
static_assert(sizeof(PerViewParams) == 272, "per-view parameter block is 272 bytes");
static_assert(offsetof(PerViewParams, g_vCameraPos) == 0x80, "per-view layout");
static_assert(offsetof(PerViewParams, g_fTime) == 0x8C, "per-view layout");
static_assert(offsetof(PerViewParams, g_vViewport) == 0x90, "per-view layout");
static_assert(offsetof(PerViewParams, g_vFogDistanceFactors) == 0xC0, "per-view layout");
static_assert(offsetof(PerViewParams, g_mViewInverse) == 0xD0, "per-view layout");

// Per-object shader parameters.
struct PerObjectParams {
    math::Matrix4 g_mWorld;      // 0x00
    math::Matrix4 g_mWorldView;  // 0x40: view * world
    math::Matrix4 g_mWVP;        // 0x80: projection * view * world
    math::Matrix3 g_mWorldIT;    // 0xC0: inverse of the world's upper 3x3
};
static_assert(sizeof(PerObjectParams) == 228, "per-object parameter block is 228 bytes");
static_assert(offsetof(PerObjectParams, g_mWorldIT) == 0xC0, "per-object layout");

// The render state: the one owner of device state. It caches every setting
// and hands a change to the device (the pure Apply operations of the back
// end, StateGLES11) only when the requested value differs from the cache. It
// also holds the world, view and projection matrices with their stacks and
// derived matrices, the shader parameter blocks, the viewport, the scissor
// rectangle, the bound render target, the current 2D camera, the deferred
// render tasks and the frame's draw counters. One instance, m_pInstance.
class State {
public:
    static constexpr int kNumTextureUnits = 8;
    static constexpr int kMatrixStackDepth = 32;
    static constexpr int kMaxShadowMatrices = 8;

    static State* m_pInstance;
    // Makes m_pInstance a new StateGLES11 when it is null.
    static void Create();

    virtual ~State();

    // Virtual operations, in slot order.
    // Resets every cache to its unset value and pushes the defaults again.
    virtual void InvalidateCache();
    virtual void BindVertexBuffer(const VertexBuffer* p_pBuffer, unsigned char p_uSlot);
    virtual void BindVertexTexture(const Texture* p_pTexture, unsigned char p_uUnit) = 0;
    virtual void BindTexture(const Texture* p_pTexture, unsigned char p_uUnit) = 0;
    // The shadow map target's texture, or the 2x2 white texture, on the unit.
    virtual void BindShadowMapTexture(unsigned int p_uUnit);
    virtual void SetClearColor(math::Fixed p_r, math::Fixed p_g, math::Fixed p_b, math::Fixed p_a) = 0;
    virtual void ClearFramebuffer(bool p_bDepth, bool p_bUnused) = 0;
    virtual void Resolve(Texture* p_pTexture);
    // Zeroes the frame's draw counters.
    virtual void BeginFrame();
    virtual void EndFrame();
    // Counts one draw call and adds the three values to the running sums.
    virtual void OnDrawPrimitives(unsigned p_uA, unsigned p_uB, unsigned p_uC);
    virtual void SetActiveTextureUnit(unsigned char p_uUnit) = 0;
    // The Apply operations only talk to the device; they never touch a cache.
    virtual void ApplyState(bool p_bEnable, RenderState p_eState) = 0;
    virtual void ApplyBlendMode(BlendMode* p_pMode) = 0;
    virtual void ApplyBlendEquation(BlendEquation p_eEquation) = 0;
    virtual void ApplyAlphaFunc(AlphaFunc p_eFunc, math::Fixed p_fRef) = 0;
    virtual void ApplyTextureMode(TextureMode p_eMode, int p_iUnit) = 0;
    virtual void ApplyDepthFunc(DepthFunc p_eFunc) = 0;
    virtual void ApplyViewport(math::Fixed p_x, math::Fixed p_y, math::Fixed p_w, math::Fixed p_h) = 0;
    virtual void ApplyScissorRect(short p_x, short p_y, short p_w, short p_h) = 0;
    virtual void ApplyCullMode(CullMode p_eMode) = 0;
    virtual void ApplyShadingModel(ShadingModel p_eModel) = 0;
    virtual void ApplyMatrixMode(MatrixMode p_eMode) = 0;
    virtual void ApplyLodBias(math::Fixed p_fBias) = 0;

    // Sets every cache and pushes the default device state.
    void Init();

    // Cached setters: the device hears only of changes. State 5 (2D
    // texturing) is always passed on; the back end caches it per unit.
    void Enable(RenderState p_eState);
    void Disable(RenderState p_eState);
    void DisableAll();
    // For state 5 the unit's flag, otherwise the cached flag.
    bool IsEnabled(RenderState p_eState, int p_iUnit) const;
    void SetBlendMode(BlendFactor p_eSrc, BlendFactor p_eDst);
    // 0 alpha blending, 1 additive, any other value the unset pair.
    void SetBlendMode(PredefinedBlendMode p_eMode);
    void SetBlendEquation(BlendEquation p_eEquation);
    void SetDepthFunc(DepthFunc p_eFunc);
    void SetAlphaFunc(AlphaFunc p_eFunc, math::Fixed p_fRef);
    void SetCullMode(CullMode p_eMode);
    void SetShadingModel(ShadingModel p_eModel);
    void SetMatrixMode(MatrixMode p_eMode);
    void SetTextureMode(TextureMode p_eMode, int p_iUnit);
    // Sends master bias + p_fBias when that sum changes.
    void SetLodBias(math::Fixed p_fBias);
    // Stored only; takes effect at the next SetLodBias.
    void SetMasterLodBias(math::Fixed p_fBias);
    // Forgets the texture on every unit that holds it; no device call.
    void RemoveTextureFromBoundCache(Texture* p_pTexture);

    // Stencil: stored and sent every time.
    void SetStencilFunc(StencilFunc p_eFunc, unsigned p_uRef, unsigned p_uMask);
    void SetStencilOp(StencilOp p_eFail, StencilOp p_eDepthFail, StencilOp p_ePass);
    void SetStencilMask(unsigned p_uMask);
    // The value the next stencil clear writes.
    void SetStencilPlane(unsigned p_uValue);
    void SetStencilRef(unsigned) {}
    void SetStencilWriteMask(unsigned) {}

    // Render tasks: the state owns a task once added.
    void AddRenderTask(RenderTask* p_pTask);
    // Runs and deletes every task, also those added while running.
    void RunRenderTasks();
    bool IsRenderingThread() const { return true; }

    // The 2D pass: viewport of the target, 2D projection (through the current
    // 2D camera when one is set), identity view and world.
    void Begin2D();
    // Draws the gui's on-top views.
    void End2D();

    // Matrices. Setting one marks the derived object matrices stale.
    void SetWorldMatrix(const math::Matrix4& p_m);
    void SetViewMatrix(const math::Matrix4& p_m);
    void SetProjectionMatrix(const math::Matrix4& p_m);
    const math::Matrix4& GetWorldMatrix() const { return m_mWorld; }
    const math::Matrix4& GetViewMatrix() const { return m_mView; }
    const math::Matrix4& GetProjectionMatrix() const { return m_mProjection; }
    // Recomputes world-view, world-view-projection, the normal matrix and the
    // per-object block when they are stale, and clears the mark.
    void UpdateObjectMatrices();
    // Stacks of kMatrixStackDepth entries. A push on a full stack or a pop on
    // an empty one is refused with a log line and changes nothing.
    void PushWorldMatrix();
    void PopWorldMatrix();
    void PushViewMatrix();
    void PopViewMatrix();
    void PushProjectionMatrix();
    void PopProjectionMatrix();
    // Direct loads into the device (they bypass the derived matrices).
    void LoadWorldViewMatrix(const math::Matrix4& p_m);
    void LoadProjectionMatrix(const math::Matrix4& p_m);
    void LoadTextureMatrix(const math::Matrix4& p_m);
    void LoadTextureIdentityMatrix();

    // Shader parameter lookup: the engine-supplied parameter of that name, its
    // offset, size and kind in the per-view or per-object block.
    static bool GetPerViewParamOffset(const char* p_szName, NumericParam* p_pOut);
    static bool GetPerObjParamOffset(const char* p_szName, NumericParam* p_pOut);
    // The same lookups without a parameter record; false leaves the outputs.
    static bool FindPerViewParam(const char* p_szName, unsigned& p_uOffset, unsigned& p_uSize);
    static bool FindPerObjParam(const char* p_szName, unsigned& p_uOffset, unsigned& p_uSize);

    // Game time in seconds, into the per-view block's g_fTime.
    void SetTime(math::Fixed p_fSeconds) { m_PerViewParams.g_fTime = p_fSeconds; }
    math::Fixed GetTime() const { return m_PerViewParams.g_fTime; }

    // Viewport: applied only on a change. Setting the cached x to -1.0 forces
    // the next call through. A width or height of 0 gives a reciprocal of 0.
    void SetViewport(math::Fixed p_x, math::Fixed p_y, math::Fixed p_w, math::Fixed p_h);
    void GetViewport(math::Fixed& p_x, math::Fixed& p_y, math::Fixed& p_w, math::Fixed& p_h) const;
    // One save slot, no stack.
    void PushViewport();
    void PopViewport();

    // Scissor rectangle in screen pixels, top-left origin; mapped to the
    // device's bottom-left origin and the screen orientation when applied.
    void SetScissorRect(short p_x, short p_y, short p_w, short p_h);
    void GetScissorRect(short& p_x, short& p_y, short& p_w, short& p_h) const;

    // Unbinds the current target and binds the new one (null: the screen).
    void SetRenderTarget(RenderTarget* p_pTarget, bool p_bForce);
    RenderTarget* GetRenderTarget() const { return m_pRenderTarget; }
    // Asks the platform to bind its own framebuffer.
    void BindFramebuffer();

    // Shadow maps.
    void SetShadowMapTexture(RenderTarget* p_pTarget) { m_pShadowMapTarget = p_pTarget; }
    // Copies at most kMaxShadowMatrices; the count is kept as given.
    void SetShadowMatrix(const math::Matrix4* p_pMatrices, int p_iCount);
    void GetShadowMatrixTransposeArray(const math::Matrix4** p_ppFirst, int* p_pCount) const;

    // Reads a rectangle of device pixels (bottom-left origin) as RGBA bytes
    // into p_pDst, rows from the top of the rectangle down. A width or height
    // of all bits set means the screen's. Nothing is read when the rectangle
    // starts outside the screen or is empty after clipping.
    void TakeScreenshot(void* p_pDst, uint32_t p_uX, uint32_t p_uY, uint32_t p_uW, uint32_t p_uH);

    // The current 2D camera (not owned) and its setter.
    Camera2D* GetCamera2D() const { return m_pCamera2D; }
    void SetCamera2D(Camera2D* p_pCamera) { m_pCamera2D = p_pCamera; }

    // Frame counters.
    unsigned GetNumDrawCalls() const { return m_uiNumDrawCalls; }
    unsigned GetDrawTotal(int p_iIndex) const { return m_aDrawTotals[p_iIndex]; }

    // Members, in order; the back end and the drawing code read them.
    bool m_bInitialised;
    bool m_abEnabled[RENDERSTATE_COUNT];
    BlendMode m_BlendMode;
    BlendEquation m_eBlendEquation;
    const Texture* m_apBoundTextures[kNumTextureUnits];
    DepthFunc m_eDepthFunc;
    AlphaFunc m_eAlphaFunc;
    math::Fixed m_fAlphaRef;
    math::Fixed m_aViewport[4];
    math::Fixed m_aSavedViewport[4];
    int16_t m_aScissor[4];
    CullMode m_eCullMode;
    ShadingModel m_eShadingModel;
    math::Matrix4 m_aAuxMatrices[4];
    TextureMode m_aeTextureMode[kNumTextureUnits];
    MatrixMode m_eMatrixMode;
    math::Fixed m_aClearColor[4];
    math::Fixed m_fLodBias;
    math::Fixed m_fMasterLodBias;

    math::Matrix4 m_aShadowMatrices[kMaxShadowMatrices];
    int m_iNumShadowMatrices;
    RenderTarget* m_pShadowMapTarget;
    math::Matrix4 m_mWorld;
    math::Matrix4 m_aWorldStack[kMatrixStackDepth];
    int m_iWorldStackDepth;
    math::Matrix4 m_mView;
    math::Matrix4 m_mViewInverse;
    math::Matrix4 m_aViewStack[kMatrixStackDepth];
    int m_iViewStackDepth;
    math::Matrix4 m_mProjection;
    math::Matrix4 m_aProjectionStack[kMatrixStackDepth];
    int m_iProjectionStackDepth;
    math::Matrix4 m_mWorldViewProjection;
    math::Matrix4 m_mWorldView;
    math::Matrix3 m_mNormal;
    bool m_bObjectMatricesDirty;
    PerViewParams m_PerViewParams;
    PerObjectParams m_PerObjectParams;

    Camera2D* m_pCamera2D;
    StencilOp m_aeStencilOp[3];
    StencilFunc m_eStencilFunc;
    uint32_t m_uiStencilRef;
    uint32_t m_uiStencilMask;
    uint32_t m_uiStencilWriteMask;
    uint32_t m_uiStencilClearValue;
    bool m_bStencilClearPending;
    RenderTarget* m_pRenderTarget;
    bool m_abTextureUnitEnabled[kNumTextureUnits];
    ZUL::List<RenderTask*> m_lRenderTasks;
    // 2x2 opaque white, made on first need.
    ZUL::sptr<Texture> m_spWhiteTexture;
    uint32_t m_uiNumDrawCalls;
    uint32_t m_aDrawTotals[3];

protected:
    State();

private:
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The unset values of every cache, the default matrices and blocks.
    void ResetCaches();
    void ResetMatrices();
    // Every state off at the device, then the defaults through the setters.
    void PushDefaults();
};

}  // namespace gfx

#endif
