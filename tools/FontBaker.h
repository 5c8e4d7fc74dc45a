#ifndef ZOQ_TOOLS_FONTBAKER_H
#define ZOQ_TOOLS_FONTBAKER_H

#include <string>
#include <vector>

#include "tools/FontFileWriter.h"

namespace ztool {

// A real outline font rendered with FreeType into the engine's bitmap font
// form: the glyphs of printable ASCII at each pixel size (at most eight),
// packed onto one RGBA page (white, alpha = coverage), their .fnt records and,
// when asked for, a .kern file with the pen step of every pair of printable
// codes at every size.
struct BakedFont {
    Bytes fnt;
    Bytes png;
    Bytes kern;
    bool ok = false;
    std::string error;
};

BakedFont BakeFont(const std::string& p_sTtfPath, const std::vector<int>& p_sizes, unsigned p_uiPage = 512,
                   bool p_bKerning = false);

}  // namespace ztool

#endif
