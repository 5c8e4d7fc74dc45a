#ifndef MATH_SAT_H
#define MATH_SAT_H

#include "math/MATH_Vec2D.h"

namespace math {

// Separating-axis overlap test of two convex polygons that tries the edge
// normals of the first polygon only. True means no such normal separates
// them. An empty first polygon answers true.
bool SAT(const Vec2D* p_pA, int p_iCountA, const Vec2D* p_pB, int p_iCountB);

}  // namespace math

#endif
