#ifndef FUZZ_SUPPORT_FUZZFLIGHTWORLD_H
#define FUZZ_SUPPORT_FUZZFLIGHTWORLD_H

// What a flight target sets up once per process: the engine over the fuzz
// title, the sound manager started as the platform starts it, a render queue
// that draws nothing, the texture manager, the drawing state under a 2D camera
// and a guest player's game data. Needs fuzz/gfx and
// fuzz/vornak on the include path.

#include "FuzzGfxSupport.h"
#include "FuzzVornakSupport.h"
#include "audio/old/AUD_SoundManager.h"
#include "data/GameData.h"
#include "gfx/common/GFX_Camera2D.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"

namespace fuzzsupport {

struct FlightWorld {
    // p_fnFiles, when given, writes title files right after the engine is up.
    explicit FlightWorld(void (*p_fnFiles)() = nullptr)
    {
        fuzzgfx::Setup();
        if (p_fnFiles != nullptr) p_fnFiles();
        // Once the title path is set: the manager keeps it, so a sound start
        // does not ask the platform for it again.
        old_audio::SoundManager::Init();
        static fuzzvnk::NullQueue s_queue;
        gfx::RenderQueue::m_pActive = &s_queue;
        gfx::TextureManager::m_pInstance = new gfx::TextureManager();
        gfx::State::Create();
        gfx::State::m_pInstance->SetCamera2D(&camera);
        GameData::m_pInstance = new GameData();
        GameData::m_pInstance->m_bIsGuest = true;
    }
    gfx::Camera2D camera;
};

}  // namespace fuzzsupport

#endif
