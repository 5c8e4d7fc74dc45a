// Writing a packed model in the layout the reader takes, field by field.

#include <cstring>
#include <unordered_map>

#include "GLO_Logger.h"
#include "gfx/3D/DAE_Model.h"
#include "io/IO_File.h"

namespace gfx {
namespace collada {

namespace {

class Writer {
public:
    explicit Writer(io::File* p_pFile) : m_pFile(p_pFile), m_bOk(true) {}

    void Write(const void* p_pData, uint64_t p_uBytes)
    {
        const unsigned char* p = static_cast<const unsigned char*>(p_pData);
        while (m_bOk && p_uBytes) {
            const int n = p_uBytes > 0x40000000u ? 0x40000000 : int(p_uBytes);
            if (m_pFile->Write(p, n) != n) m_bOk = false;
            p += n;
            p_uBytes -= uint64_t(n);
        }
    }
    void U32(uint32_t p_uValue) { Write(&p_uValue, 4); }
    void Name(const char* p_szName)
    {
        const uint32_t n = p_szName ? uint32_t(std::strlen(p_szName)) : 0;
        U32(n);
        Write(p_szName, n);
    }
    bool Ok() const { return m_bOk; }

private:
    io::File* m_pFile;
    bool m_bOk;
};

template <class T>
void WriteSamples(Writer& p_writer, const Array<T>& p_lSamples)
{
    p_writer.U32(p_lSamples.GetCount());
    p_writer.Write(p_lSamples.GetData(), uint64_t(p_lSamples.GetCount()) * sizeof(T));
}

void WriteSubMesh(Writer& p_writer, const ColladaSubMesh& p_subMesh)
{
    p_writer.U32(p_subMesh.m_lLayout.GetCount());
    p_writer.Write(p_subMesh.m_lLayout.GetData(), uint64_t(p_subMesh.m_lLayout.GetCount()) * sizeof(VertexLayoutDesc));
    p_writer.U32(p_subMesh.m_uVertexStride);
    p_writer.U32(p_subMesh.m_uVertexCount);
    p_writer.U32(p_subMesh.m_b32BitIndices ? 1 : 0);
    p_writer.U32(p_subMesh.m_uIndexCount);
    p_writer.U32(p_subMesh.m_uBatchTriangleCount);
    if (p_subMesh.m_pVertexData) p_writer.Write(p_subMesh.m_pVertexData, p_subMesh.VertexBytes());
    if (p_subMesh.m_pIndexData) p_writer.Write(p_subMesh.m_pIndexData, p_subMesh.IndexBytes());
    p_writer.Name(p_subMesh.m_szName);
}

void WriteTransform(Writer& p_writer, const Bone_RuntimeInterp::BoneTransform* p_pTransform)
{
    using BR = Bone_RuntimeInterp;
    // An empty slot was read from a type word of its own; it is written back
    // as a type with no payload.
    const int type = p_pTransform ? p_pTransform->GetType() : -1;
    p_writer.U32(uint32_t(type));
    if (type == 0) {
        const BR::BoneTransform_Matrix* p = static_cast<const BR::BoneTransform_Matrix*>(p_pTransform);
        p_writer.Write(&p->m_mBase, 64);
        WriteSamples(p_writer, p->m_lSamples);
    } else if (type == 1) {
        const BR::BoneTransform_Translate* p = static_cast<const BR::BoneTransform_Translate*>(p_pTransform);
        p_writer.Write(&p->m_vBase, 12);
        WriteSamples(p_writer, p->m_lSamples);
    } else if (type == 2) {
        const BR::BoneTransform_Rotation* p = static_cast<const BR::BoneTransform_Rotation*>(p_pTransform);
        p_writer.Write(&p->m_vAxis, 12);
        p_writer.Write(&p->m_baseAngle, 4);
        WriteSamples(p_writer, p->m_lAxisSamples);
        WriteSamples(p_writer, p->m_lAngleSamples);
    } else if (type == 3) {
        const BR::BoneTransform_Scaling* p = static_cast<const BR::BoneTransform_Scaling*>(p_pTransform);
        p_writer.Write(&p->m_vBase, 12);
        WriteSamples(p_writer, p->m_lSamples);
    }
}

void WriteBone(Writer& p_writer, const Bone& p_bone, uint32_t p_uParent, bool p_bRuntimeInterp)
{
    p_writer.U32(p_bone.m_uIndex);
    p_writer.U32(p_uParent);
    p_writer.Name(p_bone.m_szName);
    if (p_bRuntimeInterp) {
        const Bone_RuntimeInterp& b = static_cast<const Bone_RuntimeInterp&>(p_bone);
        p_writer.U32(b.m_uFrameCount);
        p_writer.Write(&b.m_mBoneMatrix, 64);
        p_writer.Write(&b.m_mInvBindMatrix, 64);
        p_writer.U32(b.m_lTransforms.GetCount());
        for (uint32_t i = 0; i < b.m_lTransforms.GetCount(); ++i) WriteTransform(p_writer, b.m_lTransforms[i]);
    } else {
        const Bone_PreCalculated& b = static_cast<const Bone_PreCalculated&>(p_bone);
        p_writer.Write(&b.m_mBoneMatrix, 64);
        p_writer.Write(&b.m_mInvBindMatrix, 64);
        WriteSamples(p_writer, b.m_lFrames);
    }
}

}  // namespace

bool ColladaModel::Serialize(const char* p_szPath) const
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_WRITE_BINARY, false);
    if (!pFile) {
        dravik::Logger::LogError("Packed model %s cannot be opened for writing", p_szPath ? p_szPath : "");
        return false;
    }
    Writer writer(pFile);
    char header[kHeaderSize + 1] = "ZULMODEL0000000";
    header[8] = m_bRuntimeInterp ? '1' : '0';
    writer.Write(header, kHeaderSize);

    writer.U32(m_lSubMeshes.GetCount());
    for (uint32_t i = 0; i < m_lSubMeshes.GetCount(); ++i) {
        static const ColladaSubMesh s_empty;
        WriteSubMesh(writer, m_lSubMeshes[i] ? *m_lSubMeshes[i] : s_empty);
    }
    writer.U32(m_lBones.GetCount());
    writer.U32(m_uModelValue);
    // The reader takes a parent index as a position in the list: the parent
    // is written as its position, which names the same bone on reading even
    // where a file's stored bone indices are not the bones' positions (they
    // are in every well-formed file, and then the bytes are the same). A
    // parent outside the list keeps its stored index.
    std::unordered_map<const Bone*, uint32_t> positions;
    for (uint32_t i = 0; i < m_lBones.GetCount(); ++i)
        if (m_lBones[i]) positions.emplace(m_lBones[i], i);
    for (uint32_t i = 0; i < m_lBones.GetCount(); ++i) {
        // A bone list never holds empty entries once read; a hand-built one
        // might, and the writer must stay in step with the count written.
        if (m_lBones[i]) {
            const Bone* parent = m_lBones[i]->m_pParent;
            const auto at = parent ? positions.find(parent) : positions.end();
            const uint32_t written = !parent ? 0xFFFFFFFFu : at != positions.end() ? at->second : parent->m_uIndex;
            WriteBone(writer, *m_lBones[i], written, m_bRuntimeInterp);
        } else {
            Bone_PreCalculated empty;
            Bone_RuntimeInterp emptyInterp;
            WriteBone(writer, m_bRuntimeInterp ? static_cast<const Bone&>(emptyInterp) : empty, 0xFFFFFFFFu,
                      m_bRuntimeInterp);
        }
    }
    writer.U32(m_lNodes.GetCount());
    writer.Write(m_lNodes.GetData(), uint64_t(m_lNodes.GetCount()) * sizeof(ColladaNode));
    const bool written = writer.Ok();
    const bool closed = io::File::Close(pFile);
    if (!written || !closed) {
        dravik::Logger::LogError("Packed model %s could not be written in full", p_szPath ? p_szPath : "");
        return false;
    }
    return true;
}

}  // namespace collada
}  // namespace gfx
