#include "ZUL_Hash.h"

#include <cstring>

namespace ZUL {

// Four bytes per step: h * 65599^4 + (c0 * 65599^3 + c1 * 65599^2 + c2 * 65599
// + c3) equals four single steps in 32-bit arithmetic, and the bytes' part
// does not wait for the running value.
uint32_t StringToHash(const char* p_sText, uint32_t p_uSeed)
{
    if (!p_sText) return 0;
    const uint32_t p1 = 65599u;
    const uint32_t p2 = p1 * p1;
    const uint32_t p3 = p2 * p1;
    const uint32_t p4 = p3 * p1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sText);
    size_t n = std::strlen(p_sText);
    uint32_t h = p_uSeed;
    for (; n >= 4; n -= 4, p += 4) {
        h = h * p4 + (p[0] * p3 + p[1] * p2 + p[2] * p1 + p[3]);
    }
    for (; n; --n, ++p) h = h * p1 + *p;
    return h;
}

uint32_t DebugStringToHash(const char* p_sText, uint32_t p_uSeed)
{
    return StringToHash(p_sText, p_uSeed);
}

uint32_t IntToHash(int32_t p_iValue, uint32_t p_uSeed)
{
    char buf[12];
    int n = 0;
    // Magnitude in unsigned arithmetic so that INT_MIN is handled.
    uint32_t mag = p_iValue < 0 ? 0u - static_cast<uint32_t>(p_iValue) : static_cast<uint32_t>(p_iValue);
    char digits[10];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag);
    if (p_iValue < 0) buf[n++] = '-';
    while (d) buf[n++] = digits[--d];
    buf[n] = 0;
    return StringToHash(buf, p_uSeed);
}

}  // namespace ZUL
