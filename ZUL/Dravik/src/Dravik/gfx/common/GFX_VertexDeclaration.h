#ifndef GFX_VERTEXDECLARATION_H
#define GFX_VERTEXDECLARATION_H

#include <cstdint>

#include "ZUL_SharedPtr.h"

namespace gfx {

class Material;

// The use of a vertex element.
enum Attribute : int32_t {
    ATTR_POSITION = 0,
    ATTR_TEXCOORD0 = 1,  // 1 to 8: texture-coordinate sets
    ATTR_TEXCOORD7 = 8,
    ATTR_NORMAL = 9,
    ATTR_COLOR = 10,
    ATTR_TANGENT = 11,
    ATTR_BLEND_WEIGHTS = 12,
    ATTR_BLEND_INDICES = 13,
    ATTR_POINT_SIZE = 14,
    ATTR_BINORMAL = 15
};

// The data type of one component of a vertex element.
enum AttributeType : int32_t {
    ATTRTYPE_FLOAT = 0,
    ATTRTYPE_INT = 1,
    ATTRTYPE_COLOR = 5,  // four unsigned bytes R, G, B, A
    ATTRTYPE_BYTE = 6,
    ATTRTYPE_UBYTE = 7,
    ATTRTYPE_BYTE_NORM = 8,
    ATTRTYPE_SHORT = 10,
    ATTRTYPE_USHORT = 11,
    ATTRTYPE_SHORT_NORM = 12,
    ATTRTYPE_FIXED = 15,
    ATTRTYPE_NONE = 16
};

// GL component type of each attribute type (GL_INVALID_ENUM where unsupported).
extern const unsigned gs_aTypeMap[16];
// Whether a back end normalises the element, by attribute.
extern const unsigned char gs_aNormalizeMap[16];

// One element of a declaration.
struct VertexElement {
    Attribute attribute;
    AttributeType type;
    uint8_t components;
    uint8_t stream;
    uint16_t offset;
    uint32_t stride;
    uint8_t normalise;
};

// The list of vertex elements a drawable supplies. Up to eight elements live
// inline; more move the list to an array that doubles.
class VertexDeclaration : public ZUL::Shareable<VertexDeclaration> {
public:
    static const int kInlineElements = 8;

    VertexDeclaration();
    virtual ~VertexDeclaration();

    void AddAttribute(Attribute p_eAttribute, AttributeType p_eType, unsigned char p_ucComponents,
                      unsigned short p_usOffset, unsigned int p_uiStride, unsigned char p_ucStream);
    bool HaveAttribute(Attribute p_eAttribute) const;

    // Sets up the device pointer of element p_iIndex from the stream bound just before.
    virtual void ResolveAttribute(int, const ZUL::sptr<Material>&) {}
    virtual void FinalizeAttributes() {}
    virtual void UnResolveAttribute(int, const ZUL::sptr<Material>&) {}
    virtual void Begin() = 0;
    virtual void End() = 0;

    int GetCount() const { return m_iCount; }
    int GetCapacity() const { return m_iCapacity; }
    const VertexElement& GetElement(int p_iIndex) const { return m_pElements[p_iIndex]; }
    bool IsBuilding() const { return m_bBuilding; }

protected:
    VertexElement m_aInline[kInlineElements];
    VertexElement* m_pElements;
    int m_iCount;
    int m_iCapacity;
    bool m_bBuilding;

private:
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
};

}  // namespace gfx

#endif
