// Panels, questions and banners a screen opens and closes, end to end: the
// erase question of the options, the home key's exit question, each
// minigame's pause panel and the level-up banner are each opened, closed,
// opened and closed again, and then the screen is left. Each opening must
// show the same picture, each closing give back the picture from before the
// first opening (the screen's own small animations aside), and the screen
// must still take the input that leaves it. The how-to-plays of the
// minigames' first visits and the orchard's lesson are shown and end by
// themselves (the flight's and the orchard's are shown again by their hint
// buttons), and the game then takes input.
//
// The game runs in a child process of this test (AppForkRun.h), reached as
// the leave-once check reaches each screen, with only the compared frames
// drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppForkRun.h"
#include "data/GameData.h"
#include "flight/FlightState.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/spinner_race/RacingState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "shell/FlightStage.h"
#include "ScreenRunSupport.h"
#include "support/HostRun.h"

namespace {

using namespace screenrun;

// Frames a panel is given to open or close, and the screen to leave.
const int kSettle = 60;
const int kLeaveFrames = 160;

struct Panel {
    const char* szName;
    Screen at;  // how the screen is reached; the panel opens at its iFrame
    Input open, close, leave;
    int iSettle = kSettle;
    // A banner the game raises itself and that leaves by itself: the test
    // raises it where open would be given, and close is not given.
    bool bBanner = false;
    // The screen moves on its own (a race runs behind the panel): the
    // pictures are compared where the panel stands.
    bool bMoving = false;
};

// Where the home key's and the pause button's panels stand at 480x272.
struct Area {
    int x, y, w, h;
};
const Area kHomePanel = {120, 66, 240, 140};

// The share of the pixels in p_area of two RGBA pictures at 480x272 where
// a channel differs by more than p_iTolerance.
double ChangedShareIn(const std::string& p_sA, const std::string& p_sB, Area p_area, int p_iTolerance)
{
    if (p_sA.size() != p_sB.size() || p_sA.size() != 480u * 272u * 4u) return 1;
    int changed = 0;
    for (int y = p_area.y; y < p_area.y + p_area.h; ++y)
        for (int x = p_area.x; x < p_area.x + p_area.w; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * 480 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c);
                if (std::abs(static_cast<uint8_t>(p_sA[i]) - static_cast<uint8_t>(p_sB[i])) > p_iTolerance) {
                    ++changed;
                    break;
                }
            }
    return static_cast<double>(changed) / (p_area.w * p_area.h);
}

// The frames drawn: before the first opening, after each opening and
// closing, and after the leaving input.
enum Shot { BEFORE, OPEN_1, CLOSED_1, OPEN_2, CLOSED_2, LEFT, SHOT_COUNT };

// The frame of the k-th opening or closing input (k from 0), and of the
// leaving input at k = 4.
int StepFrame(const Panel& p_p, int p_iStep)
{
    return p_p.at.iFrame + p_iStep * (p_p.iSettle + 1);
}

int ShotFrame(const Panel& p_p, int p_iShot)
{
    return p_iShot == BEFORE ? StepFrame(p_p, 0) - 1
           : p_iShot == LEFT ? StepFrame(p_p, 4) + kLeaveFrames
                             : StepFrame(p_p, p_iShot) - 1;
}

std::string PanelScript(const Panel& p_p)
{
    std::string script;
    for (int step = 0; step < 4 && !p_p.bBanner; ++step)
        script += Lines(step % 2 == 0 ? p_p.open : p_p.close, StepFrame(p_p, step));
    return script + Lines(p_p.leave, StepFrame(p_p, 4));
}

// In a child process: the whole run, each compared frame saved.
int RunPanel(const Panel& p_p, const TempDir& p_dir, const std::string& p_sScript)
{
    forkrun::LogTo(p_dir.Path() + "run.log");
    std::string error;
    forkrun::App app(OptionsFor(p_p.at, p_dir));
    app.Add(forkrun::Events(p_sScript, error));
    app.Add(forkrun::Events(PanelScript(p_p), error));
    if (!error.empty()) return 2;
    for (int shot = 0; shot < SHOT_COUNT; ++shot) {
        if (p_p.bBanner && (shot == OPEN_1 || shot == OPEN_2)) {
            // Raised in the frame the opening input would be given, as a
            // minigame raises it in the frame of an answer.
            app.RunTo(StepFrame(p_p, shot - 1) - 1, false);
            if (GameData::m_pInstance != nullptr) GameData::m_pInstance->ShowLevelUp();
        }
        app.RunTo(ShotFrame(p_p, shot), true);
        forkrun::WriteBytes(p_dir.Path() + "shot" + std::to_string(shot), forkrun::App::Pixels());
    }
    return 0;
}

void PrintTo(const Panel& p_p, std::ostream* p_pOut)
{
    *p_pOut << p_p.szName;
}

class PanelTwice : public testing::TestWithParam<Panel> {};

TEST_P(PanelTwice, OpensAndClosesTwiceEndingWhereItStartedAndTheScreenStillLeaves)
{
    const Panel& p = GetParam();
    TempDir dir;
    const std::string script = Prepare(p.at, dir);
    ASSERT_EQ(forkrun::InChild([&] { return RunPanel(p, dir, script); }), 0)
        << zoq_test::ReadFile(dir.Path() + "run.log");
    std::vector<std::string> shots;
    for (int shot = 0; shot < SHOT_COUNT; ++shot) {
        shots.push_back(zoq_test::ReadFile(dir.Path() + "shot" + std::to_string(shot)));
        ASSERT_FALSE(shots.back().empty()) << p.szName << ": no picture " << shot;
    }
    // A panel covers a good part of the screen; the screen's own sprites and
    // highlights that move meanwhile change less than 2 % of it.
    const double kMoving = 0.02;
    EXPECT_GT(ChangedShare(shots[BEFORE], shots[OPEN_1]), 0.05) << p.szName << ": the panel did not open";
    if (p.bMoving) {
        // Behind the panel the scene shows through a little; without it,
        // the scene shows instead of the panel's plate everywhere.
        EXPECT_GT(ChangedShareIn(shots[OPEN_1], shots[CLOSED_1], kHomePanel, 0), 0.9)
            << p.szName << ": closed once, it is not gone";
        EXPECT_LT(ChangedShareIn(shots[OPEN_1], shots[OPEN_2], kHomePanel, 40), kMoving)
            << p.szName << ": opened again, it looks otherwise";
        EXPECT_GT(ChangedShareIn(shots[OPEN_1], shots[CLOSED_2], kHomePanel, 0), 0.9)
            << p.szName << ": closed again, it is not gone";
        EXPECT_GT(ChangedShare(shots[CLOSED_2], shots[LEFT]), 0.2) << p.szName << ": the screen no longer leaves";
        return;
    }
    EXPECT_LT(ChangedShare(shots[BEFORE], shots[CLOSED_1]), kMoving) << p.szName << ": closed once, it is not gone";
    EXPECT_LT(ChangedShare(shots[OPEN_1], shots[OPEN_2]), kMoving) << p.szName << ": opened again, it looks otherwise";
    EXPECT_LT(ChangedShare(shots[BEFORE], shots[CLOSED_2]), kMoving) << p.szName << ": closed again, it is not gone";
    EXPECT_GT(ChangedShare(shots[CLOSED_2], shots[LEFT]), 0.2) << p.szName << ": the screen no longer leaves";
}

std::string PanelName(const testing::TestParamInfo<Panel>& p_info)
{
    return p_info.param.szName;
}

#define PANEL_TWICE(NAME, ...) \
    INSTANTIATE_TEST_SUITE_P(NAME, PanelTwice, testing::Values(Panel{#NAME, __VA_ARGS__}), PanelName)

const Input kEraseNo = {nullptr, 305, 150, 1, "erase no"};
const Input kHome = {"home", 0, 0};
const Input kHomeNo = {nullptr, 295, 166, 1, "home no"};

Screen At(Player p_ePlayer, const std::vector<std::pair<int, Input>>& p_lTo, int p_iFrame)
{
    Screen s{"", p_ePlayer, p_lTo, p_iFrame, {}, {}, 0};
    return s;
}

// The erase question, closed by its "No" and by the back button; then B
// leaves the options.
PANEL_TWICE(OptionsEraseNo, At(NEW_PLAYER, {{kMenu, kOptions}}, kMenu + 150), kErase, kEraseNo, kB);
PANEL_TWICE(OptionsEraseBack, At(NEW_PLAYER, {{kMenu, kOptions}}, kMenu + 150), kErase, kBackButton, kB);
// The home key's exit question, answered "No" and closed by the key again.
PANEL_TWICE(HomeOnJourneySelect, At(ON_THE_MAP, kToJourneySelect, kJourneySelect), kHome, kHomeNo, kB);
PANEL_TWICE(HomeKeyOnMap, At(ON_THE_MAP, kToMap, kMap), kHome, kHome, kB);

// The minigames' pause panel, opened by each game's pause button and closed
// by its "Resume" (which takes touches a second after the panel opens) or by
// A or B; then B leaves the game. The player has played each game before, so
// no how-to-play runs meanwhile.
const Input kPauseHigh = {nullptr, 460, 32, 1, "pause"};
const Input kPauseTop = {nullptr, 460, 20, 1, "pause"};
const Input kFlightPause = {nullptr, 456, 20, 1, "pause"};
const Input kResume = {nullptr, 240, 166, 1, "resume"};
const int kResumeSettle = 75;
const std::vector<std::pair<int, Input>> kToBalanceScaleAgain = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, {nullptr, 175, 28}}};
const std::vector<std::pair<int, Input>> kToFlight = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kA}};
PANEL_TWICE(PauseBalanceScale, At(PLAYED_BEFORE, kToBalanceScaleAgain, kMinigame), kPauseHigh, kResume, kB,
            kResumeSettle);
PANEL_TWICE(PauseWordProblem, At(PLAYED_BEFORE, kToWordProblem, kMinigame), kPauseHigh, kA, kB);
PANEL_TWICE(PauseOrchard, At(PLAYED_BEFORE, kToOrchard, kMinigame), kPauseTop, kResume, kB, kResumeSettle);
PANEL_TWICE(PauseSpinnerRace, At(PLAYED_BEFORE, kToSpinnerRace, kMinigame + 300), kPauseTop, kB, kB, kSettle, false,
            true);
PANEL_TWICE(PauseFlight, At(PLAYED_BEFORE, kToFlight, kLaunch - 20), kFlightPause, kResume, kB, kResumeSettle);

// The level-up banner slides in over a minigame and out again by itself
// (1.4 s each way), twice; then B leaves the game.
PANEL_TWICE(LevelUpBanner, At(PLAYED_BEFORE, kToWordProblem, kMinigame), {}, {}, kB, 90, true);

// The how-to-play a minigame shows on a child's first visit, or the lesson
// its hints show: it shows, ends by itself, and then the game takes input (B
// leaves it for the map). Where the game lets the child see it again (the
// flight's hint button on the first flight, the orchard's hints), it is
// shown a second time and ends again.
struct Tutorial {
    const char* szName;
    Player ePlayer;
    std::vector<std::pair<int, Input>> lTo;  // to the minigame, and what shows the tutorial
    int iShowing;                            // a frame it shows in
    int iOver;                               // the frame it has ended by
    bool (*fnShowing)(zoq::ZOQBaseState*);
    std::vector<std::pair<int, Input>> lReopen = {};  // what shows it again, after iOver
    int iShowingAgain = 0;
    int iReopenedOver = 0;
};

bool BalanceScaleTutorial(zoq::ZOQBaseState* p_pState)
{
    auto* s = dynamic_cast<zoq::PreFlightState*>(p_pState);
    return s != nullptr && s->m_iTutorialPhase != 0;
}

bool WordProblemTutorial(zoq::ZOQBaseState* p_pState)
{
    auto* s = dynamic_cast<zoq::WordProblemState*>(p_pState);
    return s != nullptr && s->m_iHowToPlayStep > 0 && !s->m_bCanAnswer;
}

bool SpinnerRaceTutorial(zoq::ZOQBaseState* p_pState)
{
    auto* s = dynamic_cast<zoq::RacingState*>(p_pState);
    return s != nullptr && s->m_bTutorialRunning;
}

bool OrchardLesson(zoq::ZOQBaseState* p_pState)
{
    auto* s = dynamic_cast<zoq::AppleOrchardState*>(p_pState);
    return s != nullptr && s->m_bTutorialActive;
}

bool FlightTutorial(zoq::ZOQBaseState* p_pState)
{
    auto* s = dynamic_cast<zoq::FlightState*>(p_pState);
    return s != nullptr && s->m_bInTutorial;
}

void PrintTo(const Tutorial& p_t, std::ostream* p_pOut)
{
    *p_pOut << p_t.szName;
}

// What a run found, one bit each.
enum TutorialFault {
    NOT_SHOWN = 1,
    NOT_ENDED = 2,
    NOT_SHOWN_AGAIN = 4,
    NOT_ENDED_AGAIN = 8,
    NOT_LEFT = 16,
};

int LeaveFrame(const Tutorial& p_t)
{
    return (p_t.lReopen.empty() ? p_t.iOver : p_t.iReopenedOver) + 1;
}

// In a child process: the run, the faults it found as its exit status.
int RunTutorial(const Tutorial& p_t, const TempDir& p_dir, const std::string& p_sScript)
{
    forkrun::LogTo(p_dir.Path() + "run.log");
    Screen at{p_t.szName, p_t.ePlayer, p_t.lTo, 0, {}, {}, 0};
    std::string error;
    forkrun::App app(OptionsFor(at, p_dir));
    app.Add(forkrun::Events(p_sScript, error));
    std::string more;
    for (const auto& in : p_t.lReopen) more += Lines(in.second, in.first);
    more += Lines(kB, LeaveFrame(p_t));
    app.Add(forkrun::Events(more, error));
    if (!error.empty()) return 64;
    int faults = 0;
    auto showing = [&p_t] { return p_t.fnShowing(zoq::CurrentState()); };
    app.RunTo(p_t.iShowing, false);
    if (!showing()) faults |= NOT_SHOWN;
    app.RunTo(p_t.iOver, false);
    if (showing()) faults |= NOT_ENDED;
    if (!p_t.lReopen.empty()) {
        app.RunTo(p_t.lReopen.front().first - 1, true);
        forkrun::WriteBytes(p_dir.Path() + "before", forkrun::App::Pixels());
        app.RunTo(p_t.iShowingAgain, false);
        if (!showing()) faults |= NOT_SHOWN_AGAIN;
        app.RunTo(p_t.iReopenedOver, true);
        if (showing()) faults |= NOT_ENDED_AGAIN;
        forkrun::WriteBytes(p_dir.Path() + "after", forkrun::App::Pixels());
    }
    app.RunTo(LeaveFrame(p_t) + kLeaveFrames, false);
    zoq::ZOQBaseState* s = zoq::CurrentState();
    if (s == nullptr || s->m_eStateID != zoq::STATE_MAP) faults |= NOT_LEFT;
    return faults;
}

class TutorialShown : public testing::TestWithParam<Tutorial> {};

TEST_P(TutorialShown, ShowsEndsAndTheGameThenTakesInput)
{
    const Tutorial& t = GetParam();
    TempDir dir;
    const std::string script = Prepare({t.szName, t.ePlayer, t.lTo, 0, {}, {}, 0}, dir);
    const int faults = forkrun::InChild([&] { return RunTutorial(t, dir, script); });
    ASSERT_GE(faults, 0) << zoq_test::ReadFile(dir.Path() + "run.log");
    ASSERT_LT(faults, 64) << "bad script";
    EXPECT_FALSE(faults & NOT_SHOWN) << t.szName << ": no how-to-play at frame " << t.iShowing;
    EXPECT_FALSE(faults & NOT_ENDED) << t.szName << ": the how-to-play still runs at frame " << t.iOver;
    EXPECT_FALSE(faults & NOT_SHOWN_AGAIN) << t.szName << ": not shown again at frame " << t.iShowingAgain;
    EXPECT_FALSE(faults & NOT_ENDED_AGAIN) << t.szName << ": shown again, it still runs at frame " << t.iReopenedOver;
    EXPECT_FALSE(faults & NOT_LEFT) << t.szName << ": after it, B does not leave the game for the map";
    // Shown again and ended, it leaves the screen as it was.
    if (!t.lReopen.empty()) {
        EXPECT_LT(ChangedShare(zoq_test::ReadFile(dir.Path() + "before"), zoq_test::ReadFile(dir.Path() + "after")),
                  0.02)
            << t.szName << ": shown again and ended, it leaves the screen otherwise";
    }
}

std::string TutorialName(const testing::TestParamInfo<Tutorial>& p_info)
{
    return p_info.param.szName;
}

#define TUTORIAL(NAME, ...) \
    INSTANTIATE_TEST_SUITE_P(NAME, TutorialShown, testing::Values(Tutorial{#NAME, __VA_ARGS__}), TutorialName)

// The how-to-plays run from about 1320 to 2205 (the balance scale), 1090 to
// 2535 (the word problem), 900 to 1630 (the spinner race) and 1260 to 2085
// (the flight's take-off); the flight's hint button shows it again for about
// 770 frames. The orchard takes hints from frame 1430: the first reads the
// question again, the second shows the lesson (for about 900 frames), the
// third and fourth read the question again, and the fifth shows the lesson
// again.
TUTORIAL(BalanceScaleHowToPlay, NEW_PLAYER, kToBalanceScale, 1400, 2300, BalanceScaleTutorial);
TUTORIAL(WordProblemHowToPlay, FOUR_MINIGAMES, kToWordProblem, 1200, 2620, WordProblemTutorial);
TUTORIAL(SpinnerRaceHowToPlay, ON_THE_MAP, kToSpinnerRace, 1000, 1720, SpinnerRaceTutorial);
const Input kHint = {"hint", 0, 0};
TUTORIAL(FlightTakeOff, ON_THE_MAP, kToFlight, 1400, 2150, FlightTutorial, {{2161, kHint}}, 2190, 3000);
TUTORIAL(OrchardLesson, PLAYED_BEFORE, With(kToOrchard, {{2400, kHint}, {2700, kHint}}), 2800, 3640, OrchardLesson,
         {{3650, kHint}, {3800, kHint}, {3950, kHint}}, 4050, 4900);

}  // namespace
