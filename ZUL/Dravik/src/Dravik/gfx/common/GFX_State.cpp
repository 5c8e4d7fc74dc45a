// The render state's caches and their setters, Init, InvalidateCache, the
// stencil settings, the frame counters and the render tasks.
#include "gfx/common/GFX_State.h"

#include <GLES/gl.h>

#include "gfx/common/GFX_Screen.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/gles11/GFX_State_GLES11.h"
#include "gfx/gles11/GFX_VertexDeclaration_GLES11.h"
#include "memory/MEM_sys.h"

namespace gfx {

namespace {

// Indexed directly by StencilFunc, so the order must follow that enum; IsStencilFunc guards the 8
// entries.
const GLenum s_aDriverStencilFuncMap[8] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                           GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
const GLenum s_aDriverStencilOp[STENCILOP_COUNT] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};

bool IsStencilFunc(StencilFunc p_eFunc)
{
    return p_eFunc >= 0 && p_eFunc < 8;
}

bool IsStencilOp(StencilOp p_eOp)
{
    return p_eOp >= 0 && p_eOp < STENCILOP_COUNT;
}

// Marks a cached number as unknown, so that the next setter sees a difference and reaches the
// device.
const math::Fixed kUnsetFixed = math::Fixed(-1);

}  // namespace

State* State::m_pInstance = nullptr;

// A second call keeps the existing instance.
void State::Create()
{
    if (m_pInstance == nullptr) m_pInstance = new StateGLES11();
}

// Only members are written in this body; the device is first set up by Init.
State::State() : m_lRenderTasks(64, mem::g_pCurrentHeap)
{
    m_bInitialised = false;
    ResetCaches();
    ResetMatrices();
    // ResetCaches leaves the blend pair alone, so it is marked unknown here for SetBlendMode to
    // compare with.
    m_BlendMode.src = BLEND_UNSET;
    m_BlendMode.dst = BLEND_UNSET;
    for (math::Fixed& c : m_aClearColor) c = math::Fixed();
    m_PerViewParams = PerViewParams();
    m_PerObjectParams = PerObjectParams();
    for (math::Matrix4& m : m_aShadowMatrices) m = math::Matrix4();
    m_iNumShadowMatrices = 0;
    m_pShadowMapTarget = nullptr;
    m_pRenderTarget = nullptr;
    m_bStencilClearPending = false;
    m_uiNumDrawCalls = 0;
    for (uint32_t& t : m_aDrawTotals) t = 0;
}

State::~State()
{
    // Released while the state is whole: the texture forgets itself in the
    // bound cache as it goes. Queued tasks are neither run nor deleted; the
    // list frees its array.
    m_spWhiteTexture.Release();
}

// Changes the record only and makes no GL call. Entries set to an unset value make the next setter
// call go through, which is why Init and InvalidateCache run this before PushDefaults.
void State::ResetCaches()
{
    m_aScissor[0] = m_aScissor[1] = m_aScissor[2] = m_aScissor[3] = -1;
    m_eDepthFunc = COMPARE_UNSET;
    m_eAlphaFunc = COMPARE_UNSET;
    m_eBlendEquation = BLENDEQUATION_ADD;
    for (const Texture*& t : m_apBoundTextures) t = nullptr;
    m_fAlphaRef = kUnsetFixed;
    for (int i = 0; i < 4; ++i) {
        m_aViewport[i] = kUnsetFixed;
        m_aSavedViewport[i] = kUnsetFixed;
        m_aClearColor[i] = kUnsetFixed;
    }
    m_eShadingModel = SHADING_UNSET;
    m_eCullMode = CULL_UNSET;
    for (TextureMode& m : m_aeTextureMode) m = TEXMODE_UNSET;
    m_eMatrixMode = MATRIXMODE_UNSET;
    for (bool& b : m_abTextureUnitEnabled) b = false;
    for (bool& b : m_abEnabled) b = false;
    m_fLodBias = math::Fixed();
    m_fMasterLodBias = math::Fixed();
    m_aeStencilOp[0] = m_aeStencilOp[1] = m_aeStencilOp[2] = STENCILOP_KEEP;
    m_eStencilFunc = COMPARE_ALWAYS;
    m_uiStencilRef = 0;
    m_uiStencilMask = 1;
    m_uiStencilWriteMask = 15;
    m_uiStencilClearValue = 0;
    m_pCamera2D = nullptr;
}

void State::ResetMatrices()
{
    m_mWorld = math::Matrix4::IDENTITY;
    m_mView = math::Matrix4::IDENTITY;
    m_mViewInverse = math::Matrix4::IDENTITY;
    m_mProjection = math::Matrix4::IDENTITY;
    m_mWorldView = math::Matrix4::IDENTITY;
    m_mWorldViewProjection = math::Matrix4::IDENTITY;
    m_mNormal = math::Matrix3::IDENTITY;
    // Dropping the depths to 0 discards any pushes still outstanding; the stored stack entries
    // themselves aren't touched.
    m_iWorldStackDepth = 0;
    m_iViewStackDepth = 0;
    m_iProjectionStackDepth = 0;
    m_bObjectMatricesDirty = true;
    for (math::Matrix4& m : m_aAuxMatrices) m = math::Matrix4::IDENTITY;
}

// Brings the device to the default settings. It relies on caches just reset: a setter whose cache
// already held the default would return without telling the device.
void State::PushDefaults()
{
    for (int s = 0; s < RENDERSTATE_COUNT; ++s) {
        m_abEnabled[s] = false;
        // Calls ApplyState directly, because Disable would return early on flags that are already
        // false and the device would keep its old setting.
        ApplyState(false, static_cast<RenderState>(s));
    }
    SetClearColor(m_aClearColor[0], m_aClearColor[1], m_aClearColor[2], m_aClearColor[3]);
    SetShadingModel(SHADING_SMOOTH);
    SetCullMode(CULL_NONE);
    SetBlendMode(PREDEFINED_BLEND_ALPHA);
    SetDepthFunc(COMPARE_LESS_EQUAL);
    SetAlphaFunc(COMPARE_GREATER, math::Fixed());
    SetTextureMode(TEXMODE_REPLACE, 0);
    // With no platform both sizes are 0, which gives an empty viewport and scissor.
    const int iWidth = ScreenWidth();
    const int iHeight = ScreenHeight();
    SetViewport(math::Fixed(), math::Fixed(), math::Fixed(iWidth), math::Fixed(iHeight));
    SetScissorRect(0, 0, static_cast<short>(iWidth), static_cast<short>(iHeight));
}

// Resets the counters, the caches and the matrices, then pushes the defaults to GL, so a GL
// context must be current. The cache reset has to come before PushDefaults.
void State::Init()
{
    m_uiNumDrawCalls = 0;
    for (uint32_t& t : m_aDrawTotals) t = 0;
    ResetCaches();
    ResetMatrices();
    m_PerViewParams.g_vGlobalAmbient = math::Vec4D();
    m_PerViewParams.g_vFogColor = math::Vec4D(math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1));
    m_PerViewParams.g_vFogDistanceFactors =
        math::Vec4D(math::Fixed(10000), math::Fixed(10000), math::Fixed(), math::Fixed());
    PushDefaults();
    SetMatrixMode(MATRIXMODE_MODELVIEW);
    m_aAuxMatrices[1] = math::Matrix4::IDENTITY;
    m_aAuxMatrices[3] = math::Matrix4::IDENTITY;
    glEnableClientState(GL_VERTEX_ARRAY);
    // Follows the direct GL call above, which bypasses VertexDeclarationGLES11.
    VertexDeclarationGLES11::ForgetClientArrays();
    m_bStencilClearPending = false;
    m_pShadowMapTarget = nullptr;
    // Every element becomes 0, so these are zero matrices, not identities.
    for (math::Matrix4& m : m_aShadowMatrices)
        for (math::Fixed& e : m.m_aElements) e = math::Fixed();
    m_bInitialised = true;
    m_iNumShadowMatrices = 0;
}

// Makes the device and the caches agree again when the device's settings can no longer be relied
// on. Unlike Init it keeps the draw counters, the per-view parameters and the shadow settings.
void State::InvalidateCache()
{
    ResetCaches();
    // If alpha blending was the last mode set, a pair left in place would match the default in
    // PushDefaults and the device call would be skipped.
    m_BlendMode.src = BLEND_UNSET;
    m_BlendMode.dst = BLEND_UNSET;
    ResetMatrices();
    PushDefaults();
    SetMatrixMode(MATRIXMODE_MODELVIEW);
    Disable(RENDERSTATE_DITHER);
    m_aAuxMatrices[1] = math::Matrix4::IDENTITY;
    m_aAuxMatrices[3] = math::Matrix4::IDENTITY;
    m_bStencilClearPending = false;
    Begin2D();
    End2D();
    glEnableClientState(GL_VERTEX_ARRAY);
    VertexDeclarationGLES11::ForgetClientArrays();
    m_bStencilClearPending = false;
}

void State::BindVertexBuffer(const VertexBuffer*, unsigned char) {}

void State::Resolve(Texture*) {}

void State::BeginFrame()
{
    m_uiNumDrawCalls = 0;
    for (uint32_t& t : m_aDrawTotals) t = 0;
}

void State::EndFrame() {}

// Counts one draw call and adds its three amounts to running totals, which last until BeginFrame
// or Init zeroes them.
void State::OnDrawPrimitives(unsigned p_uA, unsigned p_uB, unsigned p_uC)
{
    ++m_uiNumDrawCalls;
    m_aDrawTotals[0] += p_uA;
    m_aDrawTotals[1] += p_uB;
    m_aDrawTotals[2] += p_uC;
}

void State::Enable(RenderState p_eState)
{
    // Texturing is tracked per texture unit, so this single flag can't tell whether the call is
    // redundant. It therefore goes through each time, while other states are range-checked and
    // skipped if already on.
    if (p_eState != RENDERSTATE_TEXTURE_2D) {
        if (p_eState < 0 || p_eState >= RENDERSTATE_COUNT) return;
        if (m_abEnabled[p_eState]) return;
    }
    m_abEnabled[p_eState] = true;
    ApplyState(true, p_eState);
}

void State::Disable(RenderState p_eState)
{
    if (p_eState != RENDERSTATE_TEXTURE_2D) {
        if (p_eState < 0 || p_eState >= RENDERSTATE_COUNT) return;
        if (!m_abEnabled[p_eState]) return;
    }
    m_abEnabled[p_eState] = false;
    ApplyState(false, p_eState);
}

// States already off cost nothing here, except texturing, which Disable passes on regardless.
void State::DisableAll()
{
    for (int s = 0; s < RENDERSTATE_COUNT; ++s) Disable(static_cast<RenderState>(s));
}

// The unit matters for texturing only; a unit out of range counts as disabled.
bool State::IsEnabled(RenderState p_eState, int p_iUnit) const
{
    if (p_eState == RENDERSTATE_TEXTURE_2D)
        return p_iUnit >= 0 && p_iUnit < kNumTextureUnits && m_abTextureUnitEnabled[p_iUnit];
    return p_eState >= 0 && p_eState < RENDERSTATE_COUNT && m_abEnabled[p_eState];
}

void State::SetBlendMode(BlendFactor p_eSrc, BlendFactor p_eDst)
{
    // The factors are compared as a pair, so a change of either one sends both.
    if (m_BlendMode.src == p_eSrc && m_BlendMode.dst == p_eDst) return;
    m_BlendMode.src = p_eSrc;
    m_BlendMode.dst = p_eDst;
    ApplyBlendMode(&m_BlendMode);
}

// A mode other than alpha or additive sets both factors to BLEND_UNSET.
void State::SetBlendMode(PredefinedBlendMode p_eMode)
{
    if (p_eMode == PREDEFINED_BLEND_ALPHA)
        SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    else if (p_eMode == PREDEFINED_BLEND_ADDITIVE)
        SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    else
        SetBlendMode(BLEND_UNSET, BLEND_UNSET);
}

void State::SetBlendEquation(BlendEquation p_eEquation)
{
    if (m_eBlendEquation == p_eEquation) return;
    m_eBlendEquation = p_eEquation;
    ApplyBlendEquation(p_eEquation);
}

void State::SetDepthFunc(DepthFunc p_eFunc)
{
    if (m_eDepthFunc == p_eFunc) return;
    m_eDepthFunc = p_eFunc;
    ApplyDepthFunc(p_eFunc);
}

void State::SetAlphaFunc(AlphaFunc p_eFunc, math::Fixed p_fRef)
{
    // Both parts must match to skip the call: GREATER with reference 0 followed by GREATER with
    // 0.5 still reaches the device.
    if (m_eAlphaFunc == p_eFunc && m_fAlphaRef == p_fRef) return;
    m_eAlphaFunc = p_eFunc;
    m_fAlphaRef = p_fRef;
    ApplyAlphaFunc(p_eFunc, p_fRef);
}

void State::SetCullMode(CullMode p_eMode)
{
    if (m_eCullMode == p_eMode) return;
    m_eCullMode = p_eMode;
    ApplyCullMode(p_eMode);
}

void State::SetShadingModel(ShadingModel p_eModel)
{
    if (m_eShadingModel == p_eModel) return;
    m_eShadingModel = p_eModel;
    ApplyShadingModel(p_eModel);
}

void State::SetMatrixMode(MatrixMode p_eMode)
{
    if (m_eMatrixMode == p_eMode) return;
    m_eMatrixMode = p_eMode;
    ApplyMatrixMode(p_eMode);
}

void State::SetTextureMode(TextureMode p_eMode, int p_iUnit)
{
    // Units past the cache have no entry to compare with or to store in.
    if (p_iUnit < 0 || p_iUnit >= kNumTextureUnits) return;
    if (m_aeTextureMode[p_iUnit] == p_eMode) return;
    m_aeTextureMode[p_iUnit] = p_eMode;
    ApplyTextureMode(p_eMode, p_iUnit);
}

void State::SetLodBias(math::Fixed p_fBias)
{
    // The cache holds the sum, not the bias passed in. With a master bias of 0.5, a bias of 0.25
    // stores 0.75; a later master of 0.25 with a bias of 0.5 gives 0.75 again and is skipped.
    const math::Fixed fSum = m_fMasterLodBias + p_fBias;
    if (fSum == m_fLodBias) return;
    m_fLodBias = fSum;
    ApplyLodBias(fSum);
}

void State::SetMasterLodBias(math::Fixed p_fBias)
{
    // Takes effect at the next SetLodBias; the bias already applied isn't recomputed.
    m_fMasterLodBias = p_fBias;
}

// Clears every unit that records this texture. Without it, a new texture allocated at the same
// address could be taken for one already bound.
void State::RemoveTextureFromBoundCache(Texture* p_pTexture)
{
    for (const Texture*& t : m_apBoundTextures)
        if (t == p_pTexture) t = nullptr;
}

void State::SetStencilFunc(StencilFunc p_eFunc, unsigned p_uRef, unsigned p_uMask)
{
    // Stored without comparing, so each call with a valid function reaches GL, and the record
    // changes even for an invalid one.
    m_eStencilFunc = p_eFunc;
    m_uiStencilRef = p_uRef;
    m_uiStencilMask = p_uMask;
    // A value outside the table leaves the device's setting as it is.
    if (!IsStencilFunc(p_eFunc)) return;
    glStencilFunc(s_aDriverStencilFuncMap[p_eFunc], static_cast<GLint>(p_uRef), p_uMask);
}

void State::SetStencilOp(StencilOp p_eFail, StencilOp p_eDepthFail, StencilOp p_ePass)
{
    m_aeStencilOp[0] = p_eFail;
    m_aeStencilOp[1] = p_eDepthFail;
    m_aeStencilOp[2] = p_ePass;
    // GL takes the three operations in one call, so a single value out of range holds back all of
    // them.
    if (!IsStencilOp(p_eFail) || !IsStencilOp(p_eDepthFail) || !IsStencilOp(p_ePass)) return;
    glStencilOp(s_aDriverStencilOp[p_eFail], s_aDriverStencilOp[p_eDepthFail], s_aDriverStencilOp[p_ePass]);
}

void State::SetStencilMask(unsigned p_uMask)
{
    // This is the write mask, separate from m_uiStencilMask, which takes part in the stencil
    // comparison.
    m_uiStencilWriteMask = p_uMask;
    glStencilMask(p_uMask);
}

void State::SetStencilPlane(unsigned p_uValue)
{
    // Only remembers the value; no GL call is made here.
    m_uiStencilClearValue = p_uValue;
}

// The queue takes over the task: RunRenderTasks deletes it after running it, so it must come from
// new and must not be queued twice. A null is accepted and skipped later.
void State::AddRenderTask(RenderTask* p_pTask)
{
    m_lRenderTasks.Add(p_pTask);
}

// Runs tasks in the order they were added. With A and B queued, a task C added by A runs third in
// the same call; a task that keeps queueing another would keep the loop going.
void State::RunRenderTasks()
{
    // The count is read again after every task: a task may queue another.
    for (uint32_t i = 0; i < m_lRenderTasks.GetCount(); ++i) {
        RenderTask* pTask = m_lRenderTasks[i];
        if (pTask == nullptr) continue;
        // Emptied before Execute, so a nested run from inside the task can't execute or delete it
        // a second time.
        m_lRenderTasks[i] = nullptr;
        pTask->Execute();
        delete pTask;
    }
    // Cleared after the loop, as removing entries during it would shift the indices.
    m_lRenderTasks.Clear();
}

}  // namespace gfx
