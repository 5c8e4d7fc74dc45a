// Every name the learning progress looks up is in the sample title: the
// product identity, the four curriculum lists, the answer buttons and their
// texts.
#include <cstring>
#include <functional>

#include "LearnTestSupport.h"
#include "learn/SublevelSet.h"
#include "io/IO_Archiver.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace learntest {
namespace {

// Each test runs with the title folder set and data.arc loaded on top of what LearnTest prepares,
// so the relative names opened below are looked up in the sample title.
class TitleLearnTest : public LearnTest {
protected:
    void SetUp() override
    {
        LearnTest::SetUp();
        // The title path is set before the load because data.arc is named without a folder.
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        io::Archiver::LoadArc("data.arc");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the archive goes first, then the base fixture.
        io::Archiver::DestroyArchive();
        LearnTest::TearDown();
    }
};

// Whether an element below (or at) p_pElement satisfies the test.
bool Any(const xml::Element* p_pElement, const std::function<bool(const xml::Element*)>& p_fTest)
{
    // Depth first, the element itself before its children, stopping at the first match. The
    // element must not be null, as the tests passed in read it unchecked.
    if (p_fTest(p_pElement)) return true;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c; c = p_pElement->IterateChildren(c))
        if (Any(c, p_fTest)) return true;
    return false;
}

TEST_F(TitleLearnTest, ProductIdentity)
{
    CLogger logger;
    logger.LoadMetaInf();
    EXPECT_EQ(0x5A0Fu, logger.m_uProductID);
    EXPECT_STREQ("ZQ-001-01", logger.m_sPartNumber);
    EXPECT_STREQ("1.0.0", logger.m_sVersion);
    // The shared instance is pointed back at the fixture's logger, so it can't be left on the
    // local one, which is destroyed when this test returns.
    CLogger::m_pInstance = m_pLogger;
}

TEST_F(TitleLearnTest, FourCurriculumListsWithGradeStartsInside)
{
    xml::Document doc("curriculum/CurriculumInitXML.CIF", false);
    for (int list = 0; list < 4; ++list) {
        SublevelSet set;
        set.Init(doc, list);
        CurricularLevel& l = set.m_tLevel;
        ASSERT_TRUE(l.HasLists()) << list;
        EXPECT_GE(l.GetSublevelCount(), 6) << list;
        EXPECT_EQ(static_cast<uint32_t>(l.GetSublevelCount()), l.m_lSublevelNames.GetCount()) << list;
        EXPECT_EQ(1u, l.m_plMilestones.GetCount()) << list;
        EXPECT_GE(l.m_piAchieveArray.GetCount(), 1u) << list;
        EXPECT_GE(l.m_lTutorialNames.GetCount(), 1u) << list;
        for (int g = 0; g < CurricularLevel::kGradeCount; ++g) {
            // A grade's start is an index into the list's sublevels: with 6 of them, 0 to 5 pass
            // and 6 fails.
            EXPECT_GE(l.m_aGradeStarts[g], 0) << list << " grade " << g;
            EXPECT_LT(l.m_aGradeStarts[g], l.GetSublevelCount()) << list << " grade " << g;
        }
    }
    // The spinner race's list brings its own parameters.
    SublevelSet spinner;
    spinner.Init(doc, 1);
    EXPECT_EQ(8, spinner.m_tSubleveler.m_tParams.m_iQuestionsToAssess);
}

TEST_F(TitleLearnTest, AnswerButtonsCallRightAndWrong)
{
    xml::Document doc("gui/placeholder_answers.gui", false);
    const xml::Element* top = doc.GetRoot()->IterateChildren(nullptr, "view");
    // Fatal, since Any would call the test on a null element.
    ASSERT_NE(nullptr, top);
    for (const char* name : {"sublevel", "right", "wrong"}) {
        EXPECT_TRUE(Any(top, [name](const xml::Element* e) {
            const char* n = e->GetAttribute("name");
            // An element may lack the attribute, and strcmp must not be given null.
            return n != nullptr && std::strcmp(n, name) == 0;
        })) << name;
    }
    for (const char* call : {"call(right)", "call(wrong)"}) {
        EXPECT_TRUE(Any(top, [call](const xml::Element* e) {
            const char* d = e->GetAttribute("do");
            return d != nullptr && std::strcmp(d, call) == 0;
        })) << call;
    }
    io::File* text = io::File::Open("font/text.csv", io::File::FM_READ_BINARY, false);
    ASSERT_NE(nullptr, text);
    int size = 0;
    char* bytes = static_cast<char*>(text->ReadWholeFile(size));
    io::File::Close(text);
    // Built from the size, so the bytes need no terminator; a null buffer gives an empty table,
    // and both searches below then fail instead of crashing.
    std::string table(bytes ? bytes : "", bytes ? static_cast<size_t>(size) : 0);
    delete[] bytes;
    EXPECT_NE(std::string::npos, table.find("TXT_LEARN_RIGHT"));
    EXPECT_NE(std::string::npos, table.find("TXT_LEARN_WRONG"));
}

}  // namespace
}  // namespace learntest
