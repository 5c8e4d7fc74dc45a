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

// A block of p_uLength bytes into a new zero-filled array of p_uElements
// (enough to hold them) that replaces the field: a field given twice keeps
// the later block and frees the earlier one. A block of length 0 allocates
// nothing and leaves the field as it was.
template <class T>
bool ReplaceWithBlock(CSource& p_source, unsigned p_uLength, size_t p_uElements, T*& p_pField)
{
    if (p_uLength == 0) return true;
    if (p_uLength > p_source.Remaining()) return false;
    T* p = new (std::nothrow) T[p_uElements]();
    if (!p) return false;
    if (!p_source.Read(p, p_uLength)) {
        delete[] p;
        return false;
    }
    delete[] p_pField;
    p_pField = p;
    return true;
}

// A block into an array of its element type, writing the block's size.
template <class T>
bool ReadBlock(CSource& p_source, unsigned p_uLength, T*& p_pField, uint32_t* p_pBytes)
{
    const size_t elements = (static_cast<size_t>(p_uLength) + sizeof(T) - 1) / sizeof(T);
    if (!ReplaceWithBlock(p_source, p_uLength, elements, p_pField)) return false;
    if (p_uLength != 0 && p_pBytes) *p_pBytes = p_uLength;
    return true;
}

// Texts always end in a terminator, also when the file's bytes have none.
bool ReadText(CSource& p_source, unsigned p_uLength, char*& p_pField)
{
    return ReplaceWithBlock(p_source, p_uLength, static_cast<size_t>(p_uLength) + 1, p_pField);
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

// A block of a record read in place: a value of its own size, or a text of
// the block's length. `seen`, when given, is set once the block is met.
struct Field {
    template <class T>
    Field(unsigned p_uTag, T& p_value, bool* p_pSeen = nullptr)
        : tag(p_uTag), value(&p_value), bytes(sizeof(T)), text(nullptr), seen(p_pSeen)
    {
    }
    Field(unsigned p_uTag, char*& p_szText) : tag(p_uTag), value(nullptr), bytes(0), text(&p_szText), seen(nullptr) {}

    unsigned tag;
    void* value;
    unsigned bytes;
    char** text;
    bool* seen;
};

// For records whose blocks are all fields: any other block is skipped.
struct SkipBlock {
    CSource& source;
    bool operator()(unsigned, unsigned p_uLength) const { return source.Skip(p_uLength); }
};

// Reads the blocks of one record up to its end marker: the listed fields in
// place, every other block through p_other(tag, length), which reads or
// skips it and says whether that went well. False on a fault, or when the
// bytes end before the record does.
template <size_t N, class Other>
bool ReadRecord(CSource& p_source, unsigned p_uRecordTag, const Field (&p_aFields)[N], Other p_other)
{
    unsigned tag, length;
    while (p_source.ReadMarker(tag, length)) {
        if (tag == (p_uRecordTag | kEnd)) return true;
        const Field* pField = nullptr;
        for (const Field& f : p_aFields)
            if (f.tag == tag) pField = &f;
        bool ok;
        if (pField == nullptr) {
            ok = p_other(tag, length);
        } else {
            if (pField->seen) *pField->seen = true;
            ok = pField->text ? ReadText(p_source, length, *pField->text) : p_source.Read(pField->value, pField->bytes);
        }
        if (!ok) return false;
    }
    return false;
}

template <size_t N>
bool ReadRecord(CSource& p_source, unsigned p_uRecordTag, const Field (&p_aFields)[N])
{
    return ReadRecord(p_source, p_uRecordTag, p_aFields, SkipBlock{p_source});
}

bool ReadCamera(SPODCamera& p_camera, CSource& p_source)
{
    const Field fields[] = {{TAG_CAM_TARGET, p_camera.targetIndex},
                            {TAG_CAM_FOV, p_camera.fov},
                            {TAG_CAM_FAR, p_camera.far},
                            {TAG_CAM_NEAR, p_camera.near}};
    return ReadRecord(p_source, TAG_CAMERA, fields, [&](unsigned p_uTag, unsigned p_uLength) {
        if (p_uTag == TAG_CAM_FOV_FRAMES)
            return ReadBlock(p_source, p_uLength, p_camera.fovFrames, &p_camera.fovFrameCount);
        return p_source.Skip(p_uLength);
    });
}

bool ReadLight(SPODLight& p_light, CSource& p_source)
{
    const Field fields[] = {{TAG_LIGHT_TARGET, p_light.targetIndex},
                            {TAG_LIGHT_COLOUR, p_light.colour},
                            {TAG_LIGHT_TYPE, p_light.lightType}};
    return ReadRecord(p_source, TAG_LIGHT, fields);
}

bool ReadTexture(SPODTexture& p_texture, CSource& p_source)
{
    const Field fields[] = {{TAG_TEX_NAME, p_texture.name}};
    return ReadRecord(p_source, TAG_TEXTURE, fields);
}

bool ReadMaterial(SPODMaterial& p_material, CSource& p_source)
{
    const Field fields[] = {{TAG_MAT_NAME, p_material.name},
                            {TAG_MAT_TEXTURE, p_material.diffuseTextureIndex},
                            {TAG_MAT_OPACITY, p_material.opacity},
                            {TAG_MAT_AMBIENT, p_material.ambient},
                            {TAG_MAT_DIFFUSE, p_material.diffuse},
                            {TAG_MAT_SPECULAR, p_material.specular},
                            {TAG_MAT_SHININESS, p_material.shininess},
                            {TAG_MAT_EFFECT_FILE, p_material.effectFile},
                            {TAG_MAT_EFFECT_NAME, p_material.effectName}};
    return ReadRecord(p_source, TAG_MATERIAL, fields);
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
    const Field fields[] = {{TAG_MESH_VERTEX_COUNT, p_mesh.vertexCount},
                            {TAG_MESH_FACE_COUNT, p_mesh.faceCount},
                            {TAG_MESH_STRIP_COUNT, p_mesh.stripCount},
                            {TAG_MESH_BATCH_BONE_MAX, p_mesh.batchBoneMax},
                            {TAG_MESH_BATCH_COUNT, p_mesh.batchCount}};
    // Vertex channels: their data lies in the interleaved block once the
    // mesh has one.
    const struct {
        unsigned tag;
        CPODData* data;
    } channels[] = {{TAG_MESH_VERTICES, &p_mesh.vertices},       {TAG_MESH_NORMALS, &p_mesh.normals},
                    {TAG_MESH_TANGENTS, &p_mesh.tangents},       {TAG_MESH_BINORMALS, &p_mesh.binormals},
                    {TAG_MESH_COLOURS, &p_mesh.colours},         {TAG_MESH_BONE_INDICES, &p_mesh.boneIndices},
                    {TAG_MESH_BONE_WEIGHTS, &p_mesh.boneWeights}};
    const bool ok = ReadRecord(p_source, TAG_MESH, fields, [&](unsigned p_uTag, unsigned p_uLength) {
        for (const auto& c : channels)
            if (c.tag == p_uTag) return ReadCPODData(*c.data, p_source, p_uTag, !interleavedSeen);
        switch (p_uTag) {
            case TAG_MESH_UVW_COUNT:
                return ReadCount(p_source, p_mesh.uvwCount, p_mesh.uvws, uvwBlocks, "texture-coordinate channels");
            case TAG_MESH_FACES:
                return ReadCPODData(p_mesh.faces, p_source, p_uTag, true);
            case TAG_MESH_STRIP_LENGTHS:
                return ReadBlock(p_source, p_uLength, p_mesh.stripLengths, &bytes.stripLengths);
            case TAG_MESH_UVW:
                if (uvwBlocks >= p_mesh.uvwCount) {
                    dravik::Logger::LogError("POD: more texture-coordinate channels than counted");
                    return false;
                }
                return ReadCPODData(p_mesh.uvws[uvwBlocks++], p_source, p_uTag, !interleavedSeen);
            case TAG_MESH_INTERLEAVED: {
                const bool read = ReadBlock(p_source, p_uLength, p_mesh.interleaved, &p_mesh.interleavedSize);
                interleavedSeen = interleavedSeen || p_mesh.interleaved != nullptr;
                return read;
            }
            case TAG_MESH_BATCH_BONES:
                return ReadBlock(p_source, p_uLength, p_mesh.batchBones, &bytes.batchBones);
            case TAG_MESH_BATCH_BONE_COUNTS:
                return ReadBlock(p_source, p_uLength, p_mesh.batchBoneCounts, &bytes.batchBoneCounts);
            case TAG_MESH_BATCH_OFFSETS:
                return ReadBlock(p_source, p_uLength, p_mesh.batchOffsets, &bytes.batchOffsets);
            default:
                return p_source.Skip(p_uLength);
        }
    });
    return ok && CheckMesh(p_mesh, bytes, uvwBlocks);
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
    const Field fields[] = {
        {TAG_DATA_TYPE, p_data.type}, {TAG_DATA_COMPONENTS, p_data.componentCount}, {TAG_DATA_STRIDE, p_data.stride}};
    return ReadRecord(p_source, p_uBlockTag, fields, [&](unsigned p_uTag, unsigned p_uLength) {
        if (p_uTag != TAG_DATA_BLOCK) return p_source.Skip(p_uLength);
        if (p_bOwnData) return ReadBlock(p_source, p_uLength, p_data.data, &p_data.dataSize);
        return p_source.Read(&p_data.dataOffset, 4);
    });
}

namespace {

// What a node's blocks told beyond its fields, for the end of the node.
struct NodeBlocks {
    bool haveStatic[3] = {false, false, false};
    bool haveArray[3] = {false, false, false};
    int staticPos[3] = {0, 0, 0};
    PVRTQUATERNIONx staticRot = {0, 0, 0, 0};
    int staticScale[3] = {0, 0, 0};
    uint32_t bytes[4] = {0, 0, 0, 0};
};

// The end of a node: its array sizes, and for an older-form node (one with
// static values) each of position, rotation and scale is its animation array
// when the file gave one, else one entry of the static value or of the
// default.
bool FinishNode(SPODNode& p_node, const NodeBlocks& p_blocks, unsigned* p_pDefaults)
{
    p_node.positionCount = p_blocks.bytes[0];
    p_node.rotationCount = p_blocks.bytes[1];
    p_node.scaleCount = p_blocks.bytes[2];
    p_node.matrixCount = p_blocks.bytes[3];
    if (p_pDefaults) *p_pDefaults = 0;
    const bool olderForm = p_blocks.haveStatic[0] || p_blocks.haveStatic[1] || p_blocks.haveStatic[2];
    if (!olderForm) return true;
    for (unsigned k = 0; k < 3; ++k) {
        if (p_blocks.haveArray[k]) {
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
        if (!p_blocks.haveStatic[k]) {
            SetDefault(p_node, k, false);
            if (p_pDefaults) *p_pDefaults |= 1u << k;
        } else if (k == 0) {
            std::memcpy(p_node.positions, p_blocks.staticPos, 12);
        } else if (k == 1) {
            p_node.rotations[0] = p_blocks.staticRot;
        } else {
            std::memcpy(p_node.scales, p_blocks.staticScale, 12);
        }
    }
    return true;
}

}  // namespace

bool ReadNode(SPODNode& p_node, CSource& p_source, unsigned* p_pDefaults)
{
    NodeBlocks b;
    const Field fields[] = {{TAG_NODE_INDEX, p_node.index},
                            {TAG_NODE_NAME, p_node.name},
                            {TAG_NODE_MATERIAL, p_node.materialIndex},
                            {TAG_NODE_PARENT, p_node.parentIndex},
                            {TAG_NODE_STATIC_POS, b.staticPos, &b.haveStatic[0]},
                            {TAG_NODE_STATIC_ROT, b.staticRot, &b.haveStatic[1]},
                            {TAG_NODE_STATIC_SCALE, b.staticScale, &b.haveStatic[2]},
                            {TAG_NODE_ANIM_FLAGS, p_node.animFlags}};
    const bool ok = ReadRecord(p_source, TAG_NODE, fields, [&](unsigned p_uTag, unsigned p_uLength) {
        switch (p_uTag) {
            case TAG_NODE_POSITIONS:
                b.haveArray[0] = b.haveArray[0] || p_uLength != 0;
                return ReadBlock(p_source, p_uLength, p_node.positions, &b.bytes[0]);
            case TAG_NODE_ROTATIONS:
                b.haveArray[1] = b.haveArray[1] || p_uLength != 0;
                return ReadBlock(p_source, p_uLength, p_node.rotations, &b.bytes[1]);
            case TAG_NODE_SCALES:
                b.haveArray[2] = b.haveArray[2] || p_uLength != 0;
                return ReadBlock(p_source, p_uLength, p_node.scales, &b.bytes[2]);
            case TAG_NODE_MATRICES:
                return ReadBlock(p_source, p_uLength, p_node.matrices, &b.bytes[3]);
            default:
                return p_source.Skip(p_uLength);
        }
    });
    return ok && FinishNode(p_node, b, p_pDefaults);
}

bool CPVRTModelPOD::ReadScene(CSource& p_source, unsigned char* p_pDefaults, uint32_t p_uDefaultsSize)
{
    unsigned cameras = 0, lights = 0, meshes = 0, nodesRead = 0, textures = 0, materials = 0;
    const Field fields[] = {{TAG_BACKGROUND, backgroundColour},
                            {TAG_AMBIENT, ambientColour},
                            {TAG_NUM_MESH_NODES, meshNodeCount},
                            {TAG_NUM_FRAMES, frameCount},
                            {TAG_FLAGS, flags}};
    const bool ok = ReadRecord(p_source, TAG_SCENE, fields, [&](unsigned tag, unsigned length) {
        switch (tag) {
            case TAG_NUM_CAMERAS:
                return ReadCount(p_source, cameraCount, this->cameras, cameras, "cameras");
            case TAG_NUM_LIGHTS:
                return ReadCount(p_source, lightCount, this->lights, lights, "lights");
            case TAG_NUM_MESHES:
                return ReadCount(p_source, meshCount, this->meshes, meshes, "meshes");
            case TAG_NUM_NODES:
                return ReadCount(p_source, nodeCount, nodes, nodesRead, "nodes");
            case TAG_NUM_TEXTURES:
                return ReadCount(p_source, textureCount, this->textures, textures, "textures");
            case TAG_NUM_MATERIALS:
                return ReadCount(p_source, materialCount, this->materials, materials, "materials");
            case TAG_CAMERA:
            case TAG_LIGHT:
            case TAG_MESH:
            case TAG_NODE:
            case TAG_TEXTURE:
            case TAG_MATERIAL:
                break;
            default:
                return p_source.Skip(length);
        }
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
        bool read = true;
        if (tag == TAG_CAMERA) read = ReadCamera(this->cameras[i], p_source);
        if (tag == TAG_LIGHT) read = ReadLight(this->lights[i], p_source);
        if (tag == TAG_MESH) read = ReadMesh(this->meshes[i], p_source);
        if (tag == TAG_TEXTURE) read = ReadTexture(this->textures[i], p_source);
        if (tag == TAG_MATERIAL) read = ReadMaterial(this->materials[i], p_source);
        if (tag == TAG_NODE) {
            unsigned defaults = 0;
            read = ReadNode(nodes[i], p_source, &defaults);
            if (i < p_uDefaultsSize) p_pDefaults[i] = static_cast<unsigned char>(defaults);
        }
        if (read) ++*pRead;
        return read;
    });
    if (!ok) return false;
    // meshNodeCount is not compared: the node order uses it only.
    if (cameras != cameraCount || lights != lightCount || meshes != meshCount || nodesRead != nodeCount ||
        textures != textureCount || materials != materialCount) {
        dravik::Logger::LogError("POD: the scene holds other numbers of records than it counts");
        return false;
    }
    return true;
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
