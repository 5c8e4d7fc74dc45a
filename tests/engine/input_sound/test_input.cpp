// Buttons through the platform's button service, and the touch pointer
// through its touch queue.
#include <gtest/gtest.h>

#include "ButtonMPI.h"
#include "StandIn.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"

using io::Input;

namespace {

// Plays the game's once-a-frame hand-over from the Update pair, which events write, to the Query
// pair, which game code reads. Only the pressed bits are cleared afterwards; the held bits stay
// until a release event removes them.
void Latch()
{
    Input::s_uiQuery = Input::s_uiUpdate;
    Input::s_uiQueryPressed = Input::s_uiUpdatePressed;
    Input::s_uiUpdatePressed = 0;
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        // The key words are static, so bits left by an earlier test would otherwise show up in
        // this one.
        Input::ClearAllKeys();
        Input::Init();
    }
    void TearDown() override
    {
        Input::Close();
        Input::ClearAllKeys();
        standin::Reset();
    }
};

struct BitCase {
    uint32_t platformBit;
    uint32_t gameBit;
};

// Sends each platform bit down and up by itself and compares whole words, so a stray extra bit
// fails too. For example, platform 0x001 must arrive as game bit 0x004, while 0x800, 0x1000 and
// 0x2000 must set nothing.
TEST_F(ButtonTest, EveryPlatformButtonMapsToItsGameBit)
{
    const BitCase cases[] = {
        {0x001, 0x004}, {0x002, 0x008}, {0x004, 0x002}, {0x008, 0x001}, {0x010, 0x020}, {0x020, 0x040}, {0x040, 0x080},
        {0x080, 0x100}, {0x100, 0x010}, {0x200, 0x200}, {0x400, 0x400}, {0x800, 0},     {0x1000, 0},    {0x2000, 0},
    };
    for (const BitCase& c : cases) {
        // Needed on each pass because a release leaves the pressed bit set, as the last check of
        // the loop shows; without it the previous case's bit would still be there.
        Input::ClearAllKeys();
        standin::InjectButtonDown(c.platformBit);
        standin::DispatchEvents();
        EXPECT_EQ(Input::s_uiUpdate, c.gameBit) << std::hex << c.platformBit;
        EXPECT_EQ(Input::s_uiUpdatePressed, c.gameBit) << std::hex << c.platformBit;
        standin::InjectButtonUp(c.platformBit);
        standin::DispatchEvents();
        EXPECT_EQ(Input::s_uiUpdate, 0u) << std::hex << c.platformBit;
        EXPECT_EQ(Input::s_uiUpdatePressed, c.gameBit) << std::hex << c.platformBit;
    }
}

TEST_F(ButtonTest, PressIsLatchedOnceAndHeldUntilRelease)
{
    standin::InjectButtonDown(Quendrix::Tavu::kButtonLeft);
    standin::DispatchEvents();
    Latch();
    EXPECT_EQ(Input::s_uiQuery, uint32_t(Input::BUTTON_LEFT));
    EXPECT_EQ(Input::s_uiQueryPressed, uint32_t(Input::BUTTON_LEFT));
    // No new event is waiting here, so the second latch sees the button still held but no longer
    // newly pressed.
    standin::DispatchEvents();
    Latch();
    EXPECT_EQ(Input::s_uiQuery, uint32_t(Input::BUTTON_LEFT));
    EXPECT_EQ(Input::s_uiQueryPressed, 0u);
    standin::InjectButtonUp(Quendrix::Tavu::kButtonLeft);
    standin::DispatchEvents();
    Latch();
    EXPECT_EQ(Input::s_uiQuery, 0u);
}

// Both events are dispatched before the latch. The release clears the held bit but not the pressed
// bit, so a tap shorter than a frame reaches the game once, as pressed without being held.
TEST_F(ButtonTest, PressAndReleaseWithinOneFrameStillCountsAsAPress)
{
    standin::InjectButtonDown(Quendrix::Tavu::kButtonA);
    standin::InjectButtonUp(Quendrix::Tavu::kButtonA);
    standin::DispatchEvents();
    EXPECT_EQ(Input::s_uiUpdate, 0u);
    Latch();
    EXPECT_EQ(Input::s_uiQueryPressed, uint32_t(Input::BUTTON_A));
    EXPECT_EQ(Input::s_uiQuery, 0u);
    Latch();
    EXPECT_EQ(Input::s_uiQueryPressed, 0u);
}

TEST_F(ButtonTest, OnlyChangedButtonsAreTouched)
{
    // A message whose changed set names B only leaves the held A alone.
    ZULBtnEventListener listener;
    // The first number is the set of buttons now down and the second the set that changed. The
    // listener is called directly, without the event queue, to control both.
    listener.Notify(Quendrix::Tavu::CButtonMessage({0x010, 0x010}));
    listener.Notify(Quendrix::Tavu::CButtonMessage({0x030, 0x020}));
    EXPECT_EQ(Input::s_uiUpdate, uint32_t(Input::BUTTON_A | Input::BUTTON_B));
    // The down set is empty, yet A and B stay held, because the changed set names only 0x800,
    // which maps to no game bit.
    listener.Notify(Quendrix::Tavu::CButtonMessage({0x000, 0x800}));
    EXPECT_EQ(Input::s_uiUpdate, uint32_t(Input::BUTTON_A | Input::BUTTON_B));
    // Now the changed set names A and the down set lacks it, so A alone is released.
    EXPECT_EQ(listener.Notify(Quendrix::Tavu::CButtonMessage({0x000, 0x010})), 1);
    EXPECT_EQ(Input::s_uiUpdate, uint32_t(Input::BUTTON_B));
}

TEST_F(ButtonTest, ClosedListenerHearsNothingAndClearAllKeysForgets)
{
    standin::InjectButtonDown(Quendrix::Tavu::kButtonB);
    standin::DispatchEvents();
    Latch();
    // Latch has filled the Query words by now, so the check below shows that all four words are
    // cleared, not just the Update pair. It also leaves s_uiUpdate at zero for the check after
    // Close.
    Input::ClearAllKeys();
    EXPECT_EQ(Input::s_uiUpdate | Input::s_uiUpdatePressed | Input::s_uiQuery | Input::s_uiQueryPressed, 0u);
    Input::Close();
    standin::InjectButtonDown(Quendrix::Tavu::kButtonA);
    standin::DispatchEvents();
    EXPECT_EQ(Input::s_uiUpdate, 0u);
}

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        // The pointer state is static and outlives the TouchManager, so it is put back by hand
        // before a new one is made.
        Input::s_bPointerDown = Input::s_bPointerJustDown = Input::s_bHideInput = false;
        Input::s_iPointerX = Input::s_iPointerY = 0;
        m_pTouch = new io::TouchManager();
    }
    void TearDown() override
    {
        delete m_pTouch;
        Input::s_bHideInput = false;
        standin::Reset();
    }
    // The two polls of a frame: the game state's, then the platform's.
    void Poll() { m_pTouch->Update(math::Fixed(0)); }

    io::TouchManager* m_pTouch = nullptr;
};

// Two records queued before one poll collapse into the later position, 12,22. Just-down still
// shows although the last record is a move, since it marks the pointer going from up to down
// between polls.
TEST_F(TouchTest, LastRecordOfTheFrameWinsAndJustDownLastsOnePoll)
{
    standin::InjectTouchDown(10, 20);
    standin::InjectTouchMove(12, 22);
    standin::DispatchEvents();
    Poll();
    EXPECT_TRUE(Input::s_bPointerDown);
    EXPECT_TRUE(Input::s_bPointerJustDown);
    EXPECT_EQ(Input::s_iPointerX, 12);
    EXPECT_EQ(Input::s_iPointerY, 22);
    // There is a single pointer, so the index does not matter: while it is down, touch 7 counts as
    // touching and touch 3 has id 0.
    EXPECT_TRUE(m_pTouch->IsStillTouching(7));
    EXPECT_EQ(m_pTouch->GetIdForTouch(3), 0);
    EXPECT_EQ(m_pTouch->GetTouchPosition(0).x, math::Fixed(12));
    Poll();  // second poll of the same frame
    EXPECT_TRUE(Input::s_bPointerDown);
    EXPECT_FALSE(Input::s_bPointerJustDown);

    standin::InjectTouchMove(30, 40);
    standin::DispatchEvents();
    Poll();
    EXPECT_FALSE(Input::s_bPointerJustDown);  // already down
    EXPECT_EQ(Input::s_iPointerX, 30);
}

// A release moves the pointer to where it was lifted, 50,60, and the touch id becomes -1. Hiding
// input needs no touch event: the next poll drops the held pointer and leaves its position at 7.
TEST_F(TouchTest, ReleaseKeepsThePositionAndHidingInputReleasesAHeldPointer)
{
    standin::InjectTouchDown(5, 6);
    standin::DispatchEvents();
    Poll();
    standin::InjectTouchUp(50, 60);
    standin::DispatchEvents();
    Poll();
    EXPECT_FALSE(Input::s_bPointerDown);
    EXPECT_EQ(Input::s_iPointerX, 50);
    EXPECT_EQ(Input::s_iPointerY, 60);
    EXPECT_EQ(m_pTouch->GetIdForTouch(0), -1);

    standin::InjectTouchDown(7, 8);
    standin::DispatchEvents();
    Poll();
    Input::s_bHideInput = true;
    Poll();
    EXPECT_FALSE(Input::s_bPointerDown);
    EXPECT_EQ(Input::s_iPointerX, 7);
}

}  // namespace
