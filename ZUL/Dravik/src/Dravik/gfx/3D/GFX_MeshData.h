#ifndef GFX_MESHDATA_H
#define GFX_MESHDATA_H

// Vertex and index data helpers of the mesh loaders.

#include <cstdint>

#include "gfx/common/GFX_Buffer.h"
#include "gfx/common/GFX_VertexDeclaration.h"

namespace gfx {

// The vertex data type of each POD data type (15 entries).
extern const AttributeType gs_aPodTypeMap[15];

// Bytes of one component of a vertex data type; 0 for none or unknown.
unsigned AttributeTypeSize(AttributeType p_eType);

// Every index (16- or 32-bit) names a vertex below the count and fits 16 bits.
bool IndicesValid(const unsigned char* p_pData, uint32_t p_uCount, bool p_b32Bit, uint32_t p_uVertexCount);

// Writes the indices into a 16-bit index buffer, converting 32-bit ones.
void WriteIndices(IndexBuffer& p_buffer, const unsigned char* p_pData, uint32_t p_uCount, bool p_b32Bit);

}  // namespace gfx

#endif
