// Particle meshes: quads, billboard axes, chains, colours, culling, and
// the particle batch's staging.
#include "PfxTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "math/MATH_Trig.h"

namespace pfxtest {
namespace {

class MeshTest : public PfxTest {
protected:
    void SetUp() override
    {
        PfxTest::SetUp();
        m_pEffect = new pfx::Effect();
        m_pEmitter = m_pEffect->AddEmitter();
        enttest::ParsedXml xml("<properties><int name=\"Num Particles\" value=\"2000\"/></properties>");
        m_pEmitter->ReadProperties(xml.First(), nullptr);
        m_pEmitter->Start();
    }
    void TearDown() override
    {
        delete m_pEffect;
        PfxTest::TearDown();
    }
    // A particle at the origin of its effect with the given place and size.
    pfx::Particle* Add(const math::Vec3D& p_pos, const math::Vec3D& p_size)
    {
        pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
        p->m_vOrigin = math::Vec3D();
        p->m_vPos = p_pos;
        p->m_vSize = p_size;
        p->m_vColor = math::Vec3D::ONE;
        p->m_fAlpha = F(1);
        p->m_fRotation = F(0);
        p->m_fRotSin = F(0);
        p->m_fRotCos = F(1);
        ++m_pEmitter->m_iNumLive;
        return p;
    }
    // An instance of a bare material, to tell runs apart.
    ZUL::sptr<gfx::MaterialInstance> NewInstance()
    {
        if (!m_material) m_material = ZUL::sptr<gfx::Material>(new gfx::Material());
        return ZUL::sptr<gfx::MaterialInstance>(m_material->CreateInstance());
    }
    const pfx::ParticleVertex* Staged() const
    {
        return m_pBatch->m_bChain ? m_pBatch->m_aChainVerts : m_pBatch->m_aQuadVerts;
    }

    ZUL::sptr<gfx::Material> m_material;
    pfx::Effect* m_pEffect = nullptr;
    pfx::Emitter* m_pEmitter = nullptr;
};

TEST_F(MeshTest, PlusZQuadFollowsTheVertexTable)
{
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    Add(V(5, 6, 7), V(4, 2, 1));
    m_pEmitter->GenerateMesh();
    ASSERT_EQ(6u, m_pBatch->m_uiNumVerts);
    EXPECT_EQ(2, m_pEmitter->m_iNumTriangles);
    const pfx::ParticleVertex* v = Staged();
    // X = (w/2, 0, 0), Y = (0, -h/2, 0).
    ExpectVec(V(3, 7, 7), v[0].m_vPos);  // P - (X + Y)
    ExpectVec(V(7, 7, 7), v[1].m_vPos);  // P + (X - Y)
    ExpectVec(V(7, 5, 7), v[2].m_vPos);  // P + (X + Y)
    ExpectVec(V(7, 5, 7), v[3].m_vPos);
    ExpectVec(V(3, 5, 7), v[4].m_vPos);  // P - (X - Y)
    ExpectVec(V(3, 7, 7), v[5].m_vPos);
    const double aUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(F(aUV[i][0]), v[i].m_fU);
        EXPECT_EQ(F(aUV[i][1]), v[i].m_fV);
        EXPECT_EQ(255, v[i].m_aColor[0]);
        EXPECT_EQ(255, v[i].m_aColor[3]);
    }
}

TEST_F(MeshTest, AxisModesTurnTheQuad)
{
    // The corner of vertex 0 relative to P is -(A x w + B x h), A and B the
    // half axes; particles of 2 x 2 make it -(A + B) x 2.
    const struct {
        int mode;
        math::Vec3D corner;
    } aCases[] = {
        {pfx::VM_POS_X, V(0, 1, 1)},  {pfx::VM_NEG_X, V(0, 1, -1)}, {pfx::VM_POS_Y, V(-1, 0, -1)},
        {pfx::VM_NEG_Y, V(-1, 0, 1)}, {pfx::VM_POS_Z, V(-1, 1, 0)}, {pfx::VM_NEG_Z, V(1, 1, 0)},
    };
    Add(V(0, 0, 0), V(2, 2, 1));
    for (const auto& c : aCases) {
        m_pEmitter->m_eViewMode = c.mode;
        m_pBatch->FlushBatches();
        m_pEmitter->GenerateMesh();
        ExpectVec(c.corner, Staged()[0].m_vPos);
    }
}

TEST_F(MeshTest, BillboardAxesFollowTheCameraAndTurnHalfwayIn3D)
{
    Add(V(0, 0, 0), V(2, 4, 1));
    m_pEffect->m_b2D = true;
    m_pEmitter->GenerateMesh();  // identity view: the screen's axes
    ExpectVec(V(-1, -2, 0), Staged()[0].m_vPos);
    ExpectVec(V(1, 2, 0), Staged()[2].m_vPos);
    m_pBatch->FlushBatches();
    m_pEffect->m_b2D = false;
    m_pEmitter->GenerateMesh();
    ExpectVec(V(1, 2, 0), Staged()[0].m_vPos);  // u grows along -x, v along -y
    m_pBatch->FlushBatches();
    // A camera turned a quarter about z: the quad's axes turn with it.
    m_pEffect->m_b2D = true;
    math::Matrix4 view;
    view.RotateZMatrix(Raw(-102944));
    m_pEmitter->GenerateMesh(view);
    ExpectVec(V(2, -1, 0), Staged()[0].m_vPos, 4);
}

TEST_F(MeshTest, NormalAndWonkyAgreeWithoutRotationAndDifferWithIt)
{
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    pfx::Particle* p = Add(V(0, 0, 0), V(4, 2, 1));
    m_pEmitter->GenerateMesh();
    const math::Vec3D vNormal = Staged()[1].m_vPos;
    m_pBatch->FlushBatches();
    m_pEmitter->m_eTransformOrdering = pfx::TO_WONKY;
    m_pEmitter->GenerateMesh();
    ExpectVec(vNormal, Staged()[1].m_vPos);
    m_pBatch->FlushBatches();

    p->m_fRotation = Raw(102943);
    p->m_fRotSin = F(1);
    p->m_fRotCos = F(0);
    m_pEmitter->m_eTransformOrdering = pfx::TO_NORMAL;
    m_pEmitter->GenerateMesh();
    // Normal: X = w(rc A + rs B) = 4 x (0, -0.5, 0), Y = h(-rs A + rc B) = 2 x (-0.5, 0, 0).
    ExpectVec(V(1, -2, 0), Staged()[1].m_vPos);  // X - Y
    m_pBatch->FlushBatches();
    m_pEmitter->m_eTransformOrdering = pfx::TO_WONKY;
    m_pEmitter->GenerateMesh();
    // Wonky: X = -(rs h) B = (0, 1, 0), Y = (rs w) A = (2, 0, 0).
    ExpectVec(V(-2, 1, 0), Staged()[1].m_vPos);
}

TEST_F(MeshTest, TwoDEmittersFlattenAndInvisibleParticlesAreLeftOut)
{
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    m_pEmitter->m_b2D = true;
    Add(V(1, 1, 9), V(2, 2, 1));
    Add(V(5, 5, 9), V(2, 2, 1))->m_fAlpha = F(0);
    Add(V(3, 3, 9), V(2, 2, 1));
    m_pEmitter->GenerateMesh();
    EXPECT_EQ(12u, m_pBatch->m_uiNumVerts);
    EXPECT_EQ(4, m_pEmitter->m_iNumTriangles);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(0, Staged()[i].m_vPos.z.Raw());
    ExpectVec(V(2, 4, 0), Staged()[0].m_vPos);  // newest first, the hidden one skipped
    ExpectVec(V(0, 2, 0), Staged()[6].m_vPos);
}

TEST_F(MeshTest, ColourBytesWrapOutsideTheUnitRange)
{
    const struct {
        double value;
        int byte;
    } aCases[] = {{1.0, 255}, {0.5, 127}, {1.5, 126}, {0.0, 0}, {-0.01, 253}};
    pfx::Particle* p = Add(V(0, 0, 0), V(1, 1, 1));
    for (const auto& c : aCases) {
        p->m_vColor = math::Vec3D(F(c.value), F(c.value), F(c.value));
        p->m_fAlpha = F(c.value == 0.0 ? 1.0 : c.value);
        m_pBatch->FlushBatches();
        m_pEmitter->GenerateMesh();
        EXPECT_EQ(c.byte, Staged()[0].m_aColor[0]) << c.value;
        EXPECT_EQ(c.byte, Staged()[4].m_aColor[2]) << c.value;
    }
}

TEST_F(MeshTest, AChainOfOneRunsFromTheEmitterToTheParticle)
{
    m_pEffect->m_vPos = V(0, 0, 0);
    m_pEmitter->m_eViewMode = pfx::VM_BILLBOARD_CHAIN;
    pfx::Particle* p = Add(V(4, 0, 0), V(2, 1, 1));
    p->m_fLife = F(0.25);
    p->m_vColor = V(1, 0, 0);
    m_pEmitter->GenerateMesh();
    ASSERT_TRUE(m_pBatch->m_bChain);
    ASSERT_EQ(6u, m_pBatch->m_uiNumVerts);
    const pfx::ParticleVertex* v = Staged();
    // D = (4, 0, 0), E = (0, 0, 1): W = D x E normalised x 2 = (0, -2, 0).
    ExpectVec(V(0, 2, 0), v[0].m_vPos);   // a = L - Wprev
    ExpectVec(V(0, -2, 0), v[1].m_vPos);  // b = L + Wprev
    ExpectVec(V(4, -2, 0), v[2].m_vPos);  // c = P + W
    ExpectVec(V(4, -2, 0), v[3].m_vPos);
    ExpectVec(V(4, 2, 0), v[4].m_vPos);  // d = P - W
    ExpectVec(V(0, 2, 0), v[5].m_vPos);
    const double aU[6] = {0, 1, 1, 1, 0, 0};
    const double aV[6] = {0, 0, 0.25, 0.25, 0.25, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(F(aU[i]), v[i].m_fU);
        EXPECT_EQ(F(aV[i]), v[i].m_fV);
        EXPECT_EQ(255, v[i].m_aColor[0]);  // the first segment has p0's colour at both ends
        EXPECT_EQ(0, v[i].m_aColor[1]);
    }
}

TEST_F(MeshTest, ChainSegmentsCarryThePreviousPointColourAndAge)
{
    m_pEmitter->m_eViewMode = pfx::VM_BILLBOARD_CHAIN;
    pfx::Particle* pOld = Add(V(8, 0, 0), V(2, 1, 1));
    pOld->m_fLife = F(0.5);
    pOld->m_vColor = V(0, 0, 1);
    pOld->m_fAlpha = F(0);  // kept in a chain
    pfx::Particle* pNew = Add(V(4, 0, 0), V(2, 1, 1));
    pNew->m_fLife = F(0.25);
    m_pEmitter->GenerateMesh();
    ASSERT_EQ(12u, m_pBatch->m_uiNumVerts);
    const pfx::ParticleVertex* v = Staged() + 6;
    ExpectVec(V(4, 2, 0), v[0].m_vPos);
    ExpectVec(V(8, -2, 0), v[2].m_vPos);
    EXPECT_EQ(F(0.25), v[0].m_fV);
    EXPECT_EQ(F(0.5), v[2].m_fV);
    EXPECT_EQ(255, v[0].m_aColor[0]);  // previous: the newer particle's white
    EXPECT_EQ(0, v[2].m_aColor[0]);
    EXPECT_EQ(255, v[2].m_aColor[2]);
    EXPECT_EQ(0, v[2].m_aColor[3]);
}

TEST_F(MeshTest, ReducedOverlapFoldsCornersThatCrossBack)
{
    m_pEmitter->m_eViewMode = pfx::VM_BILLBOARD_CHAIN;
    m_pEmitter->m_bReduceOverlapping = true;
    Add(V(4, -1, 0), V(2, 1, 1));  // a short turn to the right after (4, 0)
    Add(V(4, 0, 0), V(2, 1, 1));
    m_pEmitter->GenerateMesh();
    const pfx::ParticleVertex* v = Staged() + 6;
    // b = L + Wprev = (4, -2) and c = P + W = (2, -1) cross: both go to their middle.
    ExpectVec(V(3, -1.5, 0), v[1].m_vPos);
    ExpectVec(V(3, -1.5, 0), v[2].m_vPos);
    ExpectVec(V(4, 2, 0), v[0].m_vPos);  // a and d do not cross
    ExpectVec(V(6, -1, 0), v[4].m_vPos);

    m_pBatch->FlushBatches();
    m_pEmitter->Reset();
    m_pEmitter->m_iNumLive = 0;
    Add(V(4, 1, 0), V(2, 1, 1));  // a short turn to the left
    Add(V(4, 0, 0), V(2, 1, 1));
    m_pEmitter->GenerateMesh();
    v = Staged() + 6;
    // a = L - Wprev = (4, 2) and d = P - W = (2, 1) cross instead.
    ExpectVec(V(3, 1.5, 0), v[0].m_vPos);
    ExpectVec(V(3, 1.5, 0), v[4].m_vPos);
    ExpectVec(V(3, 1.5, 0), v[5].m_vPos);
    ExpectVec(V(4, -2, 0), v[1].m_vPos);

    // Without the flag the corners stay where they are.
    m_pBatch->FlushBatches();
    m_pEmitter->m_bReduceOverlapping = false;
    m_pEmitter->GenerateMesh();
    ExpectVec(V(4, 2, 0), (Staged() + 6)[0].m_vPos);
}

TEST_F(MeshTest, FollowEmitterMovesParticlesWithTheEffect)
{
    m_pEmitter->m_bFollowEmitter = true;
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    pfx::Particle* p = Add(V(1, 0, 0), V(2, 2, 1));
    m_pEffect->m_vPos = V(100, 50, 0);
    m_pEmitter->GenerateMesh();
    ExpectVec(V(100, 50, 0), p->m_vOrigin);
    ExpectVec(V(100, 51, 0), Staged()[0].m_vPos);
}

TEST_F(MeshTest, NothingIsWrittenWithoutSomethingToDraw)
{
    m_pEmitter->GenerateMesh();  // no live particle
    EXPECT_EQ(0u, m_pBatch->m_uiNumVerts);
    EXPECT_EQ(nullptr, m_pBatch->m_spMaterialInstance.get());
    m_pEmitter->m_spMaterialInstance = NewInstance();
    Add(V(0, 0, 0), V(1, 1, 1));
    m_pEmitter->m_bVisible = false;
    m_pEmitter->GenerateMesh();
    EXPECT_EQ(nullptr, m_pBatch->m_spMaterialInstance.get());
    m_pEmitter->m_bVisible = true;
    m_pEmitter->GenerateMesh();
    EXPECT_EQ(m_pEmitter->m_spMaterialInstance, m_pBatch->m_spMaterialInstance);
}

TEST_F(MeshTest, ManyParticlesAreWrittenInWritesTheBatchCanHold)
{
    for (int i = 0; i < 1500; ++i) Add(V(i, 0, 0), V(1, 1, 1));
    m_pEmitter->GenerateMesh();
    EXPECT_EQ(3000, m_pEmitter->m_iNumTriangles);
    ASSERT_EQ(1u, m_pBatch->m_flushes.size());
    EXPECT_EQ(2048u, m_pBatch->m_flushes[0].triangles);  // the first 1024 particles
    EXPECT_EQ(476u * 6, m_pBatch->m_uiNumVerts);
    // An emitter that under-counts its live particles cannot overrun either.
    m_pBatch->FlushBatches();
    m_pEmitter->m_iNumLive = 1;
    m_pEmitter->GenerateMesh();
    EXPECT_EQ(3000, m_pEmitter->m_iNumTriangles);
    EXPECT_LE(m_pBatch->m_uiNumVerts, pfx::EmitterBatch::kMaxVerts);
}

TEST_F(MeshTest, EffectsCullAgainstTheCameraBox)
{
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    m_pEmitter->m_rBirthRate = ent::FloatRange{false, F(0), F(0)};
    m_pEmitter->m_rSize = ent::Vec3DRange{false, V(1, 1, 1), V(1, 1, 1), false};
    Add(V(10, 10, 0), V(1, 1, 1));
    m_pEffect->Update(F(0.01));
    // Bounds 9..11: centre 10, full extents 2, so the test box is 8..12.
    const struct {
        pfx::Effect::CullBox box;
        bool drawn;
    } aCases[] = {
        {{F(0), F(0), F(8), F(100)}, false},   {{F(0), F(0), F(8.01), F(100)}, true},
        {{F(12), F(0), F(20), F(100)}, false}, {{F(11.99), F(0), F(20), F(100)}, true},
        {{F(0), F(0), F(100), F(8)}, false},   {{F(0), F(12), F(100), F(20)}, false},
    };
    for (const auto& c : aCases) {
        m_pBatch->FlushBatches();
        m_pEffect->GenerateMeshes(&c.box, math::Matrix4::IDENTITY);
        EXPECT_EQ(c.drawn ? 6u : 0u, m_pBatch->m_uiNumVerts);
    }
    m_pBatch->FlushBatches();
    m_pEffect->m_bUseCulling = false;
    m_pEffect->GenerateMeshes(&aCases[0].box, math::Matrix4::IDENTITY);
    EXPECT_EQ(6u, m_pBatch->m_uiNumVerts);
}

TEST_F(MeshTest, IdleEffectsGenerateNothing)
{
    m_pEffect->Update(F(0.1));
    m_pEffect->GenerateMeshes();
    EXPECT_EQ(0u, m_pBatch->m_uiNumVerts);
    EXPECT_EQ(nullptr, m_pBatch->m_spMaterialInstance.get());
}

// ---- the batch ------------------------------------------------------------------------------

TEST_F(MeshTest, BatchRunsSplitOnMaterialArrayAndSpace)
{
    const ZUL::sptr<gfx::MaterialInstance> a = NewInstance(), b = NewInstance();
    pfx::EmitterBatch& batch = *m_pBatch;
    batch.BeginWrite(a, 1023, false);
    batch.EndWrite(1023);
    batch.BeginWrite(a, 1, false);  // 1023 x 6 + 6 reaches 6144: flush first
    ASSERT_EQ(1u, m_pBatch->m_flushes.size());
    EXPECT_EQ(2046u, m_pBatch->m_flushes[0].triangles);
    batch.EndWrite(1);
    batch.BeginWrite(b, 1, false);  // another material instance
    EXPECT_EQ(2u, m_pBatch->m_flushes.size());
    batch.EndWrite(1);
    batch.BeginWrite(a, 2, true);  // material and array change: the second flush finds nothing
    EXPECT_EQ(3u, m_pBatch->m_flushes.size());
    EXPECT_EQ(a, batch.m_spMaterialInstance);
    batch.EndWrite(1);
    batch.BeginWrite(a, 1, true);
    EXPECT_EQ(6u, batch.m_uiNumVerts);  // appended to the run
    batch.EndWrite(1);
    batch.FlushBatches();
    EXPECT_EQ(4u, m_pBatch->m_flushes.size());
    EXPECT_EQ(0, m_pBatch->m_flushes[0].buffer);
    EXPECT_EQ(1, m_pBatch->m_flushes[1].buffer);
    EXPECT_EQ(0, m_pBatch->m_flushes[2].buffer);
    batch.FlushBatches();  // empty: draws nothing, keeps the buffer
    EXPECT_EQ(4u, m_pBatch->m_flushes.size());
    EXPECT_EQ(0, batch.m_iCurrentBuffer);
    EXPECT_EQ(nullptr, batch.m_spMaterialInstance.get());
    for (unsigned i = 0; i < pfx::EmitterBatch::kMaxVerts; i += 997) {
        const double aUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
        EXPECT_EQ(F(aUV[i % 6][0]), batch.m_aQuadVerts[i].m_fU);
        EXPECT_EQ(F(aUV[i % 6][1]), batch.m_aQuadVerts[i].m_fV);
    }
}

TEST_F(MeshTest, ABatchOfAFullWriteFitsAndAnOverstatedEndStaysInside)
{
    const ZUL::sptr<gfx::MaterialInstance> a = NewInstance();
    m_pBatch->BeginWrite(a, 1024, false);
    m_pBatch->EndWrite(1024);
    EXPECT_EQ(6144u, m_pBatch->m_uiNumVerts);
    m_pBatch->EndWrite(5);
    EXPECT_EQ(6144u, m_pBatch->m_uiNumVerts);
    m_pBatch->FlushBatches();
    ASSERT_EQ(1u, m_pBatch->m_flushes.size());
    EXPECT_EQ(2048u, m_pBatch->m_flushes[0].triangles);
}

}  // namespace
}  // namespace pfxtest
