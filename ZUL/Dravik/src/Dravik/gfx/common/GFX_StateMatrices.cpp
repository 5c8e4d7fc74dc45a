// The geometric half of the render state: world, view and projection with
// their stacks and derived matrices, direct matrix loads, the shader
// parameter tables, viewport, scissor, render targets, shadow data and the
// screenshot read-back.
#include <GLES/gl.h>

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_Screen.h"
#include "gfx/common/GFX_ShaderParams.h"
#include "gfx/common/GFX_State.h"

namespace gfx {

namespace {

// Offsets and sizes are literals, so moving a field in PerViewParams or PerObjectParams needs the
// same change in its row here.
struct ParamRow {
    const char* szName;
    unsigned uOffset;
    unsigned uSize;
};

// Lookup goes by name, so the rows need not follow the block's order. g_vCameraPos at 0x80 takes
// 12 bytes and so ends at 0x8C, where g_fTime begins.
const ParamRow s_aPerViewTable[] = {
    {"g_vCameraPos", 0x80, 12},      {"g_mView", 0x00, 64},     {"g_mViewInverse", 0xD0, 64},
    {"g_mViewProjection", 0x40, 64}, {"g_fTime", 0x8C, 4},      {"g_vViewport", 0x90, 16},
    {"g_vGlobalAmbient", 0xA0, 16},  {"g_vFogColor", 0xB0, 16}, {"g_vFogDistanceFactors", 0xC0, 16},
};

const ParamRow s_aPerObjectTable[] = {
    {"g_mWorld", 0x00, 64},
    {"g_mWorldView", 0x40, 64},
    {"g_mWVP", 0x80, 64},
    {"g_mWorldIT", 0xC0, 36},
};

// N is deduced from the array, so the loop covers whichever table is passed. A null or unknown
// name returns false and leaves both outputs untouched.
template <size_t N>
bool FindRow(const ParamRow (&p_aTable)[N], const char* p_szName, unsigned& p_uOffset, unsigned& p_uSize)
{
    if (p_szName == nullptr) return false;
    for (const ParamRow& row : p_aTable) {
        if (str::cmp(row.szName, p_szName) == 0) {
            p_uOffset = row.uOffset;
            p_uSize = row.uSize;
            return true;
        }
    }
    return false;
}

math::Matrix3 Upper3x3(const math::Matrix4& p_m)
{
    // Both matrices are stored column by column, so the stride drops from 4 to 3: column 1, row 2
    // is element 6 in the source and element 5 in the result.
    math::Matrix3 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r[c * 3 + row] = p_m[c * 4 + row];
    return r;
}

const GLfixed* AsGL(const math::Matrix4& p_m)
{
    static_assert(sizeof(math::Fixed) == sizeof(GLfixed), "a 16.16 value is a GLfixed");
    return reinterpret_cast<const GLfixed*>(p_m.m_aElements);
}

// Truncated to 16 bits, as the device's scissor takes it.
short Short(int p_iValue)
{
    // The value wraps modulo 65536: 40000 becomes -25536, while anything within a short's range is
    // unchanged.
    return static_cast<short>(static_cast<uint16_t>(static_cast<unsigned>(p_iValue)));
}

}  // namespace

namespace {

// The row's name, offset, size and kind (every row is of float elements).
bool FillParam(const char* p_szName, unsigned p_uOffset, unsigned p_uSize, NumericParam* p_pOut)
{
    if (p_pOut == nullptr) return false;
    str::cpy(p_pOut->name, kParamNameSize, p_szName);
    p_pOut->offset = p_uOffset;
    p_pOut->size = p_uSize;
    p_pOut->dataType = SPDT_FLOAT;
    return true;
}

}  // namespace

bool State::GetPerViewParamOffset(const char* p_szName, NumericParam* p_pOut)
{
    unsigned uOffset = 0, uSize = 0;
    // FillParam runs only after a hit, so an unknown name leaves the record untouched. A null
    // record yields false even for a known name.
    return FindPerViewParam(p_szName, uOffset, uSize) && FillParam(p_szName, uOffset, uSize, p_pOut);
}

bool State::GetPerObjParamOffset(const char* p_szName, NumericParam* p_pOut)
{
    unsigned uOffset = 0, uSize = 0;
    return FindPerObjParam(p_szName, uOffset, uSize) && FillParam(p_szName, uOffset, uSize, p_pOut);
}

bool State::FindPerViewParam(const char* p_szName, unsigned& p_uOffset, unsigned& p_uSize)
{
    return FindRow(s_aPerViewTable, p_szName, p_uOffset, p_uSize);
}

bool State::FindPerObjParam(const char* p_szName, unsigned& p_uOffset, unsigned& p_uSize)
{
    return FindRow(s_aPerObjectTable, p_szName, p_uOffset, p_uSize);
}

void State::SetWorldMatrix(const math::Matrix4& p_m)
{
    // Nothing is multiplied here, so several changes before a draw cost one recomputation in
    // UpdateObjectMatrices.
    m_mWorld = p_m;
    m_bObjectMatricesDirty = true;
}

void State::SetViewMatrix(const math::Matrix4& p_m)
{
    m_mView = p_m;
    m_mViewInverse = p_m.GetInverse();
    m_PerViewParams.g_mView = p_m;
    m_PerViewParams.g_mViewInverse = m_mViewInverse;
    // The inverse view's translation is the camera's place in the world: a view that only shifts
    // the world by -10 along z puts the camera at z = 10.
    m_PerViewParams.g_vCameraPos = math::Vec3D(m_mViewInverse[12], m_mViewInverse[13], m_mViewInverse[14]);
    m_PerViewParams.g_mViewProjection = m_mProjection * p_m;
    m_bObjectMatricesDirty = true;
}

void State::SetProjectionMatrix(const math::Matrix4& p_m)
{
    m_mProjection = p_m;
    // This setter and SetViewMatrix each multiply by the other's cached matrix, so the two can be
    // called in either order.
    m_PerViewParams.g_mViewProjection = p_m * m_mView;
    m_bObjectMatricesDirty = true;
}

void State::UpdateObjectMatrices()
{
    if (!m_bObjectMatricesDirty) return;
    m_mWorldView = m_mView * m_mWorld;
    m_mWorldViewProjection = m_mProjection * m_mWorldView;
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // scales a normal's x by 1/2. g_mWorldIT below comes from the world matrix alone and stays
    // untransposed.
    m_mNormal = Upper3x3(m_mWorldView).GetInverse().GetTranspose();
    m_PerObjectParams.g_mWorld = m_mWorld;
    m_PerObjectParams.g_mWorldView = m_mWorldView;
    m_PerObjectParams.g_mWVP = m_mWorldViewProjection;
    m_PerObjectParams.g_mWorldIT = Upper3x3(m_mWorld).GetInverse();
    m_bObjectMatricesDirty = false;
}

namespace {

// A full stack or an empty one refuses the operation with a log line, so
// unbalanced callers can never write or read past the stack.
bool Push(math::Matrix4* p_aStack, int& p_iDepth, const math::Matrix4& p_m, const char* p_szWhich)
{
    // The depth is both the number of saved entries and the index of the next free slot: at 31 a
    // push fills the last slot, and the one after it is refused.
    if (p_iDepth < 0 || p_iDepth >= State::kMatrixStackDepth) {
        dravik::Logger::LogError("gfx::State: %s matrix stack full (%d entries), push refused", p_szWhich,
                                 State::kMatrixStackDepth);
        return false;
    }
    p_aStack[p_iDepth++] = p_m;
    return true;
}

bool Pop(const math::Matrix4* p_aStack, int& p_iDepth, math::Matrix4& p_m, const char* p_szWhich)
{
    if (p_iDepth <= 0 || p_iDepth > State::kMatrixStackDepth) {
        dravik::Logger::LogError("gfx::State: %s matrix stack empty, pop refused", p_szWhich);
        return false;
    }
    // The decrement comes first because the depth points one past the newest entry: at depth 1
    // this reads slot 0 and leaves the stack empty.
    p_m = p_aStack[--p_iDepth];
    return true;
}

}  // namespace

void State::PushWorldMatrix()
{
    Push(m_aWorldStack, m_iWorldStackDepth, m_mWorld, "world");
}

void State::PopWorldMatrix()
{
    Pop(m_aWorldStack, m_iWorldStackDepth, m_mWorld, "world");
}

void State::PushViewMatrix()
{
    Push(m_aViewStack, m_iViewStackDepth, m_mView, "view");
}

void State::PopViewMatrix()
{
    // The stack saves just the view, so its inverse is computed again. After a refused pop both
    // stay as they were.
    if (Pop(m_aViewStack, m_iViewStackDepth, m_mView, "view")) m_mViewInverse = m_mView.GetInverse();
}

void State::PushProjectionMatrix()
{
    Push(m_aProjectionStack, m_iProjectionStackDepth, m_mProjection, "projection");
}

void State::PopProjectionMatrix()
{
    Pop(m_aProjectionStack, m_iProjectionStackDepth, m_mProjection, "projection");
}

void State::LoadWorldViewMatrix(const math::Matrix4& p_m)
{
    SetMatrixMode(MATRIXMODE_MODELVIEW);
    glLoadMatrixx(AsGL(p_m));
}

void State::LoadProjectionMatrix(const math::Matrix4& p_m)
{
    SetMatrixMode(MATRIXMODE_PROJECTION);
    glLoadMatrixx(AsGL(p_m));
}

void State::LoadTextureMatrix(const math::Matrix4& p_m)
{
    SetMatrixMode(MATRIXMODE_TEXTURE);
    glLoadMatrixx(AsGL(p_m));
    // Going back to model-view keeps later matrix calls from landing in the texture matrix. GL
    // holds one texture matrix per unit, so the load affects the active unit alone.
    SetMatrixMode(MATRIXMODE_MODELVIEW);
}

void State::LoadTextureIdentityMatrix()
{
    SetMatrixMode(MATRIXMODE_TEXTURE);
    glLoadIdentity();
    SetMatrixMode(MATRIXMODE_MODELVIEW);
}

void State::SetViewport(math::Fixed p_x, math::Fixed p_y, math::Fixed p_w, math::Fixed p_h)
{
    if (m_aViewport[0] == p_x && m_aViewport[1] == p_y && m_aViewport[2] == p_w && m_aViewport[3] == p_h) return;
    m_aViewport[0] = p_x;
    m_aViewport[1] = p_y;
    m_aViewport[2] = p_w;
    m_aViewport[3] = p_h;
    ApplyViewport(p_x, p_y, p_w, p_h);
    // The 16.16 reciprocals; a zero size gives 0 rather than a trap.
    m_PerViewParams.g_vViewport = math::Vec4D(p_w, p_h, math::Reciprocal(p_w), math::Reciprocal(p_h));
}

void State::GetViewport(math::Fixed& p_x, math::Fixed& p_y, math::Fixed& p_w, math::Fixed& p_h) const
{
    p_x = m_aViewport[0];
    p_y = m_aViewport[1];
    p_w = m_aViewport[2];
    p_h = m_aViewport[3];
}

void State::PushViewport()
{
    for (int i = 0; i < 4; ++i) m_aSavedViewport[i] = m_aViewport[i];
}

void State::PopViewport()
{
    // Going through SetViewport also brings back the reciprocals in g_vViewport, and sends nothing
    // if the viewport is unchanged since the push. The slot is kept, so a second pop restores the
    // same rectangle.
    SetViewport(m_aSavedViewport[0], m_aSavedViewport[1], m_aSavedViewport[2], m_aSavedViewport[3]);
}

void State::SetScissorRect(short p_x, short p_y, short p_w, short p_h)
{
    if (m_aScissor[0] == p_x && m_aScissor[1] == p_y && m_aScissor[2] == p_w && m_aScissor[3] == p_h) return;
    // The cache takes the rectangle before mapping, so GetScissorRect returns the caller's own
    // top-left coordinates.
    m_aScissor[0] = p_x;
    m_aScissor[1] = p_y;
    m_aScissor[2] = p_w;
    m_aScissor[3] = p_h;
    const int iScreenW = ScreenWidth();
    const int iScreenH = ScreenHeight();
    // On a 480x320 screen, the rectangle x 10, y 20, 100 wide and 50 high becomes (250, 370, 50,
    // 100) for orientation 0, (20, 10, 50, 100) for 1 and (10, 250, 100, 50) otherwise. The first
    // two swap the axes and are half a turn apart.
    switch (ScreenOrientation()) {
        case 0:
            ApplyScissorRect(Short(iScreenH - p_y - p_h), Short(iScreenW - p_x - p_w), p_h, p_w);
            break;
        case 1:
            ApplyScissorRect(p_y, p_x, p_h, p_w);
            break;
        default:
            ApplyScissorRect(p_x, Short(iScreenH - p_y - p_h), p_w, p_h);
            break;
    }
}

void State::GetScissorRect(short& p_x, short& p_y, short& p_w, short& p_h) const
{
    p_x = m_aScissor[0];
    p_y = m_aScissor[1];
    p_w = m_aScissor[2];
    p_h = m_aScissor[3];
}

void State::SetRenderTarget(RenderTarget* p_pTarget, bool p_bForce)
{
    if (p_pTarget == m_pRenderTarget && !p_bForce) return;
    // A forced call with the same target skips Unbind and just binds it again. With a null target,
    // no Bind follows the old one's Unbind.
    if (m_pRenderTarget != nullptr && m_pRenderTarget != p_pTarget) m_pRenderTarget->Unbind();
    m_pRenderTarget = p_pTarget;
    if (p_pTarget != nullptr) p_pTarget->Bind();
}

void State::BindFramebuffer()
{
    if (dravik::Platform::m_pPlatform != nullptr) dravik::Platform::m_pPlatform->BindFramebuffer();
}

void State::SetShadowMatrix(const math::Matrix4* p_pMatrices, int p_iCount)
{
    // More than the slots hold is cut to them, so a reader of the count never
    // goes past the array.
    if (p_iCount > kMaxShadowMatrices) {
        dravik::Logger::LogWarning("gfx::State: %d shadow matrices cut to %d", p_iCount, kMaxShadowMatrices);
        p_iCount = kMaxShadowMatrices;
    }
    m_iNumShadowMatrices = p_iCount;
    for (int i = 0; i < p_iCount && i < kMaxShadowMatrices && p_pMatrices != nullptr; ++i)
        m_aShadowMatrices[i] = p_pMatrices[i];
}

void State::GetShadowMatrixTransposeArray(const math::Matrix4** p_ppFirst, int* p_pCount) const
{
    // The pointer leads into the state's own array, as stored and with no transposition here, so a
    // later SetShadowMatrix can change what the caller sees.
    if (p_ppFirst != nullptr) *p_ppFirst = m_aShadowMatrices;
    if (p_pCount != nullptr) *p_pCount = m_iNumShadowMatrices;
}

void State::TakeScreenshot(void* p_pDst, uint32_t p_uX, uint32_t p_uY, uint32_t p_uW, uint32_t p_uH)
{
    const uint32_t uScreenW = static_cast<uint32_t>(ScreenWidth());
    const uint32_t uScreenH = static_cast<uint32_t>(ScreenHeight());
    if (p_uW == 0xFFFFFFFFu) p_uW = uScreenW;
    if (p_uH == 0xFFFFFFFFu) p_uH = uScreenH;
    // Turning away starts beyond the screen keeps the unsigned subtractions below from wrapping. A
    // start exactly on the edge passes and gives a size of 0, caught further down.
    if (p_pDst == nullptr || uScreenH < p_uY || uScreenW < p_uX) return;
    // On a screen 480 wide, a start of 400 and a width of 200 leave 80 pixels. Destination rows
    // are spaced by this clipped width, not the requested one.
    const uint32_t uW = uScreenW - p_uX < p_uW ? uScreenW - p_uX : p_uW;
    const uint32_t uH = uScreenH - p_uY < p_uH ? uScreenH - p_uY : p_uH;
    if (uW == 0 || uH == 0) return;
    glReadPixels(static_cast<GLint>(p_uX), static_cast<GLint>(p_uY), static_cast<GLsizei>(uW), static_cast<GLsizei>(uH),
                 GL_RGBA, GL_UNSIGNED_BYTE, p_pDst);
    // GL reads the bottom row first; hand the rows out from the top down,
    // swapped in place through a small buffer (no allocation).
    unsigned char* pBytes = static_cast<unsigned char*>(p_pDst);
    const size_t uRowBytes = static_cast<size_t>(uW) * 4;
    unsigned char aSwap[256];
    // Rows are swapped from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays. The size check above keeps uH - 1 from wrapping.
    for (uint32_t uTop = 0, uBottom = uH - 1; uTop < uBottom; ++uTop, --uBottom) {
        unsigned char* pTop = pBytes + uTop * uRowBytes;
        unsigned char* pBottom = pBytes + uBottom * uRowBytes;
        for (size_t uDone = 0; uDone < uRowBytes; uDone += sizeof(aSwap)) {
            // The last chunk takes what is left: a row of 100 pixels is 400 bytes, moved as 256
            // and then 144.
            const size_t uChunk = uRowBytes - uDone < sizeof(aSwap) ? uRowBytes - uDone : sizeof(aSwap);
            std::memcpy(aSwap, pTop + uDone, uChunk);
            std::memcpy(pTop + uDone, pBottom + uDone, uChunk);
            std::memcpy(pBottom + uDone, aSwap, uChunk);
        }
    }
}

}  // namespace gfx
