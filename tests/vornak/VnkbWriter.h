#ifndef TESTS_VORNAK_VNKBWRITER_H
#define TESTS_VORNAK_VNKBWRITER_H

// A test-side writer of .vnkb sprite files in both layouts, from plain
// descriptions. Offsets are file offsets; every record is 4-byte aligned.
#include <cstdint>
#include <string>
#include <vector>

namespace vnktest {

typedef std::vector<uint8_t> Bytes;

struct WParam {
    uint32_t word0 = 0, word1 = 0;
    std::string text;  // empty: no string
};

struct WEvent {
    bool present = false;
    std::string name;
    std::vector<WParam> params;
};

// 16.16 raw values.
inline int32_t Fx(int p_i)
{
    return p_i * 65536;
}

struct WNode {
    std::string name;
    std::string resource;  // atlas image (quad) or .pfx file
    uint32_t flags = 1;
    int16_t width = 8;
    uint16_t height = 8;
    int16_t atlasX = -1, atlasY = 0;
    int32_t matrix[16] = {Fx(1), 0, 0, 0, 0, Fx(1), 0, 0, 0, 0, Fx(1), 0, 0, 0, 0, Fx(1)};
    uint8_t color[4] = {255, 255, 255, 255};
    int32_t offsetX = 0, offsetY = 0;
};

struct WFrame {
    int32_t hotspotX = 0, hotspotY = 0;
    std::vector<WNode> nodes;
    WEvent onEnter, onLeave;
    std::string sound;  // empty: none
};

struct WAnim {
    std::string name;
    int32_t fps = Fx(10);
    uint32_t type = 0;
    std::vector<WFrame> frames;
};

struct WKey {
    int16_t frame = 0;
    uint16_t components = 0;
    uint16_t atlasIndex = 0;
    uint8_t visible = 1, on = 1;
    int32_t position[3] = {0, 0, 0};
    int32_t rotation[3] = {0, 0, 0};
    int32_t scale[3] = {Fx(1), Fx(1), Fx(1)};
    int32_t pivot[2] = {0, 0};
    uint8_t color[4] = {255, 255, 255, 255};
};

struct WAtlas {
    std::string image;
    int16_t width = 8;
    uint16_t height = 8;
    int16_t x = -1, y = 0;
    int32_t offsetX = 0, offsetY = 0;
};

struct WNPNode {
    std::string name;
    std::string resource;  // .pfx of an effect node
    uint32_t flags = 1 | 0x40;
    uint16_t width = 8, height = 8;
    int16_t parent = -1;
    uint16_t childCount = 0;
    std::vector<WKey> keys;
    std::vector<WAtlas> atlases;
};

struct WEntry {
    int32_t frame = 0;
    WEvent event;
};

struct WSound {
    int32_t frame = 0;
    std::string sound;
};

struct WNPAnim {
    std::string name;
    int32_t fps = Fx(10);
    uint32_t lastFrame = 0;
    uint32_t type = 0;
    int32_t hotspotX = 0, hotspotY = 0;
    std::vector<WNPNode> nodes;
    std::vector<WEntry> onEnter, onLeave;
    std::vector<WSound> sounds;
};

struct WFile {
    uint32_t version = 1;
    uint32_t flags = 0;  // bits 0..7; the writer adds the material list offset
    std::vector<std::string> materials;
    std::vector<WAnim> anims;      // packed layout
    std::vector<WNPAnim> npAnims;  // keyframed layout (flags bit 1 is set by the writer)
};

Bytes WritePacked(const WFile& p_file);
Bytes WriteKeyframed(const WFile& p_file);

void Put32(Bytes& p_b, size_t p_at, uint32_t p_u);
uint32_t Get32(const Bytes& p_b, size_t p_at);

}  // namespace vnktest

#endif
