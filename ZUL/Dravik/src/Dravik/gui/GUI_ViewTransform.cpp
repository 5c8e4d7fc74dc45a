// View transforms: the local-to-screen matrix, screen positions, the 2D
// camera mapping, point-in-view, clip rectangles and culling.
#include "GLO_Platform.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewHelpers.h"

namespace gui {

namespace {

const gfx::Camera2D* CurrentCamera()
{
    gfx::State* s = gfx::State::m_pInstance;
    return s != nullptr ? s->GetCamera2D() : nullptr;
}

// The translation steps only move the translation column: it becomes M
// applied to the point.
void TranslateColumn(math::Matrix4& p_m, math::Fixed p_x, math::Fixed p_y, math::Fixed p_z)
{
    for (int r = 0; r < 3; ++r) p_m[12 + r] = p_m[r] * p_x + p_m[4 + r] * p_y + p_m[8 + r] * p_z + p_m[12 + r];
}

// The products with a rotation or a scale factor, written out for the
// factor's shape: its zero elements add exact zeros to the full product and
// its 1.0 elements give exact copies, so each element is the same sum of the
// same rounded 16.16 terms, and wrapping sums do not depend on their order.

// M = M x R for R = RotateZMatrix (elements 0, 1, 4, 5 non-trivial).
void MultiplyRotationZ(math::Matrix4& p_m, const math::Matrix4& p_r)
{
    for (int r = 0; r < 4; ++r) {
        const math::Fixed a0 = p_m[r], a1 = p_m[4 + r];
        p_m[r] = a0 * p_r[0] + a1 * p_r[1];
        p_m[4 + r] = a0 * p_r[4] + a1 * p_r[5];
    }
}

// M = M x R for R = RotateXMatrix (elements 5, 6, 9, 10 non-trivial).
void MultiplyRotationX(math::Matrix4& p_m, const math::Matrix4& p_r)
{
    for (int r = 0; r < 4; ++r) {
        const math::Fixed a1 = p_m[4 + r], a2 = p_m[8 + r];
        p_m[4 + r] = a1 * p_r[5] + a2 * p_r[6];
        p_m[8 + r] = a1 * p_r[9] + a2 * p_r[10];
    }
}

// M = M x S(sx, sy, 1).
void MultiplyScaleXY(math::Matrix4& p_m, math::Fixed p_sx, math::Fixed p_sy)
{
    for (int r = 0; r < 4; ++r) {
        p_m[r] = p_m[r] * p_sx;
        p_m[4 + r] = p_m[4 + r] * p_sy;
    }
}

// World point to screen through the camera: (x - c - (W - W / z) / 2) x z.
math::Vec2D CameraMap(const gfx::Camera2D& p_cam, math::Fixed p_x, math::Fixed p_y)
{
    math::Vec2D s = PlatformScreenSize();
    const math::Fixed z = p_cam.zoom;
    const math::Fixed two(2);
    math::Fixed x = (p_x - p_cam.pos.x - (s.x - s.x / z) / two) * z;
    math::Fixed y = (p_y - p_cam.pos.y - (s.y - s.y / z) / two) * z;
    return math::Vec2D(x, y);
}

}  // namespace

math::Matrix4 View::GetTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const
{
    math::Matrix4 m =
        m_pParent != nullptr ? m_pParent->GetAnimatedTransformationMatrix(m_bInheritScale, p_base) : p_base;
    TranslateColumn(m, m_vPos.x + m_vPivot.x, m_vPos.y + m_vPivot.y, m_vPos.z);
    if (m_vRotation.z != math::Fixed()) {
        math::Matrix4 r;
        MultiplyRotationZ(m, r.RotateZMatrix(m_vRotation.z));
    }
    if (m_vRotation.x != math::Fixed()) {
        math::Matrix4 r;
        MultiplyRotationX(m, r.RotateXMatrix(m_vRotation.x));
    }
    const math::Fixed one(1);
    if (p_bApplyScale && (m_vScale.x != one || m_vScale.y != one)) MultiplyScaleXY(m, m_vScale.x, m_vScale.y);
    if (m_vPivot.x != math::Fixed() || m_vPivot.y != math::Fixed())
        TranslateColumn(m, -m_vPivot.x, -m_vPivot.y, math::Fixed());
    return m;
}

math::Matrix4 View::GetAnimatedTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const
{
    return GetTransformationMatrix(p_bApplyScale, p_base);
}

math::Matrix4 View::GetTranslationMatrix(bool p_bApplyScale, math::Matrix4 p_base) const
{
    math::Matrix4 m = p_base;
    if (m_pParent != nullptr) m = m_pParent->GetTranslationMatrix(m_bInheritScale, m);
    TranslateColumn(m, m_vPos.x + m_vPivot.x, m_vPos.y + m_vPivot.y, m_vPos.z);
    math::Matrix4 r;
    const math::Fixed one(1);
    if (p_bApplyScale && (m_vScale.x != one || m_vScale.y != one)) m = m * r.ScaleMatrix(m_vScale.x, m_vScale.y, one);
    if (m_vRotation.z != math::Fixed()) m = m * r.RotateZMatrix(m_vRotation.z);
    if (m_vPivot.x != math::Fixed() || m_vPivot.y != math::Fixed())
        TranslateColumn(m, -m_vPivot.x, -m_vPivot.y, math::Fixed());
    if (m_vRotation.z != math::Fixed()) m = m * r.RotateZMatrix(-m_vRotation.z);
    return m;
}

bool View::InvertedTransform(math::Matrix4* p_pOut) const
{
    math::Matrix4 m = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    const math::Fixed* e = &m[0];
    // The same determinant the affine inverse uses: zero means the view is
    // flattened (a scale of 0) and no point maps back onto it.
    const math::Fixed det = e[0] * e[5] * e[10] + e[4] * e[9] * e[2] + e[8] * e[1] * e[6] + (-e[5]) * e[8] * e[2] +
                            (-e[4]) * e[1] * e[10] + (-e[0]) * e[9] * e[6];
    if (det == math::Fixed()) return false;
    *p_pOut = m.GetInverse();
    return true;
}

math::Vec3D View::GetScreenPos() const
{
    math::Matrix4 m = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    math::Vec3D p(m[12], m[13], m[14]);
    const gfx::Camera2D* cam = CurrentCamera();
    if (m_bUse2DCamera && cam != nullptr) {
        math::Vec2D s = CameraMap(*cam, p.x, p.y);
        p.x = s.x;
        p.y = s.y;
    }
    return p;
}

math::Vec3D View::GetScreenPos(const math::Vec3D& p_vPoint) const
{
    return ScreenPosThrough(GetTransformationMatrix(true, math::Matrix4::IDENTITY), p_vPoint);
}

math::Vec3D View::ScreenPosThrough(const math::Matrix4& p_m, const math::Vec3D& p_vPoint) const
{
    // M times the point, written out as Matrix4's own product does it.
    const math::Fixed* e = &p_m[0];
    math::Vec3D p(e[0] * p_vPoint.x + e[4] * p_vPoint.y + e[8] * p_vPoint.z + e[12],
                  e[1] * p_vPoint.x + e[5] * p_vPoint.y + e[9] * p_vPoint.z + e[13],
                  e[2] * p_vPoint.x + e[6] * p_vPoint.y + e[10] * p_vPoint.z + e[14]);
    const gfx::Camera2D* cam = CurrentCamera();
    if (m_bUse2DCamera && cam != nullptr) {
        math::Vec2D s = CameraMap(*cam, p.x, p.y);
        p.x = s.x;
        p.y = s.y;
    }
    return p;
}

// A view flattened to scale 0 has no local point for a screen point: the
// result is the zero vector.
math::Vec3D View::GetLocalPos(const math::Vec2D& p_vPoint) const
{
    math::Matrix4 inv;
    if (!InvertedTransform(&inv)) return math::Vec3D();
    return inv * math::Vec3D(p_vPoint.x, p_vPoint.y, math::Fixed());
}

bool View::PointInView(const math::Vec2D& p_vPoint) const
{
    if (!m_bVisible || m_bDisabled) return false;
    math::Matrix4 inv;
    if (!InvertedTransform(&inv)) return false;
    math::Vec3D l = inv * math::Vec3D(p_vPoint.x, p_vPoint.y, math::Fixed());
    return l.x >= math::Fixed() && l.x <= GetWidth(false) && l.y >= math::Fixed() && l.y <= GetHeight(false);
}

bool View::ShouldClip() const
{
    for (const View* v = this; v != nullptr; v = v->m_pParent)
        if (v->m_bClip) return true;
    return false;
}

// Without a clipping view on the path to the root, the rectangle is the
// whole screen, which clips nothing.
void View::GetClipRect(int* p_pX, int* p_pY, int* p_pW, int* p_pH) const
{
    const View* v = this;
    while (v != nullptr && !v->m_bClip) v = v->m_pParent;
    int x = 0, y = 0, w = 0, h = 0;
    if (v == nullptr) {
        math::Vec2D s = PlatformScreenSize();
        w = s.x.ToInt();
        h = s.y.ToInt();
    } else {
        math::Vec3D p = v->GetScreenPos();
        x = p.x.Raw() >> 16;
        y = p.y.Raw() >> 16;
        w = (v->GetScreenWidth() + math::Fixed::FromRaw(0x8000)).Raw() >> 16;
        h = (v->GetScreenHeight() + math::Fixed::FromRaw(0x8000)).Raw() >> 16;
    }
    if (p_pX != nullptr) *p_pX = x;
    if (p_pY != nullptr) *p_pY = y;
    if (p_pW != nullptr) *p_pW = w;
    if (p_pH != nullptr) *p_pH = h;
}

void View::GetClipRectConsideringCamera2D(int* p_pX, int* p_pY, int* p_pW, int* p_pH) const
{
    int x = 0, y = 0, w = 0, h = 0;
    GetClipRect(&x, &y, &w, &h);
    const gfx::Camera2D* cam = CurrentCamera();
    if (cam != nullptr) {
        math::Vec2D a = CameraMap(*cam, math::Fixed(x), math::Fixed(y));
        math::Vec2D b = CameraMap(*cam, math::Fixed(x + w), math::Fixed(y + h));
        x = a.x.Raw() >> 16;
        y = a.y.Raw() >> 16;
        w = (b.x - a.x).Raw() >> 16;
        h = (b.y - a.y).Raw() >> 16;
    }
    if (p_pX != nullptr) *p_pX = x;
    if (p_pY != nullptr) *p_pY = y;
    if (p_pW != nullptr) *p_pW = w;
    if (p_pH != nullptr) *p_pH = h;
}

bool View::ShouldCull() const
{
    if (m_vScale.x == math::Fixed() || m_vScale.y == math::Fixed()) return true;
    math::Vec2D screen = m_iVirtualScreenW > 0
                             ? math::Vec2D(math::Fixed(m_iVirtualScreenW), math::Fixed(m_iVirtualScreenH))
                             : PlatformScreenSize();
    const math::Fixed zero;
    const math::Vec3D corners[4] = {math::Vec3D(zero, zero, zero), math::Vec3D(m_vSize.x, zero, zero),
                                    math::Vec3D(m_vSize.x, m_vSize.y, zero), math::Vec3D(zero, m_vSize.y, zero)};
    bool bLeftOfRight = false, bAboveBottom = false, bRightOfLeft = false, bBelowTop = false;
    // One matrix serves the four corners: building it does not change the
    // view, so each corner lands where GetScreenPos would put it.
    const math::Matrix4 m = GetTransformationMatrix(true, math::Matrix4::IDENTITY);
    for (const math::Vec3D& c : corners) {
        math::Vec3D p = ScreenPosThrough(m, c);
        if (p.x < screen.x) bLeftOfRight = true;
        if (p.y < screen.y) bAboveBottom = true;
        if (p.x > zero) bRightOfLeft = true;
        if (p.y > zero) bBelowTop = true;
    }
    return !(bLeftOfRight && bAboveBottom && bRightOfLeft && bBelowTop);
}

}  // namespace gui
