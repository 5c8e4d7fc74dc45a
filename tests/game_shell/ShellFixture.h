#ifndef TESTS_GAME_SHELL_SHELLFIXTURE_H
#define TESTS_GAME_SHELL_SHELLFIXTURE_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ButtonMPI.h"
#include "shell/FlightStage.h"
#include "GLO_StateManager.h"
#include "data/GameData.h"
#include "shell/HUD.h"
#include "shell/HomeMenu.h"
#include "shell/LoadingScreen.h"
#include "StandIn.h"
#include "shell/StateNames.h"
#include "shell/ZOQApp.h"
#include "shell/ZOQBaseState.h"
#include "shell/ZOQGame.h"
#include "fe/FE_Manager.h"
#include "game_common/GameTestSupport.h"
#include "game_common/HeldState.h"

namespace shelltest {

const uint64_t kFrameUsec = 16667;

// The app object in this process on the sample title, driven frame by frame
// as the host drives it: clock, events, Update.
class AppFixture : public gametest::CapturedLogTest {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        // The saves the game writes go to a folder of this test, never
        // beside the test's sources.
        char szRoot[] = "/tmp/zoq_shell_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szRoot));
        m_sPlayerRoot = szRoot;
        standin::SetPlayerDataRoot(m_sPlayerRoot + "/");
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
        std::error_code ec;
        if (!m_sPlayerRoot.empty()) std::filesystem::remove_all(m_sPlayerRoot, ec);
    }
    // Settings before Enter; tests override it.
    virtual void Configure() {}

    // No test of this fixture reads a frame's pixels back: the frames draw
    // into the stand-in's 1x1 surface, every GL call made as on the screen,
    // without the cost of rasterising pictures nobody looks at.
    void Enter()
    {
        m_pApp = new ZOQApp(nullptr);
        m_pApp->Enter();
        standin::SetDrawing(false);
        m_bEntered = true;
    }
    void Frame()
    {
        standin::AdvanceClock(m_uFrameUsec);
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
    // Calls the state's back handler, and again at frame p_iSecondBackAt (none
    // when -1); the frames until the map is the current state, -1 when it is
    // not within 600 frames.
    int FramesToMapAfterBack(zoq::ZOQBaseState* p_pState, const char* p_szBack, int p_iSecondBackAt)
    {
        p_pState->Call(p_szBack, nullptr, 0);
        for (int i = 1; i <= 600; ++i) {
            Frame();
            if (i == p_iSecondBackAt) p_pState->Call(p_szBack, nullptr, 0);
            if (State() != nullptr && State()->m_eStateID == zoq::STATE_MAP) return i;
        }
        return -1;
    }
    // Boots to the first state's main phase, then moves to another state.
    bool GoTo(zoq::StateNames p_eID)
    {
        if (!RunUntilMain(zoq::STATE_NIS)) return false;
        State()->ChangeState(zoq::StateHash(p_eID), false);
        // Most front-end screens leave their id unset: the new state is the
        // one that has not asked for a change itself.
        for (int i = 0; i < 400; ++i) {
            zoq::ZOQBaseState* s = State();
            if (s != nullptr && s->m_uiNextState == 0 && (s->m_eStateID == p_eID || s->m_eStateID == zoq::STATE_BASE) &&
                s->IsPhase(&zoq::ZOQBaseState::UpdateMain))
                return true;
            Frame();
        }
        return false;
    }
    void Press(uint32_t p_uButton)
    {
        standin::InjectButtonDown(p_uButton);
        Frame();
        standin::InjectButtonUp(p_uButton);
    }

    ZOQApp* m_pApp = nullptr;
    bool m_bEntered = false;
    // The clock's step per frame; a test that only waits for the game's
    // timers and lines may take longer steps and fewer frames.
    uint64_t m_uFrameUsec = kFrameUsec;
    std::string m_sPlayerRoot;
};

}  // namespace shelltest

#endif
