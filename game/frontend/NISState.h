#ifndef GAME_FRONTEND_NISSTATE_H
#define GAME_FRONTEND_NISSTATE_H

#include "shell/ZOQBaseState.h"
#include "ZUL_List.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace gui {
class View;
}
namespace gfx {
class Quad2D;
}
namespace xml {
class Document;
}

namespace zoq {

enum NISCommandType {
    NIS_NONE = 0,
    NIS_PLAYBGM = 1,
    NIS_STOPBGM = 2,
    NIS_PLAYSFX = 3,
    NIS_PLAYVO = 4,
    NIS_PLAYVOIGNORE = 5,
    NIS_CLOSEDLG = 10,
    NIS_LOADBG = 11,
    NIS_SHOWBG = 13,
    NIS_FADEBG = 14,
    NIS_WAIT = 15,
    NIS_WAITFORINPUT = 16,
    NIS_FADEOUT = 17,
    NIS_FADEIN = 18,
    NIS_BGOFFSET = 19,
    NIS_SLIDEBG = 20
};

// One command of a cut-scene script.
struct NISCommand {
    static const int kSrcSize = 128;
    int m_iType;
    math::Fixed m_fTime;
    int m_iReserved;
    char m_szSrc[kSrcSize];
    math::Fixed m_fX;
    math::Fixed m_fY;
};

// Plays a cut-scene script: pictures on two full-screen quads with cuts and
// cross-fades, music, voices, effects and screen fades, one command started a
// frame; then chooses the screen that follows.
class NISState : public ZOQBaseState {
public:
    NISState(void* p_pParam0, void* p_pParam1);
    ~NISState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    bool RequiresLoadingScreen() override { return true; }
    void LoadAssets() override;
    void Init() override;
    void Update(math::Fixed p_fDt) override;
    void Render() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override;
    void ProcessTouch(math::Fixed p_fDt) override;
    void ProcessInput(math::Fixed p_fDt) override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;

    void LoadScript(const char* p_szPath);
    // Fills the command and fade-time lists from a parsed script.
    void ParseScript(const xml::Document& p_doc, const char* p_szPath);
    void StartNIS();
    void UpdateNIS(math::Fixed p_fDt);
    void SkipNIS();

    struct Slide {
        math::Vec2D m_vStart;
        math::Vec2D m_vTarget;
        math::Fixed m_fTime;
        math::Fixed m_fRemaining;
        bool m_bActive;
    };

    ZUL::List<NISCommand> m_lCommands;
    ZUL::List<math::Fixed> m_lFadeTimes;
    unsigned m_uCurrent;
    NISCommand m_Current;
    bool m_bJustStarted;
    math::Fixed m_fCountdown;
    bool m_bPlaying;
    math::Fixed m_fRunningTime;
    unsigned m_uFadeIndex;
    gfx::Quad2D* m_pQuads[2];
    int m_iBack;
    Slide m_Slide;
    gui::View* m_pView;
    math::Fixed m_fSkipTimer;
    bool m_bSkipShown;
    bool m_bExiting;

private:
    void Advance(math::Fixed p_fDt);
    void RunCommand(math::Fixed p_fDt);
    gfx::Quad2D* Back() const { return m_pQuads[m_iBack]; }
    gfx::Quad2D* Front() const { return m_pQuads[1 - m_iBack]; }
};

// Whether a picture path may be loaded by a script: relative, inside the
// title (no ".." part) and not empty.
bool IsTitlePicturePath(const char* p_szPath);

// Where a picture of size p_vPicture goes to cover a screen of size
// p_vScreen: scaled evenly until both sides reach the screen's, centred, so
// what overhangs is cut equally from both ends. False, and nothing written,
// for a picture or screen without a size, or one too thin to scale.
bool CoverScreen(const math::Vec2D& p_vPicture, const math::Vec2D& p_vScreen, math::Vec2D& p_vPos,
                 math::Vec2D& p_vSize);

}  // namespace zoq

#endif
