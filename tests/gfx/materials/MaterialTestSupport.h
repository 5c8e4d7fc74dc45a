/*
 * Turns XML strings into loaded materials and gives each test a clean engine environment.
 * LoadMaterial parses its text through ParsedXml and passes the first element to
 * Material::LoadFromXml, and QuadMaterial builds a text for that path. WriteXml goes the other
 * way, from a writer callback to a string. MaterialTest swaps global state (title path, file
 * prefix, loggers) in SetUp, and Logged searches the lines its log output collects.
 */
#ifndef MATERIAL_TEST_SUPPORT_H
#define MATERIAL_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GLO_Logger.h"
#include "StandIn.h"
#include "engine/LogLineCapture.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialPass.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"
#include "support/TestDirs.h"

namespace mattest {

// A parsed document over its own copy of the text.
class ParsedXml {
public:
    explicit ParsedXml(const std::string& p_sText) : m_text(p_sText.begin(), p_sText.end())
    {
        // The terminator is stored but not counted: a text of 5 characters gives a buffer of 6
        // bytes and a document size of 5.
        m_text.push_back(0);
        m_pDoc.reset(new xml::Document(m_text.data(), static_cast<int>(p_sText.size())));
    }
    const xml::Element* Root() const { return m_pDoc->GetRoot(); }
    // The first top-level element.
    const xml::Element* First() const { return Root() ? Root()->IterateChildren(nullptr) : nullptr; }

private:
    // Declared before m_pDoc, so it is destroyed after the document that was built over it.
    std::vector<char> m_text;
    std::unique_ptr<xml::Document> m_pDoc;
};

// The text an xml::Writer makes.
template <class F>
std::string WriteXml(F p_write)
{
    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        // The inner scope destroys the writer before the buffer is read, so whatever its
        // destructor does to the file is already done.
        xml::Writer writer(pFile);
        p_write(writer);
    }
    const unsigned char* p = pFile->GetMemFileBufferPtr();
    // Copied by length before Close, because p points into the file's own memory.
    std::string s = p ? std::string(reinterpret_cast<const char*>(p), pFile->GetSize()) : std::string();
    io::File::Close(pFile);
    return s;
}

// A material loaded from the first element of a text; null when it fails.
inline ZUL::sptr<gfx::Material> LoadMaterial(const std::string& p_sText)
{
    ParsedXml doc(p_sText);
    ZUL::sptr<gfx::Material> m(new gfx::Material());
    if (!doc.First() || !m->LoadFromXml(doc.First(), nullptr, false)) return ZUL::sptr<gfx::Material>();
    return m;
}

// One technique "shading" with one textured pass and the given extra text.
inline std::string QuadMaterial(const char* p_szName, const std::string& p_sExtra = "")
{
    return std::string("<material name=\"") + p_szName +
           "\"><technique name=\"shading\"><shaders vs=\"quad.fx:vs_main\" ps=\"quad.fx:ps_main\"/>"
           "<alpha blend=\"on\"/></technique>" +
           p_sExtra + "</material>";
}

// Every test runs on the master heap with a fresh title directory and the
// engine's log lines captured.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The heap outlives each test, since TearDown leaves it in place, so later tests skip both
        // the creation and the push.
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
        }
        // mkdtemp rewrites the X's in place, which is why this is a writable array and not a
        // pointer to a literal.
        char szTemplate[] = "/tmp/zoq_mat_XXXXXX";
        m_sRoot = mkdtemp(szTemplate);
        m_sTitle = m_sRoot + "/";
        standin::SetTitlePath(m_sTitle);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        dravik::Logger::DeleteLoggers();
        dravik::Logger::AddLogOutput(new enginetest::LogLineCapture(m_lLog));
    }
    void TearDown() override
    {
        dravik::Logger::DeleteLoggers();
        zoq_test::RemoveTree(m_sRoot);
    }
    void WriteFile(const std::string& p_sName, const std::string& p_sText)
    {
        std::string sPath = m_sTitle + p_sName;
        // The scan starts behind the title directory: "a/b/c.xml" makes "a", then "a/b". The
        // result of mkdir is ignored, so a directory that already exists does no harm.
        for (size_t i = m_sTitle.size(); i < sPath.size(); ++i)
            if (sPath[i] == '/') mkdir(sPath.substr(0, i).c_str(), 0755);
        std::ofstream(sPath, std::ios::binary) << p_sText;
    }
    bool Logged(const std::string& p_sText) const { return enginetest::AnyLineContains(m_lLog, p_sText); }

    std::string m_sRoot;
    std::string m_sTitle;
    std::vector<std::string> m_lLog;
};

}  // namespace mattest

#endif
