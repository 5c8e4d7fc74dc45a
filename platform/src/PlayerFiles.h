#pragma once
// The small text files the stand-in keeps in a player's directory
// ("<player data root>/<player id>/"). Internal to the platform library.
#include <string>
#include <vector>

namespace standin {
namespace detail {

// The guest: nothing of its is kept (no profile, milestones or activity).
const int kGuestPlayerID = 3;

std::string PlayerDir(int p_iPlayerID);
// The file's lines without their line breaks; false when it cannot be read
// or is not a regular file (a named pipe is not waited on).
bool ReadLines(const std::string& p_sPath, std::vector<std::string>& p_rLines);
// Replaces the file whole through the atomic write, creating the directory.
bool WriteTextAtomic(const std::string& p_sPath, const std::string& p_sText);
// Appends one line, creating the directory and the file.
bool AppendLine(const std::string& p_sPath, const std::string& p_sLine);

}  // namespace detail
}  // namespace standin
