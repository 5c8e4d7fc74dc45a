// The upgrade shop: prices by level, the first visit's gate, buying and its
// lock, the selling out of an upgrade, the row walk of the d-pad, the star
// fill-up and where the shop returns to.
#include "ShellFixture.h"
#include "audio/old/AUD_Sound.h"
#include "frontend/FrontEnd.h"
#include "frontend/ShopState.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "vornak/VNK_Sprite.h"

namespace {

using namespace shelltest;
using zoq::ShopState;

// Drives a ShopState built on the shared GameData from GD(): a test sets levels, gems and flags,
// constructs the shop, feeds it calls, keys or time, then reads back its members, its sprites'
// animations and GameData. The constructor already puts prices, plates and stars on show, so
// levels have to be set before it runs. Keys come from the static io::Input::s_uiQueryPressed,
// which the tests set before ProcessInput and zero straight after. A purchase has two halves: the
// buy call charges and raises the level at once, while the new price and stars wait for an
// UpdateMain after the thank-you line is over.
class ShopTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base set-up and Enter() come first, so nothing they do to GameData can override the
        // values written below.
        AppFixture::SetUp();
        Enter();
        GameData* gd = GD();
        // Theme 3 makes the shop sell row 1 of the specific tables, which is why the tests below
        // write m_iSpecificLevel[1].
        gd->m_iThemeID = 3;  // the third bexil's upgrades
        gd->m_BexilData.ResetData();
        // With this flag false the shop refuses selecting and buying until its tour has run, so
        // the tests that do not study the first visit start with it true.
        gd->m_ShopData.m_bPlayerAccessedShop = true;
        gd->m_bShopFromFlight = false;
        gd->m_bShopThenNextLevel = false;
        gd->m_iGemCount = 300;
        // The tens digit tells the upgrade and the units digit the level, so a wrong row or column
        // shows in the price: upgrade 1 at level 3 costs 10 * 2 + 3 = 23, upgrade 3 at level 4
        // costs 44.
        for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t)
            for (int l = 0; l < ShopData::LEVELS; ++l) gd->m_ShopData.m_iGeneralPrice[t][l] = 10 * (t + 1) + l;
        // The bexil's index b does not enter the price, so a price alone cannot show which bexil's
        // row was read; the tests check m_iBexil and the animation names for that.
        for (int b = 0; b < BEXIL_COUNT; ++b)
            for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u)
                for (int l = 0; l < ShopData::LEVELS; ++l) gd->m_ShopData.m_iSpecificPrice[b][u][l] = 100 + u + l;
    }
    void TearDown() override
    {
        // The key mask is static and outlives the test; a key left in it would still count as
        // pressed in the next ProcessInput.
        io::Input::s_uiQueryPressed = 0;
        AppFixture::TearDown();
    }
    static gui::Param Number(int p_i)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_i);
        return p;
    }
    // p_iNumber counts from 1, while m_iSelectedIndex counts from 0. The result tells whether the
    // shop served the call, not whether something got selected: a number out of range also returns
    // true.
    static bool Select(ShopState& p_shop, const char* p_szCall, int p_iNumber)
    {
        gui::Param p = Number(p_iNumber);
        return p_shop.Call(p_szCall, &p, 1);
    }
    static std::string Anim(ShopState& p_shop, const char* p_szView)
    {
        return zoq::SpriteAnimName(zoq::GetVornakSprite(p_shop.m_pView, p_szView));
    }
    std::string Voice() const { return GD()->GetChannel(GameData::CH_VOICE)->m_szName; }
    // A missing text box reads as an empty string, so a comparison with a price fails cleanly
    // instead of dereferencing null.
    static std::string Text(gui::TextBox* p_pBox) { return p_pBox != nullptr ? p_pBox->GetText() : ""; }
};

TEST_F(ShopTest, SellsTheCurrentJourneysBexilAndPricesEachUpgradeByItsLevel)
{
    GD()->m_BexilData.m_iGeneralLevel[1] = 3;
    GD()->m_BexilData.m_iSpecificLevel[1][1] = 1;  // journey 3 sells bexil 1 (0-based)
    ShopState shop(nullptr, nullptr);
    EXPECT_EQ(shop.m_iBexil, 1);
    EXPECT_EQ(shop.GeneralPrice(0), 10);
    EXPECT_EQ(shop.GeneralPrice(1), 23);  // entry 3 of its row
    EXPECT_EQ(Text(shop.m_pGeneralPrices[1]), "23");
    EXPECT_EQ(Text(shop.m_pGemCount), "300");
    // One level is all a bexil's upgrade has, so level 1 already hides its price and plate; a
    // general upgrade sells out at level 5.
    EXPECT_FALSE(shop.m_pSpecificPrices[1]->m_bVisible);  // bought: sold out
    EXPECT_FALSE(shop.m_pSpecificPlates[1]->m_bVisible);
    EXPECT_EQ(Anim(shop, "bexil_special_2"), "bexil_2_special_2_disabled");
    EXPECT_EQ(Anim(shop, "Image_buy_btn_2"), "disabled_buy_btn");
    // With nothing selected the price is -1 and its text box null, so callers must check for a
    // selection before using either.
    EXPECT_EQ(shop.GetCurrentSelectedUpgradePrice(), -1);
    EXPECT_EQ(shop.GetCurrentSelectedUpgradePriceTextBox(), nullptr);
}

TEST_F(ShopTest, OnTheVeryFirstVisitOnlyTheTourAndTheUngatedCallsAreServed)
{
    GD()->m_ShopData.m_bPlayerAccessedShop = false;
    ShopState shop(nullptr, nullptr);
    EXPECT_TRUE(shop.m_bWelcomeTourRunning);
    EXPECT_TRUE(GD()->IsStringRecorded("FE_SHOP_VEL_INTRO1_1"));
    // False here means that the gate turned the call away, unlike the true that an ignored number
    // gets once the gate is open.
    EXPECT_FALSE(Select(shop, "BexilGeneralUpgrade", 1));
    EXPECT_FALSE(shop.Call("BuyButtonPress", nullptr, 0));
    EXPECT_FALSE(shop.IsUpgradeSelected());
    gui::Param sfx;
    sfx.m_eType = gui::Param::TYPE_TEXT;
    char szID[] = "L_ZELM_BackSfx_6";
    sfx.m_sValue = szID;
    EXPECT_TRUE(shop.Call("PlaySFX", &sfx, 1));
    // The gate compares the spelling exactly, although the selection and back calls are also
    // served in lower case, as later tests show.
    EXPECT_FALSE(shop.Call("playsfx", &sfx, 1));  // exact name only

    // The tour: the first two lines, then the general icons, the bexil's
    // icons and the gem line; the flag is saved at its end.
    const struct {
        // The voice line to wait for, followed by the animations expected with it on the first
        // general and the first bexil icon: the highlight moves from one row to the other and is
        // gone by the gem line.
        const char* szVoice;
        const char* szGeneral;
        const char* szSpecific;
    } steps[] = {
        {"FE_SHOP_VEL_INTRO1_3", "powerup_1_highlight", "bexil_2_special_1_enabled"},
        {"FE_SHOP_VEL_INTRO1_4", "powerup_1_enabled", "bexil_2_special_1_highlight"},
        {"FE_SHOP_VEL_INTRO_GEMS_YES", "powerup_1_enabled", "bexil_2_special_1_enabled"},
    };
    for (const auto& s : steps) {
        // Ending the current line lets the tour move on. Up to 14 updates of 0.02 s, 0.28 s in
        // all, are allowed for the next line, and the loop stops as soon as it is heard so that
        // the icons are checked at that very step. A line that never comes fails the check rather
        // than hanging the test.
        GD()->StopDialogue();
        for (int i = 0; i < 14 && Voice() != s.szVoice; ++i) shop.UpdateMain(math::Fixed(0.02));
        EXPECT_EQ(Voice(), s.szVoice);
        EXPECT_EQ(Anim(shop, "powerup_1"), s.szGeneral) << s.szVoice;
        EXPECT_EQ(Anim(shop, "bexil_special_1"), s.szSpecific) << s.szVoice;
    }
    // The flag is already set while the gem line is the current voice, so this same shop now
    // accepts a selection.
    EXPECT_TRUE(GD()->m_ShopData.m_bPlayerAccessedShop);
    EXPECT_TRUE(Select(shop, "BexilGeneralUpgrade", 2));
    EXPECT_EQ(shop.m_iSelectedIndex, 1);
}

TEST_F(ShopTest, ALaterVisitCutsTheTourAndTheStarsShortOnAnyPress)
{
    // Four stars give the fill-up something left to do, so seeing them right after the press
    // proves that it jumped to its end.
    GD()->m_BexilData.m_iGeneralLevel[2] = 4;
    ShopState shop(nullptr, nullptr);
    ASSERT_TRUE(shop.m_bWelcomeTourRunning);  // a new run: the whole tour again
    EXPECT_TRUE(shop.m_bStarFillRunning);
    // The press that cuts the tour short is not swallowed: it also selects upgrade 4, names it and
    // turns the buy button on.
    EXPECT_TRUE(Select(shop, "bexilgeneralupgrade", 4));
    EXPECT_FALSE(shop.m_bWelcomeTourRunning);
    EXPECT_FALSE(shop.m_VoiceFunctor.m_bEnabled);
    EXPECT_FALSE(shop.m_bStarFillRunning);
    EXPECT_EQ(Anim(shop, "powerup_stars_3"), "powerup_stars_4");  // final stars at once
    EXPECT_EQ(Anim(shop, "powerup_4"), "powerup_4_highlight");
    EXPECT_EQ(Voice(), "FE_SHOP_VEL_POWUP4_NAME");
    EXPECT_EQ(Anim(shop, "Image_buy_btn_2"), "normal_buy_btn");
}

TEST_F(ShopTest, UpgradeNumbersOutOfRangeOrMissingAreIgnored)
{
    ShopState shop(nullptr, nullptr);
    // General numbers run from 1 to 4 and the bexil's from 1 to 2, so 0, 5 and 3 lie just outside.
    // One shop takes all the cases, and none may leave a selection behind.
    const struct {
        const char* szCall;
        int iNumber;
    } bad[] = {{"BexilGeneralUpgrade", 0},
               {"BexilGeneralUpgrade", 5},
               {"BexilGeneralUpgrade", -2},
               {"BexilSpecificUpgrade", 3},
               {"BexilSpecificUpgrade", 0}};
    for (const auto& c : bad) {
        EXPECT_TRUE(Select(shop, c.szCall, c.iNumber)) << c.szCall << " " << c.iNumber;
        EXPECT_FALSE(shop.IsUpgradeSelected()) << c.szCall << " " << c.iNumber;
    }
    EXPECT_TRUE(shop.Call("BexilGeneralUpgrade", nullptr, 0));
    // The text "2" would be a valid number, but a parameter of the text type is not converted.
    gui::Param text;
    text.m_eType = gui::Param::TYPE_TEXT;
    char sz[] = "2";
    text.m_sValue = sz;
    EXPECT_TRUE(shop.Call("BexilSpecificUpgrade", &text, 1));
    EXPECT_FALSE(shop.IsUpgradeSelected());
}

TEST_F(ShopTest, BuyingChargesRaisesSavesLocksForTwoSecondsAndThanksAfterTheClick)
{
    ShopState shop(nullptr, nullptr);
    shop.Call("BuyButtonPress", nullptr, 0);  // nothing selected: a click only
    EXPECT_EQ(GD()->m_iGemCount, 300);
    ASSERT_TRUE(Select(shop, "BexilGeneralUpgrade", 1));
    shop.Call("BuyButtonPress", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 290);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[0], 1);
    EXPECT_TRUE(shop.m_bBuyLocked);
    EXPECT_TRUE(shop.m_bAfterBuyPending);
    // The thank-you line is only queued at this point, so the refresh of price and stars is still
    // pending too.
    EXPECT_TRUE(GD()->m_bZELMVOPending);
    EXPECT_STREQ(GD()->m_sZELMVO, "FE_SHOP_VEL_BUY_DONE");
    EXPECT_FALSE(GD()->m_BadgeData.IsBadgeLocked(5));
    EXPECT_TRUE(GD()->SaveExists(false));

    // Without the lock this second press would buy the next level for 11 and leave 279 gems.
    shop.Call("BuyButtonPress", nullptr, 0);  // locked
    EXPECT_EQ(GD()->m_iGemCount, 290);
    // Nineteen steps make 1.9 s and the lock still holds; the twentieth reaches 2 s, releases it
    // and puts the timer back to zero.
    for (int i = 0; i < 19; ++i) shop.Update(math::Fixed(0.1));
    EXPECT_TRUE(shop.m_bBuyLocked);
    shop.Update(math::Fixed(0.1));
    EXPECT_FALSE(shop.m_bBuyLocked);
    EXPECT_EQ(shop.m_fBuyLockTimer, math::Fixed(0));

    // Once the thank-you line has been heard, the new price and stars show.
    GD()->ResetZELMVO();
    // The queued line and the playing one both have to be gone before the refresh. The zero time
    // step below shows that it waits for the voice and not for a timer.
    GD()->StopDialogue();
    shop.UpdateMain(math::Fixed(0));
    EXPECT_FALSE(shop.m_bAfterBuyPending);
    EXPECT_EQ(Text(shop.m_pGeneralPrices[0]), "11");
    EXPECT_EQ(Text(shop.m_pGemCount), "290");
    EXPECT_EQ(Anim(shop, "powerup_stars_1"), "powerup_stars_1");
    EXPECT_TRUE(shop.IsUpgradeSelected());

    // Five gems cannot pay the 11 now asked, so gems and level stay as they are and the shop
    // answers with a voice line and the icon's alpha animation.
    GD()->m_iGemCount = 5;
    shop.Call("BuyButtonPress", nullptr, 0);  // too dear
    EXPECT_EQ(GD()->m_iGemCount, 5);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[0], 1);
    EXPECT_EQ(Voice(), "FE_SHOP_VEL_INTRO_GEMS_NO");
    EXPECT_EQ(Anim(shop, "powerup_1"), "powerup_1_alpha");
}

TEST_F(ShopTest, TheLastLevelSellsOutAndABuyBeforeTheSelectionClearsChargesNothing)
{
    // Level 4 is one purchase short of sold out; that purchase costs 10 * 4 + 4 = 44 and leaves
    // 256 gems.
    GD()->m_BexilData.m_iGeneralLevel[3] = 4;
    ShopState shop(nullptr, nullptr);
    ASSERT_TRUE(Select(shop, "BexilGeneralUpgrade", 4));
    shop.Call("BuyButtonPress", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 300 - 44);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[3], 5);
    // The lock ends while the thank-you line still waits.
    shop.m_bBuyLocked = false;
    // The lock is lifted by hand and the selection still stands, so the sold-out level alone has
    // to refuse this press; accepting it would raise the level to 6.
    shop.Call("BuyButtonPress", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 300 - 44);
    EXPECT_EQ(GD()->m_BexilData.m_iGeneralLevel[3], 5);

    GD()->ResetZELMVO();
    GD()->StopDialogue();
    shop.UpdateMain(math::Fixed(0));
    EXPECT_FALSE(shop.m_pGeneralPrices[3]->m_bVisible);
    EXPECT_EQ(Anim(shop, "powerup_4"), "powerup_4_disabled");
    EXPECT_EQ(Anim(shop, "powerup_stars_4"), "powerup_stars_5");
    // The selection is dropped because the selected upgrade itself sold out; after a purchase that
    // leaves levels to buy, it is kept.
    EXPECT_FALSE(shop.IsUpgradeSelected());
    EXPECT_EQ(shop.m_iSelectedIndex, -1);
    EXPECT_EQ(Anim(shop, "Image_buy_btn_2"), "disabled_buy_btn");

    // Selecting it again keeps the selection and names it sold out.
    ASSERT_TRUE(Select(shop, "BexilGeneralUpgrade", 1));
    EXPECT_TRUE(Select(shop, "BexilGeneralUpgrade", 4));
    EXPECT_EQ(shop.m_iSelectedIndex, 0);
    EXPECT_EQ(Voice(), "FE_SHOP_VEL_POWUP4_END");
}

TEST_F(ShopTest, TheEighthBexilUpgradeOverAllBexilsEarnsItsBadge)
{
    for (int b = 0; b < BEXIL_COUNT; ++b)
        for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u) GD()->m_BexilData.m_iSpecificLevel[b][u] = 1;
    // The one gap lies in the row this shop sells, so a single purchase at 100 gems completes the
    // set.
    GD()->m_BexilData.m_iSpecificLevel[1][0] = 0;
    ShopState shop(nullptr, nullptr);
    ASSERT_TRUE(Select(shop, "BexilSpecificUpgrade", 1));
    EXPECT_EQ(Voice(), "FE_SHOP_VEL_NIBR_01_NAM");
    EXPECT_TRUE(GD()->m_BadgeData.IsBadgeLocked(12));
    shop.Call("BuyButtonPress", nullptr, 0);
    EXPECT_EQ(GD()->m_iGemCount, 200);
    EXPECT_FALSE(GD()->m_BadgeData.IsBadgeLocked(12));
    GD()->ResetZELMVO();
    GD()->StopDialogue();
    shop.UpdateMain(math::Fixed(0));
    EXPECT_FALSE(shop.m_pSpecificPlates[0]->m_bVisible);
    EXPECT_EQ(Anim(shop, "bexil_special_1"), "bexil_2_special_1_disabled");
}

TEST_F(ShopTest, TheDpadWalksTheRowPastSoldOutUpgradesAndSwitchesRows)
{
    const uint32_t L = io::Input::BUTTON_LEFT, R = io::Input::BUTTON_RIGHT, U = io::Input::BUTTON_UP,
                   D = io::Input::BUTTON_DOWN;
    // In mode 1 Up and Down step to the next and previous upgrade, while Left goes to the bexil's
    // row and Right to the general one. In mode 0 Right and Left step, Up goes to the bexil's row
    // and Down to the general one. Indices count from 0, and the kinds must match the values of
    // m_eSelectedKind. Entering the bexil's row looks for the first upgrade on sale, so levels {1,
    // 0} land on 1; entering the general row tries index 0 and stays put if that is sold out.
    const struct {
        int iMode;
        int aLevels[4];
        int aSpecific[2];
        int iKind;  // 1 general, 2 bexil's
        int iFrom;
        uint32_t uKey;
        int iKindAfter;
        int iAfter;
    } cases[] = {
        {1, {0, 5, 5, 0}, {0, 0}, 1, 0, U, 1, 3},  // next skips the sold-out ones
        {1, {0, 5, 5, 0}, {0, 0}, 1, 3, U, 1, 0},  // and wraps
        {1, {0, 0, 5, 0}, {0, 0}, 1, 0, D, 1, 3},  // previous wraps backwards
        {1, {0, 5, 5, 5}, {0, 0}, 1, 0, U, 1, 0},  // alone in the row: itself again
        {0, {0, 0, 0, 0}, {0, 0}, 1, 1, R, 1, 2},  // the small screen's keys
        {0, {0, 0, 0, 0}, {0, 0}, 1, 1, L, 1, 0},
        {1, {0, 0, 0, 0}, {1, 0}, 1, 2, L, 2, 1},  // to the bexil's row: the first on sale
        {1, {0, 0, 0, 0}, {1, 1}, 1, 2, L, 1, 2},  // none on sale: stays
        {0, {0, 0, 0, 0}, {0, 0}, 1, 2, U, 2, 0},
        {1, {0, 0, 0, 0}, {0, 0}, 2, 1, R, 1, 0},  // back to the general row
        {1, {5, 0, 0, 0}, {0, 0}, 2, 1, R, 2, 1},  // its first sold out: stays
        {0, {0, 0, 0, 0}, {0, 0}, 2, 0, D, 1, 0},
    };
    for (const auto& c : cases) {
        GD()->m_iScreenMode = c.iMode;
        for (int i = 0; i < 4; ++i) GD()->m_BexilData.m_iGeneralLevel[i] = c.aLevels[i];
        for (int i = 0; i < 2; ++i) GD()->m_BexilData.m_iSpecificLevel[1][i] = c.aSpecific[i];
        ShopState shop(nullptr, nullptr);
        // These two methods take an index from 0, unlike the numbers from 1 that Select passes.
        ASSERT_TRUE(c.iKind == 1 ? shop.SelectGeneralUpgrade(c.iFrom) : shop.SelectSpecificUpgrade(c.iFrom));
        io::Input::s_uiQueryPressed = c.uKey;
        shop.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        EXPECT_EQ(shop.m_eSelectedKind, c.iKindAfter) << c.iMode << " key " << c.uKey << " from " << c.iFrom;
        EXPECT_EQ(shop.m_iSelectedIndex, c.iAfter) << c.iMode << " key " << c.uKey << " from " << c.iFrom;
    }
    GD()->m_iScreenMode = 1;
    ShopState none(nullptr, nullptr);
    // In mode 1 these two keys ask for a step and a change of row at once, so both kinds of move
    // are covered.
    io::Input::s_uiQueryPressed = U | L;
    none.ProcessInput(math::Fixed(0));
    EXPECT_FALSE(none.IsUpgradeSelected());  // nothing moves while nothing is selected
}

TEST_F(ShopTest, StarsFillLevelByLevelAfterTheDelayEachStoppingAtItsLevel)
{
    // The fill ends one step past the highest level, but no later than step 5: levels {2, 0, 1, 0}
    // end at step 3, all zeros at step 1 and all fives at step 5.
    const struct {
        int aLevels[4];
        int iLastStep;
    } cases[] = {{{0, 0, 0, 0}, 1}, {{2, 0, 1, 0}, 3}, {{5, 5, 5, 5}, 5}};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) GD()->m_BexilData.m_iGeneralLevel[i] = c.aLevels[i];
        ShopState shop(nullptr, nullptr);
        for (int i = 0; i < 44; ++i) {  // 1.47 s: still waiting
            shop.m_pView->Update(math::Fixed::FromRaw(2185));
            shop.UpdateMain(math::Fixed::FromRaw(2185));
        }
        EXPECT_EQ(shop.m_iStarStep, 0);
        EXPECT_EQ(Anim(shop, "powerup_stars_1"), "powerup_stars_0");
        // The bound of 300 frames, about 10 s, turns a fill that never ends into a failed check
        // instead of an endless loop.
        for (int i = 0; i < 300 && shop.m_bStarFillRunning; ++i) {
            shop.m_pView->Update(math::Fixed::FromRaw(2185));
            shop.UpdateMain(math::Fixed::FromRaw(2185));
        }
        EXPECT_FALSE(shop.m_bStarFillRunning);
        EXPECT_EQ(shop.m_iStarStep, c.iLastStep);
        for (int i = 0; i < 4; ++i) {
            char szView[24], szAnim[24];
            snprintf(szView, sizeof szView, "powerup_stars_%d", i + 1);
            snprintf(szAnim, sizeof szAnim, "powerup_stars_%d", c.aLevels[i]);
            EXPECT_EQ(Anim(shop, szView), szAnim);
        }
    }
}

TEST_F(ShopTest, LeavesByTheFlightFlagsAndKeepsTheMusicOnlyWhenLeftByBack)
{
    // Outside a flight the map is the target whether or not a leg is done; from a flight with its
    // leg unfinished the shop goes back to that flight.
    const struct {
        bool bFromFlight;
        bool bLegDone;
        zoq::StateNames eTarget;
    } cases[] = {{false, false, zoq::STATE_MAP}, {false, true, zoq::STATE_MAP}, {true, false, zoq::STATE_FLIGHT}};
    for (const auto& c : cases) {
        GD()->m_bShopFromFlight = c.bFromFlight;
        GD()->m_bShopThenNextLevel = c.bLegDone;
        ShopState shop(nullptr, nullptr);
        io::Input::s_uiQueryPressed = io::Input::BUTTON_B;
        shop.ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        EXPECT_EQ(shop.m_uiNextState, zoq::StateHash(c.eTarget)) << c.bFromFlight << c.bLegDone;
        EXPECT_TRUE(shop.m_bLeavingByBack);
        EXPECT_TRUE(shop.IsPhase(&zoq::ZOQBaseState::UpdateExit));
    }
    // A finished leg moves the journey on and clears the flag.
    GD()->m_bShopFromFlight = true;
    GD()->m_bShopThenNextLevel = true;
    // With no journey being played, a finished leg leads to the map rather than to a next step of
    // the journey.
    GD()->m_bPlayingJourney = false;
    {
        ShopState shop(nullptr, nullptr);
        shop.Call("back", nullptr, 0);
        EXPECT_FALSE(GD()->m_bShopFromFlight);
        EXPECT_EQ(shop.m_uiNextState, zoq::StateHash(zoq::STATE_MAP));  // out of a journey: the map
        EXPECT_FALSE(GD()->m_bKeepLoadingScreen);
    }
    // Home leaves for the main menu; the music is then faded out.
    GD()->m_bShopFromFlight = false;
    ShopState shop(nullptr, nullptr);
    io::Input::s_uiQueryPressed = io::Input::BUTTON_HOME;
    shop.ProcessInput(math::Fixed(0));
    io::Input::s_uiQueryPressed = 0;
    EXPECT_EQ(shop.m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
    EXPECT_FALSE(shop.m_bLeavingByBack);
}

}  // namespace

namespace {

// False means either that the music plays on or that there is none, so a caller must first make
// sure that music is playing. The slot is tested for a negative value before the cast, which would
// turn it into a huge index.
bool MusicFading()
{
    const old_audio::Sound* pMusic = GameData::m_pInstance->GetChannel(GameData::CH_MUSIC);
    if (pMusic == nullptr || pMusic->m_iSlot < 0) return false;
    return (*old_audio::SoundManager::s_vSounds)[static_cast<unsigned>(pMusic->m_iSlot)]->m_bFading;
}

TEST_F(ShopTest, TheMenuMusicCarriesOnOnlyWhenTheShopIsLeftByBack)
{
    for (bool bBack : {true, false}) {
        // Silence before each round keeps the music, and any fade, of the previous round out of
        // this one.
        GD()->StopAllAudio(true);
        ShopState* pShop = new ShopState(nullptr, nullptr);
        ASSERT_TRUE(GD()->IsPlayingBGM("UI_MUS_MAIN"));
        io::Input::s_uiQueryPressed = bBack ? io::Input::BUTTON_B : io::Input::BUTTON_HOME;
        pShop->ProcessInput(math::Fixed(0));
        io::Input::s_uiQueryPressed = 0;
        // The shop lives on the heap so that it can be destroyed before the check, which then
        // includes whatever its destructor does to the music.
        delete pShop;
        EXPECT_EQ(MusicFading(), !bBack) << bBack;
    }
}

}  // namespace
