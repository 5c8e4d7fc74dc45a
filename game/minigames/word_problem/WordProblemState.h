/*
 * Runs a story-problem minigame as one game state, with a replaceable phase method carrying the
 * question cycle inside the state's own update hooks. A phase method receives only a time step, so
 * whatever must survive from one frame to the next, such as step counters, timers and the chosen
 * bubble, is held in members shared by the phases. The engine enters through the overridden
 * lifecycle methods, while scripted calls from the gui come in through Call. Scene pointers,
 * answer texts and hidden flags are kept in parallel arrays indexed by bubble.
 */
#ifndef GAME_MINIGAMES_WORD_PROBLEM_WORDPROBLEMSTATE_H
#define GAME_MINIGAMES_WORD_PROBLEM_WORDPROBLEMSTATE_H

#include "WP_DataSetManager.h"
#include "WP_Rules.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Functor.h"
#include "math/MATH_Vec2D.h"

// Declared at global scope on purpose: moved inside zoq, the same line would name a different
// type, and m_pLevelMgr would no longer match the global LevelManager.
class LevelManager;
namespace gui {
// Only pointers to these types appear in the class, so forward declarations are enough here. A
// source file that calls their members has to include their full definitions.
class View;
class TextBox;
class VornakSprite;
}  // namespace gui
namespace vornak {
class Sprite;
}
namespace pfx {
class Effect;
}

namespace zoq {

class ZOQ_PFXManager;

// The word-problem minigame: the host tells a story problem and the child
// picks, of three thought bubbles, the equation that answers it. Three
// questions a visit; gem piles under each bubble picture its equation.
class WordProblemState : public ZOQBaseState {
public:
    // Only a void member of this class taking a single math::Fixed fits. ReadBanter and PlayHint
    // can therefore be installed as phases, while InterpolateItem, RunEquationReader and
    // RunQtyReader cannot, because their parameters differ.
    typedef void (WordProblemState::*QuestionPhase)(math::Fixed);
    // Sizes the per-bubble arrays, so an index into them must be 0, 1 or 2. Being initialised in
    // the class, it can serve as an array bound; before C++17, binding it to a const reference
    // also needs a definition outside the class.
    static const int BUBBLES = 3;
    static const int CUPCAKES = 10;
    static const int DPAD_ELEMENTS = 5;

    WordProblemState(void* p_pParam0, void* p_pParam1);
    // The override compiles only while the base destructor is virtual, which is what makes
    // deleting the state through a ZOQBaseState pointer run this destructor too.
    ~WordProblemState() override;

    // Static, with the same two untyped arguments as the constructor, so a state can be made
    // through an ordinary function pointer by code that knows only dravik::BaseState.
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return true; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void UpdateExit(math::Fixed p_fDt) override { ZOQBaseState::UpdateExit(p_fDt); }
    void CleanUp() override;
    // Does nothing, so work that must happen on leaving belongs in CleanUp or UpdateExit instead.
    void Exit() override {}
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    // Touch is deliberately ignored at this hook, and the time step is left unnamed because it has
    // no use.
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;

    // Question cycle.
    void UpdateQuestions(math::Fixed p_fDt);
    void NextQuestion();
    void CheckAnswer(int p_iBubble);
    void GotCorrectAnswerAdmin();
    void GotWrongAnswerAdmin();
    int GetSubLevelDatasetIndex(const char* p_szName);
    // The result is the same constant for every leg, whatever sub-level is current.
    int GetMaxNumOfQuestionsForCurrLeg() const { return WP_QUESTIONS_PER_VISIT; }
    // Resets one timer, which is inherited rather than declared in this class.
    void ZeroOutInactivityTimers() { m_fInactivityTimer = 0; }
    void PressBackButton(bool p_bPressed);

    // Reading, wrong answers and hints.
    void ReadBanter(math::Fixed p_fDt);
    void ReadQuestion(math::Fixed p_fDt);
    void ReadAddQuestion(math::Fixed p_fDt);
    void ReadSubtractQuestion(math::Fixed p_fDt);
    void ReadMultiplyQuestion(math::Fixed p_fDt);
    void ReadDivideQuestion(math::Fixed p_fDt);
    void ReadQtyQuestion(math::Fixed p_fDt);
    void ReadQtyPercentageQuestion(math::Fixed p_fDt);
    void PlayWA_VO(math::Fixed p_fDt);
    void PlayHint(math::Fixed p_fDt);
    void ReadHint3(math::Fixed p_fDt);
    void PlayHintVO(math::Fixed p_fDt);
    void ReadNumber(int p_iNumber);
    int ExtractValuesFromTextboxToBeRead(int p_iBubble);
    void SetSceneBackToOriginalSateBeforeHint3();

    // Scene.
    void LoadView();
    void BubbleAppear(int p_iBubble);
    void BubbleDisappear(int p_iBubble);
    void ClearVisuals(int p_iUnused);
    void BuildGuiPartBasedOnTextbox(int p_iBubble, int p_iPart, bool p_bShow);
    // p_iSignSide (WP_SignSide): where the pile's sign stands, which a pile
    // too large for four rows widens away from.
    void BuildPile(int p_iCount, gui::View* p_pSpot, int p_iPile, int p_iGrey, bool p_bShow, int p_iPerRow,
                   int p_iSignSide = WP_SIGN_NONE);
    void BuildSign(int p_iOperator, gui::View* p_pSpot, int p_iBubble, bool p_bShow);

    // Character lines.
    void PlayIntro(math::Fixed p_fDt);
    void ClearThoughtClouds(math::Fixed p_fDt);
    void PlayCA_VO(math::Fixed p_fDt);
    void PlayGameEndVO_For_CA_WA(math::Fixed p_fDt);
    void PlayGameEnd_VO(math::Fixed p_fDt);

    // How-to-play and picture tutorials.
    void ReadHowToPlay(math::Fixed p_fDt);
    void DynamicTutorial(math::Fixed p_fDt);
    void DynamicTutorial_1_1(math::Fixed p_fDt);
    void DynamicTutorial_1_2(math::Fixed p_fDt);
    void DynamicTutorial_1_3(math::Fixed p_fDt);
    void DynamicTutorial_1_4(math::Fixed p_fDt);
    void DynamicTutorial_2_2(math::Fixed p_fDt);
    void DynamicTutorial_2_3(math::Fixed p_fDt);
    void DynamicTutorial_3_2(math::Fixed p_fDt);
    void DynamicTutorial_3_3(math::Fixed p_fDt);
    void LoadDynamicTutorialScreen();
    // Both end points are passed by value, so the caller's vectors cannot be changed by the move.
    void InterpolateItem(math::Fixed p_fDt, math::Vec2D p_vFrom, math::Vec2D p_vTo, gui::View* p_pView);

    // D-pad.
    void DpadSelectionChange();
    void PressCurrButtonViewSelected();

    // Swaps the method and nothing else: m_fPhaseTimer, m_fReadTimer and the step counters keep
    // their old values. Code that wants a phase to start from its beginning has to reset what that
    // phase uses as well.
    void SetQuestionPhase(QuestionPhase p_pPhase) { m_QuestionPhase.SetMethod(p_pPhase); }
    bool BubbleGone(int p_iBubble) const;
    // The d-pad selection leaves a bubble that has gone for the next element still there.
    void MoveDpadOffGoneBubble();

    // ---- state (read by the tests and the debug overlay) ----
    LevelManager* m_pLevelMgr;
    WP_DataSetManager::WP_Question* m_lWPQuestions;
    WP_DataSetManager::WP_Sublevel* m_lWPSublevels;
    TFunctor<WordProblemState, math::Fixed> m_QuestionPhase;
    int m_iRealSubLevel;
    int m_iCurrSubLevelIndex;
    int m_iQuestionIndex;
    int m_iSequentialQuestion;
    int m_iQuestionsAsked;
    int m_iMaxQuestions;
    int m_iCorrectBubble;
    int m_iSelectedBubble;
    int m_iRemovedBubble;
    bool m_abBubbleHidden[BUBBLES];
    // Has one entry more than m_abBubbleHidden, four against three, so a loop bounded by BUBBLES
    // leaves index 3 untouched.
    bool m_abBubbleShown[BUBBLES + 1];
    int m_iWA_Count;
    int m_iHintLevel;
    // Has room for three entries, so m_iCorrectBubbleBagCount must stay between 0 and 3 if it is
    // to bound access to them.
    int m_lCorrectBubbleBag[BUBBLES];
    int m_iCorrectBubbleBagCount;
    char m_sCorrectBubbleBuff[256];
    // Holds at most 49 characters plus the terminator, as does m_sChosenAnswer, so text written to
    // either must be bounded by 50 rather than by the 256 of the larger buffers.
    char m_sQuestionString[50];
    char m_sChosenAnswer[50];
    char m_sQuestionParamForDebug[200];
    char m_sAudioDialogueNameBuff[256];
    bool m_bAssessAnswer;
    bool m_bNoWrongAnswers;
    bool m_bCanAnswer;
    bool m_bHintKeyEnabled;
    bool m_bTutorialActive;
    bool m_bRepeatRequested;
    bool m_bTutorialHintMark;
    bool m_bShowAnswerAfterWrong;
    bool m_bDpadUsed;
    bool m_bDpadPressBusy;
    int m_iDpadSelectIndex;
    bool m_bFirstQuestion;
    math::Fixed m_fPhaseTimer;
    math::Fixed m_fReadTimer;
    math::Fixed m_fDtForPhase;  // the time step of the frame's phase call

    // Each of these counters keeps its own sequence's place between frames. Because they are
    // separate, moving one sequence on does not disturb the place held by another.
    int m_iBanterStep;
    int m_iReadStep;
    int m_iWAStep;
    int m_iIdlePromptStep;
    int m_iIntroStep;
    int m_iPraiseStep;
    int m_iExchangeStep;
    int m_iOutroStep;
    int m_iHowToPlayStep;
    int m_iDynTutStep;
    int m_iOperand1;
    int m_iOperand2;
    int m_iWAVariation;
    // The characters themselves are stored, not pointers to them, so a saved text outlasts later
    // changes to the text box it was copied from. Each row holds TEXT_SIZE minus one characters
    // and a terminator.
    char m_lSavedAnswerTexts[BUBBLES][WP_DataSetManager::TEXT_SIZE];
    bool m_abSavedBubbleHidden[BUBBLES];
    int m_iHowToPlayReplayQuestion;
    // The size is a literal unrelated to BUBBLES, so changing the number of bubbles does not
    // resize this bag.
    int m_lPraiseBag[3];
    int m_iPraiseBagCount;
    char m_sPraiseBuff[256];
    math::Fixed m_fGameEndWait;
    bool m_bDoppleRunning;
    math::Fixed m_fDoppleX;
    bool m_bStylusMoving;
    math::Fixed m_fStylusTime;
    int m_iCupcakesToAnimate;
    bool m_bCupcakesDrawn;

    // Scene.
    gui::View* m_pRootView;
    gui::TextBox* m_lAnswerTextBoxes[BUBBLES];
    gui::VornakSprite* m_lBubbles[BUBBLES];
    gui::VornakSprite* m_pMiniBubbles;
    // Six spots is twice BUBBLES, but it is written as a number, as are the 3 of the sign spots
    // and signs. Changing BUBBLES means revisiting these sizes by hand.
    gui::View* m_lPileSpots[6];
    gui::View* m_lSignSpots[3];
    vornak::Sprite* m_lGems[WP_GEMS];
    vornak::Sprite* m_lSigns[3];
    vornak::Sprite* m_pHostSprite;
    vornak::Sprite* m_pDoppleSprite;
    gui::View* m_pPlayerSpot;
    gui::View* m_pDoppleSpot;
    gui::View* m_pGemView;
    gui::VornakSprite* m_pGemImage;
    gui::View* m_pBackButton;
    gui::View* m_pConfirmView;
    gui::View* m_pConfirmImage;
    gui::View* m_pStylusView;
    gui::View* m_pStylusStartSpot;
    gui::View* m_pHtpAnsSpot;
    gui::View* m_pHtpDoneSpot;
    math::Vec2D m_vStylusStart;
    math::Vec2D m_vStylusAnswer;
    gui::View* m_pTutorialView;
    // Shares its size with m_lCupcakePlates, so one index from 0 to 9 is valid in both.
    gui::View* m_lCupcakes[CUPCAKES];
    gui::View* m_lCupcakePlates[CUPCAKES];
    // Each of the three sprite paths has room for 63 characters and a terminator.
    char m_sHostSpritePath[64];
    char m_sDopplePathUsed[64];
    char m_sDoppleSpritePath[64];
    bool m_bVariantMade;
    bool m_bWorldSpriteLoaded;
    ZOQ_PFXManager* m_pPFXManager;
    pfx::Effect* m_pPoofEffect;

private:
    void LoadPFX();
    void Voice(const char* p_szID, bool p_bQueue = false);
    void Sfx(const char* p_szID);
    void Click();
    void Select();
    bool VoicePlaying() const;
    void HostAnim(const char* p_szAnim);
    void DoppleAnim(const char* p_szAnim);
    void BubbleAnim(int p_iBubble, const char* p_szAnim);
    void LogHintPressed();
    void ReportAnswer(bool p_bCorrect);
    void EndVisit();
    void ReaderEnd(bool p_bQty, bool p_bPercent);
    void RunEquationReader(int p_iRecord);
    void RunQtyReader(bool p_bPercent);
    void RunOneLineTutorial(int p_iRecord);
    void RunCupcakeTutorial(bool p_bPercent);
    void MoveDpad(int p_iDirection);
    // Returns a pointer to const text, so callers can read an answer but not edit it through this
    // method.
    const char* AnswerText(int p_iBubble) const;
    bool TimerPassed(math::Fixed p_fDt, float p_fSeconds, bool p_bStrict);

    // Valid indices run from 0 to 4, so m_iDpadSelectIndex has to be within that range before it
    // is used to look up a view.
    gui::View* m_lDpadViews[DPAD_ELEMENTS];
    char m_szLine[64];
};

}  // namespace zoq

#endif
