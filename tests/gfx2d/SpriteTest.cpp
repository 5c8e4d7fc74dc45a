// Frame sprites: the .sprb and XML descriptions, the manager's sharing and
// counting, and playback (loop, toggle, play once, events, hotspots).
// Degenerate descriptions (no animations, no frames, frame times of zero or
// less) never hang or index out of range, and unloading a description that
// live sprites use leaves it to them.
#include <string>
#include <vector>

#include "Gfx2DTestSupport.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/2D/GFX_SpriteManager.h"

namespace gfx2dtest {
namespace {

using gfx::Sprite;
using gfx::SpriteManager;
using math::Fixed;

// A test-side writer of the packed form.
struct SprbFrame {
    std::string file;
    uint32_t flags;  // bit 0 time valid, bit 1 hotspot valid
    // These three are written as they stand, so callers give raw 16.16 values; rect and offset
    // below are whole pixels, which MakeSprb shifts up by 16.
    int32_t time, hx, hy;
    int32_t rect[4];
    int32_t offset[2];
};
struct SprbAnim {
    std::string name;
    // Bit 0 says that the animation's own time is valid; frames without a time of their own then
    // take it.
    uint32_t flags;
    int32_t time;
    // Mode 0 plays once, 1 loops and 2 toggles. A flip word of 1 reads back as flipped, 0 or 2 as
    // not flipped.
    uint32_t mode, flip;
    std::vector<SprbFrame> frames;
};

// Stores the word low byte first over four bytes that must already exist; it never grows the
// buffer.
void Put32(gfxtest::Bytes& p_b, size_t p_at, uint32_t p_u)
{
    for (int i = 0; i < 4; ++i) p_b[p_at + size_t(i)] = uint8_t(p_u >> (8 * i));
}

// Builds the file as a 24-byte header, then one 28-byte record per animation, then the names and
// frame tables in the order they are met. Every reference is a byte offset from the start of the
// file, so nothing depends on where the growing vector keeps its storage.
gfxtest::Bytes MakeSprb(const std::vector<SprbAnim>& p_anims, int32_t p_hx = 0, int32_t p_hy = 0)
{
    gfxtest::Bytes b(24, 0);
    Put32(b, 4, uint32_t(p_anims.size()));
    Put32(b, 8, 24);
    Put32(b, 16, uint32_t(p_hx));
    Put32(b, 20, uint32_t(p_hy));
    // All the records are reserved before anything is appended, so that they stay contiguous. With
    // two animations the first name lands at 24 + 56 = 80.
    b.resize(24 + 28 * p_anims.size(), 0);
    auto addString = [&](const std::string& s) {
        const size_t at = b.size();
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return uint32_t(at);
    };
    for (size_t a = 0; a < p_anims.size(); ++a) {
        const SprbAnim& anim = p_anims[a];
        const size_t rec = 24 + 28 * a;
        // addString may reallocate the buffer, but it has returned before Put32 writes, and Put32
        // takes the vector by reference, so the write goes to the current storage.
        Put32(b, rec, addString(anim.name));
        Put32(b, rec + 4, anim.flags);
        Put32(b, rec + 8, uint32_t(anim.time));
        Put32(b, rec + 12, uint32_t(anim.frames.size()));
        // Taken after the name is appended, so a table need not be aligned to four bytes: a single
        // animation called "a" has its table at 24 + 28 + 2 = 54.
        const size_t table = b.size();
        Put32(b, rec + 16, uint32_t(table));
        Put32(b, rec + 20, anim.mode);
        Put32(b, rec + 24, anim.flip);
        // The whole table is made first so that the strings added per frame land behind it and
        // leave the 56-byte stride intact.
        b.resize(table + 56 * anim.frames.size(), 0);
        for (size_t k = 0; k < anim.frames.size(); ++k) {
            const SprbFrame& f = anim.frames[k];
            const size_t fr = table + 56 * k;
            Put32(b, fr, addString("x"));
            Put32(b, fr + 4, addString(f.file));
            Put32(b, fr + 8, f.flags);
            Put32(b, fr + 12, uint32_t(f.time));
            Put32(b, fr + 16, uint32_t(f.hx));
            Put32(b, fr + 20, uint32_t(f.hy));
            // Pixels become 16.16 here: a width of 8 is stored as 0x80000.
            for (int v = 0; v < 4; ++v) Put32(b, fr + 24 + 4 * size_t(v), uint32_t(f.rect[v] << 16));
            Put32(b, fr + 40, uint32_t(f.offset[0] << 16));
            Put32(b, fr + 44, uint32_t(f.offset[1] << 16));
        }
    }
    return b;
}

// The default flags mark the time as valid. Pass 0 to leave the frame to its animation's time, or
// to one second if that has none either.
SprbFrame Frame(int32_t p_time, uint32_t p_flags = 1, int32_t p_x = 0)
{
    return SprbFrame{"art/sheet.png", p_flags, p_time, 0, 0, {p_x, 0, 8, 8}, {0, 0}};
}

const int32_t kTenth = 6554;  // 0.1 s

class SpriteTest : public Gfx2DTest {
protected:
    void SetUp() override
    {
        Gfx2DTest::SetUp();
        // The sheet is 32 x 8, room for four of the 8 x 8 frames side by side; a frame described
        // without a rectangle shows all 32 columns.
        Put("art/sheet.png", gfxtest::MakeRgbaPng(32, 8, gfxtest::Bytes(32 * 8 * 4, 255)));
        m_pManager.reset(new SpriteManager());
    }
    void TearDown() override
    {
        // The manager was made after the base fixture was set up, so it goes before the base is
        // torn down.
        m_pManager.reset();
        Gfx2DTest::TearDown();
    }
    // Every sprite made here has the description hotspot (10, 10). A name that is still loaded
    // keeps its first description, so a test that needs a second one at the same time must pass
    // another name.
    Sprite* Make(const std::vector<SprbAnim>& p_anims, const char* p_szName = "s")
    {
        Put(std::string(p_szName) + ".sprb", MakeSprb(p_anims, 10 << 16, 10 << 16));
        m_pManager->LoadSprite(p_szName, (std::string(p_szName) + ".sprb").c_str(), nullptr);
        return m_pManager->CreateSprite(p_szName, nullptr);
    }
    std::unique_ptr<SpriteManager> m_pManager;
};

struct Event {
    Sprite::CallbackType type;
    int frame;
};
// Shared by the callbacks of all the tests, so a test that reads it clears it first.
std::vector<Event> g_events;
void Record(Sprite* p_s, Sprite::CallbackType p_t, void*)
{
    g_events.push_back({p_t, p_s->GetCurrentFrame()});
}
// Removes itself while the sprite is still calling its callbacks, with the same arguments it was
// added with. The frame of -1 tells its entry from those of Record.
void RemoveSelf(Sprite* p_s, Sprite::CallbackType, void*)
{
    g_events.push_back({Sprite::LOOPED, -1});
    p_s->RemoveAnimCallback(RemoveSelf, Sprite::LOOPED, nullptr, 0);
}

TEST_F(SpriteTest, PackedDescriptionAndFrameTimes)
{
    SprbFrame own = Frame(kTenth, 1 | 2, 8);
    own.hx = 3 << 16;
    own.hy = 4 << 16;
    Sprite* s = Make({SprbAnim{"walk", 1, 2 * kTenth, 1, 2, {Frame(kTenth), Frame(0, 0), own}},
                      SprbAnim{"idle", 0, 0, 0, 1, {Frame(0, 0)}}});
    ASSERT_NE(s, nullptr);
    const Sprite::SpriteInfo* info = s->GetSpriteInfo();
    ASSERT_EQ(info->m_iNumAnims, 2);
    EXPECT_STREQ(info->m_pAnims[0].m_sName, "walk");
    EXPECT_FALSE(info->m_pAnims[0].m_bFlip);  // flip word 2
    EXPECT_TRUE(info->m_pAnims[1].m_bFlip);
    // The three sources of a frame's time in turn: its own, its animation's, and one second (65536
    // raw) when neither is marked valid.
    EXPECT_EQ(info->m_pAnims[0].m_pFrames[0].m_fDuration.Raw(), kTenth);
    EXPECT_EQ(info->m_pAnims[0].m_pFrames[1].m_fDuration.Raw(), 2 * kTenth);
    EXPECT_EQ(info->m_pAnims[1].m_pFrames[0].m_fDuration.Raw(), 65536);
    EXPECT_TRUE(info->m_pAnims[0].m_pFrames[2].m_bHasHotSpot);
    EXPECT_EQ(info->m_pAnims[0].m_pFrames[2].m_aRect[0].ToInt(), 8);
    EXPECT_STREQ(s->GetId(), "s");
    EXPECT_EQ(s->GetWidth().ToInt(), 8);
    // The first frame carries no hotspot, so the description's (10, 10) applies.
    EXPECT_EQ(s->GetCurrHotSpot().x.ToInt(), 10);
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, XmlDescription)
{
    // The text probes the parser's leniency: hotspot numbers may be parted by a comma or a space,
    // "TRUE" in capitals does not count as a flip, and the unknown type "bounce" falls back to
    // looping.
    Put("a.xml", [] {
        std::string t =
            "<sprite hotspot=\"4, 5\"><anim name=\"run\" type=\"PLAY_ONCE\" flip=\"TRUE\" frame_time=\"0.5\">"
            "<frame file=\"art/sheet.png\"/><frame file=\"art/sheet.png\" frame_time=\"0.25\" hotspot=\"1 2\"/>"
            "</anim><anim name=\"x\" type=\"bounce\" flip=\"true\"><frame file=\"art/sheet.png\"/></anim></sprite>";
        return gfxtest::Bytes(t.begin(), t.end());
    }());
    m_pManager->LoadSprite("a", "a.xml", nullptr);
    // This description has no animations, so the count of 2 below shows that the first load was
    // kept.
    Put("a.sprb", MakeSprb({}));
    m_pManager->LoadSprite("a", "a.sprb", nullptr);  // already loaded: kept
    Sprite* s = m_pManager->CreateSprite("a", "mine");
    ASSERT_NE(s, nullptr);
    const Sprite::SpriteInfo* info = s->GetSpriteInfo();
    ASSERT_EQ(info->m_iNumAnims, 2);
    EXPECT_EQ(info->m_vHotSpot.y.ToInt(), 5);
    EXPECT_EQ(info->m_pAnims[0].m_ePlayMode, Sprite::PLAY_ONCE);
    EXPECT_FALSE(info->m_pAnims[0].m_bFlip);
    EXPECT_EQ(info->m_pAnims[1].m_ePlayMode, Sprite::LOOP);
    EXPECT_TRUE(info->m_pAnims[1].m_bFlip);
    // Decimal text need not convert to the exact 16.16 value, hence the margin of 4 raw units.
    EXPECT_NEAR(info->m_pAnims[0].m_pFrames[0].m_fDuration.Raw(), 32768, 4);
    EXPECT_NEAR(info->m_pAnims[0].m_pFrames[1].m_fDuration.Raw(), 16384, 4);
    EXPECT_EQ(info->m_pAnims[1].m_pFrames[0].m_fDuration.Raw(), 65536);
    EXPECT_EQ(info->m_pAnims[0].m_pFrames[0].m_aRect[2].ToInt(), 32);
    EXPECT_TRUE(info->m_pAnims[0].m_pFrames[1].m_bHasHotSpot);
    EXPECT_STREQ(s->GetId(), "mine");
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, LoopToggleAndPlayOnceStepping)
{
    g_events.clear();
    Sprite* s = Make({SprbAnim{"loop", 0, 0, 1, 0, {Frame(kTenth), Frame(kTenth), Frame(kTenth)}},
                      SprbAnim{"toggle", 0, 0, 2, 0, {Frame(kTenth), Frame(kTenth), Frame(kTenth), Frame(kTenth)}},
                      SprbAnim{"once", 0, 0, 0, 0, {Frame(kTenth), Frame(kTenth)}}});
    s->AddAnimCallback(Record, Sprite::FINISHED | Sprite::LOOPED | Sprite::TOGGLED, nullptr, 0);
    // The same callback added again with equal arguments must not count twice: each loop below is
    // expected to log one event.
    s->AddAnimCallback(Record, Sprite::FINISHED | Sprite::LOOPED | Sprite::TOGGLED, nullptr, 0);
    ASSERT_TRUE(s->SetAnim("loop"));
    // 16384 is two frames of 6554 and a rest of 3276. The rest is carried over, and the next tenth
    // makes 9830, one more step, which wraps to frame 0.
    s->Update(Fixed::FromRaw(16384));  // 0.25 s
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    EXPECT_TRUE(g_events.empty());
    s->Update(Fixed::FromRaw(kTenth));
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].type, Sprite::LOOPED);

    g_events.clear();
    ASSERT_TRUE(s->SetAnim("toggle"));
    std::vector<int> frames;
    for (int k = 0; k < 8; ++k) {
        s->Update(Fixed::FromRaw(kTenth));
        frames.push_back(s->GetCurrentFrame());
    }
    // The end frames are shown once per turn, not twice. The two events are the turns at frame 3
    // and at frame 0.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].type, Sprite::TOGGLED);

    g_events.clear();
    ASSERT_TRUE(s->SetAnim("once"));
    s->Update(Fixed::FromRaw(kTenth));
    EXPECT_FALSE(s->IsFinished());
    s->Update(Fixed::FromRaw(kTenth));
    EXPECT_TRUE(s->IsFinished());
    // A finished animation stays on its last frame.
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].type, Sprite::FINISHED);
    // The finished state lasts only until the next update, even one of no time.
    s->Update(Fixed());
    EXPECT_FALSE(s->IsFinished());
    // SetAnim matches the case of the name, GetAnimIndex does not.
    EXPECT_FALSE(s->SetAnim("ONCE"));
    EXPECT_EQ(s->GetAnimIndex("ONCE"), 2);
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, FrameReachedCallbacksAndSelfRemoval)
{
    g_events.clear();
    Sprite* s = Make({SprbAnim{"loop", 0, 0, 1, 0, {Frame(kTenth), Frame(kTenth), Frame(kTenth)}}});
    s->AddAnimCallback(Record, Sprite::FRAME_REACHED | Sprite::FINISHED, nullptr, 2);
    s->AddAnimCallback(RemoveSelf, Sprite::LOOPED, nullptr, 0);
    // The frame number matters only to FRAME_REACHED: this animation has no frame 7, yet the
    // callback runs on each loop.
    s->AddAnimCallback(Record, Sprite::LOOPED, nullptr, 7);
    // One full loop and 10 raw units over, so each of the two updates loops exactly once.
    s->Update(Fixed::FromRaw(3 * kTenth + 10));
    s->Update(Fixed::FromRaw(3 * kTenth + 10));
    // Frame 2 reached twice; the self-removing callback ran once and the one
    // after it still ran on both loops.
    ASSERT_EQ(g_events.size(), 5u);
    EXPECT_EQ(g_events[0].type, Sprite::FRAME_REACHED);
    EXPECT_EQ(g_events[0].frame, 2);
    EXPECT_EQ(g_events[1].frame, -1);
    EXPECT_EQ(g_events[2].type, Sprite::LOOPED);
    EXPECT_EQ(g_events[3].type, Sprite::FRAME_REACHED);
    EXPECT_EQ(g_events[4].type, Sprite::LOOPED);
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, FrameOffsetsMoveTheHotspotAndTurnOnMirroring)
{
    SprbFrame shifted = Frame(kTenth);
    shifted.offset[0] = 2;
    shifted.offset[1] = 3;
    Sprite* s = Make({SprbAnim{"a", 0, 0, 1, 0, {Frame(kTenth), shifted}}});
    s->Update(Fixed::FromRaw(kTenth));
    // The frame's offset is taken from the hotspot: 10 - 2 = 8 across and 10 - 3 = 7 down.
    EXPECT_EQ(s->GetCurrHotSpot().x.ToInt(), 8);
    EXPECT_EQ(s->GetCurrHotSpot().y.ToInt(), 7);
    EXPECT_TRUE(s->m_bFlipHotSpot);
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, DegenerateDescriptionsNeverHangOrIndexOutOfRange)
{
    const std::vector<std::vector<SprbAnim>> cases = {
        {},
        {SprbAnim{"empty", 0, 0, 1, 0, {}}},
        {SprbAnim{"zero", 0, 0, 1, 0, {Frame(0), Frame(0)}}},
        {SprbAnim{"negative", 0, 0, 2, 0, {Frame(-5)}}},
        {SprbAnim{"single", 0, 0, 2, 0, {Frame(kTenth)}}},
        {SprbAnim{"once", 0, 0, 0, 0, {Frame(0)}}},
    };
    int n = 0;
    for (const auto& anims : cases) {
        std::string name = "d" + std::to_string(n++);
        Sprite* s = Make(anims, name.c_str());
        ASSERT_NE(s, nullptr) << name;
        for (int k = 0; k < 5; ++k) s->Update(Fixed::FromRaw(kTenth * 3));
        if (!anims.empty()) {
            EXPECT_TRUE(s->SetAnim(anims[0].name.c_str()));
        }
        s->Update(Fixed(100));
        // A description without animations may leave no current one, and an empty animation has no
        // valid frame index, so the range is checked only where frames exist.
        if (s->GetCurrentAnim() && s->GetCurrentAnim()->m_iNumFrames > 0) {
            EXPECT_GE(s->GetCurrentFrame(), 0);
            EXPECT_LT(s->GetCurrentFrame(), s->GetCurrentAnim()->m_iNumFrames);
        }
        s->GetBoundingBox();
        m_pManager->DestroySprite(s);
    }
}

TEST_F(SpriteTest, TinyFrameTimesUnderAHugeStepAreBoundedPerUpdate)
{
    int looped = 0;
    Sprite* s = Make({SprbAnim{"tiny", 0, 0, 1, 0, {Frame(1), Frame(1)}}}, "tiny");
    ASSERT_NE(s, nullptr);
    s->AddAnimCallback([](Sprite*, Sprite::CallbackType, void* p) { ++*static_cast<int*>(p); }, Sprite::LOOPED, &looped,
                       0);
    s->m_fSpeed = Fixed(100);
    // 100 times 300 is 30000 seconds, which still fits 16.16. At one raw unit a frame it would
    // take nearly two thousand million steps without the bound.
    s->Update(Fixed(300));
    // Two frames make a loop, so half of the allowed steps end in one.
    EXPECT_EQ(looped, Sprite::kMaxStepsPerUpdate / 2);
    // The time left over at the bound is dropped, not carried into the next update.
    EXPECT_EQ(s->GetFrameTime().Raw(), 0);
    EXPECT_EQ(s->GetCurrentFrame(), 0);
    // An ordinary step is untouched by the bound.
    s->m_fSpeed = Fixed(1);
    // Three steps of one unit: to frame 1, round to 0 with one more loop, and to 1 again.
    s->Update(Fixed::FromRaw(3));
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    EXPECT_EQ(s->GetFrameTime().Raw(), 0);
    EXPECT_EQ(looped, Sprite::kMaxStepsPerUpdate / 2 + 1);
    m_pManager->DestroySprite(s);
}

TEST_F(SpriteTest, BadPackedFilesAreRefused)
{
    gfxtest::Bytes good = MakeSprb({SprbAnim{"a", 0, 0, 1, 0, {Frame(kTenth)}}});
    std::vector<gfxtest::Bytes> bad;
    // The cuts fall inside the header, inside the animation record, and inside the last file name,
    // which so loses its terminating zero.
    for (size_t cut : {size_t(10), size_t(30), good.size() - 3})
        bad.emplace_back(good.begin(), good.begin() + long(cut));
    gfxtest::Bytes hugeCount = good;
    // At 28 bytes a record this count needs 7 * 2^32 bytes, which is 0 in 32-bit arithmetic; the
    // size has to be checked in a wider type or by division.
    Put32(hugeCount, 4, 0x40000000);
    bad.push_back(hugeCount);
    gfxtest::Bytes farTable = good;
    // Adding one record's 28 bytes to this offset wraps round to 12 in 32 bits.
    Put32(farTable, 8, 0xFFFFFFF0u);
    bad.push_back(farTable);
    gfxtest::Bytes farFrames = good;
    Put32(farFrames, 24 + 16, 0x7FFFFFFF);
    bad.push_back(farFrames);
    for (const gfxtest::Bytes& b : bad) EXPECT_EQ(SpriteManager::LoadFromSPRB(b.data(), int(b.size())), nullptr);
    Sprite::SpriteInfo* ok = SpriteManager::LoadFromSPRB(good.data(), int(good.size()));
    ASSERT_NE(ok, nullptr);
    SpriteManager::FreeInfo(ok);
    Put("cut.sprb.bak", bad[0]);
    m_pManager->LoadSprite("cut", "cut.sprb.bak", nullptr);
    // A refused file leaves its name unloaded, so no sprite can be made from it.
    EXPECT_EQ(m_pManager->CreateSprite("cut", nullptr), nullptr);
}

// Animations pointing at one shared frame table: a few load with their
// frames, but a file cannot make more frames than it has bytes.
TEST_F(SpriteTest, SharedFrameTablesCannotMultiplyAFile)
{
    auto shared = [](size_t p_anims, size_t p_frames) {
        std::vector<SprbAnim> anims(p_anims, SprbAnim{"a", 0, 0, 1, 0, {}});
        // Only the first animation gets real frames; the loop below points the others at its table
        // by patching their count and offset words.
        anims[0].frames.assign(p_frames, Frame(kTenth));
        gfxtest::Bytes b = MakeSprb(anims);
        const uint32_t table = uint32_t(b[24 + 16]) | (uint32_t(b[24 + 17]) << 8) | (uint32_t(b[24 + 18]) << 16) |
                               (uint32_t(b[24 + 19]) << 24);
        for (size_t a = 1; a < p_anims; ++a) {
            Put32(b, 24 + 28 * a + 12, uint32_t(p_frames));
            Put32(b, 24 + 28 * a + 16, table);
        }
        return b;
    };
    const gfxtest::Bytes few = shared(3, 20);
    Sprite::SpriteInfo* ok = SpriteManager::LoadFromSPRB(few.data(), int(few.size()));
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(ok->m_iNumAnims, 3);
    EXPECT_EQ(ok->m_pAnims[2].m_iNumFrames, 20);
    EXPECT_EQ(ok->m_pAnims[2].m_pFrames[19].m_fDuration.Raw(), kTenth);
    SpriteManager::FreeInfo(ok);

    const gfxtest::Bytes many = shared(3000, 1000);  // 3 million frames from about 170 KB
    // Emptied so that the count below sees only this load's message.
    m_lLog.clear();
    EXPECT_EQ(SpriteManager::LoadFromSPRB(many.data(), int(many.size())), nullptr);
    EXPECT_EQ(CountLines("more frames than it has bytes"), 1);
}

TEST_F(SpriteTest, CountingAndUnloadingUnderLiveSprites)
{
    Sprite* a = Make({SprbAnim{"a", 0, 0, 1, 0, {Frame(kTenth)}}});
    Sprite* b = m_pManager->CreateSprite("s", "b");
    m_pManager->DestroySprite(a);
    // Both sprites share one description; it goes with the last of them, not with the first.
    EXPECT_TRUE(m_pManager->IsLoaded("s"));
    m_pManager->DestroySprite(b);
    EXPECT_FALSE(m_pManager->IsLoaded("s"));
    EXPECT_EQ(m_pManager->CreateSprite("s", nullptr), nullptr);

    // Unloading while a sprite plays: the name goes, the description stays
    // until that sprite is destroyed.
    Sprite* c = Make({SprbAnim{"a", 0, 0, 1, 0, {Frame(kTenth), Frame(kTenth)}}}, "t");
    m_pManager->UnloadSprite("t");
    EXPECT_FALSE(m_pManager->IsLoaded("t"));
    c->Update(Fixed::FromRaw(kTenth));
    EXPECT_STREQ(c->GetCurrentAnimName(), "a");
    // The name "t" is gone already, so this must not free the description that c still plays.
    m_pManager->UnloadAllSprites();
    c->Update(Fixed::FromRaw(kTenth));
    m_pManager->DestroySprite(c);
    // Unloading a name that was never loaded does nothing.
    m_pManager->UnloadSprite("none");
}

}  // namespace
}  // namespace gfx2dtest
