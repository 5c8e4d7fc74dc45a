// The race state in a booted app on the sample title: answers and their
// points and boosts, the wrong-wheel lockout, the confirm button, the hint
// cycle, the first-time gate, the inactivity repeat, the level-up tracker and
// the end of the race.
#include <algorithm>
#include <string>

#include "game_common/QuestionCounting.h"
#include "learn/LevelManager.h"
#include "ShellFixture.h"
#include "../flight_world/LayerTiles.h"
#include "StandIn.h"
#include "flight/FG_Layer.h"
#include "flight/ZOQ_Player.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_Texture.h"
#include "gui/GUI_Event.h"
#include "gui/GUI_View.h"
#include "minigames/spinner_race/RG_Spinner.h"
#include "minigames/spinner_race/RacingState.h"

using zoq::RacingState;

namespace {

class RaceTest : public shelltest::AppFixture {
protected:
    // Boots, skips the first-time how-to-play unless asked, enters the race
    // and runs until the first question takes answers.
    RacingState* Start(bool p_bFirstTime = false, int p_iJourney = 1)
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_bSpinnerHowToPlayFirstTime = p_bFirstTime;
        GD()->m_iThemeID = p_iJourney;
        GD()->m_iCurrentLeg = 10;
        State()->ChangeState(zoq::StateHash(zoq::STATE_SPINNER), false);
        if (!RunUntilMain(zoq::STATE_SPINNER, 600)) return nullptr;
        RacingState* race = static_cast<RacingState*>(State());
        return WaitForAnswer(race) ? race : nullptr;
    }
    bool WaitForAnswer(RacingState* p_pRace, int p_iMax = 3000)
    {
        for (int i = 0; i < p_iMax; ++i) {
            if (p_pRace->IsRacePhase(&RacingState::UpdateGameplay) && GD()->CanTouchScreen()) return true;
            Frame();
        }
        return false;
    }
    bool Pick(RacingState* p_pRace, int p_iWheel)
    {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(p_iWheel);
        return p_pRace->Call("spin_clicked", &p, 1);
    }
    static int Right(RacingState* p_pRace) { return p_pRace->m_iAnswerSpinner; }
    static int Wrong(RacingState* p_pRace) { return p_pRace->m_iAnswerSpinner ^ 1; }
};

TEST_F(RaceTest, RunnersStartAndBoostByScreen)
{
    const struct {
        int mode;
        float x, boost;
    } cases[] = {{0, 160, 31.25f}, {1, 240, 46.875f}, {2, 512, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(math::Fixed(c.x), RacingState::StartX(c.mode)) << c.mode;
        EXPECT_EQ(math::Fixed(c.boost), RacingState::BoostDistance(c.mode)) << c.mode;
    }
}

TEST_F(RaceTest, RightFirstAnswerScoresAndBoostsTheBexil)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    EXPECT_EQ(1u, race->m_iQuestionsAsked);
    ASSERT_NE(nullptr, race->m_pPlayer);
    const math::Fixed x0 = race->m_pPlayer->m_vPos.x;
    EXPECT_EQ(RacingState::StartX(GD()->m_iScreenMode), x0);
    EXPECT_TRUE(Pick(race, Right(race)));
    EXPECT_EQ(1, race->m_iPlayerPoints);
    EXPECT_EQ(0, race->m_iRivalPoints);
    EXPECT_TRUE(race->m_bPlayerBoosting);
    EXPECT_TRUE(race->m_bNextQuestion);
    EXPECT_TRUE(race->IsRacePhase(&RacingState::UpdateGameplay));
    // One second later the bexil stands a little past the target: the boost
    // is not clamped.
    Frames(62);
    EXPECT_FALSE(race->m_bPlayerBoosting);
    const math::Fixed target = x0 + RacingState::BoostDistance(GD()->m_iScreenMode);
    EXPECT_GT(race->m_pPlayer->m_vPos.x, target);
    EXPECT_LT(race->m_pPlayer->m_vPos.x, target + math::Fixed(2));
}

TEST_F(RaceTest, WrongThenRightGivesTheRivalThePointOnly)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    EXPECT_TRUE(Pick(race, Wrong(race)));
    EXPECT_EQ(1, race->m_iWrongAttempts);
    EXPECT_EQ(1, race->m_iRivalPoints);
    EXPECT_TRUE(race->m_bRivalBoosting);
    EXPECT_TRUE(race->m_bWrongLockout);
    EXPECT_TRUE(race->m_bRetryOpen);
    // Taken while the hint line plays; counts nothing.
    EXPECT_TRUE(GD()->IsVoicePlaying());
    EXPECT_TRUE(Pick(race, Right(race)));
    EXPECT_EQ(0, race->m_iPlayerPoints);
    EXPECT_EQ(1, race->m_iRivalPoints);
    EXPECT_FALSE(race->m_bPlayerBoosting);
    EXPECT_EQ(0, race->m_iWrongAttempts);
    EXPECT_TRUE(race->m_bNextQuestion);
}

TEST_F(RaceTest, WrongLockoutConfirmAndThreeWrongAnswers)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    EXPECT_TRUE(Pick(race, Wrong(race)));
    // A second wrong touch inside five seconds is ignored ...
    Frames(30);
    EXPECT_TRUE(Pick(race, Wrong(race)));
    EXPECT_EQ(1, race->m_iWrongAttempts);
    // ... but once the lines have ended the confirm button judges the chosen
    // wheel, lock or not.
    for (int i = 0; i < 600 && !GD()->CanTouchScreen(); ++i) Frame();
    ASSERT_TRUE(race->m_bWrongLockout);
    EXPECT_TRUE(race->Call("confirm_btn_ontouch", nullptr, 0));
    EXPECT_EQ(2, race->m_iWrongAttempts);
    EXPECT_TRUE(race->m_bConfirmPressed);
    EXPECT_EQ(1, race->m_iRivalPoints);
    // After the lock, a third wrong answer closes the question.
    for (int i = 0; i < 600 && race->m_bWrongLockout; ++i) Frame();
    EXPECT_FALSE(race->m_bWrongLockout);
    race->m_bRetryOpen = true;
    EXPECT_TRUE(Pick(race, Wrong(race)));
    EXPECT_EQ(0, race->m_iWrongAttempts);
    EXPECT_TRUE(race->m_bNextQuestion);
    EXPECT_EQ(1, race->m_iRivalPoints);
    EXPECT_EQ(0, race->m_iPlayerPoints);
}

// Questions begun right, wrong then right and wrong until the race moves on
// (the third wrong answer), each kind after each, in one race: the
// curriculum counts every question once, at its first answer.
TEST_F(RaceTest, EveryQuestionCountsOnceWhateverCameBefore)
{
    m_uFrameUsec = 4 * shelltest::kFrameUsec;  // only the game's own waits pass between answers
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    ASSERT_NE(nullptr, race->m_pLevelManager);
    standin::SetDrawing(false);  // no picture is looked at
    LevelManager& manager = *race->m_pLevelManager;
    gametest::PlayEveryPairOfKinds(manager, gametest::ReferenceFor(manager, 8, 6, 3, 4, 3), [&](int p_iWrong) {
        race->m_iQuestionsAsked = 0;  // the race goes on past its last question
        for (int w = 0; w < p_iWrong; ++w) {
            if (!Pick(race, Wrong(race)) || race->m_iWrongAttempts != (w + 1 < 3 ? w + 1 : 0)) return false;
            race->m_bWrongLockout = false;  // spares the five seconds before the next wrong touch counts
        }
        if (p_iWrong < 3 && !Pick(race, Right(race))) return false;
        for (int i = 0; i < 3000 && race->m_iQuestionsAsked == 0; ++i) Frame();
        return race->m_iQuestionsAsked == 1u && WaitForAnswer(race);
    });
}

// A second back while the race fades out for the map changes nothing: the
// map comes up on the same frame as after a single back (a second request
// would start the fade-out again from where it stood, and the map later).
TEST_F(RaceTest, ASecondBackWhileLeavingDoesNotDelayTheMap)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    auto framesToMap = [this](RacingState* p_pRace, int p_iSecondBackAt) {
        return FramesToMapAfterBack(p_pRace, "Back", p_iSecondBackAt);
    };
    const int once = framesToMap(race, -1);
    ASSERT_GT(once, 5);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    State()->ChangeState(zoq::StateHash(zoq::STATE_SPINNER), false);
    ASSERT_TRUE(RunUntilMain(zoq::STATE_SPINNER, 600));
    race = static_cast<RacingState*>(State());
    ASSERT_TRUE(WaitForAnswer(race));
    EXPECT_EQ(once, framesToMap(race, 5));
}

TEST_F(RaceTest, UnknownWheelIndexIsIgnored)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    for (int bad : {2, -1, 7}) {
        EXPECT_TRUE(Pick(race, bad));
        EXPECT_EQ(-1, race->m_iChosenSpinner);
        EXPECT_EQ(0, race->m_iWrongAttempts);
        EXPECT_EQ(0, race->m_iPlayerPoints);
    }
    EXPECT_TRUE(race->Call("spin_clicked", nullptr, 0));
    EXPECT_EQ(0, race->m_iWrongAttempts);
}

// The race's scene at each screen size: the sky covers the screen, the ground
// layer spans its width and reaches its bottom edge, and the band behind the
// wheels is the one laid out for that screen.
struct SceneSize {
    int w, h;
    const char* band;  // the band on the screen; the other stays off it
    const char* hidden;
};

class RaceSceneTest : public RaceTest, public ::testing::WithParamInterface<SceneSize> {
protected:
    void Configure() override { standin::SetScreenSize(GetParam().w, GetParam().h); }

    using Box = layertest::Box;
    static double At(math::Fixed p_f) { return layertest::At(p_f); }
    static Box Tiles(const zoq::FG_Layer* p_pLayer) { return layertest::Tiles(p_pLayer); }
    static Box OnScreen(gui::View* p_pView)
    {
        const math::Vec3D p = p_pView->GetScreenPos();
        return {At(p.x), At(p.y), At(p.x) + At(p_pView->GetScreenWidth()), At(p.y) + At(p_pView->GetScreenHeight())};
    }
};

TEST_P(RaceSceneTest, SkyGroundAndBandFillTheScreen)
{
    const SceneSize size = GetParam();
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    const gfx::Camera2D* cam = gfx::State::m_pInstance->GetCamera2D();
    ASSERT_NE(nullptr, cam);
    // The view rectangle is the screen, in world pixels.
    const Box view = {At(cam->viewBox[0]), At(cam->viewBox[1]), At(cam->viewBox[0]) + size.w,
                      At(cam->viewBox[1]) + size.h};
    EXPECT_EQ(size.w, (cam->viewBox[2] - cam->viewBox[0]).ToInt());
    for (int frame = 0; frame < 90; ++frame) {
        // Checked as the layers scroll: a tile jumping behind the other leaves no gap.
        const Box sky = Tiles(race->m_pSkyLayer);
        EXPECT_LE(sky.left, view.left) << frame;
        EXPECT_LE(sky.top, view.top) << frame;
        EXPECT_GE(sky.right, view.right) << frame;
        EXPECT_GE(sky.bottom, view.bottom) << frame;
        const Box ground = Tiles(race->m_pThemeLayer);
        EXPECT_LE(ground.left, view.left) << frame;
        EXPECT_GE(ground.right, view.right) << frame;
        EXPECT_GE(ground.bottom, view.bottom) << frame;
        // Its lower edge lies below the screen's by no more than on 480x272
        // (16 rows; on the large screen 16 of 272 in proportion): the ground
        // is not pushed off the screen.
        EXPECT_LE(ground.bottom - view.bottom, 16.0 * std::max(1.0, size.h / 272.0) + 1) << frame;
        Frame();
    }
    // The sky and ground pictures keep their shape: one scale both ways per screen.
    for (const zoq::FG_Layer* layer : {race->m_pSkyLayer, race->m_pThemeLayer}) {
        const double sx = At(layer->m_vScale.x), sy = At(layer->m_vScale.y);
        EXPECT_NEAR(size.w == 1024 ? 1024.0 / 480 : 1, sx, 1e-4);
        EXPECT_NEAR(size.w == 1024 ? 600.0 / 272 : 1, sy, 1e-4);
    }

    gui::View* band = race->m_pView->GetSubview(size.band);
    gui::View* hidden = race->m_pView->GetSubview(size.hidden);
    ASSERT_NE(nullptr, band);
    ASSERT_NE(nullptr, hidden);
    const Box b = OnScreen(band), h = OnScreen(hidden);
    EXPECT_LE(b.left, 0);
    EXPECT_GE(b.right, size.w);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.bottom, size.h);
    EXPECT_TRUE(h.bottom <= 0 || h.top >= size.h || h.right <= 0 || h.left >= size.w)
        << size.hidden << " at " << h.left << "," << h.top;
    // Each wheel's segments are drawn clipped to where their pixels fall: a
    // segment's picture has its coverage, and the segments drawn have
    // scissors of a small part of the screen.
    for (int s = 0; s < 2; ++s) {
        const zoq::Spinner* spinner = race->m_pSpinners[s];
        ASSERT_NE(nullptr, spinner);
        int clipped = 0;
        for (const auto& copy : spinner->m_aQuads)
            for (const auto& row : copy)
                for (gfx::Quad2D* quad : row) {
                    ASSERT_NE(nullptr, quad);
                    ASSERT_NE(nullptr, quad->GetTexture());
                    EXPECT_NE(nullptr, quad->GetTexture()->GetCoverage());
                    if (!quad->m_bClipToShown) continue;
                    short x, y, w, h;
                    quad->GetScissorRect(x, y, w, h);
                    if (w < size.w || h < size.h) {
                        EXPECT_LT(w * h, size.w * size.h / 4) << "wheel " << s;
                        ++clipped;
                    }
                }
        EXPECT_GT(clipped, 0) << "wheel " << s;
    }
    // The band lies behind the wheels: it overlaps each wheel's upper half.
    for (const char* name : {"view_spinner_main_1", "view_spinner_main_2"}) {
        gui::View* wheel = race->m_pView->GetSubview(name);
        ASSERT_NE(nullptr, wheel);
        const Box w = OnScreen(wheel);
        EXPECT_LT(b.top, (w.top + w.bottom) / 2) << name;
        EXPECT_GT(b.bottom, w.top) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceSceneTest,
                         ::testing::Values(SceneSize{320, 240, "image_panel", "wide_panel"},
                                           SceneSize{480, 272, "image_panel", "wide_panel"},
                                           SceneSize{1024, 600, "wide_panel", "image_panel"}),
                         [](const ::testing::TestParamInfo<SceneSize>& p_info) {
                             return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
                         });

class RaceHintTest : public RaceTest {};

TEST_F(RaceHintTest, HintPressesCycleRepeatHowToPlayAndTutorial)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    EXPECT_EQ(1, race->m_iHintPresses);
    race->HintPressed();
    EXPECT_TRUE(race->m_bReplaying);
    EXPECT_TRUE(Logged("Logged HintRequest"));
    race->HintPressed();
    EXPECT_TRUE(race->IsRacePhase(&RacingState::UpdateHowToPlayVar1));
    EXPECT_TRUE(race->m_bHowToPlayReplay);
    ASSERT_TRUE(WaitForAnswer(race) || race->IsRacePhase(&RacingState::UpdateQuestions));
    EXPECT_FALSE(race->m_bHowToPlayReplay);
    race->HintPressed();
    EXPECT_EQ(1, race->m_iHintPresses);
    EXPECT_TRUE(race->IsRacePhase(&RacingState::UpdateDynTut));
    EXPECT_TRUE(race->m_bTutorialRunning);
    for (int i = 0; i < 2000 && !race->IsRacePhase(&RacingState::UpdateGameplay); ++i) Frame();
    EXPECT_TRUE(race->IsRacePhase(&RacingState::UpdateGameplay));
    EXPECT_FALSE(race->m_bTutorialRunning);
    race->HintPressed();
    EXPECT_TRUE(race->m_bReplaying);
    // After the race is over the hint does nothing.
    race->m_bRaceOver = true;
    const uint8_t presses = race->m_iHintPresses;
    race->HintPressed();
    EXPECT_EQ(presses, race->m_iHintPresses);
}

TEST_F(RaceHintTest, FirstTimeHowToPlayGatesHintAndRepeat)
{
    RacingState* race = Start(true);
    ASSERT_NE(nullptr, race);
    // The full how-to-play ran and was saved as seen.
    EXPECT_TRUE(Logged("In 4"));
    EXPECT_FALSE(GD()->m_bSpinnerHowToPlayFirstTime);
    GD()->m_bSpinnerHowToPlayFirstTime = true;
    ASSERT_TRUE(GD()->CanTouchScreen());
    race->Call("hint_button_touched", nullptr, 0);
    race->Call("repeat_button_touched", nullptr, 0);
    EXPECT_EQ(1, race->m_iHintPresses);
    EXPECT_FALSE(race->m_bReplaying);
    GD()->m_bSpinnerHowToPlayFirstTime = false;
    race->Call("repeat_button_touched", nullptr, 0);
    EXPECT_TRUE(race->m_bReplaying);
}

TEST_F(RaceHintTest, QuestionRepeatsAfterFifteenQuietSeconds)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    Frames(12 * 60);
    EXPECT_FALSE(race->m_bReplaying);
    bool repeated = false;
    for (int i = 0; i < 5 * 60 && !repeated; ++i) {
        Frame();
        repeated = race->m_bReplaying;
    }
    EXPECT_TRUE(repeated);
    // A touch stops the line and closes the window.
    race->Interupt();
    EXPECT_LT(race->m_fReplayTimer, math::Fixed());
    Frame();
    EXPECT_FALSE(race->m_bReplaying);
}

class RaceEndTest : public RaceTest {};

TEST_F(RaceEndTest, LevelUpOutOfTwoTwoLogsItsTracker)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    race->m_pLevelManager->ForceSublevel(3);
    race->m_iSublevel = race->m_iRaceQuestionSubLevel = 3;
    for (int i = 0; i < 12 && race->m_iSublevel == 3; ++i) {
        race->m_iWrongAttempts = 0;
        race->GotCorrectAnswer();
    }
    EXPECT_EQ(4, race->m_iSublevel);
    EXPECT_TRUE(Logged("LogTracker tracker for ID: 45"));
    // Out of another sublevel: no tracker.
    const int before = CountLogged("tracker for ID: 45");
    for (int i = 0; i < 12 && race->m_iSublevel == 4; ++i) {
        race->m_iWrongAttempts = 0;
        race->GotCorrectAnswer();
    }
    EXPECT_EQ(5, race->m_iSublevel);
    EXPECT_EQ(before, CountLogged("tracker for ID: 45"));
}

TEST_F(RaceEndTest, FourQuestionsEndTheRaceAndTheJourneyMovesOn)
{
    RacingState* race = Start(false, 4);
    ASSERT_NE(nullptr, race);
    const gametest::HeldState visit(race);
    const int plays = GD()->m_iMGNumberOfTimesPlayedTracker[1];
    for (int q = 0; q < 4; ++q) {
        ASSERT_TRUE(WaitForAnswer(race)) << q;
        EXPECT_EQ(static_cast<uint32_t>(q + 1), race->m_iQuestionsAsked);
        if (q == 1) {
            EXPECT_TRUE(Pick(race, Wrong(race)));
            race->m_bRetryOpen = true;
        }
        EXPECT_TRUE(Pick(race, Right(race)));
    }
    EXPECT_TRUE(race->m_bRaceFinished);
    EXPECT_EQ(3, race->m_iPlayerPoints);
    EXPECT_EQ(1, race->m_iRivalPoints);
    for (int i = 0; i < 3000 && visit.IsCurrent() && race->m_iOutroStage < 8; ++i) Frame();
    EXPECT_EQ(8, race->m_iOutroStage);
    EXPECT_TRUE(race->m_bRaceOver);
    EXPECT_EQ(plays + 1, GD()->m_iMGNumberOfTimesPlayedTracker[1]);
    EXPECT_FALSE(GD()->m_BadgeData.IsBadgeLocked(8));
    EXPECT_EQ(11, GD()->m_iCurrentLeg);
}

TEST_F(RaceEndTest, BackButtonLeavesForTheMapWithoutCountingARace)
{
    RacingState* race = Start();
    ASSERT_NE(nullptr, race);
    const int plays = GD()->m_iMGNumberOfTimesPlayedTracker[1];
    EXPECT_TRUE(race->Call("Back", nullptr, 0));
    EXPECT_TRUE(RunUntilMain(zoq::STATE_MAP, 600));
    EXPECT_EQ(plays, GD()->m_iMGNumberOfTimesPlayedTracker[1]);
}

}  // namespace
