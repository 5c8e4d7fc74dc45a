#pragma once
// The app manager's activity log of the current player: one record a line in
// "activity.log" in the player's directory, appended as the title reports.
// The records carry their values; a record formats itself as one text line,
// which the log stamps with the date, time and UTC offset and the run's
// session id: "2026-12-16T09:10:11+01:00 session=4711 TitleExit reason=0".
// PlayerRecords.h reads the lines back.
#include <string>

#include "PlatformTypes.h"

// One activity record; the log stores its line.
class CLogData {
public:
    virtual ~CLogData() {}
    // The record's line, without the line break.
    virtual std::string ToText() const = 0;
};

namespace LogData {
namespace Skelvane {

class CTitleStart : public CLogData {
public:
    CTitleStart(Quendrix::Tavu::U32 p_uProductID, const char* p_szPartNumber, const char* p_szVersion,
                Quendrix::Tavu::U8 p_uMode);
    std::string ToText() const override;
    Quendrix::Tavu::U32 m_uProductID;
    std::string m_sPartNumber;
    std::string m_sVersion;
    Quendrix::Tavu::U8 m_uMode;
};

class CTitleExit : public CLogData {
public:
    explicit CTitleExit(Quendrix::Tavu::U8 p_uReason);
    std::string ToText() const override;
    Quendrix::Tavu::U8 m_uReason;
};

class CActivityStart : public CLogData {
public:
    CActivityStart(const char* p_szCode, const char* p_szText, const char* p_szDetail);
    std::string ToText() const override;
    std::string m_sCode;
    std::string m_sText;
    std::string m_sDetail;
};

class CActivityExit : public CLogData {
public:
    CActivityExit(Quendrix::Tavu::U8 p_uValue, Quendrix::Tavu::U8 p_uReason);
    std::string ToText() const override;
    Quendrix::Tavu::U8 m_uValue;
    Quendrix::Tavu::U8 m_uReason;
};

class CActivityPause : public CLogData {
public:
    std::string ToText() const override;
};

class CActivityUnpause : public CLogData {
public:
    std::string ToText() const override;
};

class CHintRequest : public CLogData {
public:
    CHintRequest(Quendrix::Tavu::U16 p_uQuestionID, const char* p_szText);
    std::string ToText() const override;
    Quendrix::Tavu::U16 m_uQuestionID;
    std::string m_sText;
};

// A correct or wrong answer: question id, question text, answer text.
class CAnswer : public CLogData {
public:
    CAnswer(const char* p_szKind, Quendrix::Tavu::U16 p_uQuestionID, const char* p_szText, const char* p_szAnswer);
    std::string ToText() const override;
    const char* m_szKind;
    Quendrix::Tavu::U16 m_uQuestionID;
    std::string m_sText;
    std::string m_sAnswer;
};

class CCorrectAnswer : public CAnswer {
public:
    CCorrectAnswer(Quendrix::Tavu::U16 p_uQuestionID, const char* p_szText, const char* p_szAnswer)
        : CAnswer("CorrectAnswer", p_uQuestionID, p_szText, p_szAnswer)
    {
    }
};

class CWrongAnswer : public CAnswer {
public:
    CWrongAnswer(Quendrix::Tavu::U16 p_uQuestionID, const char* p_szText, const char* p_szAnswer)
        : CAnswer("WrongAnswer", p_uQuestionID, p_szText, p_szAnswer)
    {
    }
};

class CLevelUp : public CLogData {
public:
    explicit CLevelUp(const char* p_szSublevel);
    std::string ToText() const override;
    std::string m_sSublevel;
};

class CLevelDown : public CLogData {
public:
    explicit CLevelDown(const char* p_szSublevel);
    std::string ToText() const override;
    std::string m_sSublevel;
};

class CAchievementEarned : public CLogData {
public:
    explicit CAchievementEarned(Quendrix::Tavu::U16 p_uID);
    std::string ToText() const override;
    Quendrix::Tavu::U16 m_uID;
};

}  // namespace Skelvane
}  // namespace LogData

class CLogFile {
public:
    static CLogFile* Instance();
    // True when the current player has a profile (the guest never has one).
    bool IsProfileSet() const;
    // Appends the record's line to the current player's log; an error when
    // the file cannot be written.
    Quendrix::Tavu::tErrType Append(const CLogData& p_record);
    // The full path of the current player's log.
    std::string GetPath() const;

private:
    CLogFile() {}
};
