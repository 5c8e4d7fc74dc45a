#ifndef SCN_TEXTNODE_H
#define SCN_TEXTNODE_H

#include "math/MATH_Fixed.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_Node.h"

namespace gfx {
class Font;
class TextBox;
}  // namespace gfx

namespace scene {

class Camera3D;

// A node showing a block of laid-out text at its place in the scene: on the
// screen around the projection of its world position (drawn by the scene's
// text pass, Render with a camera), or in the world as flat glyph quads
// carried by its world transform (drawn by the scene's main pass, Render).
// The text is laid out again at every drawing.
class TextNode : public Node {
public:
    static const unsigned kDefaultFontSize = 128;
    // The font of text nodes made without one; empty until set.
    static char s_strDefaultFont[kDefaultFontSize];

    enum Anchor { ANCHOR_CENTRE = 0, ANCHOR_CORNER = 1 };

    // A text box with the named font (null or empty: the default font), the
    // font size and the text. p_iWorldPlaced 1 places the text in the world,
    // 0 on the screen; p_iAnchor 1 hangs the rectangle from the node's point,
    // any other value centres it there.
    TextNode(Scene3D* p_pScene, const char* p_szFont, int p_iFontSize, const char* p_szText, math::Fixed p_fWidth,
             math::Fixed p_fHeight, int p_iAnchor, int p_iWorldPlaced);
    // Deletes the text box and gives back its font.
    ~TextNode() override;

    // The typewriter reveal of the text box (and nothing else: nodes hung
    // below a text node are not updated through it).
    void Update(math::Fixed p_fDt) override;
    // World-placed text only.
    void Render() override;
    // Screen-placed text only, for that camera; nothing without a camera.
    virtual void Render(Camera3D* p_pCamera);

    gfx::TextBox* GetTextBox() const { return m_pTextBox; }

    gfx::TextBox* m_pTextBox;
    math::Fixed m_fWidth;
    math::Fixed m_fHeight;
    // Pixels from the viewport's top-left corner (y down) and depth, as the
    // last screen drawing projected the node.
    math::Vec3D m_vProjected;
    int m_iAnchor;
    int m_iWorldPlaced;

private:
    // Writes the rectangle into the box and every outline box behind it.
    void SetRect(math::Fixed p_left, math::Fixed p_top, math::Fixed p_right, math::Fixed p_bottom);

    gfx::Font* m_pFont;
};

}  // namespace scene

#endif
