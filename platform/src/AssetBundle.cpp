// Asset bundle whose entries are files on disk.
#include "AssetBundle.h"

#include <climits>
#include <sys/stat.h>

namespace io {

using Quendrix::Tavu::U32;

AssetBundle::AssetBundle(const std::vector<std::string>& p_vEntryPaths)
{
    for (const std::string& p : p_vEntryPaths) m_lEntries.push_back(Entry{p, nullptr});
}

AssetBundle::~AssetBundle()
{
    for (Entry& e : m_lEntries) {
        if (e.pFile) fclose(e.pFile);
    }
}

AssetBundle::Entry* AssetBundle::Find(U32 p_uiIndex)
{
    // Indexes count from one: with three entries, 1 to 3 are valid while 0 and 4 give null.
    // Testing for zero first keeps the subtraction below from wrapping.
    if (p_uiIndex == 0 || p_uiIndex > m_lEntries.size()) return nullptr;
    return &m_lEntries[p_uiIndex - 1];
}

bool AssetBundle::OpenVirtualFile(U32 p_uiIndex)
{
    Entry* e = Find(p_uiIndex);
    if (!e) return false;
    // Opening an entry again drops its earlier stream, so reading restarts at the first byte and
    // no handle leaks.
    if (e->pFile) fclose(e->pFile);
    e->pFile = fopen(e->sPath.c_str(), "rb");
    return e->pFile != nullptr;
}

int AssetBundle::ReadVirtualFile(U32 p_uiIndex, int p_iSize, void* p_pBuffer)
{
    Entry* e = Find(p_uiIndex);
    if (!e || !e->pFile || p_iSize < 0 || (!p_pBuffer && p_iSize > 0)) return -1;
    // Continues where the last read stopped; a count below p_iSize means the end or a read error.
    return (int)fread(p_pBuffer, 1, (size_t)p_iSize, e->pFile);
}

int AssetBundle::GetVirtualFileSize(U32 p_uiIndex)
{
    Entry* e = Find(p_uiIndex);
    struct stat st;
    // Asks the path, not the stream, so the entry need not be open.
    if (!e || stat(e->sPath.c_str(), &st) != 0 || st.st_size > INT_MAX) return -1;
    return (int)st.st_size;
}

void AssetBundle::CloseVirtualFile(U32 p_uiIndex)
{
    Entry* e = Find(p_uiIndex);
    if (e && e->pFile) {
        fclose(e->pFile);
        e->pFile = nullptr;
    }
}

}  // namespace io
