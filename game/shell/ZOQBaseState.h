#ifndef GAME_ZOQBASESTATE_H
#define GAME_ZOQBASESTATE_H

#include <cstdint>
#include <initializer_list>

#include "GLO_BaseState.h"
#include "ZUL_Functor.h"
#include "gui/GUI_ViewController.h"
#include "math/MATH_Fixed.h"

namespace gui {
class TextBox;
struct Param;
}  // namespace gui
namespace gfx {
class Quad2D;
}

namespace zoq {

// Every game state, numbered as the state-name table lists them.
enum StateNames {
    STATE_BASE = 0,
    STATE_TEST = 1,
    STATE_BEXIL_SELECT = 2,
    STATE_FLIGHT = 3,
    STATE_VO_TEST = 4,
    STATE_ACCEL_CALIBRATION = 5,
    STATE_NIS = 6,
    STATE_MAIN_MENU = 7,
    STATE_MICROMODS = 8,
    STATE_BADGES = 9,
    STATE_MAP = 10,
    STATE_PREFLIGHT = 11,
    STATE_APPLE_ORCHARD = 12,
    STATE_WORD_PROBLEM = 13,
    STATE_SPINNER = 14,
    STATE_SHOP = 15,
    STATE_CHEAT_MENU = 16,
    STATE_PFX = 17,
    STATE_OPTIONS = 18,
    STATE_CREDITS = 19,
    STATE_COUNT = 20
};

// The base of every game state: the phase functor, the half-second fades on
// entry and exit, the state-change handshake with and without the loading
// screen, the inactivity timer, the shared sound events and the developer
// keys with their debug overlay.
class ZOQBaseState : public dravik::BaseState, public gui::ViewController {
public:
    typedef void (ZOQBaseState::*Phase)(math::Fixed);

    ZOQBaseState(void* p_pParam0, void* p_pParam1);
    ~ZOQBaseState() override;
    ZOQBaseState(const ZOQBaseState&) = delete;
    ZOQBaseState& operator=(const ZOQBaseState&) = delete;

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    virtual bool RequiresLoadingScreen() = 0;
    virtual void Init();
    virtual void LoadAssets();
    virtual void UpdateMain(math::Fixed p_fDt) = 0;
    virtual void UpdateEnter(math::Fixed p_fDt);
    virtual void UpdatePreExit(math::Fixed p_fDt);
    virtual void UpdateExit(math::Fixed p_fDt);
    virtual void CleanUp();
    virtual void Exit();
    virtual bool UnloadMe() { return m_bUnloadMe; }
    virtual void SetToUnload(bool p_bUnload) { m_bUnloadMe = p_bUnload; }
    virtual void ChangeState(unsigned p_hState, bool p_bKeepLoadingScreen);
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    virtual void ProcessTouch(math::Fixed p_fDt);
    virtual void ProcessInput(math::Fixed p_fDt);

    // Binds the phase functor to a phase; a derived override of a virtual
    // phase is the one that runs.
    void SetPhase(Phase p_pPhase) { m_PhaseFunctor.SetMethod(p_pPhase); }
    bool IsPhase(Phase p_pPhase) const { return m_PhaseFunctor.m_bEnabled && m_PhaseFunctor.m_pMethod == p_pPhase; }

    // Set once the state has chosen where it goes (ChangeState, or a screen's
    // own exit animation): from then on a press or a touch changes nothing.
    bool IsLeaving() const { return m_bLeaving; }
    void MarkLeaving() { m_bLeaving = true; }
    // Whether a gui call is dropped because the state leaves: the views keep
    // reporting touches during the fade-out, and a touch (a hint, a pause, an
    // answer) must change nothing then. Sounds still play, and so do the calls
    // the state's own animations make when they end (p_lAnimationCalls).
    bool DropWhileLeaving(const char* p_szFunction, std::initializer_list<const char*> p_lAnimationCalls = {}) const;

    static constexpr int kDebugTextSize = 256;

    TFunctor<ZOQBaseState, math::Fixed> m_PhaseFunctor;
    unsigned m_uiNextState;
    bool m_bInitialised;
    bool m_bUnloadMe;
    bool m_bShowDebug;
    math::Fixed m_fInactivityTimer;
    bool m_bAutoLevellingOff;
    bool m_bUseFades;
    bool m_bLeaving;
    StateNames m_eStateID;
    int m_iQuestionSubLevel;
    gui::TextBox* m_pDebugTextBox;
    gfx::Quad2D* m_pDebugQuad;
    char m_szDebugText[kDebugTextSize];

private:
    void PlayPendingVoiceLine();
    void ApplyDeveloperKeys(uint32_t p_uPressed);
};

// The first parameter's text of a gui call, or null when it has none.
const char* ParamText(gui::Param* p_pParams, int p_iCount, int p_iIndex);

}  // namespace zoq

#endif
