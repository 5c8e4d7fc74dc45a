#ifndef ZOQHOST_PLAYERS_PLAYERSDRAW_H
#define ZOQHOST_PLAYERS_PLAYERSDRAW_H

// How the players' screen is drawn, with the engine: what the layout places
// (PlayersLayout.h) as quads and text boxes with the title's
// font, the players' pictures with the title's shapes and creatures on
// coloured tiles, and the pictures of "New player", "Guest" and the scroll
// arrows with plain quads.

#include "PlayersFlow.h"
#include "PlayersLayout.h"

#include <functional>
#include <memory>
#include <vector>

namespace gfx {
class Font;
class Quad2D;
class TextBox;
}  // namespace gfx

namespace zoqhost {

class PlayersDraw {
public:
    PlayersDraw(int p_iWidth, int p_iHeight);
    ~PlayersDraw();
    PlayersDraw(const PlayersDraw&) = delete;
    PlayersDraw& operator=(const PlayersDraw&) = delete;

    // Loads the title's font and pictures; false when the font cannot be read.
    bool Load();
    // Whether the font draws a character.
    bool CanDraw(uint32_t p_uCode);

    // Draws the frame: laid out anew when p_bChanged, else the same
    // drawables as the frame before.
    void Draw(const PlayersFlow& p_rFlow, bool p_bChanged);

    // Lays the flow's page out and builds what it draws, drawing nothing.
    // p_fAlter changes the placed items first: a fault made on purpose, for
    // a check of what is drawn to be shown finding it.
    void Lay(const PlayersFlow& p_rFlow, const std::function<void(std::vector<PlacedItem>&)>& p_fAlter = {});
    // How a text too long for its box is drawn: cut after the characters
    // that fit, an ellipsis after them (the screen's way); the others are
    // faults a check of what is drawn must find: made smaller by the engine
    // until it fits (unreadable), or left as it is (past its box).
    enum class TextFit { Cut, Shrink, Overflow };
    void SetTextFit(TextFit p_eFit) { m_eFit = p_eFit; }
    // Each text the last layout built, with the item it draws, in the order
    // drawn.
    template <typename Visit>
    void ForEachText(Visit p_fVisit) const
    {
        for (const Drawn& drawn : m_lDrawn)
            if (drawn.m_pText != nullptr) p_fVisit(*drawn.m_pItem, *drawn.m_pText);
    }

    // Each plain quad the last layout built (a tile, a panel, the parts of
    // a drawn picture): its place and colour, in the order drawn.
    template <typename Visit>
    void ForEachQuad(Visit p_fVisit) const
    {
        for (const RectPlace& rect : m_lRectPlaces)
            p_fVisit(rect.m_box.m_iX, rect.m_box.m_iY, rect.m_box.m_iW, rect.m_box.m_iH, rect.m_uColour);
    }

    // Where the last frame placed everything: what a touch lands on, and
    // where the arrows move on a page of tiles.
    const PlayersLayout& Layout() const { return m_layout; }
    PlayersLayout& Layout() { return m_layout; }

private:
    void Build(const std::vector<PlacedItem>& p_lItems);
    void Rect(const LayoutBox& p_box, uint32_t p_uColour);
    void Picture(int p_iPicture, const LayoutBox& p_box);
    void UnknownPicture(const LayoutBox& p_box);
    void Text(const PlacedItem& p_rItem);
    bool LayOut(gfx::TextBox& p_rBox, const PlacedItem& p_rItem, int p_iSize, const std::string& p_sText);

    PlayersLayout m_layout;
    TextFit m_eFit = TextFit::Cut;
    std::vector<PlacedItem> m_lAltered;  // the items as a check changed them
    gfx::Font* m_pFont = nullptr;
    // Drawables of one frame, reused frame after frame.
    std::vector<std::unique_ptr<gfx::Quad2D>> m_lRects;
    std::vector<std::unique_ptr<gfx::TextBox>> m_lTexts;
    std::vector<std::unique_ptr<gfx::Quad2D>> m_aShapes[kPictureShapes];  // by shape
    size_t m_aShapesUsed[kPictureShapes] = {};
    size_t m_uRects = 0;
    size_t m_uTexts = 0;
    // What the last layout drew, in its order: a quad or a text box.
    struct Drawn {
        gfx::Quad2D* m_pQuad;
        gfx::TextBox* m_pText;
        const PlacedItem* m_pItem;  // a text's, in the layout's items
    };
    std::vector<Drawn> m_lDrawn;
    struct RectPlace {
        LayoutBox m_box;
        uint32_t m_uColour;
    };
    std::vector<RectPlace> m_lRectPlaces;
};

}  // namespace zoqhost

#endif
