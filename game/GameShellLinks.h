#pragma once
// Calls from GameData into the game shell: the played-once record, a state's
// change request and the badge overlay. Kept in one place so the data layer
// builds before the shell's classes exist.
class StringRecord;
namespace zoq {
class ZOQBaseState;
}

StringRecord* NewStringRecord();
void DeleteStringRecord(StringRecord* p_pRecord);
bool StringRecordContains(const StringRecord* p_pRecord, const char* p_szText);
void StringRecordAdd(StringRecord* p_pRecord, const char* p_szText);
// Asks the state to change to the named state (keep-loading-screen false).
void RequestStateChange(zoq::ZOQBaseState* p_pState, const char* p_szName);
void ShowBadgeOverlay(const char* p_szTextKey);
void ShowLevelUpOverlay();
