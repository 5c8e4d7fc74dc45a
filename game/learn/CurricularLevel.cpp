#include "learn/CurricularLevel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "learn/CLogger.h"
#include "Milestones.h"
#include "data/XmlEdit.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "xml/XML_Element.h"

namespace {

char* CopyText(const char* p_szText)
{
    if (p_szText == nullptr) p_szText = "";
    size_t n = std::strlen(p_szText);
    char* p = new char[n + 1];
    std::memcpy(p, p_szText, n + 1);
    return p;
}

// The milestones' names (kMilestoneNameSize bytes each) and sublevels in two
// new arrays, the form the milestone files are checked in; the caller
// deletes both.
void CopyMilestones(const ZUL::List<Milestone*>& p_lMilestones, char*& p_rNames, int*& p_rIndices)
{
    const uint32_t count = p_lMilestones.GetCount();
    p_rNames = new char[static_cast<size_t>(count) * CurricularLevel::kMilestoneNameSize]();
    p_rIndices = new int[count];
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(p_rNames + i * CurricularLevel::kMilestoneNameSize, p_lMilestones[i]->m_sName,
                    CurricularLevel::kMilestoneNameSize);
        p_rIndices[i] = p_lMilestones[i]->m_iSublevel;
    }
}

}  // namespace

CurricularLevel::CurricularLevel()
    : m_lSublevelNames(64, nullptr),
      m_lTutorialNames(64, nullptr),
      m_plMilestones(64, nullptr),
      m_piAchieveArray(64, nullptr),
      m_iSublevel(0),
      m_iSublevelCount(0),
      m_bResetWithGradeChange(true),
      m_bMilestoneActive(true),
      m_aGradeStarts(),
      m_bHasLists(false)
{
}

CurricularLevel::~CurricularLevel()
{
    FreeLists();
}

void CurricularLevel::FreeLists()
{
    for (uint32_t i = 0; i < m_lSublevelNames.GetCount(); ++i) delete[] m_lSublevelNames[i];
    for (uint32_t i = 0; i < m_lTutorialNames.GetCount(); ++i) delete[] m_lTutorialNames[i];
    for (uint32_t i = 0; i < m_plMilestones.GetCount(); ++i) delete m_plMilestones[i];
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i) delete m_piAchieveArray[i];
    m_lSublevelNames.Clear();
    m_lTutorialNames.Clear();
    m_plMilestones.Clear();
    m_piAchieveArray.Clear();
}

void CurricularLevel::Init(int p_iCount)
{
    FreeLists();
    m_iSublevelCount = p_iCount > 0 ? p_iCount : 0;
    m_bResetWithGradeChange = true;
    m_bMilestoneActive = true;
    m_bHasLists = true;
}

void CurricularLevel::Reserve(uint32_t p_uSublevels, uint32_t p_uTutorials, uint32_t p_uMilestones,
                              uint32_t p_uAchievements)
{
    // A list that cannot grow has logged it; AddSublevel then adds what fits.
    m_lSublevelNames.Reserve(p_uSublevels);
    m_lTutorialNames.Reserve(p_uTutorials);
    m_plMilestones.Reserve(p_uMilestones);
    m_piAchieveArray.Reserve(p_uAchievements);
}

void CurricularLevel::AddSublevel(const char* p_szName, const char* p_szTutorial, const char* p_szMilestone,
                                  const char* p_szAchievement)
{
    int index = static_cast<int>(m_lSublevelNames.GetCount());
    m_lSublevelNames.Add(CopyText(p_szName));
    if (p_szTutorial != nullptr) m_lTutorialNames.Add(CopyText(p_szTutorial));
    if (p_szMilestone != nullptr) {
        Milestone* m = new Milestone();
        m->m_iSublevel = index;
        std::snprintf(m->m_sName, sizeof(m->m_sName), "%s", p_szMilestone);
        m->m_iAchievement = p_szAchievement ? str::toInt(p_szAchievement) : kDefaultMilestoneAchievement;
        m_plMilestones.Add(m);
    } else if (p_szAchievement != nullptr) {
        Achievement* a = new Achievement();
        a->m_iSublevel = index;
        a->m_iAchievement = str::toInt(p_szAchievement);
        a->m_bAchieved = false;
        m_piAchieveArray.Add(a);
    }
}

int CurricularLevel::GetAchievementsAsXMLString(char* p_szBuffer, int p_iSize)
{
    if (p_szBuffer != nullptr && p_iSize > 0) p_szBuffer[0] = '\0';
    if (!m_bHasLists) return 0;
    std::string line = "<m_piAchieveArray ";
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof(entry), "%d=\"%d\" ", m_piAchieveArray[i]->m_iAchievement,
                      m_piAchieveArray[i]->m_bAchieved ? 1 : 0);
        line += entry;
    }
    line += "/>\n";
    int needed = static_cast<int>(line.size());
    // A null buffer only measures; a short one gets nothing rather than a cut line.
    if (p_szBuffer == nullptr || p_iSize <= 0) return needed;
    if (needed >= p_iSize) {
        DebugPrintf("Achievements need %d characters, buffer holds %d\n", needed + 1, p_iSize);
        return needed;
    }
    std::memcpy(p_szBuffer, line.c_str(), line.size() + 1);
    return needed;
}

void CurricularLevel::GetAchievementsAsXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit)
{
    if (p_pElement == nullptr) return;
    // Each achievement goes to the attribute named by its id; one the file
    // lacks is added, so an achieved flag is never dropped.
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i) {
        const Achievement* a = m_piAchieveArray[i];
        char name[12];
        std::snprintf(name, sizeof(name), "%d", a->m_iAchievement);
        const char* value = a->m_bAchieved ? "1" : "0";
        bool found = false;
        xml::Attribute* first = p_pElement->m_pFirstAttribute;
        for (xml::Attribute* at = first; at; at = at->m_pNext == first ? nullptr : at->m_pNext) {
            if (at->m_szName && std::strcmp(at->m_szName, name) == 0) {
                p_rEdit.SetValue(at, value);
                found = true;
            }
        }
        if (!found) p_rEdit.AddAttribute(p_pElement, name, value);
    }
}

void CurricularLevel::SetAchievementsFromXMLNode(const xml::Element* p_pElement)
{
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i) {
        Achievement* a = m_piAchieveArray[i];
        char name[12];
        std::snprintf(name, sizeof(name), "%d", a->m_iAchievement);
        const char* value = p_pElement ? p_pElement->GetAttribute(name) : nullptr;
        a->m_bAchieved = value != nullptr && str::toInt(value) == 1;
    }
}

char* CurricularLevel::GetSublevelName()
{
    return GetSublevelName(static_cast<unsigned>(m_iSublevel));
}

char* CurricularLevel::GetSublevelName(unsigned p_uIndex)
{
    if (p_uIndex >= static_cast<unsigned>(m_iSublevelCount) || p_uIndex >= m_lSublevelNames.GetCount()) return nullptr;
    return m_lSublevelNames[p_uIndex];
}

char* CurricularLevel::GetTutorialName()
{
    return GetTutorialName(static_cast<unsigned>(m_iSublevel));
}

char* CurricularLevel::GetTutorialName(unsigned p_uIndex)
{
    if (p_uIndex >= static_cast<unsigned>(m_iSublevelCount) || p_uIndex >= m_lTutorialNames.GetCount()) return nullptr;
    return m_lTutorialNames[p_uIndex];
}

char* CurricularLevel::GetMilestoneName()
{
    return GetMilestoneName(static_cast<unsigned>(m_iSublevel));
}

char* CurricularLevel::GetMilestoneName(unsigned p_uSublevel)
{
    for (uint32_t i = 0; i < m_plMilestones.GetCount(); ++i)
        if (m_plMilestones[i]->m_iSublevel >= 0 && static_cast<unsigned>(m_plMilestones[i]->m_iSublevel) == p_uSublevel)
            return m_plMilestones[i]->m_sName;
    return nullptr;
}

int CurricularLevel::GetSublevelNum()
{
    return m_iSublevel;
}

int CurricularLevel::GetSublevelIndex(const char* p_szName)
{
    if (p_szName == nullptr) return -1;
    for (uint32_t i = 0; i < m_lSublevelNames.GetCount() && static_cast<int>(i) < m_iSublevelCount; ++i)
        if (str::icmp(m_lSublevelNames[i], p_szName) == 0) return static_cast<int>(i);
    return -1;
}

Milestone* CurricularLevel::CurrentMilestone()
{
    for (uint32_t i = 0; i < m_plMilestones.GetCount(); ++i)
        if (m_plMilestones[i]->m_iSublevel == m_iSublevel) return m_plMilestones[i];
    return nullptr;
}

Achievement* CurricularLevel::CurrentAchievement()
{
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i)
        if (m_piAchieveArray[i]->m_iSublevel == m_iSublevel) return m_piAchieveArray[i];
    return nullptr;
}

bool CurricularLevel::IsMilestone()
{
    return CurrentMilestone() != nullptr && m_bMilestoneActive;
}

bool CurricularLevel::IsAchievement()
{
    return CurrentAchievement() != nullptr;
}

int CurricularLevel::GetMilestoneAchievement()
{
    Milestone* m = CurrentMilestone();
    return m ? m->m_iAchievement : -1;
}

int CurricularLevel::GetAchievement()
{
    Achievement* a = CurrentAchievement();
    return a ? a->m_iAchievement : -1;
}

bool CurricularLevel::GetAchievementAchieved()
{
    Achievement* a = CurrentAchievement();
    return a ? a->m_bAchieved : true;
}

bool CurricularLevel::ResetWithBASEGradeChange()
{
    return m_bResetWithGradeChange;
}

void CurricularLevel::FirstTimeRound()
{
    m_bResetWithGradeChange = true;
}

void CurricularLevel::SetSublevel(int p_iSublevel)
{
    if (p_iSublevel < 0 || p_iSublevel >= m_iSublevelCount) return;
    m_iSublevel = p_iSublevel;
}

bool CurricularLevel::IncrementSublevel()
{
    if (IsMilestone())
        AddMilestoneToBase();
    else if (IsAchievement())
        Achieve();
    if (m_iSublevel >= m_iSublevelCount - 1) return false;
    ++m_iSublevel;
    return true;
}

bool CurricularLevel::DecrementSublevel()
{
    if (m_iSublevel <= 0) return false;
    --m_iSublevel;
    return true;
}

void CurricularLevel::SetAchievementAchieved()
{
    for (uint32_t i = 0; i < m_piAchieveArray.GetCount(); ++i)
        if (m_piAchieveArray[i]->m_iSublevel == m_iSublevel) m_piAchieveArray[i]->m_bAchieved = true;
}

void CurricularLevel::SetSublevelFromStartingGrade(int p_iGrade)
{
    if (p_iGrade < 0) p_iGrade = 0;
    if (p_iGrade > kGradeCount - 1) p_iGrade = kGradeCount - 1;
    int start = m_aGradeStarts[p_iGrade];
    // The starts come from the curriculum file; one outside the list would
    // leave every name lookup empty, so it is brought into the list.
    if (start >= m_iSublevelCount) start = m_iSublevelCount - 1;
    if (start < 0) start = 0;
    if (start != m_aGradeStarts[p_iGrade])
        DebugPrintf("Grade start %d is outside the list; starting at %d\n", m_aGradeStarts[p_iGrade], start);
    m_iSublevel = start;
}

void CurricularLevel::AddMilestoneToBase()
{
    const char* name = GetMilestoneName();
    if (name != nullptr) CMilestones::Instance()->Add(Glib::ustring(name));
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogReward(GetMilestoneAchievement());
    CompleteMilestone();
}

void CurricularLevel::CompleteMilestone()
{
    Milestone* m = CurrentMilestone();
    if (m != nullptr) m->m_iSublevel = -1;
}

void CurricularLevel::Achieve()
{
    if (GetAchievementAchieved()) return;
    if (CLogger::m_pInstance != nullptr) CLogger::m_pInstance->LogReward(GetAchievement());
    SetAchievementAchieved();
}

bool CurricularLevel::CheckForMilestoneStart(bool p_bApply)
{
    m_bMilestoneActive = true;
    int count = static_cast<int>(m_plMilestones.GetCount());
    if (count == 0) {
        DebugPrintf("No milestones detected.\n");
        return false;
    }
    char* names = nullptr;
    int* indices = nullptr;
    CopyMilestones(m_plMilestones, names, indices);
    DebugPrintf("Making list of title Milestones.\n");
    bool active = true;
    int start = CheckMilestoneFiles(names, indices, count, m_iSublevel, active);
    m_bMilestoneActive = active;
    bool moved = false;
    if (start >= 0 && start < m_iSublevelCount && p_bApply) {
        m_iSublevel = start;
        DebugPrintf("Starting from Milestone\n");
        moved = true;
    } else {
        for (int i = 0; i < count; ++i) {
            Milestone* m = m_plMilestones[static_cast<uint32_t>(i)];
            m->m_iSublevel = indices[i];
            DebugPrintf("%s:%d\n", m->m_sName, m->m_iSublevel);
        }
    }
    delete[] names;
    delete[] indices;
    return moved;
}

bool CurricularLevel::CheckForUnbeatenMilestoneLevel()
{
    m_bMilestoneActive = true;
    int count = static_cast<int>(m_plMilestones.GetCount());
    if (count == 0) {
        DebugPrintf("CheckForUnbeatenMilestoneLevel() - No milestones detected.\n");
        return m_bMilestoneActive;
    }
    char* names = nullptr;
    int* indices = nullptr;
    CopyMilestones(m_plMilestones, names, indices);
    m_bMilestoneActive = CheckMilestoneFilesForUnbeatenMilestone(names, indices, count, m_iSublevel);
    if (m_bMilestoneActive)
        DebugPrintf("SubLevel %d is either an un-beaten Milestone level, or it's not a Milestone level at all\n",
                    m_iSublevel);
    else
        DebugPrintf("SubLevel %d is a beaten Milestone level\n", m_iSublevel);
    delete[] names;
    delete[] indices;
    return m_bMilestoneActive;
}
