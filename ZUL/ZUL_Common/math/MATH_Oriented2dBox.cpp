/*
 * Tests points against a turned rectangle by moving them into its own frame, where the box is
 * axis-aligned and centred on the origin.
 */
#include "math/MATH_Oriented2dBox.h"

#include "math/MATH_FixedAbs.h"
#include "math/MATH_Trig.h"

namespace math {

Vec2D Oriented2dBox::WorldToLocal(const Vec2D& p_point) const
{
    // The centre is subtracted first because the box turns about it.
    const Fixed dx = p_point.x - centre.x, dy = p_point.y - centre.y;
    const Fixed c = Cos(-angle), s = Sin(-angle);
    return Vec2D(dx * c - dy * s, dx * s + dy * c);
}

bool Oriented2dBox::ContainsPoint(const Vec2D& p_point) const
{
    const Vec2D l = WorldToLocal(p_point);
    return Abs(l.x) <= width / Fixed(2) && Abs(l.y) <= height / Fixed(2);
}

}  // namespace math
