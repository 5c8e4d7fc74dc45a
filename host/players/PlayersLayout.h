#ifndef ZOQHOST_PLAYERS_PLAYERSLAYOUT_H
#define ZOQHOST_PLAYERS_PLAYERSLAYOUT_H

// Where the players' screen puts what it shows, for a screen of any size,
// apart from drawing it: "Who is playing?" as large picture tiles (the
// child's picture with the name beneath, "New player" and "Guest" as tiles
// of their own, "Grown-ups" a smaller button below them), the picture
// chooser as a grid of the pictures themselves, and the other pages (a name
// or an answer typed, the grades, the grown-ups' corner, the confirmations)
// as lists and fields. Each placed thing is a rectangle with its kind
// (panel, control, text, picture): the drawing makes quads and text boxes of
// them, a touch is tested against the controls, and the tests check them.
// The arrows move through the tiles as they are laid out.

#include "PlayersFlow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zoqhost {

// The players' screens' own colours (0xRRGGBB), shared by the notice of a
// second start: the night blue behind everything and the yellow of what is
// chosen.
const uint32_t kPlayersNight = 0x1B2A4Au;
const uint32_t kPlayersYellow = 0xF4D35Eu;

// A rectangle of the screen in pixels, y down: x..x+w-1, y..y+h-1.
struct LayoutBox {
    int m_iX = 0;
    int m_iY = 0;
    int m_iW = 0;
    int m_iH = 0;
    int Right() const { return m_iX + m_iW; }  // one past the last column
    int Bottom() const { return m_iY + m_iH; }
    bool Contains(int p_iX, int p_iY) const
    {
        return p_iX >= m_iX && p_iX < Right() && p_iY >= m_iY && p_iY < Bottom();
    }
};

// The pictures that are not a player's own, drawn with plain quads: the plus
// of "New player", the guest's figure, the scroll arrows, and the question
// mark of a player whose profile gives no picture (it cannot be read, or
// holds none), which is not the guest.
enum DrawnPicture {
    kPicturePlus = -2,
    kPictureFigure = -3,
    kPictureArrowUp = -4,
    kPictureArrowDown = -5,
    kPictureUnknown = -6
};

// What a touch lands on: a row of the flow (from 0), or one of these.
enum PlayersHit { kHitNothing = -1, kHitScrollUp = -2, kHitScrollDown = -3, kHitOk = -4, kHitBack = -5 };

struct PlacedItem {
    enum class Kind { Panel, Control, Text, Picture };
    Kind m_eKind = Kind::Text;
    LayoutBox m_box;
    std::string m_sName;  // what it is, for a reader of the tests: "tile 2", "title", "scroll down"
    // The control or panel (its index in the list) a text, a picture or a
    // control belongs to and lies inside; -1 for none.
    int m_iOwner = -1;
    int m_iHit = kHitNothing;  // a control's: what a touch on it does
    bool m_bSelected = false;  // a control's: the one the arrows are on
    uint32_t m_uColour = 0;    // 0xRRGGBB: a panel's or control's fill, a text's letters
    // A text's: the letters, their size (a line is size + size / 3 tall; the
    // box holds whole lines and the letters shrink until they fit it), and
    // how they stand in it.
    std::string m_sText;
    int m_iSize = 0;
    enum class Align { Left, Centre, Right };
    Align m_eAlign = Align::Centre;
    bool m_bTop = false;  // from the box's top, else in the middle of its height
    // A picture's: a player's picture (0 to kPictureCount - 1) or a DrawnPicture.
    int m_iPicture = 0;
};

class PlayersLayout {
public:
    PlayersLayout(int p_iWidth, int p_iHeight);

    // Lays the flow's page out, scrolled so that the selected row shows.
    void Place(const PlayersFlow& p_rFlow);
    const std::vector<PlacedItem>& Items() const { return m_lItems; }
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }

    // What a touch at (x, y) lands on, as last placed.
    int HitTest(int p_iX, int p_iY) const;
    // The row an arrow moves the selection to on a page of tiles (Right and
    // Left in reading order, Up and Down a line of tiles, Down from the last
    // line to "Grown-ups"); -1 on other pages, where the flow takes the key.
    int Move(const PlayersFlow& p_rFlow, PlayersFlow::Key p_eKey) const;
    // A page up (-1) or down (+1): the view scrolls by as many lines as it
    // shows, and the row or tile as many on is the one to select.
    int Page(const PlayersFlow& p_rFlow, int p_iDirection);

    // The line of text a size takes.
    static int LineHeight(int p_iSize) { return p_iSize + p_iSize / 3; }
    // The smallest size a child reads text at on a screen this wide: 10 px
    // on the handheld's small screens, 13 px from 800 px on (read from
    // further away). A text that does not fit its box at its size may be
    // drawn smaller, down to this, never below.
    static int SmallestReadableSize(int p_iWidth) { return p_iWidth < 800 ? 10 : 13; }

private:
    // The tiles of a page of tiles: how many (the rows of the flow from 0),
    // how large, and how many across and down fit in the area.
    struct Grid {
        int m_iTiles = 0;
        int m_iPicture = 0;
        int m_iPad = 0;
        int m_iTileW = 0;
        int m_iTileH = 0;
        int m_iGap = 0;
        int m_iColumns = 1;
        int m_iLines = 1;  // lines of tiles shown at once
        bool m_bScrolls = false;
        LayoutBox m_area;  // where the tiles go, the scroll arrows beside them
    };
    static bool IsGrid(PlayersFlow::Screen p_eScreen);
    Grid GridFor(const PlayersFlow& p_rFlow) const;
    // Rows that fit in the list's area of a list page.
    int RowsShown(const PlayersFlow& p_rFlow) const;
    LayoutBox TitleBox(const PlayersFlow& p_rFlow) const;
    LayoutBox BarBox() const;
    LayoutBox ListArea(const PlayersFlow& p_rFlow) const;
    LayoutBox GrownUpsBox() const;

    void PlaceTiles(const PlayersFlow& p_rFlow);
    void PlaceField(const PlayersFlow& p_rFlow);
    void PlaceList(const PlayersFlow& p_rFlow, const LayoutBox& p_area, int p_iPanel);
    void PlaceConfirmation(const PlayersFlow& p_rFlow);
    void PlaceScrollArrows(const LayoutBox& p_up, const LayoutBox& p_down, int p_iPanel);
    void PlaceBar(const PlayersFlow& p_rFlow, const LayoutBox& p_box, bool p_bHint);
    void KeepInView(int p_iSelectedLine, int p_iLines, int p_iShown);

    int Add(PlacedItem::Kind p_eKind, const LayoutBox& p_box, const std::string& p_sName, int p_iOwner);
    int AddText(const std::string& p_sText, const LayoutBox& p_box, int p_iSize, uint32_t p_uColour,
                PlacedItem::Align p_eAlign, const std::string& p_sName, int p_iOwner);
    int AddControl(const LayoutBox& p_box, const std::string& p_sName, int p_iHit, bool p_bSelected, int p_iPanel);

    int m_iWidth;
    int m_iHeight;
    int m_iMargin;
    int m_iGap;
    int m_iTitleSize;
    int m_iRowSize;
    int m_iSmallSize;
    int m_iRowHeight;
    int m_iTilePicture;  // the smallest picture of a player's tile; larger when few tiles fit
    // The first line of tiles, or the first row of a list, in view; kept
    // while the page stays, from the top on a new page.
    int m_iFirst = 0;
    PlayersFlow::Screen m_eLastScreen = PlayersFlow::Screen::List;
    bool m_bPlaced = false;
    std::vector<PlacedItem> m_lItems;
};

}  // namespace zoqhost

#endif
