/*
 * Finds out which characters the title's font can draw and hands the answer back as a function.
 * ReadTitleGlyphs sets up memory, archive and texts in that order, asks FontDraws about all 65536
 * codes, and takes the setup down in reverse.
 */
#include "PlayersGlyphs.h"

#include "StandIn.h"

#include <memory>
#include <vector>

#include "gfx/2D/GFX_Font.h"
#include "io/IO_Archiver.h"
#include "io/IO_File.h"
#include "io/IO_TextTable.h"
#include "memory/MEM_Heap.h"
#include "memory/MEM_sys.h"

namespace zoqhost {

namespace {

const int kGlyphsHeapBytes = 0x200000;
// The font's codes are 16 bits.
const uint32_t kFontCodes = 0x10000;

}  // namespace

const char kPlayersFontName[] = "font/ZAZovov";

bool FontDraws(gfx::Font* p_pFont, uint32_t p_uCode)
{
    if (p_pFont == nullptr || p_uCode < 0x20 || p_uCode == 0x7F || p_uCode >= kFontCodes) return false;
    // The metrics of 0xFFFF stand for a missing character and are compared by address; the space
    // is let through by name, since the blank's metrics would look missing too.
    const gfx::Font::tMetric* lacking = p_pFont->GetMetrics(0xFFFF, 16, 0);
    return p_uCode == ' ' || p_pFont->GetMetrics(static_cast<unsigned short>(p_uCode), 16, 0) != lacking;
}

CanDrawFunction ReadTitleGlyphs(const std::string& p_sTitleDir)
{
    // The engine's memory for the readers, made here unless the process has it.
    const bool ownHeap = mem::g_pMasterHeap == nullptr && mem::CreateMasterHeap(kGlyphsHeapBytes);
    if (ownHeap) mem::PushCurrentHeap(mem::g_pMasterHeap);
    standin::SetTitlePath(p_sTitleDir);
    io::File::SetFilenamePrefix("");
    const bool archive = io::Archiver::LoadArc("data.arc");
    // The font's files are named for the language of the texts.
    std::shared_ptr<std::vector<bool>> codes;
    if (dravik::TextTable::Load("font/text.csv", "ENGLISH")) {
        gfx::Font* font = gfx::FontManager::LoadFont(kPlayersFontName);
        if (font != nullptr && font->GetNumGroups() > 0) {
            // The answers are copied into a table that the returned function shares, so it needs
            // no font once the font is released.
            codes = std::make_shared<std::vector<bool>>(kFontCodes);
            for (uint32_t code = 0; code < kFontCodes; ++code) (*codes)[code] = FontDraws(font, code);
        }
        if (font != nullptr) gfx::FontManager::ReleaseFont(font);
        dravik::TextTable::Unload();
    }
    if (archive) {
        io::Archiver::CloseArchive();
        io::Archiver::DestroyArchive();
    }
    if (ownHeap) {
        mem::PopCurrentHeap();
        mem::DestroyMasterHeap();
    }
    if (!codes) return CanDrawFunction();
    return [codes](uint32_t p_uCode) { return p_uCode < kFontCodes && (*codes)[p_uCode]; };
}

}  // namespace zoqhost
