#include <cstdio>
#include <cstring>

#include "GLO_Platform.h"
#include "SystemData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "audio/old/AUD_SoundInternal.h"
#include "io/IO_File.h"

namespace old_audio {
namespace detail {

namespace {
char pathRemember[PATH_SIZE];

// An absolute path, or one with a ".." component, would leave the title's directory.
bool LeavesTitle(const char* p_szFile)
{
    if (p_szFile[0] == '/' || p_szFile[0] == '\\') return true;
    const char* part = p_szFile;
    while (*part) {
        size_t n = std::strcspn(part, "/\\");
        if (n == 2 && part[0] == '.' && part[1] == '.') return true;
        part += n;
        if (*part) ++part;
    }
    return false;
}
}  // namespace

const char* RememberedTitlePath()
{
    return pathRemember;
}

void RememberTitlePath()
{
    str::cpy(pathRemember, PATH_SIZE, Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath().c_str());
}

const char* MissingSoundPath()
{
    const dravik::Platform* platform = dravik::Platform::m_pPlatform;
    return platform ? platform->m_pMissingAudioFile : nullptr;
}

bool BuildSoundPath(char* p_pOut, const char* p_szTitlePath, const char* p_szFile, bool p_bTitleRelative)
{
    p_pOut[0] = '\0';
    if (!p_szFile || !p_szFile[0]) return false;
    if (!p_bTitleRelative) {
        str::cpy(p_pOut, PATH_SIZE, p_szFile);
        return true;
    }
    if (LeavesTitle(p_szFile)) {
        DebugPrintf("Refused sound path outside the title: %s\n", p_szFile);
        return false;
    }
    std::snprintf(p_pOut, PATH_SIZE, "%s%s", p_szTitlePath, p_szFile);
    return true;
}

bool SoundFileExists(const char* p_szFile, bool p_bTitleRelative)
{
    if (!p_szFile || !p_szFile[0]) return false;
    if (p_bTitleRelative && LeavesTitle(p_szFile)) return false;
    return io::File::ExistsOnDisk(p_szFile, false, !p_bTitleRelative);
}

bool CanOpen(const char* p_szFullPath)
{
    if (!p_szFullPath[0]) return false;
    FILE* f = std::fopen(p_szFullPath, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool ResolveStartPath(char* p_pOut, const char*& p_szFile, bool& p_bTitleRelative)
{
    const Glib::ustring title = Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath();
    if (BuildSoundPath(p_pOut, title.c_str(), p_szFile, p_bTitleRelative) && CanOpen(p_pOut)) return true;
    const char* missing = MissingSoundPath();
    if (missing && p_szFile != missing) {
        DebugPrintf("WARNING: Failed to load sound file %s\n", p_szFile);
        p_szFile = missing;
        p_bTitleRelative = true;
        if (BuildSoundPath(p_pOut, title.c_str(), p_szFile, true) && CanOpen(p_pOut)) return true;
    }
    // A missing sound must not end the program: the caller gives up on this sound.
    DebugPrintf("Couldn't open %s\n", p_pOut[0] ? p_pOut : (p_szFile ? p_szFile : "(null)"));
    return false;
}

}  // namespace detail
}  // namespace old_audio
