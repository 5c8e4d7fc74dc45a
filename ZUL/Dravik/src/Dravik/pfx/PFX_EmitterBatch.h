#ifndef PFX_EMITTERBATCH_H
#define PFX_EMITTERBATCH_H

#include <cstdint>

#include "ZUL_SharedPtr.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"

namespace gfx {
class MaterialInstance;
class VertexBuffer;
class VertexDeclaration;
}  // namespace gfx

namespace pfx {

// The particle vertex as the batch stages and draws it.
struct ParticleVertex {
    math::Vec3D m_vPos;
    uint8_t m_aColor[4];  // red, green, blue, alpha
    math::Fixed m_fU;
    math::Fixed m_fV;
};

static_assert(sizeof(ParticleVertex) == 24, "particle vertices are 24 bytes");

// The one shared vertex batch every emitter writes its particles into. Each
// write stages six vertices per particle in a CPU array (quads into the
// quad array, whose texture coordinates are filled once; chains into the
// chain array); a change of material instance or array, a full array, or
// the end of the 3D pass flushes what is staged as one triangle draw from
// one of two vertex buffers, used in turn. The batch draws itself; it is
// never queued.
class EmitterBatch : public gfx::Renderable {
public:
    static constexpr unsigned kMaxVerts = 6144;
    static constexpr unsigned kMaxParticles = kMaxVerts / 6;

    EmitterBatch();
    ~EmitterBatch() override;
    EmitterBatch(const EmitterBatch&) = delete;
    EmitterBatch& operator=(const EmitterBatch&) = delete;

    // Opens a write of p_uCount particles with the writer's material
    // instance and returns where the first vertex goes. A write that would
    // not fit behind what is staged flushes first. The writer writes at
    // most kMaxParticles particles per write, whatever it asked for.
    ParticleVertex* BeginWrite(const ZUL::sptr<gfx::MaterialInstance>& p_material, unsigned p_uCount, bool p_bChain);
    // Closes the write with the number of particles actually written.
    void EndWrite(unsigned p_uCount);
    void FlushBatches();

    static EmitterBatch* m_pInstance;

    ZUL::sptr<gfx::VertexBuffer> m_spVertexBuffers[2];
    // The buffer the next flush fills, also the one in stream 0.
    int m_iCurrentBuffer;
    ZUL::sptr<gfx::VertexDeclaration> m_spDeclaration;
    ParticleVertex m_aChainVerts[kMaxVerts];
    ParticleVertex m_aQuadVerts[kMaxVerts];
    unsigned m_uiNumVerts;
    bool m_bChain;
    // The material instance of the run staged; null after every flush.
    ZUL::sptr<gfx::MaterialInstance> m_spMaterialInstance;

protected:
    // Uploads the staged vertices into the current vertex buffer and draws
    // p_uTriangles triangles from it with the states applied by the caller.
    // Without a buffer manager (no device) nothing is uploaded or drawn.
    virtual void Draw(const ParticleVertex* p_pVerts, unsigned p_uNumVerts, unsigned p_uTriangles);
};

}  // namespace pfx

#endif
