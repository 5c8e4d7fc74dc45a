/*
 * Builds a packed model file in memory by appending to one byte vector, so the calls must follow
 * the order of the file. Every value ends in Raw, which copies it as it lies in memory. The caller
 * writes the counts of sub-meshes, bones and nodes before their records.
 */
#include "DaeWriter.h"

#include <cstring>

namespace daetest {

void DaeWriter::Raw(const void* p_pData, size_t p_uSize)
{
    const unsigned char* p = static_cast<const unsigned char*>(p_pData);
    bytes.insert(bytes.end(), p, p + p_uSize);
}

void DaeWriter::Header(char p_cKind)
{
    // The text has 15 characters, so the array's last two bytes are zeros and count among the 17
    // written.
    char header[17] = "ZULMODEL0000000";
    header[8] = p_cKind;
    Raw(header, 17);
}

void DaeWriter::Matrix(float p_x, float p_y, float p_z)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p_x, p_y, p_z, 1};
    for (float f : m) Fx(f);
}

void DaeWriter::SubMesh(uint32_t p_uVertices, uint32_t p_uIndices, uint32_t p_uWidth, const std::string& p_sName)
{
    U32(1);
    const uint32_t layout[6] = {0, 15, 3, 11, 22, 0};
    Raw(layout, sizeof(layout));
    U32(12);
    U32(p_uVertices);
    U32(p_uWidth);
    U32(p_uIndices);
    U32(p_uIndices / 3);
    // Each word is 1.0 above the last: the third vertex starts at word 6, 6 * 0x10000.
    for (uint32_t i = 0; i < p_uVertices * 3; ++i) U32(i * 0x10000);
    const uint32_t indexBytes = p_uIndices * (p_uWidth ? 4 : 2);
    for (uint32_t i = 0; i < indexBytes; ++i) {
        const unsigned char b = static_cast<unsigned char>(i);
        Raw(&b, 1);
    }
    Name(p_sName);
}

void DaeWriter::Node(uint32_t p_uIndex, int32_t p_iParent, const std::string& p_sName, bool p_bMesh,
                     uint32_t p_uSubMesh)
{
    unsigned char record[336] = {};
    std::memcpy(record, &p_uIndex, 4);
    std::memcpy(record + 4, &p_iParent, 4);
    // Stopping at 127 bytes leaves a zero before offset 136.
    std::memcpy(record + 8, p_sName.c_str(), p_sName.size() < 127 ? p_sName.size() : 127);
    record[136] = p_bMesh ? 1 : 0;
    std::memcpy(record + 140, &p_uSubMesh, 4);
    std::memcpy(record + 144, "material", 8);
    const int32_t one = 0x10000;
    for (int i = 0; i < 4; ++i) std::memcpy(record + 272 + i * 20, &one, 4);
    Raw(record, sizeof(record));
}

}  // namespace daetest
