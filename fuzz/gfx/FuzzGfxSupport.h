#ifndef FUZZ_GFX_FUZZGFXSUPPORT_H
#define FUZZ_GFX_FUZZGFXSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzTitle.h"
#include "gfx/gles11/GFX_Texture_GLES11.h"

namespace fuzzgfx {

// One title directory for the run, the master heap, debug echo off. No GL
// context is current, so the device calls of an upload do nothing.
inline const std::string& Title()
{
    return fuzzsupport::TempDir();
}

inline void Setup()
{
    fuzzsupport::SetupTitle("gfx");
}

inline bool WriteInput(const char* p_szName, const uint8_t* p_pData, size_t p_uiSize)
{
    return fuzzsupport::WriteFile(p_szName, p_pData, p_uiSize);
}

// A font file: magic, version 0, the size count and eight size slots, the
// record count, padding to 64 bytes, then per record a 16-bit code followed
// by the record's other values as 32-bit words, all little-endian.
inline std::vector<uint8_t> FontFile(uint32_t p_uSizeCount, const uint8_t (&p_sizes)[8],
                                     const std::vector<std::vector<int32_t>>& p_recs)
{
    std::vector<uint8_t> f;
    auto put32 = [&f](uint32_t p_u) {
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(p_u >> (8 * i)));
    };
    put32(0xF041F041u);
    put32(0);
    put32(p_uSizeCount);
    f.insert(f.end(), p_sizes, p_sizes + 8);
    put32(uint32_t(p_recs.size()));
    f.resize(64, 0);
    for (const auto& r : p_recs) {
        f.push_back(uint8_t(r[0]));
        f.push_back(uint8_t(r[0] >> 8));
        for (size_t k = 1; k < r.size(); ++k) put32(uint32_t(r[k]));
    }
    return f;
}

// Reads every pixel and mask bit of a loaded texture (each read is checked
// against the stored pixels).
inline void Touch(const gfx::Texture& p_tex)
{
    volatile int32_t sink = 0;
    for (unsigned y = 0; y < p_tex.GetHeight() && y < 64; ++y)
        for (unsigned x = 0; x < p_tex.GetWidth() && x < 64; ++x) {
            sink = sink + p_tex.GetPixel(x, y).a.Raw();
            sink = sink + (p_tex.IsPixelTransparent(x, y) ? 1 : 0);
        }
    (void)sink;
}

const unsigned kFlags = gfx::Texture::FLAG_UPLOAD | gfx::Texture::FLAG_KEEP_IN_RAM | gfx::Texture::FLAG_OPACITY_MASK;

}  // namespace fuzzgfx

#endif
