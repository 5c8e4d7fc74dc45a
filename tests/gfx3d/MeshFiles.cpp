/*
 * Builds whole model files in memory as byte vectors. PodMeshRecord nests tagged blocks through a
 * PodWriter, while PackedFile appends one flat stream in which counts come before the data they
 * describe, so its order of writes is the format. Numbers are copied from memory as they lie, in
 * the byte order of the machine. PositionMesh and PositionPart fill in consistent descriptions
 * that a caller may then alter: the writers do not compare counts, strides or offsets with the
 * data, so damaged models can be written too.
 */
#include "MeshFiles.h"

#include <cstring>

#include "PodWriter.h"
#include "math/MATH_Fixed.h"

namespace meshtest {

void Raw(std::vector<unsigned char>& p_out, const void* p_p, size_t p_n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p_p);
    p_out.insert(p_out.end(), b, b + p_n);
}

void FixedXYZ(std::vector<unsigned char>& p_out, double p_x, double p_y, double p_z)
{
    const int32_t v[3] = {math::Fixed(p_x).Raw(), math::Fixed(p_y).Raw(), math::Fixed(p_z).Raw()};
    Raw(p_out, v, 12);
}

namespace {

void Channel(podtest::PodWriter& p_w, const PodChannel& p_c)
{
    p_w.Begin(p_c.tag);
    p_w.U32(9000, p_c.type);
    p_w.U32(9001, p_c.components);
    p_w.U32(9002, p_c.stride);
    p_w.U32(9003, p_c.offset);
    p_w.End(p_c.tag);
}

void U32(std::vector<unsigned char>& p_out, uint32_t p_u)
{
    Raw(p_out, &p_u, 4);
}

void Matrix(std::vector<unsigned char>& p_out, const std::vector<float>& p_m)
{
    // The cast goes through int32_t because turning a negative float straight into an unsigned
    // integer is undefined; -1.0 becomes 0xFFFF0000. No count is written, so p_m must hold the 16
    // floats a matrix has.
    for (float f : p_m) U32(p_out, uint32_t(int32_t(f * 65536.0f)));
}

std::vector<unsigned char> Positions(uint32_t p_uVertices)
{
    std::vector<unsigned char> out;
    for (uint32_t i = 0; i < p_uVertices; ++i) {
        // The minus stands outside the shift so that no negative number is shifted left. Vertex 2
        // gives the words 131072, 262144 and -131072.
        const int32_t v[3] = {int32_t(i) << 16, int32_t(2 * i) << 16, -(int32_t(i) << 16)};
        Raw(out, v, 12);
    }
    return out;
}

}  // namespace

std::vector<unsigned char> PodMeshRecord(const PodMesh& p_mesh)
{
    podtest::PodWriter w;
    w.Begin(2012);
    w.U32(6000, p_mesh.vertexCount);
    w.U32(6001, p_mesh.faceCount);
    w.U32(6002, p_mesh.uvwCount);
    if (!p_mesh.interleaved.empty()) w.Block(6014, p_mesh.interleaved.data(), uint32_t(p_mesh.interleaved.size()));
    if (!p_mesh.faces.empty()) {
        w.Begin(6003);
        w.U32(9000, p_mesh.faceType);
        w.U32(9001, 1);
        w.U32(9002, p_mesh.faceType == 2 ? 4 : 2);
        // Inside the face block tag 9003 carries the index bytes themselves, whereas Channel uses
        // the same tag for an offset into the interleaved block.
        w.Block(9003, p_mesh.faces.data(), uint32_t(p_mesh.faces.size()));
        w.End(6003);
    }
    for (const PodChannel& c : p_mesh.channels) Channel(w, c);
    // The bone counts alone decide whether batches are written, and their number becomes the batch
    // count in 6019. Bones or offsets without counts are left out.
    if (!p_mesh.batchBoneCounts.empty()) {
        w.Block(6015, p_mesh.batchBones.data(), uint32_t(p_mesh.batchBones.size() * 4));
        w.Block(6016, p_mesh.batchBoneCounts.data(), uint32_t(p_mesh.batchBoneCounts.size() * 4));
        w.Block(6017, p_mesh.batchOffsets.data(), uint32_t(p_mesh.batchOffsets.size() * 4));
        w.U32(6018, p_mesh.batchBoneMax);
        w.U32(6019, uint32_t(p_mesh.batchBoneCounts.size()));
    }
    w.End(2012);
    return w.bytes;
}

PodMesh PositionMesh(uint32_t p_uVertices, const std::vector<uint16_t>& p_faces)
{
    PodMesh m;
    m.vertexCount = p_uVertices;
    m.faceCount = uint32_t(p_faces.size() / 3);
    m.interleaved = Positions(p_uVertices);
    Raw(m.faces, p_faces.data(), p_faces.size() * 2);
    m.channels.push_back({6006, 9, 3, 12, 0});
    return m;
}

PackedPart PositionPart(uint32_t p_uVertices, const std::vector<uint16_t>& p_indices)
{
    PackedPart p;
    // One element of six words, starting with usage 0, type 15 and 3 components.
    p.layout = {0, 15, 3, 0, 0, 0};
    p.vertexCount = p_uVertices;
    p.vertices = Positions(p_uVertices);
    p.indexCount = uint32_t(p_indices.size());
    Raw(p.indices, p_indices.data(), p_indices.size() * 2);
    p.batchTriangles = p.indexCount / 3;
    return p;
}

std::vector<float> Moved(float p_x, float p_y, float p_z)
{
    // The translation sits in elements 12 to 14, the last row when read four by four.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p_x, p_y, p_z, 1};
}

std::vector<unsigned char> PackedFile(const PackedModel& p_model)
{
    std::vector<unsigned char> out;
    // The 15 characters and the closing zero of the literal make 16 bytes; the next line adds the
    // 17th.
    Raw(out, "ZULMODEL0000000", 16);
    out.push_back(0);  // 17-byte header
    U32(out, uint32_t(p_model.parts.size()));
    for (const PackedPart& p : p_model.parts) {
        U32(out, uint32_t(p.layout.size() / 6));
        for (uint32_t v : p.layout) U32(out, v);
        U32(out, p.stride);
        U32(out, p.vertexCount);
        U32(out, p.wide ? 1 : 0);
        U32(out, p.indexCount);
        U32(out, p.batchTriangles);
        Raw(out, p.vertices.data(), p.vertices.size());
        Raw(out, p.indices.data(), p.indices.size());
        U32(out, uint32_t(p.name.size()));
        Raw(out, p.name.data(), p.name.size());
    }
    U32(out, uint32_t(p_model.bones.size()));
    U32(out, 0x3F800000u);
    for (const PackedBone& b : p_model.bones) {
        U32(out, b.index);
        U32(out, uint32_t(b.parent));
        U32(out, uint32_t(b.name.size()));
        Raw(out, b.name.data(), b.name.size());
        Matrix(out, b.bone);
        Matrix(out, b.invBind);
        U32(out, uint32_t(b.frames.size()));
        for (const std::vector<float>& f : b.frames) Matrix(out, f);
    }
    U32(out, uint32_t(p_model.nodes.size()));
    for (const PackedNode& n : p_model.nodes) {
        // The zero fill ends both names and pads the gaps. Each name has 128 bytes, at 8 and at
        // 144, and is cut to 127 so that a zero always remains. The matrix at 272 takes the last
        // 64 bytes, up to 336.
        unsigned char record[336] = {};
        std::memcpy(record, &n.index, 4);
        std::memcpy(record + 4, &n.parent, 4);
        std::memcpy(record + 8, n.name.c_str(), n.name.size() < 127 ? n.name.size() : 127);
        record[136] = n.mesh ? 1 : 0;
        std::memcpy(record + 140, &n.subMesh, 4);
        std::memcpy(record + 144, n.material.c_str(), n.material.size() < 127 ? n.material.size() : 127);
        const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) {
            const int32_t v = int32_t(id[i] * 65536.0f);
            std::memcpy(record + 272 + 4 * i, &v, 4);
        }
        Raw(out, record, 336);
    }
    return out;
}

}  // namespace meshtest
