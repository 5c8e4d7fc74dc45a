#include "ZUL_DebugPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "DebugMPI.h"

// The module's debug output service; DebugMessage is its only user.
Quendrix::Tavu::CDebugMPI g_cDbg(1041);

namespace {

const int kBufferSize = 1024;

char s_strBuffPrintf[kBufferSize];
char s_strBuffPrintf1[kBufferSize];
char s_strBuffIndent[kBufferSize];
int s_iIndent = 0;

// The text goes as the argument of "%s", never as a format.
void WriteDebugOut(const char* p_sText)
{
    g_cDbg.DebugOut(Quendrix::Tavu::kDbgLvlValuable, "%s", p_sText);
}

// Formats into a 1024-byte buffer, cutting what does not fit; returns the
// number of characters stored.
int FormatInto(char* p_pBuffer, int p_iSize, const char* p_sFormat, va_list p_args)
{
    if (p_iSize <= 0) return 0;
    int n = std::vsnprintf(p_pBuffer, static_cast<size_t>(p_iSize), p_sFormat, p_args);
    if (n < 0) {
        p_pBuffer[0] = 0;
        return 0;
    }
    return n < p_iSize ? n : p_iSize - 1;
}

}  // namespace

void DebugMessage(const char* p_sText)
{
    WriteDebugOut(p_sText ? p_sText : "");
}

int DebugPrintf(const char* p_sFormat, ...)
{
    va_list args;
    va_start(args, p_sFormat);
    int n = FormatInto(s_strBuffPrintf, kBufferSize, p_sFormat, args);
    va_end(args);
    DebugMessage(s_strBuffPrintf);
    return n;
}

int DebugPrintf1(const char* p_sFormat, ...)
{
    va_list args;
    va_start(args, p_sFormat);
    int n = FormatInto(s_strBuffPrintf1, kBufferSize, p_sFormat, args);
    va_end(args);
    DebugMessage(s_strBuffPrintf1);
    return n;
}

int DebugPrintfIndent(int p_iDelta, const char* p_sFormat, ...)
{
    if (p_iDelta < 0) {
        s_iIndent += p_iDelta;
        if (s_iIndent < 0) s_iIndent = 0;
    }
    // The indentation is cut like the text so the buffer always ends in a NUL.
    int indent = s_iIndent < kBufferSize - 1 ? s_iIndent : kBufferSize - 1;
    for (int i = 0; i < indent; ++i) s_strBuffIndent[i] = ' ';
    s_strBuffIndent[indent] = 0;
    va_list args;
    va_start(args, p_sFormat);
    int n = FormatInto(s_strBuffIndent + indent, kBufferSize - indent, p_sFormat, args);
    va_end(args);
    DebugMessage(s_strBuffIndent);
    // Deeper than a line can show is not kept, so the depth cannot overflow.
    if (p_iDelta > 0) s_iIndent = p_iDelta > kBufferSize - 1 - s_iIndent ? kBufferSize - 1 : s_iIndent + p_iDelta;
    return n;
}
