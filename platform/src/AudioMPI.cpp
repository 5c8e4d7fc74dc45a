// Audio service: voices that end when their length has passed on the platform
// clock, completion events, and the mix of the voices, which goes to the
// optional capture file and to the machine's sound output.
#include "AudioMPI.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "SoundFile.h"
#include "StandInState.h"

using namespace Quendrix::Tavu;

namespace standin {
namespace detail {

namespace {

typedef std::shared_ptr<const std::vector<int16_t>> Samples;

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
    uint64_t uiStart = 0;  // clock when mixing began
    uint64_t uiMixed = 0;  // frames mixed since
    std::map<std::string, Samples> mCache;
    std::vector<int32_t> vMix;
    std::vector<int16_t> vOut;
};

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

// The length of a sound file, kept so that starting a sound already played
// opens nothing: reading the length opens the file and reads its headers (and,
// for Ogg Vorbis, its last page). An entry holds while the file's size and
// modification time are those it was read at; a path longer than the entry's
// buffer is not kept.
struct LengthEntry {
    char szPath[kPathReserve];
    off_t iSize;
    struct timespec tModified;
    int64_t iUsec;
    bool bUsed;
};
const size_t kLengthEntries = 64;

struct LengthCache {
    LengthEntry aEntries[kLengthEntries] = {};
    size_t uNextReplaced = 0;  // replaced in turn once all are used

    bool Read(const std::string& p_sPath, int64_t& p_iUsec)
    {
        struct stat st;
        if (stat(p_sPath.c_str(), &st) != 0) return false;
        LengthEntry* pEntry = nullptr;
        for (LengthEntry& e : aEntries) {
            if (e.bUsed && strcmp(e.szPath, p_sPath.c_str()) == 0) {
                pEntry = &e;
                break;
            }
        }
        if (pEntry && pEntry->iSize == st.st_size && pEntry->tModified.tv_sec == st.st_mtim.tv_sec &&
            pEntry->tModified.tv_nsec == st.st_mtim.tv_nsec) {
            p_iUsec = pEntry->iUsec;
            return true;
        }
        int64_t usec = 0;
        if (!ReadSoundLength(p_sPath, usec)) {
            if (pEntry) pEntry->bUsed = false;
            return false;
        }
        p_iUsec = usec;
        if (p_sPath.size() >= kPathReserve) return true;
        if (!pEntry) {
            for (LengthEntry& e : aEntries) {
                if (!e.bUsed) {
                    pEntry = &e;
                    break;
                }
            }
        }
        if (!pEntry) {
            pEntry = &aEntries[uNextReplaced];
            uNextReplaced = (uNextReplaced + 1) % kLengthEntries;
        }
        memcpy(pEntry->szPath, p_sPath.c_str(), p_sPath.size() + 1);
        pEntry->iSize = st.st_size;
        pEntry->tModified = st.st_mtim;
        pEntry->iUsec = usec;
        pEntry->bUsed = true;
        return true;
    }

    void Clear()
    {
        for (LengthEntry& e : aEntries) e.bUsed = false;
        uNextReplaced = 0;
    }
};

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
};

Audio& A()
{
    // Never destroyed: listeners and services in other modules may call in
    // while static objects are torn down at exit.
    static Audio* s_audio = new Audio();
    return *s_audio;
}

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

void PutLe16(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}
void PutLe32(unsigned char* p, uint32_t v)
{
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

void WriteWavHeader(FILE* p_pFile, uint32_t p_uiDataBytes)
{
    unsigned char h[44];
    memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + p_uiDataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, 2);
    PutLe32(h + 24, kMixRate);
    PutLe32(h + 28, kMixRate * 4);
    PutLe16(h + 32, 4);
    PutLe16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    PutLe32(h + 40, p_uiDataBytes);
    fwrite(h, 1, sizeof(h), p_pFile);
}

void MixVoice(Voice& p_v, uint64_t p_uiFrom, uint64_t p_uiTo, std::vector<int32_t>& p_vMix)
{
    if (!p_v.pSamples || p_v.bPaused || p_v.pSamples->size() < 2) return;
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

// Mixes all voices up to the current clock and hands the frames to the
// capture file and the sound output.
void CatchUp()
{
    Mixer& m = A().mixer;
    if (!m.bOn) return;
    const uint64_t target = MixFrame(Now());
    const uint64_t kBlock = 4096;
    while (m.uiMixed < target) {
        uint64_t n = std::min(kBlock, target - m.uiMixed);
        m.vMix.assign(n * 2, 0);
        for (Voice& v : A().aVoices) {
            if (v.bUsed) MixVoice(v, m.uiMixed, m.uiMixed + n, m.vMix);
        }
        m.vOut.resize(n * 2);
        for (size_t i = 0; i < n * 2; ++i) m.vOut[i] = (int16_t)std::min(32767, std::max(-32768, m.vMix[i]));
        WriteCapture(m.vOut);
        if (AudioOutputIsOpen()) AudioOutputPush(m.uiMixed, m.vOut.data(), (size_t)n);
        m.uiMixed += n;
    }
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
}

void EndMixingUnlessUsed()
{
    if (A().capture.pFile || AudioOutputIsOpen()) return;
    Mixer& m = A().mixer;
    m.bOn = false;
    m.mCache.clear();
    for (Voice& v : A().aVoices) v.pSamples.reset();
}

Samples LoadSamples(const std::string& p_sPath)
{
    Mixer& m = A().mixer;
    auto it = m.mCache.find(p_sPath);
    if (it != m.mCache.end()) return it->second;
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (!DecodeSound(p_sPath, *samples)) Log("[platform] mix: cannot decode %s", p_sPath.c_str());
    m.mCache[p_sPath] = samples;
    return samples;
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
    for (Voice& v : a.aVoices) {
        if (!v.bUsed) continue;
        PlayedUntil(v, lastDispatch);
        BringUpToDate(v, now);
        uint64_t total = Total(v);
        if (v.uiPlayed < total) {
            NoteEnd(v, now);
            continue;
        }
        Completion c;
        c.uiAt = now - std::min(now, v.uiPlayed - total);
        c.uiID = v.uiID;
        c.pListener = v.pListener;
        c.data.audioID = v.uiID;
        c.data.payload = v.uiPayload;
        c.data.count = v.uiPlays;
        FreeVoice(v);
        if (c.pListener) due.push_back(c);
    }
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
}

}  // namespace detail

bool StartAudioCapture(const std::string& p_sWavPath)
{
    using namespace detail;
    StopAudioCapture();
    // The file starts at the current clock, also when the output mixes already.
    CatchUp();
    Capture& c = A().capture;
    c.pFile = fopen(p_sWavPath.c_str(), "wb");
    if (!c.pFile) {
        Log("[platform] cannot create the audio capture %s", p_sWavPath.c_str());
        return false;
    }
    BeginMixing();
    c.bOk = true;
    c.uiWritten = 0;
    WriteWavHeader(c.pFile, 0);
    return true;
}

bool StopAudioCapture()
{
    using namespace detail;
    Capture& c = A().capture;
    if (!c.pFile) return false;
    CatchUp();
    uint64_t bytes = c.uiWritten * 4;
    bool ok = c.bOk && bytes <= 0xFFFFFFFFu - 36 && fseek(c.pFile, 0, SEEK_SET) == 0;
    if (ok) WriteWavHeader(c.pFile, (uint32_t)bytes);
    ok = (fclose(c.pFile) == 0) && ok;
    c.pFile = nullptr;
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
    Voice* free = nullptr;
    for (Voice& v : a.aVoices) {
        if (!v.bUsed) {
            free = &v;
            break;
        }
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
    const uint64_t now = Now();
    Voice& v = *free;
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
    NoteEnd(v, now);
    if (a.mixer.bOn) {
        v.pSamples = LoadSamples(v.sPath);
        v.uiMixStart = MixFrame(now);
        v.uiMixPos = 0;
        if (AudioOutputIsOpen()) AudioOutputNoteStart(v.uiMixStart);
    }
    return v.uiID;
}

void CAudioMPI::StopAudio(tAudioID p_uiID, bool p_bNoDoneMessage)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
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
    for (Voice& v : A().aVoices) FreeVoice(v);
}

void CAudioMPI::PauseAudio(tAudioID p_uiID)
{
    Voice* v = FindVoice(p_uiID);
    if (!v || v->bPaused) return;
    CatchUp();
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
    CatchUp();
    const uint64_t now = Now();
    v->bPaused = false;
    v->uiLastClock = now;
    v->uiMixStart = MixFrame(now);
    NoteEnd(*v, now);
}

void CAudioMPI::SetAudioVolume(tAudioID p_uiID, tAudioVolume p_uiVolume)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
    v->uiVolume = std::min<tAudioVolume>(p_uiVolume, 100);
}

void CAudioMPI::SetAudioPan(tAudioID p_uiID, tAudioPan p_iPan)
{
    Voice* v = FindVoice(p_uiID);
    if (!v) return;
    CatchUp();
    v->iPan = (tAudioPan)std::max(-100, std::min<int>(p_iPan, 100));
}

bool CAudioMPI::IsAudioPlaying(tAudioID p_uiID) const
{
    return FindVoice(p_uiID) != nullptr;
}

}  // namespace Tavu
}  // namespace Quendrix
