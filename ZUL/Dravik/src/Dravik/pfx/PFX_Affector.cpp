/*
 * Holds what affectors have in common: saving to and loading from XML, and cloning. The string
 * from GetTypeName ties these together, as Save writes it as the type and Clone hands it to the
 * factory, so a new affector type needs a name the factory knows.
 */
#include "pfx/PFX_Affector.h"

#include "ent/ENT_PropertyStream.h"
#include "pfx/PFX_AffectorFactory.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace pfx {

Affector::Affector() : m_bShared(false), m_pEffect(nullptr) {}

Affector::~Affector() {}

void Affector::Serialize(ent::PropertyStream* p_pStream)
{
    ent::Entity::Serialize(p_pStream);
}

void Affector::Apply(Particle* p_pFirst, math::Fixed p_fDeltaTime)
{
    (void)p_pFirst;
    (void)p_fDeltaTime;
}

void Affector::Save(xml::Writer* p_pWriter)
{
    p_pWriter->WriteElement("affector", false, "type", GetTypeName());
    p_pWriter->WriteLineBreak();
    WriteProperties(p_pWriter);
    p_pWriter->WriteClosingTag("affector");
    p_pWriter->WriteLineBreak();
}

// With a null element or no properties child the current settings stay as they are.
void Affector::Load(const xml::Element* p_pElement)
{
    if (!p_pElement) return;
    const xml::Element* pProperties = p_pElement->FindChild("properties");
    if (pProperties) ReadProperties(pProperties, nullptr);
}

Affector* Affector::Clone(Effect* p_pEffect)
{
    Affector* pCopy = AffectorFactory::CreateAffector(GetTypeName(), m_bShared, p_pEffect);
    if (!pCopy) return nullptr;
    // Copy is virtual, so the derived type brings over its own settings; it does not take the
    // name, which is set separately.
    pCopy->Copy(this);
    // Emitters of a cloned effect find their shared affectors by name.
    pCopy->SetName(m_szName);
    pCopy->m_pEffect = p_pEffect;
    return pCopy;
}

// Derived versions call this first and then add their own fields. The source is read untested and
// must not be null.
void Affector::Copy(Affector* p_pSource)
{
    m_bEnabled = p_pSource->m_bEnabled;
}

}  // namespace pfx
