// The shop under a child's hands: what it shows after a purchase is what it
// charges even when another upgrade is selected while the thank-you line
// plays, and once it has chosen where it goes a second press changes nothing.
#include "ShellFixture.h"
#include "frontend/FrontEnd.h"
#include "frontend/ShopState.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "shell/StateNames.h"

namespace {

using namespace shelltest;
using zoq::ShopState;

class ShopAfterBuyTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        GameData* gd = GD();
        gd->m_iThemeID = 1;
        gd->m_BexilData.ResetData();
        gd->m_ShopData.m_bPlayerAccessedShop = true;
        gd->m_bShopFromFlight = false;
        gd->m_bShopThenNextLevel = false;
        gd->m_iGemCount = 100;
        // Every general upgrade costs 10 for its first level, 20 for its second and so on.
        for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t)
            for (int l = 0; l < ShopData::LEVELS; ++l) gd->m_ShopData.m_iGeneralPrice[t][l] = 10 * (l + 1);
        for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u)
            for (int l = 0; l < ShopData::LEVELS; ++l) gd->m_ShopData.m_iSpecificPrice[0][u][l] = 30;
    }
    void TearDown() override
    {
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    static bool Pick(ShopState& p_shop, const char* p_szCall, int p_iNumber)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iNumber);
        return p_shop.Call(p_szCall, &p, 1);
    }
    static std::string SpriteAnim(ShopState& p_shop, const char* p_szView)
    {
        return zoq::SpriteAnimName(zoq::GetVornakSprite(p_shop.m_pView, p_szView));
    }
    static std::string BoxText(gui::TextBox* p_pBox) { return p_pBox != nullptr ? p_pBox->GetText() : ""; }
    void ThankYouHeard(ShopState& p_shop)
    {
        GD()->ResetZELMVO();
        GD()->StopDialogue();
        p_shop.UpdateMain(math::Fixed(0));
    }
};

TEST_F(ShopAfterBuyTest, TheBoughtUpgradeShowsItsNextPriceAndStarsWhenAnotherIsSelectedMeanwhile)
{
    ShopState shop(nullptr, nullptr);
    ASSERT_TRUE(Pick(shop, "BexilGeneralUpgrade", 1));
    shop.Call("BuyButtonPress", nullptr, 0);
    ASSERT_EQ(GD()->m_iGemCount, 90);
    // Another upgrade is selected while the thank-you line plays.
    ASSERT_TRUE(Pick(shop, "BexilGeneralUpgrade", 2));
    ThankYouHeard(shop);
    // Upgrade 1 is at level 1: its next purchase costs 20, its stars show 1.
    EXPECT_EQ(BoxText(shop.m_pGeneralPrices[0]), "20");
    EXPECT_EQ(SpriteAnim(shop, "powerup_stars_1"), "powerup_stars_1");
    EXPECT_EQ(BoxText(shop.m_pGeneralPrices[1]), "10");
    EXPECT_EQ(SpriteAnim(shop, "powerup_stars_2"), "powerup_stars_0");
    EXPECT_EQ(BoxText(shop.m_pGemCount), "90");
    // The child's new selection stands.
    EXPECT_EQ(shop.m_eSelectedKind, ShopState::UPGRADE_GENERAL);
    EXPECT_EQ(shop.m_iSelectedIndex, 1);
}

TEST_F(ShopAfterBuyTest, ASoldOutUpgradeShowsNoPriceAndItsDisabledIconWhenAnotherIsSelectedMeanwhile)
{
    struct Case {
        const char* szBuy;
        int iBuy;
        const char* szIcon;
        const char* szDisabled;
        const char* szThen;
        int iThen;
    } cases[] = {
        {"BexilGeneralUpgrade", 4, "powerup_4", "powerup_4_disabled", "BexilGeneralUpgrade", 1},
        {"BexilSpecificUpgrade", 1, "bexil_special_1", "bexil_1_special_1_disabled", "BexilGeneralUpgrade", 2},
    };
    for (const Case& c : cases) {
        GD()->m_BexilData.ResetData();
        GD()->m_BexilData.m_iGeneralLevel[3] = 4;  // one purchase from sold out
        GD()->m_iGemCount = 100;
        ShopState shop(nullptr, nullptr);
        ASSERT_TRUE(Pick(shop, c.szBuy, c.iBuy)) << c.szIcon;
        shop.Call("BuyButtonPress", nullptr, 0);
        ASSERT_TRUE(Pick(shop, c.szThen, c.iThen)) << c.szIcon;
        ThankYouHeard(shop);
        gui::TextBox* pPrice =
            c.szBuy[5] == 'G' ? shop.m_pGeneralPrices[c.iBuy - 1] : shop.m_pSpecificPrices[c.iBuy - 1];
        ASSERT_NE(pPrice, nullptr);
        EXPECT_FALSE(pPrice->m_bVisible) << c.szIcon;
        EXPECT_EQ(SpriteAnim(shop, c.szIcon), c.szDisabled);
        // The other upgrade stays selected, its price shown, the buy button on.
        EXPECT_EQ(shop.m_iSelectedIndex, c.iThen - 1) << c.szIcon;
        EXPECT_EQ(SpriteAnim(shop, "Image_buy_btn_2"), "normal_buy_btn") << c.szIcon;
    }
}

TEST_F(ShopAfterBuyTest, ASecondBackWhileTheShopLeavesChangesNothing)
{
    // Opened from a finished flight leg during the journey: B takes the journey on.
    struct Case {
        uint32_t uSecond;  // a second button, or 0 for the Back call
    } cases[] = {{io::Input::BUTTON_B}, {0}, {io::Input::BUTTON_HOME}};
    for (const Case& c : cases) {
        GD()->m_bShopFromFlight = true;
        GD()->m_bShopThenNextLevel = true;
        GD()->m_bPlayingJourney = true;
        GD()->m_iThemeID = 1;
        GD()->m_iCurrentLeg = 6;
        GD()->m_iLastLeg[0] = 5;
        ShopState shop(nullptr, nullptr);
        io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
        shop.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        const unsigned hFirst = shop.m_uiNextState;
        ASSERT_EQ(hFirst, zoq::StateHash(zoq::STATE_PREFLIGHT));  // step 6
        if (c.uSecond != 0) {
            io::Input::s_uiQueryPressed = c.uSecond;
            shop.ProcessInput(math::Fixed(0));
            io::Input::s_uiQueryPressed = 0;
        } else {
            shop.Call("Back", nullptr, 0);
        }
        EXPECT_EQ(shop.m_uiNextState, hFirst) << c.uSecond;
        EXPECT_EQ(GD()->m_iCurrentLeg, 7) << c.uSecond;
        EXPECT_EQ(GD()->m_iLastLeg[0], 6) << c.uSecond;
    }
}

}  // namespace
