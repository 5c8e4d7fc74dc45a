#ifndef BENCH_SCRATCHTITLE_H
#define BENCH_SCRATCHTITLE_H

// For benchmarks that build their own small title: a fresh folder under /tmp
// that the platform stand-in reads the title from, the writing of its files,
// and a render queue that takes what is queued and draws nothing, so the
// cost measured is the game's own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "StandIn.h"
#include "gfx/common/GFX_RenderQueue.h"

namespace benchsupport {

class NullQueue : public gfx::RenderQueue {
public:
    using gfx::RenderQueue::Add;
    void Add(gfx::Renderable*) override { ++m_iAdded; }
    void RenderPrimitives(gfx::PrimitiveRenderType) override {}
    void Render3D(bool) override {}
    long m_iAdded = 0;
};

class ScratchTitle {
public:
    // Makes the folder /tmp/<p_szName>XXXXXX and points the stand-in's title
    // (with its debug echo off) at it.
    void Open(const char* p_szName)
    {
        std::string sTemplate = std::string("/tmp/") + p_szName + "XXXXXX";
        std::vector<char> name(sTemplate.begin(), sTemplate.end());
        name.push_back('\0');
        m_sRoot = std::string(mkdtemp(name.data())) + "/";
        standin::SetTitlePath(m_sRoot);
        standin::SetDebugEcho(false);
    }

    // Writes a file at p_sPath under the title, making its folders.
    void Put(const std::string& p_sPath, const std::vector<uint8_t>& p_bytes) const
    {
        const std::string full = m_sRoot + p_sPath;
        std::string cmd = "mkdir -p \"$(dirname '" + full + "')\"";
        if (std::system(cmd.c_str()) != 0) return;
        FILE* f = std::fopen(full.c_str(), "wb");
        if (!f) return;
        std::fwrite(p_bytes.data(), 1, p_bytes.size(), f);
        std::fclose(f);
    }

    void PutText(const std::string& p_sPath, const std::string& p_sText) const
    {
        Put(p_sPath, std::vector<uint8_t>(p_sText.begin(), p_sText.end()));
    }

    std::string m_sRoot;
};

// Stores p_u little-endian at p_at, growing p_b as needed.
inline void Put32(std::vector<uint8_t>& p_b, size_t p_at, uint32_t p_u)
{
    if (p_b.size() < p_at + 4) p_b.resize(p_at + 4);
    for (int i = 0; i < 4; ++i) p_b[p_at + i] = uint8_t(p_u >> (8 * i));
}

// A section file of p_iSections sections, each 480 wide with p_iObjects
// objects; p_place(section, i, x, y, kind) gives object i its place in whole
// pixels and its kind.
template <class Place>
std::vector<uint8_t> SectionFile(int p_iSections, int p_iObjects, Place p_place)
{
    std::vector<uint8_t> s;
    Put32(s, 0, 1);
    Put32(s, 4, uint32_t(p_iSections));
    s.resize(12, 0);
    s[8] = 12;
    size_t objects = 12 + 16 * size_t(p_iSections);
    for (int sec = 0; sec < p_iSections; ++sec) {
        Put32(s, 12 + 16 * sec, 480);
        Put32(s, 12 + 16 * sec + 8, uint32_t(p_iObjects));
        Put32(s, 12 + 16 * sec + 12, uint32_t(objects));
        for (int i = 0; i < p_iObjects; ++i) {
            int x = 0, y = 0, kind = 0;
            p_place(sec, i, x, y, kind);
            Put32(s, objects, uint32_t(x << 16));
            Put32(s, objects + 4, uint32_t(y << 16));
            Put32(s, objects + 8, uint32_t(kind));
            objects += 12;
        }
    }
    return s;
}

// A layer list of three pictures, "a", "b" and "c".
inline std::vector<uint8_t> ThreePictureLayerList()
{
    std::vector<uint8_t> l;
    Put32(l, 0, 1);
    Put32(l, 4, 3);
    l.resize(9 + 72, 0);
    l[8] = 9;
    for (int i = 0; i < 3; ++i) l[9 + 24 * i] = uint8_t('a' + i);
    return l;
}

}  // namespace benchsupport

#endif
