#include "xml/XML_Document.h"

#include "GLO_Logger.h"
#include "io/IO_File.h"
#include "xml/XML_Escape.h"

namespace xml {

namespace {
bool WriteText(io::File* p_pFile, const char* p_sz)
{
    int iLen = 0;
    while (p_sz[iLen]) ++iLen;
    return p_pFile->Write(p_sz, iLen) == iLen;
}
}  // namespace

bool Document::UpdateFile(const char* p_szPath, bool p_bPlayerData)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_WRITE_BINARY, p_bPlayerData);
    if (!pFile) {
        dravik::Logger::LogError("Failed to write %s\n", p_szPath ? p_szPath : "");
        return false;
    }
    bool bOk = true;
    for (const Element* p = m_pTop->IterateChildren(nullptr); p; p = m_pTop->IterateChildren(p))
        bOk = SaveTag(pFile, p, 0) && bOk;
    // A short write leaves the stream in error, so the atomic close keeps the
    // previous file.
    bOk = io::File::Close(pFile) && bOk;
    if (!bOk) dravik::Logger::LogError("Failed to write %s\n", p_szPath);
    return bOk;
}

// Names and values are written whole (no fixed-size composing buffer), so a
// long value is never cut on its way back to disk.
bool Document::SaveTag(io::File* p_pFile, const Element* p_pElement, unsigned p_uiDepth)
{
    // The reader never builds a deeper tree; a deeper one is refused rather
    // than written by recursing without end.
    if (p_uiDepth >= kMaxDepth) {
        dravik::Logger::LogError("xml: element <%s> is nested deeper than %u levels; not written\n",
                                 p_pElement->m_szName, kMaxDepth);
        return false;
    }
    bool bOk = WriteTabs(p_pFile, p_uiDepth);
    bOk = WriteText(p_pFile, "<") && WriteText(p_pFile, p_pElement->m_szName) && bOk;
    const Attribute* pFirst = p_pElement->m_pFirstAttribute;
    for (const Attribute* p = pFirst; p; p = p->m_pNext == pFirst ? nullptr : p->m_pNext) {
        bOk = WriteText(p_pFile, " ") && WriteText(p_pFile, p->m_szName) && bOk;
        bOk = WriteText(p_pFile, "=\"") && WriteValue(p_pFile, p->m_szValue ? p->m_szValue : "") &&
              WriteText(p_pFile, "\"") && bOk;
    }
    if (!p_pElement->m_pFirstChild) return WriteText(p_pFile, "/>\n") && bOk;
    bOk = WriteText(p_pFile, ">\n") && bOk;
    for (const Element* p = p_pElement->IterateChildren(nullptr); p; p = p_pElement->IterateChildren(p))
        bOk = SaveTag(p_pFile, p, p_uiDepth + 1) && bOk;
    bOk = WriteTabs(p_pFile, p_uiDepth) && bOk;
    return WriteText(p_pFile, "</") && WriteText(p_pFile, p_pElement->m_szName) && WriteText(p_pFile, ">\n") && bOk;
}

}  // namespace xml
