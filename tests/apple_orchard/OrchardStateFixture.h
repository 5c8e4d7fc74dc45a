#ifndef TESTS_APPLE_ORCHARD_ORCHARDSTATEFIXTURE_H
#define TESTS_APPLE_ORCHARD_ORCHARDSTATEFIXTURE_H
// The orchard in the app object on the sample title, driven frame by frame: a
// player with a profile (so answers reach the activity log), the game entered
// past its first-time how-to-play, helpers that wait for the slider question
// to take an answer and touch a position, and the right position of a question
// taken from its record: the position among whose words the answer word is.
#include <strings.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "ZUL_String.h"
#include "gui/GUI_Event.h"
#include "learn/LevelManager.h"
#include "minigames/apple_orchard/AppleOrchardState.h"

namespace orchardtest {

class OrchardStateTest : public shelltest::AppFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
    }
    zoq::AppleOrchardState* Start()
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_bAppleOrchardHowToPlayFirstTime = false;
        State()->ChangeState(zoq::StateHash(zoq::STATE_APPLE_ORCHARD), false);
        if (!RunUntilMain(zoq::STATE_APPLE_ORCHARD, 600)) return nullptr;
        MeetOrchard();
        return WaitForSlider() ? m_pAO : nullptr;
    }
    // The orchard in front is the one the test plays.
    void MeetOrchard()
    {
        m_pAO = static_cast<zoq::AppleOrchardState*>(State());
        m_visit = gametest::HeldState(m_pAO);
    }
    // Part A waits for an answer: input allowed, no voice, no step running.
    bool WaitForSlider(int p_iMax = 6000)
    {
        for (int i = 0; i < p_iMax; ++i) {
            if (m_visit.IsCurrent() && m_pAO->m_iPart == 1 && m_pAO->m_bInputAllowed && !m_pAO->StepRunning() &&
                !GD()->IsVoicePlaying())
                return true;
            Frame();
        }
        return false;
    }
    void Event(const char* p_szName, int p_iParam)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iParam);
        m_pAO->Call(p_szName, &p, 1);
        Frame();
    }
    // Touches slider position p_iSlot (0-based) and runs until its word has
    // been read and judged.
    void TouchSlot(int p_iSlot)
    {
        Event("slider_slot_ontouch", p_iSlot);
        for (int i = 0; i < 2000 && m_pAO->m_bCheckAfterWord; ++i) Frame();
        for (int i = 0; i < 2000 && m_pAO->WaitingToJudgeWord(); ++i) Frame();
    }
    // Answers the slider wrong four times, which gives the question up.
    bool GiveUpAtSlider()
    {
        for (int w = 1; w <= 4; ++w) {
            if (!WaitForSlider()) return false;
            const int right = RightSlot(Question());
            int wrong = -1;
            for (int k = 0; k < zoq::AppleOrchardState::SLOTS && wrong < 0; ++k)
                if (k != right && !SlotWord(k).empty()) wrong = k;
            if (wrong < 0) return false;
            TouchSlot(wrong);
        }
        return true;
    }
    const zoq::AO_DataSetManager::AO_Question& Question() const
    {
        return m_pAO->m_lAOQuestions[m_pAO->m_iQuestionIndex];
    }
    // The right position of a question from its record: the one whose word
    // list holds the answer word.
    static int RightSlot(const zoq::AO_DataSetManager::AO_Question& p_rQ)
    {
        for (int k = 0; k < zoq::AppleOrchardState::SLOTS; ++k) {
            const auto& opt = p_rQ.m_lSliderOptions[k];
            for (int w = 0; w < std::atoi(opt.m_sNumWords); ++w)
                if (strcasecmp(opt.m_lWords[w], p_rQ.m_sCA_A) == 0) return k;
        }
        return -1;
    }
    std::string SlotWord(int p_iSlot) const { return m_pAO->ShownWord(p_iSlot); }
    std::string ActivityLog() const
    {
        std::ifstream in(m_sPlayerRoot + "/1/activity.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    zoq::AppleOrchardState* m_pAO = nullptr;
    gametest::HeldState m_visit;  // m_pAO as met
};

}  // namespace orchardtest

#endif
