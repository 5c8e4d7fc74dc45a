#ifndef SCN_ANIMATION_H
#define SCN_ANIMATION_H

#include "ZUL_LinkedList.h"
#include "math/MATH_Fixed.h"

namespace scene {

// One playing instance of a named animation of an actor: a cursor over a
// span of frames at 30 frames a second, played once, looped or toggled back
// and forth, with callbacks at frame events, at the end, on a wrap and on a
// reversal.
class Animation {
public:
    enum CallbackType { CALLBACK_FRAME_EVENT = 0, CALLBACK_FINISHED = 1, CALLBACK_LOOPED = 2, CALLBACK_TOGGLED = 3 };
    enum PlayMode { MODE_PLAY_ONCE = 0, MODE_LOOP = 1, MODE_TOGGLE = 2 };
    typedef void (*CallbackFunction)(void*, CallbackType, Animation*);

    // One frame: 1/30 s in 16.16.
    static constexpr int32_t kFrameRaw = 2185;

    // An event argument: kind 0 a number, 1 a text (owned copy).
    struct EventArgument {
        int m_iKind;
        math::Fixed m_fNumber;
        char* m_sText;
    };

    // A timed event of an animation as its actor definition describes it.
    struct EventDescriptor {
        EventArgument* m_pArguments;  // argument count + 1 entries, or null
        int m_iArgumentCount;         // -1: no command at all
        int m_iFrame;                 // whole frame at which the event fires
        char* m_sCommand;             // null when none
    };

    // An animation of an actor definition (plain data, owned by the
    // definition).
    struct AnimationDescriptor {
        char m_szName[64];
        math::Fixed m_fStart;
        math::Fixed m_fEnd;
        int m_iPlayMode;
        int m_iEventCount;
        EventDescriptor* m_pEvents;
    };

    struct CallbackRecord {
        void* m_pUser;
        CallbackFunction m_fnCallback;
        CallbackType m_eType;
        unsigned int m_uKey;  // the frame of a frame event
    };

    Animation(AnimationDescriptor* p_pDescriptor, const char* p_sResourceName);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void Update(math::Fixed p_fDt);
    // Registers a callback once: a record equal in all four values is kept.
    void AddCallback(void* p_pUser, CallbackFunction p_fnCallback, CallbackType p_eType, unsigned int p_uKey);
    void RemoveCallback(void* p_pUser, CallbackFunction p_fnCallback, CallbackType p_eType, unsigned int p_uKey);
    // Calls every record of the type in registration order; frame events
    // only those whose frame is the current event frame. A callback may add
    // and remove records (a removal takes effect once the firing is over),
    // but must not delete the animation.
    void FireCallbacks(CallbackType p_eType);

    math::Fixed m_fCursor;
    math::Fixed m_fStart;
    math::Fixed m_fEnd;
    math::Fixed m_fSpeed;
    math::Fixed m_fDirection;
    uint8_t m_bFinished;
    char* m_sName;
    ZUL::LinkedList m_lCallbacks;  // of CallbackRecord*, owned
    uint8_t m_bPaused;
    int m_iMode;
    int m_iCurrentEventFrame;
    char* m_sResourceName;
    AnimationDescriptor* m_pDescriptor;

private:
    // Nesting depth of callback calls; records removed meanwhile are only
    // marked (null function) and deleted when it returns to 0.
    int m_iFiring;
    bool m_bRemovedWhileFiring;

private:
    void DeleteRemovedRecords();
    int32_t LimitStep(int64_t p_iFrames) const;
    void AdvanceForward(math::Fixed p_fStep);
    void AdvanceBackward(math::Fixed p_fStep);
    void FireFrameEvents(math::Fixed p_fFrom, math::Fixed p_fTo, bool p_bForward);
};

}  // namespace scene

#endif
