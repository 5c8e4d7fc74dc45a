/*
 * Turns an XML cut-scene script into a list of commands, plays it frame by frame and then picks
 * the next screen. LoadAssets parses the script and Init has to follow it, because StartNIS copies
 * the first command out of the filled list. From then on UpdateMain drives UpdateNIS, which gives
 * the current command to RunCommand, and Advance moves on once that command is done. Pictures sit
 * on two quads whose back and front roles swap through m_iBack. The end of the script and a skip
 * by touch, button or view all finish in Exit.
 */
#include "NISState.h"

#include <cstdint>
#include <cstring>

#include "shell/AccelerometerManager.h"
#include "FrontEnd.h"
#include "data/GameData.h"
#include "shell/StateNames.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "fe/FE_Manager.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Material.h"
#include "gfx/common/GFX_MaterialInstance.h"
#include "gfx/common/GFX_MaterialManager.h"
#include "gfx/common/GFX_State.h"
#include "gfx/common/GFX_TextureManager.h"
#include "gui/GUI_View.h"
#include "input/IO_Input.h"
#include "input/IO_TouchManager.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace zoq {

namespace {

const char kNISView[] = "gui/nis.gui";
const char kQuadMaterial[] = "dravik/materials/dravik.material:defaultQuad2DBlend";
const char kSkipSfx[] = "L_ZELM_MenuSelectSfx_6";
// Raw values have 16 fraction bits, so 65536 is one second: the skip button waits 2 seconds, and
// the music and voice fades take about 0.2. The half second serves both as the lead of a picture
// fade and as the length of a screen fade.
const math::Fixed kNISHalfSecond = math::Fixed::FromRaw(32768);
const math::Fixed kSkipButtonDelay = math::Fixed::FromRaw(131072);
const math::Fixed kNISMusicFade = math::Fixed::FromRaw(13107);
const math::Fixed kVoiceFadeIn = math::Fixed::FromRaw(13107);
const uint32_t kButtonA = 0x20;

struct CommandName {
    const char* m_szName;
    int m_iType;
};

// Commands by element name; "opendlg" and "setdlg" are known and dropped.
const CommandName kCommands[] = {
    {"playbgm", NIS_PLAYBGM},
    {"stopbgm", NIS_STOPBGM},
    {"playsfx", NIS_PLAYSFX},
    {"playvo", NIS_PLAYVO},
    {"playvoignore", NIS_PLAYVOIGNORE},
    {"opendlg", NIS_NONE},
    {"setdlg", NIS_NONE},
    {"closedlg", NIS_CLOSEDLG},
    {"loadbg", NIS_LOADBG},
    {"showbg", NIS_SHOWBG},
    {"fadebg", NIS_FADEBG},
    {"wait", NIS_WAIT},
    {"waitforinput", NIS_WAITFORINPUT},
    {"fadeout", NIS_FADEOUT},
    {"fadein", NIS_FADEIN},
    {"bgoffset", NIS_BGOFFSET},
    {"slidebg", NIS_SLIDEBG},
};

// An unknown name gives the same NIS_NONE as the entries listed as dropped, so ParseScript passes
// over both without a message.
int CommandType(const char* p_szName)
{
    if (p_szName == nullptr) return NIS_NONE;
    for (const CommandName& c : kCommands)
        if (str::icmp(p_szName, c.m_szName) == 0) return c.m_iType;
    return NIS_NONE;
}

// ParseScript reads "src" only for these types. A new command that needs one has to be added here,
// or its m_szSrc stays empty.
bool TakesSrc(int p_iType)
{
    return p_iType == NIS_PLAYBGM || p_iType == NIS_PLAYSFX || p_iType == NIS_PLAYVO || p_iType == NIS_PLAYVOIGNORE ||
           p_iType == NIS_LOADBG;
}

// A missing attribute counts as 0, so a script may leave out an "x" or "duration" that it does not
// need.
math::Fixed NumberAttribute(const xml::Element* p_pElement, const char* p_szName)
{
    const char* szValue = p_pElement->GetAttribute(p_szName);
    return szValue != nullptr ? str::toFlt(szValue) : math::Fixed(0);
}

}  // namespace

bool IsTitlePicturePath(const char* p_szPath)
{
    if (p_szPath == nullptr || p_szPath[0] == 0 || p_szPath[0] == '/' || p_szPath[0] == '\\') return false;
    // A colon anywhere is refused, which rules out drive letters and scheme prefixes.
    if (std::strchr(p_szPath, ':') != nullptr) return false;
    // No ".." part, whichever separator bounds it.
    for (const char* p = p_szPath; *p != 0; ++p) {
        // Only a whole ".." part is refused: "bg/../a.png" fails, while "bg/a..b.png" and
        // "..a/b.png" pass. The tests stop at the first mismatch, so p[1] and p[2] are never read
        // beyond the terminator.
        const bool bStart = p == p_szPath || p[-1] == '/' || p[-1] == '\\';
        if (bStart && p[0] == '.' && p[1] == '.' && (p[2] == 0 || p[2] == '/' || p[2] == '\\')) return false;
    }
    return true;
}

// Works on raw fixed-point values. A 480x272 picture on a 1024x600 screen compares 1024*272 =
// 278528 with 600*480 = 288000, so the height is matched: the size becomes about 1058.8x600 and
// the position about -17.4, 0.
bool CoverScreen(const math::Vec2D& p_vPicture, const math::Vec2D& p_vScreen, math::Vec2D& p_vPos, math::Vec2D& p_vSize)
{
    const int64_t pw = p_vPicture.x.Raw();
    const int64_t ph = p_vPicture.y.Raw();
    const int64_t sw = p_vScreen.x.Raw();
    const int64_t sh = p_vScreen.y.Raw();
    if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return false;
    // The side whose ratio to the screen is the smaller one is stretched to
    // the screen exactly; the other follows in proportion (64-bit products,
    // so no rounding leaves an uncovered row).
    int64_t w = sw;
    int64_t h = sh;
    // Compares sw/pw with sh/ph without dividing. In either branch the product is at least the
    // screen side times the divisor, so even the rounded-down quotient is no smaller than the
    // screen side.
    if (sw * ph >= sh * pw)
        h = ph * sw / pw;
    else
        w = pw * sh / ph;
    // A very thin picture can scale past what a 32-bit raw value holds. This test comes before the
    // outputs are written, so the caller's values stay as they were.
    if (w > INT32_MAX || h > INT32_MAX) return false;
    p_vSize = math::Vec2D(math::Fixed::FromRaw(static_cast<int32_t>(w)), math::Fixed::FromRaw(static_cast<int32_t>(h)));
    // The scaled sides are at least as large as the screen's, so both offsets are zero or
    // negative.
    p_vPos = math::Vec2D(math::Fixed::FromRaw(static_cast<int32_t>((sw - w) / 2)),
                         math::Fixed::FromRaw(static_cast<int32_t>((sh - h) / 2)));
    return true;
}

dravik::BaseState* NISState::Create(void* p_pParam0, void* p_pParam1)
{
    return new NISState(p_pParam0, p_pParam1);
}

NISState::NISState(void* p_pParam0, void* p_pParam1)
    : ZOQBaseState(p_pParam0, p_pParam1),
      m_lCommands(64, nullptr),
      m_lFadeTimes(64, nullptr),
      m_uCurrent(0),
      m_Current(),
      m_bJustStarted(false),
      m_fCountdown(0),
      m_bPlaying(true),
      m_fRunningTime(0),
      m_uFadeIndex(0),
      m_pQuads{nullptr, nullptr},
      m_iBack(0),
      m_Slide(),
      m_pView(nullptr),
      m_fSkipTimer(0),
      m_bSkipShown(false),
      m_bExiting(false)
{
    // The shell tells the cut-scene by its id (the Home key is not taken here).
    m_eStateID = STATE_NIS;
}

NISState::~NISState()
{
    // Virtual calls do not reach derived classes from a destructor, and the qualified name makes
    // that plain. CleanUp nulls what it deletes, so an earlier call does no harm here.
    NISState::CleanUp();
}

// The old script is cleared before the path is looked at, so a null path leaves an empty scene,
// which UpdateNIS ends on its first call. The document lives only inside this method; the commands
// keep their own copies of the text.
void NISState::LoadScript(const char* p_szPath)
{
    m_uCurrent = 0;
    m_bPlaying = false;
    m_lCommands.Clear();
    m_lFadeTimes.Clear();
    if (p_szPath == nullptr) return;
    xml::Document doc(p_szPath, false);
    ParseScript(doc, p_szPath);
}

// Walks the script twice, first to count and then to fill. It resets the same fields as LoadScript
// because it can also be called directly with a parsed document.
void NISState::ParseScript(const xml::Document& doc, const char* p_szPath)
{
    m_uCurrent = 0;
    m_bPlaying = false;
    m_lCommands.Clear();
    m_lFadeTimes.Clear();
    // Only the first child of the root is looked at; if that is not the NIS element, the list
    // stays empty.
    const xml::Element* pTop = doc.GetRoot() != nullptr ? doc.GetRoot()->IterateChildren(nullptr) : nullptr;
    if (pTop == nullptr || pTop->GetName() == nullptr || str::cmp(pTop->GetName(), "NIS") != 0) {
        DebugPrintf("NISState: %s has no NIS script\n", p_szPath);
        return;
    }
    // Counted first, so that a long script fills the lists in one growth
    // instead of copying them again every few dozen commands.
    uint32_t uCommands = 0;
    uint32_t uFades = 0;
    for (const xml::Element* e = pTop->IterateChildren(nullptr); e != nullptr; e = pTop->IterateChildren(e)) {
        const int iType = CommandType(e->GetName());
        // Commands dropped later for a bad "src" are counted too, so the count is an upper bound.
        if (iType != NIS_NONE) ++uCommands;
        if (iType == NIS_FADEBG) ++uFades;
    }
    // A list that cannot grow has logged it; the commands that fit are kept.
    m_lCommands.Reserve(uCommands);
    m_lFadeTimes.Reserve(uFades);
    for (const xml::Element* e = pTop->IterateChildren(nullptr); e != nullptr; e = pTop->IterateChildren(e)) {
        // Starts zeroed for each element, so fields that a command does not use never carry over
        // from the one before.
        NISCommand cmd = NISCommand();
        cmd.m_iType = CommandType(e->GetName());
        if (cmd.m_iType == NIS_NONE) continue;
        if (TakesSrc(cmd.m_iType)) {
            const char* szSrc = e->GetAttribute("src");
            // 127 characters is the longest "src" that fits, since the terminator needs the last
            // place.
            if (szSrc != nullptr && std::strlen(szSrc) >= static_cast<size_t>(NISCommand::kSrcSize)) {
                // Cut short it could name another file: the command is dropped.
                DebugPrintf("NISState: a \"src\" of %u characters is too long; %s dropped\n",
                            static_cast<unsigned>(std::strlen(szSrc)), e->GetName());
                continue;
            }
            str::cpy(cmd.m_szSrc, NISCommand::kSrcSize, szSrc);
            // Of the commands with a "src", only loadbg uses it as a file path; the sound commands
            // pass theirs on as ids.
            if (cmd.m_iType == NIS_LOADBG && !IsTitlePicturePath(cmd.m_szSrc)) {
                DebugPrintf("NISState: loadbg \"%s\" is not a picture of the title; dropped\n", cmd.m_szSrc);
                continue;
            }
        }
        switch (cmd.m_iType) {
            case NIS_FADEBG:
                cmd.m_fTime = NumberAttribute(e, "time");
                // The fade lasts one second, so starting half a second early puts its middle on
                // the scripted time: a "time" of 10 runs from 9.5 to about 10.5. One entry is
                // added per fadebg in script order, which is what lets m_uFadeIndex find the right
                // one.
                m_lFadeTimes.Add(cmd.m_fTime - kNISHalfSecond);
                break;
            case NIS_WAIT:
                cmd.m_fTime = NumberAttribute(e, "duration");
                break;
            case NIS_BGOFFSET:
                cmd.m_fX = NumberAttribute(e, "x");
                cmd.m_fY = NumberAttribute(e, "y");
                break;
            case NIS_SLIDEBG:
                cmd.m_fX = NumberAttribute(e, "x");
                cmd.m_fY = NumberAttribute(e, "y");
                cmd.m_fTime = NumberAttribute(e, "duration");
                break;
            default:
                break;
        }
        m_lCommands.Add(cmd);
    }
}

// The view and quads are created only where they are still null, so a repeated call reloads the
// script without leaking them.
void NISState::LoadAssets()
{
    GameData* gd = GameData::m_pInstance;
    LoadScript(gd != nullptr ? gd->m_sNISScript : nullptr);
    if (m_pView == nullptr) m_pView = LoadScreenView(kNISView, this);
    m_iBack = 0;
    const bool bLarge = gd != nullptr && gd->m_iScreenMode == 2;
    const math::Vec2D vPos = gd != nullptr ? gd->OffsetVec2D(math::Vec2D(math::Fixed(0), math::Fixed(0)))
                                           : math::Vec2D(math::Fixed(0), math::Fixed(0));
    gfx::MaterialManager* pMaterials = gfx::MaterialManager::m_pInstance;
    for (gfx::Quad2D*& pQuad : m_pQuads) {
        if (pQuad != nullptr) continue;
        pQuad = new gfx::Quad2D(bLarge ? math::Fixed(1024) : math::Fixed(480),
                                bLarge ? math::Fixed(600) : math::Fixed(272));
        if (pMaterials != nullptr) {
            ZUL::sptr<gfx::Material> spMaterial = pMaterials->LoadSingleMaterial(kQuadMaterial, false);
            if (spMaterial) pQuad->SetMaterial(ZUL::sptr<gfx::MaterialInstance>(spMaterial->CreateInstance()));
        }
        pQuad->SetColor(255, 255, 255, 255);
        pQuad->SetPos(vPos);
    }
}

// The fade index and running time go back to zero together, as fadebg compares the one's entry
// with the other. StartNIS resets neither.
void NISState::Init()
{
    ZOQBaseState::Init();
    m_fSkipTimer = math::Fixed(0);
    m_uFadeIndex = 0;
    m_fRunningTime = math::Fixed(0);
    StartNIS();
    if (GameData::m_pInstance != nullptr) GameData::m_pInstance->StopMusic();
}

// LoadScript leaves m_bPlaying false, so this has to run after it; the other way round the scene
// would leave on its first update.
void NISState::StartNIS()
{
    m_uCurrent = 0;
    m_bPlaying = true;
    m_bJustStarted = true;
    m_fCountdown = math::Fixed(0);
    m_Slide.m_bActive = false;
    m_iBack = 0;
    m_Current = NISCommand();
    if (m_lCommands.GetCount() > 0) m_Current = m_lCommands[0];
}

void NISState::Update(math::Fixed p_fDt)
{
    ZOQBaseState::Update(p_fDt);
    if (m_pView != nullptr) m_pView->Update(p_fDt);
}

// The delay before the skip button counts only while the scene may be skipped. Until the button is
// shown, SkipNIS refuses unless cheats are on.
void NISState::UpdateMain(math::Fixed p_fDt)
{
    UpdateNIS(p_fDt);
    GameData* gd = GameData::m_pInstance;
    if (!m_bSkipShown && gd != nullptr && gd->IsNISSkippable()) {
        m_fSkipTimer = m_fSkipTimer + p_fDt;
        if (m_fSkipTimer > kSkipButtonDelay) {
            m_fSkipTimer = math::Fixed(0);
            m_bSkipShown = true;
            if (m_pView != nullptr) m_pView->TriggerEvent("startup", true, 1, -1);
        }
    }
}

// m_bJustStarted is set again for every command, because those that last several frames use it to
// do their setup once. Past the last command m_Current is left alone and only m_bPlaying drops.
void NISState::Advance(math::Fixed p_fDt)
{
    m_fCountdown = m_fCountdown - p_fDt;
    ++m_uCurrent;
    if (m_uCurrent >= m_lCommands.GetCount()) {
        m_bPlaying = false;
        return;
    }
    m_Current = m_lCommands[m_uCurrent];
    m_bJustStarted = true;
}

// A "return" keeps the command for the next frame, while a "break" reaches Advance at the end and
// finishes it. Any new command that lasts longer than a frame has to follow this.
void NISState::RunCommand(math::Fixed p_fDt)
{
    GameData* gd = GameData::m_pInstance;
    switch (m_Current.m_iType) {
        case NIS_PLAYBGM:
            if (gd != nullptr) {
                gd->PlayVOByID(m_Current.m_szSrc, false, false);
                gd->FadeInVO(kVoiceFadeIn);
            }
            break;
        case NIS_STOPBGM:
            if (gd != nullptr) gd->FadeOutBGM(kNISMusicFade);
            break;
        case NIS_PLAYSFX:
            if (gd != nullptr) gd->PlaySFXByID(m_Current.m_szSrc, true, false, -1, true);
            break;
        case NIS_PLAYVO:
        case NIS_PLAYVOIGNORE:
            if (gd != nullptr) gd->PlayVOByID(m_Current.m_szSrc, false, false);
            break;
        case NIS_CLOSEDLG:
            break;
        case NIS_LOADBG: {
            DebugPrintf("Loadbg: %s\n", m_Current.m_szSrc);
            gfx::TextureManager* pTextures = gfx::TextureManager::m_pInstance;
            // Loads into the back quad, so the front picture stays up until a showbg or fadebg
            // swaps them.
            if (pTextures != nullptr && Back() != nullptr)
                Back()->SetTexture(pTextures->CreateTexture(m_Current.m_szSrc, static_cast<gfx::Texture::Format>(18), 3,
                                                            false, nullptr),
                                   true);
            // The pictures are drawn for the 480x272 screen: on the large
            // screen the picture covers it, centred, instead of filling only
            // its top-left corner.
            math::Vec2D vPos, vSize;
            if (gd != nullptr && gd->m_iScreenMode == 2 && Back() != nullptr &&
                CoverScreen(
                    Back()->GetSize(),
                    math::Vec2D(math::Fixed(gd->GetDeviceScreenWidth()), math::Fixed(gd->GetDeviceScreenHeight())),
                    vPos, vSize)) {
                Back()->SetSize(vSize);
                Back()->SetPos(vPos);
            }
            break;
        }
        case NIS_SHOWBG:
            DebugPrintf("SHOWBG\n");
            m_Slide.m_bActive = false;
            // The swap comes first, so Front() below is already the newly loaded picture and
            // Back() the old one, now transparent.
            m_iBack = 1 - m_iBack;
            if (Front() != nullptr) Front()->SetColor(255, 255, 255, 255);
            if (Back() != nullptr) Back()->SetColor(255, 255, 255, 0);
            break;
        case NIS_BGOFFSET:
            // Moves the back quad, so it belongs before the showbg or fadebg that reveals the
            // picture. On the large screen it also has to follow loadbg, which sets a position of
            // its own.
            if (Back() != nullptr) Back()->SetPos(m_Current.m_fX, m_Current.m_fY);
            break;
        case NIS_FADEBG: {
            // Holds the command until the running time reaches its entry. m_bJustStarted stays set
            // meanwhile, so the setup below still runs when the fade begins; an entry already
            // passed starts it at once.
            const bool bHasTime = m_uFadeIndex < m_lFadeTimes.GetCount();
            if (bHasTime && m_fRunningTime < m_lFadeTimes[m_uFadeIndex]) {
                m_fCountdown = m_fCountdown - p_fDt;
                return;
            }
            if (m_bJustStarted) {
                m_bJustStarted = false;
                DebugPrintf("FADEBG start\n");
                m_fCountdown = math::Fixed(1);
                m_Slide.m_bActive = false;
            }
            const math::Fixed c = m_fCountdown;
            // The countdown falls from 1 to 0 and is the front quad's opacity. The back quad is
            // fully opaque under it, so the new picture shows through as the old one fades.
            if (c >= math::Fixed(0)) {
                const int iAlpha = (c * math::Fixed(255)).ToInt();
                const unsigned char uAlpha = static_cast<unsigned char>(iAlpha < 0 ? 0 : (iAlpha > 255 ? 255 : iAlpha));
                if (Front() != nullptr) Front()->SetColor(255, 255, 255, uAlpha);
                if (Back() != nullptr) Back()->SetColor(255, 255, 255, 255);
                m_fCountdown = m_fCountdown - p_fDt;
                return;
            }
            if (m_uFadeIndex < m_lFadeTimes.GetCount()) ++m_uFadeIndex;
            if (Front() != nullptr) Front()->SetColor(255, 255, 255, 0);
            if (Back() != nullptr) Back()->SetColor(255, 255, 255, 255);
            // Swapped only after the fade, unlike showbg: the picture just revealed becomes the
            // front, and the transparent one is free for the next loadbg.
            m_iBack = 1 - m_iBack;
            break;
        }
        case NIS_WAIT:
            // Ends on the first frame that finds the countdown below zero. With a duration of 1
            // and steps of 0.25 it holds 0.75, 0.5, 0.25, 0 and -0.25 after five frames, and the
            // sixth moves on.
            if (m_bJustStarted) {
                m_bJustStarted = false;
                DebugPrintf("Wait start\n");
                m_fCountdown = m_Current.m_fTime - p_fDt;
                return;
            }
            if (!(m_fCountdown < math::Fixed(0))) {
                m_fCountdown = m_fCountdown - p_fDt;
                return;
            }
            break;
        case NIS_WAITFORINPUT:
            if (m_bJustStarted) {
                m_bJustStarted = false;
                DebugPrintf("Wait for input start\n");
                m_fCountdown = m_fCountdown - p_fDt;
                return;
            }
            break;
        case NIS_FADEOUT:
            // Starts the screen fade once, then asks the manager each frame whether it is done;
            // fadein works the same way.
            if (m_bJustStarted) {
                m_bJustStarted = false;
                DebugPrintf("FADEOUT start\n");
                fe::Manager::FadeOut(kNISHalfSecond, math::Fixed(0), math::Fixed(0), math::Fixed(0), false);
                return;
            }
            if (!fe::Manager::IsFadedOut()) return;
            break;
        case NIS_FADEIN:
            if (m_bJustStarted) {
                m_bJustStarted = false;
                DebugPrintf("FADEIN start\n");
                fe::Manager::FadeIn(kNISHalfSecond, false);
                return;
            }
            if (!fe::Manager::IsFadedIn()) return;
            break;
        case NIS_SLIDEBG:
            DebugPrintf("SLIDEBG start\n");
            m_Slide.m_vStart = Front() != nullptr ? Front()->GetPos() : math::Vec2D(math::Fixed(0), math::Fixed(0));
            m_Slide.m_vTarget = math::Vec2D(m_Current.m_fX, m_Current.m_fY);
            m_Slide.m_fTime = m_Current.m_fTime;
            m_Slide.m_fRemaining = m_Current.m_fTime;
            m_Slide.m_bActive = true;
            break;
        default:
            break;
    }
    Advance(p_fDt);
}

// An empty list also clears m_bPlaying here, so a missing or refused script goes straight on to
// the next screen. When Advance passes the last command, Exit follows in the same frame.
void NISState::UpdateNIS(math::Fixed p_fDt)
{
    m_fRunningTime = m_fRunningTime + p_fDt;
    if (m_bPlaying && m_lCommands.GetCount() > 0)
        RunCommand(p_fDt);
    else
        m_bPlaying = false;
    if (!m_bPlaying) Exit();
}

void NISState::Render()
{
    ClearScreenToBlack();
    // The front quad has to be drawn after the back one, since the cross-fade changes only the
    // front's opacity. The view with the skip button goes over both.
    if (Back() != nullptr) Back()->Render();
    if (Front() != nullptr) Front()->Render();
    if (m_pView != nullptr) m_pView->Render(true);
    ZOQBaseState::Render();
}

void NISState::SkipNIS()
{
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    // A scene that already leaves is not skipped again, cheats or not.
    if (m_bExiting || IsLeaving()) return;
    // Cheats bypass both the skippable test and the wait for the button.
    const bool bAllowed = (gd->IsNISSkippable() && m_bSkipShown) || gd->m_bCheatsEnabled;
    if (!bAllowed) return;
    gd->PlaySFXByID(kSkipSfx, true, false, -1, true);
    // Exit fades the background music but does not stop dialogue, so a skip does that itself.
    gd->StopDialogue();
    Exit();
}

// Runs SkipNIS on every frame the finger stays down; the leaving test there keeps the sound and
// the state change from repeating.
void NISState::ProcessTouch(math::Fixed)
{
    io::TouchManager* pTouch = io::TouchManager::m_pInstance;
    if (pTouch != nullptr && pTouch->IsStillTouching(0)) SkipNIS();
}

void NISState::ProcessInput(math::Fixed)
{
    if ((io::Input::s_uiQueryPressed & kButtonA) != 0) {
        DebugPrintf("QMDEBUG: A Pressed toggle m_bPlayVO\n");
        SkipNIS();
    }
}

// The view reaches the skip through the name "skip_nis"; other names go to the base class.
bool NISState::Call(const char* p_szFunction, gui::Param* p_pParams, int p_iCount)
{
    if (p_szFunction != nullptr && str::cmp(p_szFunction, "skip_nis") == 0) {
        SkipNIS();
        return true;
    }
    return ZOQBaseState::Call(p_szFunction, p_pParams, p_iCount);
}

void NISState::Exit()
{
    // Both a skip and the script's end come here, and UpdateNIS calls again every frame once
    // playing has stopped. The flag is set only after a state was chosen, so without GameData each
    // call simply returns.
    if (m_bExiting) return;
    GameData* gd = GameData::m_pInstance;
    if (gd == nullptr) return;
    if (gd->m_bFirstCutSceneOfRun) {
        gd->m_bFirstCutSceneOfRun = false;
        const bool bCalibrate = gd->m_bCalibrationFirstTime && io::AccelerometerManager::HasAccelerometerOnDevice();
        ChangeState(StateHash(bCalibrate ? STATE_ACCEL_CALIBRATION : STATE_MAIN_MENU), false);
    } else {
        const int iLeg = gd->m_iCurrentLeg;
        const int iJourney = gd->m_iThemeID;
        // The table starts at journey 1, hence the minus one. A journey outside the range counts
        // as having a last leg of 0.
        const int iLastLeg = (iJourney >= 1 && iJourney <= GameData::JOURNEYS) ? gd->m_iLastLeg[iJourney - 1] : 0;
        // The order of the tests matters: leg 1 with a last leg of 0 goes to the preflight, leg 1
        // with a last leg of 3 to the Bexil selection, and leg 5 with a last leg of 0 to the main
        // menu.
        if (iLeg == 0 || iLeg == 14) {
            gd->m_bNextStateHidesLoadingScreen = true;
            ChangeState(StateHash(STATE_BEXIL_SELECT), false);
        } else if (iLeg == 1 && iLastLeg == 0) {
            ChangeState(StateHash(STATE_PREFLIGHT), true);
            gd->m_bKeepLoadingScreen = true;
        } else if (iLastLeg >= 1) {
            gd->m_bNextStateHidesLoadingScreen = true;
            ChangeState(StateHash(STATE_BEXIL_SELECT), false);
        } else {
            ChangeState(StateHash(STATE_MAIN_MENU), false);
        }
    }
    m_bExiting = true;
    gd->FadeOutBGM(kNISMusicFade);
}

// The pointers are nulled so that a second call deletes nothing twice, and the null tests on
// Back(), Front() and m_pView hold afterwards.
void NISState::CleanUp()
{
    delete m_pQuads[0];
    delete m_pQuads[1];
    m_pQuads[0] = m_pQuads[1] = nullptr;
    delete m_pView;
    m_pView = nullptr;
    ZOQBaseState::CleanUp();
}

}  // namespace zoq
