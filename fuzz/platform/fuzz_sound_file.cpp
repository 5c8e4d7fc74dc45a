// Sound files (WAV and Ogg Vorbis) as the audio service reads them: length
// and full decoding must never crash, hang or read out of bounds.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    static const std::string s_sPath = "/tmp/zoq_fuzz_sound_" + std::to_string(getpid());
    FILE* f = fopen(s_sPath.c_str(), "wb");
    if (!f) return 0;
    fwrite(p_pData, 1, p_uiSize, f);
    fclose(f);
    int64_t usec = 0;
    standin::detail::ReadSoundLength(s_sPath, usec);
    std::vector<int16_t> samples;
    standin::detail::DecodeSound(s_sPath, samples);
    return 0;
}
