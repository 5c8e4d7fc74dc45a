#ifndef GAME_MINIGAMES_APPLE_ORCHARD_APPLEORCHARDSTATE_H
#define GAME_MINIGAMES_APPLE_ORCHARD_APPLEORCHARDSTATE_H

#include "AO_DataSetManager.h"
#include "AO_Rules.h"
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Functor.h"

class LevelManager;
namespace gui {
class View;
class TextBox;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// The apple-orchard minigame: two questions a visit, each a probability word
// on a five-position slider (part A), then the apples picked off the tree and
// the fraction chosen from a row of boxes (part B).
class AppleOrchardState : public ZOQBaseState {
public:
    typedef void (AppleOrchardState::*Step)(math::Fixed);
    static const int APPLES = 10;
    static const int SLOTS = 5;
    static const int BOXES = 5;

    AppleOrchardState(void* p_pParam0, void* p_pParam1);
    ~AppleOrchardState() override;

    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return true; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override {}
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;
    virtual void VornakAnimFinished(const char* p_szAnim);

    int GetSubLevelDatasetIndex(const char* p_szName);

    // Question cycle.
    void UpdateQuestions(math::Fixed p_fDt);
    void NextQuestion();
    void CheckAnswer(math::Fixed p_fDt);
    void RepeatQuestion(math::Fixed p_fDt);
    void PlayHint(math::Fixed p_fDt);
    void AskForHint(math::Fixed p_fDt);
    void ZeroOutInactivityTimers();
    void ClearAllGuiHighlights();
    void PressBackButton(bool p_bPlayAnim);

    // Part A.
    void SetAllSliderSlotNormalAnim();
    void SliderSlotTouched(int p_iSlot);
    void ReadQuestion(math::Fixed p_fDt);
    // Part B.
    void GetFractionValues();
    void TreeAppleTouched(int p_iApple);
    void FracBoxTouched(int p_iBox);
    // D-pad.
    void DpadSelectionChange(int p_iUnused);
    void PressCurrButtonViewSelected();

    // State read by the tests and the debug overlay.
    LevelManager* m_pLevelMgr;
    AO_DataSetManager::AO_Question* m_lAOQuestions;
    AO_DataSetManager::AO_Sublevel* m_lAOSublevels;
    int m_iRealSubLevel;
    int m_iCurrSubLevelIndex;
    int m_iQuestionIndex;
    int m_iPart;
    int m_iStage;
    int m_iQuestionsAsked;
    int m_iApplesLeft;
    int m_iGreenOnTree;
    int m_iRedOnTree;
    int m_iSelectedSlot;
    int m_iSelectedBox;
    int m_iCorrectSlot;
    int m_iSliderWrongCount;
    int m_iFractionWrongCount;
    bool m_bAssessed;
    bool m_bSliderWrong;
    bool m_bFractionWrong;
    bool m_bAnyWrong;
    bool m_bNoWrongAnswers;
    bool m_bInputAllowed;
    bool m_bHintAllowed;
    bool m_bRepeatAllowed;
    bool m_bTutorialActive;
    bool m_bRepeating;
    bool m_bSliderHintMode;
    bool m_bCheckAfterWord;
    bool m_bSliderIn;
    int m_iSliderHintStage;
    int m_iFractionHintStage;
    AO_FractionBoxes m_Boxes;
    AO_Shelf m_Shelf;

    // What the question cycle does now: a step runs, the touched word waits to
    // be judged, the outro plays.
    bool StepRunning() const { return m_StepFunctor.m_bEnabled; }
    bool WaitingToJudgeWord() const { return StepIs(&AppleOrchardState::ClickOnSliderSlotWaitToCheckAnswer); }
    bool InOutro() const { return StepIs(&AppleOrchardState::PlayOutro); }
    // The word slider position p_iSlot (0-based) shows; "" when hidden or none.
    const char* ShownWord(int p_iSlot) const;
    // Shows another word on a shown position, as the set-up may draw it.
    void ShowWord(int p_iSlot, const char* p_szWord);
    // The record's question (0-based) the next set-up asks while auto-levelling is off.
    void SetOrderedQuestion(int p_iNumber) { m_iOrderedCounter = p_iNumber; }
    // Stops the question cycle's step: the game waits for input.
    void StopStep() { m_StepFunctor.m_bEnabled = false; }
    // The screen's top view, as the orchard draws it; then its host, drawn
    // over it by code, and the picture tutorial's view over both.
    gui::View* RootView() const { return m_pRoot; }
    vornak::Sprite* Character() const { return m_pCharacter; }
    gui::View* TutorialRootView() const { return m_pTutorialRoot; }

private:
    bool StepIs(Step p_pStep) const { return m_StepFunctor.m_bEnabled && m_StepFunctor.m_pMethod == p_pStep; }
    enum AppleColour { APPLE_NONE = 0, APPLE_GREEN = 1, APPLE_RED = 2 };
    static const char* const kSlotNormal[SLOTS];
    static const char* const kSlotFlash[SLOTS];
    static const char* const kSlotSelect[SLOTS];

    void SetStep(Step p_pStep);
    bool StepWait(math::Fixed p_fSeconds, bool p_bAny);
    void LoadView();
    void LoadDynamicTutorialScreen();
    // The shared view and voice helpers, for this state's root and name.
    gui::View* Find(const char* p_szFormat, int p_iNumber = 0);
    void PlayAnim(gui::View* p_pView, const char* p_szAnim);
    void Show(gui::View* p_pView, bool p_bShow);
    void Slide(gui::View* p_pView, bool p_bIn);
    void Voice(const char* p_szID);
    // The theme the screen's pictures and the character's voice are drawn for.
    static BexilTheme AssetTheme();
    void Sfx(const char* p_szID);
    void Click();
    bool VoicePlaying() const;
    void CharacterAnim(const char* p_szAnim);
    void SetUpSlider(const AO_DataSetManager::AO_Question& p_rQ);
    void SetUpTree(int p_iGreen, int p_iRed);
    void SetAllFracBoxNormalAnim();
    void ClearSliderAndBoxes(const AO_DataSetManager::AO_Question& p_rQ);
    void SlideInBoxes();
    void ForgetViews();
    void FlashSlot(int p_iPosition);
    void ShowShelfRings(bool p_bGreen, bool p_bRedAlso);
    void HideShelfRings();
    void LogHint();
    void ReportFractionAnswer(bool p_bCorrect);
    void ReportToCurriculum(bool p_bCorrect, char* p_szAssessed, char* p_szLater);
    bool ColourOfApple(int p_iApple) const { return m_lAppleColour[p_iApple] == APPLE_GREEN; }

    // Step functions of the question cycle.
    void ReadIntro(math::Fixed p_fDt);
    void ReadSliderQuestion(math::Fixed p_fDt);
    void PlaySliderHint1(math::Fixed p_fDt);
    void ClickOnSliderSlotWaitToCheckAnswer(math::Fixed p_fDt);
    void Slider_CA_VO(math::Fixed p_fDt);
    void Slider_WA_VO(math::Fixed p_fDt);
    void PlaySliderHint(math::Fixed p_fDt);
    void SetupSceneForSliderHowToPlay(math::Fixed p_fDt);
    void ReadSliderHowToPlay(math::Fixed p_fDt);
    void CollectedAllApplesPlayVO(math::Fixed p_fDt);
    void AskFractionQuestionVO(math::Fixed p_fDt);
    void Fraction_CA_VO(math::Fixed p_fDt);
    void Fraction_WA_VO(math::Fixed p_fDt);
    void PlayFractionHint(math::Fixed p_fDt);
    void PlayFractionHint2(math::Fixed p_fDt);
    void ReadTapApples(math::Fixed p_fDt);
    void ReadTapHowToPlay(math::Fixed p_fDt);
    void DynamicTutorial(math::Fixed p_fDt);
    void RunLesson(math::Fixed p_fDt);
    void PlayOutro(math::Fixed p_fDt);
    void Idle(math::Fixed) {}

    TFunctor<AppleOrchardState, math::Fixed> m_StepFunctor;
    int m_iStep;
    math::Fixed m_fStepTimer;
    math::Fixed m_fDt;
    int m_iSliderWalkSlot;
    int m_iLesson;
    int m_iOrderedCounter;
    int m_iAudioUsed;
    int m_lAudioList[8];
    char m_szLine[64];

    math::Fixed m_fIdlePromptTimer;
    bool m_bIdlePromptShown;
    bool m_bIdleRingsPending;
    bool m_bConfirmPressed;
    math::Fixed m_fConfirmTimer;
    int m_iDpadSelectIndex;
    int m_iDpadDirection;

    bool m_lSlotShown[SLOTS];
    bool m_bOptionBoxIn[BOXES];
    int m_lAppleColour[APPLES];
    bool m_lAppleFalling[APPLES];
    bool m_lAppleSelected[APPLES];
    int m_lShelfColour[APPLES];
    bool m_bFirstA;
    bool m_bFirstB;
    char m_szPartA[48];
    char m_szPartB[48];
    char m_szFirstAnswers[100];
    char m_sQuestionString[160];
    char m_sQuestionParamForDebug[256];

    gui::View* m_pRoot;
    gui::View* m_pTutorialRoot;
    vornak::Sprite* m_pCharacter;
    char m_szCharacterFile[96];
    gui::View* m_pSlider;
    gui::View* m_pShelf;
    gui::View* m_pConfirm;
    gui::View* m_pBack;
    gui::View* m_pStylus;
    gui::View* m_pStylusStart;
    gui::View* m_lTreeApples[APPLES];
    gui::View* m_lTreeTouch[APPLES];
    gui::View* m_lTreeRings[APPLES];
    gui::View* m_lShelfApples[APPLES];
    gui::View* m_lShelfRings[APPLES];
    gui::View* m_lSlots[SLOTS];
    gui::TextBox* m_lSlotTexts[SLOTS];
    gui::View* m_lBoxViews[BOXES];
    gui::View* m_lBoxImages[BOXES];
    gui::TextBox* m_lBoxNum[BOXES];
    gui::TextBox* m_lBoxDenom[BOXES];
    gui::TextBox* m_lBoxWhole[BOXES];
    gui::View* m_lPlates[APPLES];
    gui::View* m_lCupcakes[APPLES];
};

}  // namespace zoq

#endif
