// Full-screen fades and front-end controllers: fades at 30 frames a second,
// snaps and colours, the controller list's order, update and removal with
// and without a modal controller, drawing order, the numbered animation
// walks, and the mended limits (a 17th modal push, fades without a fade view).
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "fe/FE_Controller.h"
#include "fe/FE_Manager.h"
#include "gfx/common/GFX_RenderQueue.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;
using math::Fixed;

namespace {

using guitest::kFrame30;
// One log shared by the probes and the counting queue, so a single list shows the order of events
// across objects. It lives outside the tests because controllers may write to it when the manager
// deletes them.
std::vector<std::string> g_log;

// A controller that notes its updates, draws and deletion under its tag.
class Probe : public fe::Controller {
public:
    Probe(const char* p_szTag, int p_iPriority, bool p_bOverlay = false, bool p_bIgnoreModal = false)
        : fe::Controller(p_iPriority), m_sTag(p_szTag), m_bOverlay(p_bOverlay), m_bIgnoreModal(p_bIgnoreModal)
    {
    }
    // Makes ownership visible: the log tells whether the manager deleted a controller or merely
    // let go of it.
    ~Probe() override { g_log.push_back("delete " + m_sTag); }
    void Update(Fixed p_fDt) override
    {
        fe::Controller::Update(p_fDt);
        g_log.push_back("update " + m_sTag);
        // Sets the done flag at the end of its own update, so a test can see whether the manager
        // removes the controller in that same frame or in the next.
        if (m_bFinishOnUpdate) m_bDone = true;
    }
    void Render2D() override { g_log.push_back("draw " + m_sTag); }
    bool IsOverlay() const override { return m_bOverlay; }
    bool IgnoreModal() override { return m_bIgnoreModal; }

    std::string m_sTag;
    bool m_bOverlay;
    bool m_bIgnoreModal;
    bool m_bFinishOnUpdate = false;
};

std::vector<std::string> Take()
{
    std::vector<std::string> r;
    // The swap hands over the entries and leaves the log empty, so the next Take starts from here.
    r.swap(g_log);
    return r;
}

// Stands in as the active render queue. It notes what is added without drawing, which shows
// whether the fade view was submitted.
class CountingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override
    {
        ++m_iAdded;
        g_log.push_back("fade view");
    }
    int m_iAdded = 0;
};

class FrontEndTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_log.clear();
        // Init comes after the base fixture is ready, and TearDown goes the other way round. The
        // log is cleared after Cleanup, which may delete controllers that still write to it.
        fe::Manager::Init();
    }
    void TearDown() override
    {
        fe::Manager::Cleanup();
        g_log.clear();
        GuiTest::TearDown();
    }
};

}  // namespace

TEST_F(FrontEndTest, FadeOutAtThirtyFramesEndsOnTheSixteenthUpdate)
{
    EXPECT_STREQ(fe::Manager::m_pFadeView->GetName(), "fade_view");
    EXPECT_TRUE(fe::Manager::m_pFadeView->IsABMActive(17));
    EXPECT_TRUE(fe::Manager::IsFadedIn());
    // Half a second is 15 frames of 1/30 s. The end value takes one more update, because a frame
    // writes its value first and advances afterwards.
    fe::Manager::FadeOut(F(0.5), F(0), F(0), F(0), false);
    for (int i = 1; i <= 15; ++i) {
        fe::Manager::Update(kFrame30);
        // Each frame writes the value before its advance: 1/15 more per frame.
        EXPECT_EQ(fe::Manager::GetFade().Raw(), (i - 1) * 4370) << i;
        EXPECT_FALSE(fe::Manager::IsFadedOut()) << i;
    }
    fe::Manager::Update(kFrame30);
    // The next step would be 15 * 4370 = 65550, past 65536, so the value is held at exactly 1.0.
    // The finished animation is also gone after this update.
    EXPECT_EQ(fe::Manager::GetFade(), F(1));
    EXPECT_TRUE(fe::Manager::IsFadedOut());
    EXPECT_EQ(fe::Manager::m_pFadeView->GetAnimInstanceCount(), 0);

    // And back in: the fade falls from 1.0; faded in only once 0 is written.
    fe::Manager::FadeIn(F(0.5), false);
    for (int i = 1; i <= 15; ++i) {
        fe::Manager::Update(kFrame30);
        EXPECT_FALSE(fe::Manager::IsFadedIn()) << i;
    }
    fe::Manager::Update(kFrame30);
    EXPECT_TRUE(fe::Manager::IsFadedIn());
}

TEST_F(FrontEndTest, SnapColourAndOverlappingFades)
{
    // A zero-length fade-in with snap: 1.0 at once, 0 after the second update.
    fe::Manager::FadeIn(Fixed(), true);
    EXPECT_EQ(fe::Manager::GetFade(), F(1));
    fe::Manager::Update(kFrame30);
    // Even a fade of no length writes its start value on the first update and its end value on the
    // second.
    EXPECT_EQ(fe::Manager::GetFade(), F(1));
    fe::Manager::Update(kFrame30);
    EXPECT_EQ(fe::Manager::GetFade(), F(0));

    // A fade to a colour keeps the colour for the following fade-in.
    fe::Manager::FadeOut(F(0.5), F(1), F(0.5), F(0), false);
    gui::View* fade = fe::Manager::m_pFadeView;
    EXPECT_EQ(fade->m_cColor.r, F(1));
    EXPECT_EQ(fade->m_cColor.g, F(0.5));
    // Sixteen updates finish the fade-out, so the fade-in below starts from full cover. Two
    // updates are needed there before the value moves, as the first just writes 1.0 again.
    for (int i = 0; i < 16; ++i) fe::Manager::Update(kFrame30);
    fe::Manager::FadeIn(F(0.5), false);
    fe::Manager::Update(kFrame30);
    fe::Manager::Update(kFrame30);
    EXPECT_EQ(fade->m_cColor.g, F(0.5));
    EXPECT_GT(fe::Manager::GetFade(), F(0));
    EXPECT_LT(fe::Manager::GetFade(), F(1));
    for (int i = 0; i < 16; ++i) fe::Manager::Update(kFrame30);
    EXPECT_EQ(fade->GetAnimInstanceCount(), 0);

    // Two fades at once: both run, the one started last decides.
    fe::Manager::FadeOut(F(1), F(0), F(0), F(0), true);
    // The snap starts the fade at 0, and three quarter-second updates of a one-second fade write
    // 0, 0.25 and 0.5.
    for (int i = 0; i < 3; ++i) fe::Manager::Update(F(0.25));
    EXPECT_EQ(fe::Manager::GetFade(), F(0.5));
    fe::Manager::FadeIn(F(10), false);
    fe::Manager::Update(F(0.25));
    EXPECT_EQ(fade->GetAnimInstanceCount(), 2);
    // The older fade would write 0.75 in this update. The new one starts from the current 0.5 and
    // writes that start value last, so 0.5 remains.
    EXPECT_EQ(fe::Manager::GetFade(), F(0.5));
}

TEST_F(FrontEndTest, WithoutControllersOnlyTheFadeRunsAndIsDrawn)
{
    CountingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    fe::Manager::Update(kFrame30);
    fe::Manager::Render2D();
    EXPECT_EQ(queue.m_iAdded, 0);  // transparent
    // With zero length the cover is full after two updates, hence the pair below. At 0 the view
    // was not added to the queue at all.
    fe::Manager::FadeOut(Fixed(), F(0), F(0), F(0), true);
    fe::Manager::Update(kFrame30);
    fe::Manager::Update(kFrame30);
    fe::Manager::Render2D();
    EXPECT_EQ(queue.m_iAdded, 1);
    EXPECT_EQ(fe::Manager::m_iCurrModal, -1);
    EXPECT_EQ(fe::Manager::m_pControllers, nullptr);
    EXPECT_EQ(fe::Manager::GetNumberOfControllers(), 0);
    // The queue is local to this test, so the global pointer must be cleared before it goes out of
    // scope.
    gfx::RenderQueue::m_pActive = nullptr;
}

TEST_F(FrontEndTest, ListOrderUpdatesAndRemoval)
{
    // Equal priorities for a and c test the tie. front has the highest number, so it would come
    // last if it were added in the ordinary way.
    Probe* a = new Probe("a", 2);
    Probe* b = new Probe("b", 1);
    Probe* c = new Probe("c", 2);
    Probe* d = new Probe("d", 5);
    Probe* front = new Probe("front", 9);
    Probe* over = new Probe("over", 0, true);
    fe::Manager::AddController(a, "A");
    fe::Manager::AddController(b, nullptr);
    fe::Manager::AddController(c, nullptr);
    fe::Manager::AddController(d, nullptr);
    fe::Manager::AddControllerToFront(front, nullptr);
    fe::Manager::AddController(over, nullptr);
    // Every add updates once (1/30 s).
    EXPECT_EQ(Take(), (std::vector<std::string>{"update a", "update b", "update c", "update d", "update front",
                                                "update over"}));
    EXPECT_EQ(fe::Manager::GetNumberOfControllers(), 6);

    fe::Manager::Update(kFrame30);
    // Priority order (equal priorities: the later one first), the front one
    // first, overlays in their own pass.
    EXPECT_EQ(Take(), (std::vector<std::string>{"update front", "update b", "update c", "update a", "update d",
                                                "update over"}));

    // Disabled and locked controllers in the list miss their update, but the locked overlay still
    // gets one. a is already done, so it leaves the list without an update, and as it is
    // persistent the manager does not delete it.
    b->Disable();
    c->Lock();
    over->Lock();
    d->m_bFinishOnUpdate = true;
    a->SetPersistent();
    a->m_bDone = true;
    fe::Manager::Update(kFrame30);
    EXPECT_EQ(Take(), (std::vector<std::string>{"update front", "update d", "delete d", "update over"}));
    EXPECT_EQ(fe::Manager::GetNumberOfControllers(), 4);  // a was persistent: removed, not deleted
    EXPECT_FALSE(fe::Manager::HasController("A"));

    // Finished controllers are removed before updating, so the log shows deletions and no updates,
    // even for the disabled b and the locked c.
    fe::Manager::SetAllControllersFinished();
    fe::Manager::Update(kFrame30);
    EXPECT_EQ(Take(), (std::vector<std::string>{"delete front", "delete b", "delete c", "delete over"}));
    EXPECT_EQ(fe::Manager::GetNumberOfControllers(), 0);
    // A persistent controller stays with its creator after removal, so the test has to delete it.
    delete a;
    Take();
}

TEST_F(FrontEndTest, ModalControllerTakesTheFrame)
{
    Probe* list = new Probe("list", 0);
    Probe* ignoring = new Probe("ignoring", 1, false, true);
    Probe* over = new Probe("over", 0, true);
    fe::Manager::AddController(list, "List");
    fe::Manager::AddController(ignoring, nullptr);
    fe::Manager::AddController(over, nullptr);
    Probe* modal = new Probe("modal", 0);
    static std::vector<std::string>* s_pLog = &g_log;
    EXPECT_TRUE(fe::Manager::AddModalController(
        modal, "Dialog",
        [](fe::Controller* c, void* p) {
            // The callback captures nothing; it gets the controller and the data pointer given
            // with the push. The casts hold because this push passes a Probe and a character
            // string.
            s_pLog->push_back("callback " + static_cast<Probe*>(c)->m_sTag + " " + static_cast<const char*>(p));
        },
        const_cast<char*>("data")));
    EXPECT_EQ(fe::Manager::m_iCurrModal, 0);
    Take();

    // The lock does not stop a modal controller. While it is up, list misses its update, and the
    // controllers that still run are the one ignoring modals and the overlay.
    modal->Lock();
    fe::Manager::Update(kFrame30);
    EXPECT_EQ(Take(), (std::vector<std::string>{"update modal", "update ignoring", "update over"}));

    fe::Manager::Render2D();
    // Drawing is not held back by the modal. The list is drawn first, the modal over it, and
    // overlays last.
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw list", "draw ignoring", "draw modal", "draw over"}));

    EXPECT_TRUE(fe::Manager::HasController("Dialog"));
    // HasController compares names with their case, whereas GetController ignores it: "DIALOG"
    // finds "Dialog" and "list" finds "List".
    EXPECT_FALSE(fe::Manager::HasController("dialog"));
    EXPECT_EQ(fe::Manager::GetController("DIALOG"), modal);
    EXPECT_EQ(fe::Manager::GetController("list"), list);
    EXPECT_EQ(fe::Manager::GetController("none"), nullptr);

    modal->m_bFinishOnUpdate = true;
    fe::Manager::Update(kFrame30);
    // The callback runs before the deletion, so the controller is still valid inside it. The frame
    // counts as modal to its end: list is not updated although the modal has gone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"update modal", "callback modal data", "delete modal",
                                                "update ignoring", "update over"}));
    EXPECT_EQ(fe::Manager::m_iCurrModal, -1);
}

TEST_F(FrontEndTest, SeventeenthModalPushIsRefused)
{
    for (int i = 0; i < fe::Manager::kMaxModal; ++i)
        EXPECT_TRUE(fe::Manager::AddModalController(new Probe("m", 0), nullptr, nullptr, nullptr));
    // A refused push does not take ownership, so the caller still has to delete the controller.
    // The refused one is neither updated nor deleted by the manager, which keeps the log at 32
    // entries.
    std::unique_ptr<Probe> extra(new Probe("extra", 0));
    EXPECT_FALSE(fe::Manager::AddModalController(extra.get(), "extra", nullptr, nullptr));
    EXPECT_EQ(fe::Manager::m_iCurrModal, fe::Manager::kMaxModal - 1);
    EXPECT_TRUE(Logged("modal stack full"));
    fe::Manager::RemoveAllModalControllers();
    EXPECT_EQ(fe::Manager::m_iCurrModal, -1);
    EXPECT_EQ(Take().size(), size_t(fe::Manager::kMaxModal * 2));  // 16 updates, 16 deletes
    extra.reset();
    Take();
}

TEST_F(FrontEndTest, FadesWithoutAFadeViewEndAtOnce)
{
    // Leaves the manager without a fade view. A fade then reports its end state at once instead of
    // waiting for an animation that cannot run, and Update and Render2D must cope with the missing
    // view.
    fe::Manager::Cleanup();
    fe::Manager::FadeOut(F(0.5), F(0), F(0), F(0), false);
    EXPECT_TRUE(fe::Manager::IsFadedOut());
    fe::Manager::Update(kFrame30);
    fe::Manager::Render2D();
    fe::Manager::FadeIn(F(0.5), true);
    EXPECT_TRUE(fe::Manager::IsFadedIn());
    EXPECT_TRUE(Logged("fe::Manager::FadeIn without a fade view"));
    // Init again gives a transparent fade view.
    fe::Manager::Init();
    fe::Manager::Init();
    EXPECT_TRUE(fe::Manager::IsFadedIn());
}

TEST_F(FrontEndTest, NumberedAnimationWalks)
{
    // The names skip P3, which leaves a gap in the numbering.
    auto doc = Load(El("view").C(El("view")
                                     .A("name", "v")
                                     .C(El("anim").A("name", "P1").A("type", "delay"))
                                     .C(El("anim").A("name", "P2").A("type", "delay"))
                                     .C(El("anim").A("name", "P4").A("type", "delay"))));
    gui::View* v = doc->GetSubview("v");
    Probe c("c", 0);
    // Adds P1, P2 and so on until a number has no animation. P3 does not exist, so the walk ends
    // there and P4 is not started.
    c.AddAllAnims("P", v);
    EXPECT_TRUE(v->IsPlayingAnim("P1"));
    EXPECT_TRUE(v->IsPlayingAnim("P2"));
    EXPECT_FALSE(v->IsPlayingAnim("P4"));
    // The lower-case prefix still finds P1 and P2, so the names are matched ignoring case.
    c.RemoveAllAnims("p", v);
    EXPECT_EQ(v->GetAnimInstanceCount(), 0);
    // A prefix longer than the name's room is cut, never written past it.
    c.AddAllAnims("a-prefix-that-is-much-longer-than-thirty-five-characters", v);
    EXPECT_EQ(v->GetAnimInstanceCount(), 0);
    Take();
}
