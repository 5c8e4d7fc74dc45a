// Reading and writing effects and emitters in the .pfx form.
#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "pfx/PFX_AddVelocityAffector.h"
#include "pfx/PFX_Affector.h"
#include "pfx/PFX_AffectorFactory.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_Emitter.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace pfx {

// ---- effects ---------------------------------------------------------------------------------

void Effect::Load(const xml::Element* p_pElement)
{
    // Emitters refer to the shared affectors, so they go first; both are
    // replaced, or a second load would leave the first load's affectors in
    // front of the new ones of the same names.
    DeleteEmitters();
    DeleteSharedAffectors();
    if (p_pElement) {
        const xml::Element* pProperties = p_pElement->FindChild("properties");
        if (pProperties) ReadProperties(pProperties, nullptr);
        for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr, "affector"); pChild;
             pChild = p_pElement->IterateChildren(pChild, "affector")) {
            Affector* pAffector = AffectorFactory::CreateAffector(pChild->GetAttribute("type"), true, this);
            if (!pAffector) continue;
            pAffector->Load(pChild);
            m_lSharedAffectors.PushBack(pAffector);
        }
        for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr, "emitter"); pChild;
             pChild = p_pElement->IterateChildren(pChild, "emitter")) {
            Emitter* pEmitter = new Emitter(this);
            m_lEmitters.PushBack(pEmitter);
            pEmitter->Load(pChild);
            ++m_iEmitterCounter;
        }
        for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) {
            Emitter* pEmitter = static_cast<Emitter*>(*it);
            pEmitter->m_b2D = m_b2D;
            if (pEmitter->m_sFollowingName) pEmitter->SetFollowingEmitterByName(pEmitter->m_sFollowingName);
        }
    }
    RegisterPrototype();
}

void Effect::Save(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    p_pWriter->WriteElement("effect", false, nullptr, nullptr);
    p_pWriter->WriteLineBreak();
    WriteProperties(p_pWriter);
    for (ZUL::ListIterator it = m_lEmitters.First(); !it.IsEnd(); ++it) static_cast<Emitter*>(*it)->Save(p_pWriter);
    for (ZUL::ListIterator it = m_lSharedAffectors.First(); !it.IsEnd(); ++it)
        static_cast<Affector*>(*it)->Save(p_pWriter);
    p_pWriter->WriteClosingTag("effect");
    p_pWriter->WriteLineBreak();
}

// ---- emitters --------------------------------------------------------------------------------

// A `materialInstance` child names the instance; a `material` child is a
// private material whose default instance is used. Without either, or
// when the manager cannot make them, the emitter keeps its default.
void Emitter::LoadMaterial(const xml::Element* p_pElement)
{
    gfx::MaterialManager* pManager = gfx::MaterialManager::m_pInstance;
    const xml::Element* pInstance = p_pElement->FindChild("materialInstance");
    if (pInstance) {
        // A `material` child is read only when there is no `materialInstance`
        // at all: one that names no parent leaves the default in place.
        if (!m_Material.LoadFromXml(pInstance)) return;
        ZUL::sptr<gfx::MaterialInstance> instance =
            pManager ? pManager->CreateMaterialInstanceFromNode(pInstance) : ZUL::sptr<gfx::MaterialInstance>();
        if (instance) {
            m_spMaterial = instance->GetParentMaterial();
            UseMaterialInstance(instance);
        }
        return;
    }
    const xml::Element* pMaterial = p_pElement->FindChild("material");
    ZUL::sptr<gfx::Material> material =
        pMaterial && pManager ? pManager->CreateMaterialFromNode(pMaterial) : ZUL::sptr<gfx::Material>();
    if (material && material->GetDefaultInstance()) {
        m_spMaterial = material;
        UseMaterialInstance(ZUL::sptr<gfx::MaterialInstance>(material->GetDefaultInstance()));
    } else if (pMaterial) {
        dravik::Logger::LogWarning("Emitter %s: its private material could not be made; the default is used", m_szName);
    }
    // A private material has no key to be named by: its element is kept and
    // written back as it was read (also when it could not be made).
    if (pMaterial)
        m_Material.KeepPrivateMaterial(pMaterial);
    else
        m_Material.SetDefault();
}

void Emitter::Load(const xml::Element* p_pElement)
{
    if (!p_pElement) return;
    const xml::Element* pProperties = p_pElement->FindChild("properties");
    if (pProperties) ReadProperties(pProperties, nullptr);

    LoadMaterial(p_pElement);

    const xml::Element* pFollowing = p_pElement->FindChild("following");
    const char* szFollowing = pFollowing ? pFollowing->GetAttribute("name") : nullptr;
    if (szFollowing) {
        delete[] m_sFollowingName;
        m_sFollowingName = str::dup(szFollowing);
    }

    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr, "affector"); pChild;
         pChild = p_pElement->IterateChildren(pChild, "affector")) {
        const char* szParent = pChild->GetAttribute("parent");
        if (szParent) {
            Affector* pShared = m_pEffect ? m_pEffect->FindSharedAffector(szParent) : nullptr;
            if (pShared) m_lAffectors.PushBack(pShared);
            continue;
        }
        Affector* pAffector = AffectorFactory::CreateAffector(pChild->GetAttribute("type"), false, m_pEffect);
        if (!pAffector) continue;
        pAffector->Load(pChild);
        m_lAffectors.PushBack(pAffector);
    }

    RefreshVelocityAffector();
    if (m_pVelocityAffector && m_pVelocityAffector->m_bIsLegacy) m_pVelocityAffector->m_rVelocity = m_rVelocity;
}

void Emitter::Save(xml::Writer* p_pWriter)
{
    if (!p_pWriter) return;
    p_pWriter->WriteElement("emitter", false, nullptr, nullptr);
    p_pWriter->WriteLineBreak();
    WriteProperties(p_pWriter);
    // The material goes out as the element the reader takes it from.
    m_Material.WriteToXml(p_pWriter, m_spMaterialInstance.get());
    for (ZUL::ListIterator it = m_lAffectors.First(); !it.IsEnd(); ++it) {
        Affector* pAffector = static_cast<Affector*>(*it);
        if (pAffector->m_bShared)
            p_pWriter->WriteElement("affector", true, "parent", pAffector->m_szName);
        else
            pAffector->Save(p_pWriter);
    }
    if (m_pFollowing) p_pWriter->WriteElement("following", true, "name", m_pFollowing->m_szName);
    p_pWriter->WriteClosingTag("emitter");
    p_pWriter->WriteLineBreak();
}

}  // namespace pfx
