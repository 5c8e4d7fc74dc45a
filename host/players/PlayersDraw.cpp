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

const uint32_t kBackground = kPlayersNight;
// The pictures of "New player" and "Guest": white on a quiet blue, apart
// from the players' bright tiles.
const uint32_t kDrawnTile = 0x5A6FA8u;
const uint32_t kDrawnShape = 0xFFFFFFu;
// The tile of a player with no picture of its own: grey, apart from the
// guest's blue and the players' colours.
const uint32_t kUnknownTile = 0x7C7F88u;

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

// The text without the blanks at its end, where a cut leaves them before the
// ellipsis.
std::string TrimEnd(const std::string& p_sText)
{
    size_t end = p_sText.size();
    while (end > 0 && p_sText[end - 1] == ' ') --end;
    return p_sText.substr(0, end);
}

}  // namespace

PlayersDraw::PlayersDraw(int p_iWidth, int p_iHeight) : m_layout(p_iWidth, p_iHeight) {}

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

void PlayersDraw::Rect(const LayoutBox& p_box, uint32_t p_uColour)
{
    if (p_box.m_iW <= 0 || p_box.m_iH <= 0) return;
    if (m_uRects == m_lRects.size()) {
        m_lRects.emplace_back(new gfx::Quad2D(Fixed(1), Fixed(1)));
        m_lRects.back()->SetHotSpot(Fixed(0), Fixed(0));
    }
    gfx::Quad2D& quad = *m_lRects[m_uRects++];
    m_lRectPlaces.push_back({p_box, p_uColour});
    quad.SetSize(Fixed(p_box.m_iW), Fixed(p_box.m_iH));
    quad.SetPos(Fixed(p_box.m_iX), Fixed(p_box.m_iY));
    quad.SetColor(static_cast<unsigned char>(p_uColour >> 16), static_cast<unsigned char>(p_uColour >> 8),
                  static_cast<unsigned char>(p_uColour), 255);
    m_lDrawn.push_back({&quad, nullptr, nullptr});
}

void PlayersDraw::Picture(int p_iPicture, const LayoutBox& p_box)
{
    const int x = p_box.m_iX;
    const int y = p_box.m_iY;
    const int size = std::min(p_box.m_iW, p_box.m_iH);
    if (p_iPicture == kPictureArrowUp || p_iPicture == kPictureArrowDown) {
        // A triangle of strips, one wider than the one before.
        const int strips = std::min(12, std::max(3, size / 3));
        for (int k = 0; k < strips; ++k) {
            const int width = size * (k + 1) / strips;
            const int from = size * k / strips;
            const int to = size * (k + 1) / strips;
            const int top = p_iPicture == kPictureArrowUp ? y + from : y + size - to;
            Rect({x + (size - width) / 2, top, width, to - from}, kDrawnShape);
        }
        return;
    }
    if (p_iPicture == kPictureUnknown) {
        UnknownPicture(p_box);
        return;
    }
    if (p_iPicture == kPicturePlus || p_iPicture == kPictureFigure) {
        Rect(p_box, kDrawnTile);
        const int middle = x + size / 2;
        if (p_iPicture == kPicturePlus) {
            const int thick = std::max(2, size / 6);
            const int length = size * 3 / 5;
            Rect({middle - length / 2, y + (size - thick) / 2, length, thick}, kDrawnShape);
            Rect({middle - thick / 2, y + (size - length) / 2, thick, length}, kDrawnShape);
        } else {
            // Someone: a round head above a body with round shoulders, each
            // two crossed quads that leave the corners out.
            const int head = size * 3 / 10;
            const int headTop = y + size * 3 / 20;
            const int bodyTop = headTop + head + size / 16;
            const int bodyW = size * 3 / 5;
            const int bodyH = y + size * 7 / 8 - bodyTop;
            const int round = std::max(1, head / 6);
            Rect({middle - head / 2, headTop + round, head, head - 2 * round}, kDrawnShape);
            Rect({middle - head / 2 + round, headTop, head - 2 * round, head}, kDrawnShape);
            const int shoulder = std::max(1, bodyW / 6);
            Rect({middle - bodyW / 2, bodyTop + shoulder, bodyW, bodyH - shoulder}, kDrawnShape);
            Rect({middle - bodyW / 2 + shoulder, bodyTop, bodyW - 2 * shoulder, bodyH}, kDrawnShape);
        }
        return;
    }
    if (p_iPicture < 0 || p_iPicture >= kPictureCount) return;
    Rect(p_box, kTiles[p_iPicture % kPictureColours]);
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
    const int inner = size - std::max(2, size / 8) * 2;
    const int w = source.m_iW >= source.m_iH ? inner : inner * source.m_iW / source.m_iH;
    const int h = source.m_iH >= source.m_iW ? inner : inner * source.m_iH / source.m_iW;
    quad.SetSize(Fixed(w), Fixed(h));
    quad.SetPos(Fixed(x + (size - w) / 2), Fixed(y + (size - h) / 2));
    m_lDrawn.push_back({&quad, nullptr, nullptr});
}

void PlayersDraw::UnknownPicture(const LayoutBox& p_box)
{
    // A question mark on a grey tile: a child who has no picture of its own
    // yet (its profile cannot be read) is someone, but neither the guest's
    // figure nor any child's picture.
    const int size = std::min(p_box.m_iW, p_box.m_iH);
    const int x = p_box.m_iX;
    const int y = p_box.m_iY;
    Rect(p_box, kUnknownTile);
    const int thick = std::max(2, size / 9);
    const int left = x + size * 3 / 10;
    const int right = x + size * 7 / 10 - thick;
    const int top = y + size / 6;
    const int middle = y + size / 2 - thick / 2;
    const int stemX = x + (size - thick) / 2;
    // The hook: its top, its right side down to the middle, the middle back
    // to the stem, the stem down, and the dot under it.
    Rect({left, top, right + thick - left, thick}, kDrawnShape);
    Rect({left, top, thick, thick * 2}, kDrawnShape);
    Rect({right, top, thick, middle - top}, kDrawnShape);
    Rect({stemX, middle, right + thick - stemX, thick}, kDrawnShape);
    Rect({stemX, middle, thick, size * 7 / 10 - (middle - y)}, kDrawnShape);
    Rect({stemX, y + size * 4 / 5, thick, thick}, kDrawnShape);
}

// Lays p_sText out in the box at the item's size, and whether it fits: the
// engine kept the size (it makes a text smaller when its lines do not fit
// the box's height, or a word its width) and the box's width (it widens the
// box for a word that fits no line), and every glyph lies inside the box.
bool PlayersDraw::LayOut(gfx::TextBox& p_rBox, const PlacedItem& p_rItem, int p_iSize, const std::string& p_sText)
{
    const LayoutBox& place = p_rItem.m_box;
    p_rBox.SetFontSize(p_iSize);
    const unsigned size = p_rBox.m_uiSizeIndex;
    // The engine steps its lines by the font's natural size, whatever the
    // scale to the size asked: lines a line of the layout apart, so that
    // they neither run into each other nor out of the box the layout made
    // for them.
    p_rBox.m_iLineSpacing = PlayersLayout::LineHeight(p_iSize) - m_pFont->GetNaturalSizeAtIndex(size);
    const Fixed scale = p_rBox.m_fScale;
    p_rBox.m_rect[0] = Fixed(place.m_iX);
    p_rBox.m_rect[1] = Fixed(place.m_iY);
    p_rBox.m_rect[2] = Fixed(place.Right());
    p_rBox.m_rect[3] = Fixed(place.Bottom());
    p_rBox.SetText(Literal(p_sText).c_str());
    p_rBox.BuildGeometry();
    if (m_eFit != TextFit::Cut) return true;
    if (p_rBox.m_uiSizeIndex != size || p_rBox.m_fScale != scale || p_rBox.m_rect[2] != Fixed(place.Right()))
        return false;
    for (unsigned q = 0; q < p_rBox.GetQuadCount(); ++q) {
        gfx::Quad2D* quad = p_rBox.GetQuad(q);
        if (quad == nullptr) continue;
        const gfx::Box& glyph = quad->GetBoundingBox();
        if (glyph.minX < Fixed(place.m_iX) || glyph.maxX > Fixed(place.Right()) || glyph.minY < Fixed(place.m_iY) ||
            glyph.maxY > Fixed(place.Bottom()))
            return false;
    }
    return true;
}

void PlayersDraw::Text(const PlacedItem& p_rItem)
{
    if (m_pFont == nullptr) return;
    if (m_uTexts == m_lTexts.size()) m_lTexts.emplace_back(new gfx::TextBox());
    gfx::TextBox& box = *m_lTexts[m_uTexts++];
    box.SetFont(m_pFont);
    // The text is drawn at the size the layout gives it, or smaller down to
    // the smallest a child reads when it does not fit its box, never below:
    // one still too long (a long name on a small screen) is cut there after
    // the most characters that fit, with an ellipsis after them.
    box.m_bAutoResize = m_eFit == TextFit::Shrink;
    box.SetAlignment(p_rItem.m_eAlign == PlacedItem::Align::Left    ? gfx::TextBox::ALIGN_LEFT
                     : p_rItem.m_eAlign == PlacedItem::Align::Right ? gfx::TextBox::ALIGN_RIGHT
                                                                    : gfx::TextBox::ALIGN_CENTER_H);
    box.SetAlignment(p_rItem.m_bTop ? gfx::TextBox::ALIGN_TOP : gfx::TextBox::ALIGN_CENTER_V);
    int size = p_rItem.m_iSize;
    const int smallest = std::min(size, PlayersLayout::SmallestReadableSize(m_layout.Width()));
    while (!LayOut(box, p_rItem, size, p_rItem.m_sText) && m_eFit == TextFit::Cut && size > smallest) --size;
    if (size == smallest && m_eFit == TextFit::Cut && !LayOut(box, p_rItem, size, p_rItem.m_sText)) {
        const std::string ellipsis = FontDraws(m_pFont, 0x2026) ? "\xE2\x80\xA6" : "...";
        // The characters' starts, so that a cut never splits one.
        std::vector<size_t> starts;
        for (size_t i = 0; i < p_rItem.m_sText.size(); ++i)
            if ((static_cast<unsigned char>(p_rItem.m_sText[i]) & 0xC0) != 0x80) starts.push_back(i);
        // The most characters kept that fit: fewer always fit once more do.
        size_t low = 0, high = starts.empty() ? 0 : starts.size() - 1;
        while (low < high) {
            const size_t keep = (low + high + 1) / 2;
            if (LayOut(box, p_rItem, size, TrimEnd(p_rItem.m_sText.substr(0, starts[keep])) + ellipsis))
                low = keep;
            else
                high = keep - 1;
        }
        LayOut(box, p_rItem, size, low == 0 ? ellipsis : TrimEnd(p_rItem.m_sText.substr(0, starts[low])) + ellipsis);
    }
    const uint32_t colour = p_rItem.m_uColour;
    const gfx::Color4 colour4 = {Fixed(static_cast<int>((colour >> 16) & 0xFF)) / Fixed(255),
                                 Fixed(static_cast<int>((colour >> 8) & 0xFF)) / Fixed(255),
                                 Fixed(static_cast<int>(colour & 0xFF)) / Fixed(255), Fixed(1)};
    box.SetColor(colour4, gfx::TextBox::CHANGE_ALL);
    m_lDrawn.push_back({nullptr, &box, &p_rItem});
}

void PlayersDraw::Lay(const PlayersFlow& p_rFlow, const std::function<void(std::vector<PlacedItem>&)>& p_fAlter)
{
    m_layout.Place(p_rFlow);
    if (!p_fAlter) {
        Build(m_layout.Items());
        return;
    }
    m_lAltered = m_layout.Items();
    p_fAlter(m_lAltered);
    Build(m_lAltered);
}

void PlayersDraw::Draw(const PlayersFlow& p_rFlow, bool p_bChanged)
{
    if (p_bChanged || m_lDrawn.empty()) Lay(p_rFlow);
    for (const Drawn& drawn : m_lDrawn) {
        if (drawn.m_pQuad)
            drawn.m_pQuad->Render();
        else
            drawn.m_pText->Draw();
    }
}

void PlayersDraw::Build(const std::vector<PlacedItem>& p_lItems)
{
    m_lDrawn.clear();
    m_lRectPlaces.clear();
    m_uRects = 0;
    m_uTexts = 0;
    for (size_t& used : m_aShapesUsed) used = 0;
    Rect({0, 0, m_layout.Width(), m_layout.Height()}, kBackground);
    for (const PlacedItem& item : p_lItems) {
        switch (item.m_eKind) {
            case PlacedItem::Kind::Panel:
            case PlacedItem::Kind::Control:
                Rect(item.m_box, item.m_uColour);
                break;
            case PlacedItem::Kind::Picture:
                Picture(item.m_iPicture, item.m_box);
                break;
            case PlacedItem::Kind::Text:
                Text(item);
                break;
        }
    }
}

}  // namespace zoqhost
