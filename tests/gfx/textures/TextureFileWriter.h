#ifndef TESTS_GFX_TEXTURES_TEXTUREFILEWRITER_H
#define TESTS_GFX_TEXTURES_TEXTUREFILEWRITER_H

// Test-side writers of the texture files the engine reads: ZUT (optionally
// zlib-compressed), RLE and PNG (through libpng's writer).
#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

typedef std::vector<uint8_t> Bytes;

struct ZutFields {
    uint32_t uiWidth = 0, uiHeight = 0;
    uint32_t uiTexWidth = 0, uiTexHeight = 0;
    uint32_t uiCode = 3;         // format code, bits 0-30
    bool bCompress = false;      // sets bit 31 and deflates the payload
    int64_t iUnpackedSize = -1;  // header field; -1: the payload's true size
};

// The bytes of a ZUT file holding p_payload (the texture rows as stored).
Bytes MakeZut(const ZutFields& p_fields, const Bytes& p_payload);

struct RleRun {
    uint16_t usCount;
    uint16_t usValue;
};

// The bytes of an RLE file; p_iEnd overrides the header's end offset
// (-1: just after the last run).
Bytes MakeRle(uint16_t p_usWidth, uint16_t p_usHeight, const std::vector<RleRun>& p_runs, int64_t p_iEnd = -1);

// A PNG of p_iColorType (libpng's PNG_COLOR_TYPE_*) and bit depth from
// p_samples (one value per channel, rows top first; 16-bit samples as values
// up to 65535). Palette images take p_palette (RGB triples) and index samples,
// and p_alpha, when given, as their tRNS chunk (one alpha per entry).
// p_bInterlaced stores the rows in Adam7's seven passes.
Bytes MakePng(unsigned p_uiWidth, unsigned p_uiHeight, int p_iColorType, int p_iBitDepth,
              const std::vector<uint32_t>& p_samples, const std::vector<uint8_t>& p_palette = {},
              const std::vector<uint8_t>& p_alpha = {}, bool p_bInterlaced = false);

// An RGBA 8-bit PNG of the given pixels (4 bytes each).
Bytes MakeRgbaPng(unsigned p_uiWidth, unsigned p_uiHeight, const Bytes& p_rgba);

void WriteFile(const std::string& p_sPath, const Bytes& p_bytes);
Bytes ReadFileBytes(const std::string& p_sPath);

// Deflates with zlib (default level).
Bytes Deflate(const Bytes& p_in);

}  // namespace gfxtest

#endif
