#ifndef MATH_BOUNDVOL2D_H
#define MATH_BOUNDVOL2D_H

#include <cstdint>

#include "math/MATH_Vec2D.h"

namespace math {

// 2D bounding volume. Only the axis-aligned box type is handled: for any
// other type the tests answer false and the growing calls do nothing.
class BoundVol2D {
public:
    enum Type : int32_t {
        TYPE_AABB = 0,
    };

    BoundVol2D() = default;
    BoundVol2D(Type p_type, const Vec2D& p_min, const Vec2D& p_max) : type(p_type), min(p_min), max(p_max) {}

    // Strict: boxes that only share an edge do not intersect.
    bool Intersects(const BoundVol2D& p_other) const;
    // This box lies within p_other. Shared edges at min.x, max.x and min.y
    // count as inside; at max.y this box must stay strictly below p_other's.
    bool Inside(const BoundVol2D& p_other) const;
    // Closed on every side.
    bool PointInside(const Vec2D& p_point) const;
    void GrowToInclude(const Vec2D& p_point);
    void GrowToInclude(const BoundVol2D& p_other);
    void Translate(const Vec2D& p_v);
    Vec2D GetCenter() const;
    Fixed GetWidth() const { return max.x - min.x; }
    Fixed GetHeight() const { return max.y - min.y; }

    Type type = TYPE_AABB;
    Vec2D min;
    Vec2D max;
};

static_assert(sizeof(BoundVol2D) == 20, "BoundVol2D is a 32-bit type and four 32-bit fields");

}  // namespace math

#endif
