// The 2D pass: Begin2D sets the viewport and the screen-space matrices,
// through the current 2D camera when one is set; End2D draws the gui's
// on-top views.
#include "gui/GUI_View.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderTarget.h"
#include "gfx/common/GFX_Screen.h"
#include "gfx/common/GFX_State.h"

namespace gfx {

namespace {

// Quarter and half turns as the raw 16.16 angles the pass uses.
const math::Fixed kMinusHalfPi = math::Fixed::FromRaw(-102944);
const math::Fixed kPlusHalfPi = math::Fixed::FromRaw(102943);
const math::Fixed kPi = math::Fixed::FromRaw(205887);

// Screen pixels, origin top-left, y down; turned for the portrait screens,
// and for orientation 1 given a half turn about the screen centre.
math::Matrix4 ScreenProjection(math::Fixed p_fW, math::Fixed p_fH, int p_iOrientation)
{
    const float fRight = p_fW.ToFloat() - 0.5f;
    const float fBottom = p_fH.ToFloat() - 0.5f;
    math::Matrix4 p;
    p.OrthographicMatrixForceFloat(0.0f, fRight, fBottom, 0.0f, 0.0f, 100.0f, IsTurnedOrientation(p_iOrientation));
    if (p_iOrientation == 1) {
        const math::Fixed fHalfW(ScreenWidth() / 2);
        const math::Fixed fHalfH(ScreenHeight() / 2);
        math::Matrix4 toCentre, turn, back;
        toCentre.TranslationMatrix(fHalfW, fHalfH, math::Fixed());
        turn.RotateZMatrix(kPi);
        back.TranslationMatrix(-fHalfW, -fHalfH, math::Fixed());
        p = p * toCentre * turn * back;
    }
    return p;
}

// The world window the camera looks at: the screen's size over the zoom,
// centred on the screen rectangle at the camera's position plus offset.
math::Matrix4 CameraProjection(const Camera2D& p_camera, int p_iOrientation)
{
    const math::Fixed fScreenW(ScreenWidth());
    const math::Fixed fScreenH(ScreenHeight());
    // A zero zoom would divide by zero: it shows the world unscaled.
    const math::Fixed fZoom = p_camera.zoom.Raw() != 0 ? p_camera.zoom : math::Fixed(1);
    const math::Fixed fViewW = fScreenW / fZoom;
    const math::Fixed fViewH = fScreenH / fZoom;
    const math::Fixed fHalfX = (fScreenW - fViewW) / math::Fixed(2);
    const math::Fixed fHalfY = (fScreenH - fViewH) / math::Fixed(2);
    const math::Fixed fX = p_camera.pos.x + p_camera.boxOffset[0];
    const math::Fixed fY = p_camera.pos.y + p_camera.boxOffset[1];
    math::Matrix4 o;
    o.OrthographicMatrix(fX + fHalfX, fX + fScreenW - fHalfX, fY + fScreenH - fHalfY, fY + fHalfY, math::Fixed(-1),
                         math::Fixed(1), false);
    math::Matrix4 r;
    if (p_iOrientation == 0)
        r.RotateZMatrix(kMinusHalfPi);
    else if (p_iOrientation == 1)
        r.RotateZMatrix(kPlusHalfPi);
    return r * o;
}

}  // namespace

void State::Begin2D()
{
    math::Fixed fW, fH;
    if (m_pRenderTarget != nullptr) {
        fW = math::Fixed(m_pRenderTarget->width);
        fH = math::Fixed(m_pRenderTarget->height);
    } else {
        fW = math::Fixed(ScreenWidth());
        fH = math::Fixed(ScreenHeight());
    }
    const int iOrientation = ScreenOrientation();
    if (IsTurnedOrientation(iOrientation))
        SetViewport(math::Fixed(), math::Fixed(), fH, fW);
    else
        SetViewport(math::Fixed(), math::Fixed(), fW, fH);

    const math::Matrix4 p =
        m_pCamera2D != nullptr ? CameraProjection(*m_pCamera2D, iOrientation) : ScreenProjection(fW, fH, iOrientation);

    m_mProjection = p;
    m_aAuxMatrices[3] = p;
    m_mWorld = math::Matrix4::IDENTITY;
    m_mView = math::Matrix4::IDENTITY;
    m_mViewInverse = math::Matrix4::IDENTITY;
    m_mWorldView = math::Matrix4::IDENTITY;
    m_mWorldViewProjection = p;
    m_mNormal = math::Matrix3::IDENTITY;
    m_PerViewParams.g_mView = math::Matrix4::IDENTITY;
    m_PerViewParams.g_mViewProjection = p;
    m_PerViewParams.g_vCameraPos = math::Vec3D();
    m_PerViewParams.g_mViewInverse = math::Matrix4::IDENTITY;
    m_PerObjectParams.g_mWorld = math::Matrix4::IDENTITY;
    m_PerObjectParams.g_mWorldView = math::Matrix4::IDENTITY;
    m_PerObjectParams.g_mWVP = p;
    m_PerObjectParams.g_mWorldIT = math::Matrix3::IDENTITY;
    m_bObjectMatricesDirty = true;
}

void State::End2D()
{
    gui::View::RenderTopViews();
}

}  // namespace gfx
