// Reads a scene document into a manager with a few registered types, saves
// the tree into memory and destroys it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzEntities.h"
#include "ZUL_String.h"
#include "ent/ENT_EntityManager.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 20) return 0;
    // The lambda runs on the first call only, so the types are registered once and the factory is
    // kept for all later inputs.
    static ent::EntityFactory* s_pFactory = [] {
        ent::EntityFactory* f = new ent::EntityFactory;
        fuzzent::RegisterBaseTypes(*f);
        return f;
    }();
    ent::EntityFactory::m_pInstance = s_pFactory;

    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back(0);
    xml::Document doc(text.data(), static_cast<int>(p_uSize));
    const xml::Element* pTop = doc.GetRoot();
    const xml::Element* pRoot = pTop ? pTop->IterateChildren(nullptr) : nullptr;

    ent::EntityManager manager;
    // The result can be null or the manager itself; the test below keeps the manager from becoming
    // its own child.
    ent::Entity* pEntity = ent::EntityManager::ReadEntity(&manager, pRoot, nullptr);
    if (pEntity && pEntity != &manager) manager.AddChild(pEntity);
    int iMaximum = 0;
    ent::EntityManager::GetMaxEntityID(&manager, iMaximum);
    // Links are set up only after the whole tree hangs under the manager, and before the update.
    manager.InitLinks();
    manager.Update(math::Fixed(1));
    manager.GetSelectedEntity(math::Vec2D(math::Fixed(1), math::Fixed(2)), true);

    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    xml::Writer writer(pFile);
    // Saves from the manager down, so the written tree includes the entity added above.
    manager.WriteEntity(&writer, &manager);
    io::File::Close(pFile);

    // Runs after the file is closed, as the writer needs the tree intact.
    manager.Uninit();
    return 0;
}
