/*
 * Reads one curriculum list from XML and then turns the child's answers into moves between its
 * sublevels. Init must come before the answers, since it fills m_tLevel with the sublevels and
 * gives m_tSubleveler its thresholds. After that m_tSubleveler only decides on a change, and
 * ChangeSublevel asks m_tLevel to take the step, which it may refuse. A new grade or a milestone
 * move sets the position without an answer, so the assessment counters are cleared with it.
 */
#include "learn/SublevelSet.h"

#include <cstdio>

#include "learn/CLogger.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

// Attribute names looked up in the GradeStarts element, in grade index order: the value of
// "Grade1", at index 3, lands in m_aGradeStarts[3]. A name changed here no longer finds its
// attribute in existing files.
const char* const kGradeNames[CurricularLevel::kGradeCount] = {"EarlyPre-K", "Pre-K",  "Kintergarten", "Grade1",
                                                               "Grade2",     "Grade3", "Grade4",       "Grade5",
                                                               "Grade6",     "Grade7", "Grade8"};

// A parameter attribute, or the value it had when absent.
int ReadParam(const xml::Element* p_pElement, const char* p_szName, int p_iDefault)
{
    const char* value = p_pElement->GetAttribute(p_szName);
    return value ? str::toInt(value) : p_iDefault;
}

}  // namespace

SublevelSet::SublevelSet() {}

SublevelSet::~SublevelSet() {}

int SublevelSet::GetAchievementsAsXMLString(char* p_szBuffer, int p_iSize)
{
    return m_tLevel.GetAchievementsAsXMLString(p_szBuffer, p_iSize);
}

void SublevelSet::GetAchievementsAsXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit)
{
    m_tLevel.GetAchievementsAsXMLNode(p_pElement, p_rEdit);
}

void SublevelSet::SetAchievementsFromXMLNode(const xml::Element* p_pElement)
{
    m_tLevel.SetAchievementsFromXMLNode(p_pElement);
}

void SublevelSet::Init(const xml::Document& p_rDocument, int p_iList)
{
    tAutoSublevelParameters params = tAutoSublevelParameters::Defaults();
    char listName[32];
    std::snprintf(listName, sizeof(listName), "CurriculumList%d", p_iList);
    const xml::Element* root = p_rDocument.GetRoot() ? p_rDocument.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (root != nullptr) {
        // Elements with the same list name are all read, in file order, into the same params and
        // m_tLevel, so a later one overrides just the parameters it names.
        for (const xml::Element* list = root->IterateChildren(nullptr, listName); list;
             list = root->IterateChildren(list, listName))
            ReadList(list, params);
    }
    if (!m_tLevel.HasLists()) DebugPrintf("Curriculum list %d has no Levels\n", p_iList);
    const int q = params.m_iQuestionsToAssess;
    // A fast-track threshold that is still 0 becomes one more than the questions to assess: 10
    // questions give 11. This has to wait until all lists are read, as QuestionsToAssess may come
    // late.
    if (params.m_iFasttrackUpThreshold == 0) params.m_iFasttrackUpThreshold = q + 1;
    if (params.m_iFasttrackDownThreshold == 0) params.m_iFasttrackDownThreshold = q + 1;
    m_tSubleveler.SetAutoSublevelParameters(params);
}

void SublevelSet::ReadList(const xml::Element* p_pList, tAutoSublevelParameters& p_rParams)
{
    for (const xml::Element* e = p_pList->IterateChildren(nullptr); e; e = p_pList->IterateChildren(e)) {
        const char* name = e->GetName();
        if (name == nullptr) continue;
        if (str::icmp(name, "AutoSublevelParameters") == 0) {
            p_rParams.m_iQuestionsToAssess = ReadParam(e, "QuestionsToAssess", p_rParams.m_iQuestionsToAssess);
            p_rParams.m_iLevelUpThreshold = ReadParam(e, "LevelUpThreshold", p_rParams.m_iLevelUpThreshold);
            p_rParams.m_iLevelDownThreshold = ReadParam(e, "LevelDownThreshold", p_rParams.m_iLevelDownThreshold);
            p_rParams.m_iFasttrackUpThreshold = ReadParam(e, "FasttrackUpThreshold", p_rParams.m_iFasttrackUpThreshold);
            p_rParams.m_iFasttrackDownThreshold =
                ReadParam(e, "FasttrackDownThreshold", p_rParams.m_iFasttrackDownThreshold);
            p_rParams.m_iWAsTillNewQuestion = ReadParam(e, "WAsTillNewQuestion", p_rParams.m_iWAsTillNewQuestion);
        } else if (str::icmp(name, "ResetSublevelForBASEGradeChange") == 0) {
            m_tLevel.m_bResetWithGradeChange = e->GetAttributeInt("True") == 1;
        } else if (str::icmp(name, "GradeStarts") == 0) {
            for (int g = 0; g < CurricularLevel::kGradeCount; ++g)
                m_tLevel.m_aGradeStarts[g] = e->GetAttributeInt(kGradeNames[g]);
        } else if (str::icmp(name, "Levels") == 0) {
            ReadLevels(e);
        }
    }
}

void SublevelSet::ReadLevels(const xml::Element* p_pLevels)
{
    int number = p_pLevels->GetAttributeInt("Number");
    m_tLevel.Init(number);
    // The sublevels that will be read, counted first (as the loop below takes
    // them), so that the lists grow once.
    uint32_t sublevels = 0, tutorials = 0, milestones = 0, achievements = 0;
    // With Number -1 neither loop takes a sublevel. The cast is needed for that: in an unsigned
    // comparison -1 would become the largest uint32_t, and 0 would be below it.
    for (const xml::Element* s = p_pLevels->IterateChildren(nullptr, "Sublevel");
         s && static_cast<int64_t>(sublevels) < number; s = p_pLevels->IterateChildren(s, "Sublevel")) {
        ++sublevels;
        if (s->GetAttribute("Tutorial") != nullptr) ++tutorials;
        if (s->GetAttribute("Milestone") != nullptr) {
            ++milestones;
        } else if (s->GetAttribute("Achievement") != nullptr) {
            ++achievements;
        }
    }
    m_tLevel.Reserve(sublevels, tutorials, milestones, achievements);
    int read = 0;
    for (const xml::Element* s = p_pLevels->IterateChildren(nullptr, "Sublevel"); s && read < number;
         s = p_pLevels->IterateChildren(s, "Sublevel")) {
        const char* szName = s->GetAttribute("Name");
        if (szName == nullptr) DebugPrintf("Sublevel %d has no Name\n", read);
        // A sublevel without a name is added all the same, which keeps the later ones at their
        // positions in the file.
        m_tLevel.AddSublevel(szName, s->GetAttribute("Tutorial"), s->GetAttribute("Milestone"),
                             s->GetAttribute("Achievement"));
        ++read;
    }
    // The list holds the sublevels the file gives, whatever Number says.
    if (read < m_tLevel.m_iSublevelCount) {
        // Number 12 with 9 elements leaves a count of 9. The other way round, Number 5 with 8
        // elements, the loop has stopped after the first 5 and the rest are not read.
        DebugPrintf("Levels Number %d, but %d Sublevel elements\n", number, read);
        m_tLevel.m_iSublevelCount = read;
    }
}

eSublevelChange SublevelSet::QuestionAnswered(bool p_bCorrect, const char* p_szText, const char* p_szAnswer,
                                              int p_iQuestionID)
{
    if (CLogger::m_pInstance != nullptr)
        CLogger::m_pInstance->LogUserAnswer(p_bCorrect, const_cast<char*>(p_szText), const_cast<char*>(p_szAnswer),
                                            p_iQuestionID);
    // Asked before the change, because the answer belongs to the sublevel it was given on, and
    // ChangeSublevel may leave that one.
    bool milestone = m_tLevel.IsMilestone();
    eSublevelChange change = p_bCorrect ? m_tSubleveler.CASelected(milestone) : m_tSubleveler.WASelected(milestone);
    bool changed = ChangeSublevel(change);
    DebugPrintf("\n IN QuestionAnswered, iChange = %d", static_cast<int>(change));
    // A step that m_tLevel refuses is returned as unchanged, so the caller hears only of real
    // moves; the debug line above still shows what was decided.
    return changed ? change : SUBLEVEL_UNCHANGED;
}

eSublevelChange SublevelSet::EndQuestion()
{
    const eSublevelChange change = m_tSubleveler.EndQuestion(m_tLevel.IsMilestone());
    return ChangeSublevel(change) ? change : SUBLEVEL_UNCHANGED;
}

bool SublevelSet::ChangeSublevel(eSublevelChange p_eChange)
{
    if (p_eChange == SUBLEVEL_DOWN) return SublevelDown();
    if (p_eChange == SUBLEVEL_UP) return SublevelUp();
    return false;
}

bool SublevelSet::SublevelUp()
{
    if (!m_tLevel.IncrementSublevel()) return false;
    // Logged after the step, so the name is that of the sublevel moved to.
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogSublevelUp(m_tLevel.GetSublevelName());
    return true;
}

bool SublevelSet::SublevelDown()
{
    if (!m_tLevel.DecrementSublevel()) return false;
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogSublevelDown(m_tLevel.GetSublevelName());
    return true;
}

void SublevelSet::ClearAssessment()
{
    m_tSubleveler.ResetEvalPeriod();
    // The wrong answers to the current question are counted apart from the period, so they are
    // zeroed on their own.
    m_tSubleveler.m_iWAsThisQuestion = 0;
}

void SublevelSet::NewProfileGrade(int p_iGrade)
{
    // The order counts: the milestone check starts from the position the grade has set. Its result
    // is not needed, as the counters are cleared either way, unlike in CheckMilestoneLevel.
    m_tLevel.SetSublevelFromStartingGrade(p_iGrade);
    m_tLevel.CheckForMilestoneStart(true);
    DebugPrintf("Milestones done\n");
    ClearAssessment();
    DebugPrintf("Assessment cleared\n");
}

bool SublevelSet::CheckMilestoneLevel(bool p_bApply)
{
    bool moved = m_tLevel.CheckForMilestoneStart(p_bApply);
    if (moved) ClearAssessment();
    return moved;
}

bool SublevelSet::CheckForUnbeatenMilestoneLevel()
{
    return m_tLevel.CheckForUnbeatenMilestoneLevel();
}
