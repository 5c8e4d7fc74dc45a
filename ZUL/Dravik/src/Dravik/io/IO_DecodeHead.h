#ifndef IO_DECODEHEAD_H
#define IO_DECODEHEAD_H

#include <lzma/LzmaDec.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes like LzmaDec_DecodeToBuf (finish mode LZMA_FINISH_ANY) while at
   least LZMA_REQUIRED_INPUT_MAX bytes of src are unread, and stops there: the
   unread tail is for the caller to carry into its next piece of input. A
   stream's last bytes go through LzmaDec_DecodeToBuf. */
SRes IoLzma_DecodeHeadToBuf(CLzmaDec* p, Byte* dest, SizeT* destLen, const Byte* src, SizeT* srcLen);

#ifdef __cplusplus
}
#endif

#endif
