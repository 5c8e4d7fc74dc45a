// The host runs the sound-scene module with a button script and captures the
// mix: the loop, the queued chain and the fade sit at the right times; played
// out loud through SDL's file-writing driver, the stream heard is the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::ofstream& p_out, uint16_t p_v)
{
    p_out.put(static_cast<char>(p_v & 0xff));
    p_out.put(static_cast<char>(p_v >> 8));
}
void Put32(std::ofstream& p_out, uint32_t p_v)
{
    Put16(p_out, static_cast<uint16_t>(p_v));
    Put16(p_out, static_cast<uint16_t>(p_v >> 16));
}

// A constant-level mono WAV: each sound is told apart by its level in the mix.
void WriteWav(const std::string& p_sPath, int p_iMillis, int16_t p_iLevel)
{
    const uint32_t frames = static_cast<uint32_t>(44100ull * p_iMillis / 1000);
    std::ofstream out(p_sPath, std::ios::binary);
    out.write("RIFF", 4);
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 44100);
    Put32(out, 88200);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) Put16(out, static_cast<uint16_t>(p_iLevel));
}

struct Capture {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved

    // Median of a channel's magnitude between two times (seconds).
    double Level(double p_from, double p_to, int p_iChannel = 0) const
    {
        std::vector<int> v;
        const size_t a = static_cast<size_t>(p_from * rate), b = static_cast<size_t>(p_to * rate);
        for (size_t i = a; i < b && i * channels + p_iChannel < samples.size(); ++i)
            v.push_back(std::abs(samples[i * channels + p_iChannel]));
        if (v.empty()) return -1;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
};

bool ReadWav(const std::string& p_sPath, Capture& p_rOut)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t o) { return uint32_t(d[o] | d[o + 1] << 8); };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF") return false;
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= d.size()) {
        const std::string id(d.begin() + pos, d.begin() + pos + 4);
        const uint32_t size = u32(pos + 4);
        const size_t body = pos + 8;
        if (size > d.size() - body) return false;
        if (id == "fmt " && size >= 16) {
            p_rOut.channels = static_cast<int>(u16(body + 2));
            p_rOut.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            for (size_t i = 0; i + 1 < size; i += 2) p_rOut.samples.push_back(static_cast<int16_t>(u16(body + i)));
        }
        pos = body + size + (size & 1);
    }
    return bits == 16 && p_rOut.rate > 0 && p_rOut.channels > 0;
}

std::string ReadText(const std::string& p_sPath)
{
    std::ifstream in(p_sPath);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A title folder for the scene (the loop, the chain of three told apart by
// their levels) with the input script; returns the folder, ending in '/'.
std::string MakeScene(char* p_szDir, int p_iLoopMillis, const std::string& p_sScript)
{
    if (!mkdtemp(p_szDir)) return "";
    const std::string title = std::string(p_szDir) + "/";
    WriteWav(title + "loop.wav", p_iLoopMillis, 1000);
    WriteWav(title + "chain1.wav", 250, 2000);
    WriteWav(title + "chain2.wav", 250, 4000);
    WriteWav(title + "chain3.wav", 250, 6000);
    std::ofstream(title + "input.txt") << p_sScript;
    return title;
}

// Runs the host on the scene with its script, capturing the mix.
int RunScene(const std::string& p_sTitle, int p_iFrames, const std::string& p_sMore)
{
    const std::string cmd = std::string(ZOQ_HOST_PROGRAM) + " --clock-start 0 --module " ZOQ_SOUND_SCENE_MODULE +
                            " --title " + p_sTitle + " --player-data " + p_sTitle + "players/ --frames " +
                            std::to_string(p_iFrames) + " --script " + p_sTitle + "input.txt --audio-capture " +
                            p_sTitle + "capture.wav " + p_sMore + " > " + p_sTitle + "host.log 2>&1";
    return std::system(cmd.c_str());
}

TEST(SoundSceneInHost, LoopChainAndFadeAreHeardAtTheRightTimes)
{
    char dir[] = "/tmp/zoq_scene_XXXXXX";
    const std::string title = MakeScene(dir, 300,
                                        "# A starts the chain at 1 s, B fades the loop at 2.5 s\n"
                                        "60 button down a\n62 button up a\n150 button down b\n152 button up b\n");
    ASSERT_FALSE(title.empty());
    const std::string wav = title + "capture.wav";
    ASSERT_EQ(RunScene(title, 240, ""), 0) << ReadText(title + "host.log");

    Capture cap;
    ASSERT_TRUE(ReadWav(wav, cap));
    ASSERT_GE(cap.samples.size() / cap.channels, static_cast<size_t>(3.9 * cap.rate));
    const double unit = cap.Level(0.05, 0.95);  // the loop alone
    ASSERT_GT(unit, 0.0);

    struct Window {
        double from, to, ratio;
        const char* what;
    };
    const Window windows[] = {
        {0.05, 0.95, 1.0, "loop alone"},
        {1.06, 1.22, 3.0, "loop + chain1"},
        {1.33, 1.47, 5.0, "loop + chain2"},
        {1.60, 1.74, 7.0, "loop + chain3"},
        {1.90, 2.45, 1.0, "loop alone after the chain"},
        {3.10, 3.90, 0.0, "silence after the fade"},
    };
    for (const Window& w : windows) {
        EXPECT_NEAR(cap.Level(w.from, w.to) / unit, w.ratio, 0.05) << w.what;
    }
    // Halfway through the fade the loop is clearly quieter but not yet gone.
    const double mid = cap.Level(2.72, 2.78) / unit;
    EXPECT_GT(mid, 0.2);
    EXPECT_LT(mid, 0.8);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::vector<int16_t> ReadRaw(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(d.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(d[i * 2]) | static_cast<uint8_t>(d[i * 2 + 1]) << 8);
    return out;
}

size_t FirstSound(const std::vector<int16_t>& p_v)
{
    size_t i = 0;
    while (i < p_v.size() && p_v[i] == 0) ++i;
    return i;
}

// SDL's disk driver writes what the device would have played (16-bit stereo
// at 44100 Hz, as the host asks). After the silence the device plays while
// the game starts, it is the captured mix at the host's --volume, through a
// volume change, a pan, a pause and its resume, a stop and a fade.
TEST(SoundSceneInHost, SoundOutLoudIsTheCapturedMix)
{
    char dir[] = "/tmp/zoq_loud_XXXXXX";
    // A loop that plays once through the run: a restart would take the pan back.
    const std::string title = MakeScene(dir, 3000,
                                        "20 button down up\n22 button up up\n"        // loop at half volume
                                        "30 button down a\n32 button up a\n"          // the chain
                                        "40 button down left\n42 button up left\n"    // loop panned left
                                        "50 button down right\n52 button up right\n"  // chain stopped
                                        "70 button down down\n72 button up down\n"    // loop paused
                                        "90 button down down\n92 button up down\n"    // and resumed
                                        "110 button down b\n112 button up b\n");      // faded out
    ASSERT_FALSE(title.empty());
    const std::string wav = title + "capture.wav";
    const std::string raw = title + "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    const int status = RunScene(title, 150, "--draw-shots-only --audio --volume 50");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(status, 0) << ReadText(title + "host.log");

    Capture cap;
    ASSERT_TRUE(ReadWav(wav, cap));
    ASSERT_EQ(cap.channels, 2);
    // The capture holds what the script asked for (levels from the rule:
    // sample x volume x pan share, in hundredths).
    struct Window {
        double from, to;
        int left, right;
        const char* what;
    };
    const Window windows[] = {
        {0.05, 0.30, 1000, 1000, "loop"},
        {0.40, 0.48, 500, 500, "loop at half volume"},
        {0.75, 0.81, 500 + 4000, 250 + 4000, "loop panned left, chain2"},
        {0.90, 1.10, 500, 250, "chain stopped"},
        {1.25, 1.45, 0, 0, "loop paused"},
        {1.55, 1.80, 500, 250, "loop resumed"},
        {2.40, 2.48, 0, 0, "faded out"},
    };
    for (const Window& w : windows) {
        EXPECT_EQ(cap.Level(w.from, w.to, 0), w.left) << w.what;
        EXPECT_EQ(cap.Level(w.from, w.to, 1), w.right) << w.what;
    }

    const std::vector<int16_t> heard = ReadRaw(raw);
    const size_t at = FirstSound(heard);
    ASSERT_EQ(FirstSound(cap.samples), 0u);
    ASSERT_EQ(at % 2, 0u);
    ASSERT_GE(heard.size(), at + cap.samples.size());
    size_t worst = 0;
    int worstDiff = 0;
    for (size_t i = 0; i < cap.samples.size(); ++i) {
        const int diff = std::abs(heard[at + i] - cap.samples[i] * 50 / 100);
        if (diff > worstDiff) {
            worstDiff = diff;
            worst = i;
        }
    }
    EXPECT_LE(worstDiff, 1) << "at frame " << worst / 2 << " of " << cap.samples.size() / 2;

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
