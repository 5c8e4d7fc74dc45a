// Input scripts: what a good script turns into, and where a bad one is wrong.
#include "ButtonMPI.h"
#include "HostScript.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zoqhost::EventKind;
using zoqhost::InputScript;
using zoqhost::ScriptEvent;

// Parses one script that mixes the event kinds and compares the resulting list field by field.
// Letter case, comments, blank lines and a carriage return at a line's end must not change the
// outcome.
TEST(HostScript, GoodScriptGivesEventsInOrder)
{
    // The line numbers expected below count from the top of this text, so adding or removing a
    // line, even a comment or a blank one, shifts them. The last line has no newline and must
    // still give an event.
    const char* text =
        "# opening\n"
        "\n"
        "1 button down A   # press A\n"
        "1 touch down 0 0\n"
        "3 Button Up a\r\n"
        "3 touch move 479 271\n"
        "4 touch up 479 271\n"
        "5 suspend\n"
        "5 resume\n"
        "6 button down lshoulder\n"
        "7 button down home\n"
        "8 accel -120 45 -1000\n"
        "9 text Mia  Rose # a name";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, "s.txt", 480, 272, error)) << error;
    // One row per event. An accel's third value and a text's words have no column here; they are
    // checked after the loop.
    struct Expected {
        uint32_t m_uFrame;
        EventKind m_eKind;
        uint32_t m_uButton;
        int m_iX;
        int m_iY;
        uint32_t m_uLine;
    };
    using namespace Quendrix::Tavu;
    const Expected expected[] = {
        {1, EventKind::ButtonDown, kButtonA, 0, 0, 3},
        {1, EventKind::TouchDown, 0, 0, 0, 4},
        {3, EventKind::ButtonUp, kButtonA, 0, 0, 5},
        {3, EventKind::TouchMove, 0, 479, 271, 6},
        {4, EventKind::TouchUp, 0, 479, 271, 7},
        {5, EventKind::Suspend, 0, 0, 0, 8},
        {5, EventKind::Resume, 0, 0, 0, 9},
        {6, EventKind::ButtonDown, kButtonLeftShoulder, 0, 0, 10},
        {7, EventKind::ButtonDown, kButtonMenu, 0, 0, 11},
        {8, EventKind::Accel, 0, -120, 45, 12},
        {9, EventKind::Text, 0, 0, 0, 13},
    };
    // Stops the test on a differing count, since the loop indexes the events by the table's size.
    ASSERT_EQ(std::size(expected), script.Events().size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ScriptEvent& e = script.Events()[i];
        EXPECT_EQ(expected[i].m_uFrame, e.m_uFrame) << i;
        EXPECT_EQ(expected[i].m_eKind, e.m_eKind) << i;
        EXPECT_EQ(expected[i].m_uButton, e.m_uButton) << i;
        EXPECT_EQ(expected[i].m_iX, e.m_iX) << i;
        EXPECT_EQ(expected[i].m_iY, e.m_iY) << i;
        EXPECT_EQ(expected[i].m_uLine, e.m_uLine) << i;
    }
    // With 11 events this is index 9, the accel line.
    EXPECT_EQ(-1000, script.Events()[std::size(expected) - 2].m_iZ);
    // The two spaces between the words come back as one, and the trailing comment is dropped.
    EXPECT_EQ("Mia Rose", script.Events().back().m_sText);
}

// The text is a std::string, not a C string, because one case holds a NUL byte that would
// otherwise end it early.
struct BadLine {
    std::string m_sText;
    const char* m_sError;  // the whole message starts with this
};

TEST(HostScript, MalformedLinesNameFileLineAndFault)
{
    // Several cases need valid lines first to reach the fault: the resume on frame 5 leaves the
    // suspend on frame 4 wrong only in its order. The NUL case passes its length, 20, since a
    // plain literal would stop after "2 res".
    const BadLine cases[] = {
        {"1 button down a\nx button up a\n", "s.txt:2: 'x' is not a frame number"},
        {"0 suspend\n", "s.txt:1: '0' is not a frame number"},
        {"-1 suspend\n", "s.txt:1: '-1' is not a frame number"},
        {"12345678901 suspend\n", "s.txt:1: '12345678901' is not a frame number"},
        {"5 suspend\n5 resume\n4 suspend\n", "s.txt:3: frame 4 comes after frame 5"},
        {"\n\n3\n", "s.txt:3: an event must follow the frame number"},
        {"3 jump\n", "s.txt:1: unknown event 'jump'"},
        {"3 text\n", "s.txt:1: a text line is 'FRAME text WORDS'"},
        {"3 button down\n", "s.txt:1: a button line is 'FRAME button down|up NAME'"},
        {"3 button down a b\n", "s.txt:1: a button line is"},
        {"3 button push a\n", "s.txt:1: button action 'push' is not down or up"},
        {"3 button down start\n", "s.txt:1: unknown button 'start'"},
        {"3 button down a\n4 button down a\n", "s.txt:2: button a is already down"},
        {"3 button up b\n", "s.txt:1: button b is not down"},
        {"3 touch down 10\n", "s.txt:1: a touch line is 'FRAME touch down|move|up X Y'"},
        {"3 touch tap 10 10\n", "s.txt:1: touch action 'tap' is not down, move or up"},
        {"3 touch down ten 10\n", "s.txt:1: x 'ten' is not a whole number of pixels"},
        {"3 touch down 10 -4\n", "s.txt:1: y '-4' is not a whole number of pixels"},
        {"3 touch down 480 10\n", "s.txt:1: x 480 is outside the 480x272 screen"},
        {"3 touch down 10 272\n", "s.txt:1: y 272 is outside the 480x272 screen"},
        {"3 touch move 10 10\n", "s.txt:1: touch move without a touch down before it"},
        {"3 touch down 1 1\n3 touch down 2 2\n", "s.txt:2: touch down while the screen is already touched"},
        {"3 touch down 1 1\n3 touch up 2 2\n4 touch up 2 2\n", "s.txt:3: touch up without a touch down"},
        {"3 suspend now\n", "s.txt:1: a suspend line is 'FRAME suspend' with nothing after it"},
        {"3 resume\n", "s.txt:1: resume without a suspend before it"},
        {"3 accel 1 2\n", "s.txt:1: an accel line is 'FRAME accel X Y Z'"},
        {"3 accel 1 two 3\n", "s.txt:1: accel y 'two' is not a whole number from -99999 to 99999"},
        {"3 accel 1 2 100000\n", "s.txt:1: accel z '100000'"},
        {"3 accel - 2 3\n", "s.txt:1: accel x '-'"},
        {"3 suspend\n4 suspend\n", "s.txt:2: suspend while the app is already suspended"},
        {std::string("1 suspend\n2 res\0ume\n", 20), "s.txt:2: the line holds a NUL byte"},
    };
    // A new script for each case keeps held buttons, touches and suspends from carrying over.
    for (const BadLine& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.m_sText, "s.txt", 480, 272, error)) << c.m_sError;
        EXPECT_EQ(0u, error.find(c.m_sError)) << "expected: " << c.m_sError << "\ngot: " << error;
        // A failed parse keeps nothing, not even good lines before the fault: in "3 button down
        // a", "4 button down a" the first is valid, yet no event remains.
        EXPECT_TRUE(script.Events().empty());
    }
}

// Both x values would give the opposite result on a 480 pixel wide screen, so the limits must come
// from the size passed in.
TEST(HostScript, CoordinatesFollowTheScreenMode)
{
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse("1 touch down 1023 599\n", "s", 1024, 600, error)) << error;
    EXPECT_FALSE(script.Parse("1 touch down 320 100\n", "s", 320, 240, error));
    EXPECT_EQ("s:1: x 320 is outside the 320x240 screen", error);
}

TEST(HostScript, OverlongLineIsRefused)
{
    InputScript script;
    std::string error;
    // The padding is only spaces, so the length is at fault and not an extra word. Matching the
    // start of the message leaves the exact limit open.
    EXPECT_FALSE(script.Parse("1 suspend " + std::string(5000, ' ') + "\n", "s", 480, 272, error));
    EXPECT_EQ(0u, error.find("s:1: line longer than"));
}

TEST(HostScript, MissingFileIsAClearError)
{
    hosttest::TempDir dir;
    InputScript script;
    std::string error;
    // The new temporary directory is empty, so the file can't exist. The error carries the path
    // without a line number, as no line was read.
    EXPECT_FALSE(script.LoadFile(dir.Path() + "none.txt", 480, 272, error));
    EXPECT_EQ(dir.Path() + "none.txt: cannot open the input script", error);
}

}  // namespace
