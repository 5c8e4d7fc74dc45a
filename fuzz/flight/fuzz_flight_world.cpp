// First byte: bit 0 picks a section file (0) or a layer list (1), bits 1-2 the
// screen mode. The rest is the file, loaded into its layer and flown for 60
// frames with a player under a camera that moves right and up and down.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "FuzzFlightWorld.h"
#include "data/GameData.h"
#include "VnkbWriter.h"
#include "flight/FG_EntityLayer.h"
#include "flight/FG_Entity.h"
#include "flight/FG_Layer.h"
#include "flight/ZOQ_Player.h"

namespace {

// Builds one sprite file with an idle and a hit animation for each object type, each a single
// frame holding one "bb" node. The function is handed to the FlightWorld built in the fuzz target.
void WriteObjectsSprite()
{
    vnktest::WFile file;
    for (int k = 0; k < zoq::FG_OBJECT_TYPE_COUNT; ++k) {
        for (const char* name :
             {zoq::FG_Entity::s_FGObjectTypeAnimNamesIdle[k], zoq::FG_Entity::s_FGObjectTypeAnimNamesHit[k]}) {
            // The windmill gets no hit animation. Comparing pointers is enough, as name was copied
            // from this very table entry.
            if (k == zoq::FG_WINDMILL && name == zoq::FG_Entity::s_FGObjectTypeAnimNamesHit[k]) continue;
            vnktest::WAnim a;
            a.name = name;
            vnktest::WFrame f;
            vnktest::WNode n;
            n.name = "bb";
            n.resource = "atlas.png";
            n.atlasX = 0;
            f.nodes.push_back(n);
            a.frames.push_back(f);
            file.anims.push_back(a);
        }
    }
    const vnktest::Bytes b = vnktest::WritePacked(file);
    fuzzgfx::WriteInput("vornak/objects/objects.vnkbfx", b.data(), b.size());
    // The folder of the layer lists, made once: each run only rewrites them.
    std::error_code ec;
    // An existing folder is no error here, and the error_code overload reports a failure without
    // throwing.
    std::filesystem::create_directories(fuzzgfx::Title() + "theme_gfx", ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    // Static, so the first call builds the world, even for an input the next line turns away, and
    // later runs share it.
    static fuzzsupport::FlightWorld s_world(&WriteObjectsSprite);
    if (p_uiSize < 1 || p_uiSize > 0x10000) return 0;
    GameData* gd = GameData::m_pInstance;
    // Two bits give 0 to 3, and 3 folds back to 0. A first byte of 5 means a layer list in mode 2;
    // 6 means a section file in mode 0.
    gd->m_iScreenMode = (p_pData[0] >> 1) % 3;
    gd->m_iThemeID = 1;
    gd->m_iFGPhase = FG_PHASE_TRAVEL;
    const bool layerList = p_pData[0] & 1;
    fuzzgfx::WriteInput(layerList ? "list.bin" : "sections.bin", p_pData + 1, p_uiSize - 1);
    // Seeding from the size makes an input replay the same rand() sequence whatever ran before it
    // in the process.
    std::srand(p_uiSize);

    // Declared before either layer, so it is destroyed after it and the pointer given to Init
    // stays valid.
    zoq::ZOQ_Player player;
    const math::Vec2D box[4] = {{math::Fixed(100), math::Fixed(100)},
                                {math::Fixed(140), math::Fixed(100)},
                                {math::Fixed(140), math::Fixed(140)},
                                {math::Fixed(100), math::Fixed(140)}};
    player.m_pCollision->SetVerts(box, 4);
    player.m_pCollision->m_bEnabled = true;
    player.m_vVelocity = math::Vec2D(math::Fixed(300), math::Fixed(20));
    gfx::Camera2D& cam = s_world.camera;
    // The camera outlives the run: without this reset it would start where frame 59 of the last
    // flight left it, at (2360, 0).
    cam.pos = math::Vec2D();
    cam.Update(math::Fixed());
    const math::Fixed dt = math::Fixed::FromRaw(1092);  // 1/60 s

    if (layerList) {
        // Both lists of theme 1 are the input: the travel and the orchard set.
        fuzzgfx::WriteInput("theme_gfx/bexil_01_travel.bin", p_pData + 1, p_uiSize - 1);
        fuzzgfx::WriteInput("theme_gfx/bexil_01_orchard.bin", p_pData + 1, p_uiSize - 1);
        zoq::FG_Layer layer(true);
        layer.LoadBinaryGFX(FG_PHASE_TRAVEL, false);
        layer.Init(&player, math::Vec2D(math::Fixed::FromRaw(0x8000), math::Fixed::FromRaw(0x8000)), true);
        layer.m_bCountsDistance = true;
        layer.m_vDrift = math::Vec2D(math::Fixed(10), math::Fixed());
        layer.SetStartTextures();
        for (int frame = 0; frame < 60; ++frame) {
            // Frames 0 to 29 fly in travel mode, 30 to 59 in orchard mode.
            if (frame == 30) layer.m_bOrchardMode = true;
            // x grows by 40 a frame; y climbs from -15 to 15 in steps of 5, then drops back on
            // every seventh frame.
            cam.pos = math::Vec2D(math::Fixed(frame * 40), math::Fixed((frame % 7) * 5 - 15));
            cam.Update(dt);
            layer.Update(dt);
            layer.Render();
        }
        return 0;
    }
    // One byte longer than the payload, so an input of just the first byte still gets a real
    // allocation. The length passed on leaves the spare byte out.
    uint8_t* copy = new uint8_t[p_uiSize];
    std::memcpy(copy, p_pData + 1, p_uiSize - 1);
    zoq::FG_EntityLayer layer;
    layer.LoadFromBuffer(copy, static_cast<int>(p_uiSize - 1), "sections.bin");
    layer.Init(&player, math::Vec2D(math::Fixed::FromRaw(0x8000), math::Fixed::FromRaw(0x8000)), true);
    for (int frame = 0; frame < 60; ++frame) {
        cam.pos = math::Vec2D(math::Fixed(frame * 40), math::Fixed((frame % 7) * 5 - 15));
        cam.Update(dt);
        layer.Update(dt);
        layer.Render();
    }
    return 0;
}
