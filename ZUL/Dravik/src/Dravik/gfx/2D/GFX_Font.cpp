/*
 * Loads bitmap fonts from a .fnt file of glyph records, a .png texture and an optional .kern file,
 * and shares them by name. Load turns the records into a binary tree over the 16 bits of the
 * character code, whose leaves lead to groups of metrics indexed by size; GetMetrics walks that
 * tree. A font whose .fnt file is missing stays an object without metrics. Each LoadFont needs a
 * matching ReleaseFont, and ReloadFont refills a font in place, so Font pointers stay valid while
 * metric pointers into it do not.
 */
#include "gfx/2D/GFX_Font.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "gfx/common/GFX_ReadLE.h"
#include "gfx/common/GFX_TextureManager.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"

namespace gfx {

namespace {

int32_t ReadI32(const uint8_t* p_p)
{
    return static_cast<int32_t>(ReadU32(p_p));
}

float ReadF32(const uint8_t* p_p)
{
    uint32_t u = ReadU32(p_p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Gives a list a fresh, empty array with a new first growth step.
template <class T>
void ResetList(ZUL::ExpList<T>& p_list, uint32_t p_uStep)
{
    // The growth step goes in through the constructor, so the list is destroyed and built again in
    // its own storage. It is a live object on return, as the destructor of its owner needs.
    p_list.~ExpList<T>();
    new (&p_list) ZUL::ExpList<T>(p_uStep, nullptr);
}

const uint32_t kGroupStep = 64;

}  // namespace

ZUL::ExpList<FontManager::tFontRes>* FontManager::s_pList = nullptr;

Font::Font(const char* p_szName)
    : m_lCodeChains(1, nullptr),
      m_lMetricGroups(kGroupStep, nullptr),
      m_aBottom(),
      m_aTop(),
      m_strName(str::dup(p_szName ? p_szName : "")),
      m_rootChain{{-1, -1}},
      m_header(),
      m_pOutline(nullptr),
      m_pKern(nullptr),
      m_iKernSize(0),
      m_iKernTables(0),
      m_pKernFirst(nullptr)
{
    Load();
}

Font::~Font()
{
    Unload();
    delete[] m_strName;
}

// Leaves m_header, m_aBottom and m_aTop alone; Load clears them before it reads anything.
void Font::Unload()
{
    delete m_pOutline;
    m_pOutline = nullptr;
    delete[] m_pKern;
    m_pKern = nullptr;
    m_iKernSize = 0;
    m_iKernTables = 0;
    m_pKernFirst = nullptr;
    m_pTexture.Release();
    ResetList(m_lCodeChains, 1);
    ResetList(m_lMetricGroups, kGroupStep);
    m_rootChain.m_aNext[0] = m_rootChain.m_aNext[1] = -1;
}

void Font::Reload()
{
    Unload();
    Load();
}

bool Font::MakeName(char* p_szOut, const char* p_szFormat) const
{
    int n = std::snprintf(p_szOut, kNameBufferSize, p_szFormat, m_strName, dravik::TextTable::s_strLanguage);
    // snprintf returns the length without the terminator, so a result equal to the buffer size is
    // already cut. Formats with one %s leave the language argument unused.
    if (n < 0 || n >= kNameBufferSize) {
        dravik::Logger::LogError("Font name too long: %s", m_strName);
        p_szOut[0] = 0;
        return false;
    }
    return true;
}

void Font::LoadKernFile(const char* p_szPath)
{
    delete[] m_pKern;
    m_pKern = nullptr;
    m_iKernSize = 0;
    m_iKernTables = 0;
    m_pKernFirst = nullptr;
    io::File* f = io::File::Open(p_szPath, io::File::FM_READ_BINARY, false);
    if (!f) return;
    int size = 0;
    uint8_t* data = static_cast<uint8_t*>(f->ReadWholeFile(size));
    io::File::Close(f);
    if (!data) return;
    if (size < 12) {
        delete[] data;
        return;
    }
    m_pKern = data;
    m_iKernSize = size;
    // Only whole tables that lie inside the file count; the table count and
    // the offset come from the file.
    const int32_t tables = ReadI32(data + 4);
    const uint32_t offset = ReadU32(data + 8);
    if (tables <= 0 || offset > uint32_t(size)) return;
    // Division rounds down: with room for two and a half tables and a stated count of 4,
    // m_iKernTables becomes 2. The offset check above keeps the difference from going negative.
    const int64_t fit = (int64_t(size) - offset) / kKernTableSize;
    m_iKernTables = int(fit < tables ? fit : tables);
    m_pKernFirst = data + offset;
}

// Reads kerning, texture and metrics in turn. The first two may be missing without stopping the
// load; without a good .fnt file it returns with zeroed sizes and no metrics, and no outline font
// is looked for.
void Font::Load()
{
    char name[kNameBufferSize];
    for (unsigned i = 0; i < kMaxSizes; ++i) m_aBottom[i] = m_aTop[i] = 0;
    std::memset(&m_header, 0, sizeof m_header);

    if (MakeName(name, "%s_%s.kern") && io::File::Exists(name, false)) LoadKernFile(name);

    if (MakeName(name, "%s_%s.png") && TextureManager::m_pInstance) {
        m_pTexture = TextureManager::m_pInstance->CreateTexture(name, Texture::FORMAT_FROM_FILE, 3, false, nullptr);
    }

    if (!MakeName(name, dravik::TextTable::s_strLanguage[0] ? "%s_%s.fnt" : "%s.fnt")) return;
    io::File* f = io::File::Open(name, io::File::FM_READ_BINARY, false);
    if (!f) return;
    uint8_t head[kHeaderSize];
    if (f->Read(head, kHeaderSize, kHeaderSize) != kHeaderSize || ReadU32(head) != kMagic) {
        io::File::Close(f);
        return;
    }
    m_header.m_uMagic = ReadU32(head);
    m_header.m_uUnused0 = ReadU32(head + 4);
    m_header.m_uNumSizes = ReadU32(head + 8);
    std::memcpy(m_header.m_aSizes, head + 12, 8);
    m_header.m_uNumRecords = ReadU32(head + 20);
    m_header.m_bOutline = head[24];
    m_header.m_fOutlineRed = ReadF32(head + 28);
    m_header.m_fOutlineGreen = ReadF32(head + 32);
    m_header.m_fOutlineBlue = ReadF32(head + 36);
    // The header holds eight sizes; a larger count is cut to them.
    if (m_header.m_uNumSizes > kMaxSizes) m_header.m_uNumSizes = kMaxSizes;

    const int total = f->GetSize();
    const int rest = total > kHeaderSize ? total - kHeaderSize : 0;
    // A failed allocation leaves got at 0, so the font ends up without records instead of throwing
    // here.
    uint8_t* records = rest > 0 ? new (std::nothrow) uint8_t[rest] : nullptr;
    int got = records ? f->Read(records, rest, rest) : 0;
    if (got < 0) got = 0;
    io::File::Close(f);

    // Records beyond the bytes actually read are not there.
    uint32_t count = m_header.m_uNumRecords;
    if (count > uint32_t(got / kRecordSize)) count = uint32_t(got / kRecordSize);

    // Only a first growth step: three nodes per record plus the nine fixed ones, 39 for 10
    // records, worked out in 64 bits and capped.
    uint64_t first = uint64_t(count) * 3 + 9;
    ResetList(m_lCodeChains, uint32_t(first > 0x1000000 ? 0x1000000 : first));
    // Nodes 0 to 8 form the path of leading zero bits: node i is reached after i + 1 zeros. They
    // must come first in the list, because GetMetrics enters at 15 - p_uiBits without searching.
    for (int k = 0; k < 8; ++k) m_lCodeChains.Add(tCodeChain{{k + 1, -1}});
    m_lCodeChains.Add(tCodeChain{{-1, -1}});
    m_rootChain.m_aNext[0] = 0;
    m_rootChain.m_aNext[1] = -1;

    for (uint32_t r = 0; r < count; ++r) {
        const uint8_t* rec = records + size_t(r) * kRecordSize;
        const unsigned code = unsigned(rec[0]) | (unsigned(rec[1]) << 8);
        const uint32_t sizeIndex = ReadU32(rec + 2);
        // A record for a size the header cannot name is skipped.
        if (sizeIndex >= kMaxSizes) continue;
        // The node is kept as an index (-1 the root): appending may move the array.
        int32_t at = -1;
        bool ok = true;
        // One node per bit, highest first. For 0x41 the nine zero bits 15 to 7 follow the fixed
        // nodes to node 8, and the last seven bits, 1000001, add nodes where none exist yet.
        for (int bit = 15; bit >= 0; --bit) {
            const int b = (code >> bit) & 1;
            int32_t next = at < 0 ? m_rootChain.m_aNext[b] : m_lCodeChains[uint32_t(at)].m_aNext[b];
            if (next < 0) {
                const uint32_t idx = m_lCodeChains.GetCount();
                m_lCodeChains.Add(tCodeChain{{-1, -1}});
                if (m_lCodeChains.GetCount() != idx + 1) {
                    ok = false;
                    break;
                }
                next = int32_t(idx);
                (at < 0 ? m_rootChain : m_lCodeChains[uint32_t(at)]).m_aNext[b] = next;
            }
            at = next;
        }
        if (!ok) break;
        // The reference holds because only m_lMetricGroups grows below. A node 16 bits deep has no
        // children, so its m_aNext[0] is free to hold the group index.
        tCodeChain& leaf = m_lCodeChains[uint32_t(at)];
        if (leaf.m_aNext[0] < 0) {
            const uint32_t g = m_lMetricGroups.GetCount();
            m_lMetricGroups.Add(tMetricGroup());
            if (m_lMetricGroups.GetCount() != g + 1) break;
            leaf.m_aNext[0] = int32_t(g);
        }
        // Records for one code in several sizes share a group; a repeated code and size overwrites
        // the earlier metrics.
        tMetric& m = m_lMetricGroups[uint32_t(leaf.m_aNext[0])].m_aMetrics[sizeIndex];
        m.m_iPageX = ReadI32(rec + 6);
        m.m_iPageY = ReadI32(rec + 10);
        m.m_iWidth = ReadI32(rec + 14);
        m.m_iHeight = ReadI32(rec + 18);
        m.m_iOffsetX = ReadI32(rec + 22);
        m.m_iOffsetY = ReadI32(rec + 26);
        m.m_iAdvance = ReadI32(rec + 30);
        // Worked out in 64 bits so that extreme file values cannot overflow. Height 20 with offset
        // 15 gives bottom 5 and top -15; both limits start at 0, so bottom never falls below it
        // and top never rises above it.
        const int64_t bottom = int64_t(m.m_iHeight) - m.m_iOffsetY;
        if (bottom > m_aBottom[sizeIndex] && bottom <= INT32_MAX) m_aBottom[sizeIndex] = int32_t(bottom);
        const int64_t top = -int64_t(m.m_iOffsetY);
        if (top < m_aTop[sizeIndex] && top >= INT32_MIN) m_aTop[sizeIndex] = int32_t(top);
    }
    delete[] records;

    if (m_header.m_bOutline) {
        // The outline is a full Font with files of its own, loaded by the same code and deleted in
        // Unload.
        if (MakeName(name, "%s_outline")) m_pOutline = new Font(name);
    }
}

// Null comes only from a font without metrics or a size index out of range; an unknown character
// gets the metrics of group 0, made by the first record loaded.
Font::tMetric* Font::GetMetrics(unsigned short p_usCode, unsigned int p_uiBits, unsigned int p_uiSizeIndex)
{
    if (m_lMetricGroups.GetCount() == 0 || p_uiSizeIndex >= kMaxSizes) return nullptr;
    if (p_uiBits > 16) p_uiBits = 16;
    if (p_uiBits < 7) p_uiBits = 7;
    const tCodeChain* node;
    // A walk of 8 bits enters at node 7, behind eight zero bits; 7 bits enter at node 8 and 15 at
    // node 0.
    if (p_uiBits >= 16) {
        node = &m_rootChain;
    } else {
        // Only the low p_uiBits bits of the code are walked: a code with
        // higher bits set (a lone byte 0x80 to 0xBF with 7 bits) is looked up
        // by its low bits.
        node = &m_lCodeChains[15 - p_uiBits];
    }
    for (int bit = int(p_uiBits) - 1; bit >= 0; --bit) {
        const int32_t next = node->m_aNext[(p_usCode >> bit) & 1];
        if (next < 0 || uint32_t(next) >= m_lCodeChains.GetCount())
            return &m_lMetricGroups[0].m_aMetrics[p_uiSizeIndex];
        node = &m_lCodeChains[uint32_t(next)];
    }
    const int32_t g = node->m_aNext[0];
    if (g < 0 || uint32_t(g) >= m_lMetricGroups.GetCount()) return &m_lMetricGroups[0].m_aMetrics[p_uiSizeIndex];
    return &m_lMetricGroups[uint32_t(g)].m_aMetrics[p_uiSizeIndex];
}

// The nearest size wins and a tie keeps the lower index: 18 wanted from sizes 12 and 24 gives
// index 0 and a scale of 18 * 65536 / 12 = 98304, which is 1.5.
unsigned int Font::GetFontSizeIndex(unsigned int p_uiSize, math::Fixed* p_pScale)
{
    unsigned index = 0;
    int64_t best = 0x40000000;
    for (unsigned i = 0; i < m_header.m_uNumSizes && i < kMaxSizes; ++i) {
        int64_t d = int64_t(GetNaturalSizeAtIndex(i)) - int64_t(p_uiSize);
        if (d < 0) d = -d;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    if (p_pScale) {
        const int natural = GetNaturalSizeAtIndex(index);
        // No natural size (no font, or a zero or negative size): no scaling
        // rather than a division by zero.
        if (m_header.m_uNumSizes == 0 || natural <= 0) {
            p_pScale->SetRaw(0x10000);
        } else {
            p_pScale->SetRaw(int32_t((int64_t(p_uiSize) * 65536) / natural));
        }
    }
    return index;
}

// Sizes need not be sorted: with 12, 24, 18 and index 1 the walk first finds 12, then 18, and
// returns 2. The smallest size gives -1.
int Font::GetNextNaturalFontSizeDecreasing(unsigned int p_uiIndex) const
{
    const unsigned n = m_header.m_uNumSizes < kMaxSizes ? m_header.m_uNumSizes : kMaxSizes;
    if (n == 0 || p_uiIndex >= kMaxSizes) return -1;
    const int current = GetNaturalSizeAtIndex(p_uiIndex);
    int found = -1;
    for (unsigned i = 0; i < n; ++i) {
        const int s = GetNaturalSizeAtIndex(i);
        if (s < current && (found < 0 || s > GetNaturalSizeAtIndex(unsigned(found)))) found = int(i);
    }
    return found;
}

int Font::GetNaturalSizeAtIndex(unsigned int p_uiIndex) const
{
    return p_uiIndex < kMaxSizes ? int(m_header.m_aSizes[p_uiIndex]) : 0;
}

int Font::GetAdvance(int p_iSizeIndex, unsigned int p_uiPrev, unsigned int p_uiCode)
{
    if (!m_pKern || !m_pKernFirst || p_uiPrev > 255 || p_uiCode > 255 || m_iKernTables <= 0) return -1;
    if (p_iSizeIndex < 0) return -1;
    const int natural = GetNaturalSizeAtIndex(unsigned(p_iSizeIndex));
    for (int t = 0; t < m_iKernTables; ++t) {
        const uint8_t* table = m_pKernFirst + size_t(t) * kKernTableSize;
        // Tables are matched by natural size, not by index. Each current code has a row of 260
        // bytes, indexed by the previous code: previous 65 and current 66 read byte 8 + 17160 + 65
        // = 17233. Results are 0 to 255, so -1 can mean no value.
        if (ReadI32(table) == natural) return table[8 + 260 * p_uiCode + p_uiPrev];
    }
    return -1;
}

// ---------------------------------------------------------------------------

Font* FontManager::LoadFont(const char* p_szName)
{
    if (!p_szName) return nullptr;
    // Made on demand, since ReleaseFont deletes the list along with its last font.
    if (!s_pList) s_pList = new ZUL::ExpList<tFontRes>(4, nullptr);
    for (uint32_t i = 0; i < s_pList->GetCount(); ++i) {
        tFontRes& r = (*s_pList)[i];
        if (str::pcmp(r.m_pFont->GetName(), p_szName) == 0) {
            ++r.m_iRefCount;
            return r.m_pFont;
        }
    }
    // Entered even when no file was found, so later calls share the empty font and ReloadFont can
    // try again.
    Font* font = new Font(p_szName);
    s_pList->Add(tFontRes{font, 1});
    return font;
}

Font* FontManager::CreateFont(const char* p_szName)
{
    dravik::Logger::LogWarning("gfx::FontManager::CreateFont is deprecated! Use LoadFont instead.");
    return LoadFont(p_szName);
}

Font* FontManager::CreateFontAntiMacro(const char* p_szName)
{
    dravik::Logger::LogWarning(
        "gfx::FontManager::CreateFontAntiMacro and gfx::FontManager::CreateFont are deprecated! Use LoadFont "
        "instead.");
    return LoadFont(p_szName);
}

void FontManager::ReloadFont(const char* p_szName)
{
    if (!s_pList || !p_szName) return;
    for (uint32_t i = 0; i < s_pList->GetCount(); ++i) {
        if (str::pcmp((*s_pList)[i].m_pFont->GetName(), p_szName) == 0) {
            (*s_pList)[i].m_pFont->Reload();
            return;
        }
    }
}

void FontManager::ReleaseFont(Font* p_pFont)
{
    if (!p_pFont || !s_pList) return;
    for (uint32_t i = 0; i < s_pList->GetCount(); ++i) {
        tFontRes& r = (*s_pList)[i];
        if (r.m_pFont != p_pFont) continue;
        if (--r.m_iRefCount <= 0) {
            delete r.m_pFont;
            // r refers into the list and is not used after this; the break below also ends the
            // walk before the changed indices matter.
            s_pList->RemoveAt(i, false);
        }
        break;
    }
    if (s_pList->GetCount() == 0) {
        delete s_pList;
        s_pList = nullptr;
    }
}

}  // namespace gfx
