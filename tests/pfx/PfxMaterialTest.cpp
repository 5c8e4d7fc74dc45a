// Emitters' material instances made by the material manager: the default,
// instances named in files, shared default instances and private
// materials, and the instance written back and read again.
#include <memory>

#include "PfxTestSupport.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/materials/MaterialTestSupport.h"

namespace pfxtest {
namespace {

// SetUp stores this text as dravik/materials/dravik.material. An emitter that gets no usable
// material of its own is expected to end up with the material named here, so the tests compare
// against that name.
const char kDefaultLibrary[] =
    "<library><material name=\"defaultPosTexColorPfx\"><technique name=\"shading\"><shaders "
    "vs=\"quad.fx:vs_main\"/></technique></material></library>";
// Emitters reach this material as file, colon, material name: fx/particles.material:additive. Its
// intensity parameter of 1 is what the glow instance overrides with 0.75.
const char kParticleLibrary[] =
    "<library><material name=\"additive\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
    "</technique><params><intensity value=\"1\" type=\"float\"/></params></material></library>";

// Emitter a asks for an instance of its own, named and with its own intensity, while b and c ask
// for the parent's shared default instance. The order matters to the batching test: b and c must
// be neighbours to draw in one run.
const char kEffect[] =
    "<effect><emitter><properties><string name=\"Name\" value=\"a\"/><int name=\"Num Particles\" value=\"4\"/>"
    "</properties><materialInstance parent=\"fx/particles.material:additive\" usedefault=\"false\" "
    "name=\"glow\"><intensity value=\"0.75\"/></materialInstance></emitter>"
    "<emitter><properties><string name=\"Name\" value=\"b\"/><int name=\"Num Particles\" value=\"4\"/>"
    "</properties><materialInstance parent=\"fx/particles.material:additive\" usedefault=\"true\"/></emitter>"
    "<emitter><properties><string name=\"Name\" value=\"c\"/><int name=\"Num Particles\" value=\"4\"/>"
    "</properties><materialInstance parent=\"fx/particles.material:additive\" usedefault=\"true\"/></emitter>"
    "</effect>";

// Gives each test a fresh material manager and recording batch, installed through the static
// pointers of their classes. The fixture owns both objects, so the pointers must be cleared before
// the objects go.
class PfxMaterialTest : public mattest::MaterialTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything made here lives
        // inside its lifetime.
        mattest::MaterialTest::SetUp();
        WriteFile("dravik/materials/dravik.material", kDefaultLibrary);
        WriteFile("fx/particles.material", kParticleLibrary);
        // The manager is made after both library files are written, so they are there whenever it
        // comes to read them.
        m_pManager.reset(new gfx::MaterialManager());
        gfx::MaterialManager::m_pInstance = m_pManager.get();
        pfx::EmitterBatch::m_pInstance = &m_batch;
    }
    void TearDown() override
    {
        // Emitters hold smart pointers to materials and instances, so the effects left in the
        // cache are dropped while the manager still exists.
        pfx::Effect::UnloadAll();
        pfx::EmitterBatch::m_pInstance = nullptr;
        // Called on the member itself, because the static pointer is already null. GenerateMeshes
        // can leave a run undrawn, and this ends it before the materials' manager is destroyed.
        m_batch.FlushBatches();
        gfx::MaterialManager::m_pInstance = nullptr;
        // Reset by hand rather than left to the fixture's destructor, which would run only after
        // the base TearDown.
        m_pManager.reset();
        mattest::MaterialTest::TearDown();
    }

    std::unique_ptr<gfx::MaterialManager> m_pManager;
    // Held by value, so it outlasts TearDown and its list of flushes starts empty for each test.
    RecordingBatch m_batch;
};

TEST_F(PfxMaterialTest, ANewEmitterDrawsWithItsOwnInstanceOfTheDefault)
{
    // No file or text is involved: the emitters are added in code, so what they hold is what a new
    // emitter starts with.
    pfx::Effect effect;
    pfx::Emitter* a = effect.AddEmitter();
    pfx::Emitter* b = effect.AddEmitter();
    ASSERT_TRUE(a->m_spMaterialInstance);
    EXPECT_STREQ("defaultPosTexColorPfx", a->m_spMaterial->name);
    EXPECT_EQ(a->m_spMaterial.get(), a->m_spMaterialInstance->GetParent());
    // Both instances have the same parent, yet they are separate objects, so a parameter set on
    // one emitter's instance does not reach the other's.
    EXPECT_NE(a->m_spMaterialInstance, b->m_spMaterialInstance);
}

TEST_F(PfxMaterialTest, FilesNameInstancesAndSharedDefaultInstances)
{
    pfx::Effect* pEffect = EffectFromText("fx/m.pfx", kEffect);
    pfx::Emitter* a = pEffect->GetEmitter(0);
    pfx::Emitter* b = pEffect->GetEmitter(1);
    pfx::Emitter* c = pEffect->GetEmitter(2);
    ASSERT_TRUE(a->m_spMaterialInstance);
    EXPECT_STREQ("glow", a->m_spMaterialInstance->name);
    EXPECT_STREQ("additive", a->m_spMaterial->name);
    // The shared default instance: one object, so the two emitters draw in one run.
    ASSERT_TRUE(b->m_spMaterialInstance);
    EXPECT_EQ(b->m_spMaterialInstance, c->m_spMaterialInstance);
    EXPECT_EQ(b->m_spMaterial->GetDefaultInstance(), b->m_spMaterialInstance.get());

    // A clone shares the instances of the prototype.
    pfx::Effect* pClone = new pfx::Effect("fx/m.pfx", nullptr, 0, nullptr);
    // The clone was given the file name with null text, and no such file was written by this
    // fixture, so its emitters can only come from the effect loaded above under the same name.
    EXPECT_EQ(a->m_spMaterial, pClone->GetEmitter(0)->m_spMaterial);

    // One particle each is enough, since the test counts runs. No Update follows, which is why the
    // bounds are still empty at the first GenerateMeshes.
    for (pfx::Emitter* e : {a, b, c}) e->EmitParticle(math::Vec3D());
    pEffect->GenerateMeshes();  // empty bounds: culled
    EXPECT_EQ(0u, m_batch.m_uiNumVerts);
    // With culling off, the same particles reach the batch without any bounds being computed.
    pEffect->m_bUseCulling = false;
    pEffect->GenerateMeshes();
    // There are two runs but one flush: a's run is drawn when the instance changes, and the run of
    // b and c stays pending because GenerateMeshes does not flush at its end.
    EXPECT_EQ(1u, m_batch.m_flushes.size());  // a's run ends when b's instance comes
    EXPECT_EQ(12u, m_batch.m_uiNumVerts);     // b and c share one
    delete pClone;
    delete pEffect;
}

TEST_F(PfxMaterialTest, TheLiveInstanceIsWrittenAndReadBack)
{
    pfx::Effect* pFirst = EffectFromText("fx/m.pfx", kEffect);
    const std::string saved = SaveToText(*pFirst);
    // The instance's own parameters (here the texture of its shader) go
    // inside the element the reader takes them from.
    EXPECT_NE(std::string::npos,
              saved.find("<materialInstance parent=\"fx/particles.material:additive\" usedefault=\"false\" "
                         "name=\"glow\">\n\t\t\t<g_texture0 "));
    // The saved text is loaded under another name, so that the cache cannot answer with the first
    // effect and the text is really parsed.
    pfx::Effect* pSecond = EffectFromText("fx/m_saved.pfx", saved);
    const gfx::MaterialInstance* pA = pFirst->GetEmitter(0)->m_spMaterialInstance.get();
    const gfx::MaterialInstance* pB = pSecond->GetEmitter(0)->m_spMaterialInstance.get();
    ASSERT_TRUE(pA && pB);
    // Reading the text again makes a new instance for an emitter with usedefault false, equal in
    // name, parent and parameter layout but not the same object.
    EXPECT_NE(pA, pB);
    EXPECT_STREQ(pA->name, pB->name);
    EXPECT_EQ(pA->GetParent(), pB->GetParent());
    EXPECT_TRUE(pB->IsCompatible(pA));
    // Emitter b uses the shared default instance, and both effects find the same parent material,
    // so here the pointers are equal across the two effects.
    EXPECT_EQ(pFirst->GetEmitter(1)->m_spMaterialInstance, pSecond->GetEmitter(1)->m_spMaterialInstance);
    // Saving what was reloaded must give the same text, so nothing is lost or added by a round
    // trip.
    EXPECT_EQ(saved, SaveToText(*pSecond));
    delete pFirst;
    delete pSecond;
}

TEST_F(PfxMaterialTest, AnUnknownMaterialKeepsTheDefault)
{
    // SetUp writes no fx/none.material, so the parent cannot be found. The emitter draws with the
    // default while its reference keeps the name that was asked for.
    pfx::Effect* pEffect = EffectFromText(
        "fx/u.pfx", "<effect><emitter><materialInstance parent=\"fx/none.material:x\"/></emitter></effect>");
    pfx::Emitter* e = pEffect->GetEmitter(0);
    ASSERT_TRUE(e->m_spMaterialInstance);
    EXPECT_STREQ("defaultPosTexColorPfx", e->m_spMaterial->name);
    EXPECT_STREQ("fx/none.material:x", e->m_Material.m_sParent.c_str());  // written back as read
    delete pEffect;
}

// A private material is read only from an emitter without any
// `materialInstance`; one that names no parent keeps the default.
TEST_F(PfxMaterialTest, APrivateMaterialIsReadOnlyWithoutAMaterialInstance)
{
    // The same element goes into both emitters. Only the second also has a materialInstance, so
    // any difference between the two comes from that element.
    const char kPrivate[] =
        "<material name=\"own\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/></technique>"
        "</material>";
    pfx::Effect* pEffect = EffectFromText("fx/p.pfx", std::string("<effect><emitter>") + kPrivate +
                                                          "</emitter><emitter><materialInstance usedefault=\"true\"/>" +
                                                          kPrivate + "</emitter></effect>");
    ASSERT_EQ(2, pEffect->GetNumEmitters());
    pfx::Emitter* pOwn = pEffect->GetEmitter(0);
    ASSERT_TRUE(pOwn->m_spMaterial);
    EXPECT_STREQ("own", pOwn->m_spMaterial->name);
    // A private material has no named instance, so its emitter uses the material's own default
    // instance.
    EXPECT_EQ(pOwn->m_spMaterial->GetDefaultInstance(), pOwn->m_spMaterialInstance.get());
    pfx::Emitter* pDefault = pEffect->GetEmitter(1);
    ASSERT_TRUE(pDefault->m_spMaterial);
    EXPECT_STREQ("defaultPosTexColorPfx", pDefault->m_spMaterial->name);
    EXPECT_EQ(pDefault->m_spMaterial.get(), pDefault->m_spMaterialInstance->GetParent());
    delete pEffect;
}

// A private material goes back into the file as the element it was read
// from, so the emitter reloads with that material and not the default.
TEST_F(PfxMaterialTest, APrivateMaterialIsWrittenBackAndReadAgain)
{
    // The render_order attribute and the intensity parameter are there to show that the whole
    // element survives, not just its name.
    const std::string kText =
        "<effect><emitter><properties><string name=\"Name\" value=\"p\"/></properties>"
        "<material name=\"own\" render_order=\"3\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\"/>"
        "</technique><params><intensity value=\"0.5\" type=\"float\"/></params></material></emitter></effect>";
    pfx::Effect* pFirst = EffectFromText("fx/own.pfx", kText);
    const std::string saved = SaveToText(*pFirst);
    // A materialInstance element in the saved text would stop the private material from being read
    // on reload, as the previous test shows.
    EXPECT_EQ(std::string::npos, saved.find("materialInstance")) << saved;
    EXPECT_NE(std::string::npos, saved.find("<material name=\"own\" render_order=\"3\">")) << saved;
    pfx::Effect* pSecond = EffectFromText("fx/own_saved.pfx", saved);
    pfx::Emitter* pEmitter = pSecond->GetEmitter(0);
    ASSERT_TRUE(pEmitter && pEmitter->m_spMaterial);
    EXPECT_STREQ("own", pEmitter->m_spMaterial->name);
    EXPECT_EQ(pEmitter->m_spMaterial->GetDefaultInstance(), pEmitter->m_spMaterialInstance.get());
    // The materials are separate objects made from separate texts, so the stored references are
    // compared by content.
    EXPECT_TRUE(pFirst->GetEmitter(0)->m_Material.Equals(pEmitter->m_Material));
    EXPECT_EQ(saved, SaveToText(*pSecond));
    delete pFirst;
    delete pSecond;
}

// Every parameter of an instance is kept and written whole, however many
// there are and however long their values and the instance's name.
TEST_F(PfxMaterialTest, LongAndManyInstanceParametersAreWrittenWhole)
{
    const std::string sLongName(40, 'n'), sLongValue(300, 'v');
    for (const char* szUseDefault : {"true", "false"}) {
        std::string text =
            "<effect><emitter><materialInstance parent=\"fx/particles.material:additive\" usedefault=\"" +
            std::string(szUseDefault) + "\" name=\"" + sLongName + "\">";
        // Twenty parameters, p0 to p19, each with its own number as value; with tex added below,
        // the reference must hold 21.
        for (int i = 0; i < 20; ++i) text += "<p" + std::to_string(i) + " value=\"" + std::to_string(i) + "\"/>";
        text += "<tex value=\"" + sLongValue + "\"/></materialInstance></emitter></effect>";
        pfx::Effect* pFirst = EffectFromText("fx/long.pfx", text);
        // This refers into pFirst, so pFirst has to stay alive until the comparison with the
        // reloaded effect is done.
        const pfx::MaterialRef& ref = pFirst->GetEmitter(0)->m_Material;
        EXPECT_EQ(21u, ref.m_aParams.size());
        EXPECT_EQ(sLongName, ref.m_sName);
        const std::string saved = SaveToText(*pFirst);
        EXPECT_NE(std::string::npos, saved.find("name=\"" + sLongName + "\"")) << saved;
        if (std::string(szUseDefault) == "true") {
            // The shared default instance writes the parameters as read.
            EXPECT_NE(std::string::npos, saved.find("<p19 value=\"19\" />")) << saved;
            EXPECT_NE(std::string::npos, saved.find("value=\"" + sLongValue + "\"")) << saved;
        }
        pfx::Effect* pSecond = EffectFromText("fx/long_saved.pfx", saved);
        EXPECT_EQ(sLongName, pSecond->GetEmitter(0)->m_Material.m_sName);
        if (std::string(szUseDefault) == "true") {
            EXPECT_TRUE(ref.Equals(pSecond->GetEmitter(0)->m_Material));
        }
        EXPECT_EQ(saved, SaveToText(*pSecond));
        delete pFirst;
        delete pSecond;
    }
}

}  // namespace
}  // namespace pfxtest
