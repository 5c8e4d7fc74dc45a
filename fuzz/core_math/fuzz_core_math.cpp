// Feeds arbitrary raw 16.16 values to every math operation that divides,
// takes a root, indexes a table or walks an array. Under the sanitizers this
// shows that no input traps (zero divisors, INT_MIN / -1, table bounds), and
// it checks a few results that must hold for every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "math/MATH_BoundVol2D.h"
#include "math/MATH_DDA.h"
#include "math/MATH_Frustum.h"
#include "math/MATH_GrahamScan.h"
#include "math/MATH_Matrix3.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Matrix4Product.h"
#include "math/MATH_Oriented2dBox.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Random.h"
#include "math/MATH_SAT.h"
#include "math/MATH_Trig.h"

using namespace math;

namespace {

// Hands out raw values from the input, zeros once it runs out.
class Reader {
public:
    // Borrows the input, which must outlive the reader.
    Reader(const uint8_t* p_pData, size_t p_uSize) : m_pData(p_pData), m_uSize(p_uSize) {}
    int32_t Raw()
    {
        int32_t v = 0;
        // Uses memcpy because the position may be unaligned for an int32_t. A tail shorter than
        // four bytes is not used: with six bytes of input, the second call returns 0.
        if (m_uPos + 4 <= m_uSize) memcpy(&v, m_pData + m_uPos, 4);
        m_uPos += 4;
        return v;
    }
    Fixed Next() { return Fixed::FromRaw(Raw()); }
    Vec3D NextVec3() { return Vec3D(Next(), Next(), Next()); }
    Vec2D NextVec2() { return Vec2D(Next(), Next()); }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

// Stops the run on a wrong result, which the sanitizers alone would not notice.
void Check(bool p_bOk)
{
    if (!p_bOk) abort();
}

void Scalars(Reader& p_in)
{
    const Fixed a = p_in.Next(), b = p_in.Next();
    (void)(a * b);
    (void)(a / b);
    (void)a.Sqrt();
    (void)a.ToIntRounded();
    (void)Reciprocal(b);
    // In 16.16 the raw value 65536 is 1.0, so both results must lie within -1 and 1 for every
    // angle.
    const Fixed s = Sin(a), c = Cos(a);
    Check(s.Raw() >= -65536 && s.Raw() <= 65536 && c.Raw() >= -65536 && c.Raw() <= 65536);
    (void)SinDeg(b);
    (void)CosDeg(b);
    // 102944 is pi/2 in 16.16 (1.5708 * 65536, rounded). The limit must hold even when the
    // argument is outside -1 to 1.
    const Fixed as = ASin(a);
    Check(as.Raw() >= -102944 && as.Raw() <= 102944);
    (void)ACos(b);
    (void)ATan2(a, b);
    // Takes the four bytes of a as a float, so the conversions below also meet NaNs, infinities
    // and values far outside the 16.16 range.
    float fl;
    memcpy(&fl, &a, sizeof fl);
    (void)Fixed(fl);
    (void)Fixed(static_cast<double>(fl) * 1e6);
}

void Vectors(Reader& p_in)
{
    Vec3D v = p_in.NextVec3();
    (void)v.Length();
    (void)v.Unit();
    (void)v.IntLength();
    (void)(v / p_in.Next());
    // Normalize changes v in place, so it follows the calls that need the raw vector.
    v.Normalize();
    Vec2D w = p_in.NextVec2();
    w.Normalize();
    (void)w.Unit();
    (void)w.IntLength();
    w /= p_in.Next();
    w.Rotate(p_in.Next());
}

void Matrices(Reader& p_in)
{
    Matrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = p_in.Next();
        b[i] = p_in.Next();
    }
    Matrix4 scalar;
    // The scalar product is the reference: operator* must give the same bytes, so even a
    // difference in the last bit of rounding aborts.
    product::MultiplyScalar(a.m_aElements, b.m_aElements, scalar.m_aElements);
    const Matrix4 fast = a * b;
    Check(memcmp(&scalar, &fast, sizeof scalar) == 0);
    (void)a.GetInverse();
    (void)a.GetInverseSlow();
    Vec3D scale, translation;
    Quaternion rotation;
    (void)a.Decompose(scale, rotation, translation);

    Matrix4 m;
    // Nothing orders or separates these bounds, so equal ones such as l == r reach the builders
    // and give zero extents.
    const Fixed l = p_in.Next(), r = p_in.Next(), bo = p_in.Next(), t = p_in.Next(), n = p_in.Next(), f = p_in.Next();
    m.OrthographicMatrix(l, r, bo, t, n, f, (p_in.Raw() & 1) != 0);
    m.OrthographicMatrix(l, r, n, f, true);
    m.NewOrthoMatrix(l, r, n, f, false);
    m.OrthographicMatrixForceFloat(l.ToFloat(), r.ToFloat(), bo.ToFloat(), t.ToFloat(), n.ToFloat(), f.ToFloat(), true);
    m.PerspectiveMatrixRHS(l, r, n, f, t);
    m.PerspectiveMatrixLHS(l, r, n, f, true);
    m.LookAtMatrixRHS(p_in.NextVec3(), p_in.NextVec3(), p_in.NextVec3());
    m.LookAtMatrixLHS(p_in.NextVec3(), p_in.NextVec3(), p_in.NextVec3());
    m.RotateAxisMatrix(p_in.NextVec3(), p_in.Next());

    Matrix3 m3;
    for (int i = 0; i < 9; ++i) m3[i] = p_in.Next();
    (void)m3.GetInverse();

    Frustum frustum;
    // The planes come from the arbitrary matrix a, which need not be a projection.
    frustum.Update(a);
    (void)frustum.Intersects(BoundingSphere(p_in.NextVec3(), p_in.Next()));
    (void)frustum.Intersects(AxisAlignedBox(p_in.NextVec3(), p_in.NextVec3()));
}

void Quaternions(Reader& p_in)
{
    Quaternion q(p_in.Next(), p_in.Next(), p_in.Next(), p_in.Next());
    const Quaternion t(p_in.Next(), p_in.Next(), p_in.Next(), p_in.Next());
    (void)q.Inverse();
    (void)(q * t);
    (void)(q * p_in.NextVec3());
    (void)q.SlerpTo(t, p_in.Next(), (p_in.Raw() & 1) != 0);
    (void)Quaternion(q.ToMatrix33());
    // Nine unrelated values, in general no rotation, unlike the matrix made from q above.
    Matrix33 raw;
    for (int i = 0; i < 9; ++i) raw[i] = p_in.Next();
    (void)Quaternion(raw);
    (void)Quaternion(p_in.NextVec3(), p_in.Next());
    // Comes last so that the calls above work on the quaternion as read.
    q.Normalize();
}

void Geometry(Reader& p_in)
{
    Vec2D a[6], b[6];
    // The signed remainder runs from -6 to 6, so SAT also gets negative counts, but never more
    // than the six points stored.
    const int countA = p_in.Raw() % 7, countB = p_in.Raw() % 7;
    for (int i = 0; i < 6; ++i) {
        a[i] = p_in.NextVec2();
        b[i] = p_in.NextVec2();
    }
    (void)SAT(a, countA, b, countB);

    Vec3D points[20], hull[20];
    // The unsigned cast keeps the count within 0 to 20, the size of both arrays: a raw -1 becomes
    // 4294967295, which leaves 3.
    const int count = static_cast<int>(static_cast<uint32_t>(p_in.Raw()) % 21);
    for (int i = 0; i < 20; ++i) points[i] = p_in.NextVec3();
    GrahamScan scan;
    const int hullCount = scan.FindHull(points, count, hull);
    Check(hullCount >= 0 && hullCount <= count && hullCount <= GrahamScan::CAPACITY);

    const DDA dda(p_in.Raw(), p_in.Raw(), p_in.Raw());
    // With a positive step count the remainder must be in 0 to steps - 1; other step counts are
    // exempt.
    Check(dda.steps <= 0 || (dda.remainder >= 0 && dda.remainder < dda.steps));

    const Oriented2dBox box(p_in.Next(), p_in.Next(), p_in.NextVec2(), p_in.Next());
    (void)box.ContainsPoint(p_in.NextVec2());
    Plane plane(p_in.NextVec3(), p_in.NextVec3());
    Fixed tt;
    bool back = false;
    (void)plane.IntersectsRaySegment(p_in.NextVec3(), p_in.NextVec3(), tt, back);

    Random32 random;
    // Seeding from the input makes a failing pick repeatable.
    random.SetSeedsFromBase(static_cast<uint32_t>(p_in.Raw()));
    Fixed weights[5];
    for (Fixed& w : weights) w = p_in.Next();
    // The count is between -5 and 5 and the weights may be negative. A result of -1 is accepted;
    // any other must index the array.
    const int pick = random.RouletteS32(weights, p_in.Raw() % 6);
    Check(pick >= -1 && pick < 5);
}

}  // namespace

// All groups share one reader, so each starts where the last stopped. Adding a read shifts the
// values of everything after it, and short inputs leave the later groups with zeros.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    Reader in(p_pData, p_uSize);
    Scalars(in);
    Vectors(in);
    Matrices(in);
    Quaternions(in);
    Geometry(in);
    return 0;
}
