#ifndef TESTS_BALANCE_SCALE_BALANCEFIXTURE_H
#define TESTS_BALANCE_SCALE_BALANCEFIXTURE_H
// The app object on the sample title with the balance scale open, for the
// tests that play it in this process.
#include "ShellFixture.h"
#include "game_common/BalancePhase.h"
#include "minigames/balance_scale/PreFlightState.h"

namespace balancetest {

class BalanceFixture : public shelltest::AppFixture {
protected:
    // Boots, sets the leg, takes both looks' how-to-plays as seen and enters
    // the balance scale (with the exit question enabled when p_bHomeMenu, as
    // the journey select enables it): the scale once its main phase runs,
    // null when it does not come.
    zoq::PreFlightState* OpenBalanceScale(int p_iLeg, bool p_bHomeMenu = false)
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_iCurrentLeg = p_iLeg;
        GD()->m_bPreFlightVar1HowToPlayFirstTime = false;
        GD()->m_bPreFlightVar2HowToPlayFirstTime = false;
        if (p_bHomeMenu) GD()->m_bHomeMenuEnabled = true;
        State()->ChangeState(zoq::StateHash(zoq::STATE_PREFLIGHT), false);
        if (!RunUntilMain(zoq::STATE_PREFLIGHT, 600)) return nullptr;
        return static_cast<zoq::PreFlightState*>(State());
    }
    // Runs until the scale waits for a touch (3000 frames at the most);
    // whether it does.
    bool WaitForInput(zoq::PreFlightState* p_pState)
    {
        for (int i = 0; i < 3000; ++i) {
            if (gametest::BalanceAtRest(*p_pState)) return true;
            Frame();
        }
        return false;
    }
};

}  // namespace balancetest

#endif
