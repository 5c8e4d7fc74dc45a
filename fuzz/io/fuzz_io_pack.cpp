// Takes the fuzz input as the unpacked content of a .mtp pack (listing
// length, listing, sized entries), packs it and serves every entry due.
#include "FuzzIoSupport.h"
#include "engine/io/ArchiveWriter.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    const std::string& sTitle = fuzzio::Setup();
    mkdir((sTitle + "zzz").c_str(), 0755);
    std::string sRaw(reinterpret_cast<const char*>(p_pData), p_uiSize);
    iotest::WriteFile(sTitle + "zzz/fuzz.mtp", iotest::LzmaCompress(sRaw, false, 0));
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
