// Loads the fuzz input as a text table and looks keys up in it.
#include "ZUL_List.h"
#include "FuzzIoSupport.h"
#include "io/IO_TextTable.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzio::Setup();
    std::vector<char> aText(p_pData, p_pData + p_uiSize);
    ZUL::ExpList<char*> lNames(64, mem::g_pCurrentHeap);
    for (const char* szLanguage : {"ENGLISH", "FRENCH", ""}) {
        // Column names are asked for once: a header of thousands of cells
        // would otherwise cost thousands of small allocations three times.
        dravik::TextTable::Load(nullptr, szLanguage, aText.empty() ? nullptr : aText.data(), int(aText.size()),
                                szLanguage[0] == 'E' ? &lNames : nullptr);
        for (const char* szKey : {"A", "HELLO", "", "ID", "ENGLISH"}) dravik::TextTable::GetContent(szKey);
    }
    for (unsigned i = 0; i < lNames.GetCount(); ++i) delete[] lNames[i];
    dravik::TextTable::Unload();
    return 0;
}
