#pragma once
// The app object on the sample title at one of the three screen sizes, with
// what the size checks share: where a view lies on the screen, where a text
// box's glyphs lie, whether a view takes touches, and the running of a
// state's frames until it shows what is to be looked at. Only the frames
// looked at are drawn (the others draw into a 1x1 surface).
// ZOQ_SCREEN_SHOTS=DIR keeps the pictures drawn there.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "ShellFixture.h"
#include "StandIn.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/2D/GFX_TextBox.h"
#include "gui/GUI_Event.h"
#include "flight/FlightState.h"
#include "game_common/HeldState.h"
#include "gui/GUI_TextBox.h"
#include "minigames/apple_orchard/AppleOrchardState.h"
#include "minigames/balance_scale/PreFlightState.h"
#include "minigames/word_problem/WordProblemState.h"
#include "support/GoldenImage.h"
#include "support/ScreenCheck.h"
#include "support/ViewCheck.h"

namespace sizecheck {

using zoq_test::ViewRect;

struct ScreenSize {
    int w, h;
};

inline std::string SizeParamName(const ::testing::TestParamInfo<ScreenSize>& p_info)
{
    return std::to_string(p_info.param.w) + "x" + std::to_string(p_info.param.h);
}

// Whether two rectangles share more than a pixel's rounding.
inline bool Overlap(const ViewRect& p_a, const ViewRect& p_b)
{
    const double w = std::min(p_a.x + p_a.w, p_b.x + p_b.w) - std::max(p_a.x, p_b.x);
    const double h = std::min(p_a.y + p_a.h, p_b.y + p_b.h) - std::max(p_a.y, p_b.y);
    return w > 1 && h > 1;  // touching edges and rounding are no overlap
}

inline bool OnScreen(const ViewRect& p_r, ScreenSize p_size)
{
    return p_r.x >= -0.5 && p_r.y >= -0.5 && p_r.x + p_r.w <= p_size.w + 0.5 && p_r.y + p_r.h <= p_size.h + 0.5;
}

inline std::string Where(const std::string& p_sName, const ViewRect& p_r)
{
    return p_sName + " at " + std::to_string(int(p_r.x)) + "," + std::to_string(int(p_r.y)) + " size " +
           std::to_string(int(p_r.w)) + "x" + std::to_string(int(p_r.h));
}

// Where the glyphs of a text box lie on the screen: the box of its quads.
inline bool GlyphRect(gui::TextBox* p_pBox, ViewRect& p_rOut)
{
    gfx::TextBox* t = p_pBox->GetTextBox();
    if (t == nullptr || t->GetQuadCount() == 0) return false;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (unsigned q = 0; q < t->GetQuadCount(); ++q) {
        const gfx::Quad2D* quad = t->GetQuad(q);
        if (quad == nullptr) continue;
        for (int v = 0; v < 4; ++v) {
            const double x = quad->GetVerts()[v].x.Raw() / 65536.0, y = quad->GetVerts()[v].y.Raw() / 65536.0;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < x0) return false;
    p_rOut = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The attribute bit of a view given a background colour.
const int kBackgroundColourBit = 17;

// Whether a view takes a touch or a drop (a release over it).
inline bool TakesTouches(gui::View* p_pView)
{
    if (zoq_test::Touchable(p_pView)) return true;
    for (int i = 0; i < p_pView->GetEventCount(); ++i) {
        gui::Event* e = p_pView->GetEvent(static_cast<unsigned>(i));
        if (e != nullptr && e->Matches(gui::View::s_strEvtOnUp)) return true;
    }
    return false;
}

// Whether some of the view lies on the screen and inside the view that clips
// it: a view wholly outside (parked off the screen until a slide brings it
// in, a list's row scrolled out of its window) is neither drawn nor touched.
inline bool SomeOfItShows(gui::View* p_pView, ScreenSize p_size)
{
    const ViewRect r = zoq_test::ScreenRect(p_pView);
    int cx = 0, cy = 0, cw = p_size.w, ch = p_size.h;
    if (p_pView->ShouldClip()) p_pView->GetClipRect(&cx, &cy, &cw, &ch);
    const ViewRect shown = {std::max(0.0, double(cx)), std::max(0.0, double(cy)),
                            std::min(double(p_size.w), double(cx + cw)) - std::max(0.0, double(cx)),
                            std::min(double(p_size.h), double(cy + ch)) - std::max(0.0, double(cy))};
    return !(r.w > 0 && r.h > 0 && !Overlap(r, shown));
}

inline std::string ViewName(gui::View* p_pView)
{
    return p_pView->GetName() ? p_pView->GetName() : "(unnamed)";
}

// Touches the orchard's slider at each position in turn until one is right
// and the boxes have slid in (p_fnFrame runs one frame).
inline void AnswerOrchardSlider(zoq::AppleOrchardState* p_pOrchard, const std::function<void()>& p_fnFrame)
{
    zoq::AppleOrchardState* s = p_pOrchard;
    for (int slot = 0; slot < zoq::AppleOrchardState::SLOTS && s->m_iPart == 1; ++slot) {
        gui::Param p;
        p.m_eType = gui::Param::TYPE_NUMBER;
        p.m_fValue = math::Fixed(slot);
        s->Call("slider_slot_ontouch", &p, 1);
        for (int i = 0; i < 3000 && s->m_iPart == 1 && !(s->m_bInputAllowed && !s->StepRunning()); ++i) p_fnFrame();
        for (int i = 0; i < 3000 && !(s->m_bInputAllowed && !s->StepRunning()); ++i) p_fnFrame();
    }
}

// The app at the parameter's screen size, with the states it runs.
class SizedAppFixture : public shelltest::AppFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void Configure() override
    {
        standin::SetScreenSize(GetParam().w, GetParam().h);
        standin::SetAccelerometerPresent(m_bAccelerometer);
    }

    // Draws the next frame and reads it back.
    zoq_test::Image Draw(const std::string& p_sName)
    {
        standin::SetDrawing(true);
        Frame();
        zoq_test::Image shot;
        standin::ReadFramePixels(shot.lRGBA, shot.iWidth, shot.iHeight);
        standin::SetDrawing(false);
        if (const char* dir = std::getenv("ZOQ_SCREEN_SHOTS")) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = static_cast<png_uint_32>(shot.iWidth);
            image.height = static_cast<png_uint_32>(shot.iHeight);
            image.format = PNG_FORMAT_RGBA;
            const std::string path = std::string(dir) + "/" + p_sName + "_" + std::to_string(GetParam().w) + ".png";
            png_image_write_to_file(&image, path.c_str(), 0, shot.lRGBA.data(), 0, nullptr);
        }
        return shot;
    }

    // Runs frames until the state is in its main phase and p_fnReady says
    // its views are in place.
    template <class S>
    S* Reach(zoq::StateNames p_eID, const std::function<bool(S*)>& p_fnReady, int p_iMax = 3000)
    {
        for (int i = 0; i < p_iMax; ++i) {
            S* s = dynamic_cast<S*>(State());
            if (s != nullptr && s->m_uiNextState == 0 && s->IsPhase(&zoq::ZOQBaseState::UpdateMain) && p_fnReady(s))
                return s;
            Frame();
        }
        ADD_FAILURE() << "state " << int(p_eID) << " not reached";
        return nullptr;
    }
    template <class S>
    S* Open(zoq::StateNames p_eID, const std::function<bool(S*)>& p_fnReady)
    {
        State()->ChangeState(zoq::StateHash(p_eID), false);
        Frame();
        return Reach<S>(p_eID, p_fnReady);
    }

    // Launches the flight with the A button, as a child does, and flies on
    // until its meter has come in.
    bool Launch(zoq::FlightState* p_pFlight)
    {
        const gametest::HeldState flight(p_pFlight);
        uint32_t a = 0;
        EXPECT_TRUE(standin::ButtonFromName("a", a));
        standin::InjectButtonDown(a);
        Frames(8);
        standin::InjectButtonUp(a);
        for (int i = 0; i < 600 && flight.IsCurrent() &&
                        !(p_pFlight->m_eStage == FS_FLIGHT && p_pFlight->m_pEnergyBar->m_bVisible);
             ++i)
            Frame();
        if (!flight.IsCurrent()) {
            ADD_FAILURE() << "the flight left at its launch";
            return false;
        }
        EXPECT_EQ(p_pFlight->m_eStage, FS_FLIGHT);
        Frames(30);
        return true;
    }

    // A player who has seen every minigame's how-to-play, with gems to spend.
    void SeenEveryHowToPlay()
    {
        GD()->m_bPreFlightVar1HowToPlayFirstTime = false;
        GD()->m_bPreFlightVar2HowToPlayFirstTime = false;
        GD()->m_bAppleOrchardHowToPlayFirstTime = false;
        GD()->m_bFlightHowToPlayFirstTime = false;
        GD()->m_bWordProblemHowToPlayFirstTime = false;
        GD()->m_bSpinnerHowToPlayFirstTime = false;
        GD()->m_iGemCount = 1234;
    }

    // Opens a menu screen and runs its opening (its slides, pop-ups and fades).
    template <class S>
    S* OpenSettled(zoq::StateNames p_eID)
    {
        S* s = Open<S>(p_eID, [](S*) { return true; });
        if (s != nullptr) Frames(150);
        return s;
    }

    // Opens the balance scale, the orchard and the word problem of the first
    // journey, each waiting for its first answer.
    zoq::PreFlightState* OpenBalanceScale()
    {
        GD()->m_iCurrentLeg = 1;
        auto* s = Open<zoq::PreFlightState>(zoq::STATE_PREFLIGHT,
                                            [](zoq::PreFlightState* p) { return p->m_QMCanTouchScreen; });
        if (s != nullptr) Frames(30);
        return s;
    }
    zoq::AppleOrchardState* OpenOrchard()
    {
        auto* s = Open<zoq::AppleOrchardState>(zoq::STATE_APPLE_ORCHARD, [](zoq::AppleOrchardState* p) {
            return p->m_iPart == 1 && p->m_bInputAllowed && !p->StepRunning();
        });
        if (s != nullptr) Frames(30);
        return s;
    }
    zoq::WordProblemState* OpenWordProblem()
    {
        GD()->m_iCurrentLeg = 13;
        auto* s = Open<zoq::WordProblemState>(zoq::STATE_WORD_PROBLEM, [](zoq::WordProblemState* p) {
            return p->m_bCanAnswer && !p->m_QuestionPhase.m_bEnabled;
        });
        if (s != nullptr) Frames(30);
        return s;
    }

    // Opens the flight of a leg of the journey and waits for its launch.
    zoq::FlightState* OpenFlight(int p_iLeg)
    {
        GD()->m_iCurrentLeg = p_iLeg;
        auto* s =
            Open<zoq::FlightState>(zoq::STATE_FLIGHT, [](zoq::FlightState* p) { return p->m_eStage == FS_LAUNCH; });
        if (s != nullptr) Frames(30);
        return s;
    }
    // Lands the flight waiting for its launch: its summary comes.
    static bool Land(zoq::FlightState* p_pFlight)
    {
        p_pFlight->m_eStage = FS_LANDING;
        p_pFlight->UpdateLanding(math::Fixed(0));
        return p_pFlight->m_eStage == FS_SUMMARY;
    }

    bool m_bAccelerometer = false;
};

}  // namespace sizecheck
