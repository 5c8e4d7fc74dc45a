#pragma once
// Shared by the front end's end-to-end runs: the input scripts under run/ and
// the goldens under golden/ of this folder (ZOQ_FRONTEND_TEST_DIR).
#include <string>
#include <vector>

#include "support/GoldenImage.h"
#include "support/HostRun.h"
#include "support/ScreenCheck.h"

namespace frontendrun {

const int kTolerance = 8;  // per channel: Mesa may round differently between versions

// The host arguments that play the input script run/<p_szName>.
inline std::string Script(const char* p_szName)
{
    return std::string(" --script '") + ZOQ_FRONTEND_TEST_DIR + "run/" + p_szName + "'";
}

// Compares the screenshot of frame p_iFrame in p_dir with the golden
// golden/<p_sGolden>; with ZOQ_UPDATE_GOLDENS=1 it replaces the golden instead.
inline void ExpectGolden(const zoq_test::TempDir& p_dir, int p_iFrame, const std::string& p_sGolden)
{
    zoq_test::ExpectGolden(zoq_test::Shot(p_dir, p_iFrame), std::string(ZOQ_FRONTEND_TEST_DIR) + "golden/" + p_sGolden,
                           kTolerance);
}

// The ink of the texts drawn on the light sky and panels of the menu screens.
const zoq_test::Rgb kDarkInk = {27, 42, 74};
const zoq_test::Rgb kWhite = {255, 255, 255};

// Each text of p_lTexts is drawn in its box on the screenshot of frame
// p_iFrame and readable against what lies behind it.
inline void ExpectReadable(const zoq_test::TempDir& p_dir, int p_iFrame,
                           const std::vector<zoq_test::ScreenText>& p_lTexts)
{
    zoq_test::Image shot;
    ASSERT_TRUE(zoq_test::ReadPng(zoq_test::Shot(p_dir, p_iFrame), shot)) << "frame " << p_iFrame;
    for (const zoq_test::ScreenText& t : p_lTexts) EXPECT_TRUE(zoq_test::TextReadable(shot, t)) << "frame " << p_iFrame;
}

}  // namespace frontendrun
