#pragma once
// What the end-to-end checks of the front-end screens share: the inputs of
// a script, the players they start from, how each screen is reached from
// the start (the start-up scene and the game intro skipped with developer
// cheats, or a whole minigame visit of an end-to-end run played), the touch
// targets of each screen at 480x272 and how much two pictures differ.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HostOptions.h"
#include "support/HostRun.h"
#include "support/TestDirs.h"

namespace screenrun {

struct TempDir : zoq_test::TempDir {
    TempDir() : zoq_test::TempDir("zoq_screenrun") {}
};

// An input of a script: a button ("a", "b", "up") or a touch at (x, y),
// held for iHold frames, with the name the messages give it.
struct Input {
    const char* szButton;
    int x, y;
    int iHold = 1;
    const char* szName = nullptr;
    std::string Name() const
    {
        if (szName != nullptr) return szName;
        if (szButton != nullptr) return szButton;
        return "touch " + std::to_string(x) + "," + std::to_string(y);
    }
    bool operator==(const Input& p_o) const
    {
        return (szButton == nullptr) == (p_o.szButton == nullptr) &&
               (szButton != nullptr ? std::strcmp(szButton, p_o.szButton) == 0 : x == p_o.x && y == p_o.y);
    }
};

const Input kA = {"a", 0, 0};
const Input kB = {"b", 0, 0};
// The buttons every screen is given while it leaves: A, B, the d-pad, hint,
// pause and the shoulders (with the developer keys on, the left one moves
// the journey on). Home is not among them: the shell takes it whatever the
// screen has chosen, and opens the home menu or, on the main menu, ends the game.
const std::vector<Input> kButtons = {kA,
                                     kB,
                                     {"up", 0, 0},
                                     {"down", 0, 0},
                                     {"left", 0, 0},
                                     {"right", 0, 0},
                                     {"hint", 0, 0},
                                     {"pause", 0, 0},
                                     {"lshoulder", 0, 0},
                                     {"rshoulder", 0, 0}};

// The script lines of an input pressed at frame p_iFrame and let go iHold frames later.
inline std::string Lines(const Input& p_in, int p_iFrame)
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
// open too, the first of them with the flight tutorials behind them, the
// second with every minigame's how-to-play behind them too, a player whose
// first-run calibration is behind them, or a new player with every micromod
// downloaded.
enum Player { NEW_PLAYER, ON_THE_MAP, FOUR_MINIGAMES, FLOWN_BEFORE, PLAYED_BEFORE, CALIBRATED, WITH_MICROMODS };

// A screen, how it is reached (the start-up scene skipped, then lTo), the
// inputs that leave it at iFrame and the other inputs it takes meanwhile.
struct Screen {
    const char* szName;
    Player ePlayer;
    std::vector<std::pair<int, Input>> lTo;  // inputs that bring the screen up
    int iFrame;                              // the leaving input
    std::vector<Input> lLeave;               // each input that leaves the screen
    std::vector<Input> lTouches;             // the screen's touch targets, given after a leaving input
    int iEnd;                                // the frame compared
    bool bTilt = false;                      // the device has an accelerometer, held at a steady tilt
    // A whole minigame visit: the script of an end-to-end run under tests/
    // (its folder holds the prepared player) played from the start, with the
    // run's own options; lTo is then empty and no developer cheats are on.
    const char* szVisit = nullptr;
    int iGrade = -1;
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
const Input kMinigameBack = {nullptr, 20, 32};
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

inline std::string PrepareMapPlayer(const std::string& p_sZoq, bool p_bFourMinigames, bool p_bFlownBefore,
                                    bool p_bPlayedBefore = false)
{
    std::string save = zoq_test::ReadFile(std::string(ZOQ_FRONTEND_TEST_DIR) + "players/1/zoq/gamesave_3.save");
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
    for (const char* szHowToPlay : {"Spinner", "WordProblem", "AppleOrchard", "PreFlightVar1", "PreFlightVar2"})
        if (p_bPlayedBefore)
            set(std::string("<m_b") + szHowToPlay + "HowToPlayFirstTime value=\"1\"/>",
                std::string("<m_b") + szHowToPlay + "HowToPlayFirstTime value=\"0\"/>");
    if (p_bFourMinigames)
        set("<WaypointMinigameLocks value=\"001111111111111111111111111111\"/>",
            "<WaypointMinigameLocks value=\"000011111111111111111111111111\"/>");
    std::ofstream(p_sZoq + "gamesave_3.save", std::ios::binary) << save;
    std::ofstream(p_sZoq + "permsave_3.save", std::ios::binary)
        << zoq_test::ReadFile(std::string(ZOQ_FRONTEND_TEST_DIR) + "players/1/zoq/permsave_3.save");
    return save;
}

// The host's options for a screen's runs, the players' root in p_dir.
inline zoqhost::Options OptionsFor(const Screen& p_s, const TempDir& p_dir)
{
    zoqhost::Options o;
    o.m_sTitleDir = ZOQ_TITLE_DIR;
    o.m_sPlayerDataDir = p_dir.Path() + "players/";
    o.m_bClockPinned = true;
    o.m_bCheats = p_s.szVisit == nullptr;
    o.m_bAccelerometer = p_s.bTilt;
    o.m_iGrade = p_s.iGrade;
    return o;
}

// The player's files before the run, and the script up to the frame before
// the leaving input.
inline std::string Prepare(const Screen& p_s, const TempDir& p_dir)
{
    const std::string zoq = p_dir.Path() + "players/1/zoq/";
    zoq_test::MakeDirs(zoq);
    std::string script;
    if (p_s.szVisit != nullptr) {
        const std::string visit = std::string(ZOQ_FRONTEND_TEST_DIR) + "../" + p_s.szVisit;
        const std::string folder = visit.substr(0, visit.rfind('/') + 1);
        // The saves beside the script, if any (else the run starts a new player).
        for (const char* szSave : {"gamesave_3.save", "permsave_3.save", "Curric.save"}) {
            const std::string save = zoq_test::ReadFile(folder + szSave);
            if (!save.empty()) std::ofstream(zoq + szSave, std::ios::binary) << save;
        }
        // The visit's inputs up to the leaving input: later ones (taps that
        // only click) are left out.
        std::istringstream lines(zoq_test::ReadFile(visit));
        for (std::string line; std::getline(lines, line);)
            if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < p_s.iFrame) script += line + "\n";
        return script;
    }
    const bool played = p_s.ePlayer == PLAYED_BEFORE;
    if (p_s.ePlayer == ON_THE_MAP || p_s.ePlayer == FOUR_MINIGAMES || p_s.ePlayer == FLOWN_BEFORE || played)
        PrepareMapPlayer(zoq, p_s.ePlayer == FOUR_MINIGAMES || played, p_s.ePlayer == FLOWN_BEFORE || played, played);
    for (int id = 0; p_s.ePlayer == WITH_MICROMODS && id < 8; ++id) {
        const std::string mod = p_dir.Path() + "players/1/micromods/" + std::to_string(id) + "/";
        zoq_test::MakeDirs(mod);
        std::ofstream(mod + "config.txt") << id;
    }
    if (p_s.ePlayer == CALIBRATED)
        zoq_test::PreparePlayer(p_dir, std::string(ZOQ_FRONTEND_TEST_DIR) + "players_shop/1/zoq/");
    script = p_s.bTilt ? "1 accel 200 -500 800\n" : "";
    script += Lines(kCentre, kSkipStartUp);
    for (const auto& step : p_s.lTo) script += Lines(step.second, step.first);
    return script;
}

// The share of the pixels that differ between two RGBA pictures of one size.
inline double ChangedShare(const std::string& p_sA, const std::string& p_sB)
{
    if (p_sA.size() != p_sB.size() || p_sA.empty()) return 1;
    size_t changed = 0;
    for (size_t i = 0; i + 3 < p_sA.size(); i += 4)
        if (std::memcmp(&p_sA[i], &p_sB[i], 3) != 0) ++changed;
    return static_cast<double>(changed) / static_cast<double>(p_sA.size() / 4);
}

// Touch targets at 480x272 beyond those above.
const Input kCheats = {nullptr, 435, 25, 1, "cheats"};
const Input kBadgesBack = {nullptr, 40, 244, 1, "back"};
const Input kArrowUp = {nullptr, 420, 84, 1, "arrow up"};
const Input kArrowDown = {nullptr, 420, 188, 1, "arrow down"};
const std::vector<Input> kMicromodIcons = {{nullptr, 90, 100, 1, "micromod 1"},  {nullptr, 190, 100, 1, "micromod 2"},
                                           {nullptr, 290, 100, 1, "micromod 3"}, {nullptr, 390, 100, 1, "micromod 4"},
                                           {nullptr, 90, 180, 1, "micromod 5"},  {nullptr, 190, 180, 1, "micromod 6"},
                                           {nullptr, 290, 180, 1, "micromod 7"}, {nullptr, 390, 180, 1, "micromod 8"}};
const Input kErase = {nullptr, 350, 80, 1, "erase"};
const Input kTilt = {nullptr, 160, 167, 1, "select_accelerometer"};
const Input kDpad = {nullptr, 160, 209, 1, "select_dpad"};
const Input kJourneyBack = {nullptr, 43, 249, 1, "back"};
const std::vector<Input> kOtherJourneys = {{nullptr, 225, 80, 1, "journey 2"},
                                           {nullptr, 355, 80, 1, "journey 3"},
                                           {nullptr, 95, 180, 1, "journey 4"},
                                           {nullptr, 225, 180, 1, "journey 5"},
                                           {nullptr, 355, 180, 1, "journey 6"}};
const Input kMapBack = {nullptr, 44, 246, 1, "back"};
const std::vector<Input> kMapTargets = {{nullptr, 115, 28, 1, "minigame 1"},
                                        {nullptr, 175, 28, 1, "minigame 2"},
                                        {nullptr, 235, 28, 1, "minigame 3"},
                                        {nullptr, 295, 28, 1, "minigame 4"},
                                        {nullptr, 355, 28, 1, "minigame 5"},
                                        {nullptr, 170, 150, 1, "waypoint 2"},
                                        {nullptr, 280, 170, 1, "waypoint 3"},
                                        {nullptr, 380, 90, 1, "waypoint 4"},
                                        kContinue,
                                        kShop,
                                        kWaypoint,
                                        kMapBack};
const Input kShopBack = {nullptr, 43, 253, 1, "back"};
const Input kPowerUp = {nullptr, 50, 70, 1, "power-up 1"};
const Input kBuy = {nullptr, 362, 224, 1, "buy"};

template <class T>
inline std::vector<T> With(std::vector<T> p_l, const std::vector<T>& p_lMore)
{
    p_l.insert(p_l.end(), p_lMore.begin(), p_lMore.end());
    return p_l;
}

// The minigames' touch targets while the question is open. The balance scale
// and the word problem set their repeat, hint and pause buttons in a row at
// the top right, the spinner race and the orchard a little higher.
const std::vector<Input> kTopButtonsLow = {
    {nullptr, 384, 32, 1, "repeat"}, {nullptr, 422, 32, 1, "hint"}, {nullptr, 460, 32, 1, "pause"}};
const std::vector<Input> kTopButtonsHigh = {
    {nullptr, 388, 20, 1, "repeat"}, {nullptr, 424, 20, 1, "hint"}, {nullptr, 460, 20, 1, "pause"}};
// The values a child drags onto the right pan (three of the four rings' places
// hold one), the pan itself and the confirm button.
const std::vector<Input> kBalanceScaleTargets = With(std::vector<Input>{{nullptr, 138, 230, 1, "option 1"},
                                                                        {nullptr, 196, 230, 1, "option 2"},
                                                                        {nullptr, 254, 230, 1, "option 3"},
                                                                        {nullptr, 310, 110, 1, "right pan"},
                                                                        {nullptr, 372, 168, 1, "confirm"}},
                                                     kTopButtonsLow);
const std::vector<Input> kSpinnerRaceTargets = With(std::vector<Input>{{nullptr, 166, 110, 1, "wheel 1"},
                                                                       {nullptr, 317, 110, 1, "wheel 2"},
                                                                       {nullptr, 240, 22, 1, "question"},
                                                                       {nullptr, 450, 244, 1, "confirm"}},
                                                    kTopButtonsHigh);
// The three answer bubbles' places (they come up once the question is read),
// the confirm button's and the child's character.
const std::vector<Input> kWordProblemTargets = With(std::vector<Input>{{nullptr, 88, 84, 1, "bubble 1"},
                                                                       {nullptr, 240, 84, 1, "bubble 2"},
                                                                       {nullptr, 392, 84, 1, "bubble 3"},
                                                                       {nullptr, 240, 248, 1, "confirm"},
                                                                       {nullptr, 72, 258, 1, "character"}},
                                                    kTopButtonsLow);
// The apples on the tree that a child picks, and the confirm button.
const std::vector<Input> kOrchardTargets = With(std::vector<Input>{{nullptr, 50, 50, 1, "apple 1"},
                                                                   {nullptr, 80, 40, 1, "apple 2"},
                                                                   {nullptr, 110, 38, 1, "apple 3"},
                                                                   {nullptr, 140, 44, 1, "apple 4"},
                                                                   {nullptr, 165, 60, 1, "apple 5"},
                                                                   {nullptr, 40, 80, 1, "apple 6"},
                                                                   {nullptr, 72, 74, 1, "apple 7"},
                                                                   {nullptr, 105, 70, 1, "apple 8"},
                                                                   {nullptr, 138, 76, 1, "apple 9"},
                                                                   {nullptr, 160, 94, 1, "apple 10"},
                                                                   {nullptr, 450, 196, 1, "confirm"}},
                                                kTopButtonsHigh);

inline void PrintTo(const Screen& p_s, std::ostream* p_pOut)
{
    *p_pOut << p_s.szName;
}

}  // namespace screenrun
