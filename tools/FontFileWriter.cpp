/*
 * Serialises font metrics into byte buffers: MakeFnt writes a 64-byte head and then 34 bytes per
 * glyph record, MakeKern a 12-byte head and then one fixed-size table per KernTable. Integers that
 * go through Put32 come out least significant byte first.
 */
#include "tools/FontFileWriter.h"

#include <cstring>

namespace ztool {
namespace {

void Put32(Bytes& p_out, uint32_t p_u)
{
    for (int i = 0; i < 4; ++i) p_out.push_back(uint8_t(p_u >> (8 * i)));
}

}  // namespace

Bytes MakeFnt(const FntFields& p_fields, const std::vector<GlyphRec>& p_records)
{
    Bytes out;
    Put32(out, p_fields.magic);
    Put32(out, 0);
    Put32(out, uint32_t(p_fields.sizes.size()));
    for (int i = 0; i < 8; ++i) out.push_back(i < int(p_fields.sizes.size()) ? uint8_t(p_fields.sizes[size_t(i)]) : 0);
    Put32(out, uint32_t(p_fields.recordCount < 0 ? int64_t(p_records.size()) : p_fields.recordCount));
    out.push_back(p_fields.outline);
    out.insert(out.end(), 3, 0);
    for (float f : p_fields.outlineRgb) {
        // The float's bits are copied unchanged, so 1.0 is written as 00 00 80 3F.
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Put32(out, u);
    }
    out.insert(out.end(), 24, 0);
    for (const GlyphRec& r : p_records) {
        out.push_back(uint8_t(r.code));
        out.push_back(uint8_t(r.code >> 8));
        Put32(out, r.size);
        for (int32_t v : {r.pageX, r.pageY, r.width, r.height, r.offsetX, r.offsetY, r.advance})
            Put32(out, uint32_t(v));
    }
    return out;
}

Bytes MakeKern(const std::vector<KernTable>& p_tables, int32_t p_iCount, int64_t p_iOffset)
{
    Bytes out;
    Put32(out, 0);
    Put32(out, uint32_t(p_iCount < 0 ? int32_t(p_tables.size()) : p_iCount));
    Put32(out, uint32_t(p_iOffset < 0 ? 12 : p_iOffset));
    for (const KernTable& t : p_tables) {
        Bytes table(4 + 256 * 260, 0);
        std::memcpy(table.data(), &t.size, 4);
        // After the 4-byte size come 256 rows of 260 bytes, one per current code; the previous
        // code picks the byte, counted from offset 4 in its row. Pair (65, 86) lands at 8 + 260 *
        // 86 + 65 = 22433. Codes must be 0 to 255.
        for (const auto& p : t.pairs) table[size_t(8 + 260 * p.first.second + p.first.first)] = p.second;
        out.insert(out.end(), table.begin(), table.end());
    }
    return out;
}

}  // namespace ztool
