#pragma once
// A fixture that reads the sample title (ZOQ_TITLE_DIR) through its archive,
// as the game does, without starting the app, and checks on the title's
// sound ids and curriculum lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "StandIn.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace gametest {

class ArchivedTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A master heap made here is the fixture's own, and goes at its
        // end: a later test in the process may make its own in its place.
        if (!mem::g_pMasterHeap) {
            ASSERT_TRUE(mem::CreateMasterHeap(0x700000));
            mem::PushCurrentHeap(mem::g_pMasterHeap);
            m_bOwnHeap = true;
        }
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        io::File::SetFilenamePrefix("");
        ASSERT_TRUE(io::Archiver::LoadArc("data.arc"));
    }
    void TearDown() override
    {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
        if (m_bOwnHeap) {
            mem::PopCurrentHeap();
            mem::DestroyMasterHeap();
        }
    }

private:
    bool m_bOwnHeap = false;
};

// p_szFormat with the number p_i put in, e.g. Num("image_%d", 3).
inline std::string Num(const char* p_szFormat, int p_i)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, p_szFormat, p_i);
    return sz;
}

// Adds the ids of the sounds in the title's audio/soundid.conf to p_rIds.
inline void ReadSoundIds(std::set<std::string>& p_rIds)
{
    xml::Document doc("audio/soundid.conf", false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    ASSERT_NE(top, nullptr);
    for (const xml::Element* e = top->IterateChildren(nullptr, "sound"); e; e = top->IterateChildren(e, "sound"))
        if (e->GetAttribute("id")) p_rIds.insert(e->GetAttribute("id"));
}

// Checks that the title's curriculum list p_szList names its sublevels
// p_lWant, in this order.
inline void ExpectSublevelNames(const char* p_szList, const std::vector<std::string>& p_lWant)
{
    xml::Document doc("curriculum/CurriculumInitXML.CIF", false);
    const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    ASSERT_NE(top, nullptr);
    const xml::Element* list = top->FindChild(p_szList);
    ASSERT_NE(list, nullptr) << p_szList;
    const xml::Element* levels = list->FindChild("Levels");
    ASSERT_NE(levels, nullptr) << p_szList;
    std::vector<std::string> names;
    for (const xml::Element* e = levels->IterateChildren(nullptr, "Sublevel"); e;
         e = levels->IterateChildren(e, "Sublevel"))
        names.push_back(e->GetAttribute("Name") ? e->GetAttribute("Name") : "");
    EXPECT_EQ(p_lWant, names) << p_szList;
}

}  // namespace gametest
