// The spinner race: construction, small helpers, and the phases of the race
// from the intro to the outro.
#include "RacingState.h"
#include "RaceShared.h"

#include <cstdlib>
#include <cstring>

#include "flight/BexilCam.h"
#include "learn/CLogger.h"
#include "learn/CurricularLevel.h"
#include "flight/FG_Layer.h"
#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "shell/ShellServices.h"
#include "shell/StateNames.h"
#include "flight/ZOQ_PFXManager.h"
#include "flight/ZOQ_Player.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace race;

namespace {

// The bexil's speed falls by this factor (0.99989) each outro frame.
const math::Fixed kSlowing = math::Fixed::FromRaw(0xFFF9);

}  // namespace

// ---- construction ----------------------------------------------------------

dravik::BaseState* RacingState::Create(void* p_pParam0, void* p_pParam1)
{
    // Hands back a heap object through the base pointer, with both parameters passed on unread.
    return new RacingState(p_pParam0, p_pParam1);
}

// Binds the phase functor to UpdateIntro, so the race begins there once phases are run. Pointers
// start as null, and the helpers and phases below test them before use, so a scene with a piece
// absent skips that piece's effect.
RacingState::RacingState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_iHighOddsVOCount(0),
      m_iLowOddsVOCount(0),
      m_iSubLevel11_14Count(0),
      m_iSubLevel22_24Count(0),
      m_iSubLevel32_35Count(0),
      m_RacePhase(this, &RacingState::UpdateIntro),
      m_pLevelManager(nullptr),
      m_iIntroVOCount(0),
      m_iHowToPlayStage(0),
      m_iDynTutStage(0),
      m_bTutorialRunning(false),
      m_iOutroStage(0),
      m_bHowToPlayReplay(false),
      m_iHintPresses(0),
      m_iQuestionVOType(0),
      m_bFreeFlight(false),
      m_pCamera(nullptr),
      m_pPlayer(nullptr),
      m_pRival(nullptr),
      m_pSkyLayer(nullptr),
      m_pCloudLayer(nullptr),
      m_pBackgroundLayer(nullptr),
      m_pThemeLayer(nullptr),
      m_pView(nullptr),
      m_pQuestionBox(nullptr),
      m_pStylus(nullptr),
      m_pConfirmButton(nullptr),
      m_pQuestionText(nullptr),
      m_iAnswerSpinner(0),
      m_iCA(1),
      m_iOdds(0),
      m_iChosenSpinner(-1),
      m_iNumWAColours(0),
      m_iPaletteSize(5),
      m_iOddsVOBase(0),
      m_iOddsVORange(1),
      m_iSublevel(0),
      m_iRaceQuestionSubLevel(0),
      m_iQuestionsAsked(0),
      m_iWrongAttempts(0),
      m_iPlayerPoints(0),
      m_iRivalPoints(0),
      m_iQuestionsPerRace(4),
      m_bNextQuestion(false),
      m_bRaceFinished(false),
      m_bPlayerBoosting(false),
      m_pPlayerEntity(nullptr),
      m_bRivalBoosting(false),
      m_pRivalEntity(nullptr),
      m_bReplaying(false),
      m_bConfirmPressed(false),
      m_bWrongFlash(false),
      m_bRetryOpen(false),
      m_bWrongLockout(false),
      m_bRaceOver(false),
      m_pEffects(nullptr),
      m_pSparkles(nullptr),
      m_pPlayerTrail(nullptr),
      m_pRivalTrail(nullptr),
      m_pPlayerDust(nullptr),
      m_pRivalDust(nullptr),
      m_pPlayerBoostHooves(nullptr),
      m_pRivalBoostHooves(nullptr)
{
    m_eStateID = STATE_SPINNER;
    // Writing the first character is enough to make each buffer a valid empty C string; the rest
    // stays uninitialised.
    m_sPlayerSpriteFile[0] = m_sRivalSpriteFile[0] = m_sQuestionString[0] = '\0';
    for (int i = 0; i < 2; ++i) {
        m_pSpinners[i] = nullptr;
        m_pHighlights[i] = nullptr;
        m_pSpinnerMains[i] = nullptr;
        for (int s = 0; s < 6; ++s) m_pNumberBoxes[i][s] = nullptr;
    }
    for (int i = 0; i < PALETTE; ++i) m_aWAColours[i] = -1;
    // The initialiser list sets just the counts of these five draw histories; their arrays have no
    // initialiser there.
    ResetHighOddsVO();
    ResetLowOddsVO();
    ResetSubLevel11_14();
    ResetSubLevel22_24();
    ResetSubLevel32_35();
    GameData* gd = GD();
    const int journey = Journey();
    // Journeys count from 1 and the waypoint array from 0, so journey 3 reads m_iWaypoint[2]. The
    // range test keeps an odd theme ID from indexing outside the array and prints 0 in that case.
    DebugPrintf("\nIN RACING STATE CONSTRUCTOR. ThemeID/Journey = %d, Leg = %d, Waypoint = %d\n",
                gd != nullptr ? gd->GetThemeIDForAssets() : 1, gd != nullptr ? gd->m_iCurrentLeg : 0,
                (gd != nullptr && journey >= 1 && journey <= GameData::JOURNEYS) ? gd->m_iWaypoint[journey - 1] : 0);
    m_pLevelManager = new LevelManager(kMinigame);
}

RacingState::~RacingState()
{
    // Virtual dispatch no longer reaches a derived class inside a destructor; the qualified name
    // makes it plain that this class's own CleanUp runs.
    RacingState::CleanUp();
}

// ---- small helpers ---------------------------------------------------------

void RacingState::Voice(const char* p_szID, bool p_bQueue)
{
    PlayVoice(p_szID, p_bQueue);
}

void RacingState::Sfx(const char* p_szID)
{
    if (GD() != nullptr) GD()->PlaySFXByID(p_szID, true, false, -1, true);
}

void RacingState::Fire(gui::View* p_pView, const char* p_szEvent, bool p_bRecurse)
{
    // The null test lets callers pass a lookup result straight in, as PressBackButton does with
    // GetSubview.
    if (p_pView != nullptr) p_pView->TriggerEvent(p_szEvent, p_bRecurse, 1, -1);
}

void RacingState::Highlights(const char* p_szEvent)
{
    Fire(m_pHighlights[0], p_szEvent);
    Fire(m_pHighlights[1], p_szEvent);
}

void RacingState::FlashWheels(bool p_bStart)
{
    for (Spinner* p : m_pSpinners)
        if (p != nullptr) p->FlashCA(p_bStart);
}

// Mode 0 gives 160, mode 2 gives 512, and every other mode falls through to 240.
math::Fixed RacingState::StartX(int p_iScreenMode)
{
    if (p_iScreenMode == 0) return math::Fixed(160);
    if (p_iScreenMode == 2) return math::Fixed(512);
    return math::Fixed(240);
}

// Distances are in proportion to StartX: 31.25 / 160, 100 / 512 and 46.875 / 240 all come to
// 0.1953125. Changing a value in one of the two methods without the other makes a boost look
// longer or shorter on that screen.
math::Fixed RacingState::BoostDistance(int p_iScreenMode)
{
    if (p_iScreenMode == 0) return math::Fixed::FromRaw(0x1F4000);  // 31.25
    if (p_iScreenMode == 2) return math::Fixed(100);
    return math::Fixed::FromRaw(0x2EE000);  // 46.875
}

const char* RacingState::CharacterCode(int p_iJourney)
{
    // Journeys 5 and 6 share a code. Journeys 1 and 2 and any number out of range take the
    // default, so the result is never null and can go straight into a voice ID.
    switch (p_iJourney) {
        case 3:
            return "NIBR";
        case 4:
            return "CORV";
        case 5:
        case 6:
            return "SKAR";
        default:
            return "LUMB";
    }
}

// ---- race phases -----------------------------------------------------------

void RacingState::UpdateIntro(math::Fixed p_fDt)
{
    if (GD() != nullptr) GD()->m_bInputEnabled = false;
    // While this is set, NextQuestion neither counts the question nor changes the phase, so
    // tutorial questions don't use up the race's quota.
    m_bTutorialRunning = true;
    for (pfx::Effect* e : {m_pRivalDust, m_pPlayerDust})
        if (e != nullptr) {
            e->Reset();
            e->Start();
        }
    // Tested before the lines are requested: the first silent frame finds a count of 0 and asks
    // for both lines below, and a later silent frame finds 1 and moves on. Without the count the
    // introduction would repeat for ever.
    if (m_iIntroVOCount > 0 && !VoicePlaying()) {
        SetRacePhase(&RacingState::UpdateHowToPlayVar1);
        return;
    }
    if (!VoicePlaying()) {
        const int journey = Journey();
        const bool bFirst = GD() != nullptr && GD()->m_iCurrentLeg == 9;
        char szBexil[48];
        char szRival[48];
        // Picks the recorded pair: 2 for journeys 1, 3 and 5 unless the current leg is 9,
        // otherwise 1. Journey 3 on leg 4 asks for MG_RACE_CHAR_INTRO_J3_NIBR_2 and then
        // MG_RACE_CHAR_INTRO_J3_DOPL_2; journey 4 gets pair 1 on any leg.
        const int pair = (journey == 1 || journey == 3 || journey == 5) && !bFirst ? 2 : 1;
        // A journey outside 1 to 6 borrows journey 1's lines, so the IDs stay within the known
        // range.
        const int j = journey >= 1 && journey <= 6 ? journey : 1;
        str::print(szBexil, sizeof szBexil, "MG_RACE_CHAR_INTRO_J%d_%s_%d", j, CharacterCode(j), pair);
        str::print(szRival, sizeof szRival, "MG_RACE_CHAR_INTRO_J%d_DOPL_%d", j, pair);
        Voice(szBexil, false);
        // Queued, unlike the line before it, so that the rival answers after the bexil instead of
        // cutting in.
        Voice(szRival, true);
        ++m_iIntroVOCount;
    }
    UpdateChase(p_fDt);
}

void RacingState::UpdateQuestions(math::Fixed p_fDt)
{
    // Just keeps the runners moving; this phase has no exit of its own, so the change to another
    // one must come from elsewhere.
    UpdateChase(p_fDt);
}

void RacingState::NextQuestion()
{
    // Input goes off before the wheels spin, and nothing in this method turns it back on.
    if (GD() != nullptr) GD()->m_bInputEnabled = false;
    if (!m_bTutorialRunning) {
        ++m_iQuestionsAsked;
        DebugPrintf("NEW QUESTION, total questions = %d\n", m_iQuestionsAsked);
    }
    Fire(m_pView, "on_spin", true);
    Sfx("MG_RACE_SFX_UI_SPIN");
    FlashWheels(false);
    // Clears the request that UpdateGameplay acts on; left set, it would draw another question on
    // the next silent frame of that phase.
    m_bNextQuestion = false;
    if (!m_bTutorialRunning) SetRacePhase(&RacingState::UpdateQuestions);
}

void RacingState::UpdateGameplay(math::Fixed p_fDt)
{
    // Both requests wait for silence, so a new question or the outro doesn't talk over the current
    // line. The flags stay set until then.
    if (!VoicePlaying()) {
        const char* szName = m_iSublevel >= 0 && m_iSublevel < SUBLEVELS ? m_lRGSublevels[m_iSublevel] : "";
        if (m_bNextQuestion) {
            DebugPrintf("Draw New Question for Sub Level: %s\n", szName);
            NextQuestion();
        }
        // Comes after the question test on purpose of order: if both flags are set, NextQuestion
        // selects UpdateQuestions first and this call replaces it, so the outro wins.
        if (m_bRaceFinished) {
            DebugPrintf("End Game for Sub Level: %s\n", szName);
            SetRacePhase(&RacingState::UpdateOutro);
        }
    }
    UpdateChase(p_fDt);
}

bool RacingState::CheckEndGame()
{
    // With four questions per race this turns true once the fourth has been counted. While
    // m_bAutoLevellingOff is set, it stays false however many were asked.
    return !m_bAutoLevellingOff && m_iQuestionsAsked >= m_iQuestionsPerRace;
}

void RacingState::UpdateOutro(math::Fixed p_fDt)
{
    m_bFreeFlight = true;
    m_bRaceOver = true;
    // Runs down in every stage, not just in stage 4 where it is tested, so time spent on the
    // result's voice counts towards that wait.
    m_fOutroTimer -= p_fDt;
    GameData* gd = GD();
    // Each case breaks, so at most one stage passes per frame, and a stage that must wait leaves
    // m_iOutroStage alone to be tested again next frame. UpdateChase below runs in all of them.
    switch (m_iOutroStage) {
        case 0:
            Fire(m_pSpinnerMains[0], "finish");
            Fire(m_pSpinnerMains[1], "finish");
            m_iOutroStage = 1;
            break;
        case 1: {
            // Rival minus player, so negative means the child won: 1 against 3 gives -2 and plays
            // the victory.
            const int diff = m_iRivalPoints - m_iPlayerPoints;
            if (diff < 0)
                PlayVictory();
            else if (diff == 0)
                PlayTie();
            else
                PlayLoss();
            m_iOutroStage = 2;
            break;
        }
        // Lets one frame pass between the result call and stage 3's first test for silence.
        case 2:
            m_iOutroStage = 3;
            break;
        case 3:
            if (VoicePlaying()) break;
            if (m_pRival != nullptr) m_pRival->SetAnim(ZOQ_Player::ANIM_FLY);
            if (m_pCamera != nullptr) {
                m_pCamera->m_pSecondTarget = nullptr;
                m_pCamera->m_bDynamic = true;
            }
            Sfx(kBoostSfx);
            if (m_pRivalDust != nullptr) m_pRivalDust->Stop();
            m_iOutroStage = 4;
            break;
        case 4:
            if (m_fOutroTimer > math::Fixed()) break;
            if (m_pRival != nullptr && gd != nullptr) {
                m_vRivalBoostTo = math::Vec2D(m_pRival->m_vPos.x + math::Fixed(gd->GetDeviceScreenWidth()),
                                              m_vRivalBoostFrom.y - math::Fixed(gd->GetDeviceScreenHeight()));
                m_vRivalBoostFrom = m_pRival->m_vPos;
            }
            m_bRivalBoosting = true;
            m_iOutroStage = 5;
            break;
        case 5: {
            const int width = gd != nullptr ? gd->GetDeviceScreenWidth() : 480;
            // Waits until the rival is past the screen width; with no rival there is nothing to
            // wait for and the stage ends at once.
            if (m_pRival == nullptr || m_pRival->m_vPos.x > math::Fixed(width)) {
                if (m_pPlayer != nullptr) m_pPlayer->SetAnim(ZOQ_Player::ANIM_STOP);
                m_iOutroStage = 6;
            }
            break;
        }
        case 6:
            if (m_pPlayer != nullptr) {
                math::Fixed v = m_pPlayer->m_vVelocity.x;
                // Takes off a share of the speed in proportion to the frame time, so the drop
                // doesn't hang on the frame rate much. At 400 with a p_fDt of 0.5 it loses about
                // 200; with 0.02 it loses about 8.
                v = v - p_fDt * (v * kSlowing);
                m_pPlayer->m_vVelocity.x = v;
                // Proportional slowing fades towards zero without a clear end, so below 200 the
                // bexil is stopped outright, along with its looping sound and dust.
                if (v < math::Fixed(200)) {
                    m_pPlayer->m_vVelocity = math::Vec2D();
                    if (gd != nullptr) gd->StopLoopingSFX();
                    if (m_pPlayerDust != nullptr) m_pPlayerDust->Stop();
                    m_iOutroStage = 7;
                }
            } else {
                m_iOutroStage = 7;
            }
            break;
        // Must run once, since it advances the level, closes the log and may award a badge. Moving
        // on to stage 8, which matches no case, ensures this while the phase goes on being
        // updated.
        case 7:
            if (gd != nullptr) {
                gd->NextLevel(this);
                gd->FadeOutBGM(math::Fixed(2));
            }
            if (CLogger::m_pInstance != nullptr) {
                // Set ahead of LogGadgetStop so the reason is in place when the stop is logged.
                CLogger::m_pInstance->m_iActivityExitReason = 1;
                CLogger::m_pInstance->LogGadgetStop();
            }
            if (gd != nullptr) {
                gd->PlayedMinigame(MapMinigames(kMinigame));
                if (gd->m_iThemeID == 4) gd->EarnBadge(EBadgeID(8));
            }
            if (m_pPlayer != nullptr) m_pPlayer->SetAnim(ZOQ_Player::ANIM_IDLE);
            m_iOutroStage = 8;
            break;
        default:
            break;
    }
    UpdateChase(p_fDt);
}

void RacingState::PressBackButton(bool p_bPressed)
{
    // Reached only while the race has not chosen where it goes: the base
    // state drops B and the gui's Back once it has (another request would
    // restart the fade-out and stop the activity again).
    if (p_bPressed && m_pView != nullptr) {
        // A back button that isn't a VornakSprite makes the cast give null, and it then gets the
        // animation name as an event instead. No button at all also ends there, where Fire ignores
        // the null.
        gui::VornakSprite* back = dynamic_cast<gui::VornakSprite*>(m_pView->GetSubview("back_btn"));
        if (back != nullptr)
            back->SetAnim("press_back_btn");
        else
            Fire(m_pView->GetSubview("back_btn"), "press_back_btn");
    }
    // From here on p_bPressed no longer matters: leaving the race happens either way, and the flag
    // decides just whether the button animates.
    Fire(m_pView, "finish", true);
    if (CLogger::m_pInstance != nullptr) {
        CLogger::m_pInstance->m_iActivityExitReason = 1;
        CLogger::m_pInstance->LogGadgetStop();
    }
    ChangeState(ZUL::StringToHash("mapstate", 0), true);
    if (GD() != nullptr) GD()->FadeOutBGM(math::Fixed(2));
}

}  // namespace zoq
