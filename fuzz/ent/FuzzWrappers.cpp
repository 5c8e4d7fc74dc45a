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

#include "FuzzGfxSupport.h"
#include "ent/ENT_ColorQuad.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_EntityManager.h"
#include "ent/ENT_Sprite.h"
#include "ent/ENT_TextBox.h"
#include "ent/ENT_TexturedQuad.h"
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

ent::Entity* MakeTexturedQuad()
{
    return new ent::TexturedQuad;
}
ent::Entity* MakeColorQuad()
{
    return new ent::ColorQuad;
}
ent::Entity* MakeSprite()
{
    return new ent::Sprite;
}
ent::Entity* MakeTextBox()
{
    return new ent::TextBox;
}

// The title folder's files: the sprite description "s.xml" and the font "f".
// Images are absent, so every quad shows the texture manager's fallback.
void WriteFiles()
{
    const uint8_t sizes[8] = {10, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::vector<int32_t>> recs;
    for (uint32_t c : {32u, 65u, 66u, 97u, 98u}) recs.push_back({int32_t(c), 0, 0, 0, 6, 10, 1, 8, 7});
    const std::vector<uint8_t> f = fuzzgfx::FontFile(1, sizes, recs);
    fuzzgfx::WriteInput("f.fnt", f.data(), f.size());
    const char kSprite[] =
        "<sprite><anim name=\"idle\"><frame file=\"missing.png\"/></anim>"
        "<anim name=\"run\" type=\"TOGGLE\"><frame file=\"missing.png\"/><frame file=\"missing.png\"/></anim></sprite>";
    fuzzgfx::WriteInput("s.xml", reinterpret_cast<const uint8_t*>(kSprite), sizeof kSprite - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 16) return 0;
    static ent::EntityFactory* s_pFactory = [] {
        fuzzgfx::Setup();
        dravik::TextTable::s_strLanguage[0] = 0;
        WriteFiles();
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
        ent::EntityFactory* f = new ent::EntityFactory;
        f->Register("TexturedQuad", MakeTexturedQuad, "2D");
        f->Register("ColorQuad", MakeColorQuad, "2D");
        f->Register("Sprite", MakeSprite, "2D");
        f->Register("TextBox", MakeTextBox, "2D");
        return f;
    }();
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
