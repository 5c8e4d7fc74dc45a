#ifndef ZOQHOST_REPORTMODEL_H
#define ZOQHOST_REPORTMODEL_H
// The figures of the progress report for a parent: per player, what the
// activity log, the profile, the saves and the curriculum status file say,
// and the names the child sees in the game, from the title's texts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlayerRecords.h"
#include "learn/CurricStatus.h"

namespace zoqreport {

// The minigames a child meets, in the order of the journey map: the four
// math minigames, each following its curriculum list of the same number,
// and the flight.
const int kMinigames = 5;
const int kMathMinigames = 4;
const int kFlight = 4;
const int kNoMinigame = -1;
const int kJourneys = 6;
const int kWaypoints = 4;  // waypoints of a journey's map
const int kBadges = 25;

struct MinigameInfo {
    const char* szCode;     // its activity code in the log
    int iQuestionBase;      // question id of its list's first sublevel
    const char* szNameKey;  // text key of its name on the journey map
    // Wrong answers after which the minigame shows the answer and moves on
    // to its next question; 0 where a question stays until it is answered
    // right.
    int iMostWrongs;
    // The text of the answers to a question's first part, whose right answer
    // leads to the second part rather than the next question (null for
    // none), and the wrong answers to it after which the question is given up.
    const char* szFirstPartText;
    int iFirstPartMostWrongs;
};
extern const MinigameInfo kMinigameInfo[kMinigames];

// Records written before stamps existed have no day.
const int64_t kUndated = INT64_MIN;

struct QuestionCounts {
    int iFirstTry = 0;    // right at the first answer
    int iAfterWrong = 0;  // right after one or more wrong answers
    int iGivenUp = 0;     // ended without a right answer
    int iHints = 0;
    int Questions() const { return iFirstTry + iAfterWrong + iGivenUp; }
};

struct DayFigures {
    int64_t iSecondsPlayed = 0;
    int iSittings = 0;  // times the game was started
    QuestionCounts questions;
};

struct LevelChange {
    standin::Stamp stamp;
    int iMinigame = kNoMinigame;
    bool bUp = true;
    std::string sSublevel;  // the new sublevel's name
};

struct DamagedLine {
    uint64_t uLine = 0;
    std::string sReason;
    std::string sText;  // its first bytes
};

// What a player's activity log says.
struct LogFigures {
    bool bFound = false;
    uint64_t uRecords = 0;
    std::map<int64_t, DayFigures> days;  // by local day (kUndated first)
    QuestionCounts perMinigame[kMinigames];
    QuestionCounts unattributed;  // answers that no minigame can be told for
    int aVisits[kMinigames] = {};
    std::vector<LevelChange> history;
    uint64_t uDamaged = 0;
    std::vector<DamagedLine> damaged;  // the first ones, named on the page
};

// What the report reads from the title.
struct TitleInfo {
    bool bTexts = false;  // the title's texts could be read
    std::string sTitleName;
    std::string sVersion;  // from meta.inf
    std::string aMinigameNames[kMinigames];
    std::string aJourneyNames[kJourneys];
    std::string aBadgeNames[kBadges];
    struct List {
        std::vector<std::string> lSublevels;
        std::vector<std::string> lSkills;  // as the child sees them, one per sublevel
    };
    List aLists[kMathMinigames];
    std::vector<std::string> lProblems;
};

struct JourneyFigures {
    bool bUnlocked = false;
    bool bStarted = false;
    bool bCompleted = false;
    int iWaypoints = 0;  // waypoints reached, 0 to kWaypoints
};

struct BadgeFigures {
    bool bEarned = false;
    standin::Stamp earned;  // the day it was earned, when the profile kept it
};

struct PlayerReport {
    int iPlayer = 0;
    bool bProfile = false;
    standin::Profile profile;
    LogFigures log;
    bool bGameSave = false;  // a usable game save was read
    bool bPermanentSave = false;
    JourneyFigures journeys[kJourneys];
    BadgeFigures badges[kBadges];
    bool bCurric = false;  // a curriculum status file is there
    curric::Status curric;
    std::vector<std::string> lProblems;  // damaged files, in words
    bool HasPlay() const;
};

struct Report {
    std::string sPlayersDir;
    bool bPlayersDirFound = false;
    std::string sMadeAt;  // when the report was made
    TitleInfo title;
    std::vector<PlayerReport> players;
};

}  // namespace zoqreport

#endif
