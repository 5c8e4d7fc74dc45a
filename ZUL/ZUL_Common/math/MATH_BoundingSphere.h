#ifndef MATH_BOUNDINGSPHERE_H
#define MATH_BOUNDINGSPHERE_H

#include "math/MATH_Vec3D.h"

namespace math {

class BoundingSphere {
public:
    BoundingSphere() = default;
    BoundingSphere(const Vec3D& p_centre, Fixed p_radius) : centre(p_centre), radius(p_radius) {}

    // Centre distance (reduced-precision length) below the sum of the radii;
    // touching spheres do not intersect.
    bool Intersects(const BoundingSphere& p_other) const
    {
        return (centre - p_other.centre).Length() < radius + p_other.radius;
    }
    void Translate(const Vec3D& p_v) { centre += p_v; }

    Vec3D centre;
    Fixed radius;
};

}  // namespace math

#endif
