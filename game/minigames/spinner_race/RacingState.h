#ifndef GAME_MINIGAMES_SPINNER_RACE_RACINGSTATE_H
#define GAME_MINIGAMES_SPINNER_RACE_RACINGSTATE_H

#include <cstdint>

#include "RG_Spinner.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Functor.h"
#include "math/MATH_Vec2D.h"

class LevelManager;
namespace gui {
class View;
class TextBox;
class VornakSprite;
}  // namespace gui
namespace pfx {
class Effect;
}

namespace zoq {

class BexilCam;
class FG_Layer;
class ZOQ_Entity;
class ZOQ_PFXManager;
class ZOQ_Player;

// The spinner race: the bexil and its dark look-alike run side by side on the
// flight game's layers while the child answers four chance questions about
// two wheels. A right first answer boosts the bexil and scores for it, a wrong
// first answer does the same for the rival; after the last question the side
// with more points wins, the rival flies off and the journey moves on.
class RacingState : public ZOQBaseState {
public:
    typedef void (RacingState::*RacePhase)(math::Fixed);

    static const int SUBLEVELS = 11;
    static const int QUESTION_ID_BASE = 26;
    static const int PALETTE = 8;
    static const char* const m_lRGSublevels[SUBLEVELS + 1];
    static const char* const m_lRGColours[6];

    RacingState(void* p_pParam0, void* p_pParam1);
    ~RacingState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    // ---- state base ----
    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return true; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void UpdateExit(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override {}
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void ProcessTouch(math::Fixed p_fDt) override;
    void ProcessInput(math::Fixed p_fDt) override;

    // ---- race phases ----
    void SetRacePhase(RacePhase p_pPhase) { m_RacePhase.SetMethod(p_pPhase); }
    bool IsRacePhase(RacePhase p_pPhase) const { return m_RacePhase.m_bEnabled && m_RacePhase.m_pMethod == p_pPhase; }
    void UpdateIntro(math::Fixed p_fDt);
    void UpdateHowToPlayVar1(math::Fixed p_fDt);
    void UpdateQuestions(math::Fixed p_fDt);
    void UpdateGameplay(math::Fixed p_fDt);
    void UpdateDynTut(math::Fixed p_fDt);
    void UpdateOutro(math::Fixed p_fDt);

    // ---- scene ----
    void LoadView();
    void LoadPies();
    void LoadPFX();
    void UnloadPFX();
    void UpdatePFX(math::Fixed p_fDt);
    void UpdateLayers(math::Fixed p_fDt);
    void RenderLayers();
    void UpdateChase(math::Fixed p_fDt);
    void BoostBexil(math::Fixed p_fDt);
    void StartBoost(bool p_bRival);
    void NextQuestion();
    bool CheckEndGame();
    void PressBackButton(bool p_bPressed);
    void HideNumbers();
    // The start x of the runners and a boost's distance on the current screen.
    static math::Fixed StartX(int p_iScreenMode);
    static math::Fixed BoostDistance(int p_iScreenMode);

    // ---- question generation ----
    void GenQuestionDataset();
    void GenSubLevel_1_3(bool p_bReview);
    void GenSubLevel_1_4(bool p_bReview);
    void GenSubLevel_2_1();
    void GenSubLevel_2_2();
    void GenSubLevel_2_3();
    void GenSubLevel_2_4();
    void GenSubLevel_3_1();
    void GenSubLevel_3_2();
    void GenSubLevel_3_3();
    void GenSubLevel_3_4();
    void GenSubLevel_3_5();
    void GenWAColours(int p_iCount);
    void ResetWAColours();
    int DrawSublevel11_14();
    int DrawSublevel22_24();
    int DrawSublevel32_35();
    void SetQuestionString();
    void ResetHighOddsVO();
    void ResetLowOddsVO();
    void ResetSubLevel11_14();
    void ResetSubLevel22_24();
    void ResetSubLevel32_35();
    // 16.16 value of a / b rounded to the nearest unit, half away from zero.
    static int32_t RatioRaw(int p_iNum, int p_iDen);
    // Draws a value without repeating one of the current cycle.
    int DrawWithoutRepeat(int32_t* p_pUsed, int32_t& p_rCount, int p_iCycle, int p_iTries, int p_iBase, int p_iRange,
                          bool p_bZeroOnExhaustion);
    bool HighOdds() const { return m_iOdds > 50; }
    // The level manager's sublevel index kept inside the eleven the race has
    // questions for (a longer curriculum list gets the last one).
    static int QuestionSublevel(int p_iIndex);

    // ---- answers, hints, tutorials, voice ----
    void GotCorrectAnswer();
    void GotWrongAnswer();
    void HintPressed();
    void RepeatQuestion();
    void PlayHintVO();
    void PlayHTP();
    void Interupt();
    // Says question line p_iType of the high or low odds, then the asked value, and flashes the wheels.
    void PlayOddsVO(bool p_bHigh, int p_iType);
    void PlayCAColour(bool p_bQueue);
    void PlayCANumber(bool p_bQueue);
    void PlayCAVO();
    void PlayWAVO();
    void PlayHighHintVO(int p_iType);
    void PlayLowHintVO(int p_iType);
    void PlayVictory();
    void PlayTie();
    void PlayLoss();
    // The voice id's character code of a journey.
    static const char* CharacterCode(int p_iJourney);

    // ---- members ----
    int32_t m_aHighOddsVOUsed[4];
    int32_t m_iHighOddsVOCount;
    int32_t m_aLowOddsVOUsed[4];
    int32_t m_iLowOddsVOCount;
    int32_t m_aSubLevel11_14Used[4];
    int32_t m_iSubLevel11_14Count;
    int32_t m_aSubLevel22_24Used[3];
    int32_t m_iSubLevel22_24Count;
    int32_t m_aSubLevel32_35Used[3];
    int32_t m_iSubLevel32_35Count;
    TFunctor<RacingState, math::Fixed> m_RacePhase;
    LevelManager* m_pLevelManager;
    int32_t m_iIntroVOCount;
    int32_t m_iHowToPlayStage;
    int32_t m_iDynTutStage;
    bool m_bTutorialRunning;
    int32_t m_iOutroStage;
    bool m_bHowToPlayReplay;
    math::Fixed m_fStageTimer;
    uint8_t m_iHintPresses;
    uint8_t m_iQuestionVOType;
    bool m_bFreeFlight;
    BexilCam* m_pCamera;
    ZOQ_Player* m_pPlayer;
    ZOQ_Player* m_pRival;
    FG_Layer* m_pSkyLayer;
    FG_Layer* m_pCloudLayer;
    FG_Layer* m_pBackgroundLayer;
    FG_Layer* m_pThemeLayer;
    char m_sPlayerSpriteFile[64];
    char m_sRivalSpriteFile[64];
    gui::View* m_pView;
    Spinner* m_pSpinners[2];
    gui::View* m_pHighlights[2];
    gui::View* m_pQuestionBox;
    gui::VornakSprite* m_pStylus;
    gui::VornakSprite* m_pConfirmButton;
    gui::TextBox* m_pNumberBoxes[2][6];
    gui::TextBox* m_pQuestionText;
    gui::View* m_pSpinnerMains[2];
    math::Vec2D m_vStylusFrom;
    math::Vec2D m_vStylusTo;
    math::Fixed m_fStylusT;
    uint8_t m_iAnswerSpinner;
    uint8_t m_iCA;
    uint8_t m_iOdds;
    int32_t m_iChosenSpinner;
    int32_t m_aWAColours[PALETTE];
    uint8_t m_iNumWAColours;
    int32_t m_iPaletteSize;
    int32_t m_iOddsVOBase;
    int32_t m_iOddsVORange;
    int32_t m_iSublevel;
    int32_t m_iRaceQuestionSubLevel;
    uint32_t m_iQuestionsAsked;
    int32_t m_iWrongAttempts;
    int32_t m_iPlayerPoints;
    int32_t m_iRivalPoints;
    uint32_t m_iQuestionsPerRace;
    bool m_bNextQuestion;
    bool m_bRaceFinished;
    bool m_bPlayerBoosting;
    math::Fixed m_fPlayerBoostT;
    math::Vec2D m_vPlayerBoostFrom;
    math::Vec2D m_vPlayerBoostTo;
    ZOQ_Entity* m_pPlayerEntity;
    bool m_bRivalBoosting;
    math::Fixed m_fRivalBoostT;
    math::Vec2D m_vRivalBoostFrom;
    math::Vec2D m_vRivalBoostTo;
    ZOQ_Entity* m_pRivalEntity;
    math::Fixed m_fOutroTimer;
    math::Fixed m_fReplayTimer;
    bool m_bReplaying;
    math::Fixed m_fConfirmTimer;
    bool m_bConfirmPressed;
    char m_sQuestionString[256];
    bool m_bWrongFlash;
    math::Fixed m_fWrongFlashTimer;
    bool m_bRetryOpen;
    bool m_bWrongLockout;
    math::Fixed m_fWrongLockoutTimer;
    bool m_bRaceOver;
    ZOQ_PFXManager* m_pEffects;
    pfx::Effect* m_pSparkles;
    pfx::Effect* m_pPlayerTrail;
    pfx::Effect* m_pRivalTrail;
    pfx::Effect* m_pPlayerDust;
    pfx::Effect* m_pRivalDust;
    pfx::Effect* m_pPlayerBoostHooves;
    pfx::Effect* m_pRivalBoostHooves;

private:
    void PaintWheels(Spinner::eSpinnerType p_eType, int p_iSegA, int p_iCountA, bool p_bRsA, int p_iSegB, int p_iCountB,
                     bool p_bRsB);
    void AskOdds(bool p_bFlipOnLow);
    // Draws the answer wheel and the asked value (1..p_iColours), sets the odds voice range and draws
    // the wrong values.
    void BeginQuestion(int p_iColours, int p_iOddsVORange, int p_iWrongColours);
    // Paints two wheels of p_iSegments with the asked value p_iLikely and p_iUnlikely times: the answer
    // wheel holds the likelier count on high odds, the other one on low odds; then asks.
    void AskLikelierWheel(Spinner::eSpinnerType p_eType, int p_iSegments, int p_iLikely, int p_iUnlikely,
                          bool p_bRandomStart);
    void ApplySublevelChange(int p_iResult);
    void Voice(const char* p_szID, bool p_bQueue);
    void Sfx(const char* p_szID);
    void Fire(gui::View* p_pView, const char* p_szEvent, bool p_bRecurse = false);
    void Highlights(const char* p_szEvent);
    void FlashWheels(bool p_bStart);
};

}  // namespace zoq

#endif
