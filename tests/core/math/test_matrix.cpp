/*
 * Checks the fixed-point matrices bit for bit where a result is exact, and within a few raw units
 * where rounding builds up; raw 65536 is 1.0. Matrices are stored by column, so a Matrix4 entry
 * sits at column * 4 + row and the translation in 12 to 14. A builder fills the matrix it is
 * called on, and its result goes to the Expect helpers, which report differing elements by index.
 * The inverse and decompose tests take their inputs from the same builders, so a wrong builder
 * shows up there too.
 */
#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include <cstdlib>
#include <random>

#include "math/MATH_Matrix3.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Matrix4Product.h"
#include "math/MATH_Quaternion.h"
#include "math/MATH_Trig.h"

using math::Fixed;
using math::Matrix3;
using math::Matrix4;
using math::Quaternion;
using math::Vec3D;

namespace {

using mathtest::F;
using mathtest::R;

// The sixteen raw elements, with only the listed ones non-zero.
struct Sparse {
    // Must stay within 0 to 15, as it indexes the expected array directly.
    int index;
    int32_t raw;
};

// Elements left out of the list must be exactly zero, so a stray write elsewhere in the matrix
// fails too. The name is printed because one test checks many matrices.
void ExpectElements(const Matrix4& p_m, std::initializer_list<Sparse> p_nonZero, const char* p_pName)
{
    int32_t expected[16] = {};
    for (const Sparse& s : p_nonZero) expected[s.index] = s.raw;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p_m[i].Raw(), expected[i]) << p_pName << " element " << i;
}

void ExpectSame(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i].Raw(), b[i].Raw()) << "element " << i;
}

void ExpectNear(const Matrix4& a, const Matrix4& b, int32_t p_iTolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_LE(std::abs(a[i].Raw() - b[i].Raw()), p_iTolerance) << "element " << i;
}

TEST(Matrix4, ProjectionBuilders)
{
    Matrix4 m;
    // 2 / 320 is 409.6 raw and is cut to 409; 2 / 240 is 546.13 and becomes 546. The box is
    // symmetric, so 12 to 14 stay zero.
    ExpectElements(m.OrthographicMatrix(Fixed(-160), Fixed(160), Fixed(-120), Fixed(120), Fixed(-1), Fixed(1), false),
                   {{0, 409}, {5, 546}, {10, 65536}, {15, 65536}}, "ortho box");
    // The x scale moves to element 1, negated, and the y scale to element 4: output y comes from
    // -x and output x from y, a quarter turn.
    ExpectElements(m.OrthographicMatrix(Fixed(-160), Fixed(160), Fixed(-120), Fixed(120), Fixed(-1), Fixed(1), true),
                   {{1, -409}, {4, 546}, {10, 65536}, {15, 65536}}, "ortho box rotated");
    // Bottom 240 and top 0 make the height -240, so the y scale turns negative and its offset is
    // -(0 + 240) / (0 - 240) = +1.
    ExpectElements(m.OrthographicMatrix(Fixed(0), Fixed(320), Fixed(240), Fixed(0), Fixed(-1), Fixed(1), false),
                   {{0, 409}, {5, -546}, {10, 65536}, {12, -65536}, {13, 65536}, {15, 65536}}, "ortho screen");
    // The float path rounds to nearest, so 409.6 becomes 410 and not the 409 of the fixed-point
    // builder.
    ExpectElements(m.OrthographicMatrixForceFloat(0, 320, 240, 0, -1, 1, false),
                   {{0, 410}, {5, -546}, {10, 65536}, {12, -65536}, {13, 65536}, {15, 65536}}, "ortho float");
    ExpectElements(m.OrthographicMatrixForceFloat(-160, 160, -120, 120, -1, 1, true),
                   {{1, -410}, {4, 546}, {10, 65536}, {15, 65536}}, "ortho float rotated");
    // Element 12 is -(2 + 5) / 3, or 152917.33 raw, cut to 152917 and then negated. Flooring the
    // negative quotient would give -152918.
    ExpectElements(m.OrthographicMatrix(Fixed(2), Fixed(5), Fixed(4), Fixed(9), Fixed(1), Fixed(6), false),
                   // quotients truncate toward zero before the negation
                   {{0, 43690}, {5, 26214}, {10, 26214}, {12, -152917}, {13, -170393}, {14, -91750}, {15, 65536}},
                   "ortho with offsets");
    ExpectElements(m.OrthographicMatrix(Fixed(320), Fixed(240), Fixed(-1), Fixed(1), false),
                   {{0, 409}, {5, 546}, {10, 65536}, {15, 65536}}, "centred ortho");
    ExpectElements(m.OrthographicMatrix(Fixed(320), Fixed(240), Fixed(1), Fixed(6), true),
                   {{1, -409}, {4, 546}, {10, 26214}, {14, -Fixed(7).Raw() / 5}, {15, 65536}}, "centred ortho rotated");
    // Depth maps to 0 to 1 here, not -1 to 1: z = -2 gives 0.25 - 0.25 = 0 and z = -10 gives 1.25
    // - 0.25 = 1.
    ExpectElements(m.NewOrthoMatrix(Fixed(4), Fixed(5), Fixed(2), Fixed(10), false),
                   {{0, 32768}, {5, 26214}, {10, -8192}, {14, -16384}, {15, 65536}}, "new ortho");
    ExpectElements(m.NewOrthoMatrix(Fixed(4), Fixed(5), Fixed(2), Fixed(10), true),
                   {{1, -32768}, {4, 26214}, {10, -8192}, {14, -16384}, {15, 65536}}, "new ortho rotated");

    const Fixed aspect = Fixed(4) / Fixed(3);
    // The depth terms come from a truncated reciprocal: 1 / 99 is 661 raw, then 101 * 661 = 66761
    // and 200 * 661 = 132200. Dividing last would give 66859 and 132395, so reordering the
    // arithmetic changes the expected bits.
    ExpectElements(m.PerspectiveMatrixRHS(math::FIXED_HALF_PI, aspect, Fixed(1), Fixed(100), Fixed()),
                   {{0, 49152}, {5, 65536}, {10, -66761}, {11, -65536}, {14, -132200}}, "perspective");
    ExpectElements(m.PerspectiveMatrixRHS(math::FIXED_HALF_PI, aspect, Fixed(1), Fixed(100), math::FIXED_HALF_PI),
                   {{1, 98076}, {4, -73557}, {10, -66761}, {11, -65536}, {14, -132200}}, "perspective rotated");
    // The bool overload has to match a quarter-turn angle for true and a zero angle for false.
    ExpectElements(m.PerspectiveMatrixRHS(math::FIXED_HALF_PI, aspect, Fixed(1), Fixed(100), true),
                   {{1, 98076}, {4, -73557}, {10, -66761}, {11, -65536}, {14, -132200}}, "perspective bool");
    ExpectElements(m.PerspectiveMatrixRHS(math::FIXED_HALF_PI, aspect, Fixed(1), Fixed(100), false),
                   {{0, 49152}, {5, 65536}, {10, -66761}, {11, -65536}, {14, -132200}}, "perspective bool off");
    // A field of view of 1 radian gives 1 / tan(0.5) = 1.8305, or 119964 raw, and the aspect of 2
    // halves it for x. Element 11 makes w equal to +z, so depth 2 gives (3 - 5) / 2 = -1 and depth
    // 10 gives (15 - 5) / 10 = 1.
    ExpectElements(m.PerspectiveMatrixLHS(Fixed(1), Fixed(2), Fixed(2), Fixed(10), false),
                   {{0, 59982}, {5, 119964}, {10, 98304}, {11, 65536}, {14, -327680}}, "perspective left");
    ExpectElements(m.PerspectiveMatrixLHS(Fixed(1), Fixed(2), Fixed(2), Fixed(10), true),
                   {{1, 239928}, {4, -119964}, {10, 98304}, {11, 65536}, {14, -327680}}, "perspective left rotated");
}

TEST(Matrix4, ZeroExtentsGiveZeroInsteadOfTrapping)
{
    Matrix4 m;
    // Opposite sides coincide, so each quotient has a zero divisor and comes out as 0. Element 15
    // needs no division and stays 1.0.
    ExpectElements(m.OrthographicMatrix(Fixed(1), Fixed(1), Fixed(2), Fixed(2), Fixed(3), Fixed(3), false),
                   {{15, 65536}}, "empty box");
    ExpectElements(m.OrthographicMatrixForceFloat(1, 1, 2, 2, 3, 3, false), {{15, 65536}}, "empty float box");
    ExpectElements(m.NewOrthoMatrix(Fixed(), Fixed(), Fixed(2), Fixed(2), false), {{15, 65536}}, "empty new ortho");
    m.PerspectiveMatrixRHS(Fixed(), Fixed(), Fixed(1), Fixed(1), Fixed());
    // Element 11 is a constant whose sign follows the handedness, so it must survive even when the
    // other terms divide by zero.
    EXPECT_EQ(m[11].Raw(), -65536);
    m.PerspectiveMatrixLHS(Fixed(), Fixed(), Fixed(), Fixed(), true);
    EXPECT_EQ(m[11].Raw(), 65536);
    // Eye and target coincide, which leaves a view direction of zero length that cannot be
    // normalised.
    m.LookAtMatrixRHS(Vec3D::ONE, Vec3D::ONE, Vec3D::YAXIS);
    EXPECT_EQ(m[15].Raw(), 65536);
}

TEST(Matrix4, LookAt)
{
    Matrix4 m;
    const Vec3D eye(Fixed(), Fixed(), Fixed(5));
    // Normalising leaves the axes at 65535, one raw short of 1.0, and the offset inherits that: -5
    // * 65535 = -327675.
    ExpectElements(m.LookAtMatrixRHS(eye, Vec3D::ZERO, Vec3D::YAXIS),
                   {{0, 65535}, {5, 65535}, {10, 65535}, {14, -327675}, {15, 65536}}, "look-at right");
    // Changing handedness reverses both x and z; reversing only one axis would turn the view into
    // a mirror image.
    ExpectElements(m.LookAtMatrixLHS(eye, Vec3D::ZERO, Vec3D::YAXIS),
                   {{0, -65536}, {5, 65535}, {10, -65535}, {14, 327675}, {15, 65536}}, "look-at left");
    // The eye maps to the origin.
    m.LookAtMatrixRHS(Vec3D(Fixed(3), Fixed(2), Fixed(-4)), Vec3D(Fixed(1), Fixed(), Fixed(1)), Vec3D::YAXIS);
    const Vec3D o = m * Vec3D(Fixed(3), Fixed(2), Fixed(-4));
    EXPECT_LE(std::abs(o.x.Raw()) + std::abs(o.y.Raw()) + std::abs(o.z.Raw()), 8);
}

TEST(Matrix4, RotationBuilders)
{
    Matrix4 m, axis;
    const Fixed angle = F(0.7f);
    const Fixed c = math::Cos(angle), s = math::Sin(angle);
    // The expected values use the same Cos and Sin as the builder, so this pins placement and
    // sign, not the accuracy of the trigonometry.
    ExpectElements(m.RotateXMatrix(angle),
                   {{0, 65536}, {5, c.Raw()}, {6, s.Raw()}, {9, -s.Raw()}, {10, c.Raw()}, {15, 65536}}, "x");
    // For a coordinate axis the general formula must collapse to the same bits, so its products
    // with 0 and 1 may not lose anything.
    ExpectSame(axis.RotateAxisMatrix(Vec3D::XAXIS, angle), m);
    ExpectElements(m.RotateYMatrix(angle),
                   {{0, c.Raw()}, {2, -s.Raw()}, {5, 65536}, {8, s.Raw()}, {10, c.Raw()}, {15, 65536}}, "y");
    ExpectSame(axis.RotateAxisMatrix(Vec3D::YAXIS, angle), m);
    ExpectElements(m.RotateZMatrix(angle),
                   {{0, c.Raw()}, {1, s.Raw()}, {4, -s.Raw()}, {5, c.Raw()}, {10, 65536}, {15, 65536}}, "z");
    ExpectSame(axis.RotateAxisMatrix(Vec3D::ZAXIS, angle), m);

    // About the diagonal axis a third of a turn cycles the axes: x -> y.
    const Fixed third = F(0.57735f);
    axis.RotateAxisMatrix(Vec3D(third, third, third), F(2.0943951f));
    const Vec3D v = axis * Vec3D::XAXIS;
    EXPECT_NEAR(v.x.Raw(), 0, 40);
    EXPECT_NEAR(v.y.Raw(), 65536, 40);
    EXPECT_NEAR(v.z.Raw(), 0, 40);
}

TEST(Matrix4, ProductTransformsAndTranslations)
{
    Matrix4 a(F(1), F(2), F(3), F(0), F(-1), F(0.5f), F(4), F(0), F(2), F(1), F(-3), F(0), F(5), F(6), F(7), F(1));
    ExpectSame(a * Matrix4::IDENTITY, a);
    ExpectSame(Matrix4::IDENTITY * a, a);

    Matrix4 t, s;
    t.TranslationMatrix(Fixed(1), Fixed(2), Fixed(3));
    s.ScaleMatrix(Fixed(2), Fixed(3), Fixed(4));
    // T * S scales first, then translates.
    const Vec3D p = (t * s) * Vec3D::ONE;
    EXPECT_EQ(p.x.Raw(), Fixed(3).Raw());
    EXPECT_EQ(p.y.Raw(), Fixed(5).Raw());
    EXPECT_EQ(p.z.Raw(), Fixed(7).Raw());
    // A normal skips the translation: (1, 1, 1) gives (2, 3, 4) where the point gave (3, 5, 7).
    const Vec3D n = (t * s).TransformNormal(Vec3D::ONE);
    EXPECT_EQ(n.x.Raw(), Fixed(2).Raw());
    EXPECT_EQ(n.z.Raw(), Fixed(4).Raw());
    const Vec3D same = Matrix4::IDENTITY * Vec3D(F(1.25f), F(-3), R(7));
    EXPECT_EQ(same.x.Raw(), F(1.25f).Raw());
    EXPECT_EQ(same.z.Raw(), 7);

    // Each product rounds on its own: 4 x (1 raw * 0.5) sums to 0, not 2 raw.
    Matrix4 tiny(R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1), R(1));
    Matrix4 half(F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f),
                 F(0.5f), F(0.5f), F(0.5f), F(0.5f), F(0.5f));
    ExpectElements(tiny * half, {}, "rounded products");
    Matrix4 minusTiny;
    for (Fixed& e : minusTiny.m_aElements) e = R(-1);
    const Matrix4 down = minusTiny * half;  // -1 raw * 0.5 rounds down to -1 raw, four times
    // Rounding once after the sum would give -2, so -4 shows that the four products are each
    // rounded down first.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(down[i].Raw(), -4);
}

TEST(Matrix4, VectorProductMatchesScalarBitForBit)
{
    // The seed fixes the engine's output, though standard libraries may map it to ranges
    // differently. That does no harm, since the paths are compared with each other and not with
    // stored numbers.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> small(-8 * 65536, 8 * 65536);
    for (int round = 0; round < 2000; ++round) {
        Matrix4 a, b, scalar, vector;
        for (int i = 0; i < 16; ++i) {
            // The size mix repeats every six rounds: round 0 pairs a small a with a full-range b,
            // round 1 the reverse, round 2 keeps both small, and round 3 has full range on both,
            // where overflow must come out alike in the scalar and vector paths.
            a[i] = R(round % 2 ? any(rng) : small(rng));
            b[i] = R(round % 3 ? small(rng) : any(rng));
        }
        math::product::MultiplyScalar(a.m_aElements, b.m_aElements, scalar.m_aElements);
        for (int path = 1; path <= 2; ++path) {  // AVX2, AVX-512 where the processor has them
            math::product::MultiplyEach(a.m_aElements, b.m_aElements, vector.m_aElements, path);
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(scalar[i].Raw(), vector[i].Raw())
                    << "path " << path << " round " << round << " element " << i;
        }
        ExpectSame(a * b, scalar);
    }
}

TEST(Matrix4, TransposeTranslateAndFloats)
{
    Matrix4 m;
    // Each element holds its own index, so a value tells where it came from: t[1] is 4 because it
    // was element 4.
    for (int i = 0; i < 16; ++i) m[i] = Fixed(i);
    const Matrix4 t = m.GetTranspose();
    EXPECT_EQ(t[1].Raw(), Fixed(4).Raw());
    EXPECT_EQ(t[12].Raw(), Fixed(3).Raw());
    Matrix4 back = t;
    back.Transpose();
    ExpectSame(back, m);

    m.SetTranslation(Vec3D(Fixed(1), Fixed(2), Fixed(3)));
    // Translate adds to the stored offset without passing through the columns, so element 12 is 1
    // + 1 = 2. Multiplying the step in would give 1 + 0 * 1 + 4 * 1 - 8 * 1 = -3.
    m.Translate(Fixed(1), Fixed(1), Fixed(-1));
    EXPECT_EQ(m[12].Raw(), Fixed(2).Raw());
    EXPECT_EQ(m[14].Raw(), Fixed(2).Raw());
    EXPECT_EQ(m[11].Raw(), Fixed(11).Raw());

    float out[16];
    m.AsFloatArray(out);
    EXPECT_EQ(out[13], 3.0f);
    EXPECT_EQ(out[15], 15.0f);
    // A null destination must be accepted and simply not written.
    m.AsFloatArray(nullptr);

    Matrix4 copy;
    copy.SetMatrix(m.m_aElements);
    ExpectSame(copy, m);
    copy.SetIdentity();
    ExpectSame(copy, Matrix4::IDENTITY);
}

TEST(Matrix4, MakeTransformIsTranslationRotationScale)
{
    const Quaternion q(Vec3D::ZAXIS, math::FIXED_HALF_PI);
    const Vec3D pos(Fixed(1), Fixed(2), Fixed(3)), scale(Fixed(2), Fixed(3), Fixed(4));
    Matrix4 m;
    m.MakeTransform(pos, scale, q);
    const Matrix3 r = q.ToMatrix3();
    // Each rotation column is multiplied by one scale factor, which makes the scale act before the
    // rotation. Scaling rows would apply it afterwards, and the unequal factors 2, 3 and 4 expose
    // the difference.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(m[c * 4 + row].Raw(), (r[c * 3 + row] * (c == 0 ? scale.x : c == 1 ? scale.y : scale.z)).Raw());
    EXPECT_EQ(m[3].Raw() | m[7].Raw() | m[11].Raw(), 0);
    EXPECT_EQ(m[12].Raw(), 65536);
    EXPECT_EQ(m[14].Raw(), 196608);
    EXPECT_EQ(m[15].Raw(), 65536);
    // (1, 0, 0) scaled to (2, 0, 0), turned to about (0, 2, 0), moved by pos.
    const Vec3D p = m * Vec3D::XAXIS;
    // A quarter-turn quaternion comes out slightly long, 65564 raw for a unit vector, and the
    // scale of 2 doubles the error to 2 * 28 = 56 raw, within the 64 allowed.
    EXPECT_NEAR(p.x.Raw(), 65536, 64);
    EXPECT_NEAR(p.y.Raw(), 4 * 65536, 64);
}

TEST(Matrix4, AffineInverse)
{
    Matrix4 t;
    t.TranslationMatrix(Fixed(3), Fixed(-2), Fixed(1));
    ExpectElements(t.GetInverse(),
                   {{0, 65536}, {5, 65536}, {10, 65536}, {12, -196608}, {13, 131072}, {14, -65536}, {15, 65536}},
                   "translation");

    Matrix4 flat = t;
    flat[4] = flat[5] = flat[6] = Fixed();  // a zero column: singular
    // A matrix that cannot be inverted comes back unchanged, not zeroed or reset to identity.
    ExpectSame(flat.GetInverse(), flat);

    // Scale (2, 4, 0.5) with a rotation and translation: M * inverse ~ identity.
    Matrix4 r, s, m;
    r.RotateZMatrix(F(0.3f));
    s.ScaleMatrix(Fixed(2), Fixed(4), F(0.5f));
    m = t * r * s;
    ExpectNear(m * m.GetInverse(), Matrix4::IDENTITY, 16);
    Matrix4 inPlace = m;
    inPlace.Inverse();
    ExpectSame(inPlace, m.GetInverse());

    // The bottom row is not read.
    Matrix4 odd = t;
    // Element 3 lies in the bottom row, where an affine matrix holds 0. The exact match also shows
    // that the inverse writes its own bottom row instead of copying the 9.
    odd[3] = Fixed(9);
    ExpectSame(odd.GetInverse(), t.GetInverse());
}

TEST(Matrix4, GeneralInverse)
{
    Matrix4 t;
    t.TranslationMatrix(Fixed(3), Fixed(-2), Fixed(1));
    ExpectSame(t.GetInverseSlow(), t.GetInverse());

    Matrix4 p;
    // A projection has -1 in element 11 and 0 in element 15, so its bottom row matters and the
    // affine inverse, which ignores that row, cannot be used.
    p.PerspectiveMatrixRHS(math::FIXED_HALF_PI, Fixed(1), Fixed(1), Fixed(10), Fixed());
    ExpectNear(p * p.GetInverseSlow(), Matrix4::IDENTITY, 24);

    Matrix4 singular;
    for (Fixed& e : singular.m_aElements) e = Fixed(1);
    ExpectSame(singular.GetInverseSlow(), singular);  // zero determinant: no trap, unchanged
}

struct Matrix3Case {
    Matrix3 input;
    Matrix3 expected;
};

TEST(Matrix3, InverseProductAndTranspose)
{
    const Fixed z;
    // The first determinant is 0.03 cubed, about 0.000027 or under 2 raw. That counts as singular,
    // so the input comes back instead of a diagonal near 33.3. The last case is a quarter turn,
    // whose inverse is its transpose.
    const Matrix3Case cases[] = {
        {Matrix3(F(0.03f), z, z, z, F(0.03f), z, z, z, F(0.03f)),
         Matrix3(F(0.03f), z, z, z, F(0.03f), z, z, z, F(0.03f))},
        {Matrix3(Fixed(2), z, z, z, Fixed(4), z, z, z, F(0.5f)),
         Matrix3(F(0.5f), z, z, z, F(0.25f), z, z, z, Fixed(2))},
        {Matrix3::IDENTITY, Matrix3::IDENTITY},
        {Matrix3(z, Fixed(1), z, Fixed(-1), z, z, z, z, Fixed(1)),
         Matrix3(z, Fixed(-1), z, Fixed(1), z, z, z, z, Fixed(1))},
    };
    for (const Matrix3Case& c : cases) {
        const Matrix3 inv = c.input.GetInverse();
        for (int i = 0; i < 9; ++i) EXPECT_EQ(inv[i].Raw(), c.expected[i].Raw()) << i;
        Matrix3 m = c.input;
        m.Inverse();
        EXPECT_EQ(m[4].Raw(), c.expected[4].Raw());
    }

    const Matrix3 a(Fixed(1), Fixed(2), Fixed(3), Fixed(4), Fixed(5), Fixed(6), Fixed(7), Fixed(8), Fixed(9));
    const Matrix3 b = a.GetTranspose();
    EXPECT_EQ(b[1].Raw(), Fixed(4).Raw());
    EXPECT_EQ(b[6].Raw(), Fixed(3).Raw());
    // (a * b)[c*3+r] = sum_k a[k*3+r] * b[c*3+k]
    const Matrix3 p = a * b;
    // 1 * 1 + 4 * 4 + 7 * 7 = 66, while b * a would give 1 + 4 + 9 = 14, so the sums also fix the
    // operand order.
    EXPECT_EQ(p[0].Raw(), Fixed(66).Raw());
    EXPECT_EQ(p[1].Raw(), Fixed(78).Raw());
    EXPECT_EQ(p[8].Raw(), Fixed(126).Raw());
    Matrix3 ident;
    ident.SetMatrix(a);
    ident.SetIdentity();
    EXPECT_EQ((a * ident)[5].Raw(), a[5].Raw());
}

struct DecomposeCase {
    const char* name;
    Matrix4 input;
    bool ok;
    Vec3D scale;
    Quaternion rotation;  // checked when ok, within a few raw
};

TEST(Matrix4, Decompose)
{
    Matrix4 scale234, mirror, quarter, sixth, flatY, moved;
    scale234.ScaleMatrix(Fixed(2), Fixed(3), Fixed(4));
    // A quaternion cannot hold a mirror, so the negative sign has to land in the scale.
    mirror.ScaleMatrix(Fixed(-1), Fixed(1), Fixed(1));
    quarter.RotateZMatrix(math::FIXED_HALF_PI);
    sixth.RotateZMatrix(math::FIXED_PI / Fixed(6));
    flatY.ScaleMatrix(Fixed(2), Fixed(), Fixed(4));
    Matrix4 t, rx;
    t.TranslationMatrix(Fixed(5), Fixed(-6), Fixed(7));
    rx.RotateXMatrix(math::FIXED_PI);
    moved = t * rx * scale234;

    const Fixed z;
    const DecomposeCase cases[] = {
        {"scale", scale234, true, Vec3D(Fixed(2), Fixed(3), Fixed(4)), Quaternion()},
        {"mirror", mirror, true, Vec3D(Fixed(-1), Fixed(1), Fixed(1)), Quaternion()},
        {"quarter turn", quarter, true, Vec3D::ONE, Quaternion(R(46341), z, z, R(46341))},
        {"sixth turn", sixth, false, Vec3D(R(61312), R(63424), Fixed(1)), Quaternion()},
        // A missing axis is rebuilt from the others and stands in for the
        // column, so the rotation stays a rotation.
        {"flat y", flatY, true, Vec3D(Fixed(2), z, Fixed(4)), Quaternion()},
        {"half turn about x", moved, true, Vec3D(Fixed(2), Fixed(3), Fixed(4)), Quaternion(z, Fixed(1), z, z)},
    };
    for (const DecomposeCase& c : cases) {
        Vec3D scale, translation;
        // Odd starting values let a refused case show that the rotation was not written.
        Quaternion rotation(R(1), R(2), R(3), R(4));
        EXPECT_EQ(c.input.Decompose(scale, rotation, translation), c.ok) << c.name;
        // Scale and translation are filled in even when Decompose returns false, so they are
        // checked before the early continue.
        EXPECT_EQ(scale.x.Raw(), c.scale.x.Raw()) << c.name;
        EXPECT_EQ(scale.y.Raw(), c.scale.y.Raw()) << c.name;
        EXPECT_EQ(scale.z.Raw(), c.scale.z.Raw()) << c.name;
        EXPECT_EQ(translation.x.Raw(), c.input[12].Raw()) << c.name;
        EXPECT_EQ(translation.z.Raw(), c.input[14].Raw()) << c.name;
        if (!c.ok) {
            EXPECT_EQ(rotation.w.Raw(), 1) << c.name;  // untouched
            continue;
        }
        // q and -q are the same rotation.
        const int sign = (rotation.w.Raw() < 0 || (rotation.w.Raw() == 0 && rotation.x.Raw() < 0)) ? -1 : 1;
        EXPECT_NEAR(sign * rotation.w.Raw(), c.rotation.w.Raw(), 3) << c.name;
        EXPECT_NEAR(sign * rotation.x.Raw(), c.rotation.x.Raw(), 3) << c.name;
        EXPECT_NEAR(sign * rotation.y.Raw(), c.rotation.y.Raw(), 3) << c.name;
        EXPECT_NEAR(sign * rotation.z.Raw(), c.rotation.z.Raw(), 3) << c.name;
    }
}

}  // namespace
