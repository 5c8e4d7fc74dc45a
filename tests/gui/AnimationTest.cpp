// Animations: easing in 16.16, the per-frame advance of the three modes, the
// end of an animation (chain, reset, removal, controller, end event, then the
// callbacks a frame later), the `anim` element, the kinds, and the mended
// faults (shared callback records, zero speeds and tiny durations, instances
// freed under the running pass, FinishAnimations that never returned, and
// the sprite animation's started mark on the shared animation).
#include <functional>
#include <memory>

#include "GuiFixture.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gui/GUI_AnimationKinds.h"

using guitest::El;
using guitest::F;
using guitest::GuiTest;
using math::Fixed;

namespace {

using guitest::kFrame30;

typedef ZUL::sptr<gui::Animation> AnimPtr;

void Frames(gui::View* p_pView, Fixed p_fDt, int p_iFrames)
{
    for (int i = 0; i < p_iFrames; ++i) p_pView->Update(p_fDt);
}

// The view of a document's top element (Load gives the document's view).
gui::View* Top(const std::unique_ptr<gui::View>& p_pDoc)
{
    return p_pDoc->GetChild(0);
}

gui::Animation::Instance* First(gui::View* p_pView)
{
    return p_pView->GetAnimInstance(0);
}

// A frame-sprite view as the sprite animation kind sees it: its type name,
// and the sprite the sprite widget hands out.
struct FakeSpriteView : gui::View {
    FakeSpriteView(const char* p_szName, gfx::Sprite* p_pSprite) : gui::View(p_szName, nullptr), m_pSprite(p_pSprite) {}
    const char* GetTypeName() override { return "sprite"; }
    gfx::Sprite* m_pSprite;
};

gfx::Sprite* SpriteOf(gui::View* p_pView)
{
    return static_cast<FakeSpriteView*>(p_pView)->m_pSprite;
}

// A sprite description with a play-once and a looping animation of one
// frame of 0.1 s each, and no textures.
struct SpriteDescription {
    SpriteDescription()
    {
        for (int i = 0; i < 2; ++i) {
            frames[i].m_fDuration = Fixed::FromRaw(6554);
            anims[i].m_pFrames = &frames[i];
            anims[i].m_iNumFrames = 1;
        }
        anims[0].m_sName = const_cast<char*>("once");
        anims[0].m_hName = ZUL::StringToHash("once", 0);
        anims[0].m_ePlayMode = gfx::Sprite::PLAY_ONCE;
        anims[1].m_sName = const_cast<char*>("spin");
        anims[1].m_hName = ZUL::StringToHash("spin", 0);
        anims[1].m_ePlayMode = gfx::Sprite::LOOP;
        info.m_pAnims = anims;
        info.m_iNumAnims = 2;
    }
    gfx::Sprite::FrameInfo frames[2];
    gfx::Sprite::AnimInfo anims[2];
    gfx::Sprite::SpriteInfo info;
};

class AnimationTest : public GuiTest {
protected:
    void TearDown() override
    {
        gui::SpriteAnim::s_pfnFrameSpriteOf = nullptr;
        GuiTest::TearDown();
    }
};

}  // namespace

TEST_F(AnimationTest, EasingIn16Point16)
{
    struct Case {
        int motion;
        int32_t s, e, t, expected;
    } cases[] = {
        {0, 0, 0x10000, 0x4000, 0x4000},          // linear quarter
        {1, 0, 0x10000, 0x8000, 0x4000},          // easeIn: t squared
        {2, 0, 0x10000, 0x8000, 0xC000},          // easeOut: -(t (t - 2))
        {3, 0, 0x10000, 0x4000, 0x2000},          // easeInOut, first half
        {3, 0, 0x10000, 0x8000, 0x8000},          // easeInOut, middle
        {3, 0, 0x10000, 0xC000, 0xE000},          // easeInOut, second half
        {3, 0, 3, 0x10000, 2},                    // half of 3 raw truncates to 1
        {3, 0, -3, 0x10000, -2},                  // ... toward zero
        {0, 0x20000, 0x10000, 0x8000, 0x18000},   // falling values
        {2, 0x10000, 0x30000, 0x10000, 0x30000},  // easeOut reaches the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::Animation::Ease(c.motion, Fixed::FromRaw(c.s), Fixed::FromRaw(c.e), Fixed::FromRaw(c.t)).Raw(),
                  c.expected)
            << c.motion << " " << c.t;
}

TEST_F(AnimationTest, AdvanceByModeRepeatAndAcceleration)
{
    struct Case {
        const char* name;
        gui::Animation::EAnimType mode;
        int repeat;
        int32_t accel, speed, dt;
        int frames;
        bool alive, finished;
        int32_t t;
    } cases[] = {
        {"playonce reaches 1.0 on the 30th frame", gui::Animation::ANIM_PLAYONCE, 0, 0x10000, 0x10000, 2185, 30, true,
         true, 0x10000},
        {"... and is gone on the 31st", gui::Animation::ANIM_PLAYONCE, 0, 0x10000, 0x10000, 2185, 31, false, false, 0},
        {"loop repeat 3", gui::Animation::ANIM_LOOP, 3, 0x10000, 0x10000, 0x8000, 6, true, true, 0x10000},
        {"loop repeat 3 gone", gui::Animation::ANIM_LOOP, 3, 0x10000, 0x10000, 0x8000, 7, false, false, 0},
        {"loop repeat 0 forever", gui::Animation::ANIM_LOOP, 0, 0x10000, 0x10000, 0x8000, 101, true, false, 0x8000},
        {"one wrap a frame", gui::Animation::ANIM_LOOP, 0, 0x10000, 0x10000, 0x28000, 1, true, false, 0x18000},
        {"toggle repeat 1 ends at the far end", gui::Animation::ANIM_TOGGLE, 1, 0x10000, 0x10000, 0x8000, 2, true, true,
         0x10000},
        {"toggle repeat 2 ends back at the start", gui::Animation::ANIM_TOGGLE, 2, 0x10000, 0x10000, 0x8000, 5, true,
         true, 0},
        {"acceleration 0 stands still", gui::Animation::ANIM_PLAYONCE, 0, 0, 0x10000, 0x8000, 50, true, false, 0x8000},
        {"acceleration 2 per frame", gui::Animation::ANIM_PLAYONCE, 0, 0x20000, 0x10000, 0x2000, 3, true, false,
         0xE000},
        {"duration 0 ends on the second frame", gui::Animation::ANIM_PLAYONCE, 0, 0x10000, 65075262, 2185, 2, false,
         false, 0},
    };
    for (const Case& c : cases) {
        gui::View v("v", nullptr);
        gui::DelayAnim* d = new gui::DelayAnim();
        d->SetType(c.mode);
        d->SetRepeatCount(c.repeat);
        d->SetAcceleration(Fixed::FromRaw(c.accel));
        d->SetSpeed(Fixed::FromRaw(c.speed));
        AnimPtr keep(d);
        v.AddAnimation(keep);
        Frames(&v, Fixed::FromRaw(c.dt), c.frames);
        ASSERT_EQ(v.GetAnimInstanceCount(), c.alive ? 1 : 0) << c.name;
        if (!c.alive) continue;
        EXPECT_EQ(First(&v)->IsFinished(), c.finished) << c.name;
        EXPECT_EQ(First(&v)->m_fTime.Raw(), c.t) << c.name;
        if (c.repeat == 0 && c.mode == gui::Animation::ANIM_LOOP && c.frames > 10) {
            EXPECT_EQ(First(&v)->m_iRepeatsLeft, -1);
        }
    }
}

TEST_F(AnimationTest, DurationBecomesSpeedAndTinyDurationsSaturate)
{
    struct Case {
        int32_t duration, speed;
    } cases[] = {
        {0x8000, 0x20000},     // 0.5 s: 2.0 per second
        {0x50000, 13107},      // 5 s
        {0, 65075262},         // zero: ends on the first frame
        {1, INT32_MAX},        // 2^32 does not fit: saturated, not 0
        {2, INT32_MAX},        // 2^31 does not fit: saturated, not negative
        {-0x10000, -0x10000},  // runs backwards
    };
    for (const Case& c : cases) {
        gui::DelayAnim d;
        d.SetDuration(Fixed::FromRaw(c.duration));
        EXPECT_EQ(d.GetSpeed().Raw(), c.speed) << c.duration;
    }
    // A duration of 1 raw ends like a zero duration instead of standing still.
    gui::View v("v", nullptr);
    gui::DelayAnim* d = new gui::DelayAnim();
    d->SetDuration(Fixed::FromRaw(1));
    v.AddAnimation(AnimPtr(d));
    Frames(&v, kFrame30, 2);
    EXPECT_EQ(v.GetAnimInstanceCount(), 0);
}

TEST_F(AnimationTest, EndOrderChainResetRemovalControllerEventThenCallbacks)
{
    auto root =
        Load(El("view")
                 .A("name", "root")
                 .C(El("view")
                        .A("name", "mover")
                        .A("x", "10")
                        .C(El("anim")
                               .A("name", "go")
                               .A("type", "slide")
                               .A("end", "100,0")
                               .A("duration", "0.5")
                               .A("end_action", "reset")
                               .A("chain", "next")
                               .A("end_event", "done"))
                        .C(El("anim").A("name", "next").A("type", "slide").A("end", "0,50").A("relative", "true"))
                        .Ev("done", "call(ended)")));
    guitest::RecordingController controller;
    root->SetController(&controller);
    controller.Take();
    gui::View* mover = root->GetSubview("mover");
    AnimPtr go = mover->FindAnim("go");
    static std::vector<std::string> s_callbacks;
    s_callbacks.clear();
    static std::string s_data = " data";
    mover->RegisterAnimFinishedCallback(
        go.get(),
        [](gui::View* v, void* p) { s_callbacks.push_back(std::string(v->GetName()) + *static_cast<std::string*>(p)); },
        &s_data);
    mover->AddAnimation(go);

    Frames(root.get(), F(0.3), 2);
    ASSERT_EQ(mover->GetAnimInstanceCount(), 1);
    EXPECT_TRUE(First(mover)->IsFinished());
    EXPECT_TRUE(controller.Take().empty());
    // The frame after the end: the end position is written, the chain
    // starts from it, then the reset moves the view back, the controller
    // hears of the end and the end event runs; the callback waits.
    Frames(root.get(), F(0.3), 1);
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"finished go on mover", "instigator -1", "call ended"}));
    EXPECT_EQ(mover->m_vPos.x, F(10));
    ASSERT_EQ(mover->GetAnimInstanceCount(), 1);
    EXPECT_EQ(First(mover)->m_pAnimation.get(), mover->FindAnim("next").get());
    EXPECT_EQ(First(mover)->m_vSlideStart.x, F(110));
    EXPECT_TRUE(s_callbacks.empty());
    Frames(root.get(), F(0.3), 1);
    EXPECT_EQ(s_callbacks, (std::vector<std::string>{"mover data"}));
    Frames(root.get(), F(0.25), 8);
    EXPECT_EQ(s_callbacks.size(), 1u);
}

TEST_F(AnimationTest, AnimElementDefaultsAndMaskBits)
{
    auto doc = Load(El("view").C(El("anim").A("name", "plain").A("type", "FADE")));
    gui::View* root = Top(doc);
    AnimPtr a = root->FindAnim("PLAIN");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetSpeed(), F(1));
    EXPECT_EQ(a->m_fAcceleration, F(1));
    EXPECT_EQ(a->GetType(), gui::Animation::ANIM_PLAYONCE);
    EXPECT_EQ(a->m_eMotion, 0);
    EXPECT_TRUE(a->m_bFromCurrent);
    EXPECT_FALSE(a->m_bRelative);
    EXPECT_EQ(a->m_uAttributeMask, 0u);
    EXPECT_EQ(a->m_pOwnerView, root);
    EXPECT_TRUE(a->IsABMActive("end"));
    EXPECT_TRUE(a->IsABMActive("type"));

    struct Case {
        const char* attr;
        const char* value;
        int bit;
    } cases[] = {
        {"start", "0.5", 0},   {"mode", "LOOP", 2},    {"motion", "easeIn", 3}, {"duration", "2", 4},
        {"accel", "1.5", 5},   {"relative", "yes", 6}, {"chain", "plain", 7},   {"repeat", "3.9", 8},
        {"end_event", "e", 9}, {"speed", "4", 10},
    };
    for (const Case& c : cases) {
        auto v =
            Load(El("view")
                     .C(El("anim").A("name", "plain").A("type", "fade"))
                     .C(El("view").A("name", "c").C(El("anim").A("name", "a").A("type", "fade").A(c.attr, c.value))));
        AnimPtr x = v->GetSubview("c")->FindAnim("a");
        ASSERT_TRUE(x) << c.attr;
        EXPECT_EQ(x->m_uAttributeMask, uint64_t(1) << c.bit) << c.attr;
    }
    auto v = Load(El("view").C(El("anim")
                                   .A("name", "x")
                                   .A("type", "fade")
                                   .A("mode", "LOOP")
                                   .A("motion", "easein")
                                   .A("repeat", "3.9")
                                   .A("relative", "yes")
                                   .A("speed", "4")));
    AnimPtr x = Top(v)->FindAnim("x");
    EXPECT_EQ(x->GetType(), gui::Animation::ANIM_LOOP);
    EXPECT_EQ(x->m_eMotion, 0);  // motion names are case-sensitive
    EXPECT_EQ(x->GetRepeatCount(), 3);
    EXPECT_FALSE(x->m_bRelative);
    EXPECT_EQ(x->GetSpeed(), F(1));  // "speed" only matters to a slide
    // An unknown type is logged and skipped; the rest load and chain.
    auto w = Load(El("view")
                      .C(El("anim").A("name", "bad").A("type", "wobble").A("chain", "b"))
                      .C(El("anim").A("name", "a").A("type", "delay").A("chain", "b, a"))
                      .C(El("anim").A("name", "b").A("type", "delay")));
    EXPECT_TRUE(Logged("Unknown animation type found in gui::View"));
    EXPECT_EQ(Top(w)->GetLoadedAnimCount(), 2);
    EXPECT_EQ(Top(w)->FindAnim("a")->GetChainCount(), 2);
    EXPECT_STREQ(Top(w)->FindAnim("a")->GetChainString(), "b, a");
    EXPECT_EQ(Top(w)->FindAnim("b")->GetChainCount(), 0);
}

TEST_F(AnimationTest, AnimElementValues)
{
    auto doc = Load(
        El("view")
            .A("x", "30")
            .A("y", "40")
            .C(El("anim").A("name", "deg").A("type", "rotate").A("end", "90"))
            .C(El("anim").A("name", "curr").A("type", "slide").A("end", "curr,5"))
            .C(El("anim").A("name", "pct").A("type", "slide").A("percentage", "true").A("end", "50%,25%"))
            .C(El("anim").A("name", "fast").A("type", "slide").A("end", "300,400").A("speed", "100").A("duration", "9"))
            .C(El("anim").A("name", "still").A("type", "slide").A("end", "300,400").A("speed", "0").A("duration", "2"))
            .C(El("anim").A("name", "fadespeed").A("type", "fade").A("speed", "3"))
            .C(El("anim").A("name", "one").A("type", "scale").A("end", "2").A("start", "0.5"))
            .C(El("anim").A("name", "pair").A("type", "scale").A("end", "2,3").A("start", "1,curr"))
            .C(El("anim").A("name", "col").A("type", "color_blend").A("end", "255,0")));
    gui::View* top = Top(doc);
    EXPECT_EQ(static_cast<gui::RotateAnim*>(top->FindAnim("deg").get())->m_fEnd.Raw(), 102943);
    EXPECT_EQ(static_cast<gui::SlideAnim*>(top->FindAnim("curr").get())->m_vEnd.x, F(30));
    EXPECT_EQ(static_cast<gui::SlideAnim*>(top->FindAnim("curr").get())->m_vEnd.y, F(5));
    gui::SlideAnim* pct = static_cast<gui::SlideAnim*>(top->FindAnim("pct").get());
    EXPECT_TRUE(pct->m_bUsePercentage);
    EXPECT_EQ(pct->m_vEnd.x, F(0.5));
    EXPECT_EQ(pct->m_vEnd.y, F(0.25));
    // |(300, 400)| / 100 = 5 s whatever "duration" says.
    EXPECT_EQ(top->FindAnim("fast")->GetSpeed().Raw(), 13107);
    // A speed of 0 keeps the duration read instead of dividing by zero.
    EXPECT_EQ(top->FindAnim("still")->GetSpeed(), F(0.5));
    EXPECT_EQ(top->FindAnim("fadespeed")->GetSpeed(), F(1));
    gui::ScaleAnim* one = static_cast<gui::ScaleAnim*>(top->FindAnim("one").get());
    EXPECT_EQ(one->m_vEnd.y, F(2));
    EXPECT_EQ(one->m_vStart.y, str::toFlt("0.5"));
    EXPECT_TRUE(one->IsABMActive(0));
    EXPECT_FALSE(one->m_bFromCurrent);
    gui::ScaleAnim* pair = static_cast<gui::ScaleAnim*>(top->FindAnim("pair").get());
    EXPECT_EQ(pair->m_vEnd.y, F(3));
    EXPECT_EQ(pair->m_vStart.y, F(0));
    gui::ColorBlendAnim* col = static_cast<gui::ColorBlendAnim*>(top->FindAnim("col").get());
    EXPECT_EQ(col->m_vEnd[0], F(1));
    EXPECT_EQ(col->m_vEnd[1], F(0));
    EXPECT_EQ(col->m_vEnd[2], F(1));
}

TEST_F(AnimationTest, SlideSpeedUsesTheReducedPrecisionLength)
{
    // The length of end - start is taken in sixteenths of a pixel through the
    // float square root, then shifted back: |(1, 21)| reads as 1377792 raw
    // (21.0234), not the exact 1377815, so the durations and speeds differ
    // from an exact length. Slides too long for that form use the exact one.
    struct Case {
        const char* start;
        const char* end;
        const char* speed;
        int32_t expectedSpeed;
    } cases[] = {
        {"0,0", "1,21", "100", 311749},         // 1377792 / 100 -> 13777 raw
        {"0,0", "1,6", "50", 538688},           // 398656 / 50 -> 7973 raw
        {"10,10", "310,410", "100", 13107},     // exactly 5 s
        {"-250,0", "0,13", "7", 1832},          // 16406144 / 7
        {"0,0", "0.01,0", "1", 32768},          // too short to measure: "duration" 2 stays
        {"0,0", "20000,0", "20000", 65536},     // past the reduced form: exact, 1 s
        {"0,0", "0.3,0.3", "32000", 65075262},  // a quotient of 0 raw: duration 0
    };
    for (const Case& c : cases) {
        auto doc = Load(El("view").C(El("anim")
                                         .A("name", "s")
                                         .A("type", "slide")
                                         .A("start", c.start)
                                         .A("end", c.end)
                                         .A("speed", c.speed)
                                         .A("duration", "2")));
        EXPECT_EQ(Top(doc)->FindAnim("s")->GetSpeed().Raw(), c.expectedSpeed) << c.end << " " << c.speed;
    }
}

TEST_F(AnimationTest, AddAnimActionStartsParentsAnimationOnTheChildAndDoesNotRestart)
{
    auto doc = Load(El("view")
                        .A("name", "root")
                        .C(El("anim").A("name", "f").A("type", "fade").A("start", "0").A("end", "1"))
                        .C(El("view").A("name", "kid").Ev("go", "add_anim(f, missing)")));
    gui::View* root = Top(doc);
    gui::View* kid = root->GetSubview("kid");
    root->AddAnimation(root->FindAnim("f"));
    kid->TriggerEvent("go", false, 1, -1);
    EXPECT_TRUE(Logged("Animation 'missing' not found, which is called by 'add_anim' event in view 'kid'"));
    ASSERT_EQ(kid->GetAnimInstanceCount(), 1);
    EXPECT_EQ(First(kid)->m_pAnimation.get(), First(root)->m_pAnimation.get());
    Frames(root, F(0.25), 2);
    kid->TriggerEvent("go", false, 1, -1);
    EXPECT_EQ(kid->GetAnimInstanceCount(), 1);
    EXPECT_EQ(First(kid)->m_fTime, F(0.5));
    EXPECT_TRUE(kid->IsPlayingAnim("f"));
    EXPECT_FALSE(kid->IsPlayingAnim("F"));
    EXPECT_TRUE(kid->HaveAnim("F"));
    kid->RemoveAnimation("F");
    EXPECT_EQ(kid->GetAnimInstanceCount(), 0);
    EXPECT_EQ(root->GetAnimInstanceCount(), 1);
    // An invisible view's animations stand still.
    root->m_bVisible = false;
    Frames(root, F(0.25), 4);
    EXPECT_EQ(First(root)->m_fTime, F(0.5));
}

TEST_F(AnimationTest, KindsWriteTheirValues)
{
    gui::View parent("parent", nullptr);
    parent.m_cColor.a = F(0.5);

    // Fade from the effective fade: 0.5 under a half-faded parent.
    {
        gui::View* v = new gui::View("v", &parent);
        parent.AddSubview(v);
        gui::FadeAnim* f = new gui::FadeAnim();
        f->m_bFromCurrent = true;
        f->m_fEnd = F(0.5);
        v->AddAnimation(AnimPtr(f));
        v->Update(Fixed());
        EXPECT_EQ(v->m_cColor.a, F(0.5));
        delete v;
    }
    struct Case {
        const char* name;
        std::function<gui::Animation*()> make;
        std::function<void(gui::View*)> check;
    } cases[] = {
        {"color_blend makes the view opaque",
         [] {
             auto* c = new gui::ColorBlendAnim();
             c->m_bFromCurrent = true;
             c->m_vEnd[0] = F(0.5);
             return c;
         },
         [](gui::View* v) {
             EXPECT_EQ(v->m_cColor.a, F(1));
             EXPECT_EQ(v->m_cColor.r, F(0.5));
         }},
        {"relative rotate of 90 degrees from 0.3",
         [] {
             auto* r = new gui::RotateAnim();
             r->m_bFromCurrent = true;
             r->m_bRelative = true;
             r->m_fEnd = Fixed::FromRaw(102943);
             return r;
         },
         [](gui::View* v) { EXPECT_EQ(v->m_vRotation.z.Raw(), F(0.3).Raw() + 102943); }},
        {"rotatex turns about x",
         [] {
             auto* r = new gui::RotateXAnim();
             r->m_fEnd = F(1);
             return r;
         },
         [](gui::View* v) {
             EXPECT_EQ(v->m_vRotation.x, F(1));
             EXPECT_EQ(v->m_vRotation.z, F(0.3));
         }},
        {"scale from current to 1.1",
         [] {
             auto* s = new gui::ScaleAnim();
             s->m_bFromCurrent = true;
             s->m_vEnd = math::Vec2D(F(1.1), F(1.1));
             return s;
         },
         [](gui::View* v) { EXPECT_EQ(v->m_vScale.y, F(1.1)); }},
        {"slide with reset ends where it started",
         [] {
             auto* s = new gui::SlideAnim();
             s->m_vStart = math::Vec2D(F(-320), F(0));
             s->SetEndAction("reset");
             return s;
         },
         [](gui::View* v) {
             EXPECT_EQ(v->m_vPos.x, F(-310));
             EXPECT_EQ(v->m_vAnimPos.x, F(0));
         }},
        {"slide moves through SetAnimPos",
         [] {
             auto* s = new gui::SlideAnim();
             s->m_bFromCurrent = true;
             s->m_vEnd = math::Vec2D(F(0), F(240));
             return s;
         },
         [](gui::View* v) {
             EXPECT_EQ(v->m_vPos.y, F(260));
             EXPECT_EQ(v->m_vAnimPos.y, F(240));
         }},
        {"delay writes nothing", [] { return new gui::DelayAnim(); },
         [](gui::View* v) {
             EXPECT_EQ(v->m_cColor.a, F(0.5));
             EXPECT_EQ(v->m_vPos.x, F(10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::View v("v", nullptr);
        v.m_vPos = math::Vec3D(F(10), F(20), F(0));
        v.m_vRotation.z = F(0.3);
        v.m_cColor.a = F(0.5);
        v.AddAnimation(AnimPtr(c.make()));
        v.FinishAnimations();
        EXPECT_EQ(v.GetAnimInstanceCount(), 0);
        c.check(&v);
    }
}

TEST_F(AnimationTest, StockFadesAndTheirCallbacks)
{
    gui::View v("v", nullptr);
    v.m_cColor.a = F(0.5);
    static int s_iCalls = 0;
    s_iCalls = 0;
    static int s_iStep = 3;
    v.FadeOut(
        F(0.5), F(1), [](gui::View*, void* p) { s_iCalls += *static_cast<int*>(p); }, &s_iStep);
    EXPECT_TRUE(v.IsPlayingAnim("Stock_FadeOut"));
    Frames(&v, F(0.25), 3);
    EXPECT_EQ(v.m_cColor.a, F(0));
    EXPECT_EQ(v.GetAnimInstanceCount(), 0);
    EXPECT_EQ(s_iCalls, 0);
    v.Update(Fixed());
    EXPECT_EQ(s_iCalls, 3);
    v.FadeIn(F(0), F(1), nullptr, nullptr);
    Frames(&v, kFrame30, 2);
    EXPECT_EQ(v.m_cColor.a, F(1));
}

// ---- mended faults

TEST_F(AnimationTest, CopiedViewsDoNotShareCallbackRecords)
{
    auto doc = Load(El("view").A("name", "r").C(El("anim").A("name", "f").A("type", "fade").A("end", "1")));
    std::unique_ptr<gui::View> root(Top(doc));
    doc->m_lChildren.Remove(root.get());
    root->m_pParent = nullptr;
    static int s_iCalls = 0;
    s_iCalls = 0;
    root->RegisterAnimFinishedCallback(
        root->FindAnim("f").get(), [](gui::View*, void*) { ++s_iCalls; }, nullptr);
    std::unique_ptr<gui::View> copy(root->Clone());
    EXPECT_EQ(copy->GetLoadedAnimCount(), 1);
    EXPECT_NE(copy->FindAnim("f").get(), root->FindAnim("f").get());
    EXPECT_EQ(copy->m_lAnimFinishedCallbacks.GetCount(), 0);
    copy->AddAnimation(copy->FindAnim("f"));
    root->AddAnimation(root->FindAnim("f"));
    root->FinishAnimations();
    copy->FinishAnimations();
    root->Update(Fixed());
    copy->Update(Fixed());
    EXPECT_EQ(s_iCalls, 1);
    // Both views free their own records (a shared record was freed twice).
    copy.reset();
    root.reset();
}

TEST_F(AnimationTest, CopyingAnimationsThatChainEachOtherEnds)
{
    auto doc = Load(El("view")
                        .A("name", "r")
                        .C(El("anim").A("name", "a").A("type", "delay").A("chain", "b"))
                        .C(El("anim").A("name", "b").A("type", "fade").A("chain", "a,b")));
    gui::View* root = doc->GetChild(0);
    std::unique_ptr<gui::View> copy(root->Clone());
    AnimPtr a = copy->FindAnim("a");
    ASSERT_TRUE(a);
    EXPECT_NE(a.get(), root->FindAnim("a").get());
    // The chain is copied some levels deep, then shares the objects.
    int iDepth = 0;
    for (gui::Animation* p = a.get(); p != nullptr && iDepth < 100; p = p->GetChained(0)) ++iDepth;
    EXPECT_EQ(iDepth, 100);
    copy.reset();
}

TEST_F(AnimationTest, EndEventsMayRemoveInstancesOrDeleteTheViewDuringTheRunningPass)
{
    // The first instance's end event removes every running instance, the
    // one the pass would read next included.
    auto doc = Load(El("view")
                        .A("name", "r")
                        .C(El("anim").A("name", "a").A("type", "delay").A("duration", "0").A("end_event", "stop"))
                        .C(El("anim").A("name", "b").A("type", "delay").A("duration", "9"))
                        .C(El("anim").A("name", "c").A("type", "delay").A("duration", "9"))
                        .Ev("stop", "remove_all_anims"));
    gui::View* root = Top(doc);
    for (const char* n : {"a", "b", "c"}) root->AddAnimation(root->FindAnim(n));
    Frames(root, kFrame30, 3);
    EXPECT_EQ(root->GetAnimInstanceCount(), 0);

    // The end event's `call` deletes the whole screen.
    gui::View* screen =
        Load(El("view")
                 .A("name", "screen")
                 .C(El("anim").A("name", "a").A("type", "fade").A("duration", "0").A("end_event", "bye"))
                 .C(El("anim").A("name", "b").A("type", "fade").A("duration", "9"))
                 .Ev("bye", "call(close)"))
            .release();
    gui::View* top = screen->GetChild(0);
    guitest::RecordingController controller;
    controller.onCall = [&](const char*) {
        delete screen;
        screen = nullptr;
    };
    screen->SetController(&controller);
    top->AddAnimation(top->FindAnim("a"));
    top->AddAnimation(top->FindAnim("b"));
    for (int i = 0; i < 3 && screen != nullptr; ++i) screen->Update(kFrame30);
    EXPECT_EQ(screen, nullptr);
}

TEST_F(AnimationTest, FinishAnimationsReturnsWhenInstancesNeverEnd)
{
    // Chains that start each other.
    auto doc = Load(El("view")
                        .A("name", "r")
                        .C(El("anim").A("name", "a").A("type", "delay").A("chain", "b"))
                        .C(El("anim").A("name", "b").A("type", "delay").A("chain", "a")));
    gui::View* root = Top(doc);
    root->AddAnimation(root->FindAnim("a"));
    root->FinishAnimations();
    EXPECT_TRUE(Logged("animations still running after 64 passes of FinishAnimations"));
    // A sprite animation whose sprite view has no sprite waits for ever.
    FakeSpriteView v("s", nullptr);
    gui::SpriteAnim* s = new gui::SpriteAnim();
    v.AddAnimation(AnimPtr(s));
    v.FinishAnimations();
    EXPECT_EQ(v.GetAnimInstanceCount(), 1);
    // Only loops and toggles left: FinishAnimations stops after one long
    // step, in which a loop wraps once.
    gui::View w("w", nullptr);
    gui::DelayAnim* d = new gui::DelayAnim();
    d->SetType(gui::Animation::ANIM_LOOP);
    w.AddAnimation(AnimPtr(d));
    w.FinishAnimations();
    EXPECT_EQ(w.GetAnimInstanceCount(), 1);
    EXPECT_EQ(First(&w)->m_iRepeatsLeft, -1);
    EXPECT_EQ(First(&w)->m_fTime, Fixed(999));
}

TEST_F(AnimationTest, FinishAnimationsStepsLoopsAndTogglesOnce)
{
    // Each instance takes one step of 1000 s even when all are loops or
    // toggles: with one repeat left, that step ends them.
    struct Case {
        gui::Animation::EAnimType mode;
        int repeat;
        bool finished;
        int32_t time;
    } cases[] = {
        {gui::Animation::ANIM_LOOP, 1, true, 0x10000},
        {gui::Animation::ANIM_TOGGLE, 1, true, 0x10000},
        {gui::Animation::ANIM_TOGGLE, 2, false, 0x10000},
        {gui::Animation::ANIM_LOOP, -1, false, 999 * 0x10000},
    };
    for (const Case& c : cases) {
        gui::View v("v", nullptr);
        gui::FadeAnim* f = new gui::FadeAnim();
        f->m_fEnd = F(1);
        f->SetType(c.mode);
        f->SetRepeatCount(c.repeat);
        v.AddAnimation(AnimPtr(f));
        v.FinishAnimations();
        ASSERT_EQ(v.GetAnimInstanceCount(), 1) << c.mode << " " << c.repeat;
        EXPECT_EQ(First(&v)->IsFinished(), c.finished) << c.mode << " " << c.repeat;
        EXPECT_EQ(First(&v)->m_fTime.Raw(), c.time) << c.mode << " " << c.repeat;
        // A finished one writes its end and goes on the next frame.
        v.Update(kFrame30);
        EXPECT_EQ(v.GetAnimInstanceCount(), c.finished ? 0 : 1);
    }
}

TEST_F(AnimationTest, CallbackOfAStoppedStockFadeStaysUsable)
{
    // The running instance held the stock fade's only reference besides the
    // record; stopping it must not leave the record pointing at a freed
    // animation, which RemoveAnimation by name reads.
    gui::View v("v", nullptr);
    static int s_iCalls = 0;
    s_iCalls = 0;
    v.FadeOut(
        F(0.5), F(1), [](gui::View*, void*) { ++s_iCalls; }, nullptr);
    v.RemoveAllAnimations();
    EXPECT_EQ(v.GetAnimInstanceCount(), 0);
    v.RemoveAnimation("Other");
    v.Update(kFrame30);
    EXPECT_EQ(s_iCalls, 0);
    v.RemoveAnimation("stock_fadeout");
    v.Update(kFrame30);
    EXPECT_EQ(s_iCalls, 1);
}

TEST_F(AnimationTest, SpriteAnimStartsOnEveryViewAndEveryReplay)
{
    gui::SpriteAnim::s_pfnFrameSpriteOf = SpriteOf;
    SpriteDescription desc;
    gfx::Sprite spriteA(&desc.info), spriteB(&desc.info);
    FakeSpriteView a("a", &spriteA), b("b", &spriteB);
    gui::SpriteAnim* anim = new gui::SpriteAnim();
    str::cpy(anim->m_szAnimName, sizeof(anim->m_szAnimName), "once");
    anim->ChainAnim(AnimPtr(new gui::DelayAnim()));
    AnimPtr keep(anim);
    a.AddAnimation(keep);
    b.AddAnimation(keep);
    a.Update(kFrame30);
    b.Update(kFrame30);
    // Each view's play started its own sprite animation and waits for it.
    EXPECT_EQ(spriteA.m_lCallbacks.GetCount(), 1u);
    EXPECT_EQ(spriteB.m_lCallbacks.GetCount(), 1u);
    EXPECT_EQ(spriteB.GetCurrentAnimName(), std::string("once"));

    // The play-once animation ends: the instance ends the frame after.
    spriteA.Update(F(0.2));
    a.Update(kFrame30);
    EXPECT_EQ(spriteA.m_lCallbacks.GetCount(), 0u);
    ASSERT_EQ(a.GetAnimInstanceCount(), 1);
    EXPECT_STREQ(First(&a)->m_pAnimation->GetTypeName(), "delay");

    // A replay after remove_all_anims starts the sprite animation again.
    b.RemoveAllAnimations();
    EXPECT_EQ(spriteB.m_lCallbacks.GetCount(), 0u);
    b.AddAnimation(keep);
    b.Update(kFrame30);
    EXPECT_EQ(spriteB.m_lCallbacks.GetCount(), 1u);

    // A looping sprite animation ends the gui animation on the frame it
    // starts, and its chain starts on that frame.
    gui::SpriteAnim* spin = new gui::SpriteAnim();
    str::cpy(spin->m_szAnimName, sizeof(spin->m_szAnimName), "spin");
    spin->ChainAnim(AnimPtr(new gui::DelayAnim()));
    a.RemoveAllAnimations();
    a.AddAnimation(AnimPtr(spin));
    a.Update(kFrame30);
    ASSERT_EQ(a.GetAnimInstanceCount(), 1);
    EXPECT_STREQ(First(&a)->m_pAnimation->GetTypeName(), "delay");

    // On a view of another type the kind does nothing and never ends.
    gui::View plain("plain", nullptr);
    plain.AddAnimation(keep);
    Frames(&plain, kFrame30, 5);
    EXPECT_EQ(plain.GetAnimInstanceCount(), 1);
}

TEST_F(AnimationTest, AttributeMaskOfAnimations)
{
    gui::FadeAnim f;
    EXPECT_FALSE(f.SetABM(12, true));
    EXPECT_FALSE(f.SetABM(-1, true));
    EXPECT_EQ(f.m_uAttributeMask, 0u);
    EXPECT_EQ(f.SetABM("name", false), -1);
    EXPECT_EQ(f.SetABM("end", false), -1);
    EXPECT_EQ(f.SetABM("repeat", true), 1);
    EXPECT_EQ(f.SetABM("nope", true), 0);
    EXPECT_TRUE(f.IsABMActive(8));
    gui::SpriteAnim s;
    EXPECT_TRUE(s.IsABMActive("anim_name"));
    EXPECT_FALSE(s.IsABMActive("start"));
    EXPECT_EQ(s.SetABM("anim_name", false), -1);
}

namespace {

// A delay that counts its destructions, to see what a released tree frees.
struct CountedDelay : gui::DelayAnim {
    explicit CountedDelay(const char* p_szName, int* p_pFreed) : m_pFreed(p_pFreed) { SetName(p_szName); }
    ~CountedDelay() override { ++*m_pFreed; }
    int* m_pFreed;
};

}  // namespace

// A view that goes releases its loaded animations without cutting the chains
// of one still held elsewhere; animations that only the tree and their own
// chains hold (cycles included) are freed with it.
TEST_F(AnimationTest, ReleasedViewsKeepTheChainsOfAnimationsHeldElsewhere)
{
    // Loaded from a file, a held animation still starts its chain later.
    auto doc = Load(El("view")
                        .A("name", "r")
                        .C(El("anim").A("name", "a").A("type", "delay").A("duration", "0").A("chain", "b a"))
                        .C(El("anim").A("name", "b").A("type", "delay").A("chain", "a")));
    AnimPtr held = doc->GetChild(0)->FindAnim("a");
    doc.reset();
    ASSERT_EQ(held->GetChainCount(), 2);
    EXPECT_STREQ(held->GetChained(0)->GetName(), "b");
    EXPECT_EQ(held->GetChained(1), held.get());
    EXPECT_EQ(held->GetChained(0)->GetChainCount(), 1);
    gui::View other("other", nullptr);
    other.AddAnimation(held);
    Frames(&other, kFrame30, 3);
    EXPECT_TRUE(other.IsPlayingAnim("b"));
    other.RemoveAllAnimations();
    // Cut by hand, the cycle goes when the last handle does.
    held->RemoveChain(held);
    held->GetChained(0)->RemoveChain(held);
    held.Release();

    // Built in code: cycles within one view, and a child's animation that
    // chains its parent's self-chaining one; held from outside or not.
    struct Case {
        bool holdA;
        int freedWithTree;
    } cases[] = {{false, 4}, {true, 1}};
    for (const Case& c : cases) {
        int iFreed = 0;
        AnimPtr keep;
        {
            std::unique_ptr<gui::View> root(new gui::View("root", nullptr));
            gui::View* kid = new gui::View("kid", nullptr);
            root->AddSubview(kid);
            AnimPtr a(new CountedDelay("a", &iFreed)), b(new CountedDelay("b", &iFreed));
            AnimPtr p(new CountedDelay("p", &iFreed)), k(new CountedDelay("k", &iFreed));
            a->ChainAnim(b), b->ChainAnim(a), a->ChainAnim(a);
            p->ChainAnim(p), k->ChainAnim(p), b->ChainAnim(p);
            root->AddLoadedAnimation(a.get());
            root->AddLoadedAnimation(b.get());
            root->AddLoadedAnimation(p.get());
            kid->AddLoadedAnimation(k.get());
            kid->AddAnimation(k);
            if (c.holdA) keep = a;
        }
        EXPECT_EQ(iFreed, c.freedWithTree) << c.holdA;
        if (c.holdA) {
            // Everything a held animation chains keeps its chain; k, held by
            // nothing else, went with the tree.
            ASSERT_EQ(keep->GetChainCount(), 2);
            EXPECT_EQ(keep->GetChained(0)->GetChainCount(), 2);
            keep->RemoveChain(keep);
            AnimPtr b(keep->GetChained(0));
            b->RemoveChain(keep);
            AnimPtr p(b->GetChained(0));
            p->RemoveChain(p);
            keep.Release(), b.Release(), p.Release();
            EXPECT_EQ(iFreed, 4);
        }
    }
}
