/*
 * Holds values that are plain text: strings with their file and sprite animation variants, and the
 * category heading. The string kinds share one inline buffer and one packed form, and the variants
 * override only what differs, such as parameters, copying or where the text comes from. A category
 * keeps no buffer and uses its group text as the value. Values pass to and from fields as
 * character buffers, so the size a field must have depends on the property.
 */
#include "ent/ENT_PropertyString.h"

#include "ZUL_String.h"
#include "ent/ENT_Packed.h"
#include "gfx/2D/GFX_Sprite.h"

namespace ent {

// ---- string, dir, text -------------------------------------------------------

void StringProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    str::cpy(p_szBuffer, p_uSize, m_szValue);
}

void StringProperty::SetString(const char* p_szText)
{
    if (p_szText) str::cpy(m_szValue, kTextSize, p_szText);
}

// The field must hold at least m_uMaxLength bytes, so SetParams has to run first for a smaller
// one. GetString is virtual, so a sprite animation can deliver its sprite's current name here.
void StringProperty::GetValue(void* p_pOut) const
{
    GetString(static_cast<char*>(p_pOut), m_uMaxLength);
}

void StringProperty::SetValue(const void* p_pIn)
{
    SetString(static_cast<const char*>(p_pIn));
}

void StringProperty::SetParams(const Params* p_pParams)
{
    // Only the low 16 bits are kept: 70000 becomes 4464. The limit bounds GetValue alone; the
    // stored text may be longer.
    if (p_pParams) m_uMaxLength = static_cast<uint16_t>(p_pParams->m_uMaxLength & 0xFFFF);
}

void StringProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendText(p_ms, m_szValue);
}

bool StringProperty::Read(dravik::MemoryStream& p_ms)
{
    // Reading into a local buffer first leaves the old value untouched when the data is cut off.
    char sz[kTextSize];
    if (!packed::TakeText(p_ms, sz, sizeof(sz))) return false;
    str::cpy(m_szValue, kTextSize, sz);
    return true;
}

bool StringProperty::Equals(const Property* p_pOther) const
{
    if (!Property::Equals(p_pOther)) return false;
    char sz[kTextSize] = {};
    p_pOther->GetString(sz, sizeof(sz));
    return str::cmp(sz, m_szValue) == 0;
}

void StringProperty::CopyValueTo(Property* p_pCopy) const
{
    str::cpy(static_cast<StringProperty*>(p_pCopy)->m_szValue, kTextSize, m_szValue);
}

// ---- file ------------------------------------------------------------------

FileProperty::~FileProperty()
{
    delete[] m_szFilter;
}

void FileProperty::SetParams(const Params* p_pParams)
{
    if (!p_pParams) return;
    // The old filter is freed before the new one is copied, so the parameters must not point at
    // this property's own filter. A null filter is stored as an empty text.
    delete[] m_szFilter;
    m_szFilter = str::dup(p_pParams->m_szFilter ? p_pParams->m_szFilter : "");
    m_uMaxLength = static_cast<uint16_t>(p_pParams->m_uMaxLength & 0xFFFF);
    m_uFlag = static_cast<uint8_t>(p_pParams->m_uFlag & 0xFF);
}

void FileProperty::CopyValueTo(Property* p_pCopy) const
{
    StringProperty::CopyValueTo(p_pCopy);
    FileProperty* pCopy = static_cast<FileProperty*>(p_pCopy);
    delete[] pCopy->m_szFilter;
    // The copy needs its own filter text, since each property frees its filter in the destructor.
    pCopy->m_szFilter = m_szFilter ? str::dup(m_szFilter) : nullptr;
    pCopy->m_uFlag = m_uFlag;
}

// ---- sprite_anim -------------------------------------------------------------

void SpriteAnimProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    // A text of its own wins. The sprite is asked anew on each call, so the answer follows its
    // animation; if it has no name to give, the empty text is returned.
    if (!m_szValue[0] && m_pSourceSprite) {
        const char* szAnim = m_pSourceSprite->GetCurrentAnimName();
        if (szAnim) {
            str::cpy(p_szBuffer, p_uSize, szAnim);
            return;
        }
    }
    StringProperty::GetString(p_szBuffer, p_uSize);
}

void SpriteAnimProperty::SetParams(const Params* p_pParams)
{
    // Only the pointer is kept, so the sprite must outlive this property and its copies, which
    // share it.
    if (p_pParams) m_pSourceSprite = p_pParams->m_pSprite;
}

void SpriteAnimProperty::CopyValueTo(Property* p_pCopy) const
{
    StringProperty::CopyValueTo(p_pCopy);
    static_cast<SpriteAnimProperty*>(p_pCopy)->m_pSourceSprite = m_pSourceSprite;
}

// ---- category --------------------------------------------------------------

void CategoryProperty::GetString(char* p_szBuffer, unsigned p_uSize) const
{
    // The group text goes through "%s" so that a percent sign in it is not taken as a format.
    str::print(p_szBuffer, p_uSize, "%s", m_szGroup);
}

void CategoryProperty::SetString(const char* p_szText)
{
    if (p_szText) SetGroup(p_szText);
}

void CategoryProperty::GetValue(void* p_pOut) const
{
    // No maximum length applies here, so the field must be a buffer of full kTextSize.
    GetString(static_cast<char*>(p_pOut), kTextSize);
}

void CategoryProperty::SetValue(const void* p_pIn)
{
    SetString(static_cast<const char*>(p_pIn));
}

void CategoryProperty::Write(dravik::MemoryStream& p_ms) const
{
    packed::AppendText(p_ms, m_szGroup);
}

bool CategoryProperty::Read(dravik::MemoryStream& p_ms)
{
    char sz[kTextSize];
    if (!packed::TakeText(p_ms, sz, sizeof(sz))) return false;
    SetGroup(sz);
    return true;
}

}  // namespace ent
