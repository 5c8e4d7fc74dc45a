#ifndef GUI_FIXEDTEXT_H
#define GUI_FIXEDTEXT_H

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace gui {

// Texts of 16.16 values that the screen-file readers turn back into the same
// raw value, so a saved screen loads as it was.

// A text that str::toFlt reads as exactly this value; false when there is
// none, and the text then holds the nearest value it reads.
bool FormatFixedToFlt(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize);
// A text that a float scan ("%f") turned into math::Fixed reads as this value.
void FormatFixedFloat(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize);
// A str::toFlt text t for which p_pfnMaps(toFlt(t), p_pContext) gives
// p_fTarget, looked for among readable values near p_iCentreRaw (at most
// p_iRadius raw away). False when none is found; the text then holds the
// readable value nearest the centre.
typedef math::Fixed (*FixedMap)(math::Fixed, const void*);
bool FormatFixedToFltMapped(math::Fixed p_fTarget, FixedMap p_pfnMaps, const void* p_pContext, int64_t p_iCentreRaw,
                            int p_iRadius, char* p_szOut, unsigned p_uSize);
// A float-scan text a whose reading Fixed(float(Fixed(a)) / p_fDivisor) gives
// this value (the readers of colours and of size percentages).
void FormatFloatOver(math::Fixed p_fValue, float p_fDivisor, char* p_szOut, unsigned p_uSize);
// The shortest str::toFlt text (whole, then up to four decimals) of a value
// between p_iLowRaw and p_iHighRaw for which p_pfnMaps gives p_fTarget, else
// any such readable value near the middle; false when none is found.
bool FormatFixedToFltInRange(math::Fixed p_fTarget, FixedMap p_pfnMaps, const void* p_pContext, int64_t p_iLowRaw,
                             int64_t p_iHighRaw, char* p_szOut, unsigned p_uSize);
// Colour components on the 0 to 255 scale, for the readers' colour syntax.
void FormatColorComponent(math::Fixed p_fValue, char* p_szOut, unsigned p_uSize);
// Radians as a degree text that the readers turn back into the same radians.
void FormatDegrees(math::Fixed p_fRadians, char* p_szOut, unsigned p_uSize);

}  // namespace gui

#endif
