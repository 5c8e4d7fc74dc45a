// Frame-sprite descriptions in XML. The bytes are read as a document whose
// first element is the description (frames may name the 4 x 4 PNG "f.png"
// of the title folder or the atlas items on it; other files are missing). The description is read
// directly, through the sprite manager from the element and from a file of
// the same bytes; sprites of it play each animation with several time steps and
// speeds, are drawn into a queue that draws nothing and are destroyed; the
// description is unloaded while a sprite still uses it.
#include <string>
#include <vector>

#include "FuzzGfxSupport.h"
#include "TextureFileWriter.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_TextureManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

class NullQueue : public gfx::RenderQueue {
public:
    void Add(gfx::Renderable*) override {}
};

void Play(gfx::Sprite& p_sprite)
{
    const gfx::Sprite::SpriteInfo* info = p_sprite.GetSpriteInfo();
    for (int a = 0; a < info->m_iNumAnims && a < 16; ++a) {
        p_sprite.SetAnim(info->m_pAnims[a].m_sName);
        for (int k = 0; k < 6; ++k) {
            p_sprite.m_fSpeed = math::Fixed::FromRaw(0x8000 << (k % 3));
            p_sprite.Update(math::Fixed::FromRaw(0x2000 << k));
            p_sprite.Render();
        }
        p_sprite.GetBoundingBox();
    }
    volatile int sink = p_sprite.GetAnimIndex("idle") + p_sprite.GetCurrentFrame() + p_sprite.GetVRAMFootprint();
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    static const bool s_bReady = [] {
        fuzzgfx::Setup();
        gfxtest::Bytes rgba(4 * 4 * 4, 200);
        const gfxtest::Bytes png = gfxtest::MakeRgbaPng(4, 4, rgba);
        fuzzgfx::WriteInput("f.png", png.data(), png.size());
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        // Frames may also name the atlas items "a1.png" (2 x 2) and
        // "a2.png" (4 x 3, reaching past the page's edge).
        const char kAtlas[] =
            "<atlas><images><image file=\"f.png\" index=\"0\"/></images><sources>"
            "<item src_file=\"a1.png\" dest_index=\"0\" dest_pos=\"1 1\" src_size=\"2 2\"/>"
            "<item src_file=\"a2.png\" dest_index=\"0\" dest_pos=\"2 2\" src_size=\"4 3\"/></sources></atlas>";
        fuzzgfx::WriteInput("atlas.xml", reinterpret_cast<const uint8_t*>(kAtlas), sizeof kAtlas - 1);
        gfx::TextureManager::m_pInstance->CreateAtlas("atlas.xml", gfx::Texture::FORMAT_FROM_FILE, 3, false, nullptr);
        gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
        return true;
    }();
    (void)s_bReady;
    if (p_uiSize > 1 << 16) return 0;
    NullQueue queue;
    gfx::RenderQueue::m_pActive = &queue;

    std::vector<char> text(p_pData, p_pData + p_uiSize);
    text.push_back('\0');
    {
        xml::Document doc(text.data(), static_cast<int>(p_uiSize));
        const xml::Element* pFirst = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        if (gfx::Sprite::SpriteInfo* info = gfx::SpriteManager::LoadFromXml(pFirst, 7)) {
            {
                gfx::Sprite sprite(info);
                Play(sprite);
            }
            gfx::SpriteManager::FreeInfo(info);
        }
        // The same element through the manager, under a name.
        gfx::SpriteManager::m_pInstance->LoadSprite("e", pFirst, nullptr);
        if (gfx::Sprite* pSprite = gfx::SpriteManager::m_pInstance->CreateSprite("e", "e1")) {
            Play(*pSprite);
            gfx::SpriteManager::m_pInstance->DestroySprite(pSprite);
        }
        gfx::SpriteManager::m_pInstance->UnloadSprite("e");
    }

    gfx::SpriteManager& manager = *gfx::SpriteManager::m_pInstance;
    fuzzgfx::WriteInput("s.xml", p_pData, p_uiSize);
    manager.LoadSprite("s", "s.xml", nullptr);
    gfx::Sprite* pFirst = manager.CreateSprite("s", "one");
    gfx::Sprite* pSecond = manager.CreateSprite("s", nullptr);
    if (pFirst != nullptr) Play(*pFirst);
    manager.DestroySprite(pFirst);
    // Unloaded while the second sprite plays on.
    manager.UnloadSprite("s");
    if (pSecond != nullptr) Play(*pSecond);
    manager.DestroySprite(pSecond);
    manager.UnloadAllSprites();
    gfx::RenderQueue::m_pActive = nullptr;
    return 0;
}
