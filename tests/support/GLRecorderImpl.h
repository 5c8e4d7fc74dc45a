#pragma once
// Internals shared by the recorder's sources.
#include <cstdio>
#include <initializer_list>
#include <string>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "GLRecorder.h"

namespace zoqtest {
namespace glrec {

void Record(const char* p_szName, std::initializer_list<std::string> p_lArgs);

// The OES entry points eglGetProcAddress hands out; ends with a null name.
struct ProcEntry {
    const char* szName;
    void (*pfn)();
};
extern const ProcEntry g_aExtensionProcs[];

inline std::string Enum(unsigned long long p_uiValue)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "0x%04llX", p_uiValue);
    return buf;
}
inline std::string Int(long long p_iValue)
{
    return std::to_string(p_iValue);
}
inline std::string Float(double p_fValue)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%g", p_fValue);
    return buf;
}
inline std::string Ptr(const void* p_pValue)
{
    if (!p_pValue) return "null";
    char buf[32];
    snprintf(buf, sizeof(buf), "%p", p_pValue);
    return buf;
}

}  // namespace glrec
}  // namespace zoqtest

using zoqtest::glrec::Enum;
using zoqtest::glrec::Float;
using zoqtest::glrec::Int;
using zoqtest::glrec::Ptr;
