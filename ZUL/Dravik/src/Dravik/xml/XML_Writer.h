#ifndef XML_WRITER_H
#define XML_WRITER_H

#include "ZUL_List.h"

namespace io {
class File;
}

namespace xml {

// Streams XML in the reader's dialect into an open file: tab-indented
// elements with double-quoted attributes. It keeps only the nesting depth;
// the caller ends lines and closes what it opened.
class Writer {
public:
    // An element's name with its attribute names and values, gathered before
    // it is written.
    class Element {
    public:
        Element();
        ~Element();
        // Adds a copy of the whole value.
        void AddValue(const char* p_szValue);

        const char* m_szName;
        ZUL::List<const char*> m_lNames;
        ZUL::List<const char*> m_lValues;
        bool m_bOwnsNames;

    private:
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;
    };

    explicit Writer(io::File* p_pFile);

    void WriteElement(const char* p_szName, bool p_bSelfClosing, ZUL::List<const char*>& p_lNames,
                      ZUL::List<const char*>& p_lValues);
    void WriteElement(Element* p_pElement, bool p_bSelfClosing);
    void WriteElement(const char* p_szName, bool p_bSelfClosing, const char* p_szName1, const char* p_szValue1,
                      const char* p_szName2 = nullptr, const char* p_szValue2 = nullptr,
                      const char* p_szName3 = nullptr, const char* p_szValue3 = nullptr);
    void WriteAttribute(const char* p_szName, const char* p_szValue);
    void WriteClosingTag(const char* p_szName);
    void WriteLineBreak();

    int GetDepth() const { return m_iDepth; }

private:
    void WriteTabs(int p_iCount);
    void WriteText(const char* p_szText);

    int m_iDepth;
    io::File* m_pFile;
};

}  // namespace xml

#endif
