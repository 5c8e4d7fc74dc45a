/*
 * Checks a doubly linked list of untyped data pointers whose nodes come from a heap in chunks. The
 * tests store small integers as pointers and read the list in both directions, so a broken link
 * either way shows up. An optional compare function drives Insert and Sort. Each list must be
 * destroyed before its heap, since it gives its chunks back then; in the fixture the lists are
 * locals of the test body and the heap is a member.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ZUL_LinkedList.h"
#include "memory/MEM_DynamicSimpleMemoryPool.h"
#include "memory/MEM_Heap.h"

namespace {

struct alignas(16) ListStorage {
    uint8_t bytes[8192];
};

void* P(intptr_t p_iValue)
{
    // The result is only a value to store and compare and must not be dereferenced.
    return reinterpret_cast<void*>(p_iValue);
}

std::vector<intptr_t> Forward(const ZUL::LinkedList& p_list)
{
    std::vector<intptr_t> out;
    for (ZUL::ListIterator it = p_list.First(); !it.IsEnd(); ++it) out.push_back(reinterpret_cast<intptr_t>(*it));
    return out;
}

std::vector<intptr_t> Backward(const ZUL::LinkedList& p_list)
{
    std::vector<intptr_t> out;
    // Walks the backward links but builds the result front first, so it equals Forward for a sound
    // list. IsEnd also ends the walk past the first element.
    for (ZUL::ListIterator it = p_list.Last(); !it.IsEnd(); --it)
        out.insert(out.begin(), reinterpret_cast<intptr_t>(*it));
    return out;
}

int Descending(void* a, void* b)
{
    // A positive result means that a already stands correctly before b: 5 against 1 gives 4. This
    // is the reverse of the usual ascending convention.
    return static_cast<int>(reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b));
}

class LinkedListTest : public testing::Test {
protected:
    LinkedListTest() : m_heap(m_storage.bytes, sizeof(m_storage.bytes)) {}
    // The storage has to be declared before the heap, because members are built in that order and
    // the heap is constructed on these bytes.
    ListStorage m_storage;
    mem::Heap m_heap;
};

TEST_F(LinkedListTest, PushRemoveAndRelink)
{
    ZUL::LinkedList list(&m_heap, nullptr, 16);
    list.PushBack(P(1));
    list.PushBack(P(2));
    list.PushBack(P(3));
    EXPECT_EQ(Forward(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(*list.Last(), P(3));
    EXPECT_EQ(list.GetCount(), 3);
    // Data is found and removed by address, also through a pointer to const.
    const void* two = P(2);
    EXPECT_EQ(*list.Find(list.First(), list.End(), two), P(2));
    list.Remove(two);
    EXPECT_EQ(Forward(list), (std::vector<intptr_t>{1, 3}));
    EXPECT_EQ(Backward(list), (std::vector<intptr_t>{1, 3}));
    // Removing data that is not in the list changes nothing.
    list.Remove(P(9));
    EXPECT_EQ(list.GetCount(), 2);
    list.Remove(list.First());
    list.Remove(list.First());
    EXPECT_TRUE(list.First().IsEnd());
    EXPECT_TRUE(list.Last().IsEnd());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LinkedListTest, InsertBeforeEndAndFirst)
{
    ZUL::LinkedList list(&m_heap, nullptr, 16);
    // Inserting before End appends, even to an empty list; inserting before First makes a new
    // head.
    list.InsertBefore(list.End(), P(2));
    list.InsertBefore(list.First(), P(1));
    list.InsertBefore(list.End(), P(4));
    list.InsertBefore(list.Find(list.First(), list.End(), P(4)), P(3));
    EXPECT_EQ(Forward(list), (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(Backward(list), (std::vector<intptr_t>{1, 2, 3, 4}));
    struct Pred {
        static bool Greater(const void* a, const void* b)
        {
            return reinterpret_cast<intptr_t>(b) > reinterpret_cast<intptr_t>(a);
        }
    };
    // The predicate gets the sought data first and the element second, so this finds the first
    // element above 2.
    EXPECT_EQ(*list.Find(list.First(), list.End(), P(2), Pred::Greater), P(3));
    EXPECT_TRUE(list.Find(list.First(), list.End(), P(7)).IsEnd());
}

TEST_F(LinkedListTest, OrderedInsertAndSort)
{
    ZUL::LinkedList ordered(&m_heap, Descending, 16);
    for (intptr_t v : {2, 5, 1, 4, 3}) ordered.Insert(P(v));
    EXPECT_EQ(Forward(ordered), (std::vector<intptr_t>{5, 4, 3, 2, 1}));

    struct Case {
        std::vector<intptr_t> in, out;
    } cases[] = {{{1, 3, 2}, {3, 2, 1}}, {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}}, {{7}, {7}}, {{}, {}}};
    for (const Case& c : cases) {
        // Four nodes fit in a chunk, so the five-element case sorts across two chunks.
        ZUL::LinkedList list(&m_heap, Descending, 4);
        for (intptr_t v : c.in) list.PushBack(P(v));
        list.Sort();
        EXPECT_EQ(Forward(list), c.out);
    }
    // A compare function that always asks for a swap cannot hang the sort.
    struct Bad {
        static int Always(void*, void*) { return -1; }
    };
    ZUL::LinkedList list(&m_heap, Bad::Always, 4);
    // The value 0 is stored as a null pointer and counts as an element like the others. Only the
    // count is checked, since no order satisfies this compare function.
    for (intptr_t v = 0; v < 6; ++v) list.PushBack(P(v));
    list.Sort();
    EXPECT_EQ(list.GetCount(), 6);
}

TEST_F(LinkedListTest, ClearReturnsChunksAndNodesAreReused)
{
    const uint32_t empty = m_heap.GetBytesAvailable();
    {
        ZUL::LinkedList list(&m_heap, nullptr, 2);
        for (intptr_t v = 0; v < 5; ++v) list.PushBack(P(v));  // three chunks
        // Measured from the heap, so it includes the chunk headers.
        const uint32_t used = empty - m_heap.GetBytesAvailable();
        for (intptr_t v = 0; v < 5; ++v) list.Remove(P(v));
        EXPECT_EQ(empty - m_heap.GetBytesAvailable(), used);  // chunks stay until Clear
        for (intptr_t v = 0; v < 5; ++v) list.PushBack(P(v));
        EXPECT_EQ(empty - m_heap.GetBytesAvailable(), used);  // and are reused
        list.Clear();
        EXPECT_EQ(m_heap.GetBytesAvailable(), empty);
        list.PushBack(P(8));
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_LT(m_heap.GetBytesAvailable(), empty);
    }
    // The list was destroyed while it still held an element, so its destructor returns the chunks
    // as Clear does.
    EXPECT_EQ(m_heap.GetBytesAvailable(), empty);
}

TEST(LinkedList, NoHeapMeansNoNodes)
{
    ZUL::LinkedList list(nullptr, nullptr, 16);
    // Without a heap, failure is reported through the return value: false here, an end iterator
    // from Insert.
    EXPECT_FALSE(list.PushBack(P(1)));
    EXPECT_TRUE(list.Insert(P(1)).IsEnd());
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
