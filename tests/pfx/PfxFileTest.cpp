// Reading and writing .pfx files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/ThreadCpuTime.h"
#include "PfxTestSupport.h"
#include "GLO_MemoryStream.h"
#include "ZUL_String.h"
#include "pfx/PFX_AddGravityAffector.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_FadeAffector.h"
#include "pfx/PFX_RotateAffector.h"

namespace pfxtest {
namespace {

// Returns the whole file as one string. A file that cannot be opened gives an empty string and no
// error, so a wrong root directory first shows up in the tests as a failed emitter count.
std::string ReadData(const char* p_szName)
{
    // Without the variable the path is taken from the working directory, so the test must then be
    // started where tests/pfx/data can be reached.
    const char* szRoot = std::getenv("ZOQ_SOURCE_DIR");
    std::ifstream in(std::string(szRoot ? szRoot : ".") + "/tests/pfx/data/" + p_szName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using PfxFileTest = PfxTest;

// The expected values here are those of sparkle.pfx in the data folder, so the file and this test
// must change together. The emitters are looked up by position: 0 is "stars" and 1 is the one that
// follows it.
TEST_F(PfxFileTest, ReadsEffectEmittersMaterialsAndAffectors)
{
    pfx::Effect* pEffect = EffectFromText("fx/sparkle.pfx", ReadData("sparkle.pfx"));
    ASSERT_EQ(2, pEffect->GetNumEmitters());
    EXPECT_EQ(F(20), pEffect->m_vPos.y);
    EXPECT_TRUE(pEffect->m_b2D);
    EXPECT_EQ(2, pEffect->m_iEmitterCounter);

    pfx::Emitter* pStars = pEffect->GetEmitter(0);
    EXPECT_STREQ("stars", pStars->m_szName);
    EXPECT_TRUE(pStars->m_b2D);
    EXPECT_EQ(pfx::DT_SPHERE, pStars->m_eDistribution);
    EXPECT_EQ(200, pStars->m_iNumParticles);
    EXPECT_EQ(F(30), pStars->m_rBirthRate.minimum);
    EXPECT_STREQ("fx/particles.material:additive", pStars->m_Material.m_sParent.c_str());
    EXPECT_STREQ("starMat", pStars->m_Material.m_sName.c_str());
    EXPECT_FALSE(pStars->m_Material.m_bUseDefault);
    // This has to be an ASSERT, because the next line indexes the parameters and would read past
    // the end of a shorter list.
    ASSERT_EQ(2u, pStars->m_Material.m_aParams.size());
    EXPECT_STREQ("fx/star.png", pStars->m_Material.m_aParams[0].GetAttribute("value"));

    // Shared affectors come from the effect, even when they follow the emitters.
    pfx::Affector* pPull = pEffect->FindSharedAffector("pull");
    // The test stops here on null, since the pointer is cast and written through below.
    ASSERT_NE(nullptr, pPull);
    EXPECT_EQ(pPull, pStars->GetAffector(0));
    pfx::Emitter* pTrail = pEffect->GetEmitter(1);
    EXPECT_EQ(pPull, pTrail->GetAffector(0));
    // A write through the effect's pointer is read back through the second emitter, which shows
    // that both reach one object and not equal copies. Changing a shared affector therefore
    // changes every emitter that refers to it.
    static_cast<pfx::AddGravityAffector*>(pPull)->m_vGravity.y = F(1);
    EXPECT_EQ(F(1), static_cast<pfx::AddGravityAffector*>(pTrail->GetAffector(0))->m_vGravity.y);

    // "fade_out_affector" is a fade affector; the legacy velocity affector
    // takes the emitter's range.
    EXPECT_STREQ("fade_affector", pStars->GetAffector(1)->GetTypeName());
    EXPECT_EQ(pfx::FadeAffector::OVER_LIFE, static_cast<pfx::FadeAffector*>(pStars->GetAffector(1))->m_eMode);
    ASSERT_NE(nullptr, pStars->m_pVelocityAffector);
    // The velocity pointer is a second way to reach an affector that is already in the emitter's
    // list, here the one at index 2. It does not stand for an additional affector.
    EXPECT_EQ(pStars->GetAffector(2), pStars->m_pVelocityAffector);
    EXPECT_TRUE(pStars->m_pVelocityAffector->m_rVelocity.random);
    EXPECT_EQ(F(-1), pStars->m_pVelocityAffector->m_rVelocity.minimum.x);
    EXPECT_EQ(pfx::kPi, static_cast<pfx::RotateAffector*>(pStars->GetAffector(3))->m_fSpeed);

    // An unknown type is skipped; the plain-number duration fills the range.
    EXPECT_EQ(nullptr, pTrail->GetAffector(2));
    EXPECT_EQ(pfx::ET_BURST, pTrail->m_eType);
    EXPECT_EQ(pfx::VM_BILLBOARD_CHAIN, pTrail->m_eViewMode);
    EXPECT_TRUE(pTrail->m_bReduceOverlapping);
    EXPECT_EQ(F(2), pTrail->m_rDuration.maximum);
    // The file names the emitter to follow, and loading turns that name into a pointer to the
    // emitter within the same effect.
    EXPECT_EQ(pStars, pTrail->m_pFollowing);
    EXPECT_STREQ(pfx::MaterialRef::kDefaultKey, pTrail->m_Material.m_sParent.c_str());
    delete pEffect;
}

// Goes from file to effect to text, then to a second effect and a second text. The searches in the
// text pin the form that is written, while the field checks narrow down what was lost if the final
// comparison of the texts fails.
TEST_F(PfxFileTest, SaveAndLoadAgainGiveTheSameEffect)
{
    pfx::Effect* pFirst = EffectFromText("fx/sparkle.pfx", ReadData("sparkle.pfx"));
    const std::string saved = SaveToText(*pFirst);
    // The old type name is accepted on loading but not written back: the affector is saved under
    // the name its GetTypeName gives.
    EXPECT_EQ(std::string::npos, saved.find("fade_out_affector"));
    EXPECT_NE(std::string::npos, saved.find("type=\"fade_affector\""));
    EXPECT_NE(std::string::npos, saved.find("<materialInstance parent=\"fx/particles.material:additive\""));
    // A shared affector is written inside an emitter as a reference by name. Written out in full
    // there, it would come back as a separate object for each emitter.
    EXPECT_NE(std::string::npos, saved.find("<affector parent=\"pull\" />"));
    EXPECT_NE(std::string::npos, saved.find("<following name=\"stars\" />"));

    // The saved text is loaded under a name of its own, which keeps it apart from the effect
    // already loaded from the original.
    pfx::Effect* pSecond = EffectFromText("fx/sparkle_saved.pfx", saved);
    ASSERT_EQ(2, pSecond->GetNumEmitters());
    for (int i = 0; i < 2; ++i) {
        const pfx::Emitter* a = pFirst->GetEmitter(i);
        const pfx::Emitter* b = pSecond->GetEmitter(i);
        EXPECT_TRUE(a->m_Material.Equals(b->m_Material)) << i;
        EXPECT_EQ(a->m_iNumParticles, b->m_iNumParticles);
        EXPECT_EQ(a->m_eViewMode, b->m_eViewMode);
        EXPECT_EQ(a->m_rDuration.minimum, b->m_rDuration.minimum);
        EXPECT_EQ(a->m_lAffectors.GetCount(), b->m_lAffectors.GetCount());
    }
    EXPECT_EQ(pSecond->GetEmitter(0), pSecond->GetEmitter(1)->m_pFollowing);
    // The legacy form lasts for one load only: after a save the velocity affector comes back as an
    // ordinary one.
    EXPECT_FALSE(pSecond->GetEmitter(0)->m_pVelocityAffector->m_bIsLegacy);
    // Every setting, affector, link and material comes back: the second
    // save is the first one again.
    EXPECT_EQ(saved, SaveToText(*pSecond));
    delete pFirst;
    delete pSecond;
}

// An entity's properties in their binary form: raw 16.16 values.
std::string RawProperties(ent::Entity* p_pEntity)
{
    dravik::MemoryStream ms(256);
    p_pEntity->WriteProperties(&ms);
    unsigned uSize = 0;
    const unsigned char* p = ms.GetData(uSize);
    // The length is passed explicitly because binary values contain zero bytes, at which a plain C
    // string would end. The string is a copy, so it outlives the local stream.
    return std::string(reinterpret_cast<const char*>(p), uSize);
}

// Everything a loaded effect holds that its file gives, raw.
std::vector<std::string> RawEffect(pfx::Effect* p_pEffect)
{
    // The entries follow a fixed order: the effect, its shared affectors, then for each emitter
    // its properties, its link and its affectors. Two effects compare equal only if their lists
    // also have the same order and length.
    std::vector<std::string> r{RawProperties(p_pEffect)};
    for (ZUL::ListIterator it = p_pEffect->m_lSharedAffectors.First(); !it.IsEnd(); ++it)
        r.push_back(RawProperties(static_cast<pfx::Affector*>(*it)));
    for (int i = 0; i < p_pEffect->GetNumEmitters(); ++i) {
        pfx::Emitter* e = p_pEffect->GetEmitter(i);
        r.push_back(RawProperties(e));
        // The link is recorded by name, because the pointers of two separately loaded effects
        // differ even when the links match. A dash stands for no link.
        r.push_back(std::string("following ") + (e->m_pFollowing ? e->m_pFollowing->m_szName : "-"));
        for (ZUL::ListIterator it = e->m_lAffectors.First(); !it.IsEnd(); ++it) {
            pfx::Affector* a = static_cast<pfx::Affector*>(*it);
            // Type name and ownership go in front of the bytes, so that affectors of different
            // types with equal properties, or a shared one that came back as the emitter's own,
            // still count as different.
            r.push_back(std::string(a->GetTypeName()) + (a->m_bShared ? " shared " : " own ") + RawProperties(a));
        }
    }
    return r;
}

// The effects the repository holds (this folder's data and the fuzz seeds)
// come back from a save with the same values and are saved as the same text.
TEST_F(PfxFileTest, EveryEffectFileOfTheRepositoryRoundTrips)
{
    const char* szRoot = std::getenv("ZOQ_SOURCE_DIR");
    const std::filesystem::path root(szRoot ? szRoot : "../..");
    std::vector<std::filesystem::path> files;
    for (const char* szDir : {"tests/pfx/data", "fuzz/pfx/corpus/fuzz_pfx_effect"})
        for (const auto& entry : std::filesystem::directory_iterator(root / szDir))
            if (entry.path().extension() == ".pfx") files.push_back(entry.path());
    // Directory iteration has no specified order. Sorting makes the numbered effect names below
    // belong to the same files on each run.
    std::sort(files.begin(), files.end());
    // Guards against a pass with nothing tested, should the folders hold no .pfx files.
    ASSERT_GE(files.size(), 2u);
    int iFile = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Each file gets two names, such as fx/round0a.pfx for the original and fx/round0b.pfx for
        // its saved text, so no two loads in the loop share one.
        const std::string name = "fx/round" + std::to_string(iFile++);
        pfx::Effect* pFirst = EffectFromText((name + "a.pfx").c_str(), ss.str());
        const std::string saved = SaveToText(*pFirst);
        pfx::Effect* pSecond = EffectFromText((name + "b.pfx").c_str(), saved);
        EXPECT_EQ(RawEffect(pFirst), RawEffect(pSecond)) << path << "\n" << saved;
        // Materials are compared here because RawEffect does not include them. Both counts bound
        // the loop, since the EXPECT above lets the test go on even when the effects have
        // different numbers of emitters.
        for (int i = 0; i < pFirst->GetNumEmitters() && i < pSecond->GetNumEmitters(); ++i)
            EXPECT_TRUE(pFirst->GetEmitter(i)->m_Material.Equals(pSecond->GetEmitter(i)->m_Material)) << path << i;
        EXPECT_EQ(saved, SaveToText(*pSecond)) << path;
        delete pFirst;
        delete pSecond;
    }
}

// Covers both spellings of an empty emitter. The default pool size is 0, so a started effect can
// run a full second without a live particle.
TEST_F(PfxFileTest, EmittersWithoutPropertiesKeepTheirDefaults)
{
    pfx::Effect* pEffect = EffectFromText("fx/plain.pfx", "<effect><emitter/><emitter></emitter></effect>");
    ASSERT_EQ(2, pEffect->GetNumEmitters());
    pfx::Emitter* pEmitter = pEffect->GetEmitter(0);
    EXPECT_EQ(0, pEmitter->m_iNumParticles);
    pEffect->Start();
    pEffect->Update(F(1));
    EXPECT_EQ(nullptr, pEmitter->m_pLiveHead);
    EXPECT_STREQ(pfx::MaterialRef::kDefaultKey, pEmitter->m_Material.m_sParent.c_str());
    delete pEffect;
}

TEST_F(PfxFileTest, LoadingAgainReplacesEmittersAndSharedAffectors)
{
    const std::string text = ReadData("sparkle.pfx");
    pfx::Effect* pEffect = EffectFromText("fx/twice.pfx", text);
    enttest::ParsedXml xml(text);
    pEffect->Load(xml.First());
    EXPECT_EQ(2, pEffect->GetNumEmitters());
    // One and not two: the second load drops the earlier shared affector before it reads the new
    // one.
    EXPECT_EQ(1, pEffect->m_lSharedAffectors.GetCount());
    // The emitter must point at the affector of the second load. A link kept from the first would
    // point at an object that has been replaced.
    EXPECT_EQ(pEffect->FindSharedAffector("pull"), pEffect->GetEmitter(1)->GetAffector(0));
    delete pEffect;
}

// The first emitter follows b, b follows a, and c follows itself. Links are settled in file order,
// so a keeps its link to b, and the one from b back to a, which would close the circle, is
// dropped. The self-link of c is dropped as well.
TEST_F(PfxFileTest, EmittersFollowingEachOtherInACircleAreRefused)
{
    // The capture has to exist before the load, because the refusal is logged while the effect is
    // being read.
    enttest::LogCapture log;
    pfx::Effect* pEffect = EffectFromText(
        "fx/circle.pfx",
        "<effect><emitter><properties><string name=\"Name\" value=\"a\"/><int name=\"Num Particles\" value=\"5\"/>"
        "<float_range name=\"birth rate\" value=\"0, 100, 100\"/></properties><following name=\"b\"/></emitter>"
        "<emitter><properties><string name=\"Name\" value=\"b\"/><int name=\"Num Particles\" value=\"5\"/>"
        "<float_range name=\"birth rate\" value=\"0, 100, 100\"/></properties><following name=\"a\"/></emitter>"
        "<emitter><properties><string name=\"Name\" value=\"c\"/></properties><following name=\"c\"/></emitter>"
        "</effect>");
    ASSERT_EQ(3, pEffect->GetNumEmitters());
    EXPECT_EQ(pEffect->GetEmitter(1), pEffect->GetEmitter(0)->m_pFollowing);
    EXPECT_EQ(nullptr, pEffect->GetEmitter(1)->m_pFollowing);
    EXPECT_EQ(nullptr, pEffect->GetEmitter(2)->m_pFollowing);
    EXPECT_TRUE(log.Contains("in a circle"));
    pEffect->Start();
    // At 100 births a second each step of 0.1 asks for 10 particles from a pool of 5, so the
    // emitters also run with their pools used up.
    for (int i = 0; i < 5; ++i) pEffect->Update(F(0.1));
    const std::string saved = SaveToText(*pEffect);
    EXPECT_NE(std::string::npos, saved.find("<following name=\"b\" />"));
    delete pEffect;
}

// A file of many emitters, each following the one before, loads and clones
// in time that grows with the square of their number, not its cube.
TEST_F(PfxFileTest, ManyEmittersFollowingEachOtherLoadQuickly)
{
    // Large enough to tell the growth rates apart: 1500 squared is 2.25 million steps, 1500 cubed
    // is 3.375 billion.
    const int kCount = 1500;
    std::string text = "<effect>";
    for (int i = 0; i < kCount; ++i) {
        text += "<emitter><properties><string name=\"Name\" value=\"e" + std::to_string(i) + "\"/></properties>";
        // The first emitter has none before it and starts the chain.
        if (i > 0) text += "<following name=\"e" + std::to_string(i - 1) + "\"/>";
        text += "</emitter>";
    }
    text += "</effect>";
    const double start = ThreadCpuSeconds();
    pfx::Effect* pEffect = EffectFromText("fx/many.pfx", text);
    pfx::Effect* pClone = new pfx::Effect("fx/many.pfx", nullptr, 0, nullptr);
    // The time covers the load and the clone together, but not the building of the text.
    const double ms = (ThreadCpuSeconds() - start) * 1000.0;
    ASSERT_EQ(kCount, pClone->GetNumEmitters());
    // The clone's link has to lead to the clone's own emitter. A pointer copied from the original
    // would dangle once that effect is deleted.
    EXPECT_EQ(pClone->GetEmitter(kCount - 2), pClone->GetEmitter(kCount - 1)->m_pFollowing);
    EXPECT_EQ(nullptr, pClone->GetEmitter(0)->m_pFollowing);
    EXPECT_LT(ms, 6000);
    delete pClone;
    delete pEffect;
}

// Emitters of one effect share a particle budget: those asking past it get
// what is left (a log line each), and the effect and its clones still play.
TEST_F(PfxFileTest, AllEmittersOfAnEffectShareOneParticleBudget)
{
    const int kEmitters = 5;
    std::string text = "<effect>";
    for (int i = 0; i < kEmitters; ++i) {
        text += "<emitter><properties><string name=\"Name\" value=\"e" + std::to_string(i) +
                "\"/><float_range name=\"birth rate\" value=\"0, 100, 100\"/>"
                "<float_range name=\"lifetime\" value=\"0, 5, 5\"/>"
                "<int name=\"Num Particles\" value=\"" +
                std::to_string(i == 1 ? 10000 : pfx::Emitter::kMaxParticles) + "\"/></properties></emitter>";
    }
    text += "</effect>";
    enttest::LogCapture log;
    pfx::Effect* pEffect = EffectFromText("fx/greedy.pfx", text);
    pfx::Effect* pClone = new pfx::Effect("fx/greedy.pfx", nullptr, 0, nullptr);
    // Budget is handed out in file order. The first two requests fit, the third gets the remainder
    // and the last two get nothing. The smaller request of 10000 is what leaves a partial
    // remainder. If the limits change, that remainder must stay between 10 and kMaxParticles for
    // these values and the live counts below to hold.
    const int aExpected[kEmitters] = {pfx::Emitter::kMaxParticles, 10000,
                                      pfx::Emitter::kMaxEffectParticles - pfx::Emitter::kMaxParticles - 10000, 0, 0};
    for (pfx::Effect* p : {pEffect, pClone}) {
        ASSERT_EQ(kEmitters, p->GetNumEmitters());
        int iTotal = 0;
        for (int i = 0; i < kEmitters; ++i) {
            EXPECT_EQ(aExpected[i], p->GetEmitter(i)->m_iNumParticles) << i;
            iTotal += p->GetEmitter(i)->m_iNumParticles;
        }
        EXPECT_EQ(pfx::Emitter::kMaxEffectParticles, iTotal);
        p->Start();
        p->Update(F(0.1));
        // 100 births a second over 0.1 seconds make 10, and a lifetime of 5 keeps them all alive.
        // The emitter with a cut-down pool thus still emits normally, while the one with an empty
        // pool stays at 0.
        EXPECT_EQ(10, LiveCount(*p->GetEmitter(2)));
        EXPECT_EQ(0, LiveCount(*p->GetEmitter(4)));
    }
    // One line each for the third, fourth and fifth emitter. The capture spans the load and the
    // clone, so the clone must not log them again.
    EXPECT_EQ(3, log.Count("fx/greedy.pfx asks for more than"));
    delete pClone;
    delete pEffect;
}

// Many effects of one file (a sprite's effect nodes, say) share the bound on
// all pools: the effects past it get empty pools with a log line and still
// run; deleting them gives the particles back.
TEST_F(PfxFileTest, AllPoolsTogetherAreBounded)
{
    std::string text = "<effect>";
    for (int i = 0; i < 2; ++i) {
        text += "<emitter><properties><string name=\"Name\" value=\"e" + std::to_string(i) +
                "\"/><float_range name=\"birth rate\" value=\"0, 100, 100\"/>"
                "<int name=\"Num Particles\" value=\"16384\"/></properties></emitter>";
    }
    text += "</effect>";
    // Other pools may already exist when the test starts, so both the room left and the final
    // check are measured against this count.
    const int iBefore = pfx::Emitter::PooledParticles();
    enttest::LogCapture log;
    std::vector<pfx::Effect*> effects;
    effects.push_back(EffectFromText("fx/big.pfx", text));
    // Rounded down to whole effects. Together with the one loaded above, the loop makes two more
    // than this: if 7 would fit, 9 are created, so the last one is sure to find no room.
    const int kFit = (pfx::Emitter::kMaxPooledParticles - iBefore) / pfx::Emitter::kMaxEffectParticles;
    for (int i = 0; i < kFit + 1; ++i) effects.push_back(new pfx::Effect("fx/big.pfx", nullptr, 0, nullptr));
    EXPECT_LE(pfx::Emitter::PooledParticles(), pfx::Emitter::kMaxPooledParticles);
    pfx::Effect* pLast = effects.back();
    EXPECT_EQ(0, pLast->GetEmitter(1)->m_iNumParticles);
    EXPECT_TRUE(log.Contains("Particle pools hold"));
    pLast->Start();
    pLast->Update(F(0.1));
    pLast->GenerateMeshes();
    EXPECT_EQ(0, LiveCount(*pLast->GetEmitter(1)));
    for (pfx::Effect* p : effects) delete p;
    // The final count is taken after the unload, so that particles still held for the loaded file
    // are not mistaken for ones the deleted effects failed to return.
    pfx::Effect::UnloadAll();
    EXPECT_EQ(iBefore, pfx::Emitter::PooledParticles());
}

// There are no checks on values: the test passes if each text can be loaded, started, updated,
// drawn and saved. Only calls on the effect itself are used, since some of the texts may yield no
// emitter at all.
TEST_F(PfxFileTest, BrokenFilesGiveUsableEffects)
{
    // In order: no text, an unfinished tag, a negative particle count, elements without their
    // attributes plus a parent that does not exist, and an enum value of 99 where the eight
    // literals cover 0 to 7.
    const char* aTexts[] = {
        "",
        "<effect",
        "<effect><emitter><properties><int name=\"Num Particles\" value=\"-7\"/></properties></emitter></effect>",
        "<effect><emitter><materialInstance usedefault=\"true\"/><affector/><affector parent=\"x\"/>"
        "<following/></emitter><affector/></effect>",
        "<effect><emitter><properties><enum name=\"View Mode\" value=\"99\" "
        "literals=\"Billboard,+X,-X,+Y,-Y,+Z,-Z,BillboardChain\"/>"
        "<int name=\"Num Particles\" value=\"3\"/></properties></emitter></effect>",
    };
    int i = 0;
    for (const char* szText : aTexts) {
        enttest::LogCapture log;
        std::string name = "fx/broken" + std::to_string(i++) + ".pfx";
        pfx::Effect* pEffect = EffectFromText(name.c_str(), szText);
        pEffect->Start();
        for (int k = 0; k < 3; ++k) pEffect->Update(F(0.1));
        pEffect->GenerateMeshes();
        SaveToText(*pEffect);
        delete pEffect;
    }
}

}  // namespace
}  // namespace pfxtest
