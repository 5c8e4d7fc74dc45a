#include "math/MATH_SAT.h"

namespace math {

namespace {

void Project(const Vec2D* p_pPoly, int p_iCount, const Vec2D& p_axis, Fixed& p_min, Fixed& p_max)
{
    p_min = Fixed::FromRaw(0x7fffffff);
    p_max = Fixed::FromRaw(-0x7fffffff);
    for (int i = 0; i < p_iCount; ++i) {
        const Fixed d = p_pPoly[i].DotProduct(p_axis);
        if (d < p_min) p_min = d;
        if (d > p_max) p_max = d;
    }
}

// True when one edge normal of p_pEdges separates the two polygons.
bool EdgeSeparates(const Vec2D* p_pEdges, int p_iEdgeCount, const Vec2D* p_pA, int p_iCountA, const Vec2D* p_pB,
                   int p_iCountB)
{
    for (int i = 0; i < p_iEdgeCount; ++i) {
        const Vec2D& p = p_pEdges[i];
        const Vec2D& q = p_pEdges[(i + 1) % p_iEdgeCount];
        Vec2D axis(q.y - p.y, p.x - q.x);
        axis.Normalize();
        Fixed minA, maxA, minB, maxB;
        Project(p_pA, p_iCountA, axis, minA, maxA);
        Project(p_pB, p_iCountB, axis, minB, maxB);
        if (maxA < minB || maxB < minA) return true;
    }
    return false;
}

}  // namespace

bool SAT(const Vec2D* p_pA, int p_iCountA, const Vec2D* p_pB, int p_iCountB)
{
    if (p_iCountA <= 0 || !p_pA) return true;
    if (p_iCountB < 0 || !p_pB) p_iCountB = 0;
    // Only the first polygon's edge normals are axes: the caller's polygon
    // decides, and the flight game's collisions are tuned on that, so two
    // polygons separated only along a normal of the second count as touching.
    return !EdgeSeparates(p_pA, p_iCountA, p_pA, p_iCountA, p_pB, p_iCountB);
}

}  // namespace math
