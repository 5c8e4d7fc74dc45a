/*
 * Replaces shader programs with fixed-function GL state. BuildShaders looks the vertex program's
 * name up in a table and stores a mode, and ApplyMaterialInstance switches on that mode to set
 * texturing, filters, lighting and colour. The projection matrix is loaded per view and the
 * world-view matrix per object, both taken from the shared State. GL is written directly and the
 * State's cached fields are updated beside it; if the two drifted apart, later cached setters
 * would skip calls that are needed.
 */
#include "gfx/gles11/GFX_MaterialPassGLES11.h"

#include <GLES/gl.h>

#include "ZUL_String.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_Texture.h"
#include "gfx/gles11/GFX_State_GLES11.h"

namespace gfx {

namespace {

// One row ties a vertex program name to a mode and says whether the material gets a g_texture0
// parameter at index 0.
struct ProgramMode {
    const char* vertexShader;
    int mode;
    bool registersTexture;
};

// In the order the names are compared.
const ProgramMode kProgramModes[] = {
    {"quad.fx:vs_main", MaterialPassGLES11::MODE_TEXTURED, true},
    {"pos.fx:vs_main", MaterialPassGLES11::MODE_POSITION, false},
    {"pos_color.fx:vs_main", MaterialPassGLES11::MODE_COLOR, false},
    {"font.fx:vs_main", MaterialPassGLES11::MODE_FONT, true},
    {"skinning.fx:vs_main", MaterialPassGLES11::MODE_SKINNING, false},
    {"pos_tex_color_pfx.fx:vs_main", MaterialPassGLES11::MODE_TEXTURED, true},
};

// Zero means nearest and any other value linear. Neither result uses mipmaps, even as a minifying
// filter.
GLint FilterOf(uint8_t p_uFilter)
{
    return p_uFilter ? GL_LINEAR : GL_NEAREST;
}

// The fixed-function settings of a pass go to GL on every apply. The render
// state is told what they set, so that its cached setters keep comparing
// with what GL holds.
void SelectUnitZero(State* p_pState)
{
    glActiveTexture(GL_TEXTURE0);
    // The active unit is cached only in StateGLES11, so a State of another type is left alone.
    if (StateGLES11* pDevice = dynamic_cast<StateGLES11*>(p_pState)) pDevice->m_uActiveTextureUnit = 0;
}

void SetTexturing(State* p_pState, bool p_bOn)
{
    if (p_bOn)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    p_pState->m_abEnabled[RENDERSTATE_TEXTURE_2D] = p_bOn;
    // ApplyState compares against this per-unit flag, not only the general one above. Index 0 is
    // right because callers run SelectUnitZero first.
    if (StateGLES11* pDevice = dynamic_cast<StateGLES11*>(p_pState)) pDevice->m_abTexture2D[0] = p_bOn ? 1 : 0;
}

}  // namespace

// MODE_POSITION stays in force if BuildShaders finds no matching name.
MaterialPassGLES11::MaterialPassGLES11(MaterialTechnique* p_pTechnique)
    : MaterialPass(p_pTechnique), mode(MODE_POSITION)
{
}

MaterialPassGLES11::~MaterialPassGLES11() {}

bool MaterialPassGLES11::BuildShaders()
{
    for (const ProgramMode& m : kProgramModes) {
        if (str::cmp(vertexShader, m.vertexShader) != 0) continue;
        mode = m.mode;
        Material* pMaterial = GetParentMaterial();
        if (m.registersTexture && pMaterial) pMaterial->RegisterTextureParam("g_texture0", 0);
        return true;
    }
    return false;
}

// Returns -1 for an attribute the mode does not use. Textured modes place position at 0, colour at
// 1 and the texture coordinate at 2; MODE_SKINNING falls to the default and has no positions.
int MaterialPassGLES11::GetAttributePosition(Attribute p_eAttribute) const
{
    switch (mode) {
        case MODE_TEXTURED:
        case MODE_TEXTURED_2:
        case MODE_FONT:
            if (p_eAttribute == ATTR_POSITION) return 0;
            if (p_eAttribute == ATTR_TEXCOORD0) return 2;
            if (p_eAttribute == ATTR_COLOR) return 1;
            return -1;
        case MODE_POSITION:
            return p_eAttribute == ATTR_POSITION ? 0 : -1;
        case MODE_COLOR:
            if (p_eAttribute == ATTR_POSITION) return 0;
            if (p_eAttribute == ATTR_COLOR) return 1;
            return -1;
        default:
            return -1;
    }
}

void MaterialPassGLES11::ApplyMaterialInstance(const MaterialInstance* p_pInstance)
{
    State* s = State::m_pInstance;
    if (!s) return;
    switch (mode) {
        case MODE_TEXTURED:
        case MODE_TEXTURED_2:
        case MODE_FONT:
        case MODE_SKINNING: {
            // BindTexture returns early on a cache hit without selecting a unit, so unit 0 has to
            // be made active here for the environment and filter calls below.
            SelectUnitZero(s);
            SetTexturing(s, true);
            const Texture* pTexture = p_pInstance ? p_pInstance->GetSlotTexture(0).get() : nullptr;
            s->BindTexture(pTexture, 0);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            s->m_aeTextureMode[0] = TEXMODE_MODULATE;
            // Zero-initialised, so without an instance both filters come out as nearest.
            static const SamplerState s_none = {};
            const SamplerState& sampler = p_pInstance ? p_pInstance->GetSampler(0) : s_none;
            // Filters belong to the bound texture object, so they follow the bind and are sent
            // again on each apply.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(sampler.minFilter));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(sampler.magFilter));
            break;
        }
        case MODE_POSITION:
            SelectUnitZero(s);
            SetTexturing(s, false);
            glDisable(GL_LIGHTING);
            s->m_abEnabled[RENDERSTATE_LIGHTING] = false;
            // 0x10000 is 1.0 in 16.16, giving opaque white. With lighting on, GL would compute the
            // colour instead of using this one.
            glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
            break;
        case MODE_COLOR:
            SelectUnitZero(s);
            SetTexturing(s, false);
            break;
        default:
            break;
    }
}

namespace {

// glMatrixMode goes to GL on every load; the render state's cached mode
// follows it.
void LoadMatrix(State* p_pState, MatrixMode p_eMode, GLenum p_eGLMode, const math::Matrix4& p_m)
{
    static_assert(sizeof(math::Fixed) == sizeof(GLfixed), "a 16.16 value is a GLfixed");
    glMatrixMode(p_eGLMode);
    p_pState->m_eMatrixMode = p_eMode;
    // GL reads sixteen values in column order into the matrix selected just above.
    glLoadMatrixx(reinterpret_cast<const GLfixed*>(p_m.m_aElements));
}

}  // namespace

void MaterialPassGLES11::ApplyPerViewParams()
{
    State* s = State::m_pInstance;
    if (s) LoadMatrix(s, MATRIXMODE_PROJECTION, GL_PROJECTION, s->GetProjectionMatrix());
}

void MaterialPassGLES11::ApplyPerObjectParams()
{
    State* s = State::m_pInstance;
    if (!s) return;
    // Runs before m_mWorldView is read directly below.
    s->UpdateObjectMatrices();
    LoadMatrix(s, MATRIXMODE_MODELVIEW, GL_MODELVIEW, s->m_mWorldView);
}

}  // namespace gfx
