#ifndef GAME_CURRICULARLEVEL_H
#define GAME_CURRICULARLEVEL_H

#include "ZUL_List.h"

class XmlEdit;
namespace xml {
class Element;
}

struct Milestone {
    int m_iSublevel;  // -1 once completed
    char m_sName[32];
    int m_iAchievement;  // 999 when the curriculum gives none
};

struct Achievement {
    int m_iSublevel;
    int m_iAchievement;
    bool m_bAchieved;
};

// One curriculum list: its sublevels with their tutorials, milestones and
// achievements, the starting sublevel of each school grade, and the current
// sublevel.
class CurricularLevel {
public:
    static const int kGradeCount = 11;
    static const int kMilestoneNameSize = 32;
    static const int kDefaultMilestoneAchievement = 999;

    CurricularLevel();
    virtual ~CurricularLevel();

    // Writes the achievements line; returns the length the whole line needs.
    // A buffer too small for it gets an empty string, never a cut line.
    virtual int GetAchievementsAsXMLString(char* p_szBuffer, int p_iSize);
    virtual void GetAchievementsAsXMLNode(xml::Element* p_pElement, XmlEdit& p_rEdit);
    virtual char* GetSublevelName();
    virtual char* GetSublevelName(unsigned p_uIndex);
    virtual char* GetTutorialName();
    virtual char* GetTutorialName(unsigned p_uIndex);
    virtual char* GetMilestoneName();
    virtual char* GetMilestoneName(unsigned p_uSublevel);
    virtual int GetSublevelNum();
    virtual int GetSublevelIndex(const char* p_szName);
    virtual bool IsMilestone();
    virtual bool IsAchievement();
    virtual int GetMilestoneAchievement();
    virtual int GetAchievement();
    virtual bool GetAchievementAchieved();
    virtual bool ResetWithBASEGradeChange();
    virtual void SetAchievementsFromXMLNode(const xml::Element* p_pElement);
    virtual void SetSublevel(int p_iSublevel);
    virtual bool IncrementSublevel();
    virtual void SetAchievementAchieved();
    virtual bool DecrementSublevel();
    virtual void SetSublevelFromStartingGrade(int p_iGrade);
    virtual void AddMilestoneToBase();
    virtual void Achieve();
    virtual void FirstTimeRound();
    virtual bool CheckForMilestoneStart(bool p_bApply);
    virtual bool CheckForUnbeatenMilestoneLevel();
    virtual void CompleteMilestone();

    // Starts the lists over for a list of the given sublevel count.
    void Init(int p_iCount);
    // Adds a sublevel read from the curriculum file, in order.
    void AddSublevel(const char* p_szName, const char* p_szTutorial, const char* p_szMilestone,
                     const char* p_szAchievement);
    // Makes room for the sublevels a file holds, counted before they are
    // added, so that a long list is not copied again as it grows.
    void Reserve(uint32_t p_uSublevels, uint32_t p_uTutorials, uint32_t p_uMilestones, uint32_t p_uAchievements);
    bool HasLists() const { return m_bHasLists; }
    int GetSublevelCount() const { return m_iSublevelCount; }

    ZUL::List<char*> m_lSublevelNames;
    ZUL::List<char*> m_lTutorialNames;
    ZUL::List<Milestone*> m_plMilestones;
    ZUL::List<Achievement*> m_piAchieveArray;
    int m_iSublevel;
    int m_iSublevelCount;
    bool m_bResetWithGradeChange;
    bool m_bMilestoneActive;
    int m_aGradeStarts[kGradeCount];

private:
    CurricularLevel(const CurricularLevel&) = delete;
    CurricularLevel& operator=(const CurricularLevel&) = delete;
    void FreeLists();
    Milestone* CurrentMilestone();
    Achievement* CurrentAchievement();
    bool m_bHasLists;
};

#endif
