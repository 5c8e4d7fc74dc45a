// One press, one step, end to end: for every screen that leaves on an input,
// the game on the sample title is given each leaving input once, and then
// again with more input during the leaving: the same input 2, 5 and 15
// frames later, every button 5 frames later, and each other touch target of
// the screen 3 to 7 frames later. Every run must end in the same state as the
// single press: the same screens taking over at the same frames, the same
// last frame and the same player files (game and permanent saves,
// "Curric.save", the activity log).
//
// The game runs in this test's processes: each screen is reached once, in a
// child process, which then forks one grandchild per run from the frame
// before the leaving input (AppForkRun.h). The clock is pinned, the start-up
// scene and the game intro skipped (developer cheats let a touch or A skip
// them), each screen pressed soon after it settles, and only the compared
// frames drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppForkRun.h"
#include "GLO_StateManager.h"
#include "game_common/HeldState.h"
#include "ScreenRunSupport.h"
#include "shell/StateNames.h"
#include "support/HostRun.h"

namespace {

using namespace screenrun;
using zoq_test::ReadFile;

// One run from the frame before the leaving input: the leaving input, then
// other inputs, each some frames after it.
struct Variant {
    size_t uLeave;  // the leaving input it starts with
    std::vector<std::pair<Input, int>> lAfter;
    std::string Name(const Screen& p_s) const
    {
        std::string name = p_s.lLeave[uLeave].Name();
        if (lAfter.empty()) return name + " once";
        for (const auto& in : lAfter) name += ", " + in.first.Name() + " +" + std::to_string(in.second);
        return name;
    }
    std::string Script(const Screen& p_s) const
    {
        std::string script = Lines(p_s.lLeave[uLeave], p_s.iFrame);
        for (const auto& in : lAfter) script += Lines(in.first, p_s.iFrame + in.second);
        // Buttons pressed together: the script's lines go in frame order.
        std::vector<std::string> lines = zoq_test::Lines(script);
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return std::atoi(a.c_str()) < std::atoi(b.c_str());
        });
        script.clear();
        for (const std::string& line : lines) script += line + "\n";
        return script;
    }
};

// For each leaving input: the single press; the same input again 2, 5 and
// 15 frames later with every button 5 frames later; the other touch targets
// (the other leaving touches among them) three to a run, 3, 5 and 7 frames
// later. A run of several inputs that ends apart from the single press is
// run again input by input, to name the one at fault.
std::vector<Variant> VariantsOf(const Screen& p_s)
{
    std::vector<Variant> out;
    for (size_t l = 0; l < p_s.lLeave.size(); ++l) {
        const Input& leave = p_s.lLeave[l];
        out.push_back({l, {}});
        Variant again{l, {{leave, 2}, {leave, 15}}};
        if (leave.szButton == nullptr) again.lAfter.push_back({leave, 5});
        for (const Input& b : kButtons) again.lAfter.push_back({b, 5});
        out.push_back(again);
        std::vector<Input> touches;
        for (const Input& in : p_s.lLeave)
            if (in.szButton == nullptr && !(in == leave)) touches.push_back(in);
        touches.insert(touches.end(), p_s.lTouches.begin(), p_s.lTouches.end());
        for (size_t t = 0; t < touches.size(); t += 3) {
            Variant group{l, {}};
            for (size_t k = t; k < touches.size() && k < t + 3; ++k)
                group.lAfter.push_back({touches[k], 3 + 2 * static_cast<int>(k - t)});
            out.push_back(group);
        }
    }
    // A touch that both leaves the screen and is one of its targets can make
    // a run give the very inputs of another at the very frames: it is run once.
    std::vector<Variant> unique;
    std::set<std::pair<size_t, std::string>> scripts;
    for (Variant& v : out)
        if (scripts.insert({v.uLeave, v.Script(p_s)}).second) unique.push_back(std::move(v));
    return unique;
}

// What a run leaves behind.
struct Outcome {
    bool bRan = false;
    std::string sScreens;  // each state that took over, with the frame it did
    std::string sLast;     // the RGBA pixels of the frame compared
    std::string sGame, sPerm, sCurric, sActivity, sLog;
};

// The registered name of a state, from its hash.
std::string LeaveOnceStateName(const dravik::BaseState* p_pState)
{
    if (p_pState == nullptr) return "none";
    for (int i = 0; i < zoq::STATE_COUNT; ++i)
        if (zoq::s_StateNames[i] != nullptr && zoq::StateHash(static_cast<zoq::StateNames>(i)) == p_pState->m_hState)
            return zoq::s_StateNames[i];
    return "hash " + std::to_string(p_pState->m_hState);
}

// Runs to p_iEnd (only that frame drawn) and notes, frame by frame, each
// state that takes over: a second input that makes the next screen come
// later, or another one, shows here even when the last frame has settled.
std::string RunNotingScreens(forkrun::App& p_rApp, int p_iEnd)
{
    std::string screens;
    // A state made again at the address the last one had is a new screen
    // too: the serial tells it apart.
    gametest::HeldState last(dravik::StateManager::m_pCurrentState);
    bool bNone = dravik::StateManager::m_pCurrentState == nullptr;
    while (p_rApp.Frame() < p_iEnd && !p_rApp.Popped()) {
        p_rApp.RunTo(p_rApp.Frame() + 1, p_rApp.Frame() + 1 == p_iEnd);
        const dravik::BaseState* pNow = dravik::StateManager::m_pCurrentState;
        if (pNow == nullptr ? bNone : last.IsCurrent()) continue;
        screens += std::to_string(p_rApp.Frame()) + " " + LeaveOnceStateName(pNow) + "\n";
        last = gametest::HeldState(pNow);
        bNone = pNow == nullptr;
    }
    if (p_rApp.Popped()) screens += std::to_string(p_rApp.Frame()) + " the game ended\n";
    return screens;
}

std::string VariantDir(const TempDir& p_dir, size_t p_i)
{
    return p_dir.Path() + "v" + std::to_string(p_i) + "/";
}

// In a child process: the screen reached once, then one grandchild per variant.
int RunScreen(const Screen& p_s, const TempDir& p_dir, const std::string& p_sScript,
              const std::vector<Variant>& p_lVariants)
{
    forkrun::LogTo(p_dir.Path() + "reach.log");
    std::string error;
    const std::vector<zoqhost::ScriptEvent> events = forkrun::Events(p_sScript, error);
    if (!error.empty()) return 2;
    forkrun::App app(OptionsFor(p_s, p_dir));
    app.Add(events);
    app.RunTo(p_s.iFrame - 1, true);
    forkrun::WriteBytes(p_dir.Path() + "before.rgba", forkrun::App::Pixels());
    for (size_t i = 0; i < p_lVariants.size(); ++i) {
        const std::string dir = VariantDir(p_dir, i);
        forkrun::InChild([&] {
            if (!forkrun::UseCopyOfPlayers(p_dir.Path() + "players/", dir + "players/")) return 3;
            forkrun::LogTo(dir + "run.log");
            std::string err;
            app.Add(forkrun::Events(p_lVariants[i].Script(p_s), err));
            std::ofstream(dir + "screens.txt") << RunNotingScreens(app, p_s.iEnd);
            forkrun::WriteBytes(dir + "last.rgba", forkrun::App::Pixels());
            app.Exit();
            std::ofstream(dir + "done") << "done";
            return 0;
        });
    }
    return 0;
}

Outcome ReadOutcome(const std::string& p_sDir)
{
    Outcome o;
    const std::string zoq = p_sDir + "players/1/zoq/";
    o.bRan = !ReadFile(p_sDir + "done").empty();
    o.sScreens = ReadFile(p_sDir + "screens.txt");
    o.sLast = ReadFile(p_sDir + "last.rgba");
    o.sGame = ReadFile(zoq + "gamesave_3.save");
    o.sPerm = ReadFile(zoq + "permsave_3.save");
    o.sCurric = ReadFile(zoq + "Curric.save");
    o.sActivity = ReadFile(p_sDir + "players/1/activity.log");
    o.sLog = ReadFile(p_sDir + "run.log");
    return o;
}

// "frame state" lines as "state at frame, ...".
std::string ScreensOnOneLine(const std::string& p_sScreens)
{
    std::string out;
    for (const std::string& line : zoq_test::Lines(p_sScreens)) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        out += (out.empty() ? "" : ", ") + line.substr(blank + 1) + " at frame " + line.substr(0, blank);
    }
    return out.empty() ? "no other screen" : out;
}

// How a run's outcome differs from the single press's; empty when it does not.
std::string Differences(const Outcome& p_o, const Outcome& p_once)
{
    std::string out;
    if (p_o.sScreens != p_once.sScreens)
        out +=
            " next screens (" + ScreensOnOneLine(p_o.sScreens) + " against " + ScreensOnOneLine(p_once.sScreens) + ");";
    if (p_o.sGame != p_once.sGame) out += " game save;";
    if (p_o.sPerm != p_once.sPerm) out += " permanent save;";
    if (p_o.sCurric != p_once.sCurric) out += " Curric.save;";
    if (p_o.sActivity != p_once.sActivity) out += " activity log;";
    if (p_o.sLast != p_once.sLast)
        out += " last frame (" + std::to_string(ChangedShare(p_o.sLast, p_once.sLast) * 100) + "% of it);";
    return out;
}

// Reaches the screen once and runs every variant from there; their outcomes.
std::vector<Outcome> RunAll(const Screen& p_s, const std::vector<Variant>& p_lVariants, std::string& p_rBefore)
{
    TempDir dir;
    const std::string script = Prepare(p_s, dir);
    const int status = forkrun::InChild([&] { return RunScreen(p_s, dir, script, p_lVariants); });
    EXPECT_EQ(status, 0) << ReadFile(dir.Path() + "reach.log");
    p_rBefore = ReadFile(dir.Path() + "before.rgba");
    std::vector<Outcome> out;
    for (size_t i = 0; i < p_lVariants.size(); ++i) out.push_back(ReadOutcome(VariantDir(dir, i)));
    return out;
}

class LeaveOnce : public testing::TestWithParam<Screen> {};

TEST_P(LeaveOnce, ASecondOrADifferentInputWhileTheScreenLeavesChangesNothing)
{
    const Screen& s = GetParam();
    const std::vector<Variant> variants = VariantsOf(s);
    std::string error;
    {
        TempDir dir;
        ASSERT_FALSE(forkrun::Events(Prepare(s, dir), error).empty()) << error;
    }
    for (const Variant& v : variants) ASSERT_FALSE(forkrun::Events(v.Script(s), error).empty()) << error;
    std::string before;
    const std::vector<Outcome> out = RunAll(s, variants, before);

    std::vector<Outcome> once(s.lLeave.size());
    std::vector<Variant> retry;  // each input of a run that failed, alone
    for (size_t i = 0; i < variants.size(); ++i) {
        const Outcome& o = out[i];
        const std::string what = std::string(s.szName) + ", " + variants[i].Name(s);
        ASSERT_TRUE(o.bRan && !o.sLast.empty()) << what << ": the run did not end\n" << o.sLog;
        if (variants[i].lAfter.empty()) {
            once[variants[i].uLeave] = o;
            // The single press leaves the screen: a good part of the picture
            // changes (a highlight or a pressed button alone changes little of it).
            const double share = ChangedShare(before, o.sLast);
            EXPECT_GT(share, 0.2) << what << ": the input did not leave the screen, " << share * 100
                                  << "% of the picture changed";
            continue;
        }
        const std::string diff = Differences(o, once[variants[i].uLeave]);
        if (diff.empty()) continue;
        ADD_FAILURE() << what << " differs from the single press in:" << diff;
        if (variants[i].lAfter.size() > 1)
            for (const auto& in : variants[i].lAfter) retry.push_back({variants[i].uLeave, {in}});
    }
    if (retry.empty()) return;
    // Name the inputs at fault: each alone, beside the single presses again.
    for (size_t l = 0; l < s.lLeave.size(); ++l) retry.push_back({l, {}});
    const std::vector<Outcome> again = RunAll(s, retry, before);
    const size_t singles = retry.size() - s.lLeave.size();
    for (size_t i = 0; i < singles; ++i) {
        const std::string diff = Differences(again[i], again[singles + retry[i].uLeave]);
        if (!diff.empty()) ADD_FAILURE() << s.szName << ", " << retry[i].Name(s) << " differs in:" << diff;
    }
}

std::string ScreenName(const testing::TestParamInfo<Screen>& p_info)
{
    return p_info.param.szName;
}

// Each screen its own suite (one CTest test each).
#define LEAVE_ONCE(NAME, ...) \
    INSTANTIATE_TEST_SUITE_P(NAME, LeaveOnce, testing::Values(Screen{#NAME, __VA_ARGS__}), ScreenName)

LEAVE_ONCE(MainMenu, NEW_PLAYER, {}, kMenu, {kPlay, kBadges, kOptions, kMods, kCheats}, {}, kMenu + 160);
LEAVE_ONCE(Badges, NEW_PLAYER, {{kMenu, kBadges}}, kMenu + 150, {kB, kBadgesBack}, {kArrowUp, kArrowDown}, kMenu + 300);
LEAVE_ONCE(Micromods, WITH_MICROMODS, {{kMenu, kMods}, {kMenu + 140, {"up", 0, 0}}}, kMenu + 150, {kB, kBadgesBack},
           kMicromodIcons, kMenu + 300);
// On a device with tilt the options show the steering choice and the calibration.
LEAVE_ONCE(Options, CALIBRATED, {{kMenu, kOptions}}, kMenu + 150, {kB, kBackButton, kCredits, kCalibrate},
           {kErase, kTilt, kDpad}, kMenu + 300, true);
LEAVE_ONCE(Credits, NEW_PLAYER, {{kMenu, kOptions}, {kMenu + 120, kCredits}}, kMenu + 270, {kB, kBackButton}, {},
           kMenu + 420);
// The tilt calibration: on a first run it follows the start-up scene (the
// first confirm starts it, the second, once the samples are in, leaves for
// the main menu); from the options it goes back to them, by confirm once
// calibrated, or by B or its Back button before it starts and once it is done.
LEAVE_ONCE(CalibrationFirstRun, NEW_PLAYER, {{kMenu, kConfirm}}, kMenu + 400, {kConfirm}, {kBackButton}, kMenu + 600,
           true);
LEAVE_ONCE(CalibrationFromOptions, CALIBRATED, {{kMenu, kOptions}, {kMenu + 150, kCalibrate}, {kMenu + 350, kConfirm}},
           kMenu + 750, {kConfirm, kBackButton}, {}, kMenu + 950, true);
LEAVE_ONCE(CalibrationFromOptionsB, CALIBRATED, {{kMenu, kOptions}, {kMenu + 150, kCalibrate}}, kMenu + 350,
           {kB, kBackButton}, {kConfirm}, kMenu + 550, true);
// The game intro after "Play": A leaves it from its first frames; a touch on
// its "Skip" button (top right, slid in two seconds into the scene) reaches
// the scene twice, as a touch and as the button's call, and skips it once.
LEAVE_ONCE(IntroA, NEW_PLAYER, {{kMenu, kPlay}}, kSkipIntro, {kA}, {kSkip, kCentre}, kSkipIntro + 150);
LEAVE_ONCE(IntroSkipButton, NEW_PLAYER, {{kMenu, kPlay}}, kSkipIntro + 170, {kSkip}, {kCentre}, kSkipIntro + 320);
LEAVE_ONCE(JourneySelect, ON_THE_MAP, kToJourneySelect, kJourneySelect, {kJourney1, kB, kJourneyBack}, kOtherJourneys,
           kJourneySelect + 150);
// A journey highlighted with the d-pad is chosen with A.
LEAVE_ONCE(JourneySelectByKeys, ON_THE_MAP, With(kToJourneySelect, {{kJourneySelect + 30, {"down", 0, 0}}}),
           kJourneySelect + 50, {kA}, With(kOtherJourneys, {kJourney1, kJourneyBack}), kJourneySelect + 200);
LEAVE_ONCE(Map, ON_THE_MAP, kToMap, kMap, {kA, kB, kContinue, kShop, kWaypoint, kMapBack, kSpin}, kMapTargets,
           kMap + 150);
LEAVE_ONCE(BalanceScale, NEW_PLAYER, kToBalanceScale, kMinigame, {kB, kMinigameBack}, kBalanceScaleTargets,
           kMinigame + 150);
LEAVE_ONCE(SpinnerRace, ON_THE_MAP, kToSpinnerRace, kMinigame, {kB, kRaceBack}, kSpinnerRaceTargets, kMinigame + 150);
LEAVE_ONCE(WordProblem, FOUR_MINIGAMES, kToWordProblem, kMinigame, {kB, kWordsBack}, kWordProblemTargets,
           kMinigame + 150);
LEAVE_ONCE(Orchard, FOUR_MINIGAMES, kToOrchard, kMinigame, {kB, kRaceBack}, kOrchardTargets, kMinigame + 150);
LEAVE_ONCE(Shop, ON_THE_MAP, kToShop, kShopOpen, {kB, kShopBack}, {kPowerUp, kBuy}, kShopOpen + 150);
// The flight summary leaves for the shop. (A and "Fly" start a new flight of
// the same leg in the same state: a second A then launches, as it should.)
LEAVE_ONCE(FlightSummaryShop, FLOWN_BEFORE, kToFlightSummary, kSummary + 30, {kSummaryShop}, {}, kSummary + 180);

// The outro at the end of a minigame visit, reached by playing the whole
// visit of the minigame's end-to-end run; B leaves it for the map before the
// journey moves on by itself.
// The race won 3 to 1: its outro runs from frame 4300 (the result lines) to
// about 4530, when the journey goes on to the flight.
LEAVE_ONCE(SpinnerRaceOutro, NEW_PLAYER, {}, 4400, {kB}, {kRaceBack}, 4550, false, "spinner_race/run/race.txt", 0);
// The word problem, journey 1's last step, three right answers: its outro
// (the level-up, the visit's and the journey's badges) runs from frame 6960
// to about 7260, when the journey goes on to its closing cut-scene.
LEAVE_ONCE(WordProblemOutro, NEW_PLAYER, {}, 7100, {kB}, {kWordsBack}, 7250, false,
           "game_learn/run/word_problem_five_right.txt", 1);
// A new player's first balance scale, three questions: its outro runs from
// frame 6200 (the last answer judged) to about 6560, when the journey goes
// on to the flight.
LEAVE_ONCE(BalanceScaleOutro, NEW_PLAYER, {}, 6400, {kB}, {kMinigameBack}, 6550, false,
           "balance_scale/run/whole_visit.txt", 1);
// With the last answer confirmed by the d-pad and A, a touch anywhere ends
// the balance scale's outro at once and the journey goes on to the flight.
LEAVE_ONCE(BalanceScaleOutroTouch, NEW_PLAYER, {}, 6350, {kCentre}, {}, 6500, false,
           "balance_scale/run/whole_visit_dpad.txt", 1);
// The orchard's two questions, both right in the end: its outro runs from
// frame 7400 to about 7880, when the journey goes on to the balance scale.
LEAVE_ONCE(OrchardOutro, NEW_PLAYER, {}, 7650, {kB}, {kRaceBack}, 7800, false, "apple_orchard/run/whole_visit.txt");

}  // namespace
