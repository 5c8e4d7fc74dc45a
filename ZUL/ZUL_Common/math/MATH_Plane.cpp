#include "math/MATH_Plane.h"

namespace math {

void Plane::Set(const Vec3D& p_normal, const Vec3D& p_point)
{
    normal = p_normal;
    d = -normal.DotProduct(p_point);
}

bool Plane::IntersectsRaySegment(const Vec3D& p_start, const Vec3D& p_end, Fixed& p_t, bool& p_bBackFacing) const
{
    const Fixed den = (p_end - p_start).DotProduct(normal);
    // Below the smallest positive 16.16 value means exactly zero here.
    if (den == Fixed()) return false;
    p_bBackFacing = den < Fixed();
    p_t = -(p_start.DotProduct(normal) + d) / den;
    return p_t >= Fixed() && p_t <= Fixed(1);
}

}  // namespace math
