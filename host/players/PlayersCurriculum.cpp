/*
 * Turns the title's curriculum into one rule for each playable math minigame: its shown name and
 * whether a grade change restarts it. A fixed table gives the names and, by its order, the list
 * numbers. Each list's elements are read in sequence into two flags, which decide the rule.
 */
#include "PlayersCurriculum.h"

#include <cstdio>

#include "ZUL_String.h"
#include "io/IO_TextTable.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoqhost {

namespace {

const char kCurriculumFile[] = "curriculum/CurriculumInitXML.CIF";
// The math minigames by their list number, with the text of their names on
// the journey map and the name shown when the title has none.
struct Minigame {
    const char* m_szNameKey;
    const char* m_szName;
};
// The position is the number in the list's name, "CurriculumList0" to "CurriculumList3", so
// reordering entries pairs names with the wrong lists.
const Minigame kMinigames[] = {
    {"TXT_FE_GAME_1", "the balance scale"},
    {"TXT_FE_GAME_2", "the spinner race"},
    {"TXT_FE_GAME_3", "the word problems"},
    {"TXT_FE_GAME_4", "the apple orchard"},
};

}  // namespace

std::vector<GradeChangeRule> ReadGradeChangeRules()
{
    std::vector<GradeChangeRule> rules;
    xml::Document doc(kCurriculumFile, false);
    // The lists sit one level down, under the document root's first child.
    const xml::Element* root = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (root == nullptr) return rules;
    int number = 0;
    for (const Minigame& minigame : kMinigames) {
        char listName[32];
        std::snprintf(listName, sizeof(listName), "CurriculumList%d", number++);
        // Both flags outlive the loop over same-named lists, so a repeated list continues from the
        // earlier one's state.
        bool levels = false;
        bool restarts = true;
        for (const xml::Element* list = root->IterateChildren(nullptr, listName); list;
             list = root->IterateChildren(list, listName)) {
            for (const xml::Element* e = list->IterateChildren(nullptr); e; e = list->IterateChildren(e)) {
                const char* name = e->GetName();
                if (name == nullptr) continue;
                if (str::icmp(name, "Levels") == 0) {
                    levels = true;
                    restarts = true;
                } else if (str::icmp(name, "ResetSublevelForBASEGradeChange") == 0) {
                    // A value other than 1 clears the flag, until a later "Levels" sets it again.
                    restarts = e->GetAttributeInt("True") == 1;
                }
            }
        }
        if (!levels) continue;
        const char* shown = dravik::TextTable::GetContent(minigame.m_szNameKey);
        rules.push_back({shown != nullptr && *shown != '\0' ? shown : minigame.m_szName, restarts});
    }
    return rules;
}

}  // namespace zoqhost
