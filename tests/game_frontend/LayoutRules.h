#pragma once
// The rules of the layout check: where the gui places what a state shows, read
// from its live view trees (and the sprites it draws by code), and what each
// state must keep at every screen size:
// - every control, text and picture that fits the screen lies whole on it,
//   unless the state names it as parked (wholly off the screen until a slide
//   brings it in); a view wholly off the screen that is not parked is a fault;
// - no two controls overlap or touch. A control is a view that takes a touch,
//   or one that shows a press or a d-pad selection (the flight's A button),
//   touch event or not, unless it stands where a touched view stands (its face);
// - no two texts run into each other;
// - no text runs under a control (a control's own label stands inside it), no
//   meter lies under one, no picture drawn later covers one, and no picture
//   drawn before lies mostly under one; a picture that shares most of a
//   control's place is its face or a ring that marks it;
// - a panel's controls lie inside the panel's backdrop (a plate that holds
//   views, or the first picture drawn in a view smaller than the screen);
// - the piles of a sum stand apart from their signs.
// A picture is an image, a view with a background colour or a sprite (where
// its frame is drawn). A view scrolled out of the window that clips it is not
// shown. What stays as the handheld's own screen has it and pictures that
// pass over controls on purpose are named in one list of allowances with the
// reason for each; an allowance the walk must meet and does not fails, so the
// list stays true.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ScreenSizeSupport.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"

namespace layoutcheck {

using sizecheck::ScreenSize;
using sizecheck::ViewRect;

// What a rule found, for the allowances.
enum class Rule {
    kCut,           // a control, text or picture not whole on the screen
    kTouching,      // two controls overlap or touch
    kTextUnder,     // a text runs under a control
    kTextsOverlap,  // two texts run into each other
    kMeterUnder,    // a meter lies under a control
    kCovered,       // a picture drawn later covers a control
    kPictureUnder,  // a picture drawn before lies under a control
    kOutOfPanel,    // a control hangs out of its panel
    kPileOnSign,    // a pile of a sum touches its sign
    kShowsNothing   // the state shows no control and no text
};

struct Allowance {
    // Whether the walk must meet it at its size in every state it names (a
    // place kept on purpose, a fault mended elsewhere) or only may (a picture
    // passing over the screen, met when a look falls on it).
    bool bAlways;
    int iWidth;  // the screen's width it holds at; 0 at every size
    const char* szState;
    Rule eRule;
    const char* szWhat;  // the control, text or picture found
    const char* szOver;  // what lies against it ("" when nothing)
    const char* szReason;
};

// Every place the check lets pass, and why. A name ending in '*' stands for
// every name it begins.
inline const Allowance kAllowances[] = {
    {true, 480, "flight summary", Rule::kCovered, "view_btn_hint", "panel_background",
     "the handheld's own screen: the summary panel's corner lies over 16x6 px of the hint button, which does "
     "nothing while the summary shows"},
    {true, 0, "map of journey *", Rule::kCovered, "waypoint_*", "bexil",
     "the bexil stands on the waypoint it has walked to, so the child sees where it is"},
    {true, 320, "map of journey *", Rule::kCovered, "waypoint_2", "waypoint_path_1_4",
     "the path's dots run into their round waypoints: where the 320x240 map closes up to 6/7, the first path's "
     "last dot lies over the corner of the second waypoint's square touch area, outside its round picture"},
    {true, 320, "map of journey *", Rule::kPictureUnder, "waypoint_1", "waypoint_path_1_1",
     "the path's dots run into their round waypoints: where the 320x240 map closes up to 6/7, the first path's "
     "first dot starts under the edge of the first waypoint's square touch area"},
    {true, 0, "orchard*", Rule::kTouching, "view_tree_apple_*", "view_tree_apple_*",
     "the tree's apples are round: their square touch areas cross at their corners, outside both apples"},
    {false, 0, "*", Rule::kCovered, "*", "image_stylus",
     "a how-to-play's stylus is drawn pressing the control it shows the child"},
    {false, 0, "balance scale, baskets*", Rule::kTouching, "view_answer_basket_*", "view_answer_basket_*",
     "the answer pan holds up to three values on 80 px: their 40 px baskets stand 30 px apart, 10 px over each "
     "other, as the scale's answer places put them"},
    {false, 0, "balance scale, baskets*", Rule::kCovered, "view_answer_basket_*", "image_answer_basket_*",
     "the answer pan holds up to three values on 80 px: a basket's 48 px picture lies over the next basket's "
     "edge, as the scale's answer places put them"},
};

// Whether a name fits a pattern (a pattern ending in '*' fits every name it begins).
inline bool NameFits(const char* p_szPattern, const std::string& p_sName)
{
    const std::string pattern = p_szPattern;
    if (!pattern.empty() && pattern.back() == '*')
        return p_sName.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return p_sName == pattern;
}

// A view, text or sprite as placed on the screen, with its place in the
// drawing order (a sprite drawn by code has no view).
struct PlacedView {
    std::string sName;
    ViewRect rect;
    gui::View* pView;
    int iOrder;
};

// A pile of a sum and the sign beside it.
struct PileAndSign {
    std::string sPile;
    ViewRect pile;
    std::string sSign;
    ViewRect sign;
};

// What a state adds to its views: the views it parks off the screen, the
// sprites it draws by code (drawn after its views) and the piles of its sums.
struct StateExtras {
    std::vector<std::string> lParked;
    std::vector<PlacedView> lSprites;
    std::vector<gui::View*> lOver;  // views drawn after the sprites
    std::vector<PileAndSign> lPiles;
    // Panels drawn over the state that cover it on purpose while they show
    // (a picture tutorial): each is checked on its own, under its name.
    std::vector<std::pair<std::string, gui::View*>> lOverlays;
};

// The views that show a quantity as a bar: the flight's energy (the rival's
// chase in a pursuit) and launch bars and the summary's distance bar.
inline bool IsMeter(gui::View* p_pView)
{
    for (const char* name : {"energy_bar", "View_launch_bar", "distance_bar_fill"})
        if (sizecheck::ViewName(p_pView) == name) return true;
    return false;
}

inline bool IsWithin(const gui::View* p_pView, const gui::View* p_pAncestor)
{
    if (p_pAncestor == nullptr) return false;
    for (const gui::View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v == p_pAncestor) return true;
    return false;
}

// Whether a touch can reach the view: the view presses on a touch (a view
// that only takes a drop is a drop area, not a control), and neither it nor a
// view above it is disabled.
inline bool TakesTouch(gui::View* p_pView)
{
    if (!zoq_test::Touchable(p_pView)) return false;
    for (gui::View* v = p_pView; v != nullptr; v = v->m_pParent)
        if (v->m_bDisabled) return false;
    return true;
}

// Whether the view shows being pressed or chosen with the d-pad: a control
// of the buttons, touch event or not.
inline bool ShowsInput(gui::View* p_pView)
{
    for (int i = 0; i < p_pView->GetEventCount(); ++i) {
        const gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e == nullptr) continue;
        for (int t = 0; t < e->m_iNumTypes; ++t) {
            const std::string type = e->m_aszTypes[t];
            if (type.compare(0, 6, "press_") == 0 || type.compare(0, 7, "select_") == 0) return true;
        }
    }
    return false;
}

inline bool Contains(const ViewRect& p_outer, const ViewRect& p_inner)
{
    return p_inner.x >= p_outer.x - 0.5 && p_inner.y >= p_outer.y - 0.5 &&
           p_inner.x + p_inner.w <= p_outer.x + p_outer.w + 0.5 && p_inner.y + p_inner.h <= p_outer.y + p_outer.h + 0.5;
}

inline double Area(const ViewRect& p_r)
{
    return std::max(0.0, p_r.w) * std::max(0.0, p_r.h);
}

inline double SharedArea(const ViewRect& p_a, const ViewRect& p_b)
{
    const double w = std::min(p_a.x + p_a.w, p_b.x + p_b.w) - std::max(p_a.x, p_b.x);
    const double h = std::min(p_a.y + p_a.h, p_b.y + p_b.h) - std::max(p_a.y, p_b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Whether two rectangles share most of their area: a control and its face.
inline bool SamePlace(const ViewRect& p_a, const ViewRect& p_b)
{
    const double shared = SharedArea(p_a, p_b);
    return shared * 2 >= Area(p_a) && shared * 2 >= Area(p_b);
}

// Whether at least a pixel's gap lies between two rectangles, across or down.
inline bool Apart(const ViewRect& p_a, const ViewRect& p_b)
{
    const double gapX = std::max(p_a.x, p_b.x) - std::min(p_a.x + p_a.w, p_b.x + p_b.w);
    const double gapY = std::max(p_a.y, p_b.y) - std::min(p_a.y + p_a.h, p_b.y + p_b.h);
    return gapX >= 0.99 || gapY >= 0.99;
}

// Whether no pixel of the rectangle lies on the screen.
inline bool WhollyOff(const ViewRect& p_r, ScreenSize p_size)
{
    return p_r.x + p_r.w <= 0.5 || p_r.y + p_r.h <= 0.5 || p_r.x >= p_size.w - 0.5 || p_r.y >= p_size.h - 0.5;
}

// Where a sprite draws its frame now: the box of its quads. False for a
// sprite hidden or without a frame.
inline bool SpriteBox(vornak::Sprite* p_pSprite, ViewRect& p_rOut)
{
    if (p_pSprite == nullptr || !p_pSprite->m_bVisible) return false;
    p_pSprite->ForceUpdateNodes();
    const gfx::Box& b = p_pSprite->m_box;
    if (b.maxX <= b.minX || b.maxY <= b.minY) return false;
    const double x0 = b.minX.Raw() / 65536.0, y0 = b.minY.Raw() / 65536.0;
    p_rOut = {x0, y0, b.maxX.Raw() / 65536.0 - x0, b.maxY.Raw() / 65536.0 - y0};
    return true;
}

// A sprite drawn by code, as the state's extras name it.
inline void AddSprite(StateExtras& p_rExtras, const std::string& p_sName, vornak::Sprite* p_pSprite)
{
    ViewRect r;
    if (SpriteBox(p_pSprite, r)) p_rExtras.lSprites.push_back({p_sName, r, nullptr, 0});
}

// What the gui places under some roots, in drawing order: a view counts when
// it and every view above it are visible and not faded out and it is not
// clipped away by a window it scrolls in. A view wholly off the screen that
// the state names as parked is not shown; any other counts, and the rules
// find it off the screen.
class Placement {
public:
    Placement(ScreenSize p_size, gui::View* p_pRolling, const std::vector<std::string>& p_lParked)
        : m_size(p_size), m_pRolling(p_pRolling), m_lParked(p_lParked)
    {
    }

    void Walk(gui::View* p_pView, bool p_bParked = false)
    {
        if (p_pView == nullptr || !p_pView->m_bVisible || p_pView->GetFade() <= math::Fixed(0)) return;
        if (IsWithin(p_pView, m_pRolling)) return;  // lines that roll over the screen on purpose
        if (ScrolledAway(p_pView)) return;
        const std::string name = sizecheck::ViewName(p_pView);
        for (const std::string& p : m_lParked) p_bParked = p_bParked || NameFits(p.c_str(), name);
        const ViewRect r = zoq_test::ScreenRect(p_pView);
        const bool shown = !(p_bParked && WhollyOff(r, m_size));
        const int order = m_iNext++;
        const std::string type = p_pView->GetTypeName();
        if (type == "textbox") {
            // A text box wholly off the screen is not drawn, and its glyphs
            // keep the place they were last drawn at: it stands where its box does.
            auto* box = static_cast<gui::TextBox*>(p_pView);
            ViewRect glyphs;
            const char* text = box->GetText();
            if (text != nullptr && text[0] != '\0' && sizecheck::GlyphRect(box, glyphs)) {
                if (WhollyOff(r, m_size)) glyphs = r;
                if (!(p_bParked && WhollyOff(glyphs, m_size))) m_lTexts.push_back({name, glyphs, p_pView, order});
            }
        }
        if (shown && r.w > 0 && r.h > 0) {
            if (TakesTouch(p_pView))
                m_lControls.push_back({name, r, p_pView, order});
            else if (ShowsInput(p_pView) && !InControl(p_pView))
                m_lInputLooks.push_back({name, r, p_pView, order});
            if (IsMeter(p_pView)) m_lMeters.push_back({name, r, p_pView, order});
            // Images and plain views with a background colour draw their own
            // rectangle, under their children; a sprite view draws its frame
            // where its sprite's hotspot puts it.
            const bool plate = type == "view" && p_pView->IsMaskBitSet(sizecheck::kBackgroundColourBit);
            if (type == "image" || plate) {
                m_lPictures.push_back({name, r, p_pView, order});
                if (plate && p_pView->GetChildCount() > 0)
                    AddPanel(m_lPictures.back(), p_pView);
                else
                    AddPanel(m_lPictures.back(), p_pView->m_pParent);
            }
        }
        if (type == "vornak_sprite") {
            // Where the view has its sprite now, not where the last draw left it.
            auto* sprite = static_cast<gui::VornakSprite*>(p_pView);
            sprite->PlaceSprite();
            ViewRect box;
            if (SpriteBox(sprite->m_pSprite, box) && !(p_bParked && WhollyOff(box, m_size)))
                m_lPictures.push_back({name, box, p_pView, order});
        }
        for (int i = 0; i < p_pView->GetChildCount(); ++i) Walk(p_pView->GetChild(static_cast<unsigned>(i)), p_bParked);
    }

    // Ends the walk: a view that shows a press or a selection is a control of
    // its own unless it stands where a control that takes the touch stands
    // (its face, as the orchard's apples are of their touch areas).
    void Finish()
    {
        for (const PlacedView& v : m_lInputLooks) {
            bool face = false;
            for (const PlacedView& c : m_lControls) face = face || SamePlace(v.rect, c.rect);
            if (!face) m_lControls.push_back(v);
        }
        m_lInputLooks.clear();
    }

    // What the walk found, in a number: the same number, the same places
    // (with or without the frames the sprites show).
    size_t Signature(bool p_bSprites) const
    {
        std::string all;
        for (const std::vector<PlacedView>* list : {&m_lControls, &m_lTexts, &m_lMeters, &m_lPictures}) {
            for (const PlacedView& v : *list)
                if (p_bSprites || (v.pView != nullptr && std::string(v.pView->GetTypeName()) != "vornak_sprite"))
                    all += v.sName + ":" + std::to_string(int(v.rect.x)) + "," + std::to_string(int(v.rect.y)) + "," +
                           std::to_string(int(v.rect.w)) + "," + std::to_string(int(v.rect.h)) + ";";
            all += "|";
        }
        return std::hash<std::string>()(all);
    }

    // A picture drawn after the views walked so far.
    void Add(const PlacedView& p_sprite)
    {
        PlacedView p = p_sprite;
        p.iOrder = m_iNext++;
        m_lPictures.push_back(p);
    }

    // A panel: its backdrop picture and the view whose controls stand on it.
    struct Panel {
        PlacedView backdrop;
        gui::View* pHolder;
    };

    std::vector<PlacedView> m_lControls, m_lTexts, m_lMeters, m_lPictures;
    std::vector<Panel> m_lPanels;

private:
    std::vector<PlacedView> m_lInputLooks;

    // A view wholly outside the window that clips it (a list's row scrolled
    // out of it) is neither drawn nor touched.
    bool ScrolledAway(gui::View* p_pView) const
    {
        if (!p_pView->ShouldClip()) return false;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        p_pView->GetClipRect(&cx, &cy, &cw, &ch);
        const ViewRect r = zoq_test::ScreenRect(p_pView);
        return r.w > 0 && r.h > 0 && !sizecheck::Overlap(r, {double(cx), double(cy), double(cw), double(ch)});
    }

    // Whether a control already found holds the view (its face).
    bool InControl(gui::View* p_pView) const
    {
        for (const PlacedView& c : m_lControls)
            if (IsWithin(p_pView, c.pView)) return true;
        return false;
    }

    // A picture is a panel's backdrop when it is a plate holding views, or
    // the first picture drawn in a view smaller than the screen, at its
    // corner and at least half its size each way.
    void AddPanel(const PlacedView& p_picture, gui::View* p_pHolder)
    {
        if (p_pHolder == nullptr || p_pHolder->m_pParent == nullptr) return;
        const ViewRect h = zoq_test::ScreenRect(p_pHolder);
        if (h.w >= m_size.w && h.h >= m_size.h) return;
        if (p_pHolder != p_picture.pView) {
            if (p_pHolder->GetChildCount() == 0 || p_pHolder->GetChild(0) != p_picture.pView) return;
            const ViewRect& r = p_picture.rect;
            if (std::abs(r.x - h.x) > 0.5 || std::abs(r.y - h.y) > 0.5 || r.w * 2 < h.w || r.h * 2 < h.h) return;
        }
        m_lPanels.push_back({p_picture, p_pHolder});
    }

    ScreenSize m_size;
    gui::View* m_pRolling;
    const std::vector<std::string>& m_lParked;
    int m_iNext = 0;
};

// The app at one screen size, with the rules over what its states show.
class LayoutFixture : public sizecheck::SizedAppFixture {
protected:
    // The rules over the views under the roots, drawn in that order, and the
    // state's extras.
    void CheckPlaces(const std::string& p_sState, const std::vector<gui::View*>& p_lRoots,
                     const StateExtras& p_extras = {}, gui::View* p_pRolling = nullptr)
    {
        for (const auto& overlay : p_extras.lOverlays)
            if (overlay.second != nullptr && overlay.second->m_bVisible)
                CheckPlaces(p_sState + ", " + overlay.first, {overlay.second});
        const ScreenSize size = GetParam();
        m_sAt = p_sState + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ": ";
        m_sState = p_sState;
        if (m_lWalked.insert(p_sState).second) ++m_iStatesChecked;
        Placement placed(size, p_pRolling, p_extras.lParked);
        Place(placed, p_lRoots, p_extras);
        // A state watched over many frames is checked again only when what
        // it shows has moved.
        const size_t signature = placed.Signature(true);
        auto last = m_lLastSignature.find(p_sState);
        if (last != m_lLastSignature.end() && last->second == signature) return;
        m_lLastSignature[p_sState] = signature;
        ++m_iPlacesChecked;
        if (placed.m_lControls.empty() && placed.m_lTexts.empty() && placed.m_lPictures.empty())
            Expect(false, Rule::kShowsNothing, "", "", "shows nothing");
        CheckWhole(placed);
        CheckControls(placed);
        for (const Placement::Panel& p : placed.m_lPanels)
            for (const PlacedView& c : placed.m_lControls)
                if (c.pView != p.pHolder && IsWithin(c.pView, p.pHolder))
                    Expect(Contains(p.backdrop.rect, c.rect), Rule::kOutOfPanel, c.sName, p.backdrop.sName,
                           "control " + Where(c) + " hangs out of its panel " + Where(p.backdrop));
        for (const PileAndSign& p : p_extras.lPiles)
            Expect(
                Apart(p.pile, p.sign), Rule::kPileOnSign, p.sPile, p.sSign,
                "pile " + sizecheck::Where(p.sPile, p.pile) + " touches its sign " + sizecheck::Where(p.sSign, p.sign));
    }

    // Runs frames until p_fnDone holds (true) or p_iMax frames have run (false).
    bool RunUntil(const std::function<bool()>& p_fnDone, int p_iMax)
    {
        for (int i = 0; i < p_iMax; ++i) {
            if (p_fnDone()) return true;
            Frame();
        }
        return p_fnDone();
    }

    // The frames that run p_fSeconds of the game at the clock's step.
    int FramesFor(double p_fSeconds) const { return int(p_fSeconds * 1e6 / double(m_uFrameUsec) + 0.5); }

    // Opens a screen and runs its opening (its slides, pop-ups and fades).
    template <class S>
    S* OpenSettled(zoq::StateNames p_eID)
    {
        S* s = Open<S>(p_eID, [](S*) { return true; });
        if (s != nullptr) Frames(FramesFor(2.5));
        return s;
    }

    // Opens a menu screen and checks it after its opening.
    template <class S>
    S* OpenAndPlace(zoq::StateNames p_eID, const std::string& p_sName, const std::vector<std::string>& p_lParked = {},
                    const char* p_szRolling = nullptr)
    {
        S* s = OpenSettled<S>(p_eID);
        if (s != nullptr) {
            StateExtras extras;
            extras.lParked = p_lParked;
            CheckPlaces(p_sName, {s->m_pView}, extras, p_szRolling ? s->m_pView->GetSubview(p_szRolling) : nullptr);
        }
        return s;
    }

    // Every allowance of the states walked at this size was needed.
    // ZOQ_LAYOUT_STATES=1 lists the states walked and how often the rules ran.
    void ExpectEveryAllowanceUsed()
    {
        if (std::getenv("ZOQ_LAYOUT_STATES") != nullptr) {
            for (const std::string& state : m_lWalked) std::printf("layout state: %s\n", state.c_str());
            std::printf("layout: %d states, the rules ran %d times\n", m_iStatesChecked, m_iPlacesChecked);
        }
        for (size_t i = 0; i < sizeof kAllowances / sizeof kAllowances[0]; ++i) {
            const Allowance& a = kAllowances[i];
            bool walked = false;
            for (const std::string& state : m_lWalked) walked = walked || NameFits(a.szState, state);
            if (!a.bAlways || (a.iWidth != 0 && a.iWidth != GetParam().w) || !walked) continue;
            EXPECT_TRUE(m_lUsed.count(i) != 0)
                << "allowance no longer needed at " << GetParam().w << " px: " << a.szState << ", " << a.szWhat << " / "
                << a.szOver << " (" << a.szReason << ")";
        }
    }

    // Runs frames until p_fnDone holds (true) or p_iMax frames have run
    // (false), checking what the state shows (p_fnRoots, p_fnExtras) at
    // least p_iEvery frames apart, each time once its views have stood still
    // for a frame (a slide, a drag or a fade has ended; the sprites may play).
    bool Watch(const std::string& p_sState, const std::function<std::vector<gui::View*>()>& p_fnRoots,
               const std::function<bool()>& p_fnDone, int p_iMax, int p_iEvery = 12,
               const std::function<StateExtras()>& p_fnExtras = nullptr)
    {
        int due = 0;
        size_t before = 0;
        for (int i = 0; i < p_iMax; ++i) {
            if (p_fnDone()) return true;
            if (i >= due) {
                const StateExtras extras = p_fnExtras ? p_fnExtras() : StateExtras();
                const std::vector<gui::View*> roots = p_fnRoots();
                std::vector<gui::View*> shown = roots;
                for (const auto& overlay : extras.lOverlays)
                    if (overlay.second != nullptr && overlay.second->m_bVisible) shown.push_back(overlay.second);
                Placement placed(GetParam(), nullptr, extras.lParked);
                Place(placed, shown, extras);
                const size_t now = placed.Signature(false) ^ std::hash<double>()(Fades(shown));
                if (i > due && now == before) {
                    CheckPlaces(p_sState, roots, extras);
                    due = i + p_iEvery;
                } else if (i > due) {
                    due = i + 3;  // still moving: a look again a little later
                }
                before = now;
            }
            Frame();
        }
        return p_fnDone();
    }

    int m_iStatesChecked = 0;  // the states walked, each counted once
    int m_iPlacesChecked = 0;  // the times the rules ran

private:
    static void Place(Placement& r_placed, const std::vector<gui::View*>& p_lRoots, const StateExtras& p_extras)
    {
        for (gui::View* root : p_lRoots) r_placed.Walk(root);
        for (const PlacedView& s : p_extras.lSprites) r_placed.Add(s);
        for (gui::View* over : p_extras.lOver) r_placed.Walk(over);
        r_placed.Finish();
    }
    // The sum of the fades of the views under the roots: a fade under way changes it.
    static double Fades(const std::vector<gui::View*>& p_lRoots)
    {
        double sum = 0;
        std::function<void(gui::View*)> add = [&](gui::View* p_pView) {
            if (p_pView == nullptr || !p_pView->m_bVisible) return;
            sum += p_pView->m_cColor.a.Raw() / 65536.0;
            for (int i = 0; i < p_pView->GetChildCount(); ++i) add(p_pView->GetChild(static_cast<unsigned>(i)));
        };
        for (gui::View* root : p_lRoots) add(root);
        return sum;
    }

    static std::string Where(const PlacedView& p_v) { return sizecheck::Where(p_v.sName, p_v.rect); }

    void Expect(bool p_bHolds, Rule p_eRule, const std::string& p_sWhat, const std::string& p_sOver,
                const std::string& p_sMessage)
    {
        if (p_bHolds) return;
        for (size_t i = 0; i < sizeof kAllowances / sizeof kAllowances[0]; ++i) {
            const Allowance& a = kAllowances[i];
            if ((a.iWidth == 0 || a.iWidth == GetParam().w) && a.eRule == p_eRule && NameFits(a.szState, m_sState) &&
                NameFits(a.szWhat, p_sWhat) && NameFits(a.szOver, p_sOver)) {
                m_lUsed.insert(i);
                return;
            }
        }
        ADD_FAILURE() << m_sAt << p_sMessage;
    }

    void CheckWhole(const Placement& p_placed)
    {
        const ScreenSize size = GetParam();
        auto whole = [&](const PlacedView& p_v, const char* p_szKind) {
            const char* how = WhollyOff(p_v.rect, size) ? " lies off the screen" : " is cut";
            Expect(sizecheck::OnScreen(p_v.rect, size), Rule::kCut, p_v.sName, "", p_szKind + Where(p_v) + how);
        };
        for (const PlacedView& c : p_placed.m_lControls) whole(c, "control ");
        for (const PlacedView& t : p_placed.m_lTexts) whole(t, "text ");
        for (const PlacedView& p : p_placed.m_lPictures)
            if (p.rect.w <= size.w && p.rect.h <= size.h) whole(p, "picture ");
    }

    // Whether a picture drawn later covers the whole view: then nothing of it shows.
    static bool Hidden(const PlacedView& p_view, const std::vector<PlacedView>& p_lPictures)
    {
        for (const PlacedView& p : p_lPictures)
            if (p.iOrder > p_view.iOrder && !IsWithin(p_view.pView, p.pView) && Contains(p.rect, p_view.rect))
                return true;
        return false;
    }

    // Whether a picture drawn between two views (not part of the later one)
    // covers where they meet: the later one stands on a panel over the other.
    static bool CoveredBetween(const PlacedView& p_a, const PlacedView& p_b, const std::vector<PlacedView>& p_lPictures)
    {
        const PlacedView& first = p_a.iOrder < p_b.iOrder ? p_a : p_b;
        const PlacedView& second = p_a.iOrder < p_b.iOrder ? p_b : p_a;
        const double x0 = std::max(first.rect.x, second.rect.x), y0 = std::max(first.rect.y, second.rect.y);
        const ViewRect meet = {x0, y0, std::min(first.rect.x + first.rect.w, second.rect.x + second.rect.w) - x0,
                               std::min(first.rect.y + first.rect.h, second.rect.y + second.rect.h) - y0};
        for (const PlacedView& p : p_lPictures)
            if (p.iOrder > first.iOrder && p.iOrder < second.iOrder && !IsWithin(first.pView, p.pView) &&
                !IsWithin(p.pView, second.pView) && Contains(p.rect, meet))
                return true;
        return false;
    }

    void CheckControls(const Placement& p_placed)
    {
        const std::vector<PlacedView>& texts = p_placed.m_lTexts;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (sizecheck::Overlap(texts[i].rect, texts[j].rect) &&
                    !CoveredBetween(texts[i], texts[j], p_placed.m_lPictures))
                    Expect(false, Rule::kTextsOverlap, texts[i].sName, texts[j].sName,
                           "text " + Where(texts[i]) + " runs into " + Where(texts[j]));
        const std::vector<PlacedView>& controls = p_placed.m_lControls;
        for (size_t i = 0; i < controls.size(); ++i) {
            const PlacedView& b = controls[i];
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const PlacedView& c = controls[j];
                if (IsWithin(b.pView, c.pView) || IsWithin(c.pView, b.pView)) continue;
                Expect(Apart(b.rect, c.rect), Rule::kTouching, b.sName, c.sName,
                       "control " + Where(b) + " touches " + Where(c));
            }
            // A text on a control is its label: it stands inside it. A text
            // drawn before a control, not its own, lies hidden under it
            // unless a panel drawn between the two covers it there.
            for (const PlacedView& t : p_placed.m_lTexts) {
                if (!sizecheck::Overlap(t.rect, b.rect)) continue;
                if (IsWithin(t.pView, b.pView) || t.iOrder > b.iOrder) {
                    Expect(Contains(b.rect, t.rect), Rule::kTextUnder, t.sName, b.sName,
                           "text " + Where(t) + " runs under " + Where(b));
                } else {
                    Expect(CoveredBetween(t, b, p_placed.m_lPictures), Rule::kTextUnder, t.sName, b.sName,
                           "text " + Where(t) + " lies hidden under " + Where(b));
                }
            }
            for (const PlacedView& m : p_placed.m_lMeters)
                Expect(!sizecheck::Overlap(m.rect, b.rect), Rule::kMeterUnder, m.sName, b.sName,
                       "meter " + Where(m) + " lies under " + Where(b));
            for (const PlacedView& p : p_placed.m_lPictures) {
                if (IsWithin(p.pView, b.pView) || !sizecheck::Overlap(p.rect, b.rect)) continue;
                if (SamePlace(p.rect, b.rect)) continue;  // its face, or a ring that marks it
                if (p.iOrder > b.iOrder) {
                    Expect(false, Rule::kCovered, b.sName, p.sName,
                           "control " + Where(b) + " is covered by " + Where(p));
                } else if (!IsWithin(b.pView, p.pView) && SharedArea(p.rect, b.rect) * 2 > Area(p.rect) &&
                           !Hidden(p, p_placed.m_lPictures)) {
                    Expect(false, Rule::kPictureUnder, b.sName, p.sName,
                           "picture " + Where(p) + " lies under control " + Where(b));
                }
            }
        }
    }

    std::string m_sAt, m_sState;
    std::set<std::string> m_lWalked;
    std::set<size_t> m_lUsed;
    std::map<std::string, size_t> m_lLastSignature;
};

}  // namespace layoutcheck
