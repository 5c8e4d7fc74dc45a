#pragma once
// The flight world under test: headless GL with the texture and material
// managers, a title directory holding a generated objects sprite and a
// character sprite, one GameData, a render state with a 2D camera on a
// 480x272 screen, and test-side writers of section files and layer lists.
#include <cstdlib>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "StandIn.h"
#include "VornakTestSupport.h"
#include "flight/FG_Entity.h"
#include "flight/ZOQ_Player.h"
#include "gfx/common/GFX_Camera2D.h"

namespace flighttest {

using vnktest::Bytes;

// One pick-up placement: whole pixels of the 480x272 layout and a kind.
struct WObject {
    int x = 0, y = 0, kind = 0;
};

struct WSection {
    int width = 480;
    std::vector<WObject> objects;
};

inline void Put32(Bytes& p_b, size_t p_at, uint32_t p_u)
{
    if (p_b.size() < p_at + 4) p_b.resize(p_at + 4);
    for (int i = 0; i < 4; ++i) p_b[p_at + i] = static_cast<uint8_t>(p_u >> (8 * i));
}

// A section file: header, table at p_iTable (9 by default, so the object
// records that follow lie at odd offsets), then each section's records.
inline Bytes WriteSectionFile(const std::vector<WSection>& p_sections, int p_iTable = 9, uint32_t p_uVersion = 1)
{
    Bytes b;
    Put32(b, 0, p_uVersion);
    Put32(b, 4, static_cast<uint32_t>(p_sections.size()));
    b.resize(p_iTable > 9 ? p_iTable : 9);
    b[8] = static_cast<uint8_t>(p_iTable);
    size_t objects = p_iTable + 16 * p_sections.size();
    for (size_t i = 0; i < p_sections.size(); ++i) {
        const size_t rec = p_iTable + 16 * i;
        Put32(b, rec, static_cast<uint32_t>(p_sections[i].width));
        Put32(b, rec + 4, 0xdeadbeef);
        Put32(b, rec + 8, static_cast<uint32_t>(p_sections[i].objects.size()));
        Put32(b, rec + 12, static_cast<uint32_t>(objects));
        for (const WObject& o : p_sections[i].objects) {
            Put32(b, objects, static_cast<uint32_t>(o.x * 65536));
            Put32(b, objects + 4, static_cast<uint32_t>(o.y * 65536));
            Put32(b, objects + 8, static_cast<uint32_t>(o.kind));
            objects += 12;
        }
    }
    if (b.size() < objects) b.resize(objects);
    return b;
}

// A layer list of 24-byte name fields; a name of 24 characters or more
// fills its field with no NUL.
inline Bytes WriteLayerList(const std::vector<std::string>& p_names, int p_iTable = 9)
{
    Bytes b;
    Put32(b, 0, 1);
    Put32(b, 4, static_cast<uint32_t>(p_names.size()));
    b.resize(p_iTable + 24 * p_names.size(), 0);
    b[8] = static_cast<uint8_t>(p_iTable);
    for (size_t i = 0; i < p_names.size(); ++i)
        for (size_t c = 0; c < p_names[i].size() && c < 24; ++c) b[p_iTable + 24 * i + c] = p_names[i][c];
    return b;
}

// A silent 16-bit mono 8 kHz WAV of p_iMillis.
inline Bytes SilentWav(int p_iMillis)
{
    const uint32_t frames = static_cast<uint32_t>(8000ull * p_iMillis / 1000);
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(b, 4, 36 + frames * 2);
    Put32(b, 16, 16);
    Put32(b, 20, 1 | (1u << 16));
    Put32(b, 24, 8000);
    Put32(b, 28, 16000);
    Put32(b, 32, 2 | (16u << 16));
    const Bytes data = {'d', 'a', 't', 'a'};
    b.insert(b.end(), data.begin(), data.end());
    Put32(b, 40, frames * 2);
    b.resize(44 + frames * 2, 0);
    return b;
}

// A one-frame animation whose single quad node has the given name and size.
inline vnktest::WAnim BoxAnim(const std::string& p_sName, const std::string& p_sNode = "bb", int p_iSize = 16)
{
    vnktest::WAnim a;
    a.name = p_sName;
    a.type = 1;
    vnktest::WFrame f;
    vnktest::WNode n = vnktest::Quad(p_sNode);
    n.width = static_cast<int16_t>(p_iSize);
    n.height = static_cast<uint16_t>(p_iSize);
    n.atlasX = 0;  // a p_iSize square of the atlas
    f.nodes.push_back(n);
    a.frames.push_back(f);
    return a;
}

// Every animation the pick-ups and thrown objects play, each a 16x16 "bb" box.
inline Bytes ObjectsSprite()
{
    vnktest::WFile file;
    for (int k = 0; k < zoq::FG_OBJECT_TYPE_COUNT; ++k) {
        file.anims.push_back(BoxAnim(zoq::FG_Entity::s_FGObjectTypeAnimNamesIdle[k]));
        if (k != zoq::FG_WINDMILL) file.anims.push_back(BoxAnim(zoq::FG_Entity::s_FGObjectTypeAnimNamesHit[k]));
    }
    file.anims.push_back(BoxAnim("cloud_bank_smash"));
    const char* const vexmar[] = {"vexmar_pig",        "vexmar_cloud",      "vexmar_shaker",     "vexmar_ballon",
                                  "vexmar_bunny",      "vexmar_bexil_01_1", "vexmar_bexil_01_2", "vexmar_bexil_02_1",
                                  "vexmar_bexil_02_2", "vexmar_bexil_03_1", "vexmar_bexil_03_2", "vexmar_bexil_04_1",
                                  "vexmar_bexil_04_2"};
    for (const char* v : vexmar) file.anims.push_back(BoxAnim(v));
    // Shapes of the polygon rules: a volume "BV" of 20x10, a volume of
    // another name, and a plain quad.
    vnktest::WAnim bv = BoxAnim("shape_bv", "body", 4);
    vnktest::WNode vol = vnktest::Quad("BV");
    vol.flags = 4 | 0x40;
    vol.width = 20;
    vol.height = 10;
    bv.frames[0].nodes.push_back(vol);
    file.anims.push_back(bv);
    vnktest::WAnim other = BoxAnim("shape_other_volume", "body", 12);
    vol.name = "XV";
    other.frames[0].nodes.push_back(vol);
    file.anims.push_back(other);
    file.anims.push_back(BoxAnim("shape_box", "body", 12));
    return vnktest::WritePacked(file);
}

// The character's animations "<name>_01", each a 32x32 "bb" box.
inline Bytes CharacterSprite()
{
    vnktest::WFile file;
    const char* const names[] = {"boost", "fly", "idle", "land",    "launch", "launch_loop", "launch_transition",
                                 "ready", "run", "stop", "stutter", "fly_dg"};
    for (const char* n : names) file.anims.push_back(BoxAnim(std::string(n) + "_01", "bb", 32));
    return vnktest::WritePacked(file);
}

class FlightWorldTest : public vnktest::VornakTest {
protected:
    void SetUp() override
    {
        vnktest::VornakTest::SetUp();
        PutSprite("vornak/objects/objects.vnkb", ObjectsSprite());
        PutSprite("vornak/characters/bexil_01/bexil_01_Master.vnkb", CharacterSprite());
        m_pDraw.reset(new gfx2dtest::QueueDraw(480, 272));
        m_camera.zoom = m_camera.zoomFrom = m_camera.zoomTo = math::Fixed(1);
        gfx::State::m_pInstance->SetCamera2D(&m_camera);
        MoveCamera(0, 0);
        std::srand(77);
        m_pGD = new GameData();
        GameData::m_pInstance = m_pGD;
        m_pGD->m_bIsGuest = true;  // no save files from badges
        m_pGD->m_iScreenMode = 1;
        m_pGD->m_iThemeID = 1;
        standin::SetDebugCapture(true);
        standin::ClearCapturedDebugLines();
    }
    void TearDown() override
    {
        standin::SetDebugCapture(false);
        delete m_pPlayer;
        m_pPlayer = nullptr;
        delete m_pGD;
        GameData::m_pInstance = nullptr;
        gfx::State::m_pInstance->SetCamera2D(nullptr);
        m_pDraw.reset();
        vnktest::VornakTest::TearDown();
    }

    // The camera's top-left corner in world pixels; its view box follows.
    void MoveCamera(int p_x, int p_y)
    {
        m_camera.pos = math::Vec2D(math::Fixed(p_x), math::Fixed(p_y));
        m_camera.Update(math::Fixed());
    }

    zoq::ZOQ_Player* MakePlayer()
    {
        m_pPlayer = new zoq::ZOQ_Player();
        m_pPlayer->Init(false);
        m_pPlayer->SetAnim(zoq::ZOQ_Player::ANIM_FLY);
        return m_pPlayer;
    }

    // Debug lines captured since set-up that contain p_sText.
    int DebugLines(const std::string& p_sText) const
    {
        int n = 0;
        for (const std::string& l : standin::CapturedDebugLines())
            if (l.find(p_sText) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<gfx2dtest::QueueDraw> m_pDraw;
    gfx::Camera2D m_camera;
    GameData* m_pGD = nullptr;
    zoq::ZOQ_Player* m_pPlayer = nullptr;
};

inline math::Fixed Fx(double p_d)
{
    return math::Fixed(p_d);
}

}  // namespace flighttest
