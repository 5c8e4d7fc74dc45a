#ifndef ENT_PROPERTYSTRING_H
#define ENT_PROPERTYSTRING_H

#include "ent/ENT_Property.h"

namespace ent {

// A text held inline (at most 255 characters). The caller's variable is a
// text buffer of at least the maximum length in force (256 unless set by
// parameters); it is packed as the text and its zero.
class StringProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_STRING; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void SetParams(const Params* p_pParams) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;
    bool Equals(const Property* p_pOther) const override;

    const char* GetText() const { return m_szValue; }

    char m_szValue[kTextSize] = {};
    uint16_t m_uMaxLength = kTextSize;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class FileProperty : public StringProperty {
public:
    ~FileProperty() override;
    E_PropertyType GetType() const override { return PT_FILE; }
    void SetParams(const Params* p_pParams) override;

    // An editor's file filter and flag; only stored and copied.
    char* m_szFilter = nullptr;
    uint8_t m_uFlag = 0;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

class DirProperty : public StringProperty {
public:
    E_PropertyType GetType() const override { return PT_DIR; }
};

class TextProperty : public StringProperty {
public:
    E_PropertyType GetType() const override { return PT_TEXT; }
};

// The name of a sprite animation. With no text of its own it answers the
// current animation of its source sprite, read from the sprite itself (the
// property never changes the sprite).
class SpriteAnimProperty : public StringProperty {
public:
    E_PropertyType GetType() const override { return PT_SPRITE_ANIM; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetParams(const Params* p_pParams) override;

    gfx::Sprite* m_pSourceSprite = nullptr;

protected:
    void CopyValueTo(Property* p_pCopy) const override;
};

// Heads a group: its value is its own group text, and its visible flag
// shows or hides every property of that group in an editor.
class CategoryProperty : public Property {
public:
    E_PropertyType GetType() const override { return PT_CATEGORY; }
    void GetString(char* p_szBuffer, unsigned p_uSize) const override;
    void SetString(const char* p_szText) override;
    void GetValue(void* p_pOut) const override;
    void SetValue(const void* p_pIn) override;
    void Write(dravik::MemoryStream& p_ms) const override;
    bool Read(dravik::MemoryStream& p_ms) override;

protected:
    void CopyValueTo(Property* p_pCopy) const override { (void)p_pCopy; }
};

}  // namespace ent

#endif
