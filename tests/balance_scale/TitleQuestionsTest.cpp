// Every question of the title's balance-scale data set, in the app: for each
// sublevel of the curriculum the questions of its record are set up in turn.
// The right values (exact sum equal to the target, by fractions written apart
// from the game's arithmetic) placed by touch and by the d-pad and A balance
// the scale and are logged with the question's id and the values as placed;
// each other value offered in place of a right one is judged by the same exact
// sum; the second hint starts the math-facts tutorial only with the question's
// own whole-number sum.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BalanceFixture.h"
#include "ShellFixture.h"
#include "game_common/BalancePhase.h"
#include "audio/old/AUD_Sound.h"
#include "gui/GUI_TextBox.h"
#include "learn/LevelManager.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace {

using zoq::PreFlightState;

// A value as the data set writes it ("3", "1/2", "2 1/4") as a fraction.
struct Frac {
    long n, d;
};

Frac Read(const std::string& p_s)
{
    long w = 0, a = 0, b = 1;
    if (std::sscanf(p_s.c_str(), "%ld %ld/%ld", &w, &a, &b) == 3) return {w * b + a, b};
    if (std::sscanf(p_s.c_str(), "%ld/%ld", &a, &b) == 2) return {a, b};
    return {std::atol(p_s.c_str()), 1};
}

bool SumEquals(const std::vector<std::string>& p_values, const std::string& p_target)
{
    Frac sum{0, 1};
    for (const std::string& v : p_values) {
        const Frac f = Read(v);
        sum = {sum.n * f.d + f.n * sum.d, sum.d * f.d};
    }
    const Frac t = Read(p_target);
    return sum.n * t.d == t.n * sum.d;
}

class BalanceTitleQuestions : public balancetest::BalanceFixture {
protected:
    void Configure() override
    {
        standin::WriteProfile(1, 1);
        standin::SetCurrentPlayer(1);
    }
    void StopVoice() { GD()->m_pSounds[GameData::CH_VOICE]->StopIfPlaying(); }
    PreFlightState* Start()
    {
        m_pPF = OpenBalanceScale(1);
        if (m_pPF == nullptr) return nullptr;
        for (int i = 0; i < 3000 && !(m_pPF->m_QMCanTouchScreen && !m_pPF->m_bGamePhaseEnabled); ++i) {
            StopVoice();
            Frame();
        }
        return m_pPF;
    }
    // Question p_iNumber (0-based) of the walk's record, waiting for values.
    void SetUpQuestion(int p_iNumber)
    {
        for (int i = 0; i < 100; ++i) {
            m_pPF->m_bAutoLevellingOff = true;  // the record's questions in order, none assessed
            m_pPF->m_iSequentialQuestion = p_iNumber - 1;
            m_pPF->SetupQuestionSceneOnly();
            if (m_iRecord < 0 || m_pPF->m_iSubLevelRecordIndex == m_iRecord) break;
        }
        m_pPF->m_bGamePhaseEnabled = false;
        m_pPF->m_bAnimateScale = false;
        m_pPF->m_bAnswerVOPending = false;
        m_pPF->m_bTouchBusy = false;
        m_pPF->m_QMCanTouchScreen = true;
        m_pPF->m_iHintLevel = 1;
        StopVoice();
    }
    bool PlaceByTouch(const std::string& p_sText)
    {
        if (!gametest::DropBalanceOption(*m_pPF, p_sText)) return false;
        Settle();
        return true;
    }
    void PressButton(uint32_t p_uButton)
    {
        Press(p_uButton);
        Frame();
    }
    // The d-pad walks to the place (0 target, 1..3 answers, 4..7 options, 8 confirm) and A presses it.
    bool PressByDpad(int p_iIndex)
    {
        for (int i = 0; i < 12 && m_pPF->m_iButtonSelectionIndex != p_iIndex; ++i)
            PressButton(Quendrix::Tavu::kButtonRight);
        if (m_pPF->m_iButtonSelectionIndex != p_iIndex) return false;
        PressButton(Quendrix::Tavu::kButtonA);
        Settle();
        return true;
    }
    // Runs until a placed value has landed and touching is free again.
    void Settle()
    {
        for (int i = 0; i < 200; ++i) {
            StopVoice();
            Frame();
            const bool moving =
                m_pPF->IsGamePhase(&PreFlightState::OptionClickedWithFunctor) && m_pPF->m_iOptionClickedPhase != 7;
            if (!moving && !m_pPF->m_bTouchBusy && i >= 2) return;
        }
    }
    // Runs until the level manager has heard the answer; false when it never does.
    bool AwaitVerdict(int p_iBefore)
    {
        for (int i = 0; i < 2000; ++i) {
            if (CountLogged("Question answered: ") > p_iBefore) return true;
            StopVoice();
            Frame();
        }
        return false;
    }
    int ActivityCount(const std::string& p_sText) const
    {
        const std::string log = gametest::ReadFile(m_sPlayerRoot + "/1/activity.log");
        int n = 0;
        for (size_t at = log.find(p_sText); at != std::string::npos; at = log.find(p_sText, at + 1)) ++n;
        return n;
    }

    PreFlightState* m_pPF = nullptr;
    int m_iRecord = -1;
};

TEST_F(BalanceTitleQuestions, EveryQuestionBalancesOnItsOwnExactSum)
{
    PreFlightState* pf = Start();
    ASSERT_NE(nullptr, pf);
    std::set<std::pair<int, int>> asked;
    for (int sub = 0; sub < zoq::PF_Rules::kSublevelCount; ++sub) {
        pf->m_pLevelMgr->ForceSublevel(sub);
        m_iRecord = -1;
        SetUpQuestion(0);
        m_iRecord = pf->m_iSubLevelRecordIndex;
        const auto& rec = pf->m_aSublevels[m_iRecord];
        for (int n = 0; n < rec.question_count; ++n) {
            SetUpQuestion(n);
            ASSERT_EQ(m_iRecord, pf->m_iSubLevelRecordIndex);
            ASSERT_EQ(rec.first_question + n, pf->m_iCurrQuestionIndex);
            asked.insert({rec.first_question, n});
            const auto q = pf->m_aQuestions[pf->m_iCurrQuestionIndex];
            const std::vector<std::string> needed = gametest::BalanceAnswers(*pf);
            std::string sum;
            for (const std::string& v : needed) sum += (sum.empty() ? "" : "+") + v;
            const std::string where =
                std::string("sublevel ") + zoq::PF_Rules::SublevelName(sub) + ": " + sum + " = " + q.target_value;
            const std::string id = "question=" + std::to_string(sub + 1) + " ";
            // The data's own sum balances, by exact fractions.
            EXPECT_TRUE(SumEquals(needed, q.target_value)) << where;
            gui::TextBox* target = pf->LookTextBox("target", 1);
            ASSERT_NE(nullptr, target);
            EXPECT_STREQ(q.target_value, target->GetText()) << where;
            const size_t free = pf->m_bFirstSlotFixed ? 1 : 0;

            // Right by touch: balanced, logged with the values as placed.
            for (size_t i = free; i < needed.size(); ++i) ASSERT_TRUE(PlaceByTouch(needed[i])) << where;
            int before = CountLogged("Question answered: ");
            int right = ActivityCount("CorrectAnswer " + id + "text=\"\" answer=\"" + sum + "\"");
            pf->Call("confirm_btn_ondown", nullptr, 0);
            ASSERT_TRUE(AwaitVerdict(before))
                << where << " phase " << pf->m_bGamePhaseEnabled << " check " << pf->m_iCheckPhase << " busy "
                << pf->m_bTouchBusy << " placed " << pf->m_iNumAnswersPlaced << " scale " << pf->m_bAnimateScale
                << " checkphase? " << pf->IsGamePhase(&PreFlightState::CheckAnswer)
                << pf->IsGamePhase(&PreFlightState::CheckAnswerWaitForVOToFinish);
            EXPECT_EQ(right + 1, ActivityCount("CorrectAnswer " + id + "text=\"\" answer=\"" + sum + "\"")) << where;

            // Right by the d-pad and A.
            SetUpQuestion(n);
            for (size_t i = free; i < needed.size(); ++i) {
                const int slot = gametest::BalanceOptionSlot(*pf, needed[i]);
                ASSERT_GT(slot, 0) << where;
                ASSERT_TRUE(PressByDpad(3 + slot)) << where;
            }
            before = CountLogged("Question answered: ");
            right = ActivityCount("CorrectAnswer " + id);
            ASSERT_TRUE(PressByDpad(8)) << where;
            ASSERT_TRUE(AwaitVerdict(before)) << where;
            EXPECT_EQ(right + 1, ActivityCount("CorrectAnswer " + id)) << where << " by the d-pad";

            // Every other value offered, in place of the last right one: judged by the exact sum.
            SetUpQuestion(n);
            std::vector<std::string> offered;
            for (int i = 1; i <= pf->m_iMaxOptionSlots; ++i)
                if (pf->m_aOptionSlotState[i - 1] == 1) offered.push_back(gametest::BalanceOptionText(*pf, i));
            for (const std::string& other : offered) {
                std::vector<std::string> values(needed.begin(), needed.end() - 1);
                if (values.size() < free) continue;
                values.push_back(other);
                if (other == needed.back()) continue;
                SetUpQuestion(n);
                bool placed = true;
                for (size_t i = free; i < values.size(); ++i) placed = placed && PlaceByTouch(values[i]);
                if (!placed) continue;  // the value is offered once and already on the pan
                const bool balances = SumEquals(values, q.target_value);
                before = CountLogged("Question answered: ");
                const int verdicts = ActivityCount(balances ? "CorrectAnswer " + id : "WrongAnswer " + id);
                pf->Call("confirm_btn_ondown", nullptr, 0);
                ASSERT_TRUE(AwaitVerdict(before)) << where << " with " << other;
                EXPECT_EQ(verdicts + 1, ActivityCount(balances ? "CorrectAnswer " + id : "WrongAnswer " + id))
                    << where << " with " << other;
            }

            // The second hint: the tutorial only with the question's own whole-number sum.
            SetUpQuestion(n);
            pf->m_iHintLevel = 2;
            const size_t apps = standin::PushedApps().size();
            pf->Call("hint_btn_ondown", nullptr, 0);
            Settle();
            if (standin::PushedApps().size() > apps) {
                EXPECT_EQ(2u, needed.size()) << where;
                EXPECT_EQ(std::string::npos, sum.find('/')) << where;
                const std::string& params = standin::PushedApps().back().sParams;
                const std::string expected = "&operand1=" + needed[0] + "&operand2=" + needed[1] +
                                             "&result=" + std::to_string(std::atoi(q.target_value));
                EXPECT_NE(std::string::npos, params.find(expected)) << where << ": " << params;
            }
        }
    }
    int total = 0;
    for (int r = 0; r < zoq::PF_DataSetManager::kMaxSublevels; ++r) {
        const auto& rec = pf->m_aSublevels[r];
        for (int n = 0; n < rec.question_count; ++n, ++total)
            EXPECT_EQ(1u, asked.count({rec.first_question, n})) << "record " << r << " question " << n;
    }
    EXPECT_GT(total, 0);
}

}  // namespace
