/*
 * Routes failed release assertions either to one process-wide hook or, with none registered, to a
 * formatted report that StopProgram prints before aborting.
 */
#include "ZUL_Debug.h"

#include <cstdlib>

#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"

namespace {
ZULAssertFunc s_fnAssertFuncPtr = nullptr;
}

void RegisterAssertFunc(ZULAssertFunc p_fnHook)
{
    s_fnAssertFuncPtr = p_fnHook;
}

void UnregisterAssertFunc()
{
    s_fnAssertFuncPtr = nullptr;
}

void ZULReleaseAssert(const char* p_sMessage, const char* p_sFile, int p_iLine, const char* p_sExpression)
{
    if (s_fnAssertFuncPtr) {
        s_fnAssertFuncPtr(p_sMessage, p_sFile, p_iLine, p_sExpression);
        // A hook that returns lets the caller carry on past the failed check; only the path
        // without a hook ends the program.
        return;
    }
    char report[1024];
    str::print(report, sizeof(report), "*** ASSERT failed in \"%s\" at line %d.\n*** Expression: %s Message: %s\n",
               p_sFile ? p_sFile : "", p_iLine, p_sExpression ? p_sExpression : "", p_sMessage ? p_sMessage : "");
    StopProgram(report);
}

void StopProgram(const char* p_sMessage)
{
    DebugMessage(p_sMessage);
    std::abort();
}
