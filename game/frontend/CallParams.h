#ifndef GAME_FRONTEND_CALLPARAMS_H
#define GAME_FRONTEND_CALLPARAMS_H

// Reading the numbers that layouts pass with their gui calls.
#include "gui/GUI_Event.h"

namespace zoq {

// The whole part (toward zero) of parameter p_iIndex when it is a number; false (and
// p_rOut untouched) when the call has no such parameter, so that a layout
// that forgot it changes nothing.
inline bool ParamInt(const gui::Param* p_pParams, int p_iCount, int p_iIndex, int& p_rOut)
{
    if (p_pParams == nullptr || p_iIndex < 0 || p_iIndex >= p_iCount) return false;
    if (p_pParams[p_iIndex].m_eType != gui::Param::TYPE_NUMBER) return false;
    p_rOut = p_pParams[p_iIndex].m_fValue.Raw() / 65536;  // toward zero
    return true;
}

}  // namespace zoq

#endif
