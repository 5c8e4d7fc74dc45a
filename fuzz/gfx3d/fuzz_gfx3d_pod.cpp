// Reads the input as a POD file (with and without the bone cache, by the
// input's size), then evaluates every node: frames in and out of range, world
// and bone matrices, both cross-fade families, lights and cameras.
#include "FuzzGfx3dSupport.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace {

const uint32_t kMaxNodes = 64;

void Evaluate(CPVRTModelPOD& p_model)
{
    // Half a frame before the last; a count too large for a 16.16 frame is cut.
    const int64_t last = int64_t(p_model.frameCount) * 0x10000 - 0x8000;
    const int nearEnd = last > 0x7fffffff ? 0x7fffffff : int(last);
    const int frames[] = {0, 0x8000, 0x18000, nearEnd, -0x18000, 0x7fffffff};
    const uint32_t nodes = p_model.nodeCount < kMaxNodes ? p_model.nodeCount : kMaxNodes;
    PVRTMATRIXx m;
    PVRTVECTOR3x a, b, c;
    for (int frame : frames) {
        p_model.SetFrame(frame);
        for (uint32_t i = 0; i < nodes; ++i) {
            const SPODNode& node = p_model.nodes[i];
            const SPODNode& mesh = p_model.nodes[0];
            p_model.GetWorldMatrix(m, node);
            p_model.GetBoneWorldMatrix(m, mesh, node);
            p_model.SetFrame(frame);
            p_model.GetBoneWorldMatrix2(m, p_model, mesh, node);
            p_model.SetFrame(frame);
            p_model.GetBoneWorldMatrix2(m, p_model, mesh, &p_model, node, frame >> 16, 0, 3, true, 0x8000, node, 7, 1,
                                        7, true, 0x4000, 0x8000);
            p_model.GetBoneWorldMatrix(m, mesh, node, -5, 0, -5, true, 0x10000, 1000, 2, 1000, false, 0, 0x7000);
            p_model.SetFrame(frame);
            p_model.GetTranslation(a, node);
            p_model.GetScaling(a, node);
        }
        for (uint32_t i = 0; i < p_model.lightCount + 1; ++i) {
            p_model.GetLight(a, b, i);
            p_model.GetLightDirection(i);
        }
        for (uint32_t i = 0; i < p_model.cameraCount + 1; ++i) {
            p_model.GetCamera(a, b, c, i);
            p_model.GetCameraPos(a, b, i);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzgfx3d::Setup();
    if (!fuzzgfx3d::WriteInput("fuzz.pod", p_pData, p_uSize)) return 0;
    CPVRTModelPOD model;
    const bool boneCache = (p_uSize & 1) != 0;
    if (model.ReadFromFile("fuzz.pod", nullptr, 0, boneCache) == 0) Evaluate(model);
    // A failed read leaves an empty model that still evaluates.
    Evaluate(model);
    char options[16];
    CPVRTModelPOD optionsOnly;
    optionsOnly.ReadFromFile("fuzz.pod", options, sizeof(options), false);
    return 0;
}
