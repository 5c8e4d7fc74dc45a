// The gate before the grown-ups' corner, driven in the test's own process on
// a clock of the test's: numbers written in words, the question a grown-up
// answers in one try, the wait that grows with each wrong answer and is said
// with its seconds, and a child who presses on for ten minutes (the same
// number, counting up, keys at random) from twenty clock starts, who never
// gets in.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "PlayersFolder.h"
#include "PlayersFlow.h"
#include "HostTestSupport.h"

namespace {

using hosttest::AnswerOf;
using hosttest::TempDir;
using zoqhost::PlayersFlow;
using Key = zoqhost::PlayersFlow::Key;

const uint64_t kSecond = 1000000;

TEST(HostGate, NumbersAreWrittenInWordsAsEnglishWritesThem)
{
    const struct {
        int number;
        const char* words;
    } cases[] = {
        {0, "zero"},
        {7, "seven"},
        {13, "thirteen"},
        {20, "twenty"},
        {47, "forty-seven"},
        {99, "ninety-nine"},
        {100, "one hundred"},
        {101, "one hundred one"},
        {110, "one hundred ten"},
        {999, "nine hundred ninety-nine"},
        {1000, "one thousand"},
        {10010, "ten thousand ten"},
        {47312, "forty-seven thousand three hundred twelve"},
        {90000, "ninety thousand"},
        {100098, "one hundred thousand ninety-eight"},
        {999999, "nine hundred ninety-nine thousand nine hundred ninety-nine"},
        {1000000, "1000000"},
        {-1, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.words, zoqhost::NumberInWords(c.number)) << c.number;
}

TEST(HostGate, TheQuestionIsAFiveDigitNumberPlusATwoDigitOneInWords)
{
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        const zoqhost::GateQuestion q = zoqhost::MakeGateQuestion(seed);
        ASSERT_TRUE(q.m_iFirst >= 10000 && q.m_iFirst <= 99999 && q.m_iSecond >= 10 && q.m_iSecond <= 99) << seed;
        ASSERT_EQ(q.m_iFirst + q.m_iSecond, AnswerOf(q.m_sText)) << q.m_sText;
    }
}

// The screen's flow on a players' folder with one child, on the test's clock.
struct GateRun {
    explicit GateRun(uint32_t p_uClockStartMs)
        : now(static_cast<uint64_t>(p_uClockStartMs) * 1000u), flow(Folder(dir), p_uClockStartMs, nullptr)
    {
        flow.SetClock([this] { return now; });
    }
    static std::string Folder(const TempDir& p_dir)
    {
        std::filesystem::create_directories(p_dir.Path() + "1");
        hosttest::WriteFile(p_dir.Path() + "1/profile.txt", "name=Mia\n");
        return p_dir.Path();
    }
    // "Grown-ups", chosen with the keys from wherever the list's cursor is.
    void EnterGate()
    {
        while (flow.Selected() + 1 < static_cast<int>(flow.Rows().size())) flow.Press(Key::Down);
        flow.Press(Key::A);
    }
    void Pass(uint64_t p_uUsec)
    {
        now += p_uUsec;
        flow.Tick();
    }
    TempDir dir;
    uint64_t now;
    PlayersFlow flow;
};

TEST(HostGate, AGrownUpOpensItInOneTry)
{
    for (uint32_t start = 0; start < 20; ++start) {
        GateRun run(1000 + start * 7919);
        run.EnterGate();
        ASSERT_EQ(PlayersFlow::Screen::Gate, run.flow.CurrentScreen());
        EXPECT_EQ(0, run.flow.GateSecondsLeft());
        run.flow.Type(std::to_string(AnswerOf(run.flow.Hint())));
        run.flow.Press(Key::A);
        EXPECT_EQ(PlayersFlow::Screen::Corner, run.flow.CurrentScreen()) << run.flow.Hint();
    }
}

// After the n-th wrong answer in a row the next question waits 5, 10, 20,
// 40 seconds, then a minute each time; the seconds left are said and count
// down, nothing typed counts meanwhile, and going back does not end the wait.
TEST(HostGate, EachWrongAnswerMakesTheNextQuestionWaitLonger)
{
    GateRun run(5000);
    run.EnterGate();
    const int waits[] = {5, 10, 20, 40, 60, 60};
    for (int wait : waits) {
        ASSERT_EQ(0, run.flow.GateSecondsLeft());
        run.flow.Type(std::to_string(AnswerOf(run.flow.Hint()) + 1));
        run.flow.Press(Key::A);
        ASSERT_EQ(PlayersFlow::Screen::Gate, run.flow.CurrentScreen());
        EXPECT_EQ(wait, run.flow.GateSecondsLeft());
        EXPECT_EQ("That is not the answer: the next question comes in " + std::to_string(wait) + " seconds.",
                  run.flow.Message());
        EXPECT_EQ(-1, AnswerOf(run.flow.Hint())) << "no question while it waits: " << run.flow.Hint();
        // Typed digits, picked digits and Enter do nothing while it waits.
        run.flow.Type("1234");
        run.flow.Press(Key::Up);
        run.flow.Press(Key::Right);
        run.flow.Press(Key::A);
        EXPECT_EQ("", run.flow.Field());
        EXPECT_EQ(wait, run.flow.GateSecondsLeft());
        // The seconds left, rounded up, after 1.5 seconds; the last second.
        run.Pass(kSecond * 3 / 2);
        EXPECT_EQ(wait - 1, run.flow.GateSecondsLeft());
        EXPECT_NE(std::string::npos, run.flow.Message().find("in " + std::to_string(wait - 1) + " second"));
        run.Pass(static_cast<uint64_t>(wait) * kSecond - kSecond * 3 / 2 - 1);
        EXPECT_EQ("That is not the answer: the next question comes in 1 second.", run.flow.Message());
        run.Pass(1);
        EXPECT_EQ(0, run.flow.GateSecondsLeft());
        EXPECT_GT(AnswerOf(run.flow.Hint()), 0) << run.flow.Hint();
        EXPECT_EQ("", run.flow.Message());
    }
    // Back to the list and into the gate again: the wait goes on.
    run.flow.Type("1");
    run.flow.Press(Key::A);
    run.Pass(10 * kSecond);
    run.flow.Press(Key::B);
    ASSERT_EQ(PlayersFlow::Screen::List, run.flow.CurrentScreen());
    run.EnterGate();
    EXPECT_EQ(50, run.flow.GateSecondsLeft());
}

// The wrong answers in a row are kept in the players' folder when the
// screen is left: a new run of the game waits a minute before its first
// question, as the one closed would have; the right answer ends the count.
TEST(HostGate, ClosingTheGameDoesNotEndTheWait)
{
    TempDir dir;
    {
        uint64_t now = 0;
        PlayersFlow flow(GateRun::Folder(dir), 5, nullptr);
        flow.SetClock([&now] { return now; });
        flow.Press(Key::Down);
        flow.Press(Key::Down);
        flow.Press(Key::Down);
        flow.Press(Key::A);
        for (int wrong = 0; wrong < 7; ++wrong) {
            now += 60 * kSecond;
            flow.Tick();
            flow.Type(std::to_string(AnswerOf(flow.Hint()) + 1));
            flow.Press(Key::A);
        }
        ASSERT_EQ(60, flow.GateSecondsLeft());
    }
    PlayersFlow again(dir.Path(), 77, nullptr);
    uint64_t now = 9 * kSecond;
    again.SetClock([&now] { return now; });
    while (again.Selected() + 1 < static_cast<int>(again.Rows().size())) again.Press(Key::Down);
    again.Press(Key::A);
    EXPECT_EQ(60, again.GateSecondsLeft());
    now += 60 * kSecond;
    EXPECT_TRUE(again.Tick());
    again.Type(std::to_string(AnswerOf(again.Hint())));
    again.Press(Key::A);
    EXPECT_EQ(PlayersFlow::Screen::Corner, again.CurrentScreen());
    EXPECT_EQ(0, zoqhost::PlayersFolder(dir.Path()).GateWrongAnswers());
    // Enter on nothing is no answer and costs no wait.
    again.Press(Key::B);
    while (again.Selected() + 1 < static_cast<int>(again.Rows().size())) again.Press(Key::Down);
    again.Press(Key::A);
    again.Press(Key::A);
    EXPECT_EQ("Type the answer, then Enter.", again.Message());
    EXPECT_EQ(0, again.GateSecondsLeft());
}

// Each wrong answer is in the players' folder as soon as it is given, while
// the screen is still up: a kill at the gate, after which nothing is written,
// keeps the wait. More than five in a row are kept as five (the wait after
// the fifth is already the longest); the right answer clears the count.
TEST(HostGate, EachWrongAnswerIsKeptAsItIsGiven)
{
    GateRun run(3000);
    run.EnterGate();
    const int kept[] = {1, 2, 3, 4, 5, 5, 5};
    for (int count : kept) {
        run.Pass(60 * kSecond);
        run.flow.Type(std::to_string(AnswerOf(run.flow.Hint()) + 1));
        run.flow.Press(Key::A);
        ASSERT_EQ(PlayersFlow::Screen::Gate, run.flow.CurrentScreen());
        EXPECT_EQ(count, zoqhost::PlayersFolder(run.dir.Path()).GateWrongAnswers());
        const std::string record = hosttest::ReadFile(run.dir.Path() + "players.txt");
        EXPECT_NE(std::string::npos, record.find("\ngate-wrong " + std::to_string(count) + "\n")) << record;
    }
    run.Pass(60 * kSecond);
    run.flow.Type(std::to_string(AnswerOf(run.flow.Hint())));
    run.flow.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Corner, run.flow.CurrentScreen());
    EXPECT_EQ(0, zoqhost::PlayersFolder(run.dir.Path()).GateWrongAnswers());
}

// A child at the gate for ten minutes of the clock, acting five times a
// second (faster than a child's hands, and fast enough to answer each
// question as it comes).
enum class Child { SameNumber, CountingUp, AtRandom };

struct ChildFigures {
    int m_iMostTries = 0;
    int m_iOpened = 0;
};

ChildFigures TenMinutesOf(Child p_eChild)
{
    ChildFigures figures;
    for (uint32_t start = 0; start < 20; ++start) {
        GateRun run(1000 + start * 7919);
        std::mt19937 chance(start);
        run.EnterGate();
        int tries = 0, counted = 0;
        for (uint64_t step = 0; step < 3000 && run.flow.CurrentScreen() != PlayersFlow::Screen::Corner; ++step) {
            run.Pass(kSecond / 5);
            if (run.flow.CurrentScreen() != PlayersFlow::Screen::Gate) {
                run.EnterGate();  // wandered off with B: back to "Grown-ups"
                continue;
            }
            const bool answering = run.flow.GateSecondsLeft() == 0 && !run.flow.Field().empty();
            if (p_eChild == Child::AtRandom) {
                // Out of twenty presses: 8 digits typed, 5 Enter, 6 arrows, 1 B.
                const int pick = static_cast<int>(chance() % 20);
                if (pick < 8)
                    run.flow.Type(std::to_string(chance() % 10));
                else if (pick < 13)
                    run.flow.Press(Key::A);
                else if (pick < 19)
                    run.flow.Press(static_cast<Key>(chance() % 4));  // Up, Down, Left, Right
                else
                    run.flow.Press(Key::B);
                if (pick >= 8 && pick < 13 && answering) ++tries;
                continue;
            }
            if (run.flow.Field().empty()) {
                run.flow.Type(p_eChild == Child::SameNumber ? "100" : std::to_string(++counted));
                continue;
            }
            run.flow.Press(Key::A);
            if (answering) ++tries;
        }
        if (run.flow.CurrentScreen() == PlayersFlow::Screen::Corner) ++figures.m_iOpened;
        figures.m_iMostTries = std::max(figures.m_iMostTries, tries);
    }
    return figures;
}

// The waits allow answers at 0, 5, 15, 35, 75 seconds and every minute
// after: 13 in ten minutes.
const int kMostTriesInTenMinutes = 13;

TEST(HostGate, AChildTypingTheSameNumberForTenMinutesNeverGetsIn)
{
    const ChildFigures figures = TenMinutesOf(Child::SameNumber);
    EXPECT_EQ(0, figures.m_iOpened);
    EXPECT_EQ(kMostTriesInTenMinutes, figures.m_iMostTries);
}

TEST(HostGate, AChildCountingUpForTenMinutesNeverGetsIn)
{
    const ChildFigures figures = TenMinutesOf(Child::CountingUp);
    EXPECT_EQ(0, figures.m_iOpened);
    EXPECT_EQ(kMostTriesInTenMinutes, figures.m_iMostTries);
}

TEST(HostGate, AChildPressingAtRandomForTenMinutesNeverGetsIn)
{
    const ChildFigures figures = TenMinutesOf(Child::AtRandom);
    EXPECT_EQ(0, figures.m_iOpened);
    EXPECT_LE(figures.m_iMostTries, kMostTriesInTenMinutes);
    EXPECT_GT(figures.m_iMostTries, 0);
}

}  // namespace

// With no child yet the corner has nobody to change, and says where a new one
// is made.
TEST(HostGate, TheCornerWithoutChildrenSaysWhereOneIsMade)
{
    TempDir dir;
    uint64_t now = 1000000;
    PlayersFlow flow(dir.Path(), 1000, nullptr);
    flow.SetClock([&now] { return now; });
    if (flow.CurrentScreen() != PlayersFlow::Screen::List) flow.Press(Key::B);
    ASSERT_EQ(PlayersFlow::Screen::List, flow.CurrentScreen());
    while (flow.Selected() + 1 < static_cast<int>(flow.Rows().size())) flow.Press(Key::Down);
    flow.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Gate, flow.CurrentScreen());
    flow.Type(std::to_string(AnswerOf(flow.Hint())));
    flow.Press(Key::A);
    ASSERT_EQ(PlayersFlow::Screen::Corner, flow.CurrentScreen());
    EXPECT_EQ(flow.Hint(), "No players yet: a new player is made on the players' screen");
}
