#ifndef GUI_CONTENT_H
#define GUI_CONTENT_H

// Helpers the widgets share for what they read from screen files.
#include <cstdint>

#include "gfx/common/GFX_Color.h"
#include "math/MATH_Fixed.h"
#include "xml/XML_Writer.h"

namespace gfx {
class Texture;
}

namespace gui {

// True only for the word "true" in any case.
bool IsTrueWord(const char* p_szValue);

// A path read from a screen or atlas file stays under the title folder: not
// empty, not absolute, no drive letter and no ".." component.
bool IsSafeContentPath(const char* p_szPath);

// A path from content, checked: the path itself when it is safe; otherwise a
// logged refusal naming the attribute, and null.
const char* CheckedContentPath(const char* p_szPath, const char* p_szWhat);

// Copies p_szSrc into p_pDest (p_uSize bytes) with "#LANGUAGE" replaced by the
// text-table language: every occurrence, or only the first. The search goes on
// after each inserted language, so a language that itself holds the marker is
// inserted once and never searched again; the result is cut to the buffer.
void ReplaceLanguage(char* p_pDest, unsigned p_uSize, const char* p_szSrc, bool p_bAll);

// Whether a texture can answer per-pixel questions: its pixels are kept in
// memory, or it has an opacity mask.
bool HasPixelData(const gfx::Texture* p_pTexture);

// Adds an attribute to an element being written; the name must outlive the
// element (a literal or a string of the view), the value is copied.
inline void AddAttribute(xml::Writer::Element* p_pElement, const char* p_szName, const char* p_szValue)
{
    p_pElement->m_lNames.Add(p_szName);
    p_pElement->AddValue(p_szValue != nullptr ? p_szValue : "");
}

// A colour component (1.0 full) as the whole part of value x 255, the way
// widgets colour their quads.
inline uint8_t ColorByte(math::Fixed p_f)
{
    return static_cast<uint8_t>((p_f * math::Fixed(255)).ToInt());
}

inline gfx::Color4b ColorBytes(const gfx::Color4& p_c)
{
    return gfx::Color4b{ColorByte(p_c.r), ColorByte(p_c.g), ColorByte(p_c.b), ColorByte(p_c.a)};
}

}  // namespace gui

#endif
