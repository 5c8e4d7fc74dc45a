// The screen of the balance scale: views in the two looks, the pans riding on
// the scale, drawing order, showing values and the slots they sit in.
#include "PreFlightState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "minigames/MinigameCommon.h"
#include "shell/ShellServices.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_State.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "PreFlightShared.h"
#include "shell/StateHelpers.h"

namespace zoq {

using namespace preflight;

namespace {

const char kScreenFile[] = "gui/pre_flight.gui";

// Reads the node's place out of its matrix: elements 12 and 13 hold the x and y of the
// translation. Without a scale sprite the result is a default Vec2D, not an error, so a caller
// that must not move its views has to test the scale itself.
math::Vec2D NodePos(gui::VornakSprite* p_pScale, const char* p_szNode)
{
    if (p_pScale == nullptr || p_pScale->m_pSprite == nullptr) return math::Vec2D();
    const math::Matrix4 m = p_pScale->m_pSprite->GetNodeMatrix(p_szNode, false, 0, nullptr);
    return math::Vec2D(m.m_aElements[12], m.m_aElements[13]);
}

// Stands the view on the node: centred on it, its bottom on it.
void StandOn(gui::View* p_pView, const math::Vec2D& p_vNode, const gui::View* p_pDragged)
{
    // The dragged view is left out because the attaching runs again on each UpdateEnter and would
    // pull it back onto the scale out of the player's hand.
    if (p_pView == nullptr || p_pView == p_pDragged) return;
    const math::Fixed w = p_pView->GetWidth(false), h = p_pView->GetHeight(false);
    // A view 60 wide and 40 high on a node at (200, 150) gets the position (170, 110): half the
    // width to the left, the full height up.
    p_pView->SetPos(math::Vec2D(p_vNode.x - w / math::Fixed(2), p_vNode.y - h));
}

// The order is not numeric: view_answer_shadow_1 rides on AnswerNode_2, shadow 2 on AnswerNode_4,
// shadow 3 on AnswerNode_1. The offsets in kShadowOffsetX are paired by the same index, so the two
// arrays must be reordered together.
const char* const kShadowNodes[5] = {"AnswerNode_2", "AnswerNode_4", "AnswerNode_1", "AnswerNode_5", "AnswerNode_3"};
const int kShadowOffsetX[5] = {15, 10, 15, 20, 15};

}  // namespace

// Gives null before LoadView has built the tree and again after CleanUp, so callers have to expect
// null from it.
gui::View* PreFlightState::View(const char* p_szName) const
{
    if (m_pRoot == nullptr || p_szName == nullptr) return nullptr;
    return m_pRoot->GetSubview(p_szName);
}

// Builds the name of a view in the look now in use: "view_option" with slot 2 becomes
// "view_option_pile_2" or "view_option_basket_2". Slots in names count from 1, while the member
// arrays count from 0.
void PreFlightState::GetPileOrBasket(char* p_szOut, int p_iSize, const char* p_szName, int p_iSlot) const
{
    std::snprintf(p_szOut, static_cast<size_t>(p_iSize), IsPileLook() ? "%s_pile_%d" : "%s_basket_%d", p_szName,
                  p_iSlot);
}

// Reaches only the view of the current look. Code that must touch both looks, such as
// ResetTargetOptionsAnswers, builds the full names itself.
gui::View* PreFlightState::LookView(const char* p_szName, int p_iSlot) const
{
    char name[100];
    GetPileOrBasket(name, sizeof(name), p_szName, p_iSlot);
    return View(name);
}

gui::TextBox* PreFlightState::LookTextBox(const char* p_szKind, int p_iSlot) const
{
    char base[32];
    // The kind "answer" becomes "textbox_answer" here, and LookView then adds the look and the
    // slot, as in "textbox_answer_pile_1".
    std::snprintf(base, sizeof(base), "textbox_%s", p_szKind);
    return AsTextBox(LookView(base, p_iSlot));
}

void PreFlightState::PlayViewAnim(gui::View* p_pView, const char* p_szAnim)
{
    gui::VornakSprite* s = AsSprite(p_pView);
    // Two things can be absent: AsSprite gives null for a view of another type, and a sprite view
    // may hold no sprite. Either way the request is dropped.
    if (s != nullptr && s->m_pSprite != nullptr) s->SetAnim(p_szAnim);
}

void PreFlightState::ShowView(gui::View* p_pView, bool p_bShow)
{
    // The zoq:: prefix is needed. Without it the name would find this member first and the method
    // would call itself without end.
    zoq::ShowView(p_pView, p_bShow);
}

void PreFlightState::LoadView()
{
    // A tree that is already there is kept, so a second call does nothing until CleanUp has set
    // m_pRoot back to null.
    if (m_pRoot != nullptr) return;
    xml::Document doc(kScreenFile, false);
    const xml::Element* top = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (top == nullptr) {
        // After this return m_pRoot stays null. Render and Update test for that, and View answers
        // null to each lookup.
        DebugPrintf("PreFlightState: %s has no \"view\" element\n", kScreenFile);
        return;
    }
    m_pRoot = new gui::View(top, nullptr, true, nullptr);
    // The scene stands centred on the small screen as on the wide one.
    StandSceneCentred(m_pRoot, true);
    m_pRoot->SetController(this);
    GameData* gd = GD();
    const int theme = gd ? gd->GetThemeIDForAssets() : 1;
    // One of the four backgrounds is shown. Themes 2, 3 and 4 have their own, and any other
    // number, such as 5, falls back to "bg".
    ShowView("bg", theme != 2 && theme != 3 && theme != 4);
    ShowView("bg_2", theme == 2);
    ShowView("bg_3", theme == 3);
    ShowView("bg_4", theme == 4);
    m_pScalesView = AsSprite(View("scales"));
    if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr)
        m_pScalesView->m_pSprite->HideNode("Target_Node_BB");
    // Column order for targets and answers is pile 0, basket 1, ring 2. Render relies on these
    // numbers when it draws the answers by column.
    m_aTargetViews[0] = View("view_target_pile_1");
    m_aTargetViews[1] = View("view_target_basket_1");
    m_aTargetViews[2] = View("view_target_ring_1");
    char name[64];
    for (int i = 0; i < kAnswerSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_answer_pile_%d", i + 1);
        m_aAnswerViews[i][0] = View(name);
        std::snprintf(name, sizeof(name), "view_answer_basket_%d", i + 1);
        m_aAnswerViews[i][1] = View(name);
        std::snprintf(name, sizeof(name), "view_answer_ring_%d", i + 1);
        m_aAnswerViews[i][2] = View(name);
        ShowView(m_aAnswerViews[i][2], false);
        for (const char* look : {"pile", "basket"}) {
            std::snprintf(name, sizeof(name), "textbox_answer_%s_%d", look, i + 1);
            // "0" is the text for an empty slot: the methods that read the box turn it into a
            // number and treat anything below 1 as no pile.
            if (gui::TextBox* t = AsTextBox(View(name))) t->SetText("0");
        }
    }
    m_pFixedAnswerView = View("view_fixed_answer_basket_1");
    m_pAnswerArea = View("view_detectableAnsArea");
    m_pStylusView = View("image_stylus");
    // The order of this list is the order in which Render draws these views, so a later name lies
    // over an earlier one.
    static const char* const kOnTop[] = {"Image_overlay_bush", "view_btn_confirm", "view_btn_hint", "view_btn_repeat",
                                         "back_btn"};
    for (int i = 0; i < 5; ++i) m_aOnTopViews[i] = View(kOnTop[i]);
    for (int i = 0; i < kOptionSlots; ++i) {
        // Here the basket comes first and the pile second, the reverse of the answer and target
        // arrays.
        std::snprintf(name, sizeof(name), "view_option_basket_%d", i + 1);
        m_aOptionViews[i][0] = View(name);
        std::snprintf(name, sizeof(name), "view_option_pile_%d", i + 1);
        m_aOptionViews[i][1] = View(name);
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof(name), "view_answer_shadow_%d", i + 1);
        m_aShadows[i] = View(name);
        ShowView(m_aShadows[i], true);
    }
    if (gui::TextBox* t = AsTextBox(View("textbox_fixed_answer_basket_1"))) t->SetText("0");
    ShowView("view_target_ring_1", false);
    for (int i = 1; i <= kOptionSlots; ++i) {
        std::snprintf(name, sizeof(name), "view_option_ring_%d", i);
        ShowView(name, false);
    }
    // Has to follow the lookup of m_pFixedAnswerView, because the reset hides that view through
    // the stored pointer.
    ResetTargetOptionsAnswers();

    // The two speaking characters.
    vornak::Sprite::Preload(kHostSpriteFile, nullptr, 0);
    m_pHostSprite = new vornak::Sprite(kHostSpriteFile, nullptr);
    if (gui::View* spot = View("QX_startSpot")) m_pHostSprite->m_vPos = math::Vec2D(spot->m_vPos.x, spot->m_vPos.y);
    m_pHostSprite->SetAnim("idle_02", false);
    m_pHostSprite->SetFrame(0, false);
    // Theme 2 gives "vornak/characters/bexil_02_mini/bexil_02_Mini.vnkb". The name is kept in a
    // member because CleanUp must unload the very file that was loaded here.
    std::snprintf(m_szPlayerSpriteFile, sizeof(m_szPlayerSpriteFile),
                  "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb", theme, theme);
    vornak::Sprite::Preload(m_szPlayerSpriteFile, nullptr, 0);
    m_pPlayerSprite = new vornak::Sprite(m_szPlayerSpriteFile, nullptr);
    if (gui::View* spot = View("view_playerBexilSpot"))
        m_pPlayerSprite->m_vPos = math::Vec2D(spot->m_vPos.x, spot->m_vPos.y);
    m_pPlayerSprite->SetAnim("idle_02", false);
    // Both characters use idle_02, but this one begins at frame 10 and the host at frame 0, so
    // they do not start in the same pose.
    m_pPlayerSprite->SetFrame(10, false);
    m_pPlayerSprite->m_bFlipX = !m_pPlayerSprite->m_bFlipX;
    m_pPlayerSprite->Start();

    m_pRoot->TriggerEvent("startup", false, 1, -1);
    // Puts the pans on the scale at once, so they are in place before the first UpdateEnter runs.
    AttachAllMovingObjects();
}

// Takes the node positions from the scale's current pose and writes them into the riding views. It
// runs from LoadView and on each UpdateEnter, so a position given to one of these views by other
// code lasts only until the next call, unless the view is the one being dragged.
void PreFlightState::AttachAllMovingObjects()
{
    if (m_pScalesView == nullptr) return;
    const math::Vec2D target = NodePos(m_pScalesView, "TargetNode");
    // The views of all looks are moved, hidden ones included, so a change of look needs no placing
    // of its own.
    for (gui::View* v : m_aTargetViews) StandOn(v, target, m_pSelectedObjView);
    static const char* const kNodes[kAnswerSlots] = {"AnswerNode_1", "AnswerNode_2", "AnswerNode_3"};
    for (int i = 0; i < kAnswerSlots; ++i) {
        const math::Vec2D node = NodePos(m_pScalesView, kNodes[i]);
        for (gui::View* v : m_aAnswerViews[i]) StandOn(v, node, m_pSelectedObjView);
        // The fixed answer stands on the same node as the ordinary views of slot 1, which is why
        // SetupFixedAnswer hides the basket there.
        if (i == 0) StandOn(m_pFixedAnswerView, node, m_pSelectedObjView);
    }
    if (m_pAnswerArea != nullptr) {
        const math::Vec2D node = NodePos(m_pScalesView, "AnswerNode_1");
        const math::Fixed w = m_pAnswerArea->GetWidth(false), h = m_pAnswerArea->GetHeight(false);
        // Raw 58982 out of 65536 is about 0.9. An area 100 high therefore reaches about 90 above
        // the node and 10 below it.
        m_pAnswerArea->SetPos(math::Vec2D(node.x - w / math::Fixed(2), node.y - h * math::Fixed::FromRaw(58982)));
    }
    for (int i = 0; i < 5; ++i) {
        gui::View* v = m_aShadows[i];
        if (v == nullptr) continue;
        const math::Vec2D node = NodePos(m_pScalesView, kShadowNodes[i]);
        // The right edge ends up at the node's x plus the offset and the bottom 15 below the node.
        // With the node at (200, 150), a 40 by 20 shadow and offset 15, the position is (175,
        // 145).
        v->SetPos(math::Vec2D(node.x - v->GetWidth(false) + math::Fixed(kShadowOffsetX[i]),
                              node.y - v->GetHeight(false) + math::Fixed(15)));
    }
}

void PreFlightState::Render()
{
    if (gfx::State* state = gfx::State::m_pInstance) {
        state->SetClearColor(math::Fixed(0), math::Fixed(0), math::Fixed(0), math::Fixed(1));
        state->ClearFramebuffer(true, false);
    }
    if (m_pRoot == nullptr) {
        ZOQBaseState::Render();
        return;
    }
    // What is drawn after the root lies over it, so the calls below run from back to front.
    m_pRoot->Render(true);
    GameData* gd = GD();
    if (m_pHostSprite != nullptr) m_pHostSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pPlayerSprite != nullptr && gd != nullptr && gd->m_iScreenMode != 0)
        m_pPlayerSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    // A view drawn directly like this is checked by its own visible flag, so hiding it takes it
    // out of this pass too.
    auto top = [](gui::View* p_pView) {
        if (p_pView != nullptr && p_pView->m_bVisible) p_pView->Render(true);
    };
    for (gui::View* v : m_aOnTopViews) top(v);
    top(m_pSelectedObjView);
    // Shadows come before the answers, so that the piles and baskets stand over them.
    for (gui::View* v : m_aShadows) top(v);
    for (int i = 0; i < kAnswerSlots; ++i) top(m_aAnswerViews[i][2]);
    top(m_pFixedAnswerView);
    for (int i = 0; i < kOptionSlots; ++i) {
        top(m_aOptionViews[i][0]);
        top(m_aOptionViews[i][1]);
    }
    for (int i = 0; i < kAnswerSlots; ++i) {
        top(m_aAnswerViews[i][1]);
        top(m_aAnswerViews[i][0]);
    }
    // The stylus is the last of the scene's views to be drawn, so no pile or basket can cover it.
    top(m_pStylusView);
    ZOQBaseState::Render();
}

// ---- Showing values ---------------------------------------------------------------

void PreFlightState::ShowGuiBasedOnSubLevel(const char* p_szKind, int p_iSlot, bool p_bShow, bool, bool p_bFlash,
                                            bool p_bKeepHidden, bool p_bSelect)
{
    char name[100];
    // The kind also settles the colour: the target gets the green pictures, options and answers
    // the red ones.
    const bool target = std::strcmp(p_szKind, "target") == 0;
    if (!IsPileLook()) {
        std::snprintf(name, sizeof(name), "view_%s_basket_%d", p_szKind, p_iSlot);
        gui::View* view = View(name);
        // Hiding changes only the view. The slot's state is freed separately, as HideOption and
        // HideAnswer do.
        if (!p_bShow) {
            ShowView(view, false);
            return;
        }
        std::snprintf(name, sizeof(name), "image_%s_basket_%d", p_szKind, p_iSlot);
        // The basket picture does not depend on the value, so this branch has no need to read the
        // text box.
        PlayViewAnim(name, target ? (p_bSelect ? "select_basket_green_apples" : "normal_basket_green_apples")
                                  : (p_bSelect ? "select_basket_red_apples" : "normal_basket_red_apples"));
        std::snprintf(name, sizeof(name), "image_flash_%s_basket_%d", p_szKind, p_iSlot);
        ShowView(name, p_bFlash);
        ShowView(view, true);
        return;
    }
    std::snprintf(name, sizeof(name), "view_%s_pile_%d", p_szKind, p_iSlot);
    gui::View* view = View(name);
    // With p_bKeepHidden a pile that is hidden now stays hidden even when showing is asked for.
    // The basket look ignores this flag.
    if (!p_bShow || (view != nullptr && !view->m_bVisible && p_bKeepHidden)) {
        ShowView(view, false);
        return;
    }
    ShowView(view, true);
    std::snprintf(name, sizeof(name), "textbox_%s_pile_%d", p_szKind, p_iSlot);
    gui::TextBox* box = AsTextBox(View(name));
    // In the pile look the number is shown by the picture. The hidden text box still holds the
    // value, and other methods read it from there.
    ShowView(box, false);
    // The picture follows the text in the box, so the text must be set before this call, as
    // ShowOption and ShowAnswer do.
    const int whole = PF_FractionAndIntMath::GetTextBoxMathValue(box).whole;
    // A selected option in slot 2 with the text "3" plays "select_red_apple_pile_3" on
    // "image_option_pile_2". Below 1 the view is shown with the picture and flash it had before.
    if (whole >= 1) {
        char anim[64];
        std::snprintf(anim, sizeof(anim), "%s_%s_apple_pile_%d", p_bSelect ? "select" : "normal",
                      target ? "green" : "red", whole);
        std::snprintf(name, sizeof(name), "image_%s_pile_%d", p_szKind, p_iSlot);
        PlayViewAnim(name, anim);
        std::snprintf(name, sizeof(name), "image_flash_%s_pile_%d", p_szKind, p_iSlot);
        ShowView(name, p_bFlash);
    }
}

// Swaps only the animation between its "select" and "normal" form and leaves visibility alone, so
// it may be called for hidden slots. A pile's animation name also needs the value, which is read
// back from the text box.
void PreFlightState::ShowHighlightState(bool p_bOn, const char* p_szColour, int p_iSlot, const char* p_szKind)
{
    char name[100], anim[64];
    if (IsPileLook()) {
        std::snprintf(name, sizeof(name), "textbox_%s_pile_%d", p_szKind, p_iSlot);
        gui::TextBox* box = AsTextBox(View(name));
        const int v = box ? std::atoi(box->GetText()) : 0;
        // An empty pile keeps its picture.
        if (v < 1) return;
        std::snprintf(anim, sizeof(anim), "%s_%s_apple_pile_%d", p_bOn ? "select" : "normal", p_szColour, v);
        std::snprintf(name, sizeof(name), "image_%s_pile_%d", p_szKind, p_iSlot);
    } else {
        std::snprintf(anim, sizeof(anim), "%s_basket_%s_apples", p_bOn ? "select" : "normal", p_szColour);
        std::snprintf(name, sizeof(name), "image_%s_basket_%d", p_szKind, p_iSlot);
    }
    PlayViewAnim(name, anim);
}

void PreFlightState::ClearHighlightStateForAllViews()
{
    char name[64];
    const gfx::Color4 white{math::Fixed(1), math::Fixed(1), math::Fixed(1), math::Fixed(1)};
    for (int k = 0; k < 3; ++k) {
        // The target has a single slot; options and answers have their full number of slots.
        const int slots = k == 0 ? 1 : (k == 1 ? kOptionSlots : kAnswerSlots);
        for (int i = 1; i <= slots; ++i) {
            // The colour is reset in both looks, whereas ShowHighlightState below reaches only the
            // look in use.
            for (const char* look : {"pile", "basket"}) {
                std::snprintf(name, sizeof(name), "view_%s_%s_%d", kKindsScene(k), look, i);
                if (gui::View* v = View(name)) {
                    v->m_cColor = white;
                    v->ColorChanged();
                }
            }
            ShowHighlightState(false, k == 0 ? "green" : "red", i, kKindsScene(k));
        }
    }
    if (gui::View* v = View("view_btn_confirm")) {
        v->m_cColor = white;
        v->ColorChanged();
    }
    PlayViewAnim("image_btn_confirm", "normal_confirm");
}

const char* PreFlightState::kKindsScene(int p_iKind)
{
    static const char* const kKinds[] = {"target", "option", "answer"};
    // An index outside 0 to 2 gives "target" instead of reading past the array.
    return kKinds[p_iKind < 0 || p_iKind > 2 ? 0 : p_iKind];
}

// Hides the views of every kind in both looks and sets their texts to "0". The slot states are
// left as they are, so slots that should become free must be released separately.
void PreFlightState::ResetTargetOptionsAnswers()
{
    char name[64];
    for (int k = 0; k < 3; ++k) {
        const int slots = k == 0 ? 1 : (k == 1 ? kOptionSlots : kAnswerSlots);
        for (int i = 1; i <= slots; ++i) {
            for (const char* look : {"pile", "basket"}) {
                std::snprintf(name, sizeof(name), "view_%s_%s_%d", kKindsScene(k), look, i);
                ShowView(name, false);
                std::snprintf(name, sizeof(name), "textbox_%s_%s_%d", kKindsScene(k), look, i);
                if (gui::TextBox* t = AsTextBox(View(name))) t->SetText("0");
            }
            // The text is already "0" at this point, so in the pile look this returns without a
            // change. Only the option baskets go back to their normal picture.
            if (k == 1) ShowHighlightState(false, "red", i, "option");
        }
    }
    ShowView(m_pFixedAnswerView, false);
}

void PreFlightState::SetTextboxValue(gui::TextBox* p_pBox, const Value& p_value)
{
    if (p_pBox == nullptr) return;
    // Room for nine characters and the terminator. FormatValue is given the size, so the buffer
    // and its limit change together.
    char text[10];
    PF_FractionAndIntMath::FormatValue(text, sizeof(text), p_value);
    p_pBox->SetTextSize(math::Fixed(16));
    p_pBox->SetText(text);
}

// ---- Slots --------------------------------------------------------------------------

int PreFlightState::GetAvailableOptionSlot()
{
    // State 0 means free. The slot found is marked 1 at once, so two calls in a row give different
    // slots, and a caller that does not use its slot must set it back to 0. With states 1, 0 and a
    // maximum of 2 or more, the second slot is taken and 2 is returned.
    for (int i = 0; i < m_iMaxOptionSlots && i < kOptionSlots; ++i) {
        if (m_aOptionSlotState[i] == 0) {
            m_aOptionSlotState[i] = 1;
            return i + 1;
        }
    }
    return -1;
}

int PreFlightState::GetAvailableAnswerSlot()
{
    // Works like the option search. A first slot holding a fixed answer has state 2 and is passed
    // over, so the lowest number given then is 2.
    for (int i = 0; i < m_iMaxAnswerSlots && i < kAnswerSlots; ++i) {
        if (m_aAnswerSlotState[i] == 0) {
            m_aAnswerSlotState[i] = 1;
            return i + 1;
        }
    }
    return -1;
}

void PreFlightState::HideOption()
{
    // The id starts at 0, meaning nothing is selected. The test also keeps the index below, id
    // minus 1, inside the array.
    if (m_iOptionIdSelected < 1 || m_iOptionIdSelected > kOptionSlots) return;
    ShowView(LookView("view_option", m_iOptionIdSelected), false);
    m_aOptionSlotState[m_iOptionIdSelected - 1] = 0;
}

void PreFlightState::HideAnswer()
{
    if (m_iAnswerIdSelected < 1 || m_iAnswerIdSelected > kAnswerSlots) return;
    ShowView(LookView("view_answer", m_iAnswerIdSelected), false);
    m_aAnswerSlotState[m_iAnswerIdSelected - 1] = 0;
}

void PreFlightState::SelectOption(bool p_bSpeak)
{
    gui::TextBox* box = LookTextBox("option", m_iOptionIdSelected);
    // The value is kept as text in m_szSelectedValue, so it remains available after the slot's own
    // box has been changed.
    str::cpy(m_szSelectedValue, sizeof(m_szSelectedValue), box ? box->GetText() : "0");
    const int v = std::atoi(m_szSelectedValue);
    char name[64], anim[64];
    GetPileOrBasket(name, sizeof(name), "image_option", m_iOptionIdSelected);
    if (IsPileLook())
        std::snprintf(anim, sizeof(anim), "select_red_apple_pile_%d", v);
    else
        str::cpy(anim, sizeof(anim), "select_basket_red_apples");
    PlayViewAnim(name, anim);
    if (p_bSpeak && GD() != nullptr) {
        char id[32];
        // The text "7" becomes the voice id "MG_DAT_NUM_7".
        std::snprintf(id, sizeof(id), "MG_DAT_NUM_%d", v);
        GD()->PlayVOByID(id, false, false);
    }
}

// The counterpart of SelectOption for a slot on the scale: it stores the text and shows the
// selected picture, but speaks nothing.
void PreFlightState::SelectAnswer()
{
    gui::TextBox* box = LookTextBox("answer", m_iAnswerIdSelected);
    str::cpy(m_szSelectedValue, sizeof(m_szSelectedValue), box ? box->GetText() : "0");
    char name[64], anim[64];
    GetPileOrBasket(name, sizeof(name), "image_answer", m_iAnswerIdSelected);
    if (IsPileLook())
        std::snprintf(anim, sizeof(anim), "select_red_apple_pile_%d", std::atoi(m_szSelectedValue));
    else
        str::cpy(anim, sizeof(anim), "select_basket_red_apples");
    PlayViewAnim(name, anim);
}

void PreFlightState::ShowOption(int p_iSlot, bool, const char* p_szText, gui::View* p_pHome)
{
    gui::View* view = LookView("view_option", p_iSlot);
    // Without a home view the option stays where it last stood, which may be where it was dropped.
    if (view != nullptr && p_pHome != nullptr) view->SetPos(math::Vec2D(p_pHome->m_vPos.x, p_pHome->m_vPos.y));
    if (gui::TextBox* box = LookTextBox("option", p_iSlot)) box->SetText(p_szText);
    // With the D-pad only one thing may look selected, so the old highlight is cleared before this
    // option is shown as selected.
    if (m_bDPadMode) ClearHighlightStateForAllViews();
    ShowGuiBasedOnSubLevel("option", p_iSlot, true, true, false, false, m_bDPadMode);
    // The answer slot last selected goes back to "0", the text read as empty.
    if (gui::TextBox* box = LookTextBox("answer", m_iAnswerIdSelected)) box->SetText("0");
}

// Needs no position, because AttachAllMovingObjects puts the view on its node. The slot is not
// marked as taken here; GetAvailableAnswerSlot does that.
void PreFlightState::ShowAnswer(int p_iSlot, bool, const char* p_szText)
{
    if (gui::TextBox* box = LookTextBox("answer", p_iSlot)) box->SetText(p_szText);
    ShowGuiBasedOnSubLevel("answer", p_iSlot, true, true, false, false, m_bDPadMode);
}

void PreFlightState::SetupFixedAnswer(const char* p_szText)
{
    if (!m_bFirstSlotFixed) return;
    // The value also goes into the ordinary box of slot 1, so code that reads answers through
    // LookTextBox finds it there.
    if (gui::TextBox* box = LookTextBox("answer", 1)) box->SetText(p_szText);
    if (gui::TextBox* box = AsTextBox(View("textbox_fixed_answer_basket_1"))) box->SetText(p_szText);
    ShowView(m_pFixedAnswerView, true);
    ShowView("view_answer_basket_1", false);
    // State 2 is neither free nor an ordinary taken slot, so GetAvailableAnswerSlot never hands
    // out the first slot while it holds.
    m_aAnswerSlotState[0] = 2;
}

}  // namespace zoq
