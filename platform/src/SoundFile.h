#pragma once
// Lengths and samples of the sound files the audio service plays: RIFF WAV
// (PCM 8, 16, 24 or 32 bits, or 32-bit float) and Ogg Vorbis.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {
namespace detail {

const int kMixRate = 44100;

// Play length in microseconds; false when the file is not a readable sound.
bool ReadSoundLength(const std::string& p_sPath, int64_t& p_iUsec);

// The whole sound as interleaved 16-bit stereo at kMixRate.
bool DecodeSound(const std::string& p_sPath, std::vector<int16_t>& p_vStereo);

// Little-endian 16 and 32-bit values.
void PutLe16(unsigned char* p, uint32_t v);
void PutLe32(unsigned char* p, uint32_t v);

// A WAV header for 16-bit stereo at kMixRate with p_uiDataBytes of samples.
void WriteWavHeader(FILE* p_pFile, uint32_t p_uiDataBytes);

const size_t kLengthPathMax = 256;

// The length of a sound file, kept so that starting a sound already played
// opens nothing: reading the length opens the file and reads its headers (and,
// for Ogg Vorbis, its last page). An entry holds while the file's size and
// modification time are those it was read at; a path longer than the entry's
// buffer is not kept.
struct LengthEntry {
    char szPath[kLengthPathMax];
    off_t iSize;
    struct timespec tModified;
    int64_t iUsec;
    bool bUsed;
};
const size_t kLengthEntries = 64;

struct LengthCache {
    LengthEntry aEntries[kLengthEntries] = {};
    size_t uNextReplaced = 0;  // replaced in turn once all are used

    // The length of the file at p_sPath, read again only when it changed;
    // false when it is not a readable sound.
    bool Read(const std::string& p_sPath, int64_t& p_iUsec);
    void Clear();
};

}  // namespace detail
}  // namespace standin
