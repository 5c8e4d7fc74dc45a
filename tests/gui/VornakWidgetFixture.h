#pragma once
// Sprite files for the button and Vornak sprite view tests, made by the
// test-side writer: a button with its size volume, a character that walks,
// idles and jumps; and the fixture that puts them in the title.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GuiHeadless.h"
#include "TextureFileWriter.h"
#include "VnkbWriter.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"

namespace guitest {

using vnktest::Fx;
using vnktest::WAnim;
using vnktest::WFile;
using vnktest::WFrame;
using vnktest::WNode;
using zoqtest::RGBA;

inline WNode Node(const std::string& p_sName, uint32_t p_uFlags, int p_w, int p_h, int p_x = 0, int p_y = 0)
{
    WNode n;
    n.name = p_sName;
    n.flags = p_uFlags;
    if (p_uFlags & 1) n.resource = "art/atlas.png";
    n.width = int16_t(p_w);
    n.height = uint16_t(p_h);
    n.matrix[12] = Fx(p_x);
    n.matrix[13] = Fx(p_y);
    return n;
}

// A quad of the whole (white) atlas and a bounding volume.
inline WNode Quad(int p_w, int p_h, int p_x = 0, int p_y = 0)
{
    return Node("body", 1, p_w, p_h, p_x, p_y);
}
inline WNode Volume(const std::string& p_sName, int p_w, int p_h)
{
    return Node(p_sName, 4 | 0x40, p_w, p_h);
}

inline WAnim Anim(const std::string& p_sName, uint32_t p_uType, std::vector<std::vector<WNode>> p_frames)
{
    WAnim a;
    a.name = p_sName;
    a.type = p_uType;
    a.fps = Fx(10);
    for (auto& nodes : p_frames) {
        WFrame f;
        f.nodes = nodes;
        a.frames.push_back(f);
    }
    return a;
}

class VornakWidgetTest : public GuiHeadlessTest {
protected:
    void SetUp() override
    {
        GuiHeadlessTest::SetUp();
        gui::View::RegisterType("button", gui::Button::CreateFromXML);
        gui::View::RegisterType("vornak_sprite", gui::VornakSprite::CreateFromXML);
        gfxtest::Bytes png = gfxtest::MakeRgbaPng(32, 16, gfxtest::Bytes(32 * 16 * 4, 255));
        Put("art/atlas.png", std::string(png.begin(), png.end()));
        // A button: normal, press and hover, each with a 40x20 "size" volume.
        WFile b;
        for (const char* name : {"normal", "press", "hover"})
            b.anims.push_back(
                Anim(name, 1, {{Quad(40, 20, 0, std::strcmp(name, "press") == 0 ? 4 : 0), Volume("size", 40, 20)}}));
        PutSprite("art/button.vnkb", b);
        // A character: walk and idle loop, Jump plays once.
        WFile c;
        c.anims.push_back(Anim("walk", 1, {{Quad(16, 8)}, {Quad(16, 8)}}));
        c.anims.push_back(Anim("idle", 1, {{Quad(16, 8)}, {Quad(16, 8)}, {Quad(16, 8)}}));
        c.anims.push_back(Anim("Jump", 0, {{Quad(24, 12)}, {Quad(24, 12)}}));
        PutSprite("art/hero.vnkb", c);
    }
    void TearDown() override
    {
        GuiHeadlessTest::TearDown();
        EXPECT_EQ(vornak::Sprite::m_loadedFiles, nullptr) << "a view left its sprite file loaded";
    }
    // Sprite files are opened under their path with "fx" appended.
    void PutSprite(const std::string& p_sPath, const WFile& p_file)
    {
        const vnktest::Bytes bytes = vnktest::WritePacked(p_file);
        Put(p_sPath + "fx", std::string(bytes.begin(), bytes.end()));
    }
    // The widget under the screen's top view (the loader's root holds that).
    template <class T>
    static T* Child(const std::unique_ptr<gui::View>& p_root, unsigned p_u = 0)
    {
        gui::View* top = p_root->GetChild(0);
        return top != nullptr ? static_cast<T*>(top->GetChild(p_u)) : nullptr;
    }
    static std::string AnimOf(vornak::Sprite* p_pSprite)
    {
        const char* sz = p_pSprite != nullptr ? p_pSprite->m_currAnim.GetName() : nullptr;
        return sz != nullptr ? sz : "(none)";
    }
};

}  // namespace guitest
