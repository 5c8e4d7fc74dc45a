#ifndef PFX_EFFECT_H
#define PFX_EFFECT_H

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ent/ENT_Entity.h"
#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_Matrix4.h"
#include "pfx/PFX_Types.h"

namespace io {
class File;
}
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace pfx {

class Affector;
class Emitter;

// A running particle effect made from a .pfx file: emitters, shared
// affectors, a position, a scale and a 2D flag. The first effect of a file
// parses it and caches a prototype; later ones clone the prototype.
class Effect : public ent::Entity {
public:
    // A cache entry: the prototype of one file and the references on it.
    struct LoadedEffect {
        LoadedEffect(Effect* p_pPrototype) : m_pPrototype(p_pPrototype), m_iRefCount(1), m_bPreloaded(false) {}
        ~LoadedEffect();
        LoadedEffect(const LoadedEffect&) = delete;
        LoadedEffect& operator=(const LoadedEffect&) = delete;

        Effect* m_pPrototype;
        int m_iRefCount;
        bool m_bPreloaded;
    };

    // A visible world box {min x, min y, max x, max y} to cull against, as
    // the 2D camera keeps it.
    struct CullBox {
        math::Fixed m_fMinX, m_fMinY, m_fMaxX, m_fMaxY;
    };

    // From a file, or from the given bytes when both are set.
    Effect(const char* p_szFile, char* p_pBuffer, int p_iSize, scene::Scene3D* p_pScene);
    Effect();
    ~Effect() override;

    static void PreloadEffect(const char* p_szFile, char* p_pBuffer, int p_iSize);
    static void UnloadEffect(const char* p_szFile);
    static void UnloadAll();
    static void DumpLoadedEffects(io::File* p_pOut);
    // The entry of a cached file, or null.
    static LoadedEffect* FindLoadedEffect(const char* p_szFile);

    void Clone(Effect* p_pSource);

    void Serialize(ent::PropertyStream* p_pStream) override;
    void Update(math::Fixed p_fDeltaTime) override;
    void Render() override;
    const char* GetTypeName() const override { return "Effect"; }
    virtual void Reset();
    virtual bool HasSomethingToRender() const;
    virtual void Save(xml::Writer* p_pWriter);
    virtual void Load(const xml::Element* p_pElement);

    void UpdateImpl(math::Fixed p_fDeltaTime);
    void Start();
    void Stop();
    bool HasFinished() const;
    void Set2D(bool p_b2D);
    void SetFlipHorizontal(bool p_bFlip);
    void FlipHorizontal() { SetFlipHorizontal(!m_bFlipHorizontal); }
    Emitter* AddEmitter();
    void DeleteEmitter(Emitter* p_pEmitter);
    void MoveEmitter(Emitter* p_pEmitter, const Emitter* p_pBefore);
    int GetEmitterIdx(const Emitter* p_pEmitter) const;
    int GetNumEmitters() const { return m_lEmitters.GetCount(); }
    Emitter* GetEmitter(int p_iIndex) const;
    Affector* FindSharedAffector(const char* p_szName) const;
    // Culled mesh generation against the render state's 2D camera (none
    // without one) with the state's view matrix; the second form takes the
    // camera's visible box, or null, and the view matrix from the caller.
    void GenerateMeshes();
    void GenerateMeshes(const CullBox* p_pCamera, const math::Matrix4& p_mView);
    void DeleteDeferredData() {}

    static ZUL::HashTable<LoadedEffect*>* m_pLoadedEffects;

    char* m_sFileName;
    bool m_b2D;
    bool m_bFlipHorizontal;
    math::Vec3D m_vPos;
    ZUL::LinkedList m_lEmitters;  // of Emitter*
    int m_iEmitterCounter;
    bool m_bRunning;
    math::Vec3D m_vScale;
    bool m_bUseCulling;
    bool m_bAttachToBone;
    bool m_bHasBoneMatrix;
    math::Matrix4 m_mBone;
    char* m_sBoneName;
    scene::Actor* m_pFollowActor;
    math::Matrix4 m_mWorld;
    bool m_bUseWorldMatrix;
    LoadedEffect* m_pLoadedEffect;
    math::AxisAlignedBox m_Bounds;
    ZUL::LinkedList m_lSharedAffectors;  // of Affector*
    scene::Scene3D* m_pScene;
    scene::Node* m_pParentNode;
    bool m_bHasParentNode;

private:
    void InitDefaults(scene::Scene3D* p_pScene);
    void DeleteEmitters();
    void DeleteSharedAffectors();
    void RegisterPrototype();
    void ReleaseCacheReference();
    static void DropReference(const char* p_szFile);
};

}  // namespace pfx

#endif
