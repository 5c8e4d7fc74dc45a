#pragma once
// Enumerations shared by the game's states, records and flight world.

// A journey, 1..6; 0 selects the orchard keeper's voice set.
enum BexilTheme {
    BEXIL_THEME_APPLE = 0,
    BEXIL_THEME_1 = 1,
    BEXIL_THEME_2 = 2,
    BEXIL_THEME_3 = 3,
    BEXIL_THEME_4 = 4,
    BEXIL_THEME_5 = 5,
    BEXIL_THEME_6 = 6
};

// The playable characters: the asset theme minus 1.
enum PlayerBexil { BEXIL_LUMBI = 0, BEXIL_NIMBREL = 1, BEXIL_CORVESSA = 2, BEXIL_SKARRA = 3, BEXIL_COUNT = 4 };

enum MapMinigames {
    MG_BALANCE_SCALE = 0,
    MG_SPINNER_RACE = 1,
    MG_WORD_PROBLEM = 2,
    MG_APPLE_ORCHARD = 3,
    MG_FLIGHT = 4,
    MG_COUNT = 5
};

// 25 badges, 0..24.
enum EBadgeID { BADGE_FIRST = 0, BADGE_LAST = 24, BADGE_COUNT = 25 };

enum EMicromodID {
    MDL_TESMIC_LILT = 0,
    MDL_ORVANE_GUST = 1,
    MDL_MURKEL_TART = 2,
    MDL_MURKEL_GLINT = 3,
    MDL_MURKEL_HUSH = 4,
    MDL_MURKEL_ZIP = 5,
    MDL_PELLOWINGS = 6,
    MDL_BRAKKA_HIDE = 7,
    MDL_COUNT = 8
};

// The phase of the next or current flight.
enum FG_Phase {
    FG_PHASE_TRAVEL = 0,
    FG_PHASE_ORCHARD = 1,
    FG_PHASE_PURSUIT = 2,
    FG_PHASE_PURSUIT_DISTANCE_REACHED = 3,
    FG_PHASE_RIVAL_CAUGHT = 4
};

enum FlightStage { FS_INTRO = 0, FS_LAUNCH = 1, FS_FLIGHT = 2, FS_LANDING = 3, FS_SUMMARY = 4 };

enum BexilGeneralUpgradeType {
    UPGRADE_ENERGY = 0,
    UPGRADE_TAKE_OFF = 1,
    UPGRADE_POWER = 2,
    UPGRADE_GLIDE = 3,
    UPGRADE_GENERAL_COUNT = 4
};

enum BexilSpecificUpgradeType { UPGRADE_SPECIFIC_0 = 0, UPGRADE_SPECIFIC_1 = 1, UPGRADE_SPECIFIC_COUNT = 2 };

// Cheat bits of GameData::m_iCheatFlags, honoured while cheats are enabled.
enum CheatFlags {
    CHEAT_ALL_WAYPOINTS = 0x1,
    CHEAT_ALL_JOURNEYS = 0x2,
    CHEAT_ALL_MINIGAMES = 0x4,
    CHEAT_ENDLESS_BOOST = 0x8,
    CHEAT_ALL_MICROMODS = 0x10
};
