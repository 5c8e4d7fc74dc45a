#include "xml/XML_Escape.h"

#include "io/IO_File.h"

#include <cstring>

namespace xml {

bool WriteValue(io::File* p_pFile, const char* p_szValue)
{
    bool bOk = true;
    const char* p = p_szValue;
    while (*p) {
        const char* pQuote = std::strchr(p, '"');
        int iRun = pQuote ? int(pQuote - p) : int(std::strlen(p));
        if (iRun > 0) bOk = p_pFile->Write(p, iRun) == iRun && bOk;
        if (!pQuote) break;
        bOk = p_pFile->Write("&quot;", 6) == 6 && bOk;
        p = pQuote + 1;
    }
    return bOk;
}

bool WriteTabs(io::File* p_pFile, unsigned p_uiCount)
{
    static const char s_aTabs[] =
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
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
