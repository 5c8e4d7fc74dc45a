#ifndef GFX_READLE_H
#define GFX_READLE_H

// Little-endian reads of the 32-bit fields of the graphics files, whatever
// the machine's byte order.
#include <cstdint>

namespace gfx {

inline uint32_t ReadU32(const uint8_t* p_p)
{
    return uint32_t(p_p[0]) | (uint32_t(p_p[1]) << 8) | (uint32_t(p_p[2]) << 16) | (uint32_t(p_p[3]) << 24);
}

}  // namespace gfx

#endif
