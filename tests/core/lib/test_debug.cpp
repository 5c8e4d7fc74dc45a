/*
 * Checks the assert and debug output routines by what reaches stderr. With a hook registered, an
 * assert report lands in the shared g_hook and control returns; without one it is printed and the
 * process ends. The output tests share an indentation level that outlasts each call, so a test
 * that raises it has to bring it back down.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZUL_Debug.h"
#include "ZUL_DebugPrintf.h"

namespace {

struct HookCall {
    std::string message, file, expression;
    int line = 0;
    int calls = 0;
};
HookCall g_hook;

void RecordAssert(const char* m, const char* f, int l, const char* e)
{
    g_hook.message = m;
    g_hook.file = f;
    g_hook.line = l;
    g_hook.expression = e;
    ++g_hook.calls;
}

TEST(Assert, HookTakesTheReportAndReturns)
{
    g_hook = HookCall();
    RegisterAssertFunc(RecordAssert);
    testing::internal::CaptureStderr();
    ZULReleaseAssert("\"x\"", "a/b", 7, "0");
    ZUL_RELEASE_ASSERT(1 == 2, oops);
    std::string out = testing::internal::GetCapturedStderr();
    UnregisterAssertFunc();
    // A count of 2 needs the first report to have returned. The strings come from the second one,
    // so the macro passes on its condition and message as source text.
    EXPECT_EQ(g_hook.calls, 2);
    EXPECT_EQ(g_hook.message, "oops");
    EXPECT_EQ(g_hook.expression, "1 == 2");
    EXPECT_EQ(out, "");
}

TEST(AssertDeathTest, WithoutHookReportsAndStops)
{
    UnregisterAssertFunc();
    EXPECT_DEATH(ZULReleaseAssert("\"x\"", "a/b", 7, "0"),
                 "\\*\\*\\* ASSERT failed in \"a/b\" at line 7\\.\n\\*\\*\\* Expression: 0 Message: \"x\"");
}

TEST(DebugOutput, PercentIsLiteralAndLongTextIsCut)
{
    testing::internal::CaptureStderr();
    DebugMessage("100%d");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("100%d"), std::string::npos);

    std::string big(3000, 'q');
    testing::internal::CaptureStderr();
    int n = DebugPrintf("%s", big.c_str());
    out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, 1023);
    EXPECT_NE(out.find(std::string(1023, 'q')), std::string::npos);
    EXPECT_EQ(out.find(std::string(1024, 'q')), std::string::npos);
}

TEST(DebugOutput, IndentedTrace)
{
    struct Step {
        int delta;
        const char* text;
        const char* line;
    } steps[] = {
        {2, "a", "a"}, {0, "b", "  b"}, {-2, "c", "c"}, {2, "d", "d"}, {-5, "e", "e"}, {0, "f", "f"},
    };
    // A positive delta acts from the next line on, a negative one on its own line: "b" gets the
    // two spaces that "a" asked for, and -2 puts "c" back at the margin. After "d" the level is 2,
    // and -5 stops at the margin.
    for (const auto& s : steps) {
        testing::internal::CaptureStderr();
        DebugPrintfIndent(s.delta, "%s", s.text);
        std::string out = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(s.line), std::string::npos) << s.text;
        EXPECT_EQ(out.find(std::string(" ") + s.line), std::string::npos) << "indent of " << s.text;
    }
}

TEST(DebugOutput, DeepIndentationIsCutToTheLine)
{
    testing::internal::CaptureStderr();
    DebugPrintfIndent(0x7FFFFFF0, "x");
    // Both deltas together exceed a 32-bit int, so the level must not be a plain sum.
    DebugPrintfIndent(0x7FFFFFF0, "y");
    int n = DebugPrintfIndent(0, "%s", "tail");
    std::string out = testing::internal::GetCapturedStderr();
    DebugPrintfIndent(-0x7FFFFFFF, "back");
    EXPECT_EQ(n, 0);  // only indentation fits in the line
    EXPECT_EQ(out.find("tail"), std::string::npos);
    EXPECT_NE(out.find(std::string(1023, ' ')), std::string::npos);
}

}  // namespace
