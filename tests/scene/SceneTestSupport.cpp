#include "SceneTestSupport.h"

#include "GLO_Logger.h"
#include "memory/MEM_sys.h"

namespace scenetest {

void SceneTest::SetUp()
{
    if (!mem::g_pMasterHeap) {
        ASSERT_TRUE(mem::CreateMasterHeap(0x700000));
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lines));
}

void SceneTest::TearDown()
{
    dravik::Logger::DeleteLoggers();
}

}  // namespace scenetest
