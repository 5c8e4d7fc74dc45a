// The view tree: construction and destruction, the child list and its
// order, lookups, copying, the on-top list and the destroy listeners.
#include "gui/GUI_View.h"

#include "GLO_Logger.h"
#include "GLO_Platform.h"
#include "ZUL_String.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gui/GUI_ViewController.h"
#include "gui/GUI_ViewHelpers.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"
#include "memory/MEM_sys.h"

namespace gui {

// Init creates this list when the first view is built and enters each new view in it. Cleanup
// deletes it, and the next view built after that starts a fresh one.
ZUL::LinkedList* View::m_plAllViews = nullptr;
ZUL::LinkedList* View::m_plOnTop = nullptr;
ZUL::LinkedList* View::m_plRegisteredCreators = nullptr;
bool View::m_bRenderingTopViews = false;
bool View::m_bCacheXMLDocs = false;
ZUL::HashTable<xml::Document*>* View::m_loadedFiles = nullptr;
int View::m_iVirtualScreenW = 0;
int View::m_iVirtualScreenH = 0;
// Head of a chain of guards linked through m_pPrev, newest first. The view destructor walks the
// chain to mark the guards that watch the dying view.
View::WalkGuard* View::s_pWalkGuards = nullptr;
// Goes up when a child is inserted, moved or detached and when a view is destroyed. If a saved
// value no longer matches, an iterator kept into a child list may be stale.
uint32_t View::s_uListEpoch = 0;
// Number of all-views lists created so far. Each view keeps the number current at its birth, which
// tells its destructor whether its remembered node belongs to the present list.
uint32_t View::s_uAllViewsLists = 0;
uint32_t View::s_uAnimEpoch = 0;

const char* const View::s_strEvtOnCreate = "OnCreate";
const char* const View::s_strEvtOnTouch = "OnTouch";
const char* const View::s_strEvtOnSelfTouch = "OnSelfTouch";
const char* const View::s_strEvtOnLeave = "OnLeave";
const char* const View::s_strEvtOnDown = "OnDown";
const char* const View::s_strEvtOnSelfDown = "OnSelfDown";
const char* const View::s_strEvtOnUp = "OnUp";
const char* const View::s_strEvtOnFirstTouch = "OnFirstTouch";
const char* const View::s_strEvtOnEnter = "OnEnter";
const char* const View::s_strEvtOnMouseEnter = "OnMouseEnter";
const char* const View::s_strEvtOnMouseLeave = "OnMouseLeave";
const char* const View::s_strEvtOnMouseHover = "OnMouseHover";
const char* const View::s_strEvtOnTouchInside = "OnTouchInside";
const char* const View::s_strEvtOnGotController = "OnGotController";
const char* const View::s_strHorizontalAligmentLiterals[4] = {"Left", "Center", "Right", nullptr};
const char* const View::s_strVerticalAligmentLiterals[4] = {"Top", "Center", "Bottom", nullptr};
const char* const View::s_strStretchTypeLiterals[4] = {"none", "uniform", "fill", nullptr};

namespace {

const unsigned kListStep = 16;

}  // namespace

// Puts the guard at the head of the chain. A walker that calls out to code which may delete the
// view checks m_bAlive before touching the view again.
View::WalkGuard::WalkGuard(const View* p_pView) : m_pView(p_pView), m_bAlive(true), m_pPrev(s_pWalkGuards)
{
    s_pWalkGuards = this;
}

View::WalkGuard::~WalkGuard()
{
    // Restoring the previous head is right only if guards die in the reverse order of their
    // creation, as locals in nested scopes do. Any other order would leave a dead guard in the
    // chain or drop a live one.
    s_pWalkGuards = m_pPrev;
}

// Stores the parent pointer but does not enter the view in the parent's child list; AddSubview
// does that. The pointer has to be set before Init runs, because Init takes the starting size from
// the ancestors.
View::View(const char* p_szName, View* p_pParent)
    : m_pParent(p_pParent),
      m_lChildren(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lEvents(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lRawEvents(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lAnimInstances(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lLoadedAnims(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lAnimFinishedCallbacks(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lPendingAnimCallbacks(mem::g_pCurrentHeap, nullptr, kListStep),
      m_pIncludeParamSetter(nullptr)
{
    // SetName frees the old name, and Init does not touch this field, so it must be null first.
    // With a null p_szName it stays null.
    m_sName = nullptr;
    Init();
    SetName(p_szName);
}

View::View(const xml::Element* p_pElement, View* p_pParent, bool p_bParse, IncludeFileParamSetter* p_pSetter)
    : m_pParent(p_pParent),
      m_lChildren(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lEvents(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lRawEvents(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lAnimInstances(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lLoadedAnims(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lAnimFinishedCallbacks(mem::g_pCurrentHeap, nullptr, kListStep),
      m_lPendingAnimCallbacks(mem::g_pCurrentHeap, nullptr, kListStep),
      m_pIncludeParamSetter(p_pSetter)
{
    m_sName = nullptr;
    Init();
    if (p_bParse && p_pElement != nullptr) {
        // Inside this constructor the virtual call reaches View::ParseXml and not an override. A
        // derived class with attributes of its own therefore passes false for p_bParse and parses
        // in its own constructor, as UnKnown does. Init has to come first, or its defaults would
        // overwrite what was parsed.
        ParseXml(p_pElement);
    } else {
        // Without parsing the view gets an empty name and not a null one, unlike a view built by
        // the other constructor with a null name.
        m_sName = new char[64];
        m_sName[0] = '\0';
    }
}

// Gives the fields their defaults and registers the view in the all-views list. It reads
// m_pParent, so the constructor must have set that already.
void View::Init()
{
    m_iTag = -1;
    m_iDepth = 0;
    m_bIsRoot = false;
    m_pController = nullptr;
    m_bVisible = true;
    m_bDisabled = false;
    m_bOnTop = false;
    m_bOverlay = false;
    m_bInheritColor = true;
    m_bInheritAlpha = true;
    m_bInheritScale = true;
    m_bCulling = true;
    m_bClip = false;
    m_bUse2DCamera = false;
    m_bKeepOrder = false;
    m_bHasMaterialElement = false;
    m_bSkipInputWhenHandled = false;
    m_bInputHandled = false;
    m_bRemoveAllAnimsPending = false;
    m_bBeingTouched = false;
    m_bWasTouched = false;
    m_bTouchJustDown = false;
    m_bDownFired = false;
    m_bMouseInside = false;
    m_bTouchFromScreen = 0;
    m_iTouchId = -1;
    m_vTouchPos = math::Vec2D();
    m_vPrevTouchPos = math::Vec2D();
    m_eStretch = 2;
    m_eHorizontalAlignment = HA_LEFT;
    m_eVerticalAlignment = VA_TOP;
    m_eFilterMode = 0;
    m_uAttributeMask = 0;
    for (DestroyListener& l : m_aDestroyListeners) {
        l.m_pfn = nullptr;
        l.m_pData = nullptr;
    }

    // A root covers the screen (the virtual one when it is set); a child
    // starts with the size of the nearest ancestor that has one.
    if (m_pParent == nullptr) {
        m_vSize = m_iVirtualScreenW > 0 ? math::Vec2D(math::Fixed(m_iVirtualScreenW), math::Fixed(m_iVirtualScreenH))
                                        : PlatformScreenSize();
    } else {
        m_vSize = math::Vec2D();
        // One non-zero dimension is enough to stop the climb. Below a 0x0 parent inside a 320x200
        // grandparent the view starts at 320x200, but below a 0x50 parent it starts at 0x50. If no
        // ancestor has a size, it stays zero.
        for (const View* a = m_pParent; a != nullptr; a = a->m_pParent)
            if (a->m_vSize.x != math::Fixed() || a->m_vSize.y != math::Fixed()) {
                m_vSize = a->m_vSize;
                break;
            }
    }

    const math::Fixed one(1);
    m_vPos = math::Vec3D();
    m_vMargin = math::Vec3D();
    m_vPivot = math::Vec2D();
    m_vRotation = math::Vec3D();
    m_vScale = math::Vec2D(one, one);
    m_vLoadedScale = m_vScale;
    m_vSizePercent = m_vScale;
    m_vSizeToParent = m_vScale;
    m_vLoadedSize = math::Vec2D();
    m_vLoadedSizePercent = math::Vec2D();
    m_vLoadedAxisPercent = math::Vec2D();
    m_bSizeReadAsPercent = false;
    m_bWidthReadAsPercent = false;
    m_bHeightReadAsPercent = false;
    m_vAnimPos = math::Vec2D();
    m_vPosPercent = math::Vec2D();
    m_bPosXPercent = false;
    m_bPosYPercent = false;
    m_iPositionTypeX = 0;
    m_iPositionTypeY = 0;
    m_cColor = gfx::Color4{one, one, one, one};
    m_cBGColor = m_cColor;
    m_vLoadedMargin = m_vMargin;

    // The view owns this quad; the destructor deletes it, and Copy gives the target a new one so
    // that two views never share it.
    m_pBackgroundQuad = new gfx::Quad2D(math::Fixed(), math::Fixed());

    if (m_plAllViews == nullptr) {
        m_plAllViews = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, kListStep);
        ++s_uAllViewsLists;
    }
    // Stays null if PushBack fails, which sends the destructor down its slower path, a removal by
    // value.
    m_pAllViewsNode = nullptr;
    m_pAllViewsChunk = nullptr;
    m_uAllViewsList = s_uAllViewsLists;
    if (m_plAllViews->PushBack(this)) {
        // The node comes from the pool's first chunk (the pool moves the
        // chunk that had room to the front).
        m_pAllViewsNode = m_plAllViews->Last().m_pNode;
        m_pAllViewsChunk = m_plAllViews->GetPool()->GetFirstChunk();
    }
}

// Tears the view down from the outside in: listeners and guards hear of it first, then the view
// leaves the shared list and its parent, and only then does it free what it owns.
View::~View()
{
    // The listeners run while the name, parent and children are still in place. Destructors of
    // derived classes have already finished by now, so a listener must treat the object as a plain
    // View.
    for (DestroyListener& l : m_aDestroyListeners)
        if (l.m_pfn != nullptr) l.m_pfn(this, l.m_pData);

    for (WalkGuard* g = s_pWalkGuards; g != nullptr; g = g->m_pPrev)
        if (g->m_pView == this) g->m_bAlive = false;
    ++s_uListEpoch;

    if (m_plAllViews != nullptr) {
        // The remembered node allows removal without a search. The list number is compared before
        // the node is read: after Cleanup the node's memory is gone, and a newer list carries a
        // higher number. The last test confirms that the node still holds this view.
        if (m_pAllViewsNode != nullptr && m_uAllViewsList == s_uAllViewsLists && m_pAllViewsNode->m_pData == this)
            m_plAllViews->Remove(ZUL::ListIterator(m_pAllViewsNode), m_pAllViewsChunk);
        else
            m_plAllViews->Remove(this);
    }
    m_pAllViewsNode = nullptr;
    DetachFromParent();
    delete m_pBackgroundQuad;
    m_pBackgroundQuad = nullptr;
    delete[] m_sName;
    m_sName = nullptr;

    // Loaded animations may chain each other (or themselves): chains among
    // animations nothing outside this tree holds are cut, so that those go
    // with their entries; the others keep their chains.
    ReleaseUnheldAnimationChains();
    // An animation kept elsewhere (running on another view, held by game
    // code) outlives this view and forgets it as its owner.
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it) {
        LoadedAnim* e = static_cast<LoadedAnim*>(*it);
        if (e->m_pAnim->m_pOwnerView == this) e->m_pAnim->m_pOwnerView = nullptr;
        // The list holds bare pointers, so the name and the entry are freed here. Deleting the
        // entry also drops its reference to the animation.
        delete[] e->m_sName;
        delete e;
    }
    m_lLoadedAnims.Clear();

    for (ZUL::ListIterator it = m_lEvents.First(); !it.IsEnd(); ++it) delete static_cast<Event*>(*it);
    m_lEvents.Clear();
    for (ZUL::ListIterator it = m_lRawEvents.First(); !it.IsEnd(); ++it) delete static_cast<RawEvent*>(*it);
    m_lRawEvents.Clear();

    // Children are deleted one by one from the front; each takes itself out
    // of the list only through its parent pointer, which is cleared first.
    while (m_lChildren.GetCount() > 0) {
        // The front is fetched anew on each pass, so the loop holds no iterator while a child's
        // destructor, with its listeners, runs. With its parent pointer cleared, the child's own
        // DetachFromParent returns at once.
        ZUL::ListIterator it = m_lChildren.First();
        View* pChild = static_cast<View*>(*it);
        m_lChildren.Remove(it);
        pChild->m_pParent = nullptr;
        delete pChild;
    }

    while (m_lAnimInstances.GetCount() > 0) {
        ZUL::ListIterator it = m_lAnimInstances.First();
        Animation::Instance* I = static_cast<Animation::Instance*>(*it);
        // The instance leaves the list and the epoch goes up before the cleanup call, so code
        // reached from there does not find it in the list. It is deleted last because the cleanup
        // still receives it.
        m_lAnimInstances.Remove(it);
        ++s_uAnimEpoch;
        I->m_pAnimation->RemovalCleanup(this, I);
        delete I;
    }
    for (ZUL::ListIterator it = m_lAnimFinishedCallbacks.First(); !it.IsEnd(); ++it)
        delete static_cast<AnimCallbackRecord*>(*it);
    m_lAnimFinishedCallbacks.Clear();
    for (ZUL::ListIterator it = m_lPendingAnimCallbacks.First(); !it.IsEnd(); ++it)
        delete static_cast<AnimCallbackRecord*>(*it);
    m_lPendingAnimCallbacks.Clear();

    if (m_bOnTop) RemoveFromOnTop();
}

// A null name is ignored, so it cannot clear the name; an empty string can.
void View::SetName(const char* p_szName)
{
    if (p_szName == nullptr) return;
    // The copy is made before the old name is freed, so passing the view's own name, or a part of
    // it, works.
    char* sNew = str::dup(p_szName);
    delete[] m_sName;
    m_sName = sNew;
}

// Unlinks the view without deleting it. From then on no parent will free it, so whoever detached
// it must delete it or add it elsewhere.
void View::DetachFromParent()
{
    if (m_pParent == nullptr) return;
    m_pParent->m_lChildren.Remove(this);
    m_pParent = nullptr;
    ++s_uListEpoch;
}

// Inserts before the first child whose depth is equal or greater, which keeps a sorted list
// ascending and puts a newcomer ahead of its equals. With depths 0, 2, 2, 5 a new child of depth 2
// becomes the second entry.
void View::InsertByDepth(View* p_pChild)
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) {
        if (static_cast<View*>(*it)->m_iDepth >= p_pChild->m_iDepth) {
            m_lChildren.InsertBefore(it, p_pChild);
            ++s_uListEpoch;
            return;
        }
    }
    m_lChildren.PushBack(p_pChild);
    ++s_uListEpoch;
}

// Moves the child here from whatever parent it had and takes over its lifetime, since the
// destructor deletes listed children. Adding a present child again re-sorts it ahead of siblings
// of equal depth. The child must not be an ancestor of this view: the parent chain would become a
// loop, and walks such as GetTrueRoot would not end.
void View::AddSubview(View* p_pChild)
{
    if (p_pChild == nullptr || p_pChild == this) return;
    // The parent pointer may already name this view while the list does not
    // hold it yet (a view just built from XML); remove it from any list first.
    if (p_pChild->m_pParent != nullptr) p_pChild->m_pParent->m_lChildren.Remove(p_pChild);
    p_pChild->m_pParent = this;
    InsertByDepth(p_pChild);
}

// Places the child by position and leaves its depth alone, so the list need not stay sorted by
// depth afterwards.
void View::AddSubviewBefore(View* p_pChild, View* p_pSuccessor)
{
    if (p_pChild == nullptr || p_pChild == this) return;
    if (p_pChild->m_pParent != nullptr) p_pChild->m_pParent->m_lChildren.Remove(p_pChild);
    p_pChild->m_pParent = this;
    // The search runs after the child has left its old list, so an iterator found earlier cannot
    // be invalidated by that removal.
    ZUL::ListIterator it = m_lChildren.Find(m_lChildren.First(), m_lChildren.End(), p_pSuccessor);
    m_lChildren.InsertBefore(it, p_pChild);
    ++s_uListEpoch;
}

void View::SetDepth(int p_iDepth)
{
    // An unchanged depth returns early and keeps the view's place; re-inserting it would move it
    // ahead of its equals.
    if (p_iDepth == m_iDepth) return;
    // The new depth must be stored before the insertion, which reads it. In a list with depths 0,
    // 1, 3, changing the first to 2 gives 1, 2, 3.
    m_iDepth = p_iDepth;
    if (m_pParent == nullptr) return;
    m_pParent->m_lChildren.Remove(this);
    m_pParent->InsertByDepth(this);
}

// An unlisted view whose parent pointer is set (just built, not yet added)
// is entered in the list: removing an absent entry does nothing.
void View::BringToFront()
{
    BecomeLastChild();
}

void View::SendToBack()
{
    BecomeFirstChild();
}

// Changes only the position and not m_iDepth, so a later SetDepth to another value sorts the view
// back in by depth.
void View::BecomeLastChild()
{
    if (m_pParent == nullptr) return;
    m_pParent->m_lChildren.Remove(this);
    m_pParent->m_lChildren.PushBack(this);
    ++s_uListEpoch;
}

void View::BecomeFirstChild()
{
    if (m_pParent == nullptr) return;
    m_pParent->m_lChildren.Remove(this);
    m_pParent->m_lChildren.PushFront(this);
    ++s_uListEpoch;
}

namespace {

// Depth-first pre-order search below p_pView; p_iDepth < 0 has no limit.
template <typename Match>
View* Search(const View* p_pView, int p_iDepth, const Match& p_match)
{
    // The starting view itself is not tested. A match deep below the first child wins over a
    // direct match on the second child, because each subtree is finished before the next sibling.
    for (ZUL::ListIterator it = p_pView->m_lChildren.First(); !it.IsEnd(); ++it) {
        View* c = static_cast<View*>(*it);
        if (p_match(c)) return c;
        if (p_iDepth != 0) {
            // Depth 0 covers direct children only, and 1 adds their children. A negative limit is
            // passed on as -1, so it cannot count its way to 0.
            View* r = Search(c, p_iDepth < 0 ? -1 : p_iDepth - 1, p_match);
            if (r != nullptr) return r;
        }
    }
    return nullptr;
}

}  // namespace

View* View::GetSubview(const char* p_szName) const
{
    return GetSubview(p_szName, -1);
}

View* View::GetSubview(const char* p_szName, int p_iDepth) const
{
    if (p_szName == nullptr) return nullptr;
    return Search(this, p_iDepth, [p_szName](View* v) {
        const char* n = v->GetName();
        // Views without a name are skipped, so an empty search string finds only a view whose name
        // is empty, not one whose name is null.
        return n != nullptr && str::cmp(n, p_szName) == 0;
    });
}

View* View::GetSubViewWithPrefix(const char* p_szPrefix, int p_iLength) const
{
    return GetSubViewWithPrefixAndDepth(p_szPrefix, -1, p_iLength);
}

// A negative p_iLength means the whole prefix. With "btn_ok" and length 4 only "btn_" is compared,
// so "btn_cancel" matches too.
View* View::GetSubViewWithPrefixAndDepth(const char* p_szPrefix, int p_iDepth, int p_iLength) const
{
    if (p_szPrefix == nullptr) return nullptr;
    int iLen = p_iLength < 0 ? static_cast<int>(str::len(p_szPrefix)) : p_iLength;
    return Search(this, p_iDepth, [p_szPrefix, iLen](View* v) {
        const char* n = v->GetName();
        if (n == nullptr) return false;
        // A zero length accepts the first view that has any name at all.
        if (iLen == 0) return true;
        return str::ncmp(n, p_szPrefix, iLen) == 0;
    });
}

View* View::GetSubviewWithTag(int p_iTag) const
{
    // Init sets the tag to -1, so a search for -1 can return a view that was never given a tag.
    return Search(this, -1, [p_iTag](View* v) { return v->GetTag() == p_iTag; });
}

// Compares the tag, and looks at direct children only, unlike GetSubviewWithTag.
View* View::GetChildByID(int p_iTag)
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        if (static_cast<View*>(*it)->GetTag() == p_iTag) return static_cast<View*>(*it);
    return nullptr;
}

// Counts in list order, so the index of a child shifts when siblings are added, removed or
// re-sorted. An index past the end gives null.
View* View::GetChild(unsigned p_uIndex)
{
    unsigned i = 0;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_uIndex) return static_cast<View*>(*it);
    return nullptr;
}

View* View::GetSubviewWithIndex(int p_iIndex) const
{
    int i = 0;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it, ++i)
        if (i == p_iIndex || p_iIndex < 0) return static_cast<View*>(*it);
    return nullptr;
}

// Finds the nearest view flagged as root, starting with this one, and gives null if none is
// flagged. GetTrueRoot ignores the flag, follows parents to the end and therefore always has a
// result.
View* View::GetRoot()
{
    for (View* v = this; v != nullptr; v = v->m_pParent)
        if (v->m_bIsRoot) return v;
    return nullptr;
}

View* View::GetTrueRoot()
{
    View* v = this;
    while (v->m_pParent != nullptr) v = v->m_pParent;
    return v;
}

const View* View::GetTrueRoot() const
{
    const View* v = this;
    while (v->m_pParent != nullptr) v = v->m_pParent;
    return v;
}

void View::SetController(ViewController* p_pController)
{
    // Stored before the event fires, so that handlers already see the new controller. The view
    // does not own it; the destructor leaves it alone.
    m_pController = p_pController;
    TriggerEvent(s_strEvtOnGotController, false, 1, -1);
}

ViewController* View::GetNearestController() const
{
    for (const View* v = this; v != nullptr; v = v->m_pParent)
        if (v->m_pController != nullptr) return v->m_pController;
    return nullptr;
}

// One disabled ancestor is enough to disable the whole subtree, whatever the views below it say.
bool View::IsDisabled() const
{
    for (const View* v = this; v != nullptr; v = v->m_pParent)
        if (v->m_bDisabled) return true;
    return false;
}

math::Fixed View::GetFade() const
{
    math::Fixed f = m_cColor.a;
    // Multiplies the alphas up to the top: 0.5 here under a parent at 0.5 gives 0.25.
    // m_bInheritAlpha is not consulted.
    for (const View* v = m_pParent; v != nullptr; v = v->m_pParent) f = f * v->m_cColor.a;
    return f;
}

void View::SetBGColor(const gfx::Color4& p_color)
{
    m_cBGColor = p_color;
    SetABM(17, true);
}

// SetABM is virtual, so each view in the subtree applies the bit in its own class's way.
void View::SetABMRecursive(int p_iBit, bool p_bOn)
{
    SetABM(p_iBit, p_bOn);
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->SetABMRecursive(p_iBit, p_bOn);
}

// The flag lives on the topmost view, so a whole tree shares one answer. A detached subtree has a
// flag of its own.
bool View::IsInputAlreadyHandled() const
{
    return GetTrueRoot()->m_bInputHandled;
}

void View::SetInputAlreadyHandled()
{
    GetTrueRoot()->m_bInputHandled = true;
}

// Each call adds another entry, even for a view already in the list; RemoveFromOnTop takes them
// all out. The list exists only while it has entries, so code that walks it has to allow for null.
void View::SetOnTop()
{
    if (m_plOnTop == nullptr) m_plOnTop = new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, kListStep);
    m_plOnTop->PushBack(this);
    m_bOnTop = true;
}

void View::RemoveFromOnTop()
{
    if (m_plOnTop == nullptr) return;
    ZUL::ListIterator it;
    while (!(it = m_plOnTop->Find(m_plOnTop->First(), m_plOnTop->End(), this)).IsEnd()) m_plOnTop->Remove(it);
    m_bOnTop = false;
    if (m_plOnTop->GetCount() == 0) {
        delete m_plOnTop;
        m_plOnTop = nullptr;
    }
}

// A null function marks a free slot, so p_pfn must not be null. The same pair added twice takes
// two slots and is called twice. With all slots taken the listener is logged and dropped, and the
// caller gets no other sign.
void View::AddDestroyListener(DestroyFunc p_pfn, void* p_pData)
{
    for (DestroyListener& l : m_aDestroyListeners)
        if (l.m_pfn == nullptr) {
            l.m_pfn = p_pfn;
            l.m_pData = p_pData;
            return;
        }
    dravik::Logger::LogError("View '%s' has no free destroy-listener slot", m_sName != nullptr ? m_sName : "?");
}

// Function and data must both match, and every matching slot is cleared. An object that dies
// before the view has to remove itself, or the destructor would call back with a dangling pointer.
void View::RemoveDestroyListener(DestroyFunc p_pfn, void* p_pData)
{
    for (DestroyListener& l : m_aDestroyListeners)
        if (l.m_pfn == p_pfn && l.m_pData == p_pData) {
            l.m_pfn = nullptr;
            l.m_pData = nullptr;
        }
}

void View::LoadToVRAM()
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) static_cast<View*>(*it)->LoadToVRAM();
}

void View::UnloadFromVRAM()
{
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) static_cast<View*>(*it)->UnloadFromVRAM();
}

void View::SetFilterMode(int p_eMode, bool p_bRecurse)
{
    m_eFilterMode = p_eMode;
    if (!p_bRecurse) return;
    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it)
        static_cast<View*>(*it)->SetFilterMode(p_eMode, true);
}

// If this view has a parent, the copy is already a child of that same parent on return. Derived
// types override this to create their own type.
View* View::Clone() const
{
    View* pView = new View(static_cast<const char*>(nullptr), nullptr);
    Copy(pView);
    return pView;
}

// Children, events and loaded animations are added to what the target already holds, so the target
// should be newly built. Running animation instances and destroy listeners are not carried over.
void View::Copy(View* p_pTarget) const
{
    if (p_pTarget == nullptr || p_pTarget == this) return;
    View* t = p_pTarget;
    // Overwrites the pointer without leaving any list, so the target must not be listed under
    // another parent. The listing itself waits until the end.
    t->m_pParent = m_pParent;
    t->m_vSize = m_vSize;
    t->m_vLoadedSize = m_vLoadedSize;
    t->m_vLoadedSizePercent = m_vLoadedSizePercent;
    t->m_vLoadedAxisPercent = m_vLoadedAxisPercent;
    t->m_bSizeReadAsPercent = m_bSizeReadAsPercent;
    t->m_bWidthReadAsPercent = m_bWidthReadAsPercent;
    t->m_bHeightReadAsPercent = m_bHeightReadAsPercent;
    t->m_vLoadedScale = m_vLoadedScale;
    t->m_vSizePercent = m_vSizePercent;
    t->m_vSizeToParent = m_vSizeToParent;
    t->m_eStretch = m_eStretch;
    t->m_eFilterMode = m_eFilterMode;
    t->m_vPos = m_vPos;
    t->m_vPivot = m_vPivot;
    t->m_vScale = m_vScale;
    t->m_vRotation = m_vRotation;
    t->m_cColor = m_cColor;
    t->m_cBGColor = m_cBGColor;
    t->m_bSkipInputWhenHandled = m_bSkipInputWhenHandled;
    delete t->m_pBackgroundQuad;
    t->m_pBackgroundQuad = new gfx::Quad2D(math::Fixed(), math::Fixed());

    for (ZUL::ListIterator it = m_lChildren.First(); !it.IsEnd(); ++it) {
        View* pClone = static_cast<View*>(*it)->Clone();
        // A plain view's clone has just entered this view's own child list, at or before its
        // source, so the walk does not meet it. AddSubview then moves it to the target.
        t->AddSubview(pClone);
    }
    for (ZUL::ListIterator it = m_lEvents.First(); !it.IsEnd(); ++it) {
        Event* e = static_cast<Event*>(*it)->Clone();
        // A failed insertion leaves the clone with no owner, so it is freed here.
        if (!t->m_lEvents.PushBack(e)) delete e;
    }
    for (ZUL::ListIterator it = m_lLoadedAnims.First(); !it.IsEnd(); ++it) {
        const LoadedAnim* src = static_cast<LoadedAnim*>(*it);
        LoadedAnim* e = new LoadedAnim{str::dup(src->m_sName != nullptr ? src->m_sName : ""),
                                       ZUL::sptr<Animation>(src->m_pAnim->Clone())};
        if (!t->m_lLoadedAnims.PushBack(e)) {
            delete[] e->m_sName;
            delete e;
        }
    }
    // The end-callback records stay with this view: a copy would share them
    // and both views would free them.
    for (ZUL::ListIterator it = m_lRawEvents.First(); !it.IsEnd(); ++it) {
        RawEvent* r = new RawEvent(*static_cast<RawEvent*>(*it));
        if (!t->m_lRawEvents.PushBack(r)) delete r;
    }
    ++s_uListEpoch;

    delete[] t->m_sName;
    t->m_sName = m_sName != nullptr ? str::dup(m_sName) : nullptr;

    t->m_vTouchPos = m_vTouchPos;
    t->m_vPrevTouchPos = m_vPrevTouchPos;
    t->m_bVisible = m_bVisible;
    t->m_bBeingTouched = m_bBeingTouched;
    t->m_bWasTouched = m_bWasTouched;
    t->m_bTouchJustDown = m_bTouchJustDown;
    t->m_bDownFired = m_bDownFired;
    t->m_bDisabled = m_bDisabled;
    t->m_pController = m_pController;
    t->m_bOnTop = m_bOnTop;
    t->m_bOverlay = m_bOverlay;
    t->m_bInheritColor = m_bInheritColor;
    t->m_bInheritAlpha = m_bInheritAlpha;
    t->m_bInheritScale = m_bInheritScale;
    t->m_bIsRoot = m_bIsRoot;
    t->m_iTag = m_iTag;
    t->m_bRemoveAllAnimsPending = m_bRemoveAllAnimsPending;
    t->m_iDepth = m_iDepth;
    t->m_bTouchFromScreen = m_bTouchFromScreen;
    t->m_eHorizontalAlignment = m_eHorizontalAlignment;
    t->m_eVerticalAlignment = m_eVerticalAlignment;
    t->m_uAttributeMask = m_uAttributeMask;
    t->m_bCulling = m_bCulling;
    t->m_bKeepOrder = m_bKeepOrder;
    t->m_vPosPercent = m_vPosPercent;
    t->m_bPosXPercent = m_bPosXPercent;
    t->m_bPosYPercent = m_bPosYPercent;
    t->m_vMargin = m_vMargin;
    t->m_iTouchId = m_iTouchId;

    // The target has the source's parent pointer but is in no list yet.
    if (t->m_pParent != nullptr) {
        View* pParent = t->m_pParent;
        // Cleared so that AddSubview does not look for the target in a list it never joined. This
        // step comes last because the insertion goes by the depth copied above.
        t->m_pParent = nullptr;
        pParent->AddSubview(t);
    }
}

// Frees the shared registries. Each creator record owns its tag string, so both are deleted before
// the list of pointers.
void View::Cleanup()
{
    if (m_plRegisteredCreators != nullptr) {
        for (ZUL::ListIterator it = m_plRegisteredCreators->First(); !it.IsEnd(); ++it) {
            TypeRecord* r = static_cast<TypeRecord*>(*it);
            delete[] r->m_szTag;
            delete r;
        }
        delete m_plRegisteredCreators;
        m_plRegisteredCreators = nullptr;
    }
    // Only the list goes, not the views in it. Views that outlive it can still be destroyed, since
    // their destructor checks for a null list and for a changed list number.
    delete m_plAllViews;
    m_plAllViews = nullptr;
}

}  // namespace gui
