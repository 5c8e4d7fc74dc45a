// Takes the fuzz input as a .mtp pack file as it lies on disk (one headerless
// LZMA stream holding the listing and the sized entries), so damaged streams
// are fuzzed as well as damaged contents, and serves every entry due.
#include "FuzzIoSupport.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    const std::string& sTitle = fuzzio::Setup();
    static const std::string s_sPack = [&sTitle] {
        mkdir((sTitle + "zzz").c_str(), 0755);
        return sTitle + "zzz/fuzz.mtp";
    }();
    FILE* pOut = std::fopen(s_sPack.c_str(), "wb");
    if (!pOut) return 0;
    std::fwrite(p_pData, 1, p_uiSize, pOut);
    std::fclose(pOut);

    io::Archiver::LoadMtp("fuzz");
    for (int i = 0; i < 64 && io::Archiver::HasMtpPending(); ++i) {
        io::Archiver::GetMtpPending();
        std::string sName = io::Archiver::s_strPending;
        io::File* pFile = io::File::Open(sName.c_str(), io::File::FM_READ_BINARY, false);
        if (!pFile) break;
        unsigned char a[512];
        pFile->Read(a, sizeof(a), sizeof(a));
        io::File::Close(pFile);
    }
    // Whatever is left is dropped by reading the stack empty.
    while (io::Archiver::s_lMtp) {
        io::Archiver::GetMtpPending();
        io::File* pFile = io::File::Open(io::Archiver::s_strPending, io::File::FM_READ_BINARY, false);
        if (!pFile) break;
        io::File::Close(pFile);
    }
    return 0;
}
