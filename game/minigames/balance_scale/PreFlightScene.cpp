// The screen of the balance scale: views in the two looks, the pans riding on
// the scale, drawing order, moving values between the slots, gui events and
// buttons.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/GameData.h"
#include "learn/LevelManager.h"
#include "PreFlightState.h"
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

namespace zoq {

namespace {

const char kScreenFile[] = "gui/pre_flight.gui";
const char kHostSpriteFile[] = "vornak/characters/bexil_05_mini/bexil_05_Mini.vnkb";

GameData* GD()
{
    return GameData::m_pInstance;
}

gui::VornakSprite* AsSprite(gui::View* p_pView)
{
    if (p_pView == nullptr || std::strcmp(p_pView->GetTypeName(), "vornak_sprite") != 0) return nullptr;
    return static_cast<gui::VornakSprite*>(p_pView);
}

math::Vec2D NodePos(gui::VornakSprite* p_pScale, const char* p_szNode)
{
    if (p_pScale == nullptr || p_pScale->m_pSprite == nullptr) return math::Vec2D();
    const math::Matrix4 m = p_pScale->m_pSprite->GetNodeMatrix(p_szNode, false, 0, nullptr);
    return math::Vec2D(m.m_aElements[12], m.m_aElements[13]);
}

// Stands the view on the node: centred on it, its bottom on it.
void StandOn(gui::View* p_pView, const math::Vec2D& p_vNode, const gui::View* p_pDragged)
{
    if (p_pView == nullptr || p_pView == p_pDragged) return;
    const math::Fixed w = p_pView->GetWidth(false), h = p_pView->GetHeight(false);
    p_pView->SetPos(math::Vec2D(p_vNode.x - w / math::Fixed(2), p_vNode.y - h));
}

const char* const kShadowNodes[5] = {"AnswerNode_2", "AnswerNode_4", "AnswerNode_1", "AnswerNode_5", "AnswerNode_3"};
const int kShadowOffsetX[5] = {15, 10, 15, 20, 15};

}  // namespace

gui::View* PreFlightState::View(const char* p_szName) const
{
    if (m_pRoot == nullptr || p_szName == nullptr) return nullptr;
    return m_pRoot->GetSubview(p_szName);
}

void PreFlightState::GetPileOrBasket(char* p_szOut, int p_iSize, const char* p_szName, int p_iSlot) const
{
    std::snprintf(p_szOut, static_cast<size_t>(p_iSize), IsPileLook() ? "%s_pile_%d" : "%s_basket_%d", p_szName,
                  p_iSlot);
}

gui::View* PreFlightState::LookView(const char* p_szName, int p_iSlot) const
{
    char name[100];
    GetPileOrBasket(name, sizeof(name), p_szName, p_iSlot);
    return View(name);
}

gui::TextBox* PreFlightState::LookTextBox(const char* p_szKind, int p_iSlot) const
{
    char base[32];
    std::snprintf(base, sizeof(base), "textbox_%s", p_szKind);
    return AsTextBox(LookView(base, p_iSlot));
}

void PreFlightState::PlayViewAnim(gui::View* p_pView, const char* p_szAnim)
{
    gui::VornakSprite* s = AsSprite(p_pView);
    if (s != nullptr && s->m_pSprite != nullptr) s->SetAnim(p_szAnim);
}

void PreFlightState::ShowView(gui::View* p_pView, bool p_bShow)
{
    if (p_pView != nullptr) p_pView->m_bVisible = p_bShow;
}

void PreFlightState::LoadView()
{
    if (m_pRoot != nullptr) return;
    xml::Document doc(kScreenFile, false);
    const xml::Element* top = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr, "view") : nullptr;
    if (top == nullptr) {
        DebugPrintf("PreFlightState: %s has no \"view\" element\n", kScreenFile);
        return;
    }
    m_pRoot = new gui::View(top, nullptr, true, nullptr);
    m_pRoot->SetController(this);
    GameData* gd = GD();
    const int theme = gd ? gd->GetThemeIDForAssets() : 1;
    ShowView("bg", theme != 2 && theme != 3 && theme != 4);
    ShowView("bg_2", theme == 2);
    ShowView("bg_3", theme == 3);
    ShowView("bg_4", theme == 4);
    m_pScalesView = AsSprite(View("scales"));
    if (m_pScalesView != nullptr && m_pScalesView->m_pSprite != nullptr)
        m_pScalesView->m_pSprite->HideNode("Target_Node_BB");
    if (gd != nullptr && gd->m_iScreenMode == 0) {
        ShowView("View_btn_pause", false);
        ShowView("view_btn_hint", false);
    }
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
            if (gui::TextBox* t = AsTextBox(View(name))) t->SetText("0");
        }
    }
    m_pFixedAnswerView = View("view_fixed_answer_basket_1");
    m_pAnswerArea = View("view_detectableAnsArea");
    m_pStylusView = View("image_stylus");
    static const char* const kOnTop[] = {"Image_overlay_bush", "view_btn_confirm", "view_btn_hint", "view_btn_repeat",
                                         "back_btn"};
    for (int i = 0; i < 5; ++i) m_aOnTopViews[i] = View(kOnTop[i]);
    for (int i = 0; i < kOptionSlots; ++i) {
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
    ResetTargetOptionsAnswers();

    // The two speaking characters.
    vornak::Sprite::Preload(kHostSpriteFile, nullptr, 0);
    m_pHostSprite = new vornak::Sprite(kHostSpriteFile, nullptr);
    if (gui::View* spot = View("QX_startSpot")) m_pHostSprite->m_vPos = math::Vec2D(spot->m_vPos.x, spot->m_vPos.y);
    m_pHostSprite->SetAnim("idle_02", false);
    m_pHostSprite->SetFrame(0, false);
    std::snprintf(m_szPlayerSpriteFile, sizeof(m_szPlayerSpriteFile),
                  "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb", theme, theme);
    vornak::Sprite::Preload(m_szPlayerSpriteFile, nullptr, 0);
    m_pPlayerSprite = new vornak::Sprite(m_szPlayerSpriteFile, nullptr);
    if (gui::View* spot = View("view_playerBexilSpot"))
        m_pPlayerSprite->m_vPos = math::Vec2D(spot->m_vPos.x, spot->m_vPos.y);
    m_pPlayerSprite->SetAnim("idle_02", false);
    m_pPlayerSprite->SetFrame(10, false);
    m_pPlayerSprite->m_bFlipX = !m_pPlayerSprite->m_bFlipX;
    m_pPlayerSprite->Start();

    m_pRoot->TriggerEvent("startup", false, 1, -1);
    AttachAllMovingObjects();
}

void PreFlightState::AttachAllMovingObjects()
{
    if (m_pScalesView == nullptr) return;
    const math::Vec2D target = NodePos(m_pScalesView, "TargetNode");
    for (gui::View* v : m_aTargetViews) StandOn(v, target, m_pSelectedObjView);
    static const char* const kNodes[kAnswerSlots] = {"AnswerNode_1", "AnswerNode_2", "AnswerNode_3"};
    for (int i = 0; i < kAnswerSlots; ++i) {
        const math::Vec2D node = NodePos(m_pScalesView, kNodes[i]);
        for (gui::View* v : m_aAnswerViews[i]) StandOn(v, node, m_pSelectedObjView);
        if (i == 0) StandOn(m_pFixedAnswerView, node, m_pSelectedObjView);
    }
    if (m_pAnswerArea != nullptr) {
        const math::Vec2D node = NodePos(m_pScalesView, "AnswerNode_1");
        const math::Fixed w = m_pAnswerArea->GetWidth(false), h = m_pAnswerArea->GetHeight(false);
        m_pAnswerArea->SetPos(math::Vec2D(node.x - w / math::Fixed(2), node.y - h * math::Fixed::FromRaw(58982)));
    }
    for (int i = 0; i < 5; ++i) {
        gui::View* v = m_aShadows[i];
        if (v == nullptr) continue;
        const math::Vec2D node = NodePos(m_pScalesView, kShadowNodes[i]);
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
    m_pRoot->Render(true);
    GameData* gd = GD();
    if (m_pHostSprite != nullptr) m_pHostSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    if (m_pPlayerSprite != nullptr && gd != nullptr && gd->m_iScreenMode != 0)
        m_pPlayerSprite->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    auto top = [](gui::View* p_pView) {
        if (p_pView != nullptr && p_pView->m_bVisible) p_pView->Render(true);
    };
    for (gui::View* v : m_aOnTopViews) top(v);
    top(m_pSelectedObjView);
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
    top(m_pStylusView);
    ZOQBaseState::Render();
}

// ---- Showing values ---------------------------------------------------------------

void PreFlightState::ShowGuiBasedOnSubLevel(const char* p_szKind, int p_iSlot, bool p_bShow, bool, bool p_bFlash,
                                            bool p_bKeepHidden, bool p_bSelect)
{
    char name[100];
    const bool target = std::strcmp(p_szKind, "target") == 0;
    if (!IsPileLook()) {
        std::snprintf(name, sizeof(name), "view_%s_basket_%d", p_szKind, p_iSlot);
        gui::View* view = View(name);
        if (!p_bShow) {
            ShowView(view, false);
            return;
        }
        std::snprintf(name, sizeof(name), "image_%s_basket_%d", p_szKind, p_iSlot);
        PlayViewAnim(name, target ? (p_bSelect ? "select_basket_green_apples" : "normal_basket_green_apples")
                                  : (p_bSelect ? "select_basket_red_apples" : "normal_basket_red_apples"));
        std::snprintf(name, sizeof(name), "image_flash_%s_basket_%d", p_szKind, p_iSlot);
        ShowView(name, p_bFlash);
        ShowView(view, true);
        return;
    }
    std::snprintf(name, sizeof(name), "view_%s_pile_%d", p_szKind, p_iSlot);
    gui::View* view = View(name);
    if (!p_bShow || (view != nullptr && !view->m_bVisible && p_bKeepHidden)) {
        ShowView(view, false);
        return;
    }
    ShowView(view, true);
    std::snprintf(name, sizeof(name), "textbox_%s_pile_%d", p_szKind, p_iSlot);
    gui::TextBox* box = AsTextBox(View(name));
    ShowView(box, false);
    const int whole = PF_FractionAndIntMath::GetTextBoxMathValue(box).whole;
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
        const int slots = k == 0 ? 1 : (k == 1 ? kOptionSlots : kAnswerSlots);
        for (int i = 1; i <= slots; ++i) {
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
    return kKinds[p_iKind < 0 || p_iKind > 2 ? 0 : p_iKind];
}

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
            if (k == 1) ShowHighlightState(false, "red", i, "option");
        }
    }
    ShowView(m_pFixedAnswerView, false);
}

void PreFlightState::SetTextboxValue(gui::TextBox* p_pBox, const Value& p_value)
{
    if (p_pBox == nullptr) return;
    char text[10];
    PF_FractionAndIntMath::FormatValue(text, sizeof(text), p_value);
    p_pBox->SetTextSize(math::Fixed(16));
    p_pBox->SetText(text);
}

// ---- Slots --------------------------------------------------------------------------

int PreFlightState::GetAvailableOptionSlot()
{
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
        std::snprintf(id, sizeof(id), "MG_DAT_NUM_%d", v);
        GD()->PlayVOByID(id, false, false);
    }
}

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
    if (view != nullptr && p_pHome != nullptr) view->SetPos(math::Vec2D(p_pHome->m_vPos.x, p_pHome->m_vPos.y));
    if (gui::TextBox* box = LookTextBox("option", p_iSlot)) box->SetText(p_szText);
    if (m_bDPadMode) ClearHighlightStateForAllViews();
    ShowGuiBasedOnSubLevel("option", p_iSlot, true, true, false, false, m_bDPadMode);
    if (gui::TextBox* box = LookTextBox("answer", m_iAnswerIdSelected)) box->SetText("0");
}

void PreFlightState::ShowAnswer(int p_iSlot, bool, const char* p_szText)
{
    if (gui::TextBox* box = LookTextBox("answer", p_iSlot)) box->SetText(p_szText);
    ShowGuiBasedOnSubLevel("answer", p_iSlot, true, true, false, false, m_bDPadMode);
}

void PreFlightState::SetupFixedAnswer(const char* p_szText)
{
    if (!m_bFirstSlotFixed) return;
    if (gui::TextBox* box = LookTextBox("answer", 1)) box->SetText(p_szText);
    if (gui::TextBox* box = AsTextBox(View("textbox_fixed_answer_basket_1"))) box->SetText(p_szText);
    ShowView(m_pFixedAnswerView, true);
    ShowView("view_answer_basket_1", false);
    m_aAnswerSlotState[0] = 2;
}

// ---- Moving values -----------------------------------------------------------------------

void PreFlightState::EndDrag()
{
    if (m_pSelectedObjView != nullptr) m_pSelectedObjView->SetPos(m_vSelectedObjHome);
    m_pSelectedObjView = nullptr;
}

void PreFlightState::OptionBasketClicked()
{
    SetGamePhase(&PreFlightState::OptionClickedWithFunctor);
    if (!m_bConfirmEnabled) {
        m_bConfirmEnabled = true;
        if (gui::View* v = View("view_btn_confirm")) v->TriggerEvent("enable", false, 1, -1);
    }
}

void PreFlightState::OptionClickedWithFunctor(math::Fixed)
{
    const bool pile = IsPileLook();
    switch (m_iOptionClickedPhase) {
        case 0:
            ClearHighlightStateForAllViews();
            m_iFreeAnswerSlot = GetAvailableAnswerSlot();
            if (m_iFreeAnswerSlot < 0) {
                m_iOptionClickedPhase = 4;
            } else {
                m_iOptionClickedPhase = 2;
                SelectOption(true);
                HideOption();
                if (GD())
                    GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE1" : "MG_WEIGHT_SFX_BASKET1", true, false, -1, true);
            }
            EndDrag();
            break;
        case 2:
            ++m_iNumAnswersPlaced;
            if (GD()) GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE2" : "MG_WEIGHT_SFX_BASKET2", true, false, -1, true);
            m_iOptionClickedPhase = 3;
            break;
        case 3:
            ShowAnswer(m_iFreeAnswerSlot, true, m_szSelectedValue);
            m_iButtonSelectionIndex = m_iFreeAnswerSlot == 1 ? 2 : (m_iFreeAnswerSlot == 2 ? 1 : 3);
            m_iOptionClickedPhase = 6;
            break;
        case 4: {
            if (m_bDPadMode) ShowHighlightState(true, "red", m_iOptionIdSelected, "option");
            if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_SCALEFULL1", false, false);
            char name[32];
            for (int i = 0; i < kAnswerSlots; ++i) {
                if (m_aAnswerSlotState[i] <= 0) continue;
                std::snprintf(name, sizeof(name), "view_answer_ring_%d", i + 1);
                ShowView(name, true);
            }
            m_iOptionClickedPhase = 5;
            break;
        }
        case 5:
            if (GD() == nullptr || !GD()->IsVoicePlaying()) {
                for (int i = 0; i < kAnswerSlots; ++i) ShowView(m_aAnswerViews[i][2], false);
                m_iOptionClickedPhase = 6;
            }
            break;
        case 6:
            m_bTouchBusy = false;
            m_iOptionClickedPhase = 7;
            break;
        default:
            break;
    }
}

void PreFlightState::AnswerBasketClicked()
{
    SetGamePhase(&PreFlightState::AnswerClickedWithFunctor);
}

void PreFlightState::AnswerClickedWithFunctor(math::Fixed)
{
    const bool pile = IsPileLook();
    switch (m_iAnswerClickedPhase) {
        case 0:
            if (m_iAnswerIdSelected < 1 || m_iAnswerIdSelected > kAnswerSlots ||
                m_aAnswerSlotState[m_iAnswerIdSelected - 1] == 2) {
                DebugPrintf("\nSTUCK - should never get here, cos fixed answers cannot be selected\n");
                EndDrag();
                m_iAnswerClickedPhase = 4;
                break;
            }
            m_iFreeOptionSlot = GetAvailableOptionSlot();
            if (m_iFreeOptionSlot < 0) {
                m_iAnswerClickedPhase = 4;
            } else {
                ClearHighlightStateForAllViews();
                HideAnswer();
                SelectAnswer();
                if (GD())
                    GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE1" : "MG_WEIGHT_SFX_BASKET1", true, false, -1, true);
                m_iAnswerClickedPhase = 2;
            }
            EndDrag();
            break;
        case 2:
            --m_iNumAnswersPlaced;
            if (GD()) GD()->PlaySFXByID(pile ? "MG_WEIGHT_SFX_PILE2" : "MG_WEIGHT_SFX_BASKET2", true, false, -1, true);
            m_iAnswerClickedPhase = 3;
            break;
        case 3: {
            char ring[32];
            std::snprintf(ring, sizeof(ring), "view_option_ring_%d", m_iFreeOptionSlot);
            ShowOption(m_iFreeOptionSlot, true, m_szSelectedValue, View(ring));
            m_iButtonSelectionIndex = m_iFreeOptionSlot + 3;
            m_iAnswerClickedPhase = 4;
            break;
        }
        case 4:
            m_bTouchBusy = false;
            m_iAnswerClickedPhase = 5;
            break;
        default:
            break;
    }
}

void PreFlightState::TargetClicked()
{
    SetGamePhase(&PreFlightState::TargetClickedWithFunctor);
}

void PreFlightState::TargetClickedWithFunctor(math::Fixed)
{
    const bool voice = GD() != nullptr && GD()->IsVoicePlaying();
    switch (m_iTargetClickedPhase) {
        case 0: {
            m_iButtonSelectionIndex = 0;
            ClearHighlightStateForAllViews();
            ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, true);
            gui::TextBox* t = LookTextBox("target", 1);
            const int value = t ? std::atoi(t->GetText()) : 0;
            if (value > 1) {
                if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_1", true, false);
                std::snprintf(m_szRememberedVO, sizeof(m_szRememberedVO), "MG_DAT_NUM_%d", value);
                m_iTargetClickedPhase = 1;
            } else {
                m_iTargetClickedPhase = 3;
            }
            break;
        }
        case 1:
            if (!voice) {
                if (GD()) GD()->PlayVOByID(m_szRememberedVO, false, false);
                m_iTargetClickedPhase = 2;
            }
            break;
        case 2:
            if (!voice) {
                if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_2", false, false);
                m_iTargetClickedPhase = 4;
            }
            break;
        case 3:
            if (GD()) GD()->PlayVOByID("MG_WEIGHT_CHAR_HINT_A1_3", false, false);
            m_iTargetClickedPhase = 4;
            break;
        case 4:
            if (!voice) {
                if (!m_bDPadMode) ShowGuiBasedOnSubLevel("target", 1, true, true, false, false, false);
                m_bTouchBusy = false;
                m_iTargetClickedPhase = 5;
            }
            break;
        default:
            break;
    }
}

void PreFlightState::StartConfirm()
{
    ClearHighlightStateForAllViews();
    m_iButtonSelectionIndex = 8;
    PlayViewAnim("image_btn_confirm", "select_confirm");
    SetGamePhase(&PreFlightState::CheckAnswer);
}

// ---- D-pad selection ------------------------------------------------------------------------

gui::View* PreFlightState::SelectionView(int p_iIndex)
{
    if (p_iIndex == 0) return LookView("view_target", 1);
    if (p_iIndex >= 1 && p_iIndex <= 3) {
        static const int kAnswerOfIndex[4] = {0, 2, 1, 3};
        return LookView("view_answer", kAnswerOfIndex[p_iIndex]);
    }
    if (p_iIndex >= 4 && p_iIndex <= 7) return LookView("view_option", p_iIndex - 3);
    if (p_iIndex == 8) return View("image_btn_confirm");
    return nullptr;
}

void PreFlightState::ButtonSelectionChange()
{
    ClearHighlightStateForAllViews();
    PlayViewAnim("image_btn_confirm", "normal_confirm");
    m_pSelectedButtonView = nullptr;
    // Nine places at most: a screen with nothing selectable stops the walk.
    for (int tries = 0; tries < 9; ++tries) {
        const int index = m_iButtonSelectionIndex;
        gui::View* view = SelectionView(index);
        const bool usable = view != nullptr && view->m_bVisible && (index != 8 || m_bConfirmEnabled);
        if (usable) {
            if (index == 8) {
                PlayViewAnim(view, "select_confirm");
            } else {
                const char* kind = index == 0 ? "target" : (index <= 3 ? "answer" : "option");
                const int slot = index == 0 ? 1 : (index <= 3 ? (index == 1 ? 2 : (index == 2 ? 1 : 3)) : index - 3);
                ShowHighlightState(true, index == 0 ? "green" : "red", slot, kind);
            }
            m_pSelectedButtonView = view;
            return;
        }
        if (index == 8)
            m_iButtonSelectionIndex = 0;
        else if (m_bSelectBackwards)
            m_iButtonSelectionIndex = index == 0 ? 8 : index - 1;
        else
            m_iButtonSelectionIndex = index + 1;
    }
}

void PreFlightState::PressCurrButtonViewSelected()
{
    ClearHighlightStateForAllViews();
    m_bDPadMode = true;
    gui::View* view = SelectionView(m_iButtonSelectionIndex);
    const char* name = view ? view->GetName() : nullptr;
    if (name == nullptr) {
        m_bTouchBusy = false;
        return;
    }
    const size_t len = std::strlen(name);
    const int digit = len > 0 ? name[len - 1] - '0' : -1;
    if (std::strncmp(name, "view_option", 11) == 0 && digit >= 1 && digit <= kOptionSlots) {
        m_iOptionIdSelected = digit;
        OptionBasketClicked();
    } else if (std::strncmp(name, "view_answer", 11) == 0 && digit >= 1 && digit <= kAnswerSlots) {
        m_iAnswerIdSelected = digit;
        AnswerBasketClicked();
    } else if (std::strncmp(name, "view_target", 11) == 0) {
        TargetClicked();
    } else if (std::strcmp(name, "image_btn_confirm") == 0) {
        StartConfirm();
    } else {
        m_bTouchBusy = false;
    }
}

// ---- Events and buttons ------------------------------------------------------------------------

bool PreFlightState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    auto is = [p_szFunction](const char* p_szName) { return str::equals(p_szFunction, p_szName, false); };
    auto isExact = [p_szFunction](const char* p_szName) { return std::strcmp(p_szFunction, p_szName) == 0; };
    GameData* gd = GD();
    if (isExact("back_btn_ondown")) {
        PressBackButton(false);
        return true;
    }
    if (isExact("pause_btn_ondown")) {
        if (gd != nullptr) gd->m_bPauseRequested = true;
        return true;
    }
    if (!m_QMCanTouchScreen) {
        if (is("option_apples_OnDown") || is("answer_apples_OnDown") || is("repeat_button_touched") ||
            is("target_basket_OnTouch") || is("target_pile_OnTouch") || is("hint_button_touched") ||
            is("confirm_btn_OnTouch")) {
            if (gd != nullptr) gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
            DebugPrintf("\nCANNOT TOUCH SCREEN Y\n");
        }
        return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    }
    // The slot of a drag event, kept to the slots there are.
    const int slot = p_pParams != nullptr && p_iCount >= 1 && p_pParams[0].m_eType == gui::Param::TYPE_NUMBER
                         ? p_pParams[0].m_fValue.ToInt()
                         : 0;
    const char* dragName = ParamText(p_pParams, p_iCount, 1);
    if (isExact("repeat_btn_ondown")) {
        if (m_bCanTouchRepeatButton) {
            if (gd != nullptr) gd->PlaySFXByID("L_ZELM_MenuSelectSfx_6", true, false, -1, true);
            m_bCanTouchRepeatButton = false;
            SetGamePhase(&PreFlightState::ReadOutQuestion);
        } else if (gd != nullptr) {
            gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
        }
    } else if (is("option_apples_OnDown") || is("answer_apples_OnDown")) {
        const bool option = is("option_apples_OnDown");
        ZeroOutInactivityTimers();
        m_bTouchBusy = true;
        const int max = option ? kOptionSlots : kAnswerSlots;
        if (m_pSelectedObjView == nullptr && slot >= 1 && slot <= max) {
            gui::View* v = dragName ? View(dragName) : nullptr;
            if (v != nullptr) {
                (option ? m_iOptionIdSelected : m_iAnswerIdSelected) = slot;
                m_pSelectedObjView = v;
                m_vSelectedObjHome = math::Vec2D(v->m_vPos.x, v->m_vPos.y);
            }
        } else if (slot < 1 || slot > max) {
            DebugPrintf("\n%s with slot %d outside 1..%d\n", p_szFunction, slot, max);
        }
    } else if (is("option_apples_OnUp") || is("answer_apples_OnUp")) {
        m_bTouchBusy = false;
    } else if (is("OptionAreaOnUp") || is("AnswerAreaOnUp")) {
        if (m_pSelectedObjView != nullptr) {
            const bool toOptions = is("OptionAreaOnUp");
            const bool dragOption = std::strstr(m_pSelectedObjView->GetName(), "option") != nullptr;
            if (dragOption == toOptions)
                EndDrag();
            else if (dragOption)
                OptionBasketClicked();
            else
                AnswerBasketClicked();
            m_bDroppedInArea = true;
        }
    } else if (is("root_OnUp")) {
        if (m_pSelectedObjView != nullptr && !m_bDroppedInArea) EndDrag();
        m_bDroppedInArea = false;
        if (m_bVisitFinished) FinishVisit();
    } else if (!is("target_basket_OnTouch") && !is("target_pile_OnTouch") && !is("confirm_btn_ondown") &&
               !isExact("hint_btn_ondown")) {
        DebugPrintf("\n Unhandled call event --> %s\n", p_szFunction);
    }

    if (is("target_basket_OnTouch") || is("target_pile_OnTouch")) {
        ZeroOutInactivityTimers();
        if (!m_bTouchBusy) {
            m_bTouchBusy = true;
            TargetClicked();
        }
    } else if (is("confirm_btn_ondown")) {
        ZeroOutInactivityTimers();
        if (!m_bTouchBusy) {
            m_bTouchBusy = true;
            m_QMCanTouchScreen = false;
            StartConfirm();
        }
    } else if (isExact("hint_btn_ondown")) {
        StartHint();
    }
    ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
    return true;
}

void PreFlightState::ProcessInput(math::Fixed p_fDt)
{
    if (io::Input::s_bHideInput) return;
    GameData* gd = GD();
    if (gd != nullptr && gd->m_bFlushTutorialInput) {
        m_QMCanTouchScreen = true;
        gd->m_bFlushTutorialInput = false;
        io::Input::ClearAllKeys();
        DebugPrintf("Flushing Key Input after Tutorial\n");
        return;
    }
    const uint32_t pressed = io::Input::s_uiQueryPressed;
    const bool developer = gd != nullptr && gd->m_bCheatsEnabled && m_bShowDebug;
    if (developer) {
        const bool wide = gd->m_iScreenMode == 1;
        const uint32_t up = wide ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
        const uint32_t down = wide ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
        int level = m_pLevelMgr->GetSublevelNum();
        if (pressed & (up | down)) {
            ZeroOutInactivityTimers();
            if ((pressed & up) && level < PF_Rules::kSublevelCount - 1) {
                m_pLevelMgr->ForceSublevel(++level);
                m_bReadQuestionAloud = true;
            } else if ((pressed & down) && level > 0) {
                m_pLevelMgr->ForceSublevel(--level);
            }
        }
        str::print(m_szDebugText, sizeof(m_szDebugText), "Sub-Level: %s\nAuto-Levelling: %s",
                   PF_Rules::SublevelName(m_pLevelMgr->GetSublevelNum()), m_bAutoLevellingOff ? "Off" : "On");
    } else if (m_QMCanTouchScreen) {
        if (pressed & io::Input::BUTTON_A) {
            ZeroOutInactivityTimers();
            if (!m_bTouchBusy) {
                m_bTouchBusy = true;
                PressCurrButtonViewSelected();
            }
        } else if (pressed & (io::Input::BUTTON_RIGHT | io::Input::BUTTON_LEFT)) {
            ZeroOutInactivityTimers();
            m_bSelectBackwards = (pressed & io::Input::BUTTON_LEFT) != 0;
            if (m_bSelectBackwards)
                m_iButtonSelectionIndex = m_iButtonSelectionIndex <= 0 ? 8 : m_iButtonSelectionIndex - 1;
            else
                m_iButtonSelectionIndex = m_iButtonSelectionIndex >= 8 ? 0 : m_iButtonSelectionIndex + 1;
            m_bDPadMode = true;
            ButtonSelectionChange();
        }
    }
    if (pressed & io::Input::BUTTON_B) {
        PressBackButton(true);
        if (gd != nullptr) gd->PlaySFXByID("h_ZELM_BackSfx_6", true, false, -1, true);
    }
    if (pressed & io::Input::BUTTON_HINT) {
        if (m_QMCanTouchScreen) {
            StartHint();
        } else if (gd != nullptr) {
            gd->PlaySFXByID("h_ZELM_DefaultClickSfx_6", true, false, -1, true);
        }
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

}  // namespace zoq
