/*
 * Keeps a stack of game states and changes it through a queue of requests. ChangeState, PushState
 * and PopState only queue; Update applies at most one request per call, from the head, and then
 * updates the state that is current. A state must be registered before it is requested, because an
 * unknown name is refused when queued. The request being applied stays in slot 0 until its work is
 * done, so requests made meanwhile by state code line up behind it.
 */
#include "GLO_StateManager.h"

#include "GLO_BaseState.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "GLO_Logger.h"
#include "GLO_PtrList.h"
#include "gfx/common/GFX_State.h"
#include "net/net.h"

namespace dravik {

namespace {

struct CreatorRecord {
    unsigned hName;
    StateCreator pCreator;
};

// Network status under which requests run even while a modal controller is up.
const int kNetStatusPassesModal = 5;

// The states made so far in this process; never reset, so no two states share a serial.
unsigned s_uStatesMade = 0;

}  // namespace

ZUL::LinkedList* StateManager::m_plCreators = nullptr;
// The four arrays run in parallel: index i in each describes the same request, and slot 0 is the
// oldest.
int StateManager::m_ePendingOperation[kQueueSize] = {};
unsigned StateManager::m_hPendingState[kQueueSize] = {};
void* StateManager::m_pPendingParam0[kQueueSize] = {};
void* StateManager::m_pPendingParam1[kQueueSize] = {};
int StateManager::m_iPendingOperationCount = 0;
BaseState* StateManager::m_aStateStack[kStackSize] = {};
// Starts at 0 with that slot empty, so a first change fills slot 0 but a first push goes to slot
// 1. It is -1 once the bottom slot has been popped.
int StateManager::m_iCurrentState = 0;
BaseState* StateManager::m_pCurrentState = nullptr;

// Registering a name twice keeps both records, but FindCreator stops at the first, so the earlier
// creator stays in use.
void StateManager::RegisterState(unsigned p_hName, StateCreator p_pCreator)
{
    if (m_plCreators == nullptr) m_plCreators = NewPtrList();
    CreatorRecord* pRecord = new CreatorRecord{p_hName, p_pCreator};
    if (!m_plCreators->PushBack(pRecord)) {
        Logger::LogError("StateManager: No memory to register State %u.", p_hName);
        delete pRecord;
    }
}

StateCreator StateManager::FindCreator(unsigned p_hName)
{
    if (m_plCreators == nullptr) return nullptr;
    CreatorRecord* pRecord = FindInPtrList<CreatorRecord>(
        m_plCreators, [p_hName](CreatorRecord* p_pRecord) { return p_pRecord->hName == p_hName; });
    return pRecord != nullptr ? pRecord->pCreator : nullptr;
}

bool StateManager::QueueOperation(int p_eOperation, unsigned p_hName, void* p_pParam0, void* p_pParam1)
{
    if (m_iPendingOperationCount >= kQueueSize) {
        Logger::LogWarning("StateManager: Request queue is full, request %d refused.", p_eOperation);
        return false;
    }
    if (p_eOperation != OP_POP && FindCreator(p_hName) == nullptr) {
        Logger::LogWarning("StateManager: No State registered with hash %u, request refused.", p_hName);
        return false;
    }
    int iSlot = m_iPendingOperationCount++;
    m_ePendingOperation[iSlot] = p_eOperation;
    if (p_eOperation != OP_POP) {
        m_hPendingState[iSlot] = p_hName;
        // Only the pointers are kept; what they point to must live until the request is applied,
        // which can be many frames later while a modal controller is up.
        m_pPendingParam0[iSlot] = p_pParam0;
        m_pPendingParam1[iSlot] = p_pParam1;
    }
    return true;
}

void StateManager::ChangeState(unsigned p_hName, void* p_pParam0, void* p_pParam1)
{
    QueueOperation(OP_CHANGE, p_hName, p_pParam0, p_pParam1);
}

void StateManager::PushState(unsigned p_hName, void* p_pParam0, void* p_pParam1)
{
    QueueOperation(OP_PUSH, p_hName, p_pParam0, p_pParam1);
}

void StateManager::PopState()
{
    QueueOperation(OP_POP, 0, nullptr, nullptr);
}

// Removes the first queued change behind the head and leaves later ones: push, change A, change B
// becomes push, change B. When the head is itself a change, nothing is removed, even if more
// changes wait.
void StateManager::CancelChangeState()
{
    if (m_iPendingOperationCount < 1 || m_ePendingOperation[0] == OP_CHANGE) return;
    for (int i = 1; i < m_iPendingOperationCount; ++i) {
        if (m_ePendingOperation[i] == OP_CHANGE) {
            PopQueuedOperation(i);
            return;
        }
    }
}

void StateManager::PopQueuedOperation(int p_iIndex)
{
    if (p_iIndex < 0 || p_iIndex >= m_iPendingOperationCount) return;
    --m_iPendingOperationCount;
    // With three requests and index 1, slot 2 moves down to slot 1. The count is lowered first, so
    // i + 1 stays inside the arrays.
    for (int i = p_iIndex; i < m_iPendingOperationCount; ++i) {
        m_ePendingOperation[i] = m_ePendingOperation[i + 1];
        m_hPendingState[i] = m_hPendingState[i + 1];
        m_pPendingParam0[i] = m_pPendingParam0[i + 1];
        m_pPendingParam1[i] = m_pPendingParam1[i + 1];
    }
    for (int i = m_iPendingOperationCount; i < kQueueSize; ++i) {
        m_ePendingOperation[i] = OP_NONE;
        m_hPendingState[i] = 0;
        m_pPendingParam0[i] = nullptr;
        m_pPendingParam1[i] = nullptr;
    }
}

// Takes its parameters from slot 0, so it must run before the request is popped. The serial is set
// after the creator returns; the state's constructor still sees 0.
BaseState* StateManager::CreateState(unsigned p_hName)
{
    StateCreator pCreator = FindCreator(p_hName);
    if (pCreator == nullptr) return nullptr;
    BaseState* pState = pCreator(m_pPendingParam0[0], m_pPendingParam1[0]);
    if (pState != nullptr) pState->m_uSerial = ++s_uStatesMade;
    return pState;
}

bool StateManager::RequestsMayRun()
{
    return fe::Manager::m_iCurrModal < 0 || net::g_eStatus == kNetStatusPassesModal;
}

void StateManager::Update(math::Fixed p_fDt)
{
    // While requests are held back the current state is not updated either. Otherwise a state made
    // by the request gets its first Update in this same call.
    if (RequestsMayRun()) {
        if (m_iPendingOperationCount > 0) ApplyHeadRequest();
        if (m_pCurrentState != nullptr) m_pCurrentState->Update(p_fDt);
    }
    fe::Manager::Update(p_fDt);
}

void StateManager::ApplyHeadRequest()
{
    switch (m_ePendingOperation[0]) {
        case OP_CHANGE:
            ApplyChange();
            break;
        case OP_PUSH:
            ApplyPush();
            break;
        case OP_POP:
            ApplyPop();
            break;
        default:
            break;
    }
}

void StateManager::ApplyChange()
{
    unsigned hName = m_hPendingState[0];
    // After the last state was popped the index is -1: start again at the bottom.
    if (m_iCurrentState < 0) m_iCurrentState = 0;
    // The old state goes before the new one is built.
    BaseState* pOld = m_pCurrentState != nullptr ? m_pCurrentState : m_aStateStack[m_iCurrentState];
    // Both references are cleared before the delete, so the old state's destructor finds no
    // current state rather than a half-destroyed one.
    m_pCurrentState = nullptr;
    m_aStateStack[m_iCurrentState] = nullptr;
    delete pOld;
    BaseState* pNew = CreateState(hName);
    if (pNew != nullptr)
        pNew->m_hState = hName;
    else
        Logger::LogWarning("StateManager: State %u was not created. There is no State now.", hName);
    m_pCurrentState = pNew;
    m_aStateStack[m_iCurrentState] = pNew;
    PopQueuedOperation(0);
}

void StateManager::ApplyPush()
{
    unsigned hName = m_hPendingState[0];
    if (m_iCurrentState + 1 >= kStackSize) {
        Logger::LogWarning("StateManager: State stack is full, push of %u refused.", hName);
        PopQueuedOperation(0);
        return;
    }
    if (m_pCurrentState != nullptr) m_pCurrentState->OnPushed();
    // The old state is still current while the creator runs. The index and the stack change only
    // once the new state exists, so a failed push has nothing to undo there.
    BaseState* pNew = CreateState(hName);
    if (pNew == nullptr) {
        Logger::LogWarning("StateManager: State %u was not created, push dropped.", hName);
        // The state was told it is covered; it stays current, so it is told it is uncovered again.
        if (m_pCurrentState != nullptr) m_pCurrentState->OnReentered();
        PopQueuedOperation(0);
        return;
    }
    pNew->m_hState = hName;
    m_pCurrentState = pNew;
    ++m_iCurrentState;
    m_aStateStack[m_iCurrentState] = pNew;
    PopQueuedOperation(0);
}

void StateManager::ApplyPop()
{
    // Once a pop has left the index at -1 there is no slot to clear: a further
    // pop would address below the stack.
    if (m_iCurrentState < 0) {
        Logger::LogWarning("StateManager: Pop refused, there is no State to pop.");
        PopQueuedOperation(0);
        return;
    }
    // There may be no current state, as after a change whose creator returned null; the pop then
    // just gives up the empty slot.
    if (m_pCurrentState != nullptr) {
        BaseState* pOld = m_pCurrentState;
        m_pCurrentState = nullptr;
        delete pOld;
    }
    m_aStateStack[m_iCurrentState] = nullptr;
    --m_iCurrentState;
    // With A below B, popping B lowers the index to 0 and A is told it is uncovered. Popping A as
    // well gives -1 and leaves no state.
    if (m_iCurrentState >= 0 && m_aStateStack[m_iCurrentState] != nullptr) {
        m_pCurrentState = m_aStateStack[m_iCurrentState];
        m_pCurrentState->OnReentered();
    } else {
        Logger::LogWarning("StateManager: Popping State with only 1 state. There is no State now.");
    }
    PopQueuedOperation(0);
}

void StateManager::Render()
{
    if (m_pCurrentState != nullptr) m_pCurrentState->Render();
    fe::Manager::Render2D();
    // The queued 2D primitives are drawn in plain screen coordinates.
    gfx::State* pState = gfx::State::m_pInstance;
    if (pState == nullptr) return;
    // Put aside for the queued primitives and restored after End2D, so the camera is still set for
    // the next frame.
    gfx::Camera2D* pCamera = pState->m_pCamera2D;
    pState->m_pCamera2D = nullptr;
    pState->Begin2D();
    if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
    pState->End2D();
    pState->m_pCamera2D = pCamera;
}

void StateManager::Cleanup()
{
    // The current state is one of these entries, so it needs no delete of its own.
    for (int i = 0; i < kStackSize; ++i) {
        delete m_aStateStack[i];
        m_aStateStack[i] = nullptr;
    }
    if (m_plCreators != nullptr) {
        ForEachInPtrList<CreatorRecord>(m_plCreators, [](CreatorRecord* p_pRecord) { delete p_pRecord; });
        DeletePtrList(m_plCreators);
        m_plCreators = nullptr;
    }
    // Nothing may point at a deleted state, and no request may outlive the
    // registry it was checked against.
    m_pCurrentState = nullptr;
    m_iCurrentState = 0;
    while (m_iPendingOperationCount > 0) PopQueuedOperation(0);
}

}  // namespace dravik
