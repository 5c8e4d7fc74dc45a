#include "SceneTestSupport.h"

#include "GLO_Logger.h"
#include "memory/MEM_sys.h"

namespace scenetest {

namespace {

// The engine's lists draw their nodes from the current heap, which the game
// makes at start-up. Made before any fixture, as fixtures hold scenes.
class HeapEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (mem::g_pMasterHeap) return;
        ASSERT_TRUE(mem::CreateMasterHeap(0x700000));
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
};
::testing::Environment* const s_pHeapEnvironment = ::testing::AddGlobalTestEnvironment(new HeapEnvironment);

}  // namespace

void SceneTest::SetUp()
{
    dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lines));
}

void SceneTest::TearDown()
{
    dravik::Logger::DeleteLoggers();
}

}  // namespace scenetest
