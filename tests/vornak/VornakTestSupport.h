#ifndef TESTS_VORNAK_VORNAKTESTSUPPORT_H
#define TESTS_VORNAK_VORNAKTESTSUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "Gfx2DTestSupport.h"
#include "VnkbWriter.h"
#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace vnktest {

using vornak::Sprite;

// Records every controller callback as one line, in order.
class RecordingController : public Sprite::Controller {
public:
    void VornakAnimFinished(const char* p_sz) override { Log("finished", p_sz); }
    void VornakAnimLooped(const char* p_sz) override { Log("looped", p_sz); }
    bool VornakShouldAnimLoop(const char* p_sz) override
    {
        Log("loop?", p_sz);
        return m_bLoop;
    }
    void VornakAnimToggled(const char* p_sz) override { Log("toggled", p_sz); }
    bool VornakShouldAnimToggle(const char* p_sz) override
    {
        Log("toggle?", p_sz);
        return m_bToggle;
    }
    void VornakPlaySound(const char* p_sz) override { Log("sound", p_sz); }
    void VornakFrameOnEnter(const char* p_sz, Sprite::Param* p_pParams, int p_iCount) override
    {
        Log("enter", p_sz);
        m_pLastParams = p_pParams;
        m_iLastCount = p_iCount;
    }
    void VornakFrameOnLeave(const char* p_sz, Sprite::Param*, int) override { Log("leave", p_sz); }

    void Log(const char* p_szWhat, const char* p_szName)
    {
        m_lines.push_back(std::string(p_szWhat) + " " + (p_szName ? p_szName : "(null)"));
    }
    std::string Joined() const
    {
        std::string s;
        for (const std::string& l : m_lines) s += (s.empty() ? "" : ", ") + l;
        return s;
    }

    bool m_bLoop = true;
    bool m_bToggle = true;
    std::vector<std::string> m_lines;
    Sprite::Param* m_pLastParams = nullptr;
    int m_iLastCount = -1;
};

// Headless GL, a title directory, texture and material managers, captured
// log lines, and helpers that store sprite files where Load finds them.
class VornakTest : public gfx2dtest::Gfx2DTest {
protected:
    void SetUp() override
    {
        gfx2dtest::Gfx2DTest::SetUp();
        Put("art/atlas.png", gfxtest::MakeRgbaPng(32, 16, gfxtest::Bytes(32 * 16 * 4, 255)));
        Put("art/other.png", gfxtest::MakeRgbaPng(16, 8, gfxtest::Bytes(16 * 8 * 4, 255)));
    }
    void TearDown() override
    {
        EXPECT_EQ(Sprite::m_loadedFiles, nullptr) << "a test left sprite files loaded";
        pfx::Effect::UnloadAll();
        gfx2dtest::Gfx2DTest::TearDown();
    }
    // Stores a sprite file under the name Load opens (path + "fx").
    void PutSprite(const std::string& p_sPath, const Bytes& p_bytes) { Put(p_sPath + "fx", p_bytes); }
    void PutText(const std::string& p_sPath, const std::string& p_sText)
    {
        Put(p_sPath, gfxtest::Bytes(p_sText.begin(), p_sText.end()));
    }
};

// A heap copy of bytes, as Preload and Load take ownership of .vnkb buffers.
inline char* CopyBytes(const Bytes& p_bytes)
{
    char* p = new char[p_bytes.size() ? p_bytes.size() : 1];
    if (!p_bytes.empty()) std::memcpy(p, p_bytes.data(), p_bytes.size());
    return p;
}

// A quad node showing the whole test atlas.
inline WNode Quad(const std::string& p_sName, const std::string& p_sAtlas = "art/atlas.png")
{
    WNode n;
    n.name = p_sName;
    n.resource = p_sAtlas;
    n.flags = 1;
    return n;
}

inline WNode EffectNode(const std::string& p_sName, const std::string& p_sFile, bool p_bOn = true)
{
    WNode n;
    n.name = p_sName;
    n.resource = p_sFile;
    n.flags = p_bOn ? 0x42 : 2;
    return n;
}

// An animation of n frames, each with one quad node.
inline WAnim Anim(const std::string& p_sName, int p_iFrames, uint32_t p_uType = 0, int p_iFps = 10)
{
    WAnim a;
    a.name = p_sName;
    a.type = p_uType;
    a.fps = Fx(p_iFps);
    for (int i = 0; i < p_iFrames; ++i) {
        WFrame f;
        f.nodes.push_back(Quad("body"));
        a.frames.push_back(f);
    }
    return a;
}

constexpr int32_t kTenth = 6554;  // 0.1 s

}  // namespace vnktest

#endif
