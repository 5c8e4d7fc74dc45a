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

// A place in the log where the clock did not run as a sitting does: it went
// back, or no record came for longer than kMostSecondsBetweenRecords (the
// clock was set forward, or the game was left open).
struct ClockNote {
    standin::Stamp from;   // the record before
    standin::Stamp to;     // the record after
    int64_t iSeconds = 0;  // from the one to the other, as dated
};

// A sitting's time is the sum of the gaps between its consecutive records,
// each counted up to this: what a question, a flight, or the menus and
// cut-scenes between two activities take at most without the game writing a
// record. A gap past it counts as this much; a gap back in time, nothing.
const int64_t kMostSecondsBetweenRecords = 5 * 60;

// What a player's activity log says.
struct LogFigures {
    bool bFound = false;
    uint64_t uRecords = 0;
    // Records that repeat an earlier one of the same run and second, at the
    // same place among that second's records (a copy of the log added to
    // it again), or the record right before them (a line written twice):
    // counted once.
    uint64_t uRepeated = 0;
    uint64_t uClockNotes = 0;
    std::vector<ClockNote> clockNotes;   // the first ones, named on the page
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
    std::string sFolder;  // the folder's name, a whole number ("1", "007")
    bool bProfile = false;
    standin::Profile profile;
    LogFigures log;
    bool bGameSave = false;  // a usable game save was read
    bool bPermanentSave = false;
    // Finished plays of each math minigame, as the permanent save counts
    // them: up to kMostPlaysCounted, where the count stops.
    int aPlays[kMathMinigames] = {};
    JourneyFigures journeys[kJourneys];
    BadgeFigures badges[kBadges];
    bool bCurric = false;  // a curriculum status file is there
    curric::Status curric;
    std::vector<std::string> lProblems;  // files damaged or not read, in words
    bool HasPlay() const;
};

const int kMostPlaysCounted = 10;

// What is in the players' folder but is not a player's folder read here.
struct SkippedEntry {
    std::string sName;
    std::string sWhy;
};

struct Report {
    std::string sPlayersDir;
    bool bPlayersDirFound = false;
    std::string sPlayersDirProblem;  // why it is there but cannot be read
    std::string sMadeAt;             // when the report was made
    // The local day the report was made on: the last of the week and the
    // month it sums up first.
    int64_t iToday = 0;
    TitleInfo title;
    std::vector<PlayerReport> players;
    std::vector<SkippedEntry> skipped;
};

}  // namespace zoqreport

#endif
