/*
 * Builds a family on disk and drives one real PlayersFlow over it, handing the flow to the
 * caller's check at each page with a label in words. The expectations about a page belong to that
 * check; the walk itself fails only when a row, a question or the corner isn't reached. Steps
 * depend on order, since each starts from the page the one before left open. Rows are mostly found
 * by their text, so a changed label breaks the walk.
 */
#include "HostPlayersWalk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PlayersFolder.h"
#include "HostTestSupport.h"

namespace hosttest {

using zoqhost::PlayersFlow;

void MakeChildren(const std::string& p_sRoot, int p_iCount)
{
    for (int n = 0; n < p_iCount; ++n) {
        // Folder 3 is skipped: n = 0, 1, 2, 3 gives 1, 2, 4, 5. The root is joined as it stands,
        // so it must end with a separator.
        const std::string folder = p_sRoot + std::to_string(n < 2 ? n + 1 : n + 2);
        std::filesystem::create_directories(folder);
        if (n == 2) {
            WriteFile(folder + "/profile.txt", std::string("\x01\x02\xFF", 3));
            continue;
        }
        // Names count from n, not from the folder: "Child 0" is in folder 1 and "Child 3" in
        // folder 5.
        const std::string name = n == 1 ? std::string(20, 'W') : "Child " + std::to_string(n);
        WriteFile(folder + "/profile.txt",
                  "name=" + name + "\npicture=" + std::to_string(n % zoqhost::kPictureCount) + "\ngrade=1\n");
    }
}

int RowOf(const PlayersFlow& p_rFlow, const std::string& p_sText)
{
    const auto& rows = p_rFlow.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].m_sText == p_sText) return static_cast<int>(i);
    // Records the failure without stopping, so the caller goes on with row 0 and later failures
    // may only follow from this one.
    ADD_FAILURE() << "no row " << p_sText;
    return 0;
}

void ChooseRow(PlayersFlow& p_rFlow, const std::string& p_sText)
{
    p_rFlow.Select(RowOf(p_rFlow, p_sText));
    p_rFlow.Press(PlayersFlow::Key::A);
}

int GateAnswer(const PlayersFlow& p_rFlow)
{
    // The first of the three texts holding " plus " is taken as the question.
    for (const std::string* text : {&p_rFlow.Hint(), &p_rFlow.Title(), &p_rFlow.Message()})
        if (text->find(" plus ") != std::string::npos) return hosttest::AnswerOf(*text);
    ADD_FAILURE() << "no question on the page: " << p_rFlow.Title();
    return 0;
}

// One family through every page: the list, a new player's steps, the
// grown-ups' question and the corner with each of its pages.
void WalkFamily(const PageCheck& p_fCheck, int p_iChildren, bool p_bWindow)
{
    TempDir dir;
    MakeChildren(dir.Path(), p_iChildren);
    PlayersFlow flow(dir.Path(), 7, nullptr);
    flow.SetWindowSettings(p_bWindow, 70, false);
    const std::string family = std::to_string(p_iChildren) + " children" + (p_bWindow ? " in a window" : "");
    if (p_iChildren == 0) {
        p_fCheck(flow, family + ", the first name");
        flow.Type(std::string(25, 'W'));
        p_fCheck(flow, family + ", a name too long");
        flow.GoBack();
    }
    const int count = static_cast<int>(flow.Rows().size());
    p_fCheck(flow, family + ", who is playing");
    // A middle row and the last two; count - 2 needs a list of at least two rows.
    for (int row : {count / 2, count - 2, count - 1}) {
        flow.Select(row);
        p_fCheck(flow, family + ", who is playing, row " + std::to_string(row) + " selected");
    }
    flow.Say("The title's font cannot be read: no name can be typed.");
    p_fCheck(flow, family + ", who is playing with a message");

    ChooseRow(flow, "New player");
    p_fCheck(flow, family + ", a new name");
    flow.Type("Zed");
    flow.Press(PlayersFlow::Key::A);
    p_fCheck(flow, family + ", the pictures");
    flow.Select(zoqhost::kPictureCount - 1);
    p_fCheck(flow, family + ", the last picture selected");
    flow.Press(PlayersFlow::Key::A);
    p_fCheck(flow, family + ", the grades");
    flow.Select(zoqhost::kGradeCount - 1);
    p_fCheck(flow, family + ", the last grade selected");
    // Leaves without pressing A on a grade, because the next step needs the list with its
    // "Grown-ups" row.
    flow.GoBack();

    ChooseRow(flow, "Grown-ups");
    p_fCheck(flow, family + ", the grown-ups' question");
    flow.Type(std::to_string(GateAnswer(flow)));
    flow.Press(PlayersFlow::Key::A);
    // A failure here returns from this walk, as the steps below need the corner's rows.
    ASSERT_EQ(PlayersFlow::Screen::Corner, flow.CurrentScreen()) << family;
    p_fCheck(flow, family + ", the corner");
    ChooseRow(flow, "Progress report");
    p_fCheck(flow, family + ", the corner saying the report is written");
    flow.Select(static_cast<int>(flow.Rows().size()) - 1);
    p_fCheck(flow, family + ", the corner's last row selected");
    if (p_iChildren > 0) {
        flow.Select(0);
        flow.Press(PlayersFlow::Key::A);
        // Kept now because the removal rows further down contain the name.
        const std::string name = flow.Title();
        p_fCheck(flow, family + ", a child's page");
        ChooseRow(flow, "Change the name");
        p_fCheck(flow, family + ", a new name for a child");
        flow.GoBack();
        ChooseRow(flow, "Change the picture");
        p_fCheck(flow, family + ", a new picture for a child");
        flow.GoBack();
        ChooseRow(flow, "Change the grade");
        p_fCheck(flow, family + ", a new grade for a child");
        ChooseRow(flow, "Grade 3");
        p_fCheck(flow, family + ", the grade change asked");
        // Both questions are answered with no, so the child's page and its name still serve the
        // steps that follow.
        ChooseRow(flow, "No");
        ChooseRow(flow, "Remove " + name);
        p_fCheck(flow, family + ", the removal asked");
        ChooseRow(flow, "No, keep " + name);
    }
    // A wrong answer, last: the question may make the next answer wait.
    flow.Press(PlayersFlow::Key::Home);
    ChooseRow(flow, "Grown-ups");
    // One more than the right sum is always wrong: 9 is typed where 8 is right.
    flow.Type(std::to_string(GateAnswer(flow) + 1));
    flow.Press(PlayersFlow::Key::A);
    p_fCheck(flow, family + ", the grown-ups' question after a wrong answer");
}

}  // namespace hosttest
