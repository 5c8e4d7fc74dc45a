// Folders made and removed in the test's own process. A shell started for
// `rm -rf` or `mkdir -p` forks the whole sanitized test program first, which
// costs milliseconds of page faults each time, and the tests make and remove
// thousands of folders a run.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace zoq_test {

// Removes p_sPath and everything in it, as `rm -rf` does (a link is removed,
// not followed). An empty path, a relative one or the root is left alone.
// True when nothing is left at the path.
inline bool RemoveTree(const std::string& p_sPath)
{
    std::filesystem::path path = std::filesystem::path(p_sPath).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();  // "dir/" names "dir"
    if (!path.is_absolute() || !path.has_relative_path()) return false;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error && !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Makes p_sPath and the folders above it, as `mkdir -p` does; true when it is
// a folder afterwards.
inline bool MakeDirs(const std::string& p_sPath)
{
    std::error_code error;
    std::filesystem::create_directories(p_sPath, error);
    return std::filesystem::is_directory(p_sPath, error);
}

}  // namespace zoq_test
