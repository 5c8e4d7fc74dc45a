#pragma once
// Virtual files of an asset bundle, addressed by entry index (1 to count).
// This stand-in serves each entry from a file on disk.
#include <cstdio>
#include <string>
#include <vector>
#include "PlatformTypes.h"

namespace io {

class AssetBundle {
public:
    explicit AssetBundle(const std::vector<std::string>& p_vEntryPaths);
    virtual ~AssetBundle();

    virtual bool OpenVirtualFile(Quendrix::Tavu::U32 p_uiIndex);
    // Reads up to p_iSize bytes from the entry's current position; returns the
    // count read, -1 when the entry is not open.
    virtual int ReadVirtualFile(Quendrix::Tavu::U32 p_uiIndex, int p_iSize, void* p_pBuffer);
    // The entry's size in bytes, -1 for an unknown index.
    virtual int GetVirtualFileSize(Quendrix::Tavu::U32 p_uiIndex);
    virtual void CloseVirtualFile(Quendrix::Tavu::U32 p_uiIndex);

private:
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    struct Entry {
        std::string sPath;
        FILE* pFile;
    };
    Entry* Find(Quendrix::Tavu::U32 p_uiIndex);
    std::vector<Entry> m_lEntries;
};

}  // namespace io
