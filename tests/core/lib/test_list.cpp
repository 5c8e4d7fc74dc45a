#include <gtest/gtest.h>

#include "Counted.h"

#include <string>
#include <vector>

#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace {

using libtest::Counted;

// Capacity after each Add, for growth rule and step.
TEST(List, CapacitiesGrowByTheRule)
{
    struct Case {
        bool exp;
        uint32_t step;
        uint32_t adds;
        uint32_t capacity;
        uint32_t stepAfter;
    } cases[] = {
        {false, 64, 1, 64, 64},         {false, 64, 64, 64, 64},        {false, 64, 65, 128, 64},
        {false, 64, 129, 192, 64},      {true, 1024, 1, 1024, 1024},    {true, 1024, 1025, 2048, 2048},
        {true, 1024, 2049, 4096, 4096}, {true, 1024, 4097, 8192, 8192}, {false, 0, 3, 3, 1},
    };
    for (const Case& c : cases) {
        ZUL::List<int>* list = c.exp ? new ZUL::ExpList<int>(c.step, nullptr) : new ZUL::List<int>(c.step, nullptr);
        for (uint32_t i = 0; i < c.adds; ++i) list->Add(static_cast<int>(i));
        EXPECT_EQ(list->GetCapacity(), c.capacity) << c.exp << " " << c.step << " " << c.adds;
        EXPECT_EQ(list->GetStep(), c.stepAfter) << c.exp << " " << c.step << " " << c.adds;
        EXPECT_EQ(list->GetCount(), c.adds);
        for (uint32_t i = 0; i < c.adds; ++i) ASSERT_EQ((*list)[i], static_cast<int>(i));
        delete list;
    }
}

// Reserving grows once, by the list's own rule, and the reserved elements are
// then added without another growth.
TEST(List, ReserveGrowsOnceByTheRule)
{
    struct Case {
        bool exp;
        uint32_t step;
        uint32_t before;  // elements added before the reserve
        uint32_t total;
        uint32_t capacity;
    } cases[] = {
        {false, 64, 0, 100, 128}, {false, 64, 10, 200, 256}, {false, 64, 10, 64, 64}, {false, 8, 0, 800000, 800000},
        {true, 16, 0, 100, 128},  {true, 16, 16, 116, 128},  {false, 64, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ZUL::List<int>* list = c.exp ? new ZUL::ExpList<int>(c.step, nullptr) : new ZUL::List<int>(c.step, nullptr);
        for (uint32_t i = 0; i < c.before; ++i) list->Add(static_cast<int>(i));
        EXPECT_TRUE(list->Reserve(c.total));
        EXPECT_EQ(list->GetCapacity(), c.capacity) << c.exp << " " << c.step << " " << c.total;
        EXPECT_EQ(list->GetCount(), c.before);
        const int* data = list->GetData();
        for (uint32_t i = c.before; i < c.total; ++i) list->Add(static_cast<int>(i));
        EXPECT_EQ(list->GetData(), data) << "added again after reserving " << c.total;
        EXPECT_EQ(list->GetCapacity(), c.capacity);
        for (uint32_t i = 0; i < c.total; ++i) ASSERT_EQ((*list)[i], static_cast<int>(i));
        delete list;
    }
}

TEST(List, NextStepRoundsUpToWholeSteps)
{
    ZUL::List<int> list(64, nullptr);
    struct Case {
        uint32_t needed, expected;
    } cases[] = {{100, 128}, {64, 64}, {0, 0}, {1, 64}, {129, 192}};
    for (const Case& c : cases) {
        uint32_t step = 64;
        EXPECT_EQ(list.NextStep(c.needed, 5, step), c.expected) << c.needed;
        EXPECT_EQ(step, 64u);
    }
}

TEST(ExpList, NextStepDoublesAfterTheFirstGrowth)
{
    ZUL::ExpList<int> list(16, nullptr);
    struct Case {
        uint32_t needed, count, step;
        uint32_t expected, stepAfter;
    } cases[] = {
        {1, 0, 16, 16, 16},     {1, 5, 16, 16, 32},      {16, 0, 16, 16, 16}, {17, 0, 16, 32, 32},
        {100, 0, 16, 128, 128}, {100, 16, 16, 112, 128}, {0, 0, 16, 16, 16},  {1, 1024, 1024, 1024, 2048},
    };
    for (const Case& c : cases) {
        uint32_t step = c.step;
        EXPECT_EQ(list.NextStep(c.needed, c.count, step), c.expected) << c.needed << " " << c.count;
        EXPECT_EQ(step, c.stepAfter) << c.needed << " " << c.count;
    }
}

TEST(ExpList, ByteAddGrowsAtOnce)
{
    ZUL::ExpList<unsigned char> empty(16, nullptr);
    unsigned char bytes[100];
    for (int i = 0; i < 100; ++i) bytes[i] = static_cast<unsigned char>(i);
    empty.Add(bytes, 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    empty.Add(bytes, 100);
    EXPECT_EQ(empty.GetCapacity(), 128u);
    EXPECT_EQ(empty.GetStep(), 128u);
    EXPECT_EQ(empty[99], 99);

    ZUL::ExpList<unsigned char> full(16, nullptr);
    full.Add(bytes, 16);
    EXPECT_EQ(full.GetCapacity(), 16u);
    full.Add(bytes, 100);
    EXPECT_EQ(full.GetCapacity(), 128u);
    EXPECT_EQ(full.GetStep(), 128u);
    EXPECT_EQ(full.GetCount(), 116u);
    EXPECT_EQ(full[115], 99);
    full.Add(bytes, -3);
    EXPECT_EQ(full.GetCount(), 116u);
}

// Extend hands out slots at the end to fill in place, growing as a byte Add
// of the same count does; a count that cannot fit changes nothing.
TEST(ExpList, ExtendHandsOutSlotsAtTheEnd)
{
    ZUL::ExpList<char> list(16, nullptr);
    list.Add('a');
    char* p = list.Extend(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, list.GetData() + 1);
    EXPECT_EQ(list.GetCount(), 101u);
    EXPECT_EQ(list.GetCapacity(), 128u);
    EXPECT_EQ(list[0], 'a');
    p[99] = 'z';
    EXPECT_EQ(list[100], 'z');
    EXPECT_EQ(list.Extend(0), list.GetData() + 101);
    EXPECT_EQ(list.Extend(UINT32_MAX), nullptr);
    EXPECT_EQ(list.Extend(0x7FFFFFFFu), nullptr);
    EXPECT_EQ(list.GetCount(), 101u);
    EXPECT_EQ(list.GetCapacity(), 128u);
}

TEST(List, RemoveFindAndClear)
{
    struct Case {
        uint32_t index;
        bool keepOrder;
        std::vector<char> expected;
    } cases[] = {
        {0, true, {'b', 'c'}},
        {0, false, {'c', 'b'}},
        {2, false, {'a', 'b'}},
        {1, true, {'a', 'c'}},
    };
    for (const Case& c : cases) {
        ZUL::List<char> list(64, nullptr);
        list.Add('a');
        list.Add('b');
        list.Add('c');
        list.RemoveAt(c.index, c.keepOrder);
        ASSERT_EQ(list.GetCount(), c.expected.size());
        for (uint32_t i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list[i], c.expected[i]);
    }
    ZUL::List<int> list(4, nullptr);
    list.Add(5);
    list.Add(7);
    list.Add(5);
    EXPECT_EQ(list.Find(5), 0);
    EXPECT_EQ(list.Find(9), -1);
    int* data = list.GetData();
    list.Clear();
    list.Add(1);
    EXPECT_EQ(list.GetData(), data);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(List, SharedPointersKeepTheirCountsThroughGrowth)
{
    int deleted = 0;
    Counted* a = new Counted(&deleted);
    Counted* b = new Counted(&deleted);
    {
        ZUL::sptr<Counted> ha(a);
        ZUL::List<ZUL::sptr<Counted>> list(1, nullptr);
        for (int i = 0; i < 5; ++i) list.Add(ha);  // grows five times
        EXPECT_EQ(a->m_iRefCount, 6);
        // A slot left by Clear is released when the next value is assigned.
        list.Clear();
        list.Add(ZUL::sptr<Counted>(b));
        EXPECT_EQ(a->m_iRefCount, 5);
        EXPECT_EQ(b->m_iRefCount, 1);
    }
    EXPECT_EQ(deleted, 2);
}

// A shared object named by a letter that counts its own deletions.
struct Named : ZUL::Shareable<Named> {
    Named(char p_cName, int* p_pDeletions) : m_cName(p_cName), m_pDeletions(p_pDeletions) {}
    virtual ~Named() { ++*m_pDeletions; }
    char m_cName;
    int* m_pDeletions;
};

std::string Names(const ZUL::List<ZUL::sptr<Named>>& p_list)
{
    std::string names;
    for (uint32_t i = 0; i < p_list.GetCount(); ++i) names += p_list[i]->m_cName;
    return names;
}

// A list that alone holds a, b and c: the removed element's reference is
// released at once (deleting it), the others keep exactly one each, and
// destroying the list afterwards deletes every object exactly once. An
// element removed from the end stays in its slot, still held, until the slot
// is overwritten or the list destroyed.
TEST(List, RemoveAtOnSharedPointersReleasesTheRemovedReferenceOnly)
{
    struct Case {
        uint32_t index;
        bool keepOrder;
        const char* after;
        int deletedAtOnce;  // index of the object deleted by the removal, -1 none
    } cases[] = {
        {0, true, "bc", 0},  {0, false, "cb", 0},  {1, true, "ac", 1},   {1, false, "ac", 1},
        {2, true, "ab", -1}, {2, false, "ab", -1}, {3, true, "abc", -1},
    };
    for (const Case& c : cases) {
        const std::string label = "RemoveAt(" + std::to_string(c.index) + (c.keepOrder ? ", keep order)" : ")");
        int deletions[3] = {};
        Named* objects[3];
        {
            ZUL::List<ZUL::sptr<Named>> list(64, nullptr);
            for (int k = 0; k < 3; ++k) {
                objects[k] = new Named(static_cast<char>('a' + k), &deletions[k]);
                list.Add(ZUL::sptr<Named>(objects[k]));
            }
            list.RemoveAt(c.index, c.keepOrder);
            EXPECT_EQ(Names(list), c.after) << label;
            for (int k = 0; k < 3; ++k) {
                if (k == c.deletedAtOnce) {
                    EXPECT_EQ(deletions[k], 1) << label << " object " << k;
                } else {
                    EXPECT_EQ(deletions[k], 0) << label << " object " << k;
                    EXPECT_EQ(objects[k]->m_iRefCount, 1) << label << " object " << k;
                }
            }
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(deletions[k], 1) << label << " object " << k;
    }
}

// Clear keeps the slots and so their references; each is released when a
// later Add assigns over its slot, or when the list is destroyed.
TEST(List, ClearedAndRemovedSharedPointerSlotsHoldTheirReferencesUntilOverwritten)
{
    int deletions[4] = {};
    Named* a = new Named('a', &deletions[0]);
    Named* b = new Named('b', &deletions[1]);
    Named* c = new Named('c', &deletions[2]);
    Named* d = new Named('d', &deletions[3]);
    ZUL::sptr<Named> outside(a);
    {
        ZUL::List<ZUL::sptr<Named>> list(64, nullptr);
        list.Add(outside);
        list.Add(ZUL::sptr<Named>(b));
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(a->m_iRefCount, 2);
        EXPECT_EQ(b->m_iRefCount, 1);
        EXPECT_EQ(deletions[1], 0);

        list.Add(ZUL::sptr<Named>(c));  // over a's slot
        EXPECT_EQ(a->m_iRefCount, 1);
        EXPECT_EQ(b->m_iRefCount, 1);
        list.Add(ZUL::sptr<Named>(d));  // over b's slot: b's last reference
        EXPECT_EQ(deletions[1], 1);
        EXPECT_EQ(Names(list), "cd");

        list.RemoveAt(1, true);  // d stays in its slot, held
        EXPECT_EQ(deletions[3], 0);
        EXPECT_EQ(d->m_iRefCount, 1);
        list.Add(ZUL::sptr<Named>(c));  // over d's slot
        EXPECT_EQ(deletions[3], 1);
        EXPECT_EQ(c->m_iRefCount, 2);
    }
    EXPECT_EQ(deletions[2], 1);  // both of c's references went with the list
    EXPECT_EQ(deletions[0], 0);
    EXPECT_EQ(a->m_iRefCount, 1);
    outside.Release();
    EXPECT_EQ(deletions[0], 1);
}

// Every slot of a new array holds the element type's default: slots past the
// count read as null pointers and zero bytes, also after a growth.
TEST(List, UnusedSlotsHoldDefaultValues)
{
    ZUL::List<int*> pointers(64, nullptr);
    int value = 0;
    for (int i = 0; i < 65; ++i) pointers.Add(&value);
    ASSERT_EQ(pointers.GetCapacity(), 128u);
    for (uint32_t i = 65; i < pointers.GetCapacity(); ++i) ASSERT_EQ(pointers.GetData()[i], nullptr) << i;
    ZUL::ExpList<unsigned char> bytes(16, nullptr);
    const unsigned char text[3] = {1, 2, 3};
    bytes.Add(text, 3);
    for (uint32_t i = 3; i < bytes.GetCapacity(); ++i) ASSERT_EQ(bytes.GetData()[i], 0) << i;
}

TEST(List, GrowthMakesItsHeapCurrent)
{
    static uint8_t storage[4096];
    mem::Heap heap(storage, sizeof(storage));
    struct Probe {
        Probe() : seen(mem::g_pCurrentHeap) {}
        mem::Heap* seen;
    };
    mem::Heap* before = mem::g_pCurrentHeap;
    int depth = mem::g_iCurrentHeapStackDepth;
    ZUL::List<Probe> list(2, &heap);
    list.Add(Probe());
    EXPECT_EQ(list[1].seen, &heap);  // an untouched slot was built while the heap was current
    EXPECT_EQ(mem::g_pCurrentHeap, before);
    EXPECT_EQ(mem::g_iCurrentHeapStackDepth, depth);
}

}  // namespace
