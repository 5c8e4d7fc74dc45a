#ifndef IO_DECODER_H
#define IO_DECODER_H

#include <lzma/LzmaDec.h>

namespace io {

// Every LZMA stream of the archive and of the packs is headerless and uses
// these fixed properties: lc 3, lp 0, pb 2 and a 512 KiB dictionary.
static const unsigned kLzmaDictionarySize = 0x80000;
// Raw bytes one stored byte may stand for, with room to spare over LZMA's
// best (about 7000): sizes declared beyond it are refused before anything is
// allocated for them.
static const unsigned long long kMaxLzmaRatio = 16384;

// Allocator handed to the decoder: its blocks come from the current heap.
void* CustomAlloc(void* p_pAlloc, size_t p_uSize);
void CustomFree(void* p_pAlloc, void* p_pAddress);
extern ISzAlloc l_cCustomMem;

// A new decoder with the fixed properties, tables and dictionary allocated
// and the state initialised; null (with a log line) when memory runs out.
CLzmaDec* CreateDecoder();
// Sets up a decoder that lives elsewhere (on the stack); false when memory
// runs out. Free it with LzmaDec_Free(decoder, &l_cCustomMem).
bool InitDecoder(CLzmaDec* p_pDecoder);
// Frees the decoder's buffers and the object made by CreateDecoder.
void DestroyDecoder(CLzmaDec* p_pDecoder);

}  // namespace io

#endif
