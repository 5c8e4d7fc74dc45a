// The players of ActivityPlayers.h: the frame loop helpers and the balance
// scale; the other activities are in ActivityPlayersMore.cpp.
#include "ActivityPlayers.h"

#include <cstring>
#include <vector>

#include "StandIn.h"
#include "game_common/BalancePhase.h"
#include "gui/GUI_TextBox.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "shell/HomeMenu.h"
#include "support/ViewCheck.h"

namespace passtest {

void PlayFixture::Tap(int p_iX, int p_iY)
{
    standin::InjectTouchDown(p_iX, p_iY);
    Frame();
    standin::InjectTouchUp(p_iX, p_iY);
    Frame();
}

bool Middle(gui::View* p_pView, int& p_rX, int& p_rY)
{
    if (p_pView == nullptr) return false;
    const zoq_test::ViewRect r = zoq_test::ScreenRect(p_pView);
    p_rX = static_cast<int>(r.x + r.w / 2);
    p_rY = static_cast<int>(r.y + r.h / 2);
    return true;
}

bool PlayFixture::TapView(gui::View* p_pView)
{
    if (p_pView == nullptr) return false;
    int x = 0, y = 0;
    Middle(p_pView, x, y);
    Tap(x, y);
    return true;
}

bool PlayFixture::Drag(gui::View* p_pFrom, gui::View* p_pTo)
{
    if (p_pFrom == nullptr || p_pTo == nullptr) return false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Middle(p_pFrom, x0, y0);
    Middle(p_pTo, x1, y1);
    // A few frames between the steps, as a finger moves.
    standin::InjectTouchDown(x0, y0);
    Frames(3);
    standin::InjectTouchMove((x0 + x1) / 2, (y0 + y1) / 2);
    Frames(3);
    standin::InjectTouchMove(x1, y1);
    Frames(3);
    standin::InjectTouchUp(x1, y1);
    Frames(3);
    return true;
}

void PlayFixture::Key(uint32_t p_uButton)
{
    Press(p_uButton);
    Frame();
}

bool PlayFixture::RunWhile(const gametest::HeldState& p_state, int p_iMax)
{
    for (int i = 0; i < p_iMax && p_state.IsCurrent(); ++i) Frame();
    return !p_state.IsCurrent();
}

void PlayFixture::ClosePauseMenu()
{
    HomeMenu* menu = game.m_pHomeMenu;
    // A pause asked for shows the menu within a few frames.
    for (int i = 0; i < 10 && menu != nullptr && !menu->m_bShown; ++i) Frame();
    for (int i = 0; i < 600 && menu != nullptr && menu->m_bShown; ++i) {
        if (!menu->m_bClosing && !menu->m_bPauseDelay) menu->Call("unpause", nullptr, 0);
        Frame();
    }
}

// ---- balance scale ---------------------------------------------------------------

namespace {

using zoq::PreFlightState;

bool BalanceTakesAnswer(const PreFlightState& s)
{
    return s.m_bInitialised && s.IsPhase(&zoq::ZOQBaseState::UpdateMain) && !s.IsLeaving() &&
           gametest::BalanceAtRest(s) && !s.m_bVisitFinished && s.m_pSelectedObjView == nullptr;
}

// The values the child must place: the question's given answers, less the
// fixed first one.
std::vector<std::string> BalanceNeeded(const PreFlightState& s)
{
    const auto& q = s.m_aQuestions[s.m_iCurrQuestionIndex];
    const char* answers[3] = {q.correct_answer_1, q.correct_answer_2, q.correct_answer_3};
    std::vector<std::string> out;
    for (int a = s.m_bFirstSlotFixed ? 1 : 0; a < 3; ++a)
        if (std::strcmp(answers[a], "-1") != 0) out.push_back(answers[a]);
    return out;
}

}  // namespace

Visit PlayFixture::PlayBalance(PreFlightState* p_pState)
{
    PreFlightState* pf = p_pState;
    const gametest::HeldState visit(pf);
    return PlayAnswers(
        pf, "balance scale", [&] { return BalanceTakesAnswer(*pf); },
        [&](Visit& v) {
            if (pf->m_iCurrQuestionIndex < 0) {
                v.sStuck = "balance scale: question " + std::to_string(v.iQuestions + 1) + " at sublevel " +
                           std::to_string(pf->m_iAbsoluteSubLevel) + " has no record";
                return false;
            }
            // Each right value dragged from its option slot onto the pan, then the confirm button.
            for (const std::string& value : BalanceNeeded(*pf)) {
                int slot = -1;
                for (int i = 1; i <= pf->m_iMaxOptionSlots && slot < 0; ++i) {
                    gui::TextBox* box = pf->LookTextBox("option", i);
                    if (pf->m_aOptionSlotState[i - 1] == 1 && box != nullptr && value == box->GetText()) slot = i;
                }
                if (slot < 0 || !Drag(pf->LookView("view_option", slot), pf->m_pAnswerArea)) {
                    v.sStuck = "balance scale: the value " + value + " is not among the options of question " +
                               std::to_string(v.iQuestions + 1);
                    return false;
                }
                for (int i = 0; i < 300 && pf->m_bTouchBusy; ++i) Frame();
            }
            ++v.iQuestions;
            TapView(pf->View("view_btn_confirm"));
            // The verdict and the scale: once the game takes the next answer (or hands over).
            for (int i = 0; i < 600 && visit.IsCurrent() && BalanceTakesAnswer(*pf); ++i) Frame();
            return true;
        });
}

}  // namespace passtest
