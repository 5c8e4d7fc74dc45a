#ifndef TESTS_TITLE_TITLETESTSUPPORT_H
#define TESTS_TITLE_TITLETESTSUPPORT_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "memory/MEM_sys.h"
#include "support/TestDirs.h"

namespace titletest {

// The engine's master heap for the tests of this program, made by the first
// test that needs it and kept by the others.
inline void UseEngineHeap()
{
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
}

inline std::string RepoPath(const std::string& p_sRelative)
{
    return std::string(ZOQ_SOURCE_DIR) + "/" + p_sRelative;
}

inline std::string ReadText(const std::string& p_sPath)
{
    std::ifstream f(p_sPath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::vector<uint8_t> ReadBytes(const std::string& p_sPath)
{
    const std::string s = ReadText(p_sPath);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Writes a file, making its folders.
inline void WriteText(const std::string& p_sPath, const std::string& p_sText)
{
    for (size_t i = p_sPath.find('/', 1); i != std::string::npos; i = p_sPath.find('/', i + 1))
        mkdir(p_sPath.substr(0, i).c_str(), 0755);
    std::ofstream f(p_sPath, std::ios::binary | std::ios::trunc);
    f << p_sText;
}

inline bool FileExists(const std::string& p_sPath)
{
    struct stat st;
    return stat(p_sPath.c_str(), &st) == 0;
}

// A temporary folder removed with its contents at the end of its scope.
class TempDir {
public:
    TempDir()
    {
        char t[] = "/tmp/zoq_title_XXXXXX";
        m_sPath = mkdtemp(t);
    }
    ~TempDir() { zoq_test::RemoveTree(m_sPath); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_sPath; }
    std::string File(const std::string& p_sName) const { return m_sPath + "/" + p_sName; }

private:
    std::string m_sPath;
};

}  // namespace titletest

#endif
