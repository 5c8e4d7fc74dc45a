// A notice of the app manager's own, run through the app interface: the
// engine's shell with the title's font, one line and an OK button, laid out
// once and drawn the same every frame.
#include "PlayersNotice.h"

#include "AppManager.h"
#include "ButtonMPI.h"
#include "DebugMPI.h"
#include "EventMPI.h"

#include <memory>

#include "GLO_Game.h"
#include "GLO_Platform.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace zoqhost {

namespace {

using namespace Quendrix::Tavu;
using math::Fixed;

const int kNoticeHeapBytes = 0x100000;
const char kNoticeFont[] = "font/ZAZovov";
const tEventType kNoticeButtons = kAllButtonEvents;

// The colours of the players' screen: white on its night blue, the button yellow.
const unsigned char kNoticeBackground[3] = {0x1B, 0x2A, 0x4A};
const unsigned char kNoticeButton[3] = {0xF4, 0xD3, 0x5E};

class PressListener : public IEventListener {
public:
    PressListener() : IEventListener(&kNoticeButtons, 1) {}
    tEventStatus Notify(const IEventMessage& p_msg) override
    {
        if (p_msg.GetEventType() != kButtonStateChanged) return kEventStatusOK;
        const tButtonData data = static_cast<const CButtonMessage&>(p_msg).GetButtonState();
        if (data.buttonTransition & data.buttonState) m_bPressed = true;
        return kEventStatusOK;
    }
    bool m_bPressed = false;
};

class NoticeGame : public dravik::Game {
public:
    void Init() override {}
    void Update(Fixed) override {}
    void Cleanup() override {}
    void Render() override
    {
        gfx::State* state = gfx::State::m_pInstance;
        if (state == nullptr) return;
        state->BeginFrame();
        state->SetClearColor(Fixed(0), Fixed(0), Fixed(0), Fixed(1));
        state->ClearFramebuffer(false, false);
        for (auto& quad : m_lQuads) quad->Render();
        for (auto& text : m_lTexts) text->Draw();
        gfx::Camera2D* camera = state->m_pCamera2D;
        state->m_pCamera2D = nullptr;
        state->Begin2D();
        if (gfx::RenderQueue::m_pActive != nullptr) gfx::RenderQueue::m_pActive->RenderPrimitives(gfx::PRT_ALL);
        state->End2D();
        state->m_pCamera2D = camera;
        state->EndFrame();
    }

    void Rect(int p_iX, int p_iY, int p_iW, int p_iH, const unsigned char* p_pColour)
    {
        m_lQuads.emplace_back(new gfx::Quad2D(Fixed(1), Fixed(1)));
        gfx::Quad2D& quad = *m_lQuads.back();
        quad.SetHotSpot(Fixed(0), Fixed(0));
        quad.SetSize(Fixed(p_iW), Fixed(p_iH));
        quad.SetPos(Fixed(p_iX), Fixed(p_iY));
        quad.SetColor(p_pColour[0], p_pColour[1], p_pColour[2], 255);
    }

    void Text(gfx::Font* p_pFont, const std::string& p_sText, int p_iX, int p_iY, int p_iW, int p_iH, int p_iSize,
              bool p_bDark)
    {
        m_lTexts.emplace_back(new gfx::TextBox());
        gfx::TextBox& box = *m_lTexts.back();
        box.SetFont(p_pFont);
        box.SetFontSize(p_iSize);
        box.m_bAutoResize = true;
        box.m_rect[0] = Fixed(p_iX);
        box.m_rect[1] = Fixed(p_iY);
        box.m_rect[2] = Fixed(p_iX + p_iW);
        box.m_rect[3] = Fixed(p_iY + p_iH);
        box.SetAlignment(gfx::TextBox::ALIGN_CENTER_H);
        box.SetAlignment(gfx::TextBox::ALIGN_TOP);
        box.SetText(p_sText.c_str());
        box.BuildGeometry();
        const Fixed shade = p_bDark ? Fixed(0x1B) / Fixed(255) : Fixed(1);
        const gfx::Color4 colour = {shade, shade, p_bDark ? Fixed(0x4A) / Fixed(255) : Fixed(1), Fixed(1)};
        box.SetColor(colour, gfx::TextBox::CHANGE_ALL);
    }

    void Clear()
    {
        m_lTexts.clear();
        m_lQuads.clear();
    }

private:
    std::vector<std::unique_ptr<gfx::Quad2D>> m_lQuads;
    std::vector<std::unique_ptr<gfx::TextBox>> m_lTexts;
};

class NoticeApp : public CAppInterface {
public:
    explicit NoticeApp(const std::string& p_sText) : m_sText(p_sText) {}

    void Enter() override
    {
        io::File::SetFilenamePrefix("");
        dravik::Platform::Init(kNoticeHeapBytes, Fixed(60), true, true);
        dravik::Platform* platform = dravik::Platform::m_pPlatform;
        m_bArchive = io::Archiver::LoadArc("data.arc");
        gfx::RenderQueue::m_pActive = new gfx::RenderQueue(0, 0);
        // The font's files are the language's, named in the title's text table.
        dravik::TextTable::Load("font/text.csv", "ENGLISH", nullptr, 0, nullptr);
        m_pFont = gfx::FontManager::LoadFont(kNoticeFont);
        const int width = platform->GetScreenWidth(0);
        const int height = platform->GetScreenHeight(0);
        const int size = std::max(15, height / 16);
        m_game.Rect(0, 0, width, height, kNoticeBackground);
        // The button, where a touch closes the notice.
        m_iOkW = std::max(60, width / 5);
        m_iOkH = size * 2;
        m_iOkX = (width - m_iOkW) / 2;
        m_iOkY = height - m_iOkH - height / 8;
        m_game.Rect(m_iOkX, m_iOkY, m_iOkW, m_iOkH, kNoticeButton);
        if (m_pFont != nullptr && m_pFont->GetNumGroups() != 0) {
            // The first sentence as a title, the rest beneath it.
            const int margin = width / 12;
            const size_t stop = m_sText.find(". ");
            const std::string first = m_sText.substr(0, stop == std::string::npos ? stop : stop + 1);
            const int big = size * 4 / 3;
            m_game.Text(m_pFont, first, margin, height / 5, width - 2 * margin, big * 3, big, false);
            if (stop != std::string::npos)
                m_game.Text(m_pFont, m_sText.substr(stop + 2), margin, height / 5 + big * 2, width - 2 * margin,
                            size * 3, size, false);
            m_game.Text(m_pFont, "OK", m_iOkX, m_iOkY + size / 2, m_iOkW, size * 3 / 2, size, true);
        }
        dravik::Game::m_pGame = &m_game;
        m_buttons.RegisterEventListener(&m_listener);
        CEventMPI events;
        events.RegisterEventListener(&m_touch, 0);
    }

    void Update() override
    {
        if (!m_bUp) {
            // In the log: when the notice takes its first input.
            CDebugMPI(0).DebugOut(kDbgLvlImportant, "[notice] the notice is up\n");
            m_bUp = true;
        }
        bool done = m_listener.m_bPressed;
        std::vector<tTouchData>* records = m_touch.GetQueue();
        for (size_t i = 0; records != nullptr && i < records->size(); ++i) {
            const tTouchData& r = (*records)[i];
            const bool onOk = static_cast<int>(r.x) >= m_iOkX && static_cast<int>(r.x) < m_iOkX + m_iOkW &&
                              static_cast<int>(r.y) >= m_iOkY && static_cast<int>(r.y) < m_iOkY + m_iOkH;
            if (r.touchState == 0 && onOk) done = true;
        }
        const Fixed step = Fixed::FromRaw(65536 / 60);
        dravik::Platform::m_pPlatform->Update(step);
        dravik::Platform::m_pPlatform->Render(step);
        if (done && !m_bPopped) {
            m_bPopped = true;
            CAppManager::Instance()->PopApp();
        }
    }

    void Exit() override
    {
        m_buttons.UnregisterEventListener(&m_listener);
        dravik::Game::m_pGame = nullptr;
        m_game.Clear();
        if (m_pFont != nullptr) gfx::FontManager::ReleaseFont(m_pFont);
        m_pFont = nullptr;
        delete gfx::RenderQueue::m_pActive;
        gfx::RenderQueue::m_pActive = nullptr;
        dravik::TextTable::Unload();
        if (m_bArchive) {
            io::Archiver::CloseArchive();
            io::Archiver::DestroyArchive();
        }
        dravik::Platform::Cleanup();
    }

private:
    std::string m_sText;
    NoticeGame m_game;
    gfx::Font* m_pFont = nullptr;
    CButtonMPI m_buttons;
    PressListener m_listener;
    CTouchEventQueue m_touch;
    bool m_bArchive = false;
    bool m_bPopped = false;
    bool m_bUp = false;
    int m_iOkX = 0, m_iOkY = 0, m_iOkW = 0, m_iOkH = 0;
};

}  // namespace

Quendrix::Tavu::CAppInterface* MakeNoticeApp(const std::string& p_sText)
{
    return new NoticeApp(p_sText);
}

}  // namespace zoqhost
