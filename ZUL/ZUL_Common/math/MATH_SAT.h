#ifndef MATH_SAT_H
#define MATH_SAT_H

#include "math/MATH_Vec2D.h"

namespace math {

// Separating-axis overlap test of two convex polygons. True means they
// overlap: no edge normal of either polygon separates them. An empty first
// polygon answers true.
bool SAT(const Vec2D* p_pA, int p_iCountA, const Vec2D* p_pB, int p_iCountB);

} // namespace math

#endif
