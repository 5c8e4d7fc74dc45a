// The cached setters: each reaches GL only on a change, through the enum
// tables of the back end; values outside a table change nothing.
#include "StateFixture.h"

namespace gfxtest {
namespace {

using namespace gfx;

// Calls the setters of the render state and compares the recorded GL calls with exact lists. What
// a setter sends depends on what is cached, so tests that rely on the defaults begin with
// InitQuietly, and each Take returns just the calls since the one before. Some tests call the
// Apply methods directly, to reach the back end without the setters' own comparison. The last ones
// cover bound textures and buffers, draw counters and queued tasks.
TEST_F(StateTest, EnableAndDisableReachTheDeviceOnlyOnAChange)
{
    InitQuietly();
    m_pState->Enable(RENDERSTATE_BLEND);
    m_pState->Enable(RENDERSTATE_BLEND);
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0BE2)"}));
    m_pState->Disable(RENDERSTATE_BLEND);
    m_pState->Disable(RENDERSTATE_BLEND);
    EXPECT_EQ(Take(), (Calls{"glDisable(0x0BE2)"}));
    EXPECT_TRUE(m_pState->m_abEnabled[RENDERSTATE_BLEND] == false);
}

// m_abEnabled holds one flag per state and can't tell texture units apart, so the common code
// passes each request on and the back end drops the repeats.
TEST_F(StateTest, TexturingIsAlwaysPassedDownAndCachedPerUnitByTheBackEnd)
{
    InitQuietly();
    m_pState->Enable(RENDERSTATE_TEXTURE_2D);
    m_pState->Enable(RENDERSTATE_TEXTURE_2D);
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0DE1)"}));
    // Another unit has its own flag.
    m_pState->SetActiveTextureUnit(1);
    m_pState->Enable(RENDERSTATE_TEXTURE_2D);
    m_pState->Disable(RENDERSTATE_TEXTURE_2D);
    m_pState->Disable(RENDERSTATE_TEXTURE_2D);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C1)", "glEnable(0x0DE1)", "glDisable(0x0DE1)"}));
    m_pState->SetActiveTextureUnit(0);
    // Unit 0 was left on by the first part, so this is a real change even though unit 1 was
    // switched off in between.
    m_pState->ApplyState(false, RENDERSTATE_TEXTURE_2D);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C0)", "glDisable(0x0DE1)"}));
}

TEST_F(StateTest, EveryRenderStateMapsToItsDeviceCalls)
{
    struct Case {
        RenderState eState;
        Calls enable;
        Calls disable;
    };
    // Each row starts with its state off, as Init or the row's own disable leaves it, so both
    // calls count as changes. Two rows do more than toggle a flag: the stencil test also closes
    // the colour mask while it is on, and point sprites also switch coordinate replacement.
    const Case cases[] = {
        {RENDERSTATE_DEPTH_TEST, {"glEnable(0x0B71)"}, {"glDisable(0x0B71)"}},
        {RENDERSTATE_DEPTH_WRITE, {"glDepthMask(1)"}, {"glDepthMask(0)"}},
        {RENDERSTATE_BLEND, {"glEnable(0x0BE2)"}, {"glDisable(0x0BE2)"}},
        {RENDERSTATE_ALPHA_TEST, {"glEnable(0x0BC0)"}, {"glDisable(0x0BC0)"}},
        {RENDERSTATE_STENCIL_TEST,
         {"glEnable(0x0B90)", "glColorMask(0, 0, 0, 0)"},
         {"glDisable(0x0B90)", "glColorMask(1, 1, 1, 1)"}},
        {RENDERSTATE_TEXTURE_2D, {"glEnable(0x0DE1)"}, {"glDisable(0x0DE1)"}},
        {RENDERSTATE_NORMALIZE, {"glEnable(0x0BA1)"}, {"glDisable(0x0BA1)"}},
        {RENDERSTATE_COLOR_MATERIAL, {"glEnable(0x0B57)"}, {"glDisable(0x0B57)"}},
        {RENDERSTATE_LIGHTING, {"glEnable(0x0B50)"}, {"glDisable(0x0B50)"}},
        {RENDERSTATE_CULL_FACE, {"glEnable(0x0B44)"}, {"glDisable(0x0B44)"}},
        {RENDERSTATE_RESERVED_10, {}, {}},
        {RENDERSTATE_POINT_SPRITE,
         {"glEnable(0x8861)", "glTexEnvx(0x8861, 0x8862, 1)"},
         {"glDisable(0x8861)", "glTexEnvx(0x8861, 0x8862, 0)"}},
        {RENDERSTATE_DITHER, {"glEnable(0x0BD0)"}, {"glDisable(0x0BD0)"}},
        {RENDERSTATE_SCISSOR_TEST, {"glEnable(0x0C11)"}, {"glDisable(0x0C11)"}},
    };
    InitQuietly();
    for (const Case& c : cases) {
        m_pState->Enable(c.eState);
        EXPECT_EQ(Take(), c.enable) << c.eState;
        m_pState->Disable(c.eState);
        EXPECT_EQ(Take(), c.disable) << c.eState;
    }
}

TEST_F(StateTest, DisableAllSwitchesOffOnlyWhatIsOnInOrder)
{
    InitQuietly();
    // Scissor goes on before depth, yet depth goes off first: DisableAll follows the order of the
    // states and not the order in which they were enabled. States already off cause no call.
    m_pState->Enable(RENDERSTATE_SCISSOR_TEST);
    m_pState->Enable(RENDERSTATE_DEPTH_TEST);
    Take();
    m_pState->DisableAll();
    EXPECT_EQ(Take(), (Calls{"glDisable(0x0B71)", "glDisable(0x0C11)"}));
}

TEST_F(StateTest, BlendFactorsMapToGL)
{
    // GL numbers zero and one as 0 and 1, but the other factors run from 0x300, so the mapping is
    // no plain offset.
    const unsigned kGL[11] = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308};
    char szExpected[64];
    InitQuietly();
    for (int i = 0; i < 11; ++i) {
        // Pairing i with 10 - i puts each factor once on either side, for example 0x0000 with
        // 0x0308 at i = 0. No pair equals the one before it or the default from Init, so each is
        // sent.
        m_pState->SetBlendMode(static_cast<BlendFactor>(i), static_cast<BlendFactor>(10 - i));
        std::snprintf(szExpected, sizeof(szExpected), "glBlendFunc(0x%04X, 0x%04X)", kGL[i], kGL[10 - i]);
        EXPECT_EQ(Take(), (Calls{szExpected})) << i;
    }
}

TEST_F(StateTest, PredefinedBlendModes)
{
    InitQuietly();
    // Additive comes first because the alpha pair is already the default after Init; asking for
    // alpha straight away would send nothing.
    m_pState->SetBlendMode(PREDEFINED_BLEND_ADDITIVE);
    EXPECT_EQ(Take(), (Calls{"glBlendFunc(0x0302, 0x0001)"}));
    m_pState->SetBlendMode(PREDEFINED_BLEND_ALPHA);
    m_pState->SetBlendMode(PREDEFINED_BLEND_ALPHA);
    EXPECT_EQ(Take(), (Calls{"glBlendFunc(0x0302, 0x0303)"}));
    // Another value stores the unset pair, which the back end cannot map.
    m_pState->SetBlendMode(static_cast<PredefinedBlendMode>(7));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_pState->m_BlendMode.src, BLEND_UNSET);
    EXPECT_EQ(m_pState->m_BlendMode.dst, BLEND_UNSET);
}

TEST_F(StateTest, ComparisonsMapWithGreaterEqualAndNotEqualSwapped)
{
    // Entries 5 and 6 are the exchanged ones: value 5 becomes 0x0206, greater or equal, and value
    // 6 becomes 0x0205, not equal. Reading them as 0x0200 + i would swap the two tests.
    const char* const kGL[8] = {"0x0200", "0x0201", "0x0202", "0x0203", "0x0204", "0x0206", "0x0205", "0x0207"};
    InitQuietly();
    for (int i = 0; i < 8; ++i) {
        m_pState->SetDepthFunc(static_cast<DepthFunc>(i));
        // Raw 0x8000 is 32768 / 65536 = 0.5 in 16.16.
        m_pState->SetAlphaFunc(static_cast<AlphaFunc>(i), Raw(0x8000));
        EXPECT_EQ(Take(), (Calls{std::string("glDepthFunc(") + kGL[i] + ")",
                                 std::string("glAlphaFuncx(") + kGL[i] + ", 32768)"}))
            << i;
    }
    // The loop ended on this same comparison, so the cache already holds it.
    m_pState->SetDepthFunc(COMPARE_ALWAYS);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateTest, AlphaFuncReachesTheDeviceWhenTheReferenceAloneChanges)
{
    InitQuietly();
    // Same function and reference as Init set, so nothing is sent.
    m_pState->SetAlphaFunc(COMPARE_GREATER, math::Fixed());
    EXPECT_TRUE(Take().empty());
    // One raw unit is 1 / 65536, the smallest possible step; the reference is compared exactly,
    // with no tolerance.
    m_pState->SetAlphaFunc(COMPARE_GREATER, Raw(1));
    EXPECT_EQ(Take(), (Calls{"glAlphaFuncx(0x0204, 1)"}));
}

TEST_F(StateTest, CullShadingAndMatrixModes)
{
    InitQuietly();
    // Each change to a culling mode sends glEnable again before glCullFace, even when culling is
    // already on. The repeated CULL_BOTH is dropped, and CULL_NONE only disables, leaving the face
    // setting in GL as it was.
    m_pState->SetCullMode(CULL_BACK);
    m_pState->SetCullMode(CULL_FRONT);
    m_pState->SetCullMode(CULL_BOTH);
    m_pState->SetCullMode(CULL_BOTH);
    m_pState->SetCullMode(CULL_NONE);
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0B44)", "glCullFace(0x0405)", "glEnable(0x0B44)", "glCullFace(0x0404)",
                             "glEnable(0x0B44)", "glCullFace(0x0408)", "glDisable(0x0B44)"}));
    m_pState->SetShadingModel(SHADING_FLAT);
    m_pState->SetShadingModel(SHADING_FLAT);
    m_pState->SetShadingModel(SHADING_SMOOTH);
    EXPECT_EQ(Take(), (Calls{"glShadeModel(0x1D00)", "glShadeModel(0x1D01)"}));
    m_pState->SetMatrixMode(MATRIXMODE_PROJECTION);
    m_pState->SetMatrixMode(MATRIXMODE_PROJECTION);
    m_pState->SetMatrixMode(MATRIXMODE_TEXTURE);
    // Modelview was the mode after Init, but the two changes in between make it a change again.
    m_pState->SetMatrixMode(MATRIXMODE_MODELVIEW);
    EXPECT_EQ(Take(), (Calls{"glMatrixMode(0x1701)", "glMatrixMode(0x1702)", "glMatrixMode(0x1700)"}));
}

TEST_F(StateTest, TextureModesSelectTheUnitAndSetTheEnvironment)
{
    InitQuietly();
    m_pState->SetTextureMode(TEXMODE_MODULATE, 0);
    m_pState->SetTextureMode(TEXMODE_MODULATE, 0);
    EXPECT_EQ(Take(), (Calls{"glTexEnvx(0x2300, 0x2200, 8448)"}));
    // Combine needs its inputs spelled out: 34160 is GL_COMBINE, the RGB function is modulate
    // (8448), and the two sources are the previous stage (34168) and the texture (5890).
    m_pState->SetTextureMode(TEXMODE_COMBINE, 2);
    EXPECT_EQ(Take(),
              (Calls{"glActiveTexture(0x84C2)", "glTexEnvx(0x2300, 0x2200, 34160)", "glTexEnvx(0x2300, 0x8571, 8448)",
                     "glTexEnvx(0x2300, 0x8580, 34168)", "glTexEnvx(0x2300, 0x8581, 5890)"}));
    // Unit 2 is still active, so no glActiveTexture comes first. This mode is sent through
    // glTexEnvi and not glTexEnvx, which the recorded names tell apart.
    m_pState->SetTextureMode(TEXMODE_DECAL, 2);
    EXPECT_EQ(Take(), (Calls{"glTexEnvi(0x2300, 0x2200, 8449)", "glTexEnvi(0x2300, 0x8580, 34168)"}));
    // Unit 0 had replace as its default, but unit 1 was still unset, so the mode is sent here.
    m_pState->SetTextureMode(TEXMODE_REPLACE, 1);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C1)", "glTexEnvx(0x2300, 0x2200, 7681)"}));
}

TEST_F(StateTest, ValuesOutsideTheTablesChangeNoDeviceSetting)
{
    InitQuietly();
    // One factor outside the table is enough to hold back the whole glBlendFunc, whichever side it
    // is on; a null pointer sends nothing either.
    BlendMode unset = {BLEND_UNSET, BLEND_ONE};
    BlendMode negative = {BLEND_ONE, static_cast<BlendFactor>(-1)};
    BlendMode huge = {static_cast<BlendFactor>(0x7FFFFFFF), BLEND_ONE};
    m_pState->ApplyBlendMode(&unset);
    m_pState->ApplyBlendMode(&negative);
    m_pState->ApplyBlendMode(&huge);
    m_pState->ApplyBlendMode(nullptr);
    // Just below the range, just past the eight comparisons, far above, and the most negative int.
    const int kBad[] = {-1, 8, 99, static_cast<int>(0x80000000)};
    for (int v : kBad) {
        m_pState->ApplyDepthFunc(static_cast<DepthFunc>(v));
        m_pState->ApplyAlphaFunc(static_cast<AlphaFunc>(v), math::Fixed());
        m_pState->ApplyBlendEquation(static_cast<BlendEquation>(v));
        m_pState->ApplyCullMode(static_cast<CullMode>(v));
        m_pState->ApplyShadingModel(static_cast<ShadingModel>(v));
        m_pState->ApplyMatrixMode(static_cast<MatrixMode>(v));
        // The states end at 13, so 8 alone would be a valid one and is moved up to 22. Negative
        // values stay as they are, because -1 + 14 = 13 would become valid.
        m_pState->ApplyState(true, static_cast<RenderState>(v < 0 ? v : v + 14));
        m_pState->Enable(static_cast<RenderState>(v < 0 ? v : v + 14));
        m_pState->Disable(static_cast<RenderState>(v < 0 ? v : v + 14));
        m_pState->SetStencilFunc(static_cast<StencilFunc>(v), 0, 0);
        // The stencil operations need the same shift, by 6. A single bad operation stops the call
        // although the other two are valid.
        m_pState->SetStencilOp(STENCILOP_KEEP, static_cast<StencilOp>(v < 0 ? v : v + 6), STENCILOP_KEEP);
        m_pState->SetTextureMode(TEXMODE_MODULATE, v);
        EXPECT_FALSE(m_pState->IsEnabled(static_cast<RenderState>(v < 0 ? v : v + 14), 0));
        EXPECT_FALSE(m_pState->IsEnabled(RENDERSTATE_TEXTURE_2D, v));
    }
    m_pState->ApplyCullMode(CULL_UNSET);
    m_pState->ApplyShadingModel(SHADING_UNSET);
    EXPECT_TRUE(Take().empty());
    // An unset texture mode still selects the unit.
    m_pState->ApplyTextureMode(TEXMODE_UNSET, 3);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C3)"}));
}

// These setters have no comparison with a cache: the repeated operation and the repeated mask each
// appear twice in the recorded calls.
TEST_F(StateTest, StencilSettingsAreSentEveryTime)
{
    InitQuietly();
    const char* const kFunc[8] = {"0x0200", "0x0201", "0x0202", "0x0203", "0x0204", "0x0206", "0x0205", "0x0207"};
    for (int i = 0; i < 8; ++i) {
        m_pState->SetStencilFunc(static_cast<StencilFunc>(i), 3, 0xFF);
        EXPECT_EQ(Take(), (Calls{std::string("glStencilFunc(") + kFunc[i] + ", 3, 255)"}));
    }
    m_pState->SetStencilOp(STENCILOP_KEEP, STENCILOP_ZERO, STENCILOP_REPLACE);
    m_pState->SetStencilOp(STENCILOP_INCR, STENCILOP_DECR, STENCILOP_INVERT);
    m_pState->SetStencilOp(STENCILOP_INCR, STENCILOP_DECR, STENCILOP_INVERT);
    m_pState->SetStencilMask(7);
    m_pState->SetStencilMask(7);
    EXPECT_EQ(Take(), (Calls{"glStencilOp(0x1E00, 0x0000, 0x1E01)", "glStencilOp(0x1E02, 0x1E03, 0x150A)",
                             "glStencilOp(0x1E02, 0x1E03, 0x150A)", "glStencilMask(7)", "glStencilMask(7)"}));
    EXPECT_EQ(m_pState->m_uiStencilWriteMask, 7u);
    EXPECT_EQ(m_pState->m_eStencilFunc, COMPARE_ALWAYS);
    // None of these three calls GL. The plane is kept as the stencil clear value and goes out with
    // a later clear that includes the stencil.
    m_pState->SetStencilRef(9);
    m_pState->SetStencilWriteMask(9);
    m_pState->SetStencilPlane(9);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_pState->m_uiStencilClearValue, 9u);
}

TEST_F(StateTest, StencilTestWritesMasksAndTheNextClearClearsTheStencilOnce)
{
    InitQuietly();
    m_pState->SetStencilPlane(3);
    m_pState->Enable(RENDERSTATE_STENCIL_TEST);
    EXPECT_EQ(Take(), (Calls{"glEnable(0x0B90)", "glColorMask(0, 0, 0, 0)"}));
    EXPECT_TRUE(m_pState->m_bStencilClearPending);
    // The mask is 0x4000 for colour plus 0x0400 for stencil. The stored plane, 3, is sent first
    // because glClear uses the clear value current when it runs. The pending flag then drops, and
    // the second clear is colour only.
    m_pState->ClearFramebuffer(false, true);
    EXPECT_EQ(Take(), (Calls{"glClearStencil(3)", "glClear(0x4400)", "glGetError()"}));
    EXPECT_FALSE(m_pState->m_bStencilClearPending);
    m_pState->ClearFramebuffer(false, false);
    EXPECT_EQ(Take(), (Calls{"glClear(0x4000)", "glGetError()"}));
    m_pState->Disable(RENDERSTATE_STENCIL_TEST);
    EXPECT_EQ(Take(), (Calls{"glDisable(0x0B90)", "glColorMask(1, 1, 1, 1)"}));
}

TEST_F(StateTest, ClearWithDepthLeavesDepthWritesOnAndTheScissorOff)
{
    InitQuietly();
    m_pState->Enable(RENDERSTATE_SCISSOR_TEST);
    Take();
    // glClear is limited by the scissor box and writes depth only while the depth mask is on, so
    // both are put right first. Neither is restored afterwards: code that needs the scissor must
    // enable it again. The second clear finds both as needed and sends just the clear, 0x4000 +
    // 0x0100.
    m_pState->ClearFramebuffer(true, false);
    EXPECT_EQ(Take(), (Calls{"glDisable(0x0C11)", "glDepthMask(1)", "glClear(0x4100)", "glGetError()"}));
    EXPECT_FALSE(m_pState->IsEnabled(RENDERSTATE_SCISSOR_TEST, 0));
    EXPECT_TRUE(m_pState->IsEnabled(RENDERSTATE_DEPTH_WRITE, 0));
    m_pState->ClearFramebuffer(true, false);
    EXPECT_EQ(Take(), (Calls{"glClear(0x4100)", "glGetError()"}));
}

TEST_F(StateTest, AGLErrorAfterTheClearIsPrinted)
{
    InitQuietly();
    // Plants the answer for the glGetError that follows the clear; GL_INVALID_ENUM is 0x0500,
    // printed in decimal as 1280.
    zoqtest::glrec::SetError(GL_INVALID_ENUM);
    m_pState->ClearFramebuffer(false, false);
    EXPECT_TRUE(DebugPrinted("Err.. GLenum 1280 ZUL/Dravik/src/Dravik/gfx/gles11/GFX_State_GLES11, 298"));
}

TEST_F(StateTest, ClearColourGoesToTheDeviceAsSixteenSixteen)
{
    // The raw 16.16 value is passed on unchanged: 1 becomes 65536 and raw 0x8000, one half,
    // becomes 32768.
    m_pState->SetClearColor(math::Fixed(1), Raw(0x8000), math::Fixed(), Raw(0x10000));
    EXPECT_EQ(Take(), (Calls{"glClearColorx(65536, 32768, 0, 65536)"}));
}

TEST_F(StateTest, LodBiasAddsTheMasterBiasAndIsSentOnAChange)
{
    InitQuietly();
    // The master bias alone sends nothing; it takes effect at the next SetLodBias. With 1 and 0.5
    // the sum is 65536 + 32768 = 98304.
    m_pState->SetMasterLodBias(math::Fixed(1));
    EXPECT_TRUE(Take().empty());
    m_pState->SetLodBias(Raw(0x8000));
    m_pState->SetLodBias(Raw(0x8000));
    EXPECT_EQ(Take(), (Calls{"glTexEnvx(0x8500, 0x8501, 98304)"}));
    m_pState->SetMasterLodBias(math::Fixed());
    // Raw 0x18000 is 98304, now with a master bias of 0. The sum is what it was, so nothing is
    // sent: the cache holds the sum and not its parts.
    m_pState->SetLodBias(Raw(0x18000));
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateTest, BoundTexturesAreCachedPerUnit)
{
    InitQuietly();
    // Texture pointers are only compared here, never followed.
    const gfx::Texture* pFake = reinterpret_cast<const gfx::Texture*>(&m_log);
    // Written straight into the cache so that the following bind is a hit and the fake pointer is
    // never followed.
    m_pState->m_apBoundTextures[2] = pFake;
    m_pState->BindTexture(pFake, 2);
    EXPECT_TRUE(Take().empty());
    // Null binds GL texture 0, and only the first of the two calls gets through. Binding also
    // leaves unit 2 active, which is why selecting it below is silent.
    m_pState->BindTexture(nullptr, 2);
    m_pState->BindTexture(nullptr, 2);
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(0x84C2)", "glBindTexture(0x0DE1, 0)"}));
    EXPECT_EQ(m_pState->m_apBoundTextures[2], nullptr);
    m_pState->SetActiveTextureUnit(2);
    EXPECT_TRUE(Take().empty());

    gfx::Texture* pOther = reinterpret_cast<gfx::Texture*>(&m_platform);
    m_pState->m_apBoundTextures[0] = pOther;
    m_pState->m_apBoundTextures[3] = pOther;
    m_pState->m_apBoundTextures[5] = pFake;
    // Clears every unit that holds the texture and leaves the others alone. If an entry stayed, a
    // new texture at the same address would look bound already and its bind would be skipped.
    m_pState->RemoveTextureFromBoundCache(pOther);
    EXPECT_EQ(m_pState->m_apBoundTextures[0], nullptr);
    EXPECT_EQ(m_pState->m_apBoundTextures[3], nullptr);
    EXPECT_EQ(m_pState->m_apBoundTextures[5], pFake);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateTest, ClientTextureUnitAndBufferBindingsAreCached)
{
    // Client unit 0 counts as active from the start, so this sends nothing.
    m_pState->SetActiveClientTextureUnit(0);
    m_pState->SetActiveClientTextureUnit(1);
    m_pState->SetActiveClientTextureUnit(1);
    m_pState->BindArrayBuffer(5);
    m_pState->BindArrayBuffer(5);
    m_pState->BindArrayElementBuffer(6);
    m_pState->BindArrayElementBuffer(6);
    EXPECT_EQ(Take(), (Calls{"glClientActiveTexture(0x84C1)", "glBindBuffer(0x8892, 5)", "glBindBuffer(0x8893, 6)"}));
    // A deleted name is forgotten: binding it again (a new buffer may reuse it) reaches GL.
    m_pState->BufferDeleted(5);
    m_pState->BindArrayBuffer(5);
    // Deleting buffer 5 left the element binding alone, so 6 is still a hit.
    m_pState->BindArrayElementBuffer(6);
    EXPECT_EQ(Take(), (Calls{"glBindBuffer(0x8892, 5)"}));
    m_pState->BufferDeleted(6);
    m_pState->BindArrayElementBuffer(6);
    EXPECT_EQ(Take(), (Calls{"glBindBuffer(0x8893, 6)"}));
}

TEST_F(StateTest, FrameCountersSumTheDrawsSinceBeginFrame)
{
    // Drawn before the frame begins, so BeginFrame must discard it; otherwise the nines would show
    // in the totals.
    m_pState->OnDrawPrimitives(9, 9, 9);
    m_pState->BeginFrame();
    for (int i = 0; i < 3; ++i) m_pState->OnDrawPrimitives(2, 6, 4);
    // Three draws of (2, 6, 4) add up to 6, 18 and 12.
    EXPECT_EQ(m_pState->GetNumDrawCalls(), 3u);
    EXPECT_EQ(m_pState->GetDrawTotal(0), 6u);
    EXPECT_EQ(m_pState->GetDrawTotal(1), 18u);
    EXPECT_EQ(m_pState->GetDrawTotal(2), 12u);
    // EndFrame keeps the counters, so they can be read until the next BeginFrame clears them.
    m_pState->EndFrame();
    EXPECT_EQ(m_pState->GetNumDrawCalls(), 3u);
    m_pState->BeginFrame();
    EXPECT_EQ(m_pState->GetNumDrawCalls(), 0u);
    EXPECT_EQ(m_pState->GetDrawTotal(1), 0u);
    EXPECT_TRUE(Take().empty());
}

std::vector<std::string> g_ran;

// Notes its run and its deletion in g_ran, which shows both the order of the tasks and that the
// state owns and deletes them. It can also queue a further task from inside Execute.
class NotingTask : public gfx::RenderTask {
public:
    NotingTask(const char* p_szName, bool p_bQueueAnother) : m_szName(p_szName), m_bQueueAnother(p_bQueueAnother) {}
    ~NotingTask() override { g_ran.push_back(std::string(m_szName) + " deleted"); }
    void Execute() override
    {
        g_ran.push_back(m_szName);
        // Goes through the singleton, which is the fixture's state, while that state is still
        // working through its list. The new task queues nothing itself, so the chain ends.
        if (m_bQueueAnother) gfx::State::m_pInstance->AddRenderTask(new NotingTask("late", false));
    }

private:
    const char* m_szName;
    bool m_bQueueAnother;
};

TEST_F(StateTest, RenderTasksRunOnceIncludingTasksQueuedWhileRunning)
{
    g_ran.clear();
    m_pState->RunRenderTasks();
    EXPECT_EQ(m_pState->m_lRenderTasks.GetCount(), 0u);
    m_pState->AddRenderTask(new NotingTask("first", true));
    // A null task is ignored, so the run needs no check for it.
    m_pState->AddRenderTask(nullptr);
    m_pState->AddRenderTask(new NotingTask("second", false));
    // "late" joins behind "second", which was already waiting, and still runs in this same call.
    // Each task is deleted right after its own Execute, before the next one starts.
    m_pState->RunRenderTasks();
    EXPECT_EQ(g_ran,
              (std::vector<std::string>{"first", "first deleted", "second", "second deleted", "late", "late deleted"}));
    EXPECT_EQ(m_pState->m_lRenderTasks.GetCount(), 0u);
    EXPECT_TRUE(m_pState->IsRenderingThread());
}

}  // namespace
}  // namespace gfxtest
