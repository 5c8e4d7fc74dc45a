#ifndef ZOQ_TOOLS_FONTFILEWRITER_H
#define ZOQ_TOOLS_FONTFILEWRITER_H

#include <cstdint>
#include <vector>

namespace ztool {

typedef std::vector<uint8_t> Bytes;

// One glyph record of a .fnt file.
struct GlyphRec {
    uint16_t code;
    uint32_t size;
    int32_t pageX, pageY, width, height, offsetX, offsetY, advance;
};

struct FntFields {
    uint32_t magic = 0xF041F041u;
    std::vector<int8_t> sizes;
    int64_t recordCount = -1;  // -1: the number of records written
    uint8_t outline = 0;
    float outlineRgb[3] = {0, 0, 0};
};

Bytes MakeFnt(const FntFields& p_fields, const std::vector<GlyphRec>& p_records);

// One kerning table: its natural size and the bytes set for (prev, cur) pairs.
struct KernTable {
    int32_t size;
    std::vector<std::pair<std::pair<int, int>, uint8_t>> pairs;
};

// A .kern file; p_iCount < 0 writes the number of tables, p_iOffset < 0 puts
// the first table right after the 12-byte head.
Bytes MakeKern(const std::vector<KernTable>& p_tables, int32_t p_iCount = -1, int64_t p_iOffset = -1);

}  // namespace ztool

#endif
