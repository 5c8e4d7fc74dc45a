/*
 * Test helpers that run a program as a child process and hand back its exit state and captured
 * output, plus small readers and writers for text, PNG and WAV files and a parser for sums written
 * in words. RunHost and RunOnVirtualDisplay only build an argument list; both go through
 * RunCommand, which starts the child with Spawn, waits for it and reads its two output files back.
 * Those files live in a TempDir that lasts as long as the call, so the results are copied out
 * before it returns.
 */
#include "HostTestSupport.h"

#include <png.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/Xvfb.h"

extern char** environ;

namespace hosttest {

// mkdtemp overwrites the X's in place, so it gets a writable, null-terminated copy of the pattern.
// If it fails, the path stays empty.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zoqhost-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    m_sPath = made ? std::string(made) + "/" : std::string();
}

TempDir::~TempDir()
{
    // An empty path means no directory was made, so there is nothing to remove. The error_code
    // overload reports a failed removal there instead of throwing from the destructor.
    if (!m_sPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_sPath, ignored);
    }
}

HostResult RunHost(const std::vector<std::string>& p_lArgs)
{
    std::vector<std::string> args = {HostProgram()};
    args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
    return RunCommand(args);
}

// The argv pointers point into p_lArgs, which is taken by value so that its strings are writable
// and outlive the call. The result is an error number returned directly, not through errno, and on
// success the caller must wait for p_rPid.
int Spawn(std::vector<std::string> p_lArgs, char* const* p_pEnv, const std::string& p_sOut, const std::string& p_sErr,
          pid_t& p_rPid)
{
    std::vector<char*> argv;
    for (std::string& arg : p_lArgs) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, p_sOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p_sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawnp(&p_rPid, argv[0], &actions, nullptr, argv.data(), p_pEnv);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

HostResult RunCommand(std::vector<std::string> args)
{
    HostResult result;
    TempDir capture;
    std::string outPath = capture.Path() + "out.txt";
    std::string errPath = capture.Path() + "err.txt";
    pid_t pid = 0;
    const int rc = Spawn(args, environ, outPath, errPath, pid);
    // A failed start keeps the defaults, m_bExited false and status -1, with the reason in m_sErr.
    if (rc != 0) {
        result.m_sErr = "cannot start " + args[0] + ": " + std::strerror(rc);
        return result;
    }
    int status = 0;
    // A signal caught by the test process can interrupt the wait; without the retry the output
    // could be read before the child has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.m_bExited = WIFEXITED(status);
    result.m_iStatus = result.m_bExited ? WEXITSTATUS(status) : -1;
    result.m_sOut = ReadFile(outPath);
    result.m_sErr = ReadFile(errPath);
    return result;
}

std::string HostProgram()
{
    return ZOQ_HOST_PROGRAM;
}

std::string RecorderModule()
{
    return ZOQ_RECORDER_MODULE;
}

std::string NoCreateModule()
{
    return ZOQ_NOCREATE_MODULE;
}

std::string TlsBlockModule()
{
    return ZOQ_TLSBLOCK_MODULE;
}

std::string DemoModule()
{
    return ZOQ_DEMO_MODULE;
}

// The program's name goes in before the pointers are taken, since inserting moves the strings. The
// pointers are valid only until this function returns.
zoqhost::ParseResult ParseArgs(std::vector<std::string> p_lArgs, zoqhost::Options& p_rOptions, std::string& p_rError)
{
    p_lArgs.insert(p_lArgs.begin(), "zoqhost");
    std::vector<const char*> argv;
    for (const std::string& arg : p_lArgs) argv.push_back(arg.c_str());
    return zoqhost::ParseOptions(static_cast<int>(argv.size()), argv.data(), p_rOptions, p_rError);
}

// timeout is the outermost command, so its limit also covers starting the display. With -a,
// xvfb-run looks for a free display number, so runs side by side don't collide.
HostResult RunOnVirtualDisplay(int p_iSeconds, const std::string& p_sScript, const std::vector<std::string>& p_lArgs)
{
    std::vector<std::string> args = {
        "timeout", std::to_string(p_iSeconds), "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", p_sScript};
    args.insert(args.end(), p_lArgs.begin(), p_lArgs.end());
    return RunCommand(args);
}

bool HasProgram(const std::string& p_sName)
{
    std::string path;
    return zoq_test::FindOnPath(p_sName, path);
}

namespace {

// A number written in words as English writes it ("forty-seven thousand
// three hundred twelve"): the words of each group of three digits add up,
// "hundred" multiplies what is before it in its group, "thousand" closes the
// group of thousands. -1 for a word that is not a number's.
int NumberOfWords(const std::string& p_sWords)
{
    static const std::map<std::string, int> small = {
        {"zero", 0},      {"one", 1},       {"two", 2},       {"three", 3},    {"four", 4},     {"five", 5},
        {"six", 6},       {"seven", 7},     {"eight", 8},     {"nine", 9},     {"ten", 10},     {"eleven", 11},
        {"twelve", 12},   {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17},
        {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},   {"thirty", 30},  {"forty", 40},   {"fifty", 50},
        {"sixty", 60},    {"seventy", 70},  {"eighty", 80},   {"ninety", 90}};
    std::string words = p_sWords;
    for (char& c : words)
        if (c == '-') c = ' ';
    std::istringstream in(words);
    std::string word;
    int total = 0, group = 0;
    while (in >> word) {
        if (word == "hundred") {
            // For "forty-seven thousand three hundred twelve", group reaches 47, "thousand" moves
            // 47000 into total, then 3 becomes 300 and 312, giving 47312.
            group *= 100;
        } else if (word == "thousand") {
            total += group * 1000;
            group = 0;
        } else if (small.count(word)) {
            group += small.at(word);
        } else {
            return -1;
        }
    }
    return total + group;
}

}  // namespace

int AnswerOf(const std::string& p_sQuestion)
{
    // "What is A plus B?", read as a person reads it.
    const size_t what = p_sQuestion.find("What is ");
    // A find that starts at npos also gives npos, so a missing part carries through and one check
    // after the three searches is enough.
    const size_t plus = p_sQuestion.find(" plus ", what);
    const size_t mark = p_sQuestion.find('?', plus);
    if (what == std::string::npos || plus == std::string::npos || mark == std::string::npos) return -1;
    // 8 and 6 are the lengths of "What is " and " plus ". In "What is forty plus two?" plus is 13
    // and mark is 22, so the pieces are 5 characters from 8 and 3 from 19.
    const int first = NumberOfWords(p_sQuestion.substr(what + 8, plus - what - 8));
    const int second = NumberOfWords(p_sQuestion.substr(plus + 6, mark - plus - 6));
    return first < 0 || second < 0 ? -1 : first + second;
}

// A file that can't be opened reads as an empty string, just like an empty file; a test that must
// tell them apart has to check existence itself.
std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream file(p_sPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& p_sPath, const std::string& p_sText)
{
    std::ofstream file(p_sPath, std::ios::binary);
    file << p_sText;
}

std::vector<std::string> ReadLines(const std::string& p_sPath)
{
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(p_sPath));
    std::string line;
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
}

bool ReadPng(const std::string& p_sPath, std::vector<uint8_t>& p_rPixels, int& p_rWidth, int& p_rHeight)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: at 4 bytes a pixel, a 2x3
    // image needs 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    p_rPixels.assign(PNG_IMAGE_SIZE(image), 0);
    // On failure here p_rPixels has already been resized, while the width and height keep the
    // caller's values.
    if (!png_image_finish_read(&image, nullptr, p_rPixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    p_rWidth = static_cast<int>(image.width);
    p_rHeight = static_cast<int>(image.height);
    return true;
}

namespace {

// Low byte first, as WAV needs whatever the machine's own order: 0x1234 is appended as 0x34, 0x12.
void Put16(std::string& p_rOut, uint32_t p_uValue)
{
    p_rOut += static_cast<char>(p_uValue & 0xFF);
    p_rOut += static_cast<char>((p_uValue >> 8) & 0xFF);
}

void Put32(std::string& p_rOut, uint32_t p_uValue)
{
    Put16(p_rOut, p_uValue & 0xFFFF);
    Put16(p_rOut, p_uValue >> 16);
}

}  // namespace

void WriteWav(const std::string& p_sPath, uint32_t p_uRate, uint32_t p_uSamples)
{
    uint32_t dataBytes = p_uSamples * 2;
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. For 100 samples that is 236, in a file of 244 bytes.
    Put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, 1);  // mono
    Put32(wav, p_uRate);
    Put32(wav, p_uRate * 2);  // bytes a second
    Put16(wav, 2);            // bytes a frame
    Put16(wav, 16);
    wav += "data";
    Put32(wav, dataBytes);
    wav.append(dataBytes, '\0');
    WriteFile(p_sPath, wav);
}

}  // namespace hosttest
