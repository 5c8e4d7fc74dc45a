// A picture as the tests read it: a screenshot from its PNG, a frame read back
// from GL. Rows top to bottom, four bytes a pixel (red, green, blue, alpha).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zoq_test {

struct Image {
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint8_t> lRGBA;
    const uint8_t* At(int x, int y) const { return &lRGBA[(static_cast<size_t>(y) * iWidth + x) * 4]; }
};

}  // namespace zoq_test
