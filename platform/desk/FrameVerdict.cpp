// The end of a frame (FrameWatch.h): what of it can differ from the last
// frame's picture, and what of it is drawn and shown, from its records
// (FrameDamage.h) and what was kept of it (FrameReplay.h).
#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>

#include "FrameReplay.h"
#include "FrameWatch.h"
#include "FrameWatchState.h"
#include "StandInState.h"

namespace standin {
namespace detail {

namespace {

// Passes a frame held back is drawn in at most, each within a rectangle.
const int kDrawPasses = 4;

// Reads the frame's picture back into p_rPixels (RGBA, rows from the bottom).
void ReadPicture(std::vector<uint8_t>& p_rPixels)
{
    const PixelRect frame = MirrorFrameRect();
    p_rPixels.resize((size_t)frame.Area() * 4u);
    FrameWatchBypass(true);
    GLint align = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &align);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, frame.iX1, frame.iY1, GL_RGBA, GL_UNSIGNED_BYTE, p_rPixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, align);
    FrameWatchBypass(false);
}

// Reads the frame's picture back and tells whether it is the one read back
// after the frame before.
bool PictureRepeats()
{
    Watch& w = W();
    ReadPicture(w.lRead);
    const bool same = w.bPictureKept && w.lRead == w.lPicture;
    w.lPicture.swap(w.lRead);
    w.bPictureKept = true;
    return same;
}

// The frame just drawn in parts is drawn whole over it: the two pictures
// must be the same.
void CheckParts()
{
    Watch& w = W();
    std::vector<uint8_t> parts;
    ReadPicture(parts);
    DrawKept(w.sel, nullptr, 0, nullptr, 0, MirrorScissorOn(), MirrorScissorBox());
    ReadPicture(w.lRead);
    if (parts == w.lRead) return;
    ++w.uPartsWrong;
    const PixelRect frame = MirrorFrameRect();
    for (size_t i = 0; i < parts.size(); i += 4) {
        if (std::memcmp(&parts[i], &w.lRead[i], 4) == 0) continue;
        const int x = (int)(i / 4) % frame.iX1, y = (int)(i / 4) / frame.iX1;
        Log("[platform] a frame drawn in parts differs from the whole at %d,%d", x, y);
        break;
    }
}

// Draws the frame held back: within each of a few rectangles of its damage,
// in a pass of its own, when its picture does not depend on the frames
// before (and checks it when asked); whole otherwise. False when it was not
// kept.
bool DrawHeldBack(const Damage& p_rDamage, bool p_bIndependent)
{
    Watch& w = W();
    Damage passes = p_rDamage;
    passes.Reduce(kDrawPasses);
    PixelRect clips[Damage::kMax];
    for (int i = 0; i < passes.Count(); ++i) clips[i] = passes[i];
    const int count = p_bIndependent ? passes.Count() : 0;
    const bool check = w.bCheckParts && count > 0;
    const bool drawn = DrawKept(w.sel, clips, count, w.lRecords.data(), w.lRecords.size(), MirrorScissorOn(),
                                MirrorScissorBox(), check);
    if (drawn && check) CheckParts();
    return drawn;
}

}  // namespace

void FrameWatchStart(int p_iWidth, int p_iHeight)
{
    Watch& w = W();
    w = Watch();
    w.bOn = true;
    w.bCheckParts = getenv("ZOQ_FRAME_CHECK") != nullptr;
    KeepRefuse();
    MirrorStart(p_iWidth, p_iHeight);
}

void FrameWatchStop()
{
    W() = Watch();
    KeepRefuse();
}

void FrameWatchBypass(bool p_bBypass)
{
    W().bBypass = p_bBypass;
}

FrameVerdict FrameWatchEndFrame()
{
    Watch& w = W();
    FrameVerdict verdict;
    // A frame without a call of the app's (asleep, the app is not run)
    // leaves the picture, and what is known of it, as they were.
    if (!w.bOn || w.uCalls == 0) return verdict;
    const PixelRect frame = MirrorFrameRect();
    const bool known = !w.bUnknown;
    const bool independent = known && w.bIndependent;
    bool same = false;
    Damage damage;
    if (known && w.bLastKnown) damage = CompareRecords(w.lLast, w.lRecords, same);
    // The picture there is the one this frame draws: it repeats the last
    // frame's records and either draws over nothing the frames before left,
    // or has been seen to come out of such a frame as it went in.
    const bool repeats = same && (independent || w.bSettled);
    // Over what the frames before left, or over a picture not known, any
    // pixel may change.
    if (!known || !w.bLastKnown || (!independent && !repeats)) {
        damage.Clear();
        damage.Add(frame);
    }
    bool drawn = true;
    if (!w.bDrop) {
        verdict.bNewPicture = w.bTouched;
    } else if (repeats) {
        KeepRefuse();
        drawn = false;
    } else {
        drawn = DrawHeldBack(damage, independent);
        verdict.bNewPicture = drawn;
        w.bStale = !drawn;
    }
    verdict.bDrawn = drawn;
    verdict.damage = damage;
    // A frame that draws over the one before repeats its picture once
    // drawing it again leaves the picture as it was.
    if (drawn) w.bSettled = same && (independent || PictureRepeats());
    if (!drawn) w.bSettled = repeats;
    if (!same) w.bPictureKept = false;
    w.bLastKnown = known && !w.bStale;
    w.lLast.swap(w.lRecords);
    w.lRecords.clear();
    // The next frame's draws are held back when it is likely to change
    // little: it is drawn only where it differs, or not at all.
    const bool small = independent && damage.Area() * 2 <= frame.Area();
    w.bDrop = w.bLastKnown && (w.bSettled || small);
    if (w.bDrop) KeepBegin(MirrorScissorOn(), MirrorScissorBox());
    w.uCalls = 0;
    w.bTouched = w.bIndependent = w.bDepthCleared = w.bStencilCleared = w.bUnknown = false;
    return verdict;
}

void FrameWatchCheckParts(bool p_bOn)
{
    W().bCheckParts = p_bOn;
}

uint64_t FrameWatchPartsWrong()
{
    return W().uPartsWrong;
}

void FrameWatchDrawThisFrame()
{
    Watch& w = W();
    if (w.bDrop) KeepRefuse();
    w.bDrop = false;
}

bool FrameWatchPictureStale()
{
    return W().bOn && W().bStale;
}

bool FrameWatchSettled()
{
    return Watching() && W().bDrop && W().bSettled;
}

}  // namespace detail
}  // namespace standin
