#ifndef GAME_CLOGGER_H
#define GAME_CLOGGER_H

#include <cstdint>

// The game's single writer to the platform's activity log: the title, the
// game and game-area scopes, one minigame activity at a time, and hints,
// answers, sublevel changes and rewards. It also holds the product identity
// read from "meta.inf" and the session id of this run.
class CLogger {
public:
    static CLogger* m_pInstance;

    CLogger();
    ~CLogger();

    void LogTitleStart();
    void LogTitleStop();
    void LogGadgetStart(const char* p_szCode, const char* p_szDetail);
    void LogGadgetStop();
    void LogHint(char* p_szText, int p_iQuestionID);
    void LogUserAnswer(bool p_bCorrect, char* p_szText, char* p_szAnswer, int p_iQuestionID);
    void LogSublevelUp(char* p_szSublevel);
    void LogSublevelDown(char* p_szSublevel);
    void LogReward(int p_iAchievementID);

    void LoadMetaInf();
    void CreateSessionID();
    void CheckLogoutReason();

    // Reads the identity from the text of a "meta.inf" file (any length).
    void ParseMetaInf(const char* p_pText, int p_iLength);

    static const int kTextSize = 16;

    int m_iTitleExitReason;
    int m_iActivityExitReason;
    bool m_bActivityStarted;
    bool m_bTitleStarted;
    bool m_bGameStarted;
    bool m_bGameAreaStarted;
    char m_sVersion[kTextSize];
    char m_sPartNumber[kTextSize];
    uint32_t m_uProductID;
    int m_iSessionID;

private:
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;
    // Closes the game scope and the scopes inside it.
    void Backlog();
};

#endif
