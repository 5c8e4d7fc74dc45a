/*
 * Implements one OpenGL ES 1.1 texture object behind the general Texture interface. CreateTexture
 * obtains the GL name, SetData fills it, and the filter and wrap setters then act on whichever
 * texture is bound, so Bind must come before them. Binding goes through the render state when
 * there is one, and DestroyTexture and Invalidate take the texture out of that state's cache once
 * its name is gone.
 */
#include "gfx/gles11/GFX_Texture_GLES11.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "gfx/common/GFX_State.h"

namespace gfx {

// ES 1.1 wants the internal format equal to the format, so this table and the next hold the same
// values.
const unsigned gs_aNumComponentMap[18] = {GL_RGBA, GL_RGBA, GL_RGB, GL_RGB, GL_RGBA};
const unsigned gs_aFormatMap[18] = {GL_RGBA, GL_RGBA, GL_RGB, GL_RGB, GL_RGBA};
const unsigned gs_aTexTypeMap[18] = {GL_UNSIGNED_SHORT_4_4_4_4, GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_SHORT_5_6_5,
                                     GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE};

TextureGLES11::TextureGLES11() : m_uiGLName(0), m_bMipmapRequest(false) {}

TextureGLES11::~TextureGLES11()
{
    // Called with the name as it is: GL ignores 0, which an invalidated or
    // never created texture holds, so the old name is never deleted.
    GLuint uName = m_uiGLName;
    glDeleteTextures(1, &uName);
}

void TextureGLES11::Bind(unsigned char p_ucUnit)
{
    // Without a render state the unit is ignored and the texture goes to whichever unit is active.
    if (State::m_pInstance != nullptr)
        State::m_pInstance->BindTexture(this, p_ucUnit);
    else
        glBindTexture(GL_TEXTURE_2D, m_uiGLName);
}

void TextureGLES11::SetData(unsigned p_uiWidth, unsigned p_uiHeight, Format p_eFormat, const void* p_pPixels,
                            unsigned p_uiLevel)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_uiGLName);
    Texture::SetData(p_uiWidth, p_uiHeight, p_eFormat, p_pPixels, p_uiLevel);
    // glTexImage2D fills the texture bound at that moment, so this bind has to stay ahead of the
    // upload.
    Bind(static_cast<unsigned char>(0));
    m_bMipmapRequest = false;
    // Formats 18 and up, such as 20, use entry 5, whose three values are 0, so the index stays
    // inside the tables.
    const unsigned i = unsigned(p_eFormat) < 18 ? unsigned(p_eFormat) : 5;
    glTexImage2D(GL_TEXTURE_2D, GLint(p_uiLevel), GLint(gs_aNumComponentMap[i]), GLsizei(p_uiWidth),
                 GLsizei(p_uiHeight), 0, gs_aFormatMap[i], gs_aTexTypeMap[i], p_pPixels);
}

void TextureGLES11::CreateTexture()
{
    GLuint uName = 0;
    glGenTextures(1, &uName);
    // A name held before is overwritten, not deleted: call DestroyTexture first.
    m_uiGLName = uName;
}

void TextureGLES11::CreateRenderTargetTexture(unsigned, unsigned, Format) {}

void TextureGLES11::DestroyTexture()
{
    if (m_uiGLName == 0) return;
    GLuint uName = m_uiGLName;
    glDeleteTextures(1, &uName);
    m_uiGLName = 0;
    // GL unbinds a deleted name; the render state's cache must not keep it.
    if (State::m_pInstance != nullptr) State::m_pInstance->RemoveTextureFromBoundCache(this);
}

void TextureGLES11::Invalidate()
{
    m_uiGLName = 0;
    // A texture at this address must reach GL again on its next bind.
    if (State::m_pInstance != nullptr) State::m_pInstance->RemoveTextureFromBoundCache(this);
}

bool TextureGLES11::Created() const
{
    return m_uiGLName != 0;
}

void TextureGLES11::GenerateMipmaps()
{
    // The next SetData clears this flag again.
    m_bMipmapRequest = true;
}

bool TextureGLES11::LoadFromDDS(const char*, Format, unsigned)
{
    return false;
}

bool TextureGLES11::LoadFromDDS(const char*, const void*, unsigned, Format, unsigned)
{
    return false;
}

void TextureGLES11::ApplyFilterModeMin(TexFilterMode, unsigned)
{
    // GL's default minifying filter needs mipmaps, and a texture with level 0 alone would be
    // incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void TextureGLES11::ApplyFilterModeMax(TexFilterMode p_eMode, unsigned)
{
    // Magnifying knows no mipmap filter, so TEXFILTER_MIPMAP becomes GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p_eMode == TEXFILTER_NEAREST ? GL_NEAREST : GL_LINEAR);
}

namespace {

void ApplyWrap(GLenum p_eAxis, TexWrapMode p_eMode)
{
    switch (p_eMode) {
        case TEXWRAP_CLAMP:
            glTexParameteri(GL_TEXTURE_2D, p_eAxis, GL_CLAMP_TO_EDGE);
            break;
        case TEXWRAP_REPEAT:
            glTexParameteri(GL_TEXTURE_2D, p_eAxis, GL_REPEAT);
            break;
        case TEXWRAP_MIRRORED_REPEAT:
            glTexParameteri(GL_TEXTURE_2D, p_eAxis, GL_MIRRORED_REPEAT_OES);
            break;
    }
}

}  // namespace

void TextureGLES11::ApplyWrapModeU(TexWrapMode p_eMode, unsigned)
{
    ApplyWrap(GL_TEXTURE_WRAP_S, p_eMode);
}

void TextureGLES11::ApplyWrapModeV(TexWrapMode p_eMode, unsigned)
{
    ApplyWrap(GL_TEXTURE_WRAP_T, p_eMode);
}

}  // namespace gfx
