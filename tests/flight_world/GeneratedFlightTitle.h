#pragma once
// A flight world fixture over a title made from the base, flight, shell,
// front end and orchard sources (no sounds run), written loose into a
// temporary folder once for the suite and read as the game reads it. Each
// suite names itself as Suite so that it keeps a title of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "FlightWorldTestSupport.h"
#include "tools/TitleGenerator.h"

namespace flighttest {

template <class Suite>
class GeneratedFlightTitle : public FlightWorldTest {
protected:
    static void SetUpTestSuite()
    {
        char szTemplate[] = "/tmp/zoq_flight_title_XXXXXX";
        s_sRoot = mkdtemp(szTemplate);
        const std::string src = std::string(ZOQ_SOURCE_DIR) + "/title/src/";
        std::string cmd = "mkdir -p '" + s_sRoot + "/src' && ln -s '" + src + "base' '" + src + "flight' '" + src +
                          "shell' '" + src + "frontend' '" + src + "apple_orchard' '" + s_sRoot + "/src/'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
        ztool::TitleOptions options;
        options.sSource = s_sRoot + "/src";
        options.sLoose = s_sRoot + "/title";
        options.bAudio = options.bVoices = false;
        std::ostringstream log;
        s_sError = ztool::GenerateTitle(options, log).sError;
    }
    static void TearDownTestSuite()
    {
        std::string cmd = "rm -rf '" + s_sRoot + "'";
        if (std::system(cmd.c_str()) != 0) s_sRoot.clear();
    }
    void SetUp() override
    {
        FlightWorldTest::SetUp();
        ASSERT_EQ("", s_sError);
        standin::SetTitlePath(s_sRoot + "/title/");
    }
    static inline std::string s_sRoot;
    static inline std::string s_sError;
};

}  // namespace flighttest
