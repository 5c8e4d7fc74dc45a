/*
 * Drives StateManager through change, push and pop requests and checks the state stack, the
 * request queue and the order of calls. A request only enters the queue; a later Frame() carries
 * out the one at the head and then updates the current state and the front end. The recording
 * states, the front-end probe and the render helpers write to one journal, g_events, which
 * TakeEvents returns and empties, so a comparison covers the calls since the last one. The
 * manager, front end, loggers and network status are static, so the fixture resets them before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "GLO_BaseState.h"
#include "GLO_Logger.h"
#include "GLO_StateManager.h"
#include "engine/LogLineCapture.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_Renderable.h"
#include "gfx/common/GFX_State.h"
#include "gui/TopViewProbe.h"
#include "ZUL_Hash.h"
#include "fe/FE_Controller.h"
#include "fe/FE_Manager.h"
#include "net/net.h"

using dravik::BaseState;
using dravik::StateManager;

namespace {

std::vector<std::string> g_events;

void Record(const std::string& p_sEvent)
{
    g_events.push_back(p_sEvent);
}

// A front-end controller that notes its updates and draws; it runs under a
// modal controller too.
class FrontEndProbe : public fe::Controller {
public:
    FrontEndProbe() : fe::Controller(0) {}
    void Update(math::Fixed p_fDt) override
    {
        // The base update runs first, so the note is written once the controller's own work is
        // done.
        fe::Controller::Update(p_fDt);
        Record("fe.update");
    }
    void Render2D() override { Record("fe.render2d"); }
    bool IgnoreModal() override { return true; }
};

// Puts a silent modal controller up, or takes every one down.
void SetModal(bool p_bOn)
{
    // The new controller is handed to the front-end manager and not kept here; it is taken down
    // again through RemoveAllModalControllers.
    if (p_bOn)
        fe::Manager::AddModalController(new fe::Controller(0), "modal", nullptr, nullptr);
    else
        fe::Manager::RemoveAllModalControllers();
}

// A state that records its life in g_events under its name.
class JournalState : public BaseState {
public:
    JournalState(const char* p_szName, void* p_p0, void* p_p1) : m_sName(p_szName)
    {
        // The hash is 0 at this point because the manager sets m_hState only after the creator has
        // returned. The update note shows the registered hash, so a state must not rely on it in
        // its constructor.
        Record(m_sName + ".ctor hash=" + std::to_string(m_hState));
        m_pParam0 = p_p0;
        m_pParam1 = p_p1;
    }
    ~JournalState() override { Record(m_sName + ".dtor"); }
    void Update(math::Fixed) override { Record(m_sName + ".update hash=" + std::to_string(m_hState)); }
    void Render() override { Record(m_sName + ".render"); }
    void OnPushed() override { Record(m_sName + ".pushed"); }
    void OnReentered() override { Record(m_sName + ".reentered"); }

    // Public so that tests can read back which creator made the state and which parameters arrived
    // with the request.
    std::string m_sName;
    void* m_pParam0;
    void* m_pParam1;
};

// Creators take the two parameters of the request and return a new state that the manager deletes
// later.
BaseState* CreateA(void* p_p0, void* p_p1)
{
    return new JournalState("A", p_p0, p_p1);
}
BaseState* CreateB(void* p_p0, void* p_p1)
{
    return new JournalState("B", p_p0, p_p1);
}
BaseState* CreateC(void* p_p0, void* p_p1)
{
    return new JournalState("C", p_p0, p_p1);
}
// Stands for a creator that fails: its request is accepted, because the name is registered, and
// goes wrong only when the frame tries to make the state.
BaseState* CreateNothing(void*, void*)
{
    return nullptr;
}

// A state always made in the same storage: the address of the state deleted
// before it, as an allocator gives a freed block back to the next request of
// its size.
class ReusedState : public JournalState {
public:
    using JournalState::JournalState;
    // Returns the one static block, so only one such state may be alive at a time. A change keeps
    // to this by deleting the old state before it makes the new one.
    static void* operator new(std::size_t p_uSize);
    // The storage is static, so there is nothing to free. The destructor still runs and makes its
    // note.
    static void operator delete(void*) {}
};
// Declared after the class because it needs its size. The alignment is the strictest of the basic
// types, as a plain byte array would promise less.
alignas(std::max_align_t) unsigned char g_reusedStorage[sizeof(ReusedState)];
void* ReusedState::operator new(std::size_t)
{
    return g_reusedStorage;
}
BaseState* CreateReused(void* p_p0, void* p_p1)
{
    return new ReusedState("R", p_p0, p_p1);
}

// Registration and requests both use this hash as the key, so both have to compute it the same
// way.
unsigned Hash(const char* p_szName)
{
    return ZUL::StringToHash(p_szName, 0);
}

// Starts each test with no states, an empty queue, three registered creators and one front-end
// probe.
class StateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StateManager::Cleanup();
        dravik::Logger::DeleteLoggers();
        // The capture refers to m_log, a member of the fixture, so TearDown deletes the loggers
        // while that vector still exists.
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_log));
        g_events.clear();
        net::g_eStatus = 0;
        guitest::EnsureEngineHeap();
        fe::Manager::Cleanup();
        fe::Manager::AddController(new FrontEndProbe(), "probe");
        // Drops anything noted while the front end was being set up, so that a test's first
        // comparison starts from nothing.
        g_events.clear();
        StateManager::RegisterState(Hash("a"), CreateA);
        StateManager::RegisterState(Hash("b"), CreateB);
        StateManager::RegisterState(Hash("c"), CreateC);
    }
    void TearDown() override
    {
        StateManager::Cleanup();
        dravik::Logger::DeleteLoggers();
        fe::Manager::Cleanup();
        net::g_eStatus = 0;
    }
    // One frame of the manager, which handles at most one queued request.
    void Frame() { StateManager::Update(math::Fixed(1)); }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        // Swapping with an empty vector hands the notes over and clears the journal in one step.
        events.swap(g_events);
        return events;
    }

    std::vector<std::string> m_log;
};

typedef std::vector<std::string> Events;

// The request alone makes no note; the work happens in the next frame. The old state's destructor
// runs before the new state's constructor, so the two never exist side by side, and the new state
// is updated in the same frame.
TEST_F(StateManagerTest, ChangeTakesEffectAtTheNextUpdateOldStateGoesFirst)
{
    std::string sA = std::to_string(Hash("a"));
    std::string sB = std::to_string(Hash("b"));
    StateManager::ChangeState(Hash("a"));
    EXPECT_TRUE(TakeEvents().empty());
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"A.ctor hash=0", "A.update hash=" + sA, "fe.update"}));
    StateManager::ChangeState(Hash("b"));
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"A.dtor", "B.ctor hash=0", "B.update hash=" + sB, "fe.update"}));
    // A change replaces the top of the stack and doesn't grow it, so the index is still 0.
    EXPECT_EQ(StateManager::m_iCurrentState, 0);
    EXPECT_EQ(StateManager::m_aStateStack[0], StateManager::m_pCurrentState);
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("b"));
}

// Two requests are queued at once. The first frame carries out "a" and moves "b" with its
// parameter to slot 0; the second carries out "b".
TEST_F(StateManagerTest, OneRequestPerFrameSecondMovesToTheHead)
{
    int iParam = 7;
    StateManager::ChangeState(Hash("a"));
    StateManager::ChangeState(Hash("b"), &iParam, nullptr);
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 2);
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("a"));
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 1);
    EXPECT_EQ(StateManager::m_ePendingOperation[0], StateManager::OP_CHANGE);
    EXPECT_EQ(StateManager::m_hPendingState[0], Hash("b"));
    EXPECT_EQ(StateManager::m_pPendingParam0[0], &iParam);
    // The slot that was vacated is wiped, so no old hash or parameter is left for a later request
    // to pick up.
    EXPECT_EQ(StateManager::m_ePendingOperation[1], 0);
    EXPECT_EQ(StateManager::m_hPendingState[1], 0u);
    EXPECT_EQ(StateManager::m_pPendingParam0[1], nullptr);
    Frame();
    JournalState* pState = static_cast<JournalState*>(StateManager::m_pCurrentState);
    EXPECT_EQ(pState->m_hState, Hash("b"));
    EXPECT_EQ(pState->m_pParam0, &iParam);
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 0);
}

TEST_F(StateManagerTest, ModalControllerHoldsRequestsAndStateButNotTheFrontEnd)
{
    StateManager::ChangeState(Hash("a"));
    Frame();
    TakeEvents();
    StateManager::ChangeState(Hash("b"));
    SetModal(true);
    Frame();
    // While the modal controller is up, state A gets no update and the change stays queued, but
    // the probe still runs.
    EXPECT_EQ(TakeEvents(), (Events{"fe.update"}));
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 1);
    // The network status that lets requests through a modal controller.
    net::g_eStatus = 5;
    // The modal controller is still up here; the network status alone lets the change to B
    // through.
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("b"));
    net::g_eStatus = 0;
    SetModal(false);
    TakeEvents();
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"B.update hash=" + std::to_string(Hash("b")), "fe.update"}));
}

// Fills the queue for each case, cancels and compares every slot. Push then change leaves the
// push, while a change at the head stays, also when a second change follows it. No frame runs, so
// the requests are never carried out.
TEST_F(StateManagerTest, CancelChangeStateRemovesOnlyAChangeBehindAnotherRequest)
{
    struct Case {
        const char* szName;
        std::vector<int> ops;       // queued operations, in order
        std::vector<int> expected;  // queue after CancelChangeState
    };
    const int C = StateManager::OP_CHANGE, P = StateManager::OP_PUSH, O = StateManager::OP_POP;
    const Case cases[] = {
        {"push then change", {P, C}, {P}}, {"change then push", {C, P}, {C, P}},
        {"pop then change", {O, C}, {O}},  {"change then change", {C, C}, {C, C}},
        {"push alone", {P}, {P}},          {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        StateManager::Cleanup();
        // Cleanup also removed the creators, and a change or push to an unregistered name would be
        // refused and leave the queue empty.
        StateManager::RegisterState(Hash("a"), CreateA);
        for (int op : c.ops) {
            if (op == C)
                StateManager::ChangeState(Hash("a"));
            else if (op == P)
                StateManager::PushState(Hash("a"));
            else
                StateManager::PopState();
        }
        StateManager::CancelChangeState();
        ASSERT_EQ(StateManager::m_iPendingOperationCount, static_cast<int>(c.expected.size())) << c.szName;
        for (int i = 0; i < StateManager::kQueueSize; ++i) {
            // Slots beyond the expected requests must read 0, the value of an empty slot.
            int iExpected = i < static_cast<int>(c.expected.size()) ? c.expected[i] : 0;
            EXPECT_EQ(StateManager::m_ePendingOperation[i], iExpected) << c.szName << " slot " << i;
        }
    }
}

// The covered state hears of the push before the new state exists, and it gets no update while
// covered. On the pop the upper state is deleted first, then the lower one is re-entered and
// updated in the same frame.
TEST_F(StateManagerTest, PushCallsOnPushedFirstAndPopReentersTheStateBelow)
{
    StateManager::ChangeState(Hash("a"));
    Frame();
    TakeEvents();
    StateManager::PushState(Hash("b"));
    Frame();
    std::string sB = std::to_string(Hash("b"));
    EXPECT_EQ(TakeEvents(), (Events{"A.pushed", "B.ctor hash=0", "B.update hash=" + sB, "fe.update"}));
    EXPECT_EQ(StateManager::m_iCurrentState, 1);
    StateManager::PopState();
    Frame();
    std::string sA = std::to_string(Hash("a"));
    EXPECT_EQ(TakeEvents(), (Events{"B.dtor", "A.reentered", "A.update hash=" + sA, "fe.update"}));
    EXPECT_EQ(StateManager::m_iCurrentState, 0);
    // The popped slot is cleared, so the stack keeps no pointer to the deleted state.
    EXPECT_EQ(StateManager::m_aStateStack[1], nullptr);
}

// A second registration under the same hash doesn't replace the first: "a" still makes an A, not a
// C.
TEST_F(StateManagerTest, CreateStateUsesTheEarliestRecordAndUnknownGivesNull)
{
    StateManager::RegisterState(Hash("a"), CreateC);
    BaseState* pState = StateManager::CreateState(Hash("a"));
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(static_cast<JournalState*>(pState)->m_sName, "A");
    // CreateState doesn't put the state on the stack, so the caller owns it and has to delete it.
    delete pState;
    EXPECT_EQ(StateManager::CreateState(Hash("nowhere")), nullptr);
}

// Serials count up by one for each state the manager makes. If the first gets n, the second gets n
// + 1 and the pushed one n + 2, and after the pop n + 1 is current again. Code that remembers a
// state can compare serials where addresses may repeat.
TEST_F(StateManagerTest, EveryStateMadeHasASerialOfItsOwnAlsoAtTheAddressOfTheLastOne)
{
    StateManager::RegisterState(Hash("r"), CreateReused);
    StateManager::ChangeState(Hash("r"));
    Frame();
    BaseState* pFirst = StateManager::m_pCurrentState;
    const unsigned uFirst = pFirst->m_uSerial;
    // 0 is the serial of a state that the manager did not make, so a managed state must have
    // another value.
    EXPECT_NE(uFirst, 0u);
    StateManager::ChangeState(Hash("r"));
    Frame();
    // The second state stands where the first stood; only its serial tells them apart.
    ASSERT_EQ(StateManager::m_pCurrentState, pFirst);
    const unsigned uSecond = StateManager::m_pCurrentState->m_uSerial;
    EXPECT_EQ(uSecond, uFirst + 1);
    // A state pushed over it and popped: the state below keeps its serial.
    StateManager::PushState(Hash("a"));
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_uSerial, uSecond + 1);
    StateManager::PopState();
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_uSerial, uSecond);
    // Made without the state manager: no serial.
    EXPECT_EQ(JournalState("free", nullptr, nullptr).m_uSerial, 0u);
}

TEST_F(StateManagerTest, UnregisteredNameIsRefusedWithALogLineAndTheStateStays)
{
    StateManager::ChangeState(Hash("a"));
    Frame();
    StateManager::ChangeState(Hash("nowhere"));
    StateManager::PushState(Hash("nowhere"));
    // An unknown name is turned away when the request is made, not in the next frame, so nothing
    // was queued by either call.
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 0);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "WARNING: StateManager: No State registered with hash"));
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("a"));
}

// The queue holds two requests, so the one for "c" is dropped and not kept for later. The three
// frames carry out "a", then "b", then nothing, which leaves B current.
TEST_F(StateManagerTest, ThirdQueuedRequestIsRefused)
{
    StateManager::ChangeState(Hash("a"));
    StateManager::ChangeState(Hash("b"));
    StateManager::ChangeState(Hash("c"));
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 2);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "Request queue is full"));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("b"));
}

TEST_F(StateManagerTest, PopOfTheOnlyStateThenOfAnEmptyStackThenAChange)
{
    StateManager::ChangeState(Hash("a"));
    Frame();
    StateManager::PopState();
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState, nullptr);
    // An index of -1 marks the empty stack; slot 0 must not be read through it.
    EXPECT_EQ(StateManager::m_iCurrentState, -1);
    EXPECT_TRUE(enginetest::AnyLineContains(
        m_log, "WARNING: StateManager: Popping State with only 1 state. There is no State now.\n"));
    // Nothing is left: the pop is refused and the index stays in bounds.
    StateManager::PopState();
    // The pop was queued although nothing is left, and it is refused only when the frame handles
    // it. The index must not sink to -2.
    Frame();
    EXPECT_EQ(StateManager::m_iCurrentState, -1);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "Pop refused"));
    // A change starts again at the bottom slot.
    StateManager::ChangeState(Hash("b"));
    Frame();
    EXPECT_EQ(StateManager::m_iCurrentState, 0);
    EXPECT_EQ(StateManager::m_aStateStack[0], StateManager::m_pCurrentState);
    EXPECT_EQ(StateManager::m_pCurrentState->m_hState, Hash("b"));
}

// Differs from popping an already emptied stack: after a plain Cleanup the first pop logs the
// single-state warning, moves the index to -1 and isn't counted as refused.
TEST_F(StateManagerTest, PopWithNoStateAtAllLeavesTheIndexAtMinusOne)
{
    StateManager::PopState();
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState, nullptr);
    EXPECT_EQ(StateManager::m_iCurrentState, -1);
    EXPECT_EQ(StateManager::m_aStateStack[0], nullptr);
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 0);
    EXPECT_TRUE(enginetest::AnyLineContains(
        m_log, "WARNING: StateManager: Popping State with only 1 state. There is no State now.\n"));
    EXPECT_FALSE(enginetest::AnyLineContains(m_log, "Pop refused"));
}

// One change and seven pushes fill the eight slots; the last three of the ten pushes are refused.
// The index then rests on the last slot.
TEST_F(StateManagerTest, PushBeyondEightStatesIsRefused)
{
    StateManager::ChangeState(Hash("a"));
    Frame();
    for (int i = 0; i < 10; ++i) {
        StateManager::PushState(Hash("b"));
        Frame();
    }
    EXPECT_EQ(StateManager::m_iCurrentState, StateManager::kStackSize - 1);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "State stack is full"));
    // Empties the journal so that the count below sees only the destructors that Cleanup runs.
    TakeEvents();
    StateManager::Cleanup();
    int iDeleted = 0;
    for (const std::string& s : TakeEvents()) iDeleted += s.find(".dtor") != std::string::npos ? 1 : 0;
    // Cleanup has to delete the covered states as well as the current one, one destructor for each
    // slot.
    EXPECT_EQ(iDeleted, StateManager::kStackSize);
    EXPECT_EQ(StateManager::m_pCurrentState, nullptr);
    EXPECT_EQ(StateManager::m_plCreators, nullptr);
}

// A change deletes the old state before it calls the creator, so when the creator returns null
// there is no state to fall back on. Compare the push below, where the current state survives.
TEST_F(StateManagerTest, CreatorThatFailsLeavesNoStateAndALogLine)
{
    StateManager::RegisterState(Hash("broken"), CreateNothing);
    StateManager::ChangeState(Hash("a"));
    Frame();
    StateManager::ChangeState(Hash("broken"));
    Frame();
    EXPECT_EQ(StateManager::m_pCurrentState, nullptr);
    EXPECT_EQ(StateManager::m_aStateStack[0], nullptr);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "was not created"));
}

// The state below was told it is covered; the push that never came tells it
// that it is uncovered again, and it stays the current state.
TEST_F(StateManagerTest, PushWhoseCreatorFailsReentersTheCurrentState)
{
    StateManager::RegisterState(Hash("broken"), CreateNothing);
    StateManager::ChangeState(Hash("a"));
    Frame();
    TakeEvents();
    StateManager::PushState(Hash("broken"));
    Frame();
    std::string sA = std::to_string(Hash("a"));
    // No frame is lost: A is covered, uncovered and updated within the same Update.
    EXPECT_EQ(TakeEvents(), (Events{"A.pushed", "A.reentered", "A.update hash=" + sA, "fe.update"}));
    EXPECT_EQ(StateManager::m_iCurrentState, 0);
    EXPECT_EQ(StateManager::m_aStateStack[0], StateManager::m_pCurrentState);
    EXPECT_EQ(StateManager::m_aStateStack[1], nullptr);
    EXPECT_EQ(StateManager::m_iPendingOperationCount, 0);
    EXPECT_TRUE(enginetest::AnyLineContains(m_log, "push dropped"));
}

// A render state without a device: the 2D pass's viewport is its one device
// call, which marks where the pass begins.
class NullDeviceState : public gfx::State {
public:
    // These overrides do nothing, so the passes can set textures, blending and matrices without a
    // graphics device.
    void BindVertexTexture(const gfx::Texture*, unsigned char) override {}
    void BindTexture(const gfx::Texture*, unsigned char) override {}
    void SetClearColor(math::Fixed, math::Fixed, math::Fixed, math::Fixed) override {}
    void ClearFramebuffer(bool, bool) override {}
    void SetActiveTextureUnit(unsigned char) override {}
    void ApplyState(bool, gfx::RenderState) override {}
    void ApplyBlendMode(gfx::BlendMode*) override {}
    void ApplyBlendEquation(gfx::BlendEquation) override {}
    void ApplyAlphaFunc(gfx::AlphaFunc, math::Fixed) override {}
    void ApplyTextureMode(gfx::TextureMode, int) override {}
    void ApplyDepthFunc(gfx::DepthFunc) override {}
    // Notes the start of the 2D pass, so that draws can be seen to fall between it and the end2d
    // note.
    void ApplyViewport(math::Fixed, math::Fixed, math::Fixed, math::Fixed) override { Record("begin2d"); }
    void ApplyScissorRect(short, short, short, short) override {}
    void ApplyCullMode(gfx::CullMode) override {}
    void ApplyShadingModel(gfx::ShadingModel) override {}
    void ApplyMatrixMode(gfx::MatrixMode) override {}
    void ApplyLodBias(math::Fixed) override {}
};

// A 2D primitive that is not batchable: drawn one by one, it records its
// queue and whether the pass runs without the 2D camera.
class RecordingPrimitive : public gfx::Renderable {
public:
    explicit RecordingPrimitive(gfx::PrimitiveRenderType p_eType) : m_eType(p_eType) {}
    gfx::PrimitiveRenderType GetPrimitiveType() const override { return m_eType; }
    // Reports itself as a primitive, so that the render queue files it by the type given above.
    bool IsPrimitiveType() const override { return true; }
    void InvokeDrawCall() override
    {
        // Writes the queue type as its number; the expected notes use 0 for lines and 2 for quads.
        Record("draw " + std::to_string(int(m_eType)));
        Record(gfx::State::m_pInstance->m_pCamera2D == nullptr ? "camera=null" : "camera=set");
    }

private:
    gfx::PrimitiveRenderType m_eType;
};

// The queued draws must come after the front end's 2D drawing and inside the pass, with the 2D
// camera set aside. The camera has to be back in place when the call returns.
TEST_F(StateManagerTest, RenderRunsTheGuiAndScreenPassesAndKeepsTheCamera)
{
    NullDeviceState state;
    // The render state and the active queue are locals behind global pointers, so both pointers
    // are cleared before the test ends.
    gfx::State::m_pInstance = &state;
    gfx::Camera2D camera;
    state.m_pCamera2D = &camera;
    guitest::TopViewProbe probe([] { Record("end2d"); });
    // The active queue's 2D primitives are drawn directly, inside the pass.
    gfx::RenderQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    RecordingPrimitive line(gfx::PRT_LINES);
    RecordingPrimitive quad(gfx::PRT_QUADS);
    // Render only puts the primitive in the active queue. A draw made here would appear ahead of
    // fe.render2d in the journal.
    line.Render();
    quad.Render();
    StateManager::Render();
    EXPECT_EQ(TakeEvents(),
              (Events{"fe.render2d", "begin2d", "draw 0", "camera=null", "draw 2", "camera=null", "end2d"}));
    // The pass empties the queue as it draws, so a primitive isn't drawn again in the next frame.
    EXPECT_EQ(queue.GetPrimCount(gfx::PRT_QUADS), 0u);
    EXPECT_EQ(state.m_pCamera2D, &camera);
    StateManager::ChangeState(Hash("a"));
    Frame();
    TakeEvents();
    StateManager::Render();
    // With a current state, its own Render comes ahead of the front end and the 2D pass.
    EXPECT_EQ(TakeEvents().front(), "A.render");
    gfx::RenderQueue::m_pActive = nullptr;
    gfx::State::m_pInstance = nullptr;
}

// With no render state the 2D pass is skipped, and with no current state there is nothing to draw
// first, so only the front end makes a note.
TEST_F(StateManagerTest, RenderWithoutARenderStateRunsOnlyTheStateAndTheFrontEnd)
{
    StateManager::Render();
    EXPECT_EQ(TakeEvents(), (Events{"fe.render2d"}));
}

}  // namespace
