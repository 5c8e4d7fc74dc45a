/*
 * Turns files held in memory into two byte formats, an archive image and a compressed pack, and
 * moves whole files to and from disk. For an archive the entries are sorted, packed where asked,
 * and given a directory record each while their bytes collect in a data area; the finished
 * directory then goes in front of that data, behind a header of two sizes. A pack is a single LZMA
 * stream over a listing and length-prefixed contents.
 */
#include "tools/ArchiveWriter.h"

#include <lzma/LzmaEnc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ztool {

namespace {
void* Alloc(void*, size_t p_uSize)
{
    return std::malloc(p_uSize);
}
void Free(void*, void* p_p)
{
    std::free(p_p);
}
ISzAlloc g_cAlloc = {Alloc, Free};

// Folder contents sort ahead of longer names: "a/b" comes before "a.txt" because "a" is less than
// "a.txt", while a plain byte comparison would put '.' before '/'.
int ComparePaths(const std::string& p_a, const std::string& p_b)
{
    // Component by component, ASCII case folded, '\\' taken as '/'.
    size_t i = 0, j = 0;
    for (;;) {
        size_t ie = p_a.find_first_of("/\\", i), je = p_b.find_first_of("/\\", j);
        std::string a = p_a.substr(i, ie == std::string::npos ? std::string::npos : ie - i);
        std::string b = p_b.substr(j, je == std::string::npos ? std::string::npos : je - j);
        for (auto& c : a) c = char(std::tolower((unsigned char)c));
        for (auto& c : b) c = char(std::tolower((unsigned char)c));
        if (a != b) return a < b ? -1 : 1;
        if (ie == std::string::npos || je == std::string::npos)
            return ie == je ? 0 : (ie == std::string::npos ? -1 : 1);
        i = ie + 1;
        j = je + 1;
    }
}
}  // namespace

std::string LzmaCompress(const std::string& p_sRaw, bool p_bEndMark, int p_iLevel)
{
    CLzmaEncProps cProps;
    LzmaEncProps_Init(&cProps);
    cProps.level = p_iLevel;
    // Set after the level, so these values win over the ones the level would pick. The property
    // bytes in aProps are not returned, so a reader must already know them.
    cProps.dictSize = 0x80000;
    cProps.lc = 3;
    cProps.lp = 0;
    cProps.pb = 2;
    cProps.numThreads = 1;
    // Leaves room for input that grows when packed; the fixed part keeps the buffer usable for
    // empty input.
    std::string sOut(p_sRaw.size() + p_sRaw.size() / 3 + 256, '\0');
    SizeT uiOut = sOut.size();
    Byte aProps[LZMA_PROPS_SIZE];
    SizeT uiProps = LZMA_PROPS_SIZE;
    SRes iRes = LzmaEncode(reinterpret_cast<Byte*>(&sOut[0]), &uiOut, reinterpret_cast<const Byte*>(p_sRaw.data()),
                           p_sRaw.size(), &cProps, aProps, &uiProps, p_bEndMark ? 1 : 0, nullptr, &g_cAlloc, &g_cAlloc);
    if (iRes != SZ_OK) throw std::runtime_error("LzmaEncode failed");
    sOut.resize(uiOut);
    return sOut;
}

std::string U32(uint32_t p_ui)
{
    std::string s(4, '\0');
    // Low byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char((p_ui >> (8 * i)) & 0xFF);
    return s;
}

std::string DirectoryRecord(const std::string& p_sPath, uint32_t p_uiOffset, uint32_t p_uiRawSize)
{
    return p_sPath + std::string(1, '\0') + U32(p_uiOffset) + U32(p_uiRawSize);
}

std::string ArchiveImage(const std::string& p_sDirectory, const std::string& p_sData, bool p_bCompressDirectory)
{
    std::string sStored = p_sDirectory;
    if (p_bCompressDirectory) {
        std::string sPacked = LzmaCompress(p_sDirectory);
        // Only a strictly smaller result is used, so equal sizes in the header mean that the
        // directory is stored as it is.
        if (sPacked.size() < p_sDirectory.size()) sStored = sPacked;
    }
    return U32(uint32_t(p_sDirectory.size())) + U32(uint32_t(sStored.size())) + sStored + p_sData;
}

std::string BuildArchive(std::vector<ArchiveEntry> p_vEntries, bool p_bCompressDirectory, bool p_bSort)
{
    // Stable, so paths that differ only in case or slash direction keep the caller's order.
    if (p_bSort)
        std::stable_sort(p_vEntries.begin(), p_vEntries.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
            return ComparePaths(a.sPath, b.sPath) < 0;
        });
    std::string sDirectory, sData;
    for (const ArchiveEntry& e : p_vEntries) {
        std::string sStored = e.sData;
        if (e.bCompress) {
            std::string sPacked = LzmaCompress(e.sData);
            if (sPacked.size() < e.sData.size()) sStored = sPacked;
        }
        // The offset counts from the start of the data area, so it must be taken before the
        // entry's bytes are appended. The size is the unpacked one, even for a packed entry.
        sDirectory += DirectoryRecord(e.sPath, uint32_t(sData.size()), uint32_t(e.sData.size()));
        sData += sStored;
    }
    return ArchiveImage(sDirectory, sData, p_bCompressDirectory);
}

std::string BuildPack(const std::vector<std::string>& p_vLines, const std::vector<std::string>& p_vContents)
{
    std::string sListing;
    for (const std::string& s : p_vLines) sListing += s + "\n";
    std::string sRaw = U32(uint32_t(sListing.size())) + sListing;
    for (const std::string& s : p_vContents) sRaw += U32(uint32_t(s.size())) + s;
    return LzmaCompress(sRaw);
}

void WriteFile(const std::string& p_sPath, const std::string& p_sBytes)
{
    std::ofstream f(p_sPath, std::ios::binary | std::ios::trunc);
    f.write(p_sBytes.data(), std::streamsize(p_sBytes.size()));
}

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream f(p_sPath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace ztool
