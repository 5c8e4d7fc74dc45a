#ifndef TESTS_GFX2D_FONTBAKER_H
#define TESTS_GFX2D_FONTBAKER_H

// The font baker of tools/, under the names the 2D tests use.
#include "FontFileWriter.h"
#include "tools/FontBaker.h"

namespace gfx2dtest {
using ztool::BakedFont;
using ztool::BakeFont;
}  // namespace gfx2dtest

#endif
