#ifndef ZUL_HASH_H
#define ZUL_HASH_H

#include <cstdint>

namespace ZUL {

// The 65599 multiplicative hash: h = h * 65599 + byte, starting from the seed.
// A null text gives 0; an empty text gives the seed.
uint32_t StringToHash(const char* p_sText, uint32_t p_uSeed);
uint32_t DebugStringToHash(const char* p_sText, uint32_t p_uSeed);

// Hash of the value's decimal text, continuing from the seed.
uint32_t IntToHash(int32_t p_iValue, uint32_t p_uSeed);

}  // namespace ZUL

#endif
