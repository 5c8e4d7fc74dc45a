// The window's picture through the X server's shared memory (WindowShm.h).
// The frame is read back with glReadPixels straight into a System V segment
// the X server has attached (MIT-SHM), put from there into a pixmap of the
// screen's size (a copy inside the X server), and composited into the window
// by RENDER with a transform that scales it and turns GL's bottom row first
// the right way up: nearest pixels, as GL_NEAREST samples them, or bilinear
// with the edge pixels repeated when smoothed, as GL_LINEAR with
// GL_CLAMP_TO_EDGE does. The segment is private to this user (IPC_PRIVATE,
// 0600) and marked for removal as soon as this process has attached it, so it
// goes with the process however that ends. Every request is checked (an X
// error here switches to the GL path rather than reaching SDL's handler).
// This file is compiled on its own: X11's headers define macros (None, Bool,
// Status) other sources must not see.
#include "WindowShm.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "StandInState.h"
#include "WindowGL.h"

namespace standin {
namespace detail {

const char kShmVariable[] = "ZOQ_WINDOW_SHM";

namespace {

struct ShmPresent {
    Display* pX11 = nullptr;
    Window window = 0;
    int iWidth = 0;
    int iHeight = 0;
    XShmSegmentInfo segment = {0, -1, nullptr, 0};
    bool bAttached = false;    // the X server attached the segment
    XImage* pImage = nullptr;  // the frame, its pixels in the segment
    Pixmap frame = 0;
    Pixmap paused = 0;  // the frame as it was when the window fell asleep
    GC gc = nullptr;
    Picture framePicture = 0;
    Picture pausedPicture = 0;
    Picture windowPicture = 0;
    bool bPausedKept = false;
    bool bReadBgra = false;         // GL reads the frame in the X server's order
    std::vector<uint8_t> lScratch;  // a part of the frame narrower than it, as GL reads it
    bool bOn = false;
    // The scale and filter the frame's and the paused picture's pictures
    // were last given (a width of 0: none yet): they are sent again only
    // when the window's picture changes size or smoothing.
    struct Sampling {
        int iW = 0;
        int iH = 0;
        bool bSmooth = false;
    } frameSampling, pausedSampling;
};

ShmPresent& S()
{
    static ShmPresent* s_present = new ShmPresent();
    return *s_present;
}

// X errors of the requests made here are noted rather than left to SDL's
// handler (Xlib's own would end the process): an error of a request from
// the trap's start on is ours; any other goes to the handler that was set.
XErrorHandler g_pfnOuterHandler = nullptr;
unsigned long g_ulTrapFrom = 0;
int g_iTrappedError = 0;

int TrapError(Display* p_pDisplay, XErrorEvent* p_pError)
{
    if (p_pError->serial >= g_ulTrapFrom) {
        if (g_iTrappedError == 0) g_iTrappedError = p_pError->error_code;
        return 0;
    }
    return g_pfnOuterHandler ? g_pfnOuterHandler(p_pDisplay, p_pError) : 0;
}

void BeginTrap(Display* p_pDisplay)
{
    g_ulTrapFrom = NextRequest(p_pDisplay);
    g_iTrappedError = 0;
    g_pfnOuterHandler = XSetErrorHandler(&TrapError);
}

// Waits until the X server has done the requests made since BeginTrap: the
// first error among them, 0 for none.
int EndTrap(Display* p_pDisplay)
{
    XSync(p_pDisplay, False);
    XSetErrorHandler(g_pfnOuterHandler);
    return g_iTrappedError;
}

bool HostIsLittleEndian()
{
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Bits a pixel of depth p_iDepth takes on the X server, 0 for none.
int BitsPerPixel(Display* p_pDisplay, int p_iDepth)
{
    int count = 0, bits = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(p_pDisplay, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == p_iDepth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

// Reads a rectangle of the bound frame (rows from the bottom) into the same
// place of the segment, top row last as GL keeps it, each pixel a
// little-endian 0xAARRGGBB as the X server's depth-24 pixmaps hold them.
// A rectangle narrower than the frame goes through a buffer of its own size:
// OpenGL ES reads whole rows of what it is asked for.
void ReadFrame(ShmPresent& p_rShm, const PixelRect& p_r)
{
    if (p_r.Empty()) return;
    GLint align = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &align);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t row = (size_t)p_rShm.iWidth * 4u, width = (size_t)(p_r.iX1 - p_r.iX0) * 4u;
    const size_t rows = (size_t)(p_r.iY1 - p_r.iY0);
    uint8_t* const image = reinterpret_cast<uint8_t*>(p_rShm.pImage->data);
    const bool whole = width == row;
    uint8_t* into = image + row * (size_t)p_r.iY0;
    if (!whole) {
        p_rShm.lScratch.resize(width * rows);
        into = p_rShm.lScratch.data();
    }
    glReadPixels(p_r.iX0, p_r.iY0, p_r.iX1 - p_r.iX0, (GLsizei)rows, p_rShm.bReadBgra ? GL_BGRA_EXT : GL_RGBA,
                 GL_UNSIGNED_BYTE, into);
    glPixelStorei(GL_PACK_ALIGNMENT, align);
    if (!p_rShm.bReadBgra)
        for (uint8_t *p = into, *end = into + width * rows; p != end; p += 4) std::swap(p[0], p[2]);
    if (whole) return;
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(image + row * ((size_t)p_r.iY0 + y) + (size_t)p_r.iX0 * 4u, into + width * y, width);
}

// Why the display cannot take the picture through shared memory; null when
// it can.
const char* Unavailable(Display* p_pX11)
{
    const char* asked = std::getenv(kShmVariable);
    if (asked && std::strcmp(asked, "0") == 0) return "ZOQ_WINDOW_SHM=0 asks for it";
    if (!DisplayIsLocal(DisplayString(p_pX11))) return "the display is not on this machine";
    if (!XShmQueryExtension(p_pX11)) return "the display has no shared memory (MIT-SHM)";
    int events = 0, errors = 0, major = 0, minor = 0;
    // RENDER 0.10 pads an edge when smoothing (RepeatPad).
    if (!XRenderQueryExtension(p_pX11, &events, &errors) || !XRenderQueryVersion(p_pX11, &major, &minor) ||
        (major == 0 && minor < 10))
        return "the display has no RENDER 0.10";
    if (!HostIsLittleEndian() || ImageByteOrder(p_pX11) != LSBFirst)
        return "the display's pixels are not in this machine's byte order";
    if (BitsPerPixel(p_pX11, 24) != 32) return "the display keeps no 32-bit pixels";
    return nullptr;
}

// The segment, made and attached here; why not, null when it was.
const char* MakeSegment(ShmPresent& p_rShm)
{
    p_rShm.pImage =
        XShmCreateImage(p_rShm.pX11, nullptr, 24, ZPixmap, nullptr, &p_rShm.segment, p_rShm.iWidth, p_rShm.iHeight);
    if (!p_rShm.pImage || p_rShm.pImage->bits_per_pixel != 32 || p_rShm.pImage->bytes_per_line != p_rShm.iWidth * 4)
        return "the display's image layout is not the frame's";
    const size_t bytes = (size_t)p_rShm.pImage->bytes_per_line * (size_t)p_rShm.iHeight;
    p_rShm.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (p_rShm.segment.shmid < 0) return "no shared memory segment can be made";
    void* at = shmat(p_rShm.segment.shmid, nullptr, 0);
    // Removed once the last process detaches it, even one that was killed:
    // the X server attaches it by its id, which stays valid until then.
    shmctl(p_rShm.segment.shmid, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1)) return "the shared memory segment cannot be attached";
    p_rShm.segment.shmaddr = static_cast<char*>(at);
    p_rShm.segment.readOnly = True;  // the X server only reads it
    p_rShm.pImage->data = p_rShm.segment.shmaddr;
    return nullptr;
}

// The X server's side: the segment attached, the frame's and the paused
// picture's pixmaps and the window, as RENDER pictures; why not, null when
// all were made.
const char* MakeServerSide(ShmPresent& p_rShm)
{
    Display* x11 = p_rShm.pX11;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x11, p_rShm.window, &attrs)) return "the window cannot be asked its visual";
    XRenderPictFormat* windowFormat = XRenderFindVisualFormat(x11, attrs.visual);
    XRenderPictFormat* frameFormat = XRenderFindStandardFormat(x11, PictStandardRGB24);
    if (!windowFormat || !frameFormat) return "RENDER has no format for the window or the frame";
    BeginTrap(x11);
    p_rShm.bAttached = XShmAttach(x11, &p_rShm.segment) != 0;
    const unsigned w = (unsigned)p_rShm.iWidth, h = (unsigned)p_rShm.iHeight;
    p_rShm.frame = XCreatePixmap(x11, p_rShm.window, w, h, 24);
    p_rShm.paused = XCreatePixmap(x11, p_rShm.window, w, h, 24);
    p_rShm.gc = XCreateGC(x11, p_rShm.frame, 0, nullptr);
    XRenderPictureAttributes padded = {};
    padded.repeat = RepeatPad;
    p_rShm.framePicture = XRenderCreatePicture(x11, p_rShm.frame, frameFormat, CPRepeat, &padded);
    p_rShm.pausedPicture = XRenderCreatePicture(x11, p_rShm.paused, frameFormat, CPRepeat, &padded);
    p_rShm.windowPicture = XRenderCreatePicture(x11, p_rShm.window, windowFormat, 0, nullptr);
    if (EndTrap(x11) != 0) {
        p_rShm.bAttached = false;
        return "the X server cannot attach this process's shared memory";
    }
    return nullptr;
}

// A row put through the segment must come back through the socket as it
// was: a display that named itself local but attached other memory (another
// machine's, or another IPC namespace's, as in some containers) does not.
const char* CheckShared(ShmPresent& p_rShm)
{
    Display* x11 = p_rShm.pX11;
    uint32_t* row = reinterpret_cast<uint32_t*>(p_rShm.pImage->data);
    for (int x = 0; x < p_rShm.iWidth; ++x) row[x] = ((uint32_t)x * 0x0107F3u) ^ 0x5A3C96u;
    BeginTrap(x11);
    XShmPutImage(x11, p_rShm.frame, p_rShm.gc, p_rShm.pImage, 0, 0, 0, 0, (unsigned)p_rShm.iWidth, 1, False);
    XImage* back = XGetImage(x11, p_rShm.frame, 0, 0, (unsigned)p_rShm.iWidth, 1, AllPlanes, ZPixmap);
    const int error = EndTrap(x11);
    bool same = back != nullptr && error == 0;
    for (int x = 0; same && x < p_rShm.iWidth; ++x) same = (XGetPixel(back, x, 0) & 0xFFFFFFu) == (row[x] & 0xFFFFFFu);
    if (back) XDestroyImage(back);
    return same ? nullptr : "the X server does not see this process's shared memory";
}

// The GL's order to read the frame in: BGRA where it reads it (the X
// server's order, nothing to turn), else RGBA.
void ChooseReadOrder(ShmPresent& p_rShm)
{
    p_rShm.bReadBgra = false;
    if (!HasGLExtension("GL_EXT_read_format_bgra")) return;
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixel);
    p_rShm.bReadBgra = glGetError() == GL_NO_ERROR;
}

// Something failed while showing: the GL path shows from now on.
void TurnOff(const char* p_szWhat, int p_iError)
{
    S().bOn = false;
    Log("[platform] %s through shared memory failed (X error %d): the window's picture goes through GL from now on",
        p_szWhat, p_iError);
}

}  // namespace

bool DisplayIsLocal(const char* p_szName)
{
    if (!p_szName) return false;
    return p_szName[0] == ':' || std::strncmp(p_szName, "unix:", 5) == 0;
}

bool OpenShmPresent(void* p_pX11, unsigned long p_ulWindow, int p_iWidth, int p_iHeight)
{
    CloseShmPresent();
    ShmPresent& shm = S();
    shm.pX11 = static_cast<Display*>(p_pX11);
    shm.window = p_ulWindow;
    shm.iWidth = p_iWidth;
    shm.iHeight = p_iHeight;
    const char* why = Unavailable(shm.pX11);
    if (!why) why = MakeSegment(shm);
    if (!why) why = MakeServerSide(shm);
    if (!why) why = CheckShared(shm);
    if (why) {
        CloseShmPresent();
        Log("[platform] the window's picture goes through GL: %s", why);
        return false;
    }
    ChooseReadOrder(shm);
    shm.bOn = true;
    Log("[platform] the window's picture goes through the X server's shared memory");
    return true;
}

void CloseShmPresent()
{
    ShmPresent& shm = S();
    Display* x11 = shm.pX11;
    if (x11 && (shm.bAttached || shm.frame || shm.paused)) {
        BeginTrap(x11);
        for (Picture picture : {shm.windowPicture, shm.pausedPicture, shm.framePicture})
            if (picture) XRenderFreePicture(x11, picture);
        if (shm.gc) XFreeGC(x11, shm.gc);
        for (Pixmap pixmap : {shm.paused, shm.frame})
            if (pixmap) XFreePixmap(x11, pixmap);
        if (shm.bAttached) XShmDetach(x11, &shm.segment);
        EndTrap(x11);
    }
    if (shm.pImage) {
        // Its pixels are the segment's: only the image itself is freed.
        shm.pImage->data = nullptr;
        shm.pImage->obdata = nullptr;
        XDestroyImage(shm.pImage);
    }
    if (shm.segment.shmaddr) shmdt(shm.segment.shmaddr);
    shm = ShmPresent();
}

bool ShmPresentOn()
{
    return S().bOn;
}

namespace {

// Gives the source picture the scale and filter of a window picture at
// p_rPicture, when they changed.
void FitSampling(const ShmPresent& p_rShm, Picture p_source, ShmPresent::Sampling& p_rSampling,
                 const FitRect& p_rPicture, bool p_bSmooth)
{
    const FitRect& r = p_rPicture;
    if (p_rSampling.iW == r.iW && p_rSampling.iH == r.iH && p_rSampling.bSmooth == p_bSmooth) return;
    XTransform scale = {{{XDoubleToFixed((double)p_rShm.iWidth / r.iW), 0, 0},
                         {0, -XDoubleToFixed((double)p_rShm.iHeight / r.iH), XDoubleToFixed(p_rShm.iHeight)},
                         {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(p_rShm.pX11, p_source, &scale);
    XRenderSetPictureFilter(p_rShm.pX11, p_source, p_bSmooth ? FilterBilinear : FilterNearest, nullptr, 0);
    p_rSampling = {r.iW, r.iH, p_bSmooth};
}

// The part of the window a changed part of the frame reaches: the window
// pixels whose centres sample it, and a pixel more around when smoothed.
FitRect WindowPart(const ShmPresent& p_rShm, const FitRect& p_rPicture, const PixelRect& p_rPart, bool p_bSmooth)
{
    PixelRect part = p_rPart;
    if (p_bSmooth) part = PixelRect{part.iX0 - 1, part.iY0 - 1, part.iX1 + 1, part.iY1 + 1};
    part = part.Within(PixelRect{0, 0, p_rShm.iWidth, p_rShm.iHeight});
    const int64_t w = p_rShm.iWidth, h = p_rShm.iHeight, pw = p_rPicture.iW, ph = p_rPicture.iH;
    // Frame column x covers window columns x * pw / w (rounded down) to
    // (x + 1) * pw / w (rounded up); rows count from the top in the window.
    const int x0 = (int)(part.iX0 * pw / w), x1 = (int)((part.iX1 * pw + w - 1) / w);
    const int y0 = (int)((h - part.iY1) * ph / h), y1 = (int)(((h - part.iY0) * ph + h - 1) / h);
    return FitRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool PresentThroughShm(int p_iWindowW, int p_iWindowH, const FitRect& p_rPicture, bool p_bSmooth, bool p_bAsleep,
                       const Damage* p_pPart)
{
    ShmPresent& shm = S();
    if (!shm.bOn) return false;
    Display* x11 = shm.pX11;
    const FitRect& r = p_rPicture;
    const bool picture = r.iW > 0 && r.iH > 0;
    const bool paused = p_bAsleep && shm.bPausedKept;
    // Only parts of the frame awake: the window keeps the rest.
    const PixelRect whole{0, 0, shm.iWidth, shm.iHeight};
    if (picture && !p_bAsleep && p_pPart) {
        if (p_pPart->Empty()) return true;
        for (int i = 0; i < p_pPart->Count(); ++i) {
            const PixelRect part = (*p_pPart)[i].Within(whole);
            ReadFrame(shm, part);
        }
        BeginTrap(x11);
        FitSampling(shm, shm.framePicture, shm.frameSampling, r, p_bSmooth);
        for (int i = 0; i < p_pPart->Count(); ++i) {
            const PixelRect part = (*p_pPart)[i].Within(whole);
            if (part.Empty()) continue;
            XShmPutImage(x11, shm.frame, shm.gc, shm.pImage, part.iX0, part.iY0, part.iX0, part.iY0,
                         (unsigned)(part.iX1 - part.iX0), (unsigned)(part.iY1 - part.iY0), False);
            const FitRect w = WindowPart(shm, r, part, p_bSmooth);
            XRenderComposite(x11, PictOpSrc, shm.framePicture, 0, shm.windowPicture, w.iX, w.iY, 0, 0, r.iX + w.iX,
                             r.iY + w.iY, (unsigned)w.iW, (unsigned)w.iH);
        }
        const int error = EndTrap(x11);
        if (error != 0) TurnOff("showing the picture", error);
        return error == 0;
    }
    if (picture && !paused) ReadFrame(shm, whole);
    BeginTrap(x11);
    if (picture && !paused)
        XShmPutImage(x11, shm.frame, shm.gc, shm.pImage, 0, 0, 0, 0, (unsigned)shm.iWidth, (unsigned)shm.iHeight,
                     False);
    // Black around the picture.
    const XRectangle around[] = {
        {0, 0, (unsigned short)p_iWindowW, (unsigned short)r.iY},
        {0, (short)(r.iY + r.iH), (unsigned short)p_iWindowW, (unsigned short)(p_iWindowH - r.iY - r.iH)},
        {0, (short)r.iY, (unsigned short)r.iX, (unsigned short)r.iH},
        {(short)(r.iX + r.iW), (short)r.iY, (unsigned short)(p_iWindowW - r.iX - r.iW), (unsigned short)r.iH}};
    XRectangle bars[4];
    int count = 0;
    for (const XRectangle& bar : around)
        if (bar.width > 0 && bar.height > 0) bars[count++] = bar;
    const XRenderColor black = {0, 0, 0, 0xFFFF};
    if (count > 0) XRenderFillRectangles(x11, PictOpSrc, shm.windowPicture, &black, bars, count);
    if (picture) {
        // Window pixel (x, y) of the picture samples the frame at its
        // centre scaled, the frame's rows counted from its top.
        const Picture source = paused ? shm.pausedPicture : shm.framePicture;
        FitSampling(shm, source, paused ? shm.pausedSampling : shm.frameSampling, r, p_bSmooth);
        XRenderComposite(x11, PictOpSrc, source, 0, shm.windowPicture, 0, 0, 0, 0, r.iX, r.iY, (unsigned)r.iW,
                         (unsigned)r.iH);
        if (p_bAsleep) {
            // Dimmed by black at 160/255, under the pause sign.
            const XRenderColor shade = {0, 0, 0, 160 * 257};
            XRenderFillRectangle(x11, PictOpOver, shm.windowPicture, &shade, r.iX, r.iY, (unsigned)r.iW,
                                 (unsigned)r.iH);
            const XRenderColor white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            FitRect sign[2];
            PauseSignBars(r, sign);
            for (const FitRect& bar : sign)
                XRenderFillRectangle(x11, PictOpSrc, shm.windowPicture, &white, bar.iX, bar.iY, (unsigned)bar.iW,
                                     (unsigned)bar.iH);
        }
    }
    // The picture is on the display when the present returns, not with the
    // next events, and the segment is free to be read into again.
    const int error = EndTrap(x11);
    if (error != 0) TurnOff("showing the picture", error);
    return error == 0;
}

void KeepShmPausedPicture()
{
    ShmPresent& shm = S();
    if (!shm.bOn) return;
    ReadFrame(shm, PixelRect{0, 0, shm.iWidth, shm.iHeight});
    BeginTrap(shm.pX11);
    XShmPutImage(shm.pX11, shm.paused, shm.gc, shm.pImage, 0, 0, 0, 0, (unsigned)shm.iWidth, (unsigned)shm.iHeight,
                 False);
    const int error = EndTrap(shm.pX11);
    shm.bPausedKept = error == 0;
    if (error != 0) TurnOff("keeping the paused picture", error);
}

}  // namespace detail
}  // namespace standin
