// The placeholder minigame's answer buttons, touched as a child would: every
// touch answers once, also right after a level-up and its banner.
#include <string>

#include "GameData.h"
#include "PlaceholderState.h"
#include "ShellFixture.h"
#include "StateTable.h"

namespace {

using namespace shelltest;

using PlaceholderAnswerTest = AppFixture;

TEST_F(PlaceholderAnswerTest, TouchesTenFramesApartAllAnswerAcrossLevelUps)
{
    Enter();
    RunUntilMain(zoq::STATE_NIS, 2000);
    ASSERT_NE(State(), nullptr);
    State()->ChangeState(zoq::StateHash(zoq::STATE_WORD_PROBLEM), false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_WORD_PROBLEM, 2000));
    Frames(30);
    // One mark a touch: "1" answered, "0" dropped, "U" the answer moved the
    // sublevel up (the level-up banner shows from then on).
    std::string sMarks;
    std::string sExpected;
    for (int i = 0; i < 16; ++i) {
        const int iAnswered = CountLogged("Question answered");
        const int iUp = CountLogged("Sublevel changed");
        standin::InjectTouchDown(230, 218);  // "right"
        Frame();
        standin::InjectTouchUp(230, 218);
        Frames(9);
        sMarks += std::to_string(CountLogged("Question answered") - iAnswered);
        sExpected += "1";
        if (CountLogged("Sublevel changed") != iUp) {
            sMarks += "U";
            sExpected += "U";
        }
    }
    EXPECT_EQ(sMarks, sExpected);
    EXPECT_NE(sMarks.find('U'), std::string::npos) << "no level-up in " << sMarks;
}

}  // namespace
