#ifndef PFX_EMITTER_H
#define PFX_EMITTER_H

#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "ent/ENT_Entity.h"
#include "gfx/common/GFX_Renderable.h"
#include "math/MATH_AxisAlignedBox.h"
#include "math/MATH_Matrix4.h"
#include "pfx/PFX_MaterialRef.h"
#include "pfx/PFX_Types.h"

namespace gfx {
class Material;
class MaterialInstance;
}  // namespace gfx
namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace pfx {

class Affector;
class AddVelocityAffector;
class Effect;
struct ParticleVertex;

// One particle source of an effect: a fixed pool of particles spawned from
// random ranges, continuously or in bursts, changed by affectors, aged and
// killed, with a bounding box of the live ones. As a renderable it submits
// itself to the frame's render queue and, when the queue's 3D pass draws
// it, writes its particles into the shared particle batch, whose vertex
// definition it uses without owning it.
class Emitter : public ent::Entity, public gfx::Renderable {
public:
    // The largest pool a file may ask for; larger counts are cut to it.
    static constexpr int kMaxParticles = 16384;
    // The most particles all emitters of one effect may hold together: an
    // emitter asking for more than its effect has left gets what is left.
    static constexpr int kMaxEffectParticles = 32768;
    // The most particles the pools of all live emitters hold together, so
    // that many effects made from one file (a sprite's effect nodes, say)
    // cannot add up to gigabytes; a pool past it gets what is left.
    static constexpr int kMaxPooledParticles = 1 << 20;
    // Particles in the pools of all live emitters.
    static int PooledParticles() { return s_iPooledParticles; }

    explicit Emitter(Effect* p_pEffect);
    // A copy for a cloned effect: same settings, an empty pool of the same
    // size, owned affectors cloned, shared ones taken by reference.
    explicit Emitter(Emitter* p_pSource);
    ~Emitter() override;

    void Serialize(ent::PropertyStream* p_pStream) override;
    void Update(math::Fixed p_fDeltaTime) override;
    // The entity's and the renderable's Render: outside a 3D pass the
    // emitter submits itself to the active queue; during the pass it writes
    // its particles into the batch.
    void Render() override;
    const char* GetTypeName() const override { return "Emitter"; }

    virtual void Save(xml::Writer* p_pWriter);
    virtual void Load(const xml::Element* p_pElement);
    virtual void Reset();
    virtual bool RequirePerObjectParams() { return false; }
    math::Fixed GetDistanceToCamera() const override;
    virtual bool NeedsPropertyRefresh() const { return false; }

    void Start();
    bool HasFinished() const;

    Particle* EmitParticle(const math::Vec3D& p_vSpot);
    Particle* GetFreeParticle();
    void ParticleBorn(Particle* p_pParticle);
    void ParticleKilled(Particle* p_pParticle);
    void InitLists();

    Affector* GetAffector(int p_iIndex) const;
    void RemoveAffector(Affector* p_pAffector);
    void RefreshVelocityAffector();
    // Null clears the link. A name that matches no other emitter of the
    // effect, or whose emitter would lead back to this one, changes nothing.
    void SetFollowingEmitterByName(const char* p_szName);
    // True when following p_pTarget's chain reaches this emitter (or
    // p_pTarget is this emitter); the walk stops after one step per emitter.
    bool WouldFormCycle(const Emitter* p_pTarget) const;
    void SetActor(scene::Scene3D* p_pScene, const char* p_szDefinition);
    // Gives every particle's mesh actor back to its scene.
    void DestroyParticleActors();
    static bool UsingCulling() { return true; }

    // Writes the live particles into the particle batch, with the camera
    // taken from the render state's view matrix (identity without a render
    // state, and in a 2D pass).
    void GenerateMesh();
    void GenerateMesh(const math::Matrix4& p_mView);

    bool m_b2D;
    bool m_bSortByEmitterIndex;
    bool m_bFlipHorizontal;
    bool m_bEmitting;
    Effect* m_pEffect;
    ent::FloatRange m_rDuration;
    math::Fixed m_fElapsed;
    math::Fixed m_fTimeSinceStart;
    math::Fixed m_fDelay;
    ent::FloatRange m_rBirthRate;
    ent::FloatRange m_rAlpha;
    ent::FloatRange m_rLifetime;
    ent::FloatRange m_rRotation;
    ent::FloatRange m_rRadius;
    ent::Vec3DRange m_rPosition;
    ent::Vec3DRange m_rVelocity;
    ent::Color3bRange m_rColor;
    ent::Vec3DRange m_rSize;
    math::Fixed m_fEmitAccumulator;
    ZUL::LinkedList m_lAffectors;  // of Affector*
    bool m_bFollowEmitter;
    Particle* m_pParticles;
    int m_iNumParticles;
    Particle* m_pLiveHead;  // newest
    Particle* m_pLiveTail;  // oldest
    Particle* m_pFreeHead;
    // The material instance as the file names it, and the instance and
    // material the material manager made of it (null without a manager).
    MaterialRef m_Material;
    ZUL::sptr<gfx::Material> m_spMaterial;
    ZUL::sptr<gfx::MaterialInstance> m_spMaterialInstance;
    Emitter* m_pFollowing;
    char* m_sFollowingName;
    scene::Actor* m_pMeshActor;
    char m_szMeshActor[ent::Entity::kNameSize];  // actor definition name
    int m_eType;
    int m_eStartType;
    int m_eDistribution;
    int m_eViewMode;
    int m_eTransformOrdering;
    bool m_bLoop;
    ent::IntRange m_rNumBurstParticles;
    ent::IntRange m_rNumBursts;
    ent::FloatRange m_rTimeBetweenBursts;
    math::Fixed m_fNextBurst;
    int m_iBurstsLeft;  // -1: unlimited
    math::AxisAlignedBox m_Bounds;
    int m_iNumTriangles;
    bool m_bStartLoop;
    int m_iPolyIdMin;
    int m_iPolyIdMax;
    AddVelocityAffector* m_pVelocityAffector;
    int m_iNumLive;
    bool m_bBurstFromSingleSpot;
    bool m_bReduceOverlapping;

private:
    void Init(Effect* p_pEffect);
    // Places and draws each live particle's mesh actor (outside the 3D pass).
    void RenderMeshActors();
    // The instance the emitter draws with, also the renderable's instance.
    void UseMaterialInstance(const ZUL::sptr<gfx::MaterialInstance>& p_spInstance);
    // Points the renderable at the current particle batch's vertex
    // definition: the batch may be made, or made again, after the emitter.
    void UseBatchDefinition();
    void LoadMaterial(const xml::Element* p_pElement);
    static int s_iPooledParticles;
    void ResizePool(int p_iCount);
    // A pool of p_iCount particles, limited only by what all pools hold.
    void AllocatePool(int p_iCount);
    void DestroyPool();
    math::Vec3D DrawSpot();
    void SerializeDuration(ent::PropertyStream* p_pStream);
    void SerializeFollowing(ent::PropertyStream* p_pStream);
    void SerializeMeshActor(ent::PropertyStream* p_pStream);
    int Spawn(int p_iCount, const math::Vec3D& p_vSpot);
    void AgeParticles(math::Fixed p_fDeltaTime);
    void PlaceBounds();
    math::Vec3D EmitterOrigin() const;
    void WriteMesh(const math::Matrix4& p_mView);
};

// Empty boxes: min the largest and max the smallest value on each axis.
void SetEmptyBounds(math::AxisAlignedBox& p_box);
bool IsEmptyBounds(const math::AxisAlignedBox& p_box);
void GrowBounds(math::AxisAlignedBox& p_box, const math::Vec3D& p_v);

}  // namespace pfx

#endif
