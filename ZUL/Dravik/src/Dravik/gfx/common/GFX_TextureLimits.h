#ifndef GFX_TEXTURELIMITS_H
#define GFX_TEXTURELIMITS_H

#include "math/MATH_Fixed.h"

namespace gfx {

// The largest texture side a loader accepts; larger images are refused with a
// log line (they would not fit the device, and sizes come from files).
const unsigned kMaxTextureSide = 4096;
// The longest texture path the loaders handle.
const unsigned kMaxTexturePath = 1024;

// p_uiNum / p_uiDen in 16.16 (0 for a zero divisor, capped at the largest value).
math::Fixed TextureRatio(unsigned p_uiNum, unsigned p_uiDen);

// Bytes per row of p_uiTexWidth pixels of p_uiBpp bits, rounded up; 0 for an
// empty row.
unsigned TexturePitch(unsigned p_uiBpp, unsigned p_uiTexWidth);

}  // namespace gfx

#endif
