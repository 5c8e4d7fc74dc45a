#ifndef GFX_BATCHINDICES_H
#define GFX_BATCHINDICES_H

#include <cstdint>

#include "gfx/common/GFX_Renderable.h"

namespace gfx {

// Writes one renderable's indices, rebased by p_uiBase, at p_pOut, which is
// index p_uiPosition of the batch's index buffer. p_pSource null means the
// vertices in order (p_uiCount of them).
//
// With p_bPairs the indices go two to a 32-bit word with the two trading
// places: from the renderable's index 0 when it starts on a 4-byte boundary,
// else from its index 1 (index 0 alone); an index without a partner at the
// end stays in place. For a quad's 2, 1, 0, 0, 3, 2 every triangle keeps its
// corners and only turns round. Where the trade would move a corner into
// another primitive of p_eType (any other triangle list, a line strip, or
// lines off a boundary) the indices are written in order instead.
void WriteBatchIndices(uint16_t* p_pOut, uint32_t p_uiPosition, const uint16_t* p_pSource, uint32_t p_uiCount,
                       uint32_t p_uiBase, bool p_bPairs, PrimitiveType p_eType);

// The last index pattern whose pair trade was checked and the answer, so that
// a batch of renderables with one pattern (every quad) checks it once. The
// pattern is compared by content; longer patterns are checked each time.
struct BatchIndexMemo {
    static constexpr uint32_t kMaxIndices = 16;
    bool m_bValid = false;
    bool m_bHasSource = false;
    bool m_bAligned = false;
    bool m_bTrade = false;
    PrimitiveType m_eType = PRIM_NONE;
    uint32_t m_uiCount = 0;
    uint16_t m_aSource[kMaxIndices] = {};
};

// WriteBatchIndices with a memo of the trade check (kept by the caller for
// the length of one batch).
void WriteBatchIndices(uint16_t* p_pOut, uint32_t p_uiPosition, const uint16_t* p_pSource, uint32_t p_uiCount,
                       uint32_t p_uiBase, bool p_bPairs, PrimitiveType p_eType, BatchIndexMemo& p_memo);

}  // namespace gfx

#endif
