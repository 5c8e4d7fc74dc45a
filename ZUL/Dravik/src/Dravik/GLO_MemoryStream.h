#ifndef GLO_MEMORYSTREAM_H
#define GLO_MEMORYSTREAM_H

namespace dravik {

// A growable byte buffer with one cursor, for the packed form of property
// streams. Writers and readers work on the fields directly:
//  - append n bytes: when m_uCapacity < m_uPosition + n, DoubleSize(m_uPosition + n);
//    copy to m_pData + m_uPosition; m_uPosition += n (texts include their zero);
//  - take n bytes: copy from m_pData + m_uPosition; m_uPosition += n.
class MemoryStream {
public:
    // A zero-filled stream of the given capacity.
    explicit MemoryStream(unsigned p_uCapacity);
    // With p_bWrap the stream takes over p_pBytes, which must come from new[];
    // otherwise it copies the bytes.
    MemoryStream(const void* p_pBytes, unsigned p_uSize, bool p_bWrap);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    void Reset() { m_uPosition = 0; }
    // The bytes, with p_uSize set to the number written so far.
    const unsigned char* GetData(unsigned& p_uSize) const;
    // Doubles the capacity until it exceeds p_uNeeded (when it does not yet),
    // then moves the written bytes into a new zero-filled array.
    void DoubleSize(unsigned p_uNeeded);

    unsigned char* m_pData;
    unsigned m_uPosition;
    unsigned m_uCapacity;
};

}  // namespace dravik

#endif
