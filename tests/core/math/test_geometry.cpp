/*
 * Checks the geometry types on fixed-point input: planes, boxes, spheres, a frustum, separating
 * axes, convex hulls and a DDA stepper. Inputs are mostly written as floats and converted, and
 * numeric results are compared by raw value with no tolerance. Much of the weight lies on
 * boundaries, since whether a touching edge counts differs between types and even between methods
 * of one type. Other cases fix what happens with empty, parallel, degenerate or oversized input.
 */
#include <gtest/gtest.h>

#include "FixedHelpers.h"

#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_BoundVol2D.h"
#include "math/MATH_BoundingSphere.h"
#include "math/MATH_DDA.h"
#include "math/MATH_Frustum.h"
#include "math/MATH_GrahamScan.h"
#include "math/MATH_Oriented2dBox.h"
#include "math/MATH_Plane.h"
#include "math/MATH_SAT.h"
#include "math/MATH_Trig.h"

using namespace math;

namespace {

using mathtest::F;
using mathtest::V3;

Vec2D V2(float x, float y)
{
    return Vec2D(F(x), F(y));
}

// Raw bits are compared, so a change of rounding in the tested code fails here even if it is one
// unit in 65536.
void ExpectRaw(const Vec3D& v, const Vec3D& e)
{
    EXPECT_EQ(v.x.Raw(), e.x.Raw());
    EXPECT_EQ(v.y.Raw(), e.y.Raw());
    EXPECT_EQ(v.z.Raw(), e.z.Raw());
}

TEST(Plane, DistanceAndSegmentCrossing)
{
    // The plane is built from a normal and a point on it, so d = -(2 * 3) = -6. The distance keeps
    // the scale of the normal: (0, 4, 0) gives 2 * 4 - 6 = 2, although it lies only 1 above the
    // plane.
    const Plane p(V3(0, 2, 0), V3(5, 3, 5));  // y = 3, normal not normalised
    EXPECT_EQ(p.d.Raw(), Fixed(-6).Raw());
    EXPECT_EQ(p.GetDistance(V3(0, 4, 0)).Raw(), Fixed(2).Raw());

    // t is the fraction of the way from start to end: from y = 0 to 4 the plane is met at 6 / 8 =
    // 0.75. back is true when the segment runs against the normal. A miss still writes t, such as
    // -1 for a plane behind the start.
    struct Case {
        Vec3D start, end;
        bool hit;
        int32_t t;
        bool back;
    };
    const Case cases[] = {
        {V3(0, 0, 0), V3(0, 4, 0), true, F(0.75f).Raw(), false},
        {V3(0, 4, 0), V3(0, 0, 0), true, F(0.25f).Raw(), true},
        {V3(0, 4, 0), V3(0, 5, 0), false, Fixed(-1).Raw(), false},  // beyond the start
        {V3(0, 0, 0), V3(0, 1, 0), false, Fixed(3).Raw(), false},   // beyond the end
        {V3(0, 3, 0), V3(1, 5, 0), true, 0, false},                 // starts on the plane
    };
    for (const Case& c : cases) {
        Fixed t = F(9);
        // Starting from the opposite of the expected flag proves that the call really writes it.
        bool back = !c.back;
        EXPECT_EQ(p.IntersectsRaySegment(c.start, c.end, t, back), c.hit);
        EXPECT_EQ(t.Raw(), c.t);
        EXPECT_EQ(back, c.back);
    }
    Fixed t = F(9);
    // A parallel segment is the one kind of miss that leaves both outputs untouched, so the
    // caller's earlier values survive.
    bool back = true;
    EXPECT_FALSE(p.IntersectsRaySegment(V3(0, 0, 0), V3(4, 0, 1), t, back));  // parallel
    EXPECT_EQ(t.Raw(), Fixed(9).Raw());
    EXPECT_TRUE(back);
}

TEST(AxisAlignedBox, ContainmentIntersectionAndCorners)
{
    // The corners are given in reverse, and the constructor sorts them into min and max.
    const AxisAlignedBox unit(V3(1, 1, 1), V3(0, 0, 0));
    ExpectRaw(unit.min, V3(0, 0, 0));
    ExpectRaw(unit.max, V3(1, 1, 1));
    EXPECT_TRUE(unit.ContainsPoint(V3(0, 0, 0)));
    // Point containment is half-open: the min faces belong to the box and the max faces do not.
    // The box-to-box test below counts a shared face as contact.
    EXPECT_FALSE(unit.ContainsPoint(V3(1, 0.5f, 0.5f)));
    EXPECT_TRUE(unit.ContainsPoint(V3(0.99f, 0.5f, 0.5f)));
    EXPECT_TRUE(unit.Intersects(AxisAlignedBox(V3(1, 0, 0), V3(2, 1, 1))));  // shared face
    EXPECT_FALSE(unit.Intersects(AxisAlignedBox(V3(1.01f, 0, 0), V3(2, 1, 1))));
    EXPECT_FALSE(unit.Intersects(AxisAlignedBox(V3(0, 0, -2), V3(1, 1, -0.5f))));

    const AxisAlignedBox box(V3(-1, 2, -3), V3(3, 4, 1));
    Vec3D corners[8];
    // The corner index works as three bits: 4 selects max x, 2 selects max y and 1 selects max z,
    // so 0 is min and 7 is max.
    box.GetVertices(corners);
    ExpectRaw(corners[0], box.min);
    ExpectRaw(corners[7], box.max);
    ExpectRaw(corners[4], V3(3, 2, -3));
    ExpectRaw(corners[2], V3(-1, 4, -3));
    ExpectRaw(corners[1], V3(-1, 2, 1));
    // The P vertex takes max on an axis where the normal is zero or positive and min where it is
    // negative; the N vertex takes the opposite. The zero y component therefore gives 4 here and 2
    // below.
    ExpectRaw(box.GetPVertex(V3(-1, 0, 1)), V3(-1, 4, 1));
    ExpectRaw(box.GetNVertex(V3(-1, 0, 1)), V3(3, 2, -3));
    ExpectRaw(box.GetPos(), V3(1, 3, -1));
    ExpectRaw(AxisAlignedBox(Vec3D(Fixed(), Fixed(), Fixed()), Vec3D(Fixed::FromRaw(3), Fixed(), Fixed())).GetPos(),
              Vec3D(Fixed::FromRaw(1), Fixed(), Fixed()));  // halves round down

    AxisAlignedBox moved = box;
    moved.Translate(V3(1, -1, 0.5f));
    ExpectRaw(moved.min, V3(0, 1, -2.5f));
    ExpectRaw(moved.max, V3(4, 3, 1.5f));
}

TEST(BoundingSphere, TouchingSpheresDoNotIntersect)
{
    const BoundingSphere a(V3(0, 0, 0), Fixed(1));
    EXPECT_FALSE(a.Intersects(BoundingSphere(V3(2, 0, 0), Fixed(1))));
    EXPECT_TRUE(a.Intersects(BoundingSphere(V3(1.9f, 0, 0), Fixed(1))));
    EXPECT_TRUE(a.Intersects(BoundingSphere(V3(0, 0, 0), Fixed())));
    BoundingSphere b(V3(5, 0, 0), Fixed(1));
    // The centre moves from 5 to 2, where the radii 1 + 1 only just reach; the next move to 1.5
    // makes the spheres overlap.
    b.Translate(V3(-3, 0, 0));
    EXPECT_FALSE(a.Intersects(b));
    b.Translate(V3(-0.5f, 0, 0));
    EXPECT_TRUE(a.Intersects(b));
}

TEST(Frustum, PlanesFromIdentity)
{
    const Frustum f;
    struct Expected {
        float nx, ny, nz, d;
    };
    // A point is inside a plane when normal * point + d is not negative. In order, the identity
    // planes bound z from 0, z to 1, x from -1, x to 1, y to 1 and y from -1.
    const Expected planes[6] = {{0, 0, 1, 0}, {0, 0, -1, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        ExpectRaw(f.m_aPlanes[i].normal, V3(planes[i].nx, planes[i].ny, planes[i].nz));
        EXPECT_EQ(f.m_aPlanes[i].d.Raw(), F(planes[i].d).Raw()) << i;
    }
    // A sphere of radius 0 at the origin lies exactly on the first plane, so touching counts as
    // inside.
    EXPECT_TRUE(f.Intersects(BoundingSphere(V3(0, 0, 0), Fixed())));
}

TEST(Frustum, SpheresAndBoxesAgainstAnOrthographicVolume)
{
    // x and y in -2..2, z in 0..2. (Normals shorter than 1/16 measure 0 in
    // the reduced-precision length, so the scale must not be too small.)
    Matrix4 m;
    m.ScaleMatrix(F(0.5f), F(0.5f), F(0.5f));
    Frustum f;
    // The planes are a copy derived from the matrix, so Update has to run after each matrix
    // change. They are normalised: 0.5 * x + 1 becomes x + 2, hence d = 2.
    f.Update(m);
    EXPECT_EQ(f.m_aPlanes[2].d.Raw(), Fixed(2).Raw());

    struct Case {
        Vec3D centre;
        bool inside;
    };
    // With radius 0.25, a centre may lie up to that far outside: x = 2.1 is 0.1 beyond the side
    // and passes, while x = 2.5 is 0.5 beyond and fails.
    const Case spheres[] = {
        {V3(0, 0, 1), true},     {V3(2.5f, 0, 1), false},  {V3(2.1f, 0, 1), true},  {V3(0, 0, -0.5f), false},
        {V3(0, 0, -0.1f), true}, {V3(0, -2.4f, 1), false}, {V3(0, 0, 2.3f), false},
    };
    for (const Case& c : spheres)
        EXPECT_EQ(f.Intersects(BoundingSphere(c.centre, F(0.25f))), c.inside)
            << c.centre.x.ToFloat() << "," << c.centre.y.ToFloat() << "," << c.centre.z.ToFloat();

    // Boxes get a real test: inside, straddling and outside answers differ.
    struct BoxCase {
        Vec3D a, b;
        bool inside;
    };
    // The last box encloses the whole volume and has no corner inside it, so testing corners for
    // containment alone would wrongly reject it.
    const BoxCase boxes[] = {
        {V3(-0.5f, -0.5f, 0.5f), V3(0.5f, 0.5f, 1), true},
        {V3(1.5f, -0.5f, 0.5f), V3(3, 0.5f, 1), true},
        {V3(2.2f, -0.5f, 0.5f), V3(3, 0.5f, 1), false},
        {V3(-0.5f, -0.5f, -1), V3(0.5f, 0.5f, -0.2f), false},
        {V3(-5, -5, -5), V3(5, 5, 5), true},
    };
    for (const BoxCase& c : boxes) EXPECT_EQ(f.Intersects(AxisAlignedBox(c.a, c.b)), c.inside);

    // A degenerate matrix gives zero planes, which reject nothing.
    Matrix4 zero;
    for (Fixed& e : zero.m_aElements) e = Fixed();
    f.Update(zero);
    EXPECT_TRUE(f.Intersects(BoundingSphere(V3(100, 100, 100), Fixed())));
}

struct InsideCase {
    Vec2D min;
    Vec2D max;
    bool inside;
};

TEST(BoundVol2D, InsideIsClosedExceptAtTheTopEdge)
{
    // Shared edges at min.x, max.x and min.y count as inside; the edge at
    // max.y must lie strictly within, so an equal box is not inside.
    const BoundVol2D outer(BoundVol2D::TYPE_AABB, V2(0, 0), V2(2, 2));
    const InsideCase cases[] = {
        {V2(0, 0), V2(2, 2), false},        // equal box: touches max.y
        {V2(0, 0), V2(2, 1.5f), true},      // touches min.x, max.x and min.y
        {V2(0.5f, 0.5f), V2(1, 2), false},  // touches max.y only
        {V2(0.5f, 0.5f), V2(1, 1.99f), true}, {V2(0.5f, 0.5f), V2(2.01f, 1), false},
        {V2(0.5f, -0.01f), V2(1, 1), false},
    };
    // The small box is the receiver and the enclosing one the argument; swapping them asks a
    // different question.
    for (const InsideCase& c : cases)
        EXPECT_EQ(BoundVol2D(BoundVol2D::TYPE_AABB, c.min, c.max).Inside(outer), c.inside)
            << c.min.x.ToFloat() << "," << c.min.y.ToFloat() << " .. " << c.max.x.ToFloat() << "," << c.max.y.ToFloat();
}

TEST(BoundVol2D, TestsAndGrowth)
{
    const BoundVol2D box(BoundVol2D::TYPE_AABB, V2(0, 0), V2(2, 2));
    EXPECT_TRUE(BoundVol2D(BoundVol2D::TYPE_AABB, V2(0.5f, 0.5f), V2(1, 1.5f)).Inside(box));
    EXPECT_FALSE(BoundVol2D(BoundVol2D::TYPE_AABB, V2(0.5f, 0.5f), V2(1, 2.5f)).Inside(box));
    EXPECT_FALSE(BoundVol2D(BoundVol2D::TYPE_AABB, V2(-0.5f, 0.5f), V2(1, 1)).Inside(box));
    // Points on the edges count as inside, including the max corner, unlike the strict max.y rule
    // for boxes. Intersects is stricter: boxes that only share an edge do not overlap.
    EXPECT_TRUE(box.PointInside(V2(2, 2)));
    EXPECT_TRUE(box.PointInside(V2(0, 1)));
    EXPECT_FALSE(box.PointInside(V2(2.01f, 1)));
    EXPECT_FALSE(box.Intersects(BoundVol2D(BoundVol2D::TYPE_AABB, V2(2, 0), V2(3, 2))));  // shared edge
    EXPECT_FALSE(box.Intersects(BoundVol2D(BoundVol2D::TYPE_AABB, V2(0, 2), V2(2, 3))));
    EXPECT_TRUE(box.Intersects(BoundVol2D(BoundVol2D::TYPE_AABB, V2(1.9f, 1.9f), V2(3, 3))));

    // Any type other than TYPE_AABB makes the spatial tests answer false, whichever side it is on.
    // GetWidth still works from the stored corners.
    const BoundVol2D other(static_cast<BoundVol2D::Type>(1), V2(0, 0), V2(2, 2));
    EXPECT_FALSE(other.Intersects(box));
    EXPECT_FALSE(box.Intersects(other));
    EXPECT_FALSE(other.Inside(box));
    EXPECT_FALSE(other.PointInside(V2(1, 1)));
    EXPECT_EQ(other.GetCenter().x.Raw(), 0);
    EXPECT_EQ(other.GetWidth().Raw(), Fixed(2).Raw());

    BoundVol2D grow = box;
    grow.GrowToInclude(V2(-1, 3));
    EXPECT_EQ(grow.min.x.Raw(), Fixed(-1).Raw());
    EXPECT_EQ(grow.max.y.Raw(), Fixed(3).Raw());
    // The argument's type is not checked, only the receiver's. The result spans -1..6 by -4..3,
    // which gives width and height 7 and centre (2.5, -0.5).
    grow.GrowToInclude(BoundVol2D(static_cast<BoundVol2D::Type>(5), V2(1, -4), V2(6, 0)));
    EXPECT_EQ(grow.min.y.Raw(), Fixed(-4).Raw());
    EXPECT_EQ(grow.max.x.Raw(), Fixed(6).Raw());
    EXPECT_EQ(grow.GetWidth().Raw(), Fixed(7).Raw());
    EXPECT_EQ(grow.GetHeight().Raw(), Fixed(7).Raw());
    EXPECT_EQ(grow.GetCenter().x.Raw(), F(2.5f).Raw());
    EXPECT_EQ(grow.GetCenter().y.Raw(), F(-0.5f).Raw());

    BoundVol2D odd = other;
    odd.GrowToInclude(V2(9, 9));
    EXPECT_EQ(odd.max.x.Raw(), Fixed(2).Raw());  // ignored for other types
    odd.Translate(V2(1, 1));
    EXPECT_EQ(odd.max.x.Raw(), Fixed(3).Raw());  // translation applies to every type
}

TEST(Oriented2dBox, TurnedBoxContainment)
{
    // A quarter turn swaps the extents: the half-width 2 now runs along y and the half-height 1
    // along x. A point exactly at y = 12 still counts as inside.
    const Oriented2dBox box(Fixed(4), Fixed(2), V2(10, 10), FIXED_HALF_PI);
    struct Case {
        Vec2D p;
        bool inside;
    };
    const Case cases[] = {
        {V2(10, 10), true},     {V2(10, 11.9f), true}, {V2(10, 12.1f), false},  // long side now runs along y
        {V2(11.5f, 10), false}, {V2(10.9f, 10), true}, {V2(10, 12), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.ContainsPoint(c.p), c.inside) << c.p.x.ToFloat() << "," << c.p.y.ToFloat();
    // The offset from the centre, (0, 2), is turned back into the box's own axes and becomes (2,
    // 0).
    const Vec2D l = box.WorldToLocal(V2(10, 12));
    EXPECT_EQ(l.x.Raw(), Fixed(2).Raw());
    EXPECT_EQ(l.y.Raw(), 0);
    // A default box has no extent and sits at the origin, so it contains that point but not one
    // 0.01 away.
    EXPECT_FALSE(Oriented2dBox().ContainsPoint(V2(0.01f, 0)));
    EXPECT_TRUE(Oriented2dBox().ContainsPoint(V2(0, 0)));
}

TEST(SAT, SeparatingAxes)
{
    const Vec2D square[4] = {V2(0, 0), V2(2, 0), V2(2, 2), V2(0, 2)};
    const Vec2D overlapping[4] = {V2(1, 1), V2(3, 1), V2(3, 3), V2(1, 3)};
    const Vec2D apart[4] = {V2(5, 0), V2(7, 0), V2(7, 2), V2(5, 2)};
    // Separated only along the slanted edge's normal of the triangle: the
    // small square's own normals (x and y) both see overlap, so the answer
    // depends on which polygon comes first.
    const Vec2D triangle[3] = {V2(0, 0), V2(4, 0), V2(0, 4)};
    const Vec2D corner[4] = {V2(2.5f, 2.5f), V2(3, 2.5f), V2(3, 3), V2(2.5f, 3)};

    struct Case {
        const Vec2D* a;
        int countA;
        const Vec2D* b;
        int countB;
        bool overlap;
    };
    // Only the edge normals of the first polygon serve as axes. The triangle's slanted edge keeps
    // x + y at most 4 and the small square starts at 5, so only the triangle-first order finds the
    // gap. For two non-empty convex polygons, overlap is certain only if both orders report it. An
    // empty first polygon offers no axis and yields true.
    const Case cases[] = {
        {square, 4, overlapping, 4, true}, {square, 4, apart, 4, false},
        {square, 0, apart, 4, true},  // empty first polygon
        {corner, 4, triangle, 3, true},    {triangle, 3, corner, 4, false},
        {square, 4, square, 4, true},      {square, 4, apart, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SAT(c.a, c.countA, c.b, c.countB), c.overlap);
}

TEST(GrahamScan, HullInTheXZPlane)
{
    // Only x and z decide the hull; y is carried along. (1, 5, 1) is dropped as an inner point
    // despite its height, and (2, 1, 2) keeps its y of 1.
    const Vec3D points[5] = {V3(0, 0, 0), V3(2, 1, 2), V3(1, 5, 1), V3(2, 0, 0), V3(0, 0, 2)};
    Vec3D hull[5];
    GrahamScan scan;
    ASSERT_EQ(scan.FindHull(points, 5, hull), 4);
    // The hull starts at the point with the smallest x, then the smallest z, and moves toward
    // larger x first.
    const Vec3D expected[4] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 2), V3(0, 0, 2)};
    for (int i = 0; i < 4; ++i) ExpectRaw(hull[i], expected[i]);

    // Collinear points are dropped; the scanner is reusable.
    const Vec3D line[4] = {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 2), V3(3, 0, 0)};
    Vec3D tri[4];
    EXPECT_EQ(scan.FindHull(line, 4, tri), 3);
    const Vec3D onEdge[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(1, 0, 2)};
    EXPECT_EQ(scan.FindHull(onEdge, 4, tri), 3);

    // More than 16 points: only the first 16 are read, nothing overflows.
    Vec3D many[20];
    // The grid has four columns and five rows. The first 16 points end at z = 3, so a far corner
    // of (3, 0, 3) shows that the row at z = 4 was not read.
    for (int i = 0; i < 20; ++i) many[i] = V3(static_cast<float>(i % 4), 0, static_cast<float>(i / 4));
    Vec3D out[20];
    EXPECT_EQ(scan.FindHull(many, 20, out), 4);
    ExpectRaw(out[2], V3(3, 0, 3));

    Vec3D single[1];
    // Fewer than three points cannot form a polygon, so the count comes back unchanged, including
    // 0.
    EXPECT_EQ(scan.FindHull(points, 1, single), 1);
    EXPECT_EQ(scan.FindHull(points, 0, single), 0);
    EXPECT_EQ(scan.FindHull(points, 2, out), 2);
}

TEST(GrahamScan, SortAndDirection)
{
    Vec3D pts[4] = {V3(2, 0, 1), V3(1, 0, 5), V3(2, 0, 0), V3(-1, 0, 3)};
    // Sorting is ascending by x, with z breaking ties, as the two points at x = 2 show.
    GrahamScan::Sort(pts, 4);
    ExpectRaw(pts[0], V3(-1, 0, 3));
    ExpectRaw(pts[1], V3(1, 0, 5));
    ExpectRaw(pts[2], V3(2, 0, 0));
    ExpectRaw(pts[3], V3(2, 0, 1));
    // Direction is a cross product in the xz plane: a third point on the +z side of an edge along
    // +x gives 0 - 2 * 1 = -2, the other side gives 2, and a collinear point gives 0.
    EXPECT_EQ(GrahamScan::Direction(V3(0, 0, 0), V3(2, 0, 0), V3(1, 0, 1)).Raw(), Fixed(-2).Raw());
    EXPECT_EQ(GrahamScan::Direction(V3(0, 0, 0), V3(2, 0, 0), V3(1, 0, -1)).Raw(), Fixed(2).Raw());
    EXPECT_EQ(GrahamScan::Direction(V3(0, 0, 0), V3(2, 0, 0), V3(5, 0, 0)).Raw(), 0);
}

TEST(DDA, StepAndRemainder)
{
    struct Case {
        int32_t steps, start, end, step, remainder, negative;
    };
    // With a nonzero count, steps * step + remainder equals the wrapped difference. For a positive
    // count the remainder is not negative, so -7 over 4 splits into step -2 and remainder 1. In
    // the wrapping case step is -1 but negative is 0, so that flag follows the order of start and
    // end, not the sign of the difference.
    const Case cases[] = {
        {4, 10, 3, -2, 1, 1},
        {4, 3, 10, 1, 3, 0},
        {4, 10, 2, -2, 0, 1},
        {3, 0, 0, 0, 0, 0},
        {1, INT32_MIN, INT32_MAX, -1, 0, 0},  // the difference 2^32 - 1 wraps in 32 bits
        {0, 5, 9, 0, 0, 0},                   // no steps: no division
        {-4, 3, 10, -1, 3, 0},                // a negative count divides as the rule says: 7 / -4, 7 % -4
        {-4, 10, 3, 0, -7, 1},                // -7 / -4 is 1, r = 7 % -4 = 3, so step 0 and remainder -4 - 3
        {-1, INT32_MIN, 0, INT32_MIN, 0, 0},  // 2^31 / -1 keeps its low 32 bits, no trap
    };
    for (const Case& c : cases) {
        const DDA d(c.steps, c.start, c.end);
        EXPECT_EQ(d.value, c.start);
        EXPECT_EQ(d.step, c.step) << c.steps << " " << c.start << " " << c.end;
        EXPECT_EQ(d.remainder, c.remainder);
        EXPECT_EQ(d.negative, c.negative);
        EXPECT_EQ(d.steps, c.steps);
        // The error term starts at one less than the step count, so it is -1 when there are no
        // steps.
        EXPECT_EQ(d.error, c.steps - 1);
    }
}

}  // namespace
