#ifndef MATH_ORIENTED2DBOX_H
#define MATH_ORIENTED2DBOX_H

#include "math/MATH_Vec2D.h"

namespace math {

// A rectangle of full extents width x height, turned by angle radians about its centre.
class Oriented2dBox {
public:
    Oriented2dBox() = default;
    Oriented2dBox(Fixed p_width, Fixed p_height, const Vec2D& p_centre, Fixed p_angle)
        : width(p_width), height(p_height), centre(p_centre), angle(p_angle)
    {
    }

    // The point in the box's own frame.
    Vec2D WorldToLocal(const Vec2D& p_point) const;
    // Closed boundary.
    bool ContainsPoint(const Vec2D& p_point) const;

    Fixed width;
    Fixed height;
    Vec2D centre;
    Fixed angle;
};

}  // namespace math

#endif
