// Audio service: voices that end when their length has passed on the platform
// clock, completion events, and the mix of the voices, which goes to the
// optional capture file and to the machine's sound output. On the virtual
// clock the game thread mixes as the clock advances; on the real clock with
// the sound output open, the output's thread pulls the mix a buffer at a
// time (so a late frame never leaves the device without sound), and the game
// thread changes the voices under the output's lock.
#include "AudioMPI.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DecodedSounds.h"
#include "SoundFile.h"
#include "StandInState.h"

using namespace Quendrix::Tavu;

namespace standin {
namespace detail {

namespace {

struct Voice {
    bool bUsed = false;
    tAudioID uiID = kNoAudioID;
    std::string sPath;
    uint64_t uiLength = 0;  // one play, microseconds
    uint32_t uiPlays = 1;
    uint64_t uiPlayed = 0;     // microseconds played so far
    uint64_t uiLastClock = 0;  // clock when uiPlayed was last brought up to date
    bool bPaused = false;
    tAudioVolume uiVolume = 100;
    tAudioPan iPan = 0;
    const IEventListener* pListener = nullptr;  // told on completion, may be null
    tAudioPayload uiPayload = 0;
    // Mixing only.
    Samples pSamples;
    uint64_t uiMixStart = 0;  // mix frame from which the voice sounds
    uint64_t uiMixPos = 0;    // frames of the sound mixed so far, all plays
    // Ended on the clock but not yet all pulled by the output: the slot is
    // free, and the rest of the sound is still mixed.
    bool bDraining = false;
    bool bAsleep = false;  // paused by the device's sleep, not by the game
    // The output notes when the first sample is pulled (its latency).
    bool bProbe = false;
    std::chrono::steady_clock::time_point tStart;
};

struct Completion {
    uint64_t uiAt;
    tAudioID uiID;
    const IEventListener* pListener;
    tAudioMsgAudioCompleted data;
};

// One mix of the voices, by the platform clock, feeds both the capture file
// and the sound output, so that what is heard is what is captured.
struct Mixer {
    bool bOn = false;      // a capture or the output is open
    bool bPull = false;    // the output's thread pulls the mix
    uint64_t uiStart = 0;  // clock when mixing began (mix frame 0)
    uint64_t uiMixed = 0;  // frames mixed since
    DecodedSounds decoded;
    std::vector<int32_t> vMix;
    std::vector<int16_t> vOut;
    // Pulled frames waiting for the capture file, and the game thread's
    // buffer they are swapped into to be written.
    std::vector<int16_t> vPulled;
    std::vector<int16_t> vFlush;
};

// Frames mixed at most at once; the buffers hold this much from the start so
// that the output's thread allocates nothing.
const uint64_t kMixBlock = 4096;

struct Capture {
    FILE* pFile = nullptr;
    bool bOk = true;
    uint64_t uiWritten = 0;  // frames written
    std::vector<unsigned char> vBytes;
};

// Room for the paths and completions of a busy frame, reserved once so that
// starting, stopping and finishing sounds allocates nothing in a steady frame.
const size_t kPathReserve = 256;
const size_t kCompletionReserve = 4 * kAudioMaxVoices;

struct Audio {
    Audio()
    {
        for (Voice& v : aVoices) v.sPath.reserve(kPathReserve);
        lStopped.reserve(kCompletionReserve);
        lDue.reserve(kCompletionReserve);
    }
    Voice aVoices[kAudioMaxVoices];
    tAudioID uiNextID = 1;
    std::vector<Completion> lStopped;  // stopped with a done message, due at dispatch
    std::vector<Completion> lDue;      // the dispatch's list, kept for its capacity
    bool bDispatching = false;
    Mixer mixer;
    Capture capture;
    LengthCache lengths;
    // No voice can have ended before uiNextEnd: the earliest end of the voices
    // as of the last dispatch that looked at them all, lowered by every start
    // and resume since (pausing and stopping only move ends later). It holds
    // while the clock has not gone back behind uiLatest, the latest clock at
    // which a voice was brought up to date or seen by a dispatch.
    uint64_t uiNextEnd = 0;
    uint64_t uiLatest = 0;
    uint64_t uiLastDispatch = 0;  // clock of the last dispatch, left or not
    bool bAsleep = false;         // the device sleeps: every sound is paused
};

Audio& A()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static Audio* s_audio = new Audio();
    return *s_audio;
}

// Holds the output's lock while the output's thread pulls the mix, so that
// the voices change between two of its buffers.
class MixLock {
public:
    MixLock() : m_bLocked(A().mixer.bPull)
    {
        if (m_bLocked) AudioOutputLock();
    }
    ~MixLock()
    {
        if (m_bLocked) AudioOutputUnlock();
    }
    MixLock(const MixLock&) = delete;
    MixLock& operator=(const MixLock&) = delete;

private:
    bool m_bLocked;
};

Voice* FindVoice(tAudioID p_uiID)
{
    if (p_uiID == kNoAudioID) return nullptr;
    for (Voice& v : A().aVoices) {
        if (v.bUsed && v.uiID == p_uiID) return &v;
    }
    return nullptr;
}

uint64_t Total(const Voice& p_v)
{
    uint64_t limit = UINT64_MAX / p_v.uiPlays;
    return p_v.uiLength > limit ? UINT64_MAX : p_v.uiLength * p_v.uiPlays;
}

void BringUpToDate(Voice& p_v, uint64_t p_uiNow)
{
    if (!p_v.bPaused && p_uiNow > p_v.uiLastClock) p_v.uiPlayed += p_uiNow - p_v.uiLastClock;
    p_v.uiLastClock = p_uiNow;
}

// What a voice played until p_uiClock, when a dispatch left it alone then and
// the clock has gone back since: it is brought up to date as if that dispatch
// had looked at it.
void PlayedUntil(Voice& p_v, uint64_t p_uiClock)
{
    if (p_v.bPaused || p_uiClock <= p_v.uiLastClock) return;
    p_v.uiPlayed += p_uiClock - p_v.uiLastClock;
    p_v.uiLastClock = p_uiClock;
}

// The clock at which a voice brought up to date at p_uiNow ends; never for a
// paused voice.
uint64_t EndClock(const Voice& p_v, uint64_t p_uiNow)
{
    if (p_v.bPaused) return UINT64_MAX;
    const uint64_t left = Total(p_v) - std::min(Total(p_v), p_v.uiPlayed);
    return left > UINT64_MAX - p_uiNow ? UINT64_MAX : p_uiNow + left;
}

// A voice brought up to date at p_uiNow may end sooner than the others.
void NoteEnd(const Voice& p_v, uint64_t p_uiNow)
{
    A().uiNextEnd = std::min(A().uiNextEnd, EndClock(p_v, p_uiNow));
    A().uiLatest = std::max(A().uiLatest, p_uiNow);
}

// ---- Mix ---------------------------------------------------------------------
uint64_t MixFrame(uint64_t p_uiClock)
{
    const Mixer& m = A().mixer;
    if (p_uiClock <= m.uiStart) return 0;
    return (p_uiClock - m.uiStart) * (uint64_t)kMixRate / 1000000u;
}

// The mix frame a voice started or resumed now sounds from: the next frame
// the output pulls, or the clock's.
uint64_t MixNow()
{
    const Mixer& m = A().mixer;
    return m.bPull ? m.uiMixed : MixFrame(Now());
}

void MixVoice(Voice& p_v, uint64_t p_uiFrom, uint64_t p_uiTo, std::vector<int32_t>& p_vMix)
{
    if (!p_v.pSamples || p_v.pSamples->size() < 2) {
        p_v.bDraining = false;
        return;
    }
    if (p_v.bPaused) return;
    const std::vector<int16_t>& s = *p_v.pSamples;
    const uint64_t frames = s.size() / 2;
    const uint64_t total = frames * p_v.uiPlays;
    const int32_t left = p_v.uiVolume * (p_v.iPan > 0 ? 100 - p_v.iPan : 100);
    const int32_t right = p_v.uiVolume * (p_v.iPan < 0 ? 100 + p_v.iPan : 100);
    for (uint64_t f = std::max(p_uiFrom, p_v.uiMixStart); f < p_uiTo && p_v.uiMixPos < total; ++f) {
        uint64_t at = (p_v.uiMixPos % frames) * 2;
        p_vMix[(f - p_uiFrom) * 2] += s[at] * left / 10000;
        p_vMix[(f - p_uiFrom) * 2 + 1] += s[at + 1] * right / 10000;
        ++p_v.uiMixPos;
    }
    if (p_v.uiMixPos >= total) p_v.bDraining = false;
}

// Mixes p_uiFrames frames from mix frame p_uiFrom into p_pOut.
void MixInto(uint64_t p_uiFrom, uint64_t p_uiFrames, int16_t* p_pOut)
{
    Mixer& m = A().mixer;
    m.vMix.assign(p_uiFrames * 2, 0);
    for (Voice& v : A().aVoices) {
        if (v.bUsed || v.bDraining) MixVoice(v, p_uiFrom, p_uiFrom + p_uiFrames, m.vMix);
    }
    for (size_t i = 0; i < p_uiFrames * 2; ++i) p_pOut[i] = (int16_t)std::min(32767, std::max(-32768, m.vMix[i]));
}

void WriteCapture(const std::vector<int16_t>& p_vFrames)
{
    Capture& c = A().capture;
    if (!c.pFile) return;
    c.vBytes.resize(p_vFrames.size() * 2);
    for (size_t i = 0; i < p_vFrames.size(); ++i) PutLe16(&c.vBytes[i * 2], (uint16_t)p_vFrames[i]);
    if (fwrite(c.vBytes.data(), 1, c.vBytes.size(), c.pFile) != c.vBytes.size()) c.bOk = false;
    c.uiWritten += p_vFrames.size() / 2;
}

// Writes what the output pulled since the last time to the capture file.
void WritePulled()
{
    Mixer& m = A().mixer;
    AudioOutputLock();
    m.vFlush.swap(m.vPulled);
    AudioOutputUnlock();
    WriteCapture(m.vFlush);
    m.vFlush.clear();
}

// Mixes all voices up to the current clock and hands the frames to the
// capture file and the sound output; while the output pulls the mix, writes
// what it pulled to the capture file.
void CatchUp()
{
    Mixer& m = A().mixer;
    if (!m.bOn) return;
    if (m.bPull) {
        WritePulled();
        return;
    }
    const uint64_t target = MixFrame(Now());
    while (m.uiMixed < target) {
        uint64_t n = std::min(kMixBlock, target - m.uiMixed);
        m.vOut.resize(n * 2);
        MixInto(m.uiMixed, n, m.vOut.data());
        WriteCapture(m.vOut);
        if (AudioOutputIsOpen()) AudioOutputPush(m.uiMixed, m.vOut.data(), (size_t)n);
        m.uiMixed += n;
    }
}

// Pauses or resumes a voice for the device's sleep, at p_uiNow.
void SleepVoice(Voice& p_v, bool p_bAsleep, uint64_t p_uiNow)
{
    if (p_bAsleep) {
        if (p_v.bPaused) return;
        if (p_v.bUsed) {
            PlayedUntil(p_v, A().uiLastDispatch);
            BringUpToDate(p_v, p_uiNow);
        }
        p_v.bPaused = true;
        p_v.bAsleep = true;
        return;
    }
    if (!p_v.bAsleep) return;
    p_v.bAsleep = false;
    p_v.bPaused = false;
    p_v.uiLastClock = p_uiNow;
    // The sound goes on from the frame it had reached.
    p_v.uiMixStart = MixNow();
    if (p_v.bUsed) NoteEnd(p_v, p_uiNow);
}

// Mixing starts with the first of the capture and the output and ends with
// the last; a sound started while nothing mixes is not heard.
void BeginMixing()
{
    Mixer& m = A().mixer;
    if (m.bOn) return;
    m.bOn = true;
    m.uiStart = Now();
    m.uiMixed = 0;
    m.vMix.reserve(kMixBlock * 2);
}

void EndMixingUnlessUsed()
{
    if (A().capture.pFile || AudioOutputIsOpen()) return;
    Mixer& m = A().mixer;
    m.bOn = false;
    m.decoded.Clear();
    for (Voice& v : A().aVoices) {
        v.pSamples.reset();
        v.bDraining = false;
    }
}

// Clears a voice; its path keeps its buffer for the next sound.
void FreeVoice(Voice& p_v)
{
    std::string sPath;
    sPath.swap(p_v.sPath);
    p_v = Voice();
    sPath.clear();
    p_v.sPath.swap(sPath);
}

// Frees a voice that ended on the clock. While the output pulls the mix it
// runs up to a buffer behind the clock, so the rest of the sound is still
// mixed from the freed slot until it is all pulled.
void EndVoice(Voice& p_v)
{
    const bool drain = A().mixer.bPull && p_v.pSamples && !p_v.bPaused &&
                       p_v.uiMixPos < (uint64_t)(p_v.pSamples->size() / 2) * p_v.uiPlays;
    if (!drain) {
        FreeVoice(p_v);
        return;
    }
    p_v.bUsed = false;
    p_v.uiID = kNoAudioID;
    p_v.pListener = nullptr;
    p_v.bDraining = true;
}

// Orders completions by the time they ended, keeping the order of equal times;
// an insertion sort, since std::stable_sort takes a temporary buffer.
void SortByEnd(std::vector<Completion>& p_l)
{
    for (size_t i = 1; i < p_l.size(); ++i) {
        const Completion c = p_l[i];
        size_t j = i;
        for (; j > 0 && c.uiAt < p_l[j - 1].uiAt; --j) p_l[j] = p_l[j - 1];
        p_l[j] = c;
    }
}

// Brings every voice up to date at p_uiNow and frees those that ended, with
// their completions in p_rDue. The listeners are told afterwards, without
// the output's lock: they may take long.
void CollectEnded(uint64_t p_uiNow, uint64_t p_uiLastDispatch, std::vector<Completion>& p_rDue)
{
    MixLock lock;
    for (Voice& v : A().aVoices) {
        if (!v.bUsed) continue;
        PlayedUntil(v, p_uiLastDispatch);
        BringUpToDate(v, p_uiNow);
        uint64_t total = Total(v);
        if (v.uiPlayed < total) {
            NoteEnd(v, p_uiNow);
            continue;
        }
        Completion c;
        c.uiAt = p_uiNow - std::min(p_uiNow, v.uiPlayed - total);
        c.uiID = v.uiID;
        c.pListener = v.pListener;
        c.data.audioID = v.uiID;
        c.data.payload = v.uiPayload;
        c.data.count = v.uiPlays;
        EndVoice(v);
        if (c.pListener) p_rDue.push_back(c);
    }
}

}  // namespace

void AudioDispatch()
{
    CatchUp();
    Audio& a = A();
    const uint64_t now = Now();
    // Most frames end no sound: the voices are left as they are, to be
    // brought up to date when one may have ended.
    const uint64_t lastDispatch = a.uiLastDispatch;
    a.uiLastDispatch = now;
    if (a.lStopped.empty() && now >= a.uiLatest && now < a.uiNextEnd) {
        a.uiLatest = now;
        return;
    }
    // Every voice is brought up to date at now.
    a.uiLatest = now;
    a.uiNextEnd = UINT64_MAX;
    // A listener that dispatches again gets a list of its own.
    std::vector<Completion> nested;
    std::vector<Completion>& due = a.bDispatching ? nested : a.lDue;
    due.clear();
    due.swap(a.lStopped);
    CollectEnded(now, lastDispatch, due);
    // In the order the sounds ended; a listener may start or stop sounds.
    SortByEnd(due);
    const bool bOuter = !a.bDispatching;
    a.bDispatching = true;
    for (size_t i = 0; i < due.size(); ++i) {
        const IEventListener* listener = due[i].pListener;
        if (!listener || !listener->WantsEvent(kAudioCompletedEvent)) continue;
        CAudioEventMessage msg(due[i].data);
        const_cast<IEventListener*>(listener)->Notify(msg);
    }
    if (bOuter) a.bDispatching = false;
    due.clear();
}

void AudioForgetListener(const IEventListener* p_pListener)
{
    Audio& a = A();
    for (Voice& v : a.aVoices) {
        if (v.pListener == p_pListener) v.pListener = nullptr;
    }
    for (Completion& c : a.lStopped) {
        if (c.pListener == p_pListener) c.pListener = nullptr;
    }
    // A listener gone while a dispatch is under way is not told either.
    for (Completion& c : a.lDue) {
        if (c.pListener == p_pListener) c.pListener = nullptr;
    }
}

void AudioMixBegin()
{
    BeginMixing();
}

void AudioMixCatchUp()
{
    CatchUp();
}

void AudioMixEnd()
{
    CatchUp();
    EndMixingUnlessUsed();
}

void AudioMixSetPull(bool p_bPull)
{
    Mixer& m = A().mixer;
    if (p_bPull == m.bPull) return;
    if (p_bPull) {
        // The output is paused: its thread pulls nothing yet.
        CatchUp();
        m.vPulled.clear();
        m.vPulled.reserve((size_t)kMixRate * 2);
        m.bPull = true;
        return;
    }
    WritePulled();
    m.bPull = false;
    // The clock takes over where the output left off.
    const uint64_t now = Now();
    const uint64_t usec = m.uiMixed * 1000000u / (uint64_t)kMixRate;
    m.uiStart = now > usec ? now - usec : 0;
}

void AudioMixPull(int16_t* p_pOut, size_t p_uFrames)
{
    Mixer& m = A().mixer;
    if (!m.bOn || !m.bPull) {
        std::fill(p_pOut, p_pOut + p_uFrames * 2, (int16_t)0);
        return;
    }
    const auto pulled = std::chrono::steady_clock::now();
    for (size_t done = 0; done < p_uFrames;) {
        const uint64_t n = std::min<uint64_t>(kMixBlock, p_uFrames - done);
        int16_t* out = p_pOut + done * 2;
        MixInto(m.uiMixed, n, out);
        for (Voice& v : A().aVoices) {
            if (!v.bProbe || v.uiMixPos == 0) continue;
            // The sound's first sample lies this far into the buffer.
            const uint64_t into = done + (std::max(v.uiMixStart, m.uiMixed) - m.uiMixed);
            AudioOutputNoteFirstSample(std::chrono::duration<double, std::milli>(pulled - v.tStart).count() +
                                       (double)into * 1000.0 / kMixRate);
            v.bProbe = false;
        }
        if (A().capture.pFile) m.vPulled.insert(m.vPulled.end(), out, out + n * 2);
        m.uiMixed += n;
        done += (size_t)n;
    }
}

size_t AudioDecodedBytes()
{
    return A().mixer.decoded.Bytes();
}

void AudioSleep(bool p_bAsleep)
{
    Audio& a = A();
    if (a.bAsleep == p_bAsleep) return;
    CatchUp();
    MixLock lock;
    a.bAsleep = p_bAsleep;
    const uint64_t now = Now();
    for (Voice& v : a.aVoices) {
        if (v.bUsed || v.bDraining) SleepVoice(v, p_bAsleep, now);
    }
    a.uiLatest = std::max(a.uiLatest, now);
}

bool AudioAsleep()
{
    return A().bAsleep;
}

void AudioReset()
{
    StopAudioCapture();
    StopAudioOutput();
    Audio& a = A();
    for (Voice& v : a.aVoices) FreeVoice(v);
    a.lStopped.clear();
    a.lengths.Clear();
    a.uiNextID = 1;
    a.uiNextEnd = 0;
    a.uiLatest = 0;
    a.uiLastDispatch = 0;
    a.bAsleep = false;
}

}  // namespace detail

bool StartAudioCapture(const std::string& p_sWavPath)
{
    using namespace detail;
    StopAudioCapture();
    // The file starts at the current clock, also when the output mixes already.
    CatchUp();
    Capture& c = A().capture;
    FILE* file = fopen(p_sWavPath.c_str(), "wb");
    if (!file) {
        Log("[platform] cannot create the audio capture %s", p_sWavPath.c_str());
        return false;
    }
    c.bOk = true;
    c.uiWritten = 0;
    WriteWavHeader(file, 0);
    BeginMixing();
    // From the output's next buffer on, its frames go to the file too.
    MixLock lock;
    c.pFile = file;
    return true;
}

bool StopAudioCapture()
{
    using namespace detail;
    Capture& c = A().capture;
    if (!c.pFile) return false;
    FILE* file = nullptr;
    {
        // Everything the output pulled before the file closes is in it.
        MixLock lock;
        CatchUp();
        file = c.pFile;
        c.pFile = nullptr;
    }
    uint64_t bytes = c.uiWritten * 4;
    bool ok = c.bOk && bytes <= 0xFFFFFFFFu - 36 && fseek(file, 0, SEEK_SET) == 0;
    if (ok) WriteWavHeader(file, (uint32_t)bytes);
    ok = (fclose(file) == 0) && ok;
    EndMixingUnlessUsed();
    return ok;
}

int ActiveVoiceCount()
{
    int n = 0;
    for (const auto& v : detail::A().aVoices) n += v.bUsed ? 1 : 0;
    return n;
}

int64_t SoundLengthUsec(const std::string& p_sPath)
{
    int64_t usec = -1;
    return detail::ReadSoundLength(p_sPath, usec) ? usec : -1;
}

}  // namespace standin

namespace Quendrix {
namespace Tavu {

using namespace standin::detail;

CAudioMPI::CAudioMPI(const IEventListener* p_pListener) : m_pListener(p_pListener) {}

CAudioMPI::~CAudioMPI() {}

tAudioID CAudioMPI::StartAudio(const Glib::ustring& p_sPath, tAudioVolume p_uiVolume, tAudioPriority, tAudioPan p_iPan,
                               const IEventListener* p_pListener, tAudioPayload p_uiPayload,
                               tAudioOptionsFlags p_uiFlags)
{
    Audio& a = A();
    // A slot whose sound still plays out only when no other is free.
    Voice* free = nullptr;
    for (Voice& v : a.aVoices) {
        if (!v.bUsed && (!free || free->bDraining)) free = &v;
    }
    if (!free) {
        Log("[platform] StartAudio %s: no free voice", p_sPath.c_str());
        return kNoAudioID;
    }
    int64_t length = 0;
    if (!a.lengths.Read(p_sPath.raw(), length)) {
        Log("[platform] StartAudio %s: not a readable WAV or Ogg Vorbis file", p_sPath.c_str());
        return kNoAudioID;
    }
    CatchUp();
    // Decoded before the output is held up for the new voice.
    Samples samples = a.mixer.bOn ? a.mixer.decoded.Load(p_sPath.raw()) : nullptr;
    MixLock lock;
    const uint64_t now = Now();
    Voice& v = *free;
    if (v.bDraining) FreeVoice(v);
    v.bUsed = true;
    v.uiID = a.uiNextID++;
    if (a.uiNextID == kNoAudioID) a.uiNextID = 1;
    v.sPath = p_sPath.raw();
    v.uiLength = (uint64_t)length;
    v.uiPlays = (p_uiFlags & kAudioOptionsLooped) ? std::max<uint32_t>(1, p_uiPayload) : 1;
    v.uiPlayed = 0;
    v.uiLastClock = now;
    v.uiVolume = std::min<tAudioVolume>(p_uiVolume, 100);
    v.iPan = (tAudioPan)std::max(-100, std::min<int>(p_iPan, 100));
    v.pListener = nullptr;
    if (p_uiFlags & kAudioOptionsDoneMsgAfterComplete) v.pListener = p_pListener ? p_pListener : m_pListener;
    v.uiPayload = p_uiPayload;
    v.bPaused = a.bAsleep;
    v.bAsleep = a.bAsleep;
    NoteEnd(v, now);
    if (a.mixer.bOn) {
        v.pSamples = samples;
        v.uiMixStart = MixNow();
        v.uiMixPos = 0;
        if (a.mixer.bPull) {
            v.bProbe = true;
            v.tStart = std::chrono::steady_clock::now();
        } else if (AudioOutputIsOpen()) {
            AudioOutputNoteStart(v.uiMixStart);
        }
    }
    return v.uiID;
}

void CAudioMPI::StopAudio(tAudioID p_uiID, bool p_bNoDoneMessage)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
    MixLock lock;
    if (!p_bNoDoneMessage && v->pListener) {
        Completion c;
        c.uiAt = Now();
        c.uiID = v->uiID;
        c.pListener = v->pListener;
        c.data.audioID = v->uiID;
        c.data.payload = v->uiPayload;
        c.data.count = v->uiPlays;
        A().lStopped.push_back(c);
    }
    FreeVoice(*v);
}

void CAudioMPI::StopAllAudio()
{
    CatchUp();
    MixLock lock;
    for (Voice& v : A().aVoices) FreeVoice(v);
}

void CAudioMPI::PauseAudio(tAudioID p_uiID)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    // Paused by the game while the device sleeps: it stays paused on waking.
    v->bAsleep = false;
    if (v->bPaused) return;
    CatchUp();
    MixLock lock;
    const uint64_t now = Now();
    PlayedUntil(*v, A().uiLastDispatch);
    BringUpToDate(*v, now);
    v->bPaused = true;
    A().uiLatest = std::max(A().uiLatest, now);
}

void CAudioMPI::ResumeAudio(tAudioID p_uiID)
{
    Voice* v = FindVoice(p_uiID);
    if (!v || !v->bPaused) return;
    // While the device sleeps the sound goes on when it wakes.
    if (A().bAsleep) {
        v->bAsleep = true;
        return;
    }
    CatchUp();
    MixLock lock;
    const uint64_t now = Now();
    v->bPaused = false;
    v->uiLastClock = now;
    v->uiMixStart = MixNow();
    NoteEnd(*v, now);
}

void CAudioMPI::SetAudioVolume(tAudioID p_uiID, tAudioVolume p_uiVolume)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
    MixLock lock;
    v->uiVolume = std::min<tAudioVolume>(p_uiVolume, 100);
}

void CAudioMPI::SetAudioPan(tAudioID p_uiID, tAudioPan p_iPan)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
    MixLock lock;
    v->iPan = (tAudioPan)std::max(-100, std::min<int>(p_iPan, 100));
}

bool CAudioMPI::IsAudioPlaying(tAudioID p_uiID) const
{
    return FindVoice(p_uiID) != nullptr;
}

}  // namespace Tavu
}  // namespace Quendrix
