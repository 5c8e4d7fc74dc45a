#ifndef TESTS_GUI_TOPVIEWPROBE_H
#define TESTS_GUI_TOPVIEWPROBE_H

#include "gui/GUI_View.h"
#include "memory/MEM_sys.h"

namespace guitest {

// The views' lists need the engine heap; it lives for the whole program.
inline void EnsureEngineHeap()
{
    if (mem::g_pMasterHeap == nullptr) {
        mem::CreateMasterHeap(0x100000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
}

// An on-top view that runs a callback each time it is drawn, so tests of
// the render state can see the gui's top-views pass.
class TopViewProbe : public gui::View {
public:
    explicit TopViewProbe(void (*p_pfn)()) : gui::View("probe", nullptr), m_pfn(p_pfn) { SetOnTop(); }
    void Render(bool) const override
    {
        if (m_bRenderingTopViews) m_pfn();
    }

private:
    void (*m_pfn)();
};

}  // namespace guitest

#endif
