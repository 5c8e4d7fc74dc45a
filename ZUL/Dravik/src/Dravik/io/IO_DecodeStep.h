#ifndef IO_DECODESTEP_H
#define IO_DECODESTEP_H

#include "io/IO_DecodeHead.h"
#include "io/IO_Decoder.h"
#include "io/IO_File.h"

#include <cstring>

namespace io {

// The steps of decoding an LZMA stream read in pieces from a file, shared by
// the open archive entry (tArc) and the pack being preloaded (tMtp): both keep
// an input buffer m_aInput with m_uiInPos/m_uiInLen, the compressed bytes
// still in the file, the decoder, and the bytes produced and wanted.

// True when the input buffer holds fewer bytes than the decoder's longest
// symbol may need and the file has more: decoding on would take the
// decoder's slow path, so the buffer is refilled first.
template <class Stream>
bool NeedsInput(const Stream* p_pStream)
{
    return p_pStream->m_uiCompressedLeft > 0 && p_pStream->m_uiInLen - p_pStream->m_uiInPos < LZMA_REQUIRED_INPUT_MAX;
}

// Moves the unread tail of the input buffer to its front and fills the rest
// of it with the compressed bytes left; gives the bytes read, 0 or less when
// the file gave none.
template <class Stream>
int RefillInput(Stream* p_pStream, File* p_pFile)
{
    const unsigned uiKeep = p_pStream->m_uiInLen - p_pStream->m_uiInPos;
    if (uiKeep > 0 && p_pStream->m_uiInPos > 0)
        std::memmove(p_pStream->m_aInput, p_pStream->m_aInput + p_pStream->m_uiInPos, uiKeep);
    p_pStream->m_uiInPos = 0;
    p_pStream->m_uiInLen = uiKeep;
    const unsigned uiRoom = unsigned(sizeof(p_pStream->m_aInput)) - uiKeep;
    const unsigned uiWant = p_pStream->m_uiCompressedLeft > uiRoom ? uiRoom : p_pStream->m_uiCompressedLeft;
    int iRead = p_pFile->Read(p_pStream->m_aInput + uiKeep, int(uiWant), int(uiWant));
    if (iRead <= 0) return iRead;
    p_pStream->m_uiInLen += unsigned(iRead);
    p_pStream->m_uiCompressedLeft -= unsigned(iRead);
    return iRead;
}

// Decodes what the input buffer holds towards the bytes wanted at p_pOut.
// While more input can come (p_bMoreInput) the decoder stops short of the
// buffer's last few bytes, which the next refill carries over. False when
// decoding must stop: a decoder error, or no progress while the buffer still
// holds enough input or no more input can come, which means the stream ended.
template <class Stream>
bool DecodeBuffered(Stream* p_pStream, Byte* p_pOut, bool p_bMoreInput)
{
    SizeT uiOut = p_pStream->m_uiOutWanted - p_pStream->m_uiOutProduced;
    SizeT uiIn = p_pStream->m_uiInLen - p_pStream->m_uiInPos;
    Byte* pOut = p_pOut + p_pStream->m_uiOutProduced;
    const Byte* pIn = p_pStream->m_aInput + p_pStream->m_uiInPos;
    SRes iRes;
    if (p_bMoreInput) {
        iRes = IoLzma_DecodeHeadToBuf(p_pStream->m_pDecoder, pOut, &uiOut, pIn, &uiIn);
    } else {
        ELzmaStatus eStatus;
        iRes = LzmaDec_DecodeToBuf(p_pStream->m_pDecoder, pOut, &uiOut, pIn, &uiIn, LZMA_FINISH_ANY, &eStatus);
    }
    p_pStream->m_uiInPos += unsigned(uiIn);
    p_pStream->m_uiOutProduced += unsigned(uiOut);
    if (iRes != SZ_OK) return false;
    if (uiOut != 0 || uiIn != 0) return true;
    return p_bMoreInput && p_pStream->m_uiInLen - p_pStream->m_uiInPos < LZMA_REQUIRED_INPUT_MAX;
}

}  // namespace io

#endif
