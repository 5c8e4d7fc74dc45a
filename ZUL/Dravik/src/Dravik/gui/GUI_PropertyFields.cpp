// Field declarations the views share for their property sets.
#include "gui/GUI_PropertyFields.h"

#include "ZUL_String.h"
#include "gui/GUI_Content.h"
#include "gui/GUI_View.h"

namespace gui {

// A label and a pattern parted by a bar, the form that Windows file dialogs take.
const char* const g_szFontFileFilter = "FNT Files (*.fnt)|*.fnt";

void SerializeBool(ent::PropertyStream* p_pStream, const char* p_szName, bool& p_b)
{
    p_pStream->Serialize(ent::PT_BOOL, p_szName, &p_b, nullptr, true, nullptr);
}

// The stream works on its own colour type, so the value passes through a local and is written back
// in both modes.
void SerializeColor(ent::PropertyStream* p_pStream, const char* p_szName, gfx::Color4& p_c)
{
    ent::ColorRGBA c{p_c.r, p_c.g, p_c.b, p_c.a};
    p_pStream->Serialize(ent::PT_COLOR_RGBA, p_szName, &c, nullptr, true, nullptr);
    p_c = gfx::Color4{c.r, c.g, c.b, c.a};
}

bool SerializeText(ent::PropertyStream* p_pStream, const char* p_szName, char* p_szBuffer, unsigned p_uSize)
{
    // The stream writes into the caller's buffer, so the earlier text must be kept to notice a
    // change. A difference in case counts as one.
    char szBefore[ent::Property::kTextSize];
    str::cpy(szBefore, sizeof szBefore, p_szBuffer);
    const ent::Property::Params params = ent::Property::Params::MaxLength(p_uSize);
    p_pStream->Serialize(ent::PT_STRING, p_szName, p_szBuffer, &params, true, nullptr);
    return IsApplying(p_pStream) && str::cmp(szBefore, p_szBuffer) != 0;
}

bool SerializeFile(ent::PropertyStream* p_pStream, const char* p_szName, char* p_szBuffer, const char* p_szFilter)
{
    char szBefore[ent::Property::kTextSize];
    str::cpy(szBefore, sizeof szBefore, p_szBuffer);
    const ent::Property::Params params = ent::Property::Params::File(ent::Property::kTextSize, p_szFilter, 0);
    p_pStream->Serialize(ent::PT_FILE, p_szName, p_szBuffer, &params, true, nullptr);
    if (!IsApplying(p_pStream) || str::cmp(szBefore, p_szBuffer) == 0) return false;
    // An empty path skips the check, since it is the way to clear the file. For a refused path the
    // old text is put back before false is returned, so the caller's buffer never keeps it.
    if (p_szBuffer[0] != '\0' && CheckedContentPath(p_szBuffer, p_szName) == nullptr) {
        str::cpy(p_szBuffer, ent::Property::kTextSize, szBefore);
        return false;
    }
    return true;
}

bool SerializeTextAlign(ent::PropertyStream* p_pStream, const char* p_szName, gfx::TextBox::eAlign& p_eAlign,
                        bool p_bHorizontal)
{
    const ent::Property::Params params = ent::Property::Params::Literals(
        p_bHorizontal ? View::s_strHorizontalAligmentLiterals : View::s_strVerticalAligmentLiterals);
    // The stream sees an index into the chosen literals, so the alignment is converted to one axis
    // here and back again after applying.
    int32_t i = p_bHorizontal ? static_cast<int32_t>(gfx::TextBox::GetTextAlignmentAsHorizontalAlignment(p_eAlign))
                              : static_cast<int32_t>(gfx::TextBox::GetTextAlignmentAsVerticalAlignment(p_eAlign));
    p_pStream->Serialize(ent::PT_ENUM, p_szName, &i, &params, true, nullptr);
    // When collecting, the caller's alignment is left untouched.
    if (!IsApplying(p_pStream)) return false;
    const gfx::TextBox::eAlign e =
        p_bHorizontal
            ? gfx::TextBox::GetTextAlignmentFromHorizontalAlignment(static_cast<gfx::TextBox::eHorizontalAlign>(i))
            : gfx::TextBox::GetTextAlignmentFromVerticalAlignment(static_cast<gfx::TextBox::eVerticalAlign>(i));
    if (e == p_eAlign) return false;
    p_eAlign = e;
    return true;
}

void GiveFontToBox(gfx::TextBox* p_pBox, gfx::Font* p_pFont)
{
    if (p_pBox == nullptr) return;
    // SetFont runs first, also with null, and the fields are cleared by hand afterwards. The
    // outline box is deleted and its pointer nulled so that it cannot be used or freed again; a
    // quad count of 0 leaves nothing to draw.
    p_pBox->SetFont(p_pFont);
    if (p_pFont != nullptr) return;
    p_pBox->m_pFont = nullptr;
    delete p_pBox->m_pOutlineBox;
    p_pBox->m_pOutlineBox = nullptr;
    p_pBox->m_bSizePending = true;
    p_pBox->m_uiQuadCount = 0;
}

void HideFromEditor(ent::PropertyStream* p_pStream, const char* p_szName)
{
    if (ent::Property* p = p_pStream->GetProperty(p_szName)) p->SetVisibleInEditor(false);
}

}  // namespace gui
