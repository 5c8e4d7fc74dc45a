#pragma once
// The play length of an Ogg Vorbis file, read from its first and last pages.
#include <cstdint>

namespace standin {
namespace detail {

// The sample rate of the stream and the frames it plays; false when the file
// is not an intact Ogg Vorbis stream (headers damaged, no intact page that
// ends a packet before the search's checksum budget runs out, a negative
// position). Takes no heap memory.
bool ReadOggLength(const char* p_szPath, uint32_t& p_uiRate, int64_t& p_iFrames);

}  // namespace detail
}  // namespace standin
