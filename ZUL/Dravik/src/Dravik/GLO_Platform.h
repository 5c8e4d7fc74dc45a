#ifndef GLO_PLATFORM_H
#define GLO_PLATFORM_H

#include <cstdint>

#include "io/IO_File.h"
#include "math/MATH_Fixed.h"

namespace dravik {

// 0 and 1 are the two turned (portrait) screens; any other value is the
// unturned screen, which the device always reports (2).
enum ScreenOrientation {
    SCREEN_ORIENTATION_PORTRAIT = 0,
    SCREEN_ORIENTATION_PORTRAIT_FLIPPED = 1,
    SCREEN_ORIENTATION_LANDSCAPE = 2,
    SCREEN_ORIENTATION_LANDSCAPE_FLIPPED = 3
};

class ProfileNotification;

// The platform-independent face of the device, and the engine's start-up,
// frame and shutdown sequencer. The one concrete platform is ZibbetPlatform,
// reached through m_pPlatform.
class Platform {
public:
    virtual ~Platform() {}
    virtual int GetType() = 0;
    virtual int GetNumScreens() = 0;
    virtual bool HasTouchCapabilities() = 0;
    virtual bool HasMultiTouchCapabilities() { return false; }
    virtual void EnableMultiTouch() {}
    virtual void DisableMultiTouch() {}
    virtual bool IsMultiTouchEnabled() { return false; }
    virtual bool HasDPad() = 0;
    virtual bool HasAnalogStick() = 0;
    virtual int GetNumButtons() = 0;
    virtual void DisableIdleTimer() {}
    virtual void EnableIdleTimer() {}
    virtual bool ShouldRender() const { return true; }
    virtual int GetOSMajorVersion() { return 0; }
    virtual int GetHardwareModel() { return 0; }
    virtual int GetScreenWidth(int p_iScreen) = 0;
    virtual int GetScreenHeight(int p_iScreen) = 0;
    virtual void SetScreenSize(int p_iWidth, int p_iHeight);
    virtual const char* GetScreenTitle() const { return nullptr; }
    virtual ScreenOrientation GetOrientation() { return m_eOrientation; }
    virtual void ResizeScreen(int, int) {}
    virtual void SetScreenRect(unsigned, unsigned) {}
    virtual void SetScreenTitle(const char*) {}
    virtual void SetOrientation(ScreenOrientation) {}
    virtual void SetFullscreen(bool) {}
    virtual void CloseWindow() {}
    virtual void SetEditorScreenSize(int p_iWidth, int p_iHeight) { SetScreenSize(p_iWidth, p_iHeight); }
    virtual int GetEditorScreenWidth() { return GetScreenWidth(0); }
    virtual int GetEditorScreenHeight() { return GetScreenHeight(0); }
    virtual void SetVirtualScreenSize(int p_iWidth, int p_iHeight);
    virtual void RemoveVirtualScreen() { m_bVirtualScreen = false; }
    virtual bool HasVirtualScreen() const { return m_bVirtualScreen; }
    virtual int GetDeviceScreenWidth() { return GetScreenWidth(0); }
    virtual int GetDeviceScreenHeight() { return GetScreenHeight(0); }
    virtual void BindFramebuffer() {}
    virtual void Present() {}
    virtual void SetNotificationCallback(ProfileNotification* p_pCallback) { m_pNotificationCallback = p_pCallback; }
    virtual int GetRegion() { return 4; }
    virtual int GetLanguage() { return 7; }
    virtual int GetLocale() { return 37; }
    virtual void SetBrightness(math::Fixed) {}
    virtual void SetGamma(math::Fixed) {}
    virtual bool HasPhysicalKeyboard() { return true; }
    virtual bool HasVirtualKeyboard() { return true; }
    virtual void ShowVirtualKeyboard(const char*) {}
    virtual void HideVirtualKeyboard() {}
    virtual void EnableAccelerometer() {}
    virtual void DisableAccelerometer() {}
    // One frame: screen-size wish, texture manager, game time, the game's
    // update, second touch poll, mouse edges, keyboard, material manager and
    // the null sound events.
    virtual void Update(math::Fixed p_fDt);
    // The game's Render when a game is set.
    virtual void Render(math::Fixed p_fDt);
    virtual void PerformPlatformSpecificQuit() {}
    virtual bool UsingOpenGLES2() const { return false; }
    virtual uint64_t GetNowMillis() { return 0; }

    // Engine start-up: log output, render state, device platform, then PostDefrag.
    static void Init(int p_iHeapBytes, math::Fixed p_fFrameRate, bool p_bInitGfx, bool p_bCreateHeap);
    // Create the engine's singletons that are missing, and destroy them, around
    // a defragmentation of the master heap.
    static void PostDefrag();
    static void PreDefrag();
    static void Cleanup();
    static void DefragHeap();
    static void OnFileError(const char* p_szPath, io::File::FileOperation p_eOperation);
    static void SetVertexBuffSize(int p_iSize) { m_iVertexBuffSize = p_iSize; }
    static int GetErrorCode() { return 0; }
    // This platform has no hardware decompression: both pass the data through.
    static unsigned GetUncompressedSizeHW(unsigned char*) { return 0; }
    static unsigned char* UncompressByteArrayHW(unsigned char* p_pData, unsigned p_uSize, unsigned* p_pOutSize);
    static unsigned char* UncompressByteArrayHW(unsigned char* p_pData, unsigned p_uSize, unsigned char* p_pOut,
                                                unsigned p_uOutSize);

    static Platform* m_pPlatform;
    static int m_iVertexBuffSize;

    // The file the sound manager plays in place of a sound file it cannot
    // find; not owned. Set by the game once its sound manager has started.
    const char* m_pMissingAudioFile;

protected:
    Platform();

    ScreenOrientation m_eOrientation;
    bool m_bQuitRequest;
    bool m_bVirtualScreen;
    int m_iVirtualScreenWidth;
    int m_iVirtualScreenHeight;
    ProfileNotification* m_pNotificationCallback;

private:
    void CheckScreenSizeWish();
};

}  // namespace dravik

#endif
