#ifndef GLO_PTRLIST_H
#define GLO_PTRLIST_H

// The few list operations the shell needs (the logger's outputs, the state
// manager's creator records), over the core library's pool-backed linked list.

#include "ZUL_LinkedList.h"
#include "ZUL_Thread.h"

namespace dravik {

// A list with no compare function and 16 nodes per pool chunk, on the current
// heap; before any heap is current (early start-up, tools, tests) its nodes
// come from a small heap of the shell's own, so logging always works.
ZUL::LinkedList* NewPtrList();

// Frees the list itself; the pointed-to data is the caller's.
void DeletePtrList(ZUL::LinkedList* p_pList);

// Calls p_fn(T*) for each element in list order until it returns true, and
// returns that element (null when it never did).
template <typename T, typename F>
T* FindInPtrList(const ZUL::LinkedList* p_pList, F p_fn)
{
    for (ZUL::ListIterator it = p_pList->First(); !it.IsEnd(); ++it) {
        T* pItem = static_cast<T*>(*it);
        if (p_fn(pItem)) return pItem;
    }
    return nullptr;
}

template <typename T, typename F>
void ForEachInPtrList(const ZUL::LinkedList* p_pList, F p_fn)
{
    FindInPtrList<T>(p_pList, [&p_fn](T* p_pItem) {
        p_fn(p_pItem);
        return false;
    });
}

}  // namespace dravik

#endif
