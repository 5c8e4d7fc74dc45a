#pragma once
// Reading back what the platform keeps for a player: the records of the
// activity log ("activity.log", one record a line, each stamped with the date
// and time it was written and the session of the run that wrote it) and the
// profile ("profile.txt": the school grade and the badges with the day each
// was earned). The progress report reads a player's files through these and
// changes nothing. Not a device service: the host and the tests use it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// The date and time something was written, as the clock gave it, with its
// offset from UTC. Written as "2026-12-16T09:10:11+01:00".
struct Stamp {
    bool bPresent = false;  // false for a line written before stamps existed
    int iYear = 0;
    int iMonth = 0;
    int iDay = 0;
    int iHour = 0;
    int iMinute = 0;
    int iSecond = 0;
    int iOffsetMinutes = 0;  // east of UTC
    // Seconds since 1970-01-01T00:00:00Z.
    int64_t EpochSeconds() const;
    // The local date (the day as the child lived it) as days since 1970-01-01.
    int64_t LocalDay() const;
};
// "YYYY-MM-DDThh:mm:ss+hh:mm".
std::string FormatStamp(const Stamp& p_stamp);
// Reads exactly the form FormatStamp writes, with a real date, a time below
// 24:00:00 and an offset within 18 hours.
bool ParseStamp(const char* p_p, size_t p_uLength, Stamp& p_rStamp);
// The date of a day count (days since 1970-01-01).
void DateOfDay(int64_t p_iDay, int& p_rYear, int& p_rMonth, int& p_rDay);

// The activity records, as CLogFile writes them (LogFile.h).
enum class RecordKind {
    TitleStart,
    TitleExit,
    ActivityStart,
    ActivityExit,
    ActivityPause,
    ActivityUnpause,
    HintRequest,
    CorrectAnswer,
    WrongAnswer,
    LevelUp,
    LevelDown,
    AchievementEarned
};

// One record read back. The values by kind:
//   TitleStart        aNumber: product id, mode;   aText: part number, version
//   TitleExit         aNumber: reason
//   ActivityStart     aText: code, text, detail
//   ActivityExit      aNumber: value, reason
//   HintRequest       aNumber: question id;        aText: text
//   CorrectAnswer,
//   WrongAnswer       aNumber: question id;        aText: text, answer
//   LevelUp,
//   LevelDown         aText: name of the new sublevel
//   AchievementEarned aNumber: achievement id
struct LogRecord {
    RecordKind eKind = RecordKind::TitleStart;
    Stamp stamp;
    uint32_t uSession = 0;  // the run's session id; 0 without a stamp
    uint32_t aNumber[2] = {0, 0};
    std::string aText[3];
};

// Parses one line (without its line break) into p_rRecord. False, with the
// reason in words, for a line that is not a whole record.
bool ParseLogLine(const char* p_p, size_t p_uLength, LogRecord& p_rRecord, const char*& p_rReason);

class LogReadVisitor {
public:
    virtual ~LogReadVisitor() {}
    // A record, in the order of the log. The record is reused for the next.
    virtual void Record(const LogRecord& p_record) = 0;
    // A line that is not a record (p_uLine counts from 1): damaged, or cut
    // short at the end of the file. p_szText holds its first bytes at most.
    virtual void DamagedLine(uint64_t p_uLine, const char* p_szReason, const std::string& p_sText) = 0;
};

// Reads the log at p_sPath line by line in blocks, so memory does not grow
// with the log. A last line without its line break was cut short by a write
// that never finished and is reported as damaged. False when the file cannot
// be opened.
bool ReadActivityLog(const std::string& p_sPath, LogReadVisitor& p_rVisitor);
// The same from a descriptor the caller opened (and closes), read to its end.
void ReadActivityLog(int p_iFd, LogReadVisitor& p_rVisitor);

// What a profile holds. Lines with a key the reader does not know
// ("picture=2") belong to other parts of the platform: they are neither read
// nor counted as damaged, and the writers keep them.
struct ProfileBadge {
    int iBadge = 0;  // 1 to 25
    Stamp earned;    // absent for a badge added before the days were kept
};
struct Profile {
    bool bGradeKnown = false;  // false: the grade was left unknown
    int iGrade = 0;            // 0 to 255: 254 and 255 pre-school, 0 kindergarten
    std::vector<ProfileBadge> lBadges;
    std::string sName;                    // "name=": the name the family gave the player, empty for none
    int iPicture = -1;                    // "picture=": the player's picture, -1 for none
    std::vector<unsigned> lDamagedLines;  // lines that could not be read, from 1
};
// The length of the UTF-8 sequence at p_p (at most p_uLeft bytes, at least
// one) with its code point; 0 when the bytes there are not one: overlong
// forms, surrogates and values past U+10FFFF are not.
size_t Utf8Sequence(const unsigned char* p_p, size_t p_uLeft, uint32_t& p_rCode);
// A player's name as a profile keeps it: UTF-8 text of 1 to kMaxNameLength
// characters, none of them a control character (so no line break). False
// with the reason in words otherwise.
const size_t kMaxNameLength = 20;
bool CheckPlayerName(const std::string& p_sName, const char*& p_rReason);
bool IsPlayerName(const std::string& p_sName);
// Parses the text of a profile file.
void ParseProfile(const std::string& p_sText, Profile& p_rProfile);
// Reads the profile file at p_sPath; false when there is none, or when what
// is there is not a regular file (a named pipe is not waited on).
bool ReadProfile(const std::string& p_sPath, Profile& p_rProfile);
// The badge line of a profile: "badge=<n>" and, when stamped, " " and the stamp.
std::string ProfileBadgeLine(int p_iBadge, const Stamp& p_earned);

}  // namespace standin
