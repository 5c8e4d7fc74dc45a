#ifndef ZUL_DEBUGPRINTF_H
#define ZUL_DEBUGPRINTF_H

// Trace output to the platform's debug service. The printf-style calls format
// with the runtime's printf into 1024-byte buffers; longer text is cut.

// Writes a finished line; a '%' in it is printed literally.
void DebugMessage(const char* p_sText);

int DebugPrintf(const char* p_sFormat, ...) __attribute__((format(printf, 1, 2)));
int DebugPrintf1(const char* p_sFormat, ...) __attribute__((format(printf, 1, 2)));

// Indented trace: a negative delta is applied before printing, a positive one
// after, so a block's opening line stays at the old depth.
int DebugPrintfIndent(int p_iDelta, const char* p_sFormat, ...) __attribute__((format(printf, 2, 3)));

#endif
