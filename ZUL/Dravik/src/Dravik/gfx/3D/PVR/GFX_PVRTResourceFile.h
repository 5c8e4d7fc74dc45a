#ifndef GFX_PVRTRESOURCEFILE_H
#define GFX_PVRTRESOURCEFILE_H

// The whole of a file in memory, read through the engine's file access (so
// entries of data.arc are found too), and the byte sources the POD reader
// walks it with.

#include <cstdint>

class CPVRTResourceFile {
public:
    explicit CPVRTResourceFile(const char* p_szPath);
    virtual ~CPVRTResourceFile();
    CPVRTResourceFile(const CPVRTResourceFile&) = delete;
    CPVRTResourceFile& operator=(const CPVRTResourceFile&) = delete;

    bool IsOpen() const { return m_bOpen; }
    bool IsMemoryFile() const { return m_bMemoryFile; }
    uint32_t Size() const { return m_uSize; }
    const void* DataPtr() const { return m_pData; }
    const char* StringPtr() const { return reinterpret_cast<const char*>(m_pData); }
    void Close();

private:
    bool m_bOpen;
    bool m_bMemoryFile;
    uint32_t m_uSize;
    unsigned char* m_pData;  // size + 1 bytes
};

class CSource {
public:
    virtual ~CSource() {}
    virtual bool Read(void* p_pDst, unsigned p_uCount) = 0;
    virtual bool Skip(unsigned p_uCount) = 0;
    // Bytes left to read; counts and block lengths are checked against it
    // before anything is allocated for them.
    virtual unsigned Remaining() const = 0;
    bool ReadMarker(unsigned& p_uTag, unsigned& p_uLength);
};

class CSourceStream : public CSource {
public:
    CSourceStream() : m_pFile(nullptr), m_uPosition(0) {}
    ~CSourceStream() override;
    bool Init(const char* p_szPath);
    bool Read(void* p_pDst, unsigned p_uCount) override;
    bool Skip(unsigned p_uCount) override;
    unsigned Remaining() const override;

private:
    CPVRTResourceFile* m_pFile;
    unsigned m_uPosition;
};

#endif
