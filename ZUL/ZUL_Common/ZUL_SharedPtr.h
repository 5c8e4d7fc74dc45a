#ifndef ZUL_SHAREDPTR_H
#define ZUL_SHAREDPTR_H

#include <cstdint>

namespace ZUL {

// Intrusive reference count. A new object has count 0 until its first handle.
// Counting is plain: handles are used on one thread.
template <class T>
class Shareable {
public:
    Shareable() : m_iRefCount(0) {}
    // A copied object is a new object: it starts unheld.
    Shareable(const Shareable&) : m_iRefCount(0) {}
    Shareable& operator=(const Shareable&) { return *this; }

    int32_t m_iRefCount;
};

// One-pointer handle that counts itself in and out; the last release deletes
// the object through its virtual destructor.
template <class T>
class sptr {
public:
    sptr() : m_pObject(nullptr) {}
    sptr(T* p_pObject) : m_pObject(p_pObject) { Retain(); }
    sptr(const sptr& p_other) : m_pObject(p_other.m_pObject) { Retain(); }
    sptr(sptr&& p_other) noexcept : m_pObject(p_other.m_pObject) { p_other.m_pObject = nullptr; }
    ~sptr() { Release(); }

    // The old object is released before the new one is retained.
    sptr& operator=(const sptr& p_other)
    {
        if (&p_other == this) return *this;
        Release();
        m_pObject = p_other.m_pObject;
        Retain();
        return *this;
    }
    sptr& operator=(sptr&& p_other) noexcept
    {
        if (&p_other == this) return *this;
        Release();
        m_pObject = p_other.m_pObject;
        p_other.m_pObject = nullptr;
        return *this;
    }

    void Release()
    {
        if (!m_pObject) return;
        T* object = m_pObject;
        m_pObject = nullptr;
        if (--object->m_iRefCount == 0) delete object;
    }

    T* get() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    T* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool operator!() const { return m_pObject == nullptr; }
    bool operator==(const sptr& p_other) const { return m_pObject == p_other.m_pObject; }
    bool operator!=(const sptr& p_other) const { return m_pObject != p_other.m_pObject; }

private:
    void Retain()
    {
        if (m_pObject) ++m_pObject->m_iRefCount;
    }

    T* m_pObject;
};

}  // namespace ZUL

#endif
