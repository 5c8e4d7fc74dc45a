#ifndef GFX_TEXTUREZUT_H
#define GFX_TEXTUREZUT_H

#include <cstddef>
#include <cstdint>

#include "gfx/common/GFX_Texture.h"

namespace gfx {

// The fields of a ZUT header that the loader reads (little-endian u32 at
// offsets 4, 8, 12, 16, 20 and 36; the payload starts at 64).
struct ZutHeader {
    uint32_t uiWidth, uiHeight;
    uint32_t uiTexWidth, uiTexHeight;
    uint32_t uiUnpackedSize;
    bool bCompressed;
    Texture::Format eFormat;  // from the format code; 18 for an unknown code
};

const size_t kZutHeaderSize = 64;

bool ParseZutHeader(const uint8_t* p_pData, size_t p_uiSize, ZutHeader& p_header);

// Inflates a zlib or gzip stream in one call. The number of bytes produced
// when the stream ended, else the zlib result code of the step that stopped.
int inflate(const void* p_pSrc, int p_iSrcSize, void* p_pDst, int p_iDstSize);

// Inflates a whole zlib or gzip stream, keeping its first p_uiDstSize bytes:
// the number of bytes kept when the stream is sound to its end, else -1.
int InflatePrefix(const void* p_pSrc, size_t p_uiSrcSize, void* p_pDst, size_t p_uiDstSize);

}  // namespace gfx

#endif
