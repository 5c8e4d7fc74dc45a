// Reading a POD file: the tagged blocks of the scene, its cameras, lights,
// meshes, nodes, textures and materials. Every count, record and block is
// checked against the bytes the file has before anything is allocated.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/3D/PVR/GFX_PVRTResourceFile.h"

namespace {

const unsigned kEnd = 0x80000000u;

enum : unsigned {
    TAG_VERSION = 1000,
    TAG_SCENE = 1001,
    TAG_EXPORT_OPTIONS = 1002,
    TAG_SWAPPED_VERSION = 0xE8030000u,

    TAG_BACKGROUND = 2000,
    TAG_AMBIENT = 2001,
    TAG_NUM_CAMERAS = 2002,
    TAG_NUM_LIGHTS = 2003,
    TAG_NUM_MESHES = 2004,
    TAG_NUM_NODES = 2005,
    TAG_NUM_MESH_NODES = 2006,
    TAG_NUM_TEXTURES = 2007,
    TAG_NUM_MATERIALS = 2008,
    TAG_NUM_FRAMES = 2009,
    TAG_CAMERA = 2010,
    TAG_LIGHT = 2011,
    TAG_MESH = 2012,
    TAG_NODE = 2013,
    TAG_TEXTURE = 2014,
    TAG_MATERIAL = 2015,
    TAG_FLAGS = 2016,

    TAG_MAT_NAME = 3000,
    TAG_MAT_TEXTURE = 3001,
    TAG_MAT_OPACITY = 3002,
    TAG_MAT_AMBIENT = 3003,
    TAG_MAT_DIFFUSE = 3004,
    TAG_MAT_SPECULAR = 3005,
    TAG_MAT_SHININESS = 3006,
    TAG_MAT_EFFECT_FILE = 3007,
    TAG_MAT_EFFECT_NAME = 3008,

    TAG_TEX_NAME = 4000,

    TAG_NODE_INDEX = 5000,
    TAG_NODE_NAME = 5001,
    TAG_NODE_MATERIAL = 5002,
    TAG_NODE_PARENT = 5003,
    TAG_NODE_STATIC_POS = 5004,
    TAG_NODE_STATIC_ROT = 5005,
    TAG_NODE_STATIC_SCALE = 5006,
    TAG_NODE_POSITIONS = 5007,
    TAG_NODE_ROTATIONS = 5008,
    TAG_NODE_SCALES = 5009,
    TAG_NODE_MATRICES = 5011,
    TAG_NODE_ANIM_FLAGS = 5012,

    TAG_MESH_VERTEX_COUNT = 6000,
    TAG_MESH_FACE_COUNT = 6001,
    TAG_MESH_UVW_COUNT = 6002,
    TAG_MESH_FACES = 6003,
    TAG_MESH_STRIP_LENGTHS = 6004,
    TAG_MESH_STRIP_COUNT = 6005,
    TAG_MESH_VERTICES = 6006,
    TAG_MESH_NORMALS = 6007,
    TAG_MESH_TANGENTS = 6008,
    TAG_MESH_BINORMALS = 6009,
    TAG_MESH_UVW = 6010,
    TAG_MESH_COLOURS = 6011,
    TAG_MESH_BONE_INDICES = 6012,
    TAG_MESH_BONE_WEIGHTS = 6013,
    TAG_MESH_INTERLEAVED = 6014,
    TAG_MESH_BATCH_BONES = 6015,
    TAG_MESH_BATCH_BONE_COUNTS = 6016,
    TAG_MESH_BATCH_OFFSETS = 6017,
    TAG_MESH_BATCH_BONE_MAX = 6018,
    TAG_MESH_BATCH_COUNT = 6019,

    TAG_LIGHT_TARGET = 7000,
    TAG_LIGHT_COLOUR = 7001,
    TAG_LIGHT_TYPE = 7002,

    TAG_CAM_TARGET = 8000,
    TAG_CAM_FOV = 8001,
    TAG_CAM_FAR = 8002,
    TAG_CAM_NEAR = 8003,
    TAG_CAM_FOV_FRAMES = 8004,

    TAG_DATA_TYPE = 9000,
    TAG_DATA_COMPONENTS = 9001,
    TAG_DATA_STRIDE = 9002,
    TAG_DATA_BLOCK = 9003
};

// The smallest a record can be in a file: its start and end markers.
const unsigned kMinRecordBytes = 16;

const int kFloatOne = 0x3F800000;  // 1.0 as an IEEE single

// A block of the file's bytes into a new zero-filled array that can hold
// them. A block of length 0 allocates nothing and leaves the field as it was.
template <class T>
bool ReadBlock(CSource& p_source, unsigned p_uLength, T*& p_pField, uint32_t* p_pBytes)
{
    if (p_uLength == 0) return true;
    if (p_uLength > p_source.Remaining()) return false;
    const size_t elements = (static_cast<size_t>(p_uLength) + sizeof(T) - 1) / sizeof(T);
    T* p = new (std::nothrow) T[elements]();
    if (!p) return false;
    if (!p_source.Read(p, p_uLength)) {
        delete[] p;
        return false;
    }
    // A field given twice keeps the later block and frees the earlier one.
    delete[] p_pField;
    p_pField = p;
    if (p_pBytes) *p_pBytes = p_uLength;
    return true;
}

// Texts always end in a terminator, also when the file's bytes have none.
bool ReadText(CSource& p_source, unsigned p_uLength, char*& p_pField)
{
    if (p_uLength == 0) return true;
    if (p_uLength > p_source.Remaining()) return false;
    char* p = new (std::nothrow) char[static_cast<size_t>(p_uLength) + 1]();
    if (!p) return false;
    if (!p_source.Read(p, p_uLength)) {
        delete[] p;
        return false;
    }
    delete[] p_pField;
    p_pField = p;
    return true;
}

// A count block: 4 bytes, allocating the zero-filled records. A count given
// after records of its kind or a second time is refused (the records already
// read would lie outside the new array), as is a count the rest of the file
// cannot hold.
template <class T>
bool ReadCount(CSource& p_source, uint32_t& p_uCount, T*& p_pArray, unsigned p_uRead, const char* p_szKind)
{
    uint32_t n = 0;
    if (!p_source.Read(&n, 4)) return false;
    if (p_pArray || p_uRead) {
        dravik::Logger::LogError("POD: %s counted again or after its records", p_szKind);
        return false;
    }
    if (n > p_source.Remaining() / kMinRecordBytes) {
        dravik::Logger::LogError("POD: %u %s do not fit the file", n, p_szKind);
        return false;
    }
    p_uCount = n;
    if (n == 0) return true;
    p_pArray = new (std::nothrow) T[n]();
    return p_pArray != nullptr;
}

bool ReadCamera(SPODCamera& p_camera, CSource& p_source)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        switch (tag) {
            case TAG_CAMERA | kEnd:
                return true;
            case TAG_CAM_TARGET:
                if (!p_source.Read(&p_camera.targetIndex, 4)) return false;
                break;
            case TAG_CAM_FOV:
                if (!p_source.Read(&p_camera.fov, 4)) return false;
                break;
            case TAG_CAM_FAR:
                if (!p_source.Read(&p_camera.far, 4)) return false;
                break;
            case TAG_CAM_NEAR:
                if (!p_source.Read(&p_camera.near, 4)) return false;
                break;
            case TAG_CAM_FOV_FRAMES:
                if (!ReadBlock(p_source, length, p_camera.fovFrames, &p_camera.fovFrameCount)) return false;
                break;
            default:
                if (!p_source.Skip(length)) return false;
        }
    }
    return false;
}

bool ReadLight(SPODLight& p_light, CSource& p_source)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        switch (tag) {
            case TAG_LIGHT | kEnd:
                return true;
            case TAG_LIGHT_TARGET:
                if (!p_source.Read(&p_light.targetIndex, 4)) return false;
                break;
            case TAG_LIGHT_COLOUR:
                if (!p_source.Read(p_light.colour, 12)) return false;
                break;
            case TAG_LIGHT_TYPE:
                if (!p_source.Read(&p_light.lightType, 4)) return false;
                break;
            default:
                if (!p_source.Skip(length)) return false;
        }
    }
    return false;
}

bool ReadTexture(SPODTexture& p_texture, CSource& p_source)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        if (tag == (TAG_TEXTURE | kEnd)) return true;
        if (tag == TAG_TEX_NAME) {
            if (!ReadText(p_source, length, p_texture.name)) return false;
        } else if (!p_source.Skip(length)) {
            return false;
        }
    }
    return false;
}

bool ReadMaterial(SPODMaterial& p_material, CSource& p_source)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        bool ok = true;
        switch (tag) {
            case TAG_MATERIAL | kEnd:
                return true;
            case TAG_MAT_NAME:
                ok = ReadText(p_source, length, p_material.name);
                break;
            case TAG_MAT_TEXTURE:
                ok = p_source.Read(&p_material.diffuseTextureIndex, 4);
                break;
            case TAG_MAT_OPACITY:
                ok = p_source.Read(&p_material.opacity, 4);
                break;
            case TAG_MAT_AMBIENT:
                ok = p_source.Read(p_material.ambient, 12);
                break;
            case TAG_MAT_DIFFUSE:
                ok = p_source.Read(p_material.diffuse, 12);
                break;
            case TAG_MAT_SPECULAR:
                ok = p_source.Read(p_material.specular, 12);
                break;
            case TAG_MAT_SHININESS:
                ok = p_source.Read(&p_material.shininess, 4);
                break;
            case TAG_MAT_EFFECT_FILE:
                ok = ReadText(p_source, length, p_material.effectFile);
                break;
            case TAG_MAT_EFFECT_NAME:
                ok = ReadText(p_source, length, p_material.effectName);
                break;
            default:
                ok = p_source.Skip(length);
        }
        if (!ok) return false;
    }
    return false;
}

// Byte sizes of a mesh's arrays as read, checked against their counts when
// the mesh ends.
struct MeshBytes {
    uint32_t stripLengths = 0;
    uint32_t batchBones = 0;
    uint32_t batchBoneCounts = 0;
    uint32_t batchOffsets = 0;
};

bool CheckMesh(const SPODMesh& p_mesh, const MeshBytes& p_bytes, unsigned p_uUvwBlocks)
{
    if (p_uUvwBlocks != p_mesh.uvwCount) return false;
    const uint64_t batches = uint64_t(p_mesh.batchCount) * 4;
    if (uint64_t(p_mesh.stripCount) * 4 > p_bytes.stripLengths || batches > p_bytes.batchBoneCounts ||
        batches > p_bytes.batchOffsets || batches * p_mesh.batchBoneMax > p_bytes.batchBones) {
        dravik::Logger::LogError("POD: a mesh's strip or batch arrays are shorter than their counts");
        return false;
    }
    return true;
}

bool ReadMesh(SPODMesh& p_mesh, CSource& p_source)
{
    unsigned uvwBlocks = 0;
    bool interleavedSeen = false;
    MeshBytes bytes;
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        bool ok = true;
        switch (tag) {
            case TAG_MESH | kEnd:
                return CheckMesh(p_mesh, bytes, uvwBlocks);
            case TAG_MESH_VERTEX_COUNT:
                ok = p_source.Read(&p_mesh.vertexCount, 4);
                break;
            case TAG_MESH_FACE_COUNT:
                ok = p_source.Read(&p_mesh.faceCount, 4);
                break;
            case TAG_MESH_UVW_COUNT:
                ok = ReadCount(p_source, p_mesh.uvwCount, p_mesh.uvws, uvwBlocks, "texture-coordinate channels");
                break;
            case TAG_MESH_FACES:
                ok = ReadCPODData(p_mesh.faces, p_source, tag, true);
                break;
            case TAG_MESH_STRIP_LENGTHS:
                ok = ReadBlock(p_source, length, p_mesh.stripLengths, &bytes.stripLengths);
                break;
            case TAG_MESH_STRIP_COUNT:
                ok = p_source.Read(&p_mesh.stripCount, 4);
                break;
            case TAG_MESH_VERTICES:
                ok = ReadCPODData(p_mesh.vertices, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_NORMALS:
                ok = ReadCPODData(p_mesh.normals, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_TANGENTS:
                ok = ReadCPODData(p_mesh.tangents, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_BINORMALS:
                ok = ReadCPODData(p_mesh.binormals, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_UVW:
                if (uvwBlocks >= p_mesh.uvwCount) {
                    dravik::Logger::LogError("POD: more texture-coordinate channels than counted");
                    return false;
                }
                ok = ReadCPODData(p_mesh.uvws[uvwBlocks++], p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_COLOURS:
                ok = ReadCPODData(p_mesh.colours, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_BONE_INDICES:
                ok = ReadCPODData(p_mesh.boneIndices, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_BONE_WEIGHTS:
                ok = ReadCPODData(p_mesh.boneWeights, p_source, tag, !interleavedSeen);
                break;
            case TAG_MESH_INTERLEAVED:
                ok = ReadBlock(p_source, length, p_mesh.interleaved, &p_mesh.interleavedSize);
                interleavedSeen = interleavedSeen || p_mesh.interleaved != nullptr;
                break;
            case TAG_MESH_BATCH_BONES:
                ok = ReadBlock(p_source, length, p_mesh.batchBones, &bytes.batchBones);
                break;
            case TAG_MESH_BATCH_BONE_COUNTS:
                ok = ReadBlock(p_source, length, p_mesh.batchBoneCounts, &bytes.batchBoneCounts);
                break;
            case TAG_MESH_BATCH_OFFSETS:
                ok = ReadBlock(p_source, length, p_mesh.batchOffsets, &bytes.batchOffsets);
                break;
            case TAG_MESH_BATCH_BONE_MAX:
                ok = p_source.Read(&p_mesh.batchBoneMax, 4);
                break;
            case TAG_MESH_BATCH_COUNT:
                ok = p_source.Read(&p_mesh.batchCount, 4);
                break;
            default:
                ok = p_source.Skip(length);
        }
        if (!ok) return false;
    }
    return false;
}

// Older-form defaults as the file's float bits; a 16.16 scene gets them
// rewritten once its flags are known (FinishRead).
void SetDefault(SPODNode& p_node, unsigned p_uWhich, bool p_bFixed)
{
    const int one = p_bFixed ? 0x10000 : kFloatOne;
    if (p_uWhich == 0) {
        std::memset(p_node.positions, 0, 12);
    } else if (p_uWhich == 1) {
        p_node.rotations[0] = {0, 0, 0, one};
    } else {
        std::memset(p_node.scales, 0, 28);
        p_node.scales[0] = p_node.scales[1] = p_node.scales[2] = one;
    }
}

}  // namespace

void PVRTErrorOutputDebug(const char* p_szFormat, ...)
{
    char szBuffer[1024];
    va_list args;
    va_start(args, p_szFormat);
    std::vsnprintf(szBuffer, sizeof(szBuffer), p_szFormat, args);
    va_end(args);
    std::fputs(szBuffer, stderr);
}

bool ReadCPODData(CPODData& p_data, CSource& p_source, unsigned p_uBlockTag, bool p_bOwnData)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        if (tag == (p_uBlockTag | kEnd)) return true;
        bool ok = true;
        switch (tag) {
            case TAG_DATA_TYPE:
                ok = p_source.Read(&p_data.type, 4);
                break;
            case TAG_DATA_COMPONENTS:
                ok = p_source.Read(&p_data.componentCount, 4);
                break;
            case TAG_DATA_STRIDE:
                ok = p_source.Read(&p_data.stride, 4);
                break;
            case TAG_DATA_BLOCK:
                if (p_bOwnData) {
                    ok = ReadBlock(p_source, length, p_data.data, &p_data.dataSize);
                } else {
                    ok = p_source.Read(&p_data.dataOffset, 4);
                }
                break;
            default:
                ok = p_source.Skip(length);
        }
        if (!ok) return false;
    }
    return false;
}

bool ReadNode(SPODNode& p_node, CSource& p_source, unsigned* p_pDefaults)
{
    bool olderForm = false;
    bool haveStatic[3] = {false, false, false};
    bool haveArray[3] = {false, false, false};
    int staticPos[3] = {0, 0, 0};
    PVRTQUATERNIONx staticRot = {0, 0, 0, 0};
    int staticScale[3] = {0, 0, 0};
    uint32_t bytes[4] = {0, 0, 0, 0};
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        bool ok = true;
        switch (tag) {
            case TAG_NODE | kEnd: {
                p_node.positionCount = bytes[0];
                p_node.rotationCount = bytes[1];
                p_node.scaleCount = bytes[2];
                p_node.matrixCount = bytes[3];
                if (p_pDefaults) *p_pDefaults = 0;
                if (!olderForm) return true;
                // An older-form node: each of position, rotation and scale
                // is its animation array when the file gave one, else one
                // entry of the static value or of the default.
                for (unsigned k = 0; k < 3; ++k) {
                    if (haveArray[k]) {
                        p_node.animFlags |= 1u << k;
                        continue;
                    }
                    p_node.animFlags &= ~(1u << k);
                    if (k == 0) {
                        int* p = new (std::nothrow) int[3]();
                        if (!p) return false;
                        delete[] p_node.positions;
                        p_node.positions = p;
                        p_node.positionCount = 12;
                    } else if (k == 1) {
                        PVRTQUATERNIONx* p = new (std::nothrow) PVRTQUATERNIONx[1]();
                        if (!p) return false;
                        delete[] p_node.rotations;
                        p_node.rotations = p;
                        p_node.rotationCount = 16;
                    } else {
                        int* p = new (std::nothrow) int[7]();
                        if (!p) return false;
                        delete[] p_node.scales;
                        p_node.scales = p;
                        p_node.scaleCount = 28;
                    }
                    if (!haveStatic[k]) {
                        SetDefault(p_node, k, false);
                        if (p_pDefaults) *p_pDefaults |= 1u << k;
                    } else if (k == 0) {
                        std::memcpy(p_node.positions, staticPos, 12);
                    } else if (k == 1) {
                        p_node.rotations[0] = staticRot;
                    } else {
                        std::memcpy(p_node.scales, staticScale, 12);
                    }
                }
                return true;
            }
            case TAG_NODE_INDEX:
                ok = p_source.Read(&p_node.index, 4);
                break;
            case TAG_NODE_NAME:
                ok = ReadText(p_source, length, p_node.name);
                break;
            case TAG_NODE_MATERIAL:
                ok = p_source.Read(&p_node.materialIndex, 4);
                break;
            case TAG_NODE_PARENT:
                ok = p_source.Read(&p_node.parentIndex, 4);
                break;
            case TAG_NODE_STATIC_POS:
                olderForm = haveStatic[0] = true;
                ok = p_source.Read(staticPos, 12);
                break;
            case TAG_NODE_STATIC_ROT:
                olderForm = haveStatic[1] = true;
                ok = p_source.Read(&staticRot, 16);
                break;
            case TAG_NODE_STATIC_SCALE:
                olderForm = haveStatic[2] = true;
                ok = p_source.Read(staticScale, 12);
                break;
            case TAG_NODE_POSITIONS:
                ok = ReadBlock(p_source, length, p_node.positions, &bytes[0]);
                haveArray[0] = haveArray[0] || length != 0;
                break;
            case TAG_NODE_ROTATIONS:
                ok = ReadBlock(p_source, length, p_node.rotations, &bytes[1]);
                haveArray[1] = haveArray[1] || length != 0;
                break;
            case TAG_NODE_SCALES:
                ok = ReadBlock(p_source, length, p_node.scales, &bytes[2]);
                haveArray[2] = haveArray[2] || length != 0;
                break;
            case TAG_NODE_MATRICES:
                ok = ReadBlock(p_source, length, p_node.matrices, &bytes[3]);
                break;
            case TAG_NODE_ANIM_FLAGS:
                ok = p_source.Read(&p_node.animFlags, 4);
                break;
            default:
                ok = p_source.Skip(length);
        }
        if (!ok) return false;
    }
    return false;
}

bool CPVRTModelPOD::ReadScene(CSource& p_source, unsigned char* p_pDefaults, uint32_t p_uDefaultsSize)
{
    unsigned cameras = 0, lights = 0, meshes = 0, nodesRead = 0, textures = 0, materials = 0;
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        bool ok = true;
        switch (tag) {
            case TAG_SCENE | kEnd:
                // meshNodeCount is not compared: the node order uses it only.
                if (cameras != cameraCount || lights != lightCount || meshes != meshCount || nodesRead != nodeCount ||
                    textures != textureCount || materials != materialCount) {
                    dravik::Logger::LogError("POD: the scene holds other numbers of records than it counts");
                    return false;
                }
                return true;
            case TAG_BACKGROUND:
                ok = p_source.Read(backgroundColour, 12);
                break;
            case TAG_AMBIENT:
                ok = p_source.Read(ambientColour, 12);
                break;
            case TAG_NUM_CAMERAS:
                ok = ReadCount(p_source, cameraCount, this->cameras, cameras, "cameras");
                break;
            case TAG_NUM_LIGHTS:
                ok = ReadCount(p_source, lightCount, this->lights, lights, "lights");
                break;
            case TAG_NUM_MESHES:
                ok = ReadCount(p_source, meshCount, this->meshes, meshes, "meshes");
                break;
            case TAG_NUM_NODES:
                ok = ReadCount(p_source, nodeCount, nodes, nodesRead, "nodes");
                break;
            case TAG_NUM_TEXTURES:
                ok = ReadCount(p_source, textureCount, this->textures, textures, "textures");
                break;
            case TAG_NUM_MATERIALS:
                ok = ReadCount(p_source, materialCount, this->materials, materials, "materials");
                break;
            case TAG_NUM_MESH_NODES:
                ok = p_source.Read(&meshNodeCount, 4);
                break;
            case TAG_NUM_FRAMES:
                ok = p_source.Read(&frameCount, 4);
                break;
            case TAG_FLAGS:
                ok = p_source.Read(&flags, 4);
                break;
            case TAG_CAMERA:
            case TAG_LIGHT:
            case TAG_MESH:
            case TAG_NODE:
            case TAG_TEXTURE:
            case TAG_MATERIAL: {
                unsigned* pRead = tag == TAG_CAMERA    ? &cameras
                                  : tag == TAG_LIGHT   ? &lights
                                  : tag == TAG_MESH    ? &meshes
                                  : tag == TAG_NODE    ? &nodesRead
                                  : tag == TAG_TEXTURE ? &textures
                                                       : &materials;
                const uint32_t count = tag == TAG_CAMERA    ? cameraCount
                                       : tag == TAG_LIGHT   ? lightCount
                                       : tag == TAG_MESH    ? meshCount
                                       : tag == TAG_NODE    ? nodeCount
                                       : tag == TAG_TEXTURE ? textureCount
                                                            : materialCount;
                if (*pRead >= count) {
                    dravik::Logger::LogError("POD: a record beyond the scene's count (tag %u)", tag);
                    return false;
                }
                const unsigned i = *pRead;
                if (tag == TAG_CAMERA) ok = ReadCamera(this->cameras[i], p_source);
                if (tag == TAG_LIGHT) ok = ReadLight(this->lights[i], p_source);
                if (tag == TAG_MESH) ok = ReadMesh(this->meshes[i], p_source);
                if (tag == TAG_TEXTURE) ok = ReadTexture(this->textures[i], p_source);
                if (tag == TAG_MATERIAL) ok = ReadMaterial(this->materials[i], p_source);
                if (tag == TAG_NODE) {
                    unsigned defaults = 0;
                    ok = ReadNode(nodes[i], p_source, &defaults);
                    if (i < p_uDefaultsSize) p_pDefaults[i] = static_cast<unsigned char>(defaults);
                }
                if (ok) ++*pRead;
                break;
            }
            default:
                ok = p_source.Skip(length);
        }
        if (!ok) return false;
    }
    return false;
}

// Every animation array must hold the entries its flag implies: frameCount
// entries when animated (at least one), else one. The counts the evaluation
// may read are set from them.
bool CPVRTModelPOD::CheckAnimationLengths()
{
    const uint32_t frames = frameCount ? frameCount : 1;
    for (uint32_t i = 0; i < nodeCount; ++i) {
        SPODNode& n = nodes[i];
        struct Array {
            const void* data;
            uint32_t* bytes;
            uint32_t entryBytes;
            uint32_t flag;
        } arrays[4] = {{n.positions, &n.positionCount, 12, POD_ANIM_POSITIONS},
                       {n.rotations, &n.rotationCount, 16, POD_ANIM_ROTATIONS},
                       {n.scales, &n.scaleCount, 28, POD_ANIM_SCALES},
                       {n.matrices, &n.matrixCount, 64, POD_ANIM_MATRICES}};
        for (Array& a : arrays) {
            if (!a.data) {
                *a.bytes = 0;
                continue;
            }
            const uint32_t entries = (n.animFlags & a.flag) ? frames : 1;
            if (uint64_t(entries) * a.entryBytes > *a.bytes) {
                dravik::Logger::LogError("POD: node %u has fewer animation entries than its %u frames", i, entries);
                return false;
            }
            *a.bytes = entries;
        }
    }
    for (uint32_t i = 0; i < cameraCount; ++i) {
        SPODCamera& c = cameras[i];
        if (!c.fovFrames) {
            c.fovFrameCount = 0;
            continue;
        }
        if (uint64_t(frames) * 4 > c.fovFrameCount) {
            dravik::Logger::LogError("POD: camera %u has fewer fields of view than %u frames", i, frames);
            return false;
        }
        c.fovFrameCount = frames;
    }
    return true;
}

namespace {

// A node may not be its own ancestor: world matrices walk the parents to the
// root. Parent indices past the nodes make a root. Each node is visited once.
bool ParentsEndAtRoots(const SPODScene& p_scene)
{
    const uint32_t count = p_scene.nodeCount;
    unsigned char* pState = new (std::nothrow) unsigned char[count + 1]();  // 0 new, 1 on the walk, 2 done
    if (!pState) return false;
    auto parent = [&p_scene, count](uint32_t p_i) -> int64_t {
        const int32_t p = p_scene.nodes[p_i].parentIndex;
        return (p < 0 || uint32_t(p) >= count) ? -1 : p;
    };
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        int64_t j = i;
        while (j >= 0 && pState[j] == 0) {
            pState[j] = 1;
            j = parent(uint32_t(j));
        }
        if (j >= 0 && pState[j] == 1) ok = false;
        for (int64_t k = i; k >= 0 && pState[k] == 1; k = parent(uint32_t(k))) pState[k] = 2;
    }
    delete[] pState;
    if (!ok) dravik::Logger::LogError("POD: a node is its own ancestor");
    return ok;
}

}  // namespace

bool CPVRTModelPOD::FinishRead(const unsigned char* p_pDefaults, bool p_bBoneCache)
{
    if (!CheckAnimationLengths() || !ParentsEndAtRoots(*this)) return false;
    if (flags & 1) {
        // A 16.16 scene: the older-form defaults become 16.16 too.
        for (uint32_t i = 0; p_pDefaults && i < nodeCount; ++i) {
            for (unsigned k = 0; k < 3; ++k)
                if (p_pDefaults[i] & (1u << k)) SetDefault(nodes[i], k, true);
        }
    } else {
        PVRTModelPODToggleFixedPoint(*this);
    }
    return InitImpl(p_bBoneCache) == 0;
}

int CPVRTModelPOD::ReadFromFile(const char* p_szPath, char* p_pExportOptions, unsigned p_uExportOptionsSize,
                                bool p_bBoneCache)
{
    CSourceStream source;
    if (!source.Init(p_szPath)) return 1;

    // What an earlier read left is freed, not lost.
    Destroy();
    const bool bReadScene = p_pExportOptions == nullptr;
    if (bReadScene) {
        const uint16_t probe = 1;
        bigEndian = *reinterpret_cast<const unsigned char*>(&probe) == 0;
    }

    // Which older-form nodes took default values, one byte per node, sized
    // once the node count is known.
    unsigned char* pDefaults = nullptr;
    bool versionSeen = false, sceneDone = false, ok = false, finished = false;
    unsigned tag, length;
    while (!finished && source.ReadMarker(tag, length)) {
        switch (tag) {
            case TAG_VERSION: {
                char text[11];
                if (length != 11 || !source.Read(text, 11) || std::memcmp(text, "AB.POD.2.0", 11) != 0) {
                    dravik::Logger::LogError("POD %s: not a version 2.0 file", p_szPath);
                    finished = true;
                    break;
                }
                versionSeen = true;
                break;
            }
            case TAG_SCENE:
                if (!bReadScene) break;
                if (sceneDone) {
                    dravik::Logger::LogError("POD %s: a second scene", p_szPath);
                    finished = true;
                    break;
                }
                {
                    // The scene's own node count is not known yet: the
                    // defaults array covers every node the file could hold.
                    const uint32_t maxNodes = source.Remaining() / kMinRecordBytes;
                    pDefaults = new (std::nothrow) unsigned char[maxNodes + 1]();
                    if (!pDefaults || !ReadScene(source, pDefaults, maxNodes)) {
                        dravik::Logger::LogError("POD %s: the scene cannot be read", p_szPath);
                        finished = true;
                        break;
                    }
                }
                sceneDone = true;
                break;
            case TAG_EXPORT_OPTIONS:
                if (p_pExportOptions) {
                    const unsigned n = length < p_uExportOptionsSize ? length : p_uExportOptionsSize;
                    ok = source.Read(p_pExportOptions, n) && InitImpl(p_bBoneCache) == 0;
                    finished = true;
                } else if (!source.Skip(length)) {
                    finished = true;
                }
                break;
            case TAG_SCENE | kEnd:
                ok = versionSeen && sceneDone && FinishRead(pDefaults, p_bBoneCache);
                finished = true;
                break;
            case TAG_SWAPPED_VERSION:
                PVRTErrorOutputDebug("Error: Endianness mismatch between the .pod file and the platform.\n");
                finished = true;
                break;
            default:
                if (!source.Skip(length)) finished = true;
        }
    }
    if (!finished) {
        if (versionSeen && sceneDone) {
            ok = FinishRead(pDefaults, p_bBoneCache);
        } else {
            dravik::Logger::LogError("POD %s: no version or no complete scene", p_szPath);
        }
    }
    delete[] pDefaults;
    if (ok) return 0;
    // A failed read keeps nothing: the model is empty, without an evaluation
    // state, and its evaluation gives identities.
    Destroy();
    return 1;
}
