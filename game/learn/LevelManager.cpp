#include "learn/LevelManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "learn/CLogger.h"
#include "learn/CurricStatus.h"
#include "PlayerProfile.h"
#include "SystemData.h"
#include "data/XmlEdit.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Escape.h"

const char* const LevelManager::kSaveName = "Curric.save";
const char* const LevelManager::kTempName = "Curric.save_temp";

namespace {

const char kCurriculumFile[] = "curriculum/CurriculumInitXML.CIF";
using curric::kListElements;
using curric::kTopName;
const int kGuestPlayer = 3;

const char* Version()
{
    return CLogger::m_pInstance ? CLogger::m_pInstance->m_sVersion : "";
}

int SessionID()
{
    return CLogger::m_pInstance ? CLogger::m_pInstance->m_iSessionID : 0;
}

// Saved counters beyond the cap are not believed (a period is a few questions).
int ClampCounter(int p_iValue)
{
    return std::clamp(p_iValue, 0, tAssesmentState::MAX_COUNTER);
}

// The file's top element, or null when it has none.
xml::Element* TopOf(const xml::Document& p_rDocument)
{
    xml::Element* root = p_rDocument.GetRoot();
    return root ? root->m_pFirstChild : nullptr;
}

std::string Number(int p_iValue)
{
    char text[12];
    std::snprintf(text, sizeof(text), "%d", p_iValue);
    return text;
}

// A version text as an attribute value, spelt as the XML writer spells one
// so that it reads back unchanged.
std::string Escaped(const char* p_szText)
{
    std::string out;
    for (const char* p = p_szText; *p; ++p) {
        const char* szEscape = xml::EscapeAt(p);
        if (szEscape)
            out += szEscape;
        else
            out += *p;
    }
    return out;
}

// The grade a saved list was last started for, or null when the list has
// none: a value cut off or left empty says nothing of that grade.
const char* SavedGrade(const xml::Element* p_pList)
{
    const xml::Element* grade = p_pList ? p_pList->FindChild("m_iGradeOnProfile") : nullptr;
    const char* value = grade ? grade->GetAttribute("value") : nullptr;
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The player's data directory exists before the first file goes in.
bool OpenPlayerDirectory()
{
    Quendrix::Tavu::CSystemData* system = Quendrix::Tavu::CSystemData::Instance();
    RQN::CSystem player;
    Glib::ustring dir = system->GetLocalDataPath(player.GetCurrentPlayerID(), system->GetCurrentGamePackageID());
    if (Quendrix::Tavu::BaseUtils::DirectoryExists(dir) || Quendrix::Tavu::BaseUtils::CreateDirectory(dir)) return true;
    DebugPrintf("Curric.save: cannot create the player directory %s\n", dir.c_str());
    return false;
}

}  // namespace

LevelManager::LevelManager(int p_iList) : m_iGradeOnProfile(kUnknownGrade), m_iCurriculumList(p_iList)
{
    {
        xml::Document curriculum(kCurriculumFile, false);
        m_tSet.Init(curriculum, p_iList);
    }
    GetGradeToCheck();
    int grade = GetProfileGrade();
    DebugPrintf("m_iGradeOnProfile = %d\n", m_iGradeOnProfile);
    DebugPrintf("iProfileGrade = %d\n", grade);
    if (grade != m_iGradeOnProfile && m_tSet.m_tLevel.ResetWithBASEGradeChange()) {
        m_iGradeOnProfile = grade;
        m_tSet.NewProfileGrade(grade);
        KeepAchievementsOfListWithoutGrade();
    } else {
        LoadFromXML();
        if (CheckSessionID())
            m_tSet.CheckForUnbeatenMilestoneLevel();
        else
            m_tSet.CheckMilestoneLevel(true);
    }
    DebugPrintf("Preparing to save\n");
    SaveToXML();
    DebugPrintf("saved\n");
}

LevelManager::~LevelManager()
{
    SaveToXML();
}

int LevelManager::GradeIndex(int p_iPlatformGrade)
{
    if (p_iPlatformGrade == 254) return 0;
    if (p_iPlatformGrade == 255) return 1;
    return p_iPlatformGrade + 2;
}

int LevelManager::GetProfileGrade()
{
    RQN::CSystem system;
    RQN::CPlayerProfile profile(system.GetCurrentPlayerID());
    return GradeIndex(profile.GetGrade());
}

bool LevelManager::SaveExists()
{
    return io::File::Exists(kSaveName, true);
}

void LevelManager::ListName(char* p_szOut, int p_iSize) const
{
    std::snprintf(p_szOut, static_cast<size_t>(p_iSize), "m_iSublevelSet%d", m_iCurriculumList);
}

xml::Element* LevelManager::ValidVersion(const xml::Document& p_rDocument)
{
    xml::Element* top = TopOf(p_rDocument);
    xml::Element* version = top ? top->m_pFirstChild : nullptr;
    if (version == nullptr || version->GetName() == nullptr || std::strcmp(version->GetName(), "m_sVersion") != 0)
        return nullptr;
    const char* value = version->GetAttribute("value");
    if (value == nullptr || std::strcmp(value, Version()) != 0) return nullptr;
    return version;
}

xml::Element* LevelManager::ListElement(xml::Element* p_pVersion) const
{
    if (p_pVersion == nullptr) return nullptr;
    char name[32];
    ListName(name, sizeof(name));
    return XmlEdit::FindChild(p_pVersion, name);
}

void LevelManager::GetGradeToCheck()
{
    m_iGradeOnProfile = kUnknownGrade;
    if (!SaveExists()) {
        m_tSet.m_tLevel.FirstTimeRound();
        return;
    }
    xml::Document doc(kSaveName, true);
    ReportDamage(doc);
    if (TopOf(doc) == nullptr) return;
    const char* value = SavedGrade(ListElement(ValidVersion(doc)));
    if (value == nullptr) {
        m_tSet.m_tLevel.FirstTimeRound();
        return;
    }
    m_iGradeOnProfile = str::toInt(value);
}

void LevelManager::DropCutElement(xml::Element* p_pVersion)
{
    // The element the file ends in is the last one read: the last list, or
    // the last element of the last list.
    xml::Element* list = p_pVersion->m_pFirstChild ? p_pVersion->m_pFirstChild->m_pPrev : nullptr;
    if (list == nullptr) return;
    const char* name = list->GetName() ? list->GetName() : "";
    const size_t prefix = std::strlen("m_iSublevelSet");
    const bool listNamed = std::strncmp(name, "m_iSublevelSet", prefix) == 0 && name[prefix] != '\0' &&
                           std::strspn(name + prefix, "0123456789") == std::strlen(name + prefix);
    if (!listNamed) {
        DebugPrintf("LevelManager: Curric.save's cut element <%.40s> is dropped\n", name);
        XmlEdit::RemoveChild(p_pVersion, list);
        return;
    }
    xml::Element* last = list->m_pFirstChild ? list->m_pFirstChild->m_pPrev : nullptr;
    if (last == nullptr) return;
    const char* lastName = last->GetName() ? last->GetName() : "";
    for (const char* known : kListElements)
        if (str::icmp(lastName, known) == 0) return;
    DebugPrintf("LevelManager: Curric.save's cut element <%.40s> is dropped\n", lastName);
    XmlEdit::RemoveChild(list, last);
}

void LevelManager::ReportDamage(const xml::Document& p_rDocument) const
{
    const xml::Element* top = TopOf(p_rDocument);
    if (top == nullptr) {
        DebugPrintf("LevelManager: Curric.save CORRUPT - nothing in it can be read; the curriculum starts afresh\n");
        return;
    }
    // A file that ends before its closing tags was cut, whatever it still
    // holds: lists after the cut are gone without a trace.
    if (!p_rDocument.IsComplete())
        DebugPrintf(
            "LevelManager: Curric.save CORRUPT - it ends before its closing tags; what was read whole is "
            "kept\n");
    const char* name = top->GetName() ? top->GetName() : "";
    if (std::strcmp(name, kTopName) != 0)
        DebugPrintf("LevelManager: Curric.save CORRUPT - its top element is <%.40s>; <%s> is written\n", name,
                    kTopName);
    const xml::Element* version = top->m_pFirstChild;
    if (version == nullptr || version->GetName() == nullptr || std::strcmp(version->GetName(), "m_sVersion") != 0) {
        DebugPrintf("LevelManager: Curric.save CORRUPT - no m_sVersion; the curriculum starts afresh\n");
        return;
    }
    // Every list the game writes holds all of these; a file cut short lacks
    // the last ones. What was read is still used.
    const xml::Element* list = ListElement(ValidVersion(p_rDocument));
    if (list == nullptr) return;
    for (const char* part : kListElements) {
        const xml::Element* e = XmlEdit::FindChild(list, part);
        if (e == nullptr)
            DebugPrintf("LevelManager: Curric.save CORRUPT - m_iSublevelSet%d has no %s; what was read is kept\n",
                        m_iCurriculumList, part);
        // The elements named "m_i..." hold one number each, in "value".
        else if (std::strncmp(part, "m_i", 3) == 0 && e->GetAttribute("value") == nullptr)
            DebugPrintf("LevelManager: Curric.save CORRUPT - m_iSublevelSet%d has no %s value; what was read is kept\n",
                        m_iCurriculumList, part);
    }
}

void LevelManager::LoadFromXML()
{
    if (!SaveExists()) {
        DebugPrintf("No curriculum status file yet\n");
        return;
    }
    xml::Document doc(kSaveName, true);
    xml::Element* version = ValidVersion(doc);
    if (version == nullptr) {
        DebugPrintf("Invalid or Old version number - not a valid save file\n");
        return;
    }
    xml::Element* list = ListElement(version);
    if (list == nullptr) return;
    if (const xml::Element* e = list->FindChild("AssessmentState")) {
        tAssesmentState& s = m_tSet.m_tSubleveler.m_tState;
        s.m_iQuestionsThisEval = ClampCounter(e->GetAttributeInt("m_iQuestionsThisEval"));
        s.m_iCAsThisEval = ClampCounter(e->GetAttributeInt("m_iCAsThisEval"));
        s.m_iCAsInARow = ClampCounter(e->GetAttributeInt("m_iCAsInARow"));
        s.m_iWAsInARow = ClampCounter(e->GetAttributeInt("m_iWAsInARow"));
        m_tSet.m_tSubleveler.m_iWAsThisQuestion = 0;
    }
    if (const xml::Element* e = list->FindChild("m_iSublevel")) {
        const char* value = e->GetAttribute("value");
        if (value != nullptr) {
            int sublevel = str::toInt(value);
            m_tSet.m_tLevel.SetSublevel(sublevel);
            DebugPrintf(">>> Getting sublevel: %d", sublevel);
        }
    }
    // "m_iSavedCYOLevel" is kept in the file but means nothing any more.
    if (const xml::Element* e = list->FindChild("m_piAchieveArray")) m_tSet.SetAchievementsFromXMLNode(e);
}

void LevelManager::KeepAchievementsOfListWithoutGrade()
{
    if (!SaveExists()) return;
    xml::Document doc(kSaveName, true);
    const xml::Element* list = ListElement(ValidVersion(doc));
    if (list == nullptr || SavedGrade(list) != nullptr) return;
    // The list lost its grade (a file cut inside it), so it restarts from the
    // profile grade; the achievements it still holds were earned all the same.
    // An achievement whose value was cut off reads as not achieved.
    if (const xml::Element* e = list->FindChild("m_piAchieveArray")) {
        m_tSet.SetAchievementsFromXMLNode(e);
        DebugPrintf("LevelManager: Curric.save m_iSublevelSet%d has no grade; its achievements are kept\n",
                    m_iCurriculumList);
    }
}

bool LevelManager::CheckSessionID()
{
    if (!SaveExists()) return false;
    xml::Document doc(kSaveName, true);
    xml::Element* list = ListElement(ValidVersion(doc));
    const xml::Element* session = list ? list->FindChild("m_iSessionID") : nullptr;
    const char* value = session ? session->GetAttribute("value") : nullptr;
    return value != nullptr && Number(SessionID()) == value;
}

bool LevelManager::SaveToXML()
{
    RQN::CSystem system;
    if (system.GetCurrentPlayerID() == kGuestPlayer) return true;
    if (!OpenPlayerDirectory()) return false;
    if (!SaveExists()) return CreateCurricSave();
    xml::Document doc(kSaveName, true);
    xml::Element* top = TopOf(doc);
    xml::Element* version = top ? top->m_pFirstChild : nullptr;
    if (version == nullptr || version->GetName() == nullptr || std::strcmp(version->GetName(), "m_sVersion") != 0)
        return CreateCurricSave();
    if (ValidVersion(doc) == nullptr) {
        DebugPrintf("Invalid or Old version number - not a valid save file\n");
        return CreateCurricSave();
    }

    // The element a cut file ends in is the last one before anything is added.
    if (!doc.IsComplete()) DropCutElement(version);
    XmlEdit edit;
    // A damaged top element is written back under its right name.
    if (top->GetName() == nullptr || std::strcmp(top->GetName(), kTopName) != 0) edit.SetName(top, kTopName);
    const tAssesmentState& state = m_tSet.m_tSubleveler.m_tState;
    const std::string sublevel = Number(m_tSet.m_tLevel.GetSublevelNum());
    const std::string session = Number(SessionID());
    const std::string grade = Number(m_iGradeOnProfile);
    xml::Element* list = ListElement(version);
    if (list != nullptr) {
        // Elements a damaged or older file lacks are added, so every value is
        // written somewhere.
        xml::Element* e = XmlEdit::FindChild(list, "m_piAchieveArray");
        m_tSet.GetAchievementsAsXMLNode(e ? e : edit.AddChild(list, "m_piAchieveArray"), edit);
        e = XmlEdit::FindChild(list, "AssessmentState");
        state.ToXMLNode(e ? e : edit.AddChild(list, "AssessmentState"), edit);
        static const char* const kValues[4] = {"m_iSavedCYOLevel", "m_iSublevel", "m_iSessionID", "m_iGradeOnProfile"};
        const char* values[4] = {"-1", sublevel.c_str(), session.c_str(), grade.c_str()};
        for (int i = 0; i < 4; ++i) {
            e = XmlEdit::FindChild(list, kValues[i]);
            edit.SetValueAttribute(e ? e : edit.AddChild(list, kValues[i]), values[i]);
        }
    } else {
        char name[32];
        ListName(name, sizeof(name));
        list = edit.AddChild(version, name);
        state.ToXMLNode(edit.AddChild(list, "AssessmentState"), edit);
        m_tSet.GetAchievementsAsXMLNode(edit.AddChild(list, "m_piAchieveArray"), edit);
        edit.AddAttribute(edit.AddChild(list, "m_iSavedCYOLevel"), "value", "-1");
        edit.AddAttribute(edit.AddChild(list, "m_iSublevel"), "value", sublevel.c_str());
        edit.AddAttribute(edit.AddChild(list, "m_iSessionID"), "value", session.c_str());
        edit.AddAttribute(edit.AddChild(list, "m_iGradeOnProfile"), "value", grade.c_str());
    }

    // What a cut left half-read is not written back as an empty value.
    XmlEdit::RemoveAttributesWithoutValue(top);
    if (!doc.UpdateFile(kTempName, true)) {
        DebugPrintf("Curric.save not written: the temporary file failed\n");
        return false;
    }
    char from[io::File::MAX_FILENAME_LENGTH];
    char to[io::File::MAX_FILENAME_LENGTH];
    io::File::GetFullName(kTempName, from, sizeof(from), true, false);
    io::File::GetFullName(kSaveName, to, sizeof(to), true, false);
    if (std::rename(from, to) != 0) {
        DebugPrintf("Curric.save not written: cannot rename %s\n", from);
        return false;
    }
    return true;
}

bool LevelManager::CreateCurricSave()
{
    const tAssesmentState& s = m_tSet.m_tSubleveler.m_tState;
    std::string text = std::string("<") + kTopName + ">\n";
    text += "\t<m_sVersion value=\"" + Escaped(Version()) + "\">\n";
    text += "\t\t<m_iSublevelSet" + Number(m_iCurriculumList) + ">\n";
    text += "\t\t\t<AssessmentState m_iQuestionsThisEval=\"" + Number(s.m_iQuestionsThisEval) + "\" m_iCAsThisEval=\"" +
            Number(s.m_iCAsThisEval) + "\" m_iCAsInARow=\"" + Number(s.m_iCAsInARow) + "\" m_iWAsInARow=\"" +
            Number(s.m_iWAsInARow) + "\" />\n";
    int needed = m_tSet.GetAchievementsAsXMLString(nullptr, 0);
    if (needed > 0) {
        std::string line(static_cast<size_t>(needed) + 1, '\0');
        m_tSet.GetAchievementsAsXMLString(&line[0], needed + 1);
        line.resize(static_cast<size_t>(needed));
        text += "\t\t" + line;
    }
    text += "\t\t<m_iSublevel value=\"" + Number(m_tSet.m_tLevel.GetSublevelNum()) + "\" />\n";
    text += "\t\t<m_iSavedCYOLevel value=\"-1\" />\n";
    text += "\t\t<m_iGradeOnProfile value=\"" + Number(m_iGradeOnProfile) + "\" />\n";
    text += "\t\t<m_iSessionID value=\"" + Number(SessionID()) + "\" />\n";
    text += "\t\t</m_iSublevelSet" + Number(m_iCurriculumList) + ">\n";
    text += "\t</m_sVersion>\n";
    text += std::string("</") + kTopName + ">\n";

    if (!OpenPlayerDirectory()) return false;
    io::File* pFile = io::File::Open(kSaveName, io::File::FM_WRITE_BINARY, true);
    if (pFile == nullptr) {
        DebugPrintf("Curric.save not written\n");
        return false;
    }
    bool ok = pFile->Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    ok = io::File::Close(pFile) && ok;
    if (!ok) DebugPrintf("Curric.save not written\n");
    return ok;
}

eSublevelChange LevelManager::QuestionAnswered(bool p_bCorrect, const char* p_szText, const char* p_szAnswer,
                                               int p_iQuestionID, bool p_bAssessed)
{
    DebugPrintf("Question answered: %s, p_iQID: %d, p_bAssesed: %d\n", p_bCorrect ? "CA" : "WA", p_iQuestionID,
                p_bAssessed ? 1 : 0);
    // The games report a question's first answer as assessed and its later
    // ones as not; the curriculum counts the question at its first answer
    // and still needs the later ones to see where the question ends.
    eSublevelChange change = SUBLEVEL_UNCHANGED;
    if (p_bAssessed) {
        // A first answer begins a new question, so one still open (left
        // before its last allowed wrong answer) has ended.
        change = m_tSet.EndQuestion();
        const eSublevelChange first = m_tSet.QuestionAnswered(p_bCorrect, p_szText, p_szAnswer, p_iQuestionID);
        if (first != SUBLEVEL_UNCHANGED) change = first;
    } else if (m_tSet.m_tSubleveler.QuestionOpen()) {
        change = m_tSet.QuestionAnswered(p_bCorrect, p_szText, p_szAnswer, p_iQuestionID);
    } else {
        // A practice or tutorial answer, or one after its question ended.
        if (CLogger::m_pInstance != nullptr)
            CLogger::m_pInstance->LogUserAnswer(p_bCorrect, const_cast<char*>(p_szText), const_cast<char*>(p_szAnswer),
                                                p_iQuestionID);
        return SUBLEVEL_UNCHANGED;
    }
    if (change != SUBLEVEL_UNCHANGED) {
        const char* name = m_tSet.m_tLevel.GetSublevelName();
        DebugPrintf("Sublevel changed to %s\n", name ? name : "");
    }
    return change;
}

void LevelManager::ForceSublevel(int p_iSublevel)
{
    const char* name = p_iSublevel >= 0 ? m_tSet.m_tLevel.GetSublevelName(static_cast<unsigned>(p_iSublevel)) : nullptr;
    DebugPrintf("ForceSublevel called for level %s\n", name ? name : "");
    m_tSet.ClearAssessment();
    m_tSet.m_tLevel.SetSublevel(p_iSublevel);
}
