#ifndef PARTICLE_TEST_SUPPORT_H
#define PARTICLE_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "QueueTestSupport.h"

namespace queuetest {

// A particle batch that logs each flush that draws, then draws.
class LoggingBatch : public pfx::EmitterBatch {
public:
    explicit LoggingBatch(std::vector<std::string>* p_pLog) : m_pLog(p_pLog) {}
    void Draw(const pfx::ParticleVertex* p_pVerts, unsigned p_uNumVerts, unsigned p_uTriangles) override
    {
        if (m_pLog)
            m_pLog->push_back("flush " + std::to_string(p_uTriangles) + " buffer " + std::to_string(m_iCurrentBuffer));
        pfx::EmitterBatch::Draw(p_pVerts, p_uNumVerts, p_uTriangles);
    }
    std::vector<std::string>* m_pLog;
};

// A 3D drawable that, like an emitter, writes its particles (squares of a
// size around a centre, in one colour) into the particle batch while the
// queue draws, and shares the batch's vertex definition.
class TestEmitter : public gfx::Renderable {
public:
    TestEmitter(const ZUL::sptr<gfx::MaterialInstance>& p_inst, std::vector<std::string>* p_pLog, const char* p_szName)
        : m_pLog(p_pLog), m_sName(p_szName)
    {
        SetMaterial(p_inst);
    }
    gfx::VertexDefinition* GetVertexDefinition() const override
    {
        return pfx::EmitterBatch::m_pInstance ? pfx::EmitterBatch::m_pInstance->GetVertexDefinition() : nullptr;
    }
    void Render() override
    {
        if (!gfx::RenderQueue::m_bIsRendering) {
            gfx::Renderable::Render();
            return;
        }
        if (m_pLog) m_pLog->push_back("write " + m_sName);
        pfx::EmitterBatch* b = pfx::EmitterBatch::m_pInstance;
        const unsigned n = static_cast<unsigned>(m_centres.size());
        pfx::ParticleVertex* v = b->BeginWrite(m_spMatInstance, n, false);
        for (unsigned i = 0; i < n; ++i, v += 6) {
            const int x = m_centres[i].first, y = m_centres[i].second, h = m_iHalf;
            const int ax[6] = {x - h, x + h, x + h, x + h, x - h, x - h};
            const int ay[6] = {y - h, y - h, y + h, y + h, y + h, y - h};
            for (int k = 0; k < 6; ++k) {
                v[k].m_vPos = math::Vec3D(math::Fixed(ax[k]), math::Fixed(ay[k]), math::Fixed());
                for (int c = 0; c < 4; ++c) v[k].m_aColor[c] = m_aColor[c];
            }
        }
        b->EndWrite(n);
    }

    std::vector<std::pair<int, int>> m_centres{{0, 0}};
    int m_iHalf = 1;
    uint8_t m_aColor[4] = {255, 255, 255, 255};
    std::vector<std::string>* m_pLog;
    std::string m_sName;
};

}  // namespace queuetest

#endif
