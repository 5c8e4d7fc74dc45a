// The players' screen's texts as the drawing code lays them out: the glyph
// quads of each text box the screen's own drawing builds with the title's
// font, on every page the layout check walks and at every size. On each:
// - every text is drawn at a size a child reads: its em (the font's size at
//   the drawn size and scale) at least 10 px in a window narrower than
//   800 px, 13 px otherwise;
// - every glyph lies inside the text's box and on the screen;
// - a text is drawn whole, but for a name too long for its box, which is cut
//   with an ellipsis (never made smaller).
// The check is shown failing on faults made on purpose: a name's box 8 px
// narrower drawn by the engine's shrinking, names neither cut nor shrunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HostPlayersWalk.h"
#include "HostTestSupport.h"
#include "PlayersDraw.h"
#include "PlayersShell.h"
#include "StandIn.h"
#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"

namespace {

using hosttest::kLayoutSizes;
using hosttest::LayoutSize;
using zoqhost::PlacedItem;
using zoqhost::PlayersDraw;
using zoqhost::PlayersFlow;

// The engine as the players' screen starts it (the title's archive, font
// table and a render queue), with nothing of its own to show.
class EngineOnly : public zoqhost::PlayersShell {
public:
    EngineOnly() : PlayersShell(0x200000, "[test] the engine is up") {}

private:
    void Open(int, int) override {}
    void Step() override {}
    void Draw() override {}
    bool Done() override { return false; }
    void Close() override {}
};

class DrawnTextCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::SetDebugEcho(false);
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        m_engine.reset(new EngineOnly());
        m_engine->Enter();
    }
    void TearDown() override
    {
        m_engine->Exit();
        m_engine.reset();
        standin::Reset();
    }

    std::unique_ptr<EngineOnly> m_engine;
};

// The smallest em a child reads on a screen of this width.
int ReadableEm(int p_iWidth)
{
    return p_iWidth < 800 ? 10 : 13;
}

struct DrawnFault {
    std::string m_sItem;
    std::string m_sWhat;
};

// The faults of the texts the last layout of p_rDraw built on a p_iW x
// p_iH screen; p_sName: a name of the family that may be cut.
std::vector<DrawnFault> DrawnFaults(const PlayersDraw& p_rDraw, int p_iW, int p_iH, const std::string& p_sName)
{
    std::vector<DrawnFault> faults;
    p_rDraw.ForEachText([&](const PlacedItem& p_rItem, const gfx::TextBox& p_rBox) {
        auto fault = [&](const std::string& p_sWhat) { faults.push_back({p_rItem.m_sName, p_sWhat}); };
        const double em = p_rBox.m_pFont->GetNaturalSizeAtIndex(p_rBox.m_uiSizeIndex) * p_rBox.m_fScale.Raw() / 65536.0;
        char words[160];
        // The scale is a 16.16 fixed-point fraction: a hundredth of a
        // pixel is its rounding.
        if (em < ReadableEm(p_iW) - 0.01) {
            std::snprintf(words, sizeof(words), "is drawn at an em of %.1f px, under %d px", em, ReadableEm(p_iW));
            fault(words);
        }
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (unsigned q = 0; q < p_rBox.GetQuadCount(); ++q) {
            gfx::Quad2D* quad = p_rBox.GetQuad(q);
            if (quad == nullptr) continue;
            const gfx::Box& glyph = quad->GetBoundingBox();
            x0 = std::min(x0, glyph.minX.Raw() / 65536.0), y0 = std::min(y0, glyph.minY.Raw() / 65536.0);
            x1 = std::max(x1, glyph.maxX.Raw() / 65536.0), y1 = std::max(y1, glyph.maxY.Raw() / 65536.0);
        }
        const zoqhost::LayoutBox& box = p_rItem.m_box;
        if (x1 >= x0) {
            std::snprintf(words, sizeof(words), "glyphs at %.0f,%.0f-%.0f,%.0f", x0, y0, x1, y1);
            if (x0 < box.m_iX || y0 < box.m_iY || x1 > box.Right() || y1 > box.Bottom())
                fault(std::string(words) + " run out of its box");
            if (x0 < 0 || y0 < 0 || x1 > p_iW || y1 > p_iH) fault(std::string(words) + " run off the screen");
        } else if (!p_rItem.m_sText.empty()) {
            fault("draws no glyph");
        }
        // Drawn whole, or a name cut with an ellipsis after what is kept.
        const std::string drawn = p_rBox.GetText() ? p_rBox.GetText() : "";
        if (drawn != p_rItem.m_sText) {
            const bool name = !p_sName.empty() && p_rItem.m_sText.find(p_sName) != std::string::npos;
            const size_t dots = drawn.size() >= 3 && drawn.compare(drawn.size() - 3, 3, "...") == 0            ? 3
                                : drawn.size() >= 3 && drawn.compare(drawn.size() - 3, 3, "\xE2\x80\xA6") == 0 ? 3
                                                                                                               : 0;
            const bool cut =
                dots > 0 && p_rItem.m_sText.compare(0, drawn.size() - dots, drawn, 0, drawn.size() - dots) == 0;
            if (!name || !cut) fault("is drawn as '" + drawn + "', not whole");
        }
    });
    return faults;
}

std::string FaultWords(const std::vector<DrawnFault>& p_lFaults)
{
    std::string words;
    for (const DrawnFault& f : p_lFaults) words += "\n  " + f.m_sItem + " " + f.m_sWhat;
    return words;
}

const std::string kLongName(20, 'W');

TEST_F(DrawnTextCheck, EveryTextIsDrawnReadableInsideItsBoxAtEverySize)
{
    std::vector<std::unique_ptr<PlayersDraw>> draws;
    for (const LayoutSize& size : kLayoutSizes) {
        draws.emplace_back(new PlayersDraw(size.m_iW, size.m_iH));
        ASSERT_TRUE(draws.back()->Load());
    }
    int pages = 0, cut = 0;
    auto check = [&](const PlayersFlow& p_rFlow, const std::string& p_sPage) {
        ++pages;
        for (std::unique_ptr<PlayersDraw>& draw : draws) {
            const int w = draw->Layout().Width(), h = draw->Layout().Height();
            draw->Lay(p_rFlow);
            EXPECT_EQ("", FaultWords(DrawnFaults(*draw, w, h, kLongName))) << p_sPage << " at " << w << "x" << h;
            draw->ForEachText([&](const PlacedItem& p_rItem, const gfx::TextBox& p_rBox) {
                if (p_rItem.m_sText != p_rBox.GetText()) ++cut;
            });
        }
    };
    for (const hosttest::Family& family : hosttest::kFamilies)
        hosttest::WalkFamily(check, family.m_iChildren, family.m_bWindow);
    EXPECT_GE(pages, 80);
    // The long name was cut somewhere: the check met a cut name.
    EXPECT_GT(cut, 0);
}

// The check finds each fault made on purpose on the list of four children
// (the second named with twenty W's) at 320x240: the name's box 8 px
// narrower with the engine shrinking the name to fit it, and names drawn as
// they are, neither cut nor shrunk.
TEST_F(DrawnTextCheck, TheCheckFailsOnTextsShrunkOrDrawnPastTheirBox)
{
    hosttest::TempDir dir;
    hosttest::MakeChildren(dir.Path(), 4);
    PlayersFlow flow(dir.Path(), 7, nullptr);
    const std::string tile = "tile " + std::to_string(hosttest::RowOf(flow, kLongName)) + " name";
    PlayersDraw draw(320, 240);
    ASSERT_TRUE(draw.Load());
    draw.Lay(flow);
    ASSERT_EQ("", FaultWords(DrawnFaults(draw, 320, 240, kLongName)));
    auto has = [](const std::vector<DrawnFault>& p_lFaults, const std::string& p_sItem, const std::string& p_sWhat) {
        for (const DrawnFault& f : p_lFaults)
            if (f.m_sItem == p_sItem && f.m_sWhat.find(p_sWhat) != std::string::npos) return true;
        return false;
    };
    const auto narrower = [&tile](std::vector<PlacedItem>& p_lItems) {
        for (PlacedItem& item : p_lItems)
            if (item.m_sName == tile) item.m_box.m_iW -= 8;
    };
    draw.SetTextFit(PlayersDraw::TextFit::Shrink);
    draw.Lay(flow, narrower);
    std::vector<DrawnFault> faults = DrawnFaults(draw, 320, 240, kLongName);
    EXPECT_TRUE(has(faults, tile, "under 10 px")) << "shrunk, 8 px narrower:" << FaultWords(faults);
    draw.SetTextFit(PlayersDraw::TextFit::Overflow);
    draw.Lay(flow);
    faults = DrawnFaults(draw, 320, 240, kLongName);
    EXPECT_TRUE(has(faults, tile, "run out of its box")) << "not cut:" << FaultWords(faults);
    // Cut, but in a box 8 px narrower: still readable and inside it.
    draw.SetTextFit(PlayersDraw::TextFit::Cut);
    draw.Lay(flow, narrower);
    EXPECT_EQ("", FaultWords(DrawnFaults(draw, 320, 240, kLongName)));
}

// A child whose profile cannot be read wears a question mark drawn of its
// own quads, not the guest's figure.
TEST_F(DrawnTextCheck, AChildWithoutAProfileIsDrawnApartFromTheGuest)
{
    hosttest::TempDir dir;
    hosttest::MakeChildren(dir.Path(), 4);
    PlayersFlow flow(dir.Path(), 7, nullptr);
    PlayersDraw draw(480, 272);
    ASSERT_TRUE(draw.Load());
    draw.Lay(flow);
    const int unread = hosttest::RowOf(flow, "Player 4"), guest = hosttest::RowOf(flow, "Guest");
    zoqhost::LayoutBox unreadBox, guestBox;
    for (const PlacedItem& item : draw.Layout().Items()) {
        if (item.m_sName == "tile " + std::to_string(unread) + " picture") unreadBox = item.m_box;
        if (item.m_sName == "tile " + std::to_string(guest) + " picture") guestBox = item.m_box;
    }
    // The quads each picture is drawn with, relative to its box.
    auto shapes = [&draw](const zoqhost::LayoutBox& p_box) {
        std::vector<std::vector<int>> found;
        draw.ForEachQuad([&](int p_iX, int p_iY, int p_iW, int p_iH, uint32_t p_uColour) {
            if (p_box.Contains(p_iX, p_iY) && p_iX + p_iW <= p_box.Right() && p_iY + p_iH <= p_box.Bottom())
                found.push_back({p_iX - p_box.m_iX, p_iY - p_box.m_iY, p_iW, p_iH, static_cast<int>(p_uColour)});
        });
        return found;
    };
    ASSERT_EQ(unreadBox.m_iW, guestBox.m_iW);
    EXPECT_GT(shapes(unreadBox).size(), 1u);
    EXPECT_NE(shapes(unreadBox), shapes(guestBox));
}

}  // namespace
