// The fuzz targets' seed files are good models: each reads.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "Gfx3dTestSupport.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace {

// Checks that each listed seed file loads through the reader its fuzz target is named for. A test
// has Copy bring a seed from the source tree to a fixed local name, then reads that name back.
// ZOQ_SOURCE_DIR must be set to the source root first.
class CorpusSeedTest : public gfx3dtest::ModelFileTest {
protected:
    void Copy(const std::string& p_sTarget, const std::string& p_sSeed, const std::string& p_sName)
    {
        const char* root = std::getenv("ZOQ_SOURCE_DIR");
        // ASSERT_ needs a function returning void, so Copy reports failure through the test
        // framework alone.
        ASSERT_NE(nullptr, root);
        std::ifstream in(std::string(root) + "/fuzz/gfx3d/corpus/" + p_sTarget + "/" + p_sSeed, std::ios::binary);
        ASSERT_TRUE(in.good()) << p_sSeed;
        WriteFile(p_sName, std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(CorpusSeedTest, PodSeedsRead)
{
    for (const char* seed : {"float.pod", "fixed.pod", "interleaved.pod"}) {
        Copy("fuzz_gfx3d_pod", seed, "seed.pod");
        CPVRTModelPOD model;
        EXPECT_EQ(0, model.ReadFromFile("seed.pod", nullptr, 0, true)) << seed;
    }
}

TEST_F(CorpusSeedTest, PackedSeedsRead)
{
    for (const char* seed : {"precalculated.daebin", "runtime.daebin", "empty.daebin"}) {
        Copy("fuzz_gfx3d_daebin", seed, "seed.daebin");
        // The unique_ptr takes over the returned model; null means the read failed.
        std::unique_ptr<gfx::collada::ColladaModel> model(gfx::collada::ColladaModel::DeSerialize("seed.daebin"));
        EXPECT_NE(nullptr, model) << seed;
    }
}

}  // namespace
