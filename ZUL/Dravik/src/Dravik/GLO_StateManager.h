#ifndef GLO_STATEMANAGER_H
#define GLO_STATEMANAGER_H

#include "math/MATH_Fixed.h"

namespace ZUL {
class LinkedList;
}

namespace dravik {

class BaseState;

// Makes a state; the two parameters come from the request that asked for it.
typedef BaseState* (*StateCreator)(void* p_pParam0, void* p_pParam1);

// The game's state machine: creators registered under the hash of the state's
// name, a queue of pending requests applied one per frame, and a stack of live
// states. Only statics; no object is ever made.
class StateManager {
public:
    enum Operation { OP_NONE = 0, OP_CHANGE = 1, OP_PUSH = 2, OP_POP = 3 };
    static constexpr int kQueueSize = 2;
    static constexpr int kStackSize = 8;

    // p_hName is ZUL::StringToHash(name, 0). Registering a hash twice is
    // allowed; lookups use the earliest record.
    static void RegisterState(unsigned p_hName, StateCreator p_pCreator);

    // Requests wait in the queue until a later Update applies them. A request
    // for an unregistered hash, or one that finds the queue full, is refused
    // with a warning.
    static void ChangeState(unsigned p_hName, void* p_pParam0 = nullptr, void* p_pParam1 = nullptr);
    static void PushState(unsigned p_hName, void* p_pParam0 = nullptr, void* p_pParam1 = nullptr);
    static void PopState();
    // Drops the earliest queued change behind a head request that is not a change.
    static void CancelChangeState();
    static void PopQueuedOperation(int p_iIndex);
    // Calls the first creator registered under the hash with the head
    // request's parameters and gives the state the next serial; null when
    // there is none.
    static BaseState* CreateState(unsigned p_hName);

    static void Update(math::Fixed p_fDt);
    static void Render();
    // Deletes every live state and the registry, and empties the queue.
    static void Cleanup();

    static ZUL::LinkedList* m_plCreators;
    static int m_ePendingOperation[kQueueSize];
    static unsigned m_hPendingState[kQueueSize];
    static void* m_pPendingParam0[kQueueSize];
    static void* m_pPendingParam1[kQueueSize];
    static int m_iPendingOperationCount;
    static BaseState* m_aStateStack[kStackSize];
    static int m_iCurrentState;
    static BaseState* m_pCurrentState;

private:
    static bool QueueOperation(int p_eOperation, unsigned p_hName, void* p_pParam0, void* p_pParam1);
    static StateCreator FindCreator(unsigned p_hName);
    static void ApplyHeadRequest();
    static void ApplyChange();
    static void ApplyPush();
    static void ApplyPop();
    static bool RequestsMayRun();
};

}  // namespace dravik

#endif
