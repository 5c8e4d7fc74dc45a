// One flight-state frame: the flight model with a held boost and steering,
// the rival chase, three scrolling layers and the pick-up layer, two trail
// effects and a HUD view tree, updated and queued into a queue that draws
// nothing. The reference updates the same player, rival and layers without
// the state's rules. A counting allocator checks that a steady frame
// allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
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
#include "flight/FlightState.h"
#include "flight/ZOQ_PFXManager.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_RenderQueue.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_View.h"
#include "io/IO_File.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Effect.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

using namespace vnktest;
using benchsupport::NullQueue;

// Raw fixed-point value with 65536 to the unit: 65536 / 60 is 1092.27, cut to 1092, so sixty
// frames add up to 65520, a hair under one second.
constexpr int32_t kFrameStep = 1092;  // 1/60 s

benchsupport::ScratchTitle g_Title;

// Builds an animation of four identical frames, each holding one square picture node of p_iSize
// pixels and a "bb" node. The frames differ in nothing, so playing the animation advances frames
// without changing what is drawn.
WAnim Anim(const std::string& p_sName, const char* p_szNode, int p_iSize)
{
    WAnim a;
    a.name = p_sName;
    a.type = 1;
    for (int f = 0; f < 4; ++f) {
        WFrame fr;
        WNode n;
        n.name = p_szNode;
        n.resource = "art/none.png";
        n.atlasX = 0;
        n.width = int16_t(p_iSize);
        n.height = uint16_t(p_iSize);
        fr.nodes.push_back(n);
        // Copied after the picture node is filled in, so "bb" has the same size and resource and
        // only the name differs.
        WNode bb = n;
        bb.name = "bb";
        fr.nodes.push_back(bb);
        a.frames.push_back(fr);
    }
    return a;
}

// Writes the data that the World constructor then loads by path. The title must be open before
// this runs, and the paths here have to match those asked for by the layers, the players, the
// effects and the HUD.
void WriteFiles()
{
    g_Title.Put("sections/bexil_01_boss.bin",
                benchsupport::SectionFile(2, 20, [](int, int i, int& x, int& y, int& kind) {
                    // Placement depends on i alone, as the first index is ignored. For i = 6, x is
                    // 10 + 132 = 142 and y is 40 + 222 % 200 = 62. The remainder keeps y between
                    // 40 and 239 while x grows steadily, and the kinds repeat every five entries.
                    x = 10 + 22 * i;
                    y = 40 + (i * 37) % 200;
                    kind = i % 5;
                }));
    const std::vector<uint8_t> l = benchsupport::ThreePictureLayerList();
    g_Title.Put("theme_gfx/bexil_01_travel.bin", l);
    g_Title.Put("theme_gfx/bexil_01_orchard.bin", l);
    WFile objectsFile;
    for (const char* name :
         {"star_normal_idle", "star_magic_idle", "spark_normal_idle", "spark_magic_idle", "hoop_front_idle"})
        objectsFile.anims.push_back(Anim(name, "body", 16));
    g_Title.Put("vornak/objects/objects.vnkbfx", WritePacked(objectsFile));
    WFile character;
    // Each name gets the suffix "_01", giving "boost_01" and so on. The one character file is
    // stored under two paths below, so both characters have the same twelve animations.
    for (const char* name : {"boost", "fly", "idle", "land", "launch", "launch_loop", "launch_transition", "ready",
                             "run", "stop", "stutter", "fly_dg"})
        character.anims.push_back(Anim(std::string(name) + "_01", "body_01", 32));
    g_Title.Put("vornak/characters/bexil_01/bexil_01_Master.vnkbfx", WritePacked(character));
    g_Title.Put("vornak/characters/bexil_05/bexil_05_Master.vnkbfx", WritePacked(character));
    // A continuous emitter keeps the trail busy in every frame. A birth rate of 30 times a
    // lifetime of 0.5 gives about 15 live particles, well below the 64 allowed.
    g_Title.PutText("Effects/PFX/trail.pfx",
                    "<effect><properties><bool name=\"2D\" value=\"1\"/></properties><emitter><properties>"
                    "<enum name=\"Emitter Type\" value=\"Continuous\" literals=\"Continuous,Burst\"/>"
                    "<float_range name=\"birth rate\" value=\"0, 30, 30\"/>"
                    "<float_range name=\"lifetime\" value=\"0, 0.5, 0.5\"/>"
                    "<int name=\"Num Particles\" value=\"64\"/></properties></emitter></effect>");
    std::string hud = "<view name=\"hud\" size=\"full\">";
    // Twelve touchable views in a row: x runs from 0 to 330 in steps of 30, and a width of 24
    // leaves a gap of 6 between neighbours.
    for (int i = 0; i < 12; ++i)
        hud += "<view name=\"v" + std::to_string(i) + "\" x=\"" + std::to_string(i * 30) +
               "\" y=\"4\" size=\"24,24\"><event type=\"OnTouch\" do=\"call(hint_button_touched)\"/></view>";
    hud += "</view>";
    g_Title.PutText("gui/hud.gui", hud);
}

// Owns everything a frame needs and builds the flight state by hand, already in mid-flight. The
// queue and camera are declared before the state, so they exist before the constructor body hands
// out their addresses and would be destroyed after the state.
struct World {
    World()
    {
        g_Title.Open("zoq_bench_flightstate_");
        io::File::SetFilenamePrefix("");
        // The 32 MiB master heap is made current before the files, managers and game objects are
        // created, so the setup that follows runs with a current heap in place.
        mem::CreateMasterHeap(0x2000000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
        WriteFiles();
        gfx::RenderQueue::m_pActive = &queue;
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::State::Create();
        gfx::State::m_pInstance->SetCamera2D(&camera);
        GameData* gd = new GameData();
        GameData::m_pInstance = gd;
        gd->m_bIsGuest = true;
        gd->m_iScreenMode = 1;
        gd->m_iThemeID = 1;
        gd->m_iCurrentLeg = 8;
        gd->m_iFGPhase = FG_PHASE_PURSUIT_DISTANCE_REACHED;
        gd->m_bArtTest = true;  // the flight never lands
        gd->m_bFlightHowToPlayFirstTime = false;
        gd->m_bFlightFirstTimeStall = false;
        gd->m_fGravity = math::Fixed(120);
        gd->m_fUpDraft = math::Fixed(60);
        gd->m_fPitchUpResistance = gd->m_fPitchDownBoost = math::Fixed(40);
        gd->m_fTiltUpAngle = gd->m_fTiltDownAngle = math::Fixed(60);
        gd->m_fTiltUpCap = math::Fixed(40);
        gd->m_fTiltDownCap = math::Fixed(50);
        // The starting speed of 400 set on the player below lies above both the stall speed of 150
        // and this minimum, and under the maximum of 900, so the flight starts inside its normal
        // range.
        gd->m_fMinSpeed = math::Fixed(300);
        gd->m_fStallSpeed = math::Fixed(150);
        gd->m_fMaxSpeed = math::Fixed(900);
        gd->m_fMaxBoost = math::Fixed(1);
        gd->m_fBoostRate = math::Fixed(60);
        gd->m_fBoostReductionRate = math::Fixed(20);
        gd->m_fEnergyReductionRate = math::Fixed(0);
        gd->m_fDGCatchupFactor = math::Fixed(0.1);
        gd->m_fDGBoostFactor = math::Fixed(0.5);
        for (int l = 0; l < GameData::LEG_STEPS; ++l) gd->m_iLegDistance[0][l] = 1 << 20;
        // Created only after the game data, texture manager, render state and camera are in place.
        // Its parts are then filled in one by one below.
        state.reset(new zoq::FlightState(nullptr, nullptr));
        zoq::FlightState& s = *state;
        s.m_pPlayer = new zoq::ZOQ_Player();
        s.m_pPlayer->Init(false);
        s.m_pPlayer->SetAnim(zoq::ZOQ_Player::ANIM_FLY);
        s.m_pPlayer->m_vVelocity = math::Vec2D(math::Fixed(400), math::Fixed());
        s.m_pPlayer->m_fSpeed = math::Fixed(400);
        s.m_pPlayer->m_fEnergy = s.m_pPlayer->m_fMaxEnergy = math::Fixed(100);
        s.m_pRival = new zoq::ZOQ_Player();
        s.m_pRival->Init(true);
        s.m_pRival->SetAnim(zoq::ZOQ_Player::ANIM_FLY_DG);
        s.m_pRival->m_pCollision->m_bEnabled = false;  // the chase goes on
        s.m_bRivalPresent = true;
        s.m_pCloudLayer = new zoq::FG_Layer(false);
        s.m_pBackgroundLayer = new zoq::FG_Layer(false);
        s.m_pThemeLayer = new zoq::FG_Layer(true);
        zoq::FG_Layer* layers[3] = {s.m_pCloudLayer, s.m_pBackgroundLayer, s.m_pThemeLayer};
        for (int i = 0; i < 3; ++i) {
            // The raw factors are 16384, 32768 and 49152, that is 1/4, 1/2 and 3/4 of a unit, so
            // the three layers get different horizontal factors. The player must exist by now
            // because each layer is given a pointer to it.
            layers[i]->LoadBinaryGFX(FG_PHASE_TRAVEL, false);
            layers[i]->Init(s.m_pPlayer, math::Vec2D(math::Fixed::FromRaw(16384 * (i + 1)), math::Fixed(1)), true);
        }
        s.m_pThemeLayer->m_bCountsDistance = true;
        s.m_pEntityLayer = new zoq::FG_EntityLayer();
        s.m_pEntityLayer->LoadBinaryData(FG_PHASE_PURSUIT);
        s.m_pEntityLayer->Init(s.m_pPlayer, math::Vec2D(math::Fixed(), math::Fixed(1)), true);
        s.m_pPFXManager = new zoq::ZOQ_PFXManager();
        s.m_pTrailPFX = s.m_pPFXManager->Add("Effects/PFX/trail.pfx", false);
        s.m_pRivalTrailPFX = s.m_pPFXManager->Add("Effects/PFX/trail.pfx", false);
        s.m_pTrailPFX->Start();
        s.m_pRivalTrailPFX->Start();
        xml::Document doc("gui/hud.gui", false);
        // Takes the first element under the document root, or null if there is no root. Without an
        // element no HUD is built here, which is why Frame tests the pointer before using it.
        const xml::Element* top = doc.GetRoot() ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
        if (top) {
            s.m_pHUDView = new gui::View(top, nullptr, true, nullptr);
            s.m_pHUDView->SetController(&s);
        }
        s.m_eStage = FS_FLIGHT;
        // Stage and step are set directly, so the first UpdateMain already runs the flight step,
        // with no earlier stage to pass through.
        s.SetStep(&zoq::FlightState::UpdateFlight);
    }
    // Runs one frame: inputs and corrections first, then the camera, the state's update and the
    // HUD, and last the queuing of layers, effects, rival, player and HUD in that order. p_iFrame
    // only selects the steering, so a growing number repeats the same pattern.
    void Frame(long p_iFrame)
    {
        const math::Fixed dt = math::Fixed::FromRaw(kFrameStep);
        zoq::FlightState& s = *state;
        // A held boost on a full bar and steering up and down: the boost's
        // start plays a sound, an event that is not part of a steady frame.
        s.m_bBoostPressed = true;
        // The pattern lasts 150 frames in five blocks of 30: level, up, level, down, level. Frame
        // 45 gives 45 / 30 = 1 and pitches up; frame 100 gives 3 and pitches down. The two flags
        // are never set together.
        s.m_bPitchUp = (p_iFrame / 30) % 5 == 1;
        s.m_bPitchDown = (p_iFrame / 30) % 5 == 3;
        // Refilled before every update, so whatever one frame drains cannot add up over a long
        // run.
        s.m_pPlayer->m_fEnergy = math::Fixed(100);
        // The rival is kept ahead so the chase never ends.
        if (s.m_pRival->m_vPos.x < s.m_pPlayer->m_vPos.x + math::Fixed(100))
            s.m_pRival->m_vPos.x = s.m_pPlayer->m_vPos.x + math::Fixed(600);
        camera.pos.x += math::Fixed(4);
        camera.Update(dt);
        s.UpdateMain(dt);
        if (s.m_pHUDView) s.m_pHUDView->Process(dt);
        s.RenderLayers();
        s.m_pPFXManager->Render();
        s.m_pRival->Render();
        s.m_pPlayer->Render();
        if (s.m_pHUDView) s.m_pHUDView->Render(true);
    }
    NullQueue queue;
    gfx::Camera2D camera;
    std::unique_ptr<zoq::FlightState> state;
};

// Built on first use and kept for the whole process, so both benchmarks work on the same world and
// the expensive setup happens once, outside the timed loops.
World& TheWorld()
{
    static World* s_pWorld = new World();
    return *s_pWorld;
}

// Kept outside the benchmark because the library may call the function several times with growing
// iteration counts; the steering pattern then goes on where it stopped.
long g_iFrame = 0;

// Warms the world up with 600 frames, four full steering patterns, and reads the allocation count
// only afterwards, so first-use allocations are left out.
void BM_StateFrame(benchmark::State& p_state)
{
    World& w = TheWorld();
    for (int i = 0; i < 600; ++i) w.Frame(g_iFrame++);  // every section, tile and particle slot used once
    const long before = g_iAllocations.load();
    long frames = 0;
    for (auto _ : p_state) {
        w.Frame(g_iFrame++);
        ++frames;
    }
    const long allocs = g_iAllocations.load() - before;
    p_state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    // Tests the total and not the average: a single allocation in 10000 frames would show as
    // 0.0001 per frame, yet still fails the run.
    if (allocs != 0) p_state.SkipWithError("a steady flight frame allocated");
}

// The same player, rival and layers updated and queued with none of the rules.
void BM_HandFrame(benchmark::State& p_state)
{
    World& w = TheWorld();
    zoq::FlightState& s = *w.state;
    const math::Fixed dt = math::Fixed::FromRaw(kFrameStep);
    for (auto _ : p_state) {
        s.m_pPlayer->Update(dt);
        s.m_pRival->Update(dt);
        s.UpdateLayers(dt);
        s.m_pPFXManager->Update(dt);
        s.RenderLayers();
        s.m_pPFXManager->Render();
        s.m_pRival->Render();
        s.m_pPlayer->Render();
    }
}

}  // namespace

BENCHMARK(BM_StateFrame)->Name("FlightStateFrame/ours");
BENCHMARK(BM_HandFrame)->Name("FlightStateFrame/ref");

int main(int argc, char** argv)
{
    return benchsupport::RunOursOverRefMain(argc, argv);
}
