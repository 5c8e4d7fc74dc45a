// Animations: the `anim` element and its defaults, the slide's speed, the
// add-anim action, the values each kind writes and the stock fades.
#include <functional>

#include "AnimationFixture.h"

using animtest::AnimationTest;
using animtest::AnimPtr;
using animtest::First;
using animtest::Frames;
using animtest::kFrame30;
using animtest::Top;
using guitest::El;
using guitest::F;
using math::Fixed;

// Loads small documents and compares the parsed animation field by field. The first has only a
// name and a type, so what it reads are the defaults. The "FADE" type and the "PLAIN" lookup also
// show that type names and FindAnim ignore case.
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
    // Asked by name, "end" and "type" count as active although the mask is 0, so an empty mask
    // does not mean that each attribute reads as absent.
    EXPECT_TRUE(a->IsABMActive("end"));
    EXPECT_TRUE(a->IsABMActive("type"));

    struct Case {
        const char* attr;
        const char* value;
        // Position of the attribute's bit in m_uAttributeMask: "duration" is 4, so giving it alone
        // must make the mask 1 << 4 = 16.
        int bit;
    } cases[] = {
        {"start", "0.5", 0},   {"mode", "LOOP", 2},    {"motion", "easeIn", 3}, {"duration", "2", 4},
        {"accel", "1.5", 5},   {"relative", "yes", 6}, {"chain", "plain", 7},   {"repeat", "3.9", 8},
        {"end_event", "e", 9}, {"speed", "4", 10},
    };
    // Each attribute is set alone on an animation of the inner view. The outer view's "plain"
    // gives the chain case a name that exists on the parent.
    for (const Case& c : cases) {
        auto v =
            Load(El("view")
                     .C(El("anim").A("name", "plain").A("type", "fade"))
                     .C(El("view").A("name", "c").C(El("anim").A("name", "a").A("type", "fade").A(c.attr, c.value))));
        // The search starts at the document's view, two levels above "c", so GetSubview has to
        // look deeper than direct children.
        AnimPtr x = v->GetSubview("c")->FindAnim("a");
        ASSERT_TRUE(x) << c.attr;
        // Equality, not a bit test: it also proves that the name and type given in each case add
        // no bits of their own.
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
    // The fraction is cut off, not rounded: "3.9" gives 3.
    EXPECT_EQ(x->GetRepeatCount(), 3);
    // "yes" is not read as true, though the table above shows that it still sets the attribute's
    // mask bit. The mask records that an attribute was given, not that its value was understood.
    EXPECT_FALSE(x->m_bRelative);
    EXPECT_EQ(x->GetSpeed(), F(1));  // "speed" only matters to a slide
    // An unknown type is logged and skipped; the rest load and chain.
    auto w = Load(El("view")
                      .C(El("anim").A("name", "bad").A("type", "wobble").A("chain", "b"))
                      .C(El("anim").A("name", "a").A("type", "delay").A("chain", "b, a"))
                      .C(El("anim").A("name", "b").A("type", "delay")));
    EXPECT_TRUE(Logged("Unknown animation type found in gui::View"));
    EXPECT_EQ(Top(w)->GetLoadedAnimCount(), 2);
    // "a" names "b", which comes later in the document, and itself. Both count, so chains have to
    // be resolved once all of the view's animations are loaded.
    EXPECT_EQ(Top(w)->FindAnim("a")->GetChainCount(), 2);
    EXPECT_STREQ(Top(w)->FindAnim("a")->GetChainString(), "b, a");
    EXPECT_EQ(Top(w)->FindAnim("b")->GetChainCount(), 0);
}

// One view holds an animation for each way of writing a value: degrees, "curr", percentages, a
// single number for a pair, and a list that is too short. The view's x of 30 is there for "curr"
// to pick up.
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
    // Angles are stored in radians with 65536 raw to 1: 90 degrees is pi/2, or 102943.7 raw, cut
    // to 102943.
    EXPECT_EQ(static_cast<gui::RotateAnim*>(top->FindAnim("deg").get())->m_fEnd.Raw(), 102943);
    // In a slide, "curr" stands for the view's own coordinate, here its x of 30; the 5 beside it
    // is taken as written.
    EXPECT_EQ(static_cast<gui::SlideAnim*>(top->FindAnim("curr").get())->m_vEnd.x, F(30));
    EXPECT_EQ(static_cast<gui::SlideAnim*>(top->FindAnim("curr").get())->m_vEnd.y, F(5));
    gui::SlideAnim* pct = static_cast<gui::SlideAnim*>(top->FindAnim("pct").get());
    EXPECT_TRUE(pct->m_bUsePercentage);
    // Percentages are kept as fractions of 1, so "50%" becomes 0.5 and "25%" becomes 0.25.
    EXPECT_EQ(pct->m_vEnd.x, F(0.5));
    EXPECT_EQ(pct->m_vEnd.y, F(0.25));
    // |(300, 400)| / 100 = 5 s whatever "duration" says.
    EXPECT_EQ(top->FindAnim("fast")->GetSpeed().Raw(), 13107);
    // A speed of 0 keeps the duration read instead of dividing by zero.
    EXPECT_EQ(top->FindAnim("still")->GetSpeed(), F(0.5));
    EXPECT_EQ(top->FindAnim("fadespeed")->GetSpeed(), F(1));
    gui::ScaleAnim* one = static_cast<gui::ScaleAnim*>(top->FindAnim("one").get());
    // A single number also fills y, so "2" scales both axes.
    EXPECT_EQ(one->m_vEnd.y, F(2));
    // Compared with the reader's own conversion of the same text, so rounding in that conversion
    // cannot fail the test.
    EXPECT_EQ(one->m_vStart.y, str::toFlt("0.5"));
    EXPECT_TRUE(one->IsABMActive(0));
    // Giving a start value turns off the from-current default that the first test checks.
    EXPECT_FALSE(one->m_bFromCurrent);
    gui::ScaleAnim* pair = static_cast<gui::ScaleAnim*>(top->FindAnim("pair").get());
    EXPECT_EQ(pair->m_vEnd.y, F(3));
    // Unlike in a slide, "curr" in a scale's start does not fetch the view's value here: y reads
    // as 0.
    EXPECT_EQ(pair->m_vStart.y, F(0));
    gui::ColorBlendAnim* col = static_cast<gui::ColorBlendAnim*>(top->FindAnim("col").get());
    EXPECT_EQ(col->m_vEnd[0], F(1));
    EXPECT_EQ(col->m_vEnd[1], F(0));
    // The text "255,0" has no third number, and the missing blue comes out as 1, not 0. The given
    // components are divided by 255.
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
        // The reciprocal of the duration, in raw units: 2^32 divided by the raw duration. For the
        // first row 1377792 / 100 gives 13777, and 4294967296 / 13777 gives 311749.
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
    // Every row also gives a duration of 2, whose speed would be 32768. Only the row too short to
    // measure may show that number; in the others the distance and speed must win.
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

// The child's event names an animation that only its parent has loaded, and one that nobody has.
// The test then follows the two running instances separately, through a second trigger, a removal
// and a hidden view.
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
    // Both views run the same Animation object; only the instance, with its elapsed time, belongs
    // to each view.
    EXPECT_EQ(First(kid)->m_pAnimation.get(), First(root)->m_pAnimation.get());
    // Updating the root also advances the child: two steps of 0.25 s bring the child's instance to
    // 0.5, without a call on the child itself.
    Frames(root, F(0.25), 2);
    kid->TriggerEvent("go", false, 1, -1);
    EXPECT_EQ(kid->GetAnimInstanceCount(), 1);
    // The second trigger must leave the time at 0.5; a restart would set it back to 0.
    EXPECT_EQ(First(kid)->m_fTime, F(0.5));
    EXPECT_TRUE(kid->IsPlayingAnim("f"));
    // IsPlayingAnim compares names exactly, while HaveAnim and RemoveAnimation below ignore case.
    EXPECT_FALSE(kid->IsPlayingAnim("F"));
    EXPECT_TRUE(kid->HaveAnim("F"));
    kid->RemoveAnimation("F");
    EXPECT_EQ(kid->GetAnimInstanceCount(), 0);
    EXPECT_EQ(root->GetAnimInstanceCount(), 1);
    // An invisible view's animations stand still.
    root->m_bVisible = false;
    // Four steps of 0.25 s would carry the fade past its default length of 1 s, so an unchanged
    // 0.5 shows that no time was counted.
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
        // A step of no time makes the fade write the value it starts from.
        v->Update(Fixed());
        EXPECT_EQ(v->m_cColor.a, F(0.5));
        delete v;
    }
    struct Case {
        const char* name;
        // Makes a new animation, which the loop wraps in an AnimPtr. The base class as return type
        // lets one table hold all the kinds.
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
             // Relative makes m_fEnd an offset from the current angle, so the result is the view's
             // 0.3 plus 102943 raw.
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
             // The view starts with a z rotation of 0.3, which a turn about x must leave alone.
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
             // The slide's start is an offset from the view's x: 10 - 320 = -310. m_vAnimPos reads
             // 0 all the same, so after a reset the two cannot be derived from each other.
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
             // The view's y of 20 plus the slide's 240; m_vAnimPos below holds the offset alone.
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
        // Each case gets its own view with the same position, rotation and alpha, since the
        // expected numbers are computed from these values.
        gui::View v("v", nullptr);
        v.m_vPos = math::Vec3D(F(10), F(20), F(0));
        v.m_vRotation.z = F(0.3);
        v.m_cColor.a = F(0.5);
        v.AddAnimation(AnimPtr(c.make()));
        // Takes the animation straight to its final values without stepping frames, and leaves no
        // instance behind.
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
    // The counter is static, so it keeps its value if the test runs again in the same process.
    s_iCalls = 0;
    static int s_iStep = 3;
    // The callback adds the number behind its pointer, so a total of 3 proves both that the
    // pointer arrived and that there was exactly one call.
    v.FadeOut(
        F(0.5), F(1), [](gui::View*, void* p) { s_iCalls += *static_cast<int*>(p); }, &s_iStep);
    EXPECT_TRUE(v.IsPlayingAnim("Stock_FadeOut"));
    // Three steps make 0.75 s, past the 0.5 s given to FadeOut.
    Frames(&v, F(0.25), 3);
    EXPECT_EQ(v.m_cColor.a, F(0));
    EXPECT_EQ(v.GetAnimInstanceCount(), 0);
    // The fade is finished and its instance gone, but the callback has not run yet: it comes with
    // the next Update, even one of no time.
    EXPECT_EQ(s_iCalls, 0);
    v.Update(Fixed());
    EXPECT_EQ(s_iCalls, 3);
    // A fade of zero length without a callback has to finish as well, bringing alpha from 0 back
    // to 1 within two frames.
    v.FadeIn(F(0), F(1), nullptr, nullptr);
    Frames(&v, kFrame30, 2);
    EXPECT_EQ(v.m_cColor.a, F(1));
}
