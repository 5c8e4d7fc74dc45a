#pragma once
// The title's generated files are committed; a test checks that the committed
// copies are what the code makes now, and rewrites them on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "game_common/GameTestSupport.h"
#include "support/TestDirs.h"

namespace gametest {

// Every (path under p_sArea, bytes) of p_files must equal the file on disk.
// With the environment variable p_szWriteEnv set, the files are written first.
template <class Files>
void ExpectCommittedFiles(const std::string& p_sArea, const Files& p_files, const char* p_szWriteEnv)
{
    const bool write = std::getenv(p_szWriteEnv) != nullptr;
    for (const auto& f : p_files) {
        const std::string path = p_sArea + f.first;
        if (write) {
            ASSERT_TRUE(zoq_test::MakeDirs(std::filesystem::path(path).parent_path().string()));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(f.second.data()), static_cast<std::streamsize>(f.second.size()));
        }
        EXPECT_EQ(std::string(f.second.begin(), f.second.end()), ReadFile(path)) << f.first << " is stale";
    }
}

}  // namespace gametest
