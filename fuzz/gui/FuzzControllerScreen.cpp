// Screen files loaded by a front-end controller. The bytes are the file
// "screen.gui" of the title folder, which may include "part.gui" (a small
// screen that exists), itself, or paths that must be refused. Inputs of odd
// length load with the document cache on. The controller attaches to the
// root and takes its name; every event is raised (calls reach the controller,
// which reads their parameters), touch frames run, the numbered animation
// walks start and stop every animation prefix the tree has, and animated
// frames run before the tree and the cache are released.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzGuiSupport.h"
#include "FuzzTitle.h"
#include "fe/FE_Controller.h"
#include "gui/GUI_Atlas.h"
#include "gui/GUI_Event.h"

namespace {

const char kPart[] =
    "<view name=\"part\" size=\"40,20\"><image name=\"img\" size=\"8,8\"/>"
    "<anim name=\"in1\" type=\"fade\" start=\"0\" end=\"1\" duration=\"0.5\"/>"
    "<anim name=\"in2\" type=\"slide\" end=\"4,4\" chain=\"in1\"/>"
    "<event type=\"OnCreate\" do=\"call(PartReady, 1, two)\"/></view>";

// Reads every parameter a call hands over.
class Reader : public fe::Controller {
public:
    Reader() : fe::Controller(0) {}
    bool Call(const char* p_szFunc, gui::Param* p_pParams, int p_iNumParams) override
    {
        size_t uLength = p_szFunc != nullptr ? std::strlen(p_szFunc) : 0;
        for (int i = 0; i < p_iNumParams; ++i) {
            if (p_pParams[i].m_eType == gui::Param::TYPE_TEXT && p_pParams[i].m_sValue != nullptr)
                uLength += std::strlen(p_pParams[i].m_sValue);
            uLength += size_t(p_pParams[i].m_fValue.Raw() & 1);
        }
        m_uRead += uLength;
        return true;
    }
    void AnimFinished(gui::View* p_pView, const char* p_szAnim) override
    {
        m_uRead += (p_pView != nullptr ? 1 : 0) + (p_szAnim != nullptr ? std::strlen(p_szAnim) : 0);
    }
    size_t m_uRead = 0;
};

// The animation names of the tree with their trailing digits cut off: the
// prefixes the numbered walks take.
void CollectPrefixes(gui::View* p_pView, std::vector<std::string>& p_prefixes)
{
    for (int i = 0; i < p_pView->GetLoadedAnimCount() && p_prefixes.size() < 32; ++i) {
        const char* szName = p_pView->GetLoadedAnimation(static_cast<unsigned>(i))->GetName();
        if (szName == nullptr) continue;
        std::string s(szName);
        while (!s.empty() && s.back() >= '0' && s.back() <= '9') s.pop_back();
        p_prefixes.push_back(s);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        CollectPrefixes(p_pView->GetChild(static_cast<unsigned>(i)), p_prefixes);
}

void Walk(fe::Controller& p_controller, gui::View* p_pView, const std::vector<std::string>& p_prefixes, bool p_bAdd)
{
    for (const std::string& s : p_prefixes) {
        if (p_bAdd)
            p_controller.AddAllAnims(s.c_str(), p_pView);
        else
            p_controller.RemoveAllAnims(s.c_str(), p_pView);
    }
    for (int i = 0; i < p_pView->GetChildCount(); ++i)
        Walk(p_controller, p_pView->GetChild(static_cast<unsigned>(i)), p_prefixes, p_bAdd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    static fuzzgui::RecordingQueue* s_pQueue = [] {
        fuzzsupport::SetupTitle("fe_screen", 16u << 20);
        fuzzsupport::WriteText("part.gui", kPart);
        return &fuzzgui::SetupGui();
    }();
    if (p_uSize > 64 * 1024) return 0;
    fuzzsupport::WriteFile("screen.gui", p_pData, p_uSize);
    gui::View::m_bCacheXMLDocs = (p_uSize & 1) != 0;

    Reader controller;
    gui::View* pRoot = controller.LoadGuiFromXml("screen.gui", true);
    if (pRoot != nullptr) {
        gfx::RenderQueue::m_pActive = s_pQueue;
        fuzzgui::RaiseAllEvents(pRoot);
        fuzzgui::TouchFrames(pRoot);
        std::vector<std::string> prefixes;
        CollectPrefixes(pRoot, prefixes);
        Walk(controller, pRoot, prefixes, true);
        fuzzgui::AnimatedFrames(pRoot, 20);
        Walk(controller, pRoot, prefixes, false);
        fuzzgui::StartAllAnimations(pRoot);
        fuzzgui::AnimatedFrames(pRoot, 20);
        fuzzgui::FinishAll(pRoot);
        gfx::RenderQueue::m_pActive = nullptr;
        delete pRoot;
    }
    // A second controller loads the same file without attaching.
    Reader second;
    delete second.LoadGuiFromXml("screen.gui", false);
    gui::View::ClearCachedXML();
    gui::View::m_bCacheXMLDocs = false;
    delete gui::Atlas::m_pInstance;
    gui::Atlas::m_pInstance = nullptr;
    return 0;
}
