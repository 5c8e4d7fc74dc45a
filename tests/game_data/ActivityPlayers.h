#ifndef TESTS_GAME_DATA_ACTIVITYPLAYERS_H
#define TESTS_GAME_DATA_ACTIVITYPLAYERS_H
// The app object on the sample title, played as a child plays it: touches on
// the views a child sees (found in the running state's view tree) and the
// handheld's buttons, each activity answered right from its own question.
// Each player runs until its state has handed over to the next one and
// returns what it did, or a text that says where it stuck.
#include <string>

#include "ButtonMPI.h"
#include "ShellFixture.h"
#include "gui/GUI_View.h"

namespace zoq {
class PreFlightState;
class RacingState;
class WordProblemState;
class AppleOrchardState;
class FlightState;
class MapState;
}  // namespace zoq

namespace passtest {

// What a player did in one visit: the questions it answered (each once,
// right), the flights that ended in a summary and the gems their stars make
// by the tuning's ratios, and, when it could not go on, why.
struct Visit {
    int iQuestions = 0;
    int iFlights = 0;
    int iGems = 0;
    std::string sStuck;
    bool Done() const { return sStuck.empty(); }
};

// The middle of the view on the screen; false when there is no view.
bool Middle(gui::View* p_pView, int& p_rX, int& p_rY);

class PlayFixture : public shelltest::AppFixture {
protected:
    // A touch pressed and released on the point, as a child taps.
    void Tap(int p_iX, int p_iY);
    // A tap at the middle of the view; false when there is no such view.
    bool TapView(gui::View* p_pView);
    // A drag from the middle of one view to the middle of another.
    bool Drag(gui::View* p_pFrom, gui::View* p_pTo);
    // A button pressed for one frame and released.
    void Key(uint32_t p_uButton);
    // Runs frames until the current state is not p_state (or p_iMax frames).
    bool RunWhile(const gametest::HeldState& p_state, int p_iMax);
    // Runs frames until the pause menu has closed again after an unpause.
    void ClosePauseMenu();

    // One visit of each activity, from its first frame to the hand-over.
    Visit PlayBalance(zoq::PreFlightState* p_pState);
    Visit PlayRace(zoq::RacingState* p_pState);
    Visit PlayWordProblem(zoq::WordProblemState* p_pState);
    Visit PlayOrchard(zoq::AppleOrchardState* p_pState);
    Visit PlayFlight(zoq::FlightState* p_pState);
    Visit ContinueOnMap(zoq::MapState* p_pState);
    // Whatever activity is in front, played to its hand-over.
    Visit PlayCurrent();

    // A visit of p_pState played frame by frame: frames pass while p_ready()
    // says the activity takes no answer; when it takes one, p_answer(v)
    // gives it, and returns false when it cannot (having said why in v).
    // Without an answer taken for m_iMaxFramesPerVisit frames the visit is
    // stuck, named by p_szActivity.
    template <typename Ready, typename Answer>
    Visit PlayAnswers(const zoq::ZOQBaseState* p_pState, const char* p_szActivity, Ready p_ready, Answer p_answer)
    {
        Visit v;
        const gametest::HeldState visit(p_pState);
        for (int frame = 0; visit.IsCurrent() && !(m_bStopWhenLeaving && p_pState->IsLeaving()); ++frame) {
            if (frame > m_iMaxFramesPerVisit) {
                v.sStuck =
                    std::string(p_szActivity) + ": no answer taken after question " + std::to_string(v.iQuestions);
                return v;
            }
            if (!p_ready()) {
                Frame();
                continue;
            }
            if (!p_answer(v)) return v;
        }
        return v;
    }

    int m_iMaxFramesPerVisit = 30000;
    // The players return as soon as their state has chosen where it goes,
    // before the next state loads (the checks of one visit need no more).
    bool m_bStopWhenLeaving = false;
};

}  // namespace passtest

#endif
