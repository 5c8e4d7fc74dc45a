// End to end: the game module in the host, headless, on the sample title. A
// prepared save (journey 1, the flight tutorial seen) walks from the menus to
// the map and continues into a flight: launch, boost, steer, land, summary,
// relaunch; a second save stands before the pursuit leg and catches the rival.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HostRun {
    int iExit = -1;
    std::string sLog;
    std::string sDir;
};

// Runs the host on a copy of the prepared save with the given last leg of
// journey 1 and the script run/<name>.
HostRun RunFlight(const std::string& p_sScript, int p_iLastLeg, const std::string& p_sArgs)
{
    HostRun r;
    char szTemplate[] = "/tmp/zoq_flightrun_XXXXXX";
    const char* szDir = mkdtemp(szTemplate);
    if (szDir == nullptr) return r;
    r.sDir = std::string(szDir) + "/";
    const std::string zoq = r.sDir + "players/1/zoq/";
    const std::string src = std::string(FLIGHT_TEST_DIR) + "run/";
    if (std::system(("mkdir -p '" + zoq + "' '" + r.sDir + "shots'").c_str()) != 0) return r;
    std::string save = ReadFile(src + "gamesave_3.save");
    const size_t at = save.find("<m_iLastLeg>");
    const size_t first = save.find("<0 value=\"", at);
    if (at == std::string::npos || first == std::string::npos) return r;
    const size_t end = save.find('"', first + 10);
    save.replace(first + 10, end - first - 10, std::to_string(p_iLastLeg));
    std::ofstream(zoq + "gamesave_3.save", std::ios::binary) << save;
    std::ofstream(zoq + "permsave_3.save", std::ios::binary) << ReadFile(src + "permsave_3.save");
    const std::string sLog = r.sDir + "host.log";
    const std::string sCommand = std::string("'") + ZOQ_HOST_PROGRAM + "' --title '" + ZOQ_TITLE_DIR +
                                 "' --player-data '" + r.sDir + "players/' --screenshot-dir '" + r.sDir + "shots' " +
                                 p_sArgs + " --script '" + src + p_sScript + "' '" + ZOQ_GAME_MODULE + "' >'" + sLog +
                                 "' 2>&1";
    const int iStatus = std::system(sCommand.c_str());
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    r.sLog = ReadFile(sLog);
    return r;
}

struct Image {
    int iWidth = 0, iHeight = 0;
    std::vector<uint8_t> lRGBA;
};

bool ReadPng(const std::string& p_sPath, Image& p_rImage)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p_sPath.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    p_rImage.iWidth = static_cast<int>(image.width);
    p_rImage.iHeight = static_cast<int>(image.height);
    p_rImage.lRGBA.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, p_rImage.lRGBA.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::string Shot(const HostRun& p_run, int p_iFrame)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "frame-%06d.png", p_iFrame);
    return p_run.sDir + "shots/" + sz;
}

// Compares a screenshot with its golden; with ZOQ_UPDATE_GOLDENS=1 it
// replaces the golden instead.
void ExpectGolden(const HostRun& p_run, int p_iFrame, const std::string& p_sGolden)
{
    const std::string sGolden = std::string(FLIGHT_TEST_DIR) + "golden/" + p_sGolden;
    const char* szUpdate = std::getenv("ZOQ_UPDATE_GOLDENS");
    if (szUpdate != nullptr && szUpdate[0] == '1') {
        std::ofstream(sGolden, std::ios::binary) << ReadFile(Shot(p_run, p_iFrame));
        return;
    }
    Image shot, golden;
    ASSERT_TRUE(ReadPng(Shot(p_run, p_iFrame), shot)) << "no screenshot of frame " << p_iFrame;
    ASSERT_TRUE(ReadPng(sGolden, golden)) << "no golden " << sGolden;
    ASSERT_EQ(shot.iWidth, golden.iWidth);
    ASSERT_EQ(shot.iHeight, golden.iHeight);
    int iBad = 0;
    for (size_t i = 0; i < shot.lRGBA.size(); ++i)
        if (std::abs(int(shot.lRGBA[i]) - int(golden.lRGBA[i])) > kTolerance) ++iBad;
    EXPECT_EQ(iBad, 0) << p_sGolden << ": " << iBad << " channel values differ by more than " << kTolerance;
}

int Count(const std::string& p_sText, const std::string& p_sPart)
{
    int n = 0;
    for (size_t at = p_sText.find(p_sPart); at != std::string::npos; at = p_sText.find(p_sPart, at + 1)) ++n;
    return n;
}

bool InOrder(const std::string& p_sText, const std::vector<std::string>& p_lParts)
{
    size_t pos = 0;
    for (const std::string& part : p_lParts) {
        pos = p_sText.find(part, pos);
        if (pos == std::string::npos) return false;
        pos += part.size();
    }
    return true;
}

// The value of a one-line save entry, e.g. <m_iGemCount value="3"/>.
std::string SaveValue(const std::string& p_sSave, const std::string& p_sKey)
{
    const size_t at = p_sSave.find("<" + p_sKey + " value=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + p_sKey.size() + 9;
    return p_sSave.substr(from, p_sSave.find('"', from) - from);
}

}  // namespace
