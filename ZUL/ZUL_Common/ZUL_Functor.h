#ifndef ZUL_FUNCTOR_H
#define ZUL_FUNCTOR_H

// Binds an object to one of its member functions taking one argument, and
// calls it on demand while enabled. Owners hold it as a plain member.
template <class Owner, class Arg>
class TFunctor {
public:
    typedef void (Owner::*Method)(Arg);

    // Off: no method yet.
    explicit TFunctor(Owner* p_pObject) : m_pMethod(nullptr), m_pObject(p_pObject), m_bEnabled(false) {}
    // On, with a first method.
    TFunctor(Owner* p_pObject, Method p_pMethod) : m_pMethod(p_pMethod), m_pObject(p_pObject), m_bEnabled(true) {}

    virtual void operator()(Arg p_arg) { Call(p_arg); }
    virtual void Call(Arg p_arg)
    {
        if (m_bEnabled && m_pMethod && m_pObject) (m_pObject->*m_pMethod)(p_arg);
    }

    // Stores the method and switches the callback on.
    void SetMethod(Method p_pMethod)
    {
        m_pMethod = p_pMethod;
        m_bEnabled = true;
    }

    Method m_pMethod;
    Owner* m_pObject;
    bool m_bEnabled;
};

#endif
