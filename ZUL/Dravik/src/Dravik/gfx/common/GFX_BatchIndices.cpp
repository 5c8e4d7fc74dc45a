/*
 * Copies one renderable's indices into a batch's index buffer, rebased onto its first vertex, with
 * the two indices of each 32-bit word exchanged where that is wanted and harmless. Both
 * WriteBatchIndices overloads take the word alignment from the parity of the position, ask
 * TradeKeepsPrimitives whether the exchange leaves the primitives intact, and pass the answer to
 * WriteIndices. The second overload keeps that answer in the caller's memo, so a run of equal
 * short patterns is checked once.
 */
#include "gfx/common/GFX_BatchIndices.h"

#include <cstring>

namespace gfx {

namespace {

inline uint32_t SourceAt(const uint16_t* p_pSource, uint32_t p_k)
{
    return p_pSource ? p_pSource[p_k] : p_k;
}

// The source position whose index lands at position k under the pair trade.
inline uint32_t PartnerOf(uint32_t p_k, uint32_t p_uiCount, bool p_bAligned)
{
    if (p_bAligned) {
        const uint32_t u = p_k ^ 1u;
        return u < p_uiCount ? u : p_k;
    }
    if (p_k == 0) return 0;
    // Off a boundary the pairs are (1, 2), (3, 4) and so on: position 3 gives ((3 - 1) ^ 1) + 1 =
    // 4. With six indices position 5 would give 6, past the end, so it keeps its own index.
    const uint32_t u = ((p_k - 1) ^ 1u) + 1;
    return u < p_uiCount ? u : p_k;
}

// The number of indices that make one primitive, 0 when a trade can never
// keep the primitives (strips).
uint32_t GroupOf(PrimitiveType p_eType)
{
    switch (p_eType) {
        case PRIM_TRIANGLES:
            return 3;
        case PRIM_LINES:
        case PRIM_TYPE4:
        case PRIM_TYPE5:
            return 2;
        case PRIM_POINTS:
            return 1;
        default:
            return 0;
    }
}

// Whether every primitive keeps its set of corners under the trade.
bool TradeKeepsPrimitives(const uint16_t* p_pSource, uint32_t p_uiCount, bool p_bAligned, uint32_t p_uiGroup)
{
    if (p_uiGroup == 0 || p_uiCount % p_uiGroup != 0) return false;
    for (uint32_t g = 0; g < p_uiCount; g += p_uiGroup) {
        // Each traded corner of the group must be one of the group's own.
        for (uint32_t k = g; k < g + p_uiGroup; ++k) {
            const uint32_t v = SourceAt(p_pSource, PartnerOf(k, p_uiCount, p_bAligned));
            bool bFound = false;
            for (uint32_t m = g; m < g + p_uiGroup && !bFound; ++m) bFound = SourceAt(p_pSource, m) == v;
            if (!bFound) return false;
        }
        // ...and the group must not lose one of its corners either.
        for (uint32_t m = g; m < g + p_uiGroup; ++m) {
            // The reverse test matters when corners repeat: a source starting 0, 1, 2, 0 on a
            // boundary turns its first triangle into 1, 0, 0, which passes the test above but has
            // lost corner 2.
            const uint32_t v = SourceAt(p_pSource, m);
            bool bFound = false;
            for (uint32_t k = g; k < g + p_uiGroup && !bFound; ++k)
                bFound = SourceAt(p_pSource, PartnerOf(k, p_uiCount, p_bAligned)) == v;
            if (!bFound) return false;
        }
    }
    return true;
}

// The sum is cut to 16 bits, so base plus index must stay below 65536. Batcher meets this by
// limiting the vertices of an indexed chunk.
void WriteIndices(uint16_t* p_pOut, const uint16_t* p_pSource, uint32_t p_uiCount, uint32_t p_uiBase, bool p_bAligned,
                  bool p_bTrade)
{
    if (p_bTrade) {
        for (uint32_t k = 0; k < p_uiCount; ++k)
            p_pOut[k] = static_cast<uint16_t>(p_uiBase + SourceAt(p_pSource, PartnerOf(k, p_uiCount, p_bAligned)));
        return;
    }
    for (uint32_t k = 0; k < p_uiCount; ++k) p_pOut[k] = static_cast<uint16_t>(p_uiBase + SourceAt(p_pSource, k));
}

// The base is not part of the key, because adding one offset to all indices cannot change which
// corners match. Alignment is, because it decides the pairs.
bool SameAsMemo(const BatchIndexMemo& p_memo, const uint16_t* p_pSource, uint32_t p_uiCount, bool p_bAligned,
                PrimitiveType p_eType)
{
    if (!p_memo.m_bValid || p_memo.m_uiCount != p_uiCount || p_memo.m_bAligned != p_bAligned ||
        p_memo.m_eType != p_eType || p_memo.m_bHasSource != (p_pSource != nullptr))
        return false;
    return p_pSource == nullptr || std::memcmp(p_memo.m_aSource, p_pSource, sizeof(uint16_t) * p_uiCount) == 0;
}

}  // namespace

void WriteBatchIndices(uint16_t* p_pOut, uint32_t p_uiPosition, const uint16_t* p_pSource, uint32_t p_uiCount,
                       uint32_t p_uiBase, bool p_bPairs, PrimitiveType p_eType)
{
    // An index takes two bytes, so an even position lies on a 4-byte boundary: position 6 is byte
    // 12, position 7 is byte 14.
    const bool bAligned = (p_uiPosition & 1u) == 0;
    const bool bTrade = p_bPairs && TradeKeepsPrimitives(p_pSource, p_uiCount, bAligned, GroupOf(p_eType));
    WriteIndices(p_pOut, p_pSource, p_uiCount, p_uiBase, bAligned, bTrade);
}

void WriteBatchIndices(uint16_t* p_pOut, uint32_t p_uiPosition, const uint16_t* p_pSource, uint32_t p_uiCount,
                       uint32_t p_uiBase, bool p_bPairs, PrimitiveType p_eType, BatchIndexMemo& p_memo)
{
    const bool bAligned = (p_uiPosition & 1u) == 0;
    bool bTrade = false;
    // A longer pattern would not fit m_aSource; it takes the branch below and leaves the memo as
    // it was.
    if (p_bPairs && p_uiCount <= BatchIndexMemo::kMaxIndices) {
        if (!SameAsMemo(p_memo, p_pSource, p_uiCount, bAligned, p_eType)) {
            p_memo.m_bValid = true;
            p_memo.m_bHasSource = p_pSource != nullptr;
            p_memo.m_bAligned = bAligned;
            p_memo.m_eType = p_eType;
            p_memo.m_uiCount = p_uiCount;
            if (p_pSource != nullptr) std::memcpy(p_memo.m_aSource, p_pSource, sizeof(uint16_t) * p_uiCount);
            p_memo.m_bTrade = TradeKeepsPrimitives(p_pSource, p_uiCount, bAligned, GroupOf(p_eType));
        }
        bTrade = p_memo.m_bTrade;
    } else if (p_bPairs) {
        bTrade = TradeKeepsPrimitives(p_pSource, p_uiCount, bAligned, GroupOf(p_eType));
    }
    WriteIndices(p_pOut, p_pSource, p_uiCount, p_uiBase, bAligned, bTrade);
}

}  // namespace gfx
