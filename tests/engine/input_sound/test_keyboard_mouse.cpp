// Key states and handlers; the mouse position mapping.
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "input/IO_Keyboard.h"
#include "input/IO_Mouse.h"
#include "ZUL_LinkedList.h"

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

// Handlers that change the lists while they are being called. Under
// AddressSanitizer a read of a freed list node is reported, since the node
// pool poisons free slices.
struct Script {
    int who;
    Keyboard::KeyHandler unregisterDown;  // unregistered (with unregisterUser) when called
    void* unregisterUser;
    bool unregisterUp;     // also unregisters this record from the key-up list
    Script* registerDown;  // registered as a key-down handler when called
};
void Scripted(Keyboard::KeyType, int p_iKey, void* p_pUser)
{
    Script* p = static_cast<Script*>(p_pUser);
    g_seen.push_back({0, p_iKey, p->who});
    if (p->unregisterDown) Keyboard::UnregisterKeyDownHandler(p->unregisterDown, p->unregisterUser);
    if (p->unregisterUp) Keyboard::UnregisterKeyUpHandler(Scripted, p);
    if (p->registerDown) Keyboard::RegisterKeyDownHandler(Scripted, p->registerDown);
}

std::vector<int> Callers()
{
    std::vector<int> v;
    for (const Seen& s : g_seen) v.push_back(s.who);
    g_seen.clear();
    return v;
}

TEST_F(KeyboardTest, HandlersMayChangeTheListsWhileCalled)
{
    g_seen.clear();
    Script a{1, nullptr, nullptr, false, nullptr}, b{2, nullptr, nullptr, false, nullptr},
        c{3, nullptr, nullptr, false, nullptr}, d{4, nullptr, nullptr, false, nullptr};

    // The only handler unregisters itself: the list goes away afterwards.
    a.unregisterDown = Scripted;
    a.unregisterUser = &a;
    Keyboard::RegisterKeyDownHandler(Scripted, &a);
    Keyboard::KeyPressed(65);
    EXPECT_EQ(Callers(), std::vector<int>{1});
    EXPECT_EQ(Keyboard::m_plKeyDownHandlers, nullptr);

    // The first unregisters itself, the second goes on; the second
    // unregisters the third, which is then not called.
    b.unregisterDown = Scripted;
    b.unregisterUser = &c;
    Keyboard::RegisterKeyDownHandler(Scripted, &a);
    Keyboard::RegisterKeyDownHandler(Scripted, &b);
    Keyboard::RegisterKeyDownHandler(Scripted, &c);
    Keyboard::RegisterKeyDownHandler(Scripted, &d);
    Keyboard::EnterPressed();
    EXPECT_EQ(Callers(), (std::vector<int>{1, 2, 4}));
    ASSERT_NE(Keyboard::m_plKeyDownHandlers, nullptr);
    EXPECT_EQ(Keyboard::m_plKeyDownHandlers->GetCount(), 2);

    // A handler added during a call waits for the next key; a key-down
    // handler removes a key-up handler.
    b.unregisterDown = nullptr;
    d.registerDown = &c;
    d.unregisterUp = true;
    Keyboard::RegisterKeyUpHandler(Scripted, &d);
    Keyboard::KeyPressed(66);
    EXPECT_EQ(Callers(), (std::vector<int>{2, 4}));
    EXPECT_EQ(Keyboard::m_plKeyUpHandlers, nullptr);
    d.registerDown = nullptr;
    d.unregisterUp = false;
    Keyboard::KeyPressed(67);
    EXPECT_EQ(Callers(), (std::vector<int>{2, 4, 3}));

    // Every handler unregisters itself: the list goes away.
    for (Script* p : {&b, &c, &d}) {
        p->unregisterDown = Scripted;
        p->unregisterUser = p;
    }
    Keyboard::BackspacePressed();
    EXPECT_EQ(Callers(), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(Keyboard::m_plKeyDownHandlers, nullptr);
}

// Update carries the current keys, ordinary and special, into the previous
// frame's: a key is just down only in its first frame, and a release is seen
// the same way.
TEST_F(KeyboardTest, UpdateCarriesTheKeysIntoThePreviousFrame)
{
    Keyboard::KeyPressed(65);
    Keyboard::KeyPressed(27);  // kept as special key 1008
    EXPECT_TRUE(Keyboard::IsKeyJustDown(65));
    EXPECT_TRUE(Keyboard::IsKeyJustDown(1008));
    Keyboard::Update();
    EXPECT_EQ(Keyboard::m_aLastKeys[65], 1);
    EXPECT_EQ(Keyboard::m_aLastSpecialKeys[8], 1);
    EXPECT_FALSE(Keyboard::IsKeyJustDown(65));
    EXPECT_FALSE(Keyboard::IsKeyJustDown(1008));
    EXPECT_TRUE(Keyboard::IsKeyDown(1008));
    Keyboard::KeyUp(27);
    Keyboard::KeyPressed(27);  // released and pressed within one frame
    EXPECT_FALSE(Keyboard::IsKeyJustDown(1008));
    Keyboard::KeyUp(65);
    Keyboard::Update();
    EXPECT_EQ(Keyboard::m_aLastKeys[65], 0);
    Keyboard::KeyPressed(65);
    EXPECT_TRUE(Keyboard::IsKeyJustDown(65));
    Keyboard::Reset();
    EXPECT_EQ(Keyboard::m_aLastSpecialKeys[8], 0);
    EXPECT_FALSE(Keyboard::IsKeyDown(65));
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
