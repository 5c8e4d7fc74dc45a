/*
 * Turns a scene's XML tree into entities and back, and picks the 2D entity under a point. Loading
 * goes depth first: a node is made by the factory, attached to its parent, given its properties
 * and initialised around its children. Once the tree stands, Load moves the id counter past the
 * highest id and resolves links. Saving walks the tree again, collecting properties from each
 * entity it writes. The id counter is static and so shared between managers, and the factory
 * instance has to exist before a load, or typed nodes are skipped.
 */
#include "ent/ENT_EntityManager.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "ent/ENT_Entity2D.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_PropertyStream.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace ent {

unsigned EntityManager::s_uiEntityManagerTypeID = ETID_ENTITY_MANAGER;
int32_t EntityManager::m_iCurrentEntityID = 0;

EntityManager::EntityManager() {}

EntityManager::~EntityManager() {}

void EntityManager::Uninit()
{
    m_iCurrentEntityID = 0;
    Entity::Uninit();
}

void EntityManager::SetDefaultName()
{
    str::print(m_szName, kNameSize, "EntityManager%d", m_iID);
    // The name was printed straight into the buffer, so its hash has to be refreshed by hand.
    UpdateNameHash();
}

bool EntityManager::IsA(unsigned int p_uTypeID) const
{
    // GetTypeID is virtual, so an object of a derived class that overrides it also answers true
    // for its own id.
    return p_uTypeID == s_uiEntityManagerTypeID || p_uTypeID == GetTypeID();
}

namespace {

// The document's root is a container; the scene's outermost element is its first child. Null
// stands for a document without either, and the callers then read nothing.
const xml::Element* FirstElement(const xml::Document& p_doc)
{
    const xml::Element* pTop = p_doc.GetRoot();
    return pTop ? pTop->IterateChildren(nullptr) : nullptr;
}

}  // namespace

// ---- loading -----------------------------------------------------------------

bool EntityManager::Load(const char* p_szPath, bool p_bAsChild)
{
    xml::Document doc(p_szPath, false);
    const xml::Element* pRoot = FirstElement(doc);
    if (pRoot) {
        Entity* pEntity = ReadEntity(p_bAsChild ? nullptr : this, pRoot, nullptr);
        // A "node" root read without the as-child flag is attached all the
        // same, so that the entities it made belong to the scene.
        if (pEntity && pEntity != this) AddChild(pEntity);
    }
    int iMaximum = m_iCurrentEntityID;
    // Entities in the tree may hold ids above the counter, so it moves past the highest: a counter
    // of 12 and an entity with id 40 give 41. At INT32_MAX it stays put, as adding one would
    // overflow.
    GetMaxEntityID(this, iMaximum);
    m_iCurrentEntityID = iMaximum < INT32_MAX ? iMaximum + 1 : iMaximum;
    // Links wait until the whole tree exists, since one may name an entity that comes later in the
    // file.
    InitLinks();
    return true;
}

Entity* EntityManager::ReadEntity(EntityManager* p_pManager, const xml::Element* p_pElement, Entity* p_pParent)
{
    return ReadEntityAt(p_pManager, p_pElement, p_pParent, 0);
}

Entity* EntityManager::ReadEntityAt(EntityManager* p_pManager, const xml::Element* p_pElement, Entity* p_pParent,
                                    int p_iDepth)
{
    if (!p_pElement) return nullptr;
    // The limit bounds the recursion. Only the subtree below it is lost; the nodes above and
    // beside it still load.
    if (p_iDepth >= kMaxNesting) {
        dravik::Logger::LogError("Scene nodes nested too deeply; subtree skipped");
        return nullptr;
    }
    Entity* pEntity = nullptr;
    if (str::cmp(p_pElement->GetName(), "Game") == 0) {
        // This element makes no new entity: its properties and child nodes are read into the
        // manager passed in. With a null manager the whole element is dropped.
        pEntity = p_pManager;
    } else if (str::cmp(p_pElement->GetName(), "node") == 0) {
        const char* szType = p_pElement->GetAttribute("type");
        pEntity = EntityFactory::m_pInstance && szType ? EntityFactory::m_pInstance->Create(szType) : nullptr;
        if (!pEntity)
            dravik::Logger::LogWarning("Scene node of unknown type %s skipped", szType ? szType : "(none)");
        else if (p_pParent)
            p_pParent->AddChild(pEntity);
    }
    // Returning here leaves the child elements unread, so a node of unknown type takes its whole
    // subtree with it.
    if (!pEntity) return nullptr;

    // PreInit runs once, after the properties that precede the first child node and before that
    // child is read. For properties, node, node it runs ahead of the first node; an entity without
    // child nodes gets it after the loop.
    bool bPreInitDone = false;
    for (const xml::Element* pChild = p_pElement->IterateChildren(nullptr); pChild;
         pChild = p_pElement->IterateChildren(pChild)) {
        if (str::cmp(pChild->GetName(), "properties") == 0) {
            PropertyStream stream(PropertyStream::MODE_APPLY);
            stream.ReadFromXML(pChild, nullptr);
            pEntity->Serialize(&stream);
        } else if (str::cmp(pChild->GetName(), "node") == 0) {
            if (!bPreInitDone) {
                pEntity->PreInit();
                bPreInitDone = true;
            }
            ReadEntityAt(p_pManager, pChild, pEntity, p_iDepth + 1);
        }
    }
    if (!bPreInitDone) pEntity->PreInit();
    // The children have returned from their own PostInit by now, so a parent's PostInit can count
    // on finished children.
    pEntity->PostInit();
    return pEntity;
}

Entity* EntityManager::ReadEntity(EntityManager* p_pManager, const char* p_szPath, Entity* p_pParent)
{
    xml::Document doc(p_szPath, false);
    Entity* pEntity = ReadEntity(p_pManager, FirstElement(doc), p_pParent);
    if (pEntity) {
        // The subtree came from its own file and is not written into its
        // parent's.
        pEntity->m_bSaveWithParent = false;
        // Reading from an element does neither of these steps, so a subtree read from its own file
        // gets its links and its video memory here, once all its nodes exist.
        pEntity->InitLinks();
        pEntity->LoadToVRAM();
    }
    return pEntity;
}

// The maximum is only ever raised, so the caller's starting value is a floor: Load passes the
// current counter, which therefore does not move back.
void EntityManager::GetMaxEntityID(Entity* p_pEntity, int& p_iMaximum)
{
    if (!p_pEntity) return;
    if (p_pEntity->m_iID > p_iMaximum) p_iMaximum = p_pEntity->m_iID;
    for (unsigned i = 0; i < p_pEntity->GetChildCount(); ++i) GetMaxEntityID(p_pEntity->GetChild(i), p_iMaximum);
}

// ---- saving ------------------------------------------------------------------

bool EntityManager::Save(const char* p_szPath, Entity* p_pRoot)
{
    io::File* pFile = io::File::Open(p_szPath, io::File::FM_WRITE_BINARY, false);
    if (!pFile) {
        dravik::Logger::LogError("Cannot write scene file %s", p_szPath ? p_szPath : "(null)");
        return false;
    }
    xml::Writer writer(pFile);
    WriteEntity(&writer, p_pRoot ? p_pRoot : this);
    // Asked before Close, which ends the use of the file object. Closing can fail by itself, so
    // both results count.
    const bool bWritten = pFile->WriteOk();
    const bool bClosed = io::File::Close(pFile);
    if (!bWritten || !bClosed) dravik::Logger::LogError("Scene file %s was not written completely", p_szPath);
    return bWritten && bClosed;
}

void EntityManager::WriteEntity(xml::Writer* p_pWriter, Entity* p_pEntity)
{
    if (!p_pWriter || !p_pEntity) return;
    // Only this manager becomes "Game". Any other entity, also one given to Save as the root,
    // becomes a "node" whose type name the factory looks up on loading.
    const char* szTag = p_pEntity == this ? "Game" : "node";
    if (p_pEntity == this)
        p_pWriter->WriteElement(szTag, false, "version", "1");
    else
        p_pWriter->WriteElement(szTag, false, "type", p_pEntity->GetTypeName());
    p_pWriter->WriteLineBreak();

    PropertyStream stream(PropertyStream::MODE_COLLECT);
    p_pEntity->Serialize(&stream);
    // This has to come between collecting and writing, so that the file gets the corrected links.
    RemoveMissingLinks(&stream);
    p_pWriter->WriteElement("properties", false, nullptr, nullptr);
    p_pWriter->WriteLineBreak();
    stream.WriteToXML(p_pWriter);
    p_pWriter->WriteClosingTag("properties");
    p_pWriter->WriteLineBreak();

    for (unsigned i = 0; i < p_pEntity->GetChildCount(); ++i) {
        Entity* pChild = p_pEntity->GetChild(i);
        // A child left out here takes its whole subtree with it. The flag of the root given to
        // Save is not consulted.
        if (pChild->m_bSaveWithParent) WriteEntity(p_pWriter, pChild);
    }
    p_pWriter->WriteClosingTag(szTag);
    p_pWriter->WriteLineBreak();
}

void EntityManager::RemoveMissingLinks(PropertyStream* p_pStream)
{
    for (unsigned i = 0; i < p_pStream->GetPropertyCount(); ++i) {
        Property* p = p_pStream->GetProperty(i);
        // A negative id already means no link and is left alone. The search starts at this manager
        // and not at the entity being saved, so a link out of a saved subtree to elsewhere in the
        // scene is kept; a link to 17 with no entity 17 becomes -1.
        if (p->GetType() == PT_LINK && p->GetInt() >= 0 && !GetChildByID(p->GetInt())) p->SetString("-1");
    }
}

// ---- picking -------------------------------------------------------------------

Entity* EntityManager::GetSelectedEntity(const math::Vec2D& p_vPoint, bool p_bPixelTest)
{
    return GetSelectedEntity(this, p_vPoint, p_bPixelTest);
}

// The last child is drawn on top, so children are searched from the last.
Entity* EntityManager::GetSelectedEntity(Entity* p_pEntity, const math::Vec2D& p_vPoint, bool p_bPixelTest)
{
    // An invisible entity hides its whole subtree from picking, visible children included.
    if (!p_pEntity || !p_pEntity->IsVisible()) return nullptr;
    for (unsigned i = p_pEntity->GetChildCount(); i > 0; --i) {
        if (Entity* pFound = GetSelectedEntity(p_pEntity->GetChild(i - 1), p_vPoint, p_bPixelTest)) return pFound;
    }
    // Reached only when no child was hit, so a child wins over its parent where both cover the
    // point. An entity that is not 2D cannot be hit itself, and the type test is what makes the
    // cast below valid.
    if (p_pEntity->IsA(Entity2D::s_uiEntity2DTypeID)) {
        Entity2D* p2D = static_cast<Entity2D*>(p_pEntity);
        if (p2D->CanBeSelectedInEditor() && p2D->IsSelected(p_vPoint, p_bPixelTest)) return p2D;
    }
    return nullptr;
}

}  // namespace ent
