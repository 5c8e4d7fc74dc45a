#ifndef GFX_LINELIST_H
#define GFX_LINELIST_H

#include <cstdint>

#include "ZUL_List.h"
#include "gfx/common/GFX_Color.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_Fixed.h"
#include "memory/MEM_sys.h"

namespace gfx {

// What every list of coloured line segments shares: the segments, the vertex
// array the lines batcher copies (two 16-byte vertices a segment), the
// default colour and the batch interface of the render queue's lines queue.
template <class LineT>
class LineList : public Renderable {
public:
    struct Vertex {
        math::Fixed x, y, z;
        Color4b color;
    };
    static_assert(sizeof(Vertex) == 16, "line vertices are 16 bytes");

    LineList() : m_pVerts(nullptr), m_cColor{255, 255, 255, 255}, m_lLines(64, mem::g_pCurrentHeap), m_bDirty(false) {}
    ~LineList() override
    {
        delete[] m_pVerts;
        m_pVerts = nullptr;
    }

    PrimitiveRenderType GetPrimitiveType() const override { return PRT_LINES; }
    bool IsPrimitiveType() const override { return true; }
    bool IsBatchable() const override { return true; }
    PrimitiveType BatchGetPrimitiveType() const override { return PRIM_LINES; }
    uint32_t BatchGetNumVerts() const override { return 2 * m_lLines.GetCount(); }
    uint32_t BatchGetNumPrimitives() const override { return m_lLines.GetCount(); }
    void* BatchGetVertexData() override { return m_pVerts; }
    uint32_t BatchGetVertexDataSize() const override { return 2 * sizeof(Vertex) * m_lLines.GetCount(); }
    uint32_t BatchGetVertexSize() const override { return sizeof(Vertex); }

    Vertex* m_pVerts;
    Color4b m_cColor;
    ZUL::List<LineT> m_lLines;
    bool m_bDirty;

protected:
    // Draws with the material of the given "library:name" key when the
    // material manager exists and has it.
    void UseMaterial(const char* p_szKey)
    {
        MaterialManager* pManager = MaterialManager::m_pInstance;
        if (pManager == nullptr) return;
        const ZUL::sptr<Material> spMaterial = pManager->LoadSingleMaterial(p_szKey, false);
        if (spMaterial) SetMaterial(spMaterial);
    }
};

}  // namespace gfx

#endif
