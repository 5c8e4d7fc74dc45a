// Every kind of race question, in the app: for each sublevel of the curriculum
// many questions are made in turn. The wheels are read back segment by
// segment; the right wheel is the one on which the asked value stands on the
// larger share of segments for a question on the more likely wheel, the
// smaller share otherwise (shares compared as exact fractions, never equal);
// every other segment shows a wrong value of the palette. A touch on the right
// wheel is judged right and one on the other wheel wrong, each logged with the
// question's id.
#include <set>
#include <string>

#include "ShellFixture.h"
#include "audio/old/AUD_Sound.h"
#include "gui/GUI_Event.h"
#include "learn/LevelManager.h"
#include "minigames/spinner_race/RG_Spinner.h"
#include "minigames/spinner_race/RacingState.h"

namespace {

using zoq::RacingState;

class RaceTitleQuestions : public shelltest::AppFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
    }
    void StopVoice()
    {
        for (int ch : {GameData::CH_VOICE, GameData::CH_DIALOGUE, GameData::CH_DIALOGUE_2})
            GD()->m_pSounds[ch]->StopIfPlaying();
    }
    RacingState* Start()
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_bSpinnerHowToPlayFirstTime = false;
        GD()->m_iCurrentLeg = 10;
        State()->ChangeState(zoq::StateHash(zoq::STATE_SPINNER), false);
        if (!RunUntilMain(zoq::STATE_SPINNER, 600)) return nullptr;
        RacingState* race = static_cast<RacingState*>(State());
        for (int i = 0; i < 3000; ++i) {
            if (race->IsRacePhase(&RacingState::UpdateGameplay) && GD()->CanTouchScreen()) return race;
            Frame();
        }
        return nullptr;
    }
    // A new question of the current sublevel, open for an answer; the race
    // neither ends nor moves the sublevel while the walk goes on.
    void NextQuestion(RacingState* p_pRace)
    {
        p_pRace->m_bAutoLevellingOff = true;
        p_pRace->Call("update_dataset", nullptr, 0);
        p_pRace->m_iWrongAttempts = 0;
        p_pRace->m_bWrongLockout = false;
        p_pRace->m_bRetryOpen = false;
        p_pRace->m_bNextQuestion = p_pRace->m_bRaceFinished = false;
        GD()->m_bInputEnabled = true;
        StopVoice();
    }
    void Pick(RacingState* p_pRace, int p_iWheel)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iWheel);
        StopVoice();
        GD()->m_bInputEnabled = true;
        p_pRace->m_bWrongLockout = false;
        p_pRace->Call("spin_clicked", &p, 1);
    }
};

TEST_F(RaceTitleQuestions, EveryKindOfQuestionIsJudgedByItsWheels)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    for (int sub = 0; sub < RacingState::SUBLEVELS; ++sub) {
        race->m_iSublevel = sub;
        race->m_pLevelManager->ForceSublevel(sub);
        std::set<std::string> kinds;  // wheel pairs met, as "c/n c/n"
        for (int i = 0; i < 24; ++i) {
            NextQuestion(race);
            const int ca = race->m_iCA;
            long count[2] = {0, 0}, segments[2] = {0, 0};
            std::set<int> palette(race->m_aWAColours, race->m_aWAColours + race->m_iNumWAColours);
            const std::string where = "sublevel " + std::to_string(sub) + " question " + std::to_string(i);
            for (int w = 0; w < 2; ++w) {
                const zoq::Spinner* s = race->m_pSpinners[w];
                segments[w] = s->m_iNumSegments;
                ASSERT_GE(segments[w], 1) << where;
                for (int k = 0; k < s->m_iNumSegments; ++k) {
                    const int v = s->m_aSegmentValues[k];
                    if (v == ca)
                        ++count[w];
                    else
                        EXPECT_EQ(1u, palette.count(v)) << where << " wheel " << w << " segment " << k << ": " << v;
                }
            }
            // count[0] / segments[0] against count[1] / segments[1], exactly.
            const long lhs = count[0] * segments[1], rhs = count[1] * segments[0];
            ASSERT_NE(lhs, rhs) << where << ": the wheels give the asked value the same chance";
            const bool high = race->m_iOdds > 50;
            const int right = (lhs > rhs) == high ? 0 : 1;
            EXPECT_EQ(right, race->m_iAnswerSpinner) << where << " " << count[0] << "/" << segments[0] << " against "
                                                     << count[1] << "/" << segments[1] << (high ? " high" : " low");
            kinds.insert(std::to_string(count[0]) + "/" + std::to_string(segments[0]) + " " + std::to_string(count[1]) +
                         "/" + std::to_string(segments[1]));

            const std::string id = "p_iQID: " + std::to_string(26 + sub);
            const int wrongBefore = CountLogged("Question answered: WA, " + id);
            Pick(race, right ^ 1);
            EXPECT_EQ(wrongBefore + 1, CountLogged("Question answered: WA, " + id)) << where;
            const int rightBefore = CountLogged("Question answered: CA, " + id);
            Pick(race, right);
            EXPECT_EQ(rightBefore + 1, CountLogged("Question answered: CA, " + id)) << where;
        }
        EXPECT_FALSE(kinds.empty());
    }
}

}  // namespace
