#ifndef GAME_MINIGAMES_SPINNER_RACE_RG_SPINNER_H
#define GAME_MINIGAMES_SPINNER_RACE_RG_SPINNER_H

#include <cstdint>

#include "math/MATH_Fixed.h"

namespace gfx {
class Quad2D;
}
namespace gui {
class View;
class TextBox;
class VornakSprite;
}  // namespace gui

namespace zoq {

// One answer wheel of the spinner race. The wheel is a sprite cut into one to
// six segments; for every question the race says how many segments it has,
// which value is asked, on how many segments that value stands and which
// palette the other segments draw their wrong values from. A colour wheel puts
// coloured pictures in place of its segment nodes, a number wheel writes one
// digit into a text box riding on each segment. The asked segments can blink.
class Spinner {
public:
    enum eSpinnerType { eColourSpinner = 0, eNumberSpinner = 1 };

    static const int MAX_SEGMENTS = 6;
    static const int MAX_ASKED = 5;
    static const int PALETTE = 8;
    static const int COPIES = 5;
    static const int ROWS = 5;
    static const int COLOURS = 5;
    static const int FLASH_NODES = 8;
    // Flash steps before the blinking ends on its own (ten times gone).
    static const int FLASH_STEPS = 20;

    struct SpinnerFlashNode {
        char m_sNodeName[16];
        bool m_bFlash;
    };

    Spinner(gui::View* p_pView, eSpinnerType p_eType);
    // Releases nothing: the owner calls UnloadAssets first.
    virtual ~Spinner() {}
    Spinner(const Spinner&) = delete;
    Spinner& operator=(const Spinner&) = delete;

    virtual void Update(math::Fixed p_fDt);
    virtual void Init() {}
    virtual void LoadAssets();
    virtual void UnloadAssets();

    void SetTextBox(int p_iIndex, gui::TextBox* p_pBox);
    void SetNumSegments(int p_iNum);
    void ResetColours();
    void SetWAColours(int p_iCount, const int* p_pValues);
    void ResetWAColours();
    void SetCAColour(int p_iValue, int p_iCount, bool p_bRandomStart);
    void FlashCA(bool p_bStart);
    void UpdateFlashCA(math::Fixed p_fDt);

    // The wheel's animation and art row for a segment count: six segments
    // use the fifth wheel.
    static int ArtRow(int p_iSegments) { return p_iSegments == 6 ? 5 : p_iSegments; }
    // True while the asked segments are drawn (between blinks, or not blinking).
    bool FlashNodesShown() const { return !m_bFlashing || m_iFlashCount == 0 || (m_iFlashCount & 1) != 0; }

    gui::VornakSprite* m_pSpriteView;
    int32_t m_iNumSegments;
    uint8_t m_iNumWAColours;
    int32_t m_aWAColours[PALETTE];
    math::Fixed m_fFlashTimer;
    bool m_bFlashing;
    uint8_t m_iFlashCount;
    eSpinnerType m_eType;
    gui::View* m_pView;
    SpinnerFlashNode m_aFlashNodes[FLASH_NODES];
    gfx::Quad2D* m_aQuads[COPIES][ROWS][COLOURS];
    gui::TextBox* m_aNumberBoxes[MAX_SEGMENTS];
    // The value each segment shows since the last painting (0: none), read by
    // the race's checks and the tests.
    int32_t m_aSegmentValues[MAX_SEGMENTS];

private:
    void PaintSegment(int p_iSegment, int p_iCopy, int p_iValue);
    void ShowFlashNodes(bool p_bShow);
};

}  // namespace zoq

#endif
