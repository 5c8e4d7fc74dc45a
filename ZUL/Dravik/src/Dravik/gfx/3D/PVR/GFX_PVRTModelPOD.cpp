// Lifetime of a POD model: its evaluation state, the frame-0 and world
// caches, the float to 16.16 conversion, and freeing everything it owns.

#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

#include <cstring>
#include <new>

#include "GLO_Logger.h"

namespace {

// The bone cache holds frameCount x nodeCount matrices; beyond this many a
// model's frame or node count is taken as damaged rather than allocated.
const uint64_t kMaxBoneCacheEntries = 1u << 20;

void ToFixed(int* p_pValues, uint64_t p_uCount)
{
    for (uint64_t i = 0; i < p_uCount; ++i) {
        float f;
        std::memcpy(&f, &p_pValues[i], 4);
        const float scaled = f * 65536.0f;
        // Values beyond the 16.16 range (and NaN) have no defined conversion;
        // they saturate (NaN gives 0).
        int v;
        if (scaled != scaled) {
            v = 0;
        } else if (scaled >= 2147483647.0f) {
            v = 0x7fffffff;
        } else if (scaled <= -2147483648.0f) {
            v = static_cast<int>(0x80000000u);
        } else {
            v = static_cast<int>(scaled);
        }
        p_pValues[i] = v;
    }
}

void FreeChannel(CPODData& p_data)
{
    delete[] p_data.data;
    p_data.data = nullptr;
}

}  // namespace

CPVRTModelPOD::CPVRTModelPOD() : SPODScene(), m_pEval(nullptr) {}

CPVRTModelPOD::~CPVRTModelPOD()
{
    Destroy();
}

void PVRTModelPODToggleFixedPoint(SPODScene& p_scene)
{
    for (uint32_t i = 0; i < p_scene.cameraCount; ++i) {
        SPODCamera& c = p_scene.cameras[i];
        ToFixed(&c.fov, 1);
        ToFixed(&c.far, 1);
        ToFixed(&c.near, 1);
        if (c.fovFrames) ToFixed(c.fovFrames, c.fovFrameCount);
    }
    for (uint32_t i = 0; i < p_scene.lightCount; ++i) ToFixed(p_scene.lights[i].colour, 3);
    // The counts of the node arrays are the entries the flags imply (checked
    // by the reader), so exactly those are converted.
    for (uint32_t i = 0; i < p_scene.nodeCount; ++i) {
        SPODNode& n = p_scene.nodes[i];
        if (n.positions) ToFixed(n.positions, uint64_t(n.positionCount) * 3);
        if (n.rotations) ToFixed(&n.rotations[0].x, uint64_t(n.rotationCount) * 4);
        if (n.scales) ToFixed(n.scales, uint64_t(n.scaleCount) * 7);
        if (n.matrices) ToFixed(n.matrices[0].f, uint64_t(n.matrixCount) * 16);
    }
    for (uint32_t i = 0; i < p_scene.materialCount; ++i) {
        SPODMaterial& m = p_scene.materials[i];
        ToFixed(&m.opacity, 1);
        ToFixed(m.ambient, 3);
        ToFixed(m.diffuse, 3);
        ToFixed(m.specular, 3);
        ToFixed(&m.shininess, 1);
    }
    ToFixed(p_scene.backgroundColour, 3);
    ToFixed(p_scene.ambientColour, 3);
    p_scene.flags |= 1;
}

bool CPVRTModelPOD::AnyNodeAnimated() const
{
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const SPODNode& n = nodes[i];
        if (((n.animFlags & POD_ANIM_POSITIONS) && n.positions) ||
            ((n.animFlags & POD_ANIM_ROTATIONS) && n.rotations) || ((n.animFlags & POD_ANIM_SCALES) && n.scales) ||
            ((n.animFlags & POD_ANIM_MATRICES) && n.matrices))
            return true;
    }
    return false;
}

int CPVRTModelPOD::InitImpl(bool p_bBoneCache)
{
    if (m_pEval) {
        // A second initialisation replaces the state instead of leaking it.
        SPODEvalState* pOld = m_pEval;
        delete[] pOld->cachedFrame;
        delete[] pOld->worldCache;
        delete[] pOld->frameZeroCache;
        delete[] pOld->boneCache;
        delete[] pOld->boneCacheValid;
        delete pOld;
        m_pEval = nullptr;
    }
    SPODEvalState* pEval = new (std::nothrow) SPODEvalState();
    if (!pEval) return 1;
    bool ok = true;
    if (nodeCount != 0) {
        pEval->cachedFrame = new (std::nothrow) int[nodeCount]();
        pEval->worldCache = new (std::nothrow) PVRTMATRIXx[nodeCount]();
        pEval->frameZeroCache = new (std::nothrow) PVRTMATRIXx[nodeCount]();
        ok = pEval->cachedFrame && pEval->worldCache && pEval->frameZeroCache;
        pEval->boneCacheOn = p_bBoneCache;
        const uint64_t entries = uint64_t(frameCount) * nodeCount;
        // Frames differ only when some node is animated (its arrays then hold
        // every frame); otherwise the file's frame count is backed by no data,
        // and the cache keeps frame 0 alone. Frames past the cache are
        // computed and not kept.
        const uint64_t cached = uint64_t(AnyNodeAnimated() ? frameCount : 1) * nodeCount;
        if (ok && p_bBoneCache && entries) {
            if (entries > kMaxBoneCacheEntries) {
                dravik::Logger::LogError("POD: a bone cache of %u frames and %u nodes is refused", frameCount,
                                         nodeCount);
                ok = false;
            } else {
                pEval->boneCache = new (std::nothrow) PVRTMATRIXx[cached];
                pEval->boneCacheValid = new (std::nothrow) unsigned char[cached]();
                ok = pEval->boneCache && pEval->boneCacheValid;
                if (ok) {
                    for (uint64_t i = 0; i < cached; ++i) PVRTMatrixIdentityX(pEval->boneCache[i]);
                    pEval->boneCacheEntries = static_cast<uint32_t>(cached);
                }
            }
        }
    }
    if (!ok) {
        delete[] pEval->cachedFrame;
        delete[] pEval->worldCache;
        delete[] pEval->frameZeroCache;
        delete[] pEval->boneCache;
        delete[] pEval->boneCacheValid;
        delete pEval;
        return 1;
    }
    m_pEval = pEval;
    FlushCache();
    return 0;
}

void CPVRTModelPOD::FlushCache()
{
    if (!m_pEval) return;
    SetFrame(0);
    if (!m_pEval->frameZeroCache) return;
    // Parents first: the walk to the root makes a node's world matrix its
    // local matrix times its parent's world matrix, bit for bit, so each node
    // costs one product however deep it lies (walking every node's whole
    // chain took cubic time in the depth of a long chain). cachedFrame marks
    // the nodes done; `down` holds a climbed chain on the way back down.
    uint32_t* down = new (std::nothrow) uint32_t[nodeCount ? nodeCount : 1];
    int* done = m_pEval->cachedFrame;
    std::memset(done, 0, sizeof(int) * nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i) {
        if (done[i]) continue;
        uint32_t top = 0;
        int64_t j = i;
        bool chained = down != nullptr;
        while (chained && j >= 0 && !done[j]) {
            if (top == nodeCount) {
                chained = false;  // a cycle made in memory: walk each node alone
                break;
            }
            down[top++] = uint32_t(j);
            const int32_t p = nodes[j].parentIndex;
            j = (p < 0 || uint32_t(p) >= nodeCount) ? -1 : p;
        }
        if (!chained) {
            GetWorldMatrixNoCache(m_pEval->frameZeroCache[i], nodes[i]);
            continue;
        }
        while (top > 0) {
            const uint32_t k = down[--top];
            PVRTMATRIXx& world = m_pEval->frameZeroCache[k];
            GetWorldMatrixNoCacheNoParent(world, nodes[k]);
            const int32_t p = nodes[k].parentIndex;
            if (p >= 0 && uint32_t(p) < nodeCount) PVRTMatrixMultiplyX(world, world, m_pEval->frameZeroCache[p]);
            done[k] = 1;
        }
    }
    delete[] down;
    std::memcpy(m_pEval->worldCache, m_pEval->frameZeroCache, sizeof(PVRTMATRIXx) * nodeCount);
    std::memset(m_pEval->cachedFrame, 0, sizeof(int) * nodeCount);
}

void CPVRTModelPOD::Destroy()
{
    if (m_pEval && m_pEval->fromMemory) {
        // Borrowed scene arrays are not ours to free.
    } else {
        // Everything the scene holds is freed, also after a failed read
        // that left no evaluation state.
        for (uint32_t i = 0; cameras && i < cameraCount; ++i) delete[] cameras[i].fovFrames;
        delete[] cameras;
        delete[] lights;
        for (uint32_t i = 0; meshes && i < meshCount; ++i) {
            SPODMesh& m = meshes[i];
            FreeChannel(m.faces);
            delete[] m.stripLengths;
            // A channel owns a block only when it was read before the
            // interleaved block; both kinds are freed.
            delete[] m.interleaved;
            FreeChannel(m.vertices);
            FreeChannel(m.normals);
            FreeChannel(m.tangents);
            FreeChannel(m.binormals);
            for (uint32_t k = 0; m.uvws && k < m.uvwCount; ++k) FreeChannel(m.uvws[k]);
            FreeChannel(m.colours);
            FreeChannel(m.boneIndices);
            FreeChannel(m.boneWeights);
            delete[] m.uvws;
            delete[] m.batchBones;
            delete[] m.batchBoneCounts;
            delete[] m.batchOffsets;
        }
        delete[] meshes;
        for (uint32_t i = 0; nodes && i < nodeCount; ++i) {
            SPODNode& n = nodes[i];
            delete[] n.name;
            delete[] n.positions;
            delete[] n.rotations;
            delete[] n.scales;
            delete[] n.matrices;
        }
        delete[] nodes;
        for (uint32_t i = 0; textures && i < textureCount; ++i) delete[] textures[i].name;
        delete[] textures;
        for (uint32_t i = 0; materials && i < materialCount; ++i) {
            delete[] materials[i].name;
            delete[] materials[i].effectFile;
            delete[] materials[i].effectName;
        }
        delete[] materials;
    }
    if (m_pEval) {
        delete[] m_pEval->cachedFrame;
        delete[] m_pEval->worldCache;
        delete[] m_pEval->frameZeroCache;
        delete[] m_pEval->boneCache;
        delete[] m_pEval->boneCacheValid;
        delete m_pEval;
    }
    static_cast<SPODScene&>(*this) = SPODScene();
    m_pEval = nullptr;
}
