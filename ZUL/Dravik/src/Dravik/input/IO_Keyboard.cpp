/*
 * Keeps the current and previous state of the keys and calls registered handlers as keys go down
 * and up. KeyPressed and KeyUp map the code, write the current arrays and then run the matching
 * handler list. Update copies current to previous, so IsKeyJustDown has to be asked after the
 * presses arrive and before the next Update. The handler lists are created by the first
 * registration and deleted once empty, so a null list means no handlers.
 */
#include "input/IO_Keyboard.h"

#include <cstring>

#include "GLO_Platform.h"
#include "ZUL_LinkedList.h"
#include "memory/MEM_sys.h"

namespace io {

unsigned char Keyboard::m_aKeys[256];
unsigned char Keyboard::m_aLastKeys[256];
unsigned char Keyboard::m_aSpecialKeys[60];
unsigned char Keyboard::m_aLastSpecialKeys[60];
unsigned char Keyboard::m_aModifierKeys[256];
int Keyboard::m_iLastKey = 0;
ZUL::LinkedList* Keyboard::m_plKeyDownHandlers = nullptr;
ZUL::LinkedList* Keyboard::m_plKeyUpHandlers = nullptr;

namespace {

struct tHandlerRecord {
    Keyboard::KeyHandler m_fnHandler;
    void* m_pUser;
};

const int SPECIAL_FIRST = 1001;
const int SPECIAL_LAST = 1059;

// Escape, pause and scroll lock arrive as ordinary codes but are kept as special keys.
int MapKey(int p_iKey)
{
    switch (p_iKey) {
        case 27:
            return 1008;
        case 19:
            return 1009;
        case 145:
            return 1010;
        default:
            return p_iKey;
    }
}

// The entry of a key in the current or previous arrays; null for codes outside
// both ranges (negative codes included).
unsigned char* Entry(unsigned char* p_aKeys, unsigned char* p_aSpecial, int p_iKey)
{
    // The offset is 1000, not SPECIAL_FIRST, so slot 0 stays unused: 1008 goes to slot 8 and 1059
    // to slot 59, the last of the 60.
    if (p_iKey >= SPECIAL_FIRST && p_iKey <= SPECIAL_LAST) return &p_aSpecial[p_iKey - 1000];
    if (p_iKey >= 0 && p_iKey <= 255) return &p_aKeys[p_iKey];
    return nullptr;
}

// Handler calls under way. A handler may unregister itself, another handler
// or the last one while it is being called: during a call, unregistering only
// marks the records (null handler), and the outermost call removes them once
// no list node is in use, so no call reads a freed node.
int s_iCalling = 0;

// Removes either the marked records or those matching both function and user pointer. The list
// pointer comes by reference, because an emptied list is deleted and the pointer set to null.
void RemoveMarked(ZUL::LinkedList*& p_pList, Keyboard::KeyHandler p_fn, void* p_pUser, bool p_bMarkedOnly)
{
    if (!p_pList) return;
    ZUL::ListIterator it = p_pList->First();
    while (it.m_pNode) {
        // The successor is fetched first, since the current node may be removed below.
        ZUL::ListIterator next = it;
        next.m_pNode = it.m_pNode->m_pNext;
        tHandlerRecord* rec = static_cast<tHandlerRecord*>(it.m_pNode->m_pData);
        if (p_bMarkedOnly ? !rec->m_fnHandler : rec->m_fnHandler == p_fn && rec->m_pUser == p_pUser) {
            p_pList->Remove(it);
            delete rec;
        }
        it = next;
    }
    if (p_pList->GetCount() == 0) {
        delete p_pList;
        p_pList = nullptr;
    }
}

// Calls the handlers registered when the call starts, in order; one added
// meanwhile waits for the next key.
void CallHandlers(ZUL::LinkedList* p_pList, Keyboard::KeyType p_eType, int p_iKey)
{
    if (!p_pList) return;
    ++s_iCalling;
    const ZUL::LinkedListNode* pLast = p_pList->Last().m_pNode;
    for (const ZUL::LinkedListNode* p = p_pList->First().m_pNode; p; p = p->m_pNext) {
        const tHandlerRecord* rec = static_cast<const tHandlerRecord*>(p->m_pData);
        if (rec->m_fnHandler) rec->m_fnHandler(p_eType, p_iKey, rec->m_pUser);
        if (p == pLast) break;
    }
    // A handler that itself causes a key call raises the counter to 2; the inner call then leaves
    // it at 1 and removes nothing. Both lists are swept, as a key-down handler may have
    // unregistered a key-up one.
    if (--s_iCalling == 0) {
        RemoveMarked(Keyboard::m_plKeyDownHandlers, nullptr, nullptr, true);
        RemoveMarked(Keyboard::m_plKeyUpHandlers, nullptr, nullptr, true);
    }
}

// Duplicates are not filtered: a pair registered twice is called twice, and one unregistering
// removes both. If the list cannot take the record, it is freed and the handler is not registered.
void AddHandler(ZUL::LinkedList*& p_pList, Keyboard::KeyHandler p_fn, void* p_pUser)
{
    if (!p_fn) return;
    if (!p_pList) p_pList = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
    tHandlerRecord* rec = new tHandlerRecord{p_fn, p_pUser};
    if (!p_pList->PushBack(rec)) delete rec;
}

void RemoveHandler(ZUL::LinkedList*& p_pList, Keyboard::KeyHandler p_fn, void* p_pUser)
{
    if (!p_pList || !p_fn) return;
    if (s_iCalling == 0) {
        RemoveMarked(p_pList, p_fn, p_pUser, false);
        return;
    }
    for (ZUL::ListIterator it = p_pList->First(); it.m_pNode; it.m_pNode = it.m_pNode->m_pNext) {
        tHandlerRecord* rec = static_cast<tHandlerRecord*>(it.m_pNode->m_pData);
        if (rec->m_fnHandler == p_fn && rec->m_pUser == p_pUser) rec->m_fnHandler = nullptr;
    }
}

}  // namespace

// The state is written before the handlers run, so a handler asking IsKeyDown already sees the key
// as down.
void Keyboard::KeyPressed(int p_iKey)
{
    const int key = MapKey(p_iKey);
    if (unsigned char* e = Entry(m_aKeys, m_aSpecialKeys, key)) *e = 1;
    m_iLastKey = key;
    CallHandlers(m_plKeyDownHandlers, KEY_CHAR, key);
}

void Keyboard::KeyUp(int p_iKey)
{
    const int key = MapKey(p_iKey);
    if (unsigned char* e = Entry(m_aKeys, m_aSpecialKeys, key)) *e = 0;
    CallHandlers(m_plKeyUpHandlers, KEY_CHAR, key);
}

// Touches no key state; handlers recognise the key by the type, as the code is 0.
void Keyboard::EnterPressed()
{
    CallHandlers(m_plKeyDownHandlers, KEY_ENTER, 0);
}

void Keyboard::BackspacePressed()
{
    CallHandlers(m_plKeyDownHandlers, KEY_BACKSPACE, 0);
}

// Does not map the code: KeyPressed(27) is stored under 1008, so that is the code to ask for.
bool Keyboard::IsKeyDown(int p_iKey)
{
    const unsigned char* e = Entry(m_aKeys, m_aSpecialKeys, p_iKey);
    return e && *e;
}

bool Keyboard::IsKeyJustDown(int p_iKey)
{
    const unsigned char* now = Entry(m_aKeys, m_aSpecialKeys, p_iKey);
    const unsigned char* last = Entry(m_aLastKeys, m_aLastSpecialKeys, p_iKey);
    // After a press, current is 1 and previous 0, so the answer is true; Update makes both 1 and
    // it turns false. Both entries come from the same code, so checking one for null covers the
    // other.
    return now && *now && !*last;
}

void Keyboard::ModifierPressed(ModifierKey p_eKey, bool p_bDown)
{
    // As unsigned, a negative value becomes very large, so the single upper check rejects it too.
    const unsigned idx = static_cast<unsigned>(p_eKey);
    if (idx < sizeof(m_aModifierKeys)) m_aModifierKeys[idx] = p_bDown ? 1 : 0;
}

bool Keyboard::IsModifierKeyDown(ModifierKey p_eKey)
{
    const unsigned idx = static_cast<unsigned>(p_eKey);
    return idx < sizeof(m_aModifierKeys) && m_aModifierKeys[idx];
}

// Reading uses the key up: a second call returns 0 until another key is pressed.
int Keyboard::GetLastKey()
{
    const int key = m_iLastKey;
    m_iLastKey = 0;
    return key;
}

void Keyboard::Update()
{
    std::memcpy(m_aLastKeys, m_aKeys, sizeof(m_aKeys));
    std::memcpy(m_aLastSpecialKeys, m_aSpecialKeys, sizeof(m_aSpecialKeys));
}

// Clears current and previous together, so no key reads as held or just pressed. No key-up
// handlers are called, and modifiers and the last key stay as they are.
void Keyboard::Reset()
{
    std::memset(m_aKeys, 0, sizeof(m_aKeys));
    std::memset(m_aLastKeys, 0, sizeof(m_aLastKeys));
    std::memset(m_aSpecialKeys, 0, sizeof(m_aSpecialKeys));
    std::memset(m_aLastSpecialKeys, 0, sizeof(m_aLastSpecialKeys));
}

void Keyboard::RegisterKeyDownHandler(KeyHandler p_fn, void* p_pUser)
{
    AddHandler(m_plKeyDownHandlers, p_fn, p_pUser);
}

void Keyboard::RegisterKeyUpHandler(KeyHandler p_fn, void* p_pUser)
{
    AddHandler(m_plKeyUpHandlers, p_fn, p_pUser);
}

void Keyboard::UnregisterKeyDownHandler(KeyHandler p_fn, void* p_pUser)
{
    RemoveHandler(m_plKeyDownHandlers, p_fn, p_pUser);
}

void Keyboard::UnregisterKeyUpHandler(KeyHandler p_fn, void* p_pUser)
{
    RemoveHandler(m_plKeyUpHandlers, p_fn, p_pUser);
}

void Keyboard::Show(const char* p_szText)
{
    dravik::Platform* platform = dravik::Platform::m_pPlatform;
    if (platform && !platform->HasPhysicalKeyboard() && platform->HasVirtualKeyboard()) {
        platform->ShowVirtualKeyboard(p_szText);
    }
}

void Keyboard::Hide()
{
    dravik::Platform* platform = dravik::Platform::m_pPlatform;
    if (platform && !platform->HasPhysicalKeyboard() && platform->HasVirtualKeyboard()) {
        platform->HideVirtualKeyboard();
    }
}

}  // namespace io
