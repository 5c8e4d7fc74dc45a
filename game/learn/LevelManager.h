#ifndef GAME_LEVELMANAGER_H
#define GAME_LEVELMANAGER_H

#include "learn/SublevelSet.h"

namespace xml {
class Document;
class Element;
}  // namespace xml

// What a math minigame holds of its curriculum list: where the child starts
// (profile grade and saved progress), every answer, and the progress of all
// lists in the player's "Curric.save", written when the manager is built and
// when it is destroyed.
class LevelManager {
public:
    static const int kUnknownGrade = 150;
    static const char* const kSaveName;
    static const char* const kTempName;

    explicit LevelManager(int p_iList);
    ~LevelManager();

    eSublevelChange QuestionAnswered(bool p_bCorrect, const char* p_szText, const char* p_szAnswer, int p_iQuestionID,
                                     bool p_bAssessed);
    void ForceSublevel(int p_iSublevel);
    int GetProfileGrade();
    bool SaveExists();
    void GetGradeToCheck();
    void LoadFromXML();
    bool CheckSessionID();
    // False when the file could not be written (the previous file is kept).
    bool SaveToXML();
    bool CreateCurricSave();

    int GetSublevelNum() { return m_tSet.m_tLevel.GetSublevelNum(); }
    char* GetSublevelName() { return m_tSet.m_tLevel.GetSublevelName(); }

    int m_iGradeOnProfile;
    int m_iCurriculumList;
    SublevelSet m_tSet;

    // The grade index of a platform profile grade.
    static int GradeIndex(int p_iPlatformGrade);

private:
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;
    // The save's "m_sVersion" element when the file is of this version.
    static xml::Element* ValidVersion(const xml::Document& p_rDocument);
    xml::Element* ListElement(xml::Element* p_pVersion) const;
    void ListName(char* p_szOut, int p_iSize) const;
    // Reads the achievements of a saved list that has no grade, which the
    // grade start does not touch.
    void KeepAchievementsOfListWithoutGrade();
    // Unlinks the element a cut file ends in when the cut split its name.
    static void DropCutElement(xml::Element* p_pVersion);
    // Logs the damage of a save that this game cannot have written.
    void ReportDamage(const xml::Document& p_rDocument) const;
};

#endif
