// Sprite playback: stepping, the end rules, pending frame entry, SetFrame and
// its past events, SetAnimTime, destroy listeners, and the mends for frame
// rates of 0 or less, frames outside the animation and unknown types.
#include "VornakTestSupport.h"

namespace vnktest {
namespace {

using math::Fixed;

class VornakPlaybackTest : public VornakTest {
protected:
    // A sprite of a fresh file holding the given animations.
    std::unique_ptr<Sprite> Make(const std::vector<WAnim>& p_anims)
    {
        WFile f;
        f.anims = p_anims;
        const std::string name = "play" + std::to_string(m_iCounter++) + ".vnkb";
        PutSprite(name, WritePacked(f));
        std::unique_ptr<Sprite> s(new Sprite(name.c_str(), nullptr));
        s->m_pController = &m_controller;
        return s;
    }
    // Frames seen after each of n updates of dt.
    static std::string Frames(Sprite& p_s, int p_n, int32_t p_dt)
    {
        std::string out;
        for (int i = 0; i < p_n; ++i) {
            p_s.Update(Fixed::FromRaw(p_dt));
            out += std::to_string(p_s.m_iFrame);
        }
        return out;
    }
    RecordingController m_controller;
    int m_iCounter = 0;
};

// Frames with sounds and events named after their index.
WAnim Named(const std::string& p_sName, int p_iFrames, uint32_t p_uType = 0)
{
    WAnim a = Anim(p_sName, p_iFrames, p_uType);
    for (int i = 0; i < p_iFrames; ++i) {
        WFrame& f = a.frames[size_t(i)];
        f.sound = "s" + std::to_string(i);
        f.onEnter.present = f.onLeave.present = true;
        f.onEnter.name = "in" + std::to_string(i);
        f.onLeave.name = "out" + std::to_string(i);
    }
    return a;
}

TEST_F(VornakPlaybackTest, PlayOnceStepsAndFinishesOnce)
{
    auto s = Make({Anim("once", 3)});
    EXPECT_EQ(Frames(*s, 4, kTenth), "1222");
    EXPECT_TRUE(s->m_bFinished);
    EXPECT_EQ(m_controller.Joined(), "finished once");
}

TEST_F(VornakPlaybackTest, FrameDurationAndTimeCap)
{
    struct Case {
        int fps;
        int32_t dt;
        int frames;  // frames stepped by one update
        int32_t left;
    } cases[] = {
        {24, 2730, 1, 0},  // 2^32 / 24 fps = 2730
        {24, 2729, 0, 2729},
        {10, 65536, 3, 19661 - 3 * 6553},  // one second counts as 0.3 s
        {10, 19662, 3, 19661 - 3 * 6553},
    };
    for (const Case& c : cases) {
        auto s = Make({Anim("long", 50, 0, c.fps)});
        s->Update(Fixed::FromRaw(c.dt));
        EXPECT_EQ(s->m_iFrame, c.frames) << c.fps << " " << c.dt;
        EXPECT_EQ(s->m_fTime.Raw(), c.left) << c.fps << " " << c.dt;
    }
}

TEST_F(VornakPlaybackTest, EndRules)
{
    struct Case {
        const char* what;
        uint32_t type;
        int frames;
        bool reverse;
        bool answer;
        const char* sequence;
        bool finished;
        const char* calls;
    } cases[] = {
        {"loop", 1, 3, false, true, "120120", false, "loop? l, looped l, loop? l, looped l"},
        // Looped and toggled are reported after either answer.
        {"declined loop", 1, 3, false, false, "1222", true, "loop? l, looped l"},
        {"toggle", 2, 4, false, true, "12321012321", false,
         "toggle? l, toggled l, toggle? l, toggled l, toggle? l, toggled l"},
        {"declined toggle", 2, 3, false, false, "122", true, "toggle? l, toggled l"},
        {"reversed play once", 0, 3, true, true, "100", true, "finished l"},
        {"reversed loop stays on 0", 1, 3, true, true, "1000", false,
         "loop? l, looped l, loop? l, looped l, loop? l, looped l"},
        {"unknown type ends like play once", 7, 2, false, true, "111", true, "finished l"},
    };
    for (const Case& c : cases) {
        auto s = Make({Anim("l", c.frames, c.type)});
        s->SetAnim("l", c.reverse);
        m_controller.m_lines.clear();
        m_controller.m_bLoop = m_controller.m_bToggle = c.answer;
        EXPECT_EQ(Frames(*s, int(std::string(c.sequence).size()), kTenth), c.sequence) << c.what;
        EXPECT_EQ(bool(s->m_bFinished), c.finished) << c.what;
        EXPECT_EQ(m_controller.Joined(), c.calls) << c.what;
    }
}

// A declined loop asks again on every further pass of the same update, and
// reports the loop each time.
TEST_F(VornakPlaybackTest, DeclinedLoopAsksAndReportsEachPass)
{
    auto s = Make({Anim("l", 2, 1)});
    m_controller.m_bLoop = false;
    s->Update(Fixed::FromRaw(3 * kTenth));
    EXPECT_EQ(s->m_iFrame, 1);
    EXPECT_TRUE(s->m_bFinished);
    EXPECT_EQ(m_controller.Joined(), "loop? l, looped l, loop? l, looped l");
}

// The frame duration is taken again on every pass: an animation started from a
// callback steps at its own rate within the same update.
class SwitchingController : public RecordingController {
public:
    void VornakAnimFinished(const char* p_sz) override
    {
        RecordingController::VornakAnimFinished(p_sz);
        if (m_pSprite && std::string(p_sz) == "fast") m_pSprite->SetAnim("slow", false);
    }
    Sprite* m_pSprite = nullptr;
};

TEST_F(VornakPlaybackTest, FrameDurationIsTakenOnEveryPass)
{
    WFile f;
    f.anims = {Anim("fast", 2, 0, 100), Anim("slow", 5, 0, 1)};
    PutSprite("switch.vnkb", WritePacked(f));
    Sprite s("switch.vnkb", nullptr);
    SwitchingController c;
    c.m_pSprite = &s;
    s.m_pController = &c;
    s.SetAnim("fast", false);
    // 0.3 s: at 100 fps the first two passes finish "fast"; "slow" (1 fps)
    // then takes over and the rest of the time does not reach its next frame.
    s.Update(Fixed::FromRaw(19661));
    EXPECT_STREQ(s.m_currAnim.GetName(), "slow");
    EXPECT_EQ(s.m_iFrame, 0);
    EXPECT_EQ(s.m_fTime.Raw(), 19661 - 2 * 655);
    EXPECT_EQ(c.Joined(), "finished fast");
}

TEST_F(VornakPlaybackTest, NoControllerStillEnds)
{
    auto s = Make({Anim("loop", 2, 1), Anim("once", 2, 0)});
    s->m_pController = nullptr;
    s->SetAnim("loop", false);
    EXPECT_EQ(Frames(*s, 3, kTenth), "101");
    s->SetAnim("once", false);
    EXPECT_EQ(Frames(*s, 2, kTenth), "11");
    EXPECT_TRUE(s->m_bFinished);
}

TEST_F(VornakPlaybackTest, EventOrderOfStepsAndPendingEnter)
{
    auto s = Make({Named("n", 3, 1)});
    // The first frame is entered lazily, at the first update.
    EXPECT_EQ(m_controller.Joined(), "");
    s->Update(Fixed::FromRaw(kTenth));
    EXPECT_EQ(m_controller.Joined(), "sound s0, enter in0, leave out0, sound s1, enter in1");
    m_controller.m_lines.clear();
    s->Update(Fixed::FromRaw(2 * kTenth));
    // Stepping past the last frame enters frame 3 (nothing there), then the
    // loop plays frame 0's sound without its event.
    EXPECT_EQ(m_controller.Joined(), "leave out1, sound s2, enter in2, leave out2, loop? n, sound s0, looped n");
    EXPECT_EQ(m_controller.m_iLastCount, 0);
    EXPECT_EQ(m_controller.m_pLastParams, nullptr);
}

TEST_F(VornakPlaybackTest, SetAnimRestartsAndKeepsTimeAndPause)
{
    auto s = Make({Named("a", 3), Anim("b", 3)});
    s->Update(Fixed::FromRaw(kTenth + 100));
    const int32_t kept = s->m_fTime.Raw();
    s->Stop();
    m_controller.m_lines.clear();
    s->SetAnim("a", false);
    EXPECT_EQ(s->m_iFrame, 0);
    EXPECT_EQ(s->m_fTime.Raw(), kept);
    EXPECT_TRUE(s->m_bPaused);
    EXPECT_EQ(m_controller.Joined(), "");
    // SetFrame to the current frame right after SetAnim leaves and enters it.
    s->SetFrame(0, false);
    EXPECT_EQ(m_controller.Joined(), "leave out0, sound s0, enter in0");
    m_controller.m_lines.clear();
    s->SetFrame(0, false);
    EXPECT_EQ(m_controller.Joined(), "");
    // Reversed: the last frame; a one-frame reversed animation starts on 0.
    s->SetAnim("a", true);
    EXPECT_EQ(s->m_iFrame, 2);
    EXPECT_EQ(s->m_iDirection, -1);
    auto one = Make({Anim("one", 1)});
    one->SetAnim("one", true);
    EXPECT_EQ(one->m_iFrame, 0);

    m_lLog.clear();
    s->SetAnim("nope", false);
    EXPECT_EQ(CountLines("Trying to play an anim that doesn't exist - nope"), 1);
    EXPECT_STREQ(s->m_currAnim.GetName(), "a");
}

TEST_F(VornakPlaybackTest, SetFrameFiresPastEventsInOrder)
{
    auto s = Make({Named("a", 7)});
    s->SetFrame(1, false);
    m_controller.m_lines.clear();
    s->SetFrame(5, true);
    EXPECT_EQ(m_controller.Joined(),
              "sound s2, leave out2, enter in2, sound s3, leave out3, enter in3, sound s4, leave out4, enter in4, "
              "leave out1, sound s5, enter in5");
    EXPECT_FALSE(s->m_bNodesValid);
}

TEST_F(VornakPlaybackTest, FramesOutsideTheAnimationAreClamped)
{
    struct Case {
        int frame;
        int expected;
    } cases[] = {{-3, 0}, {2, 2}, {4, 3}, {1000, 3}};
    for (const Case& c : cases) {
        auto s = Make({Anim("a", 4)});
        s->SetFrame(c.frame, true);
        EXPECT_EQ(s->m_iFrame, c.expected) << c.frame;
    }
    struct TimeCase {
        int32_t time;
        int frame;
        int32_t left;
    } times[] = {
        {0, 0, 0},
        {6553 * 2 + 5, 2, 5},     // 10 fps: 6553 per frame
        {-6553, 0, -6553},        // before the first frame: frame 0
        {6553 * 9, 3, 6553 * 6},  // past the last frame: the last frame
    };
    for (const TimeCase& t : times) {
        auto s = Make({Anim("a", 4)});
        s->SetAnimTime(Fixed::FromRaw(t.time));
        EXPECT_EQ(s->m_iFrame, t.frame) << t.time;
        EXPECT_EQ(s->m_fTime.Raw(), t.left) << t.time;
    }
}

TEST_F(VornakPlaybackTest, FrameRatesOfZeroOrLessHoldTheFrame)
{
    for (int fps : {0, -10}) {
        WAnim a = Anim("a", 3);
        a.fps = Fx(fps);
        auto s = Make({a});
        for (int i = 0; i < 5; ++i) s->Update(Fixed::FromRaw(kTenth));
        EXPECT_EQ(s->m_iFrame, 0) << fps;
        s->SetAnimTime(Fixed(2));
        EXPECT_EQ(s->m_iFrame, 0) << fps;
    }
}

TEST_F(VornakPlaybackTest, StopStartRestart)
{
    auto s = Make({Anim("a", 3)});
    s->Stop();
    s->Update(Fixed::FromRaw(kTenth));
    EXPECT_EQ(s->m_iFrame, 0);
    s->Start();
    EXPECT_EQ(Frames(*s, 3, kTenth), "122");
    s->Start();  // a finished animation stays finished
    EXPECT_TRUE(s->m_bFinished);
    s->Restart();
    EXPECT_FALSE(s->m_bFinished);
    EXPECT_EQ(s->m_iFrame, 0);
    EXPECT_EQ(Frames(*s, 1, kTenth), "1");
}

int g_calls[4];
void ListenerA(Sprite*, void* p_pData)
{
    ++g_calls[reinterpret_cast<intptr_t>(p_pData)];
}
void ListenerB(Sprite*, void*)
{
    ++g_calls[3];
}

TEST_F(VornakPlaybackTest, DestroyListeners)
{
    for (int& c : g_calls) c = 0;
    {
        auto s = Make({Anim("a", 1)});
        s->AddDestroyListener(ListenerA, reinterpret_cast<void*>(0));
        s->AddDestroyListener(ListenerA, reinterpret_cast<void*>(0));
        s->AddDestroyListener(ListenerA, reinterpret_cast<void*>(1));
        s->AddDestroyListener(ListenerA, reinterpret_cast<void*>(2));
        m_lLog.clear();
        s->AddDestroyListener(ListenerB, nullptr);
        EXPECT_EQ(CountLines("Too many destroy listeners set on vornak sprite"), 1);
        s->RemoveDestroyListener(ListenerA, reinterpret_cast<void*>(0));  // both slots
        s->AddDestroyListener(ListenerB, nullptr);
    }
    EXPECT_EQ(g_calls[0], 0);
    EXPECT_EQ(g_calls[1], 1);
    EXPECT_EQ(g_calls[2], 1);
    EXPECT_EQ(g_calls[3], 1);
}

TEST_F(VornakPlaybackTest, NodeOverridesAndQueries)
{
    auto s = Make({Anim("a", 2), Anim("b", 1)});
    s->m_bNodesValid = 1;
    s->HideNode("body");
    s->SetNodeColor("body", gfx::Color4b{1, 2, 3, 4});
    EXPECT_TRUE(s->m_bNodesValid);  // neither marks the nodes
    s->ShowNode("body");
    s->ShowNode(nullptr);
    s->RemoveNodeColor("body");
    EXPECT_EQ(s->m_hiddenNodes.GetCount(), 0u);
    EXPECT_EQ(s->m_nodeColors.GetCount(), 0u);
    m_lLog.clear();
    s->ReplaceNode("body", nullptr, math::Vec2D(), Fixed(), math::Vec2D());
    EXPECT_EQ(CountLines("Adding a NULL quad named body to Vornak"), 1);
    EXPECT_TRUE(s->m_bNodesValid);
    gfx::Quad2D q(Fixed(4), Fixed(4));
    s->ReplaceNode("body", &q, math::Vec2D(Fixed(1), Fixed(2)), Fixed(3), math::Vec2D());
    EXPECT_FALSE(s->m_bNodesValid);
    EXPECT_TRUE(s->HasAnim("b"));
    EXPECT_TRUE(s->AnimExists("a"));
    EXPECT_FALSE(s->HasAnim("c"));
    EXPECT_NE(s->GetAnim(1), nullptr);
    EXPECT_EQ(s->GetAnim(2), nullptr);
}

}  // namespace
}  // namespace vnktest
