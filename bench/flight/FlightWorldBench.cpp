// One flight-world frame: the pick-up layer's two pools of 40 objects, three
// scrolling layers and three thrown objects, updated and queued under a
// camera that moves on, so sections and tiles keep changing. The reference
// updates and queues the same sprites and tiles by hand, with none of the
// world's rules. A counting allocator checks that a steady frame allocates
// nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchMedian.h"
#include "CountingNew.h"
#include "ScratchTitle.h"
#include "data/GameData.h"
#include "StandIn.h"
#include "VnkbWriter.h"
#include "flight/FG_EntityLayer.h"
#include "flight/FG_Layer.h"
#include "flight/ZOQ_Player.h"
#include "flight/ZOQ_VexmarManager.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace {

using namespace vnktest;
using benchsupport::NullQueue;

// A raw 16.16 value: 65536 / 60 is 1092.27, cut to 1092, so sixty steps add up to 65520, just
// under one second.
constexpr int32_t kFrameStep = 1092;  // 1/60 s
constexpr int kObjects = 40;

benchsupport::ScratchTitle g_Title;

// Four sections of 40 objects of every kind, and a list of three pictures.
void WriteWorldFiles()
{
    g_Title.Put("sections/bexil_01_travel.bin",
                benchsupport::SectionFile(4, kObjects, [](int sec, int i, int& x, int& y, int& kind) {
                    // x runs from 10 to 439 in steps of 11, y stays within 40 to 239, and each of
                    // the ten kinds comes up four times in a section. Object 5 of section 1 lands
                    // at x = 65 and y = 40 + 198 = 238, with kind 6.
                    x = 10 + 11 * i;
                    y = 40 + (i * 37 + sec * 13) % 200;
                    kind = (i + sec) % 10;
                }));
    const std::vector<uint8_t> l = benchsupport::ThreePictureLayerList();
    g_Title.Put("theme_gfx/bexil_01_travel.bin", l);
    g_Title.Put("theme_gfx/bexil_01_orchard.bin", l);
    WFile file;
    const char* const anims[] = {"star_normal_idle",
                                 "star_magic_idle",
                                 "spark_normal_idle",
                                 "spark_magic_idle",
                                 "hoop_front_idle",
                                 "small_vexmar_star_idle",
                                 "large_vexmar_star_idle",
                                 "small_dark_cloud_idle",
                                 "large_dark_cloud_idle",
                                 "cloud_bank_idle",
                                 "vexmar_pig",
                                 "vexmar_cloud",
                                 "vexmar_shaker",
                                 "vexmar_ballon",
                                 "vexmar_bunny"};
    for (const char* name : anims) {
        WAnim a;
        a.name = name;
        a.type = 1;
        for (int f = 0; f < 4; ++f) {
            WFrame fr;
            WNode n;
            n.name = "body";
            n.resource = "art/none.png";
            n.atlasX = 0;
            n.width = 16;
            n.height = 16;
            fr.nodes.push_back(n);
            a.frames.push_back(fr);
        }
        file.anims.push_back(a);
    }
    g_Title.Put("vornak/objects/objects.vnkbfx", WritePacked(file));
}

// The scene both benchmarks share. Its members are constructed before the constructor's body runs,
// so before the heap, the managers and GameData are set up; the body therefore prepares those
// globals first and only then creates the layers and loads the pools. The globals keep pointers to
// queue and camera, so the World must outlive their use.
struct World {
    World()
    {
        g_Title.Open("zoq_bench_flight_");
        io::File::SetFilenamePrefix("");
        mem::CreateMasterHeap(0x2000000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        // The loads further down read these files, so they are written first, once g_Title is
        // open.
        WriteWorldFiles();
        gfx::RenderQueue::m_pActive = &queue;
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::State::Create();
        gfx::State::m_pInstance->SetCamera2D(&camera);
        GameData::m_pInstance = new GameData();
        GameData::m_pInstance->m_bIsGuest = true;
        GameData::m_pInstance->m_iScreenMode = 1;
        GameData::m_pInstance->m_iThemeID = 1;
        GameData::m_pInstance->m_iPegasusDistance = 1 << 30;
        player.m_vVelocity = math::Vec2D(math::Fixed(300), math::Fixed(0));
        for (int i = 0; i < 3; ++i) {
            layers[i].reset(new zoq::FG_Layer(i == 2));
            layers[i]->LoadBinaryGFX(FG_PHASE_TRAVEL, false);
            // The x values passed are 16384, 32768 and 49152 raw, that is 0.25, 0.5 and 0.75, so
            // each layer gets its own.
            layers[i]->Init(&player, math::Vec2D(math::Fixed::FromRaw(16384 * (i + 1)), math::Fixed(1)), true);
        }
        layers[2]->m_bCountsDistance = true;
        pickups.LoadBinaryData(FG_PHASE_TRAVEL);
        pickups.Init(&player, math::Vec2D(math::Fixed(), math::Fixed(1)), true);
        vexmar.Init(3, math::Fixed::FromRaw(20000));
        vexmar.m_pPlayer = &player;
    }
    // Moves the camera first, so that what is updated and queued afterwards works with this
    // frame's position, and finishes all updates before the first Render. At 2 units a frame, the
    // 600 warm-up frames of BM_WorldFrame carry the camera 1200 units.
    void Frame()
    {
        const math::Fixed dt = math::Fixed::FromRaw(kFrameStep);
        camera.pos.x += math::Fixed(2);
        camera.Update(dt);
        for (auto& l : layers) l->Update(dt);
        pickups.Update(dt);
        vexmar.Update(dt, math::Fixed(10));
        for (auto& l : layers) l->Render();
        vexmar.Render();
        pickups.Render();
    }
    NullQueue queue;
    gfx::Camera2D camera;
    zoq::ZOQ_Player player;
    std::unique_ptr<zoq::FG_Layer> layers[3];
    zoq::FG_EntityLayer pickups;
    zoq::ZOQ_VexmarManager vexmar;
};

// Built at the first call and never deleted. The library may enter a benchmark function several
// times while it settles the iteration count, and a rebuild would create the heap and the global
// instances again. Sharing it also gives BM_HandFrame the same sprites and tiles that
// BM_WorldFrame works on.
World& TheWorld()
{
    static World* s_pWorld = new World();
    return *s_pWorld;
}

void BM_WorldFrame(benchmark::State& p_state)
{
    World& w = TheWorld();
    for (int i = 0; i < 600; ++i) w.Frame();  // every section and tile has been drawn once
    // Read after the warm-up, so that whatever those 600 frames allocate is left out of the
    // difference taken after the loop.
    const long before = g_iAllocations.load();
    long frames = 0;
    for (auto _ : p_state) {
        w.Frame();
        ++frames;
    }
    const long allocs = g_iAllocations.load() - before;
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    // A single allocation in the whole timed run fails the case, however small the mean per frame
    // is.
    if (allocs != 0) p_state.SkipWithError("a steady world frame allocated");
}

// The same sprites and tiles updated and queued by hand.
void BM_HandFrame(benchmark::State& p_state)
{
    World& w = TheWorld();
    // The pointers are gathered once, outside the timed loop, and hold because no World::Frame
    // runs in it. Empty tile slots are dropped here, so the timed loops need no null test.
    std::vector<vornak::Sprite*> sprites;
    for (const zoq::ZOQ_EntityManager& pool : w.pickups.m_aEntityManagers)
        for (int i = 0; i < pool.m_iNumEntities; ++i) sprites.push_back(pool.m_pEntities[i]->m_pSprite);
    for (int i = 0; i < w.vexmar.m_iNumEntities; ++i) sprites.push_back(w.vexmar.m_pEntities[i]->m_pSprite);
    std::vector<gfx::Quad2D*> tiles;
    for (auto& l : w.layers)
        for (gfx::Quad2D* t : l->m_pTiles)
            if (t) tiles.push_back(t);
    const math::Fixed dt = math::Fixed::FromRaw(kFrameStep);
    for (auto _ : p_state) {
        for (vornak::Sprite* s : sprites) {
            s->m_vPos.x -= math::Fixed(1);
            // The position was written straight into the sprite, so this flag is cleared by hand
            // before Update.
            s->m_bNodesValid = 0;
            s->Update(dt);
        }
        for (gfx::Quad2D* t : tiles) t->Translate(math::Fixed(-1), math::Fixed());
        // Tiles are queued before sprites, as in World::Frame, where the layers render ahead of
        // the objects.
        for (gfx::Quad2D* t : tiles) t->Render();
        for (vornak::Sprite* s : sprites) s->Render(vornak::Sprite::RENDER_ALL, nullptr, nullptr);
    }
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Name("FlightWorldFrame/ours");
BENCHMARK(BM_HandFrame)->Name("FlightWorldFrame/ref");

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
