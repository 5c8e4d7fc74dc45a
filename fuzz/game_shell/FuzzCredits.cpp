// Credits file bytes become a column of text boxes and pictures in a
// container view, which is then processed and drawn.
#include <cstdint>

#include "shell/CreditsManager.h"
#include "FuzzShellSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzshell::Setup();
    if (p_uSize > 64 * 1024) return 0;
    fuzzshell::WriteTitleFile("credits.xml", p_pData, p_uSize);
    gui::View* pContainer = new gui::View("column", nullptr);
    pContainer->SetSize(math::Fixed(480), math::Fixed(272));
    zoq::CreditsManager* pCredits = new zoq::CreditsManager("credits.xml", pContainer);
    for (int i = 0; i < pCredits->m_iStyleCount; ++i) pCredits->GetStyleByName(pCredits->m_pStyles[i].m_sName);
    for (int f = 0; f < 3; ++f) {
        pContainer->m_vPos.y = math::Fixed(-40 * f);
        pContainer->PositionChanged(false);
        pContainer->Update(math::Fixed::FromRaw(65536 / 60));
        pContainer->Render(true);
    }
    delete pCredits;
    delete pContainer;
    return 0;
}
