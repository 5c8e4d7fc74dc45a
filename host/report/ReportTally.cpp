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

void LogTally::AddGap(const standin::Stamp& p_from, const standin::Stamp& p_to)
{
    const int64_t gap = p_to.EpochSeconds() - p_from.EpochSeconds();
    if (gap < 0 || gap > kMostSecondsBetweenRecords) {
        if (m_rOut.clockNotes.size() < kNamedClockNotes) m_rOut.clockNotes.push_back({p_from, p_to, gap});
        ++m_rOut.uClockNotes;
    }
    if (gap <= 0) return;
    int64_t left = gap < kMostSecondsBetweenRecords ? gap : kMostSecondsBetweenRecords;
    const int64_t day = p_from.LocalDay();
    const int64_t second = p_from.iHour * 3600 + p_from.iMinute * 60 + p_from.iSecond;
    // A gap that crosses midnight counts on each day for its part; the cap is
    // under a day, so on two days at most.
    const int64_t first = left < kSecondsPerDay - second ? left : kSecondsPerDay - second;
    Day(day).iSecondsPlayed += first;
    left -= first;
    if (left > 0) Day(day + 1).iSecondsPlayed += left;
}

void LogTally::CloseSitting(const standin::Stamp& p_end)
{
    if (!m_bTitleOpen) return;
    m_bTitleOpen = false;
    if (p_end.bPresent) AddGap(m_sittingLast, p_end);
}

void LogTally::EndSession()
{
    CloseQuestions(m_iLastDay);
    // A run that ended without its title exit (stopped, or the power cut)
    // counts up to its last record, which its time already holds.
    m_bTitleOpen = false;
    m_iActivity = kNoMinigame;
    m_iLastAnswered = kNoMinigame;
}

bool LogTally::SameRecord(const standin::LogRecord& p_a, const standin::LogRecord& p_b)
{
    const standin::Stamp& a = p_a.stamp;
    const standin::Stamp& b = p_b.stamp;
    return p_a.uSession == p_b.uSession && a.bPresent == b.bPresent && a.iYear == b.iYear && a.iMonth == b.iMonth &&
           a.iDay == b.iDay && a.iHour == b.iHour && a.iMinute == b.iMinute && a.iSecond == b.iSecond &&
           a.iOffsetMinutes == b.iOffsetMinutes && p_a.eKind == p_b.eKind && p_a.aNumber[0] == p_b.aNumber[0] &&
           p_a.aNumber[1] == p_b.aNumber[1] && p_a.aText[0] == p_b.aText[0] && p_a.aText[1] == p_b.aText[1] &&
           p_a.aText[2] == p_b.aText[2];
}

bool LogTally::Repeated(const standin::LogRecord& p_record)
{
    // The record just before written again: the game writes no record twice
    // in a second (an answer is logged once its feedback has played, a hint
    // once the last has), so this is one write that reached the log twice.
    // It takes no place among its second's records, so a copy of the log
    // added again still matches the first copy place for place.
    if (m_bLastStamped && SameRecord(m_lastStamped, p_record)) return true;
    m_lastStamped = p_record;
    m_bLastStamped = true;
    const standin::Stamp& s = p_record.stamp;
    const standin::Stamp& last = m_secondStamp;
    const bool sameSecond = m_uSecondSession == p_record.uSession && last.bPresent && s.iYear == last.iYear &&
                            s.iMonth == last.iMonth && s.iDay == last.iDay && s.iHour == last.iHour &&
                            s.iMinute == last.iMinute && s.iSecond == last.iSecond &&
                            s.iOffsetMinutes == last.iOffsetMinutes;
    m_uPlaceInSecond = sameSecond ? m_uPlaceInSecond + 1 : 0;
    m_secondStamp = s;
    m_uSecondSession = p_record.uSession;
    // FNV-1a over what makes the record this one.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* p_p, size_t p_uSize) {
        const unsigned char* p = static_cast<const unsigned char*>(p_p);
        for (size_t i = 0; i < p_uSize; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    const int64_t epoch = s.EpochSeconds();
    const int32_t offset = s.iOffsetMinutes;
    const int32_t kind = static_cast<int32_t>(p_record.eKind);
    mix(&p_record.uSession, sizeof(p_record.uSession));
    mix(&epoch, sizeof(epoch));
    mix(&offset, sizeof(offset));
    mix(&m_uPlaceInSecond, sizeof(m_uPlaceInSecond));
    mix(&kind, sizeof(kind));
    mix(p_record.aNumber, sizeof(p_record.aNumber));
    for (const std::string& text : p_record.aText) {
        const uint64_t size = text.size();
        mix(&size, sizeof(size));
        mix(text.data(), text.size());
    }
    return !m_seen.insert(hash).second;
}

void LogTally::Record(const standin::LogRecord& p_record)
{
    using standin::RecordKind;
    // A record without a stamp cannot be told from a copy.
    if (p_record.stamp.bPresent && Repeated(p_record)) {
        ++m_rOut.uRepeated;
        return;
    }
    ++m_rOut.uRecords;
    if (p_record.stamp.bPresent && (!m_bSession || p_record.uSession != m_uSession)) {
        if (m_bSession) EndSession();
        m_bSession = true;
        m_uSession = p_record.uSession;
    }
    const int64_t day = DayOf(p_record.stamp);
    // The open sitting's time runs on to this record.
    if (m_bTitleOpen && p_record.stamp.bPresent && p_record.eKind != RecordKind::TitleStart &&
        p_record.eKind != RecordKind::TitleExit) {
        AddGap(m_sittingLast, p_record.stamp);
        m_sittingLast = p_record.stamp;
    }
    switch (p_record.eKind) {
        case RecordKind::TitleStart:
            CloseQuestions(day);
            CloseSitting(p_record.stamp);
            ++Day(day).iSittings;
            m_bTitleOpen = p_record.stamp.bPresent;
            m_sittingLast = p_record.stamp;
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
