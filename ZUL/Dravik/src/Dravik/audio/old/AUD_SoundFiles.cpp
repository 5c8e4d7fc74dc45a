#include <fcntl.h>
#include <unistd.h>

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

bool IsSeparator(char p_c)
{
    return p_c == '/' || p_c == '\\';
}

// Whether the title path followed by the file, the way sound paths are
// joined, still names something inside the title's folder: walking the
// file's components from the title folder, no ".." may climb above it. A
// leading separator only doubles one ("/a.wav" stays inside), and
// "audio/../a.wav" comes back to the folder. A title path without a final
// separator would glue the file's first component to the folder's own name,
// which is outside it.
bool StaysInsideTitle(const char* p_szTitlePath, const char* p_szFile)
{
    size_t uiTitle = std::strlen(p_szTitlePath);
    const char* part = p_szFile;
    if (uiTitle > 0 && !IsSeparator(p_szTitlePath[uiTitle - 1]) && *part && !IsSeparator(*part)) return false;
    int depth = 0;
    while (*part) {
        size_t n = 0;
        while (part[n] && !IsSeparator(part[n])) ++n;
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            if (--depth < 0) return false;
        } else if (n > 0 && !(n == 1 && part[0] == '.')) {
            ++depth;
        }
        part += n;
        if (*part) ++part;
    }
    return true;
}

// The title path remembered by Init, which the restarts of looping sounds use
// too; asking the platform returns a new string, and this runs whenever a sound
// starts. Before Init, the platform's current path.
const char* CurrentTitlePath(Glib::ustring& p_rsHolder)
{
    if (pathRemember[0]) return pathRemember;
    p_rsHolder = Quendrix::Tavu::CSystemData::Instance()->GetCurrentTitlePath();
    return p_rsHolder.c_str();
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
        // A path cut to fit would name another file.
        if (std::strlen(p_szFile) >= PATH_SIZE) {
            DebugPrintf("Refused sound path that is too long: %s\n", p_szFile);
            return false;
        }
        str::cpy(p_pOut, PATH_SIZE, p_szFile);
        return true;
    }
    if (!StaysInsideTitle(p_szTitlePath, p_szFile)) {
        DebugPrintf("Refused sound path outside the title: %s\n", p_szFile);
        return false;
    }
    const int iLength = std::snprintf(p_pOut, PATH_SIZE, "%s%s", p_szTitlePath, p_szFile);
    if (iLength < 0 || iLength >= static_cast<int>(PATH_SIZE)) {
        p_pOut[0] = '\0';
        DebugPrintf("Refused sound path that is too long: %s\n", p_szFile);
        return false;
    }
    return true;
}

// A title-relative file is tested at the path it will be started from (the
// title path and the file joined), so the test and the start agree on what
// stays inside the title.
bool SoundFileExists(const char* p_szFile, bool p_bTitleRelative)
{
    if (!p_szFile || !p_szFile[0]) return false;
    if (!p_bTitleRelative) return io::File::ExistsOnDisk(p_szFile, false, true);
    Glib::ustring sTitle;
    char szPath[PATH_SIZE];
    return BuildSoundPath(szPath, CurrentTitlePath(sTitle), p_szFile, true) && CanOpen(szPath);
}

bool CanOpen(const char* p_szFullPath)
{
    if (!p_szFullPath[0]) return false;
    // A descriptor rather than a stream: a stream's buffer comes from the heap,
    // and this runs whenever a sound starts.
    const int fd = open(p_szFullPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool ResolveStartPath(char* p_pOut, const char*& p_szFile, bool& p_bTitleRelative)
{
    Glib::ustring sHolder;
    const char* title = CurrentTitlePath(sHolder);
    if (BuildSoundPath(p_pOut, title, p_szFile, p_bTitleRelative) && CanOpen(p_pOut)) return true;
    const char* missing = MissingSoundPath();
    if (missing && p_szFile != missing) {
        DebugPrintf("WARNING: Failed to load sound file %s\n", p_szFile);
        p_szFile = missing;
        p_bTitleRelative = true;
        if (BuildSoundPath(p_pOut, title, p_szFile, true) && CanOpen(p_pOut)) return true;
    }
    // A missing sound must not end the program: the caller gives up on this sound.
    DebugPrintf("Couldn't open %s\n", p_pOut[0] ? p_pOut : (p_szFile ? p_szFile : "(null)"));
    return false;
}

}  // namespace detail
}  // namespace old_audio
