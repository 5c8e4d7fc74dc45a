// Panels and questions a screen opens and closes, end to end: the erase
// question of the options and the home key's exit question are each opened, closed, opened and closed again, and then
// the screen is left. Each opening must show the same picture, each closing give back the picture from before the first
// opening (the screen's own small animations aside), and the screen must still take the input that leaves it.
//
// The game runs in a child process of this test (AppForkRun.h), reached as
// the leave-once check reaches each screen, with only the compared frames
// drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppForkRun.h"
#include "ScreenRunSupport.h"
#include "support/HostRun.h"

namespace {

using namespace screenrun;

struct Panel {
    const char* szName;
    Screen at;  // how the screen is reached; the panel opens at its iFrame
    Input open, close, leave;
};

// Frames a panel is given to open or close, and the screen to leave.
const int kSettle = 60;
const int kLeaveFrames = 160;

// The frames drawn: before the first opening, after each opening and
// closing, and after the leaving input.
enum Shot { BEFORE, OPEN_1, CLOSED_1, OPEN_2, CLOSED_2, LEFT, SHOT_COUNT };

int ShotFrame(const Panel& p_p, int p_iShot)
{
    const int f = p_p.at.iFrame;
    return p_iShot == BEFORE ? f - 1
           : p_iShot == LEFT ? f + 4 * (kSettle + 1) + kLeaveFrames
                             : f + p_iShot * (kSettle + 1) - 1;
}

std::string PanelScript(const Panel& p_p)
{
    const int f = p_p.at.iFrame;
    return Lines(p_p.open, f) + Lines(p_p.close, f + kSettle + 1) + Lines(p_p.open, f + 2 * (kSettle + 1)) +
           Lines(p_p.close, f + 3 * (kSettle + 1)) + Lines(p_p.leave, f + 4 * (kSettle + 1));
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

}  // namespace
