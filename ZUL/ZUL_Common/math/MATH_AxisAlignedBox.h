#ifndef MATH_AXISALIGNEDBOX_H
#define MATH_AXISALIGNEDBOX_H

#include "math/MATH_Vec3D.h"

namespace math {

class AxisAlignedBox {
public:
    AxisAlignedBox() = default;
    // The box spanned by two corners in any order.
    AxisAlignedBox(const Vec3D& p_a, const Vec3D& p_b);

    // Corner i takes x from max when bit 2 is set, y when bit 1, z when bit 0.
    void GetVertices(Vec3D* p_pOut) const;
    // The corner farthest along n (min on axes where n is negative).
    Vec3D GetPVertex(const Vec3D& p_n) const;
    // The corner farthest against n.
    Vec3D GetNVertex(const Vec3D& p_n) const;
    // Half-open: min <= p < max on every axis.
    bool ContainsPoint(const Vec3D& p_point) const;
    // Closed: touching boxes intersect.
    bool Intersects(const AxisAlignedBox& p_box) const;
    Vec3D GetPos() const;
    void Translate(const Vec3D& p_v);

    Vec3D min;
    Vec3D max;
};

}  // namespace math

#endif
