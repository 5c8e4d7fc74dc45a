#ifndef MATH_FRUSTUM_H
#define MATH_FRUSTUM_H

#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_BoundingSphere.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Plane.h"

namespace math {

// Six planes taken from a view-projection matrix, normals pointing inwards:
// near, far, left, right, top, bottom.
class Frustum {
public:
    static constexpr int PLANE_COUNT = 6;

    Frustum();
    virtual ~Frustum() = default;

    void Update(const Matrix4& p_m);
    // False as soon as the sphere lies wholly behind one plane.
    bool Intersects(const BoundingSphere& p_sphere) const;
    // False when the box lies wholly behind one plane (its corner farthest
    // along the plane's normal is behind it); true otherwise.
    bool Intersects(const AxisAlignedBox& p_box) const;

    Plane m_aPlanes[PLANE_COUNT];
};

}  // namespace math

#endif
