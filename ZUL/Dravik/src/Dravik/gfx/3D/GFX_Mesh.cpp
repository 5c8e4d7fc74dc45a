/*
 * Turns a POD or packed Collada model into drawable parts, a skeleton and a tree of nodes. The
 * constructor picks a loader by the path; each loader reads the source model, checks its counts,
 * offsets and indices against the data present, creates one SubMesh per source mesh with its
 * buffers, and then builds the Skeleton and the node tree. Data that fails a check is logged and
 * left out, so the rest of the model still loads. The source model stays loaded with the mesh,
 * because OnDeviceReset refills the buffers from it.
 */
#include "gfx/3D/GFX_Mesh.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/GFX_MeshData.h"
#include "gfx/3D/GFX_Skeleton.h"
#include "gfx/3D/GFX_SkeletonPOD.h"
#include "gfx/3D/GFX_SkinnedSubMesh.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"
#include "gfx/common/GFX_BufferManager.h"
#include "gfx/common/GFX_VertexDefinition.h"
#include "memory/MEM_sys.h"

namespace gfx {

// Vertex data types of POD channels, indexed by the POD data type.
const AttributeType gs_aPodTypeMap[15] = {ATTRTYPE_NONE,       ATTRTYPE_FLOAT, ATTRTYPE_INT,      ATTRTYPE_USHORT,
                                          ATTRTYPE_UBYTE,      ATTRTYPE_UBYTE, ATTRTYPE_COLOR,    ATTRTYPE_UBYTE,
                                          ATTRTYPE_NONE,       ATTRTYPE_FIXED, ATTRTYPE_UBYTE,    ATTRTYPE_SHORT,
                                          ATTRTYPE_SHORT_NORM, ATTRTYPE_BYTE,  ATTRTYPE_BYTE_NORM};

namespace {

const uint32_t kMaxTexCoordSets = 8;

// The deepest a node may lie in the node tree. The tree is built, searched
// and freed by recursion, so a file's chain of tens of thousands of parents
// would exhaust the stack; a node whose chain is longer becomes a root.
const uint32_t kMaxTreeDepth = 1024;

// Turns a null text into an empty one, so names copied through here need no null test later. The
// caller owns the copy.
char* Dup(const char* p_szText)
{
    return str::dup(p_szText ? p_szText : "");
}

// A text field of a packed node record, NUL-terminated within its bytes or not.
char* DupField(const char* p_pField, size_t p_uSize)
{
    // The length search stops at the field's size, so a field filled to its last byte is copied
    // whole and gets its terminator in the new buffer.
    const size_t len = strnlen(p_pField, p_uSize);
    char* out = new char[len + 1];
    std::memcpy(out, p_pField, len);
    out[len] = '\0';
    return out;
}

// The starting value for growing a box: the minimum is the largest 16.16 value and the maximum the
// smallest, so the first point passed to Grow sets both corners. A box that never grew can be told
// by min being greater than max.
math::AxisAlignedBox InvertedBox()
{
    math::AxisAlignedBox box;
    const math::Fixed lo = math::Fixed::FromRaw(int32_t(0x80000000u));
    const math::Fixed hi = math::Fixed::FromRaw(0x7FFFFFFF);
    box.min = math::Vec3D(hi, hi, hi);
    box.max = math::Vec3D(lo, lo, lo);
    return box;
}

// Minimum and maximum are tested independently, not with an else: the first point put into an
// inverted box has to replace both.
void Grow(math::AxisAlignedBox& p_box, const math::Vec3D& p_v)
{
    if (p_v.x < p_box.min.x) p_box.min.x = p_v.x;
    if (p_v.y < p_box.min.y) p_box.min.y = p_v.y;
    if (p_v.z < p_box.min.z) p_box.min.z = p_v.z;
    if (p_v.x > p_box.max.x) p_box.max.x = p_v.x;
    if (p_v.y > p_box.max.y) p_box.max.y = p_v.y;
    if (p_v.z > p_box.max.z) p_box.max.z = p_v.z;
}

// Takes the 12 bytes as three raw 16.16 numbers. They are copied out first because a vertex may
// start at an address that is not aligned for int32_t.
math::Vec3D ReadPosition(const unsigned char* p_pBytes)
{
    int32_t v[3];
    std::memcpy(v, p_pBytes, 12);
    return math::Vec3D(math::Fixed::FromRaw(v[0]), math::Fixed::FromRaw(v[1]), math::Fixed::FromRaw(v[2]));
}

// Grows the box over the positions of up to p_uCount vertices, stopping at
// the end of the buffer. A stride of zero puts every vertex on the first
// position, so that one is read once instead of p_uCount times (a file can
// claim billions of vertices).
void GrowOverPositions(math::AxisAlignedBox& p_box, const unsigned char* p_pBytes, uint64_t p_uBytes,
                       uint64_t p_uOffset, uint64_t p_uStride, uint32_t p_uCount)
{
    const uint64_t count = p_uStride == 0 ? (p_uCount ? 1 : 0) : p_uCount;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = p_uOffset + i * p_uStride;
        // A position needs 12 bytes, so one that only partly fits ends the walk; with a stride
        // above zero, later ones lie further out still.
        if (at + 12 > p_uBytes) break;
        Grow(p_box, ReadPosition(p_pBytes + at));
    }
}

char* MaterialName(const CPVRTModelPOD& p_pod, const SPODNode& p_node)
{
    const int32_t m = p_node.materialIndex;
    if (m >= 0 && uint32_t(m) < p_pod.materialCount) return Dup(p_pod.materials[m].name);
    return Dup("");  // no material (-1) or one the file lacks
}

// Does every element of a channel lie within the vertex buffer?
bool ElementFits(uint32_t p_uVertexCount, uint32_t p_uBufferBytes, uint32_t p_uOffset, uint32_t p_uStride,
                 uint32_t p_uComponents, AttributeType p_eType)
{
    // Only the last vertex needs testing, as it reaches furthest. With 100 vertices, stride 32 and
    // two floats at offset 24, the end is 99 * 32 + 24 + 8 = 3200, which just fits 3200 bytes. The
    // last vertex may be shorter than a full stride.
    if (p_uVertexCount == 0) return true;
    const uint64_t last =
        uint64_t(p_uVertexCount - 1) * p_uStride + p_uOffset + uint64_t(p_uComponents) * AttributeTypeSize(p_eType);
    return last <= p_uBufferBytes;
}

// Adds one POD channel to the declaration, on stream 0. A channel with no components is absent and
// passes silently. An unknown type still yields an element, with ATTRTYPE_NONE, while a channel
// that reaches outside the vertex data is dropped. p_uComponents is the count to declare and may
// differ from the channel's own, as it does for colours.
void AddPodChannel(VertexDeclaration& p_decl, CPODData& p_channel, unsigned p_uUsage, unsigned p_uComponents,
                   const SPODMesh& p_mesh, uint32_t p_uBufferBytes, const char* p_szPath)
{
    if (p_channel.componentCount == 0) return;
    AttributeType type = ATTRTYPE_NONE;
    if (p_channel.type < sizeof(gs_aPodTypeMap) / sizeof(gs_aPodTypeMap[0])) {
        type = gs_aPodTypeMap[p_channel.type];
    } else {
        dravik::Logger::LogWarning("Mesh %s: channel type %u is unknown, the element has no type", p_szPath,
                                   p_channel.type);
    }
    // The declaration takes the offset as an unsigned short, so it is cut to 16 bits before the
    // test; the value tested is then the value stored.
    const uint32_t offset = p_channel.dataOffset & 0xFFFFu;
    if (!ElementFits(p_mesh.vertexCount, p_uBufferBytes, offset, p_channel.stride, p_uComponents, type)) {
        dravik::Logger::LogError("Mesh %s: a channel of usage %u lies outside the vertex data; left out", p_szPath,
                                 p_uUsage);
        return;
    }
    p_decl.AddAttribute(Attribute(p_uUsage), type, static_cast<unsigned char>(p_uComponents),
                        static_cast<unsigned short>(offset), p_channel.stride, 0);
}

}  // namespace

// Bytes per component, used by ElementFits to find where an element ends. A type not listed counts
// as 0 bytes, so for such an element only its start is tested.
unsigned AttributeTypeSize(AttributeType p_eType)
{
    switch (p_eType) {
        case ATTRTYPE_FLOAT:
        case ATTRTYPE_INT:
        case ATTRTYPE_COLOR:
        case ATTRTYPE_FIXED:
            return 4;
        case ATTRTYPE_SHORT:
        case ATTRTYPE_USHORT:
        case ATTRTYPE_SHORT_NORM:
            return 2;
        case ATTRTYPE_BYTE:
        case ATTRTYPE_UBYTE:
        case ATTRTYPE_BYTE_NORM:
            return 1;
        default:
            return 0;
    }
}

// Checks indices before they reach a buffer. The limit is also held to 65536 because WriteIndices
// narrows to 16 bits: in a mesh of 70000 vertices, index 65536 exists but would turn into 0, so it
// is refused. With no vertices every index fails; with no indices the result is true.
bool IndicesValid(const unsigned char* p_pData, uint32_t p_uCount, bool p_b32Bit, uint32_t p_uVertexCount)
{
    const uint32_t limit = p_uVertexCount < 0x10000u ? p_uVertexCount : 0x10000u;
    for (uint32_t i = 0; i < p_uCount; ++i) {
        uint32_t v;
        if (p_b32Bit) {
            std::memcpy(&v, p_pData + size_t(i) * 4, 4);
        } else {
            uint16_t s;
            std::memcpy(&s, p_pData + size_t(i) * 2, 2);
            v = s;
        }
        if (v >= limit) return false;
    }
    return true;
}

// Fills a 16-bit index buffer from either source width. The 16-bit path copies as many bytes as
// the buffer holds, so p_pData must have at least that many. The 32-bit path drops the upper half
// of each index, which is why the loaders run IndicesValid first.
void WriteIndices(IndexBuffer& p_buffer, const unsigned char* p_pData, uint32_t p_uCount, bool p_b32Bit)
{
    if (!p_b32Bit) {
        p_buffer.Write(p_pData, p_buffer.GetSize(), 0);
        return;
    }
    // 32-bit indices go into the 16-bit buffer converted, a chunk at a time.
    uint16_t chunk[256];
    // 600 indices go out as 256, 256 and 88; the last write starts at byte 512 * 2 = 1024.
    for (uint32_t done = 0; done < p_uCount;) {
        const uint32_t n = p_uCount - done < 256 ? p_uCount - done : 256;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t v;
            std::memcpy(&v, p_pData + size_t(done + k) * 4, 4);
            chunk[k] = static_cast<uint16_t>(v);
        }
        p_buffer.Write(chunk, n * 2, done * 2);
        done += n;
    }
}

// A new node counts as one without a part: kind is 1 and subMeshIndex -1 until AddMeshNode finds a
// part that exists, then kind becomes 0.
Mesh::MeshNode::MeshNode()
    : kind(1),
      matrix(),
      name(nullptr),
      materialName(nullptr),
      subMeshIndex(-1),
      nodeIndex(-1),
      parent(nullptr),
      children(mem::g_pCurrentHeap, nullptr, 16)
{
}

// A node owns its children, so deleting a root frees its whole subtree by recursion; kMaxTreeDepth
// bounds how deep that goes. The parent pointer is only a link back.
Mesh::MeshNode::~MeshNode()
{
    delete[] name;
    delete[] materialName;
    for (ZUL::ListIterator it = children.First(); !it.IsEnd(); ++it) delete static_cast<MeshNode*>(*it);
}

// Picks the loader by searching for the extension anywhere in the path, with ".pod" tested first.
// A null path or one without a known extension gives a mesh with no parts, nodes or skeleton.
Mesh::Mesh(const char* p_szPath)
    : m_uSubMeshCount(0),
      m_ppSubMeshes(nullptr),
      m_pSource(nullptr),
      m_lRootNodes(mem::g_pCurrentHeap, nullptr, 16),
      m_szPath(Dup(p_szPath)),
      m_pSkeleton(nullptr),
      m_pNodeLookup(nullptr)
{
    if (!p_szPath) return;
    if (std::strstr(p_szPath, ".pod")) {
        LoadFromPODFile(p_szPath);
    } else if (std::strstr(p_szPath, ".daebin") || std::strstr(p_szPath, ".dae")) {
        LoadFromCollada(p_szPath);
    }
}

// The skeleton goes while the model it was built from is still loaded. The mesh also deletes each
// part's vertex definition, so nothing else may delete one or use it after the mesh is gone.
Mesh::~Mesh()
{
    delete[] m_szPath;
    delete m_pSkeleton;
    DropSource();
    for (uint32_t i = 0; i < m_uSubMeshCount; ++i) {
        if (!m_ppSubMeshes[i]) continue;
        delete m_ppSubMeshes[i]->m_pVertexDefinition;
        delete m_ppSubMeshes[i];
    }
    delete[] m_ppSubMeshes;
    for (ZUL::ListIterator it = m_lRootNodes.First(); !it.IsEnd(); ++it) delete static_cast<MeshNode*>(*it);
}

// Frees the loaded model, whichever format it has, and does nothing when there is none. The
// loaders call it after a failed read so that no empty source stays behind for later code to find.
void Mesh::DropSource()
{
    if (!m_pSource) return;
    delete m_pSource->pod;
    delete m_pSource->packed;
    delete m_pSource;
    m_pSource = nullptr;
}

SubMesh* Mesh::GetSubMeshWithIndex(unsigned p_uIndex)
{
    return p_uIndex < m_uSubMeshCount ? m_ppSubMeshes[p_uIndex] : nullptr;
}

SubMesh* Mesh::GetSubMesh(const char* p_szName)
{
    return const_cast<SubMesh*>(static_cast<const Mesh*>(this)->GetSubMesh(p_szName));
}

// The first part with a matching name wins, so later parts of the same name can only be reached by
// index. The non-const overload above forwards here to keep one search.
const SubMesh* Mesh::GetSubMesh(const char* p_szName) const
{
    if (!p_szName) return nullptr;
    for (uint32_t i = 0; i < m_uSubMeshCount; ++i) {
        const SubMesh* sub = m_ppSubMeshes[i];
        if (sub && sub->m_szName && str::equals(sub->m_szName, p_szName, false)) return sub;
    }
    return nullptr;
}

// Counts root nodes only, which is the range GetNode accepts.
unsigned Mesh::GetNumNodes() const
{
    return static_cast<unsigned>(m_lRootNodes.GetCount());
}

// p_uIndex is a place in the list of roots, not a node index of the file; FindMeshNode takes the
// latter. Each call walks the list from its start, and an index past the end gives null.
Mesh::MeshNode* Mesh::GetNode(unsigned p_uIndex) const
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lRootNodes.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<MeshNode*>(*it);
    return nullptr;
}

namespace {

// Depth first, testing a node before its children; the recursion goes as deep as the tree.
Mesh::MeshNode* FindIn(Mesh::MeshNode* p_pNode, int p_iIndex)
{
    if (p_pNode->nodeIndex == p_iIndex) return p_pNode;
    for (ZUL::ListIterator it = p_pNode->children.First(); !it.IsEnd(); ++it) {
        Mesh::MeshNode* found = FindIn(static_cast<Mesh::MeshNode*>(*it), p_iIndex);
        if (found) return found;
    }
    return nullptr;
}

}  // namespace

// With p_pFrom the search covers that node and its descendants only; with null it goes through
// every root in order. When two nodes carry the same index, the first one reached is returned.
Mesh::MeshNode* Mesh::FindMeshNode(int p_iNodeIndex, MeshNode* p_pFrom) const
{
    if (p_pFrom) return FindIn(p_pFrom, p_iNodeIndex);
    for (ZUL::ListIterator it = m_lRootNodes.First(); !it.IsEnd(); ++it) {
        MeshNode* found = FindIn(static_cast<MeshNode*>(*it), p_iNodeIndex);
        if (found) return found;
    }
    return nullptr;
}

// Growing by a part's two corners is enough to take in its whole box. If no part has vertices, the
// result is still inverted, and callers have to expect that.
math::AxisAlignedBox Mesh::CalculateBoundingBox()
{
    math::AxisAlignedBox box = InvertedBox();
    for (uint32_t i = 0; i < m_uSubMeshCount; ++i) {
        if (!m_ppSubMeshes[i]) continue;
        // A part without vertices keeps the inverted box: it adds nothing,
        // where its corners would stretch the box to the whole 16.16 range.
        const math::AxisAlignedBox& part = m_ppSubMeshes[i]->m_box;
        if (part.min.x > part.max.x || part.min.y > part.max.y || part.min.z > part.max.z) continue;
        Grow(box, m_ppSubMeshes[i]->m_box.min);
        Grow(box, m_ppSubMeshes[i]->m_box.max);
    }
    return box;
}

// Starts at the position channel's offset in the interleaved data. A null mesh or one without
// interleaved data gives the inverted box that CalculateBoundingBox skips.
math::AxisAlignedBox Mesh::GetAABB(const SPODMesh* p_pMesh)
{
    math::AxisAlignedBox box = InvertedBox();
    if (!p_pMesh || !p_pMesh->interleaved) return box;
    const uint64_t offset = p_pMesh->vertices.dataOffset & 0xFFFFu;
    GrowOverPositions(box, p_pMesh->interleaved, p_pMesh->interleavedSize, offset, p_pMesh->vertices.stride,
                      p_pMesh->vertexCount);
    return box;
}

// Here positions are read from the very start of each vertex, without consulting the layout list.
math::AxisAlignedBox Mesh::GetAABB(const collada::ColladaSubMesh* p_pSubMesh)
{
    math::AxisAlignedBox box = InvertedBox();
    if (!p_pSubMesh || !p_pSubMesh->m_pVertexData) return box;
    GrowOverPositions(box, p_pSubMesh->m_pVertexData, p_pSubMesh->VertexBytes(), 0, p_pSubMesh->m_uVertexStride,
                      p_pSubMesh->m_uVertexCount);
    return box;
}

// Used for POD nodes, whose matrix has to be worked out from the file's data; Collada records
// carry a finished one. Without a loaded POD or a node, the result is a default-constructed
// matrix.
math::Matrix4 Mesh::GetNodeMatrix(const SPODNode* p_pNode)
{
    math::Matrix4 out;
    CPVRTModelPOD* pod = GetPOD();
    if (!pod || !p_pNode) return out;
    PVRTMATRIXx m;
    pod->GetWorldMatrixNoCacheNoParent(m, *p_pNode);
    return PodToMatrix4(m);
}

// Loads the packed model and makes one part per entry of its list. A null entry still gets an
// empty part, so part indices stay equal to list positions and the links held by nodes remain
// right. A part whose indices fail the check keeps its name, box and vertex buffer but gets no
// index buffer.
void Mesh::LoadFromCollada(const char* p_szPath)
{
    m_pSource = new SourceModel{nullptr, nullptr};
    if (std::strstr(p_szPath, ".daebin")) {
        m_pSource->packed = collada::ColladaModel::DeSerialize(p_szPath);
    } else {
        dravik::Logger::LogWarning(
            "Using DAE model when ZUL_SUPPORT_COLLADA_IMPORT is not defined. The application will try to load .daebin "
            "file in the same folder.");
        char szPath[256];
        // "model.dae" becomes "model.daebin".
        str::print(szPath, sizeof(szPath), "%sbin", p_szPath);
        m_pSource->packed = collada::ColladaModel::DeSerialize(szPath);
    }
    collada::ColladaModel* model = m_pSource->packed;
    if (!model) {
        dravik::Logger::LogError("Mesh %s: the model could not be loaded; the mesh is empty", p_szPath);
        DropSource();
        return;
    }
    BufferManager* buffers = BufferManager::m_pInstance;
    m_uSubMeshCount = model->m_lSubMeshes.GetCount();
    // The array starts out all null, which the destructor and the lookups test for.
    m_ppSubMeshes = new SubMesh*[m_uSubMeshCount ? m_uSubMeshCount : 1]();
    for (uint32_t i = 0; i < m_uSubMeshCount; ++i) {
        const collada::ColladaSubMesh* part = model->m_lSubMeshes[i];
        bool skinned = false;
        if (part) {
            // A part counts as skinned as soon as its layout has blend weights; this decides the
            // class, so it must be known before the part is created.
            for (uint32_t k = 0; k < part->m_lLayout.GetCount(); ++k)
                if (part->m_lLayout[k].m_uUsage == ATTR_BLEND_WEIGHTS) skinned = true;
        }
        SubMesh* sub = skinned ? new SkinnedSubMesh(1) : new SubMesh();
        m_ppSubMeshes[i] = sub;
        sub->m_iIndex = int32_t(i);
        sub->m_pMesh = this;
        sub->m_box = GetAABB(part);
        sub->m_ePrimitiveType = 3;
        char szName[32];
        str::print(szName, sizeof(szName), "submesh_%d", int(i));
        sub->m_szName = Dup(szName);
        sub->m_szMaterialName = Dup(part ? part->GetName() : "");
        if (!part) continue;

        const uint32_t I = part->m_uIndexCount;
        const bool indicesOk = I != 0 && part->m_pIndexData &&
                               IndicesValid(part->m_pIndexData, I, part->m_b32BitIndices, part->m_uVertexCount);
        if (I != 0) {
            if (indicesOk) {
                sub->m_uPrimitiveCount = I / 3;
            } else {
                dravik::Logger::LogError("Mesh %s: part %u has indices outside its vertices; it draws nothing",
                                         p_szPath, i);
            }
        } else {
            sub->m_uPrimitiveCount = part->m_uVertexCount / 3;
        }
        // A packed part has a single batch that starts at its first index and has all the model's
        // bones in its palette. Its triangle count is capped by what the part can draw, so it is 0
        // when that is 0.
        if (skinned) {
            SkinnedSubMesh::BoneBatch& batch = static_cast<SkinnedSubMesh*>(sub)->m_pBatches[0];
            batch.boneCount = model->m_lBones.GetCount();
            batch.firstIndex = 0;
            batch.triangleCount = part->m_uBatchTriangleCount < sub->m_uPrimitiveCount ? part->m_uBatchTriangleCount
                                                                                       : sub->m_uPrimitiveCount;
        }
        // Without a buffer manager the loop goes on, so every part still gets its name, box and
        // counts, only no vertex definition.
        if (!buffers) continue;

        ZUL::sptr<VertexDeclaration> decl = buffers->CreateVertexDeclaration();
        decl->Begin();
        for (uint32_t k = 0; k < part->m_lLayout.GetCount(); ++k) {
            const collada::VertexLayoutDesc& e = part->m_lLayout[k];
            // Cut to the widths AddAttribute takes below, so that the fit test sees the same
            // numbers as the declaration: a count of 260 is tested and stored as 4.
            const uint32_t comps = e.m_uCount & 0xFFu, offset = e.m_uOffset & 0xFFFFu;
            if (!ElementFits(part->m_uVertexCount, uint32_t(part->VertexBytes()), offset, part->m_uVertexStride, comps,
                             AttributeType(e.m_uType))) {
                dravik::Logger::LogError("Mesh %s: an element of usage %u lies outside the vertices; left out",
                                         p_szPath, e.m_uUsage);
                continue;
            }
            decl->AddAttribute(Attribute(e.m_uUsage), AttributeType(e.m_uType), static_cast<unsigned char>(comps),
                               static_cast<unsigned short>(offset), part->m_uVertexStride, 0);
        }
        decl->End();
        VertexDefinition* def = new VertexDefinition();
        sub->m_pVertexDefinition = def;
        def->SetDeclaration(decl);
        if (part->VertexBytes() > 0) {
            ZUL::sptr<VertexBuffer> vb =
                buffers->CreateVertexBuffer(part->m_uVertexCount, part->m_uVertexStride, Buffer::USAGE_STATIC);
            vb->Write(part->m_pVertexData, vb->GetSize(), 0);
            def->SetDataSource(0, vb);
        }
        if (indicesOk) {
            ZUL::sptr<IndexBuffer> ib = buffers->CreateIndexBuffer(IndexBuffer::INDEX_16, I, Buffer::USAGE_STATIC);
            WriteIndices(*ib, part->m_pIndexData, I, part->m_b32BitIndices);
            def->SetIndexBuffer(ib);
        }
    }
    // Both steps need the parts and the loaded model: the skeleton is built from the model, and
    // AddMeshNode compares part indices with m_uSubMeshCount.
    m_pSkeleton = new Skeleton(model);
    BuildMeshNodes();
}

// Reads the POD and converts each mesh in turn. First come the fields that any part has, then the
// checks on vertex and face data, then bone batches, and buffers last, so a part that fails early
// is still complete enough to be looked up and destroyed. Only a failed read abandons the whole
// mesh.
void Mesh::LoadFromPODFile(const char* p_szPath)
{
    m_pSource = new SourceModel{new CPVRTModelPOD(), nullptr};
    CPVRTModelPOD* pod = m_pSource->pod;
    if (pod->ReadFromFile(p_szPath, nullptr, 0, false) != 0) {
        dravik::Logger::LogError("Mesh %s: the model could not be read; the mesh is empty", p_szPath);
        DropSource();
        return;
    }
    BufferManager* buffers = BufferManager::m_pInstance;
    // One part per POD mesh, so that part j is always mesh j; a mesh without
    // vertices becomes an empty part.
    m_uSubMeshCount = pod->meshCount;
    m_ppSubMeshes = new SubMesh*[m_uSubMeshCount ? m_uSubMeshCount : 1]();
    for (uint32_t j = 0; j < m_uSubMeshCount; ++j) {
        SPODMesh& mesh = pod->meshes[j];
        // A file may have more meshes than nodes; a mesh without a node at its position gets an
        // empty name and material.
        const SPODNode* node = j < pod->nodeCount ? &pod->nodes[j] : nullptr;
        const bool hasVertices = mesh.vertexCount != 0;
        const bool skinned = hasVertices && mesh.boneIndices.componentCount != 0;
        SubMesh* sub = skinned ? new SkinnedSubMesh(mesh.batchCount) : new SubMesh();
        m_ppSubMeshes[j] = sub;
        sub->m_iIndex = int32_t(j);
        sub->m_pMesh = this;
        sub->m_box = GetAABB(&mesh);
        sub->m_ePrimitiveType = 3;
        sub->m_szName = Dup(node ? node->name : "");
        sub->m_szMaterialName = node ? MaterialName(*pod, *node) : Dup("");
        if (!hasVertices) continue;

        // What the part can draw, checked against the data the file has.
        const uint64_t vertexBytes = uint64_t(mesh.vertexCount) * mesh.vertices.stride;
        // This test covers the later copy into the vertex buffer, which takes vertexCount * stride
        // bytes from the interleaved data. A stride of zero is refused too, as it makes
        // vertexBytes 0.
        if (!mesh.interleaved || vertexBytes == 0 || vertexBytes > mesh.interleavedSize) {
            dravik::Logger::LogError("Mesh %s: mesh %u has no interleaved vertex data of its size; it draws nothing",
                                     p_szPath, j);
            // With no batches left, loops over them, such as the one in CpuSkinning::Skin, have
            // nothing to run.
            if (skinned) static_cast<SkinnedSubMesh*>(sub)->m_uBatchCount = 0;
            continue;
        }
        const uint64_t indexCount = uint64_t(mesh.faceCount) * 3;
        const bool faces32 = mesh.faces.type == EPODDataInt;
        const bool indexed = mesh.faces.data && mesh.faceCount;
        bool indicesOk = false;
        if (indexed) {
            // The size test has to come first: IndicesValid reads every index and trusts the count
            // it is given. For 100 faces, 300 indices need 600 bytes, or 1200 when they are 32
            // bits wide.
            indicesOk = indexCount * (faces32 ? 4 : 2) <= mesh.faces.dataSize &&
                        IndicesValid(mesh.faces.data, uint32_t(indexCount), faces32, mesh.vertexCount);
            if (indicesOk) {
                sub->m_uPrimitiveCount = mesh.faceCount;
            } else {
                dravik::Logger::LogError("Mesh %s: mesh %u has faces outside their data; it draws nothing", p_szPath,
                                         j);
            }
        } else {
            // Drawn without indices: no more triangles than the vertices hold.
            sub->m_uPrimitiveCount = mesh.faceCount < mesh.vertexCount / 3 ? mesh.faceCount : mesh.vertexCount / 3;
        }
        if (skinned) {
            SkinnedSubMesh* skin = static_cast<SkinnedSubMesh*>(sub);
            const uint32_t faces = sub->m_uPrimitiveCount;
            // Batch offsets are first triangles, and each batch runs up to the start of the next,
            // the last one up to the face count. With 100 faces and offsets 0 and 60, batch 0 gets
            // firstIndex 0 and 60 triangles, batch 1 firstIndex 180 and 40 triangles. Offsets that
            // run backwards or past the drawable faces empty that batch alone.
            for (uint32_t b = 0; b < skin->m_uBatchCount; ++b) {
                SkinnedSubMesh::BoneBatch& batch = skin->m_pBatches[b];
                const uint32_t start = mesh.batchOffsets[b];
                const uint32_t end = b + 1 < skin->m_uBatchCount ? mesh.batchOffsets[b + 1] : mesh.faceCount;
                // A batch never claims more bones than the mesh's stated maximum per batch.
                batch.boneCount =
                    mesh.batchBoneCounts[b] < mesh.batchBoneMax ? mesh.batchBoneCounts[b] : mesh.batchBoneMax;
                if (start <= end && end <= faces) {
                    batch.firstIndex = start * 3;
                    batch.triangleCount = end - start;
                } else {
                    dravik::Logger::LogError("Mesh %s: bone batch %u of mesh %u lies outside its faces", p_szPath, b,
                                             j);
                    batch.firstIndex = 0;
                    batch.triangleCount = 0;
                }
            }
        }
        if (!buffers) continue;

        ZUL::sptr<VertexDeclaration> decl = buffers->CreateVertexDeclaration();
        decl->Begin();
        const uint32_t bytes = uint32_t(vertexBytes);
        AddPodChannel(*decl, mesh.vertices, ATTR_POSITION, mesh.vertices.componentCount, mesh, bytes, p_szPath);
        AddPodChannel(*decl, mesh.normals, ATTR_NORMAL, mesh.normals.componentCount, mesh, bytes, p_szPath);
        AddPodChannel(*decl, mesh.tangents, ATTR_TANGENT, mesh.tangents.componentCount, mesh, bytes, p_szPath);
        AddPodChannel(*decl, mesh.binormals, ATTR_BINORMAL, mesh.binormals.componentCount, mesh, bytes, p_szPath);
        uint32_t uvwCount = mesh.uvws ? mesh.uvwCount : 0;
        if (uvwCount > kMaxTexCoordSets) {
            dravik::Logger::LogWarning("Mesh %s: %u texture-coordinate sets, only the first 8 are used", p_szPath,
                                       uvwCount);
            uvwCount = kMaxTexCoordSets;
        }
        // Set k is declared under usage k + 1, so the sets 0 to 7 take the usages 1 to 8.
        for (uint32_t k = 0; k < uvwCount; ++k)
            AddPodChannel(*decl, mesh.uvws[k], k + 1, mesh.uvws[k].componentCount, mesh, bytes, p_szPath);
        // A colour is declared as one packed component of four bytes. The type table gives RGBA
        // and ARGB a one-byte type, so they are retagged to reach the colour entry instead. This
        // changes the channel in the loaded model itself.
        if (mesh.colours.componentCount != 0 &&
            (mesh.colours.type == EPODDataRGBA || mesh.colours.type == EPODDataARGB))
            mesh.colours.type = EPODDataD3DCOLOR;
        AddPodChannel(*decl, mesh.colours, ATTR_COLOR, 1, mesh, bytes, p_szPath);
        AddPodChannel(*decl, mesh.boneIndices, ATTR_BLEND_INDICES, 4, mesh, bytes, p_szPath);
        AddPodChannel(*decl, mesh.boneWeights, ATTR_BLEND_WEIGHTS, mesh.boneWeights.componentCount, mesh, bytes,
                      p_szPath);
        decl->End();

        VertexDefinition* def = new VertexDefinition();
        sub->m_pVertexDefinition = def;
        def->SetDeclaration(decl);
        ZUL::sptr<VertexBuffer> vb =
            buffers->CreateVertexBuffer(mesh.vertexCount, mesh.vertices.stride, Buffer::USAGE_STATIC);
        vb->Write(mesh.interleaved, vb->GetSize(), 0);
        def->SetDataSource(0, vb);
        // Faces that failed the check leave the definition without an index buffer, which also
        // keeps OnDeviceReset from writing them later.
        if (indexed && indicesOk) {
            ZUL::sptr<IndexBuffer> ib =
                buffers->CreateIndexBuffer(IndexBuffer::INDEX_16, uint32_t(indexCount), Buffer::USAGE_STATIC);
            WriteIndices(*ib, mesh.faces.data, uint32_t(indexCount), faces32);
            def->SetIndexBuffer(ib);
        }
    }
    m_pSkeleton = new Skeleton(pod);
    BuildMeshNodes();
}

// What BuildMeshNodes knows while it builds, so that each node costs a
// constant time however large the file: the nodes made so far by node index
// (the first made for an index), and each node position's ancestor count,
// kMaxTreeDepth + 1 for a longer chain and -1 for a bad or cyclic one.
struct Mesh::NodeLookup {
    std::unordered_map<int, MeshNode*> made;
    std::vector<int32_t> ancestors;

    // Climbs each chain once: positions already counted end a climb.
    template <class Parent>
    NodeLookup(uint32_t p_uCount, Parent p_parent) : ancestors(p_uCount, kUnknown)
    {
        // Positions on the current climb, lowest first. If 0 has parent 1, 1 has parent 2 and 2 is
        // a root, the climb is 0, 1, 2 and ends with top = 0; unwinding then gives 2 the count 0,
        // 1 the count 1 and 0 the count 2. Later climbs that meet one of these stop there.
        std::vector<uint32_t> climb;
        const int32_t most = int32_t(kMaxTreeDepth) + 1;
        for (uint32_t i = 0; i < p_uCount; ++i) {
            if (ancestors[i] != kUnknown) continue;
            climb.clear();
            int32_t top;  // the ancestor count of the last position climbed
            for (uint32_t j = i;;) {
                // Marks the position before its parent is looked at, so a chain that returns to
                // itself, even a node that is its own parent, is recognised.
                ancestors[j] = kOnClimb;
                climb.push_back(j);
                const int64_t p = p_parent(j);
                if (p < 0) {
                    top = 0;
                } else if (p >= int64_t(p_uCount) || ancestors[size_t(p)] == kOnClimb) {
                    top = kBad;  // a parent the file lacks, or a cycle
                } else if (ancestors[size_t(p)] != kUnknown) {
                    const int32_t above = ancestors[size_t(p)];
                    // Anything hanging below a bad chain is bad too. Counts stop at 1025, one past
                    // the limit, which is all ChainEnds needs to refuse them.
                    top = above == kBad ? kBad : (above < most ? above + 1 : most);
                } else {
                    j = uint32_t(p);
                    continue;
                }
                break;
            }
            // Each position below the top has one ancestor more.
            for (size_t k = climb.size(); k-- > 0;) {
                ancestors[climb[k]] = top;
                if (top != kBad && top < most) ++top;
            }
        }
    }
    // True for 0 to 1024 ancestors. The argument is a position in the file's node list and must be
    // within it.
    bool ChainEnds(int p_iPosition) const
    {
        const int32_t n = ancestors[size_t(p_iPosition)];
        return n >= 0 && n <= int32_t(kMaxTreeDepth);
    }

    static constexpr int32_t kUnknown = -4;
    static constexpr int32_t kOnClimb = -3;
    static constexpr int32_t kBad = -1;
};

// Finds a node already in the tree, or null if it is still to be made. During a build the map
// answers; without one the tree is searched, with the same first-made node as the aim.
Mesh::MeshNode* Mesh::FindBuiltNode(int p_iNodeIndex) const
{
    if (!m_pNodeLookup) return FindMeshNode(p_iNodeIndex, nullptr);
    const auto it = m_pNodeLookup->made.find(p_iNodeIndex);
    return it == m_pNodeLookup->made.end() ? nullptr : it->second;
}

// Tells whether a node's parents lead to a root within kMaxTreeDepth steps. AddMeshNode relies on
// this before it recurses: a cycle would otherwise never end. Without a lookup the chain is
// climbed directly, under the same limit.
bool Mesh::ParentChainEnds(int p_iNode) const
{
    if (m_pNodeLookup) return m_pNodeLookup->ChainEnds(p_iNode);
    if (CPVRTModelPOD* pod = GetPOD()) {
        int p = pod->nodes[p_iNode].parentIndex;
        // The step count ends cycles that do not pass through p_iNode itself, which the comparison
        // below cannot catch. A chain of n ancestors reaches its negative parent at step n, so
        // 1024 ancestors still pass.
        for (uint32_t steps = 0; steps <= pod->nodeCount && steps <= kMaxTreeDepth; ++steps) {
            if (p < 0) return true;
            if (uint32_t(p) >= pod->nodeCount || p == p_iNode) return false;
            p = pod->nodes[p].parentIndex;
        }
        return false;
    }
    if (collada::ColladaModel* model = GetCollada()) {
        const uint32_t count = model->m_lNodes.GetCount();
        int p = model->m_lNodes[uint32_t(p_iNode)].m_iParentIndex;
        for (uint32_t steps = 0; steps <= count && steps <= kMaxTreeDepth; ++steps) {
            if (p < 0) return true;
            if (uint32_t(p) >= count || p == p_iNode) return false;
            p = model->m_lNodes[uint32_t(p)].m_iParentIndex;
        }
    }
    return false;
}

// Creates tree nodes for the mesh nodes of the file; AddMeshNode pulls in the parents they need.
// The lookup is made first, since both the search for existing nodes and the chain test use it,
// and exists only for the length of this call.
void Mesh::BuildMeshNodes()
{
    if (CPVRTModelPOD* pod = GetPOD()) {
        m_pNodeLookup = new NodeLookup(pod->nodeCount, [pod](uint32_t p_i) -> int64_t {
            return pod->nodes[p_i].parentIndex < 0 ? -1 : pod->nodes[p_i].parentIndex;
        });
        // Mesh nodes come first in a POD's node array, so the loop ends at meshNodeCount. One that
        // was already made as the parent of an earlier node is passed over, or it would appear
        // twice.
        for (uint32_t i = 0; i < pod->meshNodeCount && i < pod->nodeCount; ++i)
            if (!FindBuiltNode(int(i))) AddMeshNode(&pod->nodes[i], pod);
    } else if (collada::ColladaModel* model = GetCollada()) {
        m_pNodeLookup = new NodeLookup(model->m_lNodes.GetCount(), [model](uint32_t p_i) -> int64_t {
            return model->m_lNodes[p_i].m_iParentIndex < 0 ? -1 : model->m_lNodes[p_i].m_iParentIndex;
        });
        for (uint32_t i = 0; i < model->m_lNodes.GetCount(); ++i) {
            const collada::ColladaNode& rec = model->m_lNodes[i];
            if (rec.m_bHasMesh && !FindBuiltNode(int(rec.m_uIndex))) AddMeshNode(&rec, model);
        }
    }
    // Cleared as well as deleted, because FindBuiltNode and ParentChainEnds take a non-null
    // pointer as a sign that a build is running.
    delete m_pNodeLookup;
    m_pNodeLookup = nullptr;
}

// Makes a tree node for a POD node and hangs it under its parent, creating missing ancestors on
// the way up by recursion. p_pNode must point into p_pPod->nodes, because its index is taken from
// the pointer difference. Nodes past meshNodeCount get no material name and keep kind 1.
Mesh::MeshNode* Mesh::AddMeshNode(const SPODNode* p_pNode, CPVRTModelPOD* p_pPod)
{
    MeshNode* node = new MeshNode();
    node->name = Dup(p_pNode->name);
    node->matrix = GetNodeMatrix(p_pNode);
    node->nodeIndex = int(p_pNode - p_pPod->nodes);
    if (uint32_t(node->nodeIndex) < p_pPod->meshNodeCount) {
        node->materialName = MaterialName(*p_pPod, *p_pNode);
        if (p_pNode->index >= 0 && uint32_t(p_pNode->index) < m_uSubMeshCount) {
            node->kind = 0;
            node->subMeshIndex = p_pNode->index;
        } else {
            dravik::Logger::LogError("Mesh %s: node %s names mesh %d, which the file lacks", m_szPath, node->name,
                                     p_pNode->index);
        }
    }
    MeshNode* parent = nullptr;
    const int p = p_pNode->parentIndex;
    if (p >= 0) {
        // Checked before any recursion, which bounds its depth and rules out coming back to this
        // node, not yet entered in the lookup. A refused chain costs only the link: the node is
        // still added, as a root.
        if (ParentChainEnds(node->nodeIndex)) {
            parent = FindBuiltNode(p);
            if (!parent) parent = AddMeshNode(&p_pPod->nodes[p], p_pPod);
        } else {
            dravik::Logger::LogError("Mesh %s: node %s has a bad or cyclic parent, or one too deep; it becomes a root",
                                     m_szPath, node->name);
        }
    }
    node->parent = parent;
    (parent ? parent->children : m_lRootNodes).PushBack(node);
    // Known from now on, as FindMeshNode would find it in the tree.
    if (m_pNodeLookup) m_pNodeLookup->made.emplace(node->nodeIndex, node);
    return node;
}

// The same work for a packed record, with two differences: the text fields are fixed arrays that
// may lack a terminator, so DupField copies them, and the matrix is taken as stored. A part index
// the model lacks leaves the node in the tree without a part.
Mesh::MeshNode* Mesh::AddMeshNode(const collada::ColladaNode* p_pNode, collada::ColladaModel* p_pModel)
{
    MeshNode* node = new MeshNode();
    node->name = DupField(p_pNode->m_szName, sizeof(p_pNode->m_szName));
    node->matrix = p_pNode->m_mMatrix;
    node->nodeIndex = int(p_pNode->m_uIndex);
    if (p_pNode->m_bHasMesh) {
        node->materialName = DupField(p_pNode->m_szMaterialName, sizeof(p_pNode->m_szMaterialName));
        if (p_pNode->m_uSubMeshIndex < m_uSubMeshCount) {
            node->kind = 0;
            node->subMeshIndex = int(p_pNode->m_uSubMeshIndex);
        } else {
            dravik::Logger::LogError("Mesh %s: node %s names part %u, which the file lacks", m_szPath, node->name,
                                     p_pNode->m_uSubMeshIndex);
        }
    }
    MeshNode* parent = nullptr;
    const int p = p_pNode->m_iParentIndex;
    // The ancestor counts are kept by list position, so the chain test gets this value and not the
    // record's own m_uIndex.
    const int position = int(p_pNode - &p_pModel->m_lNodes[0]);
    if (p >= 0) {  // any negative parent index is a root
        if (ParentChainEnds(position)) {
            parent = FindBuiltNode(p);
            if (!parent) {
                const collada::ColladaNode& rec = p_pModel->m_lNodes[uint32_t(p)];
                // Unlike in the POD version, a parent record without a mesh is not added to the
                // tree; its child is then placed among the roots.
                if (rec.m_bHasMesh) parent = AddMeshNode(&rec, p_pModel);
            }
        } else {
            dravik::Logger::LogError("Mesh %s: node %s has a bad or cyclic parent, or one too deep; it becomes a root",
                                     m_szPath, node->name);
        }
    }
    node->parent = parent;
    (parent ? parent->children : m_lRootNodes).PushBack(node);
    // Known from now on, as FindMeshNode would find it in the tree.
    if (m_pNodeLookup) m_pNodeLookup->made.emplace(node->nodeIndex, node);
    return node;
}

// Writes the vertex and index data again into the buffers that already exist, from the model kept
// since loading; definitions and declarations are left alone. The checks are not repeated, because
// a buffer was only created for data that passed them, so a missing buffer is the sign to skip.
void Mesh::OnDeviceReset()
{
    if (collada::ColladaModel* model = GetCollada()) {
        for (uint32_t i = 0; i < m_uSubMeshCount && i < model->m_lSubMeshes.GetCount(); ++i) {
            const collada::ColladaSubMesh* part = model->m_lSubMeshes[i];
            VertexDefinition* def = m_ppSubMeshes[i] ? m_ppSubMeshes[i]->m_pVertexDefinition : nullptr;
            if (!part || !def) continue;
            if (const ZUL::sptr<VertexBuffer>& vb = def->GetDataSource(0))
                vb->Write(part->m_pVertexData, vb->GetSize(), 0);
            // Goes through WriteIndices as in loading, so 32-bit source indices are narrowed again
            // the same way.
            if (part->m_uIndexCount != 0 && def->GetIndexBuffer())
                WriteIndices(*def->GetIndexBuffer(), part->m_pIndexData, part->m_uIndexCount, part->m_b32BitIndices);
        }
    } else if (CPVRTModelPOD* pod = GetPOD()) {
        for (uint32_t j = 0; j < m_uSubMeshCount && j < pod->meshCount; ++j) {
            const SPODMesh& mesh = pod->meshes[j];
            VertexDefinition* def = m_ppSubMeshes[j] ? m_ppSubMeshes[j]->m_pVertexDefinition : nullptr;
            if (!def) continue;
            if (const ZUL::sptr<VertexBuffer>& vb = def->GetDataSource(0))
                vb->Write(mesh.interleaved, vb->GetSize(), 0);
            if (mesh.faces.data && def->GetIndexBuffer())
                WriteIndices(*def->GetIndexBuffer(), mesh.faces.data, mesh.faceCount * 3,
                             mesh.faces.type == EPODDataInt);
        }
    }
}

}  // namespace gfx
