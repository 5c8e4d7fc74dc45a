/*
 * Keeps one wheel of the race: its segment count, the value on each segment and the pictures or
 * number boxes that show them. A question sets the type and the wrong values, then calls
 * SetNumSegments, which clears the wheel, and then SetCAColour, which fills the segments through
 * PaintSegment and notes the asked ones for flashing. FlashCA starts or stops that flashing, and
 * Update advances it and keeps the number boxes on their nodes. The pictures belong to this class
 * and are lent to the wheel sprite, so they have to be taken off it before they are deleted.
 */
#include "RG_Spinner.h"

#include <cstdlib>
#include <cstring>

#include "data/GameData.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"
#include "vornak/VNK_Sprite.h"

namespace zoq {

namespace {

// 0.2 s between two flash steps.
const math::Fixed kFlashStep = math::Fixed::FromRaw(0x3333);
// Texture format that keeps the picture file's own pixel format.
const int kKeepFormat = 18;

// Folds a missing view and a view without a sprite into one null, so callers need a single check.
vornak::Sprite* WheelSprite(gui::VornakSprite* p_pView)
{
    return p_pView != nullptr ? p_pView->m_pSprite : nullptr;
}

void SegmentName(char* p_szOut, unsigned p_uSize, const char* p_szFormat, int p_iSegment)
{
    str::print(p_szOut, p_uSize, p_szFormat, p_iSegment);
}

}  // namespace

Spinner::Spinner(gui::View* p_pView, eSpinnerType p_eType)
    : m_pSpriteView(nullptr),
      m_iNumSegments(1),
      m_iNumWAColours(0),
      m_fFlashTimer(),
      m_bFlashing(false),
      m_iFlashCount(0),
      m_eType(p_eType),
      m_pView(p_pView)
{
    for (int i = 0; i < FLASH_NODES; ++i) {
        m_aFlashNodes[i].m_sNodeName[0] = '\0';
        m_aFlashNodes[i].m_bFlash = false;
    }
    // LoadAssets takes a null entry as not loaded yet, and UnloadAssets deletes what it finds, so
    // the table has to start out null.
    std::memset(m_aQuads, 0, sizeof m_aQuads);
    for (int i = 0; i < MAX_SEGMENTS; ++i) {
        m_aNumberBoxes[i] = nullptr;
        m_aSegmentValues[i] = 0;
    }
    ResetWAColours();
    if (m_pView != nullptr) {
        // The same class serves either wheel: whichever of the two names the view holds is used.
        // The cast gives null when neither exists or the subview is of another kind.
        gui::View* p = m_pView->GetSubview("image_spinner_1");
        if (p == nullptr) p = m_pView->GetSubview("image_spinner_2");
        m_pSpriteView = dynamic_cast<gui::VornakSprite*>(p);
    }
    // Without its wheel the spinner still keeps its values; it draws nothing.
    if (m_pSpriteView == nullptr)
        DebugPrintf("Spinner: no wheel sprite in view %s\n", m_pView ? m_pView->GetName() : "");
}

void Spinner::LoadAssets()
{
    char szFile[64];
    for (int c = 0; c < COPIES; ++c)
        for (int r = 0; r < ROWS; ++r)
            for (int k = 0; k < COLOURS; ++k) {
                if (m_aQuads[c][r][k] != nullptr) continue;
                str::print(szFile, sizeof szFile, "vornak/spinner/Spinner_%d_%d.png", r + 1, k + 1);
                // With its coverage: a segment fills a small part of its
                // picture, and the wheel turns it, so it is drawn clipped
                // to where its pixels fall.
                m_aQuads[c][r][k] = new gfx::Quad2D(szFile, static_cast<gfx::Texture::Format>(kKeepFormat),
                                                    gfx::Texture::FLAG_COVERAGE);
            }
}

void Spinner::UnloadAssets()
{
    // The wheel must not keep drawing pictures that are about to go.
    ResetColours();
    // ResetColours deals with segment nodes. The background that SetCAColour puts in is a separate
    // replacement and comes off here, before its picture is deleted.
    vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
    if (pSprite != nullptr) {
        pSprite->m_replacementQuads.Remove("spinner_bg");
        pSprite->m_bNodesValid = 0;
    }
    for (int c = 0; c < COPIES; ++c)
        for (int r = 0; r < ROWS; ++r)
            for (int k = 0; k < COLOURS; ++k) {
                delete m_aQuads[c][r][k];
                m_aQuads[c][r][k] = nullptr;
            }
}

void Spinner::SetTextBox(int p_iIndex, gui::TextBox* p_pBox)
{
    // The index counts from 0 while segments count from 1, so box 0 belongs to segment 1. The box
    // is kept by pointer and not deleted here.
    if (p_iIndex < 0 || p_iIndex >= MAX_SEGMENTS) {
        DebugPrintf("Spinner: number box %d out of range\n", p_iIndex);
        return;
    }
    m_aNumberBoxes[p_iIndex] = p_pBox;
}

void Spinner::SetNumSegments(int p_iNum)
{
    if (p_iNum < 1 || p_iNum > MAX_SEGMENTS) {
        DebugPrintf("Spinner: %d segments asked for, wheels have 1 to 6\n", p_iNum);
        p_iNum = p_iNum < 1 ? 1 : MAX_SEGMENTS;
    }
    m_iNumSegments = p_iNum;
    char szAnim[16];
    // ArtRow picks the animation here and the row of pictures in PaintSegment, so the wheel and
    // its segments come from matching art.
    str::print(szAnim, sizeof szAnim, "spinner_%d", ArtRow(p_iNum));
    vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
    if (pSprite != nullptr) pSprite->SetAnim(szAnim, false);
    ResetColours();
}

void Spinner::ResetColours()
{
    for (int i = 0; i < MAX_SEGMENTS; ++i) m_aSegmentValues[i] = 0;
    vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
    if (pSprite == nullptr) return;
    char szNode[16];
    for (int s = 1; s <= m_iNumSegments; ++s) {
        SegmentName(szNode, sizeof szNode, "segment_%d", s);
        pSprite->m_replacementQuads.Remove(szNode);
    }
    pSprite->m_bNodesValid = 0;
}

void Spinner::SetWAColours(int p_iCount, const int* p_pValues)
{
    // A negative count or a null list leaves an empty palette, and SetCAColour then leaves the
    // segments without the asked value blank.
    if (p_iCount < 0 || p_pValues == nullptr) p_iCount = 0;
    if (p_iCount > PALETTE) {
        DebugPrintf("Spinner: palette of %d values cut to %d\n", p_iCount, PALETTE);
        p_iCount = PALETTE;
    }
    m_iNumWAColours = static_cast<uint8_t>(p_iCount);
    for (int i = 0; i < p_iCount; ++i) m_aWAColours[i] = p_pValues[i];
}

void Spinner::ResetWAColours()
{
    m_iNumWAColours = 0;
    for (int i = 0; i < PALETTE; ++i) m_aWAColours[i] = -1;
}

// p_iSegment runs from 1 to the wheel's segment count and is not checked. p_iCopy picks one of
// several quads with the same picture, so that two segments of one colour do not share a quad. The
// value is recorded before anything is drawn and stays even when the sprite, picture or box is
// missing.
void Spinner::PaintSegment(int p_iSegment, int p_iCopy, int p_iValue)
{
    m_aSegmentValues[p_iSegment - 1] = p_iValue;
    vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
    if (m_eType == eColourSpinner) {
        if (pSprite == nullptr) return;
        const int row = ArtRow(m_iNumSegments);
        if (p_iValue < 1 || p_iValue > COLOURS || p_iCopy < 1 || p_iCopy > COPIES) {
            DebugPrintf("Spinner: no picture for colour %d\n", p_iValue);
            return;
        }
        gfx::Quad2D* pQuad = m_aQuads[p_iCopy - 1][row - 1][p_iValue - 1];
        if (pQuad == nullptr) return;
        char szNode[16];
        SegmentName(szNode, sizeof szNode, "segment_%d", p_iSegment);
        pSprite->ReplaceNode(szNode, pQuad, math::Vec2D(), math::Fixed(), math::Vec2D());
        return;
    }
    gui::TextBox* pBox = m_aNumberBoxes[p_iSegment - 1];
    if (pBox == nullptr) return;
    char szNode[16];
    SegmentName(szNode, sizeof szNode, "bb_%d", p_iSegment);
    // The box is put on its node before it becomes visible, so it does not show at an old place.
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->AttachViewToNode(pBox, szNode, m_pSpriteView);
    pBox->m_bVisible = true;
    // One digit fits a segment: only the first character of the number shows.
    char szNumber[16];
    str::print(szNumber, sizeof szNumber, "%d", p_iValue);
    szNumber[1] = '\0';
    pBox->SetText(szNumber);
}

// Paints neighbouring segments with the asked value and the rest with random wrong ones, going
// once round the wheel. On 4 segments with 3 asked and a start at 3, the asked value goes to 3, 4
// and 1, and a wrong one to 2. SetNumSegments and SetWAColours must come first.
void Spinner::SetCAColour(int p_iValue, int p_iCount, bool p_bRandomStart)
{
    const int n = m_iNumSegments;
    for (int i = 0; i < FLASH_NODES; ++i) {
        m_aFlashNodes[i].m_sNodeName[0] = '\0';
        m_aFlashNodes[i].m_bFlash = false;
    }
    for (int i = 0; i < MAX_SEGMENTS; ++i) m_aSegmentValues[i] = 0;
    int count = p_iCount < 0 ? 0 : p_iCount;
    const int maxAsked = n < MAX_ASKED ? n : MAX_ASKED;
    if (count > maxAsked) {
        DebugPrintf("Spinner: %d asked segments on a wheel of %d, cut to %d\n", count, n, maxAsked);
        count = maxAsked;
    }

    // The fixed start is 1 for a single asked segment and 2 for more: 3 asked out of 4 take 2, 3
    // and 4 and leave 1 for a wrong value.
    int s;
    if (p_bRandomStart)
        s = std::rand() % n + 1;
    else
        s = count <= 1 ? 1 : 2;

    if (m_eType == eColourSpinner) {
        vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
        if (pSprite != nullptr && p_iValue >= 1 && p_iValue <= COLOURS && m_aQuads[0][0][p_iValue - 1] != nullptr)
            pSprite->ReplaceNode("spinner_bg", m_aQuads[0][0][p_iValue - 1], math::Vec2D(), math::Fixed(),
                                 math::Vec2D());
    }
    const bool bColour = m_eType == eColourSpinner;
    for (int i = 0; i < count; ++i) {
        PaintSegment(s, i + 1, p_iValue);
        SegmentName(m_aFlashNodes[i + 1].m_sNodeName, sizeof m_aFlashNodes[i + 1].m_sNodeName, "segment_%d", s);
        m_aFlashNodes[i + 1].m_bFlash = true;
        DebugPrintf(
            bColour ? "CA: Segments: %d, Segment: %d, CA Col: %d\n" : "CA: Segments: %d, Segment: %d, CA Number: %d\n",
            n, s, p_iValue);
        // Wraps past the last segment: on a wheel of 4, 4 % 4 + 1 is 1.
        s = s % n + 1;
    }
    const int wrong = n - count;
    if (wrong > 0 && m_iNumWAColours == 0) {
        // Nothing to draw the wrong values from: those segments stay blank.
        DebugPrintf("Spinner: no wrong-answer palette, %d segments left blank\n", wrong);
        return;
    }
    for (int k = 1; k <= wrong; ++k) {
        // Draws can repeat, so several segments may show the same wrong value. The copies count
        // from 1 again without a clash, because GenWAColours keeps the asked value out of the
        // palette.
        const int w = m_aWAColours[std::rand() % m_iNumWAColours];
        PaintSegment(s, k, w);
        DebugPrintf(
            bColour ? "WA Segments: %d, Segment: %d, WA Col: %d\n" : "WA Segments: %d, Segment: %d, WA Number: %d\n", n,
            s, w);
        s = s % n + 1;
    }
}

void Spinner::ShowFlashNodes(bool p_bShow)
{
    vornak::Sprite* pSprite = WheelSprite(m_pSpriteView);
    if (pSprite == nullptr) return;
    for (int i = 0; i < FLASH_NODES; ++i) {
        if (!m_aFlashNodes[i].m_bFlash) continue;
        if (p_bShow)
            pSprite->ShowNode(m_aFlashNodes[i].m_sNodeName);
        else
            pSprite->HideNode(m_aFlashNodes[i].m_sNodeName);
    }
}

void Spinner::FlashCA(bool p_bStart)
{
    m_fFlashTimer = kFlashStep;
    m_iFlashCount = 0;
    m_bFlashing = p_bStart;
    // Stopping shows the nodes, so a flash cut off on a hidden step does not leave segments
    // missing.
    if (!p_bStart) {
        ShowFlashNodes(true);
        m_fFlashTimer = math::Fixed();
    }
}

void Spinner::UpdateFlashCA(math::Fixed p_fDt)
{
    if (!m_bFlashing) return;
    m_fFlashTimer -= p_fDt;
    if (m_fFlashTimer > math::Fixed()) return;
    ++m_iFlashCount;
    m_fFlashTimer = kFlashStep;
    // Odd steps show and even steps hide. Nodes that were visible at the start therefore vanish
    // first at the second step, about 0.4 s in.
    ShowFlashNodes((m_iFlashCount & 1) != 0);
    // The last step shows the nodes whatever the count's parity, so a flash that runs out ends
    // with them visible.
    if (m_iFlashCount > FLASH_STEPS) {
        ShowFlashNodes(true);
        m_bFlashing = false;
        m_iFlashCount = 0;
    }
}

void Spinner::Update(math::Fixed p_fDt)
{
    char szNode[16];
    // Boxes are attached again on each call so that they follow their nodes as the wheel moves.
    // The loop covers all box slots and not just the current segments; visibility decides which
    // ones count.
    for (int i = 1; i <= MAX_SEGMENTS; ++i) {
        gui::TextBox* pBox = m_aNumberBoxes[i - 1];
        if (pBox == nullptr || !pBox->m_bVisible) continue;
        SegmentName(szNode, sizeof szNode, "bb_%d", i);
        if (GameData::m_pInstance != nullptr) GameData::m_pInstance->AttachViewToNode(pBox, szNode, m_pSpriteView);
    }
    UpdateFlashCA(p_fDt);
}

}  // namespace zoq
