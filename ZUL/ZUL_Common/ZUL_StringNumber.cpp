/*
 * Converts decimal text and floats to raw 16.16 integers, where 65536 is 1.0, and raw values back
 * to float.
 */
#include "ZUL_StringNumber.h"

namespace str {
namespace detail {

int32_t ParseFixedRaw(const char* p_sText)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sText ? p_sText : "");
    bool negative = *p == '-';
    if (negative) ++p;
    uint32_t whole = 0;
    for (; *p >= '0' && *p <= '9'; ++p) whole = whole * 10u + (*p - '0');
    uint32_t raw = whole << 16;
    if (p[0] == '.' && p[1] >= '0' && p[1] <= '9') {
        // "1.25" gives 65536 + 2 * 6554 + 5 * 655 = 81919, one below the exact 81920, as the
        // weights are rounded.
        uint32_t weight = 6554;
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            raw += (*p - '0') * weight;
            weight = (weight * 6554u) >> 16;
        }
    }
    if (negative) raw = 0u - raw;
    return static_cast<int32_t>(raw);
}

int32_t FloatToFixedRaw(float p_fValue)
{
    if (p_fValue != p_fValue) return 0;
    // The cast truncates toward zero, so half a unit is added away from zero first.
    float scaled = p_fValue > 0 ? p_fValue * 65536.0f + 0.5f : p_fValue * 65536.0f - 0.5f;
    if (scaled >= 2147483648.0f) return INT32_MAX;
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

float FixedRawToFloat(int32_t p_iRaw)
{
    return static_cast<float>(p_iRaw) * 1.52587890625e-05f;
}

}  // namespace detail
}  // namespace str
