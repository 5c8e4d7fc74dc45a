/*
 * Declares the state object of the balance-scale game, which runs as small state machines stepped
 * by frame time. One method at a time is the game phase; it waits for a voice line or a timer,
 * advances its own phase counter, and either names the next phase or clears m_bGamePhaseEnabled.
 * The question, input, voice, hint and tutorial methods meet in shared members: the slot state
 * arrays, the touch flag m_QMCanTouchScreen and the views cached at load. A phase that locks
 * touches has to open them again on its way out, or the child can no longer act.
 */
#ifndef GAME_MINIGAMES_BALANCE_SCALE_PREFLIGHTSTATE_H
#define GAME_MINIGAMES_BALANCE_SCALE_PREFLIGHTSTATE_H

#include "BalanceDataSet.h"
#include "BalanceRules.h"
#include "FractionMath.h"
#include "shell/ZOQBaseState.h"
#include "math/MATH_Vec2D.h"

class LevelManager;
namespace gui {
class View;
class VornakSprite;
class TextBox;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// The balance-scale minigame: the child moves values onto the answer pan
// until it balances the target, led by voice, with hints and tutorials.
class PreFlightState : public ZOQBaseState {
public:
    // A phase is a member function that takes the frame time, so changing the phase means storing
    // another pointer and no switch has to list the phases.
    typedef void (PreFlightState::*GamePhase)(math::Fixed);
    using Value = PF_FractionAndIntMath::MATH_MixedNumber;

    static constexpr int BALANCED_SCALE_FRAME_NUM = 49;
    // Slot arrays count from 0 but the views and text boxes are numbered from 1, so index 0
    // belongs to view_option_ring_1. Code that crosses between the two adds 1.
    static constexpr int kOptionSlots = 4;
    static constexpr int kAnswerSlots = 3;

    PreFlightState(void* p_pParam0, void* p_pParam1);
    ~PreFlightState() override;

    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);
    static int GetSubLevelDatasetIndex(const char* p_szName);
    static int GetSubLevelDatasetIndex_Core(const char* p_szName);
    // The tutorial app's id and parameter text for two addends; false (and
    // nothing written) when neither tutorial fits them.
    static bool QuillsumTutorialParams(int p_iOperand1, int p_iOperand2, char* p_szParams, int p_iSize);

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
    void ProcessInput(math::Fixed p_fDt) override;

    void PressBackButton(bool p_bPressed);

    // Question cycle.
    void SetupQuestionSceneOnly();
    void SetupQuestion();
    void SetGamePhase(GamePhase p_pPhase);
    // The pointer alone is not enough: phases end by clearing m_bGamePhaseEnabled and leave
    // m_pGamePhase as it was, so a finished phase would otherwise still look current.
    bool IsGamePhase(GamePhase p_pPhase) const { return m_bGamePhaseEnabled && m_pGamePhase == p_pPhase; }
    void IntroPhase(math::Fixed p_fDt);
    void ReadOutQuestion(math::Fixed p_fDt);
    void CheckAnswer(math::Fixed p_fDt);
    void CheckAnswerWaitForVOToFinish(math::Fixed p_fDt);
    void DoneButtonClicked_TransitionNext(math::Fixed p_fDt);
    void OptionClickedWithFunctor(math::Fixed p_fDt);
    void AnswerClickedWithFunctor(math::Fixed p_fDt);
    void TargetClickedWithFunctor(math::Fixed p_fDt);
    void Hint1_1(math::Fixed p_fDt);
    void Hint1_2(math::Fixed p_fDt);
    void Hint2_1_WaitForVOToFinish(math::Fixed p_fDt);
    void TutorialVar1Start(math::Fixed p_fDt);
    void AnimateScale(math::Fixed p_fDt);
    void AnimateScaleEndPlayAnswerVO(math::Fixed p_fDt);
    void RecordAnswer(bool p_bCorrect);
    void ComputeAnswer(int (&p_aResult)[2]);
    void GotCorrectAnswerAdmin();
    void GotWrongAnswerAdmin();

    // Scene and input.
    void LoadView();
    void AttachAllMovingObjects();
    // Sets 0 and 1 show values as piles, later sets as baskets. The look also selects the voice
    // lines, the sound effects, the hints and the first-time flag that the tutorial clears.
    bool IsPileLook() const { return m_iCurrSubLevelIndex < 2; }
    void GetPileOrBasket(char* p_szOut, int p_iSize, const char* p_szName, int p_iSlot) const;
    gui::View* View(const char* p_szName) const;
    gui::View* LookView(const char* p_szName, int p_iSlot) const;
    gui::TextBox* LookTextBox(const char* p_szKind, int p_iSlot) const;
    void PlayViewAnim(gui::View* p_pView, const char* p_szAnim);
    void PlayViewAnim(const char* p_szView, const char* p_szAnim) { PlayViewAnim(View(p_szView), p_szAnim); }
    void ShowView(gui::View* p_pView, bool p_bShow);
    void ShowView(const char* p_szView, bool p_bShow) { ShowView(View(p_szView), p_bShow); }
    // p_iSlot counts from 1. With p_bFlash set the highlight stays until a second call with it
    // false, as Hint1_1 does for the target.
    void ShowGuiBasedOnSubLevel(const char* p_szKind, int p_iSlot, bool p_bShow, bool p_bUnused, bool p_bFlash,
                                bool p_bKeepHidden, bool p_bSelect);
    void ShowHighlightState(bool p_bOn, const char* p_szColour, int p_iSlot, const char* p_szKind);
    void ClearHighlightStateForAllViews();
    void ResetTargetOptionsAnswers();
    void ShowOption(int p_iSlot, bool p_bUnused, const char* p_szText, gui::View* p_pHome);
    void ShowAnswer(int p_iSlot, bool p_bUnused, const char* p_szText);
    void HideOption();
    void HideAnswer();
    void SelectOption(bool p_bSpeak);
    void SelectAnswer();
    int GetAvailableOptionSlot();
    int GetAvailableAnswerSlot();
    void SetupFixedAnswer(const char* p_szText);
    void SetTextboxValue(gui::TextBox* p_pBox, const Value& p_value);
    void OptionBasketClicked();
    void AnswerBasketClicked();
    void TargetClicked();
    void EndDrag();
    void ButtonSelectionChange();
    gui::View* SelectionView(int p_iIndex);
    void PressCurrButtonViewSelected();
    void StartConfirm();
    void FinishVisit();
    static const char* kKindsScene(int p_iKind);

    // Voice, hints and tutorials.
    void SayVariant(const char* p_szBase, int p_iFamily, int p_iCount, bool p_bWithCode, int p_iTheme, bool p_bQueue);
    void ThingsToDoForHint();
    void StartHint();
    void Hint2_1();
    void Hint1_2_FlashCorrectAnswer(bool p_bOn);
    void ZeroOutInactivityTimers();
    void WrongAnswerAutoHint_New();
    void WrongAnswerAutoHint();
    void WA_Hint_DeFlash(math::Fixed p_fDt);
    void TutorialSetupInit();
    void PressTutorialStylus();
    // p_iSlot counts from 1 here, while PutOptionBack below takes an index from 0.
    void ReturnOptionHome(gui::View* p_pOption, int p_iSlot);
    void PutOptionBack(int p_iIndex);
    void UpdateTutorialStylus(math::Fixed p_fDt, const math::Vec2D& p_vFrom, const math::Vec2D& p_vTo,
                              gui::View* p_pCarried);
    void PlayZQQuillsumTutorial(const char* p_szTutorialId, int p_iOperand1, int p_iOperand2, int p_iResult);
    bool FirstTimeTutorialDue() const;
    const char* DataSetName() const { return PF_Rules::SublevelName(m_iCurrSubLevelIndex); }
    void HostAnim(const char* p_szAnim);
    void PlayerAnim(const char* p_szAnim);

    // Members of the question cycle.
    LevelManager* m_pLevelMgr;
    gui::View* m_pRoot;
    gui::VornakSprite* m_pScalesView;
    vornak::Sprite* m_pHostSprite;
    vornak::Sprite* m_pPlayerSprite;
    char m_szPlayerSpriteFile[64];
    // 1 means the option stands on its ring and is free to take, 0 means it has been taken and can
    // be put back, and -1 keeps the slot out of the wrong-answer hint.
    int m_aOptionSlotState[kOptionSlots];
    // 0 is an empty slot, 1 a slot holding a placed value, and 2 a slot that the wrong-answer
    // reset must leave as it is.
    int m_aAnswerSlotState[kAnswerSlots];
    int m_iMaxOptionSlots;
    int m_iMaxAnswerSlots;
    int m_iSubLevelRecordIndex;
    // Besides the look, this index decides how the question is worded in ReadOutQuestion and
    // whether the second hint is the math-facts tutorial.
    int m_iCurrSubLevelIndex;
    // When set, the basket tutorial looks for a free answer slot from slot 2 on, because slot 1 is
    // not open to the child.
    bool m_bFirstSlotFixed;
    int m_iScaleTiltFrame;
    bool m_bAnimateScale;
    int m_iScaleResult;
    int m_iAbsoluteSubLevel;
    bool m_bPlayScaleResultSound;
    bool m_bReadQuestionAloud;
    bool m_bSayConfirmYes;
    int m_iNumOfQuestionsIndex;
    int m_iQuestionsAsked;
    bool m_bAssessAnswer;
    PF_DataSetManager::PF_Question m_aQuestions[PF_DataSetManager::kMaxQuestions];
    PF_DataSetManager::PF_Sublevel m_aSublevels[PF_DataSetManager::kMaxSublevels];
    Value m_aOptionValues[PF_FractionAndIntMath::kMaxListValues];
    // A negative index means there is no current question; the wrong-answer hint then marks
    // nothing.
    int m_iCurrQuestionIndex;
    math::Fixed m_fScaleStepTimer;
    int m_iCheckPhase;
    // The starting value selects the host's line: 0 for a correct answer, 2 for too light, 4 for
    // too heavy. Each moves to the next odd number to wait, then through 10 to 11.
    int m_iAnswerVOPhase;
    int m_iTransitionPhase;
    bool m_bNoWrongAnswerThisVisit;
    // The two operands and the result handed to the math-facts tutorial, which uses the operands
    // and adds them itself.
    int m_iNumForZQBaseTut[3];
    // The question adds whole numbers: the math-facts tutorial can show its own sum.
    bool m_bTutorialSumWhole;
    int m_iSequentialQuestion;
    // The first wrong answer brings a spoken line alone; from the second on the matching options
    // are ringed as well.
    int m_iWrongAnswerCount;
    int m_iNumAnswersNeeded;
    int m_iNumAnswersPlaced;
    bool m_bVisitFinished;
    bool m_bQuestionCounted;
    // Cleared once the host's answer line has ended and both characters are idle again.
    bool m_bAnswerVOPending;
    bool m_bWobble;
    math::Fixed m_fAmbientTimer;
    GamePhase m_pGamePhase;
    bool m_bGamePhaseEnabled;
    bool m_bActivityEnded;
    char m_szQuestionAnswer[PF_FractionAndIntMath::kAnswerTextSize];

    // Input members.
    gui::View* m_pSelectedButtonView;
    int m_iButtonSelectionIndex;
    bool m_bSelectBackwards;
    int m_iOptionIdSelected;
    int m_iAnswerIdSelected;
    bool m_bDPadMode;
    int m_iOptionClickedPhase;
    int m_iAnswerClickedPhase;
    int m_iTargetClickedPhase;
    int m_iFreeAnswerSlot;
    int m_iFreeOptionSlot;
    char m_szSelectedValue[20];
    bool m_bTouchBusy;
    bool m_bConfirmEnabled;
    gui::View* m_pSelectedObjView;
    math::Vec2D m_vSelectedObjHome;
    bool m_bDroppedInArea;
    // Gate for the child's touches. Hints and the tutorial close it at the start, and each of
    // their endings opens it again.
    bool m_QMCanTouchScreen;
    bool m_bConfirmFlashing;
    // Becomes true when the question has been read out once. Later readings copy it into
    // m_QMCanTouchScreen, so the first reading blocks touches and a repeat does not.
    bool m_bCanTouchRepeatButton;

    // Voice, hint and tutorial members.
    int m_iTutorialOptionIndex;
    // The record of one group of interchangeable lines, handed to the random pick each time. The
    // list has 5 entries, so a group must not be given more than 5 variants.
    struct VoiceFamily {
        int used;
        int list[5];
    };
    // Indexes into m_aVoiceFamilies. VF_COUNT sizes that array and has to stay last.
    enum {
        VF_INTRO2,
        VF_INTRO_PLAYER,
        VF_CONFIRM_EMPTY,
        VF_CONFIRM_YES,
        VF_CA,
        VF_WA_LIGHT,
        VF_WA_HEAVY,
        VF_MORE,
        VF_NEXT,
        VF_OUTRO,
        VF_CA_PLAYER,
        VF_COUNT
    };
    VoiceFamily m_aVoiceFamilies[VF_COUNT];
    char m_szVOName[256];
    // Name of the number line, built when Hint1_1 starts and played a phase later, so it has to
    // outlive the call that wrote it.
    char m_szRememberedVO[64];
    math::Vec2D m_vStylusStart, m_vOptionSpot, m_vAnswerSpot, m_vAnswerSpot2, m_vButtonSpot;
    // Ends of the stylus's path for the current run, taken from the views on show, or from the
    // fixed spots above when no view fits.
    math::Vec2D m_vOptionPoint, m_vAnswerPoint;
    gui::View* m_pTutorialCarried;
    // Set when the tutorial itself enabled the confirm button, so that it disables the button
    // afterwards only in that case.
    bool m_bTutorialEnabledConfirm;
    // Time since the present stylus move began; one second covers the whole path.
    math::Fixed m_fStylusTime;
    // Selects the next hint: 1 for the first, 2 for the second, and 3 once the math-facts tutorial
    // has been offered.
    int m_iHintLevel;
    // Shared by the stylus tutorial and Hint1_2, so each sets it to 0 before timing anything.
    math::Fixed m_fTutorialTimer;
    int m_iTutorialPhase;
    int m_iHintPhase;
    int m_iReadOutPhase;
    int m_iIntroPhase;

    // Views looked up once at load: the views that ride on the scale.
    gui::View* m_aTargetViews[3];                // pile, basket, ring
    // The ring is index 2 here, and loops over indexes 0 and 1 reach the pile and the basket
    // alone.
    gui::View* m_aAnswerViews[kAnswerSlots][3];  // pile, basket, ring
    gui::View* m_pFixedAnswerView;
    gui::View* m_pAnswerArea;
    gui::View* m_aShadows[5];
    gui::View* m_pStylusView;                    // the tutorial's stylus
    gui::View* m_aOnTopViews[5];                 // bush overlay, confirm, hint, repeat and back buttons
    // The order is basket then pile, the reverse of the target and answer arrays above.
    gui::View* m_aOptionViews[kOptionSlots][2];  // basket, pile
};

}  // namespace zoq

#endif
