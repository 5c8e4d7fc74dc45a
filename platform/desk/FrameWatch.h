#pragma once
// What the app's GL calls of a frame add up to, so that a window draws and
// shows of a frame only what can differ from the last one. The platform's own
// definitions of the GL entry points an app uses (found before the GL
// library's) pass every call on and, while a window watches, follow the state
// it sets (FrameMirror.h): each draw and clear leaves a record, and the
// records of two frames, compared in order (FrameDamage.h), bound the
// rectangle their pictures can differ in.
// A frame whose picture no longer depends on what the frames before left (a
// full clear, or a draw that paints the whole frame opaquely, before the
// rest) is drawn only within that rectangle, and a frame that repeats the
// records of the last one is not drawn at all: its draws are held back and
// kept (FrameReplay.h) while the frames before changed less than half the
// picture, and at the frame's end drawn within the rectangle, or not at all.
// A frame that draws over what the one before left is drawn whole; once it
// repeats the last one's records and its picture came out as it went in
// (read back and compared), the picture is settled and such frames are not
// drawn either.
#include <cstdint>
#include <vector>

#include "FrameDamage.h"

namespace standin {
namespace detail {

// Headless: the frame's draws go to a 1x1 surface nobody reads and are
// dropped (SetDrawing).
extern bool g_bDrawsDropped;

// Starts watching the app's calls on a fresh context (GL's default state)
// drawing into a frame of p_iWidth x p_iHeight; Stop ends it. Only a window
// watches.
void FrameWatchStart(int p_iWidth, int p_iHeight);
void FrameWatchStop();
// The platform's own calls (presenting, reading back) are not the app's:
// while bypassed they are neither mixed in nor dropped.
void FrameWatchBypass(bool p_bBypass);

struct FrameVerdict {
    bool bDrawn = false;       // the frame's draws reached its picture
    bool bNewPicture = false;  // the picture may differ from the one shown: show it
    // Where it may differ from the last frame's, in the frame's pixels (rows
    // from the bottom): what showing it must take to the window.
    Damage damage;
};
// Ends the app's frame: whether it drew and whether to show it, and what;
// decides whether the next frame's draws are held back.
FrameVerdict FrameWatchEndFrame();
// The frame under way is drawn whatever the frames before it did (its
// picture will be read back).
void FrameWatchDrawThisFrame();
// The last frame ended was dropped though its calls differed: the picture
// in the frame's surface is an older one.
bool FrameWatchPictureStale();
// Checks, while on, that each frame drawn in parts draws the picture the
// whole frame draws: it is drawn whole after its parts, and the two pictures
// read back and compared. The frames whose pictures differed, so far.
void FrameWatchCheckParts(bool p_bOn);
uint64_t FrameWatchPartsWrong();

// The frames repeat a settled picture: their draws are held back and none
// is drawn while they repeat it.
bool FrameWatchSettled();

// The GL entry points the platform defines for an app, and those an app may
// call that change nothing drawn: together, every GL function an app of
// this engine may call.
const std::vector<const char*>& WatchedGLFunctions();

}  // namespace detail
}  // namespace standin
