// Lights and cameras of a POD model: node meshNodeCount + i is light i, node
// meshNodeCount + lightCount + i camera i. Indices with no such node or
// record leave the outputs unchanged.

#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/3D/PVR/GFX_PVRTModelPODNodes.h"

void CPVRTModelPOD::GetLight(PVRTVECTOR3x& p_position, PVRTVECTOR3x& p_direction, unsigned p_uLight) const
{
    // The sum is made in 64 bits so that a large light number cannot wrap round to a valid node.
    // With 5 mesh nodes, light 2 is node 7.
    const uint64_t n = uint64_t(meshNodeCount) + p_uLight;
    if (n >= nodeCount) return;
    PVRTMATRIXx m;
    GetWorldMatrix(m, nodes[n]);
    p_position = {m.f[12], m.f[13], m.f[14]};
    // The light shines along the node's negative Y axis, the negated second row of its world
    // matrix. An identity matrix gives (0, -1, 0). The row is not normalised, so a scaled node
    // gives a longer vector.
    p_direction = {XNEG(m.f[4]), XNEG(m.f[5]), XNEG(m.f[6])};
}

PVRTVECTOR4x CPVRTModelPOD::GetLightPosition(unsigned p_uLight) const
{
    // GetLight leaves its outputs alone when the node does not exist, so these zeros are then the
    // result.
    PVRTVECTOR3x position = {0, 0, 0}, direction = {0, 0, 0};
    GetLight(position, direction, p_uLight);
    return {position.x, position.y, position.z, PVRT_FIXED_ONE};
}

PVRTVECTOR4x CPVRTModelPOD::GetLightDirection(unsigned p_uLight) const
{
    PVRTVECTOR3x position = {0, 0, 0}, direction = {0, 0, 0};
    GetLight(position, direction, p_uLight);
    return {direction.x, direction.y, direction.z, PVRT_FIXED_ONE};
}

// The camera number selects a node, and that node's index selects the camera record. p_ppNode is
// written only on success.
const SPODCamera* CPVRTModelPOD::CameraOfNode(unsigned p_uCamera, const SPODNode** p_ppNode) const
{
    const uint64_t n = uint64_t(meshNodeCount) + lightCount + p_uCamera;
    if (n >= nodeCount) return nullptr;
    const SPODNode& node = nodes[n];
    if (node.index < 0 || static_cast<uint32_t>(node.index) >= cameraCount) return nullptr;
    *p_ppNode = &node;
    return &cameras[node.index];
}

// Per-frame values take precedence over the single fov. Between two frames the value is a + blend
// x (b - a): 1.0 and 1.5 at half give 1.25.
int CPVRTModelPOD::CameraFov(const SPODCamera& p_camera) const
{
    if (!p_camera.fovFrames || !p_camera.fovFrameCount) return p_camera.fov;
    const podnodes::Pick p = podnodes::PickAt(CurrentFrameIndex(), p_camera.fovFrameCount);
    const int a = p_camera.fovFrames[p.a];
    if (!p.blend) return a;
    return XADD(a, XMUL(CurrentBlend(), XSUB(p_camera.fovFrames[p.b], a)));
}

int CPVRTModelPOD::GetCamera(PVRTVECTOR3x& p_from, PVRTVECTOR3x& p_to, PVRTVECTOR3x& p_up, unsigned p_uCamera) const
{
    const SPODNode* pNode = nullptr;
    const SPODCamera* pCamera = CameraOfNode(p_uCamera, &pNode);
    if (!pCamera) return 0;
    PVRTMATRIXx m;
    GetWorldMatrix(m, *pNode);
    p_from = {m.f[12], m.f[13], m.f[14]};
    // The target lies one step along the node's negative Y axis, so p_from has to be set first.
    p_to = {XSUB(p_from.x, m.f[4]), XSUB(p_from.y, m.f[5]), XSUB(p_from.z, m.f[6])};
    p_up = {XNEG(m.f[8]), XNEG(m.f[9]), XNEG(m.f[10])};
    return CameraFov(*pCamera);
}

// Unlike GetCamera, this aims at the target node's position; without a target p_to keeps the
// caller's value.
int CPVRTModelPOD::GetCameraPos(PVRTVECTOR3x& p_from, PVRTVECTOR3x& p_to, unsigned p_uCamera) const
{
    const SPODNode* pNode = nullptr;
    const SPODCamera* pCamera = CameraOfNode(p_uCamera, &pNode);
    if (!pCamera) return 0;
    PVRTMATRIXx m;
    GetWorldMatrix(m, *pNode);
    p_from = {m.f[12], m.f[13], m.f[14]};
    // A target index past the nodes is taken as no target.
    if (pCamera->targetIndex >= 0 && static_cast<uint32_t>(pCamera->targetIndex) < nodeCount) {
        GetWorldMatrix(m, nodes[pCamera->targetIndex]);
        p_to = {m.f[12], m.f[13], m.f[14]};
    }
    return CameraFov(*pCamera);
}
