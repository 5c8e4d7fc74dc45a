// Reading a curriculum status file for what it says, without the level
// manager's side effects: the progress report shows a child's sublevels from it.
#include "learn/CurricStatus.h"

#include <cstring>

#include "ZUL_String.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace curric {

const char kTopName[] = "CurriculumStatusSaveFile";
const char kVersionName[] = "m_sVersion";
const char kListPrefix[] = "m_iSublevelSet";
const char* const kListElements[6] = {"AssessmentState",  "m_piAchieveArray",  "m_iSublevel",
                                      "m_iSavedCYOLevel", "m_iGradeOnProfile", "m_iSessionID"};

namespace {

// A whole number of at most nine digits, with an optional '-'.
bool StatusNumber(const char* p_szText, int& p_rValue)
{
    if (p_szText == nullptr) return false;
    const char* p = p_szText;
    bool negative = *p == '-';
    if (negative) ++p;
    const size_t digits = std::strspn(p, "0123456789");
    if (digits == 0 || digits > 9 || p[digits] != '\0') return false;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) v = v * 10 + (p[i] - '0');
    p_rValue = negative ? -v : v;
    return true;
}

// The list number of an element named "m_iSublevelSet<n>", or -1.
int ListNumber(const char* p_szName)
{
    const size_t prefix = std::strlen(kListPrefix);
    if (p_szName == nullptr || std::strlen(p_szName) < prefix) return -1;
    // Names are compared without regard to case, as the level manager reads them.
    for (size_t i = 0; i < prefix; ++i)
        if (str::toupper(p_szName[i]) != str::toupper(kListPrefix[i])) return -1;
    int n = -1;
    return StatusNumber(p_szName + prefix, n) && n >= 0 ? n : -1;
}

std::string ListLabel(int p_iList)
{
    return std::string(kListPrefix) + std::to_string(p_iList);
}

void ReadList(const xml::Element* p_pList, int p_iList, Status& p_rStatus)
{
    Status::List& list = p_rStatus.aLists[p_iList];
    list.bPresent = true;
    for (const char* part : kListElements) {
        const xml::Element* e = p_pList->FindChild(part);
        if (e == nullptr) {
            p_rStatus.lProblems.push_back(ListLabel(p_iList) + " has no " + part);
            continue;
        }
        if (std::strncmp(part, "m_i", 3) != 0) continue;
        int value = 0;
        if (!StatusNumber(e->GetAttribute("value"), value)) {
            p_rStatus.lProblems.push_back(ListLabel(p_iList) + "'s " + part + " is not a number");
            continue;
        }
        if (std::strcmp(part, "m_iSublevel") == 0) {
            list.bSublevel = true;
            list.iSublevel = value;
        }
    }
}

}  // namespace

void ReadStatus(const xml::Document& p_doc, Status& p_rStatus)
{
    p_rStatus = Status();
    const xml::Element* root = p_doc.GetRoot();
    const xml::Element* top = root ? root->m_pFirstChild : nullptr;
    if (top == nullptr) {
        p_rStatus.lProblems.push_back("nothing in it can be read");
        return;
    }
    p_rStatus.bReadable = true;
    if (!p_doc.IsComplete()) p_rStatus.lProblems.push_back("it ends before its closing tags (cut short)");
    const char* name = top->GetName() ? top->GetName() : "";
    if (std::strcmp(name, kTopName) != 0)
        p_rStatus.lProblems.push_back(std::string("its top element is not ") + kTopName);
    const xml::Element* version = top->m_pFirstChild;
    if (version == nullptr || version->GetName() == nullptr || std::strcmp(version->GetName(), kVersionName) != 0 ||
        version->GetAttribute("value") == nullptr) {
        p_rStatus.lProblems.push_back("it has no version, so no list in it can be used");
        return;
    }
    p_rStatus.bVersion = true;
    p_rStatus.sVersion = version->GetAttribute("value");
    for (const xml::Element* e = version->IterateChildren(nullptr); e; e = version->IterateChildren(e)) {
        const int list = ListNumber(e->GetName());
        if (list >= 0 && list < Status::kLists && !p_rStatus.aLists[list].bPresent) ReadList(e, list, p_rStatus);
    }
}

}  // namespace curric
