/*
 * Declares a keyboard whose functions and state are all static, so the whole program shares one
 * set of key arrays and handler lists. Key and special-key states each come as a current and a
 * "last" array of equal size.
 */
#pragma once
// Key states for text entry and the key-down/key-up handler lists.
namespace ZUL {
class LinkedList;
}

namespace io {

class Keyboard {
public:
    // These values lie above 255, so none can be mistaken for an index into the 256-entry arrays.
    enum KeyType { KEY_CHAR = 1000, KEY_BACKSPACE = 1001, KEY_ENTER = 1002 };
    enum ModifierKey { MODIFIER_SHIFT = 0, MODIFIER_CTRL = 1, MODIFIER_ALT = 2 };
    // Only a plain function fits here, not a member function or capturing lambda; the handler gets
    // its context through p_pUser, whose real type the compiler cannot check.
    typedef void (*KeyHandler)(KeyType p_eType, int p_iKey, void* p_pUser);

    static void KeyPressed(int p_iKey);
    static void KeyUp(int p_iKey);
    static void EnterPressed();
    static void BackspacePressed();
    static bool IsKeyDown(int p_iKey);
    static bool IsKeyJustDown(int p_iKey);
    static void ModifierPressed(ModifierKey p_eKey, bool p_bDown);
    static bool IsModifierKeyDown(ModifierKey p_eKey);
    static int GetLastKey();
    static void Update();
    static void Reset();

    static void RegisterKeyDownHandler(KeyHandler p_fn, void* p_pUser);
    static void RegisterKeyUpHandler(KeyHandler p_fn, void* p_pUser);
    static void UnregisterKeyDownHandler(KeyHandler p_fn, void* p_pUser);
    static void UnregisterKeyUpHandler(KeyHandler p_fn, void* p_pUser);

    static void Show(const char* p_szText);
    static void Hide();

    static unsigned char m_aKeys[256];
    static unsigned char m_aLastKeys[256];
    static unsigned char m_aSpecialKeys[60];
    static unsigned char m_aLastSpecialKeys[60];
    static unsigned char m_aModifierKeys[256];
    static int m_iLastKey;
    static ZUL::LinkedList* m_plKeyDownHandlers;
    static ZUL::LinkedList* m_plKeyUpHandlers;
};

}  // namespace io
