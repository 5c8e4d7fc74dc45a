#ifndef TESTS_GAME_SHELL_SHELLFIXTURE_H
#define TESTS_GAME_SHELL_SHELLFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonMPI.h"
#include "FlightStage.h"
#include "GLO_StateManager.h"
#include "GameData.h"
#include "HUD.h"
#include "HomeMenu.h"
#include "LoadingScreen.h"
#include "StandIn.h"
#include "StateTable.h"
#include "ZOQApp.h"
#include "ZOQBaseState.h"
#include "ZOQGame.h"
#include "fe/FE_Manager.h"

namespace shelltest {

const uint64_t kFrameUsec = 16667;

// The app object in this process on the sample title, driven frame by frame
// as the host drives it: clock, events, Update.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        Configure();
    }
    void TearDown() override
    {
        if (m_bEntered) m_pApp->Exit();
        delete m_pApp;
        m_pApp = nullptr;
        standin::Reset();
    }
    // Settings before Enter; tests override it.
    virtual void Configure() {}

    void Enter()
    {
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
        m_bEntered = true;
    }
    void Frame()
    {
        standin::AdvanceClock(kFrameUsec);
        standin::DispatchEvents();
        m_pApp->Update();
    }
    void Frames(int p_iCount)
    {
        for (int i = 0; i < p_iCount; ++i) Frame();
    }
    zoq::ZOQBaseState* State() const { return zoq::CurrentState(); }
    GameData* GD() const { return GameData::m_pInstance; }
    // Runs frames until the state of that id takes input in its main phase.
    bool RunUntilMain(zoq::StateNames p_eID, int p_iMaxFrames = 400)
    {
        for (int i = 0; i < p_iMaxFrames; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s != nullptr && s->m_eStateID == p_eID && s->IsPhase(&zoq::ZOQBaseState::UpdateMain)) return true;
            Frame();
        }
        return false;
    }
    // Boots to the first state's main phase, then moves to another state.
    bool GoTo(zoq::StateNames p_eID)
    {
        if (!RunUntilMain(zoq::STATE_NIS)) return false;
        State()->ChangeState(zoq::StateHash(p_eID), false);
        return RunUntilMain(p_eID);
    }
    void Press(uint32_t p_uButton)
    {
        standin::InjectButtonDown(p_uButton);
        Frame();
        standin::InjectButtonUp(p_uButton);
    }
    bool Logged(const std::string& p_sText) const
    {
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) return true;
        return false;
    }
    int CountLogged(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) ++n;
        return n;
    }

    ZOQApp* m_pApp = nullptr;
    bool m_bEntered = false;
};

}  // namespace shelltest

#endif
