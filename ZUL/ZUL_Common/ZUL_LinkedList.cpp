/*
 * Implements a doubly linked list of untyped pointers whose nodes come from a pool the list
 * creates and deletes. Additions take a node from NewNode and splice it in through LinkBefore,
 * which keeps both end pointers and the count in step; Remove unlinks a node and gives it back to
 * the pool. A null position means the end throughout, so inserting there appends.
 */
#include "ZUL_LinkedList.h"

#include <new>

#include "ZUL_DebugPrintf.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"

namespace ZUL {

LinkedList::LinkedList(mem::Heap* p_pHeap, CompareFunc p_fnCompare, uint32_t p_uNodesPerChunk)
    : m_pPool(
          new mem::DynamicSimpleMemoryPool(p_pHeap, sizeof(LinkedListNode), p_uNodesPerChunk ? p_uNodesPerChunk : 1)),
      m_pFirst(nullptr),
      m_pLast(nullptr),
      m_fnCompare(p_fnCompare),
      m_iCount(0)
{
}

LinkedList::~LinkedList()
{
    m_pPool->Reset();
    delete m_pPool;
}

LinkedListNode* LinkedList::NewNode(void* p_pData)
{
    void* memory = m_pPool->Alloc();
    if (!memory) {
        DebugPrintf("ZUL::LinkedList: no memory for a node\n");
        return nullptr;
    }
    return new (memory) LinkedListNode{p_pData, nullptr, nullptr};
}

// Links the node in front of `before`, or at the back when it is null.
void LinkedList::LinkBefore(LinkedListNode* p_pNode, LinkedListNode* p_pBefore)
{
    // In an empty list both neighbours are null, so the node becomes first and last at once.
    LinkedListNode* prev = p_pBefore ? p_pBefore->m_pPrev : m_pLast;
    p_pNode->m_pPrev = prev;
    p_pNode->m_pNext = p_pBefore;
    if (prev) {
        prev->m_pNext = p_pNode;
    } else {
        m_pFirst = p_pNode;
    }
    if (p_pBefore) {
        p_pBefore->m_pPrev = p_pNode;
    } else {
        m_pLast = p_pNode;
    }
    ++m_iCount;
}

bool LinkedList::PushFront(void* p_pData)
{
    return InsertBefore(First(), p_pData);
}

bool LinkedList::PushBack(void* p_pData)
{
    return InsertBefore(End(), p_pData);
}

bool LinkedList::InsertBefore(ListIterator p_position, void* p_pData)
{
    LinkedListNode* node = NewNode(p_pData);
    if (!node) return false;
    LinkBefore(node, p_position.m_pNode);
    return true;
}

ListIterator LinkedList::Insert(void* p_pData)
{
    LinkedListNode* at = m_pFirst;
    // With a compare of a - b, inserting 5 into 9, 7, 3 passes 9 and 7 and stops at 3, giving 9,
    // 7, 5, 3. An equal element also stops the walk, so the newcomer precedes it.
    if (m_fnCompare) {
        while (at && m_fnCompare(p_pData, at->m_pData) < 0) at = at->m_pNext;
    } else {
        at = nullptr;
    }
    LinkedListNode* node = NewNode(p_pData);
    if (!node) return End();
    LinkBefore(node, at);
    return ListIterator(node);
}

void LinkedList::Remove(ListIterator p_position)
{
    Remove(p_position, nullptr);
}

void LinkedList::Remove(ListIterator p_position, const mem::PoolChunk* p_pChunk)
{
    // The node returns to the pool below, so a caller who is iterating must step off it first.
    LinkedListNode* node = p_position.m_pNode;
    if (!node) return;
    if (node->m_pPrev) {
        node->m_pPrev->m_pNext = node->m_pNext;
    } else {
        m_pFirst = node->m_pNext;
    }
    if (node->m_pNext) {
        node->m_pNext->m_pPrev = node->m_pPrev;
    } else {
        m_pLast = node->m_pPrev;
    }
    if (p_pChunk) {
        m_pPool->FreeInChunk(node, p_pChunk);
    } else {
        static_cast<mem::MemorySource*>(m_pPool)->Free(node);
    }
    --m_iCount;
}

void LinkedList::Remove(const void* p_pData)
{
    // Only the first match goes; later duplicates stay.
    ListIterator it = Find(First(), End(), p_pData);
    if (!it.IsEnd()) Remove(it);
}

ListIterator LinkedList::Find(ListIterator p_from, ListIterator p_to, const void* p_pData) const
{
    for (ListIterator it = p_from; it != p_to && !it.IsEnd(); ++it) {
        if (*it == p_pData) return it;
    }
    // A miss yields the caller's own bound, which need not be the list's end.
    return p_to;
}

ListIterator LinkedList::Find(ListIterator p_from, ListIterator p_to, const void* p_pData,
                              Predicate p_fnPredicate) const
{
    if (!p_fnPredicate) return p_to;
    for (ListIterator it = p_from; it != p_to && !it.IsEnd(); ++it) {
        if (p_fnPredicate(p_pData, *it)) return it;
    }
    return p_to;
}

void LinkedList::Sort(CompareFunc p_fnCompare)
{
    if (!p_fnCompare || m_iCount < 2) return;
    // A consistent compare function is sorted long before this bound; an
    // inconsistent one cannot make the sort run forever.
    const uint64_t maxPasses = static_cast<uint64_t>(m_iCount) * static_cast<uint64_t>(m_iCount);
    for (uint64_t pass = 0; pass < maxPasses; ++pass) {
        bool swapped = false;
        LinkedListNode* node = m_pFirst;
        for (int i = 0; i < m_iCount - 1 && node && node->m_pNext; ++i) {
            if (p_fnCompare(node->m_pData, node->m_pNext->m_pData) < 0) {
                // Nodes stay put while their data moves, so an iterator held across a sort may
                // show another element.
                void* data = node->m_pData;
                node->m_pData = node->m_pNext->m_pData;
                node->m_pNext->m_pData = data;
                swapped = true;
            } else {
                // A swap uses up a step without advancing, so a pass may stop short of the tail.
                // With a - b, 1, 2, 3 becomes 2, 1, 3, then 2, 3, 1, then 3, 2, 1; a fourth pass
                // without swaps has checked each pair and ends the sort.
                node = node->m_pNext;
            }
        }
        if (!swapped) return;
    }
}

void LinkedList::Clear()
{
    m_pPool->Reset();
    m_pFirst = m_pLast = nullptr;
    m_iCount = 0;
}

}  // namespace ZUL
