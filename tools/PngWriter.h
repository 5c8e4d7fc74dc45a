#ifndef ZOQ_TOOLS_PNGWRITER_H
#define ZOQ_TOOLS_PNGWRITER_H

// An 8-bit RGBA PNG (colour type 6, no interlace) written with zlib alone:
// no time or text chunks, so the same pixels always give the same bytes.

#include <cstdint>
#include <vector>

namespace ztool {

std::vector<uint8_t> EncodeRgbaPng(unsigned p_uiWidth, unsigned p_uiHeight, const std::vector<uint8_t>& p_rgba);

}  // namespace ztool

#endif
