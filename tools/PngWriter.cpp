/*
 * Builds a PNG in memory: the signature, then an IHDR, one IDAT holding the whole zlib stream, and
 * IEND. A buffer of the wrong size or a zlib failure throws std::runtime_error, so a returned
 * vector is a complete file.
 */
#include "tools/PngWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace ztool {
namespace {

// PNG stores its integers most significant byte first, so 512 becomes 00 00 02 00.
void PutBE32(std::vector<uint8_t>& p_out, uint32_t p_u)
{
    for (int i = 3; i >= 0; --i) p_out.push_back(uint8_t(p_u >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& p_out, const char* p_szType, const std::vector<uint8_t>& p_data)
{
    PutBE32(p_out, uint32_t(p_data.size()));
    // The length counts the data alone, while the CRC covers the type and the data, so its start
    // is marked after the length.
    const size_t uiStart = p_out.size();
    p_out.insert(p_out.end(), p_szType, p_szType + 4);
    p_out.insert(p_out.end(), p_data.begin(), p_data.end());
    const uLong uiCrc = crc32(0, p_out.data() + uiStart, uInt(p_out.size() - uiStart));
    PutBE32(p_out, uint32_t(uiCrc));
}

}  // namespace

std::vector<uint8_t> EncodeRgbaPng(unsigned p_uiWidth, unsigned p_uiHeight, const std::vector<uint8_t>& p_rgba)
{
    if (p_uiWidth == 0 || p_uiHeight == 0 || p_rgba.size() != size_t(p_uiWidth) * p_uiHeight * 4)
        throw std::runtime_error("PNG: pixel buffer does not match its size");
    // Filter type 0 on every row keeps the encoder trivial; zlib at level 9
    // still packs flat shapes well.
    std::vector<uint8_t> raw;
    // Each row is led by its filter byte: 2 x 2 pixels take (8 + 1) * 2 = 18 bytes.
    raw.reserve((size_t(p_uiWidth) * 4 + 1) * p_uiHeight);
    for (unsigned y = 0; y < p_uiHeight; ++y) {
        raw.push_back(0);
        const uint8_t* row = p_rgba.data() + size_t(y) * p_uiWidth * 4;
        raw.insert(raw.end(), row, row + size_t(p_uiWidth) * 4);
    }
    // compressBound gives the worst case; compress2 then stores the real length in uiPacked, to
    // which the buffer is cut.
    uLongf uiPacked = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(uiPacked);
    if (compress2(packed.data(), &uiPacked, raw.data(), uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("PNG: zlib failed");
    packed.resize(uiPacked);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, p_uiWidth);
    PutBE32(ihdr, p_uiHeight);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace ztool
