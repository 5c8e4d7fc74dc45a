/*
 * Serves one archive entry at a time as a forward-only byte stream. Opening looks the entry up in
 * the virtual table, positions the shared archive file and attaches an LZMA decoder when the entry
 * is compressed; reads then hand out raw bytes until its raw size is used up. The open entry lives
 * in s_pArc, and opening another one closes it first. s_uiArcSeek mirrors the archive file's
 * position, so an entry that starts where the last read stopped needs no seek.
 */
#include "io/IO_Archiver.h"

#include "GLO_Logger.h"
#include "io/IO_DecodeStep.h"
#include "io/IO_Decoder.h"
#include "io/IO_File.h"

#include <cstdint>
#include <new>

namespace io {

// Shared by successive entries while s_bUseSingleDecoder is set. CloseVirtualFile leaves it
// allocated; DestroyGlobalDecoder frees it.
CLzmaDec* g_pDecoder = nullptr;
unsigned Archiver::s_uiSerial = 0;

bool Archiver::OpenVirtualFile(unsigned p_uiIndex)
{
    if (s_pArc) CloseVirtualFile(0);
    if (!s_pArchive || !IsFile(p_uiIndex)) {
        dravik::Logger::LogError("Archive: no entry %u to open", p_uiIndex);
        return false;
    }
    // As used here, m_aValue[0] is the stored size, [2] the offset in the archive and [3] the raw
    // size.
    const tVirtual& rEntry = s_pVirtual[p_uiIndex];
    // An entry declaring more than its stream could hold could never be read
    // whole, and readers size their buffers by it.
    if (rEntry.m_aValue[0] < rEntry.m_aValue[3] &&
        uint64_t(rEntry.m_aValue[3]) > uint64_t(rEntry.m_aValue[0]) * kMaxLzmaRatio) {
        dravik::Logger::LogError("Archive: entry %u declares %u bytes from %u stored", p_uiIndex, rEntry.m_aValue[3],
                                 rEntry.m_aValue[0]);
        return false;
    }
    tArc* pArc = new (std::nothrow) tArc();
    if (!pArc) return false;
    pArc->m_uiIndex = p_uiIndex;
    // Serial 0 means that nothing is open, so the counter skips it when it wraps.
    if (++s_uiSerial == 0) s_uiSerial = 1;
    pArc->m_uiSerial = s_uiSerial;
    pArc->m_uiRawLeft = rEntry.m_aValue[3];
    // A stored size below the raw size is what marks an entry as compressed; other entries are
    // read without a decoder.
    if (rEntry.m_aValue[0] < rEntry.m_aValue[3]) {
        if (s_bUseSingleDecoder) {
            if (!g_pDecoder) g_pDecoder = CreateDecoder();
            // The shared decoder still holds the state of the entry before; without this reset the
            // new stream would decode as its continuation.
            if (g_pDecoder) LzmaDec_Init(g_pDecoder);
            pArc->m_pDecoder = g_pDecoder;
        } else {
            pArc->m_pDecoder = CreateDecoder();
        }
        if (!pArc->m_pDecoder) {
            delete pArc;
            return false;
        }
        pArc->m_uiCompressedLeft = rEntry.m_aValue[0];
    }
    s_pArc = pArc;
    // Reading 100 stored bytes from offset 500 leaves the counter at 600, so an entry at 600 opens
    // without a seek.
    if (rEntry.m_aValue[2] != s_uiArcSeek) {
        s_uiArcSeek = rEntry.m_aValue[2];
        if (!s_pArchive->Seek(int(s_uiArcSeek), File::SM_START)) {
            s_uiArcSeek = ~0u;
            dravik::Logger::LogError("Archive: cannot seek to entry %u", p_uiIndex);
        }
    }
    return true;
}

unsigned Archiver::ReadVirtualFile(unsigned, unsigned p_uiSize, void* p_pBuffer)
{
    tArc* pArc = s_pArc;
    if (!pArc || !s_pArchive || !p_pBuffer) return 0;
    // An entry never hands out more than its own raw size.
    unsigned uiSize = p_uiSize < pArc->m_uiRawLeft ? p_uiSize : pArc->m_uiRawLeft;
    if (uiSize == 0) return 0;
    unsigned uiRead = 0;
    if (pArc->m_pDecoder) {
        // The counter goes in by reference because it must advance by the compressed bytes taken
        // from the file, not by the raw bytes produced.
        uiRead = StreamDecode(pArc, s_pArchive, uiSize, p_pBuffer, s_uiArcSeek);
    } else {
        int iRead = s_pArchive->Read(p_pBuffer, int(uiSize), int(uiSize));
        uiRead = iRead > 0 ? unsigned(iRead) : 0;
        s_uiArcSeek += uiRead;
    }
    if (uiRead < uiSize) {
        dravik::Logger::LogError("Archive: entry %u ended after %u of %u bytes", pArc->m_uiIndex, uiRead, uiSize);
        // Whatever is left of the entry is unusable; later reads give nothing.
        pArc->m_uiRawLeft = 0;
        // The file position is no longer known, and this value makes the next open seek.
        s_uiArcSeek = ~0u;
        return uiRead;
    }
    pArc->m_uiRawLeft -= uiRead;
    return uiRead;
}

// Alternates refilling and decoding until the wanted bytes are out or the stream stops. The output
// counters restart with each call, but decoder state and unread input stay in the entry, so the
// next call goes on mid-stream.
unsigned Archiver::StreamDecode(tArc* p_pArc, File* p_pFile, unsigned p_uiSize, void* p_pOut, unsigned& p_uiCounter)
{
    p_pArc->m_uiOutProduced = 0;
    p_pArc->m_uiOutWanted = p_uiSize;
    Byte* pOut = static_cast<Byte*>(p_pOut);
    while (p_pArc->m_uiOutProduced < p_pArc->m_uiOutWanted) {
        if (NeedsInput(p_pArc)) {
            int iRead = RefillInput(p_pArc, p_pFile);
            if (iRead <= 0) break;
            p_uiCounter += unsigned(iRead);
        }
        if (!DecodeBuffered(p_pArc, pOut, p_pArc->m_uiCompressedLeft != 0)) break;
    }
    return p_pArc->m_uiOutProduced;
}

// Tests the entry stored furthest into the archive, since a file cut short loses its tail first.
// Index 0 stands for no entry, so an archive without files counts as whole.
bool Archiver::LastEntryWhole()
{
    unsigned uiLast = 0;
    for (unsigned i = 1; i < s_uiVirtual; ++i)
        if (IsFile(i) && (uiLast == 0 || s_pVirtual[i].m_aValue[2] >= s_pVirtual[uiLast].m_aValue[2])) uiLast = i;
    if (uiLast == 0) return true;
    const unsigned uiRaw = s_pVirtual[uiLast].m_aValue[3];
    // A plain entry is read as it stands; one cut short has fewer bytes than
    // its raw size and is taken for a compressed one, which fails below.
    if (s_pVirtual[uiLast].m_aValue[0] >= uiRaw) return true;
    if (!OpenVirtualFile(uiLast)) return false;
    unsigned char aBuffer[4096];
    unsigned uiTotal = 0;
    for (;;) {
        // A raw size of 10000 comes as 4096, 4096 and 1808, and the short read ends the loop.
        const unsigned uiRead = ReadVirtualFile(uiLast, sizeof(aBuffer), aBuffer);
        uiTotal += uiRead;
        if (uiRead < sizeof(aBuffer)) break;
    }
    CloseVirtualFile(uiLast);
    return uiTotal == uiRaw;
}

void Archiver::CloseVirtualFile(unsigned)
{
    if (!s_pArc) return;
    if (s_pArc->m_pDecoder && s_pArc->m_pDecoder != g_pDecoder) DestroyDecoder(s_pArc->m_pDecoder);
    delete s_pArc;
    s_pArc = nullptr;
}

unsigned Archiver::GetVirtualFileSize(unsigned p_uiIndex)
{
    return IsFile(p_uiIndex) ? s_pVirtual[p_uiIndex].m_aValue[3] : 0;
}

unsigned Archiver::GetOpenSerial()
{
    return s_pArc ? s_pArc->m_uiSerial : 0;
}

// Raw bytes handed out so far: a 10000-byte entry with 5904 left gives 4096.
unsigned Archiver::GetVirtualFileOffset()
{
    if (!s_pArc || !IsFile(s_pArc->m_uiIndex)) return 0;
    return s_pVirtual[s_pArc->m_uiIndex].m_aValue[3] - s_pArc->m_uiRawLeft;
}

void Archiver::SetUseSingleDecoder(bool p_bUse)
{
    s_bUseSingleDecoder = p_bUse;
    if (!p_bUse) DestroyGlobalDecoder();
}

void Archiver::DestroyGlobalDecoder()
{
    if (s_pArc && s_pArc->m_pDecoder && s_pArc->m_pDecoder == g_pDecoder) {
        // The open entry cannot go on without its decoder.
        s_pArc->m_pDecoder = nullptr;
        // With the decoder gone, ReadVirtualFile would take the entry for a plain one and hand out
        // compressed bytes; zero bytes left stops that.
        s_pArc->m_uiRawLeft = 0;
    }
    DestroyDecoder(g_pDecoder);
    g_pDecoder = nullptr;
}

}  // namespace io
