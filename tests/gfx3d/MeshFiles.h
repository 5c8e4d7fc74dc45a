#ifndef TESTS_GFX3D_MESHFILES_H
#define TESTS_GFX3D_MESHFILES_H

// Test-side writers of whole models for the meshes and skeletons: POD mesh
// records with interleaved vertices, and packed model files with parts,
// precalculated bones and nodes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace meshtest {

// Appends raw bytes; appends three coordinates as 16.16 fixed-point words.
void Raw(std::vector<unsigned char>& p_out, const void* p_p, size_t p_n);
void FixedXYZ(std::vector<unsigned char>& p_out, double p_x, double p_y, double p_z);

// One POD channel in the interleaved block.
struct PodChannel {
    uint32_t tag;  // 6006 vertices ... 6013 weights, 6010 texture coordinates
    uint32_t type;
    uint32_t components;
    uint32_t stride;
    uint32_t offset;
};

struct PodMesh {
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    std::vector<unsigned char> interleaved;
    std::vector<unsigned char> faces;  // raw index bytes
    uint32_t faceType = 3;             // unsigned short
    std::vector<PodChannel> channels;
    uint32_t uvwCount = 0;
    std::vector<uint32_t> batchBones, batchBoneCounts, batchOffsets;
    uint32_t batchBoneMax = 0;
};

// A mesh record (tag 2012 block).
std::vector<unsigned char> PodMeshRecord(const PodMesh& p_mesh);

// A mesh of p_uVertices 12-byte 16.16 positions (vertex i at (i, 2i, -i)) and
// the given 16-bit faces, with a position channel of type 9.
PodMesh PositionMesh(uint32_t p_uVertices, const std::vector<uint16_t>& p_faces);

struct PackedPart {
    std::vector<uint32_t> layout;  // six words per element
    uint32_t stride = 12;
    uint32_t vertexCount = 0;
    std::vector<unsigned char> vertices;
    uint32_t indexCount = 0;
    bool wide = false;
    std::vector<unsigned char> indices;
    uint32_t batchTriangles = 0;
    std::string name = "part";
};

struct PackedBone {
    uint32_t index = 0;
    int32_t parent = -1;
    std::string name;
    std::vector<float> bone = Identity16(), invBind = Identity16();
    std::vector<std::vector<float>> frames;  // 16 floats each
    static std::vector<float> Identity16() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
};

struct PackedNode {
    uint32_t index = 0;
    int32_t parent = -1;
    std::string name;
    bool mesh = false;
    uint32_t subMesh = 0;
    std::string material;
};

struct PackedModel {
    std::vector<PackedPart> parts;
    std::vector<PackedBone> bones;
    std::vector<PackedNode> nodes;
};

std::vector<unsigned char> PackedFile(const PackedModel& p_model);

// A part of p_uVertices positions (vertex i at (i, 2i, -i)) and 16-bit indices.
PackedPart PositionPart(uint32_t p_uVertices, const std::vector<uint16_t>& p_indices);

// A matrix translated by (x, y, z).
std::vector<float> Moved(float p_x, float p_y, float p_z);

}  // namespace meshtest

#endif
