#ifndef XML_ESCAPE_H
#define XML_ESCAPE_H

namespace io {
class File;
}

namespace xml {

// The reader ends a value at the next double quote, so a double quote inside
// a value is written as &quot;, and the reader turns &quot; and &amp; back
// into '"' and '&'. Every other entity text stays as it is written.

// What the writer writes for the character at p_p: "&quot;" for a double
// quote, "&amp;" for an '&' that would otherwise read back as an escape;
// null when the character is written as it is (any other '&' included, so
// that values that never held an escape keep their bytes).
const char* EscapeAt(const char* p_p);

// The character that the escape at p_p (an '&' with p_iLeft bytes from it on)
// stands for, with its length in *p_pLength; 0 when no escape starts there.
char UnescapeAt(const char* p_p, int p_iLeft, int* p_pLength);

// Writes an attribute value so that the reader gives it back unchanged.
// Returns false when a write fell short.
bool WriteValue(io::File* p_pFile, const char* p_szValue);

// Writes p_uiCount tab characters in as few writes as a fixed run of tabs
// allows, so that indenting costs one write per line, not one per level.
bool WriteTabs(io::File* p_pFile, unsigned p_uiCount);

// The deepest nesting the reader builds and the saver writes. Real documents
// stay far below it; deeper input is cut with a log line, so that code that
// walks a tree recursively never runs out of stack.
const unsigned kMaxDepth = 256;

}  // namespace xml

#endif
