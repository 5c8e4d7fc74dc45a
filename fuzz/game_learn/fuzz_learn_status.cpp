// "Curric.save" bytes are loaded by a level manager, answered, saved and
// loaded again: the second manager stands where the first left.
#include <cstdint>
#include <cstdlib>

#include "FuzzLearnSupport.h"
#include "learn/LevelManager.h"

namespace {

// Checks that a level manager's progress survives a save and a reload. The input is planted as the
// save file, a first manager loads it and answers questions, and its sublevel and state are copied
// out before it is destroyed. A second manager must then show the same sublevel and the same four
// counters, or the run aborts.
const char kCurriculum[] =
    "<C><CurriculumList0><Levels Number=\"5\"><Sublevel Name=\"1.1\"/><Sublevel Name=\"1.2\" Achievement=\"7\"/>"
    "<Sublevel Name=\"1.3\" Milestone=\"Tens\"/><Sublevel Name=\"1.4\"/><Sublevel Name=\"1.5\" Achievement=\"1234\"/>"
    "</Levels><ResetSublevelForBASEGradeChange True=\"0\"/>"
    "<GradeStarts EarlyPre-K=\"0\" Pre-K=\"0\" Kintergarten=\"1\" Grade1=\"1\" Grade2=\"2\" Grade3=\"2\" Grade4=\"3\" "
    "Grade5=\"3\" Grade6=\"4\" Grade7=\"4\" Grade8=\"4\"/></CurriculumList0></C>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    const std::string& dir = fuzzlearn::Setup();
    if (p_uSize > 64 * 1024) return 0;
    static bool s_bTitle = false;
    // The curriculum is the same for every input, so one write per process is enough.
    if (!s_bTitle) {
        fuzzlearn::WriteText("title/curriculum/CurriculumInitXML.CIF", kCurriculum);
        s_bTitle = true;
    }
    // A temporary save left by an earlier input must not carry over into this one.
    std::remove((dir + "players/1/zoq/Curric.save_temp").c_str());
    fuzzlearn::WriteFile("players/1/zoq/Curric.save", p_pData, p_uSize);
    int sublevel = 0;
    tAssesmentState state{};
    {
        LevelManager first(0);
        std::srand(static_cast<unsigned>(p_uSize));
        for (int i = 0; i < 12; ++i) first.QuestionAnswered(std::rand() % 3 != 0, "", "", 1, true);
        // A question left half answered is not saved.
        if (first.m_tSet.m_tSubleveler.m_iWAsThisQuestion > 0) first.QuestionAnswered(true, "", "", 1, true);
        sublevel = first.GetSublevelNum();
        state = first.m_tSet.m_tSubleveler.m_tState;
        // The curriculum above lists five sublevels, so valid indexes are 0 to 4 whatever the save
        // bytes held.
        if (sublevel < 0 || sublevel >= 5) std::abort();
    }
    LevelManager second(0);
    const tAssesmentState& s = second.m_tSet.m_tSubleveler.m_tState;
    if (second.GetSublevelNum() != sublevel) std::abort();
    if (s.m_iQuestionsThisEval != state.m_iQuestionsThisEval || s.m_iCAsThisEval != state.m_iCAsThisEval ||
        s.m_iCAsInARow != state.m_iCAsInARow || s.m_iWAsInARow != state.m_iWAsInARow)
        std::abort();
    return 0;
}
