/*
 * Turns the text of an input script into a checked list of events. LoadFile reads the whole file
 * and hands it to Parse, which cuts it into lines, splits each into words and gives them to a
 * LineParser. The parser fills a ScriptEvent and checks it against a ScriptState that lives as
 * long as the parse, so each line is judged by the lines above it. The first error ends the parse:
 * the parser leaves its text in m_sError, and Parse puts the script's name and line number in
 * front and empties the list.
 */
#include "HostScript.h"

#include "HostOptions.h"
#include "StandIn.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace zoqhost {

namespace {

// Counted in bytes without the newline: a line of exactly 4096 passes, one of 4097 is refused.
const size_t s_uMaxLine = 4096;

// A '#' ends the line even inside a word, so "a#b" gives "a" and text events cannot hold that
// character. A carriage return counts as a blank, so files with Windows line ends give the same
// words.
std::vector<std::string> SplitWords(const std::string& p_sLine)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : p_sLine) {
        if (c == '#') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it, or was cut off by '#', so the loop has not stored it
    // yet.
    if (!word.empty()) words.push_back(word);
    return words;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string Lower(std::string p_sText)
{
    for (char& c : p_sText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p_sText;
}

// What has been pressed and touched so far, to check each event against.
struct ScriptState {
    // Holds the bit of each button that is down at this point of the script.
    uint32_t m_uButtonsDown = 0;
    bool m_bTouching = false;
    bool m_bSuspended = false;
    // Starting at 0 lets the first event have any frame from 1.
    uint32_t m_uLastFrame = 0;
};

// Works on the caller's ScriptState through a reference, so that state must outlive the parser.
// The helpers change it only after their checks have passed.
class LineParser {
public:
    LineParser(int p_iWidth, int p_iHeight, ScriptState& p_rState)
        : m_iWidth(p_iWidth), m_iHeight(p_iHeight), m_rState(p_rState)
    {
    }

    // Parses the words of one line into an event; false with m_sError set.
    bool Parse(const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (!ParseCount(p_lWords[0], p_rEvent.m_uFrame) || p_rEvent.m_uFrame == 0)
            return Fail("'" + p_lWords[0] + "' is not a frame number (a whole number from 1)");
        // Equal frames pass, so several events can share a frame: 5, 5, 7 is accepted, 5, 4 is
        // not.
        if (p_rEvent.m_uFrame < m_rState.m_uLastFrame)
            return Fail("frame " + p_lWords[0] + " comes after frame " + std::to_string(m_rState.m_uLastFrame) +
                        "; lines must be in frame order");
        if (p_lWords.size() < 2)
            return Fail("an event must follow the frame number (button, touch, suspend or resume)");
        std::string kind = Lower(p_lWords[1]);
        bool ok = false;
        if (kind == "button")
            ok = ParseButton(p_lWords, p_rEvent);
        else if (kind == "touch")
            ok = ParseTouch(p_lWords, p_rEvent);
        else if (kind == "accel")
            ok = ParseAccel(p_lWords, p_rEvent);
        else if (kind == "suspend" || kind == "resume")
            ok = ParseSuspend(kind, p_lWords, p_rEvent);
        else if (kind == "text")
            ok = ParseText(p_lWords, p_rEvent);
        else
            return Fail("unknown event '" + p_lWords[1] + "' (button, touch, accel, suspend, resume or text)");
        if (ok) m_rState.m_uLastFrame = p_rEvent.m_uFrame;
        return ok;
    }

    // Set only when Parse returns false; it carries no file name or line number.
    std::string m_sError;

private:
    bool Fail(const std::string& p_sError)
    {
        m_sError = p_sError;
        return false;
    }

    bool ParseButton(const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (p_lWords.size() != 4) return Fail("a button line is 'FRAME button down|up NAME'");
        std::string action = Lower(p_lWords[2]);
        if (action != "down" && action != "up") return Fail("button action '" + p_lWords[2] + "' is not down or up");
        uint32_t bit = ButtonFromName(p_lWords[3]);
        if (bit == 0)
            return Fail("unknown button '" + p_lWords[3] +
                        "' (up down left right a b lshoulder rshoulder home hint pause)");
        bool down = action == "down";
        bool wasDown = (m_rState.m_uButtonsDown & bit) != 0;
        if (down == wasDown) return Fail("button " + p_lWords[3] + (down ? " is already down" : " is not down"));
        // The check above proved that the bit differs from the wanted state, so one flip serves
        // both ways: with 001 held, pressing 100 gives 101 and releasing it gives 001 again.
        m_rState.m_uButtonsDown ^= bit;
        p_rEvent.m_eKind = down ? EventKind::ButtonDown : EventKind::ButtonUp;
        p_rEvent.m_uButton = bit;
        return true;
    }

    // Only the event word is lowered, so the typed words keep their case. Runs of blanks shrink to
    // one: "5 text Hello   World" types "Hello World".
    bool ParseText(const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (p_lWords.size() < 3) return Fail("a text line is 'FRAME text WORDS'");
        p_rEvent.m_eKind = EventKind::Text;
        for (size_t i = 2; i < p_lWords.size(); ++i) p_rEvent.m_sText += (i > 2 ? " " : "") + p_lWords[i];
        return true;
    }

    // Accepts 0 to p_iLimit - 1: with a width of 800, 799 passes and 800 is outside.
    bool ParseCoordinate(const std::string& p_sWord, const char* p_sAxis, int p_iLimit, int& p_rValue)
    {
        uint32_t value = 0;
        if (!ParseCount(p_sWord, value))
            return Fail(std::string(p_sAxis) + " '" + p_sWord + "' is not a whole number of pixels");
        if (value >= static_cast<uint32_t>(p_iLimit))
            return Fail(std::string(p_sAxis) + " " + p_sWord + " is outside the " + std::to_string(m_iWidth) + "x" +
                        std::to_string(m_iHeight) + " screen");
        p_rValue = static_cast<int>(value);
        return true;
    }

    bool ParseTouch(const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (p_lWords.size() != 5) return Fail("a touch line is 'FRAME touch down|move|up X Y'");
        std::string action = Lower(p_lWords[2]);
        if (action == "down")
            p_rEvent.m_eKind = EventKind::TouchDown;
        else if (action == "move")
            p_rEvent.m_eKind = EventKind::TouchMove;
        else if (action == "up")
            p_rEvent.m_eKind = EventKind::TouchUp;
        else
            return Fail("touch action '" + p_lWords[2] + "' is not down, move or up");
        // An up line needs a valid position too, just like down and move.
        if (!ParseCoordinate(p_lWords[3], "x", m_iWidth, p_rEvent.m_iX) ||
            !ParseCoordinate(p_lWords[4], "y", m_iHeight, p_rEvent.m_iY))
            return false;
        bool down = p_rEvent.m_eKind == EventKind::TouchDown;
        if (down && m_rState.m_bTouching) return Fail("touch down while the screen is already touched");
        if (!down && !m_rState.m_bTouching) return Fail("touch " + action + " without a touch down before it");
        // Stays true after a move, so one touch down can be followed by many moves until its up.
        m_rState.m_bTouching = p_rEvent.m_eKind != EventKind::TouchUp;
        return true;
    }

    // A whole number from -99999 to 99999.
    bool ParseAxis(const std::string& p_sWord, const char* p_sAxis, int& p_rValue)
    {
        // The sign is taken off first because ParseCount fills an unsigned value: "-250" is parsed
        // as 250 and negated below.
        bool negative = !p_sWord.empty() && p_sWord[0] == '-';
        uint32_t value = 0;
        if (!ParseCount(negative ? p_sWord.substr(1) : p_sWord, value) || value > 99999)
            return Fail(std::string("accel ") + p_sAxis + " '" + p_sWord +
                        "' is not a whole number from -99999 to 99999");
        p_rValue = negative ? -static_cast<int>(value) : static_cast<int>(value);
        return true;
    }

    bool ParseAccel(const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (p_lWords.size() != 5) return Fail("an accel line is 'FRAME accel X Y Z'");
        p_rEvent.m_eKind = EventKind::Accel;
        // Stops at the first bad axis, so the message names that one.
        return ParseAxis(p_lWords[2], "x", p_rEvent.m_iX) && ParseAxis(p_lWords[3], "y", p_rEvent.m_iY) &&
               ParseAxis(p_lWords[4], "z", p_rEvent.m_iZ);
    }

    bool ParseSuspend(const std::string& p_sKind, const std::vector<std::string>& p_lWords, ScriptEvent& p_rEvent)
    {
        if (p_lWords.size() != 2)
            return Fail("a " + p_sKind + " line is 'FRAME " + p_sKind + "' with nothing after it");
        bool suspend = p_sKind == "suspend";
        // One comparison catches both mistakes: suspend while suspended (true, true) and resume
        // while running (false, false). Other events are not checked against this flag, so they
        // may stand between a suspend and its resume.
        if (suspend == m_rState.m_bSuspended)
            return Fail(suspend ? "suspend while the app is already suspended" : "resume without a suspend before it");
        m_rState.m_bSuspended = suspend;
        p_rEvent.m_eKind = suspend ? EventKind::Suspend : EventKind::Resume;
        return true;
    }

    int m_iWidth;
    int m_iHeight;
    ScriptState& m_rState;
};

}  // namespace

// The name is lowered before the lookup, so "Home" and "home" give the same bit.
uint32_t ButtonFromName(const std::string& p_sName)
{
    uint32_t bit = 0;
    return standin::ButtonFromName(Lower(p_sName), bit) ? bit : 0;
}

bool InputScript::LoadFile(const std::string& p_sPath, int p_iWidth, int p_iHeight, std::string& p_rError)
{
    // Cleared before the checks, so a failed load leaves no events of an earlier script behind.
    m_lEvents.clear();
    // A folder opens as a stream that reads nothing: the run would go on
    // without the input it was meant to have.
    struct stat info;
    // When stat itself fails, the open below reports the problem.
    if (stat(p_sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        p_rError = p_sPath + ": is a directory, not an input script";
        return false;
    }
    std::ifstream file(p_sPath, std::ios::binary);
    if (!file) {
        p_rError = p_sPath + ": cannot open the input script";
        return false;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which Parse accepts as a script without events.
    text << file.rdbuf();
    if (file.bad()) {
        p_rError = p_sPath + ": cannot read the input script";
        return false;
    }
    return Parse(text.str(), p_sPath, p_iWidth, p_iHeight, p_rError);
}

bool InputScript::Parse(const std::string& p_sText, const std::string& p_sName, int p_iWidth, int p_iHeight,
                        std::string& p_rError)
{
    m_lEvents.clear();
    // Each parse starts with nothing held, touched or suspended. The end state is not checked, so
    // a script may end with a button still down.
    ScriptState state;
    LineParser parser(p_iWidth, p_iHeight, state);
    size_t start = 0;
    uint32_t lineNumber = 0;
    while (start < p_sText.size()) {
        size_t end = p_sText.find('\n', start);
        // The last line may lack a newline: in "1 suspend\n3 resume" the first line ends at 9, the
        // second at the text's size, 18.
        if (end == std::string::npos) end = p_sText.size();
        std::string line = p_sText.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        std::string where = p_sName + ":" + std::to_string(lineNumber) + ": ";
        if (line.size() > s_uMaxLine) {
            p_rError = where + "line longer than " + std::to_string(s_uMaxLine) + " characters";
            m_lEvents.clear();
            return false;
        }
        if (line.find('\0') != std::string::npos) {
            p_rError = where + "the line holds a NUL byte; an input script is text";
            m_lEvents.clear();
            return false;
        }
        std::vector<std::string> words = SplitWords(line);
        // Also guarantees the parser a first word, which it reads without checking.
        if (words.empty()) continue;
        // A new event for each line matters because ParseText appends to m_sText.
        ScriptEvent event;
        event.m_uLine = lineNumber;
        if (!parser.Parse(words, event)) {
            p_rError = where + parser.m_sError;
            m_lEvents.clear();
            return false;
        }
        m_lEvents.push_back(event);
    }
    return true;
}

}  // namespace zoqhost
