#ifndef ZOQHOST_PLAYERS_PLAYERSDRAW_H
#define ZOQHOST_PLAYERS_PLAYERSDRAW_H

// How the players' screen is drawn, with the engine: the title's font and its
// shapes and creatures, laid out for the screen's size (320x240 up to
// 1024x600): a title, a field and a message when a name or an answer is
// typed, the rows (a picture, a name and a note), scroll arrows when the
// rows do not all fit, and a hint at the bottom.

#include "HostPlayersFlow.h"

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

    // Keeps the selected row in view and draws the frame: laid out anew when
    // p_bChanged, else the same drawables as the frame before.
    void Draw(const PlayersFlow& p_rFlow, bool p_bChanged);

    // What a touch at (x, y) lands on: a row (from 0), or one of these.
    enum Hit { kNothing = -1, kScrollUp = -2, kScrollDown = -3, kOk = -4, kBack = -5 };
    int HitTest(const PlayersFlow& p_rFlow, int p_iX, int p_iY) const;
    int RowsShown() const { return m_iRowsShown; }

private:
    void PlaceRows(const PlayersFlow& p_rFlow);
    void Layout(const PlayersFlow& p_rFlow);
    void Rect(int p_iX, int p_iY, int p_iW, int p_iH, uint32_t p_uColour);
    void Picture(int p_iPicture, int p_iX, int p_iY, int p_iSize);
    // Text at (x, y), its size shrunk until it fits p_iMaxWidth; returns its width.
    int Text(const std::string& p_sText, int p_iX, int p_iY, int p_iSize, int p_iMaxWidth, uint32_t p_uColour,
             bool p_bCentre);

    int m_iWidth;
    int m_iHeight;
    int m_iTitleSize;
    int m_iRowSize;
    int m_iSmallSize;
    int m_iRowHeight;
    int m_iRowsTop;
    int m_iRowsBottom;
    int m_iRowsShown = 1;
    int m_iListTop = 0;
    int m_iFirst = 0;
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
