// Reading a packed model. Every count and size is checked against the bytes
// left in the file before anything is allocated for it; a file that ends
// early or holds more than its bytes can gives no model.

#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "gfx/3D/DAE_Model.h"
#include "io/IO_File.h"

namespace gfx {
namespace collada {

namespace {

// Smallest records in the file: a sub-mesh with no layout, vertices,
// indices or name; a bone with no frames or transforms.
const uint64_t kMinSubMeshBytes = 28;
// The smaller of the two bone kinds: index, parent and name length (12 bytes), two 64-byte
// matrices and a frame count of 4. A runtime-interpolated bone needs 148.
const uint64_t kMinBoneBytes = 144;

// Reads forward through the file while counting down the bytes left, so a count can be judged
// before memory is taken for it. The tally holds only while every read goes through this class; a
// direct read on the file leaves it stale.
class Reader {
public:
    explicit Reader(io::File* p_pFile) : m_pFile(p_pFile), m_uRemaining(0)
    {
        const int size = p_pFile->GetSize();
        // A size of zero or less leaves nothing to read, so the first read of the header fails.
        m_uRemaining = size > 0 ? uint64_t(size) : 0;
    }

    bool Read(void* p_pDst, uint64_t p_uBytes)
    {
        // Refused before the destination is touched. A request for zero bytes succeeds without
        // using p_pDst, which may then be the data pointer of an empty list.
        if (p_uBytes > m_uRemaining) return false;
        unsigned char* p = static_cast<unsigned char*>(p_pDst);
        while (p_uBytes) {
            // The file takes its sizes as int, so a larger block goes through in pieces of at most
            // 0x40000000 bytes.
            const int n = p_uBytes > 0x40000000u ? 0x40000000 : int(p_uBytes);
            if (m_pFile->Read(p, n, n) != n) return false;
            p += n;
            p_uBytes -= uint64_t(n);
            m_uRemaining -= uint64_t(n);
        }
        return true;
    }
    bool U32(uint32_t& p_uValue) { return Read(&p_uValue, 4); }
    bool Skip(uint64_t p_uBytes)
    {
        // Skipping reads into a scratch buffer, which keeps the file offset and the remaining
        // count in step.
        unsigned char scratch[256];
        while (p_uBytes) {
            const uint64_t n = p_uBytes < sizeof(scratch) ? p_uBytes : sizeof(scratch);
            if (!Read(scratch, n)) return false;
            p_uBytes -= n;
        }
        return true;
    }
    // True when count records of at least p_uMinBytes each can still follow.
    bool Fits(uint64_t p_uCount, uint64_t p_uMinBytes) const { return p_uCount <= m_uRemaining / p_uMinBytes; }
    uint64_t Remaining() const { return m_uRemaining; }

private:
    io::File* m_pFile;
    uint64_t m_uRemaining;
};

// A count of samples followed by that many raw values.
template <class T>
bool ReadSamples(Reader& p_reader, Array<T>& p_lSamples)
{
    uint32_t n = 0;
    // The order matters: Fits runs before Resize, so a count of 0xFFFFFFFF in a short file is
    // refused without an allocation.
    if (!p_reader.U32(n) || !p_reader.Fits(n, sizeof(T)) || !p_lSamples.Resize(n)) return false;
    return p_reader.Read(p_lSamples.GetData(), uint64_t(n) * sizeof(T));
}

// Reads one sub-mesh in the order WriteSubMesh writes it. On failure it leaves p_subMesh partly
// filled; the model already owns it and frees it.
bool ReadSubMesh(Reader& p_reader, ColladaSubMesh& p_subMesh)
{
    uint32_t layouts = 0;
    if (!p_reader.U32(layouts) || !p_reader.Fits(layouts, sizeof(VertexLayoutDesc))) return false;
    if (!p_subMesh.m_lLayout.Resize(layouts)) return false;
    if (!p_reader.Read(p_subMesh.m_lLayout.GetData(), uint64_t(layouts) * sizeof(VertexLayoutDesc))) return false;

    uint32_t width = 0;
    if (!p_reader.U32(p_subMesh.m_uVertexStride) || !p_reader.U32(p_subMesh.m_uVertexCount) || !p_reader.U32(width) ||
        !p_reader.U32(p_subMesh.m_uIndexCount) || !p_reader.U32(p_subMesh.m_uBatchTriangleCount))
        return false;
    p_subMesh.m_b32BitIndices = width != 0;

    // Both factors are 32 bits wide and the product 64, so it cannot wrap. A size of zero leaves
    // the data pointer null.
    const uint64_t vertexBytes = p_subMesh.VertexBytes();
    if (vertexBytes > p_reader.Remaining()) return false;
    if (vertexBytes) {
        // The buffer belongs to the sub-mesh as soon as it is assigned, so its destructor frees it
        // if the read then fails.
        p_subMesh.m_pVertexData = new (std::nothrow) unsigned char[vertexBytes];
        if (!p_subMesh.m_pVertexData || !p_reader.Read(p_subMesh.m_pVertexData, vertexBytes)) return false;
    }
    const uint64_t indexBytes = p_subMesh.IndexBytes();
    if (indexBytes > p_reader.Remaining()) return false;
    if (indexBytes) {
        p_subMesh.m_pIndexData = new (std::nothrow) unsigned char[indexBytes];
        if (!p_subMesh.m_pIndexData || !p_reader.Read(p_subMesh.m_pIndexData, indexBytes)) return false;
    }

    uint32_t nameLength = 0;
    if (!p_reader.U32(nameLength) || nameLength > p_reader.Remaining()) return false;
    // The extra zeroed byte terminates the name whatever the file holds. SetName makes its own
    // copy, so this buffer is freed on success and failure alike.
    char* pName = new (std::nothrow) char[size_t(nameLength) + 1]();
    if (!pName) return false;
    const bool ok = p_reader.Read(pName, nameLength) && p_subMesh.SetName(pName, nameLength);
    delete[] pName;
    return ok;
}

// A bone name of up to 299 bytes; a longer one keeps its first 299 bytes
// (the rest is skipped) so that the file reads on.
bool ReadBoneName(Reader& p_reader, Bone& p_bone, uint32_t p_uBone)
{
    uint32_t n = 0;
    if (!p_reader.U32(n) || n > p_reader.Remaining()) return false;
    // Zero-filled and one byte longer than the longest name kept, so the name is terminated. A
    // 310-byte name keeps 299 bytes and skips 11; without the skip, those 11 would be read as the
    // bone's next fields.
    char name[ColladaModel::kMaxBoneName + 1] = {};
    const uint32_t kept = n > ColladaModel::kMaxBoneName ? ColladaModel::kMaxBoneName : n;
    if (!p_reader.Read(name, kept)) return false;
    if (n > kept) {
        dravik::Logger::LogWarning("Packed model: the name of bone %u is cut to %u bytes", p_uBone, kept);
        if (!p_reader.Skip(n - kept)) return false;
    }
    return p_bone.SetName(name);
}

// The result and p_bOk must be read together. An object with p_bOk false is half read and still
// has to be stored by the caller; null with p_bOk false means no memory; null with p_bOk true is a
// type without payload.
Bone_RuntimeInterp::BoneTransform* ReadTransform(Reader& p_reader, uint32_t p_uType, bool& p_bOk)
{
    using BR = Bone_RuntimeInterp;
    p_bOk = false;
    switch (p_uType) {
        case 0: {
            BR::BoneTransform_Matrix* p = new (std::nothrow) BR::BoneTransform_Matrix();
            if (!p) return nullptr;
            p_bOk = p_reader.Read(&p->m_mBase, 64) && ReadSamples(p_reader, p->m_lSamples);
            return p;
        }
        case 1: {
            BR::BoneTransform_Translate* p = new (std::nothrow) BR::BoneTransform_Translate();
            if (!p) return nullptr;
            p_bOk = p_reader.Read(&p->m_vBase, 12) && ReadSamples(p_reader, p->m_lSamples);
            return p;
        }
        case 2: {
            BR::BoneTransform_Rotation* p = new (std::nothrow) BR::BoneTransform_Rotation();
            if (!p) return nullptr;
            // A rotation carries two sample lists, axes and then angles, each with its own count.
            p_bOk = p_reader.Read(&p->m_vAxis, 12) && p_reader.Read(&p->m_baseAngle, 4) &&
                    ReadSamples(p_reader, p->m_lAxisSamples) && ReadSamples(p_reader, p->m_lAngleSamples);
            return p;
        }
        case 3: {
            BR::BoneTransform_Scaling* p = new (std::nothrow) BR::BoneTransform_Scaling();
            if (!p) return nullptr;
            p_bOk = p_reader.Read(&p->m_vBase, 12) && ReadSamples(p_reader, p->m_lSamples);
            return p;
        }
        default:
            // No payload: the slot stays empty.
            p_bOk = true;
            return nullptr;
    }
}

// Fills a bone that ReadModel has already created, and reports its parent's position through
// p_iParent for the later loop check.
bool ReadBone(Reader& p_reader, ColladaModel& p_model, uint32_t p_uBone, int32_t& p_iParent)
{
    Bone& bone = *p_model.m_lBones[p_uBone];
    int32_t parent = -1;
    if (!p_reader.U32(bone.m_uIndex) || !p_reader.Read(&parent, 4)) return false;
    // A parent index that names no bone makes a root.
    p_iParent = -1;
    // The parent is a position in the bone list, not a stored m_uIndex. In a list of 20 bones, -1
    // and 25 both make a root.
    if (parent >= 0 && uint32_t(parent) < p_model.m_lBones.GetCount()) {
        bone.m_pParent = p_model.m_lBones[parent];
        p_iParent = parent;
    }
    if (!ReadBoneName(p_reader, bone, p_uBone)) return false;

    if (!p_model.m_bRuntimeInterp) {
        // The cast holds because ReadModel picks the class of every bone by this same flag.
        Bone_PreCalculated& b = static_cast<Bone_PreCalculated&>(bone);
        return p_reader.Read(&b.m_mBoneMatrix, 64) && p_reader.Read(&b.m_mInvBindMatrix, 64) &&
               ReadSamples(p_reader, b.m_lFrames);
    }
    Bone_RuntimeInterp& b = static_cast<Bone_RuntimeInterp&>(bone);
    uint32_t transforms = 0;
    if (!p_reader.U32(b.m_uFrameCount) || !p_reader.Read(&b.m_mBoneMatrix, 64) ||
        !p_reader.Read(&b.m_mInvBindMatrix, 64) || !p_reader.U32(transforms))
        return false;
    // Each transform has at least its type word.
    if (!p_reader.Fits(transforms, 4) || !b.m_lTransforms.Resize(transforms)) return false;
    for (uint32_t i = 0; i < transforms; ++i) {
        uint32_t type = 0;
        bool ok = false;
        if (!p_reader.U32(type)) return false;
        // Stored before ok is tested, so that a half-read transform stays reachable from its bone.
        b.m_lTransforms[i] = ReadTransform(p_reader, type, ok);
        if (!ok) return false;
    }
    return true;
}

// A bone may not be its own ancestor: the palette walks up the parents and
// would apply a bone of a loop again. Each bone is visited once.
bool BoneParentsEndAtRoots(const int32_t* p_pParents, uint32_t p_uCount)
{
    // With parents {1, 2, -1} the walk from 0 marks all three and leaves at the root. With {1, 0}
    // it comes back to 0 while that is still marked 1, which is a loop.
    unsigned char* state = new (std::nothrow) unsigned char[p_uCount ? p_uCount : 1]();  // 1 on the walk, 2 done
    if (!state) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < p_uCount; ++i) {
        int64_t j = i;
        while (j >= 0 && state[j] == 0) {
            state[j] = 1;
            j = p_pParents[j];
        }
        // Earlier walks have been turned to 2, so meeting a 1 means this walk has run into itself.
        if (j >= 0 && state[j] == 1) ok = false;
        // Retraces the walk and marks it done, so later walks stop on reaching it. It ends on a
        // loop too, since the first bone met again is already 2.
        for (int64_t k = i; k >= 0 && state[k] == 1; k = p_pParents[k]) state[k] = 2;
    }
    delete[] state;
    return ok;
}

// Reads the blocks in file order: sub-meshes, bones, then nodes. On false the model is partly
// filled and the caller deletes it; p_bCyclic is set only when a parent loop was the cause.
bool ReadModel(Reader& p_reader, io::File* p_pFile, ColladaModel& p_model, bool& p_bCyclic)
{
    uint32_t subMeshes = 0;
    if (!p_reader.U32(subMeshes) || !p_reader.Fits(subMeshes, kMinSubMeshBytes)) return false;
    if (!p_model.m_lSubMeshes.Resize(subMeshes)) return false;
    for (uint32_t i = 0; i < subMeshes; ++i) {
        ColladaSubMesh* p = new (std::nothrow) ColladaSubMesh();
        if (!p) return false;
        // Stored before it is read, so the model's destructor frees it when the read fails.
        p_model.m_lSubMeshes[i] = p;
        if (!ReadSubMesh(p_reader, *p)) return false;
    }

    uint32_t bones = 0;
    if (!p_reader.U32(bones) || !p_reader.U32(p_model.m_uModelValue)) return false;
    if (!p_reader.Fits(bones, kMinBoneBytes) || !p_model.m_lBones.Resize(bones)) return false;
    // All bones exist before any is read, so a parent may come later.
    for (uint32_t i = 0; i < bones; ++i) {
        Bone* p = p_model.m_bRuntimeInterp ? static_cast<Bone*>(new (std::nothrow) Bone_RuntimeInterp())
                                           : static_cast<Bone*>(new (std::nothrow) Bone_PreCalculated());
        if (!p) return false;
        p_model.m_lBones[i] = p;
    }
    // ReadBone fills one entry per bone. After a failure the rest stay uninitialised, which is
    // harmless because the loop check then does not run.
    int32_t* parents = new (std::nothrow) int32_t[bones ? bones : 1];
    if (!parents) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < bones; ++i) ok = ReadBone(p_reader, p_model, i, parents[i]);
    if (ok && !BoneParentsEndAtRoots(parents, bones)) {
        p_bCyclic = true;
        ok = false;
    }
    delete[] parents;
    if (!ok) return false;

    // The node table goes through the file directly.
    return FReadVector(p_model.m_lNodes, p_pFile);
}

}  // namespace

// Opens the file, reads the header, builds the model and closes the file before deciding the
// outcome, so it is closed on each path once opened.
ColladaModel* ColladaModel::DeSerialize(const char* p_szPath)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (!pFile) return nullptr;
    Reader reader(pFile);
    unsigned char header[kHeaderSize];
    ColladaModel* pModel = nullptr;
    bool ok = reader.Read(header, kHeaderSize);
    if (ok) {
        pModel = new (std::nothrow) ColladaModel();
        ok = pModel != nullptr;
    }
    bool cyclic = false;
    if (ok) {
        // Byte 8 follows the eight letters ZULMODEL that Serialize writes. It must be known before
        // any bone is made, since it decides both the bone class and the record layout.
        pModel->m_bRuntimeInterp = header[8] == '1';
        ok = ReadModel(reader, pFile, *pModel, cyclic);
    }
    io::File::Close(pFile);
    // Tested before ok, which a loop also clears, so a refused model logs one line with the more
    // exact cause.
    if (cyclic) {
        dravik::Logger::LogError("Packed model %s: a bone is its own ancestor; refused", p_szPath ? p_szPath : "");
        delete pModel;
        return nullptr;
    }
    if (!ok) {
        dravik::Logger::LogError("Packed model %s is damaged or cut short", p_szPath ? p_szPath : "");
        // The pointer is null when the header read or the allocation failed; delete accepts that.
        delete pModel;
        return nullptr;
    }
    return pModel;
}

}  // namespace collada
}  // namespace gfx
