/*
 * Serializes animation descriptions into an in-memory binary image, in two layouts: a packed one
 * that lists the nodes of each frame, and a keyframed one that gives each node a run of keys. Both
 * writers start with the same header and a table of 28-byte records, then append names, arrays and
 * events behind it and patch their positions into the records. Positions are byte offsets from the
 * start of the image, so they survive the buffer growing. Space is zeroed when reserved, so a
 * field that is skipped reads as 0, which also stands for "nothing here" in optional offsets.
 */
#include "VnkbWriter.h"

namespace vnktest {

// Stores the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. It
// overwrites bytes and never grows the buffer, so the four bytes at p_at must already exist.
void Put32(Bytes& p_b, size_t p_at, uint32_t p_u)
{
    for (int i = 0; i < 4; ++i) p_b[p_at + size_t(i)] = uint8_t(p_u >> (8 * i));
}

uint32_t Get32(const Bytes& p_b, size_t p_at)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return uint32_t(p_b[p_at]) | uint32_t(p_b[p_at + 1]) << 8 | uint32_t(p_b[p_at + 2]) << 16 |
           uint32_t(p_b[p_at + 3]) << 24;
}

namespace {

void Put16(Bytes& p_b, size_t p_at, uint16_t p_u)
{
    p_b[p_at] = uint8_t(p_u);
    p_b[p_at + 1] = uint8_t(p_u >> 8);
}

// An append-only buffer. Reservations here are multiples of four and strings are padded to four,
// so each new block starts on a 4-byte boundary.
class Out {
public:
    Bytes b;
    // Returns the offset of the new zeroed block. An offset rather than a pointer is needed,
    // because a later append may reallocate the buffer.
    uint32_t Reserve(size_t p_n)
    {
        const uint32_t at = uint32_t(b.size());
        b.resize(b.size() + p_n, 0);
        return at;
    }
    // Appends the text with its terminator and zero padding: "abc" takes 4 bytes, "abcd" takes 8,
    // and an empty string still takes 4.
    uint32_t String(const std::string& p_s)
    {
        const uint32_t at = uint32_t(b.size());
        b.insert(b.end(), p_s.begin(), p_s.end());
        b.push_back(0);
        while (b.size() % 4) b.push_back(0);
        return at;
    }
    // The three words of an event at p_at (name, count, parameters).
    void EventWords(size_t p_at, const WEvent& p_ev)
    {
        // The string is appended while the arguments are evaluated, before Put32 indexes the
        // buffer, so the write lands in the grown buffer.
        Put32(b, p_at, String(p_ev.name));
        Put32(b, p_at + 4, uint32_t(p_ev.params.size()));
        // Without parameters the third word is not touched and keeps the 0 from its reservation.
        if (p_ev.params.empty()) return;
        const uint32_t params = Reserve(12 * p_ev.params.size());
        Put32(b, p_at + 8, params);
        for (size_t i = 0; i < p_ev.params.size(); ++i) {
            const size_t at = params + 12 * i;
            Put32(b, at, p_ev.params[i].word0);
            Put32(b, at + 4, p_ev.params[i].word1);
            // An empty text leaves offset 0 instead of pointing at an empty string.
            if (!p_ev.params[i].text.empty()) Put32(b, at + 8, String(p_ev.params[i].text));
        }
    }
    uint32_t Event(const WEvent& p_ev)
    {
        // 0 cannot be mistaken for a real event, since the header occupies the start of the image.
        if (!p_ev.present) return 0;
        const uint32_t at = Reserve(12);
        EventWords(at, p_ev);
        return at;
    }
    // Must be the first call on an empty buffer, because it writes to absolute offsets 0 to 15.
    void Header(const WFile& p_file, uint32_t p_uCount, uint32_t p_uKeyframed)
    {
        Reserve(16);
        Put32(b, 0, p_file.version);
        Put32(b, 4, p_uCount);
        uint32_t materials = 0;
        if (!p_file.materials.empty()) {
            materials = Reserve(4);
            Put32(b, materials, uint32_t(p_file.materials.size()));
            // Material names follow their count back to back and only the end of the list is
            // padded: "a" and "bc" take 5 bytes, then 3 of padding.
            for (const std::string& m : p_file.materials) {
                b.insert(b.end(), m.begin(), m.end());
                b.push_back(0);
            }
            while (b.size() % 4) b.push_back(0);
        }
        // One word holds two things: flags in the low 8 bits and the material list's offset above
        // them. A list at offset 16 with flags 1 and the keyframed bit 2 gives 0x1003.
        Put32(b, 12, (p_file.flags & 0xff) | p_uKeyframed | (materials << 8));
        const uint32_t table = Reserve(28 * size_t(p_uCount));
        Put32(b, 8, table);
    }
};

}  // namespace

Bytes WritePacked(const WFile& p_file)
{
    Out o;
    o.Header(p_file, uint32_t(p_file.anims.size()), 0);
    // Without materials the table is at 16; a single record then ends at 44, a name "hop" fills 44
    // to 47, and its frames start at 48.
    const uint32_t table = Get32(o.b, 8);
    for (size_t a = 0; a < p_file.anims.size(); ++a) {
        const WAnim& anim = p_file.anims[a];
        const size_t rec = table + 28 * a;
        Put32(o.b, rec, o.String(anim.name));
        Put32(o.b, rec + 8, uint32_t(anim.fps));
        Put32(o.b, rec + 12, uint32_t(anim.frames.size()));
        Put32(o.b, rec + 20, anim.type);
        if (anim.frames.empty()) continue;
        // The whole array is reserved before any frame's events or nodes are appended, which keeps
        // the 36-byte frame records contiguous.
        const uint32_t frames = o.Reserve(36 * anim.frames.size());
        Put32(o.b, rec + 16, frames);
        for (size_t f = 0; f < anim.frames.size(); ++f) {
            const WFrame& frame = anim.frames[f];
            const size_t fr = frames + 36 * f;
            // Frame numbers are stored counting from 1.
            Put32(o.b, fr, uint32_t(f + 1));
            Put32(o.b, fr + 8, uint32_t(frame.hotspotX));
            Put32(o.b, fr + 12, uint32_t(frame.hotspotY));
            Put32(o.b, fr + 16, uint32_t(frame.nodes.size()));
            Put32(o.b, fr + 24, o.Event(frame.onEnter));
            Put32(o.b, fr + 28, o.Event(frame.onLeave));
            if (!frame.sound.empty()) Put32(o.b, fr + 32, o.String(frame.sound));
            if (frame.nodes.empty()) continue;
            const uint32_t nodes = o.Reserve(36 * frame.nodes.size());
            Put32(o.b, fr + 20, nodes);
            for (size_t n = 0; n < frame.nodes.size(); ++n) {
                const WNode& node = frame.nodes[n];
                const size_t nr = nodes + 36 * n;
                Put32(o.b, nr, o.String(node.name));
                // Written even when the resource is empty, so the offset then leads to an empty
                // string; the keyframed layout stores 0 instead.
                Put32(o.b, nr + 4, o.String(node.resource));
                Put32(o.b, nr + 8, node.flags);
                Put16(o.b, nr + 12, uint16_t(node.width));
                Put16(o.b, nr + 14, node.height);
                Put16(o.b, nr + 16, uint16_t(node.atlasX));
                Put16(o.b, nr + 18, uint16_t(node.atlasY));
                // The 64-byte matrix sits outside the node record, which holds only its offset.
                const uint32_t matrix = o.Reserve(64);
                for (int i = 0; i < 16; ++i) Put32(o.b, matrix + 4 * size_t(i), uint32_t(node.matrix[i]));
                Put32(o.b, nr + 20, matrix);
                for (int i = 0; i < 4; ++i) o.b[nr + 24 + size_t(i)] = node.color[i];
                Put32(o.b, nr + 28, uint32_t(node.offsetX));
                Put32(o.b, nr + 32, uint32_t(node.offsetY));
            }
        }
    }
    return o.b;
}

Bytes WriteKeyframed(const WFile& p_file)
{
    Out o;
    o.Header(p_file, uint32_t(p_file.npAnims.size()), 2);
    const uint32_t table = Get32(o.b, 8);
    for (size_t a = 0; a < p_file.npAnims.size(); ++a) {
        const WNPAnim& anim = p_file.npAnims[a];
        const size_t rec = table + 28 * a;
        Put32(o.b, rec, o.String(anim.name));
        Put32(o.b, rec + 8, uint32_t(anim.fps));
        // This layout stores the last frame's number where the packed one stores a frame count.
        Put32(o.b, rec + 12, anim.lastFrame);
        Put32(o.b, rec + 20, anim.type);
        const uint32_t body = o.Reserve(56);
        Put32(o.b, rec + 16, body);
        Put32(o.b, body + 4, uint32_t(anim.hotspotX));
        Put32(o.b, body + 8, uint32_t(anim.hotspotY));
        Put16(o.b, body + 12, uint16_t(anim.nodes.size()));
        Put16(o.b, body + 14, 0xbeef);  // written by the loader
        size_t keyCount = 0, atlasCount = 0;
        // Keys and atlases of all nodes share one array each, so the totals are needed before
        // reserving.
        for (const WNPNode& n : anim.nodes) {
            keyCount += n.keys.size();
            atlasCount += n.atlases.size();
        }
        const uint32_t nodes = o.Reserve(36 * anim.nodes.size());
        const uint32_t atlases = o.Reserve(20 * atlasCount);
        const uint32_t keys = o.Reserve(56 * keyCount);
        // Reserving zero bytes still returns the current end of the buffer, where other data will
        // follow, so an empty array has its offset forced to 0.
        Put32(o.b, body + 16, anim.nodes.empty() ? 0 : nodes);
        Put32(o.b, body + 20, uint32_t(atlasCount));
        Put32(o.b, body + 24, atlasCount ? atlases : 0);
        Put32(o.b, body + 28, uint32_t(keyCount));
        Put32(o.b, body + 32, keyCount ? keys : 0);
        size_t k = 0, at = 0;
        for (size_t n = 0; n < anim.nodes.size(); ++n) {
            const WNPNode& node = anim.nodes[n];
            const size_t nr = nodes + 36 * n;
            Put32(o.b, nr, o.String(node.name));
            if (!node.resource.empty()) Put32(o.b, nr + 4, o.String(node.resource));
            Put32(o.b, nr + 8, node.flags);
            Put16(o.b, nr + 12, node.width);
            Put16(o.b, nr + 14, node.height);
            Put16(o.b, nr + 16, uint16_t(node.parent));
            Put16(o.b, nr + 18, node.childCount);
            Put32(o.b, nr + 20, 0xdeadbeef);  // written by the loader
            Put16(o.b, nr + 24, uint16_t(node.atlases.size()));
            Put16(o.b, nr + 26, uint16_t(node.keys.size()));
            // The node's first key and first atlas are indexes into the shared arrays, not byte
            // offsets, and must be stored before the loops below advance them. If the first node
            // has 2 keys and the second 3, the second stores 2 and fills records 2 to 4.
            Put32(o.b, nr + 28, uint32_t(k));
            Put32(o.b, nr + 32, uint32_t(at));
            for (const WKey& key : node.keys) {
                const size_t kr = keys + 56 * k++;
                Put16(o.b, kr, uint16_t(key.frame));
                Put16(o.b, kr + 2, key.components);
                Put16(o.b, kr + 4, key.atlasIndex);
                o.b[kr + 6] = key.visible;
                o.b[kr + 7] = key.on;
                for (int i = 0; i < 3; ++i) Put32(o.b, kr + 8 + 4 * size_t(i), uint32_t(key.position[i]));
                for (int i = 0; i < 3; ++i) Put32(o.b, kr + 20 + 4 * size_t(i), uint32_t(key.rotation[i]));
                for (int i = 0; i < 3; ++i) Put32(o.b, kr + 32 + 4 * size_t(i), uint32_t(key.scale[i]));
                for (int i = 0; i < 2; ++i) Put32(o.b, kr + 44 + 4 * size_t(i), uint32_t(key.pivot[i]));
                for (int i = 0; i < 4; ++i) o.b[kr + 52 + size_t(i)] = key.color[i];
            }
            for (const WAtlas& atlas : node.atlases) {
                const size_t ar = atlases + 20 * at++;
                Put32(o.b, ar, o.String(atlas.image));
                Put16(o.b, ar + 4, uint16_t(atlas.width));
                Put16(o.b, ar + 6, atlas.height);
                Put16(o.b, ar + 8, uint16_t(atlas.x));
                Put16(o.b, ar + 10, uint16_t(atlas.y));
                Put32(o.b, ar + 12, uint32_t(atlas.offsetX));
                Put32(o.b, ar + 16, uint32_t(atlas.offsetY));
            }
        }
        // Writes a 16-bit count and, if there are entries, the offset of 16-byte records. Each
        // holds a frame and the event's three words inline, so the event's present flag is not
        // consulted here.
        auto table16 = [&](const std::vector<WEntry>& p_entries, size_t p_countAt, size_t p_tableAt) {
            Put16(o.b, p_countAt, uint16_t(p_entries.size()));
            if (p_entries.empty()) return;
            const uint32_t t = o.Reserve(16 * p_entries.size());
            Put32(o.b, p_tableAt, t);
            for (size_t i = 0; i < p_entries.size(); ++i) {
                Put32(o.b, t + 16 * i, uint32_t(p_entries[i].frame));
                o.EventWords(t + 16 * i + 4, p_entries[i].event);
            }
        };
        table16(anim.onEnter, body + 36, body + 40);
        table16(anim.onLeave, body + 38, body + 44);
        Put32(o.b, body + 48, uint32_t(anim.sounds.size()));
        // With no sounds the offset at body + 52 stays 0.
        if (!anim.sounds.empty()) {
            const uint32_t t = o.Reserve(8 * anim.sounds.size());
            Put32(o.b, body + 52, t);
            for (size_t i = 0; i < anim.sounds.size(); ++i) {
                Put32(o.b, t + 8 * i, uint32_t(anim.sounds[i].frame));
                if (!anim.sounds[i].sound.empty()) Put32(o.b, t + 8 * i + 4, o.String(anim.sounds[i].sound));
            }
        }
    }
    return o.b;
}

}  // namespace vnktest
