#ifndef GFX_PVRTMODELPOD_H
#define GFX_PVRTMODELPOD_H

// A POD model file read completely into memory, and the evaluation of its
// nodes (frames, node and world matrices, bone matrices for skinning, lights
// and cameras). All animation values are 16.16 once the model is read.

#include <cstdint>

#include "gfx/3D/PVR/GFX_PVRTFixed.h"

// Component types of a mesh data channel.
enum EPVRTDataType {
    EPODDataNone = 0,
    EPODDataFloat = 1,
    EPODDataInt = 2,
    EPODDataUnsignedShort = 3,
    EPODDataRGBA = 4,
    EPODDataARGB = 5,
    EPODDataD3DCOLOR = 6,
    EPODDataUBYTE4 = 7,
    EPODDataDEC3N = 8,
    EPODDataFixed16_16 = 9,
    EPODDataUnsignedByte = 10,
    EPODDataShort = 11,
    EPODDataShortNorm = 12,
    EPODDataByte = 13,
    EPODDataByteNorm = 14
};

// One data channel of a mesh. A channel of a mesh with an interleaved block
// has no block of its own: its elements start `dataOffset` bytes into the
// mesh's `interleaved` block. The offset is kept apart from the pointer so
// that neither has to fit the other's size on a 64-bit host.
struct CPODData {
    uint32_t type;
    uint32_t componentCount;
    uint32_t stride;
    unsigned char* data;  // owned block, or null
    uint32_t dataSize;    // bytes in `data`
    uint32_t dataOffset;  // offset inside the mesh's interleaved block
};

struct SPODCamera {
    int32_t targetIndex;
    int fov;
    int far;
    int near;
    int* fovFrames;          // owned, one field of view per frame, or null
    uint32_t fovFrameCount;  // entries of fovFrames the evaluation may read
};

struct SPODLight {
    int32_t targetIndex;
    int colour[3];
    uint32_t lightType;
};

struct SPODTexture {
    char* name;
};

struct SPODMaterial {
    char* name;
    int32_t diffuseTextureIndex;
    int opacity;
    int ambient[3];
    int diffuse[3];
    int specular[3];
    int shininess;
    char* effectFile;
    char* effectName;
};

enum { POD_ANIM_POSITIONS = 1, POD_ANIM_ROTATIONS = 2, POD_ANIM_SCALES = 4, POD_ANIM_MATRICES = 8 };

struct SPODNode {
    int32_t index;
    char* name;
    int32_t materialIndex;
    int32_t parentIndex;
    uint32_t animFlags;
    int* positions;              // three values per entry
    PVRTQUATERNIONx* rotations;  // one quaternion per entry
    int* scales;                 // seven values per entry, the first three used
    PVRTMATRIXx* matrices;       // one matrix per entry
    int32_t selfIndex;
    // Entries of each array that the evaluation may read: the reader checks
    // each array against the frames it must hold and sets these (one for an
    // array that is not animated). Frames beyond them use the last entry.
    uint32_t positionCount;
    uint32_t rotationCount;
    uint32_t scaleCount;
    uint32_t matrixCount;
};

struct SPODMesh {
    uint32_t vertexCount;
    uint32_t faceCount;
    uint32_t uvwCount;
    CPODData faces;
    uint32_t* stripLengths;
    uint32_t stripCount;
    CPODData vertices;
    CPODData normals;
    CPODData tangents;
    CPODData binormals;
    CPODData* uvws;
    CPODData colours;
    CPODData boneIndices;
    CPODData boneWeights;
    unsigned char* interleaved;
    uint32_t interleavedSize;  // bytes in `interleaved`
    uint32_t* batchBones;
    uint32_t* batchBoneCounts;
    uint32_t* batchOffsets;
    uint32_t batchBoneMax;
    uint32_t batchCount;
    uint32_t primitiveType;
};

struct SPODScene {
    int backgroundColour[3];
    int ambientColour[3];
    uint32_t cameraCount;
    SPODCamera* cameras;
    uint32_t lightCount;
    SPODLight* lights;
    uint32_t meshCount;
    SPODMesh* meshes;
    uint32_t nodeCount;
    uint32_t meshNodeCount;
    SPODNode* nodes;
    uint32_t textureCount;
    SPODTexture* textures;
    uint32_t materialCount;
    SPODMaterial* materials;
    uint32_t frameCount;
    uint32_t flags;  // bit 0: the animation and colour values are 16.16
    bool bigEndian;
};

struct SPODEvalState {
    int frame;
    int blend;
    int frameIndex;
    int* cachedFrame;
    PVRTMATRIXx* worldCache;
    PVRTMATRIXx* frameZeroCache;
    bool fromMemory;
    // The frame was chosen by SetWholeFrame: `frame` cannot name it, so the
    // world matrices, cached by `frame`, are computed afresh until SetFrame.
    bool wholeFrameOnly;
    bool boneCacheOn;
    PVRTMATRIXx* boneCache;
    unsigned char* boneCacheValid;
    uint32_t boneCacheEntries;  // frameCount * nodeCount, 0 without a cache
};

class CSource;

class CPVRTModelPOD : public SPODScene {
public:
    CPVRTModelPOD();
    ~CPVRTModelPOD();
    CPVRTModelPOD(const CPVRTModelPOD&) = delete;
    CPVRTModelPOD& operator=(const CPVRTModelPOD&) = delete;

    // Reading and lifetime. A failed read logs and leaves the model empty.
    int ReadFromFile(const char* p_szPath, char* p_pExportOptions, unsigned p_uExportOptionsSize, bool p_bBoneCache);
    int InitImpl(bool p_bBoneCache);
    // Whether some node has an animated array (which then holds every frame).
    bool AnyNodeAnimated() const;
    void FlushCache();
    void Destroy();

    // Frame.
    void SetFrame(int p_iFrame);
    int GetFrame() const;
    // A whole frame by its number, also one past the 32,767 frames that a
    // 16.16 frame value can name; `frame` keeps the value's 32 low bits.
    void SetWholeFrame(uint32_t p_uFrame);

    // Samples and node matrices at the current frame.
    void GetTranslation(PVRTVECTOR3x& p_out, const SPODNode& p_node) const;
    PVRTVECTOR3x GetTranslation(const SPODNode& p_node) const;
    void GetScaling(PVRTVECTOR3x& p_out, const SPODNode& p_node) const;
    void GetRotation(PVRTQUATERNIONx& p_out, const SPODNode& p_node) const;
    void GetTranslationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    void GetScalingMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    void GetRotationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    void GetTransformationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    PVRTMATRIXx GetTranslationMatrix(const SPODNode& p_node) const;
    PVRTMATRIXx GetScalingMatrix(const SPODNode& p_node) const;
    PVRTMATRIXx GetRotationMatrix(const SPODNode& p_node) const;

    // World matrices.
    void GetWorldMatrixNoCacheNoParent(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    void GetWorldMatrixNoCache(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    void GetWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node) const;
    PVRTMATRIXx GetWorldMatrix(const SPODNode& p_node) const;
    PVRTMATRIXx GetWorldMatrixNoCache(const SPODNode& p_node) const;

    // Bone matrices for skinning.
    void GetBoneWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_meshNode, const SPODNode& p_boneNode);
    PVRTMATRIXx GetBoneWorldMatrix(const SPODNode& p_meshNode, const SPODNode& p_boneNode);
    void GetBoneWorldMatrix2(PVRTMATRIXx& p_out, CPVRTModelPOD& p_meshModel, const SPODNode& p_meshNode,
                             const SPODNode& p_boneNode);
    void GetBoneWorldMatrix2(PVRTMATRIXx& p_out, CPVRTModelPOD& p_meshModel, const SPODNode& p_meshNode,
                             const CPVRTModelPOD* p_pModel2, const SPODNode& p_boneNode, int p_iFrameA,
                             int p_iLoopStartA, int p_iLastFrameA, bool p_bLoopA, int p_iBlendA,
                             const SPODNode& p_boneNode2, int p_iFrameB, int p_iLoopStartB, int p_iLastFrameB,
                             bool p_bLoopB, int p_iBlendB, int p_iBlend);
    void GetBoneWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_meshNode, const SPODNode& p_boneNode, int p_iFrameA,
                            int p_iLoopStartA, int p_iLastFrameA, bool p_bLoopA, int p_iBlendA, int p_iFrameB,
                            int p_iLoopStartB, int p_iLastFrameB, bool p_bLoopB, int p_iBlendB, int p_iBlend);

    // Two frame pairs: node of this model against node2 of another model.
    void GetTranslationMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                               const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const;
    void GetScalingMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                           const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const;
    void GetRotationMatrix2(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA,
                            const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const;
    void GetWorldMatrix2(PVRTMATRIXx& p_out, const CPVRTModelPOD* p_pModel2, const SPODNode& p_node, int p_a1, int p_a2,
                         int p_tA, const SPODNode& p_node2, int p_b1, int p_b2, int p_tB, int p_t) const;
    // Two frame pairs of one node of this model.
    void GetTranslationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1,
                              int p_b2, int p_tB, int p_t) const;
    void GetScalingMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1, int p_b2,
                          int p_tB, int p_t) const;
    void GetRotationMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1, int p_b2,
                           int p_tB, int p_t) const;
    void GetWorldMatrix(PVRTMATRIXx& p_out, const SPODNode& p_node, int p_a1, int p_a2, int p_tA, int p_b1, int p_b2,
                        int p_tB, int p_t) const;

    // Lights and cameras. An index with no such light or camera leaves the
    // outputs unchanged (and gives a field of view of 0).
    void GetLight(PVRTVECTOR3x& p_position, PVRTVECTOR3x& p_direction, unsigned p_uLight) const;
    PVRTVECTOR4x GetLightPosition(unsigned p_uLight) const;
    PVRTVECTOR4x GetLightDirection(unsigned p_uLight) const;
    int GetCamera(PVRTVECTOR3x& p_from, PVRTVECTOR3x& p_to, PVRTVECTOR3x& p_up, unsigned p_uCamera) const;
    int GetCameraPos(PVRTVECTOR3x& p_from, PVRTVECTOR3x& p_to, unsigned p_uCamera) const;

    // The node's position in this model's node array, -1 when it is not one
    // of this model's nodes.
    int NodeIndex(const SPODNode& p_node) const;

    SPODEvalState* m_pEval;

private:
    int CurrentFrameIndex() const;
    int CurrentBlend() const;
    const SPODNode* Parent(const SPODNode& p_node) const;
    int CameraFov(const SPODCamera& p_camera) const;
    const SPODCamera* CameraOfNode(unsigned p_uCamera, const SPODNode** p_ppNode) const;
    bool ReadScene(CSource& p_source, unsigned char* p_pDefaults, uint32_t p_uDefaultsSize);
    bool FinishRead(const unsigned char* p_pDefaults, bool p_bBoneCache);
    bool CheckAnimationLengths();
};

void PVRTModelPODToggleFixedPoint(SPODScene& p_scene);
bool ReadCPODData(CPODData& p_data, CSource& p_source, unsigned p_uBlockTag, bool p_bOwnData);
// p_pDefaults, when given, receives which of position (bit 0), rotation
// (bit 1) and scale (bit 2) an older-form node filled with default values.
bool ReadNode(SPODNode& p_node, CSource& p_source, unsigned* p_pDefaults = nullptr);
void PVRTErrorOutputDebug(const char* p_szFormat, ...) __attribute__((format(printf, 1, 2)));

#endif
