// Sound out loud: the audio service's mix played through SDL2's audio, in
// buffers of kDeviceFrames. On the real clock the device's thread pulls the
// mix itself, a buffer at a time, as SDL's own programs feed it: a late game
// frame never leaves it without sound, and the capture file gets the frames
// it pulled. On the virtual clock the mix is made on the game thread as the
// clock advances and waits in a ring for the device's thread; the game waits
// for the device when the ring is full.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <vector>

#include "SoundFile.h"
#include "StandInState.h"

namespace standin {
namespace detail {

namespace {

typedef std::chrono::steady_clock SteadyClock;

// 23 ms at 44100 Hz: what the device holds in hand, so that its thread may
// come late by that much on a busy machine before the sound breaks up; a
// sound waits at most two such buffers to reach the device.
const int kDeviceFrames = 1024;
// On the virtual clock the mix comes once a frame and the device takes a
// buffer at a time, so the ring starts (and starts again after running dry)
// this far ahead of the device.
const uint64_t kLeadFrames = 2 * kDeviceFrames;  // 46 ms
// A virtual clock runs ahead of the device: the game waits once this much is
// waiting, which also rides out a slow frame without a gap in the sound.
const uint64_t kMaxLeadVirtual = 16384;
const uint64_t kRingFrames = 32768;
// A device that takes nothing for this long is left behind: the mix is
// dropped rather than the game stopped.
const int kStallMs = 2000;
const int kProbes = 16;

struct Probe {
    bool bUsed = false;
    uint64_t uiMixFrame = 0;
    uint64_t uiDeviceFrame = UINT64_MAX;  // known once the frame is in the ring
    SteadyClock::time_point tStart;
};

struct Output {
    SDL_AudioDeviceID uiDevice = 0;
    int iGrantedFrames = kDeviceFrames;  // the device's buffer as SDL gave it
    bool bPull = false;                  // the device's thread pulls the mix (the real clock)
    int iVolume = 100;
    std::vector<int16_t> vRing;  // kRingFrames stereo frames
    // Frames written into and read from the ring since the device opened;
    // the device's thread moves uiRead, under the device's lock.
    uint64_t uiWritten = 0;
    uint64_t uiRead = 0;
    bool bStarted = false;  // the first mix arrived; the device waits for it
    bool bRanDry = false;
    bool bStalled = false;  // the device took nothing for kStallMs
    uint64_t uiStallRead = 0;
    Probe aProbes[kProbes];
    AudioOutputStats stats;
    double dTotalMs = 0;
};

Output& O()
{
    // Never destroyed: the device is closed by StopAudioOutput, and services
    // in other modules may call in while static objects are torn down.
    static Output* s_output = new Output();
    return *s_output;
}

void RecordHandover(Output& p_o, uint64_t p_uiFrom, uint64_t p_uiTo, SteadyClock::time_point p_tNow)
{
    for (Probe& p : p_o.aProbes) {
        if (!p.bUsed || p.uiDeviceFrame < p_uiFrom || p.uiDeviceFrame >= p_uiTo) continue;
        // The device plays its buffer from p_uiFrom on; the sound's first
        // sample comes this far into it.
        const double offsetMs = (double)(p.uiDeviceFrame - p_uiFrom) * 1000.0 / kMixRate;
        const double ms = std::chrono::duration<double, std::milli>(p_tNow - p.tStart).count() + offsetMs;
        p_o.stats.uiStarts++;
        p_o.dTotalMs += ms;
        p_o.stats.dMaxMs = std::max(p_o.stats.dMaxMs, ms);
        p_o.stats.dMeanMs = p_o.dTotalMs / (double)p_o.stats.uiStarts;
        p.bUsed = false;
    }
}

int16_t Scaled(int p_iSample, int p_iVolume)
{
    return (int16_t)(p_iSample * p_iVolume / 100);
}

// The device's thread, with the device locked.
void SDLCALL Fill(void*, Uint8* p_pStream, int p_iBytes)
{
    Output& o = O();
    int16_t* out = reinterpret_cast<int16_t*>(p_pStream);
    const uint64_t want = (uint64_t)p_iBytes / 4;
    if (o.bPull) {
        AudioMixPull(out, (size_t)want);
        if (o.iVolume != 100)
            for (uint64_t i = 0; i < want * 2; ++i) out[i] = Scaled(out[i], o.iVolume);
        return;
    }
    const uint64_t have = std::min(want, o.uiWritten - o.uiRead);
    for (uint64_t f = 0; f < have; ++f) {
        const size_t at = (size_t)((o.uiRead + f) % kRingFrames) * 2;
        out[f * 2] = o.vRing[at];
        out[f * 2 + 1] = o.vRing[at + 1];
    }
    std::fill(out + have * 2, out + want * 2, (int16_t)0);
    if (have > 0) RecordHandover(o, o.uiRead, o.uiRead + have, SteadyClock::now());
    o.uiRead += have;
    if (o.bStarted && have < want) {
        o.bRanDry = true;
        o.stats.uiUnderruns++;
    }
}

// Waits, with the device unlocked, until the ring holds at most p_uiFill
// frames. False when the device takes nothing for kStallMs.
bool WaitForFill(Output& p_o, uint64_t p_uiFill)
{
    uint64_t lastRead = p_o.uiRead;
    int idleMs = 0;
    while (p_o.uiWritten - p_o.uiRead > p_uiFill) {
        SDL_UnlockAudioDevice(p_o.uiDevice);
        SDL_Delay(1);
        SDL_LockAudioDevice(p_o.uiDevice);
        idleMs = p_o.uiRead == lastRead ? idleMs + 1 : 0;
        lastRead = p_o.uiRead;
        if (idleMs >= kStallMs) return false;
    }
    return true;
}

void WriteFrames(Output& p_o, const int16_t* p_pFrames, uint64_t p_uiFrames)
{
    for (uint64_t f = 0; f < p_uiFrames; ++f) {
        const size_t at = (size_t)((p_o.uiWritten + f) % kRingFrames) * 2;
        p_o.vRing[at] = p_pFrames ? Scaled(p_pFrames[f * 2], p_o.iVolume) : 0;
        p_o.vRing[at + 1] = p_pFrames ? Scaled(p_pFrames[f * 2 + 1], p_o.iVolume) : 0;
    }
    p_o.uiWritten += p_uiFrames;
}

// While SDL looks for a device, the sound libraries under it print their
// failed attempts to stderr (ALSA a dozen lines without a sound card); the
// caller tells the outcome in one line instead.
class QuietStderr {
public:
    QuietStderr()
    {
        fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        m_iSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_iSaved >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr()
    {
        if (m_iSaved < 0) return;
        fflush(stderr);
        dup2(m_iSaved, STDERR_FILENO);
        close(m_iSaved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_iSaved = -1;
};

// Leaves SDL's audio; the last of SDL's users also ends SDL, so that nothing
// of it is left running at exit.
void QuitAudio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Opens the device, paused; 0 with the reason in p_rError.
SDL_AudioDeviceID OpenDevice(std::string& p_rError)
{
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        p_rError = SDL_GetError();
        QuitAudio();
        return 0;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kMixRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = Fill;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to what the device takes, so the ring
    // holds the mix as it is.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        p_rError = SDL_GetError();
        QuitAudio();
        return 0;
    }
    O().iGrantedFrames = have.samples > 0 ? have.samples : kDeviceFrames;
    return device;
}

// Writes p_uiPad frames of silence, then the block, whose first frame is mix
// frame p_uiFirst; sounds starting in it learn where they are in the ring.
void WriteBlock(Output& p_o, uint64_t p_uiFirst, const int16_t* p_pFrames, uint64_t p_uiFrames, uint64_t p_uiPad)
{
    WriteFrames(p_o, nullptr, p_uiPad);
    for (Probe& p : p_o.aProbes) {
        if (p.bUsed && p.uiDeviceFrame == UINT64_MAX && p.uiMixFrame >= p_uiFirst &&
            p.uiMixFrame < p_uiFirst + p_uiFrames)
            p.uiDeviceFrame = p_o.uiWritten + (p.uiMixFrame - p_uiFirst);
    }
    WriteFrames(p_o, p_pFrames, p_uiFrames);
}

}  // namespace

bool AudioOutputIsOpen()
{
    return O().uiDevice != 0;
}

void AudioOutputNoteStart(uint64_t p_uiMixFrame)
{
    Output& o = O();
    if (!o.uiDevice) return;
    SDL_LockAudioDevice(o.uiDevice);
    for (Probe& p : o.aProbes) {
        if (p.bUsed) continue;
        p.bUsed = true;
        p.uiMixFrame = p_uiMixFrame;
        p.uiDeviceFrame = UINT64_MAX;
        p.tStart = SteadyClock::now();
        break;
    }
    SDL_UnlockAudioDevice(o.uiDevice);
}

void AudioOutputLock()
{
    if (O().uiDevice) SDL_LockAudioDevice(O().uiDevice);
}

void AudioOutputUnlock()
{
    if (O().uiDevice) SDL_UnlockAudioDevice(O().uiDevice);
}

void AudioOutputNoteFirstSample(double p_dMs)
{
    Output& o = O();
    o.stats.uiStarts++;
    o.dTotalMs += p_dMs;
    o.stats.dMaxMs = std::max(o.stats.dMaxMs, p_dMs);
    o.stats.dMeanMs = o.dTotalMs / (double)o.stats.uiStarts;
}

void AudioOutputPush(uint64_t p_uiFirst, const int16_t* p_pFrames, size_t p_uFrames)
{
    Output& o = O();
    if (!o.uiDevice || o.bPull || p_uFrames == 0) return;
    SDL_LockAudioDevice(o.uiDevice);
    if (o.bStalled && o.uiRead == o.uiStallRead) {
        SDL_UnlockAudioDevice(o.uiDevice);
        return;
    }
    o.bStalled = false;
    const uint64_t fill = o.uiWritten - o.uiRead;
    // At the start and after the device ran dry, silence puts the mix the
    // lead ahead of the device again.
    uint64_t pad = 0;
    if ((!o.bStarted || o.bRanDry || fill == 0) && fill + p_uFrames < kLeadFrames) pad = kLeadFrames - fill - p_uFrames;
    // The device was opened paused, so that it plays nothing before the mix.
    if (!o.bStarted) SDL_PauseAudioDevice(o.uiDevice, 0);
    o.bStarted = true;
    o.bRanDry = false;
    if (WaitForFill(o, kRingFrames - pad - p_uFrames)) {
        WriteBlock(o, p_uiFirst, p_pFrames, p_uFrames, pad);
        if (!WaitForFill(o, kMaxLeadVirtual)) o.bStalled = true;
    } else {
        o.bStalled = true;
    }
    if (o.bStalled) {
        o.uiStallRead = o.uiRead;
        Log("[platform] the sound output takes no sound; the mix is dropped until it does");
    }
    SDL_UnlockAudioDevice(o.uiDevice);
}

}  // namespace detail

using namespace detail;

bool StartAudioOutput(int p_iVolume, std::string& p_rError)
{
    StopAudioOutput();
    const SDL_AudioDeviceID device = OpenDevice(p_rError);
    if (device == 0) return false;
    Output& o = O();
    const int granted = o.iGrantedFrames;
    o = Output();
    o.iGrantedFrames = granted;
    o.bPull = ClockIsReal();
    if (!o.bPull) o.vRing.assign(kRingFrames * 2, 0);
    o.iVolume = std::max(0, std::min(p_iVolume, 100));
    o.stats.iDeviceFrames = O().iGrantedFrames;
    AudioMixCatchUp();
    o.uiDevice = device;
    AudioMixBegin();
    if (o.bPull) {
        AudioMixSetPull(true);
        SDL_PauseAudioDevice(device, 0);
    }
    return true;
}

void StopAudioOutput()
{
    Output& o = O();
    if (!o.uiDevice) return;
    bool played = true;
    if (o.bPull) {
        // Waits for the buffer being pulled; the mix goes on by the clock.
        SDL_PauseAudioDevice(o.uiDevice, 1);
        AudioMixSetPull(false);
        o.bPull = false;
    } else {
        AudioMixCatchUp();
        SDL_LockAudioDevice(o.uiDevice);
        played = WaitForFill(o, 0);
        SDL_UnlockAudioDevice(o.uiDevice);
    }
    // The last buffer handed over still plays.
    if (played) SDL_Delay((Uint32)(o.iGrantedFrames * 1000 / kMixRate + 1));
    SDL_CloseAudioDevice(o.uiDevice);
    o.uiDevice = 0;
    QuitAudio();
    AudioMixEnd();
}

AudioOutputStats GetAudioOutputStats()
{
    Output& o = O();
    if (!o.uiDevice) return o.stats;
    SDL_LockAudioDevice(o.uiDevice);
    const AudioOutputStats stats = o.stats;
    SDL_UnlockAudioDevice(o.uiDevice);
    return stats;
}

}  // namespace standin
