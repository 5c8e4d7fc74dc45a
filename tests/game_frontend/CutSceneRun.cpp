// A cut-scene skipped with developer cheats by input that reaches it at its
// very start: a touch still down, or A pressed, when its state is made. The
// state runs its first update the frame it is made, before the loading
// screen has let it start; the skip must not be taken then (it would be
// lost when the scene starts, and the scene would play to its end and stay
// there, black). The scene plays or skips, and the game goes on either way.
//
// The game runs in child processes of this test (AppForkRun.h): one finds
// the frame the scene's state is made, the others press around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppForkRun.h"
#include "ScreenRunSupport.h"
#include "game_common/HeldState.h"
#include "shell/FlightStage.h"
#include "shell/ZOQBaseState.h"
#include "support/HostRun.h"

namespace {

using namespace screenrun;

int CurrentStateId()
{
    zoq::ZOQBaseState* s = zoq::CurrentState();
    return s != nullptr ? static_cast<int>(s->m_eStateID) : -1;
}

struct CutScene {
    const char* szName;
    Screen at;              // the input that starts the scene is the last of lTo, at iFrame
    zoq::StateNames eNext;  // where the game goes after the scene
};

// In a child: the frame the scene's state is made after the last input of
// lTo (written to "made"), found from the frame of that input.
int FindMade(const CutScene& p_c, forkrun::App& p_app, const std::string& p_sDir)
{
    p_app.RunTo(p_c.at.iFrame, false);
    const gametest::HeldState before(zoq::CurrentState());
    while (p_app.Frame() < p_c.at.iFrame + 600) {
        p_app.RunTo(p_app.Frame() + 1, false);
        if (!before.IsCurrent() && CurrentStateId() == zoq::STATE_NIS) {
            std::ofstream(p_sDir + "made") << p_app.Frame();
            return 0;
        }
    }
    return 4;
}

// Each run: the events of a script relative to the frame the scene is made
// (the text "N" in it stands for that frame's number plus the offset given).
struct Press {
    const char* szName;
    std::vector<std::pair<int, std::string>> lEvents;  // (offset from the frame made, event)
};

int RunPresses(const CutScene& p_c, const TempDir& p_dir, const std::string& p_sScript,
               const std::vector<Press>& p_lPresses)
{
    forkrun::LogTo(p_dir.Path() + "reach.log");
    std::string error;
    forkrun::App app(OptionsFor(p_c.at, p_dir));
    app.Add(forkrun::Events(p_sScript, error));
    if (!error.empty()) return 2;
    // The frame the scene is made, found once; every press starts before it.
    app.RunTo(p_c.at.iFrame - 1, false);
    if (forkrun::InChild([&] { return FindMade(p_c, app, p_dir.Path()); }) != 0) return 4;
    const int made = std::atoi(zoq_test::ReadFile(p_dir.Path() + "made").c_str());
    app.RunTo(made - 10, false);
    for (size_t i = 0; i < p_lPresses.size(); ++i)
        forkrun::InChild([&] {
            std::string script, err;
            for (const auto& e : p_lPresses[i].lEvents)
                script += std::to_string(made + e.first) + " " + e.second + "\n";
            app.Add(forkrun::Events(script, err));
            app.RunTo(made + 900, false);
            std::ofstream(p_dir.Path() + "state" + std::to_string(i)) << CurrentStateId();
            return 0;
        });
    return 0;
}

void PrintTo(const CutScene& p_c, std::ostream* p_pOut)
{
    *p_pOut << p_c.szName;
}

class CutSceneStart : public testing::TestWithParam<CutScene> {};

TEST_P(CutSceneStart, InputAtTheSceneStartSkipsItOrLetsItPlayAndTheGameGoesOn)
{
    const CutScene& c = GetParam();
    // A touch down from 2 frames before the state is made, held over its
    // start; A pressed in the frame it is made; each around a suspend.
    const std::vector<Press> presses = {
        {"touch from 2 frames before, held", {{-2, "touch down 240 136"}, {20, "touch up 240 136"}}},
        {"touch from 1 frame before, held", {{-1, "touch down 240 136"}, {20, "touch up 240 136"}}},
        {"touch in the frame it is made", {{0, "touch down 240 136"}, {1, "touch up 240 136"}}},
        {"A in the frame it is made", {{0, "button down a"}, {1, "button up a"}}},
        {"A during a suspend over its making",
         {{-3, "suspend"}, {-2, "button down a"}, {-1, "button up a"}, {2, "resume"}}},
        {"touch held over a suspend over its making",
         {{-4, "touch down 240 136"}, {-3, "suspend"}, {2, "resume"}, {20, "touch up 240 136"}}},
    };
    TempDir dir;
    const std::string script = Prepare(c.at, dir);
    ASSERT_EQ(forkrun::InChild([&] { return RunPresses(c, dir, script, presses); }), 0)
        << zoq_test::ReadFile(dir.Path() + "reach.log");
    for (size_t i = 0; i < presses.size(); ++i)
        EXPECT_EQ(std::atoi(zoq_test::ReadFile(dir.Path() + "state" + std::to_string(i)).c_str()),
                  static_cast<int>(c.eNext))
            << c.szName << ", " << presses[i].szName << ": the scene did not lead on";
}

std::string CutSceneName(const testing::TestParamInfo<CutScene>& p_info)
{
    return p_info.param.szName;
}

#define CUT_SCENE(NAME, ...) \
    INSTANTIATE_TEST_SUITE_P(NAME, CutSceneStart, testing::Values(CutScene{#NAME, __VA_ARGS__}), CutSceneName)

// "Play" on the main menu starts the game intro; the journey select follows.
CUT_SCENE(GameIntro, Screen{"", NEW_PLAYER, {{kMenu, kPlay}}, kMenu, {}, {}, 0}, zoq::STATE_BEXIL_SELECT);
// A new player's journey 1 starts with its cut-scene; the balance scale follows.
CUT_SCENE(JourneyIntro,
          Screen{"", NEW_PLAYER, With(kToJourneySelect, {{kJourneySelect, kJourney1}}), kJourneySelect, {}, {}, 0},
          zoq::STATE_PREFLIGHT);

}  // namespace
