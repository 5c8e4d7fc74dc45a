/*
 * Turns the current screen of the players' flow into a list of boxes, texts and pictures in
 * pixels, and finds what a touch or a direction key leads to. The constructor derives the sizes
 * from the screen; Place then empties m_lItems and fills it by the kind of screen, with parts
 * naming their control or panel by its index in the list. HitTest reads the list the last Place
 * left, while Move and Page work from the flow and return a row without selecting it. The scroll
 * position m_iFirst is shared by Place and Page: it counts lines of tiles on the grids and rows
 * elsewhere.
 */
#include "PlayersLayout.h"

#include <algorithm>

namespace zoqhost {

namespace {

const uint32_t kTile = 0x2B3A67u;
const uint32_t kSelected = kPlayersYellow;
const uint32_t kPanel = 0x3A4E85u;
const uint32_t kText = 0xFFFFFFu;
const uint32_t kDarkText = kPlayersNight;
const uint32_t kNote = 0xB8C8E0u;
const uint32_t kWarning = 0xFFB4A0u;
const uint32_t kField = 0xFFFFFFu;

// The rows of "Who is playing?" after the players: "New player", "Guest"
// and "Grown-ups", the last a button of its own below the tiles.
const int kListRowsAfterPlayers = 3;

}  // namespace

PlayersLayout::PlayersLayout(int p_iWidth, int p_iHeight)
    : m_iWidth(std::max(1, p_iWidth)), m_iHeight(std::max(1, p_iHeight))
{
    // Sizes for the handheld's 480x272, grown with a larger screen and never
    // below what a child reads on the smallest one.
    const int scale = std::max(1, std::min(m_iWidth * 100 / 480, m_iHeight * 100 / 272));
    m_iTitleSize = std::max(20, 20 * scale / 100);
    m_iRowSize = std::max(15, 15 * scale / 100);
    m_iSmallSize = std::max(12, 12 * scale / 100);
    m_iMargin = std::max(6, m_iWidth / 40);
    m_iGap = std::max(4, m_iMargin / 3);
    // At 480x272 the margin is 12, the gap 4 and a row 15 + 9 = 24 pixels high.
    m_iRowHeight = m_iRowSize + std::max(9, m_iRowSize / 2);
    // A picture a child knows at a glance: 64 pixels on the handheld's
    // screen, never below 48.
    m_iTilePicture = std::max(48, 64 * scale / 100);
}

bool PlayersLayout::IsGrid(PlayersFlow::Screen p_eScreen)
{
    return p_eScreen == PlayersFlow::Screen::List || p_eScreen == PlayersFlow::Screen::Picture;
}

LayoutBox PlayersLayout::TitleBox(const PlayersFlow& p_rFlow) const
{
    // A confirmation's question may take two lines; it has room for them.
    const PlayersFlow::Screen screen = p_rFlow.CurrentScreen();
    const bool confirm = screen == PlayersFlow::Screen::ConfirmGrade || screen == PlayersFlow::Screen::ConfirmRemove;
    // The areas below start from this box's bottom, so the second line of a confirmation is taken
    // from the room of its panel.
    return {m_iMargin, m_iGap, m_iWidth - 2 * m_iMargin, LineHeight(m_iTitleSize) * (confirm ? 2 : 1)};
}

LayoutBox PlayersLayout::BarBox() const
{
    const int height = 2 * LineHeight(m_iSmallSize);
    // Measured up from the bottom edge, as ListArea ends where this bar begins.
    return {m_iMargin, m_iHeight - std::max(2, m_iGap / 2) - height, m_iWidth - 2 * m_iMargin, height};
}

LayoutBox PlayersLayout::GrownUpsBox() const
{
    const LayoutBox bar = BarBox();
    const int height = LineHeight(m_iSmallSize) + 8;
    // At a width of 480 both terms give 96 pixels; on a narrow screen the button stops at half the
    // bar, so that the hint keeps the other half.
    const int width = std::min(bar.m_iW / 2, std::max(m_iSmallSize * 8, m_iWidth / 5));
    return {bar.Right() - width, bar.m_iY + (bar.m_iH - height) / 2, width, height};
}

LayoutBox PlayersLayout::ListArea(const PlayersFlow& p_rFlow) const
{
    const int top = TitleBox(p_rFlow).Bottom() + m_iGap;
    // Where the title and the bar leave nothing between them the height is 0, not negative;
    // RowsShown and PlaceList still count one row then.
    return {m_iMargin, top, m_iWidth - 2 * m_iMargin, std::max(0, BarBox().m_iY - m_iGap - top)};
}

PlayersLayout::Grid PlayersLayout::GridFor(const PlayersFlow& p_rFlow) const
{
    const bool players = p_rFlow.CurrentScreen() == PlayersFlow::Screen::List;
    const int count = static_cast<int>(p_rFlow.Rows().size());
    Grid grid;
    // On the list of players the last row is the "Grown-ups" button, which is placed apart and
    // takes no tile; in the chooser each row is a tile.
    grid.m_iTiles = players ? std::max(0, count - 1) : count;
    grid.m_area = ListArea(p_rFlow);
    const int nameHeight = LineHeight(m_iRowSize);
    // A player's tile: the picture, the name beneath; wide enough for a
    // name of a few letters. A picture of the chooser: the picture alone.
    auto fit = [&](int p_iPicture, int p_iAreaWidth, Grid& p_rGrid) {
        p_rGrid.m_iPicture = p_iPicture;
        p_rGrid.m_iPad = players ? std::max(3, p_iPicture / 12) : std::max(3, p_iPicture / 9);
        p_rGrid.m_iTileW = p_iPicture + 2 * p_rGrid.m_iPad;
        if (players) p_rGrid.m_iTileW = std::max(p_rGrid.m_iTileW, m_iRowSize * 5);
        p_rGrid.m_iTileH = p_rGrid.m_iPad + p_iPicture + (players ? nameHeight + p_rGrid.m_iPad : p_rGrid.m_iPad);
        p_rGrid.m_iGap = players ? std::max(6, p_iPicture / 10) : std::max(4, p_iPicture / 12);
        p_rGrid.m_iColumns = std::max(0, (p_iAreaWidth + p_rGrid.m_iGap) / (p_rGrid.m_iTileW + p_rGrid.m_iGap));
        p_rGrid.m_iLines = std::max(0, (grid.m_area.m_iH + p_rGrid.m_iGap) / (p_rGrid.m_iTileH + p_rGrid.m_iGap));
    };
    // The largest pictures with which every tile fits, up to half as large
    // again as the smallest; the pictures of the chooser as large as fit.
    const int largest = m_iTilePicture * 3 / 2;
    // Players' pictures do not shrink below the size a child knows, and scroll instead; the
    // chooser goes down to 16 pixels first.
    const int smallest = players ? m_iTilePicture : 16;
    // Counting down makes the first size that holds all tiles the largest one. With no tiles at
    // all, the first size with room for one is taken.
    for (int picture = largest; picture >= smallest; --picture) {
        fit(picture, grid.m_area.m_iW, grid);
        if (grid.m_iColumns >= 1 && grid.m_iLines >= 1 && grid.m_iColumns * grid.m_iLines >= grid.m_iTiles) return grid;
    }
    // More tiles than fit: the smallest pictures, a column of scroll arrows
    // beside them; on a screen too small for even one tile, smaller still.
    grid.m_bScrolls = true;
    // PlaceTiles works out this same width again for the arrows it draws; the two have to stay
    // equal, or the tiles run under the arrows. At 480x272 it is 30 pixels, which leaves 456 - 30
    // - 4 = 422 for the tiles.
    const int arrows = std::max(m_iRowHeight, 2 * m_iRowSize);
    for (int picture = smallest; picture >= 8; --picture) {
        fit(picture, grid.m_area.m_iW - arrows - m_iGap, grid);
        if (grid.m_iColumns >= 1 && grid.m_iLines >= 1) break;
    }
    // Even when no size fits there is one column and one line, because PlaceTiles and Move divide
    // by the columns. The tile may then reach beyond the area.
    grid.m_iColumns = std::max(1, grid.m_iColumns);
    grid.m_iLines = std::max(1, grid.m_iLines);
    return grid;
}

int PlayersLayout::RowsShown(const PlayersFlow& p_rFlow) const
{
    // The division PlaceList makes for the screens it fills with ListArea; Page uses it to step by
    // as many rows as are seen.
    return std::max(1, ListArea(p_rFlow).m_iH / m_iRowHeight);
}

void PlayersLayout::KeepInView(int p_iSelectedLine, int p_iLines, int p_iShown)
{
    if (p_iSelectedLine >= 0) {
        if (p_iSelectedLine < m_iFirst) m_iFirst = p_iSelectedLine;
        if (p_iSelectedLine >= m_iFirst + p_iShown) m_iFirst = p_iSelectedLine - p_iShown + 1;
    }
    // With 10 lines and 4 shown the last start is 6. With fewer lines than are shown the limit is
    // negative, and the outer max brings it back to 0. Page relies on this, as it moves m_iFirst
    // without a check.
    m_iFirst = std::max(0, std::min(m_iFirst, p_iLines - p_iShown));
}

// Gives back an index rather than a reference, since a later push_back may move the items in
// memory. Callers pass that index on as the owner of further items, so items must not be removed
// or reordered while a screen is being placed.
int PlayersLayout::Add(PlacedItem::Kind p_eKind, const LayoutBox& p_box, const std::string& p_sName, int p_iOwner)
{
    PlacedItem item;
    item.m_eKind = p_eKind;
    item.m_box = p_box;
    item.m_sName = p_sName;
    item.m_iOwner = p_iOwner;
    m_lItems.push_back(std::move(item));
    return static_cast<int>(m_lItems.size()) - 1;
}

int PlayersLayout::AddText(const std::string& p_sText, const LayoutBox& p_box, int p_iSize, uint32_t p_uColour,
                           PlacedItem::Align p_eAlign, const std::string& p_sName, int p_iOwner)
{
    // An empty text or a box without room adds no item and gives -1; callers that go on to change
    // the item have to test for it.
    if (p_sText.empty() || p_box.m_iW <= 0 || p_box.m_iH <= 0) return -1;
    const int index = Add(PlacedItem::Kind::Text, p_box, p_sName, p_iOwner);
    PlacedItem& item = m_lItems[static_cast<size_t>(index)];
    item.m_sText = p_sText;
    item.m_iSize = p_iSize;
    item.m_uColour = p_uColour;
    item.m_eAlign = p_eAlign;
    return index;
}

int PlayersLayout::AddControl(const LayoutBox& p_box, const std::string& p_sName, int p_iHit, bool p_bSelected,
                              int p_iPanel)
{
    const int index = Add(PlacedItem::Kind::Control, p_box, p_sName, p_iPanel);
    PlacedItem& item = m_lItems[static_cast<size_t>(index)];
    item.m_iHit = p_iHit;
    item.m_bSelected = p_bSelected;
    // PlaceField replaces this colour for its two buttons, which are not selected the way rows
    // are.
    item.m_uColour = p_bSelected ? kSelected : kTile;
    return index;
}

void PlayersLayout::Place(const PlayersFlow& p_rFlow)
{
    const PlayersFlow::Screen screen = p_rFlow.CurrentScreen();
    // A new screen starts at its top. On the same screen the position is kept from one Place to
    // the next, so the list does not jump back when it is placed again.
    if (!m_bPlaced || screen != m_eLastScreen) m_iFirst = 0;
    m_bPlaced = true;
    m_eLastScreen = screen;
    // Indexes into the old list mean nothing from here on.
    m_lItems.clear();
    AddText(p_rFlow.Title(), TitleBox(p_rFlow), m_iTitleSize, kText, PlacedItem::Align::Centre, "title", -1);
    switch (screen) {
        case PlayersFlow::Screen::List:
        case PlayersFlow::Screen::Picture:
            PlaceTiles(p_rFlow);
            break;
        case PlayersFlow::Screen::Name:
        case PlayersFlow::Screen::Gate:
            PlaceField(p_rFlow);
            break;
        case PlayersFlow::Screen::ConfirmGrade:
        case PlayersFlow::Screen::ConfirmRemove:
            PlaceConfirmation(p_rFlow);
            break;
        case PlayersFlow::Screen::Grade:
        case PlayersFlow::Screen::Corner:
        case PlayersFlow::Screen::PlayerMenu:
            PlaceList(p_rFlow, ListArea(p_rFlow), -1);
            PlaceBar(p_rFlow, BarBox(), true);
            break;
    }
}

void PlayersLayout::PlaceTiles(const PlayersFlow& p_rFlow)
{
    const bool players = p_rFlow.CurrentScreen() == PlayersFlow::Screen::List;
    const std::vector<PlayersFlow::Row>& rows = p_rFlow.Rows();
    const int count = static_cast<int>(rows.size());
    const int selected = p_rFlow.Selected();
    const Grid grid = GridFor(p_rFlow);
    // Rounded up, so that a part-filled last line counts: 12 tiles in 5 columns make (12 + 4) / 5
    // = 3 lines.
    const int lines = (grid.m_iTiles + grid.m_iColumns - 1) / grid.m_iColumns;
    // With "Grown-ups" selected there is no tile to bring into view, hence -1. This has to come
    // before m_iFirst is read below.
    KeepInView(selected < grid.m_iTiles ? selected / grid.m_iColumns : -1, lines, grid.m_iLines);
    // The tiles shown, as a block: in the middle of the area when all fit,
    // from its top with the arrows at its right when they scroll.
    const int across = std::min(grid.m_iColumns, std::max(1, grid.m_iTiles));
    const int down = std::min(grid.m_iLines, std::max(1, lines));
    const int blockW = across * grid.m_iTileW + (across - 1) * grid.m_iGap;
    const int blockH = down * grid.m_iTileH + (down - 1) * grid.m_iGap;
    const int arrows = std::max(m_iRowHeight, 2 * m_iRowSize);
    const int room = grid.m_bScrolls ? grid.m_area.m_iW - arrows - m_iGap : grid.m_area.m_iW;
    const int left = grid.m_area.m_iX + std::max(0, (room - blockW) / 2);
    const int top = grid.m_area.m_iY + (grid.m_bScrolls ? 0 : std::max(0, (grid.m_area.m_iH - blockH) / 2));
    // With 7 rows this is 4: rows 0 to 3 are players, 4 is "New player", 5 is "Guest", and 6 is
    // the button that gets no tile.
    const int players0 = count - kListRowsAfterPlayers;  // the first row after the players
    // m_iFirst counts lines, so the first tile shown is that many full lines further on.
    const int first = m_iFirst * grid.m_iColumns;
    const int last = std::min(grid.m_iTiles, first + grid.m_iLines * grid.m_iColumns);
    for (int i = first; i < last; ++i) {
        const int column = (i - first) % grid.m_iColumns;
        const int line = (i - first) / grid.m_iColumns;
        const LayoutBox tile = {left + column * (grid.m_iTileW + grid.m_iGap),
                                top + line * (grid.m_iTileH + grid.m_iGap), grid.m_iTileW, grid.m_iTileH};
        const bool chosen = i == selected;
        const std::string name = (players ? "tile " : "picture ") + std::to_string(i);
        // The tile's number among all rows is its hit value, whatever the scroll position. The
        // control goes in before its picture and name because both need its index as their owner.
        const int control = AddControl(tile, name, i, chosen, -1);
        const LayoutBox picture = {tile.m_iX + (tile.m_iW - grid.m_iPicture) / 2, tile.m_iY + grid.m_iPad,
                                   grid.m_iPicture, grid.m_iPicture};
        int shown = rows[static_cast<size_t>(i)].m_iPicture;
        // Tested before the row's own picture number, so "New player" gets the plus and "Guest"
        // the figure whatever their rows hold.
        if (players && i >= players0)
            shown = i == players0 ? kPicturePlus : kPictureFigure;
        else if (shown < 0 || shown >= kPictureCount)
            shown = kPictureUnknown;  // a player whose profile gives no picture
        m_lItems[static_cast<size_t>(Add(PlacedItem::Kind::Picture, picture, name + " picture", control))].m_iPicture =
            shown;
        if (players) {
            // Dividing before doubling keeps the label centred: a pad of 5 takes 2 pixels from
            // either side, 4 in all.
            const LayoutBox label = {tile.m_iX + grid.m_iPad / 2, picture.Bottom() + grid.m_iPad / 2,
                                     tile.m_iW - grid.m_iPad / 2 * 2, LineHeight(m_iRowSize)};
            AddText(rows[static_cast<size_t>(i)].m_sText, label, m_iRowSize, chosen ? kDarkText : kText,
                    PlacedItem::Align::Centre, name + " name", control);
        }
    }
    if (grid.m_bScrolls) {
        const int x = grid.m_area.Right() - arrows;
        // At most half the area less the gap, so the upper and lower arrow do not overlap when a
        // single line of tall tiles is shown.
        const int height = std::min(grid.m_iTileH, (grid.m_area.m_iH - m_iGap) / 2);
        PlaceScrollArrows({x, grid.m_area.m_iY, arrows, height},
                          {x, grid.m_area.m_iY + grid.m_area.m_iH - height, arrows, height}, -1);
    }
    LayoutBox bar = BarBox();
    if (players && count > 0) {
        // "Grown-ups": a small button at the bottom right, apart from the tiles.
        const LayoutBox box = GrownUpsBox();
        // The hit value is the button's row number, the same one Move gives for it.
        const int control = AddControl(box, "grown-ups", count - 1, selected == count - 1, -1);
        const int line = LineHeight(m_iSmallSize);
        AddText(rows.back().m_sText, {box.m_iX + 4, box.m_iY + (box.m_iH - line) / 2, box.m_iW - 8, line}, m_iSmallSize,
                selected == count - 1 ? kDarkText : kText, PlacedItem::Align::Centre, "grown-ups label", control);
        // The hint now ends one gap before the button, so its text does not run underneath.
        bar.m_iW = box.m_iX - m_iGap - bar.m_iX;
    }
    PlaceBar(p_rFlow, bar, true);
}

void PlayersLayout::PlaceScrollArrows(const LayoutBox& p_up, const LayoutBox& p_down, int p_iPanel)
{
    const struct {
        const LayoutBox& m_box;
        const char* m_szName;
        int m_iHit;
        int m_iPicture;
    } arrows[] = {{p_up, "scroll up", kHitScrollUp, kPictureArrowUp},
                  {p_down, "scroll down", kHitScrollDown, kPictureArrowDown}};
    for (const auto& arrow : arrows) {
        const int control = AddControl(arrow.m_box, arrow.m_szName, arrow.m_iHit, false, p_iPanel);
        const int side = std::min(arrow.m_box.m_iW, arrow.m_box.m_iH);
        // A box of 24 by 22 pixels has a border of 22 / 5 = 4 on either side and a picture of 14.
        // A box too small for a picture keeps its control and can still be touched.
        const int size = side - 2 * std::max(3, side / 5);
        if (size <= 0) continue;
        const LayoutBox picture = {arrow.m_box.m_iX + (arrow.m_box.m_iW - size) / 2,
                                   arrow.m_box.m_iY + (arrow.m_box.m_iH - size) / 2, size, size};
        m_lItems[static_cast<size_t>(
                     Add(PlacedItem::Kind::Picture, picture, std::string(arrow.m_szName) + " arrow", control))]
            .m_iPicture = arrow.m_iPicture;
    }
}

void PlayersLayout::PlaceList(const PlayersFlow& p_rFlow, const LayoutBox& p_area, int p_iPanel)
{
    const std::vector<PlayersFlow::Row>& rows = p_rFlow.Rows();
    const int count = static_cast<int>(rows.size());
    const int shown = std::max(1, p_area.m_iH / m_iRowHeight);
    // May change m_iFirst, so it has to run before the range of rows is taken from it.
    KeepInView(p_rFlow.Selected(), count, shown);
    const bool scrolls = count > shown;
    // The scroll arrows beside the first and last rows shown; beside the
    // only row, one after the other.
    const int arrowW = m_iRowHeight;
    // With a row height of 24 and a gap of 4, arrows one above the other take 28 pixels from the
    // rows' width; side by side, when a single row is shown, they take 56.
    const int arrowsW = scrolls ? (shown >= 2 ? arrowW : 2 * arrowW + m_iGap) + m_iGap : 0;
    const int rowW = p_area.m_iW - arrowsW;
    const int last = std::min(count, m_iFirst + shown);
    const int textLine = LineHeight(m_iRowSize);
    for (int i = m_iFirst; i < last; ++i) {
        const PlayersFlow::Row& row = rows[static_cast<size_t>(i)];
        const int rowTop = p_area.m_iY + (i - m_iFirst) * m_iRowHeight;
        const bool chosen = i == p_rFlow.Selected();
        const std::string name = "row " + std::to_string(i);
        // One pixel is left free above and below, which parts neighbouring rows by two. The hit
        // value is the number of the row in the flow, not its place on the screen.
        const int control = AddControl({p_area.m_iX, rowTop + 1, rowW, m_iRowHeight - 2}, name, i, chosen, p_iPanel);
        int x = p_area.m_iX + 6;
        // A picture number out of range means no picture, and the text then starts at the row's
        // left edge instead of a row's height further in.
        if (row.m_iPicture >= 0 && row.m_iPicture < kPictureCount) {
            const int side = m_iRowHeight - 6;
            m_lItems[static_cast<size_t>(
                         Add(PlacedItem::Kind::Picture, {x, rowTop + 3, side, side}, name + " picture", control))]
                .m_iPicture = row.m_iPicture;
            x += m_iRowHeight;
        }
        const int room = p_area.m_iX + rowW - 6 - x;
        // A note gets two fifths of the room: of 400 pixels it takes 160, and the text keeps 236
        // after the gap of 4. Without a note the text has all of it.
        const int noteW = row.m_sNote.empty() ? 0 : room * 2 / 5;
        const int textTop = rowTop + (m_iRowHeight - textLine) / 2;
        AddText(row.m_sText, {x, textTop, room - (noteW > 0 ? noteW + m_iGap : 0), textLine}, m_iRowSize,
                chosen ? kDarkText : kText, PlacedItem::Align::Left, name + " text", control);
        if (noteW > 0) {
            const int noteLine = LineHeight(m_iSmallSize);
            AddText(row.m_sNote, {x + room - noteW, rowTop + (m_iRowHeight - noteLine) / 2, noteW, noteLine},
                    m_iSmallSize, chosen ? kDarkText : kNote, PlacedItem::Align::Right, name + " note", control);
        }
    }
    if (scrolls) {
        const int x = p_area.Right() - arrowW;
        if (shown >= 2)
            PlaceScrollArrows({x, p_area.m_iY + 1, arrowW, m_iRowHeight - 2},
                              {x, p_area.m_iY + (shown - 1) * m_iRowHeight + 1, arrowW, m_iRowHeight - 2}, p_iPanel);
        else
            PlaceScrollArrows({x - arrowW - m_iGap, p_area.m_iY + 1, arrowW, m_iRowHeight - 2},
                              {x, p_area.m_iY + 1, arrowW, m_iRowHeight - 2}, p_iPanel);
    }
}

void PlayersLayout::PlaceField(const PlayersFlow& p_rFlow)
{
    // The field, a cursor after its text, and the OK and Back buttons; under
    // them the message and what to do.
    const int top = TitleBox(p_rFlow).Bottom() + m_iGap;
    const int line = LineHeight(m_iRowSize);
    const int fieldH = line + 8;
    const int buttonW = std::max(40, m_iWidth / 6);
    // What the margins and the two buttons leave: at a width of 480 the buttons are 80 wide and
    // the field 480 - 24 - 168 = 288. OK then runs from 304 to 384 and Back from 388 to 468, where
    // the right margin begins.
    const int fieldW = m_iWidth - 2 * m_iMargin - 2 * (buttonW + m_iGap);
    const int field = Add(PlacedItem::Kind::Panel, {m_iMargin, top, fieldW, fieldH}, "field", -1);
    m_lItems[static_cast<size_t>(field)].m_uColour = kField;
    // The cursor also keeps an empty field from being an empty text, which AddText would leave
    // out.
    AddText(p_rFlow.Field() + "_", {m_iMargin + 6, top + 4, fieldW - 12, line}, m_iRowSize, kDarkText,
            PlacedItem::Align::Left, "field text", field);
    const struct {
        const char* m_szLabel;
        int m_iX;
        int m_iHit;
        uint32_t m_uFill;
        uint32_t m_uText;
    } buttons[] = {{"OK", m_iMargin + fieldW + m_iGap, kHitOk, kSelected, kDarkText},
                   {"Back", m_iWidth - m_iMargin - buttonW, kHitBack, kTile, kText}};
    for (const auto& button : buttons) {
        const int control = AddControl({button.m_iX, top, buttonW, fieldH}, button.m_szLabel, button.m_iHit, false, -1);
        m_lItems[static_cast<size_t>(control)].m_uColour = button.m_uFill;
        AddText(button.m_szLabel, {button.m_iX + 2, top + 4, buttonW - 4, line}, m_iRowSize, button.m_uText,
                PlacedItem::Align::Centre, std::string(button.m_szLabel) + " label", control);
    }
    const LayoutBox message = {m_iMargin, top + fieldH + m_iGap, m_iWidth - 2 * m_iMargin, 2 * line};
    AddText(p_rFlow.Message(), message, m_iRowSize, kWarning, PlacedItem::Align::Centre, "message", -1);
    const int hintTop = message.Bottom() + m_iGap;
    // This screen has no bar, so the hint may run down almost to the bottom edge. On a low screen
    // the count can be 0 or less, and the hint is then left out.
    const int lines = std::min(3, (m_iHeight - std::max(2, m_iGap / 2) - hintTop) / line);
    const int hint = lines >= 1 ? AddText(p_rFlow.Hint(), {m_iMargin, hintTop, m_iWidth - 2 * m_iMargin, lines * line},
                                          m_iRowSize, kNote, PlacedItem::Align::Centre, "hint", -1)
                                : -1;
    if (hint >= 0) m_lItems[static_cast<size_t>(hint)].m_bTop = true;
}

void PlayersLayout::PlaceConfirmation(const PlayersFlow& p_rFlow)
{
    // A panel under the question: what the change does, then the answers.
    const LayoutBox area = ListArea(p_rFlow);
    const int panel = Add(PlacedItem::Kind::Panel, area, "panel", -1);
    m_lItems[static_cast<size_t>(panel)].m_uColour = kPanel;
    const int pad = m_iGap + 2;
    const int count = static_cast<int>(p_rFlow.Rows().size());
    // A whole number of rows, no more than there are answers: with 100 pixels free and rows of 24,
    // two answers take 48. Where not all of them fit, PlaceList gets less room than it needs and
    // adds its arrows.
    const int rowsH = std::min(count, std::max(1, (area.m_iH - 2 * pad) / m_iRowHeight)) * m_iRowHeight;
    const LayoutBox rows = {area.m_iX + pad, area.Bottom() - pad - rowsH, area.m_iW - 2 * pad, rowsH};
    PlaceList(p_rFlow, rows, panel);
    const int textTop = area.m_iY + pad;
    const int room = rows.m_iY - m_iGap - textTop;
    // The answers are placed from the bottom first and the explanation takes what is left, in the
    // small size if not even one line of the normal size fits. With no room for that either it is
    // dropped, and the answers stay.
    const int size = room >= LineHeight(m_iRowSize) ? m_iRowSize : m_iSmallSize;
    const int lines = room / LineHeight(size);
    const int text = lines >= 1 ? AddText(p_rFlow.Hint(), {rows.m_iX, textTop, rows.m_iW, lines * LineHeight(size)},
                                          size, kText, PlacedItem::Align::Centre, "explanation", panel)
                                : -1;
    if (text >= 0) m_lItems[static_cast<size_t>(text)].m_bTop = true;
    // The hint already stands in the panel as the explanation, so the bar is left for a message.
    PlaceBar(p_rFlow, BarBox(), false);
}

void PlayersLayout::PlaceBar(const PlayersFlow& p_rFlow, const LayoutBox& p_box, bool p_bHint)
{
    // What went wrong first; else what the selected tile or row notes
    // ("Guest (nothing is kept)"); else what to do.
    std::string text = p_rFlow.Message();
    uint32_t colour = kWarning;
    if (text.empty() && p_bHint) {
        colour = kNote;
        const int selected = p_rFlow.Selected();
        const std::vector<PlayersFlow::Row>& rows = p_rFlow.Rows();
        const bool tiles = IsGrid(p_rFlow.CurrentScreen());
        // The tiles have no place for a note, so the bar shows it for the selected one; on the
        // other screens PlaceList writes notes in the rows themselves.
        if (tiles && selected >= 0 && selected < static_cast<int>(rows.size()) &&
            !rows[static_cast<size_t>(selected)].m_sNote.empty())
            text = rows[static_cast<size_t>(selected)].m_sText + " " + rows[static_cast<size_t>(selected)].m_sNote;
        else
            text = p_rFlow.Hint();
    }
    AddText(text, p_box, m_iSmallSize, colour, PlacedItem::Align::Centre, "hint", -1);
}

// Gives the hit value of the first control placed that holds the point: a row's number, or one of
// the kHit values of the buttons and arrows. Pictures and texts are passed over, so a touch on a
// tile's name reaches the tile. The answer fits the screen as last placed, so Place has to run
// after the flow changes.
int PlayersLayout::HitTest(int p_iX, int p_iY) const
{
    for (const PlacedItem& item : m_lItems)
        if (item.m_eKind == PlacedItem::Kind::Control && item.m_box.Contains(p_iX, p_iY)) return item.m_iHit;
    return kHitNothing;
}

int PlayersLayout::Move(const PlayersFlow& p_rFlow, PlayersFlow::Key p_eKey) const
{
    // -1 means that the key is not handled here, which differs from an unchanged selection at an
    // edge.
    if (!IsGrid(p_rFlow.CurrentScreen()) || p_rFlow.Done()) return -1;
    const int count = static_cast<int>(p_rFlow.Rows().size());
    const int selected = p_rFlow.Selected();
    if (count == 0) return -1;
    const Grid grid = GridFor(p_rFlow);
    const int columns = grid.m_iColumns;
    const int tiles = grid.m_iTiles;
    switch (p_eKey) {
        case PlayersFlow::Key::Left:
            // Left and Right go through the rows in order, past the ends of lines and on to the
            // "Grown-ups" button.
            return std::max(0, selected - 1);
        case PlayersFlow::Key::Right:
            return std::min(count - 1, selected + 1);
        case PlayersFlow::Key::Up:
            // A selection at or past the number of tiles is the button, and Up leads from it to
            // the last tile.
            if (selected >= tiles) return tiles > 0 ? tiles - 1 : selected;
            return selected >= columns ? selected - columns : selected;
        case PlayersFlow::Key::Down:
            if (selected >= tiles) return selected;
            // With 7 tiles in 5 columns, Down goes from 1 to 6, from 3 also to 6 as there is no 8,
            // and from 5 to row 7, the button. In the chooser the tiles are all the rows, so its
            // last line has nothing below it.
            if (selected + columns < tiles) return selected + columns;
            // A shorter last line below: its last tile; on the last line,
            // the button below the tiles.
            if (selected / columns < (tiles - 1) / columns) return tiles - 1;
            return tiles < count ? tiles : selected;
        default:
            return -1;
    }
}

// Scrolls by a screenful and returns the row to select, so that the selection moves along and
// KeepInView does not pull the view straight back.
int PlayersLayout::Page(const PlayersFlow& p_rFlow, int p_iDirection)
{
    const int count = static_cast<int>(p_rFlow.Rows().size());
    const int selected = p_rFlow.Selected();
    if (count == 0) return selected;
    if (IsGrid(p_rFlow.CurrentScreen())) {
        const Grid grid = GridFor(p_rFlow);
        if (grid.m_iTiles == 0) return selected;
        m_iFirst += p_iDirection * grid.m_iLines;
        // A selected button counts as the last tile before the step. With 5 columns, 2 lines and
        // 12 tiles, a step forward from tile 3 aims at 13 and ends at 11, the last.
        const int to = std::min(selected, grid.m_iTiles - 1) + p_iDirection * grid.m_iColumns * grid.m_iLines;
        return std::max(0, std::min(grid.m_iTiles - 1, to));
    }
    const int shown = RowsShown(p_rFlow);
    // Left unchecked here, as the next Place limits it; the row returned is limited at once.
    m_iFirst += p_iDirection * shown;
    return std::max(0, std::min(count - 1, selected + p_iDirection * shown));
}

}  // namespace zoqhost
