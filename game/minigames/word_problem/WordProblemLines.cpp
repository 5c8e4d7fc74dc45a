// The characters' lines around the questions: intro, praise, the exchange
// after each question and the closing scene of the visit.
#include "data/GameData.h"
#include "WordProblemState.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

// Runs as a question phase, so UpdateEnter or UpdateMain calls it once a frame and m_iIntroStep
// remembers how far the talk has come. Each step starts one speaker and the next one returns early
// until VoicePlaying is false, so the two lines never overlap. A line the WP_ helper does not
// supply is skipped, and the step still moves on.
void WordProblemState::PlayIntro(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int iJourney = gd->m_iThemeID;
    const int iStep = gd->m_iCurrentLeg;
    switch (m_iIntroStep) {
        case 0:
            DebugPrintf("\n>>>>> GD.GetThemeIDForAssets() = %d, GD.GetCurrentLeg() = %d\n", gd->GetThemeIDForAssets(),
                        iStep);
            HostAnim("talk_02");
            if (WP_IntroHostLine(m_szLine, sizeof m_szLine, iJourney, iStep)) Voice(m_szLine);
            m_iIntroStep = 1;
            break;
        case 1:
            if (VoicePlaying()) return;
            HostAnim("idle_02");
            DoppleAnim("talk_02_dg");
            if (WP_IntroDopplerLine(m_szLine, sizeof m_szLine, iJourney, iStep)) Voice(m_szLine);
            m_iIntroStep = 2;
            break;
        case 2:
            if (VoicePlaying()) return;
            DoppleAnim("idle_02_dg");
            m_iIntroStep = 3;
            if (gd->m_bWordProblemHowToPlayFirstTime) {
                // The flag is cleared and saved before the explanation starts, so leaving halfway
                // through does not bring it back on the next visit.
                gd->m_bWordProblemHowToPlayFirstTime = false;
                gd->Save();
                m_iHowToPlayStep = 0;
                SetQuestionPhase(&WordProblemState::ReadHowToPlay);
            } else {
                SetQuestionPhase(&WordProblemState::UpdateQuestions);
            }
            (void)p_fDt;
            break;
        default:
            break;
    }
}

// Takes the picture down after an answer, one bubble at a time from the right: bubble 2 after 2
// seconds, bubble 1 and then bubble 0 about 0.3 seconds apart. TimerPassed never resets
// m_fPhaseTimer, so every timed step must zero it before handing over, or the next wait would be
// over at once.
void WordProblemState::ClearThoughtClouds(math::Fixed p_fDt)
{
    auto clearBubble = [this](int p_iBubble) {
        // Part 3 stands for both piles and the sign, so one call with false hides everything drawn
        // over that bubble.
        BubbleDisappear(p_iBubble);
        BuildGuiPartBasedOnTextbox(p_iBubble, 3, false);
    };
    switch (m_iOutroStep) {
        case 0:
            if (!TimerPassed(p_fDt, 2.0f, false)) return;
            HostAnim("idle_02");
            for (vornak::Sprite* pGem : m_lGems)
                if (pGem != nullptr) pGem->m_bVisible = 0;
            clearBubble(2);
            m_iOutroStep = 1;
            m_fPhaseTimer = 0;
            break;
        case 1:
            if (!TimerPassed(p_fDt, 0.3f, true)) return;
            clearBubble(1);
            m_iOutroStep = 2;
            m_fPhaseTimer = 0;
            break;
        case 2:
            if (!TimerPassed(p_fDt, 0.3f, true)) return;
            clearBubble(0);
            // Index 3 is one past the real bubbles and means the mini bubbles, which
            // BubbleDisappear accepts as an extra entry.
            BubbleDisappear(3);
            m_iOutroStep = 3;
            m_fPhaseTimer = 0;
            break;
        case 3:
            if (!TimerPassed(p_fDt, 0.2f, true)) return;
            m_iOutroStep = 4;
            m_fPhaseTimer = 0;
            break;
        case 4:
            // When the answer had to be shown after wrong tries there is nothing to praise, so the
            // scene skips PlayCA_VO. Both ways meet at step 8 of the exchange, so m_iExchangeStep
            // has to be set here as well as in PlayCA_VO.
            if (m_bShowAnswerAfterWrong) {
                m_iExchangeStep = 8;
                SetQuestionPhase(&WordProblemState::PlayGameEndVO_For_CA_WA);
            } else {
                m_iPraiseStep = 0;
                SetQuestionPhase(&WordProblemState::PlayCA_VO);
            }
            break;
        default:
            break;
    }
}

// Plays one of three praise lines, then the line that leads into the exchange. The bag and its
// count are members, so the random draw carries on from question to question instead of starting
// afresh.
void WordProblemState::PlayCA_VO(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    switch (m_iPraiseStep) {
        case 0:
            if (VoicePlaying()) return;
            m_iPraiseStep = 1;
            break;
        case 1: {
            if (VoicePlaying()) return;
            m_iPraiseStep = 5;
            m_fPhaseTimer = 0;
            if (gd != nullptr)
                gd->GrabRandomAudioHandle(m_sPraiseBuff, "", static_cast<BexilTheme>(0), 3, m_iPraiseBagCount,
                                          m_lPraiseBag, false, false);
            const int p = str::toInt(m_sPraiseBuff);
            static const char* const kPraise[3] = {"MG_ORCHARD_CHAR_STG1_CA_2", "MG_ORCHARD_CHAR_STG1_CA_3",
                                                   "MG_WORD_CHAR_CA_NARR3"};
            // The drawn number counts from 1 and the table from 0: a 2 picks kPraise[1],
            // MG_ORCHARD_CHAR_STG1_CA_3. Text that does not give 1 to 3 falls back to the first
            // line instead of reading outside the table.
            Voice(kPraise[(p >= 1 && p <= 3) ? p - 1 : 0]);
            DebugPrintf("\niBaseRndNum for CA VO Case 1 = %d\n", p - 1);
            break;
        }
        case 5:
            if (VoicePlaying()) return;
            // The voice test stands before the timer, so the second of silence is counted from the
            // end of the praise and not from its start.
            if (!TimerPassed(p_fDt, 1.0f, false)) return;
            m_fPhaseTimer = 0;
            Voice("MG_WORD_CHAR_CA_NARR_SETUP_LOOP");
            m_iExchangeStep = 8;
            SetQuestionPhase(&WordProblemState::PlayGameEndVO_For_CA_WA);
            break;
        default:
            break;
    }
}

// Entered at step 8 from both the praise and the shown-answer path. It either hands over to the
// closing scene or plays host, doppelganger and host again before the next question. The steps
// change speaker by putting one character back to idle before the other starts talking.
void WordProblemState::PlayGameEndVO_For_CA_WA(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int iJourney = gd->m_iThemeID;
    switch (m_iExchangeStep) {
        case 8:
            if (VoicePlaying()) return;
            DebugPrintf("\nSet to idle\n");
            // m_iQuestionsAsked does not yet include the question just finished, hence the + 1:
            // with a limit of 5 and 4 counted, 4 + 1 >= 5 starts the closing scene. With
            // auto-levelling off the questions go on without end, so the closing scene is not
            // entered.
            if (m_iQuestionsAsked + 1 >= m_iMaxQuestions && !m_bAutoLevellingOff) {
                // ClearThoughtClouds left this counter at 4, and PlayGameEnd_VO uses the same one.
                // Without the reset the closing scene would start in its middle and skip the badge
                // check.
                m_iOutroStep = 0;
                SetQuestionPhase(&WordProblemState::PlayGameEnd_VO);
            } else {
                m_fPhaseTimer = 0;
                m_iExchangeStep = 9;
            }
            break;
        case 9:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 1.0f, true)) return;
            m_iExchangeStep = 10;
            HostAnim("talk_02");
            if (WP_ExchangeHostLine(m_szLine, sizeof m_szLine, iJourney)) Voice(m_szLine);
            break;
        case 10: {
            if (VoicePlaying()) return;
            HostAnim("idle_02");
            if (m_fPhaseTimer < math::Fixed(0.5f)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            DoppleAnim("talk_02_dg");
            m_iExchangeStep = 11;
            const int v = WP_NextDopplerVariant(gd->m_iWPGameEndVOVariation);
            if (WP_ExchangeDopplerVariant(m_szLine, sizeof m_szLine, iJourney, v)) Voice(m_szLine);
            break;
        }
        case 11: {
            if (VoicePlaying()) return;
            if (m_fPhaseTimer <= math::Fixed(0.5f)) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            m_iExchangeStep = 12;
            DoppleAnim("idle_02_dg");
            HostAnim("talk_02");
            const int v = WP_NextHostVariant(gd->m_iWPGameEndVOVariation);
            if (WP_ExchangeHostVariant(m_szLine, sizeof m_szLine, iJourney, v)) Voice(m_szLine);
            break;
        }
        case 12:
            if (VoicePlaying()) return;
            m_iExchangeStep = 13;
            HostAnim("idle_02");
            // The phase is switched off before NextQuestion, which may install a new one. In the
            // other order this line would stop the phase that was just set.
            m_QuestionPhase.m_bEnabled = false;
            NextQuestion();
            break;
        default:
            break;
    }
}

// Two closings share this step counter. On leg 9 steps 1 to 4 let the doppelganger gallop away; on
// other legs steps 5 to 9 make it vanish in a puff and show the gem. Both end at step 10, which
// leaves through NextQuestion.
void WordProblemState::PlayGameEnd_VO(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    const int iJourney = gd->m_iThemeID;
    switch (m_iOutroStep) {
        case 0:
            // m_bNoWrongAnswers covers the whole visit: a single wrong answer clears it and no new
            // question sets it again.
            if (m_bNoWrongAnswers) gd->EarnBadge(EBadgeID(WP_NO_WRONG_BADGE));
            m_fPhaseTimer = 0;
            m_iOutroStep = gd->m_iCurrentLeg == 9 ? 1 : 5;
            break;
        case 1:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 0.5f, false)) return;
            m_fPhaseTimer = 0;
            m_iOutroStep = 2;
            DoppleAnim("talk_02_dg");
            if (WP_ClosingDopplerLine(m_szLine, sizeof m_szLine, iJourney, 2)) Voice(m_szLine);
            break;
        case 2:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 0.8f, false)) return;
            DoppleAnim("run_01_dg");
            m_bDoppleRunning = true;
            // Update moves the runner from m_fDoppleX, so it is seeded with the sprite's present
            // position. Otherwise the first running frame would make it jump.
            m_fDoppleX = m_pDoppleSprite != nullptr ? m_pDoppleSprite->m_vPos.x : math::Fixed(0);
            gd->PlaySFXByID("MG_FLIGHT_SFX_CTRL_GALLOP", true, true, -1, true);
            m_iOutroStep = 3;
            m_fPhaseTimer = 0;
            HostAnim("talk_02");
            if (WP_ClosingHostLine(m_szLine, sizeof m_szLine, iJourney, 2)) Voice(m_szLine);
            break;
        case 3:
            if (VoicePlaying()) return;
            HostAnim("idle_02");
            m_iOutroStep = 4;
            break;
        case 4:
            if (VoicePlaying()) return;
            m_iOutroStep = 10;
            break;
        case 5:
            if (VoicePlaying()) return;
            if (!TimerPassed(p_fDt, 0.6f, false)) return;
            m_iOutroStep = 6;
            DoppleAnim("talk_02_dg");
            if (WP_ClosingDopplerLine(m_szLine, sizeof m_szLine, iJourney, 3)) Voice(m_szLine);
            m_fPhaseTimer = 0;
            break;
        case 6: {
            if (VoicePlaying()) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            gd->PlaySFXByID("MG_RACE_SFX_END_POOF", true, false, -1, true);
            DoppleAnim("idle_02_dg");
            if (m_pDoppleSprite != nullptr) m_pDoppleSprite->m_bVisible = 0;
            m_fGameEndWait = math::Fixed(1);
            m_fPhaseTimer = 0;
            m_iOutroStep = 7;
            char szGem[32];
            // The longest int takes 11 characters, so the name needs at most 24 bytes with its
            // terminator and fits the 32.
            str::print(szGem, sizeof szGem, "journey_%d_gem", WP_RewardGem(iJourney));
            if (m_pGemImage != nullptr) m_pGemImage->SetAnim(szGem);
            if (m_pGemView != nullptr) {
                m_pGemView->m_bVisible = true;
                m_pGemView->TriggerEvent("gem_poof", false, 1, -1);
            }
            if (m_pPoofEffect != nullptr && m_pDoppleSpot != nullptr) {
                // The effect is placed 20 left of and 50 above the spot where the doppelganger
                // stood. It is reset before it starts so that it plays from its beginning.
                m_pPoofEffect->m_vPos.x = m_pDoppleSpot->m_vPos.x - math::Fixed(20);
                m_pPoofEffect->m_vPos.y = m_pDoppleSpot->m_vPos.y - math::Fixed(50);
                m_pPoofEffect->Reset();
                m_pPoofEffect->Start();
            }
            break;
        }
        case 7:
            if (m_fPhaseTimer < m_fGameEndWait) {
                m_fPhaseTimer += p_fDt;
                return;
            }
            m_fPhaseTimer = 0;
            m_iOutroStep = 8;
            break;
        case 8:
            if (VoicePlaying()) return;
            m_iOutroStep = 9;
            HostAnim("talk_02");
            if (WP_ClosingHostLine(m_szLine, sizeof m_szLine, iJourney, 3)) Voice(m_szLine);
            break;
        case 9:
            if (VoicePlaying()) return;
            HostAnim("idle_02");
            m_iOutroStep = 10;
            // This sound goes through Voice and not Sfx, so the VoicePlaying test in step 10 holds
            // the screen until it has ended.
            Voice("MG_RACE_SFX_END_STINGER");
            if (gd->m_iCurrentLeg == 13) {
                int lBadges[2];
                // The array has room for two badges, so WP_JourneyBadges must not report more than
                // that.
                const int n = WP_JourneyBadges(iJourney, lBadges);
                for (int i = 0; i < n; ++i) gd->EarnBadge(EBadgeID(lBadges[i]));
            }
            break;
        case 10:
            if (VoicePlaying()) return;
            m_QuestionPhase.m_bEnabled = false;
            m_iOutroStep = 11;
            // This counts the last question as asked. The count then reaches the limit that step 8
            // of the exchange looked ahead to, and NextQuestion ends the visit.
            NextQuestion();
            break;
        default:
            break;
    }
}

}  // namespace zoq
