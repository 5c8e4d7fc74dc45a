/*
 * Writes tracker and pause records to the log file, each with a debug line, and gives screens two
 * view helpers: a checked text box cast and a table-driven move of subviews.
 */
#include "shell/ShellServices.h"

#include <cstdint>
#include <cstring>

#include "LogFile.h"

#include "ZUL_DebugPrintf.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"

namespace zoq {

void LogTracker(int p_iID)
{
    DebugPrintf("%s tracker for ID: %d\n", "LogTracker", p_iID);
    // Just the low 16 bits of the id reach the record: 65562 would be stored as 26.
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
    // The type name has to match first, because static_cast makes no check of its own at run time.
    const char* szType = p_pView->GetTypeName();
    if (szType == nullptr || std::strcmp(szType, "textbox") != 0) return nullptr;
    return static_cast<gui::TextBox*>(p_pView);
}

void ShiftViews(gui::View* p_pRoot, const ViewShift* p_aShifts, int p_iCount)
{
    if (p_pRoot == nullptr) return;
    for (int i = 0; i < p_iCount; ++i) {
        gui::View* v = p_pRoot->GetSubview(p_aShifts[i].szView);
        if (v == nullptr) continue;
        // A zero shift leaves that axis and its percent flag alone. Shifts add to the current
        // position, so a second call moves the views again.
        if (p_aShifts[i].iDx != 0) {
            v->m_bPosXPercent = false;
            v->m_vPos.x += math::Fixed(p_aShifts[i].iDx);
        }
        if (p_aShifts[i].iDy != 0) {
            v->m_bPosYPercent = false;
            v->m_vPos.y += math::Fixed(p_aShifts[i].iDy);
        }
        v->PositionChanged(false);
    }
}

}  // namespace zoq
