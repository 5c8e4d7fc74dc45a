// Effects: the prototype cache, cloning, the emitter list and control.
#include "PfxTestSupport.h"
#include "io/IO_File.h"
#include "pfx/PFX_AddGravityAffector.h"

namespace pfxtest {
namespace {

// A small effect with each kind of internal link: emitter A uses the shared affector g by name,
// and emitter B follows A. The tests count on its two emitters, the pool of 8 in A and the y
// position of 2.
const char* const kSmall =
    "<effect><properties><vec3d name=\"Pos\" value=\"1, 2, 3\"/></properties>"
    "<affector type=\"add_gravity_affector\"><properties><string name=\"Name\" value=\"g\"/></properties></affector>"
    "<emitter><properties><string name=\"Name\" value=\"A\"/><int name=\"Num Particles\" value=\"8\"/>"
    "</properties><affector parent=\"g\"/></emitter>"
    "<emitter><properties><string name=\"Name\" value=\"B\"/><int name=\"Num Particles\" value=\"4\"/>"
    "</properties><following name=\"A\"/></emitter></effect>";

using EffectTest = PfxTest;

// Looks the entry up afresh on each call, because the entry disappears along with its last user
// and a kept pointer would dangle. A file without an entry counts as 0.
int RefCount(const char* p_szFile)
{
    const pfx::Effect::LoadedEffect* pEntry = pfx::Effect::FindLoadedEffect(p_szFile);
    return pEntry ? pEntry->m_iRefCount : 0;
}

// The cache is keyed by file name. The first effect parses its text and leaves a prototype behind,
// and later effects of that name are cloned from it, each holding one reference.
TEST_F(EffectTest, TheFirstEffectParsesAndLaterOnesClone)
{
    pfx::Effect* pFirst = EffectFromText("fx/a.pfx", kSmall);
    ASSERT_NE(nullptr, pfx::Effect::m_pLoadedEffects);
    EXPECT_EQ(1, RefCount("fx/a.pfx"));
    EXPECT_STREQ("fx/a.pfx", pFirst->m_szName);
    // The second one never reads the text it is given.
    pfx::Effect* pSecond = EffectFromText("fx/a.pfx", "<nothing/>");
    EXPECT_EQ(2, RefCount("fx/a.pfx"));
    // The text passed in had no emitters, so these two can only come from the prototype.
    EXPECT_EQ(2, pSecond->GetNumEmitters());
    EXPECT_EQ(F(2), pSecond->m_vPos.y);
    EXPECT_STRNE("fx/a.pfx", pSecond->m_szName);
    // Deleting the effect that did the parsing must not take the prototype away from the clone,
    // which still holds a reference.
    delete pFirst;
    EXPECT_EQ(1, RefCount("fx/a.pfx"));
    delete pSecond;
    EXPECT_EQ(nullptr, pfx::Effect::m_pLoadedEffects);
}

// Preloads and instances share one count. It runs 1 and 2 for the preloads, 1 after an unload, 2
// with the instance, 1 after the second unload and 0 once the instance is deleted, when the entry
// goes too.
TEST_F(EffectTest, APreloadKeepsThePrototypeUntilTheLastInstanceGoes)
{
    std::string text(kSmall);
    pfx::Effect::PreloadEffect("fx/p.pfx", &text[0], static_cast<int>(text.size()));
    ASSERT_EQ(1, RefCount("fx/p.pfx"));
    EXPECT_TRUE(pfx::Effect::FindLoadedEffect("fx/p.pfx")->m_bPreloaded);
    // No text is needed here, since the name is already cached and the call just adds a reference.
    pfx::Effect::PreloadEffect("fx/p.pfx", nullptr, 0);
    EXPECT_EQ(2, RefCount("fx/p.pfx"));
    pfx::Effect::UnloadEffect("fx/p.pfx");
    pfx::Effect* pEffect = new pfx::Effect("fx/p.pfx", nullptr, 0, nullptr);
    EXPECT_EQ(2, RefCount("fx/p.pfx"));
    pfx::Effect::UnloadEffect("fx/p.pfx");
    EXPECT_EQ(1, RefCount("fx/p.pfx"));
    EXPECT_EQ(2, pEffect->GetNumEmitters());
    delete pEffect;
    EXPECT_EQ(nullptr, pfx::Effect::FindLoadedEffect("fx/p.pfx"));
    EXPECT_EQ(nullptr, pfx::Effect::m_pLoadedEffects);
    pfx::Effect::UnloadEffect("fx/p.pfx");  // nothing left: nothing happens
}

// Without text the effect is looked for as a file. When there is none, the failure is logged, no
// entry is left in the cache, and an effect built that way is empty and counts as finished.
TEST_F(EffectTest, AMissingFileLogsAndCachesNothing)
{
    enttest::LogCapture log;
    pfx::Effect::PreloadEffect("fx/none_such.pfx", nullptr, 0);
    EXPECT_TRUE(log.Contains("Unable to find PFX fx/none_such.pfx"));
    EXPECT_EQ(nullptr, pfx::Effect::m_pLoadedEffects);
    pfx::Effect effect("fx/none_such.pfx", nullptr, 0, nullptr);
    EXPECT_EQ(0, effect.GetNumEmitters());
    EXPECT_TRUE(effect.HasFinished());
    EXPECT_FALSE(effect.HasSomethingToRender());
    EXPECT_EQ(nullptr, pfx::Effect::m_pLoadedEffects);
}

// The emitter sits under a foreign root element and is not picked up. The calls that follow check
// that the whole cycle of start, update and mesh generation copes with an empty emitter list.
TEST_F(EffectTest, ADocumentWithoutAnEffectGivesAnEmptyUsableEffect)
{
    enttest::LogCapture log;
    pfx::Effect* pEffect = EffectFromText("fx/bare.pfx", "<other><emitter/></other>");
    EXPECT_EQ(0, pEffect->GetNumEmitters());
    pEffect->Start();
    pEffect->Update(F(0.1));
    pEffect->GenerateMeshes();
    EXPECT_TRUE(pEffect->HasFinished());
    delete pEffect;
}

TEST_F(EffectTest, UnloadAllDropsEveryPrototype)
{
    // Deleting the sole instance at once drops its prototype as well, so fx/x.pfx is no longer in
    // the cache when UnloadAll runs.
    delete EffectFromText("fx/x.pfx", kSmall);
    pfx::Effect::PreloadEffect("fx/y.pfx", nullptr, 0);
    std::string text(kSmall);
    // This preload holds a reference that no instance will give back, so it takes UnloadAll to
    // clear it.
    pfx::Effect::PreloadEffect("fx/z.pfx", &text[0], static_cast<int>(text.size()));
    ASSERT_NE(nullptr, pfx::Effect::m_pLoadedEffects);
    pfx::Effect::UnloadAll();
    EXPECT_EQ(nullptr, pfx::Effect::m_pLoadedEffects);
}

TEST_F(EffectTest, DumpListsThePrototypes)
{
    std::string text(kSmall);
    pfx::Effect::PreloadEffect("fx/dump.pfx", &text[0], static_cast<int>(text.size()));
    // The capture starts after the preload, so what it sees comes from the dump.
    enttest::LogCapture log;
    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 64);
    pfx::Effect::DumpLoadedEffects(pFile);
    // The text is copied out before Close, because the buffer belongs to the memory file.
    const std::string written(reinterpret_cast<const char*>(pFile->GetMemFileBufferPtr()), pFile->GetSize());
    io::File::Close(pFile);
    // The file receives just the entry line, while the heading goes to the log.
    EXPECT_EQ("Effect: fx/dump.pfx \n", written);
    EXPECT_TRUE(log.Contains("Loaded effects:"));
    EXPECT_TRUE(log.Contains("Effect: fx/dump.pfx"));
}

// Runs the same checks on the parsed effect and on its clone. A clone that copied pointers as they
// stand would have its follower, shared affector and back pointers aimed at objects of another
// effect.
TEST_F(EffectTest, ACloneBindsLinksAndSharedAffectorsToItsOwnObjects)
{
    pfx::Effect* pFirst = EffectFromText("fx/c.pfx", kSmall);
    pfx::Effect* pSecond = EffectFromText("fx/c.pfx", kSmall);
    for (pfx::Effect* pEffect : {pFirst, pSecond}) {
        pfx::Emitter* pA = pEffect->GetEmitter(0);
        pfx::Emitter* pB = pEffect->GetEmitter(1);
        EXPECT_EQ(pEffect, pA->m_pEffect);
        EXPECT_EQ(pA, pB->m_pFollowing);
        pfx::Affector* pShared = pEffect->FindSharedAffector("g");
        ASSERT_NE(nullptr, pShared);
        // The emitter uses the effect's shared object itself and not a copy, so a change to the
        // shared affector reaches every emitter that refers to it.
        EXPECT_EQ(pShared, pA->GetAffector(0));
        EXPECT_EQ(pEffect, pShared->m_pEffect);
        EXPECT_EQ(8, pA->m_iNumParticles);
    }
    EXPECT_NE(pFirst->FindSharedAffector("g"), pSecond->FindSharedAffector("g"));
    delete pFirst;
    delete pSecond;
}

// Flipping negates both x bounds in place without swapping them, so -0.5 to 2 becomes 0.5 to -2
// with the minimum above the maximum. A second flip therefore gives back the exact start values.
TEST_F(EffectTest, FlippingTwiceRestoresTheVelocityRanges)
{
    pfx::Effect effect;
    pfx::Emitter* pEmitter = effect.AddEmitter();
    pEmitter->m_rVelocity.minimum.x = F(-0.5);
    pEmitter->m_rVelocity.maximum.x = F(2);
    effect.FlipHorizontal();
    EXPECT_EQ(F(0.5), pEmitter->m_rVelocity.minimum.x);
    EXPECT_EQ(F(-2), pEmitter->m_rVelocity.maximum.x);
    EXPECT_TRUE(pEmitter->m_bFlipHorizontal);
    // Setting the state it already has must do nothing. Negating again here would bring back -0.5.
    effect.SetFlipHorizontal(true);  // already flipped: unchanged
    EXPECT_EQ(F(0.5), pEmitter->m_rVelocity.minimum.x);
    effect.FlipHorizontal();
    EXPECT_EQ(F(-0.5), pEmitter->m_rVelocity.minimum.x);
    EXPECT_EQ(F(2), pEmitter->m_rVelocity.maximum.x);
}

TEST_F(EffectTest, EmitterListOperations)
{
    pfx::Effect effect;
    pfx::Emitter* p0 = effect.AddEmitter();
    pfx::Emitter* p1 = effect.AddEmitter();
    pfx::Emitter* p2 = effect.AddEmitter();
    EXPECT_STREQ("Emitter0", p0->m_szName);
    EXPECT_STREQ("Emitter2", p2->m_szName);
    // Moves p2 in front of p0, which makes the order p2, p0, p1.
    effect.MoveEmitter(p2, p0);
    EXPECT_EQ(0, effect.GetEmitterIdx(p2));
    EXPECT_EQ(1, effect.GetEmitterIdx(p0));
    // Names stay with their emitters when the order changes, so Emitter0 is still p0 although it
    // now has index 1.
    p1->SetFollowingEmitterByName("Emitter0");
    p2->SetFollowingEmitterByName("Emitter0");
    // Deleting an emitter also clears the links of those that follow it; otherwise p1 and p2 would
    // be left pointing at freed memory.
    effect.DeleteEmitter(p0);
    EXPECT_EQ(nullptr, p1->m_pFollowing);
    EXPECT_EQ(nullptr, p2->m_pFollowing);
    EXPECT_EQ(-1, effect.GetEmitterIdx(p0));
    EXPECT_EQ(2, effect.GetNumEmitters());
    effect.Set2D(true);
    EXPECT_TRUE(p1->m_b2D && p2->m_b2D);
}

// With no emitters there is nothing to wait for, so even an effect that was never started counts
// as finished.
TEST_F(EffectTest, AnEffectWithoutEmittersHasFinished)
{
    pfx::Effect effect;
    EXPECT_TRUE(effect.HasFinished());
    EXPECT_FALSE(effect.HasSomethingToRender());
}

// At 10 births a second, half a second gives 5 particles, which fits the pool of 8. The half
// second spent disabled is not made up afterwards, or the pool would be full.
TEST_F(EffectTest, StartRunsEveryEmitterAndADisabledEffectDoesNotUpdate)
{
    pfx::Effect* pEffect = EffectFromText("fx/run.pfx", kSmall);
    pfx::Emitter* pA = pEffect->GetEmitter(0);
    pA->m_rBirthRate = ent::FloatRange{false, F(10), F(10)};
    pEffect->Start();
    EXPECT_TRUE(pEffect->m_bRunning);
    EXPECT_TRUE(pA->m_bEmitting);
    pEffect->m_bEnabled = false;
    pEffect->Update(F(0.5));
    EXPECT_EQ(0, LiveCount(*pA));
    pEffect->m_bEnabled = true;
    pEffect->Update(F(0.5));
    EXPECT_EQ(5, LiveCount(*pA));
    EXPECT_TRUE(pEffect->HasSomethingToRender());
    pEffect->Reset();
    EXPECT_EQ(0, LiveCount(*pA));
    delete pEffect;
}

}  // namespace
}  // namespace pfxtest
