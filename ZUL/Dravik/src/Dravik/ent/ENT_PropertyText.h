#ifndef ENT_PROPERTYTEXT_H
#define ENT_PROPERTYTEXT_H

#include "math/MATH_Fixed.h"

namespace ent {
namespace text {

// The numbers of the vector, colour and range forms. Each is read as a
// decimal number (sscanf "%lf") rounded to the nearest raw 16.16 value,
// halves away from zero, and written as the shortest decimal text that reads
// back to the same raw value: a value changes on no save and load.

// The raw value nearest to p_d, saturated at the ends of the range; 0 for NaN.
math::Fixed FixedFromNumber(double p_d);

// The text of one number, for "%s" in a form's format.
class NumberText {
public:
    explicit NumberText(math::Fixed p_f);
    const char* Get() const { return m_sz; }

private:
    // "-32768.00000" and its terminator, with room to spare.
    char m_sz[24];
};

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
