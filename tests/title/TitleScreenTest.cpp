// End to end on the committed title, headless: the archive and the text
// table opened as the game opens them, the title screen drawn (the picture
// and a keyed text in the baked font) and read back in its expected boxes,
// and a voice line played while the audio is captured for as long as it
// lasts.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "AudioMPI.h"
#include "EventListener.h"
#include "GLHeadless.h"
#include "GLO_Logger.h"
#include "StandIn.h"
#include "TitleTestSupport.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_View.h"
#include "gui/GUI_ViewTypes.h"
#include "input/IO_TouchManager.h"
#include "xml/XML_Document.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace titletest {
namespace {

using math::Fixed;

const int kWidth = 480;
const int kHeight = 272;

class TitleScreenTest : public zoqtest::HeadlessGLTest {
protected:
    TitleScreenTest() : zoqtest::HeadlessGLTest(kWidth, kHeight) {}

    void SetUp() override
    {
        zoqtest::HeadlessGLTest::SetUp();
        UseEngineHeap();
        standin::SetTitlePath(RepoPath("title/data/"));
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
        ASSERT_TRUE(dravik::TextTable::Load("font/text.csv", "ENGLISH"));
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        // The default quad materials come from the title's own library.
        m_pMaterials.reset(new gfx::MaterialManager());
        gfx::MaterialManager::m_pInstance = m_pMaterials.get();
        gfx::Quad2D::ForgetCachedMaterials();
    }
    void TearDown() override
    {
        gfx::Quad2D::ForgetCachedMaterials();
        gfx::MaterialManager::m_pInstance = nullptr;
        m_pMaterials.reset();
        delete gfx::TextureManager::m_pInstance;
        gfx::TextureManager::m_pInstance = nullptr;
        dravik::TextTable::Unload();
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
        zoqtest::HeadlessGLTest::TearDown();
    }

    std::unique_ptr<gfx::MaterialManager> m_pMaterials;
};

// One frame on a black screen: p_draw queues the drawing, the 2D pass
// renders what was queued, as the game's frame does.
void RenderFrame(gfx::RenderQueue& p_queue, const std::function<void()>& p_draw)
{
    gfx::State* state = gfx::State::m_pInstance;
    state->BeginFrame();
    state->SetClearColor(Fixed(), Fixed(), Fixed(), Fixed(1));
    state->ClearFramebuffer(false, false);
    p_draw();
    state->Begin2D();
    p_queue.RenderPrimitives(gfx::PRT_ALL);
    state->End2D();
    state->EndFrame();
    p_queue.ResetBatcherBufferIndexes();
    glFinish();
}

// One frame on a black screen through the render queue, as the game draws.
void DrawFrame(gfx::Quad2D& p_background, gfx::TextBox& p_text)
{
    gfxtest::ScreenPlatform platform(kWidth, kHeight, 2);
    gfx::BufferManager::m_pInstance = new gfx::BufferManager();
    gfx::State::Create();
    gfx::State::m_pInstance->Init();
    std::unique_ptr<gfx::RenderQueue> queue(new gfx::RenderQueue());
    gfx::RenderQueue::m_pActive = queue.get();
    RenderFrame(*queue, [&] {
        p_background.Render();
        p_text.Draw();
    });
    gfx::RenderQueue::m_pActive = nullptr;
    queue.reset();
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = nullptr;
    delete gfx::BufferManager::m_pInstance;
    gfx::BufferManager::m_pInstance = nullptr;
}

bool Near(const zoqtest::RGBA& p_c, int p_r, int p_g, int p_b)
{
    return std::abs(p_c.r - p_r) <= 8 && std::abs(p_c.g - p_g) <= 8 && std::abs(p_c.b - p_b) <= 8;
}

TEST_F(TitleScreenTest, PictureAndKeyedTextLandInTheirBoxes)
{
    gfx::Quad2D background("gfx/title/background.png", gfx::Texture::FORMAT_FROM_FILE);
    background.SetPos(Fixed(0), Fixed(0));
    background.SetSize(Fixed(512), Fixed(256));

    gfx::Font* font = gfx::FontManager::LoadFont("font/ZAZovov");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetNumSizes(), 4u);
    const struct {
        int left, top, right, bottom;
    } box = {40, 96, 440, 136};
    {
        gfx::TextBox text;
        text.SetFont(font);
        text.SetFontSize(28);
        text.m_rect[0] = Fixed(box.left);
        text.m_rect[1] = Fixed(box.top);
        text.m_rect[2] = Fixed(box.right);
        text.m_rect[3] = Fixed(box.bottom);
        text.SetAlignment(gfx::TextBox::ALIGN_CENTER_H);
        text.SetAlignment(gfx::TextBox::ALIGN_CENTER_V);
        text.SetText("TXT_TITLE_NAME");  // a key: the table's text is shown
        text.BuildGeometry();
        EXPECT_EQ(text.GetQuadCount(), 7u) << "one quad per glyph of \"Sky Sums\"";
        DrawFrame(background, text);
    }
    gfx::FontManager::ReleaseFont(font);

    // The picture: sky, sun and hills where the shape list put them; below
    // the 256 rows of the picture the cleared screen.
    EXPECT_TRUE(Near(m_pGL->Pixel(20, 20), 0x7E, 0xC8, 0xF0)) << m_pGL->Pixel(20, 20);
    EXPECT_TRUE(Near(m_pGL->Pixel(420, 60), 0xFF, 0xD9, 0x4A)) << m_pGL->Pixel(420, 60);
    EXPECT_TRUE(Near(m_pGL->Pixel(20, 250), 0x3F, 0x8F, 0x3A)) << m_pGL->Pixel(20, 250);
    EXPECT_TRUE(Near(m_pGL->Pixel(300, 266), 0, 0, 0)) << m_pGL->Pixel(300, 266);
    // The white text lies inside its box, centred, and nothing else is white.
    int lit = 0, outside = 0, left = 0, right = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const zoqtest::RGBA p = m_pGL->Pixel(x, y);
            if (p.r < 235 || p.g < 235 || p.b < 235) continue;
            ++lit;
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) ++outside;
            (x < kWidth / 2 ? left : right) += 1;
        }
    EXPECT_GT(lit, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(left, lit / 4);
    EXPECT_GT(right, lit / 4);
}

// The title screen as a game state loads it: "gui/title.gui" from the
// archive, its picture stretched over the screen and its two keyed texts.
TEST_F(TitleScreenTest, TheTitleScreenFileDrawsItsPictureAndTexts)
{
    gfxtest::ScreenPlatform platform(kWidth, kHeight, 2);
    gfx::BufferManager::m_pInstance = new gfx::BufferManager();
    gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
    gfx::State::Create();
    gfx::State::m_pInstance->Init();
    std::unique_ptr<gfx::RenderQueue> queue(new gfx::RenderQueue());
    gfx::RenderQueue::m_pActive = queue.get();
    io::TouchManager::m_pInstance = new io::TouchManager();
    gui::RegisterViewTypes();
    {
        xml::Document doc("gui/title.gui", false);
        ASSERT_NE(doc.GetRoot(), nullptr);
        std::unique_ptr<gui::View> root(new gui::View(doc.GetRoot(), nullptr, true, nullptr));
        root->Update(Fixed(1.0 / 60));
        RenderFrame(*queue, [&] { root->Render(true); });
    }
    gui::View::Cleanup();
    gfx::RenderQueue::m_pActive = nullptr;
    queue.reset();
    delete io::TouchManager::m_pInstance;
    io::TouchManager::m_pInstance = nullptr;
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
    delete gfx::SpriteManager::m_pInstance;
    gfx::SpriteManager::m_pInstance = nullptr;
    delete gfx::State::m_pInstance;
    gfx::State::m_pInstance = nullptr;
    delete gfx::BufferManager::m_pInstance;
    gfx::BufferManager::m_pInstance = nullptr;

    // The 512 x 256 picture fills the 480 x 272 screen.
    EXPECT_TRUE(Near(m_pGL->Pixel(20, 20), 0x7E, 0xC8, 0xF0)) << m_pGL->Pixel(20, 20);
    EXPECT_TRUE(Near(m_pGL->Pixel(394, 64), 0xFF, 0xD9, 0x4A)) << m_pGL->Pixel(394, 64);
    EXPECT_TRUE(Near(m_pGL->Pixel(20, 268), 0x3F, 0x8F, 0x3A)) << m_pGL->Pixel(20, 268);
    // White text only in the rows of the two text boxes, in both halves.
    int name = 0, press = 0, elsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const zoqtest::RGBA p = m_pGL->Pixel(x, y);
            if (p.r < 235 || p.g < 235 || p.b < 235) continue;
            if (y >= 40 && y < 80)
                ++name;
            else if (y >= 220 && y < 244)
                ++press;
            else
                ++elsewhere;
        }
    EXPECT_GT(name, 300);
    EXPECT_GT(press, 100);
    EXPECT_EQ(elsewhere, 0);
}

class CompletionRecorder : public Quendrix::Tavu::IEventListener {
public:
    CompletionRecorder() : IEventListener(&Quendrix::Tavu::kAudioCompletedEvent, 1) {}
    Quendrix::Tavu::tEventStatus Notify(const Quendrix::Tavu::IEventMessage&) override
    {
        m_uiAt = standin::ClockUsec();
        return Quendrix::Tavu::kEventStatusOKConsumed;
    }
    uint64_t m_uiAt = 0;
};

TEST(TitleVoiceTest, AVoiceLinePlaysForItsRealLength)
{
    standin::Reset();
    standin::SetDebugEcho(false);
    const std::string voice = RepoPath("title/data/audio/title_welcome.ogg");
    const int64_t length = standin::SoundLengthUsec(voice);
    ASSERT_GT(length, 1000000) << "a spoken sentence lasts more than a second";
    TempDir dir;
    const uint64_t kFrame = 16667;
    CompletionRecorder listener;
    {
        Quendrix::Tavu::CAudioMPI audio;
        ASSERT_TRUE(standin::StartAudioCapture(dir.File("capture.wav")));
        const uint64_t start = standin::ClockUsec();
        ASSERT_NE(audio.StartAudio(voice, 100, 255, 0, &listener, 0, 1), Quendrix::Tavu::kNoAudioID);
        for (int i = 0; i < 60 * 30 && listener.m_uiAt == 0; ++i) {
            standin::AdvanceClock(kFrame);
            standin::DispatchEvents();
        }
        ASSERT_TRUE(standin::StopAudioCapture());
        ASSERT_NE(listener.m_uiAt, 0u) << "the line never ended";
        EXPECT_GE(int64_t(listener.m_uiAt - start), length);
        EXPECT_LT(int64_t(listener.m_uiAt - start), length + int64_t(kFrame));
    }
    // The capture (16-bit stereo, 44100 Hz) lasts as long as the line and
    // holds its sound.
    const std::string wav = ReadText(dir.File("capture.wav"));
    ASSERT_GT(wav.size(), 44u);
    const int64_t frames = int64_t(wav.size() - 44) / 4;
    EXPECT_NEAR(double(frames) / 44100.0, double(length) / 1e6, 0.05);
    int loud = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        const int16_t s = int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8);
        if (s > 2000 || s < -2000) ++loud;
    }
    EXPECT_GT(loud, 1000);
    standin::Reset();
}

}  // namespace
}  // namespace titletest
