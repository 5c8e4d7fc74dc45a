#include "shell/ShellServices.h"

#include <cstdint>
#include <cstring>

#include "LogFile.h"

#include "ZUL_DebugPrintf.h"
#include "gui/GUI_TextBox.h"

namespace zoq {

void LogTracker(int p_iID)
{
    DebugPrintf("%s tracker for ID: %d\n", "LogTracker", p_iID);
    CLogFile::Instance()->Append(LogData::Skelvane::CAchievementEarned(static_cast<uint16_t>(p_iID)));
}

void LogPause()
{
    DebugPrintf("Log Pause\n");
    CLogFile::Instance()->Append(LogData::Skelvane::CActivityPause());
}

void LogUnpause()
{
    DebugPrintf("Log UnPause\n");
    CLogFile::Instance()->Append(LogData::Skelvane::CActivityUnpause());
}

gui::TextBox* AsTextBox(gui::View* p_pView)
{
    if (p_pView == nullptr) return nullptr;
    const char* szType = p_pView->GetTypeName();
    if (szType == nullptr || std::strcmp(szType, "textbox") != 0) return nullptr;
    return static_cast<gui::TextBox*>(p_pView);
}

}  // namespace zoq
