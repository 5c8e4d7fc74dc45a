#ifndef GFX_COLOR_H
#define GFX_COLOR_H

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace gfx {

// Colour with four 16.16 components, 1.0 = full intensity.
struct Color4 {
    math::Fixed r, g, b, a;
};

// Colour with four unsigned bytes.
struct Color4b {
    uint8_t r, g, b, a;
};

// Colour with three unsigned bytes.
struct Color3b {
    uint8_t r, g, b;
};

static_assert(sizeof(Color4) == 16, "Color4 is four 32-bit components");
static_assert(sizeof(Color4b) == 4, "Color4b is four bytes");
static_assert(sizeof(Color3b) == 3, "Color3b is three bytes");

}  // namespace gfx

#endif
