#pragma once
// Lengths and samples of the sound files the audio service plays: RIFF WAV
// (PCM 8, 16, 24 or 32 bits, or 32-bit float) and Ogg Vorbis.
#include <cstdint>
#include <string>
#include <vector>

namespace standin {
namespace detail {

const int kMixRate = 44100;

// Play length in microseconds; false when the file is not a readable sound.
bool ReadSoundLength(const std::string& p_sPath, int64_t& p_iUsec);

// The whole sound as interleaved 16-bit stereo at kMixRate.
bool DecodeSound(const std::string& p_sPath, std::vector<int16_t>& p_vStereo);

}  // namespace detail
}  // namespace standin
