/*
 * Collects the vertex elements of a drawable in the order they are added, and holds the tables
 * that translate types to GL and choose normalisation. Elements start in the inline array and move
 * to the heap when it is full, so m_pElements must be used to reach them.
 */
#include "gfx/common/GFX_VertexDeclaration.h"

#include <cstring>

namespace gfx {

// GL_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_FIXED;
// GL_INVALID_ENUM (0x500) for the unsupported types, passed on to GL as is.
const unsigned gs_aTypeMap[16] = {0x1406, 0x500, 0x500,  0x500,  0x500, 0x1401, 0x1400, 0x1401,
                                  0x500,  0x500, 0x1402, 0x1403, 0x500, 0x500,  0x500,  0x140C};

// Indexed by attribute, not by data type: ATTR_NORMAL (9) gives 1, ATTR_POSITION (0) gives 0.
const unsigned char gs_aNormalizeMap[16] = {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};

VertexDeclaration::VertexDeclaration()
    : m_aInline(), m_pElements(m_aInline), m_iCount(0), m_iCapacity(kInlineElements), m_bBuilding(false)
{
}

VertexDeclaration::~VertexDeclaration()
{
    if (m_pElements != m_aInline) delete[] m_pElements;
}

void VertexDeclaration::AddAttribute(Attribute p_eAttribute, AttributeType p_eType, unsigned char p_ucComponents,
                                     unsigned short p_usOffset, unsigned int p_uiStride, unsigned char p_ucStream)
{
    // The ninth element finds count and capacity both 8: 8 elements are copied into an array of
    // 16. References from GetElement to a heap array dangle after the next growth.
    if (m_iCount == m_iCapacity) {
        VertexElement* pGrown = new VertexElement[size_t(m_iCapacity) * 2];
        std::memcpy(pGrown, m_pElements, sizeof(VertexElement) * size_t(m_iCount));
        if (m_pElements != m_aInline) delete[] m_pElements;
        m_pElements = pGrown;
        m_iCapacity *= 2;
    }
    VertexElement& e = m_pElements[m_iCount];
    e.attribute = p_eAttribute;
    e.type = p_eType;
    e.components = p_ucComponents;
    e.stream = p_ucStream;
    e.offset = p_usOffset;
    e.stride = p_uiStride;
    e.normalise = unsigned(p_eAttribute) < 16 ? gs_aNormalizeMap[p_eAttribute] : 0;
    ++m_iCount;
}

bool VertexDeclaration::HaveAttribute(Attribute p_eAttribute) const
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_pElements[i].attribute == p_eAttribute) return true;
    return false;
}

}  // namespace gfx
