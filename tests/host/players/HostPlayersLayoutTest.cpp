// Where the players' screen places what a family sees, read back from its
// layout without drawing a pixel: every page (who is playing with no, one,
// several and a hundred children; a new player's name, picture and grade;
// the grown-ups' question; every page of the corner; the confirmations) at
// 320x240, 480x272 and 1024x600 and at a few other window sizes. On each:
// - every control, text, picture and panel lies whole on the screen;
// - no two controls overlap or touch;
// - no text or picture lies under a control it does not belong to, and a
//   control's own label and picture lie inside it;
// - a panel's controls and texts lie inside the panel, and no control,
//   text or picture lies over a panel it is not in;
// - no two texts or pictures overlap;
// - the selected tile or row is shown, and a touch at each control's middle
//   lands on it.
// The check is shown failing on layouts broken on purpose, and the tiles
// are chosen by a touch at their middle and moved through with the arrows.
// Every control of every page, touched twice at once (a double click), acts
// as touched once: the second touch does not act on the page the first opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "PlayersFolder.h"
#include "PlayersFlow.h"
#include "PlayersLayout.h"
#include "HostPlayersWalk.h"
#include "HostTestSupport.h"

namespace {

using hosttest::TempDir;
using hosttest::WriteFile;
using zoqhost::LayoutBox;
using zoqhost::PlacedItem;
using zoqhost::PlayersFlow;
using zoqhost::PlayersLayout;
using LayoutKind = zoqhost::PlacedItem::Kind;
using LayoutKey = zoqhost::PlayersFlow::Key;
using hosttest::ChooseRow;
using hosttest::GateAnswer;
using hosttest::kLayoutSizes;
using hosttest::LayoutSize;
using hosttest::MakeChildren;
using hosttest::RowOf;

// What the check lets pass, each with its reason: none is needed.
struct LayoutAllowance {
    const char* m_szItem;
    const char* m_szOver;
    const char* m_szReason;
};
const std::vector<LayoutAllowance> kLayoutAllowances = {};

bool LayoutAllowed(const std::string& p_sItem, const std::string& p_sOver)
{
    for (const LayoutAllowance& allowance : kLayoutAllowances)
        if (p_sItem == allowance.m_szItem && p_sOver == allowance.m_szOver) return true;
    return false;
}

bool BoxInside(const LayoutBox& p_inner, const LayoutBox& p_outer)
{
    return p_inner.m_iX >= p_outer.m_iX && p_inner.m_iY >= p_outer.m_iY && p_inner.Right() <= p_outer.Right() &&
           p_inner.Bottom() <= p_outer.Bottom();
}

bool BoxesOverlap(const LayoutBox& p_a, const LayoutBox& p_b)
{
    return p_a.m_iX < p_b.Right() && p_b.m_iX < p_a.Right() && p_a.m_iY < p_b.Bottom() && p_b.m_iY < p_a.Bottom();
}

// Overlapping, or side by side with no pixel between them.
bool BoxesTouch(const LayoutBox& p_a, const LayoutBox& p_b)
{
    return p_a.m_iX <= p_b.Right() && p_b.m_iX <= p_a.Right() && p_a.m_iY <= p_b.Bottom() && p_b.m_iY <= p_a.Bottom();
}

std::string BoxText(const LayoutBox& p_box)
{
    std::ostringstream out;
    out << "(" << p_box.m_iX << "," << p_box.m_iY << " " << p_box.m_iW << "x" << p_box.m_iH << ")";
    return out.str();
}

// Whether item p_uItem belongs to item p_uOwner, at once or through the
// control it belongs to.
bool WithinItem(const std::vector<PlacedItem>& p_lItems, size_t p_uItem, size_t p_uOwner)
{
    for (int at = p_lItems[p_uItem].m_iOwner, steps = 0; at >= 0 && steps < 8; ++steps) {
        if (static_cast<size_t>(at) == p_uOwner) return true;
        if (static_cast<size_t>(at) >= p_lItems.size()) break;
        at = p_lItems[static_cast<size_t>(at)].m_iOwner;
    }
    return false;
}

// A fault of a placement: what is wrong with an item, and the item it lies
// over or in when there is one.
struct LayoutFault {
    std::string m_sItem;
    std::string m_sWhat;
    std::string m_sOver;
    bool operator==(const LayoutFault& p_other) const
    {
        return m_sItem == p_other.m_sItem && m_sWhat == p_other.m_sWhat && m_sOver == p_other.m_sOver;
    }
};

// The faults of a placement on a screen of p_iW x p_iH; in words, with the
// places, in p_pWords.
std::vector<LayoutFault> LayoutFaults(const std::vector<PlacedItem>& p_lItems, int p_iW, int p_iH,
                                      std::string* p_pWords = nullptr)
{
    std::vector<LayoutFault> faults;
    auto fault = [&](const PlacedItem& p_item, const char* p_szWhat, const PlacedItem* p_pOver) {
        if (p_pOver && LayoutAllowed(p_item.m_sName, p_pOver->m_sName)) return;
        faults.push_back({p_item.m_sName, p_szWhat, p_pOver ? p_pOver->m_sName : ""});
        if (p_pWords)
            *p_pWords += "\n  " + p_item.m_sName + " " + BoxText(p_item.m_box) + " " + p_szWhat +
                         (p_pOver ? " " + p_pOver->m_sName + " " + BoxText(p_pOver->m_box) : "");
    };
    const LayoutBox screen = {0, 0, p_iW, p_iH};
    const size_t count = p_lItems.size();
    for (size_t i = 0; i < count; ++i) {
        const PlacedItem& item = p_lItems[i];
        if (item.m_box.m_iW <= 0 || item.m_box.m_iH <= 0) fault(item, "has no size", nullptr);
        if (!BoxInside(item.m_box, screen)) fault(item, "is not whole on the screen", nullptr);
        const bool owned = item.m_iOwner >= 0 && static_cast<size_t>(item.m_iOwner) < count;
        if (owned && !BoxInside(item.m_box, p_lItems[static_cast<size_t>(item.m_iOwner)].m_box))
            fault(item, "sticks out of", &p_lItems[static_cast<size_t>(item.m_iOwner)]);
        for (size_t k = 0; k < count; ++k) {
            const PlacedItem& other = p_lItems[k];
            if (k == i || static_cast<int>(k) == item.m_iOwner) continue;
            const bool control = other.m_eKind == LayoutKind::Control;
            const bool shown = other.m_eKind == LayoutKind::Text || other.m_eKind == LayoutKind::Picture;
            switch (item.m_eKind) {
                case LayoutKind::Control:
                    if (control && k > i && BoxesTouch(item.m_box, other.m_box))
                        fault(item, "overlaps or touches", &other);
                    if (other.m_eKind == LayoutKind::Panel && BoxesOverlap(item.m_box, other.m_box))
                        fault(item, "lies over a panel it is not in:", &other);
                    break;
                case LayoutKind::Text:
                case LayoutKind::Picture:
                    if (control && BoxesOverlap(item.m_box, other.m_box)) fault(item, "lies under", &other);
                    if (shown && k > i && BoxesOverlap(item.m_box, other.m_box)) fault(item, "overlaps", &other);
                    if (other.m_eKind == LayoutKind::Panel && !WithinItem(p_lItems, i, k) &&
                        BoxesOverlap(item.m_box, other.m_box))
                        fault(item, "lies over a panel it is not in:", &other);
                    break;
                case LayoutKind::Panel:
                    break;
            }
        }
    }
    return faults;
}

std::string LayoutWords(const std::vector<PlacedItem>& p_lItems, int p_iW, int p_iH)
{
    std::string words;
    LayoutFaults(p_lItems, p_iW, p_iH, &words);
    return words;
}

LayoutBox ItemBox(const PlayersLayout& p_rLayout, const std::string& p_sName)
{
    for (const PlacedItem& item : p_rLayout.Items())
        if (item.m_sName == p_sName) return item.m_box;
    ADD_FAILURE() << "nothing placed as " << p_sName;
    return {};
}

int CentreHit(const PlayersLayout& p_rLayout, const LayoutBox& p_box)
{
    return p_rLayout.HitTest(p_box.m_iX + p_box.m_iW / 2, p_box.m_iY + p_box.m_iH / 2);
}

// Every page a walk shows, laid out at every size and checked.
class LayoutWalk {
public:
    LayoutWalk()
    {
        for (const LayoutSize& size : kLayoutSizes) m_lLayouts.emplace_back(size.m_iW, size.m_iH);
    }

    void Check(const PlayersFlow& p_rFlow, const std::string& p_sPage)
    {
        m_screens.insert(static_cast<int>(p_rFlow.CurrentScreen()));
        ++m_iPages;
        for (PlayersLayout& layout : m_lLayouts) {
            layout.Place(p_rFlow);
            const std::string where =
                p_sPage + " at " + std::to_string(layout.Width()) + "x" + std::to_string(layout.Height());
            EXPECT_EQ("", LayoutWords(layout.Items(), layout.Width(), layout.Height())) << where;
            int selected = 0;
            for (const PlacedItem& item : layout.Items()) {
                if (item.m_eKind != LayoutKind::Control) continue;
                EXPECT_EQ(item.m_iHit, CentreHit(layout, item.m_box)) << where << ": " << item.m_sName;
                if (item.m_bSelected) {
                    ++selected;
                    EXPECT_EQ(p_rFlow.Selected(), item.m_iHit) << where;
                }
            }
            // The selected tile or row shows, wherever the page is scrolled.
            EXPECT_EQ(p_rFlow.Rows().empty() ? 0 : 1, selected) << where;
        }
    }
    int Pages() const { return m_iPages; }
    size_t Screens() const { return m_screens.size(); }

private:
    std::vector<PlayersLayout> m_lLayouts;
    std::set<int> m_screens;
    int m_iPages = 0;
};

TEST(HostPlayersLayout, EveryPageIsLaidOutWholeAtEverySize)
{
    LayoutWalk walk;
    for (const hosttest::Family& family : hosttest::kFamilies)
        hosttest::WalkFamily(
            [&walk](const PlayersFlow& p_rFlow, const std::string& p_sPage) { walk.Check(p_rFlow, p_sPage); },
            family.m_iChildren, family.m_bWindow);
    // All nine pages of the flow were seen.
    EXPECT_EQ(9u, walk.Screens());
    EXPECT_GE(walk.Pages(), 80);
}

// A child whose profile cannot be read has a picture of its own, not the
// guest's figure, so that a child who cannot read does not take one for the
// other.
TEST(HostPlayersLayout, AChildWithoutAProfileDoesNotWearTheGuestsFigure)
{
    TempDir dir;
    MakeChildren(dir.Path(), 4);
    PlayersFlow flow(dir.Path(), 7, nullptr);
    PlayersLayout layout(480, 272);
    layout.Place(flow);
    auto pictureOf = [&](const std::string& p_sRow) {
        const std::string tile = "tile " + std::to_string(RowOf(flow, p_sRow));
        for (const PlacedItem& item : layout.Items())
            if (item.m_sName == tile + " picture") return item.m_iPicture;
        ADD_FAILURE() << "no picture on " << tile;
        return 0;
    };
    EXPECT_EQ(zoqhost::kPictureUnknown, pictureOf("Player 4"));
    EXPECT_EQ(zoqhost::kPictureFigure, pictureOf("Guest"));
    EXPECT_EQ(zoqhost::kPicturePlus, pictureOf("New player"));
}

// A layout of the list of four children at 480x272 and of the removal's
// question, each broken on purpose: the check names the fault.
TEST(HostPlayersLayout, TheCheckFailsOnABrokenLayout)
{
    TempDir dir;
    MakeChildren(dir.Path(), 4);
    PlayersFlow flow(dir.Path(), 7, nullptr);
    PlayersLayout list(480, 272);
    list.Place(flow);
    ASSERT_EQ("", LayoutWords(list.Items(), 480, 272));
    flow.Select(RowOf(flow, "Grown-ups"));
    flow.Press(LayoutKey::A);
    flow.Type(std::to_string(GateAnswer(flow)));
    flow.Press(LayoutKey::A);
    flow.Select(0);
    flow.Press(LayoutKey::A);
    ChooseRow(flow, "Remove " + flow.Title());
    PlayersLayout confirm(480, 272);
    confirm.Place(flow);
    ASSERT_EQ("", LayoutWords(confirm.Items(), 480, 272));

    using Items = std::vector<PlacedItem>;
    auto find = [](Items& p_lItems, const std::string& p_sName) -> PlacedItem& {
        for (PlacedItem& item : p_lItems)
            if (item.m_sName == p_sName) return item;
        ADD_FAILURE() << p_sName;
        return p_lItems.front();
    };
    const struct {
        const char* m_szBroken;
        bool m_bConfirm;
        std::function<void(Items&)> m_fBreak;
        LayoutFault m_expected;
    } cases[] = {
        {"Grown-ups moved off the screen",
         false,
         [&](Items& p) { find(p, "grown-ups").m_box.m_iX = 490; },
         {"grown-ups", "is not whole on the screen", ""}},
        {"Grown-ups half below the screen",
         false,
         [&](Items& p) { find(p, "grown-ups").m_box.m_iY = 272 - find(p, "grown-ups").m_box.m_iH / 2; },
         {"grown-ups", "is not whole on the screen", ""}},
        {"a tile moved over the next",
         false,
         [&](Items& p) { find(p, "tile 1").m_box.m_iX = find(p, "tile 0").m_box.m_iX + 20; },
         {"tile 0", "overlaps or touches", "tile 1"}},
        {"two tiles with no gap",
         false,
         [&](Items& p) { find(p, "tile 1").m_box.m_iX = find(p, "tile 0").m_box.Right(); },
         {"tile 0", "overlaps or touches", "tile 1"}},
        {"Grown-ups moved up onto the last tile",
         false,
         [&](Items& p) {
             find(p, "grown-ups").m_box.m_iX = find(p, "tile 5").m_box.m_iX + 10;
             find(p, "grown-ups").m_box.m_iY = find(p, "tile 5").m_box.m_iY + 10;
         },
         {"tile 5", "overlaps or touches", "grown-ups"}},
        {"the hint under Grown-ups",
         false,
         [&](Items& p) { find(p, "hint").m_box = find(p, "grown-ups").m_box; },
         {"hint", "lies under", "grown-ups"}},
        {"a name below its tile",
         false,
         [&](Items& p) { find(p, "tile 0 name").m_box.m_iY = find(p, "tile 0").m_box.Bottom() + 2; },
         {"tile 0 name", "sticks out of", "tile 0"}},
        {"the title down over the first tile",
         false,
         [&](Items& p) { find(p, "title").m_box.m_iY += 40; },
         {"title", "lies under", "tile 0"}},
        {"the title over the first picture",
         false,
         [&](Items& p) { find(p, "title").m_box = find(p, "tile 0 picture").m_box; },
         {"title", "overlaps", "tile 0 picture"}},
        {"an answer below its panel",
         true,
         [&](Items& p) { find(p, "row 1").m_box.m_iY = find(p, "panel").m_box.Bottom() + 1; },
         {"row 1", "sticks out of", "panel"}},
        {"the question down into the panel",
         true,
         [&](Items& p) { find(p, "title").m_box.m_iY += 40; },
         {"title", "lies over a panel it is not in:", "panel"}},
        {"an answer half out of its panel",
         true,
         [&](Items& p) { find(p, "row 1").m_box.m_iX -= find(p, "row 1").m_box.m_iW / 2; },
         {"row 1", "sticks out of", "panel"}},
    };
    for (const auto& c : cases) {
        Items items = c.m_bConfirm ? confirm.Items() : list.Items();
        c.m_fBreak(items);
        const std::vector<LayoutFault> faults = LayoutFaults(items, 480, 272);
        EXPECT_NE(faults.end(), std::find(faults.begin(), faults.end(), c.m_expected))
            << c.m_szBroken << ":" << LayoutWords(items, 480, 272);
    }
}

// At each size a touch at the middle of a child's tile plays as that child,
// and one at the middle of a picture gives a new player that picture.
TEST(HostPlayersLayout, ATouchAtATilesMiddleChoosesIt)
{
    int size = 0;
    for (const LayoutSize& screen : kLayoutSizes) {
        const std::string where = std::to_string(screen.m_iW) + "x" + std::to_string(screen.m_iH);
        TempDir dir;
        MakeChildren(dir.Path(), 5);
        PlayersFlow flow(dir.Path(), 7, nullptr);
        PlayersLayout layout(screen.m_iW, screen.m_iH);
        layout.Place(flow);
        // A different child at each size, its name read from its tile.
        const int tile = size % 5 == 2 ? 3 : size % 5;
        const std::string shown = flow.Rows()[static_cast<size_t>(tile)].m_sText;
        const int hit = CentreHit(layout, ItemBox(layout, "tile " + std::to_string(tile)));
        ASSERT_EQ(tile, hit) << where;
        flow.Tap(hit);
        ASSERT_TRUE(flow.Done()) << where;
        zoqhost::PlayersFolder folder(dir.Path());
        std::vector<zoqhost::PlayerEntry> players;
        std::string error;
        ASSERT_TRUE(folder.List(players, error)) << error;
        ASSERT_FALSE(players.empty());
        EXPECT_EQ(flow.Chosen(), players.front().m_iId) << where;
        EXPECT_EQ(shown, players.front().ShownName()) << where;

        // A new player: the picture touched is the one kept.
        TempDir fresh;
        PlayersFlow first(fresh.Path(), 7, nullptr);
        first.Type("Mia");
        first.Press(LayoutKey::A);
        ASSERT_EQ(PlayersFlow::Screen::Picture, first.CurrentScreen());
        const int picture = (7 * size + 5) % zoqhost::kPictureCount;
        layout.Place(first);
        first.Tap(CentreHit(layout, ItemBox(layout, "picture " + std::to_string(picture))));
        ASSERT_EQ(PlayersFlow::Screen::Grade, first.CurrentScreen()) << where;
        first.Press(LayoutKey::A);
        ASSERT_TRUE(first.Done());
        EXPECT_NE(std::string::npos,
                  hosttest::ReadFile(fresh.Path() + "1/profile.txt").find("picture=" + std::to_string(picture) + "\n"))
            << where;
        ++size;
    }
}

// The tile an arrow should reach, read from where the tiles are drawn: the
// next or previous in reading order, or the one straight above or below;
// below the last line, the button under the tiles when there is one.
int TileReached(const PlayersLayout& p_rLayout, int p_iFrom, LayoutKey p_eKey, int p_iCount, bool p_bButton)
{
    std::vector<LayoutBox> tiles;
    for (const PlacedItem& item : p_rLayout.Items())
        if (item.m_eKind == LayoutKind::Control && item.m_sName.compare(0, 5, "grown") != 0)
            tiles.push_back(item.m_box);
    const LayoutBox from = tiles[static_cast<size_t>(p_iFrom)];
    const int last = static_cast<int>(tiles.size()) - 1;
    switch (p_eKey) {
        case LayoutKey::Left:
            return std::max(0, p_iFrom - 1);
        case LayoutKey::Right:
            return std::min(p_iCount - 1, p_iFrom + 1);
        case LayoutKey::Up:
        case LayoutKey::Down: {
            const bool down = p_eKey == LayoutKey::Down;
            int best = -1;
            for (int i = 0; i <= last; ++i) {
                const LayoutBox& box = tiles[static_cast<size_t>(i)];
                const bool nextLine = down ? box.m_iY > from.m_iY : box.m_iY < from.m_iY;
                const bool closer = best < 0 || (down ? box.m_iY < tiles[static_cast<size_t>(best)].m_iY
                                                      : box.m_iY > tiles[static_cast<size_t>(best)].m_iY);
                if (nextLine && box.m_iX == from.m_iX && closer) best = i;
            }
            if (best >= 0) return best;
            if (down && tiles[static_cast<size_t>(last)].m_iY > from.m_iY) return last;
            return down && p_bButton ? last + 1 : p_iFrom;
        }
        default:
            return -1;
    }
}

TEST(HostPlayersLayout, TheArrowsMoveThroughTheTilesAsTheyAreDrawn)
{
    TempDir dir;
    MakeChildren(dir.Path(), 4);
    for (const LayoutSize& screen : kLayoutSizes) {
        PlayersLayout layout(screen.m_iW, screen.m_iH);
        PlayersFlow flow(dir.Path(), 7, nullptr);
        PlayersFlow pictures(dir.Path(), 7, nullptr);
        ChooseRow(pictures, "New player");
        pictures.Type("Zed");
        pictures.Press(LayoutKey::A);
        for (PlayersFlow* page : {&flow, &pictures}) {
            const bool list = page == &flow;
            const int count = static_cast<int>(page->Rows().size());
            const int tiles = list ? count - 1 : count;
            for (int from = 0; from < tiles; ++from) {
                page->Select(from);
                layout.Place(*page);
                // Every tile shows: four children fit on every screen.
                int shown = 0;
                for (const PlacedItem& item : layout.Items())
                    shown += item.m_eKind == LayoutKind::Control && item.m_iHit >= 0 && item.m_iHit < tiles;
                ASSERT_EQ(tiles, shown) << screen.m_iW << "x" << screen.m_iH;
                for (LayoutKey key : {LayoutKey::Left, LayoutKey::Right, LayoutKey::Up, LayoutKey::Down})
                    EXPECT_EQ(TileReached(layout, from, key, count, list), layout.Move(*page, key))
                        << screen.m_iW << "x" << screen.m_iH << (list ? " players" : " pictures") << " from " << from
                        << " key " << static_cast<int>(key);
            }
        }
        // From "Grown-ups", Up goes back to the last tile; on other pages
        // the flow takes the arrows.
        flow.Select(static_cast<int>(flow.Rows().size()) - 1);
        EXPECT_EQ(static_cast<int>(flow.Rows().size()) - 2, layout.Move(flow, LayoutKey::Up));
        ChooseRow(flow, "New player");
        EXPECT_EQ(-1, layout.Move(flow, LayoutKey::Down));
    }
}

// A hundred children page by page: the scroll arrows show and a page goes
// as many tiles on as the page shows, each tile in view once.
TEST(HostPlayersLayout, AHundredChildrenArePagedThrough)
{
    TempDir dir;
    MakeChildren(dir.Path(), 100);
    for (const LayoutSize& screen : kLayoutSizes) {
        PlayersLayout layout(screen.m_iW, screen.m_iH);
        PlayersFlow flow(dir.Path(), 7, nullptr);
        std::set<int> seen;
        int pages = 0;
        int lastEnd = 0;
        for (; pages < 200; ++pages) {
            layout.Place(flow);
            int first = -1, shown = 0;
            for (const PlacedItem& item : layout.Items())
                if (item.m_eKind == LayoutKind::Control && item.m_iHit >= 0 && item.m_sName != "grown-ups") {
                    if (first < 0) first = item.m_iHit;
                    ++shown;
                    seen.insert(item.m_iHit);
                }
            ASSERT_EQ(zoqhost::kHitScrollDown, CentreHit(layout, ItemBox(layout, "scroll down")));
            ASSERT_EQ(zoqhost::kHitScrollUp, CentreHit(layout, ItemBox(layout, "scroll up")));
            // Each page's tiles follow the page before's; the last page
            // ends with the last tile.
            const bool end = first + shown >= 102;
            if (pages > 0) {
                EXPECT_TRUE(end ? first <= lastEnd : first == lastEnd)
                    << screen.m_iW << "x" << screen.m_iH << " " << first << " after " << lastEnd;
            }
            if (end) break;
            lastEnd = first + shown;
            const int to = layout.Page(flow, 1);
            EXPECT_EQ(std::min(101, flow.Selected() + shown), to) << screen.m_iW << "x" << screen.m_iH;
            flow.Select(to);
        }
        EXPECT_EQ(102u, seen.size()) << screen.m_iW << "x" << screen.m_iH;  // 100 children, New player, Guest
        EXPECT_GT(pages, 1);
    }
}

// The pictures of the players' tiles: at least 64 pixels tall on the
// handheld's screen, 48 on the smallest, the name beneath in the tile.
TEST(HostPlayersLayout, ThePicturesAreLargeWithTheNameBeneath)
{
    const struct {
        LayoutSize m_size;
        int m_iAtLeast;
    } cases[] = {{{320, 240}, 48}, {{480, 272}, 64}, {{1024, 600}, 128}};
    for (int children : {1, 4, 100}) {
        TempDir dir;
        MakeChildren(dir.Path(), children);
        PlayersFlow flow(dir.Path(), 7, nullptr);
        for (const auto& c : cases) {
            PlayersLayout layout(c.m_size.m_iW, c.m_size.m_iH);
            layout.Place(flow);
            int tiles = 0;
            for (const PlacedItem& item : layout.Items()) {
                if (item.m_eKind != LayoutKind::Control || item.m_sName.compare(0, 5, "tile ") != 0) continue;
                ++tiles;
                const LayoutBox picture = ItemBox(layout, item.m_sName + " picture");
                const LayoutBox name = ItemBox(layout, item.m_sName + " name");
                EXPECT_GE(picture.m_iH, c.m_iAtLeast) << c.m_size.m_iW << " " << item.m_sName;
                EXPECT_GE(name.m_iY, picture.Bottom()) << item.m_sName;
            }
            EXPECT_GE(tiles, std::min(children + 2, 6)) << c.m_size.m_iW << " with " << children;
        }
    }
}

// A touch at (x, y) as the app takes it: put down where the page takes
// touches, and lifted on the control it went down on.
void TouchAt(PlayersLayout& p_rLayout, PlayersFlow& p_rFlow, int p_iX, int p_iY)
{
    p_rLayout.Place(p_rFlow);
    if (!p_rFlow.TakesTouches()) return;
    const int hit = p_rLayout.HitTest(p_iX, p_iY);
    if (hit >= 0)
        p_rFlow.Tap(hit);
    else if (hit == zoqhost::kHitOk)
        p_rFlow.Press(LayoutKey::A);
    else if (hit == zoqhost::kHitBack)
        p_rFlow.GoBack();
    else if (hit == zoqhost::kHitScrollUp || hit == zoqhost::kHitScrollDown)
        p_rFlow.Select(p_rLayout.Page(p_rFlow, hit == zoqhost::kHitScrollUp ? -1 : 1));
}

// Where a page stands: the rows chosen from the list (through the
// grown-ups' question where the corner is gone into), then a name typed and
// taken where one is given.
struct TouchPage {
    const char* m_szName;
    bool m_bCorner;
    std::vector<std::string> m_lRows;
    const char* m_szTyped = nullptr;
};

// Every control of each page, at each of the device's screens, touched once,
// and touched twice at once: both leave the same page and the same players'
// folder (a double click on a grade does not answer the question it opens).
TEST(HostPlayersLayout, AControlTouchedTwiceAtOnceActsOnce)
{
    const std::vector<TouchPage> pages = {
        {"who is playing", false, {}},
        {"a new player's name", false, {"New player"}},
        {"a new player's picture", false, {"New player"}, "Ava"},
        {"the grown-ups' question", false, {"Grown-ups"}},
        {"the corner", true, {}},
        {"a player in the corner", true, {"Mia"}},
        {"a grade in the corner", true, {"Mia", "Change the grade"}},
        {"a removal in the corner", true, {"Mia", "Remove Mia"}},
    };
    struct Outcome {
        std::string m_sTitle, m_sProfile;
        bool m_bDone = false;
        int m_iChosen = 0;
        bool operator==(const Outcome& p_o) const
        {
            return m_sTitle == p_o.m_sTitle && m_sProfile == p_o.m_sProfile && m_bDone == p_o.m_bDone &&
                   m_iChosen == p_o.m_iChosen;
        }
    };
    int controls = 0;
    for (const LayoutSize& screen : {kLayoutSizes[0], kLayoutSizes[1], kLayoutSizes[2]}) {
        for (const TouchPage& page : pages) {
            // The page's controls, then each touched once and twice in a fresh folder.
            auto run = [&](size_t p_uControl, int p_iTouches, size_t& p_rControls, Outcome& p_rOut) {
                TempDir dir;
                zoqhost::PlayersFolder folder(dir.Path());
                std::string error;
                int id = 0;
                ASSERT_TRUE(folder.Create("Mia", 0, 1, id, error)) << error;
                uint64_t now = 0;
                PlayersFlow flow(dir.Path(), 7, nullptr);
                flow.SetClock([&now] { return now; });
                if (page.m_bCorner) {
                    ChooseRow(flow, "Grown-ups");
                    flow.Type(std::to_string(GateAnswer(flow)));
                    flow.Press(LayoutKey::A);
                }
                for (const std::string& row : page.m_lRows) ChooseRow(flow, row);
                if (page.m_szTyped != nullptr) {
                    flow.Type(page.m_szTyped);
                    flow.Press(LayoutKey::A);
                }
                now += PlayersFlow::kTouchWaitUsec;
                PlayersLayout layout(screen.m_iW, screen.m_iH);
                layout.Place(flow);
                std::vector<LayoutBox> boxes;
                for (const PlacedItem& item : layout.Items())
                    if (item.m_eKind == LayoutKind::Control && item.m_iHit != zoqhost::kHitNothing)
                        boxes.push_back(item.m_box);
                p_rControls = boxes.size();
                if (p_uControl >= boxes.size()) return;
                const LayoutBox& b = boxes[p_uControl];
                for (int t = 0; t < p_iTouches; ++t) TouchAt(layout, flow, b.m_iX + b.m_iW / 2, b.m_iY + b.m_iH / 2);
                p_rOut = {flow.Title(), hosttest::ReadFile(dir.Path() + "1/profile.txt"), flow.Done(), flow.Chosen()};
            };
            size_t count = 0;
            Outcome unused;
            run(0, 0, count, unused);
            ASSERT_GT(count, 0u) << page.m_szName;
            for (size_t c = 0; c < count; ++c) {
                Outcome once, twice;
                size_t n = 0;
                run(c, 1, n, once);
                run(c, 2, n, twice);
                ++controls;
                EXPECT_TRUE(once == twice)
                    << screen.m_iW << "x" << screen.m_iH << ", " << page.m_szName << ", control " << c << ": once \""
                    << once.m_sTitle << "\", twice \"" << twice.m_sTitle << "\"; playing once " << once.m_iChosen
                    << ", twice " << twice.m_iChosen << "; profile once:\n"
                    << once.m_sProfile << "twice:\n"
                    << twice.m_sProfile;
            }
        }
    }
    EXPECT_GT(controls, 0);
}

}  // namespace
