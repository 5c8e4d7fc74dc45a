// The screen files the repository holds (the title's and the screen fuzz
// seeds) with every engine view type: loaded, saved and loaded again, they
// give the same values (16.16 raw) and are saved as the same text.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GuiFixture.h"
#include "GuiHeadless.h"
#include "ViewDump.h"
#include "gui/GUI_ViewTypes.h"
#include "io/IO_File.h"
#include "xml/XML_Writer.h"

namespace guitest {
namespace {

std::string SaveText(gui::View* p_pView)
{
    io::File* f = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        xml::Writer w(f);
        p_pView->Save(&w, true, 480, 272);
    }
    unsigned char* p = f->GetMemFileBufferPtr();
    std::string s = p != nullptr ? std::string(reinterpret_cast<char*>(p), size_t(f->GetSize())) : std::string();
    io::File::Close(f);
    return s;
}

std::vector<std::filesystem::path> ScreenFiles()
{
    const char* szRoot = std::getenv("ZOQ_SOURCE_DIR");
    const std::filesystem::path root(szRoot ? szRoot : "../..");
    std::vector<std::filesystem::path> files;
    for (const char* szDir : {"title/src/base/files/gui", "fuzz/gui/corpus/fuzz_gui_screen"})
        for (const auto& entry : std::filesystem::directory_iterator(root / szDir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RoundTripTest : public GuiHeadlessTest {
protected:
    void SetUp() override
    {
        GuiHeadlessTest::SetUp();
        // Every engine type once, in the engine's order.
        gui::View::Cleanup();
        gui::RegisterViewTypes();
    }
};

TEST_F(RoundTripTest, EveryScreenFileOfTheRepositoryRoundTrips)
{
    const std::vector<std::filesystem::path> files = ScreenFiles();
    ASSERT_GE(files.size(), 2u);
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto first = Load(ss.str());
        ASSERT_NE(first, nullptr);
        if (first->GetChildCount() == 0) continue;  // a seed that is no screen
        const std::string saved = SaveText(first->GetChild(0));
        auto second = Load(saved);
        ASSERT_GT(second->GetChildCount(), 0) << path << "\n" << saved;
        EXPECT_EQ(Dump(second->GetChild(0)), Dump(first->GetChild(0))) << path << "\n" << saved;
        EXPECT_EQ(SaveText(second->GetChild(0)), saved) << path;
    }
}

}  // namespace
}  // namespace guitest
