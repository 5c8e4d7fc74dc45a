#include "scene/SCN_Camera3D.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "GLO_Platform.h"
#include "gfx/common/GFX_State.h"
#include "math/MATH_Trig.h"
#include "scene/SCN_Actor.h"

namespace scene {

namespace {

constexpr int64_t kDegrees180Raw = int64_t(180) * 65536;
// The field of view is held inside (0, 180) degrees: at either end the
// tangent of the half angle is 0 or has no value.
const math::Fixed kMinFov = math::Fixed(1);
const math::Fixed kMaxFov = math::Fixed(179);

math::Fixed ClampFov(math::Fixed p_f)
{
    if (p_f < kMinFov) return kMinFov;
    if (p_f > kMaxFov) return kMaxFov;
    return p_f;
}

// Degrees to radians: the degrees over 180 as a truncated 64-bit quotient,
// times pi as a floored 16.16 product.
math::Fixed Radians(math::Fixed p_fDegrees)
{
    const int64_t ratio = (static_cast<int64_t>(p_fDegrees.Raw()) << 16) / kDegrees180Raw;
    return math::Fixed::FromRaw(static_cast<int32_t>(ratio)) * math::FIXED_PI;
}

// 16.16 quotient in 64 bits, truncating; 0 for a zero divisor and clamped
// where the quotient leaves 32 bits.
math::Fixed Quotient(int64_t p_iDividendRaw, int64_t p_iDivisorRaw)
{
    if (p_iDivisorRaw == 0) return math::Fixed();
    int64_t q = p_iDividendRaw * 65536 / p_iDivisorRaw;
    if (q > INT32_MAX) q = INT32_MAX;
    if (q < INT32_MIN) q = INT32_MIN;
    return math::Fixed::FromRaw(static_cast<int32_t>(q));
}

struct Vec4 {
    math::Fixed x, y, z, w;
};

// m x (x, y, z, w), every element a sum of four floored 16.16 products.
Vec4 Mul(const math::Matrix4& p_m, const Vec4& p_v)
{
    Vec4 r;
    math::Fixed* out[4] = {&r.x, &r.y, &r.z, &r.w};
    for (int row = 0; row < 4; ++row)
        *out[row] = p_m[row] * p_v.x + p_m[4 + row] * p_v.y + p_m[8 + row] * p_v.z + p_m[12 + row] * p_v.w;
    return r;
}

// The 3x3 determinant as the affine inverse computes it: 0 means it would
// hand back the matrix unchanged.
math::Fixed Determinant3(const math::Matrix4& p_m)
{
    const math::Fixed* m = p_m.m_aElements;
    return m[0] * m[5] * m[10] + m[4] * m[9] * m[2] + m[8] * m[1] * m[6] + (-m[5]) * m[8] * m[2] +
           (-m[4]) * m[1] * m[10] + (-m[0]) * m[9] * m[6];
}

// A 4x4 determinant in double: only to tell whether an inverse exists.
double Determinant4(const math::Matrix4& p_m)
{
    double a[4][4];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) a[r][c] = p_m[c * 4 + r].Raw() / 65536.0;
    double det = 1;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if ((a[r][col] < 0 ? -a[r][col] : a[r][col]) > (a[pivot][col] < 0 ? -a[pivot][col] : a[pivot][col]))
                pivot = r;
        if (a[pivot][col] == 0) return 0;
        if (pivot != col) {
            for (int c = 0; c < 4; ++c) {
                const double t = a[col][c];
                a[col][c] = a[pivot][c];
                a[pivot][c] = t;
            }
            det = -det;
        }
        det *= a[col][col];
        for (int r = col + 1; r < 4; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 4; ++c) a[r][c] -= f * a[col][c];
        }
    }
    return det;
}

void Viewport(math::Fixed& p_w, math::Fixed& p_h)
{
    math::Fixed x, y;
    p_w = p_h = math::Fixed();
    if (gfx::State::m_pInstance) gfx::State::m_pInstance->GetViewport(x, y, p_w, p_h);
}

uint64_t SquareRoot(uint64_t p_u)
{
    uint64_t root = 0, bit = uint64_t(1) << 62;
    while (bit > p_u) bit >>= 2;
    while (bit != 0) {
        if (p_u >= root + bit) {
            p_u -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// The world plane of the camera-frame half-space sign * z + distance >= 0 (the
// plane's row times the view matrix), normalised in 64-bit arithmetic. A view
// that flattens depth gives a zero plane, which rejects nothing.
math::Plane DepthPlane(const math::Matrix4& p_view, int p_iSign, math::Fixed p_fDistance)
{
    int64_t a[4];
    for (int j = 0; j < 4; ++j) a[j] = static_cast<int64_t>(p_view[j * 4 + 2].Raw()) * p_iSign;
    a[3] += p_fDistance.Raw();
    int shift = 0;
    while (((std::llabs(a[0]) | std::llabs(a[1]) | std::llabs(a[2])) >> shift) >= (int64_t(1) << 30)) ++shift;
    uint64_t sum = 0;
    for (int j = 0; j < 3; ++j) sum += static_cast<uint64_t>((a[j] >> shift) * (a[j] >> shift));
    const int64_t length = static_cast<int64_t>(SquareRoot(sum)) << shift;
    math::Plane plane;
    if (length == 0) return plane;
    auto unit = [length](int64_t p_v) {
        const int64_t q = p_v * 65536 / length;
        return math::Fixed::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX)));
    };
    plane.normal = math::Vec3D(unit(a[0]), unit(a[1]), unit(a[2]));
    plane.d = unit(a[3]);
    return plane;
}

}  // namespace

Camera3D::Camera3D(Scene3D* p_pScene)
    : Node(p_pScene, false),
      m_fFov(45),
      m_fNear(math::Fixed::FromRaw(6554)),
      m_fFar(10000),
      m_mView(),
      m_mProjection(),
      m_mGivenView(),
      m_bUseGivenView(false),
      m_frustum()
{
}

// The inverse of the world transform. A transform that flattens space (a
// zero scale somewhere above or on the camera) has no inverse: the camera
// then looks from its world position and orientation alone.
math::Matrix4 Camera3D::ViewFromNode()
{
    const math::Matrix4& world = GetTransform();
    if (Determinant3(world) != math::Fixed()) return world.GetInverse();
    math::Matrix4 unscaled;
    unscaled.MakeTransform(GetDerivedPos(), math::Vec3D(math::Fixed(1), math::Fixed(1), math::Fixed(1)),
                           GetDerivedOrientation());
    if (Determinant3(unscaled) == math::Fixed()) unscaled.SetTranslation(GetDerivedPos());
    return unscaled.GetInverse();
}

void Camera3D::Apply()
{
    m_mView = m_bUseGivenView ? m_mGivenView : ViewFromNode();
    gfx::State* state = gfx::State::m_pInstance;
    if (state) state->SetViewMatrix(m_mView);

    math::Fixed w, h;
    Viewport(w, h);

    math::Fixed rotation;
    if (dravik::Platform::m_pPlatform) {
        const int orientation = dravik::Platform::m_pPlatform->GetOrientation();
        if (orientation == 0) rotation = -math::FIXED_HALF_PI;
        if (orientation == 1) rotation = math::FIXED_HALF_PI;
    }

    // Without a viewport there is no aspect ratio: a square one stands in,
    // so the projection stays invertible.
    const math::Fixed aspect = (w > math::Fixed() && h > math::Fixed()) ? Quotient(w.Raw(), h.Raw()) : math::Fixed(1);
    m_mProjection.PerspectiveMatrixRHS(Radians(ClampFov(m_fFov)), aspect, m_fNear, m_fFar, rotation);
    if (state) state->SetProjectionMatrix(m_mProjection);

    m_frustum.Update(m_mProjection * m_mView);
    // Depth runs from -1 at the near plane to 1 at the far plane here, so the
    // near plane is not the projection's third row alone; and the far
    // plane's normal, 2 near / (far - near) long, is too short for 16.16.
    // Both are taken from the view instead: z <= -near and z >= -far in the
    // camera's frame.
    m_frustum.m_aPlanes[0] = DepthPlane(m_mView, -1, -m_fNear);
    m_frustum.m_aPlanes[1] = DepthPlane(m_mView, 1, m_fFar);
}

void Camera3D::SetFovDegreesHorizonal(math::Fixed p_fDegrees)
{
    math::Fixed w, h;
    Viewport(w, h);
    if (w <= math::Fixed() || h <= math::Fixed()) return;

    const math::Fixed r = Radians(ClampFov(p_fDegrees));
    const math::Fixed half = r * math::Fixed::FromRaw(0x8000);
    const math::Fixed tan = Quotient(math::Sin(half).Raw(), math::Cos(half).Raw());
    int64_t cot = tan.Raw() > 0 ? (int64_t(1) << 32) / tan.Raw() : INT32_MAX;
    int64_t ratio = Quotient(h.Raw(), w.Raw()).Raw();
    // The arc tangent squares its arguments in 16.16: bring both below 128.0,
    // which leaves their ratio, and so the angle, as it was.
    while (cot >= (int64_t(128) << 16) || ratio >= (int64_t(128) << 16)) {
        cot >>= 1;
        ratio >>= 1;
    }
    const math::Fixed a =
        math::ATan2(math::Fixed::FromRaw(static_cast<int32_t>(ratio)), math::Fixed::FromRaw(static_cast<int32_t>(cot)));
    const math::Fixed twice = a + a;
    m_fFov = Quotient(twice.Raw(), math::FIXED_PI.Raw()) * math::Fixed(180);
}

bool Camera3D::Accept(Node* p_pNode)
{
    if (!p_pNode) return false;
    const math::AxisAlignedBox& box = *p_pNode->GetBoundingBoxTransformed();
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) return false;
    // Centre and extent in 64 bits: a box wider than the 16.16 range would
    // wrap its extent round to a small or negative one. The centre is the
    // box's midpoint as GetPos gives it: minimum plus half the extent,
    // rounded down.
    const int64_t dx = static_cast<int64_t>(box.max.x.Raw()) - box.min.x.Raw();
    const int64_t dy = static_cast<int64_t>(box.max.y.Raw()) - box.min.y.Raw();
    const int64_t dz = static_cast<int64_t>(box.max.z.Raw()) - box.min.z.Raw();
    const math::Vec3D centre(math::Fixed::FromRaw(static_cast<int32_t>(box.min.x.Raw() + (dx >> 1))),
                             math::Fixed::FromRaw(static_cast<int32_t>(box.min.y.Raw() + (dy >> 1))),
                             math::Fixed::FromRaw(static_cast<int32_t>(box.min.z.Raw() + (dz >> 1))));
    math::Fixed radius = math::FIXED_MAX;
    if (dx <= INT32_MAX && dy <= INT32_MAX && dz <= INT32_MAX) {
        const math::Vec3D extent = box.min - box.max;
        radius = extent.Length() * math::Fixed::FromRaw(0x8000);
    }
    return m_frustum.Intersects(math::BoundingSphere(centre, radius));
}

void Camera3D::Project(math::Vec3D* p_pOut, const math::Vec3D& p_world)
{
    if (!p_pOut) return;
    math::Fixed w, h;
    Viewport(w, h);
    const Vec4 e = Mul(m_mView, Vec4{p_world.x, p_world.y, p_world.z, math::Fixed(1)});
    const Vec4 c = Mul(m_mProjection, e);
    const math::Fixed inv = math::Reciprocal(c.w);
    const math::Fixed one(1), two(2);
    p_pOut->x = w * ((c.x * inv + one) / two);
    p_pOut->y = h * ((one - c.y * inv) / two);
    p_pOut->z = c.z * inv;
}

void Camera3D::UnProject(math::Vec3D* p_pOut, const math::Vec3D& p_screen)
{
    if (!p_pOut) return;
    *p_pOut = math::Vec3D();
    math::Fixed w, h;
    Viewport(w, h);
    const math::Matrix4 viewProjection = m_mProjection * m_mView;
    const double det = Determinant4(viewProjection);
    if (det > -1e-9 && det < 1e-9) return;
    const math::Matrix4 m = viewProjection.GetInverseSlow();
    const math::Fixed one(1), two(2);
    const math::Fixed nx = two * Quotient(p_screen.x.Raw(), w.Raw()) - one;
    const math::Fixed ny = one - two * Quotient(p_screen.y.Raw(), h.Raw());
    const Vec4 q = Mul(m, Vec4{nx, ny, p_screen.z, one});
    if (q.w == math::Fixed()) return;
    *p_pOut =
        math::Vec3D(Quotient(q.x.Raw(), q.w.Raw()), Quotient(q.y.Raw(), q.w.Raw()), Quotient(q.z.Raw(), q.w.Raw()));
}

}  // namespace scene

// ---- attached camera -------------------------------------------------------------

namespace scene {

void AttatchedCamera3D::Apply()
{
    if (m_pActor != nullptr) {
        math::Vec3D from, to, up;
        math::Fixed fov;
        if (m_pActor->GetAttatchedCameraData(&from, &to, &up, &fov, m_iCameraIndex)) {
            m_mGivenView.LookAtMatrixRHS(from, to, up);
            m_bUseGivenView = true;
        }
    }
    SetFovDegreesHorizonal(math::Fixed::FromRaw(0x360000));
    Camera3D::Apply();
}

}  // namespace scene
