#ifndef XML_ESCAPE_H
#define XML_ESCAPE_H

namespace io {
class File;
}

namespace xml {

// Writes an attribute value so that the reader gives it back unchanged: the
// reader ends a value at the next double quote, so a double quote inside it
// is written as &quot; (which the reader turns back into a quote). Every
// other character is written as it is. Returns false when a write fell short.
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
