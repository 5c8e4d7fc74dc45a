#ifndef MATH_PLANE_H
#define MATH_PLANE_H

#include "math/MATH_Vec3D.h"

namespace math {

// Plane with the signed distance normal . p + d. The normal is not normalised.
class Plane {
public:
    Plane() = default;
    Plane(const Vec3D& p_normal, const Vec3D& p_point) { Set(p_normal, p_point); }

    void Set(const Vec3D& p_normal, const Vec3D& p_point);
    Fixed GetDistance(const Vec3D& p_point) const { return normal.DotProduct(p_point) + d; }
    // Crossing of the segment start..end: false for a parallel segment (t and
    // the flag untouched); otherwise t and the back-facing flag are written and
    // the answer is whether 0 <= t <= 1.
    bool IntersectsRaySegment(const Vec3D& p_start, const Vec3D& p_end, Fixed& p_t, bool& p_bBackFacing) const;

    Vec3D normal;
    Fixed d;
};

}  // namespace math

#endif
