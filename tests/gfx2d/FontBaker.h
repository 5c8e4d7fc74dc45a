#ifndef TESTS_GFX2D_FONTBAKER_H
#define TESTS_GFX2D_FONTBAKER_H

#include <string>
#include <vector>

#include "FontFileWriter.h"

namespace gfx2dtest {

// A real outline font rendered with FreeType into the engine's bitmap font
// form: the glyphs of printable ASCII at each pixel size, packed onto one
// RGBA page (white, alpha = coverage), and their .fnt records.
struct BakedFont {
    Bytes fnt;
    Bytes png;
    bool ok = false;
    std::string error;
};

BakedFont BakeFont(const std::string& p_sTtfPath, const std::vector<int>& p_sizes, unsigned p_uiPage = 512);

}  // namespace gfx2dtest

#endif
