/*
 * Turns text into math::Fixed: one overload uses the shared digit reader, the other sscanf,
 * leaving the value alone when no number is read.
 */
#include <cstdio>

#include "math/MATH_Fixed.h"
#include "ZUL_String.h"
#include "ZUL_StringNumber.h"

namespace str {

math::Fixed toFlt(const char* p_sText)
{
    return math::Fixed::FromRaw(detail::ParseFixedRaw(p_sText));
}

void toFlt(const char* p_sText, math::Fixed& p_value)
{
    if (!p_sText) return;
    float v = 0;
    if (std::sscanf(p_sText, "%f", &v) == 1) p_value = math::Fixed::FromRaw(detail::FloatToFixedRaw(v));
}

}  // namespace str
