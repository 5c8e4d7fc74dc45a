#ifndef VNK_FILEIMAGE_H
#define VNK_FILEIMAGE_H

#include <cstdint>

#include "vornak/VNK_Records.h"

namespace vornak {

// Checks a sprite file's records against its bytes while the loader turns
// offsets into links in place. Every 32-bit word a record covers is tagged with
// the record kind and field; a word claimed by two different fields (records
// that overlap each other or a string) fails the file, so what the loader
// rewrites can never change a count or a text another record was checked with.
// Records shared by several owners (the same frames or nodes named twice) carry
// the same tags and are rewritten once.
class FileImage {
public:
    enum Tag : uint8_t {
        TAG_NONE = 0,
        TAG_HEADER = 1,           // 4 words
        TAG_ANIM = 5,             // 7 words (packed and keyframed animation records)
        TAG_FRAME = 12,           // 9
        TAG_EVENT = 21,           // 3
        TAG_PARAM = 24,           // 3
        TAG_NODE = 27,            // 9
        TAG_MATRIX = 36,          // 16 words, one tag
        TAG_MATERIAL_COUNT = 37,  // 1
        TAG_STRING = 38,
        TAG_BODY = 39,         // 14
        TAG_NPNODE = 53,       // 9
        TAG_ATLAS = 62,        // 5
        TAG_KEY = 67,          // 14
        TAG_EVENT_ENTRY = 81,  // 4
        TAG_SOUND_ENTRY = 85   // 2
    };

    FileImage(uint8_t* p_pData, uint32_t p_uSize, const char* p_szPath);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    bool Ok() const { return m_bOk; }
    // Logs the reason once and fails the file; returns false.
    bool Fail(const char* p_szWhat);

    // count records of `p_uRecordSize` bytes at `p_uOffset`: aligned, inside the
    // file and tagged. Null (not a failure) for a count of 0; null and failed
    // when they do not fit. `p_bOneTag` tags every word alike.
    void* Records(uint32_t p_uOffset, uint64_t p_uCount, uint32_t p_uRecordSize, uint8_t p_uTag, bool p_bOneTag);
    template <class T>
    T* Get(uint32_t p_uOffset, uint64_t p_uCount, uint8_t p_uTag)
    {
        return static_cast<T*>(Records(p_uOffset, p_uCount, sizeof(T), p_uTag, false));
    }
    // A NUL-terminated text starting inside the file, or null and failed.
    const char* String(uint32_t p_uOffset);

    // The file offset a link field holds: its original value the first time,
    // its target afterwards (0 for a link rewritten to none).
    template <class T>
    uint32_t Offset(const RelPtr<T>& p_field) const
    {
        if (Done(&p_field)) {
            if (!p_field.m_iOffset) return 0;
            return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(p_field.Get()) - m_pData);
        }
        return static_cast<uint32_t>(p_field.m_iOffset);
    }
    // Rewrites a link field to point at a target (once per field).
    template <class T>
    void Link(RelPtr<T>& p_field, const void* p_pTarget)
    {
        if (!MarkDone(&p_field)) return;
        p_field.Set(p_pTarget);
    }
    // True the first time a word is claimed for rewriting.
    bool MarkDone(const void* p_pWord);
    bool Done(const void* p_pWord) const;

    uint8_t* Data() const { return m_pData; }
    uint32_t Size() const { return m_uSize; }

private:
    bool Claim(uint32_t p_uFirstWord, uint32_t p_uWords, uint8_t p_uTag, bool p_bOneTag);

    uint8_t* m_pData;
    uint32_t m_uSize;
    const char* m_szPath;
    uint8_t* m_pTags;        // one per word
    uint8_t* m_pDone;        // one bit per word
    uint8_t* m_pStringSeen;  // one bit per byte: a text starting here was checked
    bool m_bOk;
};

}  // namespace vornak

#endif
