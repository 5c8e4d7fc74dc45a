#ifndef PFX_TEST_SUPPORT_H
#define PFX_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ent/EntTestSupport.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Affector.h"
#include "pfx/PFX_AffectorFactory.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"
#include "pfx/PFX_EmitterBatch.h"

namespace pfxtest {

inline math::Fixed F(double p_d)
{
    return math::Fixed(p_d);
}

inline math::Vec3D V(double x, double y, double z)
{
    return math::Vec3D(F(x), F(y), F(z));
}

// The three components equal to within p_iTolerance raw units.
inline void ExpectVec(const math::Vec3D& p_expected, const math::Vec3D& p_actual, int p_iTolerance = 0)
{
    EXPECT_NEAR(p_expected.x.Raw(), p_actual.x.Raw(), p_iTolerance);
    EXPECT_NEAR(p_expected.y.Raw(), p_actual.y.Raw(), p_iTolerance);
    EXPECT_NEAR(p_expected.z.Raw(), p_actual.z.Raw(), p_iTolerance);
}

inline math::Fixed Raw(int32_t p_i)
{
    return math::Fixed::FromRaw(p_i);
}

// A batch that keeps what each flush drew.
class RecordingBatch : public pfx::EmitterBatch {
public:
    struct Flush {
        std::vector<pfx::ParticleVertex> verts;
        unsigned triangles;
        int buffer;
    };
    std::vector<Flush> m_flushes;

protected:
    void Draw(const pfx::ParticleVertex* p_pVerts, unsigned p_uNumVerts, unsigned p_uTriangles) override
    {
        m_flushes.push_back(
            Flush{std::vector<pfx::ParticleVertex>(p_pVerts, p_pVerts + p_uNumVerts), p_uTriangles, m_iCurrentBuffer});
    }
};

// Seeds rand, installs a recording batch, and leaves the effect cache empty.
class PfxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Linked-list nodes come from the engine's heap, which lives for the
        // whole test program.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        std::srand(1234);
        m_pBatch = new RecordingBatch();
        pfx::EmitterBatch::m_pInstance = m_pBatch;
    }
    void TearDown() override
    {
        pfx::Effect::UnloadAll();
        pfx::EmitterBatch::m_pInstance = nullptr;
        delete m_pBatch;
    }

    RecordingBatch* m_pBatch = nullptr;
};

// An effect made from XML text through the cache (the text is copied).
inline pfx::Effect* EffectFromText(const char* p_szFile, const std::string& p_sText)
{
    std::vector<char> text(p_sText.begin(), p_sText.end());
    text.push_back(0);
    return new pfx::Effect(p_szFile, text.data(), static_cast<int>(p_sText.size()), nullptr);
}

inline std::string SaveToText(pfx::Effect& p_effect)
{
    return enttest::WriteXml([&](xml::Writer& w) { p_effect.Save(&w); });
}

inline int LiveCount(const pfx::Emitter& p_e)
{
    int n = 0;
    for (const pfx::Particle* p = p_e.m_pLiveHead; p; p = p->m_pNext) ++n;
    return n;
}

// A particle with the given position, alone in a live list.
inline pfx::Particle MakeParticle()
{
    pfx::Particle p{};
    p.m_vColor = math::Vec3D::ONE;
    p.m_vSize = math::Vec3D::ONE;
    p.m_fAlpha = math::Fixed(1);
    p.m_fRotCos = math::Fixed(1);
    return p;
}

}  // namespace pfxtest

#endif
