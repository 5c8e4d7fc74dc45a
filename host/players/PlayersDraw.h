#ifndef ZOQHOST_PLAYERS_PLAYERSDRAW_H
#define ZOQHOST_PLAYERS_PLAYERSDRAW_H

// How the players' screen is drawn, with the engine: what the layout places
// (host/src/HostPlayersLayout.h) as quads and text boxes with the title's
// font, the players' pictures with the title's shapes and creatures on
// coloured tiles, and the pictures of "New player", "Guest" and the scroll
// arrows with plain quads.

#include "HostPlayersFlow.h"
#include "HostPlayersLayout.h"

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

    // Where the last frame placed everything: what a touch lands on, and
    // where the arrows move on a page of tiles.
    const PlayersLayout& Layout() const { return m_layout; }
    PlayersLayout& Layout() { return m_layout; }

private:
    void Build();
    void Rect(const LayoutBox& p_box, uint32_t p_uColour);
    void Picture(int p_iPicture, const LayoutBox& p_box);
    void UnknownPicture(const LayoutBox& p_box);
    void Text(const PlacedItem& p_rItem);

    PlayersLayout m_layout;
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
    };
    std::vector<Drawn> m_lDrawn;
};

}  // namespace zoqhost

#endif
