// Buttons and touch injected by the host reach listeners at dispatch.
#include <memory>

#include "ButtonMPI.h"
#include "EventMPI.h"
#include "PlatformTestSupport.h"

namespace platformtest {
namespace {

using namespace Quendrix::Tavu;

// Records every button message it is given.
class ButtonRecorder : public IEventListener {
public:
    // The base takes its event types as a pointer and a count, here a single type; without an
    // argument the recorder asks for kAllButtonEvents.
    explicit ButtonRecorder(tEventType p_uiType = kAllButtonEvents) : IEventListener(&p_uiType, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        // The cast is unchecked, so a recorder may only ever be notified of button messages. The
        // state is copied into the vector because the message belongs to the caller.
        m_lData.push_back(static_cast<const CButtonMessage&>(p_msg).GetButtonState());
        return kEventStatusOKConsumed;
    }
    std::vector<tButtonData> m_lData;
};

class InputTest : public PlatformTest {};

TEST_F(InputTest, ButtonMessagesCarryStateAndChanges)
{
    ButtonRecorder rec;
    CButtonMPI buttons;
    ASSERT_EQ(buttons.RegisterEventListener(&rec), kNoErr);

    standin::InjectButtonDown(kButtonLeft);
    standin::InjectButtonDown(kButtonA);
    EXPECT_TRUE(rec.m_lData.empty()) << "nothing arrives before the dispatch";
    standin::DispatchEvents();
    standin::InjectButtonDown(kButtonA);  // already down: no change, no message
    standin::InjectButtonUp(kButtonLeft);
    standin::InjectButtonUp(kButtonMenu);  // not down: no message
    standin::DispatchEvents();

    // One row per message. The state is the full set of buttons held after the change, the other
    // field only the button that changed: releasing left while A is held gives state A, change
    // left.
    struct Expected {
        U32 uiState;
        U32 uiChanged;
    };
    const Expected expected[] = {
        {kButtonLeft, kButtonLeft},
        {kButtonLeft | kButtonA, kButtonA},
        {kButtonA, kButtonLeft},
    };
    // Six would-be changes are not six messages: of the five injections, the repeated A and the
    // menu release change nothing, which leaves three. The assertion also keeps the loop from
    // indexing past the end.
    ASSERT_EQ(rec.m_lData.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.m_lData[i].buttonState, expected[i].uiState) << i;
        EXPECT_EQ(rec.m_lData[i].buttonTransition, expected[i].uiChanged) << i;
    }
    // The state can also be asked for without a listener; after left is released only A is still
    // held.
    EXPECT_EQ(buttons.GetButtonState().buttonState, kButtonA);
}

TEST_F(InputTest, ListenersGetOnlyTheirTypesAndNotAfterLeaving)
{
    // Three filters on one service: the whole button group, the exact type, and a type that no
    // button message has.
    ButtonRecorder all;
    ButtonRecorder exact(kButtonStateChanged);
    ButtonRecorder audioOnly(kAudioCompletedEvent);
    CButtonMPI buttons;
    buttons.RegisterEventListener(&all);
    buttons.RegisterEventListener(&all);  // registering twice delivers once
    buttons.RegisterEventListener(&exact);
    buttons.RegisterEventListener(&audioOnly);
    standin::InjectButtonDown(kButtonB);
    standin::DispatchEvents();
    EXPECT_EQ(all.m_lData.size(), 1u);
    EXPECT_EQ(exact.m_lData.size(), 1u);
    EXPECT_TRUE(audioOnly.m_lData.empty());

    buttons.UnregisterEventListener(&all);
    standin::InjectButtonUp(kButtonB);
    standin::DispatchEvents();
    // The count stays at 1 for the listener that left, while the one below rises to 2 and so
    // proves that the release was really sent.
    EXPECT_EQ(all.m_lData.size(), 1u);
    EXPECT_EQ(exact.m_lData.size(), 2u);
}

TEST_F(InputTest, DeletedListenerLeavesTheService)
{
    CButtonMPI buttons;
    {
        // The inner scope ends this recorder's life while it is registered. Nothing calls
        // UnregisterEventListener, so its destruction alone has to take it off the list.
        ButtonRecorder gone;
        buttons.RegisterEventListener(&gone);
    }
    ButtonRecorder alive;
    buttons.RegisterEventListener(&alive);
    standin::InjectButtonDown(kButtonUp);
    standin::DispatchEvents();  // would touch freed memory if the first stayed registered
    EXPECT_EQ(alive.m_lData.size(), 1u);
}

// A listener that deletes another listener while the message is delivered.
class Deleter : public IEventListener {
public:
    Deleter() : IEventListener(&kAllButtonEvents, 1) {}
    tEventStatus Notify(const IEventMessage&) override
    {
        // Deletes the other listener in the middle of a dispatch. The pointer is null afterwards,
        // so a further message would do nothing here.
        m_pVictim.reset();
        return kEventStatusOK;
    }
    std::unique_ptr<ButtonRecorder> m_pVictim;
};

TEST_F(InputTest, ListenerDeletedDuringDeliveryIsSkipped)
{
    CButtonMPI buttons;
    Deleter deleter;
    deleter.m_pVictim.reset(new ButtonRecorder());
    // Registered before its victim, so that with delivery in order of registration the victim is
    // still waiting for the message when it is deleted.
    buttons.RegisterEventListener(&deleter);
    buttons.RegisterEventListener(deleter.m_pVictim.get());
    standin::InjectButtonDown(kButtonDown);
    standin::DispatchEvents();
    // Null shows that the deleter was notified. The victim's records went with it, so a delivery
    // to it could only show as a use of freed memory.
    EXPECT_EQ(deleter.m_pVictim, nullptr);
}

// Built before main and destroyed after every static the services made on
// first use, as a listener of a module is.
ButtonRecorder g_atExit;

TEST_F(InputTest, ListenerStillRegisteredAtExitLeavesCleanly)
{
    CButtonMPI buttons;
    buttons.RegisterEventListener(&g_atExit);
    standin::InjectButtonDown(kButtonHint);
    standin::DispatchEvents();
    // Only the delivery is checked here; the leaving happens when statics are destroyed, after the
    // tests have ended. The recorder keeps its records for the whole process, so the count of 1
    // needs it to be used by no other test.
    EXPECT_EQ(g_atExit.m_lData.size(), 1u);
}

TEST_F(InputTest, TouchQueueHandsOverRecordsSinceLastCall)
{
    CTouchEventQueue queue;
    CEventMPI events;
    ASSERT_EQ(events.RegisterEventListener(&queue, 0), kNoErr);

    // The clock is moved before the touches so that their records carry the time: 2500000
    // microseconds become 2 seconds and 500000 microseconds in the checks below.
    standin::AdvanceClock(2500000);
    standin::InjectTouchDown(10, 20);
    standin::InjectTouchMove(12, 22);
    standin::InjectTouchUp(-5, 70000);  // clamped to the 16-bit range
    standin::DispatchEvents();

    struct Expected {
        U16 uiState, uiX, uiY;
    };
    // State is 1 for down and move and 0 for up. The up record has its own clamped position, -5 to
    // 0 and 70000 to 65535, not that of the last move.
    const Expected expected[] = {{1, 10, 20}, {1, 12, 22}, {0, 0, 65535}};
    std::vector<tTouchData>* records = queue.GetQueue();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*records)[i].touchState, expected[i].uiState) << i;
        EXPECT_EQ((*records)[i].x, expected[i].uiX) << i;
        EXPECT_EQ((*records)[i].y, expected[i].uiY) << i;
        EXPECT_EQ((*records)[i].timeSec, 2u);
        EXPECT_EQ((*records)[i].timeUsec, 500000u);
    }
    // With nothing injected in between, the second call must give an empty vector, neither null
    // nor the same three records.
    EXPECT_TRUE(queue.GetQueue()->empty()) << "records are handed over once";

    // The record layout callers read: state, x and y at offsets 0, 2 and 4.
    tTouchData probe = {};
    probe.touchState = 1;
    probe.x = 0x1234;
    probe.y = 0x5678;
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&probe);
    // Puts the value together low byte first, as a little-endian host stores it: 0x34 at offset 2
    // and 0x12 at offset 3. Different values for x and y make a swap of the two visible.
    EXPECT_EQ(raw[2] | (raw[3] << 8), 0x1234);
    EXPECT_EQ(raw[4] | (raw[5] << 8), 0x5678);
}

TEST_F(InputTest, ButtonNamesOfTheHost)
{
    // Names match exactly and in lower case, so "A" is refused where "a" is known. The host's
    // "home" is the button called kButtonMenu here.
    struct Case {
        const char* szName;
        bool bKnown;
        U32 uiBit;
    };
    const Case cases[] = {{"up", true, kButtonUp},
                          {"down", true, kButtonDown},
                          {"left", true, kButtonLeft},
                          {"right", true, kButtonRight},
                          {"a", true, kButtonA},
                          {"b", true, kButtonB},
                          {"home", true, kButtonMenu},
                          {"hint", true, kButtonHint},
                          {"pause", true, kButtonPause},
                          {"lshoulder", true, kButtonLeftShoulder},
                          {"rshoulder", true, kButtonRightShoulder},
                          {"A", false, 0},
                          {"", false, 0},
                          {"select", false, 0}};
    for (const Case& c : cases) {
        uint32_t bit = 0;
        EXPECT_EQ(standin::ButtonFromName(c.szName, bit), c.bKnown) << c.szName;
        // For a refused name only the return value counts; what is left in bit is not part of the
        // check.
        if (c.bKnown) {
            EXPECT_EQ(bit, c.uiBit) << c.szName;
        }
    }
}

}  // namespace
}  // namespace platformtest
