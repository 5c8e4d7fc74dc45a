#ifndef TESTS_WORD_PROBLEM_WORDSTATEFIXTURE_H
#define TESTS_WORD_PROBLEM_WORDSTATEFIXTURE_H
// The word game in the app object on the sample title, driven frame by frame:
// a player with a profile (so answers reach the activity log), the game entered
// past its first-time how-to-play, and helpers that wait for the game to ask,
// touch a bubble or move the d-pad onto it and press A.
#include <fstream>
#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "gui/GUI_Event.h"
#include "input/IO_Input.h"
#include "minigames/word_problem/WordProblemState.h"

namespace wordtest {

class WordStateTest : public shelltest::AppFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
    }
    zoq::WordProblemState* Start()
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_bWordProblemHowToPlayFirstTime = false;
        State()->ChangeState(zoq::StateHash(zoq::STATE_WORD_PROBLEM), false);
        if (!RunUntilMain(zoq::STATE_WORD_PROBLEM, 600)) return nullptr;
        m_pWP = static_cast<zoq::WordProblemState*>(State());
        return WaitForAnswer() ? m_pWP : nullptr;
    }
    // The question has been read and the game waits for an answer.
    bool WaitForAnswer(int p_iMax = 6000)
    {
        for (int i = 0; i < p_iMax; ++i) {
            if (m_pWP->m_bCanAnswer && !m_pWP->m_QuestionPhase.m_bEnabled && !GD()->IsVoicePlaying()) return true;
            Frame();
        }
        return false;
    }
    void Touch(int p_iBubble)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iBubble);
        m_pWP->Call("bubbleTouched", &p, 1);
        Frame();
    }
    // Moves the d-pad selection right until it stands on the element (at most
    // a round of five presses); false when it never gets there.
    bool SelectWithDpad(int p_iElement)
    {
        for (int i = 0; i < zoq::WordProblemState::DPAD_ELEMENTS + 1; ++i) {
            if (m_pWP->m_iDpadSelectIndex == p_iElement) return true;
            Press(Quendrix::Tavu::kButtonRight);
            Frame();
        }
        return m_pWP->m_iDpadSelectIndex == p_iElement;
    }
    void PressA()
    {
        Press(Quendrix::Tavu::kButtonA);
        Frame();
    }
    std::string ActivityLog() const
    {
        std::ifstream in(m_sPlayerRoot + "/1/activity.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    zoq::WordProblemState* m_pWP = nullptr;
};

}  // namespace wordtest

#endif
