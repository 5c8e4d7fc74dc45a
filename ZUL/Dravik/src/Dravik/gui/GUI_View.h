#ifndef GUI_VIEW_H
#define GUI_VIEW_H

#include <cstdint>

#include "ZUL_HashTable.h"
#include "ZUL_LinkedList.h"
#include "ZUL_SharedPtr.h"
#include "ent/ENT_ISerializable.h"
#include "gfx/common/GFX_Color.h"
#include "gui/GUI_Animation.h"
#include "gui/GUI_Event.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"

namespace xml {
class Element;
class Document;
class Writer;
}  // namespace xml
namespace gfx {
class Quad2D;
class MaterialInstance;
}  // namespace gfx

namespace gui {

class ViewController;

// Names of the attribute bits 0 to 36, then a null entry.
extern const char* const g_strAttributeLiterals[38];
// The nine pivot names of the 3 by 3 grid, "custom" for any other pivot,
// then a null entry.
extern const char* const s_pivotLiterals[11];
// The filter mode names "nearest" and "linear", then a null entry.
extern const char* const s_strFilterModeTokens[3];

// The node of the gui's screen trees. A view owns its children, its
// background quad and its events; layout, transforms, touch and drawing read
// its fields. Deleting a view deletes its subtree.
class View : public ent::ISerializable {
public:
    enum eHorizontalAlignment : int { HA_LEFT = 0, HA_CENTER = 1, HA_RIGHT = 2 };
    enum eVerticalAlignment : int { VA_TOP = 0, VA_CENTER = 1, VA_BOTTOM = 2 };
    static constexpr int kNumAttributes = 37;
    static constexpr int kNumDestroyListeners = 4;

    // The include element whose attributes override those of the included
    // root view while it is parsed.
    struct IncludeFileParamSetter {
        const xml::Element* m_pElement = nullptr;
        void OverrideParams(View* p_pView);
    };

    struct RawEvent {
        char m_szType[64];
        char m_szDo[256];
        // A self-closing "event" element with "type" and "do", then a line break.
        void Save(xml::Writer* p_pWriter);
        // The two texts as the string properties "type" and "action".
        void Serialize(ent::PropertyStream* p_pStream);
    };

    typedef void (*AnimCallback)(View*, void*);
    // An entry of the loaded animations: the name it was added under.
    struct LoadedAnim {
        char* m_sName;
        ZUL::sptr<Animation> m_pAnim;
    };
    // A callback to call when the animation ends on this view.
    // The record keeps its animation alive: a stock fade's only other
    // reference is its running instance, and a record outlives that when the
    // animation is stopped; RemoveAnimation(name) still reads its name.
    struct AnimCallbackRecord {
        ZUL::sptr<Animation> m_pAnim;
        AnimCallback m_pfn;
        void* m_pData;
    };
    // Passes of FinishAnimations before it gives up on instances that never
    // end (a sprite animation waiting, or chains that start each other).
    static constexpr int kMaxFinishPasses = 64;

    typedef View* (*CreatorFunc)(const xml::Element*, View*, IncludeFileParamSetter*);
    typedef void (*DestroyFunc)(View*, void*);
    // One entry of the type registry.
    struct TypeRecord {
        char* m_szTag;
        CreatorFunc m_pfn;
    };

    View(const char* p_szName, View* p_pParent);
    View(const xml::Element* p_pElement, View* p_pParent, bool p_bParse, IncludeFileParamSetter* p_pSetter);
    ~View() override;
    // Before a view tree goes: animations that only it and chains among
    // themselves hold (cycles the counts alone never free) drop their chains.
    // An animation held from outside the tree keeps its chain, and so does
    // everything it chains.
    void ReleaseUnheldAnimationChains();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Virtual operations, in slot order.
    void Serialize(ent::PropertyStream* p_pStream) override;
    virtual void Copy(View* p_pTarget) const;
    virtual View* Clone() const;
    virtual void Process(math::Fixed p_fDt);
    virtual void Update(math::Fixed p_fDt) { Process(p_fDt); }
    virtual void Render(bool p_bChildren) const;
    virtual const char* GetName() const { return m_sName; }
    virtual void SetName(const char* p_szName);
    virtual int GetTag() const { return m_iTag; }
    virtual void SetTag(int p_iTag) { m_iTag = p_iTag; }
    virtual void SetSize(math::Fixed p_fW, math::Fixed p_fH);
    virtual void SetSize(const math::Vec2D& p_vSize);
    virtual void ResolvePositionAndSize() {}
    virtual gfx::Color4 GetColor() const;
    virtual void Disable() { m_bDisabled = true; }
    virtual void Enable() { m_bDisabled = false; }
    // The material of the background quad.
    virtual ZUL::sptr<gfx::MaterialInstance> GetMaterial() const;
    virtual void SetMaterial(ZUL::sptr<gfx::MaterialInstance> p_spInstance) const;
    virtual const char* GetTypeName() { return "view"; }
    virtual void SaveAttributes(xml::Writer::Element* p_pElement);
    virtual void LoadToVRAM();
    virtual void UnloadFromVRAM();
    virtual bool SetABM(const char* p_szName, bool p_bOn);
    virtual bool SetABM(int p_iBit, bool p_bOn);
    virtual bool IsABMActive(const char* p_szName);
    virtual bool IsABMActive(int p_iBit);
    virtual math::Matrix4 GetTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const;
    virtual math::Matrix4 GetAnimatedTransformationMatrix(bool p_bApplyScale, const math::Matrix4& p_base) const;
    virtual void LogHierarchy(unsigned p_uDepth);
    virtual void SetFilterMode(int p_eMode, bool p_bRecurse);
    virtual int GetFilterMode() const { return m_eFilterMode; }
    virtual void ParseXml(const xml::Element* p_pElement);
    virtual bool CalcBeingTouched(const char* p_szName, bool p_bHover);
    virtual void SetProperty(Event* p_pEvent);
    virtual void PositionChanged(bool) {}
    virtual void SizeChanged() { ResolvePositionAndSize(); }
    virtual void ParentSizeChanged(int, int) { ResolvePositionAndSize(); }
    virtual void ColorChanged() {}
    virtual math::Fixed GetTouchCollisionWidth() const;
    virtual math::Fixed GetTouchCollisionHeight() const;
    virtual void ViewTouchDown() {}
    virtual void ViewTouchUp() {}
    virtual void ViewTouched() {}
    virtual void ViewTouchEnter() {}
    virtual void ViewTouchLeave() {}
    virtual void ViewMouseEnter() {}
    virtual void ViewMouseLeave() {}
    virtual void ViewMouseHover() {}
    virtual bool ShouldCull() const;

    // Hierarchy.
    void AddSubview(View* p_pChild);
    void AddSubviewBefore(View* p_pChild, View* p_pSuccessor);
    void SetDepth(int p_iDepth);
    void BringToFront();
    void SendToBack();
    void BecomeLastChild();
    void BecomeFirstChild();

    // Lookups.
    View* GetSubview(const char* p_szName) const;
    View* GetSubview(const char* p_szName, int p_iDepth) const;
    View* GetSubViewWithPrefix(const char* p_szPrefix, int p_iLength) const;
    View* GetSubViewWithPrefixAndDepth(const char* p_szPrefix, int p_iDepth, int p_iLength) const;
    View* GetSubviewWithTag(int p_iTag) const;
    View* GetChildByID(int p_iTag);
    View* GetChild(unsigned p_uIndex);
    View* GetSubviewWithIndex(int p_iIndex) const;
    View* GetRoot();
    View* GetTrueRoot();
    const View* GetTrueRoot() const;

    // State and services.
    void SetController(ViewController* p_pController);
    ViewController* GetNearestController() const;
    bool IsDisabled() const;
    math::Fixed GetFade() const;
    void SetBGColor(const gfx::Color4& p_color);
    void SetABMRecursive(int p_iBit, bool p_bOn);
    // Sets or reads one bit of the attribute mask, unchecked: the views' own
    // bits past the shared ones are kept through these.
    void SetMaskBit(int p_iBit, bool p_bOn)
    {
        const uint64_t bit = uint64_t(1) << p_iBit;
        m_uAttributeMask = p_bOn ? (m_uAttributeMask | bit) : (m_uAttributeMask & ~bit);
    }
    bool IsMaskBitSet(int p_iBit) const { return ((m_uAttributeMask >> p_iBit) & 1u) != 0; }
    // A widget's own attribute bits p_iFirst..p_iLast (named by p_pfnName)
    // are kept in the mask; any other bit or name is the view's.
    typedef const char* (*OptAttrNameFn)(int p_iBit);
    bool SetOwnABM(int p_iBit, bool p_bOn, int p_iFirst, int p_iLast);
    bool IsOwnABMActive(int p_iBit, int p_iFirst, int p_iLast);
    bool IsOwnABMActive(const char* p_szName, int p_iFirst, int p_iLast, OptAttrNameFn p_pfnName);
    bool IsInputAlreadyHandled() const;
    void SetInputAlreadyHandled();
    void SetOnTop();
    void RemoveFromOnTop();
    void AddDestroyListener(DestroyFunc p_pfn, void* p_pData);
    void RemoveDestroyListener(DestroyFunc p_pfn, void* p_pData);
    static void Cleanup();

    // Screen files.
    static void RegisterType(const char* p_szTag, CreatorFunc p_pfnCreator);
    static View* CreateFromType(const char* p_szTag);
    static const char* GetTypeName(unsigned p_uIndex);
    static unsigned GetNumTypes();
    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    static View* LoadFromXml(const char* p_szPath, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    static View* LoadFromXml(const xml::Element* p_pContainer, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    static View* IncludeFile(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    static void ClearCachedXML();
    static gfx::Color4 ParseColor(const char* p_szText);
    static math::Vec3D ParseColor3(const char* p_szText);
    static math::Vec2D ParseVec2D(const char* p_szText, math::Fixed p_fCurrX, math::Fixed p_fCurrY);
    static math::Vec3D ParseVec3D(const char* p_szText);

    // Events.
    void TriggerEvent(const char* p_szName, bool p_bRecurse, int p_iForce, int p_iInstigator);
    void TriggerEvent(EEventType p_eType, bool p_bRecurse);
    void SendEvent(Event* p_pEvent, bool p_bRecurse);
    void AddEvent(const char* p_szTypes, const char* p_szDo);
    void ParseEventsFromXml(const xml::Element* p_pElement);
    void RemoveEvent(Event* p_pEvent);
    void RemoveAllEventsAndRawEvents(bool p_bRecurse);
    Event* GetEvent(unsigned p_uIndex);
    RawEvent* GetRawEvent(unsigned p_uIndex);

    // Animations.
    void ParseAnimsFromXml(const xml::Element* p_pElement);
    void AddLoadedAnimation(Animation* p_pAnim);
    void RemoveLoadedAnimation(ZUL::sptr<Animation> p_pAnim);
    ZUL::sptr<Animation> GetLoadedAnimation(unsigned p_uIndex);
    ZUL::sptr<Animation> FindAnim(const char* p_szName);
    bool HaveAnim(const char* p_szName);
    bool IsPlayingAnim(const char* p_szName);
    Animation::Instance* AddAnimation(ZUL::sptr<Animation> p_pAnim);
    void RemoveAnimation(ZUL::sptr<Animation> p_pAnim);
    void RemoveAnimation(const char* p_szName);
    void RemoveAllAnimations();
    void FinishAnimations();
    void RegisterAnimFinishedCallback(Animation* p_pAnim, AnimCallback p_pfn, void* p_pData);
    void UnregisterAnimFinishedCallback(AnimCallback p_pfn);
    void FadeIn(math::Fixed p_fDuration, math::Fixed p_fAccel, AnimCallback p_pfn, void* p_pData);
    void FadeOut(math::Fixed p_fDuration, math::Fixed p_fAccel, AnimCallback p_pfn, void* p_pData);
    void SetAnimPos(const math::Vec2D& p_vPos);
    int GetAnimInstanceCount() const { return m_lAnimInstances.GetCount(); }
    int GetLoadedAnimCount() const { return m_lLoadedAnims.GetCount(); }
    // Whether an entry of this view's loaded animations holds the animation.
    bool HoldsLoadedAnimation(const Animation* p_pAnim) const;
    Animation::Instance* GetAnimInstance(unsigned p_uIndex) const;

    // Persistence.
    void Save(xml::Writer* p_pWriter, bool p_bRoot, int p_iWidth, int p_iHeight);
    void SaveAnims(xml::Writer* p_pWriter);
    void SaveEvents(xml::Writer* p_pWriter);
    void Dump() {}
    static void DumpNode(View*, const char*, bool) {}

    // Layout.
    math::Fixed GetWidth(bool p_bScaled) const;
    math::Fixed GetHeight(bool p_bScaled) const;
    math::Vec2D GetSize(bool p_bScaled) const;
    math::Vec2D GetMaxScreenSize() const;
    math::Fixed GetMaxScreenWidth() const { return GetMaxScreenSize().x; }
    math::Fixed GetMaxScreenHeight() const { return GetMaxScreenSize().y; }
    math::Fixed GetScreenScaleX() const;
    math::Fixed GetScreenScaleY() const;
    math::Vec2D GetScreenScale() const;
    math::Fixed GetScreenWidth() const;
    math::Fixed GetScreenHeight() const;
    math::Vec2D GetScreenSize() const;
    math::Vec2D GetTotalScale() const;
    void SetPos(const math::Vec2D& p_vPos);
    void SetMarginX(math::Fixed p_fMargin);
    void SetMarginY(math::Fixed p_fMargin);
    void SetHorizontalAlignment(eHorizontalAlignment p_eAlign);
    void SetVerticalAlignment(eVerticalAlignment p_eAlign);
    void SetAlignment(eHorizontalAlignment p_eH, eVerticalAlignment p_eV);
    void SetRelativePositionX();
    void SetRelativePositionY();
    void RefreshRelativePositions();
    void RefreshChildren();
    void ParsePositionX(const char* p_szText, bool p_bAdd);
    void ParsePositionY(const char* p_szText, bool p_bAdd);
    void ParsePositionZ(const char* p_szText);
    static math::Vec2D ParseVec2DPercentage(const char* p_szText);
    static void NotifyScreenSizeChanged(int p_iWidth, int p_iHeight);
    void SetCulling(bool p_bOn, bool p_bRecurse);
    void Use2DCamera(bool p_bOn, bool p_bRecurse);

    // Transforms.
    math::Matrix4 GetTranslationMatrix(bool p_bApplyScale, math::Matrix4 p_base) const;
    math::Vec3D GetScreenPos() const;
    math::Vec3D GetScreenPos(const math::Vec3D& p_vPoint) const;
    math::Vec3D GetLocalPos(const math::Vec2D& p_vPoint) const;
    bool PointInView(const math::Vec2D& p_vPoint) const;
    bool ShouldClip() const;
    // Whether a point in screen pixels lies in the clip
    // rectangle that draws this view.
    bool InClipRect(math::Fixed p_fX, math::Fixed p_fY) const;
    void GetClipRect(int* p_pX, int* p_pY, int* p_pW, int* p_pH) const;
    void GetClipRectConsideringCamera2D(int* p_pX, int* p_pY, int* p_pW, int* p_pH) const;
    // Gives a quad this view's clip rectangle as its scissor, or takes the
    // scissor off when the view does not clip; the material follows a change.
    void ClipQuad(gfx::Quad2D* p_pQuad) const;

    // Touch.
    bool BeingTouched(const char* p_szName);
    void CancelCurrentTouchedEvent(bool p_bRecurse);

    // Drawing.
    void RenderChildren() const;
    // True when the view belongs to the pass being drawn: on-top subtrees
    // to the top-views pass, everything else to the normal one. Widgets
    // test it before queueing their own quads.
    bool InCurrentPass() const;
    static void RenderTopViews();
    // The background colour bytes for an effective colour c and a background
    // alpha: each product turned into a byte as the whole part of value x 255.
    static void BackgroundBytes(const gfx::Color4& p_c, math::Fixed p_fAlpha, const gfx::Color4& p_bg,
                                uint8_t p_aOut[4]);

    int GetChildCount() const { return m_lChildren.GetCount(); }
    int GetEventCount() const { return m_lEvents.GetCount(); }

    // Tree and identity.
    View* m_pParent;
    ZUL::LinkedList m_lChildren;
    char* m_sName;
    int m_iTag;
    int m_iDepth;
    bool m_bIsRoot;
    ViewController* m_pController;

    // Flags.
    bool m_bVisible;
    bool m_bDisabled;
    bool m_bOnTop;
    bool m_bOverlay;
    bool m_bInheritColor;
    bool m_bInheritAlpha;
    bool m_bInheritScale;
    bool m_bCulling;
    bool m_bClip;
    bool m_bUse2DCamera;
    bool m_bKeepOrder;
    bool m_bHasMaterialElement;
    bool m_bSkipInputWhenHandled;
    bool m_bInputHandled;
    bool m_bRemoveAllAnimsPending;

    // Touch state.
    bool m_bBeingTouched;
    bool m_bWasTouched;
    bool m_bTouchJustDown;
    bool m_bDownFired;
    bool m_bMouseInside;
    int m_bTouchFromScreen;
    int m_iTouchId;
    math::Vec2D m_vTouchPos;
    math::Vec2D m_vPrevTouchPos;

    // Layout and transform state.
    math::Vec3D m_vPos;
    math::Vec3D m_vMargin;
    math::Vec3D m_vLoadedMargin;
    math::Vec2D m_vPivot;
    math::Vec2D m_vScale;
    math::Vec2D m_vLoadedScale;
    math::Vec3D m_vRotation;
    math::Vec2D m_vSize;
    math::Vec2D m_vSizePercent;
    math::Vec2D m_vLoadedSize;
    // The form "size", "width" and "height" were read in, so that a save
    // writes each back as it was read: the percentages read and whether they
    // were percentages (m_vSizePercent also follows sizes set from code).
    math::Vec2D m_vLoadedSizePercent;
    math::Vec2D m_vLoadedAxisPercent;
    bool m_bSizeReadAsPercent;
    bool m_bWidthReadAsPercent;
    bool m_bHeightReadAsPercent;
    math::Vec2D m_vAnimPos;
    int m_eStretch;
    eHorizontalAlignment m_eHorizontalAlignment;
    eVerticalAlignment m_eVerticalAlignment;
    math::Vec2D m_vPosPercent;
    bool m_bPosXPercent;
    bool m_bPosYPercent;
    int m_iPositionTypeX;
    int m_iPositionTypeY;
    math::Vec2D m_vSizeToParent;

    // Drawing state.
    gfx::Quad2D* m_pBackgroundQuad;
    gfx::Color4 m_cColor;
    gfx::Color4 m_cBGColor;
    int m_eFilterMode;

    // Events.
    ZUL::LinkedList m_lEvents;
    ZUL::LinkedList m_lRawEvents;

    // Animations: running instances (owned), loaded animations (LoadedAnim,
    // owned) and the end callbacks waiting for their animation and for the
    // next Process (AnimCallbackRecord, owned).
    ZUL::LinkedList m_lAnimInstances;
    ZUL::LinkedList m_lLoadedAnims;
    ZUL::LinkedList m_lAnimFinishedCallbacks;
    ZUL::LinkedList m_lPendingAnimCallbacks;

    // Other.
    struct DestroyListener {
        DestroyFunc m_pfn;
        void* m_pData;
    };
    DestroyListener m_aDestroyListeners[kNumDestroyListeners];
    IncludeFileParamSetter* m_pIncludeParamSetter;
    uint64_t m_uAttributeMask;
    // The view's node in m_plAllViews, the pool chunk it came from and the
    // list it belongs to (by creation count), so the view leaves the list
    // without a search.
    ZUL::LinkedListNode* m_pAllViewsNode;
    const mem::PoolChunk* m_pAllViewsChunk;
    uint32_t m_uAllViewsList;

    // Statics.
    static ZUL::LinkedList* m_plAllViews;
    static ZUL::LinkedList* m_plOnTop;
    static ZUL::LinkedList* m_plRegisteredCreators;
    static bool m_bRenderingTopViews;
    // The optional document cache: when m_bCacheXMLDocs is set, screen files
    // are read once and kept by path until ClearCachedXML.
    static bool m_bCacheXMLDocs;
    static ZUL::HashTable<xml::Document*>* m_loadedFiles;
    static int m_iVirtualScreenW;
    static int m_iVirtualScreenH;
    // Nested event triggers deeper than this are refused with a logged error,
    // so events that trigger each other cannot recurse without end.
    static constexpr int kMaxEventDepth = 32;
    // Nested includes deeper than this are refused with a logged error.
    static constexpr int kMaxIncludeDepth = 8;
    // One screen build includes at most this many files, nested ones
    // counted; past it, includes are refused with a logged error, so files
    // that include others (or themselves) several times each cannot multiply
    // the work without end.
    static constexpr int kMaxIncludedFiles = 64;

    static const char* const s_strEvtOnCreate;
    static const char* const s_strEvtOnTouch;
    static const char* const s_strEvtOnSelfTouch;
    static const char* const s_strEvtOnLeave;
    static const char* const s_strEvtOnDown;
    static const char* const s_strEvtOnSelfDown;
    static const char* const s_strEvtOnUp;
    static const char* const s_strEvtOnFirstTouch;
    static const char* const s_strEvtOnEnter;
    static const char* const s_strEvtOnMouseEnter;
    static const char* const s_strEvtOnMouseLeave;
    static const char* const s_strEvtOnMouseHover;
    static const char* const s_strEvtOnTouchInside;
    static const char* const s_strEvtOnGotController;
    static const char* const s_strHorizontalAligmentLiterals[4];
    static const char* const s_strVerticalAligmentLiterals[4];
    static const char* const s_strStretchTypeLiterals[4];

    // A walk over a list of a view that runs actions (which may delete or
    // move views) registers one of these; a destroyed view marks the guards
    // naming it, and every change of a child or event list bumps the epoch,
    // so the walk knows to look its next entry up again or stop.
    struct WalkGuard {
        explicit WalkGuard(const View* p_pView);
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
        const View* m_pView;
        bool m_bAlive;
        WalkGuard* m_pPrev;
    };
    static WalkGuard* s_pWalkGuards;
    static uint32_t s_uListEpoch;
    // Counts the lists of all views made so far (one more after each Cleanup).
    static uint32_t s_uAllViewsLists;
    // Bumped by every change of any view's running-instance list, so the
    // pass that applies them knows to look its next entry up again.
    static uint32_t s_uAnimEpoch;

private:
    void Init();
    void MakeLists();
    void InsertByDepth(View* p_pChild);
    void DetachFromParent();
    void RunEvent(Event* p_pEvent, int p_iInstigator);
    // p_uInitials: the first letters of the children's names, as a bit per
    // letter (ChildInitials in the screen-file reader).
    void CreateChildren(const xml::Element* p_pElement, const char* p_szKeepOrder, uint32_t p_uInitials);
    void ApplyRotationDegrees(math::Fixed p_fDegrees);
    bool InvertedTransform(math::Matrix4* p_pOut) const;
    // GetScreenPos of a point with the view's matrix already built.
    math::Vec3D ScreenPosThrough(const math::Matrix4& p_m, const math::Vec3D& p_vPoint) const;
    // Pending callbacks, the pending remove-all and one Apply of every
    // running instance; false when this view was deleted meanwhile.
    bool RunAnimations(math::Fixed p_fDt);
    // One Apply of every running instance, with the walk guarded by the
    // caller's guard: an instance may remove itself or others, start its
    // chain (applied in this pass) or delete the view (false then).
    bool ApplyAnimations(math::Fixed p_fDt, const WalkGuard& p_guard);
    void FreeInstance(Animation::Instance* p_pInstance);
    void StockFade(const char* p_szName, math::Fixed p_fEnd, math::Fixed p_fDuration, math::Fixed p_fAccel,
                   AnimCallback p_pfn, void* p_pData);
};

}  // namespace gui

#endif
