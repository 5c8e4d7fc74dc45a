// Key states and handlers; the mouse position mapping.
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "input/IO_Keyboard.h"
#include "input/IO_Mouse.h"

using io::Keyboard;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keyboard::Reset();
        Keyboard::GetLastKey();
    }
    void TearDown() override { Keyboard::Reset(); }
};

struct KeyCase {
    int pressed;
    int asked;
    bool down;
};

TEST_F(KeyboardTest, KeyRanges)
{
    const KeyCase cases[] = {
        {65, 65, true},      {0, 0, true},        {255, 255, true}, {1001, 1001, true}, {1059, 1059, true},
        {27, 1008, true},    {27, 27, false},     {19, 1009, true}, {145, 1010, true},  {300, 300, false},
        {1060, 1060, false}, {1000, 1000, false}, {-5, -5, false},
    };
    for (const KeyCase& c : cases) {
        Keyboard::Reset();
        Keyboard::KeyPressed(c.pressed);
        EXPECT_EQ(Keyboard::IsKeyDown(c.asked), c.down) << c.pressed << " asked " << c.asked;
        Keyboard::KeyUp(c.pressed);
        EXPECT_FALSE(Keyboard::IsKeyDown(c.asked)) << c.pressed;
    }
}

TEST_F(KeyboardTest, LastKeyIsFetchedOnce)
{
    Keyboard::KeyPressed(27);
    EXPECT_EQ(Keyboard::GetLastKey(), 1008);
    EXPECT_EQ(Keyboard::GetLastKey(), 0);
}

TEST_F(KeyboardTest, JustDownLastsUntilTheNextUpdate)
{
    Keyboard::KeyPressed(65);
    EXPECT_TRUE(Keyboard::IsKeyJustDown(65));
    Keyboard::Update();
    EXPECT_FALSE(Keyboard::IsKeyJustDown(65));
    EXPECT_TRUE(Keyboard::IsKeyDown(65));
    Keyboard::KeyPressed(1030);
    EXPECT_TRUE(Keyboard::IsKeyJustDown(1030));
    EXPECT_FALSE(Keyboard::IsKeyJustDown(2000));
}

struct Seen {
    int type;
    int key;
    int who;
};
std::vector<Seen> g_seen;
void Handler(Keyboard::KeyType p_eType, int p_iKey, void* p_pUser)
{
    g_seen.push_back({p_eType, p_iKey, *static_cast<int*>(p_pUser)});
}

TEST_F(KeyboardTest, HandlersRunInRegistrationOrderUntilUnregistered)
{
    g_seen.clear();
    int first = 1, second = 2;
    Keyboard::RegisterKeyDownHandler(Handler, &first);
    Keyboard::RegisterKeyDownHandler(Handler, &second);
    Keyboard::RegisterKeyUpHandler(Handler, &first);
    Keyboard::KeyPressed(66);
    Keyboard::EnterPressed();
    Keyboard::BackspacePressed();
    Keyboard::KeyUp(66);
    const std::vector<Seen> expected = {{1000, 66, 1}, {1000, 66, 2}, {1002, 0, 1}, {1002, 0, 2},
                                        {1001, 0, 1},  {1001, 0, 2},  {1000, 66, 1}};
    ASSERT_EQ(g_seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_seen[i].type, expected[i].type) << i;
        EXPECT_EQ(g_seen[i].key, expected[i].key) << i;
        EXPECT_EQ(g_seen[i].who, expected[i].who) << i;
    }
    Keyboard::UnregisterKeyDownHandler(Handler, &first);
    EXPECT_NE(Keyboard::m_plKeyDownHandlers, nullptr);
    Keyboard::UnregisterKeyDownHandler(Handler, &second);
    Keyboard::UnregisterKeyUpHandler(Handler, &first);
    EXPECT_EQ(Keyboard::m_plKeyDownHandlers, nullptr);
    EXPECT_EQ(Keyboard::m_plKeyUpHandlers, nullptr);
    Keyboard::UnregisterKeyUpHandler(Handler, &first);  // no list: nothing happens
    g_seen.clear();
    Keyboard::KeyPressed(67);
    EXPECT_TRUE(g_seen.empty());
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSaved = dravik::Platform::m_pPlatform;
        dravik::Platform::m_pPlatform = &m_platform;
    }
    void TearDown() override { dravik::Platform::m_pPlatform = m_pSaved; }

    soundtest::TestPlatform m_platform;
    dravik::Platform* m_pSaved = nullptr;
};

TEST_F(MouseTest, WithoutVirtualScreenThePositionIsStoredAsIs)
{
    io::Mouse::SetMousePos(10, 20);
    EXPECT_EQ(io::Mouse::m_iX, 10);
    EXPECT_EQ(io::Mouse::m_iY, 20);
    EXPECT_FALSE(io::Mouse::Exists());
}

struct MapCase {
    int deviceW, deviceH, x, y, gameX, gameY;
};

TEST_F(MouseTest, VirtualScreenIsLetterboxedIntoTheDevice)
{
    m_platform.m_iWidth = 320;
    m_platform.m_iHeight = 240;
    m_platform.SetVirtualScreenSize(320, 240);
    const MapCase cases[] = {
        {640, 240, 320, 120, 160, 120},  // bars left and right: the centre stays the centre
        {640, 240, 0, 0, -160, 0},       // the left bar maps to negative x
        {640, 240, 479, 239, 318, 239},  // 318.999 in 16.16, truncated
        {320, 480, 160, 240, 160, 120},  // bars above and below
        {320, 480, 0, 0, 0, -120},
        // 136 x 240 / 272 is exactly 120: the product is formed before the
        // division, so no rounded ratio loses the last pixel.
        {480, 272, 240, 136, 160, 120},
        {480, 272, 479, 271, 370, 239},  // in the right bar
        {480, 480, 3, 240, 2, 120},      // 3 x 320 / 480 is exactly 2
    };
    for (const MapCase& c : cases) {
        m_platform.m_iDeviceWidth = c.deviceW;
        m_platform.m_iDeviceHeight = c.deviceH;
        io::Mouse::SetMousePos(c.x, c.y);
        EXPECT_EQ(io::Mouse::m_iX, c.gameX) << c.deviceW << "x" << c.deviceH << " at " << c.x << "," << c.y;
        EXPECT_EQ(io::Mouse::m_iY, c.gameY) << c.deviceW << "x" << c.deviceH << " at " << c.x << "," << c.y;
    }
}

}  // namespace
