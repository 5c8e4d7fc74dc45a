// A measured run of the sound out loud: the platform's audio service on the
// real clock, frames paced at 60 a second (every fifteenth 80 ms late, as a
// busy machine makes them), a short sound started every tenth of a second at
// varying points of a frame, for 3 s. It reports the time from each sound's
// start to its first sample handed to the device (mean and largest), the
// device's buffer, which a sample may still wait behind, and the times the
// device found too little to play; it fails when the mean or the largest,
// with the device's buffer, comes to 50 ms or more, or the device ran dry. The machine's
// sound output is used when it opens (SDL_AUDIODRIVER picks one), else SDL's
// file-writing driver into /dev/null, which takes samples at the pace of a
// device.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioMPI.h"
#include "OneRun.h"
#include "StandIn.h"

namespace {

const double kLimitMs = 50.0;
bool g_bFailed = false;

void PutLe(std::ofstream& p_out, uint32_t p_v, int p_iBytes)
{
    for (int i = 0; i < p_iBytes; ++i) p_out.put(static_cast<char>((p_v >> (8 * i)) & 0xff));
}

// 20 ms of a constant level, mono, 16-bit, 44100 Hz.
void WriteClick(const std::string& p_sPath)
{
    const uint32_t frames = 882;
    std::ofstream out(p_sPath, std::ios::binary);
    out.write("RIFF", 4);
    PutLe(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, 44100, 4);
    PutLe(out, 88200, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) PutLe(out, 4000, 2);
}

bool OpenOutput(std::string& p_rDriver)
{
    std::string error;
    if (standin::StartAudioOutput(100, error)) {
        const char* env = std::getenv("SDL_AUDIODRIVER");
        p_rDriver = env ? env : "the default device";
        return true;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    p_rDriver = "SDL's disk driver (no device: " + error + ")";
    return standin::StartAudioOutput(100, error);
}

void BM_SoundStartToFirstSampleOut(benchmark::State& p_state)
{
    char szPath[] = "/tmp/zoq_latency_XXXXXX.wav";
    const int fd = mkstemps(szPath, 4);
    if (fd < 0) {
        p_state.SkipWithError("no temporary file for the sound");
        return;
    }
    close(fd);
    WriteClick(szPath);
    standin::Reset();
    standin::SetDebugEcho(false);
    standin::SetClockMode(standin::ClockMode::Real);
    std::string driver;
    if (!OpenOutput(driver)) {
        p_state.SkipWithError("no sound output opens, not even SDL's disk driver");
        g_bFailed = true;
        unlink(szPath);
        return;
    }
    Quendrix::Tavu::CAudioMPI audio;
    for (auto _ : p_state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 180; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
            if (frame % 15 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(80));
            standin::DispatchEvents();
            if (frame % 6 != 0) continue;
            // The game starts sounds anywhere in its update.
            std::this_thread::sleep_for(std::chrono::milliseconds(frame % 14));
            audio.StartAudio(szPath, 100, 255, 0, nullptr, 0, 0);
        }
    }
    standin::StopAudioOutput();
    const standin::AudioOutputStats stats = standin::GetAudioOutputStats();
    unlink(szPath);
    const double bufferMs = stats.iDeviceFrames * 1000.0 / 44100.0;
    p_state.counters["sounds"] = static_cast<double>(stats.uiStarts);
    p_state.counters["mean_ms"] = stats.dMeanMs;
    p_state.counters["max_ms"] = stats.dMaxMs;
    p_state.counters["buffer_ms"] = bufferMs;
    p_state.counters["underruns"] = static_cast<double>(stats.uiUnderruns);
    std::printf(
        "sound out through %s: start to first sample handed over %.1f ms mean, %.1f ms at most, "
        "over %llu sounds; then the device's buffer of %.1f ms; %llu underruns\n",
        driver.c_str(), stats.dMeanMs, stats.dMaxMs, static_cast<unsigned long long>(stats.uiStarts), bufferMs,
        static_cast<unsigned long long>(stats.uiUnderruns));
    if (stats.uiStarts == 0 || stats.dMaxMs + bufferMs >= kLimitMs || stats.dMeanMs + bufferMs >= kLimitMs) {
        p_state.SkipWithError("a sound's first sample comes out 50 ms or more after its start");
        g_bFailed = true;
    } else if (stats.uiUnderruns > 0) {
        p_state.SkipWithError("the device ran dry");
        g_bFailed = true;
    }
}
BENCHMARK(BM_SoundStartToFirstSampleOut)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchOnce(argc, argv, g_bFailed);
}
