#ifndef FUZZ_ENT_FUZZENTITIES_H
#define FUZZ_ENT_FUZZENTITIES_H

#include <cstdint>
#include <vector>

#include "FuzzGfxSupport.h"
#include "ent/ENT_ColorQuad.h"
#include "ent/ENT_Entity2D.h"
#include "ent/ENT_EntityFactory.h"
#include "ent/ENT_PropertyStream.h"
#include "ent/ENT_Sprite.h"
#include "ent/ENT_TextBox.h"
#include "ent/ENT_TexturedQuad.h"
#include "gfx/2D/GFX_SpriteManager.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_TextTable.h"

namespace fuzzent {

// A 2D entity with a link, as scene types have.
class Linked : public ent::Entity2D {
public:
    const char* GetTypeName() const override { return "Linked"; }
    void Serialize(ent::PropertyStream* p_pStream) override
    {
        ent::Entity2D::Serialize(p_pStream);
        p_pStream->Serialize(ent::PT_LINK, "Target", &m_iTarget, nullptr, true, nullptr);
    }
    int32_t m_iTarget = -1;
};

template <class T>
ent::Entity* Make()
{
    return new T;
}

// The plain types: "Entity", "Entity2D" and "Linked".
inline void RegisterBaseTypes(ent::EntityFactory& p_factory)
{
    p_factory.Register("Entity", Make<ent::Entity>, "Base");
    p_factory.Register("Entity2D", Make<ent::Entity2D>, "Base");
    p_factory.Register("Linked", Make<Linked>, "Base");
}

// The 2D wrappers: "TexturedQuad", "ColorQuad", "Sprite" and "TextBox".
inline void RegisterWrapperTypes(ent::EntityFactory& p_factory)
{
    p_factory.Register("TexturedQuad", Make<ent::TexturedQuad>, "2D");
    p_factory.Register("ColorQuad", Make<ent::ColorQuad>, "2D");
    p_factory.Register("Sprite", Make<ent::Sprite>, "2D");
    p_factory.Register("TextBox", Make<ent::TextBox>, "2D");
}

// The title folder's files the wrappers read: the sprite description
// "s.xml" and the font "f". Images are absent, so every quad shows the
// texture manager's fallback.
inline void WriteWrapperFiles()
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

// The wrappers' world, made once per process by the caller: the title
// folder with the wrappers' files, no text language, texture and sprite
// managers, and a factory knowing the wrapper types (and the base types when
// p_bBaseTypes is set).
inline ent::EntityFactory* MakeWrapperFactory(bool p_bBaseTypes)
{
    fuzzgfx::Setup();
    dravik::TextTable::s_strLanguage[0] = 0;
    WriteWrapperFiles();
    gfx::TextureManager::m_pInstance = new gfx::TextureManager();
    gfx::SpriteManager::m_pInstance = new gfx::SpriteManager();
    ent::EntityFactory* f = new ent::EntityFactory;
    if (p_bBaseTypes) RegisterBaseTypes(*f);
    RegisterWrapperTypes(*f);
    return f;
}

}  // namespace fuzzent

#endif
