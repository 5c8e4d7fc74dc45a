#ifndef ZOQHOST_PLAYERS_PLAYERSGATE_H
#define ZOQHOST_PLAYERS_PLAYERSGATE_H

// The gate before the grown-ups' corner: a sum asked in words that takes
// reading and adding beyond a young child's ("What is forty-seven thousand
// three hundred twelve plus thirty-eight?"), typed as digits, and a wait
// before the next question that grows with every wrong answer in a row, so
// that a child who presses on and on gets very few tries. A grown-up answers
// in one try.
//
// Why these numbers: the answer is a five-digit number plus a two-digit one,
// each drawn evenly, so no answer comes up more often than 1 time in 90000
// whatever a child types (the same number again and again, counting up, or
// keys at random). The waits after the 1st to 5th wrong answer in a row are
// 5, 10, 20, 40 and 60 seconds, and 60 after every later one: ten minutes
// of trying give at most 13 answers, so a child opens the gate in ten
// minutes with a chance of at most 1 - (1 - 1/90000)^13, about 0.014 %.

#include <cstdint>
#include <string>

namespace zoqhost {

struct GateQuestion {
    int m_iFirst = 0;   // 10000 to 99999
    int m_iSecond = 0;  // 10 to 99
    std::string m_sText;
};
GateQuestion MakeGateQuestion(uint32_t p_uSeed);
// A whole number from 0 to 999999 in words: "seven", "forty-two", "three
// hundred five", "forty-seven thousand three hundred twelve"; any other as
// digits.
std::string NumberInWords(int p_iNumber);

class GrownUpsGate {
public:
    // p_iWrongSoFar: wrong answers in a row given before (kept across runs):
    // the first question waits as the next one would.
    GrownUpsGate(uint32_t p_uSeed, int p_iWrongSoFar);

    // The wait in seconds before the next question after the p_iWrong-th
    // wrong answer in a row.
    static int WaitSeconds(int p_iWrong);

    // Time passed (the platform clock, in microseconds): the question comes
    // once the wait is over. True when what the gate shows changed (a
    // question came, or the seconds left did).
    bool Update(uint64_t p_uNowUsec);
    // A question is asked; false while the wait runs.
    bool Asked() const { return m_bAsked; }
    const GateQuestion& Question() const { return m_question; }
    // The whole seconds left of the wait, rounded up; 0 once a question is asked.
    int SecondsLeft() const { return m_bAsked ? 0 : m_iShownSeconds; }
    int WrongInARow() const { return m_iWrong; }

    // An answer typed as digits, judged at p_uNowUsec: true when right (the
    // count of wrong answers starts again). A wrong one starts the wait
    // before the next question. Nothing is judged while the wait runs.
    enum class Verdict { Right, Wrong, NotAsked };
    Verdict Judge(const std::string& p_sDigits, uint64_t p_uNowUsec);

private:
    uint32_t m_uSeed;
    int m_iWrong;
    bool m_bStarted = false;
    bool m_bAsked = false;
    uint64_t m_uReadyUsec = 0;
    int m_iShownSeconds = 0;
    GateQuestion m_question;
};

}  // namespace zoqhost

#endif
