/*
 * Overlap, containment and growth of 2D fixed-point boxes. The tests compare the sides axis by
 * axis after checking the type, and growing by a box is done by growing to two of its corners.
 */
#include "math/MATH_BoundVol2D.h"

namespace math {

bool BoundVol2D::Intersects(const BoundVol2D& p_other) const
{
    if (type != TYPE_AABB || p_other.type != TYPE_AABB) return false;
    return p_other.max.x > min.x && max.x > p_other.min.x && max.y > p_other.min.y && min.y < p_other.max.y;
}

bool BoundVol2D::Inside(const BoundVol2D& p_other) const
{
    if (type != TYPE_AABB || p_other.type != TYPE_AABB) return false;
    // The top edge must lie strictly within: an equal box is not inside.
    return p_other.max.x >= max.x && p_other.min.x <= min.x && p_other.min.y <= min.y && p_other.max.y > max.y;
}

bool BoundVol2D::PointInside(const Vec2D& p_point) const
{
    if (type != TYPE_AABB) return false;
    return min.x <= p_point.x && p_point.x <= max.x && min.y <= p_point.y && p_point.y <= max.y;
}

void BoundVol2D::GrowToInclude(const Vec2D& p_point)
{
    if (type != TYPE_AABB) return;
    // Each side is tested without an else, so one point can move both bounds of an inverted box:
    // min 10 and max 0 grown to 5 become 5 and 5.
    if (p_point.x < min.x) min.x = p_point.x;
    if (p_point.x > max.x) max.x = p_point.x;
    if (p_point.y > max.y) max.y = p_point.y;
    if (p_point.y < min.y) min.y = p_point.y;
}

void BoundVol2D::GrowToInclude(const BoundVol2D& p_other)
{
    // Two opposite corners are enough, since the point overload widens each axis separately.
    GrowToInclude(p_other.min);
    GrowToInclude(p_other.max);
}

void BoundVol2D::Translate(const Vec2D& p_v)
{
    min.x += p_v.x;
    min.y += p_v.y;
    max.x += p_v.x;
    max.y += p_v.y;
}

Vec2D BoundVol2D::GetCenter() const
{
    if (type != TYPE_AABB) return Vec2D();
    return Vec2D(Fixed::FromRaw((min.x + max.x).Raw() >> 1), Fixed::FromRaw((min.y + max.y).Raw() >> 1));
}

}  // namespace math
