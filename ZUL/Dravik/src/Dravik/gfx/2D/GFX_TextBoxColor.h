#ifndef GFX_TEXTBOXCOLOR_H
#define GFX_TEXTBOXCOLOR_H

// The byte colours a text box hands to its quads, shared by its layout and
// its drawing so both round the same way.
#include <cstdint>

#include "gfx/common/GFX_Color.h"
#include "math/MATH_Fixed.h"

namespace gfx {

// A 0..1 channel as a byte: truncates, and does not clamp, as the text box
// always has.
inline uint8_t ToByte(math::Fixed p_c)
{
    return static_cast<uint8_t>((int64_t(p_c.Raw()) * 255) >> 16);
}

inline Color4b ToBytes(const Color4& p_c)
{
    return Color4b{ToByte(p_c.r), ToByte(p_c.g), ToByte(p_c.b), ToByte(p_c.a)};
}

}  // namespace gfx

#endif
