// Touch processing: the press table, edges and the (0, 0) point, hidden,
// faded and disabled views, skip_input_when_handled, cancelling, the 2D
// camera, and calls that delete views while the tree is processed.
#include "GuiFixture.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;
using guitest::RecordingController;

namespace {

// A 100x40 button at (100, 100) raising calls for its events.
El Button(const char* p_szName, const char* p_szExtra = nullptr)
{
    El b("view");
    b.A("name", p_szName).A("x", "100").A("y", "100").A("size", "100,40");
    // The extra argument names an attribute to switch on, so it suits only attributes that take
    // "true".
    if (p_szExtra != nullptr) b.A(p_szExtra, "true");
    // Each event calls a function of its own name, so the recorder logs "call OnDown" from the
    // view's script and then "down b" from the controller's own notice.
    for (const char* ev : {"OnDown", "OnUp", "OnTouch", "OnLeave", "OnEnter"})
        b.Ev(ev, std::string("call(") + ev + ")");
    return b;
}

std::vector<std::string> Events(RecordingController& rc)
{
    // Take empties the recorder, so each call returns only what was raised since the last one.
    std::vector<std::string> r;
    for (const std::string& s : rc.Take())
        // Unnamed full-screen views (the screen's root) are touched too.
        if (s.rfind("instigator", 0) != 0 && s.find(" ?") == std::string::npos && s != "down root") r.push_back(s);
    return r;
}

}  // namespace

TEST_F(GuiTest, PressTable)
{
    auto root = Load(El("view").C(Button("b")));
    RecordingController rc;
    root->SetController(&rc);
    // Drops whatever was recorded during setup, so the first step starts from an empty list.
    rc.Take();
    // The rows share one press state, so their order matters. The button covers x 100 to 200 and y
    // 100 to 140 with both edges included: (200, 140) hits and (201, 140) misses. Sliding in while
    // held counts as a press and raises OnDown, not OnEnter. OnTouch comes only when the release
    // is inside; after sliding out, the release raises nothing.
    struct Step {
        int x, y;
        bool down;
        std::vector<std::string> expected;
    } steps[] = {
        {150, 120, true, {"call OnDown", "down b"}},  // tap inside
        {150, 121, true, {}},                         // held: nothing
        {150, 121, false, {"call OnUp", "up b", "call OnTouch", "touched b"}},
        {20, 20, true, {}},                           // lands outside
        {150, 120, true, {"call OnDown", "down b"}},  // slides in
        {20, 20, true, {"call OnLeave", "leave b"}},  // slides out
        {20, 20, false, {}},                          // released outside
        {200, 140, true, {"call OnDown", "down b"}},  // bottom-right edge hits
        {200, 140, false, {"call OnUp", "up b", "call OnTouch", "touched b"}},
        {201, 140, true, {}},  // one past the edge
        {201, 140, false, {}},
    };
    int i = 0;
    for (const Step& s : steps) {
        Touch(root.get(), s.x, s.y, s.down);
        EXPECT_EQ(Events(rc), s.expected) << "step " << i;
        ++i;
    }
}

TEST_F(GuiTest, TheOriginPixelHitsNothing)
{
    // The view covers the corner, so (0, 0) lies within its bounds and still counts as no touch,
    // while (1, 0) hits.
    auto root = Load(El("view").C(El("view").A("name", "corner").A("size", "10,10").Ev("OnDown", "call(down)")));
    RecordingController rc;
    root->SetController(&rc);
    rc.Take();
    Touch(root.get(), 0, 0, true);
    EXPECT_TRUE(Events(rc).empty());
    // Without this release, the next touch would be a held one rather than a new press.
    Touch(root.get(), 0, 0, false);
    Touch(root.get(), 1, 0, true);
    EXPECT_EQ(Events(rc), (std::vector<std::string>{"call down", "down corner"}));
}

TEST_F(GuiTest, CancelledPressRaisesOnlyUp)
{
    auto root = Load(El("view").C(Button("b")));
    RecordingController rc;
    root->SetController(&rc);
    Touch(root.get(), 150, 120, true);
    // Discards the events of the press, so that only what follows the cancel is compared.
    rc.Take();
    // The release still raises OnUp, so the view can leave its pressed state, but OnTouch, the
    // completed tap, is suppressed.
    root->CancelCurrentTouchedEvent(true);
    Touch(root.get(), 150, 120, false);
    EXPECT_EQ(Events(rc), (std::vector<std::string>{"call OnUp", "up b"}));
}

TEST_F(GuiTest, HiddenFadedAndDisabledViewsTakeNoTouch)
{
    // The last two cases set the attribute on the parent: a disabled or fully transparent parent
    // blocks its children as well. An alpha of 0 is enough to block touches, even though the view
    // is still marked visible.
    struct Case {
        const char* attr;
        const char* value;
        bool onParent;
    } cases[] = {{"visible", "false", false},
                 {"color", "255,255,255,0", false},
                 {"disabled", "true", true},
                 {"color", "255,255,255,0", true}};
    for (const Case& c : cases) {
        El parent("view");
        parent.A("name", "p");
        El button = Button("b");
        (c.onParent ? parent : button).A(c.attr, c.value);
        auto root = Load(El("view").C(parent.C(button)));
        RecordingController rc;
        root->SetController(&rc);
        rc.Take();
        Touch(root.get(), 150, 120, true);
        Touch(root.get(), 150, 120, false);
        // The button raises nothing (its named parent may be touched).
        for (const std::string& e : Events(rc)) EXPECT_EQ(e.find(" b"), std::string::npos) << e << " " << c.attr;
    }
}

TEST_F(GuiTest, SkipInputWhenHandled)
{
    for (bool bSkip : {false, true}) {
        // The background sits under the button (depth -1), so the button is
        // processed first.
        El bg("view");
        bg.A("name", "bg").A("depth", "-1").A("size", "480,272").Ev("OnDown", "call(bgdown)");
        // The flag belongs to the view that gives way, not to the one that handles the touch.
        // Without it the background gets the press as well, even though the button has already
        // handled it.
        if (bSkip) bg.A("skip_input_when_handled", "true");
        auto root = Load(El("view").C(bg).C(Button("b")));
        RecordingController rc;
        root->SetController(&rc);
        rc.Take();
        Touch(root.get(), 150, 120, true);
        std::vector<std::string> expected = {"call OnDown", "down b"};
        if (!bSkip) {
            expected.push_back("call bgdown");
            expected.push_back("down bg");
        }
        EXPECT_EQ(Events(rc), expected) << bSkip;
        EXPECT_TRUE(root->IsInputAlreadyHandled());
        Touch(root.get(), 150, 120, false);
    }
}

TEST_F(GuiTest, HiddenTreeIsNotProcessed)
{
    auto root = Load(El("view").C(Button("b")));
    RecordingController rc;
    root->SetController(&rc);
    rc.Take();
    // Hiding the root stops the whole tree: the button raises no event and is not left marked as
    // touched either.
    root->m_bVisible = false;
    Touch(root.get(), 150, 120, true);
    EXPECT_TRUE(Events(rc).empty());
    EXPECT_FALSE(root->GetSubview("b")->m_bBeingTouched);
}

TEST_F(GuiTest, ACallThatDeletesTheTouchedViewStopsTheFrame)
{
    gui::View* root = new gui::View("root", nullptr);
    std::string text = Button("b").Xml() + Button("c").Xml();
    // The text holds two elements side by side, which the loop below reads as children of the
    // document's root. The buffer must outlive the document that was built on it.
    xml::Document doc(&text[0], static_cast<int>(text.size()));
    for (const xml::Element* e = doc.GetRoot()->IterateChildren(nullptr); e != nullptr;
         e = doc.GetRoot()->IterateChildren(e))
        root->AddSubview(new gui::View(e, root, true, nullptr));
    RecordingController rc;
    root->SetController(&rc);
    // b is processed first (c went in front of it); its OnDown deletes both.
    rc.onCall = [&](const char* f) {
        // This runs inside b's own press handling, so when it returns, neither the view being
        // processed nor the next one in the list exists any more.
        if (std::string(f) == "OnDown") {
            delete root->GetSubview("b");
            delete root->GetSubview("c");
        }
    };
    rc.Take();
    Touch(root, 150, 120, true);
    // Processing stops right after the call: there is no "down b" notice for the deleted view, and
    // c never sees the press.
    EXPECT_EQ(Events(rc), (std::vector<std::string>{"call OnDown"}));
    EXPECT_EQ(root->GetChildCount(), 0);
    // The release must also cope with the view that took the press being gone.
    Touch(root, 150, 120, false);
    delete root;
}

// Runs touches through a 2D camera with a zoom of 2 on a 320x240 screen. It installs a render
// state for the test and puts the earlier one back afterwards.
class TouchCameraTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_platform.SetScreen(320, 240, 2);
        // Kept so that TearDown can tell whether Create put a new instance in place.
        m_pPrevious = gfx::State::m_pInstance;
        gfx::State::Create();
        m_camera.zoom = F(2);
        gfx::State::m_pInstance->SetCamera2D(&m_camera);
    }
    void TearDown() override
    {
        // The camera is a member of this fixture, so the state must let go of it before the
        // fixture is destroyed, above all when the state itself lives on.
        gfx::State::m_pInstance->SetCamera2D(nullptr);
        // Only an instance made in SetUp is deleted; if the pointer never changed, the state
        // belongs to someone else and stays.
        if (gfx::State::m_pInstance != m_pPrevious) {
            delete gfx::State::m_pInstance;
            gfx::State::m_pInstance = m_pPrevious;
        }
        GuiTest::TearDown();
    }
    gfx::Camera2D m_camera;
    gfx::State* m_pPrevious = nullptr;
};

TEST_F(TouchCameraTest, TouchPointsGoThroughTheCameraZoom)
{
    gui::View root("root", nullptr);
    gui::View* v = new gui::View("v", &root);
    root.AddSubview(v);
    v->m_vSize = math::Vec2D(F(320), F(240));
    v->Use2DCamera(true, false);
    // The centre of the screen, (160, 120), is the fixed point of the zoom, so it maps to itself.
    Touch(&root, 160, 120, true);
    EXPECT_EQ(v->m_vTouchPos.x, F(160));
    EXPECT_EQ(v->m_vTouchPos.y, F(120));
    Touch(&root, 160, 120, false);
    // The distance to the centre is halved by the zoom: 160 + (0 - 160) / 2 = 80. With y at 120
    // this is not the (0, 0) point, so the touch still counts.
    Touch(&root, 0, 120, true);
    EXPECT_EQ(v->m_vTouchPos.x, F(80));
    EXPECT_EQ(v->m_vTouchPos.y, F(120));
    Touch(&root, 0, 120, false);
}
