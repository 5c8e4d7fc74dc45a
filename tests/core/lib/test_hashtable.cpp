/*
 * Checks a string-keyed open-addressing hash table through its lookups, its slot iteration and its
 * slot count. Several tests depend on where a key lands: a key's probe path starts at its hash
 * masked by the slot count minus one, so helpers search for texts that start at a wanted slot.
 * Such tests stay at five entries or fewer, because a sixth makes the table grow from 8 to 32
 * slots and moves the start slots. Other tests cover colliding hashes, key storage and the
 * ownership of values.
 */
#include <gtest/gtest.h>

#include "Counted.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ZUL_HashTable.h"
#include "ZUL_SharedPtr.h"

namespace {

std::string Key(int i)
{
    return "key" + std::to_string(i);
}

TEST(HashTable, GrowsFourfoldAtTwoThirds)
{
    struct Case {
        int inserted;
        uint32_t slots;
    } cases[] = {{5, 8}, {6, 32}, {21, 32}, {22, 128}, {85, 128}, {86, 512}};
    // The table grows when three times the count exceeds twice the slots: 5 entries give 15
    // against 16 and stay at 8 slots, 6 give 18 and move to 32. Likewise 21 give 63 against 64,
    // and 22 give 66. Every value is read back because growing has to place the entries anew.
    for (const Case& c : cases) {
        ZUL::HashTable<int> table(nullptr);
        for (int i = 0; i < c.inserted; ++i) table[Key(i).c_str()] = i + 1;
        EXPECT_EQ(table.GetSlotCount(), c.slots) << c.inserted;
        EXPECT_EQ(table.GetCount(), static_cast<uint32_t>(c.inserted));
        for (int i = 0; i < c.inserted; ++i) {
            int v = 0;
            ASSERT_TRUE(table.TryGetValue(Key(i).c_str(), v)) << i;
            EXPECT_EQ(v, i + 1);
        }
    }
}

TEST(HashTable, AbsentKeyMakesAnEmptyEntry)
{
    ZUL::HashTable<const char*> table(nullptr);
    // Reading through operator[] already inserts the key, here with a null value. Use HasKey or
    // TryGetValue to look without inserting.
    EXPECT_EQ(table["a"], nullptr);
    EXPECT_EQ(table.GetCount(), 1u);
    table["a"] = "x";
    EXPECT_STREQ(table["a"], "x");
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST(HashTable, KeysOfOneHashAreTwoKeys)
{
    // Two different texts with one 65599 hash.
    const std::string a = "\xC8\x64\xFA\x0A";
    const std::string b = "\x34\x31\x08\xB7";
    ASSERT_NE(a, b);
    ASSERT_EQ(ZUL::StringToHash(a.c_str(), 0), ZUL::StringToHash(b.c_str(), 0));
    ZUL::HashTable<int> table(nullptr);
    table[a.c_str()] = 5;
    // Only the key text tells the two apart, so each lookup has to compare it after the hash
    // matches. A lookup by hash alone would return the 5 stored under a.
    EXPECT_FALSE(table.HasKey(b.c_str()));
    int v = -1;
    EXPECT_FALSE(table.TryGetValue(b.c_str(), v));
    EXPECT_EQ(table.StoredKey(b.c_str()), nullptr);
    EXPECT_EQ(table[b.c_str()], 0);
    table[b.c_str()] = 6;
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table[a.c_str()], 5);
    EXPECT_EQ(table[b.c_str()], 6);
    // StoredKey gives the table's own copy of the text, which shows which of the two entries was
    // found.
    EXPECT_EQ(std::string(table.StoredKey(b.c_str())), b);
    // Removing one leaves the other, whichever stands first on the chain.
    table.Remove(a.c_str());
    EXPECT_FALSE(table.HasKey(a.c_str()));
    ASSERT_TRUE(table.TryGetValue(b.c_str(), v));
    EXPECT_EQ(v, 6);
    EXPECT_EQ(table.GetCount(), 1u);
}

// The second of two colliding keys arrives as the insertion that resizes
// the table: the reference returned is its own entry, not the first one's.
TEST(HashTable, ACollidingKeyThatResizesGetsItsOwnEntry)
{
    const std::string a = "\xC8\x64\xFA\x0A";
    const std::string b = "\x34\x31\x08\xB7";
    ZUL::HashTable<int> table(nullptr);
    table[a.c_str()] = 5;
    // With a, these make five entries, the most that 8 slots hold. The next insertion, b, is
    // therefore the one that grows the table.
    for (int i = 0; i < 4; ++i) table[Key(i).c_str()] = i + 1;
    ASSERT_EQ(table.GetSlotCount(), 8u);
    table[b.c_str()] = 6;
    EXPECT_EQ(table.GetSlotCount(), 32u);
    EXPECT_EQ(table[a.c_str()], 5);
    EXPECT_EQ(table[b.c_str()], 6);
}

// Keys with hashes that share a start slot, so they form one probe chain.
std::vector<std::string> ChainKeys(uint32_t p_uMask, int p_iCount)
{
    std::vector<std::string> keys;
    uint32_t slot = ZUL::StringToHash("c0", 0) & p_uMask;
    // Tries "c0", "c1" and so on in a fixed order, so a longer request begins with the same keys
    // as a shorter one. "c0" itself is always the first key returned.
    for (int i = 0; static_cast<int>(keys.size()) < p_iCount; ++i) {
        std::string k = "c" + std::to_string(i);
        if ((ZUL::StringToHash(k.c_str(), 0) & p_uMask) == slot) keys.push_back(k);
    }
    return keys;
}

TEST(HashTable, RemovedSlotsKeepProbeChains)
{
    ZUL::HashTable<int> table(nullptr);
    std::vector<std::string> keys = ChainKeys(7, 3);
    for (int i = 0; i < 3; ++i) table[keys[i].c_str()] = i + 1;
    // keys[0] holds the start slot, having been inserted first into an empty table. If its removal
    // left a plain empty slot, probing for the other two would stop there and miss them.
    table.Remove(keys[0].c_str());
    EXPECT_FALSE(table.HasKey(keys[0].c_str()));
    EXPECT_TRUE(table.HasKey(keys[1].c_str()));
    EXPECT_TRUE(table.HasKey(keys[2].c_str()));
    EXPECT_EQ(table.GetCount(), 2u);
    table.Remove("absent");
    table.Remove(nullptr);
    EXPECT_EQ(table.GetCount(), 2u);
    // The removed slot is the first free one on the chain: the next insertion
    // reuses it.
    uint32_t first = table.FirstSlot();
    // The first three are the keys used above; more[3] is new and starts at the same slot.
    std::vector<std::string> more = ChainKeys(7, 4);
    table[more[3].c_str()] = 9;
    EXPECT_LE(table.FirstSlot(), first);
    // The mask 7 still applies because the table never held more than three entries. The start
    // slot that keys[0] left now carries the new key's hash.
    EXPECT_EQ(table.EntryAt(ZUL::StringToHash(keys[0].c_str(), 0) & 7).hash, ZUL::StringToHash(more[3].c_str(), 0));
}

TEST(HashTable, LongKeysAreCopiedAndFreed)
{
    ZUL::HashTable<int> table(nullptr);
    const char* k15 = "fifteen_chars_x";
    const char* k16 = "sixteen_chars_xy";
    table[k15] = 1;
    table[k16] = 2;
    // EndSlot is the value the iteration stops at, not a slot to read.
    for (uint32_t s = table.FirstSlot(); s != table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
        const auto& e = table.EntryAt(s);
        // Fifteen characters and the terminator take 16 bytes and stay in the entry's own buffer;
        // one more character moves the key to a separate allocation. A short key's pointer thus
        // points into its own entry and would go stale if the entry were copied byte by byte.
        if (e.hash == ZUL::StringToHash(k15, 0)) {
            EXPECT_EQ(e.key, e.keyBuffer);
        }
        if (e.hash == ZUL::StringToHash(k16, 0)) {
            EXPECT_NE(e.key, e.keyBuffer);
        }
        EXPECT_STREQ(e.key, e.hash == ZUL::StringToHash(k15, 0) ? k15 : k16);
    }
    table.Remove(k16);  // the copy is freed (checked by the leak sanitizer)
    table[k16] = 3;
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_FALSE(table.HasKey(k15));
    table[k16] = 4;  // freed again at destruction
}

TEST(HashTable, EmptyAndNullKeysStayConsistent)
{
    ZUL::HashTable<int> table(nullptr);
    int v = 7;
    // A vacant slot must not be taken for the empty key.
    EXPECT_FALSE(table.TryGetValue("", v));
    table[""] = 4;
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_TRUE(table.HasKey(""));
    EXPECT_EQ(table[""], 4);
    EXPECT_EQ(table.GetCount(), 1u);
    table.Remove("");
    EXPECT_EQ(table.GetCount(), 0u);
    // The second removal finds nothing and must not take the count below zero.
    table.Remove("");
    EXPECT_EQ(table.GetCount(), 0u);
}

using libtest::Counted;

TEST(HashTable, SharedPointerValuesKeepCountsThroughResize)
{
    int deleted = 0;
    std::vector<Counted*> objects;
    {
        ZUL::HashTable<ZUL::sptr<Counted>> table(nullptr);
        for (int i = 0; i < 30; ++i) {
            // The vector keeps raw pointers only, so the table is the sole owner and the vector's
            // pointers dangle once an entry is released.
            objects.push_back(new Counted(&deleted));
            table[Key(i).c_str()] = ZUL::sptr<Counted>(objects.back());
        }
        EXPECT_EQ(table.GetSlotCount(), 128u);
        // Thirty insertions pass two resizes, at the 6th and the 22nd entry. A count still at 1
        // shows that moving entries neither leaks nor drops a reference.
        for (Counted* o : objects) EXPECT_EQ(o->m_iRefCount, 1);
        table.Remove(Key(3).c_str());
        EXPECT_EQ(deleted, 1);
        ZUL::sptr<Counted> held;
        EXPECT_TRUE(table.TryGetValue(Key(4).c_str(), held));
        // TryGetValue hands out a shared copy, so the table and held own the object together. held
        // is destroyed before the table at the end of the block, and the object dies with the
        // table's reference.
        EXPECT_EQ(objects[4]->m_iRefCount, 2);
    }
    EXPECT_EQ(deleted, 30);
}

// A key whose probe path starts at the given slot of an 8-slot table.
std::string KeyStartingAt(uint32_t p_uSlot)
{
    // There is no upper limit: the search ends only when a matching text turns up.
    for (int i = 0;; ++i) {
        std::string k = "s" + std::to_string(i);
        if ((ZUL::StringToHash(k.c_str(), 0) & 7) == p_uSlot) return k;
    }
}

// Live slots 1, 4 and 6 filled in every order: iteration visits them by slot
// (1, 4, 6), never by insertion, and removing the entry at each position
// while iterating visits all three and leaves the table empty.
TEST(HashTable, IterationVisitsLiveSlotsInSlotOrderWhateverTheInsertionOrder)
{
    const uint32_t slots[3] = {1, 4, 6};
    const std::string keys[3] = {KeyStartingAt(1), KeyStartingAt(4), KeyStartingAt(6)};
    int order[3] = {0, 1, 2};
    do {
        const std::string label = "inserted as slots " + std::to_string(slots[order[0]]) + "," +
                                  std::to_string(slots[order[1]]) + "," + std::to_string(slots[order[2]]);
        ZUL::HashTable<int> table(nullptr);
        // The three start slots differ, so each key sits exactly in its own. The value follows the
        // key's index n, not the insertion position, which keeps the expected lists the same for
        // all orders.
        for (int n : order) table[keys[n].c_str()] = 100 + n;
        ASSERT_EQ(table.GetSlotCount(), 8u) << label;

        std::vector<uint32_t> visited;
        std::vector<std::string> visitedKeys;
        std::vector<int> visitedValues;
        for (uint32_t s = table.FirstSlot(); s != table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
            visited.push_back(s);
            visitedKeys.push_back(table.KeyAt(s));
            visitedValues.push_back(table.ValueAt(s));
        }
        EXPECT_EQ(visited, (std::vector<uint32_t>{1, 4, 6})) << label;
        EXPECT_EQ(visitedKeys, (std::vector<std::string>{keys[0], keys[1], keys[2]})) << label;
        EXPECT_EQ(visitedValues, (std::vector<int>{100, 101, 102})) << label;

        visited.clear();
        for (uint32_t s = table.FirstSlot(); s != table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
            visited.push_back(s);
            // NextSlot is then called with the slot just emptied, so a removal may neither shift
            // the remaining entries nor stop iteration from going on.
            table.Remove(table.KeyAt(s));
        }
        EXPECT_EQ(visited, (std::vector<uint32_t>{1, 4, 6})) << label;
        EXPECT_EQ(table.GetCount(), 0u) << label;
        EXPECT_EQ(table.FirstSlot(), table.EndSlot()) << label;
    } while (std::next_permutation(order, order + 3));
}

}  // namespace
