// One press, one step, end to end: for every screen that leaves on an input,
// the game module in the host on the sample title is given that input once,
// the same input twice (2, 5 and 15 frames apart) and the input followed by a
// different one during the leaving fade. Every run must end in the same state
// as the single press: the same last frame and the same player files (game
// and permanent saves, "Curric.save", the activity log).
//
// Each screen is its own suite, so CTest runs the screens side by side; the
// five runs of a screen run at once. The clock is pinned, the start-up scene
// and the game intro skipped (developer cheats let a touch or A skip them),
// each screen pressed soon after it settles, and only the compared frames
// drawn, so each run is short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GoldenImage.h"
#include "support/HostRun.h"

namespace {

using zoq_test::HostRun;
using zoq_test::ReadFile;

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_leaveonce") {}
};

// An input of a script: a button ("a", "b", "up") or a touch at (x, y),
// held for iHold frames.
struct Input {
    const char* szButton;
    int x, y;
    int iHold = 1;
};

const Input kA = {"a", 0, 0};
const Input kB = {"b", 0, 0};

// The script lines of an input pressed at frame p_iFrame and let go iHold frames later.
std::string Lines(const Input& p_in, int p_iFrame)
{
    const std::string a = std::to_string(p_iFrame) + " ";
    const std::string b = std::to_string(p_iFrame + p_in.iHold) + " ";
    if (p_in.szButton != nullptr)
        return a + "button down " + p_in.szButton + "\n" + b + "button up " + p_in.szButton + "\n";
    const std::string at = std::to_string(p_in.x) + " " + std::to_string(p_in.y) + "\n";
    return a + "touch down " + at + b + "touch up " + at;
}

// Where each run starts: a new player, a player whose journey 1 stands on
// the map (waypoint 2 reached, the pursuit flight of step 7 last started, no
// unlock waiting), the same player with the word problem and the orchard
// open too, the first of them with the flight tutorials behind them, or a
// player whose first-run calibration is behind them.
enum Player { NEW_PLAYER, ON_THE_MAP, FOUR_MINIGAMES, FLOWN_BEFORE, CALIBRATED };

// How a screen is reached: the start-up scene skipped, then these inputs.
struct Screen {
    const char* szName;
    Player ePlayer;
    std::vector<std::pair<int, Input>> lTo;  // inputs that bring the screen up
    int iFrame;                              // the leaving input
    Input leave;
    Input other;         // a different input, given during the leaving fade
    int iEnd;            // the frame compared
    bool bTilt = false;  // the device has an accelerometer, held at a steady tilt
    // A whole minigame visit: the script of an end-to-end run under tests/
    // (its folder holds the prepared player) played from the start, with the
    // run's own options; lTo is then empty and no developer cheats are on.
    const char* szVisit = nullptr;
    const char* szVisitArgs = "";
};

const int kSkipStartUp = 60;
const Input kCentre = {nullptr, 240, 136};
const Input kPlay = {nullptr, 240, 145};
const Input kBadges = {nullptr, 240, 225};
const Input kOptions = {nullptr, 410, 205};
const Input kMods = {nullptr, 70, 205};
const Input kJourney1 = {nullptr, 95, 80};
const Input kContinue = {nullptr, 240, 246};
const Input kShop = {nullptr, 436, 246};
const Input kWaypoint = {nullptr, 100, 200};
const Input kCredits = {nullptr, 350, 180};
const Input kBackButton = {nullptr, 40, 244};
const Input kConfirm = {nullptr, 240, 192};
const Input kCalibrate = {nullptr, 130, 80};
const Input kMinigameBack = {nullptr, 100, 32};
const Input kSpin = {nullptr, 235, 28};
const Input kRaceBack = {nullptr, 20, 20};
const Input kWords = {nullptr, 295, 28};
const Input kApples = {nullptr, 355, 28};
const Input kWordsBack = {nullptr, 20, 32};
const Input kSummaryShop = {nullptr, 130, 218};
const Input kSkip = {nullptr, 425, 28};

// Each screen is pressed soon after it settles, so that a run is short:
// the main menu takes input from frame 200, a screen opened from it about
// 140 frames after the press, the journey select 220 frames after the
// intro is skipped, the map 160 frames after the journey is picked.
const int kMenu = 210;
// Main menu to the journey select: play, the game intro skipped with A (a
// cut-scene leaves on A from its first frames).
const int kSkipIntro = 330;
const int kJourneySelect = 560;
const std::vector<std::pair<int, Input>> kToJourneySelect = {{kMenu, kPlay}, {kSkipIntro, kA}};
// On to the map of journey 1.
const int kMap = 760;
const std::vector<std::pair<int, Input>> kToMap = {{kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}};
// A new player's first journey: its intro skipped, the balance scale.
const std::vector<std::pair<int, Input>> kToBalanceScale = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kA}};
// The spinner race, picked on the map.
const std::vector<std::pair<int, Input>> kToSpinnerRace = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kSpin}};
const std::vector<std::pair<int, Input>> kToWordProblem = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kWords}};
const std::vector<std::pair<int, Input>> kToOrchard = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kApples}};
const std::vector<std::pair<int, Input>> kToShop = {
    {kMenu, kPlay}, {kSkipIntro, kA}, {kJourneySelect, kJourney1}, {kMap, kShop}};
// A minigame takes input 300 frames after it is picked, the shop 250.
const int kMinigame = kMap + 300;
const int kShopOpen = kMap + 250;
// A on the map flies; the launch bar takes A 500 frames later. The weakest
// launch (A held 3 frames) and a dive (up held 4 s) land soon; the summary
// has counted by frame 1860. Its first touch only finishes the counting.
const int kLaunch = kMap + 510;
const int kSummary = 1870;
const std::vector<std::pair<int, Input>> kToFlightSummary = {{kMenu, kPlay},
                                                             {kSkipIntro, kA},
                                                             {kJourneySelect, kJourney1},
                                                             {kMap, kA},
                                                             {kLaunch, {"a", 0, 0, 3}},
                                                             {kLaunch + 30, {"up", 0, 0, 240}},
                                                             {kSummary, kSummaryShop}};

std::string PrepareMapPlayer(const std::string& p_sZoq, bool p_bFourMinigames, bool p_bFlownBefore)
{
    std::string save = ReadFile(std::string(ZOQ_FRONTEND_TEST_DIR) + "players/1/zoq/gamesave_3.save");
    auto set = [&save](const std::string& p_sFrom, const std::string& p_sTo) {
        const size_t at = save.find(p_sFrom);
        if (at != std::string::npos) save.replace(at, p_sFrom.size(), p_sTo);
    };
    set("<LastUnlockedWaypoint>\n\t\t\t<0 value=\"1\"/>", "<LastUnlockedWaypoint>\n\t\t\t<0 value=\"-1\"/>");
    set("<WaypointLastUnlockedMinigames value=\"010000000000000000000000000000\"/>",
        "<WaypointLastUnlockedMinigames value=\"000000000000000000000000000000\"/>");
    set("<WaypointJourneyLevel>\n\t\t\t<0 value=\"1\"/>", "<WaypointJourneyLevel>\n\t\t\t<0 value=\"2\"/>");
    set("<m_iLastLeg>\n\t\t\t<0 value=\"0\"/>", "<m_iLastLeg>\n\t\t\t<0 value=\"7\"/>");
    if (p_bFlownBefore) {
        set("<m_bFlightHowToPlayFirstTime value=\"1\"/>", "<m_bFlightHowToPlayFirstTime value=\"0\"/>");
        set("<m_bFlightFirstTimeStall value=\"1\"/>", "<m_bFlightFirstTimeStall value=\"0\"/>");
    }
    if (p_bFourMinigames)
        set("<WaypointMinigameLocks value=\"001111111111111111111111111111\"/>",
            "<WaypointMinigameLocks value=\"000011111111111111111111111111\"/>");
    std::ofstream(p_sZoq + "gamesave_3.save", std::ios::binary) << save;
    std::ofstream(p_sZoq + "permsave_3.save", std::ios::binary)
        << ReadFile(std::string(ZOQ_FRONTEND_TEST_DIR) + "players/1/zoq/permsave_3.save");
    return save;
}

// What a run leaves behind.
struct Outcome {
    HostRun run;
    std::string sLast;         // the screenshot of the frame compared
    double fChangedShare = 0;  // the share of its pixels that differ from the frame before the input
    std::string sGame, sPerm, sCurric, sActivity;
};

void RunOnce(const Screen& p_s, const std::string& p_sExtra, Outcome& p_rOut)
{
    TempDir dir;
    const std::string zoq = dir.Path() + "players/1/zoq/";
    std::system(("mkdir -p '" + zoq + "'").c_str());
    if (p_s.szVisit != nullptr) {
        const std::string visit = std::string(ZOQ_FRONTEND_TEST_DIR) + "../" + p_s.szVisit;
        const std::string folder = visit.substr(0, visit.rfind('/') + 1);
        // The saves beside the script, if any (else the run starts a new player).
        for (const char* szSave : {"gamesave_3.save", "permsave_3.save", "Curric.save"}) {
            const std::string save = ReadFile(folder + szSave);
            if (!save.empty()) std::ofstream(zoq + szSave, std::ios::binary) << save;
        }
        // The visit's inputs up to the leaving input: later ones (taps that
        // only click) are left out.
        std::istringstream lines(ReadFile(visit));
        std::string script;
        for (std::string line; std::getline(lines, line);)
            if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < p_s.iFrame) script += line + "\n";
        std::ofstream(dir.Path() + "script.txt") << script << Lines(p_s.leave, p_s.iFrame) << p_sExtra;
    } else if (p_s.ePlayer == ON_THE_MAP || p_s.ePlayer == FOUR_MINIGAMES || p_s.ePlayer == FLOWN_BEFORE)
        PrepareMapPlayer(zoq, p_s.ePlayer == FOUR_MINIGAMES, p_s.ePlayer == FLOWN_BEFORE);
    if (p_s.ePlayer == CALIBRATED)
        zoq_test::PreparePlayer(dir, std::string(ZOQ_FRONTEND_TEST_DIR) + "players_shop/1/zoq/");
    if (p_s.szVisit == nullptr) {
        std::string script = p_s.bTilt ? "1 accel 200 -500 800\n" : "";
        script += Lines(kCentre, kSkipStartUp);
        for (const auto& step : p_s.lTo) script += Lines(step.second, step.first);
        script += Lines(p_s.leave, p_s.iFrame) + p_sExtra;
        std::ofstream(dir.Path() + "script.txt") << script;
    }
    const std::string shots = std::to_string(p_s.iFrame - 1) + "," + std::to_string(p_s.iEnd);
    // Only the two compared frames are drawn: the others cost no rendering.
    const std::string options = p_s.szVisit != nullptr ? std::string("--accelerometer off ") + p_s.szVisitArgs
                                : p_s.bTilt            ? "--cheats"
                                                       : "--cheats --accelerometer off";
    p_rOut.run =
        zoq_test::RunWithPlayers(dir, options + " --draw-shots-only --frames " + std::to_string(p_s.iEnd) +
                                          " --screenshot " + shots + " --script '" + dir.Path() + "script.txt'");
    p_rOut.sLast = ReadFile(zoq_test::Shot(dir, p_s.iEnd));
    zoq_test::Image before, last;
    if (zoq_test::ReadPng(zoq_test::Shot(dir, p_s.iFrame - 1), before) &&
        zoq_test::ReadPng(zoq_test::Shot(dir, p_s.iEnd), last) && before.lRGBA.size() == last.lRGBA.size() &&
        !last.lRGBA.empty()) {
        size_t changed = 0;
        for (size_t i = 0; i + 3 < last.lRGBA.size(); i += 4)
            if (std::memcmp(&before.lRGBA[i], &last.lRGBA[i], 3) != 0) ++changed;
        p_rOut.fChangedShare = static_cast<double>(changed) / static_cast<double>(last.lRGBA.size() / 4);
    }
    p_rOut.sGame = ReadFile(zoq + "gamesave_3.save");
    p_rOut.sPerm = ReadFile(zoq + "permsave_3.save");
    p_rOut.sCurric = ReadFile(zoq + "Curric.save");
    p_rOut.sActivity = ReadFile(dir.Path() + "players/1/activity.log");
}

// The hosts' AddressSanitizer keeps 64 MB of freed memory in quarantine
// instead of its default 256: memory used after it was freed a frame or a
// state change before is still caught, and a run of a few hundred frames
// maps and faults in about a third fewer fresh pages. Set before the hosts
// start; a quarantine the environment already sets stays.
void UseSmallerQuarantine()
{
    const char* szNow = std::getenv("ASAN_OPTIONS");
    std::string options = szNow != nullptr ? szNow : "";
    if (options.find("quarantine_size_mb") != std::string::npos) return;
    options += options.empty() ? "quarantine_size_mb=64" : ":quarantine_size_mb=64";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
}

void PrintTo(const Screen& p_s, std::ostream* p_pOut)
{
    *p_pOut << p_s.szName;
}

class LeaveOnce : public testing::TestWithParam<Screen> {};

TEST_P(LeaveOnce, ASecondOrADifferentInputWhileTheScreenLeavesChangesNothing)
{
    const Screen& s = GetParam();
    struct Variant {
        const char* szName;
        std::string sExtra;
    };
    const std::vector<Variant> variants = {
        {"once", ""},
        {"twice, 2 frames apart", Lines(s.leave, s.iFrame + 2)},
        {"twice, 5 frames apart", Lines(s.leave, s.iFrame + 5)},
        {"twice, 15 frames apart", Lines(s.leave, s.iFrame + 15)},
        {"another input 5 frames later", Lines(s.other, s.iFrame + 5)},
    };
    UseSmallerQuarantine();
    std::vector<Outcome> out(variants.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < variants.size(); ++i) runs.emplace_back([&, i] { RunOnce(s, variants[i].sExtra, out[i]); });
    for (std::thread& t : runs) t.join();

    const Outcome& once = out[0];
    ASSERT_EQ(once.run.iExit, 0) << once.run.sLog;
    ASSERT_FALSE(once.sLast.empty());
    // The single press leaves the screen: a good part of the picture changes
    // (a highlight or a pressed button alone changes little of it).
    EXPECT_GT(once.fChangedShare, 0.2) << s.szName << ": the input did not leave the screen, "
                                       << once.fChangedShare * 100 << "% of the picture changed";
    for (size_t i = 1; i < variants.size(); ++i) {
        const Outcome& o = out[i];
        const std::string what = std::string(s.szName) + ", " + variants[i].szName;
        ASSERT_EQ(o.run.iExit, 0) << what << "\n" << o.run.sLog;
        EXPECT_EQ(o.sGame, once.sGame) << what << ": game save";
        EXPECT_EQ(o.sPerm, once.sPerm) << what << ": permanent save";
        EXPECT_EQ(o.sCurric, once.sCurric) << what << ": Curric.save";
        EXPECT_EQ(o.sActivity, once.sActivity) << what << ": activity log";
        EXPECT_TRUE(o.sLast == once.sLast) << what << ": the last frame differs";
    }
}

std::string ScreenName(const testing::TestParamInfo<Screen>& p_info)
{
    return p_info.param.szName;
}

// Each screen its own suite (one CTest test each).
#define LEAVE_ONCE(NAME, ...) \
    INSTANTIATE_TEST_SUITE_P(NAME, LeaveOnce, testing::Values(Screen{#NAME, __VA_ARGS__}), ScreenName)

LEAVE_ONCE(MainMenuPlay, NEW_PLAYER, {}, kMenu, kPlay, kOptions, kMenu + 160);
LEAVE_ONCE(MainMenuBadges, NEW_PLAYER, {}, kMenu, kBadges, kPlay, kMenu + 160);
LEAVE_ONCE(MainMenuOptions, NEW_PLAYER, {}, kMenu, kOptions, kMods, kMenu + 160);
LEAVE_ONCE(MainMenuMicromods, NEW_PLAYER, {}, kMenu, kMods, kBadges, kMenu + 160);
LEAVE_ONCE(BadgesB, NEW_PLAYER, {{kMenu, kBadges}}, kMenu + 150, kB, kA, kMenu + 300);
LEAVE_ONCE(MicromodsB, NEW_PLAYER, {{kMenu, kMods}}, kMenu + 150, kB, kA, kMenu + 300);
LEAVE_ONCE(OptionsB, NEW_PLAYER, {{kMenu, kOptions}}, kMenu + 150, kB, kA, kMenu + 300);
LEAVE_ONCE(CreditsB, NEW_PLAYER, {{kMenu, kOptions}, {kMenu + 120, kCredits}}, kMenu + 270, kB, kBackButton,
           kMenu + 420);
// The tilt calibration: on a first run it follows the start-up scene (the
// first confirm starts it, the second, once the samples are in, leaves for
// the main menu); from the options it goes back to them.
LEAVE_ONCE(CalibrationFirstRun, NEW_PLAYER, {{kMenu, kConfirm}}, kMenu + 400, kConfirm, kB, kMenu + 600, true);
LEAVE_ONCE(CalibrationFromOptions, CALIBRATED, {{kMenu, kOptions}, {kMenu + 150, kCalibrate}, {kMenu + 350, kConfirm}},
           kMenu + 750, kConfirm, kB, kMenu + 950, true);
LEAVE_ONCE(CalibrationFromOptionsB, CALIBRATED, {{kMenu, kOptions}, {kMenu + 150, kCalibrate}}, kMenu + 350, kB,
           kConfirm, kMenu + 550, true);
LEAVE_ONCE(CreditsBackButton, NEW_PLAYER, {{kMenu, kOptions}, {kMenu + 120, kCredits}}, kMenu + 270, kBackButton, kB,
           kMenu + 420);
// The game intro after "Play": A leaves it from its first frames; a touch on
// its "Skip" button (top right, slid in two seconds into the scene) reaches
// the scene twice, as a touch and as the button's call, and skips it once.
LEAVE_ONCE(IntroA, NEW_PLAYER, {{kMenu, kPlay}}, kSkipIntro, kA, kSkip, kSkipIntro + 200);
LEAVE_ONCE(IntroSkipButton, NEW_PLAYER, {{kMenu, kPlay}}, kSkipIntro + 170, kSkip, kA, kSkipIntro + 370);
LEAVE_ONCE(JourneySelectJourney, ON_THE_MAP, kToJourneySelect, kJourneySelect, kJourney1, kB, kJourneySelect + 200);
LEAVE_ONCE(JourneySelectB, ON_THE_MAP, kToJourneySelect, kJourneySelect, kB, kJourney1, kJourneySelect + 200);
LEAVE_ONCE(MapA, ON_THE_MAP, kToMap, kMap, kA, kB, kMap + 200);
LEAVE_ONCE(MapB, ON_THE_MAP, kToMap, kMap, kB, kA, kMap + 200);
LEAVE_ONCE(MapContinue, ON_THE_MAP, kToMap, kMap, kContinue, kShop, kMap + 200);
LEAVE_ONCE(MapShop, ON_THE_MAP, kToMap, kMap, kShop, kContinue, kMap + 200);
LEAVE_ONCE(MapWaypoint, ON_THE_MAP, kToMap, kMap, kWaypoint, kB, kMap + 200);
LEAVE_ONCE(BalanceScaleB, NEW_PLAYER, kToBalanceScale, kMinigame, kB, kMinigameBack, kMinigame + 200);
LEAVE_ONCE(BalanceScaleBackButton, NEW_PLAYER, kToBalanceScale, kMinigame, kMinigameBack, kB, kMinigame + 200);
LEAVE_ONCE(SpinnerRaceB, ON_THE_MAP, kToSpinnerRace, kMinigame, kB, kRaceBack, kMinigame + 200);
LEAVE_ONCE(SpinnerRaceBackButton, ON_THE_MAP, kToSpinnerRace, kMinigame, kRaceBack, kB, kMinigame + 200);
LEAVE_ONCE(WordProblemB, FOUR_MINIGAMES, kToWordProblem, kMinigame, kB, kWordsBack, kMinigame + 200);
LEAVE_ONCE(WordProblemBackButton, FOUR_MINIGAMES, kToWordProblem, kMinigame, kWordsBack, kB, kMinigame + 200);
LEAVE_ONCE(OrchardB, FOUR_MINIGAMES, kToOrchard, kMinigame, kB, kRaceBack, kMinigame + 200);
LEAVE_ONCE(OrchardBackButton, FOUR_MINIGAMES, kToOrchard, kMinigame, kRaceBack, kB, kMinigame + 200);
LEAVE_ONCE(ShopB, ON_THE_MAP, kToShop, kShopOpen, kB, kA, kShopOpen + 200);
// The flight summary leaves for the shop. (A and "Fly" start a new flight of
// the same leg in the same state: a second A then launches, as it should.)
LEAVE_ONCE(FlightSummaryShop, FLOWN_BEFORE, kToFlightSummary, kSummary + 30, kSummaryShop, kA, kSummary + 230);

// The outro at the end of a minigame visit, reached by playing the whole
// visit of the minigame's end-to-end run; B leaves it for the map before the
// journey moves on by itself.
// The race won 3 to 1: its outro runs from frame 4300 (the result lines) to
// about 4530, when the journey goes on to the flight.
LEAVE_ONCE(SpinnerRaceOutroB, NEW_PLAYER, {}, 4400, kB, kRaceBack, 4600, false, "spinner_race/run/race.txt",
           "--grade 0");
// The word problem, journey 1's last step, three right answers: its outro
// (the level-up, the visit's and the journey's badges) runs from frame 6960
// to about 7260, when the journey goes on to its closing cut-scene.
LEAVE_ONCE(WordProblemOutroB, NEW_PLAYER, {}, 7100, kB, kWordsBack, 7300, false,
           "game_learn/run/word_problem_five_right.txt", "--grade 1");
// A new player's first balance scale, three questions: its outro runs from
// frame 6200 (the last answer judged) to about 6560, when the journey goes
// on to the flight.
LEAVE_ONCE(BalanceScaleOutroB, NEW_PLAYER, {}, 6400, kB, kMinigameBack, 6600, false,
           "balance_scale/run/whole_visit.txt", "--grade 1");
// With the last answer confirmed by the d-pad and A, a touch anywhere ends
// the balance scale's outro at once and the journey goes on to the flight.
LEAVE_ONCE(BalanceScaleOutroTouch, NEW_PLAYER, {}, 6350, kCentre, kB, 6550, false,
           "balance_scale/run/whole_visit_dpad.txt", "--grade 1");
// The orchard's two questions, both right in the end: its outro runs from
// frame 7400 to about 7880, when the journey goes on to the balance scale.
LEAVE_ONCE(OrchardOutroB, NEW_PLAYER, {}, 7650, kB, kRaceBack, 7850, false, "apple_orchard/run/whole_visit.txt");

}  // namespace
