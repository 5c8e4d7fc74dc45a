#ifndef PFX_AFFECTOR_H
#define PFX_AFFECTOR_H

#include "ent/ENT_Entity.h"
#include "math/MATH_Fixed.h"
#include "pfx/PFX_Types.h"

namespace xml {
class Element;
class Writer;
}  // namespace xml

namespace pfx {

class Effect;

// Changes the live particles of an emitter once per update. Owned by one
// emitter, or shared: kept in the effect's shared list and referred to by
// name from emitters. The base class changes nothing.
class Affector : public ent::Entity {
public:
    Affector();
    ~Affector() override;

    void Serialize(ent::PropertyStream* p_pStream) override;
    const char* GetTypeName() const override { return "affector"; }
    void SetEnabled(bool p_bEnabled) override { m_bEnabled = p_bEnabled; }

    // Walks the live list from p_pFirst along m_pNext.
    virtual void Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime);
    // An `affector` element with the type name and the property block.
    virtual void Save(xml::Writer* p_pWriter);
    // Reads the `properties` child of the element.
    virtual void Load(const xml::Element* p_pElement);
    virtual const char* GetDescription() const { return "Unknown Affector Type"; }
    virtual bool WaitForAffectorToKillParticle() { return false; }
    // A new affector of the same type and shared flag with this one's
    // settings, owned by p_pEffect; null when the factory cannot make it.
    virtual Affector* Clone(Effect* p_pEffect);
    // Takes the enabled flag and every setting of an affector of the same type.
    virtual void Copy(Affector* p_pSource);

    bool m_bShared;
    Effect* m_pEffect;
};

}  // namespace pfx

#endif
