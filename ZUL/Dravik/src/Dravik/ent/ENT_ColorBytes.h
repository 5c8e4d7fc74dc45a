#ifndef ENT_COLORBYTES_H
#define ENT_COLORBYTES_H

#include <cstdint>

#include "gfx/common/GFX_Color.h"
#include "math/MATH_Fixed.h"

namespace ent {

// A 16.16 colour component as a byte: the component times 255, shifted
// right by 16 (1.0 gives 255, 0.5 gives 127). Components from a file may lie
// outside 0..1; they are held there first so that the byte never wraps.
inline uint8_t ComponentToByte(math::Fixed p_f)
{
    int32_t raw = p_f.Raw();
    if (raw < 0) raw = 0;
    if (raw > 65536) raw = 65536;
    return static_cast<uint8_t>((raw * 255) >> 16);
}

inline gfx::Color4b ColorToBytes(const gfx::Color4& p_c)
{
    return gfx::Color4b{ComponentToByte(p_c.r), ComponentToByte(p_c.g), ComponentToByte(p_c.b), ComponentToByte(p_c.a)};
}

}  // namespace ent

#endif
