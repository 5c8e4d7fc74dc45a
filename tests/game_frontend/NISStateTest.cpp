// The cut-scene player: script reading, one command started a frame, the
// waits and fades, skipping and the choice of the next screen.
#include <string>

#include "ShellFixture.h"
#include "support/AllocationCount.h"
#include "frontend/FrontEnd.h"
#include "frontend/NISState.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"

namespace {

using namespace shelltest;
using zoq::NISState;

// 65536 / 60 is 1092.27, cut to 1092, so 60 of these frames add up to 65520 raw, just under one
// second.
const math::Fixed kFrame = math::Fixed::FromRaw(1092);  // 1/60 s

class NISTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Enter();
        // m_pState owns the state. Tests that need a clean one delete it and build another, so the
        // pointer must name a live object, or null, when TearDown deletes it.
        m_pState = new NISState(nullptr, nullptr);
    }
    void TearDown() override
    {
        delete m_pState;
        AppFixture::TearDown();
    }
    // A second call replaces the first script: tests below parse several scripts into one state
    // and find only the last one's commands. The document and its text are gone on return, so a
    // command has to hold its own copy of what it needs, such as m_szSrc.
    void Parse(const std::string& p_sText)
    {
        std::string s = p_sText;
        xml::Document doc(&s[0], static_cast<int>(s.size()));
        m_pState->ParseScript(doc, "test.nis");
        m_pState->StartNIS();
    }
    std::vector<int> Types() const
    {
        std::vector<int> v;
        for (unsigned i = 0; i < m_pState->m_lCommands.GetCount(); ++i) v.push_back(m_pState->m_lCommands[i].m_iType);
        return v;
    }
    NISState* m_pState = nullptr;
};

TEST_F(NISTest, RootIsCaseSensitiveCommandsAreNotUnknownOnesAreDropped)
{
    Parse("<nis><playvo src=\"A\"/></nis>");
    EXPECT_TRUE(Types().empty());
    // PLAYVO and WaitForInput are matched whatever their case, while opendlg, setdlg and dance
    // leave no entry behind, so the three kept commands close up to indices 0, 1 and 2.
    Parse("<NIS><PLAYVO src=\"A\"/><opendlg/><setdlg/><dance/><WaitForInput/><closedlg/></NIS>");
    EXPECT_EQ(Types(), (std::vector<int>{zoq::NIS_PLAYVO, zoq::NIS_WAITFORINPUT, zoq::NIS_CLOSEDLG}));
    EXPECT_STREQ(m_pState->m_lCommands[0].m_szSrc, "A");
}

TEST_F(NISTest, FadeTimesAreHalfASecondEarlierInScriptOrder)
{
    Parse("<NIS><fadebg time=\"5\"/><wait duration=\"1.5\"/><fadebg time=\"0.25\"/><fadebg/></NIS>");
    ASSERT_EQ(m_pState->m_lFadeTimes.GetCount(), 3u);
    EXPECT_EQ(m_pState->m_lFadeTimes[0], math::Fixed(4.5));
    // A time under half a second gives a negative start, 0.25 - 0.5 = -0.25, which is kept and not
    // raised to zero. The missing time below counts as zero in the same way.
    EXPECT_EQ(m_pState->m_lFadeTimes[1], str::toFlt("0.25") - math::Fixed(0.5));
    EXPECT_EQ(m_pState->m_lFadeTimes[2], math::Fixed(-0.5));
    EXPECT_EQ(m_pState->m_lCommands[1].m_fTime, str::toFlt("1.5"));
}

TEST_F(NISTest, SourcesAreKeptWholeOrRefused)
{
    // 127 characters and the terminator fill 128 bytes. One character more drops the whole
    // command; the name is not cut short, as a cut name could point at another file.
    const std::string s127(127, 'a');
    const std::string s128(128, 'b');
    // For pictures, an empty source, a leading slash and a ".." standing as a whole path part are
    // refused, even when the ".." comes after a folder. Two dots that begin a longer name are
    // ordinary characters.
    struct Case {
        std::string sElement;
        bool bKept;
    } cases[] = {
        {"<playvo src=\"" + s127 + "\"/>", true},
        {"<playvo src=\"" + s128 + "\"/>", false},
        {"<loadbg src=\"gfx/pic.png\"/>", true},
        {"<loadbg src=\"../secret.png\"/>", false},
        {"<loadbg src=\"gfx/../../x.png\"/>", false},
        {"<loadbg src=\"/etc/passwd\"/>", false},
        {"<loadbg src=\"\"/>", false},
        {"<loadbg src=\"gfx/..name.png\"/>", true},
    };
    for (const Case& c : cases) {
        Parse("<NIS>" + c.sElement + "</NIS>");
        EXPECT_EQ(Types().size(), c.bKept ? 1u : 0u) << c.sElement;
    }
    Parse("<NIS><playvo src=\"" + s127 + "\"/></NIS>");
    EXPECT_EQ(std::string(m_pState->m_lCommands[0].m_szSrc), s127);
}

TEST_F(NISTest, OneCommandStartsAFrameAndAWaitEndsOnTheFirstFrameBelowZero)
{
    Parse("<NIS><playvo src=\"X\"/><wait duration=\"0.05\"/><playsfx src=\"Y\"/><wait duration=\"10\"/></NIS>");
    const math::Fixed dt = math::Fixed::FromRaw(1311);  // 0.02 s
    // A voice does not hold the script: the update that starts it also moves on to index 1, but
    // the wait there does not begin before the next update.
    m_pState->UpdateNIS(dt);                            // the voice
    EXPECT_EQ(m_pState->m_uCurrent, 1u);
    // The wait: 0.05 - 0.02 on its first frame, then 0.01, then -0.01 ...
    int iFrames = 0;
    while (m_pState->m_uCurrent == 1u && iFrames < 20) {
        m_pState->UpdateNIS(dt);
        ++iFrames;
    }
    EXPECT_EQ(iFrames, 4);  // start, 0.03 -> 0.01, 0.01 -> -0.01, finds it below 0
    EXPECT_EQ(m_pState->m_uCurrent, 2u);
    m_pState->UpdateNIS(dt);  // the effect runs on its own frame
    EXPECT_EQ(m_pState->m_uCurrent, 3u);
}

TEST_F(NISTest, WaitForInputHoldsExactlyOneFrame)
{
    // No input is given at any point: the first update leaves the command in place and the second
    // moves past it.
    Parse("<NIS><waitforinput/><closedlg/><wait duration=\"9\"/></NIS>");
    m_pState->UpdateNIS(kFrame);
    EXPECT_EQ(m_pState->m_uCurrent, 0u);
    m_pState->UpdateNIS(kFrame);
    EXPECT_EQ(m_pState->m_uCurrent, 1u);
}

TEST_F(NISTest, FadeBgWaitsForItsTimeThenFadesTheFrontOverOneSecond)
{
    m_pState->LoadAssets();
    Parse("<NIS><fadebg time=\"5\"/><wait duration=\"9\"/></NIS>");
    // A quarter second is exact in 16.16 fixed point, so 18 steps add up to exactly 4.5, the
    // script's time of 5 less the half second.
    const math::Fixed dt = math::Fixed(0.25);
    int iFrame = 0;
    while (m_pState->m_fRunningTime < math::Fixed(4.5)) {
        m_pState->UpdateNIS(dt);
        ++iFrame;
        // The update that reaches 4.5 is left out of this check, because the fade begins, and the
        // flag falls, within it.
        if (m_pState->m_fRunningTime < math::Fixed(4.5)) {
            ASSERT_TRUE(m_pState->m_bJustStarted) << iFrame;
        }
    }
    // 4.5 s reached on the 18th frame: the fade started there at full alpha.
    EXPECT_EQ(iFrame, 18);
    EXPECT_FALSE(m_pState->m_bJustStarted);
    const int iBack = m_pState->m_iBack;
    // Counting starts at 1 because the update that reached 4.5 has already used the countdown's
    // first value, 1.0.
    int iFadeFrames = 1;
    while (m_pState->m_uCurrent == 0u && iFadeFrames < 20) {
        m_pState->UpdateNIS(dt);
        ++iFadeFrames;
    }
    // Countdown 1.0, 0.75, 0.5, 0.25, 0 draw; -0.25 swaps.
    EXPECT_EQ(iFadeFrames, 6);
    EXPECT_EQ(m_pState->m_iBack, 1 - iBack);
    EXPECT_EQ(m_pState->m_uFadeIndex, 1u);
}

TEST_F(NISTest, SkippingNeedsASkippableScriptAndTheButtonOrCheats)
{
    // Cheats override both conditions: with them the startup script is skipped before any frame
    // has run, without them not even after 200 frames.
    struct Case {
        const char* szPath;
        bool bCheats;
        int iFrames;
        bool bSkips;
    } cases[] = {
        {"NIS/startup/script.nis", false, 200, false},
        {"NIS/startup/script.nis", true, 0, true},
        {"NIS/game_intro/game_intro.nis", false, 100, false},  // 1.67 s: no button yet
        {"NIS/game_intro/game_intro.nis", false, 130, true},   // 2.17 s
    };
    for (const Case& c : cases) {
        delete m_pState;
        m_pState = new NISState(nullptr, nullptr);
        // Whether a script can be skipped depends on this path in the game data, not on the name
        // given to ParseScript, which is "test.nis" in each case.
        str::cpy(GD()->m_sNISScript, sizeof GD()->m_sNISScript, c.szPath);
        GD()->m_bCheatsEnabled = c.bCheats;
        GD()->m_bFirstCutSceneOfRun = false;
        // 100 s outlasts the longest run here, 200 frames or about 3.3 s, so the scene cannot end
        // by itself and m_bExiting can only come from SkipNIS.
        Parse("<NIS><wait duration=\"100\"/></NIS>");
        for (int i = 0; i < c.iFrames; ++i) m_pState->UpdateMain(kFrame);
        m_pState->SkipNIS();
        EXPECT_EQ(m_pState->m_bExiting, c.bSkips) << c.szPath << " " << c.iFrames;
    }
}

TEST_F(NISTest, ExitChoosesTheNextScreenOnce)
{
    // The fourth and fifth cases differ only in iLastLeg, 0 against 1, and part between the
    // preflight and the bexil select. bKeep is expected only with the preflight and bHandOver only
    // with the bexil select, so no case expects both.
    struct Case {
        bool bFirst;
        int iLeg;
        int iLastLeg;
        zoq::StateNames eNext;
        bool bKeep;
        bool bHandOver;
    } cases[] = {
        {true, 5, 3, zoq::STATE_MAIN_MENU, false, false},     {false, 0, 0, zoq::STATE_BEXIL_SELECT, false, true},
        {false, 14, 5, zoq::STATE_BEXIL_SELECT, false, true}, {false, 1, 0, zoq::STATE_PREFLIGHT, true, false},
        {false, 1, 1, zoq::STATE_BEXIL_SELECT, false, true},  {false, 6, 0, zoq::STATE_MAIN_MENU, false, false},
    };
    standin::SetAccelerometerPresent(false);
    for (const Case& c : cases) {
        delete m_pState;
        m_pState = new NISState(nullptr, nullptr);
        GD()->m_bFirstCutSceneOfRun = c.bFirst;
        GD()->m_bCalibrationFirstTime = true;
        GD()->m_bKeepLoadingScreen = false;
        GD()->m_bNextStateHidesLoadingScreen = false;
        GD()->m_iThemeID = 2;
        GD()->m_iCurrentLeg = c.iLeg;
        GD()->m_iLastLeg[1] = c.iLastLeg;
        m_pState->Exit();
        EXPECT_EQ(m_pState->m_uiNextState, zoq::StateHash(c.eNext)) << c.iLeg << " " << c.iLastLeg;
        EXPECT_EQ(GD()->m_bKeepLoadingScreen, c.bKeep) << c.iLeg;
        EXPECT_EQ(GD()->m_bNextStateHidesLoadingScreen, c.bHandOver) << c.iLeg;
        EXPECT_FALSE(GD()->m_bFirstCutSceneOfRun);
        // Zeroed so that a second choice would show. The first-run flag is down by now, so
        // choosing again could even give another screen than before.
        m_pState->m_uiNextState = 0;
        m_pState->Exit();  // a second call changes nothing
        EXPECT_EQ(m_pState->m_uiNextState, 0u);
    }
}

TEST_F(NISTest, AScriptWithoutCommandsExitsOnItsFirstFrame)
{
    GD()->m_bFirstCutSceneOfRun = true;
    Parse("<NIS></NIS>");
    m_pState->UpdateNIS(kFrame);
    EXPECT_TRUE(m_pState->m_bExiting);
}

// A long script is counted first and read into lists that grow once: the
// command and fade-time lists allocate one array each, whatever the length.
TEST_F(NISTest, ALongScriptGrowsEachListOnce)
{
    if (!alloccount::Available()) GTEST_SKIP() << "allocations are counted only under the address sanitizer";
    const int kCommands = 2000;  // every fourth one a fade
    std::string text = "<NIS>";
    for (int i = 0; i < kCommands; ++i) text += (i % 4 == 0) ? "<fadebg time=\"1\"/>" : "<wait duration=\"1\"/>";
    text += "<dance/></NIS>";
    // The document is built outside the counted call, so that its own memory does not enter the
    // count of two.
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    const long allocations = alloccount::Count([&] { m_pState->ParseScript(doc, "long.nis"); });
    EXPECT_EQ(allocations, 2);
    ASSERT_EQ(m_pState->m_lCommands.GetCount(), static_cast<unsigned>(kCommands));
    ASSERT_EQ(m_pState->m_lFadeTimes.GetCount(), static_cast<unsigned>(kCommands / 4));
    EXPECT_EQ(m_pState->m_lCommands[0].m_iType, zoq::NIS_FADEBG);
    EXPECT_EQ(m_pState->m_lCommands[kCommands - 1].m_iType, zoq::NIS_WAIT);
    // Lists of step 64 grown once to hold the counted commands.
    EXPECT_EQ(m_pState->m_lCommands.GetCapacity(), 2048u);
    // 500 fades need 8 steps of 64, which is 512, just as 2000 commands need 32 steps, which is
    // 2048.
    EXPECT_EQ(m_pState->m_lFadeTimes.GetCapacity(), 512u);
}

TEST_F(NISTest, ASkipWhileTheSceneLeavesDoesNothingEvenWithCheats)
{
    GD()->m_bCheatsEnabled = true;
    // Cheats would let the skip through at once, and with these two values Exit would choose the
    // bexil select, so a skip that is not held back would visibly replace the main menu.
    GD()->m_bFirstCutSceneOfRun = false;
    GD()->m_iCurrentLeg = 0;
    Parse("<NIS><wait duration=\"5\"/></NIS>");
    // The home menu's quit sends the scene to the main menu.
    m_pState->ChangeState(zoq::StateHash(zoq::STATE_MAIN_MENU), true);
    m_pState->Call("skip_nis", nullptr, 0);
    EXPECT_EQ(m_pState->m_uiNextState, zoq::StateHash(zoq::STATE_MAIN_MENU));
    EXPECT_FALSE(m_pState->m_bExiting);
    GD()->m_bCheatsEnabled = false;
}

}  // namespace

// A picture covers the screen: scaled evenly until both sides reach the
// screen's, centred. Expected values are the exact ratios, in doubles.
TEST(NISCoverScreenTest, ThePictureIsScaledEvenlyToCoverTheScreenAndCentred)
{
    // Picture size, screen size, then the expected place and size. In the first case the factor is
    // 600 / 272, the width becomes 1058.82 and x is -17.41, half of the 34.82 that overhang.
    struct Case {
        double pw, ph, sw, sh;
        double x, y, w, h;
    } cases[] = {
        // The title's 480x272 pictures on the large screen: the height
        // decides (600 / 272 > 1024 / 480); 480 * 600 / 272 wide.
        {480, 272, 1024, 600, (1024 - 480.0 * 600 / 272) / 2, 0, 480.0 * 600 / 272, 600},
        {1024, 600, 1024, 600, 0, 0, 1024, 600},
        {512, 300, 1024, 600, 0, 0, 1024, 600},
        // A tall picture: the width decides and the height overhangs.
        {300, 600, 1024, 600, 0, (600 - 600.0 * 1024 / 300) / 2, 1024, 600.0 * 1024 / 300},
        // Larger than the screen: scaled down to cover it.
        {2048, 1024, 1024, 600, (1024 - 2048.0 * 600 / 1024) / 2, 0, 2048.0 * 600 / 1024, 600},
    };
    const double kRaw = 2.0 / 65536;
    for (const Case& c : cases) {
        math::Vec2D pos, size;
        ASSERT_TRUE(zoq::CoverScreen(math::Vec2D(math::Fixed(c.pw), math::Fixed(c.ph)),
                                     math::Vec2D(math::Fixed(c.sw), math::Fixed(c.sh)), pos, size))
            << c.pw << "x" << c.ph;
        EXPECT_NEAR(static_cast<double>(pos.x.Raw()) / 65536, c.x, kRaw) << c.pw << "x" << c.ph;
        EXPECT_NEAR(static_cast<double>(pos.y.Raw()) / 65536, c.y, kRaw) << c.pw << "x" << c.ph;
        EXPECT_NEAR(static_cast<double>(size.x.Raw()) / 65536, c.w, kRaw) << c.pw << "x" << c.ph;
        EXPECT_NEAR(static_cast<double>(size.y.Raw()) / 65536, c.h, kRaw) << c.pw << "x" << c.ph;
        // Whole rows and columns of the screen are covered, none left bare.
        EXPECT_LE(pos.x.Raw(), 0);
        EXPECT_LE(pos.y.Raw(), 0);
        // The far edge is checked without tolerance, on the sum of place and size, since each may
        // be a step or two off on its own. The sum is formed in 64 bits so that it cannot
        // overflow.
        EXPECT_GE(static_cast<int64_t>(pos.x.Raw()) + size.x.Raw(), math::Fixed(c.sw).Raw());
        EXPECT_GE(static_cast<int64_t>(pos.y.Raw()) + size.y.Raw(), math::Fixed(c.sh).Raw());
    }
}

TEST(NISCoverScreenTest, APictureWithoutASizeIsLeftAlone)
{
    // Four different values, so that a write to any of the outputs would show; a refused picture
    // must leave them all as they were.
    math::Vec2D pos(math::Fixed(7), math::Fixed(8));
    math::Vec2D size(math::Fixed(9), math::Fixed(10));
    // The last picture is only 1/65536 wide: filling 1024 across takes a factor of about 67
    // million, and 30000 times that is far outside the 16.16 range.
    for (const math::Vec2D& picture :
         {math::Vec2D(math::Fixed(0), math::Fixed(272)), math::Vec2D(math::Fixed(480), math::Fixed(0)),
          math::Vec2D(math::Fixed(-480), math::Fixed(272)), math::Vec2D(math::Fixed::FromRaw(1), math::Fixed(30000))})
        EXPECT_FALSE(zoq::CoverScreen(picture, math::Vec2D(math::Fixed(1024), math::Fixed(600)), pos, size));
    EXPECT_EQ(pos.x, math::Fixed(7));
    EXPECT_EQ(pos.y, math::Fixed(8));
    EXPECT_EQ(size.x, math::Fixed(9));
    EXPECT_EQ(size.y, math::Fixed(10));
}

// A loaded picture (the title's 480x272) covers the large screen, centred;
// on the 480x272 screen it stays where the quad was, at its own size.
TEST_F(NISTest, ALoadedPictureCoversTheLargeScreenAndStaysAsItIsOnTheMiddleOne)
{
    struct Case {
        int iMode;
        double x, y, w, h;
    } cases[] = {
        {2, (1024 - 480.0 * 600 / 272) / 2, 0, 480.0 * 600 / 272, 600},
        {1, 0, 0, 480, 272},
    };
    for (const Case& c : cases) {
        delete m_pState;
        m_pState = new NISState(nullptr, nullptr);
        // The mode is in place before the assets load and the picture is read. Mode 2 goes with
        // the 1024x600 results and mode 1 with the 480x272 ones.
        GD()->m_iScreenMode = c.iMode;
        m_pState->LoadAssets();
        Parse("<NIS><loadbg src=\"gfx/nis/startup_1.png\"/><wait duration=\"9\"/></NIS>");
        m_pState->UpdateNIS(kFrame);
        const gfx::Quad2D* pBack = m_pState->m_pQuads[m_pState->m_iBack];
        ASSERT_NE(pBack, nullptr);
        EXPECT_NEAR(static_cast<double>(pBack->GetX().Raw()) / 65536, c.x, 2.0 / 65536) << c.iMode;
        EXPECT_NEAR(static_cast<double>(pBack->GetY().Raw()) / 65536, c.y, 2.0 / 65536) << c.iMode;
        EXPECT_NEAR(static_cast<double>(pBack->GetWidth().Raw()) / 65536, c.w, 2.0 / 65536) << c.iMode;
        EXPECT_NEAR(static_cast<double>(pBack->GetHeight().Raw()) / 65536, c.h, 2.0 / 65536) << c.iMode;
    }
}
