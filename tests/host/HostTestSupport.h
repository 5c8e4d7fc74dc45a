#ifndef ZOQ_TESTS_HOST_HOSTTESTSUPPORT_H
#define ZOQ_TESTS_HOST_HOSTTESTSUPPORT_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostOptions.h"

namespace hosttest {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_sPath; }  // ends in '/'

private:
    std::string m_sPath;
};

struct HostResult {
    bool m_bExited = false;  // ended by exit, not by a signal
    int m_iStatus = -1;      // exit status when m_bExited
    std::string m_sOut;
    std::string m_sErr;
};

// Runs the zoqhost program with the arguments and waits for it.
HostResult RunHost(const std::vector<std::string>& p_lArgs);
// Runs a program (found on PATH) with its arguments, args[0] naming it.
HostResult RunCommand(std::vector<std::string> args);
// Starts p_lArgs[0] (looked up on PATH when it holds no '/') with the
// arguments and the environment p_pEnv, its output into the file p_sOut and
// its errors into p_sErr: 0 with its process id in p_rPid, or the error of
// the start.
int Spawn(std::vector<std::string> p_lArgs, char* const* p_pEnv, const std::string& p_sOut, const std::string& p_sErr,
          pid_t& p_rPid);

// The host's options parsed from p_lArgs, the arguments after the program's
// name.
zoqhost::ParseResult ParseArgs(std::vector<std::string> p_lArgs, zoqhost::Options& p_rOptions, std::string& p_rError);

// Whether a program is on PATH.
bool HasProgram(const std::string& p_sName);

// Runs `sh -c p_sScript` on a virtual display of its own (xvfb-run, a
// 1024x768 desktop), p_lArgs its $0, $1 and on; stopped after p_iSeconds.
HostResult RunOnVirtualDisplay(int p_iSeconds, const std::string& p_sScript, const std::vector<std::string>& p_lArgs);

// Paths of the built programs and modules.
std::string HostProgram();
std::string RecorderModule();
std::string NoCreateModule();
std::string TlsBlockModule();
std::string DemoModule();

std::string ReadFile(const std::string& p_sPath);
void WriteFile(const std::string& p_sPath, const std::string& p_sText);
std::vector<std::string> ReadLines(const std::string& p_sPath);

// Reads a PNG as 8-bit RGBA; false when it cannot be read.
bool ReadPng(const std::string& p_sPath, std::vector<uint8_t>& p_rPixels, int& p_rWidth, int& p_rHeight);

// The sum the grown-ups' question asks ("What is forty-seven thousand three
// hundred twelve plus thirty-eight?"), read from its words as a person reads
// them; -1 when it is not such a question.
int AnswerOf(const std::string& p_sQuestion);

// A 16-bit mono PCM WAV of p_uSamples silent samples.
void WriteWav(const std::string& p_sPath, uint32_t p_uRate, uint32_t p_uSamples);

}  // namespace hosttest

#endif
