#ifndef GAME_SUBLEVELSET_H
#define GAME_SUBLEVELSET_H

#include "learn/AutoSubleveler.h"
#include "learn/CurricularLevel.h"

class XmlEdit;
namespace xml {
class Document;
class Element;
}  // namespace xml

// A curriculum list with its auto-sublevelling: answers go in, sublevel
// changes come out and are logged.
class SublevelSet {
public:
    SublevelSet();
    virtual ~SublevelSet();
    virtual int GetAchievementsAsXMLString(char* p_szBuffer, int p_iSize);
    virtual void GetAchievementsAsXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit);
    virtual void SetAchievementsFromXMLNode(const xml::Element* p_pElement);

    // Reads list p_iList of the curriculum file.
    void Init(const xml::Document& p_rDocument, int p_iList);
    eSublevelChange QuestionAnswered(bool p_bCorrect, const char* p_szText, const char* p_szAnswer, int p_iQuestionID);
    // Ends a question still open and applies what its end decides; the
    // result when the sublevel really changed, else unchanged.
    eSublevelChange EndQuestion();
    bool ChangeSublevel(eSublevelChange p_eChange);
    bool SublevelUp();
    bool SublevelDown();
    void NewProfileGrade(int p_iGrade);
    bool CheckMilestoneLevel(bool p_bApply);
    bool CheckForUnbeatenMilestoneLevel();
    // Every counter of the period and of the question back to 0.
    void ClearAssessment();

    AutoSubleveler m_tSubleveler;
    CurricularLevel m_tLevel;

private:
    SublevelSet(const SublevelSet&) = delete;
    SublevelSet& operator=(const SublevelSet&) = delete;
    void ReadList(const xml::Element* p_pList, tAutoSublevelParameters& p_rParams);
    void ReadLevels(const xml::Element* p_pLevels);
};

#endif
