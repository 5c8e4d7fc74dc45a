#ifndef GFX_TEXSAMPLER_H
#define GFX_TEXSAMPLER_H

#include <cstdint>

// TexWrapMode and TexFilterMode.
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace gfx {

// Name tables of enumerations that appear in files: {value, name} pairs.
template <class T>
struct EnumEntry {
    T value;
    const char* name;
};
template <class T>
struct Enum;
template <>
struct Enum<TexWrapMode> {
    static const unsigned kCount = 3;
    static const EnumEntry<TexWrapMode> m_aEntries[kCount];
};
template <>
struct Enum<TexFilterMode> {
    static const unsigned kCount = 3;
    static const EnumEntry<TexFilterMode> m_aEntries[kCount];
};

// The sampler settings of one texture slot (4 bytes, compared bytewise).
struct SamplerState {
    uint8_t wrapU;      // TexWrapMode
    uint8_t wrapV;      // TexWrapMode
    uint8_t minFilter;  // TexFilterMode
    uint8_t magFilter;  // TexFilterMode
};
static_assert(sizeof(SamplerState) == 4, "a sampler record is 4 bytes");

}  // namespace gfx

#endif
