// Scene animations (the frame cursor, play modes, callbacks) and animation
// tracks (cross-fades and weights).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/SCN_Animation.h"
#include "scene/SCN_AnimationTrack.h"

using scenetest::F;
using scenetest::Near;

namespace {

using CallbackType = scene::Animation::CallbackType;

// The values are copied at the moment of the call, because the animation has moved on by the time
// a test looks at the list.
struct Event {
    CallbackType type;
    int frame;
    math::Fixed cursor;
};

// Records every call with the animation's state at that moment.
void Record(void* p_pUser, CallbackType p_eType, scene::Animation* p_pAnimation)
{
    // The user pointer must be the event list itself; Record is registered with &m_events for that
    // reason, and the cast cannot notice any other pointer.
    static_cast<std::vector<Event>*>(p_pUser)->push_back(
        Event{p_eType, p_pAnimation->m_iCurrentEventFrame, p_pAnimation->m_fCursor});
}

int Count(const std::vector<Event>& p_events, CallbackType p_eType)
{
    int n = 0;
    for (const Event& e : p_events) n += e.type == p_eType;
    return n;
}

class AnimationTest : public scenetest::SceneTest {
protected:
    scene::Animation::AnimationDescriptor* Descriptor(double p_start, double p_end)
    {
        m_descriptors.emplace_back();
        // The entry is reset before it is filled, so fields not named here hold their default
        // values. An end below the start is allowed and describes a span that runs backward.
        scene::Animation::AnimationDescriptor& d = m_descriptors.back();
        d = scene::Animation::AnimationDescriptor{};
        std::strcpy(d.m_szName, "walk");
        d.m_fStart = F(p_start);
        d.m_fEnd = F(p_end);
        // Play mode 1 is the looping one, as StartsAsItsDescriptorSays checks; Make then sets the
        // mode each test wants on the animation.
        d.m_iPlayMode = 1;
        return &d;
    }
    // An animation in the mode with every non-frame callback recorded.
    scene::Animation* Make(double p_start, double p_end, int p_iMode)
    {
        auto* a = new scene::Animation(Descriptor(p_start, p_end), "anim/walk.pod");
        a->m_iMode = p_iMode;
        // Animations made in one test report to the same list, so a test with several of them
        // counts by type or clears the list in between.
        for (int t = 1; t <= 3; ++t) a->AddCallback(&m_events, Record, static_cast<CallbackType>(t), 0);
        // The fixture owns the animation; the pointer handed back is for use within the test and
        // must not be deleted there.
        m_animations.emplace_back(a);
        return a;
    }
    // The cursor step of one update.
    static math::Fixed Step(math::Fixed p_fDt)
    {
        // 2185 raw is about a thirtieth of a second, so this gives just under 30 frames per
        // second: half a second is 32768 raw, and 32768 x 65536 / 2185 is 982830 raw, or 14.997
        // frames. The product needs 64 bits, since even this one is 2^31. The result is cut to 32
        // bits, so only short steps may be passed.
        return math::Fixed::FromRaw(static_cast<int32_t>(static_cast<int64_t>(p_fDt.Raw()) * 65536 / 2185));
    }

    std::vector<scene::Animation::AnimationDescriptor> m_descriptors = decltype(m_descriptors)(0);
    std::vector<std::unique_ptr<scene::Animation>> m_animations;
    std::vector<Event> m_events;

    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        m_descriptors.reserve(8);
    }
};

TEST_F(AnimationTest, StartsAsItsDescriptorSays)
{
    scene::Animation a(Descriptor(3, 40), nullptr);
    EXPECT_STREQ(a.m_sName, "walk");
    EXPECT_EQ(a.m_sResourceName, nullptr);
    EXPECT_EQ(a.m_fCursor, F(3));
    // A null resource name is accepted and stays null.
    EXPECT_EQ(a.m_fEnd, F(40));
    EXPECT_EQ(a.m_fSpeed, F(1));
    EXPECT_EQ(a.m_fDirection, F(1));
    EXPECT_EQ(a.m_iMode, scene::Animation::MODE_LOOP);
    EXPECT_FALSE(a.m_bFinished);
    EXPECT_FALSE(a.m_bPaused);
}

TEST_F(AnimationTest, LoopAdvancesAboutFifteenFramesPerHalfSecond)
{
    scene::Animation* a = Make(0, 30, scene::Animation::MODE_LOOP);
    EXPECT_STREQ(a->m_sResourceName, "anim/walk.pod");
    const math::Fixed step = Step(F(0.5));
    EXPECT_TRUE(Near(step, 14.997, 16));
    a->Update(F(0.5));
    EXPECT_EQ(a->m_fCursor, step);
    a->Update(F(0.5));
    // Two steps make 29.994, just short of the end, so nothing has been reported yet.
    EXPECT_LT(a->m_fCursor, F(30));
    EXPECT_EQ(a->m_fCursor, step + step);
    EXPECT_TRUE(m_events.empty());
    a->Update(F(0.5));
    // The third step reaches 44.99, and the loop takes off the span of 30 and keeps the rest.
    // Restarting at 0 would lose about 15 frames.
    EXPECT_EQ(a->m_fCursor, step + step + step - F(30));
    EXPECT_TRUE(Near(a->m_fCursor, 14.99, 32));
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_LOOPED), 1);
    // Paused, nothing moves.
    a->m_bPaused = 1;
    a->Update(F(0.5));
    EXPECT_TRUE(Near(a->m_fCursor, 14.99, 32));
}

TEST_F(AnimationTest, PlayOnceFinishesOnceAndRestartsThroughItsTrack)
{
    scene::Animation* a = Make(0, 10, scene::Animation::MODE_PLAY_ONCE);
    scene::AnimationTrack track(a, F(1));
    a->Update(F(0.2));
    EXPECT_FALSE(a->m_bFinished);
    // At about 6 frames per update the cursor would now be near 12; it is held on the end frame
    // 10.
    a->Update(F(0.2));
    EXPECT_TRUE(a->m_bFinished);
    EXPECT_EQ(a->m_fCursor, F(10));
    a->Update(F(0.2));
    EXPECT_EQ(a->m_fCursor, F(10));
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FINISHED), 1);
    // Asked for its own finished animation, the track restarts it from the start frame at once. No
    // fade begins, although a blend time of half a second is given.
    track.Change(a, F(0.5), false, F(-1));
    EXPECT_FALSE(a->m_bFinished);
    EXPECT_EQ(a->m_fCursor, F(0));
    EXPECT_EQ(track.m_pNext, nullptr);
}

// A step of many minutes (one update after a long pause) ends as any step
// past the span does: a play-once animation finishes on its end frame, a
// loop lands in its span, a toggle stays between its ends.
TEST_F(AnimationTest, LongStepsStayInsideTheSpan)
{
    const int kOnce = scene::Animation::MODE_PLAY_ONCE, kLoop = scene::Animation::MODE_LOOP,
              kToggle = scene::Animation::MODE_TOGGLE;
    // In these cases 1100 s is about 32993 frames, more than a 16.16 number can hold, and 1092.5 s
    // is exactly 32768, the first value that no longer fits. A step of 40 s, about 1200 frames,
    // fits but passes the span many times over.
    const struct {
        double start, end;
        int mode;
        double dt;
        double cursor;  // the cursor afterwards; -1 when only the span is asked
        int finished, looped;
    } cases[] = {
        {0, 30, kOnce, 1100, 30, 1, 0},     {0, 30, kOnce, 2000, 30, 1, 0},   {30, 0, kOnce, 1100, 0, 1, 0},
        {0, 30, kOnce, 40, 30, 1, 0},       {0, 30, kLoop, 1100, 30, 0, 1},   {30, 0, kLoop, 1100, 0, 0, 1},
        {0, 30, kLoop, 40, 30, 0, 1},       {0, 10, kToggle, 1100, -1, 0, 0}, {10, 0, kToggle, 2000, -1, 0, 0},
        {0, 10, kToggle, 1092.5, -1, 0, 0},
    };
    for (const auto& c : cases) {
        m_events.clear();
        scene::Animation* a = Make(c.start, c.end, c.mode);
        a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 5);
        a->Update(F(c.dt));
        // Spans may run backward, so the bounds are sorted before the cursor is held against them.
        const double lo = std::min(c.start, c.end), hi = std::max(c.start, c.end);
        EXPECT_GE(a->m_fCursor, F(lo)) << c.start << ".." << c.end << " mode " << c.mode << " dt " << c.dt;
        EXPECT_LE(a->m_fCursor, F(hi)) << c.start << ".." << c.end << " mode " << c.mode << " dt " << c.dt;
        // A loop is expected on its end frame after such a step, with a single report. The
        // remainder of the division by the span would differ: 1199.7 frames over a span of 30
        // leave 29.7, not 30.
        if (c.cursor >= 0) {
            EXPECT_EQ(a->m_fCursor, F(c.cursor)) << c.mode << " dt " << c.dt;
        }
        EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FINISHED), c.finished) << c.mode << " dt " << c.dt;
        EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_LOOPED), c.looped) << c.mode << " dt " << c.dt;
        EXPECT_EQ(static_cast<bool>(a->m_bFinished), c.finished == 1);
        // Frame 5 lies in each span and fires once, however often the step would have crossed it.
        // For a toggle the count is left open, as is the exact cursor.
        if (c.mode != kToggle) {
            EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FRAME_EVENT), 1);
        }
    }
}

TEST_F(AnimationTest, BackwardSpansRunDown)
{
    scene::Animation* once = Make(20, 10, scene::Animation::MODE_PLAY_ONCE);
    // The cursor goes from 20 to about 14, is then held at 10, and the third update changes
    // nothing.
    for (int i = 0; i < 3; ++i) once->Update(F(0.2));
    EXPECT_TRUE(once->m_bFinished);
    EXPECT_EQ(once->m_fCursor, F(10));
    scene::Animation* loop = Make(20, 10, scene::Animation::MODE_LOOP);
    const math::Fixed step = Step(F(0.2));
    loop->Update(F(0.2));
    EXPECT_EQ(loop->m_fCursor, F(20) - step);
    loop->Update(F(0.2));
    // Two steps lead to about 8.003; adding the span of 10 gives 18.003.
    EXPECT_EQ(loop->m_fCursor, F(30) - step - step);  // below 10: wrapped up by the span
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_LOOPED), 1);
}

TEST_F(AnimationTest, ToggleReflectsAtEachEnd)
{
    // Direction is relative to the span, not to the number line: 1 runs from start to end, so on
    // the span 10 to 0 it lowers the cursor. There, cursor 1 with direction 1 goes to -2, is
    // mirrored to 2 and gets direction -1.
    struct Case {
        double start, end, cursor, direction;
        double expected, expectedDirection;
    };
    const math::Fixed dt = F(0.1);  // about 3 frames
    const double step = Step(dt).ToFloat();
    const Case cases[] = {
        {0, 10, 9, 1, 20 - (9 + step), -1},  // 12 turns into 8
        {0, 10, 1, -1, -(1 - step), 1},      // below the start turns back
        {0, 10, 5, 1, 5 + step, 1},          // inside: no turn
        {10, 0, 1, 1, -(1 - step), -1},      // backward span, at its end
        {10, 0, 9, -1, 20 - (9 + step), 1},  // backward span, at its start
    };
    for (const Case& c : cases) {
        m_events.clear();
        scene::Animation* a = Make(c.start, c.end, scene::Animation::MODE_TOGGLE);
        a->m_fCursor = F(c.cursor);
        a->m_fDirection = F(c.direction);
        a->Update(dt);
        EXPECT_TRUE(Near(a->m_fCursor, c.expected, 4)) << c.cursor;
        EXPECT_EQ(a->m_fDirection, F(c.expectedDirection)) << c.cursor;
        // A turn shows as a changed direction and must be reported exactly once; a step that stays
        // inside must report nothing.
        EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_TOGGLED), c.expectedDirection == c.direction ? 0 : 1);
    }
    // A direction of 0 stands still.
    scene::Animation* still = Make(0, 10, scene::Animation::MODE_TOGGLE);
    still->m_fDirection = F(0);
    still->Update(dt);
    EXPECT_EQ(still->m_fCursor, F(0));
}

TEST_F(AnimationTest, FrameEventsFireOnTheClosedInterval)
{
    // Both ends of a step count. A frame on which one update stops and the next one starts
    // therefore fires twice, and a callback on it has to cope with that.
    scene::Animation* a = Make(0, 30, scene::Animation::MODE_LOOP);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 0);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 5);
    const math::Fixed dt = F(0.01);
    a->Update(dt);  // from the start frame 0
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].frame, 0);
    m_events.clear();

    // This works only because Step rounds just as the animation does; one raw unit off, and the
    // cursor would not stop on 5 exactly.
    a->m_fCursor = F(5) - Step(dt);  // the next update ends exactly on 5
    a->Update(dt);
    a->Update(dt);  // and the one after starts there
    ASSERT_EQ(m_events.size(), 2u);
    EXPECT_EQ(m_events[0].frame, 5);
    EXPECT_EQ(m_events[1].frame, 5);
    a->Update(dt);
    EXPECT_EQ(m_events.size(), 2u);
}

TEST_F(AnimationTest, FrameEventsOnBackwardSpansAndWraps)
{
    scene::Animation* a = Make(20, 10, scene::Animation::MODE_LOOP);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 15);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 19);
    // The step is about 6 frames long, so a single update passes both registered frames.
    a->Update(F(0.2));  // 20 down to about 14: passes 19 and 15
    ASSERT_EQ(m_events.size(), 2u);
    EXPECT_EQ(m_events[0].frame, 15);  // registration order
    EXPECT_EQ(m_events[1].frame, 19);
    m_events.clear();
    // The cursor goes from 14.0 down to 8.0 and wraps to 18.0. On a backward span a frame must lie
    // at or below the old cursor and at or above the new one, which none does here, even though 15
    // lies between 14 and 18.
    a->Update(F(0.2));  // wraps: only old..new counts, nothing between
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FRAME_EVENT), 0);
}

TEST_F(AnimationTest, FramesPastTheFixedRangeNeverFire)
{
    scene::Animation* a = Make(0, 30, scene::Animation::MODE_LOOP);
    // 65541 x 65536 wraps to frame 5 in 32 bits; 32768 to -32768.
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 65541);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 32768);
    // From 4 the update runs to about 7, across frame 5, so a wrapped 65541 would show up as an
    // event.
    a->m_fCursor = F(4);
    a->Update(F(0.1));
    EXPECT_TRUE(m_events.empty());
    scene::Animation* down = Make(0, -40000, scene::Animation::MODE_PLAY_ONCE);
    down->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 32768);
    // The same check at the lower limit: going down from -32767 leads to -32768, the value that
    // frame 32768 would wrap to.
    down->m_fCursor = F(-32767);
    down->Update(F(1));
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FRAME_EVENT), 0);
}

TEST_F(AnimationTest, CallbacksAreKeptOnceAndRemovedByAllFourValues)
{
    scene::Animation* a = Make(0, 30, scene::Animation::MODE_LOOP);
    // Make has already registered three callbacks, so the counts are compared with this number and
    // not with zero.
    const int before = a->m_lCallbacks.GetCount();
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 3);
    // The same four values a second time add no second record.
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 3);
    EXPECT_EQ(a->m_lCallbacks.GetCount(), before + 1);
    // Each of these three calls differs from the registration in one value, the frame, the user
    // pointer or the type, so none of them may remove it.
    a->RemoveCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 4);
    a->RemoveCallback(nullptr, Record, scene::Animation::CALLBACK_FRAME_EVENT, 3);
    a->RemoveCallback(&m_events, Record, scene::Animation::CALLBACK_LOOPED, 3);
    EXPECT_EQ(a->m_lCallbacks.GetCount(), before + 1);
    a->RemoveCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 3);
    EXPECT_EQ(a->m_lCallbacks.GetCount(), before);
}

// The user data of RemoveSelf: the animation to unregister from, and how often the callback has
// run.
struct SelfRemover {
    scene::Animation* animation;
    int calls;
};

void RemoveSelf(void* p_pUser, CallbackType p_eType, scene::Animation*)
{
    auto* r = static_cast<SelfRemover*>(p_pUser);
    ++r->calls;
    // The first call passes frame 2, which matches the registration and removes it while the
    // animation is still firing. A later call would pass frame 0, which matches nothing, so it
    // would only be counted.
    r->animation->RemoveCallback(p_pUser, RemoveSelf, p_eType, static_cast<unsigned>(r->calls == 1 ? 2 : 0));
}

TEST_F(AnimationTest, ACallbackMayRemoveItselfWhileFiring)
{
    scene::Animation* a = Make(0, 30, scene::Animation::MODE_LOOP);
    SelfRemover remover{a, 0};
    a->AddCallback(&remover, RemoveSelf, scene::Animation::CALLBACK_FRAME_EVENT, 2);
    a->AddCallback(&m_events, Record, scene::Animation::CALLBACK_FRAME_EVENT, 2);
    // An update of 0.1 s takes the cursor from 1.5 to about 4.5, across frame 2.
    a->m_fCursor = F(1.5);
    a->Update(F(0.1));
    // Each of the two records of frame 2 fires every callback of frame 2; the
    // removed one is skipped from then on.
    EXPECT_EQ(remover.calls, 1);
    // The first record calls both callbacks and the second only the one that is left, so Record
    // has run twice and RemoveSelf once.
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FRAME_EVENT), 2);
    a->m_fCursor = F(1.5);
    a->Update(F(0.1));
    EXPECT_EQ(remover.calls, 1);
    // Only one record of frame 2 is left now, so the same step adds a single event: 2 + 1 = 3.
    EXPECT_EQ(Count(m_events, scene::Animation::CALLBACK_FRAME_EVENT), 3);
}

TEST_F(AnimationTest, ChangeSwitchesAtOnceUpTo65Raw)
{
    scene::Animation* walk = Make(0, 30, scene::Animation::MODE_LOOP);
    scene::Animation* run = Make(10, 20, scene::Animation::MODE_LOOP);
    scene::AnimationTrack track(walk, F(0.8));
    // 65 raw is just under a millisecond. Up to there the new animation replaces the main one with
    // no fade, and a start frame of -1 means its own start, here 10.
    track.Change(run, math::Fixed::FromRaw(65), false, F(-1));
    EXPECT_EQ(track.m_pMain, run);
    EXPECT_EQ(track.m_pNext, nullptr);
    EXPECT_EQ(run->m_fCursor, F(10));

    // One raw unit more starts a fade: run stays the main animation, and walk waits as the next
    // one, set to the given frame 4.
    track.Change(walk, math::Fixed::FromRaw(66), false, F(4));
    EXPECT_EQ(track.m_pMain, run);
    EXPECT_EQ(track.m_pNext, walk);
    EXPECT_EQ(walk->m_fCursor, F(4));
    // Asked again for the animation it fades to, the track goes on.
    track.Change(walk, F(1), false, F(9));
    // Neither the new start frame 9 nor the new blend time of one second is taken over, so the
    // running fade is not disturbed.
    EXPECT_EQ(walk->m_fCursor, F(4));
    EXPECT_EQ(track.m_fBlendTime.Raw(), 66);
    // Once the elapsed time reaches the blend time, the next animation becomes the main one and
    // its place is emptied.
    track.Update(math::Fixed::FromRaw(66));
    EXPECT_EQ(track.m_pMain, walk);
    EXPECT_EQ(track.m_pNext, nullptr);
    // A null animation changes nothing.
    track.Change(nullptr, F(0.5), true, F(0));
    EXPECT_EQ(track.m_pMain, walk);
}

TEST_F(AnimationTest, CrossFadeWeightsSumToTheTrackWeight)
{
    scene::Animation* walk = Make(0, 30, scene::Animation::MODE_LOOP);
    scene::Animation* run = Make(0, 30, scene::Animation::MODE_LOOP);
    scene::AnimationTrack track(walk, F(0.8));
    EXPECT_EQ(track.GetMainAnimWeight(), F(0.8));
    EXPECT_EQ(track.GetNextAnimWeight(), F(0));
    track.Change(run, F(0.5), false, F(-1));
    for (int i = 0; i < 5; ++i) {
        // The weights are read before the update, so i counts the tenths of a second already
        // faded. At i = 2 the next animation has 0.8 x 0.2 / 0.5 = 0.32 and the main one the other
        // 0.48.
        EXPECT_TRUE(Near(track.GetMainAnimWeight() + track.GetNextAnimWeight(), 0.8, 2)) << i;
        EXPECT_TRUE(Near(track.GetNextAnimWeight(), 0.8 * i * 0.1 / 0.5, 16)) << i;
        EXPECT_EQ(track.m_pNext, run);
        track.Update(F(0.1));
    }
    EXPECT_EQ(track.m_pMain, run);
    EXPECT_EQ(track.m_pNext, nullptr);
    // The elapsed time is back at zero, ready for the next fade.
    EXPECT_EQ(track.m_fBlendElapsed, F(0));
    EXPECT_EQ(track.GetMainAnimWeight(), F(0.8));
    // Forced, the main animation fades in over itself from the given frame.
    track.Change(run, F(0.5), true, F(7));
    // Main and next are now the same animation with one shared cursor. Without the force flag this
    // call would not have been a fade to itself.
    EXPECT_EQ(track.m_pNext, run);
    EXPECT_EQ(run->m_fCursor, F(7));
}

TEST_F(AnimationTest, WeightMovesToItsTargetInEvenSteps)
{
    scene::AnimationTrack track(nullptr, F(1));
    // SetWeight only stores the target and the time; the weight itself moves in Update, as the
    // next line checks. The track needs no animation for this.
    track.SetWeight(F(0), F(0.5));
    EXPECT_EQ(track.m_fWeight, F(1));
    // The weight arrives after four steps of 0.1 s, not five. The values fit a move by dt over the
    // time left after the update: 0.1 / 0.4 of 1 is 0.25, then 0.1 / 0.3 of 0.75 is 0.25 again.
    const double expected[] = {0.75, 0.5, 0.25, 0, 0, 0};
    for (double w : expected) {
        track.Update(F(0.1));
        EXPECT_TRUE(Near(track.m_fWeight, w, 8)) << w;
    }
    // A time as short as 6 raw is dropped to zero, and the next update puts the weight on its
    // target in one go.
    track.SetWeight(F(0.6), math::Fixed::FromRaw(6));
    EXPECT_EQ(track.m_fWeightTime, F(0));
    track.Update(F(0.1));
    EXPECT_EQ(track.m_fWeight, F(0.6));
}

TEST_F(AnimationTest, WeightNeverStepsPastItsTarget)
{
    // Times that leave less than one step for the last update: the weight
    // used to move by dt over the tiny time left, far past the target.
    struct Case {
        int32_t timeRaw, dtRaw;
        double from, to;
    };
    // Five steps of 6553 raw leave 3 of 32768, three steps of 3000 leave 1000 of 10000, and one
    // step of 65535 leaves 1 of 65536. The last case divides evenly, 7 x 100, and falls through
    // zero.
    const Case cases[] = {
        {32768, 6553, 1, 0}, {32768, 6554, 1, 0}, {10000, 3000, 0, 1}, {65536, 65535, 0.5, 1}, {700, 100, 1, -1},
    };
    for (const Case& c : cases) {
        scene::AnimationTrack track(nullptr, F(c.from));
        track.SetWeight(F(c.to), math::Fixed::FromRaw(c.timeRaw));
        const math::Fixed lo = F(c.from < c.to ? c.from : c.to), hi = F(c.from < c.to ? c.to : c.from);
        // Twenty updates outlast the time in each case, so the later ones also check that the
        // weight rests once it has arrived.
        for (int i = 0; i < 20; ++i) {
            track.Update(math::Fixed::FromRaw(c.dtRaw));
            // Rounding may carry the weight up to 4 raw units outside the range on the way.
            EXPECT_GE(track.m_fWeight, lo - math::Fixed::FromRaw(4)) << c.timeRaw << "/" << c.dtRaw << " " << i;
            EXPECT_LE(track.m_fWeight, hi + math::Fixed::FromRaw(4)) << c.timeRaw << "/" << c.dtRaw << " " << i;
        }
        // At the end no tolerance is given: the weight must equal the target exactly, with no
        // rounding error left over.
        EXPECT_EQ(track.m_fWeight, F(c.to));
    }
}

}  // namespace
