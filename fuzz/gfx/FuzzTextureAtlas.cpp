// Texture atlas descriptions through the texture manager. The bytes are the
// file "atlas.xml" of the title folder, whose pages may name the PNGs
// "p0.png" (16 x 16) and "p1.png" (4 x 4); the item image "items/a.png"
// exists too, every other file is missing. After the atlas is read, every
// name the input mentions is requested as a texture (children, pages and
// stand-alone images), its pixels and rectangle read; the manager reloads
// every texture and the holders read again; half the holders let go, the
// names are requested again with reload, the atlas is read a second time
// and the manager is destroyed with whatever it still caches.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzGfxSupport.h"
#include "TextureFileWriter.h"
#include "gfx/common/GFX_AtlasChildTexture.h"
#include "gfx/common/GFX_TextureManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

void CollectNames(const xml::Element* p_pElement, std::vector<std::string>& p_names, int p_iDepth)
{
    if (p_pElement == nullptr || p_iDepth > 6) return;
    for (const xml::Element* c = p_pElement->IterateChildren(nullptr); c != nullptr && p_names.size() < 48;
         c = p_pElement->IterateChildren(c)) {
        for (const char* szAttr : {"src_file", "file"})
            if (const char* v = c->GetAttribute(szAttr)) p_names.push_back(v);
        CollectNames(c, p_names, p_iDepth + 1);
    }
}

void Page(const char* p_szName, unsigned p_uSize)
{
    gfxtest::Bytes rgba;
    for (unsigned i = 0; i < p_uSize * p_uSize; ++i)
        for (uint8_t b : {uint8_t(i), uint8_t(i * 7), uint8_t(40), uint8_t(i & 1 ? 255 : 0)}) rgba.push_back(b);
    const gfxtest::Bytes png = gfxtest::MakeRgbaPng(p_uSize, p_uSize, rgba);
    fuzzgfx::WriteInput(p_szName, png.data(), png.size());
}

// Uses the texture as a holder would: its rectangle and pixels, bound with
// and without its atlas, and the stand-alone image of a child.
void Read(gfx::Texture& p_texture)
{
    p_texture.Bind(true, 0);
    p_texture.Bind(false, 0);
    volatile bool bSink = p_texture.IsInRAM() && p_texture.Created();
    (void)bSink;
    int x = 0, y = 0, w = 0, h = 0;
    p_texture.GetSubImageRect(x, y, w, h);
    fuzzgfx::Touch(p_texture);
    if (p_texture.IsAtlasChild()) {
        const auto& child = static_cast<const gfx::AtlasChildTexture&>(p_texture);
        if (child.GetStandalone()) fuzzgfx::Touch(*child.GetStandalone());
        volatile int32_t sink = child.GetUOffset().Raw() + child.GetVOffset().Raw() + int32_t(child.GetX());
        (void)sink;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static const bool s_bReady = [] {
        fuzzgfx::Setup();
        Page("p0.png", 16);
        Page("p1.png", 4);
        Page("items/a.png", 2);
        return true;
    }();
    (void)s_bReady;
    if (p_uSize > 1 << 16) return 0;
    fuzzgfx::WriteInput("atlas.xml", p_pData, p_uSize);
    std::vector<std::string> names;
    {
        std::vector<char> text(p_pData, p_pData + p_uSize);
        text.push_back('\0');
        xml::Document doc(text.data(), static_cast<int>(p_uSize));
        CollectNames(doc.GetRoot(), names, 0);
    }
    names.push_back("not-an-item.png");

    gfx::TextureManager* pManager = new gfx::TextureManager();
    gfx::TextureManager::m_pInstance = pManager;
    const gfx::Texture::Format eFormat = gfx::Texture::FORMAT_FROM_FILE;
    if (pManager->CreateAtlas("atlas.xml", eFormat, fuzzgfx::kFlags, false, nullptr)) {
        std::vector<ZUL::sptr<gfx::Texture>> held;
        for (const std::string& n : names) {
            held.push_back(pManager->CreateTexture(n.c_str(), eFormat, fuzzgfx::kFlags, false, nullptr));
            Read(*held.back());
        }
        // Pages and images are read again from their files under the children.
        pManager->Reload();
        pManager->Invalidate();
        volatile int iSink = pManager->GetTotalVRAMUsage();
        (void)iSink;
        for (ZUL::sptr<gfx::Texture>& t : held) Read(*t);
        for (size_t i = 0; i < held.size(); i += 2) held[i].Release();
        for (size_t i = 0; i < names.size(); i += 3) {
            ZUL::sptr<gfx::Texture> again =
                pManager->CreateTexture(names[i].c_str(), eFormat, fuzzgfx::kFlags, true, nullptr);
            Read(*again);
        }
        pManager->CreateAtlas("atlas.xml", eFormat, fuzzgfx::kFlags, false, nullptr);
        held.clear();
    }
    delete pManager;
    gfx::TextureManager::m_pInstance = nullptr;
    return 0;
}
