#include "ZUL_String.h"
#include "gfx/common/GFX_ShaderParams.h"
#include "memory/MEM_sys.h"

namespace gfx {

ShaderMacros::ShaderMacros() : m_table(mem::g_pMasterHeap) {}

ShaderMacros::~ShaderMacros() {}

void ShaderMacros::Set(const char* p_szName, const char* p_szValue)
{
    if (!p_szName) return;
    // Keys longer than the stored name count by their first 127 characters.
    char szName[sizeof(ShaderMacroItem::name)];
    str::cpy(szName, sizeof(szName), p_szName);
    ShaderMacroItem& item = m_table[szName];
    str::cpy(item.name, sizeof(item.name), szName);
    str::cpy(item.value, sizeof(item.value), p_szValue ? p_szValue : "");
}

const char* ShaderMacros::Get(const char* p_szName) const
{
    if (!p_szName || m_table.GetCount() == 0) return nullptr;
    char szName[sizeof(ShaderMacroItem::name)];
    str::cpy(szName, sizeof(szName), p_szName);
    ShaderMacroItem item;
    if (!m_table.TryGetValue(szName, item)) return nullptr;
    // The table's own copy stays valid; find it again to hand out its text.
    for (uint32_t s = m_table.FirstSlot(); s < m_table.EndSlot(); s = m_table.NextSlot(static_cast<int>(s)))
        if (str::cmp(m_table.EntryAt(s).value.name, szName) == 0) return m_table.EntryAt(s).value.value;
    return nullptr;
}

}  // namespace gfx
