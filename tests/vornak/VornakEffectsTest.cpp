// Node particle effects: references per name record at preload and unload,
// the batch made at construction, effect slots at SetAnim, and effects that
// keep running while the sprite is paused.
#include "VornakTestSupport.h"
#include "pfx/PFX_Emitter.h"

namespace vnktest {
namespace {

using math::Fixed;

class VornakEffectsTest : public VornakTest {
protected:
    void SetUp() override
    {
        VornakTest::SetUp();
        Put("fx/a.pfx", gfxtest::ReadFileBytes(std::string(VNK_SOURCE_DIR) + "/tests/pfx/data/sparkle.pfx"));
        Put("fx/b.pfx", gfxtest::ReadFileBytes(std::string(VNK_SOURCE_DIR) + "/tests/pfx/data/sparkle.pfx"));
    }
    static int Refs(const char* p_szFile)
    {
        pfx::Effect::LoadedEffect* e = pfx::Effect::FindLoadedEffect(p_szFile);
        return e ? e->m_iRefCount : 0;
    }
};

// Two animations whose first frames name fx/a.pfx, in two text records or
// through one shared record.
Bytes TwoAnimsNamingOneEffect(bool p_bShareRecord)
{
    WFile f;
    for (const char* name : {"one", "two"}) {
        WAnim a = Anim(name, 2);
        a.frames[0].nodes.push_back(EffectNode("spark", "fx/a.pfx"));
        a.frames[1].nodes.push_back(EffectNode("later", "fx/b.pfx"));  // not a first frame: not walked
        f.anims.push_back(a);
    }
    Bytes b = WritePacked(f);
    if (p_bShareRecord) {
        const uint32_t table = Get32(b, 8);
        auto resourceField = [&](int p_iAnim) {
            const uint32_t frames = Get32(b, table + 28 * uint32_t(p_iAnim) + 16);
            return Get32(b, frames + 20) + 36 + 4;  // node 1's resource
        };
        Put32(b, resourceField(1), Get32(b, resourceField(0)));
    }
    return b;
}

TEST_F(VornakEffectsTest, PreloadTakesOneReferencePerNameRecord)
{
    struct Case {
        bool share;
        int refs;
    } cases[] = {{true, 1}, {false, 2}};
    for (const Case& c : cases) {
        const Bytes bytes = TwoAnimsNamingOneEffect(c.share);
        Sprite::Preload("e.vnkb", CopyBytes(bytes), int(bytes.size()));
        EXPECT_EQ(Refs("fx/a.pfx"), c.refs) << c.share;
        EXPECT_EQ(Refs("fx/b.pfx"), 0);
        Sprite::Unload("e.vnkb");
        EXPECT_EQ(Refs("fx/a.pfx"), 0) << c.share;
    }
}

TEST_F(VornakEffectsTest, BatchSlotsAndSetAnim)
{
    const Bytes bytes = TwoAnimsNamingOneEffect(false);
    PutSprite("e.vnkb", bytes);
    Sprite s("e.vnkb", nullptr);
    ASSERT_NE(s.m_pFile, nullptr);
    // Two name records of the first frames: two batched effects.
    EXPECT_EQ(s.m_iNumBatchedEffects, 2);
    EXPECT_EQ(s.m_pFile->m_iNumEffectSlots, 1);
    ASSERT_NE(s.m_ppEffects, nullptr);
    ASSERT_NE(s.m_ppEffects[0], nullptr);
    EXPECT_STREQ(s.m_ppEffects[0]->m_sFileName, "fx/a.pfx");
    EXPECT_FALSE(s.m_ppEffects[0]->m_bRunning);  // neither started nor placed yet

    m_lLog.clear();
    s.SetAnim("one", false);
    s.SetAnim("two", false);
    EXPECT_EQ(CountLines("Duplicated PFX Slot"), 0);
    ASSERT_NE(s.m_ppEffects[0], nullptr);

    // A paused or finished sprite's effects keep running.
    s.m_ppEffects[0]->Start();
    s.Stop();
    for (int i = 0; i < 3; ++i) s.Update(Fixed::FromRaw(kTenth));
    ASSERT_GT(s.m_ppEffects[0]->GetNumEmitters(), 0);
    EXPECT_GT(s.m_ppEffects[0]->GetEmitter(0)->m_iNumParticles, 0);
    EXPECT_EQ(s.m_iFrame, 0);
}

TEST_F(VornakEffectsTest, FileWithoutEffects)
{
    WFile f;
    f.anims.push_back(Anim("a", 2));
    PutSprite("n.vnkb", WritePacked(f));
    Sprite::Preload("n.vnkb", nullptr, 0);
    {
        Sprite s("n.vnkb", nullptr);
        EXPECT_EQ(s.m_ppEffects, nullptr);
        EXPECT_EQ(s.m_ppBatchedEffects, nullptr);
        EXPECT_EQ(s.m_iNumBatchedEffects, 0);
        EXPECT_EQ(s.m_pFile->m_iNumEffectSlots, 0);
        s.UpdatePFX(Fixed(1));
        int count = -1;
        EXPECT_EQ(s.m_pFile->BatchEffects(count), nullptr);
        EXPECT_EQ(count, 0);
    }
    Sprite::Unload("n.vnkb");
}

}  // namespace
}  // namespace vnktest
