/* The LZMA SDK decoder compiled into the engine. Compiling it here, as one C
   translation unit, keeps the SDK folder off the include path. */
#include <lzma/LzmaDec.c>
