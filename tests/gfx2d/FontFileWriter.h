#ifndef TESTS_GFX2D_FONTFILEWRITER_H
#define TESTS_GFX2D_FONTFILEWRITER_H

// The font file writer of tools/, under the names the 2D tests use.
#include "tools/FontFileWriter.h"

namespace gfx2dtest {
using ztool::Bytes;
using ztool::FntFields;
using ztool::GlyphRec;
using ztool::KernTable;
using ztool::MakeFnt;
using ztool::MakeKern;
}  // namespace gfx2dtest

#endif
