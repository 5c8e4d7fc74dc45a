// Effect files of a sprite file: preloading, unloading and the batch of
// effects each sprite makes once.
#include <new>

#include "pfx/PFX_Effect.h"
#include "vornak/VNK_Sprite.h"

namespace vornak {

// The walk over effect files: the effect nodes of the first frame of every
// packed animation, or every effect node of every keyframed animation, in
// table order; a name record met before is skipped. A packed quad node never
// counts (its resource is its atlas); a keyframed node counts by flags bit 1.
template <class F>
void Sprite::LoadedFile::ForEachEffectFile(F p_fn)
{
    ZUL::List<const char*> met(64, nullptr);
    auto take = [&](const char* p_szName) {
        if (!p_szName || met.Find(p_szName) >= 0) return;
        met.Add(p_szName);
        p_fn(p_szName);
    };
    if (m_bPacked) {
        for (uint32_t s = m_vnkbAnims.FirstSlot(); s < m_vnkbAnims.EndSlot(); s = m_vnkbAnims.NextSlot(int(s))) {
            VNKBAnim* anim = m_vnkbAnims.EntryAt(s).value;
            if (anim->frameCount == 0) continue;
            VNKBFrame& frame = anim->frames.Get()[0];
            VNKBNode* nodes = frame.nodes.Get();
            for (uint32_t i = 0; i < frame.nodeCount; ++i) {
                if (nodes[i].IsEffect()) take(nodes[i].GetResourceName());
            }
        }
        return;
    }
    for (uint32_t s = m_npAnims.FirstSlot(); s < m_npAnims.EndSlot(); s = m_npAnims.NextSlot(int(s))) {
        NPAnimBody* body = m_npAnims.EntryAt(s).value->body.Get();
        NPNodeData* nodes = body->nodes.Get();
        for (uint32_t i = 0; i < body->nodeCount; ++i) {
            if (nodes[i].flags & kNodeEffect) take(nodes[i].resource.Get());
        }
    }
}

void Sprite::LoadedFile::PreloadAllEffects()
{
    ForEachEffectFile([](const char* p_szFile) { pfx::Effect::PreloadEffect(p_szFile, nullptr, 0); });
}

void Sprite::LoadedFile::UnloadAllEffects()
{
    ForEachEffectFile([](const char* p_szFile) { pfx::Effect::UnloadEffect(p_szFile); });
}

pfx::Effect** Sprite::LoadedFile::BatchEffects(int& p_iCount)
{
    ZUL::List<const char*> files(64, nullptr);
    ForEachEffectFile([&](const char* p_szFile) { files.Add(p_szFile); });
    p_iCount = static_cast<int>(files.GetCount());
    if (p_iCount == 0) return nullptr;
    pfx::Effect** effects = new pfx::Effect*[files.GetCount()];
    for (uint32_t i = 0; i < files.GetCount(); ++i) effects[i] = new pfx::Effect(files[i], nullptr, 0, nullptr);
    return effects;
}

}  // namespace vornak
