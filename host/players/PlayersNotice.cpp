// A notice of the app manager's own, run through the app interface on the
// players' shell: the title's font, one line and an OK button, laid out once
// and drawn the same every frame.
#include "PlayersNotice.h"

#include "HostFrameLoop.h"
#include "PlayersGlyphs.h"
#include "PlayersLayout.h"
#include "PlayersShell.h"

#include <algorithm>
#include <memory>

#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"

namespace zoqhost {

namespace {

using namespace Quendrix::Tavu;
using math::Fixed;

const int kNoticeHeapBytes = 0x100000;

// PlayersShell drives this class: Open once on entry, Step and Done in each update, Draw in each
// rendered frame, Close on exit. All quads and text boxes are made in Open; after that Step
// changes nothing but m_bDone.
class NoticeApp : public PlayersShell, public StillApp {
public:
    explicit NoticeApp(const std::string& p_sText)
        : PlayersShell(kNoticeHeapBytes, "[notice] the notice is up"), m_sText(p_sText)
    {
    }

    // The notice never changes by itself: only input does anything.
    uint64_t StillUntilUsec() const override { return kStillForever; }

private:
    // Everything is derived from the screen's size. At 960 x 544 the letters are 34 high and the
    // button is 192 x 68 at (384, 408), which leaves 68 pixels beneath it.
    void Open(int p_iWidth, int p_iHeight) override
    {
        m_pFont = gfx::FontManager::LoadFont(kPlayersFontName);
        const int width = p_iWidth;
        const int height = p_iHeight;
        // The floor of 15 takes over on screens less than 240 pixels high.
        const int size = std::max(15, height / 16);
        // White on the players' screen's night blue, the button yellow.
        Rect(0, 0, width, height, kPlayersNight);
        // The button, where a touch closes the notice.
        m_ok.m_iW = std::max(60, width / 5);
        m_ok.m_iH = size * 2;
        m_ok.m_iX = (width - m_ok.m_iW) / 2;
        m_ok.m_iY = height - m_ok.m_iH - height / 8;
        Rect(m_ok.m_iX, m_ok.m_iY, m_ok.m_iW, m_ok.m_iH, kPlayersYellow);
        // Without a usable font the background and the button are still there, and the notice can
        // still be closed.
        if (m_pFont != nullptr && m_pFont->GetNumGroups() != 0) {
            // The first sentence as a title, the rest beneath it.
            const int margin = width / 12;
            const size_t stop = m_sText.find(". ");
            // The full stop stays with the title, and the rest starts two characters on, past the
            // blank. In "Already open. Press OK." stop is 12: the title is the first 13 characters
            // and the rest starts at 14. With no ". " the whole text is the title.
            const std::string first = m_sText.substr(0, stop == std::string::npos ? stop : stop + 1);
            const int big = size * 4 / 3;
            Text(first, margin, height / 5, width - 2 * margin, big * 3, big, false);
            if (stop != std::string::npos)
                Text(m_sText.substr(stop + 2), margin, height / 5 + big * 2, width - 2 * margin, size * 3, size, false);
            Text("OK", m_ok.m_iX, m_ok.m_iY + size / 2, m_ok.m_iW, size * 3 / 2, size, true);
        }
    }

    void Step() override
    {
        // Any newly pressed button closes the notice, while a touch must fall inside the OK
        // rectangle; one elsewhere leaves it up.
        if (TakePressed() != 0) m_bDone = true;
        std::vector<tTouchData>* records = TakeTouches();
        for (size_t i = 0; records != nullptr && i < records->size(); ++i) {
            const tTouchData& r = (*records)[i];
            if (r.touchState == 0 && m_ok.Contains(static_cast<int>(r.x), static_cast<int>(r.y))) m_bDone = true;
        }
    }

    void Draw() override
    {
        // The lists are drawn in the order Open filled them: the background, the button, then the
        // letters over both. A background added later would cover the button.
        for (auto& quad : m_lQuads) quad->Render();
        for (auto& text : m_lTexts) text->Draw();
    }

    bool Done() override { return m_bDone; }

    void Close() override
    {
        // The text boxes were given m_pFont, so they go before the font is released. The shell
        // calls this while the engine's platform is still up.
        m_lTexts.clear();
        m_lQuads.clear();
        if (m_pFont != nullptr) gfx::FontManager::ReleaseFont(m_pFont);
        m_pFont = nullptr;
    }

    void Rect(int p_iX, int p_iY, int p_iW, int p_iH, uint32_t p_uColour)
    {
        m_lQuads.emplace_back(new gfx::Quad2D(Fixed(1), Fixed(1)));
        gfx::Quad2D& quad = *m_lQuads.back();
        quad.SetHotSpot(Fixed(0), Fixed(0));
        quad.SetSize(Fixed(p_iW), Fixed(p_iH));
        quad.SetPos(Fixed(p_iX), Fixed(p_iY));
        // The colour is split into its bytes, so 0xF4D35E gives 0xF4, 0xD3 and 0x5E; the last
        // argument makes it opaque.
        quad.SetColor((p_uColour >> 16) & 0xFF, (p_uColour >> 8) & 0xFF, p_uColour & 0xFF, 255);
    }

    void Text(const std::string& p_sText, int p_iX, int p_iY, int p_iW, int p_iH, int p_iSize, bool p_bDark)
    {
        m_lTexts.emplace_back(new gfx::TextBox());
        gfx::TextBox& box = *m_lTexts.back();
        box.SetFont(m_pFont);
        box.SetFontSize(p_iSize);
        box.m_bAutoResize = true;
        // m_rect takes two corners, not a corner and a size, hence the sums below.
        box.m_rect[0] = Fixed(p_iX);
        box.m_rect[1] = Fixed(p_iY);
        box.m_rect[2] = Fixed(p_iX + p_iW);
        box.m_rect[3] = Fixed(p_iY + p_iH);
        box.SetAlignment(gfx::TextBox::ALIGN_CENTER_H);
        box.SetAlignment(gfx::TextBox::ALIGN_TOP);
        box.SetText(p_sText.c_str());
        box.BuildGeometry();
        // Brings one byte of the colour to the range 0 to 1: the red of the night blue, 0x1B, is
        // 27 / 255, about 0.11. Letters that are not dark get 1 in every channel, which is white.
        auto channel = [p_bDark](int p_iShift) {
            return p_bDark ? Fixed(int((kPlayersNight >> p_iShift) & 0xFF)) / Fixed(255) : Fixed(1);
        };
        const gfx::Color4 colour = {channel(16), channel(8), channel(0), Fixed(1)};
        box.SetColor(colour, gfx::TextBox::CHANGE_ALL);
    }

    // A copy of the caller's text, since Open reads it only when the app is entered, after
    // MakeNoticeApp has returned.
    std::string m_sText;
    gfx::Font* m_pFont = nullptr;
    std::vector<std::unique_ptr<gfx::Quad2D>> m_lQuads;
    std::vector<std::unique_ptr<gfx::TextBox>> m_lTexts;
    bool m_bDone = false;
    LayoutBox m_ok;  // the OK button, where a touch closes the notice
};

}  // namespace

Quendrix::Tavu::CAppInterface* MakeNoticeApp(const std::string& p_sText)
{
    // The caller receives a bare pointer to a new object; nothing here keeps or deletes it.
    return new NoticeApp(p_sText);
}

}  // namespace zoqhost
