#ifndef IO_DECODESTEP_H
#define IO_DECODESTEP_H

#include "io/IO_Decoder.h"
#include "io/IO_File.h"

namespace io {

// The steps of decoding an LZMA stream read in pieces from a file, shared by
// the open archive entry (tArc) and the pack being preloaded (tMtp): both keep
// an input buffer m_aInput with m_uiInPos/m_uiInLen, the compressed bytes
// still in the file, the decoder, and the bytes produced and wanted.

// Refills the empty input buffer with up to a buffer's worth of the
// compressed bytes left; gives the bytes read, 0 or less when the file gave
// none.
template <class Stream>
int RefillInput(Stream* p_pStream, File* p_pFile)
{
    unsigned uiWant = p_pStream->m_uiCompressedLeft > sizeof(p_pStream->m_aInput)
                          ? unsigned(sizeof(p_pStream->m_aInput))
                          : p_pStream->m_uiCompressedLeft;
    int iRead = p_pFile->Read(p_pStream->m_aInput, int(uiWant), int(uiWant));
    if (iRead <= 0) return iRead;
    p_pStream->m_uiInLen = unsigned(iRead);
    p_pStream->m_uiInPos = 0;
    p_pStream->m_uiCompressedLeft -= unsigned(iRead);
    return iRead;
}

// Decodes what the input buffer holds towards the bytes wanted at p_pOut.
// False when decoding must stop: a decoder error, or no progress while the
// buffer still holds input or no more input can come (p_bMoreInput false),
// which means the stream ended early.
template <class Stream>
bool DecodeBuffered(Stream* p_pStream, Byte* p_pOut, bool p_bMoreInput)
{
    SizeT uiOut = p_pStream->m_uiOutWanted - p_pStream->m_uiOutProduced;
    SizeT uiIn = p_pStream->m_uiInLen - p_pStream->m_uiInPos;
    ELzmaStatus eStatus;
    SRes iRes = LzmaDec_DecodeToBuf(p_pStream->m_pDecoder, p_pOut + p_pStream->m_uiOutProduced, &uiOut,
                                    p_pStream->m_aInput + p_pStream->m_uiInPos, &uiIn, LZMA_FINISH_ANY, &eStatus);
    p_pStream->m_uiInPos += unsigned(uiIn);
    p_pStream->m_uiOutProduced += unsigned(uiOut);
    if (iRes != SZ_OK) return false;
    return !(uiOut == 0 && uiIn == 0 && (p_pStream->m_uiInPos < p_pStream->m_uiInLen || !p_bMoreInput));
}

}  // namespace io

#endif
