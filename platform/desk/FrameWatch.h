#pragma once
// What the app's GL calls of a frame add up to, so that a window draws and
// shows a frame only when its picture can differ from the last one. The
// platform's own definitions of the GL entry points an app uses (found before
// the GL library's) pass every call on and, while a window watches, mix its
// arguments and the data it hands over (vertices, textures) into the frame's
// hash. Every such entry point sets its state whole (no call adds to what an
// earlier one left), so a frame whose calls repeat those of the frames before
// it, starting from a full clear, draws the same picture again once the state
// those calls leave has settled: after kSettleFrames such frames, the next
// frame's draws are dropped and the picture it would draw is the one shown.
// When a dropped frame turns out to differ, the next frame is drawn.
#include <cstdint>
#include <vector>

namespace standin {
namespace detail {

// Frames that repeat the same calls before the next one's draws are dropped:
// a call's effect may depend on what a selector (active unit, bound texture,
// matrix mode) was when the frame began, three selectors deep at most.
const int kSettleFrames = 4;

// Headless: the frame's draws go to a 1x1 surface nobody reads and are
// dropped (SetDrawing).
extern bool g_bDrawsDropped;

// Starts watching the app's calls on a fresh context (GL's default state);
// Stop ends it. Only a window watches.
void FrameWatchStart();
void FrameWatchStop();
// The platform's own calls (presenting, reading back) are not the app's:
// while bypassed they are neither mixed in nor dropped.
void FrameWatchBypass(bool p_bBypass);

struct FrameVerdict {
    bool bDrawn = false;       // the frame's draws reached its picture
    bool bNewPicture = false;  // the picture may differ from the one shown: show it
};
// Ends the app's frame: whether it drew and whether to show it; decides
// whether the next frame's draws are dropped.
FrameVerdict FrameWatchEndFrame();
// The frame under way is drawn whatever the frames before it did (its
// picture will be read back).
void FrameWatchDrawThisFrame();
// The last frame ended was dropped though its calls differed: the picture
// in the frame's surface is an older one.
bool FrameWatchPictureStale();
// The frame's draws are dropped now.
bool FrameWatchDropping();

// The GL entry points the platform defines for an app, and those an app may
// call that change nothing drawn: together, every GL function an app of
// this engine may call.
const std::vector<const char*>& WatchedGLFunctions();

}  // namespace detail
}  // namespace standin
