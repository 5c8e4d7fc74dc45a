// Operation sequences on ZUL::HashTable checked against a map keyed by text
// (texts of one hash are different keys).
// Input: a stream of operations; each starts with an opcode byte, then a key
// length byte and the key bytes.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "ZUL_HashTable.h"

namespace {

// Decodes the input into operations, applies each to a ZUL::HashTable and to a std::map, and
// compares the two after every step. Reads past the end give 0 and a key stops at the last byte,
// so a cut-off input still forms a whole operation. Any difference aborts, which the fuzzer
// reports as a crash.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool More() const { return pos < size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    std::string Key()
    {
        // Lengths run from 0 to 39. Zero bytes are read but not kept, so the key can come out
        // shorter, even empty.
        size_t n = Byte() % 40;
        std::string k;
        for (size_t i = 0; i < n && pos < size; ++i) {
            char c = static_cast<char>(data[pos++]);
            if (c) k.push_back(c);  // keys are NUL-terminated texts
        }
        return k;
    }
};

void Check(bool p_bCondition)
{
    if (!p_bCondition) std::abort();
}

void CheckAll(ZUL::HashTable<int>& p_table, const std::map<std::string, int>& p_model)
{
    Check(p_table.GetCount() == p_model.size());
    // The table must stay under two thirds full: 16 slots may hold 10 entries (30 < 32) but not 11
    // (33).
    Check(3 * p_table.GetCount() < 2 * p_table.GetSlotCount());
    size_t live = 0;
    for (uint32_t s = p_table.FirstSlot(); s != p_table.EndSlot(); s = p_table.NextSlot(static_cast<int>(s))) {
        const auto& e = p_table.EntryAt(s);
        Check(e.key != nullptr);
        auto it = p_model.find(e.key);
        Check(it != p_model.end());
        Check(e.hash == ZUL::HashTable<int>::KeyHash(e.key));
        Check(e.value == it->second);
        Check(e.used == 1);
        ++live;
    }
    Check(live == p_model.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    Input in{p_pData, p_uSize, 0};
    ZUL::HashTable<int> table(nullptr);
    std::map<std::string, int> model;
    int counter = 0;
    while (in.More()) {
        uint8_t op = in.Byte() % 6;
        std::string key = in.Key();
        switch (op) {
            case 0:
            case 1: {  // insert or overwrite
                // Indexing a missing key inserts it, and the new value must be 0.
                int& v = table[key.c_str()];
                auto it = model.find(key);
                if (it == model.end()) {
                    Check(v == 0);
                    it = model.emplace(key, 0).first;
                }
                Check(v == it->second);
                // Each write stores a new number, so a stale or misplaced value can't pass for the
                // right one.
                v = ++counter;
                it->second = counter;
                break;
            }
            case 2:
                table.Remove(key.c_str());
                model.erase(key);
                break;
            case 3: {
                int v = -1;
                bool found = table.TryGetValue(key.c_str(), v);
                auto it = model.find(key);
                Check(found == (it != model.end()));
                Check(table.HasKey(key.c_str()) == found);
                if (found) Check(v == it->second);
                break;
            }
            case 4:
                // Clears for one byte value in eight, which leaves the table room to grow between
                // clears.
                if (in.Byte() % 8 == 0) {
                    table.Clear();
                    model.clear();
                }
                break;
            case 5: {  // remove while iterating, every other entry
                bool drop = false;
                for (uint32_t s = table.FirstSlot(); s != table.EndSlot(); s = table.NextSlot(static_cast<int>(s))) {
                    // Flips on each entry, so the first, third, fifth and so on are removed.
                    if ((drop = !drop)) {
                        // The model goes first because the key text is read from the table's
                        // entry, which the next line removes.
                        model.erase(table.KeyAt(s));
                        table.Remove(table.KeyAt(s));
                    }
                }
                break;
            }
        }
        CheckAll(table, model);
    }
    return 0;
}
