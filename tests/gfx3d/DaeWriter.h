#ifndef TESTS_GFX3D_DAEWRITER_H
#define TESTS_GFX3D_DAEWRITER_H

// Test-side writer of packed model files, byte by byte, independent of the
// engine's own writer.

#include <cstdint>
#include <string>
#include <vector>

namespace daetest {

class DaeWriter {
public:
    std::vector<unsigned char> bytes;

    void Raw(const void* p_pData, size_t p_uSize);
    void U32(uint32_t p_u) { Raw(&p_u, 4); }
    void Fx(float p_f) { U32(static_cast<uint32_t>(static_cast<int32_t>(p_f * 65536.0f))); }
    void Name(const std::string& p_s)
    {
        U32(static_cast<uint32_t>(p_s.size()));
        Raw(p_s.data(), p_s.size());
    }
    // The 17-byte header with p_cKind at byte 8.
    void Header(char p_cKind = '0');
    // A matrix: the identity moved by (x, y, z).
    void Matrix(float p_x = 0, float p_y = 0, float p_z = 0);
    // A sub-mesh with one position element, p_uVertices vertices of 12 bytes
    // and p_uIndices indices of 2 or 4 bytes.
    void SubMesh(uint32_t p_uVertices, uint32_t p_uIndices, uint32_t p_uWidth, const std::string& p_sName);
    // A node record of 336 bytes.
    void Node(uint32_t p_uIndex, int32_t p_iParent, const std::string& p_sName, bool p_bMesh, uint32_t p_uSubMesh);
};

}  // namespace daetest

#endif
