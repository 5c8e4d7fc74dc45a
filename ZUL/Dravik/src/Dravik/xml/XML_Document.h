#ifndef XML_DOCUMENT_H
#define XML_DOCUMENT_H

#include "xml/XML_Element.h"

namespace ZUL {
template <typename T>
class ExpList;
}
namespace io {
class File;
}

namespace xml {

// The engine's XML reader: elements and double-quoted attributes under an
// artificial top element named "root". Text between tags, comments and
// declarations are skipped; parsing stops silently at the first tag it
// cannot read and keeps the tree built up to there.
class Document {
public:
    Document(const char* p_szPath, bool p_bPlayerData);
    explicit Document(io::File* p_pFile);
    Document(char* p_pText, int p_iLength);
    ~Document();

    Element* GetRoot() const { return m_pTop; }
    // Whether the text was read to its end with every element closed; a text
    // cut short, or one stopped at a tag that cannot be read, is not.
    bool IsComplete() const { return m_bComplete; }

    // Writes every child of the top element back through the atomic write;
    // false (the previous file kept) when the file cannot be written.
    bool UpdateFile(const char* p_szPath, bool p_bPlayerData);
    static bool SaveTag(io::File* p_pFile, const Element* p_pElement, unsigned p_uiDepth);

private:
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void Init();
    void MakePools(const char* p_pText, int p_iLength);
    void ParseText(const char* p_pText, int p_iLength);
    void LoadFile(io::File* p_pFile);
    bool ReadTag();
    bool ReadStartTag();
    bool ReadAttribute(unsigned p_uiElement);
    int NameEnd(bool p_bStopAtEquals) const;
    // Copies a name or value into the text pool; p_bHasAmpersand (a value
    // holding an '&') turns each "&quot;" in it into a quote.
    unsigned AddText(const char* p_p, int p_iLength, bool p_bHasAmpersand);
    void SkipSpace();
    void CloseCurrent();
    unsigned NewElement(unsigned p_uiNameOffset);
    void Finish();

    int m_iPos;
    const char* m_pText;
    int m_iLength;
    Element* m_pCurrent;
    unsigned m_uiCurrent;  // while parsing: 1-based number of the current element
    unsigned m_uiDepth;    // while parsing: levels below the top element of the current one
    Element* m_pTop;
    ZUL::ExpList<char>* m_pNames;
    ZUL::ExpList<Element>* m_pElements;
    ZUL::ExpList<Attribute>* m_pAttributes;
    bool m_bReadToEnd;  // while parsing: no tag is left after the last one read
    bool m_bComplete;
    bool m_bAmpersands;  // while parsing: the text holds an '&', so values are checked for "&quot;"
    bool m_bFull;        // while parsing: a pool could not grow, so the text is not read
};

}  // namespace xml

#endif
