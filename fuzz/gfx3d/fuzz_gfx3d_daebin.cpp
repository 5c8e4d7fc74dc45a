// Reads the input as a packed model, evaluates every bone at frames in and
// out of range, writes the model back and reads the copy again: it must
// hold the same counts.
#include <cstdlib>

#include "FuzzGfx3dSupport.h"
#include "gfx/3D/DAE_Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    using gfx::collada::ColladaModel;
    fuzzgfx3d::Setup();
    if (!fuzzgfx3d::WriteInput("fuzz.daebin", p_pData, p_uSize)) return 0;
    ColladaModel* pModel = ColladaModel::DeSerialize("fuzz.daebin");
    if (!pModel) return 0;
    const double frames[] = {0.0, 0.5, 1.25, 2.5, -1.0, -0.5, 100.75, 32767.0, -32768.0};
    const uint32_t bones = pModel->m_lBones.GetCount() < 64 ? pModel->m_lBones.GetCount() : 64;
    for (uint32_t i = 0; i < bones; ++i) {
        const gfx::collada::Bone* pBone = pModel->m_lBones[i];
        for (double f : frames) {
            math::Matrix4 m = pBone->GetAnimFrameMatrix(math::Fixed(f));
            (void)m;
        }
        pBone->GetFrameCount();
    }
    if (pModel->Serialize("copy.daebin")) {
        ColladaModel* pCopy = ColladaModel::DeSerialize("copy.daebin");
        if (!pCopy || pCopy->m_lBones.GetCount() != pModel->m_lBones.GetCount() ||
            pCopy->m_lSubMeshes.GetCount() != pModel->m_lSubMeshes.GetCount() ||
            pCopy->m_lNodes.GetCount() != pModel->m_lNodes.GetCount())
            std::abort();
        delete pCopy;
    }
    delete pModel;
    return 0;
}
