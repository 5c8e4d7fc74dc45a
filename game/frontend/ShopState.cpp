/*
 * Runs the shop screen, where gems buy general upgrades and upgrades of the current bexil. The
 * constructor loads the view, fills in prices and icons, and starts the star animation and the
 * shopkeeper's welcome. Clicks arrive through Call and keys through ProcessInput, and both use the
 * same select methods, which share one selection held in m_eSelectedKind and m_iSelectedIndex. A
 * purchase changes gems and level at once, while its price, stars and icon are redrawn later from
 * UpdateMain, when the voice is silent. Levels, gems and the first-visit flag live in the object
 * behind GD(), not in this state.
 */
#include "ShopState.h"

#include <cstdlib>

#include "data/GameData.h"
#include "data/GameDataAccess.h"
#include "shell/LoadingScreen.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

const char kShopScreen[] = "ShopState";
const char kShopMusic[] = "UI_MUS_MAIN";
const char kLevelUpSound[] = "MG_FLIGHT_SFX_UPGRADE_CORV1";
const math::Fixed kShopMusicFade = math::Fixed::FromRaw(13107);
const math::Fixed kStarDelay = math::Fixed::FromRaw(98304);
const math::Fixed kVoiceStepDelay = math::Fixed::FromRaw(13107);
const math::Fixed kBuyLock = math::Fixed::FromRaw(131072);
// Indexed by m_iBexil, like the rows of m_iSpecificLevel, so the order here must match theirs or
// the shopkeeper names another bexil's upgrades.
const char* const kShopBexilCodes[BEXIL_COUNT] = {"LUMB", "NIBR", "CORV", "SKAR"};

void PlayVO(const char* p_szID, bool p_bQueue, bool p_bOnce)
{
    if (GD() != nullptr) GD()->PlayVOByID(p_szID, p_bQueue, p_bOnce);
}

// The 1-based upgrade number of a button's first parameter, as a 0-based
// index; -1 when the parameter is missing or not a number.
int ParamIndex(gui::Param* p_pParams, int p_iCount)
{
    if (p_pParams == nullptr || p_iCount < 1 || p_pParams[0].m_eType != gui::Param::TYPE_NUMBER) return -1;
    return p_pParams[0].m_fValue.ToInt() - 1;
}

}  // namespace

dravik::BaseState* ShopState::Create(void* p_pParam0, void* p_pParam1)
{
    return new ShopState(p_pParam0, p_pParam1);
}

ShopState::ShopState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_StartAnimFunctor(this),
      m_VoiceFunctor(this),
      m_pView(nullptr),
      m_iBexil(0),
      m_pShopkeeperView(nullptr),
      m_bShopkeeperTalking(false),
      m_pSpecificSprites(),
      m_pSpecificPrices(),
      m_pSpecificPlates(),
      m_pGeneralSprites(),
      m_pStarSprites(),
      m_pGeneralPrices(),
      m_pGemCount(nullptr),
      m_pBuyButton(nullptr),
      m_Wait(),
      m_bWelcomeTourRunning(false),
      m_bStarFillRunning(false),
      m_iStarStep(0),
      m_iSelectedIndex(-1),
      m_eSelectedKind(UPGRADE_NONE),
      m_fVoiceStepDelay(0),
      m_bLeavingByBack(false),
      m_bAfterBuyPending(false),
      m_bBuyLocked(false),
      m_fBuyLockTimer(0),
      m_iBoughtIndex(-1),
      m_eBoughtKind(UPGRADE_NONE)
{
    // The shell and its tools tell the states apart by this id.
    m_eStateID = STATE_SHOP;
    // Init runs inside the constructor, so the virtual calls it makes resolve to ShopState's own
    // versions and would not reach an override in a derived class. The members above must
    // therefore be initialised before this line.
    Init();
    if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
}

ShopState::~ShopState()
{
    // The qualified name makes plain that this class's version runs. Coming here after an earlier
    // CleanUp is fine for the view, which is null by then and skipped.
    ShopState::CleanUp();
}

// Without game data a level reads as 0, while the sold-out tests below answer true in that case,
// so nothing can be selected or bought.
int ShopState::GeneralLevel(int p_iType) const
{
    return GD() != nullptr ? GD()->m_BexilData.GetLevelForGeneralUpgrade(p_iType) : 0;
}

int ShopState::SpecificLevel(int p_iType) const
{
    return GD() != nullptr ? GD()->m_BexilData.GetLevelForSpecificUpgrade(m_iBexil, p_iType) : 0;
}

// The price of the next purchase: entry L of the row for an upgrade at level L.
int ShopState::GeneralPrice(int p_iType) const
{
    return GD() != nullptr ? GD()->m_ShopData.GetPriceForGeneralUpgrade(p_iType, GeneralLevel(p_iType)) : 0;
}

int ShopState::SpecificPrice(int p_iType) const
{
    return GD() != nullptr ? GD()->m_ShopData.GetPriceForSpecificUpgrade(m_iBexil, p_iType, SpecificLevel(p_iType)) : 0;
}

void ShopState::LoadView()
{
    // Init reaches this method through LoadAssets, and LoadAssets can be called again; a view that
    // is already there is kept rather than loaded over and leaked.
    if (m_pView != nullptr) return;
    m_pView = LoadScreenView("gui/shop.gui", this);
    if (m_pView == nullptr) return;
    // Screen mode 0 is the small screen, whose positions are shifted right after loading, before
    // anything is drawn.
    if (GD() != nullptr && GD()->m_iScreenMode == 0) FitSmallScreen();
    char szName[32];
    for (int i = 0; i < kSpecific; ++i) {
        str::print(szName, sizeof szName, "bexil_special_%d", i + 1);
        // The view is looked up first, so a name absent from the layout leaves the slot at the
        // null set by the constructor. View names count from 1 and the arrays from 0: index 0
        // holds bexil_special_1.
        if (FindScreenView(m_pView, szName, kShopScreen) != nullptr)
            m_pSpecificSprites[i] = GetVornakSprite(m_pView, szName);
        str::print(szName, sizeof szName, "bexil_special_price_%d", i + 1);
        // The cast gives null both for a missing view and for one that is not a text box, which is
        // why the users of these pointers test them first.
        m_pSpecificPrices[i] = dynamic_cast<gui::TextBox*>(FindScreenView(m_pView, szName, kShopScreen));
        str::print(szName, sizeof szName, "image_price_plate_%d", i + 1);
        m_pSpecificPlates[i] = FindScreenView(m_pView, szName, kShopScreen);
    }
    for (int i = 0; i < kGeneral; ++i) {
        str::print(szName, sizeof szName, "powerup_%d", i + 1);
        if (FindScreenView(m_pView, szName, kShopScreen) != nullptr)
            m_pGeneralSprites[i] = GetVornakSprite(m_pView, szName);
        str::print(szName, sizeof szName, "powerup_stars_%d", i + 1);
        if (FindScreenView(m_pView, szName, kShopScreen) != nullptr)
            m_pStarSprites[i] = GetVornakSprite(m_pView, szName);
        str::print(szName, sizeof szName, "powerup_price_%d", i + 1);
        m_pGeneralPrices[i] = dynamic_cast<gui::TextBox*>(FindScreenView(m_pView, szName, kShopScreen));
    }
    m_pGemCount = dynamic_cast<gui::TextBox*>(FindScreenView(m_pView, "player_gem_count", kShopScreen));
    m_pBuyButton = FindScreenView(m_pView, "Image_buy_btn_2", kShopScreen);
    m_pShopkeeperView = FindScreenView(m_pView, "Image_velisse", kShopScreen);
}

void ShopState::LoadAssets()
{
    LoadView();
    ZOQBaseState::LoadAssets();
}

// The order matters. The view must be loaded before sprites are animated, and m_iBexil must be set
// before prices, levels and icon names are worked out. CanAffordCheck comes after
// PrepareForInitialAnimations, whose InitUpgradeIcons would otherwise overwrite the "alpha" icons
// with "enabled".
void ShopState::Init()
{
    ZOQBaseState::Init();
    LoadAssets();
    m_bStarFillRunning = true;
    m_bWelcomeTourRunning = false;
    // The theme number counts from 1 and the bexil index from 0, so theme 3 gives index 2. Without
    // game data theme 1 is assumed, giving index 0.
    m_iBexil = (GD() != nullptr ? GD()->GetThemeIDForAssets() : 1) - 1;
    // A journey number out of range maps to itself; sell the first bexil's upgrades then.
    if (m_iBexil < 0 || m_iBexil >= BEXIL_COUNT) m_iBexil = 0;
    m_eSelectedKind = UPGRADE_NONE;
    UpdateBuyButton();
    PrepareForInitialAnimations();
    StartWelcomeVO();
    // Music that is already playing is left alone, so it does not start over when the shop opens.
    if (GD() != nullptr && !GD()->IsPlayingBGM(kShopMusic)) GD()->PlayBGMByID(kShopMusic, math::Fixed(1));
    CanAffordCheck();
}

void ShopState::UpdateEnter(math::Fixed p_fDt)
{
    LoadingScreen* pLoading = LoadingScreen::m_pInstance;
    if (pLoading != nullptr && pLoading->IsVisible()) pLoading->Hide(false, true);
    ZOQBaseState::UpdateEnter(p_fDt);
}

// Runs the view, the buy lock and the shopkeeper's mouth. The welcome steps and the redraw after a
// purchase are driven from UpdateMain instead.
void ShopState::Update(math::Fixed p_fDt)
{
    if (m_pView != nullptr) m_pView->Update(p_fDt);
    ZOQBaseState::Update(p_fDt);
    if (m_bBuyLocked) {
        m_fBuyLockTimer = m_fBuyLockTimer + p_fDt;
        if (!(m_fBuyLockTimer < kBuyLock)) {
            // The timer goes back to zero here because BuyCurrentSelectedUpgrade sets the lock
            // without touching it; a leftover value would shorten the next lock.
            m_fBuyLockTimer = math::Fixed(0);
            m_bBuyLocked = false;
        }
    }
    // The flag makes the change to the idle animation happen once when the voice stops, instead of
    // restarting it on every silent frame.
    if (m_bShopkeeperTalking && !VoicePlaying()) {
        m_bShopkeeperTalking = false;
        DebugPrintf("\n SHUT UP BEXIL! \n");
        PlaySpriteAnim(GetVornakSprite(m_pView, "Image_velisse"), "idle_shop_01");
    }
}

// Steps the star animation and the welcome tour, then shows the result of a purchase. A pending
// line blocks that redraw just as a playing one does, so a silent gap before the line starts does
// not let it through early.
void ShopState::UpdateMain(math::Fixed p_fDt)
{
    m_StartAnimFunctor.Call(p_fDt);
    m_VoiceFunctor.Call(p_fDt);
    if (m_bAfterBuyPending && GD() != nullptr && !GD()->m_bZELMVOPending && !GD()->IsVoicePlaying()) {
        // Cleared before the call, so one purchase leads to one redraw.
        m_bAfterBuyPending = false;
        StartAfterBuyingAnimation();
    }
}

void ShopState::Render()
{
    ClearScreenToBlack();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void ShopState::CleanUp()
{
    m_pShopkeeperView = nullptr;
    if (m_pView != nullptr) {
        // After a back press the music is not faded here. Other ways out, such as the home button,
        // leave m_bLeavingByBack false and do fade it.
        if (!m_bLeavingByBack && GD() != nullptr) GD()->FadeOutBGM(kShopMusicFade);
        delete m_pView;
        m_pView = nullptr;
    }
    ZOQBaseState::CleanUp();
}

void ShopState::Exit()
{
    if (GD() != nullptr) GD()->FadeOutBGM(kShopMusicFade);
}

// Handles the events of the layout's buttons. Back is dealt with ahead of the gate, so the shop
// can be left during the first visit's tour; the select and buy buttons must pass the gate, which
// also cuts short the welcome and the star animation.
bool ShopState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction == nullptr) return false;
    // Once the shop has chosen where it goes, only button clicks still sound.
    if (IsLeaving() && !str::equals(p_szFunction, "PlaySFX", true)) return false;
    if (str::equals(p_szFunction, "Back", false)) {
        DebugPrintf("\nBackButtonPress Pressed\n");
        GoToPreviousScreen(false);
    }
    // These two pass without touching the animations. Sent through the gate, a click sound or the
    // end of the opening animation would stop the star fill on a later visit, and would be dropped
    // during the first.
    const bool bUngated =
        str::equals(p_szFunction, "PlaySFX", true) || str::equals(p_szFunction, "startup_anim_finished", true);
    if (!bUngated && (!CancelWelcomeVO() || !CancelStartAnimations())) return false;
    if (str::equals(p_szFunction, "BexilSpecificUpgrade", false)) {
        DebugPrintf("BexilSpecificUpgrade Pressed\n");
        const int iIndex = ParamIndex(p_pParams, p_iCount);
        if (iIndex < 0 || iIndex >= kSpecific) {
            // Adding 1 gives back the number as the layout counts it; a missing parameter, held as
            // -1, prints as 0.
            DebugPrintf("%s: no upgrade number %d; ignored\n", kShopScreen, iIndex + 1);
            return true;
        }
        SelectSpecificUpgrade(iIndex);
        return true;
    }
    if (str::equals(p_szFunction, "BexilGeneralUpgrade", false)) {
        DebugPrintf("BexilGeneralUpgrade Pressed\n");
        const int iIndex = ParamIndex(p_pParams, p_iCount);
        if (iIndex < 0 || iIndex >= kGeneral) {
            DebugPrintf("%s: no upgrade number %d; ignored\n", kShopScreen, iIndex + 1);
            return true;
        }
        SelectGeneralUpgrade(iIndex);
        return true;
    }
    if (str::equals(p_szFunction, "BuyButtonPress", false)) {
        DebugPrintf("BuyButtonPress Pressed\n");
        // A press during the lock is swallowed but still reported as handled, so it does not go on
        // to the base class.
        if (!m_bBuyLocked) BuyCurrentSelectedUpgrade();
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

// Keys move an existing selection and cannot make the first one, which comes from a click that has
// passed the gate in Call. During the first visit's tour the arrows therefore do nothing.
void ShopState::ProcessInput(math::Fixed p_fDt)
{
    if (IsLeaving()) return;
    const uint32_t uPressed = io::Input::s_uiQueryPressed;
    if (uPressed & io::Input::BUTTON_HOME) {
        ZOQBaseState::ChangeState(StateHash(STATE_MAIN_MENU), false);
    } else if (uPressed & io::Input::BUTTON_B) {
        GoToPreviousScreen(true);
        PlaySFX("L_ZELM_BackSfx_6");
    }
    // The rows lie differently in the two layouts. In mode 0 left and right walk along a row while
    // up and down change rows; otherwise down and up walk along the row, and left and right change
    // it.
    const bool bSmall = GD() != nullptr && GD()->m_iScreenMode == 0;
    const uint32_t uPrev = bSmall ? io::Input::BUTTON_LEFT : io::Input::BUTTON_DOWN;
    const uint32_t uNext = bSmall ? io::Input::BUTTON_RIGHT : io::Input::BUTTON_UP;
    const uint32_t uToGeneral = bSmall ? io::Input::BUTTON_DOWN : io::Input::BUTTON_RIGHT;
    const uint32_t uToSpecific = bSmall ? io::Input::BUTTON_UP : io::Input::BUTTON_LEFT;
    if (IsUpgradeSelected()) {
        if (uPressed & uPrev)
            WalkRow(-1);
        else if (uPressed & uNext)
            WalkRow(1);
        if ((uPressed & uToGeneral) && m_eSelectedKind == UPGRADE_SPECIFIC) {
            SelectGeneralUpgrade(0);
        } else if ((uPressed & uToSpecific) && m_eSelectedKind == UPGRADE_GENERAL) {
            // The first specific upgrade that is not sold out is taken. With both sold out, the
            // last call leaves the selection as it was and has the shopkeeper speak the sold-out
            // line.
            if (CanSelectUpgrade(0, UPGRADE_SPECIFIC))
                SelectSpecificUpgrade(0);
            else if (CanSelectUpgrade(1, UPGRADE_SPECIFIC))
                SelectSpecificUpgrade(1);
            else
                SelectSpecificUpgrade(0);
        }
    }
    ZOQBaseState::ProcessInput(p_fDt);
}

// From the neighbour in the direction, wrapping round the row, the first
// upgrade that can be selected; the current one again when there is none.
void ShopState::WalkRow(int p_iStep)
{
    const UpgradeType eKind = m_eSelectedKind;
    const int iRow = eKind == UPGRADE_GENERAL ? kGeneral : kSpecific;
    const int iCurrent = m_iSelectedIndex;
    int iPick = iCurrent;
    for (int n = 1; n < iRow; ++n) {
        // The remainder of a negative number is negative or zero in C++, so the row length is
        // added before the second remainder. In a row of four, going back from index 0 gives (-1 +
        // 4) % 4 = 3, then (-2 + 4) % 4 = 2. The loop stops at iRow - 1 steps, one short of the
        // current index.
        const int i = ((iCurrent + p_iStep * n) % iRow + iRow) % iRow;
        if (CanSelectUpgrade(i, eKind)) {
            iPick = i;
            break;
        }
    }
    // With no other candidate this selects the current upgrade again, which replays its highlight
    // and voice. If that one has just sold out, the sold-out line is heard and the selection
    // stays.
    if (eKind == UPGRADE_GENERAL)
        SelectGeneralUpgrade(iPick);
    else
        SelectSpecificUpgrade(iPick);
}

bool ShopState::IsGeneralUpgradeSoldOut(int p_iIndex) const
{
    return GD() == nullptr || GD()->m_BexilData.IsGeneralUpgradeMaxed(p_iIndex);
}

bool ShopState::IsBexilSpecificUpgradeSoldOut(int p_iIndex) const
{
    return GD() == nullptr || GD()->m_BexilData.IsBexilSpecificUpgradeMaxed(m_iBexil, p_iIndex);
}

// Checks the range first, so out-of-range indexes never reach the level lookup. A kind of
// UPGRADE_NONE is refused.
bool ShopState::CanSelectUpgrade(int p_iIndex, UpgradeType p_eKind) const
{
    if (p_eKind == UPGRADE_GENERAL)
        return p_iIndex >= 0 && p_iIndex < kGeneral && GeneralLevel(p_iIndex) < BexilData::MAX_GENERAL_LEVEL;
    if (p_eKind == UPGRADE_SPECIFIC)
        return p_iIndex >= 0 && p_iIndex < kSpecific && SpecificLevel(p_iIndex) < BexilData::MAX_SPECIFIC_LEVEL;
    return false;
}

// Returns -1 when nothing is selected. Callers must test the selection before charging, since -1
// would pass a plain comparison with the gem count.
int ShopState::GetCurrentSelectedUpgradePrice() const
{
    if (!IsUpgradeSelected()) return -1;
    return m_eSelectedKind == UPGRADE_GENERAL ? GeneralPrice(m_iSelectedIndex) : SpecificPrice(m_iSelectedIndex);
}

gui::TextBox* ShopState::GetCurrentSelectedUpgradePriceTextBox() const
{
    if (!IsUpgradeSelected()) return nullptr;
    return m_eSelectedKind == UPGRADE_GENERAL ? m_pGeneralPrices[m_iSelectedIndex]
                                              : m_pSpecificPrices[m_iSelectedIndex];
}

bool ShopState::IsCurrentSelectedUpgradeSoldOut() const
{
    if (!IsUpgradeSelected()) return false;
    return m_eSelectedKind == UPGRADE_GENERAL ? IsGeneralUpgradeSoldOut(m_iSelectedIndex)
                                              : IsBexilSpecificUpgradeSoldOut(m_iSelectedIndex);
}

// Builds the animation name from 1-based numbers: general index 2 with "enabled" plays
// powerup_3_enabled, and specific index 1 of bexil index 0 plays bexil_1_special_2_enabled. An
// index that does not fit its kind plays nothing.
void ShopState::PlayIconAnim(UpgradeType p_eKind, int p_iIndex, const char* p_szState)
{
    char szAnim[48];
    if (p_eKind == UPGRADE_GENERAL && p_iIndex >= 0 && p_iIndex < kGeneral) {
        str::print(szAnim, sizeof szAnim, "powerup_%d_%s", p_iIndex + 1, p_szState);
        PlaySpriteAnim(m_pGeneralSprites[p_iIndex], szAnim);
    } else if (p_eKind == UPGRADE_SPECIFIC && p_iIndex >= 0 && p_iIndex < kSpecific) {
        str::print(szAnim, sizeof szAnim, "bexil_%d_special_%d_%s", m_iBexil + 1, p_iIndex + 1, p_szState);
        PlaySpriteAnim(m_pSpecificSprites[p_iIndex], szAnim);
    }
}

void ShopState::ShowNumber(gui::TextBox* p_pBox, int p_iValue)
{
    if (p_pBox == nullptr) return;
    char szText[16];
    str::print(szText, sizeof szText, "%d", p_iValue);
    p_pBox->SetText(szText);
}

// A sold-out upgrade is refused with its own voice line, and the earlier selection stays.
// Otherwise the selection moves, the buy button follows it, and the name and description are
// spoken.
bool ShopState::SelectGeneralUpgrade(int p_iIndex)
{
    if (p_iIndex < 0 || p_iIndex >= kGeneral) return false;
    if (IsGeneralUpgradeSoldOut(p_iIndex)) {
        PlayGeneralUpgradeVO(p_iIndex, true);
        return false;
    }
    // Must come before the highlight: unselecting runs CanAffordCheck, which may set the newly
    // chosen icon to "alpha". Choosing the same upgrade again skips this, so its icon does not
    // drop back to "enabled" first.
    if (m_eSelectedKind != UPGRADE_GENERAL || m_iSelectedIndex != p_iIndex) UnselectCurrentUpgrade();
    m_eSelectedKind = UPGRADE_GENERAL;
    m_iSelectedIndex = p_iIndex;
    UpdateBuyButton();
    PlayIconAnim(UPGRADE_GENERAL, p_iIndex, "highlight");
    PlayGeneralUpgradeVO(p_iIndex, false);
    return true;
}

// Follows the same steps as SelectGeneralUpgrade, with sold-out state and voice lines taken for
// the bexil in m_iBexil.
bool ShopState::SelectSpecificUpgrade(int p_iIndex)
{
    if (p_iIndex < 0 || p_iIndex >= kSpecific) return false;
    if (IsBexilSpecificUpgradeSoldOut(p_iIndex)) {
        PlaySpecificUpgradeVO(p_iIndex, true);
        return false;
    }
    if (m_eSelectedKind != UPGRADE_SPECIFIC || m_iSelectedIndex != p_iIndex) UnselectCurrentUpgrade();
    m_eSelectedKind = UPGRADE_SPECIFIC;
    m_iSelectedIndex = p_iIndex;
    UpdateBuyButton();
    PlayIconAnim(UPGRADE_SPECIFIC, p_iIndex, "highlight");
    PlaySpecificUpgradeVO(p_iIndex, false);
    return true;
}

// The old icon goes to "enabled" first and the affordability check follows, so one that costs too
// much ends on "alpha". The buy button is not updated here; the select methods do that once the
// new selection is set.
void ShopState::UnselectCurrentUpgrade()
{
    if (IsUpgradeSelected()) PlayIconAnim(m_eSelectedKind, m_iSelectedIndex, "enabled");
    m_eSelectedKind = UPGRADE_NONE;
    m_iSelectedIndex = -1;
    CanAffordCheck();
}

void ShopState::UpdateBuyButton()
{
    PlaySpriteAnim(GetVornakSprite(m_pView, "Image_buy_btn_2"),
                   IsUpgradeSelected() ? "normal_buy_btn" : "disabled_buy_btn");
}

// Dims what costs more than the gems at hand; a price equal to the gem count still counts as
// affordable. It never turns an icon back to "enabled", so callers that need that must do it
// beforehand. Sold-out icons are skipped and keep "disabled".
void ShopState::CanAffordCheck()
{
    const int iGems = GD() != nullptr ? GD()->m_iGemCount : 0;
    for (int i = 0; i < kGeneral; ++i)
        if (!IsGeneralUpgradeSoldOut(i) && GeneralPrice(i) > iGems) PlayIconAnim(UPGRADE_GENERAL, i, "alpha");
    for (int i = 0; i < kSpecific; ++i)
        if (!IsBexilSpecificUpgradeSoldOut(i) && SpecificPrice(i) > iGems) PlayIconAnim(UPGRADE_SPECIFIC, i, "alpha");
}

// Puts each row of stars straight at its level, without the step-by-step fill of
// UpdateInitialAnimations.
void ShopState::UpdateUpgradeStars()
{
    char szAnim[32];
    for (int i = 0; i < kGeneral; ++i) {
        str::print(szAnim, sizeof szAnim, "powerup_stars_%d", GeneralLevel(i));
        PlaySpriteAnim(m_pStarSprites[i], szAnim);
    }
}

void ShopState::InitUpgradeIcons()
{
    for (int i = 0; i < kGeneral; ++i)
        PlayIconAnim(UPGRADE_GENERAL, i, IsGeneralUpgradeSoldOut(i) ? "disabled" : "enabled");
    for (int i = 0; i < kSpecific; ++i)
        PlayIconAnim(UPGRADE_SPECIFIC, i, IsBexilSpecificUpgradeSoldOut(i) ? "disabled" : "enabled");
}

// Sold-out upgrades lose their price, and specific ones their price plate too. This method hides
// boxes but never shows them again, which suits levels that only rise while the shop is open.
void ShopState::InitTextBoxValues()
{
    for (int i = 0; i < kGeneral; ++i) {
        if (m_pGeneralPrices[i] == nullptr) continue;
        if (IsGeneralUpgradeSoldOut(i))
            m_pGeneralPrices[i]->m_bVisible = false;
        else
            ShowNumber(m_pGeneralPrices[i], GeneralPrice(i));
    }
    for (int i = 0; i < kSpecific; ++i) {
        if (IsBexilSpecificUpgradeSoldOut(i)) {
            if (m_pSpecificPrices[i] != nullptr) m_pSpecificPrices[i]->m_bVisible = false;
            if (m_pSpecificPlates[i] != nullptr) m_pSpecificPlates[i]->m_bVisible = false;
        } else {
            ShowNumber(m_pSpecificPrices[i], SpecificPrice(i));
        }
    }
}

// Starts the talking animation and sets the flag by which Update returns her to idle once the
// voice ends.
void ShopState::ShopkeeperTalks()
{
    PlaySpriteAnim(GetVornakSprite(m_pView, "Image_velisse"), "talk_shop_01");
    m_bShopkeeperTalking = true;
}

void ShopState::StartWelcomeVO()
{
    GameData* gd = GD();
    // If the first intro line is already recorded, one of two short greetings is picked at random
    // and the gem remark is queued behind it. Otherwise the guided tour starts, and the voice
    // functor carries it from line to line.
    if (gd != nullptr && gd->IsStringRecorded("FE_SHOP_VEL_INTRO1_1")) {
        PlayVO(std::rand() % 2 == 0 ? "FE_SHOP_VEL_INTRO3" : "FE_SHOP_VEL_INTRO2", false, false);
        GemCheckVO();
    } else {
        m_bWelcomeTourRunning = true;
        PlayVO("FE_SHOP_VEL_INTRO1_1", false, true);
        PlayVO("FE_SHOP_VEL_INTRO1_2", true, false);
        m_fVoiceStepDelay = kVoiceStepDelay;
        m_VoiceFunctor.SetMethod(&ShopState::UpdateWelcomeVO);
    }
    ShopkeeperTalks();
}

bool ShopState::CanPlayerBuyAnyItem() const
{
    return GD() != nullptr && GD()->CanPlayerBuyAnyItem(static_cast<PlayerBexil>(m_iBexil));
}

// The remark is queued rather than played at once, so it follows the greeting or the last tour
// line instead of cutting it off.
void ShopState::GemCheckVO()
{
    ShopkeeperTalks();
    PlayVO(CanPlayerBuyAnyItem() ? "FE_SHOP_VEL_INTRO_GEMS_YES" : "FE_SHOP_VEL_INTRO_GEMS_NO", true, false);
}

void ShopState::PlayGeneralUpgradeVO(int p_iType, bool p_bSoldOut)
{
    ShopkeeperTalks();
    char szID[32];
    // The sold-out line stands alone. Otherwise the name is played at once, replacing what was
    // being said, and the description is queued after it: index 0 gives FE_SHOP_VEL_POWUP1_NAME,
    // then FE_SHOP_VEL_POWUP1_DESC.
    if (p_bSoldOut) {
        str::print(szID, sizeof szID, "FE_SHOP_VEL_POWUP%d_END", p_iType + 1);
        PlayVO(szID, false, false);
        return;
    }
    str::print(szID, sizeof szID, "FE_SHOP_VEL_POWUP%d_NAME", p_iType + 1);
    PlayVO(szID, false, false);
    str::print(szID, sizeof szID, "FE_SHOP_VEL_POWUP%d_DESC", p_iType + 1);
    PlayVO(szID, true, false);
}

void ShopState::PlaySpecificUpgradeVO(int p_iType, bool p_bSoldOut)
{
    ShopkeeperTalks();
    char szID[32];
    const char* szCode = kShopBexilCodes[m_iBexil];
    if (p_bSoldOut) {
        str::print(szID, sizeof szID, "FE_SHOP_VEL_%s_0%d_END", szCode, p_iType + 1);
        PlayVO(szID, false, false);
        return;
    }
    str::print(szID, sizeof szID, "FE_SHOP_VEL_%s_0%d_NAM", szCode, p_iType + 1);
    PlayVO(szID, false, false);
    str::print(szID, sizeof szID, "FE_SHOP_VEL_%s_0%d_DES", szCode, p_iType + 1);
    PlayVO(szID, true, false);
}

// Acts as the gate for Call: false until the shop has been marked as visited, which in this state
// happens at the end of the tour. After that it stops the tour's steps and resets the icons the
// tour may have highlighted.
bool ShopState::CancelWelcomeVO()
{
    if (GD() == nullptr || !GD()->m_ShopData.m_bPlayerAccessedShop) return false;
    if (m_bWelcomeTourRunning) {
        m_VoiceFunctor.m_bEnabled = false;
        InitUpgradeIcons();
        m_bWelcomeTourRunning = false;
    }
    return true;
}

// The tour steps act once the voice is silent and the step delay has run out.
bool ShopState::VoiceStepReady(math::Fixed p_fDt)
{
    if (VoicePlaying()) return false;
    m_fVoiceStepDelay = m_fVoiceStepDelay - p_fDt;
    return !(m_fVoiceStepDelay > math::Fixed(0));
}

// First of three tour steps, each binding the next to m_VoiceFunctor. The delay must be refilled
// at each hand-over, or the next step would act on the first silent frame.
void ShopState::UpdateWelcomeVO(math::Fixed p_fDt)
{
    if (!VoiceStepReady(p_fDt)) return;
    ShopkeeperTalks();
    PlayVO("FE_SHOP_VEL_INTRO1_3", false, false);
    for (int i = 0; i < kGeneral; ++i)
        if (!IsGeneralUpgradeSoldOut(i)) PlayIconAnim(UPGRADE_GENERAL, i, "highlight");
    m_fVoiceStepDelay = kVoiceStepDelay;
    m_VoiceFunctor.SetMethod(&ShopState::UpdateGeneralUpgradeVO);
}

// Moves the highlight from the general icons to the specific ones as the next line begins;
// sold-out icons keep their look throughout.
void ShopState::UpdateGeneralUpgradeVO(math::Fixed p_fDt)
{
    if (!VoiceStepReady(p_fDt)) return;
    ShopkeeperTalks();
    PlayVO("FE_SHOP_VEL_INTRO1_4", false, false);
    m_fVoiceStepDelay = kVoiceStepDelay;
    m_VoiceFunctor.SetMethod(&ShopState::UpdateSpecificUpgradeVO);
    for (int i = 0; i < kGeneral; ++i)
        if (!IsGeneralUpgradeSoldOut(i)) PlayIconAnim(UPGRADE_GENERAL, i, "enabled");
    for (int i = 0; i < kSpecific; ++i)
        if (!IsBexilSpecificUpgradeSoldOut(i)) PlayIconAnim(UPGRADE_SPECIFIC, i, "highlight");
}

void ShopState::UpdateSpecificUpgradeVO(math::Fixed p_fDt)
{
    if (!VoiceStepReady(p_fDt)) return;
    m_VoiceFunctor.m_bEnabled = false;
    for (int i = 0; i < kSpecific; ++i)
        if (!IsBexilSpecificUpgradeSoldOut(i)) PlayIconAnim(UPGRADE_SPECIFIC, i, "enabled");
    if (GD() != nullptr) {
        // Marking the visit opens the gate in Call, so select and buy presses count from here on.
        // Saving right away keeps the mark even if nothing is bought.
        GD()->m_ShopData.m_bPlayerAccessedShop = true;
        GD()->Save();
    }
    GemCheckVO();
}

// Empties the star rows and lets them wait for kStarDelay before filling. The step counter must be
// back at 0 first, since UpdateInitialAnimations raises it before use.
void ShopState::PrepareForInitialAnimations()
{
    for (int i = 0; i < kGeneral; ++i) PlaySpriteAnim(m_pStarSprites[i], "powerup_stars_0");
    m_iStarStep = 0;
    WaitBeforeCallingFunction(kStarDelay, &ShopState::UpdateInitialAnimations, &m_StartAnimFunctor);
    ShowNumber(m_pGemCount, GD() != nullptr ? GD()->m_iGemCount : 0);
    InitUpgradeIcons();
    InitTextBoxValues();
}

void ShopState::UpdateInitialAnimations(math::Fixed)
{
    // A step waits until every row has finished its current animation, so the rows fill in time
    // with one another.
    for (int i = 0; i < kGeneral; ++i)
        if (!SpriteDone(m_pStarSprites[i])) return;
    bool bEnd = m_iStarStep > 4;
    if (!bEnd) {
        // Step n plays on the rows whose level is at least n. With a highest level of 2, steps 1
        // and 2 play, step 3 finds no row and ends the fill. A row at level 5 takes the counter to
        // 5, and the next pass ends through the test above.
        const int iStep = ++m_iStarStep;
        char szAnim[32];
        str::print(szAnim, sizeof szAnim, "powerup_stars_%d", iStep);
        bool bAny = false;
        for (int i = 0; i < kGeneral; ++i) {
            if (GeneralLevel(i) < iStep) continue;
            PlaySpriteAnim(m_pStarSprites[i], szAnim);
            bAny = true;
        }
        bEnd = !bAny;
    }
    if (bEnd) {
        m_bStarFillRunning = false;
        m_StartAnimFunctor.m_bEnabled = false;
    }
}

// The second half of the gate in Call. It stops the fill and jumps the stars to their true levels,
// which a fill broken off midway would leave too low.
bool ShopState::CancelStartAnimations()
{
    if (GD() == nullptr || !GD()->m_ShopData.m_bPlayerAccessedShop) return false;
    if (m_bStarFillRunning) {
        m_StartAnimFunctor.m_bEnabled = false;
        UpdateUpgradeStars();
        m_bStarFillRunning = false;
    }
    return true;
}

void ShopState::BuyCurrentSelectedUpgrade()
{
    GameData* gd = GD();
    ShopkeeperTalks();
    // Read before the level goes up, since afterwards the same call would give the price of the
    // level after. It is -1 without a selection, which the first branch below catches.
    const int iPrice = GetCurrentSelectedUpgradePrice();
    // A selection sold out by the purchase before it is cleared (the buy
    // lock can end before the thank-you line has been heard) buys nothing.
    if (!IsUpgradeSelected() || IsCurrentSelectedUpgradeSoldOut() || gd == nullptr) {
        PlaySFX("h_ZELM_DefaultClickSfx_6");
    } else if (iPrice > gd->m_iGemCount) {
        PlayVO("FE_SHOP_VEL_INTRO_GEMS_NO", false, false);
    } else {
        // A purchase still waiting for its update shows its new state first.
        if (m_bAfterBuyPending) {
            m_bAfterBuyPending = false;
            StartAfterBuyingAnimation();
        }
        // The gems are taken before the level is raised because the next call ends with Save,
        // which should find both changes made. With 50 gems and a price of 30, 20 remain.
        gd->m_iGemCount -= iPrice;
        IncrementSelectedUpgradeLevel();
        m_bAfterBuyPending = true;
        m_eBoughtKind = m_eSelectedKind;
        m_iBoughtIndex = m_iSelectedIndex;
        m_bBuyLocked = true;
        PlaySFX("L_ZELM_MenuSelectSfx_6");
        gd->PlayVOAfterZELM("FE_SHOP_VEL_BUY_DONE");
        if (m_pBuyButton != nullptr) m_pBuyButton->TriggerEvent("BuyPressAnim", false, 1, -1);
        gd->EarnBadge(static_cast<EBadgeID>(5));
    }
    // Runs after failed tries as well. After a purchase the smaller gem count may dim further
    // icons, including the selected one.
    CanAffordCheck();
}

// Raises the level without checking the limit; BuyCurrentSelectedUpgrade has already turned away
// sold-out upgrades. A direct caller must do the same.
void ShopState::IncrementSelectedUpgradeLevel()
{
    GameData* gd = GD();
    if (gd == nullptr || !IsUpgradeSelected()) return;
    if (m_eSelectedKind == UPGRADE_GENERAL) {
        ++gd->m_BexilData.m_iGeneralLevel[m_iSelectedIndex];
    } else {
        ++gd->m_BexilData.m_iSpecificLevel[m_iBexil][m_iSelectedIndex];
        // Only a specific upgrade can complete this set, so general purchases skip the check. It
        // runs before Save, so a badge earned here is in place by then.
        CheckForBexilPowerSuperStar();
    }
    gd->Save();
}

void ShopState::CheckForBexilPowerSuperStar()
{
    GameData* gd = GD();
    if (gd == nullptr) return;
    // The badge needs every specific upgrade of all the bexils at its limit, not just those of the
    // bexil on sale; the first one short of it ends the check.
    for (int b = 0; b < BEXIL_COUNT; ++b)
        for (int u = 0; u < kSpecific; ++u)
            if (!gd->m_BexilData.IsBexilSpecificUpgradeMaxed(b, u)) return;
    gd->EarnBadge(static_cast<EBadgeID>(12));
}

void ShopState::StartAfterBuyingAnimation()
{
    // The update is for the upgrade bought, whatever is selected now: the
    // bought one stands in as the selection while its price, stars and icon
    // are shown, then the child's selection comes back.
    const UpgradeType eNowKind = m_eSelectedKind;
    const int iNowIndex = m_iSelectedIndex;
    if (m_eBoughtKind != UPGRADE_NONE && m_iBoughtIndex >= 0) {
        m_eSelectedKind = m_eBoughtKind;
        m_iSelectedIndex = m_iBoughtIndex;
    }
    // Compared after the swap, so it tells whether the upgrade bought is still the one selected.
    // Having bought general 1 and then chosen specific 0, it is false, and specific 0 is put back
    // at the end.
    const bool bStillSelected = m_eSelectedKind == eNowKind && m_iSelectedIndex == iNowIndex;
    const bool bSoldOut = IsCurrentSelectedUpgradeSoldOut();
    gui::TextBox* pPrice = GetCurrentSelectedUpgradePriceTextBox();
    if (bSoldOut) {
        if (pPrice != nullptr) pPrice->m_bVisible = false;
        PlaySoldOutAnimationForCurrentSelectedUpgrade();
    } else {
        // The level has already risen, so this shows the price of the next purchase, not the one
        // just paid.
        ShowNumber(pPrice, GetCurrentSelectedUpgradePrice());
        PlayLevelUpAnimationForCurrentSelectedUpgrade();
    }
    ShowNumber(m_pGemCount, GD() != nullptr ? GD()->m_iGemCount : 0);
    m_eBoughtKind = UPGRADE_NONE;
    m_iBoughtIndex = -1;
    if (!bStillSelected) {
        m_eSelectedKind = eNowKind;
        m_iSelectedIndex = iNowIndex;
    } else if (bSoldOut) {
        m_eSelectedKind = UPGRADE_NONE;
        m_iSelectedIndex = -1;
        UpdateBuyButton();
    }
}

void ShopState::PlaySoldOutAnimationForCurrentSelectedUpgrade()
{
    if (!IsUpgradeSelected()) return;
    PlayIconAnim(m_eSelectedKind, m_iSelectedIndex, "disabled");
    // A specific upgrade has no star row and loses its price plate instead, while a general one
    // still has to show its last star.
    if (m_eSelectedKind == UPGRADE_SPECIFIC) {
        if (m_pSpecificPlates[m_iSelectedIndex] != nullptr) m_pSpecificPlates[m_iSelectedIndex]->m_bVisible = false;
    } else {
        PlayLevelUpAnimationForCurrentSelectedUpgrade();
    }
    PlaySFX(kLevelUpSound);
}

void ShopState::PlayLevelUpAnimationForCurrentSelectedUpgrade()
{
    if (!IsUpgradeSelected()) return;
    if (m_eSelectedKind == UPGRADE_GENERAL) {
        char szAnim[32];
        // The level was raised at the time of purchase, so the name already carries the new star
        // count: going from 2 to 3 plays powerup_stars_3.
        str::print(szAnim, sizeof szAnim, "powerup_stars_%d", GeneralLevel(m_iSelectedIndex));
        PlaySpriteAnim(m_pStarSprites[m_iSelectedIndex], szAnim);
    }
    PlaySFX(kLevelUpSound);
}

// There is a single m_Wait, so one delayed call can be held at a time. The waiting method passed
// along feeds it the frame time.
void ShopState::WaitBeforeCallingFunction(math::Fixed p_fDelay, Functor::Method p_pTarget, Functor* p_pFunctor)
{
    m_Wait.Start(p_fDelay, p_pTarget, p_pFunctor, &ShopState::UpdateWaitBeforeCallingFunction);
}

void ShopState::UpdateWaitBeforeCallingFunction(math::Fixed p_fDt)
{
    m_Wait.Update(p_fDt);
}

void ShopState::GoToPreviousScreen(bool p_bPressAnim)
{
    // The first way out stands: a second B must not take the journey on again
    // or, with the from-the-flight flag cleared by the first, go to the map.
    if (IsLeaving()) return;
    GameData* gd = GD();
    // Stops the shopkeeper's lines before any of the three ways out is taken, so they do not run
    // on into the next screen.
    if (gd != nullptr) gd->StopDialogue();
    // Without game data, or when the shop was not entered from the flight, the map is next. From
    // the flight, m_bShopThenNextLevel decides between going back to the flight and moving on to
    // the next level.
    if (gd == nullptr || !gd->m_bShopFromFlight) {
        ChangeState(StateHash(STATE_MAP), false);
    } else if (!gd->m_bShopThenNextLevel) {
        ChangeState(StateHash(STATE_FLIGHT), false);
    } else {
        gd->m_bShopFromFlight = false;
        gd->NextLevel(this);
        gd->m_bKeepLoadingScreen = false;
    }
    PressBackButton(p_bPressAnim);
}

void ShopState::PressBackButton(bool)
{
    // Set so that CleanUp leaves the music alone; the home button does not come through here.
    m_bLeavingByBack = true;
    if (m_pView != nullptr) m_pView->TriggerEvent("finish", true, 1, -1);
}

}  // namespace zoq
