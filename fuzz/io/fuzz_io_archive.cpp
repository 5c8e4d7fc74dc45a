// Loads the fuzz input as data.arc, reads its entries and looks paths up in
// it: every entry's own path (which must find that entry, in any letter case
// and with either separator) and arbitrary paths taken from the input.
#include "FuzzIoSupport.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A tiny stream can claim gigabytes, and a small directory can list
// thousands of entries, each opened with its own 512 KiB dictionary; a few
// KiB of a few dozen entries show the bounds without megabytes of work per
// input.
const unsigned kPerEntry = 16 * 1024;
const unsigned kPerRun = 64 * 1024;
const int kEntriesPerRun = 48;

// Looks a path up; one found is also opened and read through io::File (a
// path not in the archive would go to the disk, which costs a system call
// and tells nothing new).
void Probe(const char* p_szPath)
{
    if (!io::Archiver::FindVirtualFile(p_szPath)) return;
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (!pFile) return;
    unsigned char a[64];
    pFile->Read(a, 64, 64);
    pFile->GetSize();
    io::File::Close(pFile);
}

// Every file's path, rebuilt from the tree; the lookup of each must come
// back to the file itself.
void CheckPaths(unsigned p_uiDirectory, std::string& p_rsPrefix, int p_iDepth)
{
    if (p_iDepth > 64) return;
    const io::tVirtual& r = io::Archiver::s_pVirtual[p_uiDirectory];
    for (unsigned i = 0; i < r.m_aValue[3]; ++i) {
        unsigned uiFile = r.m_aValue[2] + i;
        std::string sPath = p_rsPrefix + (io::Archiver::s_strVirtual + io::Archiver::s_pVirtual[uiFile].m_uiName);
        std::string sOther = sPath;
        for (char& c : sOther) {
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (c == '/') c = '\\';
        }
        if (io::Archiver::FindVirtualFile(sPath.c_str()) != uiFile ||
            io::Archiver::FindVirtualFile(sOther.c_str()) != uiFile)
            std::abort();
    }
    for (unsigned i = 0; i < r.m_aValue[1]; ++i) {
        unsigned uiDir = r.m_aValue[0] + i;
        size_t uiLen = p_rsPrefix.size();
        p_rsPrefix += io::Archiver::s_strVirtual + io::Archiver::s_pVirtual[uiDir].m_uiName;
        p_rsPrefix += '/';
        CheckPaths(uiDir, p_rsPrefix, p_iDepth + 1);
        p_rsPrefix.resize(uiLen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    const std::string& sTitle = fuzzio::Setup();
    static const std::string s_sArchive = sTitle + "data.arc";
    FILE* pOut = std::fopen(s_sArchive.c_str(), "wb");
    if (!pOut) return 0;
    std::fwrite(p_pData, 1, p_uiSize, pOut);
    std::fclose(pOut);

    if (io::Archiver::LoadArc("data.arc")) {
        static unsigned char s_aBuffer[4096];
        unsigned uiRun = 0;
        int iOpened = 0;
        for (unsigned i = 1; i < io::Archiver::s_uiVirtual && uiRun < kPerRun && iOpened < kEntriesPerRun; ++i) {
            if (io::Archiver::s_pVirtual[i].m_uiIsDirectory) continue;
            ++iOpened;
            if (!io::Archiver::OpenVirtualFile(i)) continue;
            unsigned uiTotal = 0;
            while (uiTotal < kPerEntry) {
                unsigned n = io::Archiver::ReadVirtualFile(i, sizeof(s_aBuffer), s_aBuffer);
                if (n == 0) break;
                uiTotal += n;
            }
            uiRun += uiTotal;
            io::Archiver::CloseVirtualFile(i);
        }
        std::string sPrefix;
        CheckPaths(0, sPrefix, 0);
        for (const char* sz : {"a", "A/b", "gui\\main.gui", "x/", "", "a/b/c/d", "/", "\\\\", "a//b"}) Probe(sz);
        // Zero-terminated runs of the input as paths (a plain directory's
        // own records among them).
        const char* p = reinterpret_cast<const char*>(p_pData);
        const char* pEnd = p + p_uiSize;
        for (int n = 0; n < 32 && p < pEnd; ++n) {
            const char* pZero = static_cast<const char*>(std::memchr(p, 0, size_t(pEnd - p)));
            if (!pZero) break;
            Probe(p);
            p = pZero + 1;
        }
    }
    io::Archiver::CloseArchive();
    io::Archiver::DestroyArchive();
    return 0;
}
