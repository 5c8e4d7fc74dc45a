#include "scene/SCN_AutonamedRegistry.h"

#include "GLO_Logger.h"
#include "ZUL_String.h"
#include "scene/SCN_Node.h"

namespace scene {

const char* const AutonamedRegistry::s_strAutoNamePrefix = "Node_0";

AutonamedRegistry::AutonamedRegistry() : m_table(nullptr) {}

bool AutonamedRegistry::IsTaken(const char* p_sName) const
{
    // An empty name stands for no name: it is never given out as it is.
    if (!p_sName || !*p_sName) return true;
    return m_table.HasKey(p_sName);
}

Node* AutonamedRegistry::Find(const char* p_sName) const
{
    Node* node = nullptr;
    if (!p_sName || !m_table.TryGetValue(p_sName, node)) return nullptr;
    return node;
}

const char* AutonamedRegistry::KeyOf(const Node* p_pNode) const
{
    if (!p_pNode) return nullptr;
    if (p_pNode->GetName() && Find(p_pNode->GetName()) == p_pNode) return p_pNode->GetName();
    for (uint32_t s = m_table.FirstSlot(); s < m_table.EndSlot(); s = m_table.NextSlot(static_cast<int>(s))) {
        if (m_table.EntryAt(s).value == p_pNode) return m_table.KeyAt(s);
    }
    return nullptr;
}

bool AutonamedRegistry::Remove(Node* p_pNode)
{
    const char* key = KeyOf(p_pNode);
    if (!key) return false;
    // The key may be the table's own copy, which removal frees: hash a copy.
    char copy[kNameBufferSize];
    str::cpy(copy, sizeof(copy), key);
    m_table.Remove(copy);
    return true;
}

bool AutonamedRegistry::FindAutoName(char* p_sBuffer)
{
    if (!IsTaken(p_sBuffer)) return true;
    unsigned position = 0;
    const unsigned length = str::len(p_sBuffer);
    for (unsigned i = 0; i < length; ++i)
        if (p_sBuffer[i] == '_') position = i + 1;
    const bool bAppend = position == 0;
    if (bAppend) position = length + 1;
    // Checked before a '_' is appended: a 255-character name has no room.
    if (position > kLastNumberPosition) return false;
    if (bAppend) {
        p_sBuffer[length] = '_';
        p_sBuffer[length + 1] = '\0';
    }
    for (int n = 0; n < kNumberCount; ++n) {
        str::print(p_sBuffer + position, kNameBufferSize - position, "%d", n);
        if (!IsTaken(p_sBuffer)) return true;
    }
    return false;
}

bool AutonamedRegistry::Add(Node* p_pNode, const char* p_sPrefix)
{
    if (!p_pNode || p_pNode->IsParentOwned()) return false;
    const char* start = p_sPrefix ? p_sPrefix : (p_pNode->GetName() ? p_pNode->GetName() : s_strAutoNamePrefix);
    char name[kNameBufferSize];
    str::cpy(name, sizeof(name), start);
    // A node added again moves to its new name rather than holding two.
    char oldKey[kNameBufferSize];
    const char* key = KeyOf(p_pNode);
    const bool bWasRegistered = key != nullptr;
    if (bWasRegistered) {
        str::cpy(oldKey, sizeof(oldKey), key);
        m_table.Remove(oldKey);
    }
    if (!FindAutoName(name)) {
        if (bWasRegistered) m_table[oldKey] = p_pNode;
        return false;
    }
    p_pNode->SetNameInternal(name);
    m_table[name] = p_pNode;
    return true;
}

bool AutonamedRegistry::UpdateName(Node* p_pNode, const char* p_sName)
{
    const char* key = KeyOf(p_pNode);
    if (!key) return false;
    char oldKey[kNameBufferSize];
    str::cpy(oldKey, sizeof(oldKey), key);
    m_table.Remove(oldKey);
    // No name at all starts from the automatic name, as a node added
    // without one does.
    char name[kNameBufferSize];
    str::cpy(name, sizeof(name), p_sName ? p_sName : s_strAutoNamePrefix);
    if (!FindAutoName(name)) {
        m_table[oldKey] = p_pNode;
        dravik::Logger::LogWarning("scene: no free name like %.64s; the node keeps the name %.64s",
                                   p_sName ? p_sName : "", oldKey);
        return true;
    }
    p_pNode->SetNameInternal(name);
    m_table[name] = p_pNode;
    return true;
}

}  // namespace scene
