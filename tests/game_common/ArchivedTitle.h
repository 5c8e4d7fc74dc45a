#pragma once
// A fixture that reads the sample title (ZOQ_TITLE_DIR) through its archive,
// as the game does, without starting the app.
#include <gtest/gtest.h>

#include "StandIn.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace gametest {

class ArchivedTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mem::g_pMasterHeap) {
            mem::CreateMasterHeap(0x700000);
            mem::PushCurrentHeap(mem::g_pMasterHeap);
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
    }
};

}  // namespace gametest
