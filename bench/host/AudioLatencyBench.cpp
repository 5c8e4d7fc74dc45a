// A measured minute of the sound out loud on a busy machine: the platform's
// audio service on the real clock, its frames paced at 60 a second (every
// fifteenth 80 ms late, as a busy machine makes them), a short sound started
// every tenth of a second at varying points of a frame, while a busy process
// spins on the same core as the game's threads. The sound goes through SDL's
// file-writing driver into a FIFO that a device on another core plays on the
// real clock (support/PipeDevice.h): it counts the buffers that came late,
// and timestamps when each sound's first sample reached it and when it
// played. The case fails on an underrun, or when a sound's first sample
// reached the device 50 ms or more after its start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
#include "support/BusyCore.h"
#include "support/PipeDevice.h"

namespace {

typedef std::chrono::steady_clock Clock;

const double kLimitMs = 50.0;
const int kSeconds = 60;
const int kClickFrames = 882;  // 20 ms
bool g_bFailed = false;

void PutLe(std::ofstream& p_out, uint32_t p_v, int p_iBytes)
{
    for (int i = 0; i < p_iBytes; ++i) p_out.put(static_cast<char>((p_v >> (8 * i)) & 0xff));
}

// 20 ms of a constant level, mono, 16-bit, 44100 Hz.
void WriteClick(const std::string& p_sPath)
{
    const uint32_t frames = kClickFrames;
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

// The first frame of each sound in the stream: a sample after 10 ms of
// silence.
std::vector<uint64_t> Onsets(const std::vector<int16_t>& p_lStream)
{
    std::vector<uint64_t> onsets;
    uint64_t quiet = 441;
    for (size_t f = 0; f * 2 + 1 < p_lStream.size(); ++f) {
        const bool sound = p_lStream[f * 2] != 0 || p_lStream[f * 2 + 1] != 0;
        if (sound && quiet >= 441) onsets.push_back(f);
        quiet = sound ? 0 : quiet + 1;
    }
    return onsets;
}

struct Spread {
    double dMean = 0;
    double dMax = 0;
};

Spread SpreadOf(const std::vector<double>& p_lMs)
{
    Spread s;
    for (double ms : p_lMs) {
        s.dMean += ms / (double)p_lMs.size();
        s.dMax = std::max(s.dMax, ms);
    }
    return s;
}

void BM_SoundOnABusyCore(benchmark::State& p_state)
{
    char szDir[] = "/tmp/zoq_latency_XXXXXX";
    if (mkdtemp(szDir) == nullptr) {
        p_state.SkipWithError("no temporary folder");
        g_bFailed = true;
        return;
    }
    const std::string dir = szDir, click = dir + "/click.wav", fifo = dir + "/device";
    WriteClick(click);
    int gameCpu = 0, deviceCpu = 0;
    zoq_test::ChooseCores(gameCpu, deviceCpu);
    standin::Reset();
    standin::SetDebugEcho(false);
    standin::SetClockMode(standin::ClockMode::Real);
    zoq_test::PipeDevice device;
    std::vector<Clock::time_point> starts;
    standin::AudioOutputStats stats;
    for (auto _ : p_state) {
        // The FIFO's device takes what the driver writes at a time: the
        // output's buffer, known once it opens.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);  // the device's pace alone drives the driver
        if (!device.Start(fifo, 0, deviceCpu)) break;
        zoq_test::PinTo(0, gameCpu);  // this thread, and SDL's thread started from it
        std::string error;
        if (!standin::StartAudioOutput(100, error)) {
            p_state.SkipWithError(("no sound output through SDL's disk driver: " + error).c_str());
            break;
        }
        device.SetBufferFrames(standin::GetAudioOutputStats().iDeviceFrames);
        zoq_test::BusyCore busy(gameCpu);
        Quendrix::Tavu::CAudioMPI audio;
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kSeconds * 60; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
            if (frame % 15 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(80));
            standin::DispatchEvents();
            if (frame % 6 != 0) continue;
            // The game starts sounds anywhere in its update.
            std::this_thread::sleep_for(std::chrono::milliseconds(frame % 14));
            starts.push_back(Clock::now());
            audio.StartAudio(click, 100, 255, 0, nullptr, 0, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last sound plays out
        stats = standin::GetAudioOutputStats();
        standin::StopAudioOutput();
        busy.Stop();
        device.Stop(3000);
    }
    unlink(click.c_str());
    rmdir(dir.c_str());
    if (starts.empty()) {
        g_bFailed = true;
        return;
    }
    // Each sound's first sample is the first one to reach the device after
    // its start (sounds started while the output's thread waited begin in
    // the same buffer).
    const std::vector<uint64_t> onsets = Onsets(device.Stream());
    std::vector<double> reached, played;
    size_t next = 0, missed = 0;
    for (const Clock::time_point& start : starts) {
        while (next < onsets.size() && device.ArrivalOf(onsets[next]) < start) ++next;
        if (next == onsets.size()) {
            ++missed;
            continue;
        }
        reached.push_back(std::chrono::duration<double, std::milli>(device.ArrivalOf(onsets[next]) - start).count());
        played.push_back(std::chrono::duration<double, std::milli>(device.PlayOf(onsets[next]) - start).count());
    }
    const Spread atDevice = SpreadOf(reached), heard = SpreadOf(played);
    const double bufferMs = stats.iDeviceFrames * 1000.0 / 44100.0;
    p_state.counters["sounds"] = static_cast<double>(onsets.size());
    p_state.counters["reached_max_ms"] = atDevice.dMax;
    p_state.counters["played_max_ms"] = heard.dMax;
    p_state.counters["buffer_ms"] = bufferMs;
    p_state.counters["underruns"] = static_cast<double>(device.Underruns());
    std::printf(
        "sound out for %d s on core %d beside a busy process, the device on core %d: buffer %d frames (%.1f ms); "
        "%llu underruns; %zu sounds heard of %zu started; start to first sample at the device %.1f ms mean, %.1f ms at "
        "most; "
        "to its playing %.1f ms mean, %.1f ms at most; handed over %.1f ms mean, %.1f ms at most\n",
        kSeconds, gameCpu, deviceCpu, stats.iDeviceFrames, bufferMs,
        static_cast<unsigned long long>(device.Underruns()), onsets.size(), starts.size(), atDevice.dMean,
        atDevice.dMax, heard.dMean, heard.dMax, stats.dMeanMs, stats.dMaxMs);
    if (missed > 0 || onsets.empty()) {
        p_state.SkipWithError("the device did not get every sound");
        g_bFailed = true;
    } else if (device.Underruns() > 0) {
        p_state.SkipWithError("the device ran dry");
        g_bFailed = true;
    } else if (atDevice.dMax >= kLimitMs) {
        p_state.SkipWithError("a sound's first sample reached the device 50 ms or more after its start");
        g_bFailed = true;
    }
}
BENCHMARK(BM_SoundOnABusyCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchOnce(argc, argv, g_bFailed);
}
