#ifndef GUI_PROPERTYFIELDS_H
#define GUI_PROPERTYFIELDS_H

// Field declarations the views share for their property sets: each declares
// one field to the stream (collect or apply) and, where a caller acts on a
// change, tells whether the applied value differs from the one before.
#include "ent/ENT_PropertyStream.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gfx/common/GFX_Color.h"

namespace gui {

// The filter of font file properties.
extern const char* const g_szFontFileFilter;

inline bool IsApplying(const ent::PropertyStream* p_pStream)
{
    return p_pStream->m_iMode == ent::PropertyStream::MODE_APPLY;
}

void SerializeBool(ent::PropertyStream* p_pStream, const char* p_szName, bool& p_b);
void SerializeColor(ent::PropertyStream* p_pStream, const char* p_szName, gfx::Color4& p_c);

// A text field held in a caller's buffer of p_uSize bytes (at most 256).
// True when applying changed the text.
bool SerializeText(ent::PropertyStream* p_pStream, const char* p_szName, char* p_szBuffer, unsigned p_uSize);

// A file property of 256 characters in a caller's buffer of 256 bytes. True
// when applying brought a different path that may be used: an empty one, or
// one that stays under the title folder. A path that is absolute or climbs
// out with ".." is refused with a log line, and the buffer gets its earlier
// text back.
bool SerializeFile(ent::PropertyStream* p_pStream, const char* p_szName, char* p_szBuffer, const char* p_szFilter);

// A text alignment shown as the view's alignment words ("Left", "Center",
// "Right" or "Top", "Center", "Bottom") and read back. True when applying
// changed it.
bool SerializeTextAlign(ent::PropertyStream* p_pStream, const char* p_szName, gfx::TextBox::eAlign& p_eAlign,
                        bool p_bHorizontal);

// Gives a text box its font. Without one the box lets go of the font it had
// (and of that font's outline companion), after the warning the box logs,
// and shows nothing until a font is set: the font it had may be gone.
void GiveFontToBox(gfx::TextBox* p_pBox, gfx::Font* p_pFont);

// Hides a property of the stream, when it holds one, from the editor.
void HideFromEditor(ent::PropertyStream* p_pStream, const char* p_szName);

}  // namespace gui

#endif
