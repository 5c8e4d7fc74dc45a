// Animations: easing in 16.16, the per-frame advance of the three modes,
// durations turned into speeds, and the end of an animation (chain, reset,
// removal, controller, end event, then the callbacks a frame later).

#include "AnimationFixture.h"

using animtest::AnimationTest;
using animtest::AnimPtr;
using animtest::First;
using animtest::Frames;
using animtest::kFrame30;
using guitest::El;
using guitest::F;
using math::Fixed;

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
