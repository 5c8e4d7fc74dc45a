#ifndef ZUL_STRINGNUMBER_H
#define ZUL_STRINGNUMBER_H

#include <cstdint>

// Raw 16.16 helpers shared by the string parsers, the scanner and the print.
namespace str {
namespace detail {

// The engine's own decimal reader: fraction digits weigh 6554, 655, 65, 6.
int32_t ParseFixedRaw(const char* p_sText);

// Float to 16.16, halves away from zero, computed in float. Values outside the
// 16.16 range saturate and NaN gives 0, so text can never make the conversion
// trap or wrap unpredictably.
int32_t FloatToFixedRaw(float p_fValue);

float FixedRawToFloat(int32_t p_iRaw);

}  // namespace detail
}  // namespace str

#endif
