// The effect list: two lists updated and drawn apart, the render queue
// flushed only for a list that holds effects, and clearing.
#include <gtest/gtest.h>

#include "FlightWorldTestSupport.h"
#include "flight/ZOQ_PFXManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"

namespace flighttest {
namespace {

// Counts the immediate particle draws the list asks for.
class CountingQueue : public gfx::RenderQueue {
public:
    void Render3D(bool p_bClear) override
    {
        ++m_iRender3D;
        gfx::RenderQueue::Render3D(p_bClear);
    }
    int m_iRender3D = 0;
};

// A continuous emitter of long-lived particles, so that the number alive
// shows how far the effect's clock went.
const char* const kEffectFile = "Effects/PFX/test_stream.pfx";
const char* const kEffectXml =
    "<effect><properties><bool name=\"2D\" value=\"1\"/></properties>"
    "<emitter><properties>"
    "<enum name=\"Emitter Type\" value=\"Continuous\" literals=\"Continuous,Burst\"/>"
    "<float_range name=\"birth rate\" value=\"0, 20, 20\"/>"
    "<float_range name=\"lifetime\" value=\"0, 10, 10\"/>"
    "<int name=\"Num Particles\" value=\"100\"/>"
    "</properties></emitter></effect>";

int Alive(pfx::Effect* p_pEffect)
{
    int n = 0;
    for (ZUL::ListIterator it = p_pEffect->m_lEmitters.First(); !it.IsEnd(); ++it)
        n += static_cast<pfx::Emitter*>(*it)->m_iNumLive;
    return n;
}

class PFXManagerTest : public FlightWorldTest {
protected:
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        PutText(kEffectFile, kEffectXml);
        m_pSaved = gfx::RenderQueue::m_pActive;
        gfx::RenderQueue::m_pActive = &m_queue;
    }
    void TearDown() override
    {
        gfx::RenderQueue::m_pActive = m_pSaved;
        FlightWorldTest::TearDown();
    }
    gfx::RenderQueue* m_pSaved = nullptr;
    CountingQueue m_queue;
};

TEST_F(PFXManagerTest, EmptyListsDrawNothingAndDoNotFlushTheQueue)
{
    zoq::ZOQ_PFXManager mgr;
    EXPECT_FALSE(mgr.Render());
    EXPECT_FALSE(mgr.RenderInFront());
    EXPECT_EQ(m_queue.m_iRender3D, 0);
    mgr.Update(Fx(0.1));
    mgr.UpdateInFront(Fx(0.1));
}

TEST_F(PFXManagerTest, EachListIsUpdatedAndDrawnOnItsOwn)
{
    zoq::ZOQ_PFXManager mgr;
    pfx::Effect* behind = mgr.Add(kEffectFile, false);
    pfx::Effect* front = mgr.Add(kEffectFile, true);
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(behind->m_b2D);
    EXPECT_TRUE(front->m_b2D);
    EXPECT_EQ(mgr.m_lBehind.GetCount(), 1);
    EXPECT_EQ(mgr.m_lInFront.GetCount(), 1);
    EXPECT_EQ(*mgr.m_lBehind.First(), behind);
    EXPECT_EQ(*mgr.m_lInFront.First(), front);

    EXPECT_TRUE(mgr.Render());
    EXPECT_EQ(m_queue.m_iRender3D, 1);
    EXPECT_TRUE(mgr.RenderInFront());
    EXPECT_EQ(m_queue.m_iRender3D, 2);

    // A running effect spawns only through its own list's update.
    behind->Start();
    front->Start();
    mgr.Update(Fx(0.5));
    const int b1 = Alive(behind);
    EXPECT_GT(b1, 0);
    EXPECT_EQ(Alive(front), 0);
    mgr.UpdateInFront(Fx(0.5));
    EXPECT_EQ(Alive(behind), b1);
    EXPECT_GT(Alive(front), 0);
}

TEST_F(PFXManagerTest, ClearEmptiesBothListsAndTheListStaysUsable)
{
    zoq::ZOQ_PFXManager mgr;
    for (int i = 0; i < 20; ++i) mgr.Add(kEffectFile, (i & 1) != 0);  // more than one pool chunk
    EXPECT_EQ(mgr.m_lBehind.GetCount() + mgr.m_lInFront.GetCount(), 20);
    mgr.ClearPFX();
    EXPECT_EQ(mgr.m_lBehind.GetCount(), 0);
    EXPECT_EQ(mgr.m_lInFront.GetCount(), 0);
    EXPECT_FALSE(mgr.Render());
    EXPECT_NE(mgr.Add(kEffectFile, false), nullptr);
    // The destructor deletes what is left (the sanitizer finds a leak otherwise).
}

}  // namespace
}  // namespace flighttest
