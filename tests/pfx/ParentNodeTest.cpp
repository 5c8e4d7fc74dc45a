// Effects under a parent scene node: the node's place and turn reach the
// emission, the particles' origins, the bounds, the quads of the axis modes
// and the gravity that turns with its parent.
#include "PfxTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "pfx/PFX_AddGravityAffector.h"
#include "scene/SCN_Node.h"

namespace pfxtest {
namespace {

// The node stands at (100, 0, 0), turned half a turn about z: its rotation
// is exactly diag(-1, -1, 1).
class ParentNodeTest : public PfxTest {
protected:
    void SetUp() override
    {
        PfxTest::SetUp();
        m_pNode = new scene::Node(nullptr, false);
        m_pNode->SetPos(V(100, 0, 0));
        m_pNode->SetOrientation(math::Quaternion(F(0), F(0), F(0), F(1)));
        m_pEffect = new pfx::Effect();
        m_pEffect->m_vPos = V(10, 20, 0);
        m_pEffect->m_pParentNode = m_pNode;
        m_pEffect->m_bHasParentNode = true;
        m_pEmitter = m_pEffect->AddEmitter();
        enttest::ParsedXml xml("<properties><int name=\"Num Particles\" value=\"8\"/></properties>");
        m_pEmitter->ReadProperties(xml.First(), nullptr);
        m_pEmitter->m_rPosition = ent::Vec3DRange{false, V(2, 3, 0), V(2, 3, 0), false};
        m_pEmitter->m_rVelocity = ent::Vec3DRange{false, V(1, 0.5, 0), V(1, 0.5, 0), false};
        m_pEmitter->m_rLifetime = ent::FloatRange{false, F(10), F(10)};
    }
    void TearDown() override
    {
        delete m_pEffect;
        delete m_pNode;
        PfxTest::TearDown();
    }

    scene::Node* m_pNode = nullptr;
    pfx::Effect* m_pEffect = nullptr;
    pfx::Emitter* m_pEmitter = nullptr;
};

// The position turns with the node, is scaled, and turns again on the way
// to the effect's place; the velocity turns once; the particle keeps the
// node, whose place becomes its origin at every update.
TEST_F(ParentNodeTest, EmissionTurnsWithTheNodeAndTheOriginFollowsIt)
{
    const pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
    ASSERT_NE(nullptr, p);
    ExpectVec(V(12, 23, 0), p->m_vPos);  // diag(-1,-1,1) twice, then + Pos
    ExpectVec(V(-1, -0.5, 0), p->m_vVelocity);
    ExpectVec(V(10, 20, 0), p->m_vOrigin);
    EXPECT_EQ(m_pNode, p->m_pNode);

    m_pEmitter->Update(F(0.1));
    ExpectVec(V(100, 0, 0), p->m_vOrigin);
    // The bounds sit at the effect's place plus the node's, grown by the size.
    EXPECT_EQ(F(12 + 110 - 1), m_pEmitter->m_Bounds.min.x);
    EXPECT_EQ(F(23 + 20 + 1), m_pEmitter->m_Bounds.max.y);
}

TEST_F(ParentNodeTest, AFollowingEmitterTurnsOnlyOnceAndKeepsAZeroOrigin)
{
    m_pEmitter->m_bFollowEmitter = true;
    const pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
    ASSERT_NE(nullptr, p);
    ExpectVec(V(-2, -3, 0), p->m_vPos);
    ExpectVec(V(-1, -0.5, 0), p->m_vVelocity);
    ExpectVec(math::Vec3D(), p->m_vOrigin);
    EXPECT_EQ(m_pNode, p->m_pNode);
}

// "+Z" quads turn with the node; the emitter origin is the effect's place
// plus the node's.
TEST_F(ParentNodeTest, AxisModeQuadsTurnWithTheNodeAroundTheOrigin)
{
    m_pEmitter->m_bFollowEmitter = true;
    m_pEmitter->m_eViewMode = pfx::VM_POS_Z;
    pfx::Particle* p = m_pEmitter->EmitParticle(math::Vec3D());
    p->m_vPos = V(1, 1, 0);
    p->m_vSize = V(4, 2, 1);
    p->m_fRotSin = F(0);
    p->m_fRotCos = F(1);
    m_pEmitter->m_iNumLive = 1;
    m_pEmitter->GenerateMesh(math::Matrix4::IDENTITY);
    ASSERT_EQ(6u, m_pBatch->m_uiNumVerts);
    ExpectVec(V(110, 20, 0), p->m_vOrigin);
    // A = N (1/2, 0, 0) = (-1/2, 0, 0), B = N (0, -1/2, 0) = (0, 1/2, 0):
    // X = (-2, 0, 0), Y = (0, 1, 0) around P = (111, 21, 0).
    const pfx::ParticleVertex* v = m_pBatch->m_aQuadVerts;
    ExpectVec(V(113, 20, 0), v[0].m_vPos);  // P - (X + Y)
    ExpectVec(V(109, 20, 0), v[1].m_vPos);  // P + (X - Y)
    ExpectVec(V(109, 22, 0), v[2].m_vPos);  // P + (X + Y)
    ExpectVec(V(113, 22, 0), v[4].m_vPos);  // P - (X - Y)
}

TEST_F(ParentNodeTest, GravityTurnsWithTheParentNodeWhenAsked)
{
    pfx::AddGravityAffector gravity;
    gravity.m_pEffect = m_pEffect;
    gravity.m_bPerSecond = false;
    pfx::Particle p = MakeParticle();
    gravity.Apply(&p, F(0.1));
    EXPECT_EQ(F(-0.05), p.m_vVelocity.y);
    p.m_vVelocity = math::Vec3D();
    gravity.m_bRotateWithParent = true;
    gravity.Apply(&p, F(0.1));
    EXPECT_EQ(F(0.05), p.m_vVelocity.y);
}

}  // namespace
}  // namespace pfxtest
