/* The LZMA SDK decoder compiled into the engine. Compiling it here, as one C
   translation unit, keeps the SDK folder off the include path. */
#include <lzma/LzmaDec.c>

#include "io/IO_DecodeHead.h"

/* The SDK's own step decodes a symbol on its fast path only while
   LZMA_REQUIRED_INPUT_MAX bytes of input are left; below that it decodes each
   symbol twice (a trial run, then the real one) and keeps what it cannot use
   in its own small buffer. A stream read through a small input buffer would
   take that path at every buffer edge. This step stops before it instead, so
   the caller can move the unread tail to the front of its buffer and top it
   up, and every symbol but those at the stream's very end is decoded once. */
SRes IoLzma_DecodeHeadToBuf(CLzmaDec* p, Byte* dest, SizeT* destLen, const Byte* src, SizeT* srcLen)
{
    SizeT outSize = *destLen, inSize = *srcLen;
    *destLen = *srcLen = 0;
    if (p->needFlush != 0) {
        /* The range coder's first bytes; with no room to decode into, the SDK's
           step takes just these and returns. */
        ELzmaStatus status;
        SizeT take = inSize;
        SRes res;
        if (p->dicPos == p->dicBufSize) p->dicPos = 0;
        res = LzmaDec_DecodeToDic(p, p->dicPos, src, &take, LZMA_FINISH_ANY, &status);
        *srcLen = take;
        if (res != SZ_OK || p->needFlush != 0) return res;
        src += take;
        inSize -= take;
    }
    if (p->tempBufSize != 0) {
        /* Bytes the SDK's step kept back: only it can go on from them. */
        ELzmaStatus status;
        SizeT used = inSize;
        SRes res;
        *destLen = outSize;
        res = LzmaDec_DecodeToBuf(p, dest, destLen, src, &used, LZMA_FINISH_ANY, &status);
        *srcLen += used;
        return res;
    }
    for (;;) {
        SizeT dicPos, limit, produced;
        SRes res = SZ_OK;
        if (p->dicPos == p->dicBufSize) p->dicPos = 0;
        dicPos = p->dicPos;
        limit = outSize > p->dicBufSize - dicPos ? p->dicBufSize : dicPos + outSize;
        LzmaDec_WriteRem(p, limit);
        if (p->dicPos < limit && inSize >= LZMA_REQUIRED_INPUT_MAX && p->remainLen < kMatchSpecLenStart) {
            SizeT used;
            if (p->needInitState) LzmaDec_InitStateReal(p);
            p->buf = src;
            if (LzmaDec_DecodeReal2(p, limit, src + inSize - LZMA_REQUIRED_INPUT_MAX) != 0) res = SZ_ERROR_DATA;
            used = (SizeT)(p->buf - src);
            src += used;
            inSize -= used;
            *srcLen += used;
        }
        produced = p->dicPos - dicPos;
        memcpy(dest, p->dic + dicPos, produced);
        dest += produced;
        outSize -= produced;
        *destLen += produced;
        if (res != SZ_OK) return res;
        if (produced == 0 || outSize == 0) return SZ_OK;
    }
}
