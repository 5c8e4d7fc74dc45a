/*
 * Words a number in English, draws an addition question from a seed, and holds back the next
 * question after a wrong answer. MakeGateQuestion takes both numbers from Draw and their wording
 * from NumberInWords, so the same seed gives the same question. Update moves the gate from waiting
 * to asked; Judge spends the question, sets the count of wrong answers and the time at which
 * Update may ask again. The caller has to keep calling Update with a clock that goes forward, as
 * nothing here runs by itself.
 */
#include "PlayersGate.h"

#include <algorithm>

namespace zoqhost {

namespace {

const char* const kOnes[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                             "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

const int kFirstWait = 5;
const int kLongestWait = 60;
const uint64_t kUsecPerSecond = 1000000u;

// 1 to 999 in words.
std::string HundredsInWords(int p_iNumber)
{
    std::string words;
    if (p_iNumber >= 100) {
        words = std::string(kOnes[p_iNumber / 100]) + " hundred";
        p_iNumber %= 100;
        if (p_iNumber == 0) return words;
        words += " ";
    }
    if (p_iNumber < 20) return words + kOnes[p_iNumber];
    // Numbers below 20 have returned already, so the two empty entries of kTens are not reached;
    // 42 gives "forty" and then "-two".
    words += kTens[p_iNumber / 10];
    if (p_iNumber % 10 != 0) words += std::string("-") + kOnes[p_iNumber % 10];
    return words;
}

// A draw from a small generator of its own (the game's rand() is left
// alone): the seed and the draw's number mixed into 64 even bits.
uint64_t Draw(uint32_t p_uSeed, uint32_t p_uDraw)
{
    uint64_t z = (static_cast<uint64_t>(p_uSeed) << 32 | p_uDraw) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::string NumberInWords(int p_iNumber)
{
    if (p_iNumber < 0 || p_iNumber > 999999) return std::to_string(p_iNumber);
    if (p_iNumber == 0) return kOnes[0];
    // Splits 47312 into 47 and 312, which HundredsInWords words one after the other; a part that
    // is 0 is left out, or it would be read as "zero".
    const int thousands = p_iNumber / 1000, rest = p_iNumber % 1000;
    if (thousands == 0) return HundredsInWords(rest);
    const std::string words = HundredsInWords(thousands) + " thousand";
    return rest == 0 ? words : words + " " + HundredsInWords(rest);
}

GateQuestion MakeGateQuestion(uint32_t p_uSeed)
{
    // Each number drawn evenly from its range (the remainder of 64 bits, so
    // no number is favoured by more than one part in 10^14).
    GateQuestion question;
    question.m_iFirst = 10000 + static_cast<int>(Draw(p_uSeed, 0) % 90000u);
    question.m_iSecond = 10 + static_cast<int>(Draw(p_uSeed, 1) % 90u);
    question.m_sText =
        "What is " + NumberInWords(question.m_iFirst) + " plus " + NumberInWords(question.m_iSecond) + "?";
    return question;
}

GrownUpsGate::GrownUpsGate(uint32_t p_uSeed, int p_iWrongSoFar) : m_uSeed(p_uSeed), m_iWrong(std::max(0, p_iWrongSoFar))
{
}

int GrownUpsGate::WaitSeconds(int p_iWrong)
{
    if (p_iWrong <= 0) return 0;
    int wait = kFirstWait;
    // Doubles 5 to 10, 20, 40 and 80, then stops, so even 1000 wrong answers cannot overflow; the
    // return cuts 80 to 60.
    for (int n = 1; n < p_iWrong && wait < kLongestWait; ++n) wait *= 2;
    return std::min(wait, kLongestWait);
}

bool GrownUpsGate::Update(uint64_t p_uNowUsec)
{
    if (!m_bStarted) {
        // The wait of wrong answers given before runs from the gate's first use.
        m_bStarted = true;
        m_uReadyUsec = p_uNowUsec + static_cast<uint64_t>(WaitSeconds(m_iWrong)) * kUsecPerSecond;
        m_iShownSeconds = -1;
    }
    if (m_bAsked) return false;
    if (p_uNowUsec >= m_uReadyUsec) {
        // The seed moves on with each question, so a wrong answer does not bring the same sum
        // back.
        m_question = MakeGateQuestion(m_uSeed++);
        m_bAsked = true;
        return true;
    }
    // Rounded up: 4000001 microseconds left show as 5 seconds, and the count does not reach 0
    // before the question comes.
    const int seconds = static_cast<int>((m_uReadyUsec - p_uNowUsec + kUsecPerSecond - 1) / kUsecPerSecond);
    if (seconds == m_iShownSeconds) return false;
    m_iShownSeconds = seconds;
    return true;
}

GrownUpsGate::Verdict GrownUpsGate::Judge(const std::string& p_sDigits, uint64_t p_uNowUsec)
{
    Update(p_uNowUsec);
    if (!m_bAsked) return Verdict::NotAsked;
    m_bAsked = false;
    long answer = -1;
    // Nine digits fit even a 32-bit long, so std::stol cannot throw; other input leaves -1, which
    // no sum equals.
    if (!p_sDigits.empty() && p_sDigits.size() <= 9 && p_sDigits.find_first_not_of("0123456789") == std::string::npos)
        answer = std::stol(p_sDigits);
    if (answer == m_question.m_iFirst + m_question.m_iSecond) {
        m_iWrong = 0;
        m_uReadyUsec = p_uNowUsec;
        return Verdict::Right;
    }
    m_iWrong = std::min(m_iWrong + 1, 1000);
    m_uReadyUsec = p_uNowUsec + static_cast<uint64_t>(WaitSeconds(m_iWrong)) * kUsecPerSecond;
    m_iShownSeconds = WaitSeconds(m_iWrong);
    return Verdict::Wrong;
}

}  // namespace zoqhost
