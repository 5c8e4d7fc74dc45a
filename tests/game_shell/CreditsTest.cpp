// The credits column: styles and their defaults, the stacking of lines and
// pictures, view names, and files that lack what the builder reads.
#include "ShellFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "shell/CreditsManager.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "support/TestDirs.h"

namespace {

using namespace shelltest;
using zoq::CreditsManager;

class CreditsTest : public AppFixture {
protected:
    void Configure() override
    {
        // A title folder of the sample title's archive and loose credits files.
        char szTemplate[] = "/tmp/zoq_credits_XXXXXX";
        const char* szDir = mkdtemp(szTemplate);
        ASSERT_NE(szDir, nullptr);
        m_sDir = std::string(szDir) + "/";
        ASSERT_EQ(symlink((std::string(ZOQ_TITLE_DIR) + "data.arc").c_str(), (m_sDir + "data.arc").c_str()), 0);
        standin::SetTitlePath(m_sDir);
    }
    void TearDown() override
    {
        delete m_pContainer;
        AppFixture::TearDown();
        zoq_test::RemoveTree(m_sDir);
    }
    CreditsManager* Build(const std::string& p_sXml)
    {
        if (m_pContainer == nullptr) {
            Enter();
            m_pContainer = new gui::View("credits_column", nullptr);
            m_pContainer->SetSize(math::Fixed(480), math::Fixed(1000));
        }
        std::ofstream(m_sDir + "c.xml") << p_sXml;
        return new CreditsManager("c.xml", m_pContainer);
    }
    gui::View* Line(int p_i) const { return m_pContainer->GetSubview(("line_" + std::to_string(p_i)).c_str()); }
    int Y(int p_i) const { return Line(p_i) != nullptr ? Line(p_i)->m_vPos.y.ToInt() : -1; }

    std::string m_sDir;
    gui::View* m_pContainer = nullptr;
};

TEST_F(CreditsTest, BlankLinesAreGapsAndTheHeightRoundsUp)
{
    CreditsManager* p =
        Build("<c><style name=\"s\" font_size=\"13\"/><line text=\"A\"/><line text=\"\"/><line text=\"B\"/></c>");
    ASSERT_NE(Line(0), nullptr);
    EXPECT_EQ(Line(1), nullptr);
    ASSERT_NE(Line(2), nullptr);
    EXPECT_EQ(Line(0)->m_vPos.y.Raw(), 0);
    EXPECT_EQ(Line(2)->m_vPos.y.Raw(), math::Fixed(39).Raw());  // 2 x 19.5
    EXPECT_EQ(p->GetTotalHeight(), 59);                         // 58.5 rounded up
    EXPECT_STREQ(static_cast<gui::TextBox*>(Line(2))->GetText(), "B");
    delete p;
}

TEST_F(CreditsTest, SpacingDefaultsToOneAndAHalfFontSizes)
{
    struct Case {
        const char* szStyle;
        int iSecondY;
    } cases[] = {
        {"<style font_size=\"20\"/>", 30},
        {"<style/>", 18},
        {"<style font_size=\"20\" spacing=\"7\"/>", 7},
    };
    for (const Case& c : cases) {
        delete m_pContainer;
        m_pContainer = nullptr;
        if (m_bEntered) {
            m_pApp->Exit();
            delete m_pApp;
            m_pApp = nullptr;
            m_bEntered = false;
        }
        CreditsManager* p = Build(std::string("<c>") + c.szStyle + "<line text=\"A\"/><line text=\"B\"/></c>");
        EXPECT_EQ(Y(1), c.iSecondY) << c.szStyle;
        delete p;
    }
}

TEST_F(CreditsTest, AnImageStacksAtItsHeightCentredAndNamesCountEveryEntry)
{
    CreditsManager* p = Build(
        "<c><style name=\"title\"/><style name=\"other\" font_size=\"30\"/>"
        "<line text=\"A\"/><image path=\"gfx/shell/credits_logo.png\" style=\"other\"/><line text=\"B\" "
        "style=\"Title\"/></c>");
    ASSERT_NE(Line(1), nullptr);
    EXPECT_EQ(Y(1), 18);
    EXPECT_EQ(Line(1)->GetHeight(false).ToInt(), 60);
    EXPECT_EQ(Line(1)->m_vPos.x.ToInt(), (480 - 100) / 2);
    EXPECT_EQ(Line(1)->m_vPivot.x.ToInt(), 50);
    // "Title" is not "title": the first style, 18 pixels a line.
    EXPECT_EQ(Y(2), 78);
    EXPECT_EQ(p->GetTotalHeight(), 96);
    EXPECT_EQ(p->m_pLines[2].m_pStyle, &p->m_pStyles[0]);
    EXPECT_EQ(p->GetStyleByName("other"), &p->m_pStyles[1]);
    EXPECT_EQ(p->GetStyleByName(""), nullptr);
    EXPECT_EQ(p->GetStyleByName(nullptr), nullptr);
    delete p;
}

TEST_F(CreditsTest, MissingAttributesStylesAndUnsafePathsBuildNothingForThatEntry)
{
    CreditsManager* p = Build(
        "<c><line/><line text=\"A\"/><image/><image path=\"\"/><image path=\"../outside.png\"/>"
        "<image path=\"/etc/passwd\"/></c>");
    // Without any style no line can be laid out.
    EXPECT_EQ(p->m_iLineCount, 6);
    EXPECT_EQ(p->GetTotalHeight(), 0);
    EXPECT_EQ(m_pContainer->GetChildCount(), 0);
    EXPECT_TRUE(Logged("is absolute or leaves the title folder; refused"));
    delete p;
    p = Build("<c><style/><line/><line text=\"A\"/><image/></c>");
    EXPECT_EQ(Y(1), 18);
    EXPECT_EQ(p->GetTotalHeight(), 36);
    delete p;
    p = Build("not xml at all <<<");
    EXPECT_EQ(p->m_iLineCount, 0);
    delete p;
}

}  // namespace
