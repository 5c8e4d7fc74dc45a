/* The LZMA SDK encoder, for the test-side archive writer. */
#include <lzma/LzFind.c>
#include <lzma/LzmaEnc.c>
