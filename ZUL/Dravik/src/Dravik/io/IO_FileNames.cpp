/*
 * Turns the names callers use into disk paths and answers whether a name can be found. GetFullName
 * puts the title's or the player's directory and szFilenamePrefix before a name. Exists asks the
 * pending pack entry first, then the archive, and the disk last, after virtual folders have
 * renamed the path. Delete combines the two and removes only from disk.
 */
#include "io/IO_File.h"

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "SystemData.h"
#include "ZUL_String.h"
#include "io/IO_Archiver.h"

#include <unistd.h>

namespace io {

void File::GetFullName(const char* p_szPath, char* p_szOut, int p_iSize, bool p_bPlayerData, bool p_bFullPath)
{
    // Names are at most MAX_FILENAME_LENGTH bytes, and never more than the
    // caller's buffer holds.
    const unsigned uiSize = p_iSize > 0 && p_iSize < MAX_FILENAME_LENGTH ? unsigned(p_iSize) : MAX_FILENAME_LENGTH;
    const char* szPath = p_szPath ? p_szPath : "";
    // A full path skips the base directory but still receives the prefix.
    if (p_bFullPath || s_bUsingFullPath) {
        str::print(p_szOut, uiSize, "%s%s", szFilenamePrefix, szPath);
        return;
    }
    Quendrix::Tavu::CSystemData* pSystem = Quendrix::Tavu::CSystemData::Instance();
    if (p_bPlayerData) {
        RQN::CSystem cSystem;
        int iPlayer = cSystem.GetCurrentPlayerID();
        if (iPlayer == 3) iPlayer = -2;
        Glib::ustring sData = pSystem->GetLocalDataPath(iPlayer, pSystem->GetCurrentGamePackageID());
        str::print(p_szOut, uiSize, "%s%s%s", sData.c_str(), szFilenamePrefix, szPath);
        return;
    }
    Glib::ustring sTitle = pSystem->GetCurrentTitlePath();
    str::print(p_szOut, uiSize, "%s%s%s", sTitle.c_str(), szFilenamePrefix, szPath);
}

bool File::Exists(const char* p_szPath, bool p_bPlayerData)
{
    if (!p_szPath || !p_szPath[0]) return false;
    if (Archiver::HasMtpPending()) {
        Archiver::GetMtpPending();
        if (str::cmp(p_szPath, Archiver::s_strPending) == 0) return true;
    }
    if (Archiver::FindVirtualFile(p_szPath)) return true;
    if (m_plVirtualFolders) {
        char szBuffer[256];
        // With virtual folders in use, a name of 256 bytes or more does not fit the work buffer
        // and counts as not found.
        if (str::len(p_szPath) >= sizeof(szBuffer)) return false;
        str::cpy(szBuffer, sizeof(szBuffer), p_szPath);
        ResolveVirtualFileName(szBuffer, sizeof(szBuffer));
        return ExistsOnDisk(szBuffer, p_bPlayerData, false);
    }
    return ExistsOnDisk(p_szPath, p_bPlayerData, false);
}

bool File::ExistsOnDisk(const char* p_szPath, bool p_bPlayerData, bool p_bFullPath)
{
    File* pFile = nullptr;
    if (p_bFullPath) {
        dravik::Logger::LogMessage("File::ExistsOnDisk() : Full Path = %s\n", p_szPath);
        pFile = OpenFullPath(p_szPath, FM_READ_BINARY);
    } else {
        // The test is a real open for reading, so a file that exists but cannot be opened counts
        // as missing. Error reports are off, since a missing file is an ordinary answer here.
        pFile = OpenFromDisk(p_szPath, FM_READ_BINARY, p_bPlayerData, false);
    }
    if (!pFile) return false;
    Close(pFile);
    return true;
}

bool File::FolderExistsOnDisk(const char*, bool, bool)
{
    return false;
}

int File::Delete(const char* p_szPath, bool p_bPlayerData)
{
    // The check comes first so that a refused path never reaches unlink. A result of 0 covers a
    // refused or missing name as well as a successful removal; -1 means unlink failed.
    if (!IsSafePath(p_szPath)) return 0;
    char szFull[MAX_FILENAME_LENGTH];
    GetFullName(p_szPath, szFull, sizeof(szFull), p_bPlayerData, false);
    if (!Exists(p_szPath, p_bPlayerData)) return 0;
    return unlink(szFull);
}

void File::OnFileError(const char* p_szPath, FileOperation p_eOp)
{
    dravik::Platform::OnFileError(p_szPath, p_eOp);
}

}  // namespace io
