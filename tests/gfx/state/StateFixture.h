#ifndef TESTS_GFX_STATE_STATEFIXTURE_H
#define TESTS_GFX_STATE_STATEFIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GLO_Logger.h"
#include "GLRecorder.h"
#include "StandIn.h"
#include "engine/LogLineCapture.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/gles11/GFX_State_GLES11.h"

namespace gfxtest {

typedef std::vector<std::string> Calls;

inline math::Fixed Raw(int32_t p_iRaw)
{
    return math::Fixed::FromRaw(p_iRaw);
}

inline bool SameMatrix(const math::Matrix4& p_a, const math::Matrix4& p_b)
{
    return std::memcmp(p_a.m_aElements, p_b.m_aElements, sizeof(p_a.m_aElements)) == 0;
}

inline bool Has(const Calls& p_calls, const std::string& p_sCall)
{
    return std::find(p_calls.begin(), p_calls.end(), p_sCall) != p_calls.end();
}

// A GLES 1.1 render state over the recording GL on a 480x272 landscape
// screen; it is the render-state singleton while the test runs. Log lines
// and debug output are kept.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zoqtest::glrec::Reset();
        standin::Reset();
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        dravik::Logger::DeleteLoggers();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
        m_pState.reset(new gfx::StateGLES11());
        gfx::State::m_pInstance = m_pState.get();
    }
    void TearDown() override
    {
        gfx::State::m_pInstance = nullptr;
        m_pState.reset();
        dravik::Logger::DeleteLoggers();
        standin::Reset();
    }

    // The calls recorded since the last Take (or the start). The recorder's
    // answers (extension string, error) stay as the test set them.
    Calls Take()
    {
        Calls all = zoqtest::glrec::CallStrings();
        if (all.size() < m_uTaken) m_uTaken = 0;
        Calls calls(all.begin() + static_cast<long>(m_uTaken), all.end());
        m_uTaken = all.size();
        return calls;
    }
    // Init, with its calls dropped.
    void InitQuietly()
    {
        m_pState->Init();
        Take();
    }
    bool Logged(const std::string& p_sText) const { return enginetest::AnyLineContains(m_log, p_sText); }
    bool DebugPrinted(const std::string& p_sText) const
    {
        return enginetest::AnyLineContains(standin::CapturedDebugLines(), p_sText);
    }

    ScreenPlatform m_platform;
    std::unique_ptr<gfx::StateGLES11> m_pState;
    std::vector<std::string> m_log;
    size_t m_uTaken = 0;
};

}  // namespace gfxtest

#endif
