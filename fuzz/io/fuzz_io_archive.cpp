// Loads the fuzz input as data.arc and reads every entry of it.
#include "FuzzIoSupport.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    const std::string& sTitle = fuzzio::Setup();
    FILE* pOut = std::fopen((sTitle + "data.arc").c_str(), "wb");
    if (!pOut) return 0;
    std::fwrite(p_pData, 1, p_uiSize, pOut);
    std::fclose(pOut);

    if (io::Archiver::LoadArc("data.arc")) {
        static unsigned char s_aBuffer[4096];
        for (unsigned i = 1; i < io::Archiver::s_uiVirtual; ++i) {
            if (io::Archiver::s_pVirtual[i].m_uiIsDirectory) continue;
            if (!io::Archiver::OpenVirtualFile(i)) continue;
            // A tiny stream can claim gigabytes; 256 KiB shows the bounds.
            unsigned uiTotal = 0;
            while (uiTotal < (1u << 18)) {
                unsigned n = io::Archiver::ReadVirtualFile(i, sizeof(s_aBuffer), s_aBuffer);
                if (n == 0) break;
                uiTotal += n;
            }
            io::Archiver::CloseVirtualFile(i);
        }
        for (const char* sz : {"a", "A/b", "gui\\main.gui", "x/", "", "a/b/c/d"}) {
            io::File* pFile = io::File::Open(sz, io::File::FM_READ_BINARY, false);
            if (pFile) {
                unsigned char a[64];
                pFile->Read(a, 64, 64);
                io::File::Close(pFile);
            }
        }
    }
    io::Archiver::CloseArchive();
    io::Archiver::DestroyArchive();
    return 0;
}
