/*
 * Turns attribute values into text the reader can restore, and recognises the escapes on the way
 * back. WriteValue asks EscapeAt about each character, and EscapeAt uses UnescapeAt, so writing
 * and reading share one definition of an escape.
 */
#include "xml/XML_Escape.h"

#include "io/IO_File.h"

#include <cstring>

namespace xml {

namespace {

const char kQuot[] = "&quot;";
const char kAmp[] = "&amp;";
const int kQuotLength = sizeof(kQuot) - 1;
const int kAmpLength = sizeof(kAmp) - 1;

}  // namespace

char UnescapeAt(const char* p_p, int p_iLeft, int* p_pLength)
{
    // The length is checked before the compare, so text that ends early is not read past its end.
    if (p_iLeft >= kQuotLength && std::memcmp(p_p, kQuot, kQuotLength) == 0) {
        *p_pLength = kQuotLength;
        return '"';
    }
    if (p_iLeft >= kAmpLength && std::memcmp(p_p, kAmp, kAmpLength) == 0) {
        *p_pLength = kAmpLength;
        return '&';
    }
    return 0;
}

const char* EscapeAt(const char* p_p)
{
    if (*p_p == '"') return kQuot;
    if (*p_p != '&') return nullptr;
    // Reads at most up to the value's terminating zero: a shorter tail differs before it.
    int iLength = 0;
    // A value holding &quot; as plain text is written as &amp;quot; and reads back as it was,
    // while the '&' in "a & b" stays bare.
    return UnescapeAt(p_p, int(strnlen(p_p, kQuotLength)), &iLength) != 0 ? kAmp : nullptr;
}

bool WriteValue(io::File* p_pFile, const char* p_szValue)
{
    bool bOk = true;
    const char* pRun = p_szValue;
    // Plain characters gather in a run that is written when an escape interrupts it. For a"b the
    // writes are a, &quot; and, after the loop, b.
    for (const char* p = p_szValue; *p; ++p) {
        const char* szEscape = EscapeAt(p);
        if (!szEscape) continue;
        int iRun = int(p - pRun);
        // The write stands before bOk, so a failure is remembered without skipping later writes.
        if (iRun > 0) bOk = p_pFile->Write(pRun, iRun) == iRun && bOk;
        int iEscape = int(std::strlen(szEscape));
        bOk = p_pFile->Write(szEscape, iEscape) == iEscape && bOk;
        pRun = p + 1;
    }
    int iRun = int(std::strlen(pRun));
    if (iRun > 0) bOk = p_pFile->Write(pRun, iRun) == iRun && bOk;
    return bOk;
}

bool WriteTabs(io::File* p_pFile, unsigned p_uiCount)
{
    static const char s_aTabs[] =
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // The terminating zero is not a tab. A count of kRun + 3 takes two writes, of kRun and 3.
    const unsigned kRun = sizeof(s_aTabs) - 1;
    bool bOk = true;
    while (p_uiCount > 0) {
        int iRun = int(p_uiCount < kRun ? p_uiCount : kRun);
        bOk = p_pFile->Write(s_aTabs, iRun) == iRun && bOk;
        p_uiCount -= unsigned(iRun);
    }
    return bOk;
}

}  // namespace xml
