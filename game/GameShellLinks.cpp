#include "GameShellLinks.h"

#include <set>
#include <string>

#include "ZUL_DebugPrintf.h"
#include "ZUL_Hash.h"

// Until the shell's classes are merged: a set of played strings, and state
// changes and overlays reported on the debug output.
class StringRecord {
public:
    std::set<std::string> m_set;
};

StringRecord* NewStringRecord()
{
    return new StringRecord();
}
void DeleteStringRecord(StringRecord* p_pRecord)
{
    delete p_pRecord;
}
bool StringRecordContains(const StringRecord* p_pRecord, const char* p_szText)
{
    return p_pRecord && p_szText && p_pRecord->m_set.count(p_szText) != 0;
}
void StringRecordAdd(StringRecord* p_pRecord, const char* p_szText)
{
    if (p_pRecord && p_szText) p_pRecord->m_set.insert(p_szText);
}
void RequestStateChange(zoq::ZOQBaseState*, const char* p_szName)
{
    DebugPrintf("ChangeState %s %u\n", p_szName, ZUL::StringToHash(p_szName, 0));
}
void ShowBadgeOverlay(const char* p_szTextKey)
{
    DebugPrintf("AwardBadge %s\n", p_szTextKey ? p_szTextKey : "(null)");
}
void ShowLevelUpOverlay()
{
    DebugPrintf("AwardLevelUp\n");
}
