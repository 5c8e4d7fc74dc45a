#ifndef ZOQHOST_HOSTSCRIPT_H
#define ZOQHOST_HOSTSCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

namespace zoqhost {

enum class EventKind { ButtonDown, ButtonUp, TouchDown, TouchMove, TouchUp, Accel, Suspend, Resume, Text };

// One line of an input script, applied before the Update of its frame.
struct ScriptEvent {
    uint32_t m_uFrame = 0;  // 1 is the first frame
    EventKind m_eKind = EventKind::ButtonDown;
    uint32_t m_uButton = 0;  // platform button bit, for button events
    int m_iX = 0;            // screen pixels, for touch events
    int m_iY = 0;
    int m_iZ = 0;          // accelerometer samples only (x and y above)
    uint32_t m_uLine = 0;  // line in the script, for messages
    std::string m_sText;   // typed text, for text events
};

// The platform button bit of a button name ("a", "home", ...), 0 when unknown.
uint32_t ButtonFromName(const std::string& p_sName);

// An input script: text, one event a line, lines in frame order.
//   FRAME button down|up NAME
//   FRAME touch down|move|up X Y
//   FRAME accel X Y Z        (whole numbers, may be negative)
//   FRAME suspend
//   FRAME resume
//   FRAME text WORDS         (typed on a keyboard; words joined by one blank)
// Blank lines and text after '#' are ignored. The parser also checks that the
// events make sense in order: no press of a button already down, no touch
// move or up without a touch down, no resume without a suspend.
class InputScript {
public:
    // Reads and parses a file. On failure the error is "FILE:LINE: what is wrong"
    // (or "FILE: why it cannot be read") and the script is left empty.
    bool LoadFile(const std::string& p_sPath, int p_iWidth, int p_iHeight, std::string& p_rError);

    // Parses text; p_sName names it in error messages.
    bool Parse(const std::string& p_sText, const std::string& p_sName, int p_iWidth, int p_iHeight,
               std::string& p_rError);

    const std::vector<ScriptEvent>& Events() const { return m_lEvents; }

private:
    std::vector<ScriptEvent> m_lEvents;
};

}  // namespace zoqhost

#endif
