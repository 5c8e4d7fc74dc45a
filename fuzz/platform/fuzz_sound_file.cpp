// Sound files (WAV and Ogg Vorbis) as the audio service reads them: length
// and full decoding must never crash, hang or read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzTempDir.h"
#include "SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    // The file lives in the run's temporary folder, removed at exit.
    static const std::string s_sPath = fuzzsupport::MakeTempDir("sound") + "input";
    if (!fuzzsupport::WriteFile("input", p_pData, p_uiSize)) return 0;
    int64_t usec = 0;
    standin::detail::ReadSoundLength(s_sPath, usec);
    std::vector<int16_t> samples;
    standin::detail::DecodeSound(s_sPath, samples);
    return 0;
}
