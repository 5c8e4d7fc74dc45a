#ifndef GFX_SKINNEDSUBMESH_H
#define GFX_SKINNEDSUBMESH_H

// A part drawn batch by batch with a matrix palette per batch.

#include <cstdint>

#include "gfx/3D/GFX_SubMesh.h"

namespace gfx {

class SkinnedSubMesh : public SubMesh {
public:
    struct BoneBatch {
        uint32_t boneCount;      // palette matrices the batch uses
        uint32_t firstIndex;     // within the part's index data
        uint32_t triangleCount;  // triangles the batch draws
    };
    static_assert(sizeof(BoneBatch) == 12, "a bone batch is three 32-bit values");

    explicit SkinnedSubMesh(unsigned p_uBatchCount);
    ~SkinnedSubMesh() override;
    bool IsSkinned() const override { return true; }

    uint32_t m_uBatchCount;
    BoneBatch* m_pBatches;  // owned, m_uBatchCount entries
};

}  // namespace gfx

#endif
