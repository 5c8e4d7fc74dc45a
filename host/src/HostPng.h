#ifndef ZOQHOST_HOSTPNG_H
#define ZOQHOST_HOSTPNG_H

#include <cstdint>
#include <string>
#include <vector>

namespace zoqhost {

// Writes an 8-bit RGBA PNG. p_lPixels holds width * height * 4 bytes; when
// p_bBottomUp is set the first row is the bottom of the image, as OpenGL
// reads pixels back. False with an error text on any failure; a partly written
// file is removed.
bool WritePng(const std::string& p_sPath, int p_iWidth, int p_iHeight, const std::vector<uint8_t>& p_lPixels,
              bool p_bBottomUp, std::string& p_rError);

}  // namespace zoqhost

#endif
