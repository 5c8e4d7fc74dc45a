#ifndef ZUL_DEBUG_H
#define ZUL_DEBUG_H

// Release assertions with an installable hook.

// Hook called by ZULReleaseAssert: (message, source file, line, expression).
typedef void (*ZULAssertFunc)(const char*, const char*, int, const char*);

void RegisterAssertFunc(ZULAssertFunc p_fnHook);
void UnregisterAssertFunc();

// Reports a failed assertion: hands it to the hook when one is set, otherwise
// prints the report and ends the program.
void ZULReleaseAssert(const char* p_sMessage, const char* p_sFile, int p_iLine, const char* p_sExpression);

// Writes the message to the debug output and ends the process at once.
[[noreturn]] void StopProgram(const char* p_sMessage);

// Checks a condition; the message is quoted as written.
#define ZUL_RELEASE_ASSERT(expr, msg)                                   \
    do {                                                                \
        if (!(expr)) ZULReleaseAssert(#msg, __FILE__, __LINE__, #expr); \
    } while (0)

#endif
