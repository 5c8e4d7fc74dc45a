#ifndef ZUL_LINKEDLIST_H
#define ZUL_LINKEDLIST_H

#include <cstdint>

namespace mem {
class Heap;
class DynamicSimpleMemoryPool;
struct PoolChunk;
}  // namespace mem

namespace ZUL {

struct LinkedListNode {
    void* m_pData;
    LinkedListNode* m_pNext;
    LinkedListNode* m_pPrev;
};

// A position in a linked list; a null node is the end.
class ListIterator {
public:
    ListIterator() : m_pNode(nullptr) {}
    explicit ListIterator(LinkedListNode* p_pNode) : m_pNode(p_pNode) {}

    void* operator*() const { return m_pNode->m_pData; }
    ListIterator& operator++()
    {
        m_pNode = m_pNode->m_pNext;
        return *this;
    }
    ListIterator& operator--()
    {
        m_pNode = m_pNode->m_pPrev;
        return *this;
    }
    bool operator==(const ListIterator& p_other) const { return m_pNode == p_other.m_pNode; }
    bool operator!=(const ListIterator& p_other) const { return m_pNode != p_other.m_pNode; }
    bool IsEnd() const { return m_pNode == nullptr; }

    LinkedListNode* m_pNode;
};

// Doubly linked list of untyped pointers whose nodes come from a pool that
// draws chunks from a heap. The list does not own the data.
class LinkedList {
public:
    typedef int (*CompareFunc)(void*, void*);
    typedef bool (*Predicate)(const void*, const void*);

    LinkedList(mem::Heap* p_pHeap, CompareFunc p_fnCompare, uint32_t p_uNodesPerChunk);
    ~LinkedList();
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    ListIterator First() const { return ListIterator(m_pFirst); }
    ListIterator Last() const { return ListIterator(m_pLast); }
    ListIterator End() const { return ListIterator(); }
    int GetCount() const { return m_iCount; }

    // The adding operations return false, with a log line, when the heap has
    // no room for a node.
    bool PushFront(void* p_pData);
    bool PushBack(void* p_pData);
    bool InsertBefore(ListIterator p_position, void* p_pData);
    // Ordered insertion: before the first node for which compare(data, node) is
    // not below 0. Returns the new node, or the end when no node was available.
    ListIterator Insert(void* p_pData);

    void Remove(ListIterator p_position);
    // Removes the node at the position, whose memory came from the given
    // chunk of the node pool (the pool's first chunk right after the node was
    // added): constant time, where the plain Remove searches the chunks.
    void Remove(ListIterator p_position, const mem::PoolChunk* p_pChunk);
    void Remove(const void* p_pData);
    ListIterator Find(ListIterator p_from, ListIterator p_to, const void* p_pData) const;
    ListIterator Find(ListIterator p_from, ListIterator p_to, const void* p_pData, Predicate p_fnPredicate) const;

    // Bubble sort by swapping data pointers; afterwards compare(node, next) is
    // never below 0.
    void Sort(CompareFunc p_fnCompare);
    void Sort() { Sort(m_fnCompare); }
    void Clear();

    const mem::DynamicSimpleMemoryPool* GetPool() const { return m_pPool; }

private:
    LinkedListNode* NewNode(void* p_pData);
    void LinkBefore(LinkedListNode* p_pNode, LinkedListNode* p_pBefore);

    mem::DynamicSimpleMemoryPool* m_pPool;
    LinkedListNode* m_pFirst;
    LinkedListNode* m_pLast;
    CompareFunc m_fnCompare;
    int m_iCount;
};

}  // namespace ZUL

#endif
