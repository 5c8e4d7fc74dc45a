/*
 * Turns the command line into one Options value and supplies what is derived from it: help text,
 * sound, starting clock and the desktop's players' folder. ParseOptions walks the arguments from
 * left to right and writes into Options as it goes, so a later option overrides an earlier one
 * that sets the same field; combinations are checked and defaults filled in after that walk. Plain
 * whole numbers go through ParseCount, which sets their common limits. The helpers that read
 * Options give a settled answer once the walk is over, since a later argument can still change a
 * flag they look at.
 */
#include "HostOptions.h"

#include "Players.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace zoqhost {

namespace {

// The launcher's help is made from this same text by searching for exact pieces of it, so a change
// of wording or spacing here may need the same change in s_aLauncherEdits. A piece that no longer
// matches gives no error: the launcher then prints the host's wording.
const char s_sUsage[] =
    "usage: zoqhost [options] MODULE.so\n"
    "Loads an app module, calls its CreateApp and drives the app: Enter, Update\n"
    "once a frame, Suspend and Resume when the input script says so, Exit.\n"
    "\n"
    "options:\n"
    "  --module PATH         the app module (or give it as the only plain argument)\n"
    "  --title DIR           the title's directory (default ./)\n"
    "  --player-data DIR     root of the players' data directories (default ./players/)\n"
    "  --player ID|NAME      play as this player, by id (default 1; 3 is the guest;\n"
    "                        the player's folder must be there) or by name (made,\n"
    "                        with --grade if given, when no player has it; blanks\n"
    "                        at either end do not count, nor does case); skips the\n"
    "                        players' screen\n"
    "  --player-name NAME    the same, NAME always a name, even one of digits\n"
    "  --choose-player       show the players' screen (\"Who is playing?\") before\n"
    "                        the game, as a window does unless --player is given\n"
    "  --screen WxH          screen mode: 320x240, 480x272 (default) or 1024x600\n"
    "  --frames N            run N frames (default 0: until the app pops itself)\n"
    "  --step S              fixed time step in seconds, as 1/60 (default) or 0.02;\n"
    "                        the platform clock advances by S every frame\n"
    "  --real-time           the platform clock follows the wall clock instead;\n"
    "                        frames are paced at the step (the default in a window)\n"
    "  --virtual-time        the platform clock advances by the step each frame and\n"
    "                        frames run as fast as they draw (the default headless)\n"
    "  --clock-start MS      the platform clock at the start, in milliseconds\n"
    "                        (default: taken from the wall clock, so that each\n"
    "                        run differs; pin it to repeat a run exactly)\n"
    "  --headless            draw into an off-screen buffer (default)\n"
    "  --window              show the frames in a desktop window, at the step's\n"
    "                        pace, sized to fit the desktop, resizable (F11 or\n"
    "                        Alt+Enter: fullscreen); keys, mouse and gamepads\n"
    "                        are the device's controls; minimised or out of focus\n"
    "                        the app is suspended; closing it exits. The players'\n"
    "                        data go to $XDG_DATA_HOME/zoq/players/ (default\n"
    "                        ~/.local/share/zoq/players/; with neither HOME nor\n"
    "                        XDG_DATA_HOME set, ./players/ of the folder it starts\n"
    "                        in, which it says) unless --player-data. Its size,\n"
    "                        fullscreen and volume are kept for the next run in\n"
    "                        $XDG_CONFIG_HOME/zoq/settings.txt (~/.config/zoq/);\n"
    "                        the game's debug lines go to\n"
    "                        $XDG_STATE_HOME/zoq/zoq.log (~/.local/state/zoq/)\n"
    "  --scale N             window: N times the screen size (default: the size it\n"
    "                        was left at, else the largest that fits the desktop;\n"
    "                        never larger than the desktop)\n"
    "  --smooth              window: the picture fills the window, smoothed, rather\n"
    "                        than at the largest whole multiple (F10 switches)\n"
    "  --verbose             window: the game's debug lines on the terminal\n"
    "  --script FILE         input script, one event a line (see below)\n"
    "  --screenshot N[,N..]  save frame N as DIR/frame-NNNNNN.png after its Update\n"
    "  --screenshot-dir DIR  where screenshots go (default ./)\n"
    "  --draw-shots-only     headless: draw only the frames saved as screenshots,\n"
    "                        the others into a 1x1 surface (cheap test runs)\n"
    "  --audio-capture FILE  write the mix of all started sounds to FILE (WAV)\n"
    "  --frame-log FILE      window: write a line for each frame to FILE: its\n"
    "                        number, whether the window drew it (1 or 0), showed\n"
    "                        it, and how many pixels of the screen it took to the\n"
    "                        window for it\n"
    "  --audio               play the sounds out loud headless too (a window\n"
    "                        does unless muted); SDL_AUDIODRIVER picks the driver\n"
    "  --mute                no sound out loud, in a window either\n"
    "  --volume N            volume of the sound out loud, 0 to 100 (default 100,\n"
    "                        in a window the volume of the last run)\n"
    "  --cheats              the platform reports developer cheats enabled\n"
    "  --accelerometer on|off  whether the device has an accelerometer (default on)\n"
    "  --grade G             write the player's profile with school grade G\n"
    "                        (254 Early pre-school, 255 Pre-school, 0 Kindergarten,\n"
    "                        1-8 Grade 1 to Grade 8)\n"
    "  --no-profile          the player has no profile (the file is removed)\n"
    "  --exit-code N         the app manager's exit code when the app closes (0-255)\n"
    "  --milestone NAME      a milestone the player beat elsewhere (repeatable)\n"
    "  --report [FILE]       write the progress report of the players' folders\n"
    "                        (--player-data, default the desk's, see --window) to\n"
    "                        FILE, one HTML page for a parent, and run nothing;\n"
    "                        --title gives the names the child sees. Without FILE\n"
    "                        it goes to $XDG_STATE_HOME/zoq/report.html (default\n"
    "                        ~/.local/state/zoq/) and, on a desktop, opens in the\n"
    "                        browser (xdg-open)\n"
    "  --launcher            --help describes the zoq launcher, which passes this\n"
    "                        and its defaults before the person's options\n"
    "  -h, --help            print this text\n"
    "\n"
    "Frames are numbered from 1. Input script lines, applied before that\n"
    "frame's Update, in frame order; '#' starts a comment:\n"
    "  FRAME button down|up NAME   NAME: up down left right a b home\n"
    "                              hint pause lshoulder rshoulder\n"
    "  FRAME touch down|move|up X Y\n"
    "  FRAME accel X Y Z           one accelerometer sample (whole numbers)\n"
    "  FRAME suspend | FRAME resume   (no Update while suspended)\n"
    "  FRAME text WORDS            text typed on a keyboard (a player's name)\n"
    "In a window: arrow keys d-pad, Z/X A/B, Escape or Home home, P pause,\n"
    "H hint, Q/W shoulders, left mouse button touch; Up and Down also tilt the\n"
    "device; F10 switches the smoothed picture, F11 fullscreen. Gamepads:\n"
    "d-pad or left stick (it tilts too), A, B, shoulders,\n"
    "Start pause, Back home, Y hint.\n"
    "\n"
    "exit status:\n"
    "  0  the app ran and exited (or the report was written)\n"
    "  2  an unknown option, a bad value, or an input script that cannot be read\n"
    "  3  the module cannot be loaded or has no CreateApp\n"
    "  4  what the run needs cannot be had: a display for the window, the\n"
    "     players' folder (made or held), a file written (report, capture)\n"
    "  5  the app could not run (its title cannot be read) and closed itself\n"
    "  6  the players' folder is in use by another zoqhost (the player is\n"
    "     already playing): its window is brought to the front\n"
    "Ctrl+C, SIGTERM and SIGHUP end the game as closing its window does, at\n"
    "any screen, its progress saved.\n";

// The launcher's usage is the host's with these parts replaced: its name,
// its defaults (a window, the installed module and title, the desk's
// players' folder) and its own option and status. @MODULE@, @TITLE@ and
// @PLAYERS@ stand for the values it runs with.
struct UsageEdit {
    // The piece to look for, equal to the usage text character by character, line ends included.
    // It must not be empty, as an empty piece is found at every position and the replacing would
    // not end.
    const char* m_sHost;
    // What takes its place; an empty text drops the piece, as is done for the lines about
    // --launcher.
    const char* m_sLauncher;
};

// The edits are applied in this order, each on the result of those before it. A piece must be long
// enough to occur just where it is meant to, because ReplaceAll changes every occurrence. The @
// marks put in here are filled in afterwards by LauncherUsageText.
const UsageEdit s_aLauncherEdits[] = {
    {"usage: zoqhost [options] MODULE.so\n"
     "Loads an app module, calls its CreateApp and drives the app: Enter, Update\n"
     "once a frame, Suspend and Resume when the input script says so, Exit.\n",
     "usage: zoq [options]\n"
     "Plays Sky Sums, a learning game for children, in a window sized to the\n"
     "desktop; the options change that.\n"},
    {"options:\n", "options:\n  --version             print the versions of the game and of its title\n"},
    {"  --module PATH         the app module (or give it as the only plain argument)\n",
     "  --module PATH         the game module (default @MODULE@)\n"},
    {"  --title DIR           the title's directory (default ./)\n",
     "  --title DIR           the title's directory (default @TITLE@)\n"},
    {"  --player-data DIR     root of the players' data directories (default ./players/)\n",
     "  --player-data DIR     root of the players' data directories (default\n"
     "                        @PLAYERS@)\n"},
    {"  --player ID|NAME      play as this player, by id (default 1; 3 is the guest;\n",
     "  --player ID|NAME      play as this player, by id (3 is the guest;\n"},
    {"  --choose-player       show the players' screen (\"Who is playing?\") before\n"
     "                        the game, as a window does unless --player is given\n",
     "  --choose-player       show the players' screen (\"Who is playing?\") before\n"
     "                        the game (the default unless --player is given)\n"},
    {"  --headless            draw into an off-screen buffer (default)\n",
     "  --headless            draw into an off-screen buffer instead of a window\n"},
    {"  --window              show", "  --window (default)    show"},
    {"  --launcher            --help describes the zoq launcher, which passes this\n"
     "                        and its defaults before the person's options\n",
     ""},
    {"  2  an unknown option",
     "  1  the game's files are missing or damaged (named in the line)\n  2  an unknown option"},
    {"by another zoqhost", "by another zoq"},
};

// Replaces every occurrence in place, from left to right.
void ReplaceAll(std::string& p_rText, const std::string& p_sFrom, const std::string& p_sTo)
{
    // The search goes on behind the inserted text, not at its start. The edit of "options:\n"
    // needs this: its replacement begins with the same "options:\n", and searching from its start
    // would find it again without end.
    for (size_t at = p_rText.find(p_sFrom); at != std::string::npos; at = p_rText.find(p_sFrom, at + p_sTo.size()))
        p_rText.replace(at, p_sFrom.size(), p_sTo);
}

// A screen size that --screen accepts, with the exact spelling it is asked for by.
struct ScreenMode {
    const char* m_sName;
    int m_iWidth;
    int m_iHeight;
};

// The names are repeated in the usage text and in the error text for --screen in ApplyValue; a new
// mode has to be added in all three places.
const ScreenMode s_aModes[] = {
    {"320x240", 320, 240},
    {"480x272", 480, 272},
    {"1024x600", 1024, 600},
};

// Stricter than strtoul, which would take leading blanks, a sign or trailing letters: " 5", "+5"
// and "5x" are all refused here.
bool IsDigits(const std::string& p_sText)
{
    // Without this an empty text would pass the loop below and ParseCount would read it as 0.
    if (p_sText.empty()) return false;
    for (char c : p_sText)
        if (c < '0' || c > '9') return false;
    return true;
}

// Euclid's algorithm. For 2 and 100 the first round just swaps them, the second finds 100 % 2 = 0,
// and 2 is returned. The result is 0 only when both numbers are 0, which ParseStep rules out
// before it divides by it.
uint32_t Gcd(uint32_t p_uA, uint32_t p_uB)
{
    while (p_uB != 0) {
        uint32_t t = p_uA % p_uB;
        p_uA = p_uB;
        p_uB = t;
    }
    return p_uA;
}

// "1/60" or "0.02" or "1": a step from 1 microsecond (the platform clock's
// unit) to 1 second.
bool ParseStep(const std::string& p_sText, uint32_t& p_rNum, uint32_t& p_rDen)
{
    uint32_t num = 0;
    uint32_t den = 1;
    // The slash is looked for first, so a text with both, such as "0.5/2", is read as a fraction
    // and fails because "0.5" is not a whole number.
    size_t slash = p_sText.find('/');
    size_t dot = p_sText.find('.');
    if (slash != std::string::npos) {
        // An empty side ("1/" or "/60") fails in ParseCount. A denominator of 0 gets through here
        // and is caught by the range check below.
        if (!ParseCount(p_sText.substr(0, slash), num) || !ParseCount(p_sText.substr(slash + 1), den)) return false;
    } else if (dot != std::string::npos) {
        std::string whole = p_sText.substr(0, dot);
        std::string frac = p_sText.substr(dot + 1);
        // Lets ".5" stand for "0.5"; the other way round, "1." is refused for its empty fraction.
        if (whole.empty()) whole = "0";
        // With at most 8 decimals and a whole part of 0 or 1, the denominator is at most 100000000
        // and the numerator at most 199999999, so the 32-bit arithmetic below cannot overflow.
        if (frac.empty() || frac.size() > 8 || !IsDigits(frac) || !ParseCount(whole, num) || num > 1) return false;
        uint32_t fracValue = 0;
        ParseCount(frac, fracValue);
        // The power of ten comes from the number of digits, not from their value, so leading zeros
        // count: "0.02" has the fraction "02", which gives 2 over 100 and is later reduced to
        // 1/50.
        for (size_t i = 0; i < frac.size(); ++i) den *= 10;
        num = num * den + fracValue;
    } else if (!ParseCount(p_sText, num)) {
        return false;
    }
    // A step above one second has num > den, as "1.5" with 15 over 10. One below a microsecond
    // fails the last test: 1/2000000 gives 1000000 < 2000000, while 1/1000000 just passes. The
    // product needs 64 bits, since num can have nine digits.
    if (den == 0 || num == 0 || num > den || static_cast<uint64_t>(num) * 1000000u < den) return false;
    // The outputs are written only now, so a refused text leaves the caller's step as it was.
    uint32_t g = Gcd(num, den);
    p_rNum = num / g;
    p_rDen = den / g;
    return true;
}

// Compares the whole name, so "0480x272" or "480X272" is no mode. Width and height are set
// together or not at all.
bool ParseScreen(const std::string& p_sText, Options& p_rOptions)
{
    for (const ScreenMode& mode : s_aModes) {
        if (p_sText == mode.m_sName) {
            p_rOptions.m_iWidth = mode.m_iWidth;
            p_rOptions.m_iHeight = mode.m_iHeight;
            return true;
        }
    }
    return false;
}

// Adds the frames of one --screenshot to those already in the list, so the option can be repeated.
// An empty item, as in "10,,20" or "10,", fails in ParseCount, and 0 is refused because frames are
// numbered from 1. On failure the items before the bad one stay in the list.
bool ParseFrameList(const std::string& p_sText, std::vector<uint32_t>& p_rFrames)
{
    size_t start = 0;
    while (true) {
        size_t comma = p_sText.find(',', start);
        uint32_t frame = 0;
        std::string item = p_sText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseCount(item, frame) || frame == 0) return false;
        p_rFrames.push_back(frame);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Sorting comes first because std::unique drops only neighbours that are equal: "30,10,30"
    // becomes 10,30,30 and then 10,30.
    std::sort(p_rFrames.begin(), p_rFrames.end());
    p_rFrames.erase(std::unique(p_rFrames.begin(), p_rFrames.end()), p_rFrames.end());
    return true;
}

// Directories are kept with a slash at the end so that a file name can be put straight behind
// them. An empty path would become "/", the root, so callers check for that themselves.
std::string AsDirectory(const std::string& p_sPath)
{
    if (!p_sPath.empty() && p_sPath.back() == '/') return p_sPath;
    return p_sPath + "/";
}

// Applies one option that takes a value. False with an error text when the
// value is bad or the option is unknown.
bool ApplyValue(const std::string& p_sName, const std::string& p_sValue, Options& p_rOptions, std::string& p_rError)
{
    // Most branches store the value before ok is looked at, so after a false return the options
    // may hold the refused value and must not be used.
    bool ok = true;
    const char* expected = "";
    if (p_sName == "--module") {
        ok = !p_sValue.empty();
        expected = "a file name";
        p_rOptions.m_sModule = p_sValue;
    } else if (p_sName == "--title" || p_sName == "--player-data" || p_sName == "--screenshot-dir") {
        ok = !p_sValue.empty();
        expected = "a directory";
        // The last name is the fallback of this choice: a directory option added to the condition
        // above but not here would overwrite the screenshot directory.
        std::string& target = p_sName == "--title"         ? p_rOptions.m_sTitleDir
                              : p_sName == "--player-data" ? p_rOptions.m_sPlayerDataDir
                                                           : p_rOptions.m_sScreenshotDir;
        target = AsDirectory(p_sValue);
        // Remembered apart from the path, so that ParseOptions does not put the desktop's folder
        // in place of one the user named, even if it equals the default.
        if (p_sName == "--player-data") p_rOptions.m_bPlayerDataGiven = true;
    } else if (p_sName == "--player" || p_sName == "--player-name") {
        // Returns directly because the player's option makes its own error text.
        return ReadPlayerOption(p_sName, p_sValue, p_rOptions, p_rError);
    } else if (p_sName == "--screen") {
        ok = ParseScreen(p_sValue, p_rOptions);
        expected = "320x240, 480x272 or 1024x600";
    } else if (p_sName == "--clock-start") {
        // ParseCount takes at most nine digits, so a pinned clock stays below 10^9 ms, the same
        // range ClockStartUsec keeps the wall clock in. The flag is needed besides the number
        // because 0 is a start one can pin.
        ok = ParseCount(p_sValue, p_rOptions.m_uClockStartMs);
        expected = "a whole number of milliseconds";
        p_rOptions.m_bClockPinned = ok;
    } else if (p_sName == "--scale") {
        ok = ParseCount(p_sValue, p_rOptions.m_uScale) && p_rOptions.m_uScale >= 1 && p_rOptions.m_uScale <= 16;
        expected = "a whole number from 1 to 16";
    } else if (p_sName == "--frames") {
        ok = ParseCount(p_sValue, p_rOptions.m_uFrames);
        expected = "a whole number of frames";
    } else if (p_sName == "--step") {
        ok = ParseStep(p_sValue, p_rOptions.m_uStepNum, p_rOptions.m_uStepDen);
        expected = "seconds from 0.000001 to 1, as 1/60 or 0.02";
    } else if (p_sName == "--script" || p_sName == "--audio-capture" || p_sName == "--frame-log") {
        ok = !p_sValue.empty();
        expected = "a file name";
        std::string& target = p_sName == "--script"          ? p_rOptions.m_sScript
                              : p_sName == "--audio-capture" ? p_rOptions.m_sAudioCapture
                                                             : p_rOptions.m_sFrameLog;
        target = p_sValue;
    } else if (p_sName == "--volume") {
        ok = ParseCount(p_sValue, p_rOptions.m_uVolume) && p_rOptions.m_uVolume <= 100;
        expected = "a whole number from 0 to 100";
        // Tells an asked volume of 100 from the default of 100, which in a window gives way to the
        // volume of the last run.
        p_rOptions.m_bVolumeGiven = true;
    } else if (p_sName == "--accelerometer") {
        ok = p_sValue == "on" || p_sValue == "off";
        expected = "on or off";
        p_rOptions.m_bAccelerometer = p_sValue == "on";
    } else if (p_sName == "--grade" || p_sName == "--exit-code") {
        uint32_t value = 0;
        ok = ParseCount(p_sValue, value) && value <= 255;
        expected = "a whole number from 0 to 255";
        if (p_sName == "--grade")
            p_rOptions.m_iGrade = static_cast<int>(value);
        else
            p_rOptions.m_uExitCode = value;
    } else if (p_sName == "--milestone") {
        // A name with a line break is refused; the option adds to the list, so it can be given
        // several times.
        ok = !p_sValue.empty() && p_sValue.find('\n') == std::string::npos;
        expected = "a milestone name";
        p_rOptions.m_vMilestones.push_back(p_sValue);
    } else if (p_sName == "--screenshot") {
        ok = ParseFrameList(p_sValue, p_rOptions.m_vScreenshots);
        expected = "frame numbers from 1, separated by commas";
    } else {
        p_rError = "unknown option '" + p_sName + "' (try --help)";
        return false;
    }
    if (!ok) p_rError = p_sName + ": '" + p_sValue + "' is not " + expected;
    return ok;
}

// Used to choose the error text when an option has no value. The names must match those ApplyValue
// handles: one missing here would still work with a value, but without one it would be called
// unknown.
bool IsValueOption(const std::string& p_sName)
{
    static const char* const s_aNames[] = {"--module",     "--title",          "--player-data",   "--player",
                                           "--screen",     "--frames",         "--step",          "--script",
                                           "--screenshot", "--screenshot-dir", "--audio-capture", "--accelerometer",
                                           "--grade",      "--exit-code",      "--milestone",     "--clock-start",
                                           "--volume",     "--scale",          "--player-name",   "--frame-log"};
    for (const char* name : s_aNames)
        if (p_sName == name) return true;
    return false;
}

// Flags of the desk (the window's picture and the terminal).
bool IsDeskFlag(const std::string& p_sName)
{
    return p_sName == "--smooth" || p_sName == "--verbose" || p_sName == "--launcher";
}

// ParseOptions asks this before it looks for a value, so a flag does not swallow the argument
// behind it. A name added here also needs its branch in ApplyFlag.
bool IsFlag(const std::string& p_sName)
{
    return p_sName == "--real-time" || p_sName == "--virtual-time" || p_sName == "--window" ||
           p_sName == "--choose-player" || p_sName == "--headless" || p_sName == "--cheats" ||
           p_sName == "--no-profile" || p_sName == "--draw-shots-only" || p_sName == "--audio" || p_sName == "--mute" ||
           IsDeskFlag(p_sName);
}

// An argument after --report that names its file: not an option, not a module.
bool IsReportFile(const std::string& p_sArg)
{
    const std::string module = ".so";
    const bool isModule =
        p_sArg.size() >= module.size() && p_sArg.compare(p_sArg.size() - module.size(), module.size(), module) == 0;
    return !p_sArg.empty() && p_sArg[0] != '-' && !isModule;
}

// Expects a name that IsFlag accepted. The last branch serves both --window and --headless, the
// later of them winning, which lets a person's --headless undo a --window passed before it. Any
// other name that got there would switch the window off.
void ApplyFlag(const std::string& p_sName, Options& p_rOptions)
{
    if (p_sName == "--smooth")
        p_rOptions.m_bSmooth = true;
    else if (p_sName == "--verbose")
        p_rOptions.m_bVerbose = true;
    else if (p_sName == "--launcher")
        p_rOptions.m_bLauncher = true;
    else if (p_sName == "--real-time")
        p_rOptions.m_bRealTime = true;
    else if (p_sName == "--virtual-time")
        p_rOptions.m_bVirtualTime = true;
    else if (p_sName == "--cheats")
        p_rOptions.m_bCheats = true;
    else if (p_sName == "--no-profile")
        p_rOptions.m_bNoProfile = true;
    else if (p_sName == "--draw-shots-only")
        p_rOptions.m_bDrawShotsOnly = true;
    else if (p_sName == "--audio")
        p_rOptions.m_bAudio = true;
    else if (p_sName == "--mute")
        p_rOptions.m_bMute = true;
    else if (p_sName == "--choose-player")
        p_rOptions.m_bChoosePlayer = true;
    else
        p_rOptions.m_bWindow = p_sName == "--window";
}

}  // namespace

// --mute wins over both others, wherever it stands on the command line; --audio makes a difference
// only without a window.
bool WantsSoundOut(const Options& p_rOptions)
{
    return !p_rOptions.m_bMute && (p_rOptions.m_bWindow || p_rOptions.m_bAudio);
}

uint64_t ClockStartUsec(const Options& p_rOptions)
{
    // Widened before multiplying: 999999999 ms are 999999999000 microseconds, too many for 32
    // bits.
    if (p_rOptions.m_bClockPinned) return static_cast<uint64_t>(p_rOptions.m_uClockStartMs) * 1000u;
    // Milliseconds of the wall clock, kept below 10^9 so that the game's
    // 32-bit millisecond reading (its seed and session id) stays positive.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ms = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // For example 1700000123456 ms leaves 123456 ms, returned as 123456000 microseconds. The value
    // starts again from 0 about every eleven and a half days, so it must not be read as a date.
    return (ms % 1000000000u) * 1000u;
}

// True exactly when DesktopPlayerDataDir falls back to ./players/. The two make the same tests and
// have to be changed together.
bool DesktopHasNoHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return !(data && data[0] == '/') && !(home && home[0] == '/');
}

// A folder given with --player-data wins over both the window and the launcher, in whatever order
// they were given.
bool UsesDesktopPlayers(const Options& p_rOptions)
{
    return !p_rOptions.m_bPlayerDataGiven && (p_rOptions.m_bWindow || p_rOptions.m_bLauncher);
}

// A variable that is empty or holds a relative path counts as not set, as the folder would
// otherwise depend on where the program is started. With HOME=/home/kid and no XDG_DATA_HOME the
// result is /home/kid/.local/share/zoq/players/.
std::string DesktopPlayerDataDir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return AsDirectory(data) + "zoq/players/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return AsDirectory(home) + ".local/share/zoq/players/";
    return "./players/";
}

// Reads a whole number from 0 to 999999999. On failure the value is left untouched, so a default
// in it survives.
bool ParseCount(const std::string& p_sText, uint32_t& p_rValue)
{
    // Nine digits always fit 32 bits, so strtoul cannot overflow. Leading zeros count as digits:
    // "0000000001" has ten and is refused.
    if (!IsDigits(p_sText) || p_sText.size() > 9) return false;
    p_rValue = static_cast<uint32_t>(std::strtoul(p_sText.c_str(), nullptr, 10));
    return true;
}

const char* UsageText()
{
    return s_sUsage;
}

// Shows the module and title as parsed up to --help, which ends the parsing at once. The players'
// folder is worked out here instead, because ParseOptions fills it in only after its walk.
std::string LauncherUsageText(const Options& p_rOptions)
{
    std::string text = s_sUsage;
    for (const UsageEdit& edit : s_aLauncherEdits) ReplaceAll(text, edit.m_sHost, edit.m_sLauncher);
    // The values go in after the edits, so that a path which happens to contain a piece of the
    // usage text is not edited itself.
    ReplaceAll(text, "@MODULE@", p_rOptions.m_sModule);
    ReplaceAll(text, "@TITLE@", p_rOptions.m_sTitleDir);
    ReplaceAll(text, "@PLAYERS@", DesktopPlayerDataDir());
    return text;
}

// Expects options that hold their defaults. Help returns as soon as it is met, before later
// arguments are read and without the final checks, so it works with no module given; an earlier
// bad argument is still reported first.
ParseResult ParseOptions(int p_iArgc, const char* const* p_aArgv, Options& p_rOptions, std::string& p_rError)
{
    bool modulePlain = false;
    for (int i = 1; i < p_iArgc; ++i) {
        std::string arg = p_aArgv[i] ? p_aArgv[i] : "";
        if (arg == "-h" || arg == "--help") return ParseResult::Help;
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!arg.empty() && arg[0] == '-') {
                p_rError = "unknown option '" + arg + "' (try --help)";
                return ParseResult::Error;
            }
            // Counts plain arguments only. A module from --module may be followed by a plain one,
            // which then replaces it.
            if (modulePlain) {
                p_rError = "more than one module given: '" + p_rOptions.m_sModule + "' and '" + arg + "'";
                return ParseResult::Error;
            }
            modulePlain = true;
            p_rOptions.m_sModule = arg;
            continue;
        }
        // Splits at the first '=', so "--player-name=a=b" gives the value "a=b". Without one, eq
        // is npos and the name is the whole argument.
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        if (name == "--report") {
            // Its file is optional: the next argument is taken only when it
            // is neither an option nor a module.
            p_rOptions.m_bReport = true;
            // A file given with '=' is taken as it stands, even one that starts with '-' or ends
            // in ".so".
            if (eq != std::string::npos) {
                p_rOptions.m_sReportFile = arg.substr(eq + 1);
                if (p_rOptions.m_sReportFile.empty()) {
                    p_rError = "--report: '' is not a file name";
                    return ParseResult::Error;
                }
            } else if (i + 1 < p_iArgc && p_aArgv[i + 1] && IsReportFile(p_aArgv[i + 1])) {
                p_rOptions.m_sReportFile = p_aArgv[++i];
            }
            continue;
        }
        // Flags are sorted out before values are looked for, so "--mute game.so" leaves game.so as
        // the module.
        if (IsFlag(name)) {
            if (eq != std::string::npos) {
                p_rError = name + " takes no value";
                return ParseResult::Error;
            }
            ApplyFlag(name, p_rOptions);
            continue;
        }
        std::string value;
        // The next argument is the value unless it is an option: a value
        // starting with "--" is a missing one ("--player --grade 2" names
        // no player "--grade"); "--name=--value" gives it as it is.
        const char* next = i + 1 < p_iArgc ? p_aArgv[i + 1] : nullptr;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (next != nullptr && std::string(next).compare(0, 2, "--") != 0) {
            // Moves past the value so that the next round does not read it as a module. A single
            // dash is let through: "--exit-code -1" takes "-1", and ApplyValue then says that it
            // is not a number from 0 to 255.
            value = p_aArgv[++i];
        } else {
            p_rError = IsValueOption(name) ? name + " needs a value" : "unknown option '" + name + "' (try --help)";
            return ParseResult::Error;
        }
        if (!ApplyValue(name, value, p_rOptions, p_rError)) return ParseResult::Error;
    }
    // A report runs no app, so it returns before the checks for a module and for options that
    // exclude each other.
    if (p_rOptions.m_bReport) {
        // The report reads the players' data where the desk keeps it.
        if (!p_rOptions.m_bPlayerDataGiven) p_rOptions.m_sPlayerDataDir = DesktopPlayerDataDir();
        return ParseResult::Run;
    }
    if (p_rOptions.m_sModule.empty()) {
        p_rError = "no module given (try --help)";
        return ParseResult::Error;
    }
    // This check and the next must come before the window's defaults below, which overwrite
    // m_bRealTime and m_bChoosePlayer and would hide the contradiction.
    if (p_rOptions.m_bRealTime && p_rOptions.m_bVirtualTime) {
        p_rError = "--real-time and --virtual-time exclude each other";
        return ParseResult::Error;
    }
    if (p_rOptions.m_bChoosePlayer && p_rOptions.m_bPlayerGiven) {
        p_rError = "--choose-player and --player exclude each other";
        return ParseResult::Error;
    }
    // The launcher plays in the family's folder, where a child is someone
    // with a name: a headless run there (nobody sees it) plays the child the
    // command line names, the guest, or the screen a script answers, never a
    // player 1 made without a name that the next start would list as a
    // child whose profile cannot be read. A developer's own runs (the host
    // alone, in ./players/ or --player-data) keep playing player 1.
    if (p_rOptions.m_bLauncher && !p_rOptions.m_bWindow && !p_rOptions.m_bPlayerGiven && !p_rOptions.m_bChoosePlayer) {
        p_rError =
            "--headless: say who plays: --player NAME (a child, made when new), --player 3 (the guest, "
            "nothing kept) or --choose-player";
        return ParseResult::Error;
    }
    if (p_rOptions.m_bWindow) {
        // A window asks who is playing unless the command line says.
        p_rOptions.m_bChoosePlayer = !p_rOptions.m_bPlayerGiven;
        // A window follows the wall clock unless --virtual-time was given. Without a window both
        // flags may stay false, which stands for the default.
        p_rOptions.m_bRealTime = !p_rOptions.m_bVirtualTime;
    }
    // A window, and anything the zoq launcher starts (headless too, as its
    // --help says), plays on the players the desktop keeps; the host alone
    // headless keeps them in ./players/.
    if (UsesDesktopPlayers(p_rOptions)) p_rOptions.m_sPlayerDataDir = DesktopPlayerDataDir();
    return ParseResult::Run;
}

}  // namespace zoqhost
