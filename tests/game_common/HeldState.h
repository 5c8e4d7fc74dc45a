#pragma once
// A state as a test met it, and whether a state is still that one. The state
// manager deletes the old state before it makes the new one, so the new state
// often stands at the old one's address: an optimised build's allocator hands
// a freed block to the next request of about its size (a sanitizer's
// quarantine does not). A test that compared addresses alone would go on
// reading the next state as the one it met, in some builds and runs and not
// in others. The state's serial tells them apart.
#include "GLO_BaseState.h"
#include "GLO_StateManager.h"

namespace gametest {

class HeldState {
public:
    // Holds no state: no state is this one.
    HeldState() = default;
    // Made while the state lives: when the test meets it.
    explicit HeldState(const dravik::BaseState* p_pState)
        : m_pState(p_pState), m_uSerial(p_pState != nullptr ? p_pState->m_uSerial : 0)
    {
    }

    // Whether a state alive now (the current one, say) is the one met.
    bool Is(const dravik::BaseState* p_pLive) const
    {
        return p_pLive != nullptr && p_pLive == m_pState && p_pLive->m_uSerial == m_uSerial;
    }
    // Whether the state met is the current one: neither deleted nor pushed
    // over, and not another state made at its address.
    bool IsCurrent() const { return Is(dravik::StateManager::m_pCurrentState); }

private:
    const dravik::BaseState* m_pState = nullptr;
    unsigned m_uSerial = 0;
};

}  // namespace gametest
