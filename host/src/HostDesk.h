#ifndef ZOQHOST_HOSTDESK_H
#define ZOQHOST_HOSTDESK_H

// What the host keeps for a person at a desktop, where a desktop keeps it:
// how the window was left (its size, fullscreen and the volume) under
// $XDG_CONFIG_HOME/zoq/, the game's debug lines under $XDG_STATE_HOME/zoq/,
// and the hold on the players' folder that keeps a second run out of it.

#include <string>

namespace zoqhost {

// $XDG_CONFIG_HOME/zoq/ ($HOME/.config/zoq/ when that is unset or not
// absolute); empty without a home.
std::string DesktopConfigDir();
// $XDG_STATE_HOME/zoq/ ($HOME/.local/state/zoq/); empty without a home.
std::string DesktopStateDir();

// Makes the directory and those above it that are missing. False with the
// system's reason when one cannot be made.
bool MakeDirectories(const std::string& p_sPath, std::string& p_rError);

// How a person left the window; a value not in the file stays unset.
struct DeskSettings {
    int m_iWidth = 0;  // 0: no size kept
    int m_iHeight = 0;
    bool m_bFullscreen = false;
    int m_iVolume = -1;  // -1: none kept
};

// Replaces the file whole through the atomic write (temporary file, sync,
// rename): false when it fails, the old file then kept as it was.
bool WriteFileAtomic(const std::string& p_sPath, const std::string& p_sText);

// Reads the settings file. A missing file is no settings; a damaged one (a
// line not understood, a value out of range, too long) is ignored whole:
// false, with what is wrong in p_rError.
bool ReadDeskSettings(const std::string& p_sPath, DeskSettings& p_rSettings, std::string& p_rError);
// Writes the settings file through the atomic write; false when it fails.
bool WriteDeskSettings(const std::string& p_sPath, const DeskSettings& p_rSettings);
std::string DeskSettingsText(const DeskSettings& p_rSettings);

// The players' folder held by this run while it lives: a second run on the
// same folder cannot take it. It holds a lock on the folder itself (no file
// is made), which the system lets go when the run ends however it ends.
class PlayersFolderHold {
public:
    PlayersFolderHold() = default;
    ~PlayersFolderHold();
    PlayersFolderHold(const PlayersFolderHold&) = delete;
    PlayersFolderHold& operator=(const PlayersFolderHold&) = delete;

    enum class Result { Held, Busy, Failed };
    // p_rError says why on Failed.
    Result Take(const std::string& p_sDir, std::string& p_rError);

private:
    int m_iFd = -1;
};

}  // namespace zoqhost

#endif
