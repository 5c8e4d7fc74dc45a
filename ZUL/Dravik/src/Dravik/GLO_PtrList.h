#ifndef GLO_PTRLIST_H
#define GLO_PTRLIST_H

// The few list operations the shell needs (the logger's outputs, the state
// manager's creator records), over the core library's pool-backed linked list
// on the current heap, and its recursive mutex.

#include "ZUL_Thread.h"

#if __has_include("ZUL_LinkedList.h")
#include "ZUL_LinkedList.h"
#include "memory/MEM_sys.h"
#define GLO_CORE_LIST 1
#else
// Interim until the core library's list is in the tree.
#include <vector>
namespace ZUL {
class LinkedList {
public:
    void PushBack(void* p_pData) { m_lItems.push_back(p_pData); }
    std::vector<void*> m_lItems;
};
}
#endif

namespace dravik {

// A list on the current heap, no compare function, 16 nodes per pool chunk.
inline ZUL::LinkedList* NewPtrList()
{
#ifdef GLO_CORE_LIST
    return new ZUL::LinkedList(mem::g_pCurrentHeap, nullptr, 16);
#else
    return new ZUL::LinkedList();
#endif
}

// Frees the list itself; the pointed-to data is the caller's.
inline void DeletePtrList(ZUL::LinkedList* p_pList)
{
#ifdef GLO_CORE_LIST
    p_pList->Clear();
#endif
    delete p_pList;
}

// Calls p_fn(T*) for each element in list order; stops early when p_fn
// returns true, and returns that element (null when it never did).
template <typename T, typename F>
T* FindInPtrList(ZUL::LinkedList* p_pList, F p_fn)
{
#ifdef GLO_CORE_LIST
    for (ZUL::ListIterator it = p_pList->First(); it.m_pNode != nullptr; it = it.Next()) {
        T* pItem = static_cast<T*>(it.Data());
#else
    for (void* pData : p_pList->m_lItems) {
        T* pItem = static_cast<T*>(pData);
#endif
        if (p_fn(pItem))
            return pItem;
    }
    return nullptr;
}

template <typename T, typename F>
void ForEachInPtrList(ZUL::LinkedList* p_pList, F p_fn)
{
    FindInPtrList<T>(p_pList, [&p_fn](T* p_pItem) {
        p_fn(p_pItem);
        return false;
    });
}

} // namespace dravik

#endif
