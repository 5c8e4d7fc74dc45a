// Cameras: the view and projection handed to the render state, the field of
// view for a horizontal angle, culling, projection and its inverse.
#include <gtest/gtest.h>

#include "gfx/GfxTestPlatform.h"
#include "GLRecorder.h"
#include "SceneTestSupport.h"
#include "gfx/common/GFX_State.h"
#include "math/MATH_Trig.h"
#include "scene/SCN_Camera3D.h"
#include "scene/SCN_Scene3D.h"

using scenetest::F;
using scenetest::Near;
using scenetest::NearVec;

namespace {

class CameraTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        gfx::State::Create();
        SetViewport(480, 272);
        zoqtest::glrec::Reset();
    }
    void TearDown() override { scenetest::SceneTest::TearDown(); }
    static void SetViewport(double p_w, double p_h)
    {
        gfx::State::m_pInstance->SetViewport(F(0), F(0), F(p_w), F(p_h));
    }
    static math::Vec3D V(double p_x, double p_y, double p_z) { return math::Vec3D(F(p_x), F(p_y), F(p_z)); }
    // A node with a world box from a to b.
    static void Box(scene::Node& p_node, const math::Vec3D& p_a, const math::Vec3D& p_b)
    {
        p_node.m_boundingBox = math::AxisAlignedBox(p_a, p_b);
        p_node.SetDirtyTransform();
    }

    gfxtest::ScreenPlatform m_platform;
};

TEST_F(CameraTest, StartsWithItsDefaults)
{
    scene::Camera3D camera(nullptr);
    EXPECT_EQ(camera.GetType(), scene::NODE_TYPE_CAMERA);
    EXPECT_EQ(camera.m_fFov, F(45));
    EXPECT_EQ(camera.m_fNear.Raw(), 6554);
    EXPECT_EQ(camera.m_fFar, F(10000));
    EXPECT_FALSE(camera.m_bUseGivenView);
    EXPECT_FALSE(camera.IsParentOwned());
}

TEST_F(CameraTest, HorizontalFieldOfViewForTheViewport)
{
    struct Case {
        double w, h, horizontal, vertical;
    };
    const Case cases[] = {
        {480, 272, 90, 59.02}, {272, 272, 90, 90}, {480, 272, 54, 32.2}, {320, 240, 60, 46.83}, {272, 480, 90, 120.9},
    };
    for (const Case& c : cases) {
        SetViewport(c.w, c.h);
        scene::Camera3D camera(nullptr);
        camera.SetFovDegreesHorizonal(F(c.horizontal));
        // Within a tenth of a degree.
        EXPECT_TRUE(Near(camera.m_fFov, c.vertical, 6554)) << c.w << "x" << c.h << " " << c.horizontal;
    }
}

TEST_F(CameraTest, FieldOfViewAtAndPastTheEndsStaysFinite)
{
    scene::Camera3D camera(nullptr);
    for (double h : {0.0, -30.0, 180.0, 400.0, 0.01, 179.99}) {
        camera.SetFovDegreesHorizonal(F(h));
        EXPECT_GT(camera.m_fFov, F(0)) << h;
        EXPECT_LT(camera.m_fFov, F(180)) << h;
        camera.Apply();
        EXPECT_NE(camera.m_mProjection[5], F(0)) << h;
    }
    for (double v : {0.0, 180.0, -1.0}) {
        camera.m_fFov = F(v);
        camera.Apply();
        EXPECT_NE(camera.m_mProjection[0], F(0)) << v;
        EXPECT_NE(camera.m_mProjection[5], F(0)) << v;
    }
    // Without a viewport there is no aspect: the field of view stays.
    SetViewport(0, 0);
    camera.m_fFov = F(50);
    camera.SetFovDegreesHorizonal(F(90));
    EXPECT_EQ(camera.m_fFov, F(50));
}

TEST_F(CameraTest, ApplyHandsItsMatricesToTheStateWithoutAGraphicsCall)
{
    scene::Camera3D camera(nullptr);
    camera.SetPos(F(1), F(2), F(10));
    camera.Apply();
    EXPECT_TRUE(zoqtest::glrec::CallNames().empty());
    const gfx::State& state = *gfx::State::m_pInstance;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(state.GetViewMatrix()[i], camera.m_mView[i]) << i;
        EXPECT_EQ(state.GetProjectionMatrix()[i], camera.m_mProjection[i]) << i;
    }
    // The view moves the world against the camera.
    EXPECT_TRUE(NearVec(math::Vec3D(camera.m_mView[12], camera.m_mView[13], camera.m_mView[14]), -1, -2, -10, 0));
    EXPECT_TRUE(NearVec(state.m_PerViewParams.g_vCameraPos, 1, 2, 10, 0));
    // Perspective for 45 degrees at 480x272.
    EXPECT_TRUE(Near(camera.m_mProjection[5], 2.4142, 200));
    EXPECT_TRUE(Near(camera.m_mProjection[0], 2.4142 * 272 / 480, 200));
    EXPECT_EQ(camera.m_mProjection[11], F(-1));
}

TEST_F(CameraTest, IdentityCameraSeesDownNegativeZ)
{
    scene::Camera3D camera(nullptr);
    camera.Apply();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.m_mView[i], math::Matrix4::IDENTITY[i]) << i;
    math::Vec3D out;
    camera.Project(&out, V(0, 0, -5));
    EXPECT_TRUE(Near(out.x, 240, 0));
    EXPECT_TRUE(Near(out.y, 136, 0));
    // Between the planes (16.16 reciprocals of a far plane at 10000 leave
    // the depth coarse).
    EXPECT_GT(out.z, F(-1));
    EXPECT_LT(out.z, F(1));
}

TEST_F(CameraTest, ScreenOrientationTurnsTheProjection)
{
    // A point right of the centre of view lands right of the screen's centre
    // on the unturned screen, above it turned by +90 degrees and below it
    // turned by -90.
    struct Case {
        int orientation;
        int dx, dy;  // sign of the offset from the centre
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, -1}, {2, 1, 0}, {3, 1, 0}};
    for (const Case& c : cases) {
        m_platform.SetScreen(480, 272, c.orientation);
        scene::Camera3D camera(nullptr);
        camera.Apply();
        math::Vec3D out;
        camera.Project(&out, V(1, 0, -5));
        const double dx = out.x.ToFloat() - 240, dy = out.y.ToFloat() - 136;
        auto sign = [](double d) { return d > 0.5 ? 1 : (d < -0.5 ? -1 : 0); };
        EXPECT_EQ(sign(dx), c.dx) << c.orientation;
        EXPECT_EQ(sign(dy), c.dy) << c.orientation;
    }
}

TEST_F(CameraTest, UnProjectUndoesProject)
{
    scene::Camera3D camera(nullptr);
    camera.m_fNear = F(1);
    camera.m_fFar = F(100);
    camera.SetPos(F(2), F(1), F(8));
    camera.RotateY(F(0.3));
    camera.Apply();
    const math::Vec3D points[] = {V(0, 0, 0), V(3, -1, -4), V(-2, 2, 1), V(1, 0.5, -10)};
    for (const math::Vec3D& p : points) {
        math::Vec3D screen, back;
        camera.Project(&screen, p);
        camera.UnProject(&back, screen);
        EXPECT_TRUE(NearVec(back, p.x.ToFloat(), p.y.ToFloat(), p.z.ToFloat(), 3000))
            << p.x.ToFloat() << " " << p.y.ToFloat() << " " << p.z.ToFloat();
    }
}

TEST_F(CameraTest, AcceptCullsAgainstTheFrustum)
{
    scene::Camera3D camera(nullptr);
    camera.SetPos(F(0), F(0), F(10));
    camera.Apply();
    struct Case {
        math::Vec3D a, b;
        bool accepted;
    };
    const Case cases[] = {
        {V(-1, -1, -1), V(1, 1, 1), true},                          // ahead
        {V(-1, -1, 20), V(1, 1, 22), false},                        // behind the camera
        {V(-1, -1, 5), V(1, 1, 15), true},                          // straddles the near plane
        {V(100, -1, -1), V(102, 1, 1), false},                      // far off to the side
        {V(-20000, -20000, -20000), V(20000, 20000, 20000), true},  // wider than the 16.16 range
    };
    for (const Case& c : cases) {
        scene::Node node(nullptr, false);
        Box(node, c.a, c.b);
        EXPECT_EQ(camera.Accept(&node), c.accepted) << c.a.x.ToFloat() << " " << c.a.z.ToFloat();
    }
    // A node with no box has nothing to draw.
    scene::Node empty(nullptr, false);
    EXPECT_FALSE(camera.Accept(&empty));
    EXPECT_FALSE(camera.Accept(nullptr));
    // Through the culler interface, the same answer.
    scene::Node ahead(nullptr, false);
    Box(ahead, V(-1, -1, -1), V(1, 1, 1));
    scene::ICuller* culler = &camera;
    EXPECT_TRUE(culler->Accept(&ahead));
}

// The camera culls what lies nearer than its near distance or farther than
// its far one, and nothing between: small boxes straight ahead at a table of
// distances, for cameras placed and turned, with the depth each projects to.
TEST_F(CameraTest, AcceptCullsByTheNearAndFarDistances)
{
    const struct {
        double nearD, farD;
        bool turned;  // placed at (5, 0, 10) looking along -x, else at the origin looking along -z
        double distance;
        bool accepted;
    } cases[] = {
        {1, 100, false, 0.5, false},       {1, 100, false, 0.9, false},       {1, 100, false, 1.5, true},
        {1, 100, false, 1.9, true},        {1, 100, false, 10, true},         {1, 100, false, 99, true},
        {1, 100, false, 101, false},       {1, 100, false, 150, false},       {1, 100, false, 1000, false},
        {1, 100, false, -5, false},        {1, 100, true, 0.5, false},        {1, 100, true, 1.5, true},
        {1, 100, true, 99, true},          {1, 100, true, 150, false},        {0.1, 10000, false, 0.05, false},
        {0.1, 10000, false, 0.2, true},    {0.1, 10000, false, 5000, true},   {0.1, 10000, false, 9990, true},
        {0.1, 10000, false, 10010, false}, {0.1, 10000, false, 20000, false},
    };
    for (const auto& c : cases) {
        scene::Camera3D camera(nullptr);
        camera.m_fNear = F(c.nearD);
        camera.m_fFar = F(c.farD);
        math::Vec3D centre = V(0, 0, -c.distance);
        if (c.turned) {
            camera.SetPos(F(5), F(0), F(10));
            camera.SetOrientation(math::Vec3D::YAXIS, math::FIXED_HALF_PI);
            centre = V(5 - c.distance, 0, 10);
        }
        camera.Apply();
        const math::Fixed half = F(0.01);
        scene::Node node(nullptr, false);
        Box(node, math::Vec3D(centre.x - half, centre.y - half, centre.z - half),
            math::Vec3D(centre.x + half, centre.y + half, centre.z + half));
        EXPECT_EQ(camera.Accept(&node), c.accepted)
            << c.nearD << ".." << c.farD << " turned " << c.turned << " at " << c.distance;
        // The projection agrees: a point ahead lies inside the depth range
        // -1..1 exactly when it is accepted (away from the far plane, where
        // the 16.16 projection rounds the depth by a few thousandths).
        if (c.distance > 0 && c.farD <= 1000 && (c.distance < 0.9 * c.farD || c.distance > 1.4 * c.farD)) {
            math::Vec3D screen;
            camera.Project(&screen, centre);
            const bool inDepth = screen.z >= F(-1) && screen.z <= F(1);
            EXPECT_EQ(inDepth, c.accepted) << "depth " << screen.z.ToFloat() << " at " << c.distance;
        }
    }
}

TEST_F(CameraTest, AcceptTakesTheBoxMidpointRoundedDown)
{
    // One plane x + d >= 0 (d in raw units); the other five accept everything.
    // The boxes are too small for a radius, so the centre alone decides: the
    // midpoint of -3 and 0 raw is -2 raw (rounded down, as GetPos gives it),
    // not -1.
    struct Case {
        int32_t minX, maxX, d;
        bool accepted;
    };
    const Case cases[] = {{-3, 0, 1, false}, {-3, 0, 2, true}, {-4, 0, 1, false}, {-4, 0, 2, true}, {0, 3, 0, true}};
    for (const Case& c : cases) {
        scene::Camera3D camera(nullptr);
        for (math::Plane& plane : camera.m_frustum.m_aPlanes) {
            plane.normal = math::Vec3D();
            plane.d = math::Fixed();
        }
        camera.m_frustum.m_aPlanes[0].normal = V(1, 0, 0);
        camera.m_frustum.m_aPlanes[0].d = math::Fixed::FromRaw(c.d);
        scene::Node node(nullptr, false);
        Box(node, math::Vec3D(math::Fixed::FromRaw(c.minX), math::Fixed(), math::Fixed()),
            math::Vec3D(math::Fixed::FromRaw(c.maxX), math::Fixed(), math::Fixed()));
        EXPECT_EQ(c.accepted, camera.Accept(&node)) << c.minX << ".." << c.maxX << " d " << c.d;
    }
}

TEST_F(CameraTest, ZeroViewportKeepsTheProjectionInvertible)
{
    SetViewport(0, 0);
    scene::Camera3D camera(nullptr);
    camera.Apply();
    EXPECT_NE(camera.m_mProjection[0], F(0));
    math::Vec3D out;
    camera.Project(&out, V(0, 0, -5));
    EXPECT_TRUE(NearVec(out, 0, 0, out.z.ToFloat(), 0));
    camera.UnProject(&out, V(10, 10, 0.5));
}

TEST_F(CameraTest, ZeroScaleCameraLooksFromItsPosition)
{
    scene::Node parent(nullptr, false);
    scene::Camera3D camera(nullptr);
    parent.AddChild(&camera);
    parent.SetScale(F(0));
    camera.SetPos(F(0), F(0), F(10));
    parent.SetPos(F(0), F(0), F(3));
    camera.Apply();
    // The world transform is flat; the view still moves the world by -3.
    EXPECT_TRUE(NearVec(math::Vec3D(camera.m_mView[12], camera.m_mView[13], camera.m_mView[14]), 0, 0, -3, 0));
    EXPECT_EQ(camera.m_mView[0], F(1));
    parent.RemoveChild(&camera);
}

TEST_F(CameraTest, PointsWithoutAProjectionGiveNoTrap)
{
    scene::Camera3D camera(nullptr);
    camera.Apply();
    math::Vec3D out;
    camera.Project(&out, V(1, 1, 0));  // in the eye's plane: clip w is 0
    EXPECT_TRUE(NearVec(out, 240, 136, 0, 0));

    // A flat given view has no inverse.
    camera.m_mGivenView = math::Matrix4();
    camera.m_mGivenView[0] = F(0);
    camera.m_bUseGivenView = true;
    camera.Apply();
    out = V(7, 7, 7);
    camera.UnProject(&out, V(100, 100, 0.5));
    EXPECT_TRUE(NearVec(out, 0, 0, 0, 0));
}

TEST_F(CameraTest, GivenViewTakesThePlaceOfTheNode)
{
    scene::Camera3D camera(nullptr);
    camera.SetPos(F(50), F(0), F(0));
    camera.m_mGivenView.LookAtMatrixRHS(V(0, 0, 10), V(0, 0, 0), V(0, 1, 0));
    camera.m_bUseGivenView = true;
    camera.Apply();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.m_mView[i], camera.m_mGivenView[i]) << i;
    math::Vec3D out;
    camera.Project(&out, V(0, 0, 0));
    EXPECT_TRUE(Near(out.x, 240, 64));
    EXPECT_TRUE(Near(out.y, 136, 64));
}

TEST_F(CameraTest, SceneRenderHandsItsAmbientColourToTheState)
{
    scene::Scene3D scene;
    scene.m_aAmbient[0] = F(0.25);
    scene.m_aAmbient[1] = F(0.5);
    scene.m_aAmbient[2] = F(0.75);
    scene.Render();
    const math::Vec4D& ambient = gfx::State::m_pInstance->m_PerViewParams.g_vGlobalAmbient;
    EXPECT_EQ(ambient.x, F(0.25));
    EXPECT_EQ(ambient.y, F(0.5));
    EXPECT_EQ(ambient.z, F(0.75));
    EXPECT_TRUE(zoqtest::glrec::CallNames().empty());
}

}  // namespace
