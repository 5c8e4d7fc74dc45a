/*
 * Declares the object through which the states, the flight world, the save code and the tuning
 * code share data. Construction gives defaults, LoadConfigData overlays the tuning file on them,
 * and the upgrade accessors then combine base tuning values with the levels and factors held in
 * m_BexilData. Reset gives a new run its start values, whereas ResetData clears the saved progress
 * records and saves. The sounds, the string record and the audio object are owned here through raw
 * pointers, created in the constructor and deleted in the destructor.
 */
#pragma once
// The game's one record of everything that outlives a single game state:
// journey progression and its step machine, the progress records, saved
// player values, tuning, the sound channels with the sound-by-id interface,
// badges, minigame counters and question pools, and the flags through which
// the states, the home menu and the loading screen talk. States read and write
// its fields directly.
#include "data/GameRecords.h"
#include "data/GameTypes.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Vec2D.h"

namespace ZUL {
class LinkedList;
}
namespace io {
class File;
}
namespace xml {
class Element;
}
namespace gui {
class View;
class VornakSprite;
}  // namespace gui
namespace old_audio {
class Sound;
}
namespace Quendrix {
namespace Tavu {
class CAudioMPI;
}
}  // namespace Quendrix
namespace zoq {
class ZOQBaseState;
}
class StringRecord;

// One entry of the sound-id table.
struct SoundIDEntry {
    char m_szID[256];
    char m_szFilename[256];
};

// The fields are public and have no range check of their own, so a caller that writes an index
// such as m_iThemeID must keep it in range. Code that may run before the object exists goes
// through m_pInstance with a null test, as GameDataAccess.h does.
class GameData {
public:
    // ---- Sizes ---------------------------------------------------------------
    static const int JOURNEYS = 6;
    // Entries per journey in m_iLegDistance; longer leg_distance lists are cut off here.
    static const int LEG_STEPS = 13;
    static const int PARALLAX_LAYERS = 5;
    static const int PURSUIT_LEGS = 3;
    // Sizes m_pSounds and the preset table, and must stay one above the highest SoundChannel
    // value, 18.
    static const int SOUND_CHANNELS = 19;
    static const int SFX_ROTATION = 4;
    static const int ZELM_ROTATION = 3;
    static const int MINIGAME_COUNTERS = 4;
    // Questions remembered per set. PickQuestion starts a set over once this many were asked, even
    // when the set has more.
    static const int POOL_SIZE = 100;
    static const int PF_SETS = 12;
    static const int AO_SETS = 8;
    static const int WP_SETS = 11;
    // EarnBadge skips the profile for this player. It compares with a literal 3, so the two have
    // to change together.
    static const int GUEST_PLAYER_ID = 3;

    // Channel numbers of the sound roles.
    enum SoundChannel {
        // These values index m_pSounds and the preset table in GameData.cpp, so renumbering a
        // channel means moving its preset too.
        CH_VOICE = 0,
        CH_MUSIC = 1,
        CH_SFX_0 = 2,
        CH_SPARE = 3,
        CH_DIALOGUE = 4,
        CH_DIALOGUE_2 = 5,
        CH_SFX_1 = 6,
        CH_SFX_2 = 7,
        CH_SFX_3 = 8,
        CH_SFX_FIXED_0 = 9,
        CH_SFX_FIXED_1 = 10,
        CH_ZELM_0 = 11,
        CH_ZELM_1 = 12,
        CH_ZELM_2 = 13,
        CH_LOOP = 14,
        CH_AMBIENT_0 = 15,
        CH_AMBIENT_1 = 16,
        CH_MUSIC_2 = 17,
        CH_MUSIC_3 = 18
    };

    // The constructor does not set this, so whoever creates the object must install it; the
    // destructor clears it if it still points to the dying object.
    static GameData* m_pInstance;

    GameData();
    ~GameData();
    // A copy would hold the same raw pointers, and both destructors would delete them.
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // ---- Object, screen and journey ---------------------------------------
    void Reset();
    void ResetData();
    void CleanUp();
    int GetDeviceScreenWidth() const;
    int GetDeviceScreenHeight() const;
    math::Vec2D OffsetVec2D(math::Vec2D p_vPos) const;
    static int GetThemeIDForAssets(int p_iJourney);
    int GetThemeIDForAssets() const;
    void SetWaypoint(int p_iWaypoint);
    int GetCurrentLeg() const { return m_iCurrentLeg; }
    void NextLevel(zoq::ZOQBaseState* p_pState);
    void AttachViewToNode(gui::View* p_pView, char* p_szNode, gui::VornakSprite* p_pSprite);
    bool IsNISSkippable() const;
    // False while the voice or a dialogue channel plays; else m_bInputEnabled.
    bool CanTouchScreen() const;
    bool CanPlayerBuyAnyItem(PlayerBexil p_eBexil, int p_iGems) const;
    bool CanPlayerBuyAnyItem(PlayerBexil p_eBexil) const;

    // ---- Save files ------------------------------------------------------------
    void Save();
    void SavePermanentData();
    void Load();
    void LoadPermanentData();
    void ClearSaveData(bool p_bPermanent);
    bool SaveExists(bool p_bPermanent) const;
    static const char* GetSaveFilename(bool p_bPermanent);
    bool SaveWaypointData(io::File* p_pFile, char* p_szLine);
    void LoadWaypointData(const xml::Element* p_pElement);
    bool SaveBexilUpgradeData(io::File* p_pFile, char* p_szLine);
    void LoadBexilUpgradeData(const xml::Element* p_pElement);
    bool SaveJourneyData(io::File* p_pFile, char* p_szLine);
    void LoadJourneyData(const xml::Element* p_pElement);
    bool SaveMicromodData(io::File* p_pFile, char* p_szLine);
    void LoadMicromodData(const xml::Element* p_pElement);
    bool SaveShopData(io::File* p_pFile, char* p_szLine);
    void LoadShopData(const xml::Element* p_pElement);
    bool SaveBadgeData(io::File* p_pFile, char* p_szLine);
    void LoadBadgeData(const xml::Element* p_pElement);
    static void WriteBoolString(const bool* p_pFlags, int p_iCount, char* p_szText);
    static void ReadBoolString(bool* p_pFlags, int p_iCount, const char* p_szText);
    static unsigned Hex32StrToUInt(const char* p_szText);

    // ---- Tuning file -------------------------------------------------------------
    void LoadConfigData();
    void ParseParallaxData(const xml::Element* p_pElement);
    void ParseFlightData(const xml::Element* p_pElement);
    void ParseJourneyData(const xml::Element* p_pElement);
    void ParseBexilData(const xml::Element* p_pElement);
    void ParseShopData(const xml::Element* p_pElement);
    static void ReadIntArray(const char* p_szText, int* p_pTable, int p_iSize);
    static void ReadUpgradeFltData(const char* p_szText, math::Fixed* p_pTable, const char* p_szName);
    math::Fixed GetMaxEnergyAmount() const;
    math::Fixed GetLaunchFactorWithUpgrade() const;
    math::Fixed GetMaxSpeedWithUpgrade() const;
    math::Fixed GetUpDraftWithUpgrade() const;
    math::Fixed GetBexilSpecificUpgrade(PlayerBexil p_eBexil, int p_iAbility) const;
    math::Fixed GetBexilSpecificUpgradeValue(PlayerBexil p_eBexil, int p_iAbility, int p_iIndex) const;

    // ---- Sound and voice by id ------------------------------------------------
    void InitSoundManager();
    void SetUpSoundChannels();
    void LoadSoundIDs();
    const char* GetSoundByID(const char* p_szID) const;
    void PlaySFXByID(const char* p_szID, bool p_bInterrupt, bool p_bLoop, int p_iChannel, bool p_bStopVoice);
    void PlaySFXZELMByID(const char* p_szFile, const char* p_szID, bool p_bStopVoice);
    old_audio::Sound* GetNextAvailableSFXChannel();
    old_audio::Sound* GetNextAvailableSFXZELMChannel();
    void PlayVOByID(const char* p_szID, bool p_bQueue, bool p_bOnce);
    void PlayDialogue(const char* p_szID, bool p_bQueue);
    void PlayBGMByID(const char* p_szID, math::Fixed p_fVolume);
    void SetCurrentMenuBGM(const char* p_szID);
    void PlayCurrentMenuBGM();
    bool IsVoicePlaying() const;
    bool IsZELMPlaying() const;
    bool IsPlayingBGM(const char* p_szID) const;
    void StopDialogue();
    void StopLoopingSFX();
    void StopSFX();
    void StopMusic();
    void StopAllAudio(bool p_bMusic);
    void FadeInVO(math::Fixed p_fTime);
    void FadeOutVO(math::Fixed p_fTime);
    void FadeInBGM(math::Fixed p_fTime);
    void FadeOutBGM(math::Fixed p_fTime);
    void FadeOutAllSFX(math::Fixed p_fTime);
    void FadeOutAmbient(math::Fixed p_fTime);
    void PlayVOAfterZELM(const char* p_szID);
    void ResetZELMVO();
    bool IsStringRecorded(const char* p_szID) const;
    void RecordString(const char* p_szID);
    void GrabRandomAudioHandle(char* p_szOut, const char* p_szBase, BexilTheme p_eTheme, int p_iCount, int& p_iUsed,
                               int* p_pList, bool p_bWithCode, bool p_bWithTheme);
    void ResetAudioMemory(int p_iCount, int& p_iUsed, int* p_pList);
    old_audio::Sound* GetChannel(int p_iChannel) const;

    // ---- Badges, minigame counters, question pools ----------------------------
    void EarnBadge(EBadgeID p_eID);
    void ShowBadge(EBadgeID p_eID);
    void ShowLevelUp();
    bool HasProfileEarnedBadge(EBadgeID p_eID) const;
    void PlayedMinigame(MapMinigames p_eMinigame);
    void GotCA(MapMinigames p_eMinigame);
    void GotWA(MapMinigames p_eMinigame);
    // This and the two calls below return a number from 1 to p_iCount, or 1 when the set or count
    // is invalid.
    int GetPFRandomQuestionIndex(int p_iSet, int p_iCount);
    int GetAORandomQuestionIndex(int p_iSet, int p_iCount);
    int GetWPRandomQuestionIndex(int p_iSet, int p_iCount);

    // ---- Developer and player context -------------------------------------------
    bool m_bCheatsEnabled;
    int m_iCheatFlags;
    bool m_bIsGuest;
    bool m_bArtTest;
    // 0 is 320 by 240, 1 is 480 by 272 and 2 is 1024 by 600. Any other value gets the 320 by 240
    // size but no shift from OffsetVec2D.
    int m_iScreenMode;

    // ---- Journey progression -------------------------------------------------------
    int m_iThemeID;
    int m_iCurrentLeg;
    int m_iLastLeg[JOURNEYS];
    // The index is the journey number less 1; a new game puts waypoint 1 in each slot.
    int m_iWaypoint[JOURNEYS];
    int m_iFGPhase;
    bool m_bPlayingJourney;
    bool m_bFlightFromMap;
    bool m_bShopFromFlight;
    bool m_bShopThenNextLevel;
    int m_iShopSectionsFlown;
    int m_iShopCompletionFrame;
    // Holds the startup script after Reset; nis_path in the tuning file can replace it. While it
    // equals the startup path, IsNISSkippable returns false.
    char m_sNISScript[256];
    bool m_bFirstCutSceneOfRun;
    // The row is the journey counted from 0, as in the id attribute of the tuning file's Legs
    // elements.
    int m_iLegDistance[JOURNEYS][LEG_STEPS];

    MapData m_MapData;
    // Holds both the levels the player has reached and the factor tables from the tuning file, so
    // a lookup needs a level within the table.
    BexilData m_BexilData;
    JourneyData m_JourneyData;
    MicromodData m_MicromodData;
    // Mixes prices read from the tuning file with the flag for a visited shop, which is the one
    // part ResetData clears.
    ShopData m_ShopData;
    // Decides whether EarnBadge still has something to award; ResetData does not clear it.
    BadgeData m_BadgeData;

    // ---- Saved player values --------------------------------------------------------
    bool m_bSpinnerHowToPlayFirstTime;
    bool m_bFlightHowToPlayFirstTime;
    bool m_bFlightFirstTimeStall;
    bool m_bWordProblemHowToPlayFirstTime;
    bool m_bAppleOrchardHowToPlayFirstTime;
    bool m_bPreFlightVar1HowToPlayFirstTime;
    bool m_bPreFlightVar2HowToPlayFirstTime;
    bool m_bMDLIntroFirstTime;
    bool m_bLastSpinnerProbabilityWasHigh;
    int m_iFlightIntroVariationVO;
    int m_iFlightHoopVariationVO;
    int m_iDoppleRororizBeatdownVariationVO;
    int m_iGemCount;
    bool m_bAccelerometerCalibrationDone;
    int m_iAccelerometerOffset;
    bool m_bAccelerometerUserPreference;
    // Reset sets this to true, while ResetData leaves it as it is.
    bool m_bCalibrationFirstTime;

    // ---- Minigame counters and question pools ---------------------------------------
    unsigned char m_iMGCAsInARow[MINIGAME_COUNTERS];
    // Turns true after three GotCA calls with no GotWA between them and then stays, as a later
    // GotWA leaves it alone; Reset sets it back.
    bool m_bBexilProblemSolverTracker[MINIGAME_COUNTERS];
    // Stops at 10, which is also the play count that earns the badge.
    unsigned char m_iMGNumberOfTimesPlayedTracker[MINIGAME_COUNTERS];
    // Each row lists question numbers in the order drawn; entries at or past the matching
    // m_iPFUsedIndexCount are ignored. The AO and WP pools work alike.
    int m_iPFUsedQuestions[PF_SETS][POOL_SIZE];
    int m_iPFUsedIndexCount[PF_SETS];
    int m_iAOUsedQuestions[AO_SETS][POOL_SIZE];
    int m_iAOUsedIndexCount[AO_SETS];
    int m_iWPUsedQuestions[WP_SETS][POOL_SIZE];
    int m_iWPUsedIndexCount[WP_SETS];

    // ---- Tuning values ---------------------------------------------------------------
    math::Fixed m_fParallax[PARALLAX_LAYERS][2];
    // This and the fields down to m_fCloudBank get their first value in SetTuningDefaults, and a
    // key missing from the tuning file leaves it.
    math::Fixed m_fGravity;
    // Base value before the glide upgrade; GetUpDraftWithUpgrade adds the factor.
    math::Fixed m_fUpDraft;
    math::Fixed m_fPitchForce;
    math::Fixed m_fPitchUpResistance;
    math::Fixed m_fPitchDownBoost;
    math::Fixed m_fPitchForceMinSpeedThreshhold;
    math::Fixed m_fUpDraftMinSpeedThreshhold;
    math::Fixed m_fTiltUpAngle;
    math::Fixed m_fTiltDownAngle;
    math::Fixed m_fTiltUpCap;
    math::Fixed m_fTiltDownCap;
    math::Fixed m_fAccelerometerTiltUpMin;
    math::Fixed m_fAccelerometerTiltDownMin;
    math::Fixed m_fAccelerometerDegreeMultiplier;
    math::Fixed m_fStartX;
    math::Fixed m_fStartY;
    math::Fixed m_fMinSpeed;
    math::Fixed m_fMaxBoost;
    math::Fixed m_fBoostRate;
    math::Fixed m_fBoostReductionRate;
    // Base value; GetMaxSpeedWithUpgrade adds the power upgrade.
    math::Fixed m_fMaxSpeed;
    math::Fixed m_fStallSpeed;
    // Base value; GetLaunchFactorWithUpgrade adds the take-off upgrade.
    math::Fixed m_fLaunchFactor;
    math::Fixed m_fLaunchTimeScale;
    math::Fixed m_fLaunchMaxLength;
    math::Fixed m_fLaunchReductionRate;
    math::Fixed m_fEnergyReductionRate;
    math::Fixed m_fDGCatchupFactor;
    math::Fixed m_fDGPlayerBoostFactor;
    math::Fixed m_fDGStallBoostFactor;
    math::Fixed m_fDGBoostFactor;
    // Indexed by pursuit_leg, 0 to 2, as is m_fVexmarFrequency.
    int m_iMaxVexmarObjects[PURSUIT_LEGS];
    math::Fixed m_fVexmarFrequency[PURSUIT_LEGS];
    // Empty until pfx_path supplies one; paths that IsSafePath rejects are not stored.
    char m_sPFXPath[256];
    // Used as a divisor, so ReadDivisor lets through nothing at or below 0; the same holds for
    // m_fMagicStarToGem.
    math::Fixed m_fStarToGem;
    math::Fixed m_fMagicStarToGem;
    int m_iCelestialCollectorStars;
    char m_sCelestialCollectorFilename[64];
    int m_iPegasusDistance;
    char m_sPegasusDistanceFilename[64];
    int m_iNormalSparkValue;
    int m_iMagicSparkValue;
    math::Fixed m_fHoopTime;
    math::Fixed m_fVexmarCloudTime;
    int m_iSmallVexmarStarValue;
    int m_iLargeVexmarStarValue;
    math::Fixed m_fSmallDarkCloudValue;
    math::Fixed m_fLargeDarkCloud;
    math::Fixed m_fCloudBank;

    // ---- Sound state ---------------------------------------------------------------
    old_audio::Sound* m_pSounds[SOUND_CHANNELS];
    // Not owned: the destructor deletes through m_pSounds alone, so these slots may point only to
    // channels held there.
    old_audio::Sound* m_pSFXChannels[SFX_ROTATION + ZELM_ROTATION];
    int m_iSFXChannelIndex;
    int m_iZELMChannelIndex;
    ZUL::LinkedList* m_plSoundIDs;
    char m_sCurrentMenuBGM[32];
    bool m_bZELMVOPending;
    char m_sZELMVO[64];
    StringRecord* m_pStringRecord;
    Quendrix::Tavu::CAudioMPI* m_pAudioMPI;

    // ---- Flow flags shared with the shell ---------------------------------------------
    bool m_bInputEnabled;
    bool m_bHomeMenuEnabled;
    bool m_bPauseRequested;
    bool m_bKeepLoadingScreen;
    bool m_bNextStateHidesLoadingScreen;
    bool m_bTutorialInputH4X;
    bool m_bFlushTutorialInput;
    bool m_bZeroNextFlightStep;
    bool m_bSparkVOPlayed;
    bool m_bMagicSparkVOPlayed;

    // ---- Minigame voice counters (not saved) ------------------------------------------
    int m_iAOIntroVOVariation;
    // This and m_iAOIntroVOVariation get their 0 in the constructor, and neither Reset nor
    // ResetData puts them back.
    int m_iWPGameEndVOVariation;

    // ---- Debug values ---------------------------------------------------------------
    int m_iFPS;
    int m_iVRAMUsage;
    bool m_bVorbisExceeded;
    int m_iEntityMemory;
    int m_iEntityListCount;

private:
    // Called by the constructor and not by Reset, so a Reset keeps the flight constants read from
    // the tuning file.
    void SetTuningDefaults();
    void ResetFirstTimeFlags();
    void ResetPools();
    bool WriteGameSave();
    bool WritePermanentSave();
    bool OpenPlayerDirectory() const;
    void ApplyGameSaveChild(const xml::Element* p_pChild);
    void ApplyPermanentChild(const xml::Element* p_pChild);
    void StartOn(int p_iChannel, const char* p_szID, bool p_bLoop, bool p_bInterrupt);
    // Taking the rows as a pointer to arrays of POOL_SIZE lets one routine serve the three pools,
    // which differ in their number of sets.
    int PickQuestion(const char* p_szName, int (*p_pUsed)[POOL_SIZE], int* p_pCounts, int p_iSets, int p_iSet,
                     int p_iCount);
};
