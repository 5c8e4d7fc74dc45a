// Transforms: the pivot, scale and rotation steps, inherited scale, screen
// and local points, clip rectangles, the 2D camera and strict culling.
#include <cstdlib>
#include <vector>

#include "GuiFixture.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

using guitest::F;
using guitest::GuiTest;

namespace {

// The tolerance takes up the rounding of 16.16 sines and products; results of whole-number steps
// are compared exactly instead.
bool Near(math::Fixed a, double b, double tol = 0.01)
{
    return std::abs(static_cast<float>(a) - b) <= tol;
}

void Place(gui::View& v, double x, double y, double w, double h)
{
    v.m_vPos = math::Vec3D(F(x), F(y), F(0));
    v.m_vSize = math::Vec2D(F(w), F(h));
}

}  // namespace

TEST_F(GuiTest, PivotScaleAndRotation)
{
    gui::View v("v", nullptr);
    Place(v, 10, 20, 100, 50);
    v.m_vPivot = math::Vec2D(F(50), F(25));
    v.m_vScale = math::Vec2D(F(2), F(2));
    // Scale and rotation leave the pivot fixed: local (50, 25) lands on position plus pivot, (60,
    // 45). The origin lies 50 and 25 before it, doubled by the scale: 60 - 100 = -40 and 45 - 50 =
    // -5.
    math::Vec3D p = v.GetScreenPos(math::Vec3D(F(50), F(25), F(0)));
    EXPECT_EQ(p.x, F(60));
    EXPECT_EQ(p.y, F(45));
    math::Vec3D o = v.GetScreenPos();
    EXPECT_EQ(o.x, F(-40));
    EXPECT_EQ(o.y, F(-5));

    gui::View inherit("c", &v), own("d", &v);
    Place(inherit, 5, 5, 10, 10);
    Place(own, 5, 5, 10, 10);
    own.m_bInheritScale = false;
    // The inheriting child's offset of 5 is doubled from the parent's scaled origin: -40 + 10 =
    // -30. The other child sees the parent as if its scale were 1, with its origin at (10, 20),
    // and lands on (15, 25).
    EXPECT_EQ(inherit.GetScreenPos().x, F(-30));
    EXPECT_EQ(inherit.GetScreenPos().y, F(5));
    EXPECT_EQ(own.GetScreenPos().x, F(15));
    EXPECT_EQ(own.GetScreenPos().y, F(25));

    // 102943 / 65536 is about 1.5708 radians, a quarter turn. The point 10 to the right of the
    // pivot is scaled to 20 and turned onto the y axis, so it goes to (60, 45 + 20).
    v.m_vRotation.z = math::Fixed::FromRaw(102943);
    math::Vec3D r = v.GetScreenPos(math::Vec3D(F(60), F(25), F(0)));
    EXPECT_TRUE(Near(r.x, 60)) << static_cast<float>(r.x);
    EXPECT_TRUE(Near(r.y, 65)) << static_cast<float>(r.y);
    // The translation-only frame keeps the axes unrotated.
    math::Matrix4 t = v.GetTranslationMatrix(true, math::Matrix4::IDENTITY);
    EXPECT_TRUE(Near(t[0], 2));
    EXPECT_TRUE(Near(t[1], 0));
}

// The matrix written as the plain sequence of full 16.16 products, the
// reference for the view's own build of it.
math::Matrix4 ReferenceMatrix(const gui::View& v, bool p_bApplyScale)
{
    math::Matrix4 m, t, r;
    // A view's flag decides only whether its direct parent's scale is left out; the parent's own
    // flag decides for the view above that.
    if (v.m_pParent != nullptr) m = ReferenceMatrix(*v.m_pParent, v.m_bInheritScale);
    // Steps multiply on the right, so a point meets them in reverse: pivot taken off, scale, x
    // turn, z turn, then the move to position plus pivot.
    m = m * t.TranslationMatrix(v.m_vPos.x + v.m_vPivot.x, v.m_vPos.y + v.m_vPivot.y, v.m_vPos.z);
    if (v.m_vRotation.z != math::Fixed()) m = m * r.RotateZMatrix(v.m_vRotation.z);
    if (v.m_vRotation.x != math::Fixed()) m = m * r.RotateXMatrix(v.m_vRotation.x);
    if (p_bApplyScale && (v.m_vScale.x != F(1) || v.m_vScale.y != F(1)))
        m = m * r.ScaleMatrix(v.m_vScale.x, v.m_vScale.y, F(1));
    if (v.m_vPivot.x != math::Fixed() || v.m_vPivot.y != math::Fixed())
        m = m * t.TranslationMatrix(-v.m_vPivot.x, -v.m_vPivot.y, math::Fixed());
    return m;
}

TEST_F(GuiTest, ViewMatricesEqualTheFullProductsBitForBit)
{
    struct Case {
        double x, y, z, px, py, sx, sy, rz, rx;
        bool inheritScale;
    };
    // Rotations in radians, with odd raw values so that every rounding shows.
    const Case cases[] = {
        {10, 20, 0, 50, 25, 2, 2, 0, 0, true},
        {-3.3, 7.7, 1, 0, 0, 0.5, 3.25, 0.3, 0, true},
        {5, 5, 0, 12.5, -4, -1.5, 0.75, -2.1, 0.9, false},
        {1e3, -2e3, -5, 0.1, 0.2, 1, 1, 1.5708, 0, true},
        {0.01, 0.02, 0, 0, 7, 1e-3, 40, 3.0, -1.2, true},
        {-7, 3, 2, -8, 9, 1.2, 1, 0, 2.5, false},
    };
    // Each case becomes the child of the one before, so a rounding difference high up carries down
    // the chain. The heap views go with their parents when root leaves the scope.
    gui::View root("root", nullptr);
    gui::View* parent = &root;
    std::vector<gui::View*> chain;
    for (const Case& c : cases) {
        gui::View* v = new gui::View("v", parent);
        parent->AddSubview(v);
        v->m_vPos = math::Vec3D(F(c.x), F(c.y), F(c.z));
        v->m_vPivot = math::Vec2D(F(c.px), F(c.py));
        v->m_vScale = math::Vec2D(F(c.sx), F(c.sy));
        v->m_vRotation = math::Vec3D(F(c.rx), math::Fixed(), F(c.rz));
        v->m_bInheritScale = c.inheritScale;
        chain.push_back(v);
        parent = v;
    }
    // Set after the chain is built, so the children's matrices must follow the root's values at
    // the time of the call.
    root.m_vScale = math::Vec2D(F(1.5), F(0.8));
    root.m_vRotation.z = F(0.7);
    for (gui::View* v : chain)
        for (bool bScale : {true, false}) {
            const math::Matrix4 got = v->GetTransformationMatrix(bScale, math::Matrix4::IDENTITY);
            const math::Matrix4 want = ReferenceMatrix(*v, bScale);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i].Raw(), want[i].Raw()) << "element " << i;
        }
}

TEST_F(GuiTest, PointInViewIncludesEdgesAndRefusesAFlatView)
{
    gui::View v("v", nullptr);
    Place(v, 0, 0, 100, 40);
    EXPECT_TRUE(v.PointInView(math::Vec2D(F(100), F(40))));
    EXPECT_FALSE(v.PointInView(math::Vec2D(F(100.5), F(0))));
    v.m_bDisabled = true;
    EXPECT_FALSE(v.PointInView(math::Vec2D(F(5), F(5))));
    v.m_bDisabled = false;
    // Scale 0 cannot be inverted: no point lies on the view and the local
    // point of any screen point is the origin.
    v.m_vScale = math::Vec2D(F(0), F(1));
    // An x scale of 0 shrinks the view onto the line x = 0, and even a point on that line is
    // refused.
    EXPECT_FALSE(v.PointInView(math::Vec2D(F(0), F(5))));
    math::Vec3D l = v.GetLocalPos(math::Vec2D(F(30), F(5)));
    EXPECT_EQ(l.x, F(0));
    EXPECT_EQ(l.y, F(0));
}

TEST_F(GuiTest, StrictCulling)
{
    struct Case {
        double x, sx, sy;
        bool culled;
    } cases[] = {{-50, 1, 1, true}, {-49, 1, 1, false}, {480, 1, 1, true}, {479, 1, 1, false}, {10, 1, 0, true}};
    // The view is 50 wide on a 480 wide screen. At x = -50 and at 480 it only touches the screen's
    // edge and is culled; one unit inward it is kept. The last case lies on the screen but has no
    // height.
    for (const Case& c : cases) {
        gui::View v("v", nullptr);
        Place(v, c.x, 10, 50, 50);
        v.m_vScale = math::Vec2D(F(c.sx), F(c.sy));
        EXPECT_EQ(v.ShouldCull(), c.culled) << c.x;
    }
}

TEST_F(GuiTest, ClipRectangles)
{
    gui::View root("root", nullptr);
    Place(root, 10.7, 0, 100.4, 30);
    gui::View child("child", &root);
    Place(child, 0, 0, 10, 10);
    int x, y, w, h;
    // Without a clipping view the rectangle is the whole screen.
    child.GetClipRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 272);
    root.m_bClip = true;
    ASSERT_TRUE(child.ShouldClip());
    child.GetClipRect(&x, &y, &w, &h);
    // Position and size are each cut to a whole number, 10.7 to 10 and 100.4 to 100; rounding
    // would make the position 11.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 100);
    int cx, cy, cw, ch;
    child.GetClipRectConsideringCamera2D(&cx, &cy, &cw, &ch);
    EXPECT_EQ(cx, x);
    EXPECT_EQ(cw, w);
}

class CameraTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Saved before Create, so that TearDown can tell a state made here from one that was
        // already there and delete only the former.
        m_pPrevious = gfx::State::m_pInstance;
        gfx::State::Create();
        m_camera.zoom = F(2);
        gfx::State::m_pInstance->SetCamera2D(&m_camera);
    }
    void TearDown() override
    {
        // The camera is a member of the fixture, so the state has to let go of it first; a state
        // that was there before outlives this test.
        gfx::State::m_pInstance->SetCamera2D(nullptr);
        if (gfx::State::m_pInstance != m_pPrevious) {
            delete gfx::State::m_pInstance;
            gfx::State::m_pInstance = m_pPrevious;
        }
        GuiTest::TearDown();
    }
    gfx::Camera2D m_camera;
    gfx::State* m_pPrevious = nullptr;
};

TEST_F(CameraTest, ScreenPointsMapThroughTheCamera)
{
    gui::View v("v", nullptr);
    Place(v, 240, 136, 10, 10);
    v.Use2DCamera(true, false);
    EXPECT_EQ(v.GetScreenPos().x, F(240));
    EXPECT_EQ(v.GetScreenPos().y, F(136));
    v.m_vPos = math::Vec3D();
    // Zoom 2 doubles the distance from the screen's centre (240, 136), which itself stays put: 240
    // - 2 * 240 = -240 and 136 - 2 * 136 = -136.
    EXPECT_EQ(v.GetScreenPos().x, F(-240));
    EXPECT_EQ(v.GetScreenPos().y, F(-136));
}
