// The journey step machine: after every finished activity it advances the
// journey's step, unlocks what the step opens, asks for the next state and
// saves. Also places a view on a node of a sprite view.
#include "data/GameData.h"
#include "shell/ShellServices.h"
#include "shell/ZOQBaseState.h"
#include "ZUL_Hash.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "math/MATH_Matrix4.h"
#include "vornak/VNK_Sprite.h"

namespace {

// Indexed by the journey number itself, so entry 0 is only filler. A null entry means the journey
// has no intro script, and step 0 then asks for the preflight state instead.
const char* const kIntroScripts[GameData::JOURNEYS + 1] = {nullptr,
                                                           "NIS/journey_01_intro/journey_01_intro.nis",
                                                           nullptr,
                                                           nullptr,
                                                           nullptr,
                                                           "NIS/journey_05_intro/journey_05_intro.nis",
                                                           "NIS/journey_06_intro/journey_06_intro.nis"};
const char kJourney1Outro[] = "NIS/journey_01_outro/journey_01_outro.nis";
const char kGameOutro[] = "NIS/game_outro/game_outro.nis";

// Tests the lowest bit: 5 & 1 is 1, so journey 5 is odd, while 4 & 1 is 0. Parity decides which of
// spinner and word problem a journey meets first at step 8, and so at which later step each is
// unlocked.
bool OddJourney(int p_iJourney)
{
    return (p_iJourney & 1) != 0;
}

// Asks the running state to change to the named one.
void RequestStateChange(zoq::ZOQBaseState* p_pState, const char* p_szName)
{
    // With a null state no change is requested, but the caller still moves its step counters and
    // saves.
    if (p_pState) p_pState->ChangeState(ZUL::StringToHash(p_szName, 0), false);
}

}  // namespace

// Dispatches on the step held at entry. The switch unlocks what that step opens and requests the
// next state, and the closing save takes in the counters and unlocks together.
void GameData::NextLevel(zoq::ZOQBaseState* p_pState)
{
    // Outside a journey the only effect is the request for the map: no counter moves and nothing
    // is saved.
    if (!m_bPlayingJourney) {
        RequestStateChange(p_pState, "mapstate");
        return;
    }
    const int J = m_iThemeID;
    const int L = m_iCurrentLeg;
    // Keeps J - 1 a valid index into m_iLastLeg and L within the switch's cases. Step 13 leaves
    // m_iCurrentLeg at 14, so another call without a new leg ends here.
    if (J < 1 || J > JOURNEYS || L < 0 || L > 13) {
        // No step to take: only the save.
        if (J < 1 || J > JOURNEYS) DebugPrintf("GameData::NextLevel: no journey %d\n", J);
        Save();
        return;
    }
    // Both counters move before the dispatch: entering with leg 4 gives a current leg of 5 and a
    // last leg of 4. From here on L, not m_iCurrentLeg, names the step being handled.
    m_iCurrentLeg = L + 1;
    m_iLastLeg[J - 1] = L;
    // Must be read before the switch. Steps 2, 5 and 8 unlock a waypoint and then call mapOr,
    // which has to compare against the progression as it stood before that unlock to tell a new
    // waypoint from one already reached.
    const int progression = m_MapData.GetWaypointProgression(J, true);

    // A visit to the map when the waypoint is new, else the given state.
    auto mapOr = [&](int p_iNeeded, const char* p_szState) {
        // At step 2 the needed value is 1: a progression of 0 leads to the map, while 1 or more
        // goes straight on to the apple orchard.
        if (progression >= p_iNeeded) {
            RequestStateChange(p_pState, p_szState);
            m_bKeepLoadingScreen = true;
        } else {
            RequestStateChange(p_pState, "mapstate");
            m_bNextStateHidesLoadingScreen = true;
            m_bKeepLoadingScreen = false;
            // The map visit is this step's whole activity, done once the map
            // shows the new waypoint: the map resumes the journey (its current
            // leg is the last one started) from the next step, not by this
            // step again with the waypoint now reached.
            m_iLastLeg[J - 1] = L + 1;
        }
    };
    // For steps that move on without a map visit. It leaves m_iLastLeg at L, unlike the map branch
    // above.
    auto go = [&](const char* p_szState) {
        RequestStateChange(p_pState, p_szState);
        m_bKeepLoadingScreen = true;
    };

    switch (L) {
        case 0:
            if (kIntroScripts[J]) {
                // The script path is copied before the state change is requested, so it is already
                // in place whenever the new state starts.
                str::cpy(m_sNISScript, sizeof(m_sNISScript), kIntroScripts[J]);
                go("nisstate");
            } else {
                RequestStateChange(p_pState, "preflightstate");
            }
            break;
        case 1:
            m_MapData.UnlockMinigame(J, MG_BALANCE_SCALE);
            m_iFGPhase = FG_PHASE_TRAVEL;
            go("flightstate");
            break;
        case 2:
            // Steps 2, 5 and 8 share one pattern: unlock waypoint n, set waypoint n + 1 and pass n
            // to mapOr. Here n is 1, later 2 and 3, and the three numbers must stay in step.
            m_MapData.UnlockWaypoint(J, 1);
            SetWaypoint(2);
            mapOr(1, "appleorchardstate");
            break;
        case 3:
            m_MapData.UnlockMinigame(J, MG_APPLE_ORCHARD);
            go("preflightstate");
            break;
        case 4:
            m_iFGPhase = FG_PHASE_TRAVEL;
            go("flightstate");
            break;
        case 5:
            m_MapData.UnlockWaypoint(J, 2);
            SetWaypoint(3);
            mapOr(2, "appleorchardstate");
            break;
        case 6:
            go("preflightstate");
            break;
        case 7:
            m_iFGPhase = FG_PHASE_PURSUIT;
            go("flightstate");
            break;
        case 8:
            m_MapData.UnlockWaypoint(J, 3);
            SetWaypoint(4);
            // Journey 3 gets the spinner here and journey 4 the word problem. Step 9 repeats the
            // same parity test to unlock the matching minigame, so the two must agree.
            mapOr(3, OddJourney(J) ? "spinnerstate" : "wordproblemstate");
            break;
        case 9:
            m_MapData.UnlockMinigame(J, OddJourney(J) ? MG_SPINNER_RACE : MG_WORD_PROBLEM);
            m_iFGPhase = FG_PHASE_PURSUIT;
            go("flightstate");
            break;
        case 10:
            go("spinnerstate");
            break;
        case 11:
            // Step 10 sends both kinds of journey to the spinner. Odd ones already unlocked its
            // minigame at step 9, so only even ones do it here.
            if (!OddJourney(J)) m_MapData.UnlockMinigame(J, MG_SPINNER_RACE);
            SetWaypoint(5);
            m_iFGPhase = FG_PHASE_PURSUIT;
            go("flightstate");
            break;
        case 12:
            go("wordproblemstate");
            break;
        case 13:
            m_MapData.UnlockMinigame(J, MG_FLIGHT);
            // The mirror of step 11: even journeys unlocked the word problem at step 9, odd ones
            // only after playing it at step 12.
            if (OddJourney(J)) m_MapData.UnlockMinigame(J, MG_WORD_PROBLEM);
            if (J == 1) {
                str::cpy(m_sNISScript, sizeof(m_sNISScript), kJourney1Outro);
                go("nisstate");
                m_JourneyData.CompleteJourney(1);
                for (int n = 2; n <= 4; ++n) {
                    // UnlockNextJourney takes no number, so it is called once for each of journeys
                    // 2 to 4 found locked. When journey 1 is replayed with all three open, it is
                    // not called.
                    if (m_JourneyData.IsJourneyLocked(n)) {
                        DebugPrintf("\nGoing to unlock journey %d\n", n);
                        m_JourneyData.UnlockNextJourney();
                    }
                }
            } else if (J == 6) {
                m_JourneyData.CompleteJourney(6);
                str::cpy(m_sNISScript, sizeof(m_sNISScript), kGameOutro);
                go("nisstate");
                zoq::LogTracker(48);  // the game finished
            } else if (J == 5) {
                m_JourneyData.CompleteJourney(5);
                if (m_JourneyData.IsJourneyLocked(6)) {
                    DebugPrintf("\nGoing to unlock journey 6\n");
                    m_JourneyData.UnlockNextJourney();
                }
                RequestStateChange(p_pState, "bexilselectstate");
            } else {
                RequestStateChange(p_pState, "bexilselectstate");
                // Completion is recorded before the test below, so that the journey just finished
                // can count as the last of 2, 3 and 4.
                m_JourneyData.CompleteJourney(J);
                if (m_JourneyData.IsJourneyLocked(6) && m_JourneyData.IsJourneyCompleted(2) &&
                    m_JourneyData.IsJourneyCompleted(3) && m_JourneyData.IsJourneyCompleted(4))
                    m_JourneyData.UnlockNextJourney();
            }
            break;
        default:
            break;
    }
    Save();
}

// Puts the view's centre on the node: first its position goes to the node's point, then each axis
// moves back by half the view's size.
void GameData::AttachViewToNode(gui::View* p_pView, char* p_szNode, gui::VornakSprite* p_pSprite)
{
    if (!p_pView || !p_pSprite || !p_pSprite->m_pSprite) return;
    const math::Matrix4 node = p_pSprite->m_pSprite->GetNodeMatrix(p_szNode, false, 0, nullptr);
    // Elements 12 and 13 hold the x and y translation of the node's matrix. Its depth is not taken
    // over.
    p_pView->m_vPos = math::Vec3D(node.m_aElements[12], node.m_aElements[13], math::Fixed());
    p_pView->PositionChanged(false);

    const gui::View* parent = p_pView->m_pParent;
    math::Fixed w = p_pView->m_vSize.x;
    // A width of zero counts as unset, so the parent's stored width stands in, and failing that
    // its computed one. With x at 100 and a width of 40 the view ends at 80. With no width and no
    // parent, x stays on the node.
    if (w == math::Fixed() && parent)
        w = parent->m_vSize.x != math::Fixed() ? parent->m_vSize.x : parent->GetWidth(false);
    p_pView->m_vPos.x = p_pView->m_vPos.x - w / math::Fixed(2);
    p_pView->PositionChanged(false);

    math::Fixed h = p_pView->m_vSize.y;
    if (h == math::Fixed() && parent)
        h = parent->m_vSize.y != math::Fixed() ? parent->m_vSize.y : parent->GetHeight(false);
    p_pView->m_vPos.y = p_pView->m_vPos.y - h / math::Fixed(2);
    p_pView->PositionChanged(false);
}
