#include "gfx/3D/GFX_Animation.h"

#include <cstring>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/3D/DAE_Model.h"
#include "gfx/3D/PVR/GFX_PVRTModelPOD.h"

namespace gfx {

Animation::Animation(const char* p_szPath) : m_pSource(nullptr), m_szPath(str::dup(p_szPath ? p_szPath : ""))
{
    if (!p_szPath) return;
    if (std::strstr(p_szPath, ".pod")) {
        LoadFromPODFile(p_szPath);
    } else if (std::strstr(p_szPath, ".daebin") || std::strstr(p_szPath, ".dae")) {
        LoadFromCollada(p_szPath);
    }
}

Animation::~Animation()
{
    delete[] m_szPath;
    if (m_pSource) {
        delete m_pSource->pod;
        delete m_pSource->packed;
        delete m_pSource;
    }
}

int Animation::LoadFromPODFile(const char* p_szPath)
{
    m_pSource = new SourceModel{new CPVRTModelPOD(), nullptr};
    const int result = m_pSource->pod->ReadFromFile(p_szPath, nullptr, 0, false);
    // An unreadable file keeps its POD model, empty: a failed read leaves no
    // nodes, meshes or frames and no evaluation state, never a half-read one.
    if (result != 0) dravik::Logger::LogError("Animation %s: the file could not be read", p_szPath);
    return result;
}

void Animation::LoadFromCollada(const char* p_szPath)
{
    m_pSource = new SourceModel{nullptr, nullptr};
    if (std::strstr(p_szPath, ".daebin")) m_pSource->packed = collada::ColladaModel::DeSerialize(p_szPath);
}

}  // namespace gfx
