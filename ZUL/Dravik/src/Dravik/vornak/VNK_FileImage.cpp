/*
 * Guards the reading of a sprite file held in memory: ranges are checked for bounds and overlap
 * before a pointer into the data is handed out. Records and String both go through Claim, which
 * marks the covered words, and the first failure makes later requests return null. MarkDone and
 * Done keep a separate bit per word, so a link field is rewritten once.
 */
#include "vornak/VNK_FileImage.h"

#include <cstring>
#include <new>

#include "GLO_Logger.h"

namespace vornak {

FileImage::FileImage(uint8_t* p_pData, uint32_t p_uSize, const char* p_szPath)
    : m_pData(p_pData),
      m_uSize(p_uSize),
      m_szPath(p_szPath ? p_szPath : ""),
      m_pTags(nullptr),
      m_pDone(nullptr),
      m_pStringSeen(nullptr),
      m_bOk(true)
{
    // Rounds up so that a partial last word has a tag too: 10 bytes need 3 words.
    const uint32_t words = (p_uSize + 3) / 4;
    m_pTags = new (std::nothrow) uint8_t[words + 1]();
    m_pDone = new (std::nothrow) uint8_t[words / 8 + 1]();
    m_pStringSeen = new (std::nothrow) uint8_t[p_uSize / 8 + 1]();
    // Records and String test m_bOk before they touch these maps, so a failed allocation is not
    // dereferenced there.
    if (!m_pTags || !m_pDone || !m_pStringSeen) Fail("out of memory");
}

FileImage::~FileImage()
{
    // The file bytes in m_pData are not freed here; they stay with the caller.
    delete[] m_pTags;
    delete[] m_pDone;
    delete[] m_pStringSeen;
}

bool FileImage::Fail(const char* p_szWhat)
{
    if (m_bOk) dravik::Logger::LogError("Vornak file %s is damaged: %s", m_szPath, p_szWhat);
    m_bOk = false;
    return false;
}

bool FileImage::Claim(uint32_t p_uFirstWord, uint32_t p_uWords, uint8_t p_uTag, bool p_bOneTag)
{
    for (uint32_t i = 0; i < p_uWords; ++i) {
        // Tags number the fields: a frame at word 10 marks words 10 to 18 with 12 to 20. Claiming
        // it again matches, but a frame at word 11 wants 12 where 13 stands and fails.
        const uint8_t tag = static_cast<uint8_t>(p_bOneTag ? p_uTag : p_uTag + i);
        uint8_t& t = m_pTags[p_uFirstWord + i];
        if (t == TAG_NONE) {
            t = tag;
        } else if (t != tag) {
            return Fail("records overlap");
        }
    }
    return true;
}

void* FileImage::Records(uint32_t p_uOffset, uint64_t p_uCount, uint32_t p_uRecordSize, uint8_t p_uTag, bool p_bOneTag)
{
    if (!m_bOk || p_uCount == 0) return nullptr;
    if (p_uOffset % 4 != 0) {
        Fail("a record is not on a 4-byte boundary");
        return nullptr;
    }
    const uint64_t bytes = p_uCount * p_uRecordSize;
    // Testing the offset first keeps the subtraction from wrapping, and the 64-bit product keeps a
    // large count from looking small. Claim relies on this check to stay inside m_pTags.
    if (p_uOffset > m_uSize || bytes > m_uSize - p_uOffset) {
        Fail("a record lies outside the file");
        return nullptr;
    }
    const uint32_t recordWords = p_uRecordSize / 4;
    for (uint64_t r = 0; r < p_uCount; ++r) {
        const uint32_t first = static_cast<uint32_t>((p_uOffset + r * p_uRecordSize) / 4);
        if (!Claim(first, recordWords, p_uTag, p_bOneTag)) return nullptr;
    }
    return m_pData + p_uOffset;
}

const char* FileImage::String(uint32_t p_uOffset)
{
    if (!m_bOk) return nullptr;
    if (p_uOffset >= m_uSize) {
        Fail("a text lies outside the file");
        return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(m_pData + p_uOffset);
    if (m_pStringSeen[p_uOffset / 8] & (1u << (p_uOffset % 8))) return text;
    const void* end = std::memchr(text, 0, m_uSize - p_uOffset);
    if (!end) {
        Fail("a text runs past the end of the file");
        return nullptr;
    }
    const uint32_t last = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - m_pData);
    // Counts the first and last word touched: a text at offset 6 with its terminator at 9 covers
    // words 1 and 2. Texts may share a word, as both tag it alike.
    if (!Claim(p_uOffset / 4, last / 4 - p_uOffset / 4 + 1, TAG_STRING, true)) return nullptr;
    m_pStringSeen[p_uOffset / 8] = static_cast<uint8_t>(m_pStringSeen[p_uOffset / 8] | (1u << (p_uOffset % 8)));
    return text;
}

bool FileImage::MarkDone(const void* p_pWord)
{
    // The pointer must lie inside the file data, since the word index is not checked.
    const uint32_t w = static_cast<uint32_t>(static_cast<const uint8_t*>(p_pWord) - m_pData) / 4;
    const uint8_t bit = static_cast<uint8_t>(1u << (w % 8));
    if (m_pDone[w / 8] & bit) return false;
    m_pDone[w / 8] = static_cast<uint8_t>(m_pDone[w / 8] | bit);
    return true;
}

bool FileImage::Done(const void* p_pWord) const
{
    const uint32_t w = static_cast<uint32_t>(static_cast<const uint8_t*>(p_pWord) - m_pData) / 4;
    return (m_pDone[w / 8] & (1u << (w % 8))) != 0;
}

}  // namespace vornak
