// The tuning values of a flight from the input (16.16 words in the order of
// kFields), a rival when the first byte says so, then 600 frames of flight
// with the input's bytes pressing boost and steering, the landing and the
// summary: no trap, no hang. The title holds a silent sound for every
// sound id the flight plays, and each frame runs the sound manager and the
// platform's sound completions as the game's frame does, so voices and
// effects play, end and follow their queues.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFlightWorld.h"
#include "StandIn.h"
#include "audio/old/AUD_SoundManager.h"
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

// The sound ids the flight, its tutorials and its summary play by name.
const char* const kSoundIDs[] = {
    "FE_SUMMARY_CHAR_CORV_DOPL1",
    "FE_SUMMARY_CHAR_CORV_ORCH1",
    "FE_SUMMARY_CHAR_CORV_STAR1",
    "FE_SUMMARY_CHAR_CORV_STAR2",
    "FE_SUMMARY_CHAR_LUMB_DOPL1",
    "FE_SUMMARY_CHAR_LUMB_ORCH1",
    "FE_SUMMARY_CHAR_LUMB_STAR1",
    "FE_SUMMARY_CHAR_LUMB_STAR2",
    "FE_SUMMARY_CHAR_NIBR_DOPL1",
    "FE_SUMMARY_CHAR_NIBR_ORCH1",
    "FE_SUMMARY_CHAR_NIBR_STAR1",
    "FE_SUMMARY_CHAR_NIBR_STAR2",
    "FE_SUMMARY_CHAR_SKAR_DOPL1",
    "FE_SUMMARY_CHAR_SKAR_ORCH1",
    "FE_SUMMARY_CHAR_SKAR_STAR1",
    "FE_SUMMARY_CHAR_SKAR_STAR2",
    "FE_SUMMARY_SFX_GEMS",
    "FE_SUMMARY_SFX_PROGRESSBAR",
    "FE_SUMMARY_SFX_STARS",
    "FE_SUMMRY_NAR_UPGRADEEARNED",
    "MG_FLIGHT_CHAR_HAZARD_NIBR1",
    "MG_FLIGHT_CHAR_HAZARD_NIBR2",
    "MG_FLIGHT_CHAR_HAZARD_NIBR3",
    "MG_FLIGHT_CHAR_HINT_APPLES",
    "MG_FLIGHT_CHAR_HINT_BOOST",
    "MG_FLIGHT_CHAR_HINT_HOOPS",
    "MG_FLIGHT_CHAR_HINT_TILT1",
    "MG_FLIGHT_CHAR_INTRO_NARR",
    "MG_FLIGHT_MUS",
    "MG_FLIGHT_MUS_ALT",
    "MG_FLIGHT_MUS_ALT_1",
    "MG_FLIGHT_MUS_ALT_2",
    "MG_FLIGHT_SFX_BOOST",
    "MG_FLIGHT_SFX_CTRL_FLAP",
    "MG_FLIGHT_SFX_CTRL_GALLOP",
    "MG_FLIGHT_SFX_HAZ_BANK1",
    "MG_FLIGHT_SFX_HAZ_CLOUD1",
    "MG_FLIGHT_SFX_HAZ_CLOUD2",
    "MG_FLIGHT_SFX_HAZ_STAR1",
    "MG_FLIGHT_SFX_HAZ_STAR2",
    "MG_FLIGHT_SFX_PU_HOOP1",
    "MG_FLIGHT_SFX_PU_SPARK1",
    "MG_FLIGHT_SFX_PU_SPARK2",
    "MG_FLIGHT_SFX_PU_STAR1",
    "MG_FLIGHT_SFX_PU_STAR2",
    "MG_FLIGHT_SFX_SHIELD_GONE",
    "MG_FLIGHT_SFX_SHIELD_PU",
    "MG_FLIGHT_SFX_UPGRADE_LUMB1_B",
    "MG_FLIGHT_SFX_UPGRADE_SKAR2",
    "MG_FLIGHT_SFX_WINDMILL",
    "MG_FLIGHT_TUT_01",
    "MG_FLIGHT_TUT_02",
    "MG_FLIGHT_TUT_03",
    "MG_FLIGHT_TUT_07",
    "MG_FLIGHT_TUT_BOOST_01",
    "MG_FLIGHT_TUT_BOOST_02",
    "MG_FLIGHT_TUT_BOOST_03",
    "MG_FLIGHT_TUT_BOOST_04",
    "MG_FLIGHT_TUT_BOOST_05",
    "MG_FLIGHT_TUT_STALL_01",
    "MG_FLIGHT_TUT_STALL_02_ACCEL",
    "MG_FLIGHT_TUT_STALL_02_DPAD",
    "MG_FLIGHT_TUT_STALL_03",
    "MG_FLIGHT_TUT_TILT_01",
    "MG_FLIGHT_TUT_TILT_02",
    "MG_FLIGHT_TUT_TILT_03",
    "MG_FLIGHT_TUT_TILT_04_ACCEL_01",
    "MG_FLIGHT_TUT_TILT_04_ACCEL_02",
    "MG_FLIGHT_TUT_TILT_04_DPAD_01",
    "MG_FLIGHT_TUT_TILT_04_DPAD_02",
    "MG_FLIGHT_TUT_TILT_05",
    "MG_FLIGHT_TUT_TILT_06_ACCEL",
    "MG_FLIGHT_TUT_TILT_06_DPAD",
    "MG_FLIGHT_TUT_TILT_END",
    "h_ZELM_AchievementNtfctnSfx_6",
    "h_ZELM_DefaultClickSfx_6",
    "L_ZELM_MenuSelectSfx_6",
};
// The voice lines picked at random or by theme: "<base><theme>_<n>".
const char* const kThemedVoices[] = {
    "MG_FLIGHT_CHAR_STALL_",       "MG_FLIGHT_CHAR_PICKUP_", "MG_FLIGHT_CHAR_STAR_",
    "MG_FLIGHT_CHAR_TAKEOFF_",     "MG_FLIGHT_CHAR_FLYING_", "MG_FLIGHT_CHAR_TRAVEL_ORCHARD_",
    "MG_FLIGHT_CHAR_TRAVEL_END1_", "MG_FLIGHT_CHAR_DOPPEL_",
};

// A silent 8-bit mono WAV of three seconds at 1000 frames a second (the
// lowest rate the platform plays), in 3044 bytes: as long as a voice line,
// so a voice holds the channel as it does in the game, and effects that come
// faster than they end queue up. Each sound that ends costs a look for the
// next file and a start; fewer, longer sounds keep a run cheap.
std::vector<uint8_t> SilentWav()
{
    const uint32_t kRate = 1000;
    const uint32_t kFrames = 3000;
    std::vector<uint8_t> f;
    auto put = [&f](const char* p_sz) { f.insert(f.end(), p_sz, p_sz + 4); };
    auto put16 = [&f](uint32_t p_u) {
        for (int i = 0; i < 2; ++i) f.push_back(uint8_t(p_u >> (8 * i)));
    };
    auto put32 = [&f](uint32_t p_u) {
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(p_u >> (8 * i)));
    };
    put("RIFF");
    put32(36 + kFrames);
    put("WAVE");
    put("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate);  // bytes a second
    put16(1);      // bytes a frame
    put16(8);      // bits a sample
    put("data");
    put32(kFrames);
    f.insert(f.end(), kFrames, 0x80);  // 8-bit silence
    return f;
}

// Without a sound-id table the ids play as file names in the title folder.
void WriteSounds()
{
    const std::vector<uint8_t> wav = SilentWav();
    auto write = [&wav](const std::string& p_sName) {
        if (!fuzzsupport::WriteFile(p_sName, wav.data(), wav.size())) {
            std::fprintf(stderr, "fuzz: cannot write the sound %s\n", p_sName.c_str());
            std::abort();
        }
    };
    for (const char* szID : kSoundIDs) write(szID);
    char szName[96];
    for (const char* szBase : kThemedVoices)
        for (int theme = 0; theme <= 6; ++theme)
            for (int n = 1; n <= 4; ++n) {
                std::snprintf(szName, sizeof szName, "%s%d_%d", szBase, theme, n);
                write(szName);
            }
    for (int journey = 0; journey <= 6; ++journey) {
        std::snprintf(szName, sizeof szName, "MG_FLIGHT_CHAR_TRAVEL_END2_J%d_1", journey);
        write(szName);
    }
}

// Ends every sound, queue and waiting start, so that each run starts from
// silence.
void Silence(GameData* p_pGD)
{
    old_audio::SoundManager::StopAllSounds();
    standin::DispatchEvents();
    p_pGD->m_iSFXChannelIndex = 0;
    p_pGD->m_iZELMChannelIndex = 0;
    p_pGD->m_bVorbisExceeded = false;
    old_audio::SoundManager::m_bVorbisChannelsExceeded = false;
}

// One frame as the game runs it: the clock moves on, the platform delivers
// the sounds that ended, the sound manager starts what follows them.
void Tick(math::Fixed p_fDt)
{
    standin::AdvanceClock(16667);
    standin::DispatchEvents();
    old_audio::SoundManager::Update(p_fDt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    // The flight writes no file: its title folder goes on the disk, where the
    // opens of the sound starts are cheap (a sound id the title lacks still
    // fails to open).
    static const std::string& s_sDir = fuzzsupport::MakeTempDir("flight", true);
    static fuzzsupport::FlightWorld s_world(&WriteSounds);
    (void)s_sDir;
    if (p_uiSize < 2 || p_uiSize > 4096) return 0;
    GameData* gd = GameData::m_pInstance;
    Silence(gd);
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
        Tick(dt);
        state->UpdateMain(dt);
    }
    state->InitSummary(dt);
    for (int frame = 0; frame < 120; ++frame) {
        Tick(dt);
        state->UpdateSummary(dt);
    }
    delete state;
    // What the run left playing ends with it: a queue still held would count
    // as memory the run leaked.
    Silence(gd);
    return 0;
}
