// Reads a scene document holding the 2D entity wrappers (textured quad,
// colour quad, sprite, text box): their paths, fonts, texts, sizes and
// colours come from the input. The tree is updated, drawn into a queue that
// only counts, saved into memory and destroyed. Images, a sprite description
// and a font exist in the title folder; every other path must fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzEntities.h"
#include "ent/ENT_EntityManager.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"
#include "xml/XML_Writer.h"

namespace {

class CountingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_iAdded; }
    int m_iAdded = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 16) return 0;
    static ent::EntityFactory* s_pFactory = fuzzent::MakeWrapperFactory(false);
    ent::EntityFactory::m_pInstance = s_pFactory;
    gfx::SpriteManager::m_pInstance->LoadSprite("s.xml", "s.xml", nullptr);
    CountingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;

    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back(0);
    xml::Document doc(text.data(), static_cast<int>(p_uSize));
    const xml::Element* pTop = doc.GetRoot();
    const xml::Element* pRoot = pTop ? pTop->IterateChildren(nullptr) : nullptr;

    ent::EntityManager manager;
    ent::Entity* pEntity = ent::EntityManager::ReadEntity(&manager, pRoot, nullptr);
    if (pEntity && pEntity != &manager) manager.AddChild(pEntity);
    manager.InitLinks();
    manager.LoadToVRAM();
    manager.Update(math::Fixed(1));
    manager.Render();
    manager.GetSelectedEntity(math::Vec2D(math::Fixed(1), math::Fixed(2)), true);
    for (unsigned i = 0; i < manager.GetChildCount(); ++i) manager.GetChild(i)->Reload();
    manager.Render();

    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    xml::Writer writer(pFile);
    manager.WriteEntity(&writer, &manager);
    io::File::Close(pFile);

    manager.UnloadFromVRAM();
    manager.Uninit();
    gfx::RenderQueue::m_pActive = nullptr;
    gfx::SpriteManager::m_pInstance->UnloadAllSprites();
    return 0;
}
