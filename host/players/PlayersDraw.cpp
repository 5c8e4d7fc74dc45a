#include "PlayersDraw.h"

#include "PlayersGlyphs.h"

#include <algorithm>

#include "gfx/2D/GFX_Font.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_Texture.h"

namespace zoqhost {

namespace {

using math::Fixed;

// The shapes and creatures a player's picture shows, each a pixel rectangle
// of a title picture.
struct ShapeSource {
    const char* m_szFile;
    int m_iX, m_iY, m_iW, m_iH;
};
const ShapeSource kShapes[kPictureShapes] = {
    {"gfx/apple_orchard/apple.png", 0, 0, 20, 20},
    {"gfx/apple_orchard/cupcake.png", 0, 0, 36, 36},
    {"vornak/characters/bexil_01_mini/bexil_01_Mini_atlas0.png", 0, 0, 48, 56},
    {"vornak/characters/bexil_02_mini/bexil_02_Mini_atlas0.png", 0, 0, 48, 56},
    {"vornak/characters/bexil_03_mini/bexil_03_Mini_atlas0.png", 0, 0, 48, 56},
    {"vornak/characters/bexil_04_mini/bexil_04_Mini_atlas0.png", 0, 0, 48, 56},
};
// The tiles' colours, in the order of the picture names: red, yellow, green, blue.
const uint32_t kTiles[kPictureColours] = {0xD9483Bu, 0xE8B923u, 0x3F9F4Fu, 0x3B6FD9u};

const uint32_t kBackground = 0x1B2A4Au;
const uint32_t kRow = 0x2B3A67u;
const uint32_t kSelectedRow = 0xF4D35Eu;
const uint32_t kText = 0xFFFFFFu;
const uint32_t kDarkText = 0x1B2A4Au;
const uint32_t kNote = 0xB8C8E0u;
const uint32_t kWarning = 0xFFB4A0u;
const uint32_t kField = 0xFFFFFFu;

// Text as the text box shows it literally: its escapes ("\\", "{", "}")
// are escaped, so a name is drawn as it was typed.
std::string Literal(const std::string& p_sText)
{
    std::string literal;
    for (char c : p_sText) {
        if (c == '\\' || c == '{' || c == '}') literal += '\\';
        literal += c;
    }
    return literal;
}

}  // namespace

PlayersDraw::PlayersDraw(int p_iWidth, int p_iHeight) : m_iWidth(p_iWidth), m_iHeight(p_iHeight)
{
    // Sizes for the handheld's 480x272, grown with a larger screen and never
    // below what a child reads on the smallest one.
    const int scale = std::max(1, std::min(p_iWidth * 100 / 480, p_iHeight * 100 / 272));
    m_iTitleSize = std::max(20, 20 * scale / 100);
    m_iRowSize = std::max(15, 15 * scale / 100);
    m_iSmallSize = std::max(12, 12 * scale / 100);
    m_iRowHeight = m_iRowSize + std::max(9, m_iRowSize / 2);
    m_iRowsTop = m_iTitleSize + 14;
    m_iRowsBottom = m_iHeight - 2 * m_iSmallSize - 8;
}

PlayersDraw::~PlayersDraw()
{
    m_lTexts.clear();
    m_lRects.clear();
    for (auto& pool : m_aShapes) pool.clear();
    if (m_pFont) gfx::FontManager::ReleaseFont(m_pFont);
}

bool PlayersDraw::Load()
{
    m_pFont = gfx::FontManager::LoadFont(kPlayersFontName);
    if (m_pFont == nullptr || m_pFont->GetNumGroups() == 0) return false;
    return true;
}

bool PlayersDraw::CanDraw(uint32_t p_uCode)
{
    return FontDraws(m_pFont, p_uCode);
}

void PlayersDraw::Rect(int p_iX, int p_iY, int p_iW, int p_iH, uint32_t p_uColour)
{
    if (m_uRects == m_lRects.size()) {
        m_lRects.emplace_back(new gfx::Quad2D(Fixed(1), Fixed(1)));
        m_lRects.back()->SetHotSpot(Fixed(0), Fixed(0));
    }
    gfx::Quad2D& quad = *m_lRects[m_uRects++];
    quad.SetSize(Fixed(p_iW), Fixed(p_iH));
    quad.SetPos(Fixed(p_iX), Fixed(p_iY));
    quad.SetColor(static_cast<unsigned char>(p_uColour >> 16), static_cast<unsigned char>(p_uColour >> 8),
                  static_cast<unsigned char>(p_uColour), 255);
    m_lDrawn.push_back({&quad, nullptr});
}

void PlayersDraw::Picture(int p_iPicture, int p_iX, int p_iY, int p_iSize)
{
    if (p_iPicture < 0 || p_iPicture >= kPictureCount) return;
    Rect(p_iX, p_iY, p_iSize, p_iSize, kTiles[p_iPicture % kPictureColours]);
    const int shape = p_iPicture / kPictureColours;
    // One quad a picture drawn in the frame: the queue draws each where it
    // was last placed.
    std::vector<std::unique_ptr<gfx::Quad2D>>& pool = m_aShapes[shape];
    if (m_aShapesUsed[shape] == pool.size()) {
        const ShapeSource& source = kShapes[shape];
        pool.emplace_back(new gfx::Quad2D(source.m_szFile, gfx::Texture::FORMAT_FROM_FILE));
        pool.back()->UseSubImage(source.m_iX, source.m_iY, source.m_iW, source.m_iH, true);
        pool.back()->SetHotSpot(Fixed(0), Fixed(0));
    }
    gfx::Quad2D& quad = *pool[m_aShapesUsed[shape]++];
    // The shape keeps its proportions inside the tile, with a small border.
    const ShapeSource& source = kShapes[shape];
    const int inner = p_iSize - std::max(2, p_iSize / 8) * 2;
    const int w = source.m_iW >= source.m_iH ? inner : inner * source.m_iW / source.m_iH;
    const int h = source.m_iH >= source.m_iW ? inner : inner * source.m_iH / source.m_iW;
    quad.SetSize(Fixed(w), Fixed(h));
    quad.SetPos(Fixed(p_iX + (p_iSize - w) / 2), Fixed(p_iY + (p_iSize - h) / 2));
    m_lDrawn.push_back({&quad, nullptr});
}

int PlayersDraw::Text(const std::string& p_sText, int p_iX, int p_iY, int p_iSize, int p_iMaxWidth, uint32_t p_uColour,
                      bool p_bCentre)
{
    if (p_sText.empty() || p_iMaxWidth <= 0) return 0;
    if (m_uTexts == m_lTexts.size()) m_lTexts.emplace_back(new gfx::TextBox());
    gfx::TextBox& box = *m_lTexts[m_uTexts++];
    box.SetFont(m_pFont);
    box.SetFontSize(p_iSize);
    // The box shrinks its text to the next smaller size until it fits.
    box.m_bAutoResize = true;
    const int lines = p_iSize == m_iSmallSize ? 2 : 1;
    box.m_rect[0] = Fixed(p_iX);
    box.m_rect[1] = Fixed(p_iY);
    box.m_rect[2] = Fixed(p_iX + p_iMaxWidth);
    box.m_rect[3] = Fixed(p_iY + (p_iSize + p_iSize / 3) * lines);
    box.SetAlignment(p_bCentre ? gfx::TextBox::ALIGN_CENTER_H : gfx::TextBox::ALIGN_LEFT);
    box.SetAlignment(gfx::TextBox::ALIGN_TOP);
    box.SetText(Literal(p_sText).c_str());
    box.BuildGeometry();
    const gfx::Color4 colour = {Fixed(static_cast<int>((p_uColour >> 16) & 0xFF)) / Fixed(255),
                                Fixed(static_cast<int>((p_uColour >> 8) & 0xFF)) / Fixed(255),
                                Fixed(static_cast<int>(p_uColour & 0xFF)) / Fixed(255), Fixed(1)};
    box.SetColor(colour, gfx::TextBox::CHANGE_ALL);
    m_lDrawn.push_back({nullptr, &box});
    const int right = box.GetWidth().ToInt();
    return right > p_iX ? right - p_iX : 0;
}

void PlayersDraw::PlaceRows(const PlayersFlow& p_rFlow)
{
    // Under the title: the field when one is edited, a line for the message,
    // then the rows.
    m_iListTop = m_iRowsTop + (p_rFlow.Editing() ? m_iRowSize + 18 : 0) + m_iRowSize + 6;
    m_iRowsShown = std::max(1, (m_iRowsBottom - m_iListTop) / m_iRowHeight);
    const int count = static_cast<int>(p_rFlow.Rows().size());
    const int selected = p_rFlow.Selected();
    if (selected < m_iFirst) m_iFirst = selected;
    if (selected >= m_iFirst + m_iRowsShown) m_iFirst = selected - m_iRowsShown + 1;
    m_iFirst = std::max(0, std::min(m_iFirst, std::max(0, count - m_iRowsShown)));
}

void PlayersDraw::Draw(const PlayersFlow& p_rFlow, bool p_bChanged)
{
    if (p_bChanged || m_lDrawn.empty()) Layout(p_rFlow);
    for (const Drawn& drawn : m_lDrawn) {
        if (drawn.m_pQuad)
            drawn.m_pQuad->Render();
        else
            drawn.m_pText->Draw();
    }
}

void PlayersDraw::Layout(const PlayersFlow& p_rFlow)
{
    m_lDrawn.clear();
    m_uRects = 0;
    m_uTexts = 0;
    for (size_t& used : m_aShapesUsed) used = 0;
    PlaceRows(p_rFlow);
    const int margin = std::max(6, m_iWidth / 40);
    Rect(0, 0, m_iWidth, m_iHeight, kBackground);
    Text(p_rFlow.Title(), margin, 6, m_iTitleSize, m_iWidth - 2 * margin, kText, true);
    int top = m_iRowsTop;
    if (p_rFlow.Editing()) {
        // The field, a cursor after its text, and the OK and Back buttons.
        const int fieldHeight = m_iRowSize + 12;
        const int buttonWidth = std::max(40, m_iWidth / 6);
        const int fieldWidth = m_iWidth - 2 * margin - 2 * (buttonWidth + 6);
        Rect(margin, top, fieldWidth, fieldHeight, kField);
        Text(p_rFlow.Field() + "_", margin + 6, top + 6, m_iRowSize, fieldWidth - 12, kDarkText, false);
        Rect(margin + fieldWidth + 6, top, buttonWidth, fieldHeight, kSelectedRow);
        Text("OK", margin + fieldWidth + 6, top + 6, m_iRowSize, buttonWidth, kDarkText, true);
        Rect(m_iWidth - margin - buttonWidth, top, buttonWidth, fieldHeight, kRow);
        Text("Back", m_iWidth - margin - buttonWidth, top + 6, m_iRowSize, buttonWidth, kText, true);
        top += fieldHeight + 6;
    }
    Text(p_rFlow.Message(), margin, top, m_iRowSize, m_iWidth - 2 * margin, kWarning, true);
    const std::vector<PlayersFlow::Row>& rows = p_rFlow.Rows();
    const int count = static_cast<int>(rows.size());
    const bool scrolls = count > m_iRowsShown;
    const int arrowWidth = scrolls ? m_iRowHeight : 0;
    const int rowWidth = m_iWidth - 2 * margin - arrowWidth - (scrolls ? 4 : 0);
    const int last = std::min(count, m_iFirst + m_iRowsShown);
    for (int i = m_iFirst; i < last; ++i) {
        const int rowTop = m_iListTop + (i - m_iFirst) * m_iRowHeight;
        const bool selected = i == p_rFlow.Selected();
        Rect(margin, rowTop + 1, rowWidth, m_iRowHeight - 2, selected ? kSelectedRow : kRow);
        int x = margin + 6;
        if (rows[i].m_iPicture >= 0) {
            Picture(rows[i].m_iPicture, x, rowTop + 3, m_iRowHeight - 6);
            x += m_iRowHeight;
        }
        const int textTop = rowTop + (m_iRowHeight - m_iRowSize) / 2 - 1;
        const int room = margin + rowWidth - 6 - x;
        const int used = Text(rows[i].m_sText, x, textTop, m_iRowSize, room, selected ? kDarkText : kText, false);
        if (!rows[i].m_sNote.empty() && room - used > m_iSmallSize * 3)
            Text(rows[i].m_sNote, x + used + 6, textTop + (m_iRowSize - m_iSmallSize) / 2, m_iSmallSize,
                 room - used - 6, selected ? kDarkText : kNote, false);
    }
    if (scrolls) {
        // Scroll arrows beside the rows: a person without keys pages through.
        const int x = m_iWidth - margin - arrowWidth;
        const int bottomRow = m_iListTop + (m_iRowsShown - 1) * m_iRowHeight;
        Rect(x, m_iListTop + 1, arrowWidth, m_iRowHeight - 2, kRow);
        Text("^", x, m_iListTop + (m_iRowHeight - m_iRowSize) / 2, m_iRowSize, arrowWidth, kText, true);
        Rect(x, bottomRow + 1, arrowWidth, m_iRowHeight - 2, kRow);
        Text("v", x, bottomRow + (m_iRowHeight - m_iRowSize) / 2, m_iRowSize, arrowWidth, kText, true);
    }
    Text(p_rFlow.Hint(), margin, m_iRowsBottom + 4, m_iSmallSize, m_iWidth - 2 * margin, kNote, true);
}

int PlayersDraw::HitTest(const PlayersFlow& p_rFlow, int p_iX, int p_iY) const
{
    const int margin = std::max(6, m_iWidth / 40);
    if (p_rFlow.Editing()) {
        const int fieldHeight = m_iRowSize + 12;
        const int buttonWidth = std::max(40, m_iWidth / 6);
        if (p_iY >= m_iRowsTop && p_iY < m_iRowsTop + fieldHeight) {
            if (p_iX >= m_iWidth - margin - buttonWidth && p_iX < m_iWidth - margin) return kBack;
            if (p_iX >= m_iWidth - margin - 2 * buttonWidth - 6 && p_iX < m_iWidth - margin - buttonWidth - 6)
                return kOk;
        }
        return kNothing;
    }
    const int count = static_cast<int>(p_rFlow.Rows().size());
    const int top = m_iListTop;
    if (p_iY < top || p_iY >= top + m_iRowsShown * m_iRowHeight || p_iX < margin || p_iX >= m_iWidth - margin)
        return kNothing;
    const int slot = (p_iY - top) / m_iRowHeight;
    if (count > m_iRowsShown && p_iX >= m_iWidth - margin - m_iRowHeight) {
        if (slot == 0) return kScrollUp;
        if (slot == m_iRowsShown - 1) return kScrollDown;
        return kNothing;
    }
    const int row = m_iFirst + slot;
    return row < count ? row : kNothing;
}

}  // namespace zoqhost
