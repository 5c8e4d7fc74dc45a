#ifndef ZOQHOST_REPORTTALLY_H
#define ZOQHOST_REPORTTALLY_H
// Turns a player's activity records, in the order of the log, into the
// report's figures: time played per day from the title's starts and exits,
// questions by how they ended, hints, and the sublevel changes.
//
// A question ends as the minigames play it (kMinigameInfo): with a right
// answer (right at the first answer, or right after wrong ones), or given up:
// when the minigame shows the answer and moves on after its most wrong
// answers, or when the minigame, the game or the run ends with the question
// open. The apple orchard's question has two parts, so a right answer to its
// first part (the probability word) does not end it. An answer belongs to the
// minigame whose activity is open, else to the one whose question ids hold it.
#include "ReportModel.h"

namespace zoqreport {

class LogTally : public standin::LogReadVisitor {
public:
    // How many damaged lines the page names (all are counted).
    static const size_t kNamedDamage = 20;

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
    void AddPlayTime(const standin::Stamp& p_start, int64_t p_iEndEpoch);
    void EndSession();
    void Answer(const standin::LogRecord& p_record, int64_t p_iDay);
    static bool AnsweredRight(const standin::LogRecord& p_record);

    const TitleInfo& m_title;
    LogFigures& m_rOut;
    bool m_bSession = false;
    uint32_t m_uSession = 0;
    bool m_bTitleOpen = false;
    standin::Stamp m_titleStart;
    standin::Stamp m_lastStamp;  // the last stamp of the session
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
