// GameData as a whole: construction, the run-time reset, the erase of
// progress, screen modes, the journey-to-asset mapping and the journey step
// machine.
#include "data/GameData.h"

#include <cstdlib>

#include "AudioMPI.h"
#include "KernelMPI.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"
#include "ZUL_LinkedList.h"
#include "ZUL_String.h"
#include "audio/old/AUD_Sound.h"
#include "shell/StringRecord.h"

// Builds the game's shared data object, puts it back to start-of-run values and answers small
// questions about screen, journey and shop from its fields. The constructor creates the sounds and
// helper objects, sets the tuning defaults and then calls Reset, so the objects exist before Reset
// sets up the channels. Reset works in memory, while ResetData clears saved progress and ends by
// writing the result with Save. Both go through ResetFirstTimeFlags and ResetPools, so a value
// added to those helpers is cleared on both paths.
GameData* GameData::m_pInstance = nullptr;

namespace {

// Serves twice: Reset installs this path as the script to play, and IsNISSkippable compares
// against it, so both must use the same text.
const char kStartupNIS[] = "NIS/startup/script.nis";

// Volume preset of each channel.
const old_audio::SoundManager::eVolumePreset kChannelPresets[GameData::SOUND_CHANNELS] = {
    old_audio::SoundManager::PRESET_0, old_audio::SoundManager::PRESET_2,  old_audio::SoundManager::PRESET_1,
    old_audio::SoundManager::PRESET_3, old_audio::SoundManager::PRESET_4,  old_audio::SoundManager::PRESET_5,
    old_audio::SoundManager::PRESET_6, old_audio::SoundManager::PRESET_7,  old_audio::SoundManager::PRESET_8,
    old_audio::SoundManager::PRESET_8, old_audio::SoundManager::PRESET_8,  old_audio::SoundManager::PRESET_8,
    old_audio::SoundManager::PRESET_8, old_audio::SoundManager::PRESET_8,  old_audio::SoundManager::PRESET_8,
    old_audio::SoundManager::PRESET_9, old_audio::SoundManager::PRESET_10, old_audio::SoundManager::PRESET_11,
    old_audio::SoundManager::PRESET_12};

}  // namespace

GameData::GameData()
{
    // The index is the channel number, so the preset table must stay in SoundChannel order.
    // Channels 8 to 14 share PRESET_8.
    for (int i = 0; i < SOUND_CHANNELS; ++i) m_pSounds[i] = new old_audio::Sound(kChannelPresets[i]);
    for (int i = 0; i < SFX_ROTATION + ZELM_ROTATION; ++i) m_pSFXChannels[i] = nullptr;
    m_sCurrentMenuBGM[0] = '\0';
    m_bZELMVOPending = false;
    m_sZELMVO[0] = '\0';

    SetTuningDefaults();

    m_pStringRecord = new StringRecord();
    // Steps 0 to 9 start at 20 and steps 10 to 12 at 0; a leg_distance list in the tuning file
    // overwrites them.
    for (int j = 0; j < JOURNEYS; ++j)
        for (int l = 0; l < LEG_STEPS; ++l) m_iLegDistance[j][l] = l <= 9 ? 20 : 0;
    m_iAOIntroVOVariation = 0;
    m_iWPGameEndVOVariation = 0;

    m_pAudioMPI = new Quendrix::Tavu::CAudioMPI(nullptr);
    m_iScreenMode = 0;

    Quendrix::Tavu::CKernelMPI kernel;
    unsigned seed = kernel.GetElapsedTimeAsMSecs();
    // Seeds the generator that PickQuestion draws from.
    std::srand(seed);
    DebugPrintf("MY SEED = %d\n", static_cast<int>(seed));

    m_iCheatFlags = 0;
    m_bArtTest = false;
    m_bInputEnabled = true;
    m_iSFXChannelIndex = 0;
    m_iZELMChannelIndex = 0;
    m_plSoundIDs = nullptr;
    Reset();
}

GameData::~GameData()
{
    // CleanUp runs before the deletes, so it still finds the sounds, the string record and the
    // audio object in place.
    CleanUp();
    delete m_pAudioMPI;
    m_pAudioMPI = nullptr;
    delete m_pStringRecord;
    m_pStringRecord = nullptr;
    for (int i = 0; i < SOUND_CHANNELS; ++i) {
        delete m_pSounds[i];
        m_pSounds[i] = nullptr;
    }
    // Another instance may have been installed since, and its pointer must survive.
    if (m_pInstance == this) m_pInstance = nullptr;
}

// Leaves the map, Bexil, journey, micromod, shop and badge records alone and saves nothing. The
// parallax factors and the NIS script are overwritten here, so values for them from the tuning
// file last only if LoadConfigData runs after this.
void GameData::Reset()
{
    RQN::CSystem system;
    m_bCheatsEnabled = system.AreCheatsEnabled();
    DebugPrintf("Travune cheats are: %d\n", m_bCheatsEnabled ? 1 : 0);
    m_bIsGuest = system.GetCurrentPlayerID() == GUEST_PLAYER_ID;

    m_bHomeMenuEnabled = false;
    m_bPauseRequested = false;
    m_bVorbisExceeded = false;
    m_bZELMVOPending = false;
    m_sZELMVO[0] = '\0';
    m_bKeepLoadingScreen = false;
    m_bNextStateHidesLoadingScreen = false;
    m_bZeroNextFlightStep = false;
    m_bTutorialInputH4X = false;
    m_bFlushTutorialInput = false;
    m_bSparkVOPlayed = false;
    m_bMagicSparkVOPlayed = false;
    m_bFlightFromMap = false;
    m_bShopFromFlight = false;
    m_bShopThenNextLevel = false;
    m_iShopSectionsFlown = 0;
    m_iShopCompletionFrame = 0;

    // Journey numbers start at 1 in m_iThemeID, while the per-journey arrays below are indexed
    // from 0.
    m_iThemeID = 1;
    m_iCurrentLeg = 2;
    m_iFGPhase = FG_PHASE_TRAVEL;
    for (int j = 0; j < JOURNEYS; ++j) {
        m_iWaypoint[j] = 1;
        m_iLastLeg[j] = 0;
    }
    m_bPlayingJourney = true;
    m_bFirstCutSceneOfRun = true;
    str::cpy(m_sNISScript, sizeof(m_sNISScript), kStartupNIS);

    ResetFirstTimeFlags();
    m_bAccelerometerCalibrationDone = false;
    m_iAccelerometerOffset = 0;
    m_bAccelerometerUserPreference = true;
    m_bCalibrationFirstTime = true;
    for (int m = 0; m < MINIGAME_COUNTERS; ++m) {
        m_iMGCAsInARow[m] = 0;
        m_bBexilProblemSolverTracker[m] = false;
        m_iMGNumberOfTimesPlayedTracker[m] = 0;
    }
    ResetPools();

    for (int i = 0; i < PARALLAX_LAYERS; ++i) m_fParallax[i][0] = m_fParallax[i][1] = math::FIXED_ONE;
    m_iFPS = 0;
    m_iVRAMUsage = 0;
    m_iEntityMemory = 0;
    m_iEntityListCount = 0;

    SetUpSoundChannels();
}

// The how-to-play and first-time flags, the voice-over variations and the
// gem count as a new game has them.
void GameData::ResetFirstTimeFlags()
{
    m_bSpinnerHowToPlayFirstTime = true;
    m_bFlightHowToPlayFirstTime = true;
    m_bFlightFirstTimeStall = true;
    m_bWordProblemHowToPlayFirstTime = true;
    m_bAppleOrchardHowToPlayFirstTime = true;
    m_bPreFlightVar1HowToPlayFirstTime = true;
    m_bPreFlightVar2HowToPlayFirstTime = true;
    m_bMDLIntroFirstTime = true;
    m_bLastSpinnerProbabilityWasHigh = true;
    m_iFlightIntroVariationVO = 0;
    m_iFlightHoopVariationVO = 0;
    m_iDoppleRororizBeatdownVariationVO = 0;
    // Reset and ResetData both come through here, so either one takes the player's gems.
    m_iGemCount = 0;
}

// PickQuestion reads just the first count entries of a set, so the zeroed count is what frees the
// questions. Question numbers start at 1, so a 0 entry matches none.
void GameData::ResetPools()
{
    for (int s = 0; s < PF_SETS; ++s) {
        m_iPFUsedIndexCount[s] = 0;
        for (int i = 0; i < POOL_SIZE; ++i) m_iPFUsedQuestions[s][i] = 0;
    }
    for (int s = 0; s < AO_SETS; ++s) {
        m_iAOUsedIndexCount[s] = 0;
        for (int i = 0; i < POOL_SIZE; ++i) m_iAOUsedQuestions[s][i] = 0;
    }
    for (int s = 0; s < WP_SETS; ++s) {
        m_iWPUsedIndexCount[s] = 0;
        for (int i = 0; i < POOL_SIZE; ++i) m_iWPUsedQuestions[s][i] = 0;
    }
}

// Does not touch the badges, the minigame counters or the current journey and leg. Save comes last
// so that the file receives the cleared values.
void GameData::ResetData()
{
    for (int j = 0; j < JOURNEYS; ++j) {
        m_iLastLeg[j] = 0;
        m_iWaypoint[j] = 1;
    }
    ResetFirstTimeFlags();
    m_MapData.ResetData();
    m_BexilData.ResetData();
    m_JourneyData.ResetData();
    m_MicromodData.ResetData();
    m_ShopData.m_bPlayerAccessedShop = false;
    m_bAccelerometerUserPreference = true;
    m_bAccelerometerCalibrationDone = false;
    m_iAccelerometerOffset = 0;
    ResetPools();
    Save();
}

int GameData::GetDeviceScreenWidth() const
{
    if (m_iScreenMode == 1) return 480;
    if (m_iScreenMode == 2) return 1024;
    return 320;
}

int GameData::GetDeviceScreenHeight() const
{
    if (m_iScreenMode == 1) return 272;
    if (m_iScreenMode == 2) return 600;
    return 240;
}

// Moves a position laid out for 480 by 272 onto the 320 by 240 screen of mode 0, keeping the
// centre: half the difference is 80 across and 16 down, so (240, 136) becomes (160, 120). Other
// modes return it unchanged.
math::Vec2D GameData::OffsetVec2D(math::Vec2D p_vPos) const
{
    if (m_iScreenMode == 0) return math::Vec2D(p_vPos.x - math::Fixed(80), p_vPos.y - math::Fixed(16));
    return p_vPos;
}

// Maps the six journeys onto four asset sets: journey 2 uses set 1, journey 3 set 2, journey 6 set
// 4. A number outside 1 to 6 comes back unchanged.
int GameData::GetThemeIDForAssets(int p_iJourney)
{
    switch (p_iJourney) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
        case 6:
            return 4;
        default:
            return p_iJourney;
    }
}

int GameData::GetThemeIDForAssets() const
{
    return GetThemeIDForAssets(m_iThemeID);
}

// Writes to the current journey's slot; journey 1 is index 0, hence the range check before the
// subtraction. The waypoint itself is not range-checked.
void GameData::SetWaypoint(int p_iWaypoint)
{
    if (m_iThemeID < 1 || m_iThemeID > JOURNEYS) {
        DebugPrintf("GameData::SetWaypoint: no journey %d\n", m_iThemeID);
        return;
    }
    m_iWaypoint[m_iThemeID - 1] = p_iWaypoint;
}

bool GameData::IsNISSkippable() const
{
    return str::cmp(m_sNISScript, kStartupNIS) != 0;
}

bool GameData::CanTouchScreen() const
{
    if (m_pSounds[CH_VOICE]->IsPlaying() || m_pSounds[CH_DIALOGUE]->IsPlaying() ||
        m_pSounds[CH_DIALOGUE_2]->IsPlaying())
        return false;
    return m_bInputEnabled;
}

// Tries the general upgrades, then those of the given Bexil, and stops at the first one
// affordable. A price equal to the gem count is enough.
bool GameData::CanPlayerBuyAnyItem(PlayerBexil p_eBexil, int p_iGems) const
{
    for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t) {
        if (m_BexilData.IsGeneralUpgradeMaxed(t)) continue;
        if (m_ShopData.GetPriceForGeneralUpgrade(t, m_BexilData.GetLevelForGeneralUpgrade(t)) <= p_iGems) return true;
    }
    for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u) {
        if (m_BexilData.IsBexilSpecificUpgradeMaxed(p_eBexil, u)) continue;
        int level = m_BexilData.GetLevelForSpecificUpgrade(p_eBexil, u);
        if (m_ShopData.GetPriceForSpecificUpgrade(p_eBexil, u, level) <= p_iGems) return true;
    }
    return false;
}

bool GameData::CanPlayerBuyAnyItem(PlayerBexil p_eBexil) const
{
    return CanPlayerBuyAnyItem(p_eBexil, m_iGemCount);
}
