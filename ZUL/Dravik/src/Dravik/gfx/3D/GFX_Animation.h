#ifndef GFX_ANIMATION_H
#define GFX_ANIMATION_H

// An animation file (POD or packed model) kept loaded and shared through
// ZUL::sptr; the skeleton samples it when it blends or poses a mesh.

#include "ZUL_SharedPtr.h"

class CPVRTModelPOD;

namespace gfx {

namespace collada {
class ColladaModel;
}

class Animation : public ZUL::Shareable<Animation> {
public:
    struct SourceModel {
        CPVRTModelPOD* pod;             // owned
        collada::ColladaModel* packed;  // owned
    };

    explicit Animation(const char* p_szPath);
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    CPVRTModelPOD* GetPOD() { return m_pSource ? m_pSource->pod : nullptr; }
    collada::ColladaModel* GetCollada() { return m_pSource ? m_pSource->packed : nullptr; }
    int LoadFromPODFile(const char* p_szPath);
    void LoadFromCollada(const char* p_szPath);

    SourceModel* m_pSource;  // owned; null for a path of no known format
    char* m_szPath;          // owned
};

}  // namespace gfx

#endif
