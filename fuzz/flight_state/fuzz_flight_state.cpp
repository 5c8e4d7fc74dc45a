// The tuning values of a flight from the input (16.16 words in the order of
// kFields), a rival when the first byte says so, then 600 frames of flight
// with the input's bytes pressing boost and steering, the landing and the
// summary: no trap, no hang.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzFlightWorld.h"
#include "data/GameData.h"
#include "flight/FG_Layer.h"
#include "flight/FlightState.h"
#include "flight/FlightStateSupport.h"
#include "flight/ZOQ_Player.h"

namespace {

math::Fixed GameData::*const kFields[] = {
    &GameData::m_fGravity,
    &GameData::m_fUpDraft,
    &GameData::m_fPitchUpResistance,
    &GameData::m_fPitchDownBoost,
    &GameData::m_fTiltUpAngle,
    &GameData::m_fTiltDownAngle,
    &GameData::m_fTiltUpCap,
    &GameData::m_fTiltDownCap,
    &GameData::m_fMinSpeed,
    &GameData::m_fStallSpeed,
    &GameData::m_fMaxSpeed,
    &GameData::m_fMaxBoost,
    &GameData::m_fBoostRate,
    &GameData::m_fBoostReductionRate,
    &GameData::m_fLaunchFactor,
    &GameData::m_fLaunchReductionRate,
    &GameData::m_fEnergyReductionRate,
    &GameData::m_fDGCatchupFactor,
    &GameData::m_fDGPlayerBoostFactor,
    &GameData::m_fDGStallBoostFactor,
    &GameData::m_fDGBoostFactor,
    &GameData::m_fStarToGem,
    &GameData::m_fMagicStarToGem,
};
const size_t kNumFields = sizeof(kFields) / sizeof(kFields[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    // The flight writes no file: its title folder goes on the disk, where the
    // sound starts' failed opens are cheap.
    static const std::string& s_sDir = fuzzsupport::MakeTempDir("flight", true);
    static fuzzsupport::FlightWorld s_world;
    (void)s_sDir;
    if (p_uiSize < 2 || p_uiSize > 4096) return 0;
    GameData* gd = GameData::m_pInstance;
    const uint8_t head = p_pData[0];
    gd->m_iScreenMode = head % 3;
    gd->m_iThemeID = 1 + (head >> 2) % 6;
    gd->m_iCurrentLeg = (head & 0x20) ? 8 : 2;
    gd->m_iFGPhase = (head & 0x20) ? FG_PHASE_PURSUIT_DISTANCE_REACHED : FG_PHASE_TRAVEL;
    gd->m_bFlightHowToPlayFirstTime = false;
    gd->m_bFlightFirstTimeStall = false;
    gd->m_bFlightFromMap = (head & 0x40) != 0;
    gd->m_iGemCount = 9990;
    size_t at = 1;
    for (size_t i = 0; i < kNumFields; ++i) {
        int32_t raw = 0;
        if (at + 4 <= p_uiSize) {
            std::memcpy(&raw, p_pData + at, 4);
            at += 4;
        }
        gd->*kFields[i] = math::Fixed::FromRaw(raw);
    }
    for (int j = 0; j < GameData::JOURNEYS; ++j)
        for (int l = 0; l < GameData::LEG_STEPS; ++l) gd->m_iLegDistance[j][l] = at < p_uiSize ? p_pData[at] % 8 : 3;

    zoq::FlightState* state = new zoq::FlightState(nullptr, nullptr);
    state->m_pPlayer = new zoq::ZOQ_Player();
    state->m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(300), math::Fixed(-100));
    state->m_pPlayer->m_fEnergy = state->m_pPlayer->m_fMaxEnergy = math::Fixed(100);
    state->m_pPlayer->m_iNormalStars = p_uiSize * 7;
    state->m_pPlayer->m_iMagicStars = p_uiSize % 13;
    if (head & 0x20) {
        state->m_pRival = new zoq::ZOQ_Player();
        state->m_pRival->SetPos(math::Vec2D(math::Fixed(400), math::Fixed()));
        state->m_bRivalPresent = true;
    }
    state->m_pThemeLayer = new zoq::FG_Layer(true);
    state->m_pThemeLayer->Init(state->m_pPlayer, math::Vec2D(math::Fixed(0.75), math::Fixed(0.75)), true);
    state->m_pThemeLayer->SetWorldPos(math::Vec2D(math::Fixed(), zoq::GroundLine(gd->m_iScreenMode)));
    state->m_pThemeLayer->m_bCountsDistance = true;
    state->m_eStage = FS_FLIGHT;
    state->SetStep(&zoq::FlightState::UpdateFlight);
    const math::Fixed dt = math::Fixed::FromRaw(1092);  // 1/60 s
    for (int frame = 0; frame < 600; ++frame) {
        const uint8_t b = p_pData[at + frame < p_uiSize ? at + frame : frame % p_uiSize];
        state->m_bBoostPressed = (b & 1) != 0;
        state->m_bPitchUp = (b & 2) != 0;
        state->m_bPitchDown = (b & 4) != 0;
        state->UpdateMain(dt);
    }
    state->InitSummary(dt);
    for (int frame = 0; frame < 120; ++frame) state->UpdateSummary(dt);
    delete state;
    return 0;
}
