// Scene files through the entity manager's file loaders. The bytes are the
// file "scene.xml" of the title folder: it is loaded into a manager (as the
// scene and as a child), read again as a sub-tree of its own file under the
// first entity, updated, drawn into a queue that only counts, saved to
// "out.xml", and the saved file is loaded into a second manager and saved
// once more. Every registered type is available, base types and 2D wrappers.
#include <cstddef>
#include <cstdint>

#include "FuzzEntities.h"
#include "ent/ENT_EntityManager.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_TextTable.h"

namespace {

class CountingQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override { ++m_iAdded; }
    int m_iAdded = 0;
};

void Exercise(ent::EntityManager& p_manager)
{
    p_manager.LoadToVRAM();
    p_manager.Update(math::Fixed(1));
    p_manager.Render();
    p_manager.GetSelectedEntity(math::Vec2D(math::Fixed(3), math::Fixed(4)), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 16) return 0;
    static ent::EntityFactory* s_pFactory = fuzzent::MakeWrapperFactory(true);
    ent::EntityFactory::m_pInstance = s_pFactory;
    gfx::SpriteManager::m_pInstance->LoadSprite("s.xml", "s.xml", nullptr);
    fuzzgfx::WriteInput("scene.xml", p_pData, p_uSize);
    CountingQueue queue;
    gfx::RenderQueue::m_pActive = &queue;
    {
        ent::EntityManager manager;
        manager.Load("scene.xml", false);
        manager.Load("scene.xml", true);
        if (manager.GetChildCount() > 0) {
            ent::Entity* pParent = manager.GetChild(0);
            ent::EntityManager::ReadEntity(&manager, "scene.xml", pParent);
            ent::EntityManager::ReadEntity(nullptr, "scene.xml", pParent);
        }
        manager.InitLinks();
        Exercise(manager);
        manager.Save("out.xml", nullptr);
        if (manager.GetChildCount() > 0) manager.Save("sub.xml", manager.GetChild(0));
        manager.UnloadFromVRAM();
        manager.Uninit();
    }
    {
        ent::EntityManager again;
        again.Load("out.xml", false);
        again.Load("sub.xml", true);
        Exercise(again);
        again.Save("out.xml", nullptr);
        again.UnloadFromVRAM();
        again.Uninit();
    }
    gfx::RenderQueue::m_pActive = nullptr;
    gfx::SpriteManager::m_pInstance->UnloadAllSprites();
    return 0;
}
