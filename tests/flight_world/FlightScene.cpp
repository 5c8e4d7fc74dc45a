// The flight's scene at each screen size, in a booted app on the sample
// title: at the launch the hills and the ground span the screen, the ground
// reaches its bottom edge, and the bexil waits on the ground above it.
#include <algorithm>

#include "ShellFixture.h"
#include "LayerTiles.h"
#include "StandIn.h"
#include "flight/FG_Layer.h"
#include "flight/FlightState.h"
#include "flight/ZOQ_Player.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

namespace {

struct SceneSize {
    int w, h;
    double scaleX, scaleY;    // the layers' pictures are drawn for 480x272
    double bexilAboveBottom;  // the bexil's launch height over the screen's bottom edge
};

class FlightSceneTest : public shelltest::AppFixture, public ::testing::WithParamInterface<SceneSize> {
protected:
    void Configure() override { standin::SetScreenSize(GetParam().w, GetParam().h); }

    // Boots, enters the first journey's second leg without its how-to-play
    // and runs until the bexil waits for the launch.
    zoq::FlightState* Start()
    {
        Enter();
        if (!RunUntilMain(zoq::STATE_NIS)) return nullptr;
        GD()->m_iThemeID = 1;
        GD()->m_iCurrentLeg = 2;
        GD()->m_bFlightHowToPlayFirstTime = false;
        State()->ChangeState(zoq::StateHash(zoq::STATE_FLIGHT), false);
        if (!RunUntilMain(zoq::STATE_FLIGHT, 600)) return nullptr;
        auto* flight = static_cast<zoq::FlightState*>(State());
        for (int i = 0; i < 600 && flight->m_eStage != FS_LAUNCH; ++i) Frame();
        return flight->m_eStage == FS_LAUNCH ? flight : nullptr;
    }

    using Box = layertest::Box;
    static double At(math::Fixed p_f) { return layertest::At(p_f); }
    static Box Tiles(const zoq::FG_Layer* p_pLayer) { return layertest::Tiles(p_pLayer); }
};

TEST_P(FlightSceneTest, LayersSpanTheScreenAndTheBexilWaitsOnTheGround)
{
    const SceneSize size = GetParam();
    zoq::FlightState* flight = Start();
    ASSERT_NE(nullptr, flight);
    ASSERT_NE(nullptr, flight->m_pBackgroundLayer);
    ASSERT_NE(nullptr, flight->m_pThemeLayer);
    const gfx::Camera2D* cam = gfx::State::m_pInstance->GetCamera2D();
    ASSERT_NE(nullptr, cam);
    const Box view = {At(cam->viewBox[0]), At(cam->viewBox[1]), At(cam->viewBox[0]) + size.w,
                      At(cam->viewBox[1]) + size.h};
    EXPECT_EQ(size.w, (cam->viewBox[2] - cam->viewBox[0]).ToInt());

    // The hills cross the whole width; the ground does too and reaches the
    // bottom edge.
    const Box hills = Tiles(flight->m_pBackgroundLayer);
    EXPECT_LE(hills.left, view.left);
    EXPECT_GE(hills.right, view.right);
    EXPECT_LT(hills.top, view.bottom);
    const Box ground = Tiles(flight->m_pThemeLayer);
    EXPECT_LE(ground.left, view.left);
    EXPECT_GE(ground.right, view.right);
    EXPECT_GE(ground.bottom, view.bottom);

    // The pictures keep their shape: one scale per screen, by the ratio of
    // the screen to the one they were drawn for.
    for (const zoq::FG_Layer* layer : {flight->m_pCloudLayer, flight->m_pBackgroundLayer, flight->m_pThemeLayer}) {
        ASSERT_NE(nullptr, layer);
        EXPECT_NEAR(size.scaleX, At(layer->m_vScale.x), 1e-4);
        EXPECT_NEAR(size.scaleY, At(layer->m_vScale.y), 1e-4);
    }

    // The bexil is on the screen, on the ground by the pad: the launch puts
    // the bottom edge of the view 32 rows below it (of 272; in proportion on
    // the wide screen), and the ground as drawn must not pull the view up.
    const zoq::ZOQ_Player* bexil = flight->m_pPlayer;
    ASSERT_NE(nullptr, bexil);
    const double x = At(bexil->m_vPos.x), y = At(bexil->m_vPos.y);
    EXPECT_GT(x, view.left);
    EXPECT_LT(x, view.left + size.w / 2);
    EXPECT_NEAR(size.bexilAboveBottom, view.bottom - y, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlightSceneTest,
                         ::testing::Values(SceneSize{320, 240, 1, 1, 32}, SceneSize{480, 272, 1, 1, 32},
                                           SceneSize{1024, 600, 1024.0 / 480, 600.0 / 272, 32 * 600.0 / 272}),
                         [](const ::testing::TestParamInfo<SceneSize>& p_Info) {
                             return std::to_string(p_Info.param.w) + "x" + std::to_string(p_Info.param.h);
                         });

}  // namespace
