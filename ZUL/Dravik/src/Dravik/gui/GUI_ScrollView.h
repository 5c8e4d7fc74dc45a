#ifndef GUI_SCROLLVIEW_H
#define GUI_SCROLLVIEW_H

#include "gui/GUI_View.h"

namespace gui {

// The view that lets a finger drag its larger child, the content: per axis,
// with resistance past the edges, an eased snap back, optional paging with
// one-page flicks, and "OnScroll" when a drag starts (which takes the touch
// away from the widgets inside).
class ScrollView : public View {
public:
    enum eScrollDirection : int { SCROLL_X = 0, SCROLL_Y = 1 };
    enum eScrollPolicy : int { POLICY_NEVER = 0, POLICY_IF_CONTENT_LARGER = 1, POLICY_ALWAYS = 2 };
    enum ePageSizeUnit : int { PAGE_UNIT_PIXELS = 0, PAGE_UNIT_FRACTION = 1 };
    enum eState : int { STATE_IDLE = 0, STATE_PRESSED = 1, STATE_DRAGGING = 2, STATE_SNAPPING = 3, STATE_COASTING = 4 };

    ScrollView();
    ScrollView(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);
    ~ScrollView() override {}

    static View* CreateFromXML(const xml::Element* p_pElement, View* p_pParent, IncludeFileParamSetter* p_pSetter);

    View* Clone() const override;
    void Process(math::Fixed p_fDt) override;
    const char* GetTypeName() override { return "scroll_view"; }
    bool SetABM(const char* p_szName, bool p_bOn) override;
    bool SetABM(int p_iBit, bool p_bOn) override;
    bool IsABMActive(const char* p_szName) override;
    bool IsABMActive(int p_iBit) override;
    // Reads the scroll view's own attributes (after the generic ones).
    void ParseXml(const xml::Element* p_pElement) override;
    using View::Copy;
    virtual void Copy(ScrollView* p_pTarget) const;
    virtual void CancelScroll();

    void SetCustomPageSize(eScrollDirection p_eAxis, ePageSizeUnit p_eUnit, math::Fixed p_fValue);
    eScrollPolicy GetContentScrollBounds(eScrollDirection p_eAxis, math::Fixed& p_fMin, math::Fixed& p_fMax) const;
    void SnapToPosition(eScrollDirection p_eAxis, math::Fixed p_fTarget);
    void SnapToPage(eScrollDirection p_eAxis, int p_iPage);
    math::Fixed GetTypicalPageSize(eScrollDirection p_eAxis) const;
    int GetNumberOfPages(eScrollDirection p_eAxis) const;
    math::Fixed GetPositionForPage(eScrollDirection p_eAxis, int p_iPage) const;
    int GetPageForPosition(eScrollDirection p_eAxis, math::Fixed p_fPos) const;
    int GetCurrentPage(eScrollDirection p_eAxis) const;
    math::Vec2D ScrollPercentage() const;
    static const char* GetStringForScrollPolicy(eScrollPolicy p_ePolicy);
    static eScrollPolicy GetScrollPolicyForString(const char* p_szText);

    View* GetContent() const { return m_pContent; }

    View* m_pContent;
    eScrollPolicy m_aePolicy[2];
    int m_aiState[2];
    math::Fixed m_afLastTouch[2];
    math::Fixed m_afVelocity[2];
    math::Fixed m_afVelocityTime[2];
    math::Fixed m_afSnapStart[2];
    math::Fixed m_afSnapTarget[2];
    math::Fixed m_afSnapTime[2];
    math::Fixed m_afPageSizePixels[2];
    math::Fixed m_afPageSizeFraction[2];
    ePageSizeUnit m_aePageSizeUnit[2];
    int m_aiPageAtDragStart[2];
    bool m_abPaged[2];

    static math::Fixed s_fMinScroll;
    static math::Fixed s_fVelocityUpdateTimeout;
    static math::Fixed s_fSnapDuration;
    static math::Fixed s_fSnapEasingControl;
    static math::Fixed s_fFlickThresholdSpeed;
    static math::Fixed s_fDecelerationConstant;
    static const char* const s_strEvtOnScroll;
    static const char* const s_strScrollPolicyNever;
    static const char* const s_strScrollPolicyIfLarger;
    static const char* const s_strScrollPolicyAlways;

private:
    void SetAxisDefaults();
    math::Fixed ViewSize(int p_iAxis) const;
    math::Fixed ContentSize(int p_iAxis) const;
    math::Fixed ContentPos(int p_iAxis) const;
    void MoveContent(int p_iAxis, math::Fixed p_fPos);
    // One axis's state machine for this frame; false when the view was
    // deleted by an event it raised.
    bool RunAxis(int p_iAxis, bool p_bDown, math::Fixed p_fTouch, math::Fixed p_fPos, math::Fixed p_fScale,
                 math::Fixed p_fDt);
    void SnapFromOutside(int p_iAxis, math::Fixed p_fPos, math::Fixed p_fMin, math::Fixed p_fMax);
};

}  // namespace gui

#endif
