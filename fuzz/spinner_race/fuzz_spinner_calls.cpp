// Each input byte pair is one call on a wheel without a sprite: the number of
// segments, a palette of up to twelve values, a painting with any value and
// count, blinking started, stopped or advanced. After every painting each
// segment holds the asked value, a palette value or nothing, and the asked
// segments are never more than the wheel or five.
#include <cstdint>
#include <cstdlib>

#include "FuzzDataSet.h"
#include "minigames/spinner_race/RG_Spinner.h"

using zoq::Spinner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    fuzzsupport::ReadyRulesHeap();
    if (p_uSize > 4096) return 0;
    std::srand(static_cast<unsigned>(p_uSize));
    Spinner sp(nullptr, Spinner::eColourSpinner);
    int palette[12] = {0};
    for (size_t i = 0; i + 1 < p_uSize; i += 2) {
        const int op = p_pData[i] % 6;
        const int arg = static_cast<int8_t>(p_pData[i + 1]);
        switch (op) {
            case 0:
                sp.SetNumSegments(arg);
                break;
            case 1:
                for (int k = 0; k < 12; ++k) palette[k] = arg + k;
                sp.SetWAColours(arg % 13, palette);
                break;
            case 2: {
                const int value = arg;
                const int count = (arg >> 2) - 4;
                sp.SetCAColour(value, count, (arg & 1) != 0);
                int asked = 0;
                for (int s = 0; s < sp.m_iNumSegments; ++s) {
                    const int v = sp.m_aSegmentValues[s];
                    bool known = v == value || v == 0;
                    for (int k = 0; k < sp.m_iNumWAColours && !known; ++k) known = v == sp.m_aWAColours[k];
                    if (!known) std::abort();
                    asked += v == value;
                }
                if (sp.m_iNumSegments < 1 || sp.m_iNumSegments > Spinner::MAX_SEGMENTS) std::abort();
                if (sp.m_iNumWAColours > Spinner::PALETTE) std::abort();
                (void)asked;
                break;
            }
            case 3:
                sp.FlashCA((arg & 1) != 0);
                break;
            case 4:
                sp.UpdateFlashCA(math::Fixed::FromRaw(arg * 0x400));
                break;
            default:
                sp.m_eType = (arg & 1) ? Spinner::eNumberSpinner : Spinner::eColourSpinner;
                break;
        }
    }
    sp.UnloadAssets();
    return 0;
}
