#pragma once
// Shared by the front end's end-to-end runs: the input scripts under run/ and
// the goldens under golden/ of this folder (ZOQ_FRONTEND_TEST_DIR).
#include <string>

#include "support/GoldenImage.h"
#include "support/HostRun.h"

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

}  // namespace frontendrun
