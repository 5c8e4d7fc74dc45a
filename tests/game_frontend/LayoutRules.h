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
// - a panel's controls and pictures lie inside the panel's backdrop (a plate
//   that holds views, or the first picture drawn in a view smaller than the
//   screen);
// - no picture is drawn over a meter, nor over part of another picture: a
//   picture may stand whole on another (a background, a plate, a panel's
//   backdrop, a sprite's plate), be part of it (a view's children, a
//   control's face), or share its place (a ring that marks it), but one that
//   covers part of another's content hides what that one shows. A picture
//   that covers half the screen is a background;
// - every text is drawn at an em a child reads (LeastEm), measured from the
//   glyphs its box lays out after its automatic shrinking, and its glyphs lie
//   inside its box;
// - the piles of a sum stand apart from their signs, and each reads as a
//   pile: its gems drawn large enough for the screen and closer to each other
//   than to its sign;
// - the pictures of two sums side by side stand apart as two groups
//   (support/SumPictures.h).
// A picture is an image, a view with a background colour or a sprite (where
// its frame is drawn). A view scrolled out of the window that clips it is not
// shown. What stays as the handheld's own screen has it and pictures that
// pass over controls on purpose are named in one list of allowances with the
// reason for each and how much each lets pass: the pixels of overlap (or how
// far out), or the one thing the state names; more fails. An allowance the
// walk must meet and does not fails, so the list stays true.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LayoutGeometry.h"
#include "LayoutText.h"
#include "ScreenSizeSupport.h"
#include "support/SumPictures.h"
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
    kOutOfPanel,    // a control or a picture hangs out of its panel
    kPictureOver,   // a picture drawn over a meter or over part of another picture
    kTextTooSmall,  // a text drawn at an em smaller than a child reads
    kTextOutOfBox,  // a text drawn past its box
    kPileOnSign,    // a pile of a sum touches its sign
    kPileGroups,    // the pictures of two sums do not stand apart as groups
    kPileSpread,    // a pile's gems are too small, or stand as far apart as from its sign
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
    // The most it lets pass: the pixels of overlap (the lesser of the
    // overlap's width and height) or of how far out, rounded to whole pixels;
    // kNamedOnly for an allowance whose "@" pattern names the one thing the
    // state gives (StateExtras::lNames), at any overlap.
    int iMost;
    const char* szReason;
};
const int kNamedOnly = -1;

// Every place the check lets pass, how much and why. A name ending in '*'
// stands for every name it begins; "@KEY" for the one name the state gives
// for KEY.
inline const Allowance kAllowances[] = {
    {true, 480, "flight summary", Rule::kCovered, "view_btn_hint", "panel_background", 6,
     "the handheld's own screen: the summary panel's corner lies over 16x6 px of the hint button, which does "
     "nothing while the summary shows"},
    {true, 0, "map of journey *", Rule::kCovered, "@bexil's waypoint", "bexil", kNamedOnly,
     "the bexil stands on the waypoint it has walked to, so the child sees where it is"},
    {true, 320, "map of journey *", Rule::kCovered, "waypoint_2", "waypoint_path_1_4", 3,
     "the path's dots run into their round waypoints: where the 320x240 map closes up to 6/7, the first path's "
     "last dot lies over the corner of the second waypoint's square touch area, outside its round picture"},
    {true, 320, "map of journey *", Rule::kPictureUnder, "waypoint_1", "waypoint_path_1_1", 3,
     "the path's dots run into their round waypoints: where the 320x240 map closes up to 6/7, the first path's "
     "first dot starts under the edge of the first waypoint's square touch area"},
    {true, 0, "orchard*", Rule::kTouching, "view_tree_apple_*", "view_tree_apple_*", 2,
     "the tree's apples are round: their square touch areas cross at their corners, outside both apples"},
    {false, 0, "*", Rule::kCovered, "*", "image_stylus", 26,
     "a how-to-play's stylus is drawn pressing the control it shows the child"},
    {false, 0, "balance scale, baskets*", Rule::kTouching, "view_answer_basket_*", "view_answer_basket_*", 10,
     "the answer pan holds up to three values on 80 px: their 40 px baskets stand 30 px apart, 10 px over each "
     "other, as the scale's answer places put them"},
    {false, 0, "balance scale, baskets*", Rule::kCovered, "view_answer_basket_*", "image_answer_basket_*", 14,
     "the answer pan holds up to three values on 80 px: a basket's 48 px picture lies over the next basket's "
     "edge, as the scale's answer places put them"},
    {false, 0, "balance scale, baskets*", Rule::kPictureOver, "view_answer_ring_*", "view_answer_ring_*", 14,
     "the rings that mark the answer pan's baskets overlap as the baskets do"},
    {false, 0, "balance scale*", Rule::kPictureOver, "view_target_ring_*", "scales", 41,
     "a ring marks the pile or basket standing on the scale's pan: it reaches past the scale's picture around it"},
    {false, 0, "balance scale*", Rule::kPictureOver, "view_answer_ring_*", "scales", 3,
     "a ring marks a pile or basket standing on the scale's pan: it reaches past the scale's picture around it"},
    {false, 0, "balance scale*", Rule::kPictureOver, "view_option_ring_*", "Image_overlay_bush", 18,
     "a ring marks an option standing on the bush at the bottom: it reaches over the bush around it"},
    {false, 0, "*", Rule::kPictureOver, "image_stylus", "*", 20,
     "a how-to-play's stylus is drawn pressing the picture it shows the child"},
    {false, 0, "word game*", Rule::kPictureOver, "*", "image_stylus", 15,
     "the word game draws its gems, signs and dopple by code after its views: where the how-to-play's stylus "
     "points at them, they lie over its tip"},
    {false, 0, "map of journey *", Rule::kPictureOver, "bexil", "waypoint_path_*", 5,
     "the bexil stands on its waypoint at the end of the paths and walks along them: its feet reach over the "
     "nearest dots"},
    {true, 0, "orchard*", Rule::kPictureOver, "shelf_board", "tree", 6,
     "the apples' shelf stands at the tree's foot: its board lies in front of the trunk's lowest pixels"},
    {false, 0, "spinner race*", Rule::kOutOfPanel, "image_spinner_*", "image_spinner_highlight_*", 12,
     "the wheels are round: while a wheel spins, its square frame turned reaches past the highlight behind it, "
     "outside the round wheel"},
    {true, 320, "options, the erase question", Rule::kPictureOver, "View_erase_confirm", "*", 76,
     "the erase question is a panel that slides up over the options, which wait behind it until it is answered"},
    {true, 480, "options, the erase question", Rule::kPictureOver, "View_erase_confirm", "*", 60,
     "the erase question is a panel that slides up over the options, which wait behind it until it is answered "
     "(on 1024x600 it stops in the middle, clear of them)"},
    {true, 480, "flight summary", Rule::kPictureOver, "panel_background", "View_launch_bar", 6,
     "the handheld's own screen: the summary panel's lower edge lies over the launch bar, which does nothing "
     "while the summary shows"},
    {true, 480, "flight summary", Rule::kPictureOver, "panel_background", "launch_bar_border", 6,
     "the handheld's own screen: the summary panel's lower edge lies over the launch bar's border"},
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
    // A text's box on the screen and the em its glyphs are drawn at.
    ViewRect box = {0, 0, 0, 0};
    double fEm = 0;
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
    std::vector<zoq_test::SumPicture> lSums;  // the pictures of sums side by side, left to right
    // Panels drawn over the state that cover it on purpose while they show
    // (a picture tutorial): each is checked on its own, under its name.
    std::vector<std::pair<std::string, gui::View*>> lOverlays;
    // The names an allowance's "@KEY" pattern stands for while the state shows
    // (the waypoint the map's bexil stands on).
    std::map<std::string, std::string> lNames;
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

// Where a sprite draws its frame now: the box of its quads. False for a
// sprite hidden or without a frame.
inline bool SpriteBox(vornak::Sprite* p_pSprite, ViewRect& p_rOut)
{
    return zoq_test::SpriteRect(p_pSprite, p_rOut);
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
            // A text stands where its glyphs are drawn, and keeps its box and
            // the em it is drawn at for the text rules.
            auto* box = static_cast<gui::TextBox*>(p_pView);
            DrawnText drawn;
            const char* text = box->GetText();
            if (text != nullptr && text[0] != '\0' && MeasureDrawnText(box, drawn)) {
                if (!(p_bParked && WhollyOff(drawn.glyphs, m_size)))
                    m_lTexts.push_back({name, drawn.glyphs, p_pView, order, r, drawn.em});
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
        Begin(p_sState, p_extras);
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
        Judge(placed);
        JudgeSums(p_extras);
    }
    // The rules over the pictures of sums a state shows.
    void JudgeSums(const StateExtras& p_extras)
    {
        for (const PileAndSign& p : p_extras.lPiles)
            Expect(
                Apart(p.pile, p.sign), Rule::kPileOnSign, p.sPile, p.sSign, Depth(p.pile, p.sign),
                "pile " + sizecheck::Where(p.sPile, p.pile) + " touches its sign " + sizecheck::Where(p.sSign, p.sign));
        for (size_t i = 0; i < p_extras.lSums.size(); ++i) {
            const std::string piles = zoq_test::PilesReadAsPiles(p_extras.lSums[i], GetParam().w);
            Expect(piles.empty(), Rule::kPileSpread, p_extras.lSums[i].sName, "", 0, piles);
            if (i + 1 == p_extras.lSums.size()) break;
            const std::string why = zoq_test::GroupsApart(p_extras.lSums[i], p_extras.lSums[i + 1]);
            Expect(why.empty(), Rule::kPileGroups, p_extras.lSums[i].sName, p_extras.lSums[i + 1].sName, 0, why);
        }
    }

    // The state the rules judge next, with the names its allowances may give.
    void Begin(const std::string& p_sState, const StateExtras& p_extras)
    {
        const ScreenSize size = GetParam();
        m_sAt = p_sState + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ": ";
        m_sState = p_sState;
        m_lNames = p_extras.lNames;
    }
    // The rules over what a state places.
    void Judge(const Placement& p_placed)
    {
        if (p_placed.m_lControls.empty() && p_placed.m_lTexts.empty() && p_placed.m_lPictures.empty())
            Expect(false, Rule::kShowsNothing, "", "", 0, "shows nothing");
        CheckWhole(p_placed);
        CheckControls(p_placed);
        CheckPanels(p_placed);
        CheckPictures(p_placed);
        CheckTexts(p_placed);
    }
    // Where the rules' findings go when set (a test of the rules), instead of failing.
    std::vector<std::string>* m_pFindings = nullptr;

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
            if (std::getenv("ZOQ_LAYOUT_STATES") != nullptr && m_lUsed.count(i) != 0)
                std::printf("layout: allowance %zu (%s, %s / %s) let %d px pass\n", i, a.szState, a.szWhat, a.szOver,
                            m_lUsed[i]);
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

    // A rule's finding passes when it holds, or when an allowance names it
    // and lets its amount pass (p_fAmount: its pixels of overlap, or how far out).
    void Expect(bool p_bHolds, Rule p_eRule, const std::string& p_sWhat, const std::string& p_sOver, double p_fAmount,
                const std::string& p_sMessage)
    {
        if (p_bHolds) return;
        const int amount = int(std::lround(p_fAmount));
        for (size_t i = 0; i < sizeof kAllowances / sizeof kAllowances[0]; ++i) {
            const Allowance& a = kAllowances[i];
            if ((a.iWidth == 0 || a.iWidth == GetParam().w) && a.eRule == p_eRule && NameFits(a.szState, m_sState) &&
                Names(a.szWhat, p_sWhat) && Names(a.szOver, p_sOver) && (a.iMost == kNamedOnly || amount <= a.iMost)) {
                m_lUsed[i] = std::max(m_lUsed[i], amount);
                return;
            }
        }
        const std::string finding = m_sAt + p_sMessage + " (" + std::to_string(amount) + " px)";
        if (m_pFindings != nullptr)
            m_pFindings->push_back(finding);
        else
            ADD_FAILURE() << finding;
    }
    // Whether an allowance's pattern fits a name: "@KEY" fits the one name
    // the state gives for KEY.
    bool Names(const char* p_szPattern, const std::string& p_sName) const
    {
        if (p_szPattern[0] != '@') return NameFits(p_szPattern, p_sName);
        auto named = m_lNames.find(p_szPattern + 1);
        return named != m_lNames.end() && named->second == p_sName;
    }

    void CheckWhole(const Placement& p_placed)
    {
        const ScreenSize size = GetParam();
        auto whole = [&](const PlacedView& p_v, const char* p_szKind) {
            const char* how = WhollyOff(p_v.rect, size) ? " lies off the screen" : " is cut";
            Expect(sizecheck::OnScreen(p_v.rect, size), Rule::kCut, p_v.sName, "",
                   HowFarOut({0, 0, double(size.w), double(size.h)}, p_v.rect), p_szKind + Where(p_v) + how);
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

    // A panel's controls and pictures lie inside its backdrop.
    void CheckPanels(const Placement& p_placed)
    {
        for (const Placement::Panel& p : p_placed.m_lPanels) {
            auto inside = [&](const PlacedView& p_v, const char* p_szKind) {
                if (p_v.pView == p.pHolder || p_v.pView == p.backdrop.pView || !IsWithin(p_v.pView, p.pHolder)) return;
                Expect(Contains(p.backdrop.rect, p_v.rect), Rule::kOutOfPanel, p_v.sName, p.backdrop.sName,
                       HowFarOut(p.backdrop.rect, p_v.rect),
                       p_szKind + Where(p_v) + " hangs out of its panel " + Where(p.backdrop));
            };
            for (const PlacedView& c : p_placed.m_lControls) inside(c, "control ");
            for (const PlacedView& q : p_placed.m_lPictures) inside(q, "picture ");
        }
    }

    // No picture is drawn over a meter, nor over part of another picture
    // (on the screen) that is not its ground: a background (half the screen
    // or more), a picture it stands whole on or is part of, one whose place
    // it shares (a ring, a face), or one that a picture drawn between the two
    // covers where they meet (a panel drawn over the screen beneath, and what
    // stands on it). A picture it hides whole shows nothing to be covered; a
    // control's face is left to the rules of controls, which see what lies
    // under and over it.
    void CheckPictures(const Placement& p_placed)
    {
        const ScreenSize size = GetParam();
        const std::vector<PlacedView>& pictures = p_placed.m_lPictures;
        for (const PlacedView& b : pictures) {
            const ViewRect over = OnTheScreen(b.rect, size);
            for (const PlacedView& m : p_placed.m_lMeters)
                if (b.iOrder > m.iOrder && !IsWithin(b.pView, m.pView) && sizecheck::Overlap(over, m.rect))
                    Expect(false, Rule::kPictureOver, b.sName, m.sName, Depth(over, m.rect),
                           "picture " + Where(b) + " is drawn over meter " + Where(m));
            for (const PlacedView& a : pictures) {
                const ViewRect under = OnTheScreen(a.rect, size);
                if (a.iOrder >= b.iOrder || !sizecheck::Overlap(over, under)) continue;
                if (Area(under) * 2 >= double(size.w) * size.h || Contains(a.rect, b.rect) ||
                    Contains(b.rect, a.rect) || IsWithin(b.pView, a.pView) || SamePlace(a.rect, b.rect) ||
                    InControl(a, p_placed.m_lControls) || InControl(b, p_placed.m_lControls) ||
                    CoveredBetween(a, b, pictures))
                    continue;
                Expect(false, Rule::kPictureOver, b.sName, a.sName, Depth(over, under),
                       "picture " + Where(b) + " is drawn over part of " + Where(a));
            }
        }
    }
    static bool InControl(const PlacedView& p_picture, const std::vector<PlacedView>& p_lControls)
    {
        for (const PlacedView& c : p_lControls)
            if (IsWithin(p_picture.pView, c.pView)) return true;
        return false;
    }

    // Every text is drawn at an em a child reads, and inside its box.
    void CheckTexts(const Placement& p_placed)
    {
        const double least = LeastEm(GetParam().w);
        for (const PlacedView& t : p_placed.m_lTexts) {
            // A pixel size the font scales to lands a hundredth of a pixel short.
            Expect(t.fEm >= least - 0.01, Rule::kTextTooSmall, t.sName, "", least - t.fEm,
                   "text " + Where(t) + " is drawn at an em of " + std::to_string(t.fEm) + " px, less than " +
                       std::to_string(int(least)));
            Expect(Contains(t.box, t.rect), Rule::kTextOutOfBox, t.sName, "", HowFarOut(t.box, t.rect),
                   "text " + Where(t) + " is drawn past its box " + sizecheck::Where(t.sName, t.box));
        }
    }

    void CheckControls(const Placement& p_placed)
    {
        const std::vector<PlacedView>& texts = p_placed.m_lTexts;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (sizecheck::Overlap(texts[i].rect, texts[j].rect) &&
                    !CoveredBetween(texts[i], texts[j], p_placed.m_lPictures))
                    Expect(false, Rule::kTextsOverlap, texts[i].sName, texts[j].sName,
                           Depth(texts[i].rect, texts[j].rect),
                           "text " + Where(texts[i]) + " runs into " + Where(texts[j]));
        const std::vector<PlacedView>& controls = p_placed.m_lControls;
        for (size_t i = 0; i < controls.size(); ++i) {
            const PlacedView& b = controls[i];
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const PlacedView& c = controls[j];
                if (IsWithin(b.pView, c.pView) || IsWithin(c.pView, b.pView)) continue;
                Expect(Apart(b.rect, c.rect), Rule::kTouching, b.sName, c.sName, Depth(b.rect, c.rect),
                       "control " + Where(b) + " touches " + Where(c));
            }
            // A text on a control is its label: it stands inside it. A text
            // drawn before a control, not its own, lies hidden under it
            // unless a panel drawn between the two covers it there.
            for (const PlacedView& t : p_placed.m_lTexts) {
                if (!sizecheck::Overlap(t.rect, b.rect)) continue;
                if (IsWithin(t.pView, b.pView) || t.iOrder > b.iOrder) {
                    Expect(Contains(b.rect, t.rect), Rule::kTextUnder, t.sName, b.sName, Depth(t.rect, b.rect),
                           "text " + Where(t) + " runs under " + Where(b));
                } else {
                    Expect(CoveredBetween(t, b, p_placed.m_lPictures), Rule::kTextUnder, t.sName, b.sName,
                           Depth(t.rect, b.rect), "text " + Where(t) + " lies hidden under " + Where(b));
                }
            }
            for (const PlacedView& m : p_placed.m_lMeters)
                Expect(!sizecheck::Overlap(m.rect, b.rect), Rule::kMeterUnder, m.sName, b.sName, Depth(m.rect, b.rect),
                       "meter " + Where(m) + " lies under " + Where(b));
            for (const PlacedView& p : p_placed.m_lPictures) {
                if (IsWithin(p.pView, b.pView) || !sizecheck::Overlap(p.rect, b.rect)) continue;
                if (SamePlace(p.rect, b.rect)) continue;  // its face, or a ring that marks it
                if (p.iOrder > b.iOrder) {
                    Expect(false, Rule::kCovered, b.sName, p.sName, Depth(b.rect, p.rect),
                           "control " + Where(b) + " is covered by " + Where(p));
                } else if (!IsWithin(b.pView, p.pView) && SharedArea(p.rect, b.rect) * 2 > Area(p.rect) &&
                           !Hidden(p, p_placed.m_lPictures)) {
                    Expect(false, Rule::kPictureUnder, b.sName, p.sName, Depth(b.rect, p.rect),
                           "picture " + Where(p) + " lies under control " + Where(b));
                }
            }
        }
    }

    std::string m_sAt, m_sState;
    std::set<std::string> m_lWalked;
    std::map<size_t, int> m_lUsed;  // the allowances used, with the most each let pass
    std::map<std::string, std::string> m_lNames;
    std::map<std::string, size_t> m_lLastSignature;
};

}  // namespace layoutcheck
