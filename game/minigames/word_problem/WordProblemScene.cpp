// The word game's screen: bubbles, gem piles, signs and the two characters.
#include "data/GameData.h"
#include "shell/ShellServices.h"
#include "WordProblemState.h"
#include "shell/StateHelpers.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_HashTable.h"
#include "ZUL_String.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"
#include "minigames/MinigameCommon.h"

namespace zoq {

namespace {

const char* const kWordGuiFile = "gui/word_game.gui";
const char* const kWorldSprite = "vornak/world_game/world_game.vnkb";
const char* const kWordVariant = "ganger_bexil_handle";
const char* const kSignAnims[5] = {nullptr, "normal_sign_plus", "normal_sign_minus", "normal_sign_times",
                                   "normal_sign_divide"};

gui::VornakSprite* SpriteViewOf(gui::View* p_pView)
{
    return dynamic_cast<gui::VornakSprite*>(p_pView);
}

const char* AnimOf(gui::VornakSprite* p_pView)
{
    if (p_pView == nullptr || p_pView->m_pSprite == nullptr) return "";
    const char* sz = p_pView->m_pSprite->m_currAnim.GetName();
    return sz != nullptr ? sz : "";
}

math::Vec2D PosOf(gui::View* p_pView)
{
    return p_pView != nullptr ? math::Vec2D(p_pView->m_vPos.x, p_pView->m_vPos.y) : math::Vec2D();
}

}  // namespace

void WordProblemState::LoadView()
{
    if (m_pRootView != nullptr) return;
    m_pRootView = LoadGuiTree(kWordGuiFile, "WordProblemState");
    if (m_pRootView == nullptr) return;
    m_pRootView->SetController(this);
    GameData* gd = GameData::m_pInstance;

    const int iTheme = gd != nullptr ? gd->GetThemeIDForAssets() : 1;
    const char* const kBackgrounds[4] = {"bg", "bg_2", "bg_3", "bg_4"};
    for (const char* szBg : kBackgrounds) {
        gui::View* p = m_pRootView->GetSubview(szBg);
        if (p != nullptr) p->m_bVisible = false;
    }
    const int iShown = (iTheme >= 2 && iTheme <= 4) ? iTheme - 1 : 0;
    if (iTheme >= 1 && iTheme <= 4)
        DebugPrintf("\nShow BG %d\n", iTheme);
    else
        DebugPrintf("\nDEFAULT CASE: Show BG 1\n");
    gui::View* pBg = m_pRootView->GetSubview(kBackgrounds[iShown]);
    if (pBg != nullptr) pBg->m_bVisible = true;

    m_pRootView->TriggerEvent("startup", true, 1, -1);

    auto find = [this](const char* p_szFormat, int p_iNumber) {
        return FindNumberedView(m_pRootView, p_szFormat, p_iNumber, "WordProblemState");
    };
    m_pBackButton = find("back_btn", 0);
    m_pConfirmImage = find("image_btn_confirm", 0);
    m_pConfirmView = find("view_btn_confirm", 0);
    for (int b = 0; b < BUBBLES; ++b) {
        m_lAnswerTextBoxes[b] = AsTextBox(find("textbox_option_%d", b + 1));
        m_lBubbles[b] = SpriteViewOf(find("image_bubble_%d", b + 1));
        if (m_lBubbles[b] != nullptr) m_lBubbles[b]->m_bVisible = false;
    }
    m_pMiniBubbles = SpriteViewOf(find("image_mini_bubbles", 0));
    if (m_pMiniBubbles != nullptr) m_pMiniBubbles->m_bVisible = false;
    m_pStylusView = find("image_stylus", 0);
    m_pStylusStartSpot = find("stylusStartSpot", 0);
    m_pHtpAnsSpot = find("htp_ansSpot", 0);
    m_pHtpDoneSpot = find("htp_doneSpot", 0);
    m_vStylusStart = PosOf(m_pStylusStartSpot);
    m_vStylusAnswer = PosOf(m_pHtpAnsSpot);
    if (m_pStylusView != nullptr) {
        m_pStylusView->m_bVisible = false;
        m_pStylusView->SetPos(m_vStylusStart);
    }

    vornak::Sprite::Preload(kWorldSprite, nullptr, 0);
    m_bWorldSpriteLoaded = vornak::Sprite::GetPreloadedFile(kWorldSprite) != nullptr;
    const int iScreenMode = gd != nullptr ? gd->m_iScreenMode : 1;
    const WP_PileSpacing spacing = WP_SpacingForScreen(iScreenMode);
    const math::Fixed fScale = spacing.m_fScale;
    const math::Fixed fSignScale = spacing.m_fSignScale;
    if (m_bWorldSpriteLoaded) {
        for (vornak::Sprite*& pGem : m_lGems) {
            pGem = new vornak::Sprite(kWorldSprite, nullptr);
            pGem->SetAnim("normal_gem_red", false);
            pGem->m_vScale = math::Vec2D(fScale, fScale);
            pGem->m_bVisible = 0;
        }
        for (vornak::Sprite*& pSign : m_lSigns) {
            pSign = new vornak::Sprite(kWorldSprite, nullptr);
            pSign->SetAnim("normal_sign_plus", false);
            pSign->m_vScale = math::Vec2D(fSignScale, fSignScale);
            pSign->m_bVisible = 0;
        }
    } else {
        DebugPrintf("WordProblemState: %s could not be loaded; no gems\n", kWorldSprite);
    }
    // On the 320x240 screen the layout's six pile spots stand 56 px apart,
    // inside a bubble's picture as between two bubbles', and its gems are
    // drawn at three quarters (WP_SpacingForScreen): there each pile moves
    // 4 px towards its sign, 24 px from it, so that a pile three 9 px gems
    // wide keeps 2.5 px clear of its 16 px sign (4 px of sky between their
    // inks, more than between two gems, across or down) and the gap between
    // two bubbles' pictures is about twice the gap between one bubble's
    // piles. Every spot moves 8 px up, so that a pile of five rows (more than
    // sixteen gems) stands clear of the characters' heads.
    static const ViewShift kSmallScreenSpots[] = {
        {"spot_arg_1", 4, -8},  {"spot_arg_2", -4, -8}, {"spot_arg_3", 4, -8},
        {"spot_arg_4", -4, -8}, {"spot_arg_5", 4, -8},  {"spot_arg_6", -4, -8},
        {"spot_arg_7", 0, -8},  {"spot_arg_8", 0, -8},  {"spot_arg_9", 0, -8}};
    // On the 1024x600 screen the gems and signs are drawn twice as large and
    // the rows stand 30 px apart: each pile moves 22 px away from its sign,
    // 72 px from it, so that its nearest gems stand 18 px of sky from the
    // sign's ink, against the 10 px between two gems, and every spot moves
    // 22 px down, so that a pile's top row keeps clear of its bubble (10 px
    // below it, as on the 480x272 screen).
    static const ViewShift kLargeScreenSpots[] = {
        {"spot_arg_1", -22, 22}, {"spot_arg_2", 22, 22},  {"spot_arg_3", -22, 22},
        {"spot_arg_4", 22, 22},  {"spot_arg_5", -22, 22}, {"spot_arg_6", 22, 22},
        {"spot_arg_7", 0, 22},   {"spot_arg_8", 0, 22},   {"spot_arg_9", 0, 22}};
    if (iScreenMode == 0) ShiftViews(m_pRootView, kSmallScreenSpots, 9);
    if (iScreenMode == 2) ShiftViews(m_pRootView, kLargeScreenSpots, 9);
    for (int i = 0; i < 6; ++i) m_lPileSpots[i] = find("spot_arg_%d", i + 1);
    for (int i = 0; i < 3; ++i) m_lSignSpots[i] = find("spot_arg_%d", i + 7);

    // The characters: the host is the player's own bexil, the doppelganger its
    // dark double (another bexil in journeys 1 and 5).
    const int iJourney = gd != nullptr ? gd->m_iThemeID : 1;
    str::print(m_sHostSpritePath, sizeof m_sHostSpritePath, "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb",
               iTheme, iTheme);
    m_sDoppleSpritePath[0] = '\0';
    int iDoppleBexil = iTheme;
    if (iJourney == 1) iDoppleBexil = 5;
    if (iJourney == 5) iDoppleBexil = 6;
    if (iJourney == 1 || iJourney == 5)
        str::print(m_sDoppleSpritePath, sizeof m_sDoppleSpritePath,
                   "vornak/characters/bexil_0%d_mini/bexil_0%d_Mini.vnkb", iDoppleBexil, iDoppleBexil);
    str::cpy(m_sDopplePathUsed, sizeof m_sDopplePathUsed,
             m_sDoppleSpritePath[0] != '\0' ? m_sDoppleSpritePath : m_sHostSpritePath);
    {
        // The atlas is named by its bare file name in relative sprite files and
        // by its title path in the others: both are replaced.
        char szFrom[96];
        char szTo[96];
        char szFromPath[128];
        char szToPath[128];
        str::print(szFrom, sizeof szFrom, "bexil_0%d_Mini_atlas0.png", iDoppleBexil);
        str::print(szTo, sizeof szTo, "bexil_0%d_Mini_atlas0_dg.png", iDoppleBexil);
        str::print(szFromPath, sizeof szFromPath, "vornak/characters/bexil_0%d_mini/%s", iDoppleBexil, szFrom);
        str::print(szToPath, sizeof szToPath, "vornak/characters/bexil_0%d_mini/%s", iDoppleBexil, szTo);
        ZUL::HashTable<const char*> table(nullptr);
        table[szFrom] = szTo;
        table[szFromPath] = szToPath;
        vornak::Sprite::CreateVariant(kWordVariant, m_sDopplePathUsed, &table);
        m_bVariantMade = true;
    }
    vornak::Sprite::Preload(m_sHostSpritePath, nullptr, 0);
    if (vornak::Sprite::GetPreloadedFile(m_sHostSpritePath) != nullptr) {
        m_pHostSprite = new vornak::Sprite(m_sHostSpritePath, nullptr);
    } else {
        DebugPrintf("WordProblemState: %s could not be loaded\n", m_sHostSpritePath);
        m_sHostSpritePath[0] = '\0';
    }
    m_pDoppleSprite = new vornak::Sprite(m_sDopplePathUsed, kWordVariant);

    m_pGemView = find("View_gem", 0);
    if (m_pGemView != nullptr) m_pGemView->m_bVisible = false;
    m_pGemImage = SpriteViewOf(find("Image_gem", 0));
    m_pPlayerSpot = find("view_playerBexilSpot", 0);
    m_pDoppleSpot = find("view_doppleBexilSpot", 0);
    if (m_pHostSprite != nullptr) {
        m_pHostSprite->m_vPos = PosOf(m_pPlayerSpot);
        m_pHostSprite->SetFrame(0, false);
        m_pHostSprite->SetAnim("idle_02", false);
        m_pHostSprite->m_bFlipX = !m_pHostSprite->m_bFlipX;
        m_pHostSprite->Start();
    }
    if (m_pDoppleSprite != nullptr) {
        m_pDoppleSprite->m_vPos = PosOf(m_pDoppleSpot);
        m_pDoppleSprite->SetFrame(0, false);
        m_pDoppleSprite->SetAnim("idle_02_dg", false);
        m_pDoppleSprite->SetFrame(5, false);
        m_pDoppleSprite->Start();
    }
}

void WordProblemState::BubbleAppear(int p_iBubble)
{
    if (p_iBubble < 0 || p_iBubble > BUBBLES) return;
    gui::VornakSprite* pView = p_iBubble < BUBBLES ? m_lBubbles[p_iBubble] : m_pMiniBubbles;
    if (m_abBubbleShown[p_iBubble]) return;
    if (p_iBubble < BUBBLES && m_abBubbleHidden[p_iBubble]) {
        if (pView != nullptr) pView->m_bVisible = false;
        return;
    }
    const char* szAnim = p_iBubble < BUBBLES ? "appear_bubble" : "appear_mini_bubbles";
    if (str::cmp(AnimOf(pView), szAnim) == 0) return;
    m_abBubbleShown[p_iBubble] = true;
    if (pView == nullptr) return;
    pView->m_bVisible = true;
    if (pView->m_pSprite != nullptr) pView->m_pSprite->m_fSpeed = math::Fixed(0.5f);
    pView->SetAnim(szAnim);
}

void WordProblemState::BubbleDisappear(int p_iBubble)
{
    if (p_iBubble < 0 || p_iBubble > BUBBLES) return;
    gui::VornakSprite* pView = p_iBubble < BUBBLES ? m_lBubbles[p_iBubble] : m_pMiniBubbles;
    if (!m_abBubbleShown[p_iBubble]) return;
    if (p_iBubble < BUBBLES && m_abBubbleHidden[p_iBubble]) {
        if (pView != nullptr) pView->m_bVisible = false;
        return;
    }
    const char* szAnim = p_iBubble < BUBBLES ? "disappear_bubble" : "disappear_mini_bubbles";
    if (str::cmp(AnimOf(pView), szAnim) == 0) return;
    m_abBubbleShown[p_iBubble] = false;
    if (pView == nullptr) return;
    pView->m_bVisible = true;
    if (pView->m_pSprite != nullptr) pView->m_pSprite->m_fSpeed = math::Fixed(0.8f);
    pView->SetAnim(szAnim);
}

void WordProblemState::ClearVisuals(int)
{
    for (vornak::Sprite* pGem : m_lGems)
        if (pGem != nullptr) pGem->m_bVisible = 0;
    for (vornak::Sprite* pSign : m_lSigns)
        if (pSign != nullptr) pSign->m_bVisible = 0;
    for (int b = 0; b <= BUBBLES; ++b) {
        BubbleDisappear(b);
        m_abBubbleShown[b] = false;
    }
}

void WordProblemState::BuildGuiPartBasedOnTextbox(int p_iBubble, int p_iPart, bool p_bShow)
{
    if (p_iBubble < 0 || p_iBubble >= BUBBLES) return;
    if (m_abBubbleHidden[p_iBubble] && p_bShow) return;
    const WP_Equation eq = WP_ParseEquation(AnswerText(p_iBubble));
    const int x = eq.m_iFirst;
    const int y = eq.m_iSecond;
    switch (p_iPart) {
        case 0:
            BuildPile(x, m_lPileSpots[2 * p_iBubble], 2 * p_iBubble, 0, p_bShow, 3, WP_SIGN_RIGHT);
            break;
        case 1:
            BuildSign(eq.m_iOperator, m_lSignSpots[p_iBubble], p_iBubble, p_bShow);
            break;
        case 2:
            BuildPile(y, m_lPileSpots[2 * p_iBubble + 1], 2 * p_iBubble + 1, 0, p_bShow, 3, WP_SIGN_LEFT);
            break;
        case 3:
            BuildGuiPartBasedOnTextbox(p_iBubble, 0, p_bShow);
            BuildGuiPartBasedOnTextbox(p_iBubble, 1, p_bShow);
            BuildGuiPartBasedOnTextbox(p_iBubble, 2, p_bShow);
            break;
        case 4:
            BuildPile(x, m_lSignSpots[p_iBubble], 2 * p_iBubble, 0, p_bShow, 7);
            break;
        case 5:
            BuildPile(x, m_lSignSpots[p_iBubble], 2 * p_iBubble + 1, y, p_bShow, 7);
            break;
        default:
            break;
    }
}

void WordProblemState::BuildPile(int p_iCount, gui::View* p_pSpot, int p_iPile, int p_iGrey, bool p_bShow,
                                 int p_iPerRow, int p_iSignSide)
{
    if (p_iPile < 0 || p_iPile >= WP_PILES) return;
    // A pile has twenty places: counts outside 0..20 are kept to them.
    if (p_iCount > WP_PILE_GEMS || p_iCount < 0) {
        DebugPrintf("WordProblemState: a pile of %d gems is shown as %d\n", p_iCount, p_iCount < 0 ? 0 : WP_PILE_GEMS);
        p_iCount = p_iCount < 0 ? 0 : WP_PILE_GEMS;
    }
    if (p_iGrey < 0) p_iGrey = 0;
    if (p_iGrey > p_iCount) p_iGrey = p_iCount;
    GameData* gd = GameData::m_pInstance;
    const WP_PileSpacing spacing = WP_SpacingForScreen(gd != nullptr ? gd->m_iScreenMode : 1);
    const math::Vec2D vBase = PosOf(p_pSpot);
    for (int i = 0; i < p_iCount; ++i) {
        vornak::Sprite* pGem = m_lGems[WP_PILE_GEMS * p_iPile + i];
        if (pGem == nullptr) continue;
        const math::Vec2D vOff = WP_PileGemOffset(i, p_iCount, p_iPerRow, p_iSignSide, spacing);
        pGem->m_vPos = math::Vec2D(vBase.x + vOff.x, vBase.y + vOff.y);
        pGem->SetAnim(i < p_iCount - p_iGrey ? "normal_gem_red" : "normal_gem_grey", false);
        pGem->m_bVisible = p_bShow ? 1 : 0;
    }
}

void WordProblemState::BuildSign(int p_iOperator, gui::View* p_pSpot, int p_iBubble, bool p_bShow)
{
    if (p_iBubble < 0 || p_iBubble >= BUBBLES || m_lSigns[p_iBubble] == nullptr) return;
    vornak::Sprite* pSign = m_lSigns[p_iBubble];
    if (p_iOperator >= 1 && p_iOperator <= 4) {
        pSign->m_vPos = PosOf(p_pSpot);
        pSign->SetAnim(kSignAnims[p_iOperator], false);
    }
    pSign->m_bVisible = p_bShow ? 1 : 0;
}

}  // namespace zoq
