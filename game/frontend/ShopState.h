/*
 * Declares the shop screen as one state object that keeps the selection, the purchase and the
 * progress of voices and animations together. The selection is a pair, m_eSelectedKind and
 * m_iSelectedIndex, and the methods for the current selection take no upgrade argument, so they
 * depend on that pair being set first. A purchase has its own pair, m_iBoughtIndex and
 * m_eBoughtKind, so the selection can move on before the after-buy update. Timed steps use
 * functors that take a math::Fixed and one delayed call. General and specific upgrades live in
 * separate arrays, so an index means nothing without its kind.
 */
#ifndef GAME_FRONTEND_SHOPSTATE_H
#define GAME_FRONTEND_SHOPSTATE_H

#include "FrontEnd.h"
#include "data/GameTypes.h"
#include "shell/ZOQBaseState.h"

namespace gui {
// Views, text boxes and sprites are held only by pointer here, so forward declarations are enough;
// a source file that uses their members needs the full types.
class View;
class TextBox;
}  // namespace gui
namespace vornak {
class Sprite;
}

namespace zoq {

// The upgrade shop: four general upgrades bought up to five times each and
// two upgrades of the current journey's bexil bought once, paid in gems. A
// shopkeeper speaks a welcome tour on the first visit and names each upgrade
// as it is selected; the stars of the general upgrades fill up level by level
// after the screen opens.
class ShopState : public ZOQBaseState {
public:
    // UPGRADE_NONE marks an empty selection: IsUpgradeSelected then answers false whatever the
    // index holds.
    enum UpgradeType { UPGRADE_NONE = 0, UPGRADE_GENERAL = 1, UPGRADE_SPECIFIC = 2 };
    // The two counts size the per-upgrade arrays below, so a valid index runs from 0 to one less
    // than the count of its own kind.
    static const int kGeneral = UPGRADE_GENERAL_COUNT;
    static const int kSpecific = UPGRADE_SPECIFIC_COUNT;
    typedef TFunctor<ShopState, math::Fixed> Functor;

    ShopState(void* p_pParam0, void* p_pParam1);
    ~ShopState() override;
    static dravik::BaseState* Create(void* p_pParam0, void* p_pParam1);

    void Update(math::Fixed p_fDt) override;
    void Render() override;
    bool RequiresLoadingScreen() override { return false; }
    void Init() override;
    void LoadAssets() override;
    void UpdateMain(math::Fixed p_fDt) override;
    void UpdateEnter(math::Fixed p_fDt) override;
    void CleanUp() override;
    void Exit() override;
    bool Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount) override;
    // The empty body replaces the base's handling, so a call through the base class does no touch
    // work in this state.
    void ProcessTouch(math::Fixed) override {}
    void ProcessInput(math::Fixed p_fDt) override;

    void LoadView();

    void FitSmallScreen();
    bool SelectGeneralUpgrade(int p_iIndex);
    bool SelectSpecificUpgrade(int p_iIndex);
    void UnselectCurrentUpgrade();
    bool CanSelectUpgrade(int p_iIndex, UpgradeType p_eKind) const;
    int GetCurrentSelectedUpgradePrice() const;
    gui::TextBox* GetCurrentSelectedUpgradePriceTextBox() const;
    bool IsCurrentSelectedUpgradeSoldOut() const;
    bool IsGeneralUpgradeSoldOut(int p_iIndex) const;
    bool IsBexilSpecificUpgradeSoldOut(int p_iIndex) const;
    // Both halves must hold: UPGRADE_GENERAL with index 0 is a selection, but UPGRADE_GENERAL with
    // index -1 is not, nor is UPGRADE_NONE with index 0.
    bool IsUpgradeSelected() const { return m_eSelectedKind != UPGRADE_NONE && m_iSelectedIndex >= 0; }

    void BuyCurrentSelectedUpgrade();
    void IncrementSelectedUpgradeLevel();
    void CheckForBexilPowerSuperStar();

    void CanAffordCheck();
    void UpdateBuyButton();
    void UpdateUpgradeStars();
    void InitUpgradeIcons();
    void InitTextBoxValues();

    void StartWelcomeVO();
    void GemCheckVO();
    bool CanPlayerBuyAnyItem() const;
    void PlayGeneralUpgradeVO(int p_iType, bool p_bSoldOut);
    void PlaySpecificUpgradeVO(int p_iType, bool p_bSoldOut);
    bool CancelWelcomeVO();
    void UpdateWelcomeVO(math::Fixed p_fDt);
    void UpdateGeneralUpgradeVO(math::Fixed p_fDt);
    void UpdateSpecificUpgradeVO(math::Fixed p_fDt);

    void PrepareForInitialAnimations();
    void UpdateInitialAnimations(math::Fixed p_fDt);
    bool CancelStartAnimations();
    void StartAfterBuyingAnimation();
    void PlayLevelUpAnimationForCurrentSelectedUpgrade();
    void PlaySoldOutAnimationForCurrentSelectedUpgrade();

    void WaitBeforeCallingFunction(math::Fixed p_fDelay, Functor::Method p_pTarget, Functor* p_pFunctor);
    void UpdateWaitBeforeCallingFunction(math::Fixed p_fDt);

    void GoToPreviousScreen(bool p_bPressAnim);
    void PressBackButton(bool p_bPressAnim);

    int GeneralLevel(int p_iType) const;
    int SpecificLevel(int p_iType) const;
    int GeneralPrice(int p_iType) const;
    int SpecificPrice(int p_iType) const;

    Functor m_StartAnimFunctor;
    Functor m_VoiceFunctor;
    gui::View* m_pView;
    int m_iBexil;
    gui::View* m_pShopkeeperView;
    bool m_bShopkeeperTalking;
    vornak::Sprite* m_pSpecificSprites[kSpecific];
    gui::TextBox* m_pSpecificPrices[kSpecific];
    gui::View* m_pSpecificPlates[kSpecific];
    vornak::Sprite* m_pGeneralSprites[kGeneral];
    vornak::Sprite* m_pStarSprites[kGeneral];
    gui::TextBox* m_pGeneralPrices[kGeneral];
    gui::TextBox* m_pGemCount;
    gui::View* m_pBuyButton;
    DelayedCall<ShopState> m_Wait;
    bool m_bWelcomeTourRunning;
    bool m_bStarFillRunning;
    int m_iStarStep;
    // Must change together with m_eSelectedKind; index 1 alone could mean a general or a specific
    // upgrade.
    int m_iSelectedIndex;
    UpgradeType m_eSelectedKind;
    math::Fixed m_fVoiceStepDelay;
    bool m_bLeavingByBack;
    bool m_bAfterBuyPending;
    bool m_bBuyLocked;
    math::Fixed m_fBuyLockTimer;
    // The upgrade the pending after-buy update is for: the child may select
    // another while the thank-you line plays.
    int m_iBoughtIndex;
    UpgradeType m_eBoughtKind;

private:
    void ShopkeeperTalks();
    void PlayIconAnim(UpgradeType p_eKind, int p_iIndex, const char* p_szState);
    void ShowNumber(gui::TextBox* p_pBox, int p_iValue);
    bool VoiceStepReady(math::Fixed p_fDt);
    void WalkRow(int p_iStep);
};

}  // namespace zoq

#endif
