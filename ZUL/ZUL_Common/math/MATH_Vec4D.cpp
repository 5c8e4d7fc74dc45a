/*
 * Defines the shared all-zero vector, built through the constexpr constructor.
 */
#include "math/MATH_Vec4D.h"

namespace math {

const Vec4D Vec4D::ZERO{Fixed(), Fixed(), Fixed(), Fixed()};

}  // namespace math
