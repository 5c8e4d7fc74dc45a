/*
 * Forwards calls to the shell's objects and drops those whose target is missing: a null record
 * contains nothing and takes nothing, a null state is left alone, and the overlays need the HUD
 * instance to exist. A record from NewStringRecord is the caller's to release through
 * DeleteStringRecord.
 */
#include "GameShellLinks.h"

#include "GameData.h"
#include "HUD.h"
#include "StringRecord.h"
#include "ZOQBaseState.h"
#include "ZUL_Hash.h"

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
    return p_pRecord && p_szText && p_pRecord->Contains(p_szText);
}
void StringRecordAdd(StringRecord* p_pRecord, const char* p_szText)
{
    if (p_pRecord && p_szText) p_pRecord->Add(p_szText);
}
void RequestStateChange(zoq::ZOQBaseState* p_pState, const char* p_szName)
{
    if (p_pState != nullptr) p_pState->ChangeState(ZUL::StringToHash(p_szName, 0), false);
}
void ShowBadgeOverlay(const char* p_szTextKey)
{
    if (HUD::m_pInstance != nullptr) HUD::m_pInstance->m_pBadgeScreen->AwardBadge(p_szTextKey);
}
void ShowLevelUpOverlay()
{
    if (HUD::m_pInstance != nullptr) HUD::m_pInstance->m_pBadgeScreen->AwardLevelUp();
}
