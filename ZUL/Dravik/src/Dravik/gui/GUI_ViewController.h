#ifndef GUI_VIEWCONTROLLER_H
#define GUI_VIEWCONTROLLER_H

namespace gui {

class View;
struct Param;

// The one interface through which views reach the game: `call` actions, touch
// and mouse notifications and animation ends go to the nearest controller up
// the view tree. Every operation has an empty default; a view never deletes
// its controller, which must outlive the views attached to it.
class ViewController {
public:
    virtual ~ViewController() {}
    // Whether the function name was handled; the views ignore the answer.
    virtual bool Call(const char* /*p_szFunc*/, Param* /*p_pParams*/, int /*p_iNumParams*/) { return true; }
    virtual void AnimFinished(View* /*p_pView*/, const char* /*p_szAnim*/) {}
    virtual void ViewTouched(View* /*p_pView*/) {}
    virtual void ViewTouchDown(View* /*p_pView*/) {}
    virtual void ViewTouchUp(View* /*p_pView*/) {}
    virtual void ViewTouchLeave(View* /*p_pView*/) {}
    virtual void ViewFirstTouch(View* /*p_pView*/) {}
    virtual void ViewTouchEnter(View* /*p_pView*/) {}
    virtual void ViewTouchInside(View* /*p_pView*/) {}
    virtual void ViewGotFocus(View* /*p_pView*/) {}
    virtual void ViewLostFocus(View* /*p_pView*/) {}
    virtual void ViewMouseEnter(View* /*p_pView*/) {}
    virtual void ViewMouseLeave(View* /*p_pView*/) {}
    virtual void ViewMouseHover(View* /*p_pView*/) {}
    virtual void SetInstigatorControllerId(int /*p_iId*/) {}
};

}  // namespace gui

#endif
