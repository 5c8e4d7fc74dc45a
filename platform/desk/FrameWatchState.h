#pragma once
// What the frame watch (FrameWatch.h) keeps of the app's frames, shared by
// its sources: the GL entry points that follow the calls (FrameWatch.cpp)
// and the end of a frame that decides what of it is drawn (FrameVerdict.cpp).
#include <GLES/gl.h>

#include <cstdint>
#include <vector>

#include "FrameDamage.h"
#include "FrameMirror.h"

namespace standin {
namespace detail {

struct ClientArray {
    bool bEnabled = false;
    bool bInMemory = false;  // given with no buffer bound: its data is the app's memory, read at the draw
    GLuint uBuffer = 0;      // the buffer its data is in
};

struct Watch {
    bool bOn = false;
    bool bBypass = false;
    bool bDrop = false;       // the frame's draws are held back until its end
    bool bStale = false;      // the picture is older than the last frame's
    bool bSettled = false;    // frames that repeat the last one's records draw the picture there
    bool bLastKnown = false;  // the last frame's records tell what the picture there is
    uint32_t uCalls = 0;      // calls in the frame so far
    // The frame so far.
    bool bTouched = false;      // a clear or a draw reached the picture
    bool bIndependent = false;  // its picture no longer depends on what the frames before left
    bool bDepthCleared = false;
    bool bStencilCleared = false;
    bool bUnknown = false;  // a draw the records cannot vouch for
    std::vector<DrawRecord> lRecords;
    std::vector<DrawRecord> lLast;  // the last frame's
    // A picture read back, for a frame that draws over the one before.
    std::vector<uint8_t> lPicture;
    std::vector<uint8_t> lRead;
    bool bPictureKept = false;
    bool bCheckParts = false;  // each frame drawn in parts is drawn whole too, and compared
    uint64_t uPartsWrong = 0;  // frames whose parts made another picture
    // The context's state that decides the above, as the app set it.
    bool bScissor = false;
    bool bDepthTest = false;
    bool bStencilTest = false;
    bool bColorMask = true;
    bool bDepthMask = true;
    GLuint uStencilMask = ~0u;
    Selectors sel;
    ClientArray aArrays[kArrayCount];
};

Watch& W();

// The watch follows the app's calls now (not the platform's own).
bool Watching();

// The frame's draws are held back: what it does is kept.
bool Keeping();

}  // namespace detail
}  // namespace standin
