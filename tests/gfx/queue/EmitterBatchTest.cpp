// The particle batch with its device buffers: flush thresholds, alternating
// vertex buffers, the quad texture coordinates, and writers larger than the
// staging array.
#include "GLRecorder.h"
#include "ParticleTestSupport.h"
#include "gfx/common/GFX_VertexDefinition.h"

namespace queuetest {
namespace {

namespace glrec = zoqtest::glrec;

// Installs a LoggingBatch as the global batch and writes runs of particles to it. Each flush adds
// a line to m_log with the number of triangles and the vertex buffer used.
class EmitterBatchTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        m_material = LoadMaterial(PassMaterial("pfx", "", "pos_tex_color_pfx.fx:vs_main"));
        ASSERT_TRUE(m_material);
        m_a = m_material->GetDefaultInstance();
        // A second instance of the same material, so a flush between m_a and m_b comes from the
        // instance and not from the material.
        m_b = ZUL::sptr<gfx::MaterialInstance>(m_material->CreateInstance());
        m_pBatch = new LoggingBatch(&m_log);
        pfx::EmitterBatch::m_pInstance = m_pBatch;
    }
    // Announces n particles and reports the same number as written, unless the last argument gives
    // another; ~0u stands for "not given". Each particle takes 6 vertices, or two triangles.
    void Write(const ZUL::sptr<gfx::MaterialInstance>& i, unsigned n, bool chain = false, unsigned written = ~0u)
    {
        m_pBatch->BeginWrite(i, n, chain);
        m_pBatch->EndWrite(written == ~0u ? n : written);
    }

    ZUL::sptr<gfx::Material> m_material;
    ZUL::sptr<gfx::MaterialInstance> m_a, m_b;
    LoggingBatch* m_pBatch = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(EmitterBatchTest, ConstructionMakesTwoBuffersTheLayoutAndTheQuadCoordinates)
{
    ASSERT_TRUE(m_pBatch->m_spVertexBuffers[0] && m_pBatch->m_spVertexBuffers[1]);
    EXPECT_EQ(m_pBatch->m_spVertexBuffers[0]->GetSize(), 6144u * 24u);
    EXPECT_EQ(m_pBatch->GetVertexDefinition()->GetDataSource(0), m_pBatch->m_spVertexBuffers[0]);
    const gfx::VertexDeclaration& d = *m_pBatch->m_spDeclaration;
    ASSERT_EQ(d.GetCount(), 3);
    EXPECT_EQ(d.GetElement(1).attribute, gfx::ATTR_COLOR);
    EXPECT_EQ(d.GetElement(2).offset, 16);
    EXPECT_EQ(m_pBatch->m_ePrimitiveType, gfx::PRIM_TRIANGLES);
    // The six corners are (0,0), (1,0), (1,1) and (1,1), (0,1), (0,0): two triangles that cover
    // the unit square.
    const int u[6] = {0, 1, 1, 1, 0, 0}, v[6] = {0, 0, 1, 1, 1, 0};
    // 1021 leaves a remainder of 1 when divided by 6, so the samples step through the corners in
    // turn. Seven samples, from 0 to 6126, cover all six without checking every vertex.
    for (unsigned i = 0; i < pfx::EmitterBatch::kMaxVerts; i += 1021) {
        EXPECT_EQ(m_pBatch->m_aQuadVerts[i].m_fU, math::Fixed(u[i % 6])) << i;
        EXPECT_EQ(m_pBatch->m_aQuadVerts[i].m_fV, math::Fixed(v[i % 6])) << i;
    }
}

TEST_F(EmitterBatchTest, FlushesComeAtTheThresholdAndAlternateBuffers)
{
    Write(m_a, 1023);
    Write(m_a, 1);  // 6138 + 6 reaches 6144: flush first
    EXPECT_EQ(m_log, (std::vector<std::string>{"flush 2046 buffer 0"}));
    EXPECT_EQ(m_pBatch->m_uiNumVerts, 6u);
    m_pBatch->FlushBatches();
    m_pBatch->FlushBatches();  // nothing staged: nothing drawn, buffer kept
    Write(m_a, 2);
    m_pBatch->FlushBatches();
    // The empty flush did not advance the ring, so the third run goes to buffer 0 and not to
    // buffer 1.
    EXPECT_EQ(m_log, (std::vector<std::string>{"flush 2046 buffer 0", "flush 2 buffer 1", "flush 4 buffer 0"}));
    // After a flush the definition already refers to the buffer the next one will use.
    EXPECT_EQ(m_pBatch->GetVertexDefinition()->GetDataSource(0), m_pBatch->m_spVertexBuffers[1]);
    EXPECT_FALSE(m_pBatch->m_spMaterialInstance);
}

TEST_F(EmitterBatchTest, AnotherInstanceOrArrayFlushesTheRunFirst)
{
    Write(m_a, 3);
    Write(m_a, 2);
    Write(m_b, 1, true);  // both change: the second flush finds nothing
    // Both runs of m_a, 3 and 2 particles, leave in one flush of 10 triangles.
    EXPECT_EQ(m_log, (std::vector<std::string>{"flush 10 buffer 0"}));
    EXPECT_EQ(m_pBatch->m_spMaterialInstance, m_b);
    EXPECT_TRUE(m_pBatch->m_bChain);
    Write(m_b, 4, true, 1);  // fewer written than announced
    // The one particle staged before and the one reported now give 12 vertices; the 4 announced
    // count only for the space check.
    EXPECT_EQ(m_pBatch->m_uiNumVerts, 12u);
}

TEST_F(EmitterBatchTest, AWriterLargerThanTheStagingArrayFlushesFirstAndNeverOverruns)
{
    Write(m_a, 10);
    // 5000 particles would need 30,000 vertices, far over the 6144 staged. The earlier 10 are
    // flushed, and the writer gets the start of the array.
    pfx::ParticleVertex* p = m_pBatch->BeginWrite(m_a, 5000, false);
    EXPECT_EQ(m_log, (std::vector<std::string>{"flush 20 buffer 0"}));
    EXPECT_EQ(p, m_pBatch->m_aQuadVerts);
    m_pBatch->EndWrite(5000);  // more than fits is cut to the array
    EXPECT_EQ(m_pBatch->m_uiNumVerts, pfx::EmitterBatch::kMaxVerts);
    Write(m_a, 1);
    // The cut run is 6144 vertices, which makes 2048 triangles.
    EXPECT_EQ(m_log.back(), "flush 2048 buffer 1");
    EXPECT_EQ(m_pBatch->m_uiNumVerts, 6u);
}

TEST_F(EmitterBatchTest, AFlushUploadsTheRunAndDrawsItFromItsOwnBuffer)
{
    Write(m_a, 2);
    glrec::Reset();
    m_pBatch->FlushBatches();
    std::vector<std::string> calls;
    // Names are kept without their arguments and consecutive repeats are merged, so the check is
    // on the order: upload, then vertex pointer, then draw.
    for (const std::string& s : glrec::CallStrings())
        if (s.rfind("glBufferData", 0) == 0 || s.rfind("glDraw", 0) == 0 || s.rfind("glVertexPointer", 0) == 0)
            if (calls.empty() || calls.back() != s.substr(0, s.find('('))) calls.push_back(s.substr(0, s.find('(')));
    EXPECT_EQ(calls, (std::vector<std::string>{"glBufferData", "glVertexPointer", "glDrawArrays"}));
    bool bDraw = false;
    for (const std::string& s : glrec::CallStrings()) bDraw |= s == "glDrawArrays(0x0004, 0, 12)";
    EXPECT_TRUE(bDraw);
}

}  // namespace
}  // namespace queuetest
