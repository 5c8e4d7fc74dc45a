#ifndef GFX_PVRTMODELPODNODES_H
#define GFX_PVRTMODELPODNODES_H

// Entry selection and parent chains of POD node evaluation. Every frame or
// entry number is brought inside the node's arrays here: frames before the
// first use the first entry, frames at or past the last use the last.

#include <cstdint>

#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace podnodes {

// An entry number brought inside 0..count-1 (count is at least 1).
inline int Entry(int p_k, uint32_t p_uCount)
{
    if (p_k <= 0 || p_uCount == 0) return 0;
    if (static_cast<uint32_t>(p_k) >= p_uCount) return static_cast<int>(p_uCount - 1);
    return p_k;
}

// The entries a sample at frame index fi reads: fi and fi + 1 blended, or a
// single entry when fi + 1 is not inside the array.
struct Pick {
    int a;
    int b;
    bool blend;
};
inline Pick PickAt(int p_iFrameIndex, uint32_t p_uCount)
{
    if (p_iFrameIndex < 0) return {0, 0, false};
    if (int64_t(p_iFrameIndex) + 1 >= int64_t(p_uCount)) {
        const int last = p_uCount ? static_cast<int>(p_uCount - 1) : 0;
        return {last, last, false};
    }
    return {p_iFrameIndex, p_iFrameIndex + 1, true};
}

inline PVRTVECTOR3x Position(const SPODNode& p_node, int p_k)
{
    const int* p = p_node.positions + int64_t(p_k) * 3;
    return {p[0], p[1], p[2]};
}

inline PVRTVECTOR3x Scale(const SPODNode& p_node, int p_k)
{
    const int* p = p_node.scales + int64_t(p_k) * 7;
    return {p[0], p[1], p[2]};
}

// The frame after `frame`: the loop start when looping at the last frame.
inline int NextFrame(int p_iFrame, int p_iLoopStart, int p_iLastFrame, bool p_bLoop)
{
    if (p_bLoop && p_iFrame == p_iLastFrame) return p_iLoopStart;
    return static_cast<int>(static_cast<uint32_t>(p_iFrame) + 1u);
}

// The ancestors of a node (or of a pair of nodes walked together), nearest
// first. The first kKept are remembered; deeper ones are walked to again.
struct Chain {
    static const uint32_t kKept = 64;
    const SPODNode* first[kKept];
    const SPODNode* second[kKept];
    uint32_t depth = 0;

    void Push(const SPODNode* p_a, const SPODNode* p_b)
    {
        if (depth < kKept) {
            first[depth] = p_a;
            second[depth] = p_b;
        }
        ++depth;
    }

    // The k-th ancestor pair (k from 1), walked from (a0, b0) with p_step
    // when it lies beyond the remembered ones.
    template <class Step>
    void At(uint32_t p_k, Step p_step, const SPODNode* p_a0, const SPODNode* p_b0, const SPODNode*& p_a,
            const SPODNode*& p_b) const
    {
        if (p_k <= kKept) {
            p_a = first[p_k - 1];
            p_b = second[p_k - 1];
            return;
        }
        p_a = p_a0;
        p_b = p_b0;
        for (uint32_t i = 0; i < p_k; ++i) p_step(p_a, p_b);
    }
};

}  // namespace podnodes

#endif
