#ifndef ZOQHOST_REPORTTALLY_H
#define ZOQHOST_REPORTTALLY_H
// Turns a player's activity records, in the order of the log, into the
// report's figures: time played per day, questions by how they ended, hints,
// and the sublevel changes.
//
// A sitting runs from the title's start to its exit, or to the last record of
// its run. Its time is the sum of the gaps between its consecutive records,
// each counted up to kMostSecondsBetweenRecords on the day (and past midnight,
// the next day) the gap started: a clock set forward or back in the middle of
// a sitting, or a game left open overnight, cannot make it last years or
// nothing, and the days counted are only those the records hold. Such gaps
// are noted (ClockNote).
//
// A record that repeats an earlier one exactly (its run, its second, its
// place among the records of that second and its values) is a copy, as when
// a backup of the log is added to it again: it is counted once. So is a
// record that repeats the one right before it (a line written twice).
//
// A question ends as the minigames play it (kMinigameInfo): with a right
// answer (right at the first answer, or right after wrong ones), or given up:
// when the minigame shows the answer and moves on after its most wrong
// answers, or when the minigame, the game or the run ends with the question
// open. The apple orchard's question has two parts, so a right answer to its
// first part (the probability word) does not end it. An answer belongs to the
// minigame whose activity is open, else to the one whose question ids hold it.
#include <unordered_set>

#include "ReportModel.h"

namespace zoqreport {

class LogTally : public standin::LogReadVisitor {
public:
    // How many damaged lines and clock notes the page names (all are
    // counted).
    static const size_t kNamedDamage = 20;
    static const size_t kNamedClockNotes = 10;

    LogTally(const TitleInfo& p_title, LogFigures& p_rOut);
    void Record(const standin::LogRecord& p_record) override;
    void DamagedLine(uint64_t p_uLine, const char* p_szReason, const std::string& p_sText) override;
    // The end of the log: closes what is still open.
    void Finish();

    // The minigame of an activity code, or kNoMinigame.
    static int MinigameOfCode(const std::string& p_sCode);
    // The math minigame whose question ids hold p_uQuestion, or kNoMinigame.
    int MinigameOfQuestion(uint32_t p_uQuestion) const;

private:
    DayFigures& Day(int64_t p_iDay);
    static int64_t DayOf(const standin::Stamp& p_stamp);
    QuestionCounts& Counts(int p_iMinigame);
    int AnswerMinigame(uint32_t p_uQuestion) const;
    void CloseQuestions(int64_t p_iDay);
    void CloseSitting(const standin::Stamp& p_end);
    void AddGap(const standin::Stamp& p_from, const standin::Stamp& p_to);
    void EndSession();
    bool Repeated(const standin::LogRecord& p_record);
    static bool SameRecord(const standin::LogRecord& p_a, const standin::LogRecord& p_b);
    void Answer(const standin::LogRecord& p_record, int64_t p_iDay);
    static bool AnsweredRight(const standin::LogRecord& p_record);

    const TitleInfo& m_title;
    LogFigures& m_rOut;
    bool m_bSession = false;
    uint32_t m_uSession = 0;
    bool m_bTitleOpen = false;
    standin::Stamp m_sittingLast;  // the open sitting's last record
    // The records seen, by a hash of their run, second, place in the second
    // and values; the place of the last record in its second.
    std::unordered_set<uint64_t> m_seen;
    standin::LogRecord m_lastStamped;  // the last stamped record not taken for a repeat
    bool m_bLastStamped = false;
    standin::Stamp m_secondStamp;
    uint32_t m_uSecondSession = 0;
    uint32_t m_uPlaceInSecond = 0;
    int64_t m_iLastDay = kUndated;
    int m_iActivity = kNoMinigame;
    int m_iLastAnswered = kNoMinigame;
    // The question open in each minigame; the last entry for answers that no
    // minigame can be told for.
    struct OpenQuestion {
        bool bOpen = false;
        int iWrongs = 0;           // wrong answers, in either part
        int iFirstPartWrongs = 0;  // wrong answers to the first part
    };
    OpenQuestion m_aOpen[kMinigames + 1];
};

}  // namespace zoqreport

#endif
