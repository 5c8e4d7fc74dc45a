#ifndef FUZZ_SUPPORT_FUZZTEMPDIR_H
#define FUZZ_SUPPORT_FUZZTEMPDIR_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// One temporary folder for the whole run of a fuzz target, removed with
// everything in it when the process exits normally (the end of a timed run
// included; a crash keeps it for inspection). It lives in memory when the
// machine has a tmpfs: targets rewrite their input file on every run, and on
// a disk file system each rewrite of a truncated file is flushed on close.
// The folder name ends with a slash.
inline std::string& TempDir()
{
    static std::string s_sDir;
    return s_sDir;
}

inline void RemoveTempDir()
{
    std::string& sDir = TempDir();
    if (sDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(sDir, ec);
    sDir.clear();
}

// Makes the folder on the first call (its name starts with zoq_fuzz_<tag>_);
// later calls return the same folder. p_bOnDisk puts it on the disk first: a
// tmpfs keeps no record of a name it lacks, so a target that looks for
// missing files thousands of times a run (sound starts on a title without
// sounds) pays a fresh lookup for each, where a disk file system answers
// from its cache.
inline const std::string& MakeTempDir(const char* p_szTag, bool p_bOnDisk = false)
{
    std::string& sDir = TempDir();
    if (!sDir.empty()) return sDir;
    const char* const aMemoryFirst[] = {"/dev/shm/", "/tmp/"};
    const char* const aDiskFirst[] = {"/tmp/", "/dev/shm/"};
    for (const char* szBase : p_bOnDisk ? aDiskFirst : aMemoryFirst) {
        std::string sTemplate = std::string(szBase) + "zoq_fuzz_" + p_szTag + "_XXXXXX";
        if (const char* szMade = mkdtemp(&sTemplate[0])) {
            sDir = std::string(szMade) + "/";
            break;
        }
    }
    if (sDir.empty()) {
        std::fprintf(stderr, "fuzz: no temporary folder could be made\n");
        std::abort();
    }
    std::atexit(RemoveTempDir);
    return sDir;
}

// Writes bytes to a file of the folder (replacing it), making the folders
// of a name such as "a/b.png"; false when the file could not be written whole.
inline bool WriteFile(const std::string& p_sName, const uint8_t* p_pData, size_t p_uSize)
{
    const std::string sPath = TempDir() + p_sName;
    FILE* f = std::fopen(sPath.c_str(), "wb");
    if (f == nullptr && p_sName.find('/') != std::string::npos) {
        // The folders are made on the first write only.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(sPath).parent_path(), ec);
        f = std::fopen(sPath.c_str(), "wb");
    }
    if (f == nullptr) return false;
    const bool bOk = p_uSize == 0 || std::fwrite(p_pData, 1, p_uSize, f) == p_uSize;
    return std::fclose(f) == 0 && bOk;
}

inline bool WriteText(const std::string& p_sName, const std::string& p_sText)
{
    return WriteFile(p_sName, reinterpret_cast<const uint8_t*>(p_sText.data()), p_sText.size());
}

}  // namespace fuzzsupport

#endif
