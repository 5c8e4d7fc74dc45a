#include "ZUL_Hash.h"

namespace ZUL {

uint32_t StringToHash(const char* p_sText, uint32_t p_uSeed) {
  if (!p_sText) return 0;
  uint32_t h = p_uSeed;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sText); *p; ++p) {
    h = h * 65599u + *p;
  }
  return h;
}

uint32_t DebugStringToHash(const char* p_sText, uint32_t p_uSeed) {
  return StringToHash(p_sText, p_uSeed);
}

uint32_t IntToHash(int32_t p_iValue, uint32_t p_uSeed) {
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
