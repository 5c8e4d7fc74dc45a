#ifndef GFX_SKELETONPOD_H
#define GFX_SKELETONPOD_H

// POD helpers shared by the skeleton's lookups and its palettes.

#include "gfx/3D/PVR/GFX_PVRTFixed.h"
#include "math/MATH_Matrix4.h"

class CPVRTModelPOD;
struct SPODNode;

namespace gfx {

// The kit's matrix as an engine matrix (the same column-major layout).
inline math::Matrix4 PodToMatrix4(const PVRTMATRIXx& p_m)
{
    math::Matrix4 out;
    for (int i = 0; i < 16; ++i) out[i] = math::Fixed::FromRaw(p_m.f[i]);
    return out;
}

// The matrix that takes a vertex of the mesh node's space at frame 0 into the
// bone's space at frame 0; the POD's frame is restored afterwards.
void PODGetInvBindMatrix(math::Matrix4& p_out, CPVRTModelPOD* p_pPod, const SPODNode& p_bone, const SPODNode& p_mesh);

// The full matrix of a POD node from local matrices, memoised in the marks
// and cache (256 entries, by node position).
void GetCachedMatrixWithParent(CPVRTModelPOD* p_pPod, bool* p_pMarks, math::Matrix4* p_pCache, math::Matrix4* p_pLocal,
                               const SPODNode& p_node, math::Matrix4* p_pOut);

}  // namespace gfx

#endif
