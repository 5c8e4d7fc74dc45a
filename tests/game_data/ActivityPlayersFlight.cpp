// The flight player of ActivityPlayers.h: a child at the handheld's buttons
// (the accelerometer off), through the game's own input path. It holds A to
// launch, boosts on A while there is energy, steers with the d-pad (towards
// the rival once it falls back on a pursuit leg), dives to land once the
// orchard shows or the rival is caught, skips the summary's counting with A
// and continues with A, flight after flight, until the leg is over.
#include <string>

#include "ActivityPlayers.h"
#include "StandIn.h"
#include "flight/FlightState.h"
#include "flight/ZOQ_Player.h"

namespace passtest {

namespace {

using zoq::FlightState;

// Stars and magic stars per gem: the title's tuning file (star_to_gem 5.0,
// magic_star_to_gem 1.0).
const int kStarsPerGem = 5;
const int kMagicStarsPerGem = 1;
// Flights of one leg before the player gives up.
const int kMaxFlightsPerLeg = 6;

// The buttons held by the player, changed through button events only when
// they change, as a thumb stays on a button.
class Thumb {
public:
    void Hold(uint32_t p_uButtons)
    {
        for (uint32_t b = 1; b != 0 && b <= 0x8000; b <<= 1) {
            if ((p_uButtons & b) && !(m_uHeld & b)) standin::InjectButtonDown(b);
            if (!(p_uButtons & b) && (m_uHeld & b)) standin::InjectButtonUp(b);
        }
        m_uHeld = p_uButtons;
    }
    ~Thumb() { Hold(0); }

private:
    uint32_t m_uHeld = 0;
};

}  // namespace

Visit PlayFixture::PlayFlight(FlightState* p_pFlight)
{
    Visit v;
    FlightState* fs = p_pFlight;
    const gametest::HeldState visit(fs);
    GameData* gd = GD();
    // On the 480x272 screen down climbs and up dives; on the others left and right.
    const bool wide = gd->m_iScreenMode == 1;
    const uint32_t kClimb = wide ? Quendrix::Tavu::kButtonDown : Quendrix::Tavu::kButtonLeft;
    const uint32_t kDive = wide ? Quendrix::Tavu::kButtonUp : Quendrix::Tavu::kButtonRight;
    const uint32_t kA = Quendrix::Tavu::kButtonA;
    Thumb thumb;
    const uint64_t waitPace = m_uFrameUsec;
    int launchHeld = 0;     // frames A has been held on the ground
    int summaryFrames = 0;  // frames the summary has been up
    bool counted = false;   // the stars of this landing are counted
    for (int frame = 0; visit.IsCurrent() && !(m_bStopWhenLeaving && fs->IsLeaving()); ++frame) {
        if (frame > m_iMaxFramesPerVisit || v.iFlights > kMaxFlightsPerLeg) {
            v.sStuck = "flight: not over after " + std::to_string(v.iFlights) + " flights (stage " +
                       std::to_string(fs->m_eStage) + ", phase " + std::to_string(gd->m_iFGPhase) + ", " +
                       std::to_string(fs->m_pPlayer ? fs->m_pPlayer->m_iLegSectionsFlown : -1) +
                       " sections of the leg flown)";
            m_uFrameUsec = waitPace;
            return v;
        }
        uint32_t hold = 0;
        const zoq::ZOQ_Player* pl = fs->m_pPlayer;
        const bool running = fs->m_bInitialised && fs->IsPhase(&zoq::ZOQBaseState::UpdateMain) && !fs->IsLeaving();
        if (running && pl != nullptr && !fs->m_bInTutorial) {
            switch (fs->m_eStage) {
                case FS_LAUNCH:
                    // A held for a moment, then let go; the A that closed
                    // the summary is let go first.
                    if (!fs->m_bLaunched && launchHeld < 20) {
                        if (!fs->m_bALatch) {
                            hold = kA;
                            ++launchHeld;
                        }
                    }
                    break;
                case FS_FLIGHT: {
                    launchHeld = 0;
                    counted = false;
                    summaryFrames = 0;
                    const int phase = gd->m_iFGPhase;
                    const bool landNow = phase == FG_PHASE_ORCHARD || phase == FG_PHASE_RIVAL_CAUGHT;
                    if (landNow) {
                        hold = kDive;
                    } else if (phase == FG_PHASE_PURSUIT_DISTANCE_REACHED && fs->m_pRival != nullptr) {
                        // Towards the rival: climb when it flies higher, dive when lower.
                        const math::Fixed dy = fs->m_pRival->m_vPos.y - pl->m_vPos.y;
                        if (dy < math::Fixed(-8)) hold = kClimb;
                        if (dy > math::Fixed(8)) hold = kDive;
                        if (pl->m_fEnergy > math::Fixed() && !pl->m_bRecharging) hold |= kA;
                    } else {
                        // On along the leg: boost while there is energy (on
                        // a pursuit leg only down to half of it, the rest
                        // kept for the chase), a little climb while low,
                        // level out while high.
                        const math::Fixed keep = phase == FG_PHASE_PURSUIT ? pl->m_fMaxEnergy / 2 : math::Fixed();
                        if (pl->m_fEnergy > keep && !pl->m_bRecharging) hold = kA;
                        if (fs->m_fAltitude < math::Fixed(32 * 10)) hold |= kClimb;
                        if (fs->m_fAltitude > math::Fixed(32 * 30)) hold |= kDive;
                    }
                    break;
                }
                case FS_SUMMARY:
                    if (!counted && fs->IsStep(&FlightState::InitSummary)) {
                        // The stars this landing turns into gems, by the tuning's ratios.
                        v.iGems += pl->m_iNormalStars / kStarsPerGem + pl->m_iMagicStars / kMagicStarsPerGem;
                        counted = true;
                        ++v.iFlights;
                    }
                    ++summaryFrames;
                    // A skips the counting, and A again continues once the summary is ready.
                    if (summaryFrames == 30 || (fs->m_bSummaryReady && summaryFrames % 30 == 0)) hold = kA;
                    break;
                default:
                    break;
            }
        }
        thumb.Hold(hold);
        // The world moves at the handheld's frame rate; while it stands
        // still (the intro's lines, a tutorial, the summary) the frames may
        // take the fixture's longer steps.
        const bool still = fs->m_eStage == FS_INTRO || fs->m_eStage == FS_SUMMARY || fs->m_bInTutorial;
        m_uFrameUsec = still ? waitPace : shelltest::kFrameUsec;
        Frame();
    }
    m_uFrameUsec = waitPace;
    return v;
}

}  // namespace passtest
