#include "ReportTally.h"

namespace zoqreport {

namespace {

const int kUnattributed = kMinigames;  // the last entry of the open questions
const int64_t kSecondsPerDay = 86400;

bool IsMath(int p_iMinigame)
{
    return p_iMinigame >= 0 && p_iMinigame < kMathMinigames;
}

}  // namespace

// The game's activity codes and question-id bases (the word problem's, the
// apple orchard's and the spinner race's constants, and the balance scale's
// "sublevel + 1"), the names on the journey map, and how each minigame ends
// a question: the balance scale keeps it until it is answered right, the
// spinner race and the word problem move on after the third wrong answer,
// and the apple orchard asks the probability word on its slider (answers
// logged with the text "slider"; the fourth wrong one gives the question up)
// before the fraction, which stays until it is answered right.
const MinigameInfo kMinigameInfo[kMinigames] = {
    {"PFW", 1, "TXT_FE_GAME_1", 0, nullptr, 0}, {"SRP", 26, "TXT_FE_GAME_2", 3, nullptr, 0},
    {"WP", 37, "TXT_FE_GAME_3", 3, nullptr, 0}, {"AOP", 13, "TXT_FE_GAME_4", 0, "slider", 4},
    {"FG", 0, "TXT_FE_GAME_5", 0, nullptr, 0},
};

LogTally::LogTally(const TitleInfo& p_title, LogFigures& p_rOut) : m_title(p_title), m_rOut(p_rOut) {}

int LogTally::MinigameOfCode(const std::string& p_sCode)
{
    for (int m = 0; m < kMinigames; ++m)
        if (p_sCode == kMinigameInfo[m].szCode) return m;
    return kNoMinigame;
}

int LogTally::MinigameOfQuestion(uint32_t p_uQuestion) const
{
    for (int m = 0; m < kMathMinigames; ++m) {
        const uint32_t base = static_cast<uint32_t>(kMinigameInfo[m].iQuestionBase);
        uint32_t count = static_cast<uint32_t>(m_title.aLists[m].lSublevels.size());
        if (count == 0) {
            // Without the title's lists: up to the next list's first id.
            count = 25;
            for (int o = 0; o < kMathMinigames; ++o) {
                const uint32_t other = static_cast<uint32_t>(kMinigameInfo[o].iQuestionBase);
                if (other > base && other - base < count) count = other - base;
            }
        }
        if (p_uQuestion >= base && p_uQuestion - base < count) return m;
    }
    return kNoMinigame;
}

int LogTally::AnswerMinigame(uint32_t p_uQuestion) const
{
    return IsMath(m_iActivity) ? m_iActivity : MinigameOfQuestion(p_uQuestion);
}

int64_t LogTally::DayOf(const standin::Stamp& p_stamp)
{
    return p_stamp.bPresent ? p_stamp.LocalDay() : kUndated;
}

DayFigures& LogTally::Day(int64_t p_iDay)
{
    return m_rOut.days[p_iDay];
}

QuestionCounts& LogTally::Counts(int p_iMinigame)
{
    return p_iMinigame >= 0 && p_iMinigame < kMinigames ? m_rOut.perMinigame[p_iMinigame] : m_rOut.unattributed;
}

void LogTally::CloseQuestions(int64_t p_iDay)
{
    for (int m = 0; m <= kMinigames; ++m) {
        if (!m_aOpen[m].bOpen) continue;
        m_aOpen[m] = OpenQuestion();
        ++Counts(m == kUnattributed ? kNoMinigame : m).iGivenUp;
        ++Day(p_iDay).questions.iGivenUp;
    }
}

void LogTally::AddPlayTime(const standin::Stamp& p_start, int64_t p_iEndEpoch)
{
    int64_t left = p_iEndEpoch - p_start.EpochSeconds();
    int64_t day = p_start.LocalDay();
    int64_t second = p_start.iHour * 3600 + p_start.iMinute * 60 + p_start.iSecond;
    // A sitting past midnight counts on each day for the time spent in it.
    while (left > 0) {
        const int64_t take = left < kSecondsPerDay - second ? left : kSecondsPerDay - second;
        Day(day).iSecondsPlayed += take;
        left -= take;
        ++day;
        second = 0;
    }
}

void LogTally::CloseSitting(const standin::Stamp& p_end)
{
    if (!m_bTitleOpen) return;
    m_bTitleOpen = false;
    if (p_end.bPresent) AddPlayTime(m_titleStart, p_end.EpochSeconds());
}

void LogTally::EndSession()
{
    CloseQuestions(m_iLastDay);
    // A run that ended without its title exit (stopped, or the power cut)
    // counts up to its last record.
    CloseSitting(m_lastStamp);
    m_iActivity = kNoMinigame;
    m_iLastAnswered = kNoMinigame;
}

void LogTally::Record(const standin::LogRecord& p_record)
{
    using standin::RecordKind;
    ++m_rOut.uRecords;
    if (p_record.stamp.bPresent && (!m_bSession || p_record.uSession != m_uSession)) {
        if (m_bSession) EndSession();
        m_bSession = true;
        m_uSession = p_record.uSession;
    }
    const int64_t day = DayOf(p_record.stamp);
    switch (p_record.eKind) {
        case RecordKind::TitleStart:
            CloseQuestions(day);
            CloseSitting(p_record.stamp);
            ++Day(day).iSittings;
            m_bTitleOpen = p_record.stamp.bPresent;
            m_titleStart = p_record.stamp;
            m_iActivity = kNoMinigame;
            break;
        case RecordKind::TitleExit:
            CloseQuestions(day);
            CloseSitting(p_record.stamp);
            m_iActivity = kNoMinigame;
            break;
        case RecordKind::ActivityStart:
            CloseQuestions(day);
            m_iActivity = MinigameOfCode(p_record.aText[0]);
            if (m_iActivity != kNoMinigame) ++m_rOut.aVisits[m_iActivity];
            break;
        case RecordKind::ActivityExit:
            CloseQuestions(day);
            m_iActivity = kNoMinigame;
            break;
        case RecordKind::HintRequest:
            ++Counts(AnswerMinigame(p_record.aNumber[0])).iHints;
            ++Day(day).questions.iHints;
            break;
        case RecordKind::CorrectAnswer:
        case RecordKind::WrongAnswer:
            Answer(p_record, day);
            break;
        case RecordKind::LevelUp:
        case RecordKind::LevelDown: {
            LevelChange change;
            change.stamp = p_record.stamp;
            change.iMinigame = IsMath(m_iActivity) ? m_iActivity : m_iLastAnswered;
            change.bUp = p_record.eKind == RecordKind::LevelUp;
            change.sSublevel = p_record.aText[0];
            m_rOut.history.push_back(change);
            break;
        }
        case RecordKind::ActivityPause:
        case RecordKind::ActivityUnpause:
        case RecordKind::AchievementEarned:
            break;
    }
    if (p_record.stamp.bPresent) m_lastStamp = p_record.stamp;
    m_iLastDay = day;
}

bool LogTally::AnsweredRight(const standin::LogRecord& p_record)
{
    // The apple orchard logs a question's first fraction answer as wrong when
    // its probability word was wrong, and says in the text how each part went:
    // "Assess: slider=WA fraction=CA".
    static const char kAssess[] = "Assess:";
    const std::string& text = p_record.aText[0];
    if (text.compare(0, sizeof(kAssess) - 1, kAssess) == 0) return text.find("fraction=CA") != std::string::npos;
    return p_record.eKind == standin::RecordKind::CorrectAnswer;
}

void LogTally::Answer(const standin::LogRecord& p_record, int64_t p_iDay)
{
    const int m = AnswerMinigame(p_record.aNumber[0]);
    OpenQuestion& open = m_aOpen[m == kNoMinigame ? kUnattributed : m];
    const MinigameInfo* info = m == kNoMinigame ? nullptr : &kMinigameInfo[m];
    m_iLastAnswered = m;
    open.bOpen = true;
    const bool right = AnsweredRight(p_record);
    int ending = 0;  // 1 right, -1 given up
    if (info != nullptr && info->szFirstPartText != nullptr && p_record.aText[0] == info->szFirstPartText) {
        // The first part: a right answer leads on to the second.
        if (!right) {
            ++open.iWrongs;
            if (++open.iFirstPartWrongs == info->iFirstPartMostWrongs) ending = -1;
        }
    } else if (right) {
        ending = 1;
    } else if (++open.iWrongs == (info != nullptr ? info->iMostWrongs : 0)) {
        ending = -1;
    }
    if (ending == 0) return;
    QuestionCounts& counts = Counts(m);
    QuestionCounts& daily = Day(p_iDay).questions;
    if (ending < 0) {
        ++counts.iGivenUp;
        ++daily.iGivenUp;
    } else {
        ++(open.iWrongs > 0 ? counts.iAfterWrong : counts.iFirstTry);
        ++(open.iWrongs > 0 ? daily.iAfterWrong : daily.iFirstTry);
    }
    open = OpenQuestion();
}

void LogTally::DamagedLine(uint64_t p_uLine, const char* p_szReason, const std::string& p_sText)
{
    ++m_rOut.uDamaged;
    if (m_rOut.damaged.size() < kNamedDamage) m_rOut.damaged.push_back({p_uLine, p_szReason, p_sText});
}

void LogTally::Finish()
{
    EndSession();
}

}  // namespace zoqreport
