// Material passes: defaults, the material-file words of every state, writing
// and reading back, and the property view.
#include <gtest/gtest.h>

#include <string>

#include "MaterialTestSupport.h"
#include "ent/ENT_PropertyStream.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"

using gfx::MaterialPass;
using gfx::MaterialPassGLES11;

namespace {

// Checks that a material pass starts from known defaults, reads its settings from XML words,
// writes them back and carries them through a property stream and a base-member copy. The tests
// build MaterialPassGLES11 objects with no owning technique and feed XML fragments through Read,
// which supplies the surrounding pass element. ExpectDefaults holds the baseline that the other
// expectations lean on, since a word that is not recognised often shows up as a field still at its
// default. The writing tests then load the produced text into a second pass and compare the
// fields.
class PassTest : public mattest::MaterialTest {
protected:
    // A pass read from the inside of a pass element.
    void Read(MaterialPass& p_pass, const std::string& p_sInside)
    {
        // The parsed document lives only for this call, yet the tests look at shader names
        // afterwards, so a pass has to keep its own copy of the strings it reads.
        mattest::ParsedXml doc("<pass>" + p_sInside + "</pass>");
        // A fatal assertion ends only this helper, not the calling test, so after a parse failure
        // the test goes on with a pass that was not loaded.
        ASSERT_NE(doc.First(), nullptr);
        EXPECT_TRUE(p_pass.LoadFromXml(doc.First()));
    }
};

// The baseline for a pass that nobody has configured. Changing a default here also changes the
// meaning of the table rows below that expect a field to be kept.
void ExpectDefaults(const MaterialPass& p)
{
    EXPECT_TRUE(p.depthTest);
    EXPECT_TRUE(p.depthWrite);
    EXPECT_EQ(p.depthFunc, gfx::COMPARE_LESS_EQUAL);
    EXPECT_FALSE(p.scissorTest);
    EXPECT_FALSE(p.alphaTest);
    EXPECT_EQ(p.alphaFunc, gfx::COMPARE_GREATER);
    EXPECT_EQ(p.alphaRef.Raw(), 0);
    EXPECT_FALSE(p.blend);
    EXPECT_EQ(p.srcBlend, gfx::BLEND_SRC_ALPHA);
    EXPECT_EQ(p.dstBlend, gfx::BLEND_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(p.blendEquation, gfx::BLENDEQUATION_ADD);
    EXPECT_FALSE(p.stencilTest);
    EXPECT_EQ(p.cullMode, gfx::CULL_BACK);
    EXPECT_EQ(p.stencilFunc, gfx::COMPARE_ALWAYS);
    EXPECT_EQ(p.stencilFailOp, gfx::STENCILOP_KEEP);
    EXPECT_EQ(p.stencilDepthFailOp, gfx::STENCILOP_KEEP);
    EXPECT_EQ(p.stencilPassOp, gfx::STENCILOP_KEEP);
    EXPECT_EQ(p.stencilRef, 0u);
    EXPECT_EQ(p.stencilMask, 0u);
    // Among the three stencil numbers, only the write mask starts with bits set; reference and
    // mask start at zero.
    EXPECT_EQ(p.stencilWriteMask, 15u);
    EXPECT_EQ(p.next, nullptr);
}

TEST_F(PassTest, APassWithOnlyShadersKeepsEveryDefault)
{
    MaterialPassGLES11 fresh(nullptr);
    ExpectDefaults(fresh);
    EXPECT_EQ(fresh.mode, MaterialPassGLES11::MODE_POSITION);

    // Loading must not disturb fields whose elements are absent, so the same baseline is checked
    // again after reading an element that holds nothing but shaders.
    MaterialPassGLES11 pass(nullptr);
    Read(pass, "<shaders vs=\"quad.fx:vs_main\" ps=\"quad.fx:ps_main\"/>");
    ExpectDefaults(pass);
    EXPECT_STREQ(pass.vertexShader, "quad.fx:vs_main");
    EXPECT_STREQ(pass.pixelShader, "quad.fx:ps_main");
}

// Each case reads one element into a pass whose fields start at the
// defaults and checks the field it names.
struct WordCase {
    const char* szInside;
    // A plain function is used because the fields have different types (bool, enumerations and the
    // alpha reference); each accessor turns its field into an int, so one table can hold all of
    // them.
    int (*pfnField)(const MaterialPass&);
    int iExpected;
};

// A bool converts to 0 or 1, which is why the on and off rows expect those numbers.
int DepthTest(const MaterialPass& p)
{
    return p.depthTest;
}
int DepthWrite(const MaterialPass& p)
{
    return p.depthWrite;
}
int DepthFunc(const MaterialPass& p)
{
    return p.depthFunc;
}
int Cull(const MaterialPass& p)
{
    return p.cullMode;
}
int Scissor(const MaterialPass& p)
{
    return p.scissorTest;
}
int AlphaTest(const MaterialPass& p)
{
    return p.alphaTest;
}
int Blend(const MaterialPass& p)
{
    return p.blend;
}
int AlphaFunc(const MaterialPass& p)
{
    return p.alphaFunc;
}
// Compares the stored raw number, so the expectation is exact and needs no floating-point
// tolerance.
int AlphaRef(const MaterialPass& p)
{
    return p.alphaRef.Raw();
}
int Src(const MaterialPass& p)
{
    return p.srcBlend;
}
int Dst(const MaterialPass& p)
{
    return p.dstBlend;
}
int Equation(const MaterialPass& p)
{
    return p.blendEquation;
}

TEST_F(PassTest, MaterialFileWordsFollowTheirCaseRules)
{
    // Some rows look at a field that their element does not set. For example, src="zero" is read
    // through Dst and expects 5, the default destination factor, which shows that setting one
    // factor leaves the other alone. In the same way func="sometimes" expects 3, the less-or-equal
    // default, and mode="Front" expects 1, the back-face default.
    const WordCase cases[] = {
        // "on" in any case switches on, any other value off; no value keeps.
        {"<depth test=\"ON\"/>", DepthTest, 1},
        {"<depth test=\"yes\"/>", DepthTest, 0},
        {"<depth write=\"off\"/>", DepthWrite, 0},
        {"<depth func=\"never\"/>", DepthTest, 1},
        // Compare names ignore case; an unknown word keeps the field.
        {"<depth func=\"GREATER_EQUAL\"/>", DepthFunc, 5},
        {"<depth func=\"not_equal\"/>", DepthFunc, 6},
        {"<depth func=\"sometimes\"/>", DepthFunc, 3},
        // Cull modes are case-sensitive.
        {"<culling mode=\"front\"/>", Cull, 2},
        {"<culling mode=\"both\"/>", Cull, 3},
        {"<culling mode=\"none\"/>", Cull, 0},
        {"<culling mode=\"Front\"/>", Cull, 1},
        {"<scissor test=\"On\"/>", Scissor, 1},
        {"<alpha test=\"on\" blend=\"on\"/>", AlphaTest, 1},
        {"<alpha test=\"on\" blend=\"on\"/>", Blend, 1},
        {"<alpha func=\"Less\"/>", AlphaFunc, 1},
        {"<alpha ref=\"0.5\"/>", AlphaRef, 32770},
        // Blend factors ignore case and become 11 for an unknown word.
        {"<alpha src=\"ONE\"/>", Src, 1},
        {"<alpha src=\"src_alpha_saturate\"/>", Src, 10},
        {"<alpha src=\"nonsense\"/>", Src, 11},
        {"<alpha dst=\"One_Minus_Dst_Color\"/>", Dst, 9},
        {"<alpha dst=\"\"/>", Dst, 11},
        {"<alpha src=\"zero\"/>", Dst, 5},
        {"<alpha equation=\"REVERSE_SUBTRACT\"/>", Equation, 2},
        {"<alpha equation=\"subtract\"/>", Equation, 1},
        {"<alpha equation=\"multiply\"/>", Equation, 0},
        // Element and attribute names ignore case.
        {"<DEPTH TEST=\"off\"/>", DepthTest, 0},
    };
    for (const WordCase& c : cases) {
        // Each row needs a new pass; a reused one would carry over the previous row's value, and a
        // kept default could no longer be told from a leftover.
        MaterialPassGLES11 pass(nullptr);
        Read(pass, std::string("<shaders vs=\"pos.fx:vs_main\"/>") + c.szInside);
        EXPECT_EQ(c.pfnField(pass), c.iExpected) << c.szInside;
    }
}

TEST_F(PassTest, EveryBlendFactorWordReadsAsItsIndex)
{
    // The position of a name in the table is its enumeration value, so inserting or reordering
    // names changes what existing files mean. Index 0 to 10 covers the eleven factor names, first
    // as stored and then in upper case.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(gfx::ConvertStringToBlendMode(gfx::g_aBlendFactorNames[i]), i);
        std::string sUpper = gfx::g_aBlendFactorNames[i];
        for (char& ch : sUpper) ch = static_cast<char>(toupper(ch));
        EXPECT_EQ(gfx::ConvertStringToBlendMode(sUpper.c_str()), i) << sUpper;
    }
    EXPECT_EQ(gfx::ConvertStringToBlendMode(nullptr), gfx::BLEND_UNSET);
    // Each name table ends with a null entry right after its last name: 11 blend factors, 8
    // compare functions, 4 cull modes and 3 equations. Adding a name moves the terminator and
    // these indices with it.
    EXPECT_EQ(gfx::g_aBlendFactorNames[11], nullptr);
    EXPECT_EQ(gfx::g_aCompareFuncNames[8], nullptr);
    EXPECT_EQ(gfx::g_aCullModeNames[4], nullptr);
    EXPECT_EQ(gfx::g_aBlendEquationNames[3], nullptr);
}

TEST_F(PassTest, WithoutAnAlphaElementReadingStopsAfterScissor)
{
    MaterialPassGLES11 pass(nullptr);
    // There is no alpha element here, so the scissor setting must still arrive while blending
    // stays at its default of off.
    Read(pass, "<shaders vs=\"pos.fx:vs_main\"/><scissor test=\"on\"/>");
    EXPECT_TRUE(pass.scissorTest);
    EXPECT_FALSE(pass.blend);
}

TEST_F(PassTest, ShaderNamesAreCutTo63Characters)
{
    const std::string sLong(100, 'v');
    MaterialPassGLES11 pass(nullptr);
    // The names are 100 characters long, so 37 are dropped from each. The cut is silent: Read
    // still expects the load to succeed.
    Read(pass, "<shaders vs=\"" + sLong + "\" ps=\"" + sLong + "\"/>");
    EXPECT_EQ(std::string(pass.vertexShader), sLong.substr(0, 63));
    EXPECT_EQ(std::string(pass.pixelShader), sLong.substr(0, 63));
    // Setting names from code obeys the same limit as reading them from a file, and a null name
    // empties the stored one instead of leaving the old text.
    pass.SetShader(sLong.c_str(), nullptr);
    EXPECT_EQ(std::string(pass.vertexShader), sLong.substr(0, 63));
    EXPECT_STREQ(pass.pixelShader, "");
}

TEST_F(PassTest, WritesTheFiveElementsInOrder)
{
    MaterialPassGLES11 pass(nullptr);
    Read(pass,
         "<shaders vs=\"quad.fx:vs_main\" ps=\"p\"/><alpha blend=\"on\" src=\"one\" dst=\"zero\" "
         "equation=\"subtract\" test=\"on\" ref=\"0.25\" func=\"always\"/><culling mode=\"none\"/>"
         "<depth test=\"off\" write=\"off\"/><scissor test=\"on\"/>");
    const std::string sText = mattest::WriteXml([&](xml::Writer& w) { pass.WriteToXml(&w); });
    // The whole text is compared, so element order, attribute order, line breaks and the leading
    // newline all count. The depth element has no func because its test is off, and the reference
    // given as 0.25 comes out as 0.24998.
    EXPECT_EQ(sText,
              "\n<shaders vs=\"quad.fx:vs_main\" ps=\"p\" />\n"
              "<alpha blend=\"on\" src=\"one\" dst=\"zero\" equation=\"subtract\" test=\"on\" ref=\"0.24998\" "
              "func=\"always\" />\n"
              "<culling mode=\"none\" />\n"
              "<depth test=\"off\" write=\"off\" />\n"
              "<scissor test=\"on\" />\n");
}

TEST_F(PassTest, WrittenAndReadBackKeepsEverySettingWithAnXmlForm)
{
    MaterialPassGLES11 pass(nullptr);
    // Nearly every value differs from its default, so a setting lost on the way would show. The
    // depth test stays on because func is written only when the test is on; switching it off would
    // make the depthFunc comparison fail.
    Read(pass,
         "<shaders vs=\"font.fx:vs_main\" ps=\"font.fx:ps_main\"/><alpha blend=\"on\" src=\"dst_color\" "
         "dst=\"one_minus_src_color\" equation=\"reverse_subtract\" test=\"on\" ref=\"0.75\" "
         "func=\"equal\"/><culling mode=\"front\"/><depth test=\"on\" func=\"always\" write=\"off\"/>"
         "<scissor test=\"on\"/>");
    const std::string sText = mattest::WriteXml([&](xml::Writer& w) { pass.WriteToXml(&w); });
    MaterialPassGLES11 back(nullptr);
    Read(back, sText);
    EXPECT_STREQ(back.vertexShader, pass.vertexShader);
    EXPECT_STREQ(back.pixelShader, pass.pixelShader);
    EXPECT_EQ(back.blend, pass.blend);
    EXPECT_EQ(back.srcBlend, pass.srcBlend);
    EXPECT_EQ(back.dstBlend, pass.dstBlend);
    EXPECT_EQ(back.blendEquation, pass.blendEquation);
    EXPECT_EQ(back.alphaTest, pass.alphaTest);
    EXPECT_EQ(back.alphaFunc, pass.alphaFunc);
    // The reference passes through decimal text, which does not hold the raw number exactly, so a
    // drift of up to 4 raw units is accepted.
    EXPECT_NEAR(back.alphaRef.Raw(), pass.alphaRef.Raw(), 4);
    EXPECT_EQ(back.cullMode, pass.cullMode);
    EXPECT_EQ(back.depthTest, pass.depthTest);
    EXPECT_EQ(back.depthFunc, pass.depthFunc);
    EXPECT_EQ(back.depthWrite, pass.depthWrite);
    EXPECT_EQ(back.scissorTest, pass.scissorTest);

    // With the tests off, their functions are not written and come back as
    // the defaults.
    MaterialPassGLES11 off(nullptr);
    Read(off, "<depth test=\"off\" func=\"never\"/><alpha test=\"off\" func=\"never\" ref=\"0.5\"/>");
    const std::string sOff = mattest::WriteXml([&](xml::Writer& w) { off.WriteToXml(&w); });
    MaterialPassGLES11 offBack(nullptr);
    Read(offBack, sOff);
    EXPECT_EQ(offBack.depthFunc, gfx::COMPARE_LESS_EQUAL);
    EXPECT_EQ(offBack.alphaFunc, gfx::COMPARE_GREATER);
    // The alpha reference goes the same way as the function: 0.5 was read into the first pass, but
    // with the test off it is not written and returns as 0.
    EXPECT_EQ(offBack.alphaRef.Raw(), 0);
}

TEST_F(PassTest, PropertiesCollectAndApplyTheSettings)
{
    MaterialPassGLES11 pass(nullptr);
    pass.blend = true;
    pass.srcBlend = gfx::BLEND_ONE;
    pass.cullMode = gfx::CULL_NONE;
    ent::PropertyStream collect(ent::PropertyStream::MODE_COLLECT);
    // The same Serialize call works in both directions, and the mode of the stream decides which.
    // In collect mode it fills the stream with named properties taken from the pass.
    pass.Serialize(&collect);
    const char* aNames[] = {"Alpha Blend", "Src Factor", "Dst Factor",  "Blend Eqn",  "Alpha Test", "Alpha Func",
                            "Alpha Ref",   "Depth Test", "Depth Write", "Depth Func", "Cull Mode"};
    // The count is asserted before the loop because the loop dereferences each property by index.
    // The order of the names is part of what is checked.
    ASSERT_EQ(collect.GetPropertyCount(), 11u);
    for (unsigned i = 0; i < 11; ++i) EXPECT_STREQ(collect.GetProperty(i)->GetName(), aNames[i]);
    char szText[64];
    collect.GetProperty("Src Factor")->GetString(szText, sizeof(szText));
    EXPECT_STREQ(szText, "one");
    collect.GetProperty("Cull Mode")->GetString(szText, sizeof(szText));
    EXPECT_STREQ(szText, "none");

    collect.GetProperty("Dst Factor")->SetString("dst_alpha");
    collect.GetProperty("Depth Test")->SetString("false");
    // The mode has to change before the next Serialize call; in collect mode the call gathers
    // values instead of setting the fields of the other pass.
    collect.m_iMode = ent::PropertyStream::MODE_APPLY;
    MaterialPassGLES11 other(nullptr);
    other.Serialize(&collect);
    // The second pass began at the defaults, so blend, source factor and cull mode must come from
    // the first pass, while destination factor and depth test come from the two strings edited in
    // between.
    EXPECT_TRUE(other.blend);
    EXPECT_EQ(other.srcBlend, gfx::BLEND_ONE);
    EXPECT_EQ(other.dstBlend, gfx::BLEND_DST_ALPHA);
    EXPECT_FALSE(other.depthTest);
    EXPECT_EQ(other.cullMode, gfx::CULL_NONE);
}

TEST_F(PassTest, CloneBaseMembersCopiesTheSettingsButNotTheChain)
{
    MaterialPassGLES11 from(nullptr);
    Read(from, "<shaders vs=\"pos_color.fx:vs_main\"/><alpha blend=\"on\" src=\"one\"/>");
    // Stencil values are set directly, to non-default values, so that their copy can be seen.
    from.stencilTest = true;
    from.stencilRef = 7;
    MaterialPassGLES11 to(nullptr);
    MaterialPassGLES11 tail(nullptr);
    // The target already has a successor, so a copy that also took over the source's null link
    // would be noticed.
    to.next = &tail;
    from.CloneBaseMembers(&to);
    EXPECT_STREQ(to.vertexShader, "pos_color.fx:vs_main");
    EXPECT_TRUE(to.blend);
    EXPECT_EQ(to.srcBlend, gfx::BLEND_ONE);
    EXPECT_TRUE(to.stencilTest);
    EXPECT_EQ(to.stencilRef, 7u);
    EXPECT_EQ(to.next, &tail);
    // Locals are destroyed in reverse order, so tail goes before to. Cutting the link first keeps
    // to from holding a pointer to a dead object.
    to.next = nullptr;
    // Passes of this back end return null from Clone, so callers have to cope with a technique
    // copy that has no passes. CloneBaseMembers is the way to copy settings.
    EXPECT_EQ(from.Clone(static_cast<gfx::MaterialTechnique*>(nullptr)), nullptr);
}

}  // namespace
