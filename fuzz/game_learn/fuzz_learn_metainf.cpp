// "meta.inf" bytes give the product identity; the texts stay terminated
// inside their 16-character fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "learn/CLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 64 * 1024) return 0;
    CLogger logger;
    // A copy of exactly the bytes given, so a read past them is caught.
    char* text = new char[p_uSize ? p_uSize : 1];
    std::memcpy(text, p_pData, p_uSize);
    logger.ParseMetaInf(text, static_cast<int>(p_uSize));
    delete[] text;
    if (std::memchr(logger.m_sVersion, 0, sizeof(logger.m_sVersion)) == nullptr) std::abort();
    if (std::memchr(logger.m_sPartNumber, 0, sizeof(logger.m_sPartNumber)) == nullptr) std::abort();
    if (std::strlen(logger.m_sVersion) > 15 || std::strlen(logger.m_sPartNumber) > 15) std::abort();
    return 0;
}
