#ifndef ZOQ_TOOLS_ARCHIVEWRITER_H
#define ZOQ_TOOLS_ARCHIVEWRITER_H

// Writer of data.arc images and .mtp packs, with the LZMA SDK
// encoder and the archive's fixed stream properties (lc 3, lp 0, pb 2,
// 512 KiB dictionary, no header).

#include <cstdint>
#include <string>
#include <vector>

namespace ztool {

struct ArchiveEntry {
    std::string sPath;
    std::string sData;
    bool bCompress;
};

// A headerless LZMA stream of p_sRaw.
std::string LzmaCompress(const std::string& p_sRaw, bool p_bEndMark = false, int p_iLevel = 5);

// One directory record: path, zero byte, offset and raw size.
std::string DirectoryRecord(const std::string& p_sPath, uint32_t p_uiOffset, uint32_t p_uiRawSize);
std::string U32(uint32_t p_ui);

// Header, directory (compressed when that makes it smaller and asked for)
// and data area.
std::string ArchiveImage(const std::string& p_sDirectory, const std::string& p_sData, bool p_bCompressDirectory);

// A whole archive. Entries are sorted component by component, ignoring case,
// unless p_bSort is false. A compressed entry that would not shrink is stored.
std::string BuildArchive(std::vector<ArchiveEntry> p_vEntries, bool p_bCompressDirectory, bool p_bSort = true);

// A pack: listing lines ("f<name>" or "m<pack>") and the contents of its file
// lines, in order.
std::string BuildPack(const std::vector<std::string>& p_vLines, const std::vector<std::string>& p_vContents);

void WriteFile(const std::string& p_sPath, const std::string& p_sBytes);
std::string ReadFile(const std::string& p_sPath);

}  // namespace ztool

#endif
