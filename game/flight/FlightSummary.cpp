// The rival chase of the pursuit legs and the summary screen of the flight
// state: the distance bar, the star and magic-star counters and the gems.
#include <cstring>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "flight/FG_Layer.h"
#include "flight/FlightState.h"
#include "flight/FlightStateSupport.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

// In screen mode 2 the rival's step is multiplied by this after its branch has been chosen.
const math::Fixed kWideScale = math::Fixed::FromRaw(139810);
// The most gems a player can hold after a summary: InitSummary adds the new gems first and then
// cuts the sum to this value.
const int kGemCap = 9999;

// Puts the completion bar and the bexil marker at the bar's frame, which the shop shows again.
void ShowBarFrame(FlightState& r_Flight)
{
    // Both sprites get the same whole frame, so the marker keeps step with the end of the bar. The
    // fraction stays in m_fBarFrame, so progress of less than a frame per update still adds up.
    const int frame = r_Flight.m_fBarFrame.ToInt();
    if (r_Flight.m_pDistanceBar) r_Flight.m_pDistanceBar->SetFrame(frame, false);
    if (r_Flight.m_pBexilMarker) r_Flight.m_pBexilMarker->SetFrame(frame, false);
    if (GD()) GD()->m_iShopCompletionFrame = frame;
}

void ShowNumber(gui::TextBox* p_pBox, int p_iValue)
{
    // A layout without this counter is accepted; the number is just not shown. The buffer holds
    // any 32-bit value, as the longest, -2147483648, takes 11 characters and the end mark.
    if (!p_pBox) return;
    char sz[16];
    str::print(sz, sizeof sz, "%d", p_iValue);
    p_pBox->SetText(sz);
}

bool Plays(gui::View* p_pView, const char* p_szAnim)
{
    // Lets the counters ask for an animation only when the view shows a different one. strcmp
    // needs a real string, so ViewAnimName must not return a null pointer here.
    return std::strcmp(ViewAnimName(p_pView), p_szAnim) == 0;
}

// The multiplier of magic stars: Nimbrel's first upgrade on journey 3.
int MagicMultiplier()
{
    GameData* gd = GD();
    // Gives 1 without the upgrade, so callers can multiply without a test of their own.
    // CalculateCollectedGems and UpdateGemCounter both use this value, which keeps the gems
    // counted on screen in line with the gems credited.
    if (!gd || gd->m_iThemeID != 3 || gd->GetBexilSpecificUpgrade(BEXIL_NIMBREL, 0) <= math::Fixed()) return 1;
    const int c = gd->GetBexilSpecificUpgradeValue(BEXIL_NIMBREL, 0, 1).ToInt();
    // An upgrade value below 1 is raised to 1, so it can't take gems away.
    return c < 1 ? 1 : c;
}

}  // namespace

// ---- the rival ---------------------------------------------------------------------

void FlightState::UpdateDoppleRororiz(math::Fixed p_fDt)
{
    // Moves the rival by one update and then judges the chase. The order is height, horizontal
    // step, pass timer, impact, top limit, collision and sighting. dx is subtracted from the
    // rival's x: a positive dx lets the player close in, a negative one sends the rival ahead.
    GameData* gd = GD();
    if (!m_pRival || !m_pPlayer || !gd) return;
    ZOQ_Player* P = m_pPlayer;
    ZOQ_Player* R = m_pRival;
    const int mode = gd->m_iScreenMode;
    const int phase = gd->m_iFGPhase;
    // In the orchard and after the capture the rival keeps its own height. Otherwise it follows
    // the theme layer while that layer's y is negative, and the player's height in the remaining
    // cases.
    math::Fixed y;
    if (phase == FG_PHASE_ORCHARD || phase == FG_PHASE_RIVAL_CAUGHT)
        y = R->m_vPos.y;
    else if (m_pThemeLayer && m_pThemeLayer->m_vPos.y < math::Fixed())
        y = m_pThemeLayer->m_vPos.y;
    else
        y = P->m_vPos.y;

    math::Fixed dx;
    if (phase == FG_PHASE_ORCHARD || phase == FG_PHASE_RIVAL_CAUGHT) {
        // After the impact the step is a fixed distance per update. Before it, the step is a speed
        // multiplied by p_fDt: in mode 0 an update of 0.5 moves the rival 4.6875 ahead.
        if (m_bRivalImpact) {
            dx = mode == 2 ? math::Fixed(-15) : mode == 0 ? math::Fixed(-4.6875) : math::Fixed(-7.03125);
        } else {
            const math::Fixed v = mode == 2   ? math::Fixed(-30)
                                  : mode == 0 ? math::Fixed(-9.375)
                                              : math::Fixed(-14.0625);
            dx = p_fDt * v;
        }
    } else if (phase == FG_PHASE_PURSUIT_DISTANCE_REACHED && m_eStage == FS_FLIGHT && !m_bRivalPassed &&
               !m_bCaptureLock) {
        // The flag makes the rival's line and the start of its trail happen once per chase,
        // although this branch runs on every update of the catch-up.
        if (!m_bRivalVOPlayed) {
            char id[48];
            str::print(id, sizeof id, "MG_FLIGHT_CHAR_DOPPEL_%d_1", m_iBexilTheme);
            gd->PlayVOByID(id, true, true);
            if (m_pRivalTrailPFX) m_pRivalTrailPFX->Start();
            m_bRivalVOPlayed = true;
        }
        const bool boosting = m_bBoostPressed || P->m_bHoopTime;
        const math::Fixed k = boosting ? gd->m_fDGPlayerBoostFactor : math::Fixed(1);
        // A stall makes the factor negative, so the rival gains ground. Otherwise the player
        // closes in, faster by the boost factor while boosting or in hoop time. With a catch-up
        // factor of 0.5, a boost factor of 2, a velocity of 100 and p_fDt 0.1, the gap shrinks by
        // 10 when boosting and by 5 when not.
        math::Fixed f = P->m_bStalled ? -gd->m_fDGStallBoostFactor : k * gd->m_fDGCatchupFactor;
        // While a voice is playing the gap changes more slowly, at half the rate when boosting and
        // at a tenth otherwise, which also holds for the ground lost in a stall.
        if (gd->IsVoicePlaying()) f = boosting ? f / math::Fixed(2) : f * math::Fixed(0.1);
        dx = p_fDt * f * P->m_vVelocity.x;
    } else if (m_eStage == FS_LANDING || m_eStage == FS_SUMMARY || m_bRivalPassed) {
        // The minus sign makes the rival pull away. This also runs after it has been passed, so it
        // gets in front of the player again before the catch-up resumes.
        dx = -(p_fDt * gd->m_fMinSpeed * gd->m_fDGBoostFactor);
    }
    if (mode == 2) dx *= kWideScale;

    math::Fixed x = R->m_vPos.x - dx;
    // The limit is relative to the player and moves along with it. A rival found beyond it at the
    // start of the update is put back on it, so it can't run off for good.
    const math::Fixed limit = P->m_vPos.x + RivalAheadLimit(mode);
    if (R->m_vPos.x > limit) x = limit;

    // After the capture the pass logic is switched off and its state cleared; otherwise
    // m_bRivalPassed would choose the pulling-away branch above.
    if (m_bCaptureLock) {
        m_bRivalPassed = false;
        m_fRivalPassTimer = math::Fixed();
    } else if (R->m_vPos.x <= P->m_vPos.x) {
        // As long as the rival is level with or behind the player, the timer is loaded again with
        // 1. The countdown below starts only when the rival is ahead: with updates of 0.25 the
        // flag is cleared on the fourth of them, and the catch-up may go on.
        m_bRivalPassed = true;
        m_fRivalPassTimer = math::Fixed(1);
    } else if (m_bRivalPassed) {
        m_fRivalPassTimer -= p_fDt;
        if (m_fRivalPassTimer <= math::Fixed()) {
            m_fRivalPassTimer = math::Fixed();
            m_bRivalPassed = false;
        }
    }

    // Runs once, on the first landing update after the collision below has set the caught flag and
    // the lock. It lines the rival up with the player and takes back the tilt given at the
    // capture. m_bRivalImpact prevents a repeat and selects the fixed step above from the next
    // update on.
    if (m_bRivalCaught && m_eStage == FS_LANDING && m_bCaptureLock && !m_bRivalImpact) {
        y = P->m_vPos.y;
        DebugPrintf("Impact!!!!\n");
        m_bRivalImpact = true;
        R->SetRotation(math::Fixed());
        R->SetAnim(ZOQ_Player::ANIM_RUN);
        FlightSfx("MG_FLIGHT_SFX_CTRL_GALLOP");
    }
    // Applied after the impact has set y, so the top limit has the last word on the height.
    const math::Fixed top = RivalTopLimit(mode);
    if (R->m_vPos.y < top) y = top;
    R->SetPos(math::Vec2D(x, y));

    if (P->m_pCollision && R->m_pCollision && P->m_pCollision->CollidesWith(R->m_pCollision)) {
        R->SetAnim(ZOQ_Player::ANIM_STUTTER);
        if (m_pRivalTrailPFX) m_pRivalTrailPFX->Stop();
        gd->m_iFGPhase = FG_PHASE_RIVAL_CAUGHT;
        // The boxes may overlap again in later updates. This test keeps the voice line, the tilt
        // and the switching off of the rival's collision to the first contact.
        if (!m_bRivalCaught) {
            char id[48];
            str::print(id, sizeof id, "MG_FLIGHT_CHAR_TRAVEL_END2_J%d_1", m_iJourney);
            gd->PlayVOByID(id, true, false);
            DebugPrintf("DoppleRororiz Beatdown VO: %s\n", id);
            R->SetRotation(math::Fixed(-0.4));
            R->m_pCollision->m_bEnabled = false;
        }
        // With the rival no longer present, the summary bar isn't held below its end. The lock
        // stops the catch-up and the pass timer, and together with the caught flag it lets the
        // impact happen on landing.
        m_bRivalPresent = false;
        m_bRivalCaught = true;
        m_bCaptureLock = true;
    }

    if (!m_bSightingPlayed && m_eStage != FS_LANDING && m_eStage != FS_SUMMARY) {
        // viewBox holds the lower x and y in 0 and 1 and the upper ones in 2 and 3. The rival's
        // position is tested, not the extent of its picture, so an edge of the sprite may show
        // before the line is played.
        const gfx::Camera2D* cam = gfx::State::m_pInstance ? gfx::State::m_pInstance->GetCamera2D() : nullptr;
        if (cam && R->m_vPos.x >= cam->viewBox[0] && R->m_vPos.x <= cam->viewBox[2] && R->m_vPos.y >= cam->viewBox[1] &&
            R->m_vPos.y <= cam->viewBox[3])
            PlayDoppleRororizSighting();
    }
}

void FlightState::PlayDoppleRororizSighting()
{
    // Chooses a set of voice lines from leg and journey, then asks for its lines in the order of
    // their numbers. Journey 2 on leg 9 gives MG_FLIGHT_CHAR_J2_CAPTURE2_1 to _3; journey 6 on leg
    // 12 gives MG_FLIGHT_CHAR_J6_CAPTURE3_1 and _2.
    GameData* gd = GD();
    const int leg = gd ? gd->m_iCurrentLeg : 0;
    int set = 1, count = 2;
    // Legs before 9 use set 1, which has three lines on journeys 4 and 6 and two on the others. A
    // new count here must match the recorded lines, as the IDs are built from it.
    if (leg < 9) {
        count = (m_iJourney == 4 || m_iJourney == 6) ? 3 : 2;
    } else if (m_iJourney == 6) {
        set = leg == 12 ? 3 : 2;
    } else if (m_iJourney == 1 || m_iJourney == 2) {
        set = 2;
        count = 3;
    } else {
        set = 2;
    }
    for (int n = 1; n <= count; ++n) {
        char id[48];
        str::print(id, sizeof id, "MG_FLIGHT_CHAR_J%d_CAPTURE%d_%d", m_iJourney, set, n);
        DebugPrintf("DoppleRororiz VO: %s\n", id);
        if (gd) gd->PlayVOByID(id, true, false);
    }
    // Set even without game data, so that UpdateDoppleRororiz doesn't come back here on each
    // update while the rival is in view.
    m_bSightingPlayed = true;
}

// ---- the summary ------------------------------------------------------------------------

namespace {

// The summary's panel is drawn 360x212, too large for the 320x240 screen,
// where it would cover the HUD's back, hint and pause buttons at the top and
// the A button at the bottom right. There it is 300x152, between those
// buttons (4 px clear of them): the bar with its bexil and the star counts
// move 30 px left, the gem count, the goal flag and the fly button 60, so that
// everything keeps its order and its margins inside the panel, and the rows
// close up.
void NarrowSummaryPanel(gui::View* p_pSummary)
{
    static const ViewShift kMoves[] = {
        {"view_panel", 30, 26},  // 60 px narrower, centred; 60 lower, 4 below the buttons
        {"summary_title", 0, -4},   {"distance_bar_fill", -30, -14},
        {"bexil", -30, -14},        {"image_flag_end", -60, -14},
        {"star", -30, -48},         {"star_counter", -30, -48},
        {"magic_star", -30, -58},   {"magic_star_counter", -30, -58},
        {"gem_idle", -60, -51},     {"gem_counter", -60, -51},
        {"view_btn_store", 0, -56}, {"view_btn_fly", -60, -56}};
    const math::Fixed kWidth(300), kHeight(152);
    // Panel and background are separate views and both need the new size, or the drawn background
    // would no longer match the panel.
    for (const char* name : {"view_panel", "panel_background"})
        if (gui::View* v = p_pSummary->GetSubview(name)) v->SetSize(kWidth, kHeight);
    // The title takes the panel's new width but keeps its own height.
    if (gui::View* v = p_pSummary->GetSubview("summary_title")) v->SetSize(kWidth, v->GetHeight(false));
    // The number of rows is worked out from the table, so a row can be added or removed without a
    // change here.
    ShiftViews(p_pSummary, kMoves, static_cast<int>(sizeof kMoves / sizeof kMoves[0]));
}

}  // namespace

void FlightState::LoadSummary()
{
    // Builds the screen hidden from the first child of the document's root and looks up the parts
    // which the counters work on. If the file has no view, it returns before any pointer is set,
    // so the other summary methods test theirs before use. The parts belong to this view and must
    // be looked up again if it is rebuilt.
    xml::Document doc("gui/summery_screen.gui", false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (!top) {
        DebugPrintf("FlightState: gui/summery_screen.gui has no view\n");
        return;
    }
    m_pSummaryView = new gui::View(top, nullptr, true, nullptr);
    m_pSummaryView->SetController(this);
    m_pSummaryView->m_bVisible = false;
    if (GD() && GD()->m_iScreenMode == 0) NarrowSummaryPanel(m_pSummaryView);
    m_pDistanceBar = SpriteOf(m_pSummaryView->GetSubview("distance_bar_fill"));
    // The sprite is stopped because ShowBarFrame sets its frames. Left running, it would advance
    // on its own and drift from m_fBarFrame.
    if (m_pDistanceBar) {
        m_pDistanceBar->SetFrame(0, false);
        m_pDistanceBar->Stop();
    }
    m_pBexilMarker = SpriteOf(m_pSummaryView->GetSubview("bexil"));
    if (m_pBexilMarker) {
        char anim[16];
        // Theme 3 gives "bexil_3", and "bexil_1" is used without game data. This sprite is stopped
        // too, as it takes its frame from the bar.
        str::print(anim, sizeof anim, "bexil_%d", GD() ? GD()->GetThemeIDForAssets() : 1);
        m_pBexilMarker->SetAnim(anim, false);
        m_pBexilMarker->Stop();
    }
    m_pStarView = m_pSummaryView->GetSubview("star");
    m_pMagicStarView = m_pSummaryView->GetSubview("magic_star");
    m_pGemView = m_pSummaryView->GetSubview("gem_idle");
    m_pFlagEndView = m_pSummaryView->GetSubview("image_flag_end");
    m_pStoreButton = m_pSummaryView->GetSubview("store_btn");
    m_pStarCounter = AsTextBox(m_pSummaryView->GetSubview("star_counter"));
    m_pMagicStarCounter = AsTextBox(m_pSummaryView->GetSubview("magic_star_counter"));
    m_pGemCounter = AsTextBox(m_pSummaryView->GetSubview("gem_counter"));
    m_fSummaryInputDelay = math::Fixed();
    m_CounterFunctor.m_bEnabled = false;
}

int FlightState::CalculateCollectedGems()
{
    // Turns whole groups of stars into gems and leaves the remainder with the player. With ratios
    // of 50 and 5, a multiplier of 2, 120 stars and 7 magic stars, it returns 2 + 2 = 4 gems, sets
    // 100 and 5 to be counted down and leaves 20 and 2. Call it once per summary: a second call
    // would find only the remainders, return 0 and clear the amounts to count.
    GameData* gd = GD();
    if (!m_pPlayer || !gd) return 0;
    const int s = m_pPlayer->m_iNormalStars, m = m_pPlayer->m_iMagicStars;
    // Both ratios are divisors below, so WholeRatio has to give at least 1.
    const int starRatio = WholeRatio(gd->m_fStarToGem), magicRatio = WholeRatio(gd->m_fMagicStarToGem);
    // The multiplier is applied after the whole division, so magic stars that don't fill a group
    // earn nothing.
    const int gems = MagicMultiplier() * (m / magicRatio) + s / starRatio;
    m_iStarsToCount = s - s % starRatio;
    m_iMagicStarsToCount = m - m % magicRatio;
    m_pPlayer->m_iNormalStars = s % starRatio;
    m_pPlayer->m_iMagicStars = m % magicRatio;
    DebugPrintf("Gems Calculated: %d", gems);
    if (gems > 0) gd->EarnBadge(static_cast<EBadgeID>(2));
    return gems;
}

void FlightState::InitSummary(math::Fixed)
{
    // Settles the result at once and leaves only its display to the following updates. Leaving the
    // summary early therefore can't lose gems.
    GameData* gd = GD();
    m_bHUDButtonsOn = false;
    PlayViewAnim(m_pGemView, "gem_idle");
    SetSummaryScreenCompletionBarAnimation();
    SetStep(&FlightState::UpdateSummary);
    m_CounterFunctor.m_bEnabled = false;
    m_iStarGemProgress = m_iMagicGemProgress = 0;
    // These numbers must be read before CalculateCollectedGems cuts the player's stars and before
    // the gems are added, since the display counts from the old totals to the new ones. With 120
    // stars, 10 gems and a ratio of 50 it starts at 120 and 10, while 20 and 12 are already
    // stored. m_iStarsAtLanding isn't counted down, as it later chooses the voice line.
    m_iStarsAtLanding = m_iStarsShown = m_pPlayer ? m_pPlayer->m_iNormalStars : 0;
    m_iMagicStarsShown = m_pPlayer ? m_pPlayer->m_iMagicStars : 0;
    m_iGemsShown = gd ? gd->m_iGemCount : 0;
    ShowNumber(m_pStarCounter, m_iStarsShown);
    ShowNumber(m_pMagicStarCounter, m_iMagicStarsShown);
    ShowNumber(m_pGemCounter, m_iGemsShown);
    // While this is false, a touch or the A button skips the animation instead of leaving the
    // screen.
    m_bSummaryReady = false;
    m_bCountersStarted = false;
    if (!gd) return;
    gd->m_iGemCount += CalculateCollectedGems();
    // Gems above the cap are dropped: 9990 and 20 more are stored as 9999.
    if (gd->m_iGemCount > kGemCap) gd->m_iGemCount = kGemCap;
    // Gems are progress: they are saved at once, like every other change of it.
    gd->Save();
}

void FlightState::SetSummaryScreenCompletionBarAnimation()
{
    // Works out where the bar starts, the frame it has to reach and its speed in frames per
    // second, for UpdateCompletionBarAnimation to use.
    GameData* gd = GD();
    if (!gd) return;
    if (gd->m_iCurrentLeg == 0) {
        DebugPrintf("Flight summary: current leg 0, using leg 2\n");
        // The substitute is written to the game data, so it stays in force after this method.
        gd->m_iCurrentLeg = 2;
    }
    int L = LegDistance();
    if (L < 1) {
        DebugPrintf("Flight Leg has a distance of 0... leg is: %d\n", gd->m_iCurrentLeg);
        L = gd->m_iLegDistance[0][1];
    }
    const int s = m_pPlayer ? m_pPlayer->m_iLegSectionsFlown : 0;
    // A flight started from the map is measured against itself, so its bar fills up whatever was
    // flown. Otherwise the leg's distance counts: 30 sections of 40 give a share of 0.75.
    const math::Fixed full(gd->m_bFlightFromMap ? s : L);
    math::Fixed g(s);
    const bool pursuit = gd->m_iFGPhase == FG_PHASE_PURSUIT || gd->m_iFGPhase == FG_PHASE_PURSUIT_DISTANCE_REACHED;
    if (pursuit && m_bRivalPresent) {
        // While the rival is still present in a pursuit, the bar stops at nine tenths, even with
        // the whole distance flown: 40 of 40 count as 36.
        const math::Fixed ninety = full * math::Fixed::FromRaw(58982);
        if (ninety < g) g = ninety;
    }
    if (g < math::Fixed()) g = math::Fixed();
    if (g > full) g = full;
    const int frames = m_pDistanceBar ? m_pDistanceBar->m_currAnim.GetNumFrames() : 0;
    m_fBarFrame = math::Fixed(m_pDistanceBar ? m_pDistanceBar->m_iFrame : 0);
    // A bar with nothing to measure (a replay with nothing flown) is full.
    const math::Fixed share = full > math::Fixed() ? g / full : math::Fixed(1);
    // Frames are numbered from 0, so the last one is frames - 1. With 101 frames a share of 0.75
    // gives frame 75. A bar of one frame or none has 0 as its target and is finished at once.
    m_fBarTarget = frames > 1 ? share * math::Fixed(frames - 1) : math::Fixed();
    const math::Fixed fps = m_pDistanceBar ? m_pDistanceBar->m_currAnim.GetFPS() : math::Fixed();
    // The steps between the frames are spread over the animation's own length. 101 frames at 25
    // per second last 4.04 seconds, which gives 100 / 4.04, or about 24.75 frames per second.
    // Without a usable animation the speed is 30.
    m_fBarSpeed =
        frames > 0 && fps > math::Fixed() ? math::Fixed(frames - 1) / (math::Fixed(frames) / fps) : math::Fixed(30);
}

void FlightState::UpdateSummary(math::Fixed p_fDt)
{
    if (m_pSummaryView) m_pSummaryView->Update(p_fDt);
    // The bar goes before the counters: on reaching its target it sets the first counter method,
    // which the functor below then has to run.
    UpdateCompletionBarAnimation(p_fDt);
    m_CounterFunctor(p_fDt);
}

void FlightState::UpdateCompletionBarAnimation(math::Fixed p_fDt)
{
    // Also met on every update after the bar has finished, and at once if its target is no further
    // than its present frame. StartSummaryCounters ignores the repeated calls.
    if (m_fBarFrame >= m_fBarTarget) {
        StartSummaryCounters();
        return;
    }
    m_fBarFrame += p_fDt * m_fBarSpeed;
    if (m_fBarFrame >= m_fBarTarget) {
        // The last step may go too far, so the frame is set exactly on the target: 74.8 plus 0.4
        // becomes 75, not 75.2.
        m_fBarFrame = m_fBarTarget;
        StartSummaryCounters();
    }
    FlightSfx("FE_SUMMARY_SFX_PROGRESSBAR");
    ShowBarFrame(*this);
}

void FlightState::FinishCompletionBarAnimation()
{
    // With the frame on its target, the next UpdateCompletionBarAnimation takes its early exit and
    // the bar stays still.
    m_fBarFrame = m_fBarTarget;
    ShowBarFrame(*this);
}

void FlightState::StartSummaryCounters()
{
    // Also true after FinishCounterAnimation, which keeps a skipped summary from starting to count
    // when the bar reports its end again.
    if (m_bCountersStarted) return;
    m_CounterFunctor.SetMethod(&FlightState::UpdateRegularStarCounter);
    m_bCountersStarted = true;
    m_iCounterStep = 0;
    m_fCounterTimer = math::Fixed();
    PlayViewAnim(m_pStoreButton, "normal_store_btn");
}

void FlightState::UpdateRegularStarCounter(math::Fixed p_fDt)
{
    // Counts the ordinary stars in four steps: choose a voice line, wait for it, count down in
    // ticks of 0.1, and pause before handing over to the magic stars.
    GameData* gd = GD();
    static const char* const kStar1[4] = {"FE_SUMMARY_CHAR_LUMB_STAR1", "FE_SUMMARY_CHAR_NIBR_STAR1",
                                          "FE_SUMMARY_CHAR_CORV_STAR1", "FE_SUMMARY_CHAR_SKAR_STAR1"};
    static const char* const kStar2[4] = {"FE_SUMMARY_CHAR_LUMB_STAR2", "FE_SUMMARY_CHAR_NIBR_STAR2",
                                          "FE_SUMMARY_CHAR_CORV_STAR2", "FE_SUMMARY_CHAR_SKAR_STAR2"};
    // Maps themes 1 to 4 to the entries 0 to 3; any other value uses entry 0, so the index stays
    // inside the tables.
    const int t = (m_iBexilTheme >= 1 && m_iBexilTheme <= 4 ? m_iBexilTheme : 1) - 1;
    switch (m_iCounterStep) {
        case 0:
            m_iCounterStep = 1;
            // More than 100 stars get the first line, 51 to 100 the second, and 50 or fewer none.
            if (gd && m_iStarsAtLanding > 100)
                gd->PlayVOByID(kStar1[t], true, false);
            else if (gd && m_iStarsAtLanding > 50)
                gd->PlayVOByID(kStar2[t], true, false);
            break;
        case 1:
            m_fCounterTimer += p_fDt;
            // The timer also runs during the voice, so 0.2 is the shortest length of this step,
            // not an extra pause after the line.
            if ((!gd || !gd->IsVoicePlaying()) && m_fCounterTimer >= math::Fixed(0.2)) {
                m_iCounterStep = 2;
                m_fCounterTimer = math::Fixed();
            }
            break;
        case 2:
            m_fCounterTimer += p_fDt;
            if (m_fCounterTimer >= math::Fixed(0.1)) {
                m_fCounterTimer = math::Fixed();
                // The star counter comes first, as it advances the progress that UpdateGemCounter
                // reads. The other way round, each gem would show a tick late.
                const bool done = UpdateGenericCounter(m_pStarCounter, p_fDt);
                UpdateGemCounter(m_iStarGemProgress, gd ? gd->m_fStarToGem : math::Fixed(1), false);
                if (done) {
                    PlayViewAnim(m_pGemView, "gem_new_total");
                    m_iCounterStep = 3;
                }
            }
            break;
        default:
            m_fCounterTimer += p_fDt;
            if (m_fCounterTimer >= math::Fixed(0.1)) {
                m_CounterFunctor.SetMethod(&FlightState::UpdateMagicStarCounter);
                // The magic counter uses the same step and timer, so both must start from 0.
                m_iCounterStep = 0;
                m_fCounterTimer = math::Fixed();
                PlayViewAnim(m_pStarView, "star");
            }
            break;
    }
}

void FlightState::UpdateMagicStarCounter(math::Fixed p_fDt)
{
    GameData* gd = GD();
    if (m_iCounterStep == 0) {
        m_fCounterTimer += p_fDt;
        // Magic stars are counted one per second. The end is noticed one tick after the last star,
        // so 3 stars take about 4 seconds.
        if (m_fCounterTimer >= math::Fixed(1)) {
            m_fCounterTimer = math::Fixed();
            const bool done = UpdateGenericCounter(m_pMagicStarCounter, p_fDt);
            UpdateGemCounter(m_iMagicGemProgress, gd ? gd->m_fMagicStarToGem : math::Fixed(1), true);
            if (done) m_iCounterStep = 1;
        }
    } else if (m_iCounterStep == 1) {
        // From here on the A button continues from the summary, and ProcessSummaryTouch has
        // nothing left to skip.
        m_bSummaryReady = true;
        m_iCounterStep = 2;
        m_CounterFunctor.m_bEnabled = false;
        PlayViewAnim(m_pGemView, "gem_new_total_loop");
        PlayViewAnim(m_pMagicStarView, "magic_star");
        UpdateBuyButtonAnimation();
    } else if (m_iCounterStep == 2) {
        m_iCounterStep = 3;
    }
}

bool FlightState::UpdateGenericCounter(gui::TextBox* p_pCounter, math::Fixed p_fDt)
{
    GameData* gd = GD();
    // Does one tick of the counter, which is recognised by its view name, and returns true when
    // nothing is left. A missing, unnamed or unknown box also counts as done, so it can't hold up
    // the sequence.
    if (!p_pCounter) return true;
    const char* name = p_pCounter->GetName();
    if (!name) return true;
    if (std::strcmp(name, "star_counter") == 0) {
        if (m_iStarsToCount <= 0) {
            // The closing number is the remainder that CalculateCollectedGems left with the
            // player.
            const int left = m_pPlayer ? m_pPlayer->m_iNormalStars : 0;
            ShowNumber(p_pCounter, left);
            DebugPrintf(
                "\n IN UpdateGenericCounter: STOP for p_pCounterTextBox=%s , m_pPlayer->GetStats()->m_iStars = %d\n",
                name, left);
            return true;
        }
        FlightSfx("FE_SUMMARY_SFX_STARS");
        if (!Plays(m_pStarView, "star_achieved")) PlayViewAnim(m_pStarView, "star_achieved");
        const int ratio = WholeRatio(gd ? gd->m_fStarToGem : math::Fixed(1));
        int n = (p_fDt * math::Fixed(800)).ToInt();
        // A tick stops at the next full gem, so UpdateGemCounter awards one gem at a time and none
        // is skipped. With a ratio of 50, p_fDt 0.1 asks for 80 stars and takes 50; p_fDt 1/32
        // takes 25, a gem every second tick. At least one star goes per tick, so a very short
        // update still makes progress.
        if (n > ratio - m_iStarGemProgress) n = ratio - m_iStarGemProgress;
        if (n > m_iStarsToCount) n = m_iStarsToCount;
        if (n < 1) n = 1;
        m_iStarGemProgress += n;
        if (m_iStarGemProgress > ratio) m_iStarGemProgress = ratio;
        m_iStarsToCount -= n;
        m_iStarsShown -= n;
        ShowNumber(p_pCounter, m_iStarsShown);
        return false;
    }
    if (std::strcmp(name, "magic_star_counter") == 0) {
        if (m_iMagicStarsToCount <= 0) {
            ShowNumber(p_pCounter, m_pPlayer ? m_pPlayer->m_iMagicStars : 0);
            PlayViewAnim(m_pMagicStarView, "magic_star");
            return true;
        }
        FlightSfx("FE_SUMMARY_SFX_STARS");
        if (!Plays(m_pMagicStarView, "magic_star_achieved")) PlayViewAnim(m_pMagicStarView, "magic_star_achieved");
        --m_iMagicStarsToCount;
        ++m_iMagicGemProgress;
        --m_iMagicStarsShown;
        // The icon comes to rest as soon as the number reaches zero; if stars remain, the closing
        // tick above does it.
        if (m_iMagicStarsShown <= 0) PlayViewAnim(m_pMagicStarView, "magic_star");
        if (!Plays(m_pGemView, "gem_new_total")) PlayViewAnim(m_pGemView, "gem_new_total");
        ShowNumber(p_pCounter, m_iMagicStarsShown);
        return false;
    }
    return true;
}

void FlightState::UpdateGemCounter(int p_iProgress, math::Fixed p_fRatio, bool p_bMagic)
{
    const int ratio = WholeRatio(p_fRatio);
    // Before the gem is complete the icon only flashes, and a "gem_new_total" still running is
    // left to finish first.
    if (p_iProgress < ratio) {
        vornak::Sprite* gem = SpriteOf(m_pGemView);
        const bool newTotalRunning = Plays(m_pGemView, "gem_new_total") && gem && !gem->m_bFinished;
        if (!newTotalRunning && !Plays(m_pGemView, "gem_flash")) PlayViewAnim(m_pGemView, "gem_flash");
        return;
    }
    // The two star counters run one after the other, so clearing both loses no progress.
    m_iStarGemProgress = m_iMagicGemProgress = 0;
    FlightSfx("FE_SUMMARY_SFX_GEMS");
    // A full group of magic stars adds the whole multiplier at once, just as it was credited.
    m_iGemsShown += p_bMagic ? MagicMultiplier() : 1;
    ShowNumber(m_pGemCounter, m_iGemsShown);
    vornak::Sprite* gem = SpriteOf(m_pGemView);
    if (!(Plays(m_pGemView, "gem_new_total") && gem && !gem->m_bFinished)) {
        PlayViewAnim(m_pGemView, "gem_new_total");
        // The frame is set after the animation has been chosen, because 3 is a position within
        // "gem_new_total".
        if (gem) gem->SetFrame(3, false);
    }
}

void FlightState::FinishCounterAnimation()
{
    // Shows the end result directly. The numbers come from the player and the game data, which
    // InitSummary has already settled, so skipping changes nothing in what was earned.
    m_bCountersStarted = true;
    m_CounterFunctor.m_bEnabled = false;
    ShowNumber(m_pStarCounter, m_pPlayer ? m_pPlayer->m_iNormalStars : 0);
    ShowNumber(m_pMagicStarCounter, m_pPlayer ? m_pPlayer->m_iMagicStars : 0);
    ShowNumber(m_pGemCounter, GD() ? GD()->m_iGemCount : 0);
    PlayViewAnim(m_pStarView, "star");
    PlayViewAnim(m_pMagicStarView, "magic_star");
    PlayViewAnim(m_pGemView, "gem_new_total_loop");
}

void FlightState::UpdateBuyButtonAnimation()
{
    GameData* gd = GD();
    // The theme counts from 1 and the enum value passed here from 0, so theme 1 becomes 0. The gem
    // count already includes the gems of this flight.
    if (gd && gd->CanPlayerBuyAnyItem(static_cast<PlayerBexil>(m_iBexilTheme - 1), gd->m_iGemCount)) {
        PlayViewAnim(m_pStoreButton, "flash_store_btn");
        gd->PlayVOByID("FE_SUMMRY_NAR_UPGRADEEARNED", false, false);
    }
}

void FlightState::ProcessSummaryTouch(math::Fixed)
{
    io::TouchManager* touch = io::TouchManager::m_pInstance;
    const bool down = touch && touch->IsStillTouching(0);
    const bool cameDown = down && !m_bTouchWasDown;
    // Stored before the early returns, so the state stays right on updates that do nothing else. A
    // finger already resting on the screen isn't taken for a new touch.
    m_bTouchWasDown = down;
    const bool aPressed = !io::Input::s_bHideInput && (io::Input::s_uiQueryPressed & io::Input::BUTTON_A);
    if (m_bSummaryReady || !(cameDown || aPressed)) return;
    // Keeps a touch from finishing the counters while the flight is on a step other than the
    // summary.
    if (!IsStep(&FlightState::UpdateSummary)) return;
    // The press has been used up by the skip. Since the summary becomes ready now,
    // ProcessSummaryInput could otherwise take the same press as a wish to continue.
    io::Input::ClearAllKeys();
    m_bSummaryReady = true;
    m_fSummaryInputDelay = math::Fixed(0.2);
    FinishCompletionBarAnimation();
    FinishCounterAnimation();
    UpdateBuyButtonAnimation();
}

void FlightState::ProcessSummaryInput(math::Fixed)
{
    if (!m_bSummaryReady || io::Input::s_bHideInput) return;
    if (io::Input::s_uiQueryPressed & io::Input::BUTTON_A) ContinueFromSummary(true);
}

}  // namespace zoq
