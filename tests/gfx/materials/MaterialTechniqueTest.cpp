// Techniques: pass order by index, stepping through passes, the form without
// pass elements and the written indices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaterialTestSupport.h"
#include "gfx/common/GFX_MaterialTechnique.h"
#include "gfx/gles11/GFX_MaterialPassGLES11.h"

using gfx::MaterialPass;
using gfx::MaterialTechnique;

namespace {

// Checks how a technique turns its XML into a linked chain of passes and how that chain is
// stepped, written and built. Pass creates elements whose pixel program is a short tag, Read loads
// a technique from them, and Order follows the next links to list the tags, so chain order can be
// compared as plain strings. A technique keeps its own stepping position, so successive
// MoveToNextPass calls depend on each other.
class TechniqueTest : public mattest::MaterialTest {
protected:
    void Read(MaterialTechnique& p_technique, const std::string& p_sText)
    {
        mattest::ParsedXml doc(p_sText);
        ASSERT_NE(doc.First(), nullptr);
        EXPECT_TRUE(p_technique.LoadFromXml(doc.First()));
    }
};

// A pass element whose pixel program names it.
std::string Pass(const char* p_szIndex, const char* p_szTag)
{
    std::string s = "<pass";
    // A null index leaves the attribute out altogether, which is a different input from index="0".
    if (p_szIndex) s += std::string(" index=\"") + p_szIndex + "\"";
    return s + "><shaders vs=\"pos.fx:vs_main\" ps=\"" + p_szTag + "\"/></pass>";
}

std::vector<std::string> Order(const MaterialTechnique& p_technique)
{
    std::vector<std::string> tags;
    // Follows the links directly and does not use MoveToNextPass, so listing the order does not
    // change the stepping position.
    for (const MaterialPass* p = p_technique.firstPass; p; p = p->next) tags.push_back(p->pixelShader);
    return tags;
}

TEST_F(TechniqueTest, PassesAreChainedByAscendingIndexKeepingDocumentOrderOnTies)
{
    struct Case {
        std::string sPasses;
        std::vector<std::string> order;
    };
    // In the last row the indices 5, -3, 5, 0 sort to -3, 0, 5, 5, giving b, d, then a before c
    // because a comes first in the document. Negative indices are allowed and gaps do not matter.
    // Passes with no index keep their document order.
    const Case cases[] = {
        {Pass("2", "a") + Pass("0", "b") + Pass("1", "c"), {"b", "c", "a"}},
        {Pass("1", "a") + Pass("0", "b") + Pass("1", "c"), {"b", "a", "c"}},
        {Pass(nullptr, "a") + Pass(nullptr, "b") + Pass(nullptr, "c"), {"a", "b", "c"}},
        {Pass("5", "a") + Pass("-3", "b") + Pass("5", "c") + Pass("0", "d"), {"b", "d", "a", "c"}},
    };
    for (const Case& c : cases) {
        MaterialTechnique technique(nullptr);
        Read(technique, "<technique name=\"t\">" + c.sPasses + "</technique>");
        EXPECT_EQ(Order(technique), c.order) << c.sPasses;
        EXPECT_STREQ(technique.name, "t");
        // The name "t" matches none of the common techniques, so no common slot is assigned.
        EXPECT_EQ(technique.commonTechnique, gfx::CT_NONE);
        // Every pass in the chain must point back to the technique that loaded it.
        for (const MaterialPass* p = technique.firstPass; p; p = p->next) EXPECT_EQ(p->technique, &technique);
    }
    // The comparison is reversed: index 2 against index 1 gives -1, ranking the higher index
    // first, although the finished chain ascends. Its sign therefore cannot be changed without
    // looking at how the chain is linked.
    EXPECT_EQ(gfx::PassCompProc({2, nullptr}, {1, nullptr}), -1);
    EXPECT_EQ(gfx::PassCompProc({1, nullptr}, {2, nullptr}), 1);
    EXPECT_EQ(gfx::PassCompProc({1, nullptr}, {1, nullptr}), 0);
}

TEST_F(TechniqueTest, ASinglePassStepsToNullAndStartsAgain)
{
    MaterialTechnique technique(nullptr);
    Read(technique, "<technique name=\"one\">" + Pass("0", "a") + "</technique>");
    EXPECT_FALSE(technique.HasMultiPasses());
    MaterialPass* pFirst = technique.firstPass;
    ASSERT_NE(pFirst, nullptr);
    // The first call yields the first pass, not the second. The null after the last pass also
    // resets the position, so a loop that runs until null can be repeated without a separate
    // reset.
    EXPECT_EQ(technique.MoveToNextPass(), pFirst);
    EXPECT_EQ(technique.MoveToNextPass(), nullptr);
    EXPECT_EQ(technique.MoveToNextPass(), pFirst);

    MaterialTechnique two(nullptr);
    // The passes are listed in reverse, so stepping has to follow the sorted chain and not the
    // document.
    Read(two, "<technique name=\"two\">" + Pass("1", "b") + Pass("0", "a") + "</technique>");
    EXPECT_TRUE(two.HasMultiPasses());
    EXPECT_STREQ(two.MoveToNextPass()->pixelShader, "a");
    EXPECT_STREQ(two.MoveToNextPass()->pixelShader, "b");
    EXPECT_EQ(two.MoveToNextPass(), nullptr);
}

TEST_F(TechniqueTest, ATechniqueWithoutPassElementsIsItsOwnPass)
{
    MaterialTechnique technique(nullptr);
    // Settings written straight under the technique become one pass, so code that walks the chain
    // needs no special case for this short form.
    Read(technique,
         "<technique name=\"direct\"><shaders vs=\"pos.fx:vs_main\" ps=\"x\"/><alpha blend=\"on\" "
         "src=\"one\"/><depth test=\"off\"/></technique>");
    ASSERT_NE(technique.firstPass, nullptr);
    EXPECT_EQ(technique.firstPass->next, nullptr);
    EXPECT_TRUE(technique.firstPass->blend);
    EXPECT_EQ(technique.firstPass->srcBlend, gfx::BLEND_ONE);
    EXPECT_FALSE(technique.firstPass->depthTest);
}

TEST_F(TechniqueTest, WritingNumbersThePassesFromZeroInChainOrder)
{
    MaterialTechnique technique(nullptr);
    Read(technique, "<technique name=\"t\">" + Pass("9", "b") + Pass("5", "a") + "</technique>");
    // The test writes the technique tags itself around WriteToXml, so that the result is one
    // element that can be read back.
    const std::string sText = mattest::WriteXml([&](xml::Writer& w) {
        w.WriteElement("technique", false, "name", technique.name);
        technique.WriteToXml(&w);
        w.WriteClosingTag("technique");
    });
    // The old indices 9 and 5 are not kept. Pass a had 5, the lower one, so it becomes 0, and b
    // becomes 1. The tabs are part of the searched text, so a change of indentation fails here
    // too.
    EXPECT_NE(sText.find("<pass index=\"0\">\n\t\t<shaders vs=\"pos.fx:vs_main\" ps=\"a\" />"), std::string::npos)
        << sText;
    EXPECT_NE(sText.find("<pass index=\"1\">\n\t\t<shaders vs=\"pos.fx:vs_main\" ps=\"b\" />"), std::string::npos)
        << sText;
    MaterialTechnique back(nullptr);
    Read(back, sText);
    EXPECT_EQ(Order(back), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TechniqueTest, NamesAreCutTo31Characters)
{
    MaterialTechnique technique(nullptr);
    // Of 50 characters 31 remain, and the load still succeeds.
    Read(technique, "<technique name=\"" + std::string(50, 'n') + "\">" + Pass("0", "a") + "</technique>");
    EXPECT_EQ(std::string(technique.name), std::string(31, 'n'));
}

TEST_F(TechniqueTest, BuildStopsAtTheFirstPassThatFails)
{
    MaterialTechnique technique(nullptr);
    Read(technique,
         "<technique name=\"t\"><pass index=\"0\"><shaders vs=\"pos.fx:vs_main\"/></pass>"
         "<pass index=\"1\"><shaders vs=\"unknown.fx:vs_main\"/></pass>"
         "<pass index=\"2\"><shaders vs=\"pos_color.fx:vs_main\"/></pass></technique>");
    EXPECT_FALSE(technique.BuildShaders());
    // MODE_POSITION is the mode a new pass starts with, so finding it on the third pass shows that
    // building stopped at the second and never reached this one.
    const gfx::MaterialPassGLES11* pLast = static_cast<const gfx::MaterialPassGLES11*>(technique.firstPass->next->next);
    EXPECT_EQ(pLast->mode, gfx::MaterialPassGLES11::MODE_POSITION);
    EXPECT_FALSE(technique.SaveCompiledShaders());
    MaterialTechnique empty(nullptr);
    // With no passes there is nothing that can fail, so both calls report success.
    EXPECT_TRUE(empty.BuildShaders());
    EXPECT_TRUE(empty.SaveCompiledShaders());
    EXPECT_FALSE(empty.HasMultiPasses());
}

}  // namespace
