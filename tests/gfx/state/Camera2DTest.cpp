// The 2D camera: view box, pan, zoom, screen centre and box offset.
#include <gtest/gtest.h>

#include "gfx/GfxTestPlatform.h"
#include "gfx/common/GFX_Camera2D.h"

namespace gfxtest {
namespace {

using gfx::Camera2D;
using math::Fixed;
using math::Vec2D;

// Checks how Camera2D turns a position and a zoom into a view box, a screen centre and an offset
// box, and how pans and zooms run over time. Tests set the camera's fields or start a movement,
// then call Update with the elapsed time; an Update of zero recomputes the boxes without advancing
// anything. Comparisons are exact, in fixed point, against a 480 x 272 screen unless a test
// changes it.
Vec2D V(float p_x, float p_y)
{
    return Vec2D(Fixed(p_x), Fixed(p_y));
}

// The box holds edges, not sizes: left, top, right, bottom.
void ExpectBox(const Fixed* p_aBox, float p_l, float p_t, float p_r, float p_b)
{
    EXPECT_EQ(p_aBox[0], Fixed(p_l));
    EXPECT_EQ(p_aBox[1], Fixed(p_t));
    EXPECT_EQ(p_aBox[2], Fixed(p_r));
    EXPECT_EQ(p_aBox[3], Fixed(p_b));
}

class Camera2DTest : public ::testing::Test {
protected:
    // Declared before the camera, so the platform is already in place when the camera is built and
    // outlives it.
    ScreenPlatform m_platform;
    Camera2D m_camera;
};

TEST_F(Camera2DTest, StartsAtTheOriginUnzoomed)
{
    EXPECT_EQ(m_camera.pos.x, Fixed());
    EXPECT_EQ(m_camera.zoom, Fixed(1));
    EXPECT_EQ(m_camera.zoomFrom, Fixed(1));
    EXPECT_EQ(m_camera.zoomTo, Fixed(1));
    EXPECT_EQ(m_camera.panDuration, Fixed());
    // The view box stays zero until the first Update fills it.
    EXPECT_EQ(m_camera.viewBox[2], Fixed());
}

TEST_F(Camera2DTest, ViewBoxIsTheScreenOverTheZoomAboutTheCentre)
{
    struct Case {
        float fX, fY, fZoom;
        float l, t, r, b;
    };
    // The zoom shrinks the box about the screen's centre, not its corner. For (100, 50) at zoom 2
    // the centre is 100 + 240 = 340 and the half width 240 / 2 = 120, giving 220 to 460.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 480, 272},
        {100, 50, 2, 220, 118, 460, 254},
        {-40, 10, 0.5f, -280, -126, 680, 418},
    };
    for (const Case& c : cases) {
        m_camera.pos = V(c.fX, c.fY);
        m_camera.zoom = Fixed(c.fZoom);
        m_camera.Update(Fixed());
        ExpectBox(m_camera.viewBox, c.l, c.t, c.r, c.b);
        ExpectBox(m_camera.offsetBox, c.l, c.t, c.r, c.b);
    }
    EXPECT_EQ(m_camera.screenCentre.x, Fixed(200));
    EXPECT_EQ(m_camera.screenCentre.y, Fixed(146));
}

TEST_F(Camera2DTest, ScreenCentreIsInWholePixels)
{
    m_camera.pos = V(10, 20);
    m_camera.Update(Fixed());
    EXPECT_EQ(m_camera.screenCentre.x, Fixed(250));
    EXPECT_EQ(m_camera.screenCentre.y, Fixed(156));
    m_platform.SetScreen(481, 273, 2);
    EXPECT_EQ(m_camera.GetScreenCenter().x, Fixed(250));
    EXPECT_EQ(m_camera.GetScreenCenter().y, Fixed(156));
    // The halves of 481 and 273 count as 240 and 136, but the point itself is not rounded: 240.5 -
    // 240 leaves 0.5.
    m_camera.SetScreenCenter(V(240.5f, 136));
    EXPECT_EQ(m_camera.pos.x, Fixed(0.5f));
    EXPECT_EQ(m_camera.pos.y, Fixed());
}

TEST_F(Camera2DTest, PanMovesLinearlyAndEndsExactlyOnItsTarget)
{
    m_camera.pos = V(5, 5);
    m_camera.Pan(V(0, 0), V(100, -40), Fixed(1));
    // Pan moves the camera to its start at once, before any Update, so the earlier (5, 5) is gone.
    EXPECT_EQ(m_camera.pos.x, Fixed());
    m_camera.Update(Fixed(0.25f));
    EXPECT_EQ(m_camera.pos.x, Fixed(25));
    EXPECT_EQ(m_camera.pos.y, Fixed(-10));
    m_camera.Update(Fixed(0.5f));
    EXPECT_EQ(m_camera.pos.x, Fixed(75));
    // The elapsed time is now 1.05, past the duration of 1. The position stops on the target
    // instead of overshooting to 105, and the zeroed duration marks the pan as over, which leaves
    // pos free to be set by hand.
    m_camera.Update(Fixed(0.3f));
    EXPECT_EQ(m_camera.pos.x, Fixed(100));
    EXPECT_EQ(m_camera.pos.y, Fixed(-40));
    EXPECT_EQ(m_camera.panDuration, Fixed());
    m_camera.pos = V(1, 1);
    m_camera.Update(Fixed(1));
    EXPECT_EQ(m_camera.pos.x, Fixed(1));
}

TEST_F(Camera2DTest, SetScreenCenterStopsAPan)
{
    m_camera.Pan(V(0, 0), V(100, 100), Fixed(1));
    m_camera.Update(Fixed(0.5f));
    m_camera.SetScreenCenter(V(300, 200));
    EXPECT_EQ(m_camera.pos.x, Fixed(60));
    EXPECT_EQ(m_camera.pos.y, Fixed(64));
    // A pan still running would put x at 75 here.
    m_camera.Update(Fixed(0.25f));
    EXPECT_EQ(m_camera.pos.x, Fixed(60));
    EXPECT_EQ(m_camera.pos.y, Fixed(64));
}

TEST_F(Camera2DTest, ZoomRunsFromTheCurrentZoomAndJumpsOnlyWithADuration)
{
    m_camera.Zoom(Fixed(3), Fixed(2));
    m_camera.Update(Fixed(1));
    EXPECT_EQ(m_camera.zoom, Fixed(2));
    m_camera.Update(Fixed(1));
    EXPECT_EQ(m_camera.zoom, Fixed(3));
    EXPECT_EQ(m_camera.zoomDuration, Fixed());
    // A zoom without a duration leaves the zoom as it is.
    m_camera.Zoom(Fixed(1), Fixed());
    m_camera.Update(Fixed(1));
    EXPECT_EQ(m_camera.zoom, Fixed(3));
    EXPECT_EQ(m_camera.zoomFrom, Fixed(3));
}

TEST_F(Camera2DTest, ZoomInOnPansThePointToTheCentreWhileZooming)
{
    m_camera.pos = V(10, 10);
    m_camera.ZoomInOn(Fixed(2), V(400, 300), Fixed(1));
    EXPECT_EQ(m_camera.panFrom.x, Fixed(10));
    // The target is the point less half the screen, 400 - 240 = 160 and 300 - 136 = 164, whatever
    // the zoom.
    EXPECT_EQ(m_camera.panTo.x, Fixed(160));
    EXPECT_EQ(m_camera.panTo.y, Fixed(164));
    m_camera.Update(Fixed(1));
    EXPECT_EQ(m_camera.zoom, Fixed(2));
    EXPECT_EQ(m_camera.GetScreenCenter().x, Fixed(400));
    // The box is a quarter of the screen's area about the point.
    ExpectBox(m_camera.viewBox, 280, 232, 520, 368);
}

TEST_F(Camera2DTest, BoxOffsetMovesTheOffsetBoxFromTheLastViewBox)
{
    m_camera.Update(Fixed());
    m_camera.SetBoundingBoxOffset(Fixed(10), Fixed(-5));
    // The offset is subtracted from the view box, and at once: 0 - 10 = -10 and 0 + 5 = 5. A later
    // change of pos shows only after the next Update.
    ExpectBox(m_camera.offsetBox, -10, 5, 470, 277);
    m_camera.pos = V(100, 0);
    ExpectBox(m_camera.offsetBox, -10, 5, 470, 277);
    m_camera.Update(Fixed());
    ExpectBox(m_camera.offsetBox, 90, 5, 570, 277);
}

TEST_F(Camera2DTest, ZeroZoomKeepsTheLastBox)
{
    m_camera.Update(Fixed());
    m_camera.zoom = Fixed();
    m_camera.pos = V(50, 50);
    // There is no box to compute for a zoom of zero, so the old one stays even though pos has
    // moved.
    m_camera.Update(Fixed());
    ExpectBox(m_camera.viewBox, 0, 0, 480, 272);
}

}  // namespace
}  // namespace gfxtest
