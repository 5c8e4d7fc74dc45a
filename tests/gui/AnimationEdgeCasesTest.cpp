// Animations, the mended faults: shared callback records, instances freed
// under the running pass, FinishAnimations that never returned, the sprite
// animation's started mark on the shared animation, and the chains a released
// view leaves to animations held elsewhere.
#include <memory>

#include "AnimationFixture.h"

using animtest::AnimationTest;
using animtest::AnimPtr;
using animtest::FakeSpriteView;
using animtest::First;
using animtest::Frames;
using animtest::kFrame30;
using animtest::SpriteDescription;
using animtest::SpriteOf;
using animtest::Top;
using guitest::El;
using guitest::F;
using math::Fixed;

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

namespace {

// A destroy listener that drops a handle it was given.
void DropHandle(gui::View*, void* p_pHandle)
{
    static_cast<AnimPtr*>(p_pHandle)->Release();
}

}  // namespace

// A handle dropped while the tree goes (by a destroy listener) leaves an
// animation that only its own chain then holds: it goes with the tree too,
// wherever it is loaded below the view whose listener dropped it.
TEST_F(AnimationTest, AnimationsLetGoDuringTeardownGoWithTheTree)
{
    // Where the self-chaining animation is loaded: 0 on the view with the
    // listener, 1 on its child, 2 on its sibling deleted after it.
    for (int where = 0; where < 3; ++where) {
        int iFreed = 0;
        AnimPtr handle;
        {
            std::unique_ptr<gui::View> root(new gui::View("root", nullptr));
            gui::View* later = new gui::View("later", nullptr);
            gui::View* first = new gui::View("first", nullptr);
            gui::View* below = new gui::View("below", nullptr);
            // Equal depths: the child added last comes first and goes first.
            root->AddSubview(later);
            root->AddSubview(first);
            first->AddSubview(below);
            gui::View* owners[3] = {first, below, later};
            AnimPtr a(new CountedDelay("a", &iFreed));
            a->ChainAnim(a);
            owners[where]->AddLoadedAnimation(a.get());
            handle = a;
            first->AddDestroyListener(DropHandle, &handle);
        }
        EXPECT_FALSE(handle) << where;
        EXPECT_EQ(iFreed, 1) << where;
    }
}
