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

}  // namespace xml

#endif
