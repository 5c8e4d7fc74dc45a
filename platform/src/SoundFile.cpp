// Sound file reading for the audio service. Every size read from a header is
// checked against the bytes the file has.
#include "SoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <vorbis/vorbisfile.h>

#include "FileBytes.h"
#include "OggLength.h"

namespace standin {
namespace detail {

namespace {

// What ParseWav found in the headers. lDataOffset stays -1 until a data chunk is seen, since a
// size of 0 is a valid empty sound.
struct WavFormat {
    uint16_t uiFormat = 0;
    uint16_t uiChannels = 0;
    uint32_t uiRate = 0;
    uint16_t uiBlockAlign = 0;
    uint16_t uiBits = 0;
    long lDataOffset = -1;
    uint32_t uiDataSize = 0;
};

const uint16_t kWavPCM = 1;
const uint16_t kWavFloat = 3;
const uint16_t kWavExtensible = 0xFFFE;
const uint32_t kMinRate = 1000;
const uint32_t kMaxRate = 384000;

uint16_t Le16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Gives -1 for anything but a regular file, which ParseWav's minimum of 12 bytes then refuses.
long FileSize(int p_iFd)
{
    struct stat st;
    return fstat(p_iFd, &st) == 0 && S_ISREG(st.st_mode) ? (long)st.st_size : -1;
}

// Through a descriptor: a stream's buffer would come from the heap.
bool IsOgg(const std::string& p_sPath)
{
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    // A file shorter than four bytes gives a short read and counts as not Ogg.
    const bool ogg = pread(fd, magic, 4, 0) == 4 && memcmp(magic, "OggS", 4) == 0;
    close(fd);
    return ogg;
}

// Walks the RIFF chunks for "fmt " and "data". Read through a descriptor, as
// every file opened when a sound starts: a stream's buffer would come from
// the heap.
bool ParseWav(int p_iFd, WavFormat& p_fmt)
{
    long size = FileSize(p_iFd);
    unsigned char head[12];
    if (size < 12 || !ReadAt(p_iFd, 0, head, 12) || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false;
    long pos = 12;
    // Stops as soon as both chunks are known, in whichever order they come. The size test keeps
    // each 8-byte chunk header inside the file.
    while (pos + 8 <= size && !(haveFmt && p_fmt.lDataOffset >= 0)) {
        unsigned char chunk[8];
        if (!ReadAt(p_iFd, pos, chunk, 8)) return false;
        uint32_t len = Le32(chunk + 4);
        long body = pos + 8;
        long avail = size - body;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[16];
            // Only the first 16 bytes of the chunk are used; a longer one is stepped over by its
            // own length below.
            if (len < 16 || avail < 16 || !ReadAt(p_iFd, body, f, 16)) return false;
            p_fmt.uiFormat = Le16(f);
            p_fmt.uiChannels = Le16(f + 2);
            p_fmt.uiRate = Le32(f + 4);
            p_fmt.uiBlockAlign = Le16(f + 12);
            p_fmt.uiBits = Le16(f + 14);
            haveFmt = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            p_fmt.lDataOffset = body;
            // A truncated file plays what it has.
            p_fmt.uiDataSize = (long)len > avail ? (uint32_t)avail : len;
        }
        // A chunk that runs past the end must be the last. It is not yet a failure: the checks
        // below decide by what was found so far.
        if ((long)len > avail) break;
        // Chunks are padded to an even length: a body at 20 with a length of 5 puts the next
        // header at 26.
        pos = body + (long)len + (len & 1);
    }
    // Rates outside what sound hardware plays are refused: a rate of a few
    // hertz would make the capture resample a short file into gigabytes.
    if (!haveFmt || p_fmt.lDataOffset < 0 || p_fmt.uiChannels == 0 || p_fmt.uiRate < kMinRate ||
        p_fmt.uiRate > kMaxRate)
        return false;
    bool pcm = (p_fmt.uiFormat == kWavPCM || p_fmt.uiFormat == kWavExtensible) &&
               (p_fmt.uiBits == 8 || p_fmt.uiBits == 16 || p_fmt.uiBits == 24 || p_fmt.uiBits == 32);
    bool flt = p_fmt.uiFormat == kWavFloat && p_fmt.uiBits == 32;
    // The frame size must match exactly, 4 for 16-bit stereo. As channels and bits are not zero
    // here, neither is uiBlockAlign, and callers divide by it without a check.
    return (pcm || flt) && p_fmt.uiBlockAlign == p_fmt.uiChannels * (p_fmt.uiBits / 8);
}

// One sample of a WAV frame as a 16-bit value.
int16_t WavSample(const unsigned char* p, const WavFormat& p_fmt)
{
    switch (p_fmt.uiBits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
            // 32512.
            return (int16_t)((p[0] - 128) * 256);
        case 16:
            return (int16_t)Le16(p);
        case 24:
            // Skips the lowest byte and keeps the upper 16 of the 24 bits.
            return (int16_t)Le16(p + 1);
        default:
            if (p_fmt.uiFormat == kWavFloat) {
                float v;
                uint32_t bits = Le32(p);
                memcpy(&v, &bits, 4);
                // Only NaN differs from itself. It becomes silence here because the clamp below
                // would let it through, and converting it to an integer is undefined.
                if (!(v == v)) v = 0.0f;
                v = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
                return (int16_t)(v * 32767.0f);
            }
            return (int16_t)Le16(p + 2);
    }
}

// Any rate and channel count to stereo at kMixRate, linear interpolation.
void Resample(const std::vector<int16_t>& p_vIn, int p_iChannels, uint32_t p_uiRate, std::vector<int16_t>& p_vOut)
{
    size_t frames = p_vIn.size() / (size_t)p_iChannels;
    p_vOut.clear();
    if (frames == 0 || p_uiRate == 0) return;
    // Rounded up so that the tail is kept: 100 frames at 48000 Hz make 91.875, so 92. Every output
    // position still falls before the end of the input.
    size_t outFrames = (size_t)(((uint64_t)frames * kMixRate + p_uiRate - 1) / p_uiRate);
    p_vOut.resize(outFrames * 2);
    // Mono feeds both sides; channels after the second are left out.
    int right = p_iChannels > 1 ? 1 : 0;
    for (size_t o = 0; o < outFrames; ++o) {
        // Worked out anew from the frame number, so no rounding error builds up. At 22050 Hz,
        // output frame 3 gives 66150: input frame 1 and a fraction of 0.5, halfway to frame 2.
        uint64_t num = (uint64_t)o * p_uiRate;
        size_t i = (size_t)(num / kMixRate);
        double t = (double)(num % kMixRate) / kMixRate;
        // The last input frame has no successor and is blended with itself.
        size_t j = i + 1 < frames ? i + 1 : i;
        for (int c = 0; c < 2; ++c) {
            int ch = c == 0 ? 0 : right;
            double a = p_vIn[i * (size_t)p_iChannels + (size_t)ch];
            double b = p_vIn[j * (size_t)p_iChannels + (size_t)ch];
            p_vOut[o * 2 + (size_t)c] = (int16_t)(a + (b - a) * t);
        }
    }
}

bool DecodeWav(const std::string& p_sPath, std::vector<int16_t>& p_vStereo)
{
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    WavFormat fmt;
    bool ok = ParseWav(fd, fmt);
    std::vector<unsigned char> raw;
    if (ok) {
        // Drops a partial frame at the end: with 4-byte frames, 1003 bytes become 1000.
        raw.resize(fmt.uiDataSize - fmt.uiDataSize % fmt.uiBlockAlign);
        ok = ReadAt(fd, fmt.lDataOffset, raw.data(), raw.size());
    }
    close(fd);
    if (!ok) return false;
    size_t bytes = fmt.uiBits / 8u;
    std::vector<int16_t> samples(raw.size() / bytes);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = WavSample(&raw[i * bytes], fmt);
    Resample(samples, fmt.uiChannels, fmt.uiRate, p_vStereo);
    return true;
}

bool DecodeOgg(const std::string& p_sPath, std::vector<int16_t>& p_vStereo)
{
    OggVorbis_File vf;
    if (ov_fopen(p_sPath.c_str(), &vf) != 0) return false;
    vorbis_info* info = ov_info(&vf, -1);
    // The same rate limits as for WAV. On a refusal the loop below is skipped, but the opened
    // stream still goes through ov_clear.
    bool ok = info && info->channels > 0 && info->rate >= (long)kMinRate && info->rate <= (long)kMaxRate;
    int channels = ok ? info->channels : 1;
    uint32_t rate = ok ? (uint32_t)info->rate : 0;
    std::vector<int16_t> samples;
    // Room for the whole stream at once, when its length is known and
    // plausible: grown piece by piece, a long sound leaves a trail of freed
    // buffers of every size behind in the heap.
    const ogg_int64_t total = ok ? ov_pcm_total(&vf, -1) : -1;
    // The total counts frames, so it is multiplied by the channels. Past an hour at kMaxRate, or
    // with no known length, the vector simply grows as it is filled.
    if (total > 0 && total <= (ogg_int64_t)kMaxRate * 3600) samples.reserve((size_t)total * (size_t)channels);
    char buf[8192];
    int section = 0;
    int holes = 0;
    while (ok) {
        // Asks for little-endian signed 16-bit samples. The result is a count of bytes and may be
        // less than the buffer holds.
        long n = ov_read(&vf, buf, sizeof(buf), 0, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE && ++holes < 64) continue;  // a gap in the stream: go on with the next packet
        // Another error, or the 64th gap, ends the decoding, and what was decoded up to there is
        // kept.
        if (n < 0) break;
        size_t count = (size_t)n / 2;
        size_t at = samples.size();
        samples.resize(at + count);
        memcpy(&samples[at], buf, count * 2);
    }
    ov_clear(&vf);
    if (!ok) return false;
    // Resample divides by the channel count, so only whole frames are passed on.
    samples.resize(samples.size() - samples.size() % (size_t)channels);
    Resample(samples, channels, rate, p_vStereo);
    return true;
}

}  // namespace

bool ReadSoundLength(const std::string& p_sPath, int64_t& p_iUsec)
{
    if (IsOgg(p_sPath)) {
        uint32_t rate = 0;
        int64_t frames = 0;
        if (!ReadOggLength(p_sPath.c_str(), rate, frames) || rate < kMinRate || rate > kMaxRate) return false;
        // frames * 10^6 / rate, rounded down, in parts that cannot overflow; a
        // position too far for the microseconds to fit is damage.
        const int64_t seconds = frames / rate;
        // 66150 frames at 44100 Hz are 1 second and a rest of 22050, which makes 1500000.
        const int64_t rest = frames % rate;
        // The 999999 leaves room for the rest, which is always less than a second.
        if (seconds > (INT64_MAX - 999999) / 1000000) return false;
        p_iUsec = seconds * 1000000 + rest * 1000000 / rate;
        return true;
    }
    const int fd = open(p_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    WavFormat fmt;
    bool ok = ParseWav(fd, fmt);
    close(fd);
    if (!ok) return false;
    // Held in 64 bits because in 32 the product below would overflow from 4295 frames on.
    uint64_t frames = fmt.uiDataSize / fmt.uiBlockAlign;
    p_iUsec = (int64_t)(frames * 1000000u / fmt.uiRate);
    return true;
}

bool DecodeSound(const std::string& p_sPath, std::vector<int16_t>& p_vStereo)
{
    // The first four bytes choose the decoder, not the file's extension.
    return IsOgg(p_sPath) ? DecodeOgg(p_sPath, p_vStereo) : DecodeWav(p_sPath, p_vStereo);
}

void PutLe16(unsigned char* p, uint32_t v)
{
    // Keeps the low 16 bits and drops the others, which PutLe32 relies on for its lower half.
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
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36 bytes of header plus the samples.
    PutLe32(h + 4, 36 + p_uiDataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, 2);
    PutLe32(h + 24, kMixRate);
    // Bytes per second: two channels of two bytes make 4 per frame, so 176400.
    PutLe32(h + 28, kMixRate * 4);
    PutLe16(h + 32, 4);
    PutLe16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    PutLe32(h + 40, p_uiDataBytes);
    fwrite(h, 1, sizeof(h), p_pFile);
}

bool LengthCache::Read(const std::string& p_sPath, int64_t& p_iUsec)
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
    // Comparing the nanoseconds as well lets a rewrite of equal size within the same second be
    // noticed.
    if (pEntry && pEntry->iSize == st.st_size && pEntry->tModified.tv_sec == st.st_mtim.tv_sec &&
        pEntry->tModified.tv_nsec == st.st_mtim.tv_nsec) {
        p_iUsec = pEntry->iUsec;
        return true;
    }
    int64_t usec = 0;
    if (!ReadSoundLength(p_sPath, usec)) {
        // The file changed and can no longer be read as a sound, so its slot is freed for another
        // path.
        if (pEntry) pEntry->bUsed = false;
        return false;
    }
    p_iUsec = usec;
    // The buffer also holds the closing zero, so 255 characters is the longest path kept. A longer
    // one still gets its length, read anew each time.
    if (p_sPath.size() >= kLengthPathMax) return true;
    // A changed file keeps its own entry, so a path never fills two.
    if (!pEntry) {
        for (LengthEntry& e : aEntries) {
            if (!e.bUsed) {
                pEntry = &e;
                break;
            }
        }
    }
    if (!pEntry) {
        // Slots are given up in order, and slot 0 follows slot 63, however recently an entry was
        // used.
        pEntry = &aEntries[uNextReplaced];
        uNextReplaced = (uNextReplaced + 1) % kLengthEntries;
    }
    memcpy(pEntry->szPath, p_sPath.c_str(), p_sPath.size() + 1);
    // These come from the stat made before the reading, so a file modified meanwhile no longer
    // matches and is read again next time.
    pEntry->iSize = st.st_size;
    pEntry->tModified = st.st_mtim;
    pEntry->iUsec = usec;
    pEntry->bUsed = true;
    return true;
}

void LengthCache::Clear()
{
    // Lowering the flag is enough, as bUsed is tested before anything else in an entry is looked
    // at.
    for (LengthEntry& e : aEntries) e.bUsed = false;
    uNextReplaced = 0;
}

}  // namespace detail
}  // namespace standin
