#pragma once
// Helpers of the animation tests: stepping frames, the top view of a loaded
// document, a frame-sprite view with its sprite description, and the fixture
// that resets the sprite animation's hook.
#include <memory>

#include "GuiFixture.h"
#include "ZUL_Hash.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Sprite.h"
#include "gui/GUI_AnimationKinds.h"

namespace animtest {

using math::Fixed;

using guitest::kFrame30;

typedef ZUL::sptr<gui::Animation> AnimPtr;

inline void Frames(gui::View* p_pView, Fixed p_fDt, int p_iFrames)
{
    for (int i = 0; i < p_iFrames; ++i) p_pView->Update(p_fDt);
}

// The view of a document's top element (Load gives the document's view).
inline gui::View* Top(const std::unique_ptr<gui::View>& p_pDoc)
{
    return p_pDoc->GetChild(0);
}

inline gui::Animation::Instance* First(gui::View* p_pView)
{
    return p_pView->GetAnimInstance(0);
}

// A frame-sprite view as the sprite animation kind sees it: its type name,
// and the sprite the sprite widget hands out.
struct FakeSpriteView : gui::View {
    FakeSpriteView(const char* p_szName, gfx::Sprite* p_pSprite) : gui::View(p_szName, nullptr), m_pSprite(p_pSprite) {}
    const char* GetTypeName() override { return "sprite"; }
    gfx::Sprite* m_pSprite;
};

inline gfx::Sprite* SpriteOf(gui::View* p_pView)
{
    return static_cast<FakeSpriteView*>(p_pView)->m_pSprite;
}

// A sprite description with a play-once and a looping animation of one
// frame of 0.1 s each, and no textures.
struct SpriteDescription {
    SpriteDescription()
    {
        for (int i = 0; i < 2; ++i) {
            frames[i].m_fDuration = Fixed::FromRaw(6554);
            anims[i].m_pFrames = &frames[i];
            anims[i].m_iNumFrames = 1;
        }
        anims[0].m_sName = const_cast<char*>("once");
        anims[0].m_hName = ZUL::StringToHash("once", 0);
        anims[0].m_ePlayMode = gfx::Sprite::PLAY_ONCE;
        anims[1].m_sName = const_cast<char*>("spin");
        anims[1].m_hName = ZUL::StringToHash("spin", 0);
        anims[1].m_ePlayMode = gfx::Sprite::LOOP;
        info.m_pAnims = anims;
        info.m_iNumAnims = 2;
    }
    gfx::Sprite::FrameInfo frames[2];
    gfx::Sprite::AnimInfo anims[2];
    gfx::Sprite::SpriteInfo info;
};

class AnimationTest : public guitest::GuiTest {
protected:
    void TearDown() override
    {
        gui::SpriteAnim::s_pfnFrameSpriteOf = nullptr;
        guitest::GuiTest::TearDown();
    }
};

}  // namespace animtest
