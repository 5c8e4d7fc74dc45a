#ifndef ENT_PROPERTYTEXT_H
#define ENT_PROPERTYTEXT_H

#include "math/MATH_Fixed.h"

namespace ent {
namespace text {

// The value handed to "%f" of str::print for a math::Fixed.
inline double Flt(math::Fixed p_f)
{
    return p_f.Raw() / 65536.0;
}

// A number read through "%d" into a byte keeps its low 8 bits.
inline unsigned char Byte(int p_i)
{
    return static_cast<unsigned char>(p_i & 0xFF);
}

// A flag read through "%d" is set exactly when the number is 1.
inline bool Flag(int p_i)
{
    return p_i == 1;
}

}  // namespace text
}  // namespace ent

#endif
