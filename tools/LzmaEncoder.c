/* The LZMA SDK encoder, for the archive writer. */
#include <lzma/LzFind.c>
#include <lzma/LzmaEnc.c>
