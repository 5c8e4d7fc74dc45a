/*
 * Exercises the platform shell: start-up and shutdown of the engine singletons, heap
 * defragmentation, the order of a frame, screen sizes, quit and file-error relays, touch and mouse
 * polling, buffer swaps and the view types. Fakes append a line to one shared journal, g_calls,
 * when the platform calls them, and the tests compare it with an expected sequence. Game::m_pGame
 * decides whether a frame reaches a game, so tests point it at a game object they own. Tests that
 * call Platform::Init end with Platform::Cleanup, while others drive a local FakePlatform or
 * device object. This state is global, so the fixtures reset it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/AUD_SoundManager.h"
#include "GLO_Game.h"
#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_View.h"
#include "engine/LogLineCapture.h"
#include "gfx/3D/GFX_AnimationManager.h"
#include "gfx/3D/GFX_MeshManager.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "StandIn.h"
#include "EGLSwapRecorder.h"
#include "TavuOpenGLConfig.h"
#include "ZibbetPlatform.h"
#include "input/IO_Input.h"
#include "input/IO_Mouse.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "input/IO_TouchManager.h"
#include "memory/MEM_sys.h"

using dravik::Platform;

namespace {

// Holds the notes in call order. SetUp empties it, and tests clear it again after their own
// preparation, so that a comparison covers just the calls under test.
std::vector<std::string> g_calls;

void Note(const std::string& p_sCall)
{
    g_calls.push_back(p_sCall);
}

typedef std::vector<std::string> Calls;

// What Init, PostDefrag and DefragHeap are each expected to leave in the journal. It is empty, and
// every such check uses this one list.
const Calls kPostDefragCalls = {};

// Init and Cleanup leave no note, so a journal comparison says nothing about whether they were
// called.
class NotingGame : public dravik::Game {
public:
    void Init() override {}
    void Update(math::Fixed) override { Note("game.update"); }
    void Render() override { Note("game.render"); }
    void Cleanup() override {}
    void UpdateElapsedTime(math::Fixed p_fDt) override
    {
        Note("game.elapsed");
        // The base call has to stay: it advances the static elapsed time that the frame test later
        // reads back through the render state.
        Game::UpdateElapsedTime(p_fDt);
    }
    int DesiredScreenWidth() override { return m_iWantWidth; }
    int DesiredScreenHeight() override { return m_iWantHeight; }
    void OnFileError(const char* p_szPath, io::File::FileOperation p_eOperation) override
    {
        // A null path is spelled out as "null", because building a std::string from a null pointer
        // is undefined. The operation is printed as its number, so FO_OPEN gives 0 and FO_WRITE
        // gives 2.
        Note(std::string("game.fileerror ") + (p_szPath != nullptr ? p_szPath : "null") + " " +
             std::to_string(p_eOperation));
    }

    // -1 stands for no wish on that axis; the platform then keeps its own value. A wish of 320 by
    // -1 on the 480 x 272 screen therefore asks for 320x272.
    int m_iWantWidth = -1;
    int m_iWantHeight = -1;
};

// A platform of a fixed 480 x 272 screen that notes resizes.
class FakePlatform : public Platform {
public:
    int GetType() override { return 99; }
    int GetNumScreens() override { return 1; }
    bool HasTouchCapabilities() override { return true; }
    bool HasDPad() override { return true; }
    bool HasAnalogStick() override { return false; }
    int GetNumButtons() override { return 0; }
    int GetScreenWidth(int) override { return 480; }
    int GetScreenHeight(int) override { return 272; }
    void ResizeScreen(int p_iW, int p_iH) override
    {
        // Only notes the request. The size getters go on answering 480 x 272, so one platform can
        // serve many resize cases without carrying a size from one to the next.
        Note("resize " + std::to_string(p_iW) + "x" + std::to_string(p_iH));
    }
    void PerformPlatformSpecificQuit() override { Note("quit"); }
    // Sets the base class's flag from outside; the next Update answers it with
    // PerformPlatformSpecificQuit.
    void RequestQuit() { m_bQuitRequest = true; }
};

// Resets the globals both before and after each test, so that neither a leftover from elsewhere
// nor a test that stopped early at an ASSERT reaches the next one.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        dravik::Logger::DeleteLoggers();
        dravik::Game::m_pGame = nullptr;
        standin::Reset();
    }
    void TearDown() override
    {
        // A game declared in the test body is already destroyed when TearDown runs, so the pointer
        // to it is dropped first.
        dravik::Game::m_pGame = nullptr;
        dravik::Logger::DeleteLoggers();
        standin::Reset();
    }
};

// Checks each singleton once after Init and again after Cleanup. ASSERT guards the pointers that
// are dereferenced later, since a failed EXPECT would carry on into a null access.
TEST_F(PlatformTest, StartUpAndShutdownCreateAndDestroyTheSingletonsInOrder)
{
    Platform::Init(0x100000, math::Fixed(60), true, true);
    EXPECT_EQ(g_calls, kPostDefragCalls);
    ASSERT_NE(gfx::State::m_pInstance, nullptr);
    EXPECT_TRUE(gfx::State::m_pInstance->m_bInitialised);
    ASSERT_NE(Platform::m_pPlatform, nullptr);
    EXPECT_NE(io::TouchManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::TextureManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::BufferManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::MeshManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::AnimationManager::m_pInstance, nullptr);
    ASSERT_NE(audio::SoundManager::m_pInstance, nullptr);
    EXPECT_TRUE(audio::SoundManager::m_pInstance->IsValidGameObject(0));
    // Asking for a new sound object id yields the all-ones unsigned value here, while object 0
    // counts as valid without having been registered by the test.
    EXPECT_EQ(audio::SoundManager::m_pInstance->GetNewGameObjectId("x"), 0xFFFFFFFFu);
    EXPECT_NE(gfx::MaterialManager::m_pInstance, nullptr);
    ASSERT_NE(mem::g_pMasterHeap, nullptr);
    // Start-up leaves the master heap current with nothing pushed on the heap stack, so later
    // pushes and pops begin from depth 0.
    EXPECT_EQ(mem::g_pCurrentHeap, mem::g_pMasterHeap);
    EXPECT_EQ(mem::g_iCurrentHeapStackDepth, 0);
    ASSERT_NE(dravik::Logger::m_lLogOutput, nullptr);

    std::vector<std::string> log;
    // The capture writes into the local vector, which must outlive it. Cleanup empties the
    // logger's list of outputs, so the test does not delete the capture itself.
    dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(log));
    g_calls.clear();
    // The atlas registry made by an image view goes with the managers.
    gui::Atlas::m_pInstance = new gui::Atlas();
    Platform::Cleanup();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(gui::Atlas::m_pInstance, nullptr);
    EXPECT_EQ(gfx::State::m_pInstance, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Platform cleanup\n"}));
    // Logging after the shutdown must be harmless. The vector still holds one line afterwards,
    // which shows that the capture is no longer attached.
    dravik::Logger::LogError("after cleanup");
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(dravik::Logger::m_lLogOutput, nullptr);
    EXPECT_EQ(Platform::m_pPlatform, nullptr);
    EXPECT_EQ(io::TouchManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::TextureManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::BufferManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::MeshManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::AnimationManager::m_pInstance, nullptr);
    EXPECT_EQ(audio::SoundManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::MaterialManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::SpriteManager::m_pInstance, nullptr);
    EXPECT_EQ(mem::g_pMasterHeap, nullptr);
    EXPECT_EQ(mem::g_pCurrentHeap, nullptr);
}

// With both flags false the render state object still exists, so code that only tests the pointer
// can't tell whether it is ready; m_bInitialised makes the difference.
TEST_F(PlatformTest, WithoutTheGraphicsFlagTheRenderStateIsCreatedButNotInitialised)
{
    Platform::Init(0, math::Fixed(60), false, false);
    ASSERT_NE(gfx::State::m_pInstance, nullptr);
    EXPECT_FALSE(gfx::State::m_pInstance->m_bInitialised);
    EXPECT_EQ(g_calls, kPostDefragCalls);
    Platform::Cleanup();
}

// Remembers the manager addresses after Init, runs PostDefrag once more by hand and compares. An
// equal address means the manager was kept. The sound manager is checked only for being there, not
// for its address.
TEST_F(PlatformTest, PostDefragTwiceKeepsTheTouchManagerAndRenewsTheSoundEvents)
{
    Platform::Init(0, math::Fixed(60), true, false);
    io::TouchManager* pTouch = io::TouchManager::m_pInstance;
    gfx::TextureManager* pTextures = gfx::TextureManager::m_pInstance;
    gfx::BufferManager* pBuffers = gfx::BufferManager::m_pInstance;
    gfx::MeshManager* pMeshes = gfx::MeshManager::m_pInstance;
    gfx::AnimationManager* pAnimations = gfx::AnimationManager::m_pInstance;
    gfx::SpriteManager* pSprites = gfx::SpriteManager::m_pInstance;
    // Without this check the later comparison could pass with null on both sides.
    ASSERT_NE(pSprites, nullptr);
    g_calls.clear();
    Platform::PostDefrag();
    EXPECT_EQ(gfx::MeshManager::m_pInstance, pMeshes);
    EXPECT_EQ(gfx::AnimationManager::m_pInstance, pAnimations);
    EXPECT_EQ(g_calls, kPostDefragCalls);
    EXPECT_EQ(io::TouchManager::m_pInstance, pTouch);
    // The managers are made only when absent.
    EXPECT_EQ(gfx::TextureManager::m_pInstance, pTextures);
    EXPECT_EQ(gfx::BufferManager::m_pInstance, pBuffers);
    EXPECT_EQ(gfx::SpriteManager::m_pInstance, pSprites);
    ASSERT_NE(audio::SoundManager::m_pInstance, nullptr);
    // The replaced sound-event object is released (the sanitizer build reports a leak otherwise).
    Platform::Cleanup();
}

// Marks the old objects by their contents instead of their addresses, because an allocator may
// return a freed address to the replacement. A time of 7 and one cached mesh must both be gone
// after DefragHeap.
TEST_F(PlatformTest, DefragmentationRebuildsWhatItTookDownIncludingTheRenderState)
{
    Platform::Init(0x100000, math::Fixed(60), true, true);
    g_calls.clear();
    gfx::State::m_pInstance->SetTime(math::Fixed(7));
    // The mesh cache is emptied by the defragmentation: a new manager.
    gfx::MeshManager::m_pInstance->CreateMesh("models/none.obj");
    // Proves that the cache held something, so that the count of 0 after the defragmentation is a
    // real change.
    ASSERT_EQ(gfx::MeshManager::m_pInstance->m_cache.GetCount(), 1u);
    Platform::DefragHeap();
    ASSERT_NE(gfx::MeshManager::m_pInstance, nullptr);
    EXPECT_EQ(gfx::MeshManager::m_pInstance->m_cache.GetCount(), 0u);
    EXPECT_NE(gfx::AnimationManager::m_pInstance, nullptr);
    // The part of the list for the take-down is empty, and the PostDefrag part is appended to it.
    // A note made in either half would fail the comparison.
    Calls expected = {};
    expected.insert(expected.end(), kPostDefragCalls.begin(), kPostDefragCalls.end());
    EXPECT_EQ(g_calls, expected);
    // A new, initialised render state.
    ASSERT_NE(gfx::State::m_pInstance, nullptr);
    EXPECT_TRUE(gfx::State::m_pInstance->m_bInitialised);
    // The 7 set above is lost: the new render state starts from the default time, and nothing
    // copies the old value over.
    EXPECT_EQ(gfx::State::m_pInstance->GetTime(), math::Fixed());
    EXPECT_NE(io::TouchManager::m_pInstance, nullptr);
    EXPECT_NE(audio::SoundManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::MaterialManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::TextureManager::m_pInstance, nullptr);
    EXPECT_NE(gfx::BufferManager::m_pInstance, nullptr);
    Platform::Cleanup();
}

// The shell owns the material manager: PostDefrag makes it only when absent,
// the frame and the clean-up update it (freeing dropped private materials),
// PreDefrag deletes it.
TEST_F(PlatformTest, TheShellCreatesUpdatesAndDeletesTheMaterialManager)
{
    Platform::Init(0x100000, math::Fixed(60), true, true);
    gfx::MaterialManager* pManager = gfx::MaterialManager::m_pInstance;
    ASSERT_NE(pManager, nullptr);
    Platform::PostDefrag();
    EXPECT_EQ(gfx::MaterialManager::m_pInstance, pManager);

    // This local platform's Update works on the managers that Init made, since they are reached
    // through their static instance pointers.
    FakePlatform platform;
    NotingGame game;
    dravik::Game::m_pGame = &game;
    // Two materials are made, but only this one keeps an owner outside the manager. The handle
    // returned by the next call dies at the end of its statement.
    ZUL::sptr<gfx::Material> kept = pManager->CreatePrivateMaterial();
    pManager->CreatePrivateMaterial();
    // A dropped material stays in the list until the manager's next update, so the count is still
    // 2 here and falls to 1 after the frame.
    EXPECT_EQ(pManager->m_lPrivateMaterials.GetCount(), 2);
    platform.Update(math::Fixed(0));
    EXPECT_EQ(pManager->m_lPrivateMaterials.GetCount(), 1);
    // The handle is given up before Cleanup deletes the manager, so that it doesn't hold a
    // material past the manager's life.
    kept.Release();
    dravik::Game::m_pGame = nullptr;
    Platform::Cleanup();
    EXPECT_EQ(gfx::MaterialManager::m_pInstance, nullptr);
}

// Update and Render with no game set must leave the journal empty. With a game the elapsed time
// advances before the game's Update, so the game already sees the time of the current frame.
TEST_F(PlatformTest, FrameRunsInOrderAndNothingRunsWithoutAGame)
{
    FakePlatform platform;
    platform.Update(math::Fixed(1));
    platform.Render(math::Fixed(1));
    EXPECT_TRUE(g_calls.empty());

    NotingGame game;
    dravik::Game::m_pGame = &game;
    // The elapsed time is static and may have been advanced by earlier tests, so its starting
    // value is read and not taken to be zero.
    math::Fixed fBefore = dravik::Game::m_fElapsedTime;
    // 1092 is 65536 / 60 rounded down, one sixtieth of a second in 16.16 fixed point.
    math::Fixed fStep = math::Fixed::FromRaw(1092);
    platform.Update(fStep);
    platform.Render(fStep);
    EXPECT_EQ(g_calls, (Calls{"game.elapsed", "game.update", "game.render"}));

    // With a render state, the game's elapsed time becomes its time.
    gfx::State::Create();
    platform.Update(fStep);
    // The render state was created after the first Update, yet its time includes both steps: it is
    // set from the game's running total, here fBefore plus 2184 raw, and does not add up steps of
    // its own.
    EXPECT_EQ(gfx::State::m_pInstance->GetTime(), fBefore + fStep + fStep);
    // This state was made by hand without Platform::Init, so no Cleanup follows; the test deletes
    // it and clears the pointer that would otherwise dangle.
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = nullptr;
}

// Runs one Update for each pair of wishes and looks at the first note. A resize comes before the
// game's elapsed time, so the front of the journal shows whether one happened.
TEST_F(PlatformTest, ScreenSizeWishResizesOnlyWhenItDiffers)
{
    struct Case {
        int iWantWidth;
        int iWantHeight;
        const char* szResize;  // null when no resize is expected
    };
    // An axis without a wish takes the screen's value before the comparison. 480 by -1 becomes 480
    // x 272 and needs nothing, while -1 by 200 becomes 480 x 200 and resizes.
    const Case cases[] = {
        {-1, -1, nullptr},           {480, 272, nullptr},         {480, -1, nullptr},
        {320, -1, "resize 320x272"}, {-1, 200, "resize 480x200"}, {1024, 600, "resize 1024x600"},
    };
    FakePlatform platform;
    NotingGame game;
    dravik::Game::m_pGame = &game;
    for (const Case& c : cases) {
        g_calls.clear();
        game.m_iWantWidth = c.iWantWidth;
        game.m_iWantHeight = c.iWantHeight;
        platform.Update(math::Fixed(0));
        // No early return: the platform must not keep the local game past the test.
        EXPECT_FALSE(g_calls.empty());
        // Calling front() on an empty vector is undefined, so a case with no notes is skipped
        // after its failure has been reported.
        if (g_calls.empty()) continue;
        if (c.szResize != nullptr)
            EXPECT_EQ(g_calls.front(), c.szResize) << c.iWantWidth << "x" << c.iWantHeight;
        else
            EXPECT_EQ(g_calls.front(), "game.elapsed") << c.iWantWidth << "x" << c.iWantHeight;
    }
    dravik::Game::m_pGame = nullptr;
}

TEST_F(PlatformTest, QuitRequestAndFileErrorsAndScreenNotices)
{
    FakePlatform platform;
    platform.RequestQuit();
    platform.Update(math::Fixed(0));
    // The quit request is handled even though no game is set, and it causes exactly one quit call.
    EXPECT_EQ(g_calls, (Calls{"quit"}));

    g_calls.clear();
    // With no game to tell, the file error is dropped without a note; the same call further down
    // reaches the game.
    Platform::OnFileError("a.txt", io::File::FO_OPEN);
    EXPECT_TRUE(g_calls.empty());
    NotingGame game;
    dravik::Game::m_pGame = &game;
    Platform::OnFileError("a.txt", io::File::FO_OPEN);
    Platform::OnFileError(nullptr, io::File::FO_WRITE);
    // Sits between the file errors and the comparison to show that an editor screen size causes
    // neither a resize nor a call that the game notes.
    platform.SetEditorScreenSize(320, 240);
    EXPECT_EQ(g_calls, (Calls{"game.fileerror a.txt 0", "game.fileerror null 2"}));

    // A virtual screen exists only between SetVirtualScreenSize and RemoveVirtualScreen; the
    // platform starts without one.
    EXPECT_FALSE(platform.HasVirtualScreen());
    platform.SetVirtualScreenSize(64, 32);
    EXPECT_TRUE(platform.HasVirtualScreen());
    platform.RemoveVirtualScreen();
    EXPECT_FALSE(platform.HasVirtualScreen());
}

// The base platform unpacks nothing. Both overloads hand back the input pointer itself, so the
// result is not a new buffer to be freed separately.
TEST_F(PlatformTest, HardwareDecompressionPassesTheDataThrough)
{
    unsigned char data[4] = {1, 2, 3, 4};
    unsigned uOut = 0;
    EXPECT_EQ(Platform::UncompressByteArrayHW(data, 4, &uOut), data);
    EXPECT_EQ(uOut, 4u);
    // The size output is optional, and null is accepted for it.
    EXPECT_EQ(Platform::UncompressByteArrayHW(data, 4, nullptr), data);
    unsigned char out[4] = {};
    EXPECT_EQ(Platform::UncompressByteArrayHW(data, 4, out, 4), data);
    // The caller's output buffer is left untouched: its first byte is still 0 although the data
    // begins with 1. A caller has to use the returned pointer.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(Platform::GetUncompressedSizeHW(data), 0u);
    EXPECT_EQ(Platform::GetErrorCode(), 0);
}

TEST_F(PlatformTest, DevicePlatformReadsTheDisplayOnceAndAnswersFixedValues)
{
    standin::SetScreenSize(320, 240);
    dravik::ZibbetPlatform device(math::Fixed(60));
    // The display changes after the device was constructed. The 320 x 240 answers below show that
    // the size was taken in the constructor and is not read again.
    standin::SetScreenSize(1024, 600);
    EXPECT_EQ(device.GetScreenWidth(0), 320);
    EXPECT_EQ(device.GetScreenWidth(1), 320);
    EXPECT_EQ(device.GetScreenHeight(0), 240);
    // The screen index is not used to choose a size: 7 gets the same height as 0, although there
    // is just one screen.
    EXPECT_EQ(device.GetScreenHeight(7), 240);
    EXPECT_EQ(device.GetDeviceScreenWidth(), 320);
    EXPECT_EQ(device.GetEditorScreenHeight(), 240);
    EXPECT_EQ(device.GetType(), 1);
    EXPECT_EQ(device.GetNumScreens(), 1);
    EXPECT_FALSE(device.HasTouchCapabilities());
    EXPECT_FALSE(device.HasMultiTouchCapabilities());
    EXPECT_TRUE(device.HasDPad());
    EXPECT_FALSE(device.HasAnalogStick());
    EXPECT_EQ(device.GetNumButtons(), 0);
    EXPECT_EQ(device.GetOrientation(), dravik::SCREEN_ORIENTATION_LANDSCAPE);
    // A request for portrait is ignored; the orientation remains landscape.
    device.SetOrientation(dravik::SCREEN_ORIENTATION_PORTRAIT);
    EXPECT_EQ(device.GetOrientation(), dravik::SCREEN_ORIENTATION_LANDSCAPE);
    EXPECT_TRUE(device.HasPhysicalKeyboard());
    EXPECT_TRUE(device.HasVirtualKeyboard());
    EXPECT_TRUE(device.ShouldRender());
    EXPECT_FALSE(device.UsingOpenGLES2());
    EXPECT_EQ(device.GetRegion(), 4);
    EXPECT_EQ(device.GetLanguage(), 7);
    EXPECT_EQ(device.GetLocale(), 37);
    EXPECT_EQ(device.GetScreenTitle(), nullptr);
    EXPECT_EQ(device.m_pMissingAudioFile, nullptr);
}

void NoteSwap(EGLDisplay, EGLSurface)
{
    // The arguments are not noted, because the recorder keeps the display and surface of each swap
    // for a separate comparison.
    Note("egl.swap");
}

// The device presents every frame with one eglSwapBuffers on the display and
// surface of its OpenGL ES configuration: with no game set (nothing drawn),
// and after the game's Render when there is one.
TEST_F(PlatformTest, DevicePlatformOwnsTheGLContextAndPresentsWithoutAGame)
{
    // The size has to be set before Init, because the device platform reads the display when it is
    // constructed.
    standin::SetScreenSize(480, 272);
    Platform::Init(0, math::Fixed(60), true, false);
    // The cast is unchecked and relies on Init having made a ZibbetPlatform. m_pGLConfig is
    // available only through that type.
    dravik::ZibbetPlatform* pDevice = static_cast<dravik::ZibbetPlatform*>(Platform::m_pPlatform);
    ASSERT_NE(pDevice->m_pGLConfig, nullptr);
    EXPECT_EQ(pDevice->GetScreenWidth(0), 480);
    EXPECT_EQ(pDevice->GetScreenHeight(0), 272);
    g_calls.clear();
    // Forgets swaps recorded earlier, so that the counts below begin at zero.
    zoqtest::eglrec::Reset();
    pDevice->Render(math::Fixed(0));
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(zoqtest::eglrec::Swaps().size(), 1u);
    EXPECT_EQ(zoqtest::eglrec::Swaps()[0].display, pDevice->m_pGLConfig->eglDisplay);
    EXPECT_EQ(zoqtest::eglrec::Swaps()[0].surface, pDevice->m_pGLConfig->eglSurface);
    // Two equal handles could both be empty, so the surface is also checked to be a real one.
    EXPECT_NE(zoqtest::eglrec::Swaps()[0].surface, EGL_NO_SURFACE);

    NotingGame game;
    dravik::Game::m_pGame = &game;
    // From here on swaps go into the same journal as the game's notes, which makes their relative
    // order visible.
    zoqtest::eglrec::SetObserver(NoteSwap);
    pDevice->Render(math::Fixed(0));
    pDevice->Render(math::Fixed(0));
    EXPECT_EQ(g_calls, (Calls{"game.render", "egl.swap", "game.render", "egl.swap"}));
    // The recorder was not reset in between: one swap without a game and two with it make 3.
    EXPECT_EQ(zoqtest::eglrec::Swaps().size(), 3u);
    dravik::Game::m_pGame = nullptr;
    zoqtest::eglrec::Reset();
    Platform::Cleanup();
    EXPECT_EQ(Platform::m_pPlatform, nullptr);
}

// A swap on the headless pbuffer presents nothing, so nothing flushes the
// frame's commands unless the platform does: every frame is flushed before
// its swap, with a game and without one.
TEST_F(PlatformTest, EveryFrameIsFlushedBeforeItsSwap)
{
    standin::SetScreenSize(480, 272);
    Platform::Init(0, math::Fixed(60), true, false);
    dravik::ZibbetPlatform* pDevice = static_cast<dravik::ZibbetPlatform*>(Platform::m_pPlatform);
    ASSERT_NE(pDevice->m_pGLConfig, nullptr);
    zoqtest::eglrec::Reset();
    pDevice->Render(math::Fixed(0));
    NotingGame game;
    dravik::Game::m_pGame = &game;
    pDevice->Render(math::Fixed(0));
    pDevice->Render(math::Fixed(0));
    dravik::Game::m_pGame = nullptr;
    // Makes sure the loop below has something to check; over an empty list it would pass without
    // testing anything.
    ASSERT_EQ(zoqtest::eglrec::Swaps().size(), 3u);
    for (const zoqtest::eglrec::Swap& swap : zoqtest::eglrec::Swaps()) EXPECT_GE(swap.flushesBefore, 1u);
    zoqtest::eglrec::Reset();
    Platform::Cleanup();
}

// A game whose Update runs a given step, as a game state would.
class StepGame : public NotingGame {
public:
    void Update(math::Fixed p_fDt) override
    {
        NotingGame::Update(p_fDt);
        // Calling an empty std::function throws, so a game without a step just notes its update.
        if (m_fnStep) m_fnStep();
    }
    std::function<void()> m_fnStep;
};

// Adds clean pointer and mouse values and a touch manager of its own, since these tests run
// without Platform::Init. The base SetUp runs first and the base TearDown last, so the manager
// lives inside the base fixture's reset state.
class PlatformInputTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ResetInput();
        io::TouchManager::m_pInstance = new io::TouchManager();
    }
    void TearDown() override
    {
        delete io::TouchManager::m_pInstance;
        io::TouchManager::m_pInstance = nullptr;
        ResetInput();
        PlatformTest::TearDown();
    }
    static void ResetInput()
    {
        // These values are static and survive from test to test. The first touch test also calls
        // this between its parts, because the touches it injects are never lifted.
        io::Input::s_bPointerDown = io::Input::s_bPointerJustDown = io::Input::s_bHideInput = false;
        io::Input::s_iPointerX = io::Input::s_iPointerY = 0;
        io::Mouse::m_iX = io::Mouse::m_iY = io::Mouse::m_iMouseWheelDelta = 0;
        io::Mouse::m_bLMB = io::Mouse::m_bRMB = io::Mouse::m_bMMB = false;
        io::Mouse::m_bLMBFirst = io::Mouse::m_bRMBFirst = io::Mouse::m_bMMBFirst = false;
    }
    static void TouchArrives(int p_iX, int p_iY)
    {
        // Delivers the touch to the touch manager only. The pointer values in io::Input change at
        // the next poll, not here.
        standin::InjectTouchDown(p_iX, p_iY);
        standin::DispatchEvents();
    }
    static void GameStatePolls() { io::TouchManager::m_pInstance->Update(math::Fixed(0)); }

    FakePlatform m_platform;
    StepGame m_game;
};

// The platform polls touch once more after the game's Update: a touch that
// the game state's own poll took stays down but is no longer just down, and
// one that arrives after the game state polled is taken by the platform.
// Without a game there is no poll at all.
TEST_F(PlatformInputTest, UpdatePollsTouchASecondTimeAfterTheGame)
{
    bool justDownInGame = false;
    TouchArrives(10, 20);
    dravik::Game::m_pGame = &m_game;
    // The step captures locals by reference, so it may run only while the test body is active; the
    // next part replaces it before its own frame.
    m_game.m_fnStep = [&] {
        GameStatePolls();
        justDownInGame = io::Input::s_bPointerJustDown;
    };
    m_platform.Update(math::Fixed(0));
    EXPECT_TRUE(justDownInGame);
    EXPECT_TRUE(io::Input::s_bPointerDown);
    // The game's poll reported the touch as new. The platform's second poll in the same frame
    // finds nothing newer, so the pointer stays down but loses the just-down flag.
    EXPECT_FALSE(io::Input::s_bPointerJustDown);
    EXPECT_EQ(io::Input::s_iPointerX, 10);

    ResetInput();
    // Starts as true, so the expectation of false also proves that the step ran.
    bool downInGame = true;
    m_game.m_fnStep = [&] {
        GameStatePolls();
        downInGame = io::Input::s_bPointerDown;
        TouchArrives(30, 40);
    };
    m_platform.Update(math::Fixed(0));
    EXPECT_FALSE(downInGame);
    EXPECT_TRUE(io::Input::s_bPointerDown);
    EXPECT_TRUE(io::Input::s_bPointerJustDown);
    EXPECT_EQ(io::Input::s_iPointerX, 30);
    EXPECT_EQ(io::Input::s_iPointerY, 40);

    ResetInput();
    dravik::Game::m_pGame = nullptr;
    TouchArrives(50, 60);
    m_platform.Update(math::Fixed(0));
    EXPECT_FALSE(io::Input::s_bPointerDown);
    // The touch at 50, 60 was delivered, but no poll took it, so the position is still the 0 that
    // ResetInput wrote.
    EXPECT_EQ(io::Input::s_iPointerX, 0);
}

// The mouse's wheel delta and first-frame flags last for the game's Update
// and are cleared after it; held buttons and the position stay. Without a
// game nothing is cleared.
TEST_F(PlatformInputTest, UpdateClearsTheMousePerFrameValuesAfterTheGame)
{
    // Sets the left and right buttons as held but not the middle one, so the checks can tell a
    // kept value from one that was never set.
    const auto press = [] {
        io::Mouse::m_iMouseWheelDelta = -3;
        io::Mouse::m_bLMBFirst = io::Mouse::m_bRMBFirst = io::Mouse::m_bMMBFirst = true;
        io::Mouse::m_bLMB = io::Mouse::m_bRMB = true;
        io::Mouse::m_iX = 7;
        io::Mouse::m_iY = 9;
    };
    press();
    // Runs without a game first: the values must survive this frame unchanged, and the same values
    // then serve the frame with a game.
    m_platform.Update(math::Fixed(0));
    EXPECT_EQ(io::Mouse::m_iMouseWheelDelta, -3);
    EXPECT_TRUE(io::Mouse::m_bLMBFirst && io::Mouse::m_bRMBFirst && io::Mouse::m_bMMBFirst);

    int wheelInGame = 0;
    bool firstsInGame = false;
    dravik::Game::m_pGame = &m_game;
    m_game.m_fnStep = [&] {
        // Copies the values while the game updates, because they are already cleared when Update
        // returns.
        wheelInGame = io::Mouse::m_iMouseWheelDelta;
        firstsInGame = io::Mouse::m_bLMBFirst && io::Mouse::m_bRMBFirst && io::Mouse::m_bMMBFirst;
    };
    m_platform.Update(math::Fixed(0));
    EXPECT_EQ(wheelInGame, -3);
    EXPECT_TRUE(firstsInGame);
    EXPECT_EQ(io::Mouse::m_iMouseWheelDelta, 0);
    EXPECT_FALSE(io::Mouse::m_bLMBFirst);
    EXPECT_FALSE(io::Mouse::m_bRMBFirst);
    EXPECT_FALSE(io::Mouse::m_bMMBFirst);
    EXPECT_TRUE(io::Mouse::m_bLMB);
    EXPECT_TRUE(io::Mouse::m_bRMB);
    EXPECT_FALSE(io::Mouse::m_bMMB);
    EXPECT_EQ(io::Mouse::m_iX, 7);
    EXPECT_EQ(io::Mouse::m_iY, 9);
}

}  // namespace

namespace {

// A root view that notes when the screen size change asks it to resolve.
struct ResolveNotingView : gui::View {
    // The null parent is what makes this a root view.
    ResolveNotingView() : gui::View("noting", nullptr) {}
    void ResolvePositionAndSize() override { Note("views.resolve"); }
};

}  // namespace

TEST_F(PlatformTest, TheShellRegistersTheViewTypesAndRelaysScreenSizesToRootViews)
{
    Platform::Init(0x100000, math::Fixed(60), false, true);
    // The screen-file tags in the loader's order.
    const std::vector<std::string> tags = {"view",   "image",         "textbox", "textedit",   "sprite",
                                           "button", "vornak_sprite", "include", "scroll_view"};
    // The count is checked before the names, so that the loop's indices stay within the registered
    // types.
    ASSERT_EQ(gui::View::GetNumTypes(), tags.size());
    for (unsigned i = 0; i < tags.size(); ++i) EXPECT_STREQ(gui::View::GetTypeName(i), tags[i].c_str()) << i;
    {
        // The block ends the root view's life before Cleanup runs, so that no local view is left
        // when the view types and the view list are torn down.
        ResolveNotingView root;
        // An ordinary view makes no note, so the single note expected below comes from the root
        // alone. After AddSubview the test leaves the child to its parent and never deletes it.
        gui::View* child = new gui::View("child", &root);
        root.AddSubview(child);
        g_calls.clear();
        Platform::m_pPlatform->SetScreenSize(320, 240);
        EXPECT_EQ(g_calls, (Calls{"views.resolve"}));
    }
    Platform::Cleanup();
    EXPECT_EQ(gui::View::GetNumTypes(), 0u);
    EXPECT_EQ(gui::View::m_plAllViews, nullptr);
}
